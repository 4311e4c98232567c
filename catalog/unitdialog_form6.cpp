// The unit and copper-base dialog: a unit list for the sheet's summary rows,
// and (with its copper panel shown) the copper base price; the manual copper
// switch CheckBox1 is shown in both uses and shows the estimate's setting
// (doc.settings.copperManual), which the recalculation and the save read.

#include "app/forms.h"

void TForm6::FormCreate() {
    position = ui::Position::MainFormCenter;
    setClientSize(336, 80);
}

void TForm6::FormActivate() {
    // The copper flag of a loaded estimate presets the switch; a choice made
    // in the dialog since then is kept, so that opening the dialog (also as
    // the unit picker) never silently turns manual copper rates back to
    // automatic ones.
    const int flag = Form1 ? int(Form1->doc.settings().copperManual) : -1;
    if ((flag == 0 || flag == 1) && flag != appliedFlag_) {
        CheckBox1->setChecked(flag == 1);
        appliedFlag_ = flag;
    }
    // The unit is offered selected: a unit typed takes its place.
    if (Panel1->visible()) Button1->setFocus();
    else ComboBox6->setFocusSelected();
}

void TForm6::CheckBox1Click() {
    if (!Form1) return;
    const bool manual = CheckBox1->checked();
    appliedFlag_ = int(manual);
    if (Form1->doc.settings().copperManual != manual)
        Form1->writeSettings({{est::SettingField::copperManual, manual ? 1.0 : 0.0}});
}

void TForm6::ComboBox6Click() {
    setModalResult(ui::mrOk);
    if (!inModal()) close();
}

void TForm6::ComboBox6KeyPress(QChar &key) {
    if (key != u'\r') return;
    key = QChar();
    ComboBox6Click();
}

void TForm6::Button1Click() {
    setModalResult(ui::mrOk);
    if (!inModal()) close();
}

QString TForm6::chooseUnit(const QString &unit) {
    Panel1->hide();
    ComboBox6->setText(unit);
    showModal();
    return ComboBox6->text();
}

QString TForm6::askCopperBase(const QString &base) {
    Panel1->show();
    ComboBox1->setText(base);
    setCaption(QStringLiteral("簡易 : 銅ベースの調整"));
    showModal();
    Panel1->hide();
    setCaption(QStringLiteral("単位"));
    return ComboBox1->text();
}

void TForm6::showCopperBase(const QString &base) { ComboBox1->setText(base); }
