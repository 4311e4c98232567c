// The line views on a 10,000-line estimate: the code-order and input-order
// sorts and the deletion of one line (the rules alone). Switching views
// through the window, with the repricing, is timed by the workspace tests.
#include "workspace/views.h"
#include "model/document.h"
#include "kit/model/builders.h"
#include "kit/model/lines.h"

#include <benchmark/benchmark.h>

namespace {

views::Rows bigEstimate(int count) {
    views::Rows rows(size_t(count) + 2, QStringList(line::ColumnCount));
    for (int i = 1; i <= count; ++i) {
        const int k = (i * 7919) % count;
        rows[size_t(i)] = kit::LineBuilder()
                              .no(i)
                              .item(i % 2 ? "1.電灯設備工事" : "2.動力設備工事")
                              .code(QString::number(140 + k % 7), "01", "01", "01")
                              .serial("0000")
                              .name("ＶＶＦケーブル " + QString::number(k))
                              .spec1("2.0-3C")
                              .qty("50")
                              .unit(" m")
                              .price("150")
                              .kind("通常品")
                              .labourFactor("0.03")
                              .itemRow(1)
                              .inputNo(count + 1 - i);
    }
    return rows;
}

// The sorts compute a change, timed with its writing, as the views write it.
void write(views::Rows &rows, const est::Change &c) { kit::write(&rows, nullptr, c); }
void sortCodeOrder(views::Rows &rows, int count) { write(rows, views::codeOrder(rows, count)); }
// As the main window sorts its document, with the memory it holds.
void sortCodeOrder(est::Document &doc, views::CodeOrderMemory &memory) {
    est::apply(doc, views::codeOrder(doc, doc.lineCount(), memory));
    memory.keep(doc, doc.lineCount());
}
est::Document documentOf(views::Rows rows, int count) {
    return est::documentOf(est::Loaded{.lines = std::move(rows), .lineCount = count});
}
void sortInputOrder(views::Rows &rows, int count) { write(rows, views::inputOrder(rows, count)); }

// Rows of their own: a copy of rows that share their storage with others
// would time the copying of every row that the sort writes into.
views::Rows ownCopy(const views::Rows &rows) {
    views::Rows out;
    out.reserve(rows.size());
    for (const QStringList &r : rows) out.push_back(QStringList(r.begin(), r.end()));
    return out;
}

// The full sort of lines in input order, as when an estimate is opened; the
// copies and their release are not timed.
void BM_CodeOrderSort10k(benchmark::State &state) {
    const views::Rows big = bigEstimate(10000);
    for (auto _ : state) {
        state.PauseTiming();
        views::Rows rows = ownCopy(big);
        state.ResumeTiming();
        sortCodeOrder(rows, 10000);
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CodeOrderSort10k)->Unit(benchmark::kMillisecond);

// The lines the last sort left, sorted again by the main window.
void BM_CodeOrderSortSorted10k(benchmark::State &state) {
    est::Document doc = documentOf(bigEstimate(10000), 10000);
    views::CodeOrderMemory memory;
    sortCodeOrder(doc, memory);
    for (auto _ : state) {
        sortCodeOrder(doc, memory);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_CodeOrderSortSorted10k)->Unit(benchmark::kMillisecond);

// Sorted lines, unknown to the sort (the window's first sort of an estimate
// saved in code order).
void BM_CodeOrderSortInOrder10k(benchmark::State &state) {
    views::Rows rows = bigEstimate(10000);
    sortCodeOrder(rows, 10000);
    for (auto _ : state) {
        sortCodeOrder(rows, 10000);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_CodeOrderSortInOrder10k)->Unit(benchmark::kMillisecond);

void BM_InputOrderSort10k(benchmark::State &state) {
    const views::Rows big = bigEstimate(10000);
    for (auto _ : state) {
        state.PauseTiming();
        views::Rows rows = big;
        state.ResumeTiming();
        sortInputOrder(rows, 10000);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_InputOrderSort10k)->Unit(benchmark::kMillisecond);

void BM_DeleteLine10k(benchmark::State &state) {
    const views::Rows big = bigEstimate(10000);
    for (auto _ : state) {
        state.PauseTiming();
        views::Rows rows = big;
        state.ResumeTiming();
        benchmark::DoNotOptimize(views::deleteLine(rows, 5000, 10000));
    }
}
BENCHMARK(BM_DeleteLine10k)->Unit(benchmark::kMillisecond);

} // namespace
