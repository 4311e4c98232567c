// The numeric keypad: one number entered with the mouse into Edit1, which its
// callers read back when it closes (the calculator's "入力" shows its number
// there too, and hands it back in Tdentakukun::entered).

#include "app/forms.h"
#include "model/change.h"

void TForm3::FormCreate() {
    Edit1->setText(QString());
    ten = 0;
    setClientSize(GroupBox1->width() - 5, GroupBox1->height() - 3);
}

void TForm3::FormActivate() {
    const QSize screen = ui::svc().screenSize();
    if (left() + width() > screen.width()) setLeft(screen.width() - width());
    if (top() < 0) setTop(0);
}

void TForm3::Button1Click(ui::Button *digit) {
    QString v = Edit1->text();
    if (v == QStringLiteral("0")) v = QStringLiteral("0.");
    Edit1->setText(v + digit->caption());
}

void TForm3::Button10Click() { Edit1->setText(Edit1->text() + QStringLiteral("0")); }

void TForm3::Button11Click() {
    if (ten) return;
    const QString v = Edit1->text();
    Edit1->setText(v.isEmpty() ? QStringLiteral("0.") : v + QStringLiteral("."));
    ten = 1;
}

void TForm3::Button13Click() {
    Edit1->setText(QString());
    ten = 0;
}

void TForm3::Button14Click() {
    // A value entered for the estimate marks it unsaved; one entered for the
    // stock form does not (its register marks it).
    if (!(Form4.made() && Form4->visible()) && Form1) {
        est::Change mark;
        mark.marksUnsaved = true;
        est::After after;
        after.refresh = est::Refresh::None;
        Form1->applyChange(mark, after);
    }
    ten = 0;
    setModalResult(ui::mrOk);
    if (!inModal()) close();
}

void TForm3::Button23Click() {
    Edit1->setText(QString());
    setModalResult(ui::mrCancel);
    if (!inModal()) close();
}

void TForm3::Edit1DblClick() { Edit1->setText(QString()); }
