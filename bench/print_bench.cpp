// The print of a large estimate: 10,000 lines in 300 work items, every part
// of the estimate (cover, summary, breakdown, conditions) built from the sheet
// as the open left it and drawn into a PDF file at 1200 dpi, as "印刷" prints
// it to the PDF printer.
#include "bench/estimates.h"
#include "output/printjob_form1.h"
#include "platform/printer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_PrintEstimate10k(benchmark::State &state) {
    bench::program().open(10000);
    TForm1 &f = *Form1;
    const int mode = f.patan;
    f.patan = 1; // the estimate, as the print options form's choice
    const out::PrintInput in = out::printInput(f);
    f.patan = mode;
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        std::unique_ptr<prn::Printer> printer = prn::Printer::pdfFile(dir.filePath("estimate.pdf"), 1200);
        printer->setA4Portrait();
        std::unique_ptr<draw::Canvas> canvas = printer->canvas();
        const out::PrintOutput doc = out::buildDocument(in);
        if (!canvas->beginDocument(out::documentTitle(in))) state.SkipWithError("the printer does not start");
        canvas->run(doc.drawing);
        canvas->endDocument();
        pages = canvas->page();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintEstimate10k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
