// The print options form "印刷フォーム": the bar of the two print buttons and
// the option ticks, and the invoice panel with its amount, tax and rounding.
// The form takes the choices it shows as a value and returns them with the
// document chosen as a value (choose()); the print job reads no control.

#include "app/forms.h"
#include "output/printjob.h"
#include "output/printoptions.h"
#include "platform/formats.h"
#include "platform/numbers.h"
#include "workspace/registration.h"

out::PrintRequest TForm5::choose(const out::PrintChoices *shown) {
    if (shown) showChoices(*shown);
    chosenMode = 0;
    showModal();
    return {chosenMode, choices()};
}

out::PrintChoices TForm5::choices() const {
    out::PrintChoices c;
    c.cover = CheckBox1->checked();
    c.summary = CheckBox2->checked();
    c.breakdown = CheckBox3->checked();
    c.conditions = CheckBox4->checked();
    c.noAmounts = CheckBox5->checked();
    c.net = CheckBox6->checked();
    c.year = Edit3->text();
    c.month = Edit4->text();
    c.day = Edit5->text();
    c.amount = invoiceAmount;
    c.tax = invoiceTax;
    c.total = invoiceTotal;
    return c;
}

void TForm5::showChoices(const out::PrintChoices &c) {
    ui::Handler net = std::move(CheckBox6->onClick);
    CheckBox6->onClick = nullptr;
    CheckBox1->setChecked(c.cover);
    CheckBox2->setChecked(c.summary);
    CheckBox3->setChecked(c.breakdown);
    CheckBox4->setChecked(c.conditions);
    CheckBox5->setChecked(c.noAmounts);
    CheckBox6->setChecked(c.net);
    CheckBox6->onClick = std::move(net);
    Edit3->setText(c.year);
    Edit4->setText(c.month);
    Edit5->setText(c.day);
    invoiceAmount = c.amount;
    invoiceTax = c.tax;
    invoiceTotal = c.total;
    Edit1->setText(txt::invoiceAmountText(c.amount));
    Edit6->setText(txt::invoiceTaxText(c.tax));
    Edit9->setText(txt::invoiceAmountText(c.total));
}

void TForm5::FormCreate() {
    position = ui::Position::MainFormCenter;
    GroupBox1->setBounds(3, 3, GroupBox1->width(), GroupBox1->height());
    FormResize();
}

void TForm5::FormResize() {
    if (GroupBox1->visible()) {
        if (clientWidth() != 650 || clientHeight() != 217) setClientSize(650, 217);
    } else if (clientWidth() != 660 || clientHeight() != 48) {
        setClientSize(660, 48);
    }
}

void TForm5::FormActivate() {
    CheckBox4->setChecked(out::markedConditions(Form1->doc.conditions()) > 0);
    // Selecting the other rounding runs the recalculation, as its click does.
    if (Form1->seikyu5 == 0) RadioButton1->setChecked(true);
    else if (Form1->seikyu5 == 1) RadioButton2->setChecked(true);
    Panel7->show();
    Panel6->show();
    FormResize();
}

void TForm5::Button1Click() {
    chosenMode = 1;
    close();
}

void TForm5::Button2Click() {
    Edit1->show();
    Edit7->hide();
    GroupBox1->show();
    GroupBox1->bringToFront();
    Panel7->hide();
    Panel6->hide();
    FormResize();
    const QDate today = ui::svc().today();
    Edit3->setText(registration::eraYear(today.year()));
    Edit4->setText(QString::number(today.month()));
    Edit5->setText(QString::number(today.day()));
    // The amount printed last from this panel, or the sheet's grand total
    // less the tax it holds.
    double amount = est::cellReal(Form1->doc.header(), est::HeaderField::invoiceAmount);
    if (!Form1->invoiceTyped) amount -= out::sheetTax(Form1->doc.sheet());
    const double a = out::invoiceRound(amount, RadioButton2->checked() ? 1 : 0);
    Edit7->setText(txt::realToStr(a));
    Edit1->setText(txt::invoiceAmountText(a));
    recalculate(a);
    Edit2->setText(Form1->doc.header().client);
    CheckBox1->setChecked(true);
}

void TForm5::Button3Click() {
    // An amount still being typed (its Enter not pressed) is recalculated
    // first: the invoice prints the figures of the amount it keeps.
    if (Edit7->visible()) Button5Click();
    GroupBox1->hide();
    Form1->writeHeader({{est::HeaderField::invoiceAmount, Edit7->text()}});
    Form1->invoiceTyped = true;
    chosenMode = 2;
    close();
}

void TForm5::Button4Click() {
    chosenMode = 0;
    GroupBox1->hide();
    close();
}

void TForm5::Button5Click() {
    Edit1->show();
    Edit7->hide();
    // The typed amount is read here, once; an amount box left empty counts as 0.
    recalculate(txt::cellReal(Edit7->text()));
}

// Each box takes its figure as it is found: a tax rate that is no whole
// number stops the recalculation with the boxes after the amount as they were.
void TForm5::recalculate(double typed) {
    Edit1->show();
    Edit7->hide();
    const int rounding = RadioButton2->checked() ? 1 : 0;
    Form1->writeSettings({{est::SettingField::seikyu5, double(rounding)}});
    invoiceAmount = out::invoiceRound(typed, rounding);
    Edit1->setText(txt::invoiceAmountText(invoiceAmount));
    const money::TaxRate &rate = est::taxRate(Form1->doc.header());
    Label9->setCaption(QStringLiteral("※消費税率 ") + rate.text() + QStringLiteral(" ％"));
    const out::InvoiceFigures f = out::invoiceFigures(typed, rate.wholePercent(), rounding);
    Edit8->setText(txt::realToStr(f.tax));
    invoiceTax = f.tax;
    Edit6->setText(txt::invoiceTaxText(f.tax));
    invoiceTotal = f.total;
    Edit9->setText(txt::invoiceAmountText(f.total));
}

void TForm5::Edit1Click() {
    Edit1->hide();
    Edit7->show();
    Edit7->setFocus();
}

void TForm5::Edit7KeyPress(QChar &key) {
    Edit1->setText(Edit7->text());
    if (key == QChar(13)) {
        Button5Click();
        Edit1->show();
        Edit7->hide();
        key = QChar();
    }
}

void TForm5::CheckBox6Click() {
    if (!CheckBox6->checked()) return;
    Form7->Button2Click();
    Form7->showModal();
}
