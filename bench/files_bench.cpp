// Saving and opening a 10,000-line estimate: the file record alone
// (composing and writing, reading and checking). The whole open through the
// window, with the repricing, is timed by the files tests.
#include "files/estimate_file.h"
#include "kit/model/lines.h"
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
        lines.assign(1, QStringList(line::ColumnCount));
        for (int i = 1; i <= count; ++i) {
            kit::LineBuilder l;
            l.no(i)
                .item("1.電灯設備工事")
                .code("140", "01", "01", "01")
                .serial("0000")
                .name("ＶＶＦケーブル " + QString::number(i))
                .spec1("2.0-3C")
                .qty("50")
                .unit("m")
                .price("150")
                .kind("通常品")
                .labourFactor("0.03")
                .supplyRate("110")
                .compRate("100")
                .submRate("100");
            for (int c = line::CorrQty; c <= line::Consumables; ++c) l.set(c, "1234.5");
            lines.push_back(l.itemCode("1").itemRow(1).inputNo(i));
        }
    }
    // The rates are read back as numbers, every other field as a text.
    est::Header header = [] {
        est::Header h;
        for (const est::HeaderControl &c : est::headerControls())
            if (c.text) h.*c.text = QStringLiteral("text");
        for (const files::kas::HeaderCell &c : files::kas::headerCells())
            if (c.header && (c.rule == files::kas::Rule::RateReal || c.rule == files::kas::Rule::RateInt))
                h.*est::headerControl(*c.header).text = QStringLiteral("10");
        h.socialNote = 1;
        return h;
    }();
    files::kas::Snapshot snapshot() const {
        files::kas::Snapshot s;
        s.header = &header;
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
