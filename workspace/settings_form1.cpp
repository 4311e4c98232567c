// The settings panel Panel23: opening, pages, closing with the apply, and the
// handlers of its fields.

#include "workspace/settings.h"

#include "app/forms.h"
#include "files/records.h"
#include "model/change.h"
#include "platform/system.h"
#include "platform/numbers.h"

using H = est::HeaderField;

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
    const est::Header &h = doc.header();
    {
        using S = est::SettingField;
        est::Change rates;
        try {
            rates.set(S::zatuzaihi, est::toReal(h, H::consumablesRate));
            rates.set(S::genbazatupiritu, double(est::toInt(h, H::siteRate)));
            rates.set(S::syokeihiritu, double(est::toInt(h, H::overheadRate)));
            rates.set(S::roumutanka, double(est::toInt(h, H::labourPrice)));
        } catch (...) {
            writeSettings(rates.settings);
            throw;
        }
        writeSettings(rates.settings);
    }
    // 3. The data folder (a folder that does not exist here: the program's own).
    strFilePath2 = sys::useMaterialFolder(h.dataFolder);
    // 4. The copper-base dialog's price box.
    if (Form6.exists()) Form6->showCopperBase(h.copperBase);
    // The recalculation never meets an unusable rounding step.
    ComboBox42Exit();
    // 5, 6. Reprice every line; rebuild the sheet when it is shown.
    recalculate();
    if (StringGrid6->visible()) rebuildSheet();
    // 7. A row with a percent drops its yen amount.
    std::vector<est::HeaderWrite> dropped;
    for (int i = 0; i < 4; ++i)
        if (!est::figure(h, est::extraPercent(i)).blank && !est::figure(h, est::extraAmount(i)).blank)
            dropped.push_back({est::extraAmount(i), QString()});
    writeHeader(dropped);
    // 8. The labour-sum item of the sheet's popup.
    N45->setCaption(settings::labourSumCaption(h.labourName));
    // 9.
    Panel23->hide();
}

void TForm1::Button99Click() {
    QString dir;
    if (!ui::svc().selectFolder(QStringLiteral("登録するフォルダの選択"), dir)) return;
    writeHeader({{H::dataFolder, settings::folderSetting(dir)}});
}

void TForm1::ComboBox35Change() {
    if (doc.header().rounding != QStringLiteral("手動計算"))
        writeHeader({{H::siteTyped, QString()}, {H::overheadTyped, QString()}});
    rebuildSheet();
}

void TForm1::Button97Click() {
    Panel80->hide();
    ui::svc().playSound(strFilePath + QStringLiteral("SW06.wav"));
}

void TForm1::ComboBox42Exit() {
    if (settings::usableStep(doc.header())) {
        const std::optional<qint64> v = est::figure(doc.header(), H::stepA).whole;
        if (v && *v > 0 && *v <= 1000000000) lastUsableStep = int(*v);
        return;
    }
    writeHeader({{H::stepA, QString::number(lastUsableStep > 0 ? lastUsableStep : 10)}});
}

// ---- field handlers -----------------------------------------------------------

namespace {

const QString &textOf(const TForm1 &f, H field) { return f.doc.header().*est::headerControl(field).text; }

// Leaving a rate field: empty becomes "0", and "0" ticks its "do not show" box.
void leaveRate(TForm1 &f, H rate, H hidden) {
    if (textOf(f, rate).isEmpty()) f.writeHeader({{rate, QStringLiteral("0")}});
    if (textOf(f, rate) == QStringLiteral("0")) f.writeHeader({{hidden, QString(), true}});
}

void typedRate(TForm1 &f, H rate, H hidden) {
    if (textOf(f, rate) != QStringLiteral("0")) f.writeHeader({{hidden, QString(), false}});
}

void enterRate(const TForm1 &f, H rate, QChar &key) {
    if (key == QChar('\r') && textOf(f, rate) != QStringLiteral("0")) key = QChar();
}

void negate(TForm1 &f, H amount) {
    const QString v = settings::negatedAmount(f.doc.header(), amount);
    if (v != textOf(f, amount)) f.writeHeader({{amount, v}});
}

} // namespace

void TForm1::Edit18Click() { writeHeader({{H::consumablesRate, QString()}}); }

void TForm1::Edit19DblClick() { writeHeader({{H::siteRate, QString()}}); }
void TForm1::Edit19Exit() { leaveRate(*this, H::siteRate, H::siteHidden); }
void TForm1::Edit19Change() { typedRate(*this, H::siteRate, H::siteHidden); }
void TForm1::Edit19KeyPress(QChar &key) { enterRate(*this, H::siteRate, key); }
void TForm1::Edit20DblClick() { writeHeader({{H::overheadRate, QString()}}); }
void TForm1::Edit20Exit() { leaveRate(*this, H::overheadRate, H::overheadHidden); }
void TForm1::Edit20Change() { typedRate(*this, H::overheadRate, H::overheadHidden); }
void TForm1::Edit20KeyPress(QChar &key) { enterRate(*this, H::overheadRate, key); }

