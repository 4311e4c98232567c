// The checks that stand before a use of the estimate sheet: the build and the
// Excel export need a work item and a first line; printing, the Excel export
// and the cost review refuse a sheet whose last build failed (`sheetFailed`).

#include "app/forms.h"
#include "model/cells.h"
#include "model/line.h"
#include "platform/numbers.h"

bool TForm1::sheetInputReady() {
    if (!itemCurrent()) {
        ui::svc().beep();
        ui::svc().showMessage(QStringLiteral("項目を入力してください！"));
        return false;
    }
    if (txt::isBlank(model::cellAt(doc.lines(), line::Name, 1))) {
        ui::svc().beep();
        ui::svc().showMessage(QStringLiteral("データーを入力してください！"));
        return false;
    }
    return true;
}

bool TForm1::sheetUsable(SheetUse use) {
    if (!sheetFailed) return true;
    ui::svc().beep();
    switch (use) {
    case SheetUse::Export:
        ui::svc().showMessage(
            QStringLiteral("見積書の作成が途中で止まっています。見積書を作り直してから変換してください。"));
        break;
    case SheetUse::Print:
        ui::svc().messageDlg(
            QStringLiteral("見積書の作成が途中で止まっています。見積書を作り直してから印刷してください。"),
            ui::DlgType::Warning, {ui::mbYes});
        break;
    case SheetUse::CostReview:
        ui::svc().showMessage(QStringLiteral("見積書が正しく作成されていないため、原価検討できません。"
                                             "見積書を作り直してください。"));
        break;
    }
    return false;
}
