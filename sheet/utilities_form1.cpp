// The sheet utilities of the main window: the labour totals ("電工費の足し算"),
// the sum of a selected range ("計算(足し算)") and the "CLOSE" of the
// compressed-amount columns.

#include "app/forms.h"
#include "model/cells.h"
#include "sheet/utilities.h"

#include "platform/services.h"

void TForm1::N45Click() { Button123Click(); }

void TForm1::Button123Click() {
    // Any error (a labour cell that is no number) ends the totals silently.
    const QString name = doc.header().labourName;
    QString text;
    try {
        text = sheetutil::labourMessage(name, sheetutil::labourTotals(doc.sheet().rows, name));
    } catch (...) {
        return;
    }
    ui::svc().messageDlg(text, ui::DlgType::Information, {ui::mbYes});
}

void TForm1::N41Click() {
    if (!sheetutil::isSummableColumn(nx6)) return;
    const double sum = sheetutil::selectionSum(doc.sheet().rows, nx6, ny6, uy6);
    ui::svc().messageDlg(sheetutil::selectionSumMessage(sum), ui::DlgType::Information, {ui::mbYes});
}

void TForm1::Button154Click() {
    RadioButton6->setChecked(true);
    Button55->setFocus();
}
