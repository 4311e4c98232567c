// The settings panel Panel23: opening, pages, closing with the apply, and the
// handlers of its fields.

#include "workspace/settings.h"

#include "app/forms.h"
#include "model/change.h"
#include "platform/system.h"
#include "platform/numbers.h"

// ---- opening, pages, closing --------------------------------------------------

void TForm1::Button46Click() {
    Panel23->show();
    Panel23->bringToFront();
    Panel80->show();
    runStep(Step::SealPreview);
}

void TForm1::TabControl1Change() {
    int page = TabControl1->tabIndex();
    Panel26->setVisible(page == 0);
    Panel30->setVisible(page == 1);
    Panel59->setVisible(page == 2);
    Label123->setVisible(page == 1);
    if (page == 2) {
        runStep(Step::SealFontSizes);
        runStep(Step::SealNameFit);
        runStep(Step::SealPreview);
    }
}

void TForm1::Button73Click() {
    // 1, 2. The rates, each read in turn: a text that is no number stops the
    // apply here with the conversion error, the panel stays open and the
    // fields before it keep their new values.
    const est::Header &h = doc.header;
    {
        using S = est::SettingField;
        est::Change rates;
        try {
            rates.set(S::zatuzaihi, txt::toReal(h.consumablesRate));
            rates.set(S::genbazatupiritu, double(txt::toInt(h.siteRate)));
            rates.set(S::syokeihiritu, double(txt::toInt(h.overheadRate)));
            rates.set(S::roumutanka, double(txt::toInt(h.labourPrice)));
        } catch (...) {
            writeSettings(rates.settings);
            throw;
        }
        writeSettings(rates.settings);
    }
    // 3. The data folder (a folder that does not exist here: the program's own).
    strFilePath2 = sys::useMaterialFolder(h.dataFolder);
    // 4. The copper-base dialog's price box.
    if (Form6.exists()) Form6->ComboBox1->setText(h.copperBase);
    // The recalculation never meets an unusable rounding step.
    ComboBox42Exit();
    // 5, 6. Reprice every line; rebuild the sheet when it is shown.
    recalculate();
    if (StringGrid6->visible()) rebuildSheet();
    // 7. A row with a percent drops its yen amount.
    using H = est::HeaderField;
    const QString *pct[4] = {&h.extra1Percent, &h.extra2Percent, &h.extra3Percent, &h.extra4Percent};
    const QString *yen[4] = {&h.extra1Amount, &h.extra2Amount, &h.extra3Amount, &h.extra4Amount};
    const H yenField[4] = {H::extra1Amount, H::extra2Amount, H::extra3Amount, H::extra4Amount};
    std::vector<est::HeaderWrite> dropped;
    for (int i = 0; i < 4; ++i)
        if (!txt::isBlank(*pct[i]) && !txt::isBlank(*yen[i])) dropped.push_back({yenField[i], QString()});
    writeHeader(dropped);
    // 8. The labour-sum item of the sheet's popup.
    N45->setCaption(settings::labourSumCaption(h.labourName));
    // 9.
    Panel23->hide();
}

void TForm1::Button99Click() {
    QString dir;
    if (!ui::svc().selectFolder(QStringLiteral("登録するフォルダの選択"), dir)) return;
    Edit50->setText(settings::folderSetting(dir));
}

void TForm1::ComboBox35Change() {
    if (ComboBox35->text() != QStringLiteral("手動計算")) {
        Edit23->setText(QString());
        Edit24->setText(QString());
    }
    rebuildSheet();
}

void TForm1::Button97Click() {
    Panel80->hide();
    ui::svc().playSound(strFilePath + QStringLiteral("SW06.wav"));
}

void TForm1::ComboBox42Exit() {
    QString s = ComboBox42->text();
    if (settings::usableStep(s)) {
        if (auto v = txt::parseInt(s); v && *v > 0 && *v <= 1000000000) lastUsableStep = int(*v);
        return;
    }
    ComboBox42->setText(QString::number(lastUsableStep > 0 ? lastUsableStep : 10));
}

// ---- field handlers -----------------------------------------------------------

namespace {

// Leaving a rate field: empty becomes "0", and "0" ticks its "do not show" box.
void leaveRate(ui::Edit *e, ui::CheckBox *hide) {
    if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
    if (e->text() == QStringLiteral("0")) hide->setChecked(true);
}

void typedRate(ui::Edit *e, ui::CheckBox *hide) {
    if (e->text() != QStringLiteral("0")) hide->setChecked(false);
}

void enterRate(ui::Edit *e, QChar &key) {
    if (key == QChar('\r') && e->text() != QStringLiteral("0")) key = QChar();
}

void negate(ui::Edit *e) {
    QString v = settings::negatedAmount(e->text());
    if (v != e->text()) e->setText(v);
}

} // namespace

