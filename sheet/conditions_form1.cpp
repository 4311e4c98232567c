// The conditions screen of the main window (Panel67): the list StringGrid8,
// its mark clicks, the clearing buttons and the reference list
// "jyouken.DATA" in the program folder.

#include "app/forms.h"
#include "model/conditions.h"

#include "model/change.h"
#include "model/document.h"
#include "platform/services.h"

namespace {

// The conditions list as `edit` leaves a copy of it, written into the
// document as one change (also where `edit` throws: what it filled before
// stays filled). Nothing follows it.
template <typename Edit>
void editConditions(TForm1 &f, Edit edit) {
    const conditions::Rows &now = f.doc.conditions();
    conditions::Rows after = now;
    auto write = [&] {
        est::Change c;
        est::appendCellChanges(c.conditions, now, after, 1, int(now.size()) - 1);
        c.writesFigures = false;
        if (!c.conditions.empty()) f.applyChange(c, est::After::nothing(), true);
    };
    try {
        edit(after);
    } catch (...) {
        write();
        throw;
    }
    write();
}

} // namespace

void TForm1::Button82Click() {
    Panel67->show();
    Panel67->bringToFront();
    Panel80->show();
}

void TForm1::Button83Click() { Panel67->hide(); }

void TForm1::StringGrid8MouseDown(ui::MouseButton, int, int x, int y) {
    int c = -1, r = -1;
    StringGrid8->mouseToCell(x, y, c, r);
    ux8 = c;
    uy8 = r;
    if (c == conditions::kTextCol) StringGrid8->setEditing(true);
    if (c != conditions::kMarkCol) return;
    // Marks are set by clicking only.
    StringGrid8->setEditing(false);
    if (r < 1 || r > conditions::kCount) return;
    editConditions(*this, [&](conditions::Rows &rows) {
        model::setCellAt(rows, c, r, conditions::clickedMark(model::cellAt(rows, c, r)));
    });
}

void TForm1::Button85Click() {
    if (!conditions::canSave(doc.conditions())) {
        ui::svc().messageDlg(QStringLiteral("条件書に内容がありませんので基準値登録できません"), ui::DlgType::Warning,
                             {ui::mbYes});
        return;
    }
    const int answer = ui::svc().messageDlg(
        QStringLiteral(
            "現在画面に表示している内容を条件書の基準値として登録しますか？※今回だけの場合は保存の必要はありません。"),
        ui::DlgType::Information, {ui::mbYes, ui::mbNo});
    if (answer != ui::mbYes) return;
    ui::svc().playSound(strFilePath + QStringLiteral("SW06.wav"));
    conditions::ConditionsFile::save(strFilePath + conditions::ConditionsFile::fileName(), doc.conditions());
}

void TForm1::Button86Click() {
    // Rows filled before a short file ends the load stay filled.
    const QString path = strFilePath + conditions::ConditionsFile::fileName();
    editConditions(*this, [&](conditions::Rows &rows) { conditions::ConditionsFile::load(path, rows); });
}

void TForm1::Button87Click() {
    editConditions(*this, [](conditions::Rows &rows) { conditions::clearMarks(rows); });
}

void TForm1::Button88Click() {
    editConditions(*this, [](conditions::Rows &rows) { conditions::clearAll(rows); });
}
