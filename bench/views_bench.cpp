// The line views on a 10,000-line estimate: the code-order and input-order
// sorts and the deletion of one line (the rules alone). Switching views
// through the window, with the repricing, is timed by the workspace tests.
#include "workspace/views.h"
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
void sortCodeOrder(views::Rows &rows, int count, views::CodeOrderMemory &memory) {
    write(rows, views::codeOrder(rows, count, memory));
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

// The full sort of lines in input order, as when an estimate is opened: the
// sort remembers the lines it sorted last, so another set of lines is sorted
// in between, untimed, as are the copies and their release.
void BM_CodeOrderSort10k(benchmark::State &state) {
    const views::Rows big = bigEstimate(10000);
    const views::Rows other = bigEstimate(9999);
    views::CodeOrderMemory memory; // as the main window holds it
    for (auto _ : state) {
        state.PauseTiming();
        {
            views::Rows o = ownCopy(other);
            sortCodeOrder(o, 9999, memory);
        }
        views::Rows rows = ownCopy(big);
        state.ResumeTiming();
        sortCodeOrder(rows, 10000, memory);
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CodeOrderSort10k)->Unit(benchmark::kMillisecond);

void BM_CodeOrderSortSorted10k(benchmark::State &state) {
    views::Rows rows = bigEstimate(10000);
    views::CodeOrderMemory memory;
    sortCodeOrder(rows, 10000, memory);
    for (auto _ : state) {
        sortCodeOrder(rows, 10000, memory);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_CodeOrderSortSorted10k)->Unit(benchmark::kMillisecond);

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
