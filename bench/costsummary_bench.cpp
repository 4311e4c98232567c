// The cost review of a large estimate: 10,000 lines in 300 work items, summed
// by category code into the cost summary sheet with the figures of the
// estimate sheet, every formula computed, and the workbook saved.

#include "costsummary/costsheet.h"
#include "platform/xlsxfile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kItems = 300;
constexpr int kLines = 10000;

cost::CostSheetIn bigReview() {
    cost::CostSheetIn in;
    in.header = {QStringLiteral("123"),  QStringLiteral("客先"), QStringLiteral("新築"), QStringLiteral("工事"),
                 QStringLiteral("令和"), QStringLiteral("7"),    QStringLiteral("7"),    QStringLiteral("7")};
    // Every family of category codes, labour and expense lines among them.
    const char *codes[][4] = {{"101", "01", "01", "01"}, {"107", "03", "01", "01"}, {"120", "01", "01", "01"},
                              {"131", "01", "01", "01"}, {"140", "02", "01", "01"}, {"146", "02", "01", "01"},
                              {"146", "07", "01", "01"}, {"149", "04", "01", "01"}, {"159", "01", "01", "01"},
                              {"301", "99", "01", "12"}, {"301", "99", "02", "01"}, {"302", "01", "01", "01"}};
    for (int k = 0; k < kLines; ++k) {
        const auto &c = codes[k % 12];
        cost::CostLine l;
        l.c = c[0];
        l.o = c[1];
        l.d = c[2];
        l.e = c[3];
        l.name = QStringLiteral("品名 %1").arg(k);
        l.labour = QString::number(1000 + k % 97 * 13.5);
        l.accessory = QString::number(k % 5 * 10);
        l.mounting = QString::number(k % 7 * 20);
        l.painting = QString::number(k % 3);
        l.ceiling = QString::number(k % 4);
        l.estimated = QString::number(12000 * (1 + k % 9));
        l.compressed = QString::number(9000 * (1 + k % 9));
        l.submitted = QString::number(10800 * (1 + k % 9));
        l.consumables = QString::number(k % 11 * 3);
        in.lines.push_back(l);
    }
    // The sheet: summary rows of the items and the totals, then per item a
    // heading, its lines, the automatic cost rows and the total.
    auto &s = in.sheet.sheet;
    auto row = [&](int r) -> sheet::Row & {
        if (r >= int(s.size())) s.resize(size_t(r) + 1, sheet::Row(24));
        return s[size_t(r)];
    };
    for (int i = 1; i <= kItems; ++i) {
        row(i)[7] = QStringLiteral("%1.項目").arg(i);
        row(i)[20] = QString::number(i * 33000);
    }
    int r = kItems + 1;
    for (const char *name : {"直接工事費", "現場雑費", "諸経費", "運搬費", "消費税", "総　合　計"}) {
        row(r)[7] = QString::fromUtf8(name);
        row(r)[17] = QStringLiteral("90000");
        row(r++)[20] = QStringLiteral("100000");
    }
    in.sheet.irow1 = r - 1;
    for (int i = 1; i <= kItems; ++i) {
        row(r++)[7] = QStringLiteral("%1.項目").arg(i);
        for (int k = 0; k < kLines / kItems; ++k) {
            sheet::Row &x = row(r++);
            x[2] = "101";
            x[3] = "01";
            x[7] = QStringLiteral("品名");
            x[17] = "9000";
            x[20] = "10800";
        }
        for (const char *e : {"12", "05", "06"}) {
            sheet::Row &x = row(r++);
            x[2] = "301";
            x[3] = "99";
            x[4] = "01";
            x[5] = QString::fromLatin1(e);
            x[17] = "5000";
            x[20] = "5500";
        }
        sheet::Row &x = row(r++);
        x[2] = "159";
        x[3] = "03";
        x[17] = "300";
        x[20] = "330";
        in.sheet.irow2 = r++;
    }
    in.sheet.roumutanka = 18000;
    in.sheet.sougoukei = 1234567890;
    in.sheet.extraNames = {QStringLiteral("運搬費"), QString(), QString(), QString()};
    return in;
}

void BM_CostReview(benchmark::State &state) {
    const cost::CostSheetIn in = bigReview();
    QTemporaryDir dir;
    for (auto _ : state) {
        cost::CostSheetOut out = cost::costSummary(in);
        xls::writeXlsx(out.wb, dir.filePath(QStringLiteral("原価集計表.xlsx")));
        benchmark::DoNotOptimize(out.unmatchedCodes);
    }
}
BENCHMARK(BM_CostReview)->Unit(benchmark::kMillisecond);

} // namespace
