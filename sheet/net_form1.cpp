// The NET presentation amount on the clipboard and the NET rate entry.

#include "app/forms.h"
#include "files/records.h"
#include "platform/services.h"
#include "sheet/net.h"

void TForm1::Button125Click() {
    // The text is made first: a NET rate that is no number ends the copy
    // silently and leaves the clipboard as it was.
    QString text;
    try {
        text = sheet::netPresentationText(sheet::netAmount(sougoukei, est::toReal(doc.header(), est::HeaderField::netRate)));
    } catch (...) {
        return;
    }
    ui::svc().clipboardClear();
    ui::svc().clipboardSetText(text);
    net_st = ui::svc().clipboardText();
}

void TForm1::NET1Click() { Button125Click(); }

void TForm1::Image6DblClick() {
    const QString text = sheet::netAmountText(sheet::netAmount(sougoukei, est::toReal(doc.header(), est::HeaderField::netRate)));
    ui::svc().clipboardClear();
    ui::svc().clipboardSetText(text);
}

void TForm1::Button126Click() {
    // Whole percentages only: the keypad's decimal point is off meanwhile.
    using H = est::HeaderField;
    const QString kept = doc.header().netRate;
    writeHeader({{H::netRate, QString()}});
    QString v;
    try {
        v = keypadNumber(false);
    } catch (...) {
        writeHeader({{H::netRate, kept}});
        throw;
    }
    const bool beyond = files::figureBeyondBounds(v);
    writeHeader({{H::netRate, v.isEmpty() || beyond ? kept : v}});
    if (beyond) {
        ui::svc().beep();
        ui::svc().showMessage(files::figureBeyondBoundsMessage(QStringLiteral("ＮＥＴ提示率")));
    }
}

void TForm1::NET2Click() {
    Button46Click();
    Form3->centerOn(*this);
    runStep(Step::NetRate);
    Button73Click();
}
