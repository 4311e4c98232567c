// "印刷" (TForm1::Button79Click): the print job. It redraws the seal
// preview's name, copies the NET text, asks the print options form for the
// document and its parts and the print dialog for the printer, forces A4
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

PrintInput printInput(const TForm1 &f) {
    PrintInput in;
    in.mode = f.patan;
    readHeader(in, f.doc.header);
    if (Form5.exists()) {
        const TForm5 &p = *Form5;
        PrintChoices &c = in.choices;
        c.cover = p.CheckBox1->checked();
        c.summary = p.CheckBox2->checked();
        c.breakdown = p.CheckBox3->checked();
        c.conditions = p.CheckBox4->checked();
        c.noAmounts = p.CheckBox5->checked();
        c.net = p.CheckBox6->checked();
        c.year = p.Edit3->text();
        c.month = p.Edit4->text();
        c.day = p.Edit5->text();
        c.amount = p.Edit1->text();
        c.tax = p.Edit6->text();
        c.total = p.Edit9->text();
    }
    if (Form7.exists()) in.netAmount = Form7->Edit1->text();
    const est::Sheet &sheet = f.doc.sheet;
    in.sheet = sheet.rows;
    in.irow1 = sheet.summaryEnd;
    in.irow2 = sheet.breakdownEnd;
    in.sougoukei = sheet.grandTotal;
    in.syouhizeigaku = sheet.tax;
    in.conditions = f.doc.conditions;
    return in;
}

} // namespace out

void TForm1::Button79Click() {
    Button155Click();
    Button125Click();
    if (st1count == 0) return;
    if (!sheetUsable(SheetUse::Print)) return;
    patan = 0;
    Form5->showModal();
    if (!Form5->chosen || patan == 0) {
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
        const out::PrintInput in = out::printInput(*this);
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
