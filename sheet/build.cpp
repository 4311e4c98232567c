// "見積書表示" (TForm1::Button16Click): the estimate sheet build, as far as the
// workspace, the line entry and the files rely on it: its refusals, the
// repricing whole view it runs first, the view state it leaves, and the
// duplicate-price check that can end it. The rows of the sheet itself
// (summary, breakdown, totals) are not written here yet: StringGrid6 is shown
// empty.

#include "app/forms.h"

#include "platform/services.h"
#include "platform/text.h"

void TForm1::Button16Click() {
    if (Label18->caption().isEmpty()) {
        ui::svc().beep();
        ui::svc().showMessage(QStringLiteral("項目を入力してください！"));
        return;
    }
    if (txt::isBlank(StringGrid1->cell(7, 1))) {
        ui::svc().beep();
        ui::svc().showMessage(QStringLiteral("データーを入力してください！"));
        return;
    }
    // Any error inside the build ends it silently; what was set stays.
    try {
        Panel21->setColor(QColor(255, 255, 255));
        Button57->tag = 1;
        if (Button12->caption() == QStringLiteral("全体表示")) {
            StringGrid6->tag = 1;
            try {
                Button12->click();
            } catch (...) {
                StringGrid6->tag = 0;
                throw;
            }
            StringGrid6->tag = 0;
        }
        buttonsw = 2;
        Button81->setCaption(QStringLiteral("見積書出力"));

        for (int r = 1; r < StringGrid6->rowCount(); ++r) StringGrid6->clearRow(r);

        // Quantity and unit of each work item's summary row.
        for (int r = 1; r <= tree_count && r < StringGrid7->rowCount(); ++r) {
            if (txt::isBlank(StringGrid7->cell(0, r))) continue;
            if (txt::isBlank(StringGrid7->cell(19, r))) StringGrid7->setCell(19, r, QStringLiteral("1"));
            if (txt::isBlank(StringGrid7->cell(20, r))) StringGrid7->setCell(20, r, QStringLiteral("式"));
        }

        const QString label = Label18->caption();
        if (label == QStringLiteral("全体表示中(コード順)") || label == QStringLiteral("全体表示中(入力順)"))
            Label18->setCaption(koumokumei);

        Button11->setEnabled(true);
        Button16->setEnabled(false);
        Button12->setCaption(QStringLiteral("全体表示"));
        Button12->setEnabled(true);

        Button112->tag = 0;
        Button112->click();
        if (Button112->tag >= 1) {
            StringGrid1->setTopRow(Button112->tag);
            Button12->click();
            return;
        }

        Button13->setCaption(QStringLiteral("材料選択"));
        Button15->setCaption(QStringLiteral("前回材料"));
        Button89->setEnabled(true);
        Button89->setFontSize(12);
        Button89->setCaption(QStringLiteral("Stock"));
        Panel80->show();
        Panel32->hide();
        Button94->setEnabled(true);
        StringGrid1->hide();
        StringGrid5->hide();
        StringGrid6->show();
        Panel18->show();
        Panel8->setColor(QColor(128, 0, 0));
    } catch (...) {
    }
}
