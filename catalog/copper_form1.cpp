#include "catalog/copper.h"

#include "app/forms.h"
#include "files/records.h"

void TForm1::N51Click() { runStep(Step::CopperBase); }

void TForm1::showCopperFactor() { Label171->setCaption(copper::factorText(Curitu)); }

void TForm1::Button161Click() {
    const QString before = doc.header().copperBase;
    const QString typed = Form6->askCopperBase(before);
    // A base that passes 15 digits would give a factor that prices copper
    // cable at "INF": refused with the guard's message, nothing changes.
    if (files::figureBeyondBounds(typed)) {
        Form6->showCopperBase(before);
        ui::svc().beep();
        ui::svc().showMessage(files::figureBeyondBoundsMessage(QStringLiteral("設定銅ベース")));
        return;
    }
    writeHeader({{est::HeaderField::copperBase, typed}});

    // A text that is no number ends here with the conversion error: the typed
    // text stays, the factor and the lines do not change.
    const std::optional<double> base = copper::usableBase(typed);
    if (!base) {
        // An empty or non-positive base would cut every copper rate; nothing changes.
        writeHeader({{est::HeaderField::copperBase, before}});
        Form6->showCopperBase(before);
        ui::svc().beep();
        ui::svc().messageDlg(
            QStringLiteral("銅ベースには 0 より大きい値を入力してください。銅ベース掛率は変更しません。"),
            ui::DlgType::Warning, {ui::mbOK});
        return;
    }
    writeSettings({{est::SettingField::Curitu, copper::factor(*base)}});
    if (Panel23->visible()) return; // closing the settings panel recalculates
    if (!itemCurrent()) return;
    recalculate();
    rebuildSheet();
}