void TForm1::Edit21DblClick() { writeHeader({{H::labourPrice, QString()}}); }
void TForm1::Edit23DblClick() { writeHeader({{H::siteTyped, QString()}}); }
void TForm1::Edit24DblClick() { writeHeader({{H::overheadTyped, QString()}}); }

void TForm1::Edit32Click() { writeHeader({{H::extra1Name, QString()}}); }
void TForm1::Edit33Click() { writeHeader({{H::extra2Name, QString()}}); }
void TForm1::Edit34Click() { writeHeader({{H::extra3Name, QString()}}); }
void TForm1::Edit35Click() { writeHeader({{H::extra4Name, QString()}}); }

// The percent of an extra row takes over: its yen amount goes and its
// compression factor is back at 100.
void TForm1::Edit36Click() {
    writeHeader({{H::extra1Amount, QString()}});
    writeSettings({{est::extraFactor(0), 100}});
}
void TForm1::Edit37Click() {
    writeHeader({{H::extra2Amount, QString()}});
    writeSettings({{est::extraFactor(1), 100}});
}
void TForm1::Edit38Click() {
    writeHeader({{H::extra3Amount, QString()}});
    writeSettings({{est::extraFactor(2), 100}});
}
void TForm1::Edit39Click() {
    writeHeader({{H::extra4Amount, QString()}});
    writeSettings({{est::extraFactor(3), 100}});
}
void TForm1::Edit36DblClick() { writeHeader({{H::extra1Percent, QString()}}); }
void TForm1::Edit37DblClick() { writeHeader({{H::extra2Percent, QString()}}); }
void TForm1::Edit38DblClick() { writeHeader({{H::extra3Percent, QString()}}); }
void TForm1::Edit39DblClick() { writeHeader({{H::extra4Percent, QString()}}); }
void TForm1::Edit36KeyDown(int &, int) { Edit36Click(); }
void TForm1::Edit37KeyDown(int &, int) { Edit37Click(); }
void TForm1::Edit38KeyDown(int &, int) { Edit38Click(); }
void TForm1::Edit39KeyDown(int &, int) { Edit39Click(); }

void TForm1::Edit40Click() { writeHeader({{H::extra1Percent, QString()}}); }
void TForm1::Edit41Click() { writeHeader({{H::extra2Percent, QString()}}); }
void TForm1::Edit42Click() { writeHeader({{H::extra3Percent, QString()}}); }
void TForm1::Edit43Click() { writeHeader({{H::extra4Percent, QString()}}); }
void TForm1::Edit40DblClick() { writeHeader({{H::extra1Amount, QString()}}); }
void TForm1::Edit41DblClick() { writeHeader({{H::extra2Amount, QString()}}); }
void TForm1::Edit42DblClick() { writeHeader({{H::extra3Amount, QString()}}); }
void TForm1::Edit43DblClick() { writeHeader({{H::extra4Amount, QString()}}); }

void TForm1::Edit45DblClick() { writeHeader({{H::client1, QString()}}); }
void TForm1::Edit46DblClick() { writeHeader({{H::client2, QString()}}); }
void TForm1::Edit47DblClick() { writeHeader({{H::client3, QString()}}); }
void TForm1::Edit48DblClick() { writeHeader({{H::client4, QString()}}); }
void TForm1::Edit49DblClick() { writeHeader({{H::client5, QString()}}); }
void TForm1::Edit51DblClick() { writeHeader({{H::taxRate, QString()}}); }
void TForm1::Edit52DblClick() { writeHeader({{H::labourName, QString()}}); }

void TForm1::Edit56Click() { runStep(Step::NetRate); }
void TForm1::Edit56KeyPress(QChar &key) {
    key = QChar();
    Edit56Click();
}

void TForm1::Edit57Click() {
    // Through the keypad only: its value, or the text as it was when the
    // keypad leaves no value.
    const QString kept = doc.header().socialRate;
    writeHeader({{H::socialRate, QString()}});
    const QString v = keypadNumber();
    const bool beyond = files::figureBeyondBounds(v);
    writeHeader({{H::socialRate, v.isEmpty() || beyond ? kept : v}});
    if (beyond) {
        ui::svc().beep();
        ui::svc().showMessage(files::figureBeyondBoundsMessage(QStringLiteral("社会保険料率")));
    }
}
void TForm1::Edit57KeyPress(QChar &key) {
    key = QChar();
    Edit57Click();
}

void TForm1::Edit62Click() { runStep(Step::CopperBase); }

void TForm1::Button77Click() { negate(*this, H::extra1Amount); }
void TForm1::Button90Click() { negate(*this, H::extra2Amount); }
void TForm1::Button91Click() { negate(*this, H::extra3Amount); }
void TForm1::Button92Click() { negate(*this, H::extra4Amount); }

void TForm1::Button44Click() { writeHeader({{H::labourName, QStringLiteral("労 務 費")}}); }
void TForm1::Button104Click() { writeHeader({{H::labourName, QStringLiteral("電 工 費")}}); }
