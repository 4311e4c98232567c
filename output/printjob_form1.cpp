// "印刷" (TForm1::Button79Click): the print job. It redraws the seal
// preview's name, copies the NET text, asks the print options form for the
// document and its parts and the print dialog for the printer, forces A4
// portrait and prints the chosen parts from the sheet as it stands (the sheet
// is never rebuilt here). A sheet whose last build failed is refused.

#include "output/printjob_form1.h"

#include "app/forms.h"
#include "platform/printer.h"
#include "platform/services.h"

namespace {

const QString kFailed = QStringLiteral("情報不足で印刷出来ませんでした。");

void warnFailed() { ui::svc().messageDlg(kFailed, ui::DlgType::Warning, {ui::mbYes}); }

} // namespace

namespace out {

namespace {

CoverLine coverLine(const ui::Edit *text, const ui::ComboBox *size, const ui::ComboBox *offset) {
    return {text->text(), {size->text()}, {offset->text()}};
}

} // namespace

PrintInput printInput(const TForm1 &f) {
    PrintInput in;
    in.mode = f.patan;
    PrintHeader &h = in.header;
    h.client = f.Edit29->text();
    h.honorific = f.ComboBox1->text();
    h.clientSize = {f.ComboBox48->text()};
    h.project = f.Edit22->text();
    h.projectLine2 = f.Edit60->text();
    h.era = f.Label56->text();
    h.year = f.Edit25->text();
    h.month = f.Edit26->text();
    h.day = f.Edit27->text();
    h.number = f.Edit28->text();
    CoverTexts &t = in.cover;
    t.titleOffset = {f.ComboBox18->text()};
    t.company = coverLine(f.Edit2, f.ComboBox2, f.ComboBox19);
    t.branch = coverLine(f.Edit3, f.ComboBox3, f.ComboBox20);
    t.position = coverLine(f.Edit4, f.ComboBox4, f.ComboBox21);
    t.representative = coverLine(f.Edit5, f.ComboBox5, f.ComboBox22);
    t.address = coverLine(f.Edit6, f.ComboBox6, f.ComboBox23);
    t.phone = coverLine(f.Edit7, f.ComboBox7, f.ComboBox24);
    t.fax = coverLine(f.Edit8, f.ComboBox8, f.ComboBox25);
    t.bank = f.Edit9->text();
    t.accountHolder = f.Edit10->text();
    t.period = coverLine(f.Edit11, f.ComboBox11, f.ComboBox28);
    t.payment = coverLine(f.Edit12, f.ComboBox12, f.ComboBox29);
    t.validity = coverLine(f.Edit13, f.ComboBox13, f.ComboBox30);
    t.otherTerms = coverLine(f.Edit14, f.ComboBox14, f.ComboBox31);
    t.otherTerms2 = f.Edit15->text();
    t.salesStaff = coverLine(f.Edit16, f.ComboBox15, f.ComboBox32);
    t.estimatorStaff = coverLine(f.Edit17, f.ComboBox16, f.ComboBox33);
    t.greeting = coverLine(f.Edit30, f.ComboBox17, f.ComboBox34);
    t.amountTitle = f.Edit31->text();
    t.sealPaper = {f.Edit61->text(), f.ComboBox47->text(), f.Label173->text(), f.Label174->text(), f.Label167->text()};
    PageOptions &o = in.options;
    o.pagePerItem = f.CheckBox6->checked();
    o.remarksAside = f.CheckBox8->checked();
    o.companyAtFoot = f.CheckBox9->checked();
    o.taxShown = f.CheckBox14->checked();
    o.suppliedShown = f.CheckBox18->checked();
    o.noSpareStaffBox = f.CheckBox19->checked();
    o.socialInsurance = f.CheckBox20->checked();
    o.socialNoteOnly = f.RadioButton4->checked();
    o.noCompany = f.CheckBox21->checked();
    o.noWrap = f.CheckBox23->checked();
    o.sealPrinted = f.CheckBox24->checked();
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
    in.sheet = f.StringGrid6->rows();
    in.irow1 = f.irow1;
    in.irow2 = f.irow2;
    in.sougoukei = f.sougoukei;
    in.syouhizeigaku = f.syouhizeigaku;
    in.conditions = f.StringGrid8->rows();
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
    std::unique_ptr<draw::Canvas> canvas;
    try {
        std::unique_ptr<prn::Printer> printer = ui::svc().choosePrinter();
        if (!printer) return;
        printer->setA4Portrait();
        canvas = printer->canvas();
        const out::PrintInput in = out::printInput(*this);
        const out::PrintOutput doc = out::buildDocument(in);
        if (!canvas->beginDocument(out::documentTitle(in))) {
            warnFailed();
            return;
        }
        canvas->run(doc.drawing);
        canvas->endDocument();
        if (doc.netDrawn) net_st = doc.netText;
        if (doc.failed) {
            warnFailed();
            return;
        }
        patan = 0;
    } catch (const std::exception &) {
        if (canvas) canvas->endDocument();
        warnFailed();
    }
}
