// The open of a large estimate through the main window, in-process: read,
// check, load, reprice and build the estimate sheet (the open command "開く"),
// for 10,000 and 100,000 lines under 300 work items, and 50,000 lines (the
// duplicate-price check grows with the lines of one material); and the sheet
// build alone ("見積書表示") on 10,000 lines.
#include "bench/estimates.h"

#include <benchmark/benchmark.h>

namespace {

using bench::Program;
using bench::program;

void BM_OpenToSheet(benchmark::State &state) {
    Program &p = program();
    const int lines = int(state.range(0));
    p.estimate(lines);
    for (auto _ : state) p.open(lines);
    state.counters["lines"] = Form1->st1count;
    state.counters["shown"] = Form1->StringGrid6->visible();
}
BENCHMARK(BM_OpenToSheet)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SheetBuild10k(benchmark::State &state) {
    Program &p = program();
    p.open(10000);
    for (auto _ : state) {
        ui::dispatch([] { Form1->rebuildSheet(); });
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = Form1->irow2;
}
BENCHMARK(BM_SheetBuild10k)->Unit(benchmark::kMillisecond);

} // namespace
