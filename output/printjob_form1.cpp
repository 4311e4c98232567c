// "印刷" (TForm1::Button79Click): the print job. It redraws the seal
// preview's name, copies the NET text, asks the print options form for the
// document and its parts (as a value: it shows the choices of the last print
// and returns the new ones) and the print dialog for the printer, forces A4
// portrait and prints the chosen parts from the sheet as it stands (the sheet
// is never rebuilt here). A sheet whose last build failed is refused.

#include "output/printjob_form1.h"

#include "app/forms.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "platform/textfile.h"

namespace {

const QString kFailed = QStringLiteral("情報不足で印刷出来ませんでした。");

void warnFailed() { ui::svc().messageDlg(kFailed, ui::DlgType::Warning, {ui::mbYes}); }

} // namespace

namespace out {

PrintInput printInput(const TForm1 &f, const PrintChoices &choices) {
    PrintInput in;
    in.mode = f.patan;
    readHeader(in, f.doc.header());
    in.choices = choices;
    if (Form7.exists()) in.netAmount = Form7->Edit1->text();
    const est::Sheet &sheet = f.doc.sheet();
    in.sheet = sheet.rows;
    in.irow1 = sheet.summaryEnd;
    in.irow2 = sheet.breakdownEnd;
    in.sougoukei = sheet.grandTotal;
    in.syouhizeigaku = sheet.tax;
    in.conditions = f.doc.conditions();
    return in;
}

PrintInput printInput(const TForm1 &f) { return printInput(f, f.printChoices ? *f.printChoices : PrintChoices()); }

} // namespace out

void TForm1::Button79Click() {
    Button155Click();
    Button125Click();
    if (st1count == 0) return;
    if (!sheetUsable(SheetUse::Print)) return;
    patan = 0;
    const out::PrintRequest chosen = Form5->choose(printChoices.get());
    printChoices = std::make_shared<const out::PrintChoices>(chosen.choices);
    patan = chosen.mode;
    if (patan == 0) {
        ui::svc().beep();
        return;
    }
    // The printer outlives its canvas: the canvas draws on it to the end.
    std::unique_ptr<prn::Printer> printer;
    std::unique_ptr<draw::Canvas> canvas;
    try {
        printer = ui::svc().choosePrinter();
        if (!printer) return;
        printer->setA4Portrait();
        canvas = printer->canvas();
        const out::PrintInput in = out::printInput(*this, chosen.choices);
        const out::PrintOutput doc = out::buildDocument(in);
        if (!canvas->beginDocument(out::documentTitle(in))) {
            // Unless the user declined to have the file replaced, the print failed.
            if (!printer->declined()) warnFailed();
            return;
        }
        canvas->run(doc.drawing);
        // A failed document leaves a PDF file that was there as it was.
        if (doc.failed) printer->documentFailed();
        try {
            canvas->endDocument();
        } catch (const txt::FileError &e) {
            // The printed file could not be put in place: the writer's message.
            ui::svc().showError(QString::fromUtf8(e.what()));
            return;
        }
        if (doc.netDrawn) net_st = doc.netText;
        if (doc.failed) {
            warnFailed();
            return;
        }
        patan = 0;
    } catch (const std::exception &) {
        if (canvas) {
            printer->documentFailed();
            try {
                canvas->endDocument();
            } catch (const txt::FileError &) {
            }
        }
        warnFailed();
    }
}
