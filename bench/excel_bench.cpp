// The Excel export of a large estimate: 300 work items with 10,000 lines,
// as the estimate workbook (four sheets, saved) and as the basis list
// (formulas computed, saved); each also built alone, without the file.

#include "output/excel.h"
#include "kit/model/lines.h"
#include "platform/xlsxfile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kItems = 300;
constexpr int kLines = 10000;

// The estimate sheet as the build leaves it: 300 summary rows and totals,
// then a section per item (heading, lines, labour row, total, two empty rows).
out::EstimateBookInput bigEstimate() {
    out::EstimateBookInput in;
    sheet::Rows &s = in.sheet;
    auto row = [&](int r) -> sheet::Row & {
        if (r >= int(s.size())) s.resize(size_t(r) + 1, sheet::Row(24));
        return s[size_t(r)];
    };
    for (int i = 1; i <= kItems; ++i) {
        sheet::Row &x = row(i);
        x[1] = "1";
        x[2] = i % 3 ? "2" : "1";
        x[7] = QStringLiteral("%1.項目").arg(i);
        x[11] = "1";
        x[13] = QStringLiteral("式");
        x[20] = QString::number(i * 33000);
    }
    int r = kItems + 1;
    row(r)[7] = sheet::kDirectCost;
    r += 2;
    row(r++)[7] = sheet::kSiteExpenses;
    row(r++)[7] = sheet::kOverhead;
    row(r++)[7] = sheet::kTax;
    ++r;
    row(r)[7] = sheet::kGrandTotal;
    row(r)[20] = "1234567890";
    in.irow1 = r + 1;
    r += 2;
    int line = 0;
    for (int i = 1; i <= kItems; ++i) {
        row(r)[0] = QStringLiteral("A%1").arg(i);
        row(r++)[7] = QStringLiteral("%1.項目").arg(i);
        const int n = kLines / kItems + (i <= kLines % kItems ? 1 : 0);
        for (int k = 0; k < n; ++k, ++line) {
            sheet::Row &x = row(r++);
            x[1] = QString::number(line + 1);
            x[2] = "104";
            x[7] = QStringLiteral("照明器具 %1 形").arg(line);
            x[8] = line % 7 ? "LED 40W" : QStringLiteral("埋込形ダウンライト 高効率 調光対応形");
            x[11] = QString::number(1 + line % 9);
            x[13] = QStringLiteral("台");
            x[18] = "80";
            x[19] = "12000";
            x[20] = QString::number(12000 * (1 + line % 9));
        }
        sheet::Row &lab = row(r++);
        lab[1] = QString::number(i);
        lab[2] = "301";
        lab[7] = sheet::kDefaultLabourName;
        lab[11] = "1";
        lab[13] = QStringLiteral("式");
        lab[18] = "100";
        lab[20] = "50000";
        row(r)[7] = sheet::kItemTotal;
        row(r)[20] = "1000000";
        in.irow2 = r;
        r += 3;
    }
    in.taxShown = true;
    in.conditions.assign(46, QStringList{"", QStringLiteral(" ■"), QStringLiteral("条件")});
    in.sougoukei = 1234567890;
    return in;
}

out::BasisListInput bigLines() {
    out::BasisListInput in;
    QStringList head(46);
    for (int c = 0; c < 46; ++c) head[c] = QStringLiteral("列%1").arg(c);
    in.lines.push_back(head);
    for (int k = 1; k <= kLines; ++k) {
        kit::LineBuilder l;
        l.item(QStringLiteral("%1.項目").arg(k % kItems + 1))
            .code("104", "01", "01", "01")
            .serial("0000")
            .name(QStringLiteral("照明器具"))
            .spec1("LED")
            .qty("3")
            .unit(QStringLiteral("台"))
            .price("12000");
        for (int c = line::ConstClass; c <= line::Consumables; ++c) l.set(c, QString::number(c * 10 + k % 7));
        in.lines.push_back(l.kind(QStringLiteral("通常品")).itemRow(k % kItems + 1));
    }
    in.items.assign(kItems + 1, QStringList(21));
    for (int i = 1; i <= kItems; ++i)
        for (int c = 8; c <= 15; ++c) in.items[size_t(i)][c] = "95";
    return in;
}

// The workbooks built alone (formats, values, formulas computed), not saved.
void EstimateWorkbookBuilt(benchmark::State &state) {
    const out::EstimateBookInput in = bigEstimate();
    for (auto _ : state) benchmark::DoNotOptimize(out::buildEstimateBook(in).formatCount());
}
BENCHMARK(EstimateWorkbookBuilt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BasisListBuilt(benchmark::State &state) {
    const out::BasisListInput in = bigLines();
    for (auto _ : state) benchmark::DoNotOptimize(out::buildBasisList(in).formatCount());
}
BENCHMARK(BasisListBuilt)->Unit(benchmark::kMillisecond)->Iterations(3);

void EstimateWorkbook(benchmark::State &state) {
    const out::EstimateBookInput in = bigEstimate();
    QTemporaryDir dir;
    for (auto _ : state) {
        xls::Workbook wb = out::buildEstimateBook(in);
        xls::writeXlsx(wb, dir.filePath("estimate.xlsx"));
    }
}
BENCHMARK(EstimateWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BasisList(benchmark::State &state) {
    const out::BasisListInput in = bigLines();
    QTemporaryDir dir;
    for (auto _ : state) {
        xls::Workbook wb = out::buildBasisList(in);
        xls::writeXlsx(wb, dir.filePath("basis.xlsx"));
    }
}
BENCHMARK(BasisList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
