// The numeric keypad: one number entered with the mouse into Edit1 and handed
// back as a value when it closes (enterNumber); the window that asked for it
// decides what the number changes. The calculator's "入力" shows its number
// in the field too, and hands it back in Tdentakukun::entered.

#include "app/forms.h"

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
    registered_ = true;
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

TForm3::Entered TForm3::enterNumber(bool decimalPoint) {
    // However the showing ends, the field is empty and the point key back.
    struct Restore {
        TForm3 &f;
        ~Restore() {
            f.Edit1->setText(QString());
            f.Button11->setEnabled(true);
        }
    };
    if (!decimalPoint) Button11->setEnabled(false);
    Edit1->setText(QString());
    registered_ = false;
    Restore restore{*this};
    showModal();
    return {Edit1->text(), registered_};
}

void TForm3::showNumber(const QString &number) { Edit1->setText(number); }