void TForm1::Edit18Click() { Edit18->setText(QString()); }

void TForm1::Edit19DblClick() { Edit19->setText(QString()); }
void TForm1::Edit19Exit() { leaveRate(Edit19, CheckBox3); }
void TForm1::Edit19Change() { typedRate(Edit19, CheckBox3); }
void TForm1::Edit19KeyPress(QChar &key) { enterRate(Edit19, key); }
void TForm1::Edit20DblClick() { Edit20->setText(QString()); }
void TForm1::Edit20Exit() { leaveRate(Edit20, CheckBox4); }
void TForm1::Edit20Change() { typedRate(Edit20, CheckBox4); }
void TForm1::Edit20KeyPress(QChar &key) { enterRate(Edit20, key); }

void TForm1::Edit21DblClick() { Edit21->setText(QString()); }
void TForm1::Edit23DblClick() { Edit23->setText(QString()); }
void TForm1::Edit24DblClick() { Edit24->setText(QString()); }

void TForm1::Edit32Click() { Edit32->setText(QString()); }
void TForm1::Edit33Click() { Edit33->setText(QString()); }
void TForm1::Edit34Click() { Edit34->setText(QString()); }
void TForm1::Edit35Click() { Edit35->setText(QString()); }

// The percent of an extra row takes over: its yen amount goes and its
// compression factor is back at 100.
void TForm1::Edit36Click() {
    Edit40->setText(QString());
    writeSettings({{est::extraFactor(0), 100}});
}
void TForm1::Edit37Click() {
    Edit41->setText(QString());
    writeSettings({{est::extraFactor(1), 100}});
}
void TForm1::Edit38Click() {
    Edit42->setText(QString());
    writeSettings({{est::extraFactor(2), 100}});
}
void TForm1::Edit39Click() {
    Edit43->setText(QString());
    writeSettings({{est::extraFactor(3), 100}});
}
void TForm1::Edit36DblClick() { Edit36->setText(QString()); }
void TForm1::Edit37DblClick() { Edit37->setText(QString()); }
void TForm1::Edit38DblClick() { Edit38->setText(QString()); }
void TForm1::Edit39DblClick() { Edit39->setText(QString()); }
void TForm1::Edit36KeyDown(int &, int) { Edit36Click(); }
void TForm1::Edit37KeyDown(int &, int) { Edit37Click(); }
void TForm1::Edit38KeyDown(int &, int) { Edit38Click(); }
void TForm1::Edit39KeyDown(int &, int) { Edit39Click(); }

void TForm1::Edit40Click() { Edit36->setText(QString()); }
void TForm1::Edit41Click() { Edit37->setText(QString()); }
void TForm1::Edit42Click() { Edit38->setText(QString()); }
void TForm1::Edit43Click() { Edit39->setText(QString()); }
void TForm1::Edit40DblClick() { Edit40->setText(QString()); }
void TForm1::Edit41DblClick() { Edit41->setText(QString()); }
void TForm1::Edit42DblClick() { Edit42->setText(QString()); }
void TForm1::Edit43DblClick() { Edit43->setText(QString()); }

void TForm1::Edit45DblClick() { Edit45->setText(QString()); }
void TForm1::Edit46DblClick() { Edit46->setText(QString()); }
void TForm1::Edit47DblClick() { Edit47->setText(QString()); }
void TForm1::Edit48DblClick() { Edit48->setText(QString()); }
void TForm1::Edit49DblClick() { Edit49->setText(QString()); }
void TForm1::Edit51DblClick() { Edit51->setText(QString()); }
void TForm1::Edit52DblClick() { Edit52->setText(QString()); }

void TForm1::Edit56Click() { runStep(Step::NetRate); }
void TForm1::Edit56KeyPress(QChar &key) {
    key = QChar();
    Edit56Click();
}

void TForm1::Edit57Click() {
    // Through the keypad only: its value, or the text as it was when the
    // keypad leaves no value.
    QString kept = Edit57->text();
    Edit57->setText(QString());
    ui::Edit *value = Form3.exists() ? Form3->Edit1 : nullptr;
    if (Form3.exists()) Form3->showModal();
    QString v = value ? value->text() : QString();
    Edit57->setText(v.isEmpty() ? kept : v);
    if (value) value->setText(QString());
}
void TForm1::Edit57KeyPress(QChar &key) {
    key = QChar();
    Edit57Click();
}

void TForm1::Edit62Click() { runStep(Step::CopperBase); }

void TForm1::Button77Click() { negate(Edit40); }
void TForm1::Button90Click() { negate(Edit41); }
void TForm1::Button91Click() { negate(Edit42); }
void TForm1::Button92Click() { negate(Edit43); }

void TForm1::Button44Click() { Edit52->setText(QStringLiteral("労 務 費")); }
void TForm1::Button104Click() { Edit52->setText(QStringLiteral("電 工 費")); }
