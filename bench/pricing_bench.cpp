// Pricing of a 10,000-line estimate: the recalculation of every line
// (Button75), 1,000 single-cell writes through Button51, each of which
// must leave the lines as a full recalculation would, and the
// recalculation after a deletion and a sort.

#include "app/forms.h"
#include "bench/program.h"
#include "kit/document.h"
#include "kit/model/lines.h"
#include "model/line.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The program with a 10,000-line estimate of varied lines in 20 work items.
TForm1 &program10000() {
    bench::startProgram();
    TForm1 &f = *Form1;
    const int items = 20;
    f.StringGrid7->setRowCount(30);
    for (int r = 1; r <= items; ++r) {
        f.StringGrid7->setCell(0, r, "1");
        f.StringGrid7->setCell(5, r, QString::number(r) + ".item");
        for (int c = 8; c <= 15; ++c) f.StringGrid7->setCell(c, r, "100");
        f.StringGrid7->setCell(18, r, QString::number(r));
    }
    kit::itemCount(f, items);
    f.writeSettings({{est::SettingField::roumutanka, 20000.0}, {est::SettingField::zatuzaihi, 3.0}});
    f.ComboBox42->setText("10");

    const int n = 10000;
    const char *codes[] = {"101", "120", "141", "146", "150", "301", "302"};
    const char *kinds[] = {"通常品", "通常品", "通常品", "撤去", "移設"};
    std::mt19937 rng(7);
    f.StringGrid1->setRowCount(n + 2);
    for (int r = 1; r <= n; ++r) {
        const int item = 1 + r % items;
        // The random cells in the order they are drawn.
        const QString code = codes[rng() % 7];
        const QString qty = QString::number(1 + rng() % 50);
        const QString price = QString::number(10 + rng() % 20000);
        const QString kind = kinds[rng() % 5];
        const QString supply = (rng() % 4) ? "100" : "105";
        f.StringGrid1->setRowCells(r, kit::LineBuilder()
                                          .no(r)
                                          .item(QString::number(item) + ".item")
                                          .code(code, "01")
                                          .name(QStringLiteral("材料%1").arg(r % 500))
                                          .qty(qty)
                                          .unit("m")
                                          .price(price)
                                          .kind(kind)
                                          .labourFactor("0.35")
                                          .supplyRate(supply)
                                          .accessoryRate("5")
                                          .mountingRate("10")
                                          .paintingUnit("0")
                                          .ceilingFactor("0")
                                          .compRate("90")
                                          .submRate("85")
                                          .itemCode(QString::number(item))
                                          .itemRow(item)
                                          .inputNo(r));
    }
    kit::lineCount(f, n);
    f.recalculate();
    f.recalculate();
    return f;
}

// Every line priced again, nothing to change (the common call after an edit).
void BM_Recalc10000(benchmark::State &state) {
    TForm1 &f = program10000();
    for (auto _ : state) f.recalculate();
    state.SetItemsProcessed(state.iterations() * f.st1count);
}
BENCHMARK(BM_Recalc10000)->Unit(benchmark::kMillisecond);

// Every line priced again after the labour unit price changed (every labour
// cell is rewritten).
void BM_Recalc10000NewLabourPrice(benchmark::State &state) {
    TForm1 &f = program10000();
    int k = 0;
    for (auto _ : state) {
        f.writeSettings({{est::SettingField::roumutanka, (++k % 2) ? 21000.0 : 20000.0}});
        f.recalculate();
    }
    state.SetItemsProcessed(state.iterations() * f.st1count);
}
BENCHMARK(BM_Recalc10000NewLabourPrice)->Unit(benchmark::kMillisecond);

// Every line priced again in full after the consumables rate changed.
void BM_Recalc10000NewConsumablesRate(benchmark::State &state) {
    TForm1 &f = program10000();
    int k = 0;
    for (auto _ : state) {
        f.writeSettings({{est::SettingField::zatuzaihi, (++k % 2) ? 4.0 : 3.0}});
        f.recalculate();
    }
    state.SetItemsProcessed(state.iterations() * f.st1count);
}
BENCHMARK(BM_Recalc10000NewConsumablesRate)->Unit(benchmark::kMillisecond);

// 1,000 single-cell writes through Button51 into the 10,000-line estimate
// (quantities, prices and rates of random lines).
void BM_SingleCellWrites1000(benchmark::State &state) {
    TForm1 &f = program10000();
    std::mt19937 rng(11);
    const int cols[] = {line::Qty, line::Price, line::SubmRate, line::CompRate};
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k) {
            const int r = 1 + int(rng() % 10000);
            const int c = cols[rng() % 4];
            f.keypadCell = est::CellWrite{c, r, QString::number(c == line::Qty ? 1 + rng() % 50 : 50 + rng() % 900)};
            f.runStep(TForm1::Step::CellRecalc);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SingleCellWrites1000)->Unit(benchmark::kMillisecond);

// A line deleted near the top of the 10,000-line estimate (Button143: the
// lines below move up), the lines put in input order again (Button48: their
// input numbers close up), then the recalculation: the lines that moved or
// were renumbered stand priced.
void BM_DeleteSortRecalc10000(benchmark::State &state) {
    TForm1 &f = program10000();
    for (auto _ : state) {
        f.uy1 = 2;
        f.Button143Click();
        f.Button48Click();
        f.recalculate();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeleteSortRecalc10000)->Unit(benchmark::kMillisecond);

} // namespace
