// "NET金額確認フォーム": the NET amount the cover page prints, confirmed or
// corrected by the user.

#include "app/forms.h"
#include "sheet/net.h"

void TForm7::FormCreate() { setClientSize(300, 112); }

void TForm7::FormActivate() {
    // Takes over the position of Form5 but keeps its own size.
    if (Form5.exists()) setBounds(Form5->left(), Form5->top(), width(), height());
}

void TForm7::Button2Click() {
    // Computed before Edit1 is touched, so a rate that fails to convert leaves the entry as it
    // was.
    const double amount = sheet::netAmount(Form1->sougoukei, est::toReal(Form1->doc.header(), est::HeaderField::netRate));
    Edit1->setText(sheet::netAmountText(amount));
}

void TForm7::Button1Click() {
    setModalResult(ui::mrOk);
    // A modal caller gets the result set above; outside a modal run the form has to close itself.
    if (!inModal()) close();
}

void TForm7::Button3Click() { Edit1->setText(QString()); }

void TForm7::Edit1Click() { Edit1->setText(QString()); }

void TForm7::Edit1KeyPress(QChar &key) {
    if (key == QChar(13)) {
        // Clearing the key swallows the Enter, which here only moves the focus on to Button1.
        key = QChar();
        Button1->setFocus();
    }
}

void TForm7::Edit1Exit() {
    Edit1->setText(sheet::regroupTypedAmount(Edit1->text()));
    Button1->setFocus();
}
