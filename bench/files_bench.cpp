// Saving and opening a 10,000-line estimate: the file record alone
// (composing and writing, reading and checking). The whole open through the
// window, with the repricing, is timed by the files tests.
#include "files/estimate_file.h"
#include "platform/textfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Big {
    std::vector<QStringList> conditions = std::vector<QStringList>(46, QStringList(QList<QString>(3)));
    std::vector<QStringList> items = std::vector<QStringList>(30, QStringList(QList<QString>(21)));
    std::vector<QStringList> lines;
    Big(int count) {
        items[1] = QStringList{"1",
                               "1.電灯設備工事",
                               "",
                               "",
                               "",
                               "1.電灯設備工事",
                               QString::number(count),
                               "電灯設備工事",
                               "100",
                               "100",
                               "100",
                               "100",
                               "100",
                               "100",
                               "100",
                               "100",
                               "1",
                               "1.電灯設備工事",
                               "1",
                               "1",
                               "式"};
        lines.resize(size_t(count) + 1, QStringList(QList<QString>(46)));
        for (int i = 1; i <= count; ++i) {
            QStringList &r = lines[size_t(i)];
            r[0] = QString::number(i);
            r[1] = "1.電灯設備工事";
            r[2] = "140";
            r[3] = "01";
            r[4] = "01";
            r[5] = "01";
            r[6] = "0000";
            r[7] = "ＶＶＦケーブル " + QString::number(i);
            r[8] = "2.0-3C";
            r[10] = "50";
            r[11] = "m";
            r[12] = "150";
            r[14] = "通常品";
            r[15] = "0.03";
            r[16] = "110";
            r[21] = "100";
            r[22] = "100";
            for (int c = 23; c <= 33; ++c) r[c] = "1234.5";
            r[40] = "1";
            r[44] = "1";
            r[45] = QString::number(i);
        }
    }
    files::kas::Snapshot snapshot() const {
        files::kas::Snapshot s;
        s.text = [](const QString &control) {
            // The rates are read back as numbers, every other field as a text.
            for (const files::kas::HeaderCell &h : files::kas::headerCells())
                if (h.control == control &&
                    (h.rule == files::kas::Rule::RateReal || h.rule == files::kas::Rule::RateInt))
                    return QStringLiteral("10");
            return QStringLiteral("text");
        };
        s.checked = [](const QString &) { return false; };
        s.conditions = &conditions;
        s.items = &items;
        s.itemRows = 29;
        s.lines = &lines;
        s.lineCount = int(lines.size()) - 1;
        s.treeCount = 1;
        return s;
    }
};

void BM_SaveEstimate10k(benchmark::State &state) {
    const Big big(10000);
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.kas";
    for (auto _ : state) {
        auto rows = files::kas::composeCells(big.snapshot());
        txt::writeLines(path, files::kas::joinCells(rows));
    }
}
BENCHMARK(BM_SaveEstimate10k)->Unit(benchmark::kMillisecond);

void BM_OpenEstimate10k(benchmark::State &state) {
    const Big big(10000);
    QTemporaryDir dir;
    const QString path = dir.path() + "/big.kas";
    txt::writeLines(path, files::kas::joinCells(files::kas::composeCells(big.snapshot())));
    for (auto _ : state) {
        auto parsed = files::kas::parse(txt::readLines(path));
        if (!std::holds_alternative<files::kas::Estimate>(parsed)) state.SkipWithError("the estimate is refused");
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_OpenEstimate10k)->Unit(benchmark::kMillisecond);

} // namespace
