// The calculator window: keys, display, tax rate, copy, paste and "入力".

#include "app/forms.h"
#include "catalog/calculator.h"
#include "catalog/entry_form2.h"
#include "model/pricing.h"
#include "platform/system.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace {
const QColor kDarkGreen{0, 128, 64};
const QColor kAqua{0, 255, 255};

// The keys left of the right-hand column, row by row from the top: they are
// designed 70 high from 60 down, and make room for the paste field under the
// display in the input layout.
void placeKeys(Tdentakukun &f, int top, int height) {
    const std::initializer_list<ui::Button *> rows[] = {
        {f.Button70, f.Button71, f.Button72, f.Button74, f.Button110},
        {f.Button75, f.Button76, f.Button77, f.Button78},
        {f.Button79, f.Button103, f.Button104, f.Button105},
        {f.Button107, f.Button108, f.Button106, f.Button109},
    };
    for (const auto &row : rows) {
        for (ui::Button *b : row) b->setBounds(b->left(), top, b->width(), height);
        top += height + 3;
    }
}

QString taxRateFile() {
    QString folder = Form1 && !Form1->strFilePath.isEmpty() ? Form1->strFilePath : sys::programFolder();
    return folder + QStringLiteral("zeiritu.ini");
}
} // namespace

template <class F>
void Tdentakukun::run(F step) {
    calc::Calculator c;
    c.value1 = value1;
    c.value2 = value2;
    c.st = st;
    c.ch1 = ch1;
    c.ch2 = ch2;
    c.nothingEntered = nothingEntered;
    c.display = Label197->caption();
    c.op = Label199->caption();
    struct Commit {
        Tdentakukun *f;
        calc::Calculator &c;
        // Written back also when the step throws: the machine keeps what it had
        // before the key, and an operator key has taken its operator already.
        ~Commit() {
            f->value1 = c.value1;
            f->value2 = c.value2;
            f->st = c.st;
            f->ch1 = c.ch1;
            f->ch2 = c.ch2;
            f->nothingEntered = c.nothingEntered;
            f->Label197->setCaption(c.display);
            f->Label199->setCaption(c.op);
        }
    } commit{this, c};
    step(c);
}

void Tdentakukun::showLabourKey(bool on) {
    labourKey = on;
    Button73->setCaption(on ? QStringLiteral("工数") : QStringLiteral("％"));
}

void Tdentakukun::showPasteKey(bool on) {
    pasteKey = on;
    Button116->setCaption(on ? QStringLiteral("貼付") : QStringLiteral("税率設定"));
}

void Tdentakukun::showTaxRateSetting(bool on) {
    taxRateSetting = on;
    Button110->setCaption(on ? QStringLiteral("税率保存") : QStringLiteral("コピー"));
}

namespace {

// A tax rate that passes 15 digits would show "INF" for every tax key.
bool rateBeyondBounds(const QString &rate) {
    const std::optional<double> v = txt::parseReal(rate.trimmed());
    return v && !pricing::withinBounds(*v);
}

} // namespace

void Tdentakukun::FormCreate() {
    Panel1->setLeft(-2);
    Panel1->setTop(25);
    // A key or the display pressed with the mouse leaves the keyboard on
    // the home key ("入力" or "＝"), so that Enter never presses a digit
    // clicked before, and typed keys never go astray.
    for (ui::Control *c : controls())
        if (auto *b = dynamic_cast<ui::Button *>(c)) b->setFocusOnClick(false);
    setClicksKeepFocus(true);
    FormResize();
    // The rate typed or pasted is refused as it is typed.
    Edit22->refuses = [](const QString &text) {
        return rateBeyondBounds(text) ? pricing::beyondBoundsText(QStringLiteral("電卓"), QStringLiteral("税率"))
                                      : QString();
    };
}

void Tdentakukun::FormResize() {
    if (clientWidth() != 533 || clientHeight() != 356) setClientSize(533, 356);
}

void Tdentakukun::readTaxRate() {
    QStringList lines;
    QString problem;
    try {
        lines = txt::readLines(taxRateFile());
        if (lines.size() < 2) problem = QStringLiteral("税率ファイル zeiritu.ini に税率の行がありません。");
        else if (rateBeyondBounds(lines[1]))
            problem = pricing::beyondBoundsText(QStringLiteral("税率ファイル zeiritu.ini"), QStringLiteral("税率"));
    } catch (const txt::FileError &e) {
        problem = QString::fromUtf8(e.what());
    }
    if (!problem.isEmpty()) {
        // Said once only: the calculator is activated again on every return to it.
        if (!taxFileWarned_) {
            taxFileWarned_ = true;
            ui::svc().showMessage(problem + QStringLiteral("\n税率 ") + Edit22->text() +
                                  QStringLiteral(" % のまま計算します。"));
        }
        return;
    }
    taxFileWarned_ = false;
    pas = lines[0];
    zei = lines[1];
    Edit22->setText(zei);
}

void Tdentakukun::FormActivate() {
    const QSize screen = ui::svc().screenSize();
    if (left() + width() > screen.width()) setLeft(screen.width() - width());
    if (top() < 0) setTop(0);
    readTaxRate();
    run([](calc::Calculator &c) { c.allClear(); });
    // Each showing puts the keyboard on the keys, not into the tax rate (the
    // first field of the window): Enter presses "入力" where a number is
    // wanted back, else "＝". A return to the window keeps the focus where
    // the user left it.
    if (focusHome_) homeKey()->setFocus();
    focusHome_ = false;
}

void Tdentakukun::FormClose() {
    Panel1->hide();
    Button73->setWidth(64);
    showLabourKey(false);
    showPasteKey(false);
    Panel34->setColor(kDarkGreen);
    Panel34->setHeight(57);
    Panel35->setTop(59);
    Panel38->setTop(133);
    Panel36->setTop(207);
    Panel36->setHeight(145);
    Button114->setHeight(141);
    placeKeys(*this, 60, 70);
}

void Tdentakukun::setInputLayout(bool labour) {
    showPasteKey(true);
    // The paste field goes under the display, never over its digits, and the
    // keys close up below it.
    Panel1->setTop(Panel2->top() + Panel2->height() + 1);
    placeKeys(*this, Panel1->top() + Panel1->height() + 3, 62);
    Panel1->show();
    Panel34->setColor(kAqua);
    Panel34->setHeight(129);
    Panel35->setTop(133);
    Panel38->setTop(207);
    Panel36->setTop(281);
    Panel36->setHeight(71);
    Button114->setHeight(65);
    Button1->setCaption(QStringLiteral("入力"));
    if (labour) {
        showLabourKey(true);
        Button73->setWidth(128);
    }
}

QString Tdentakukun::enterNumber(bool labour) {
    entered.clear();
    setInputLayout(labour);
    openModal();
    return entered;
}

int Tdentakukun::openModal() {
    if (visible() && !inModal()) {
        // Up without blocking from the main window: closed as such first (its
        // close restores the normal layout, so the caller's layout is put back).
        const bool input = Panel1->visible();
        const bool labour = labourKey;
        close();
        if (input) setInputLayout(labour);
    }
    return showModal();
}

// ---- keys ---------------------------------------------------------------------

void Tdentakukun::Button70Click(ui::Button *digit) {
    const QChar d = digit->caption().at(0);
    run([d](calc::Calculator &c) { c.digit(d); });
}

void Tdentakukun::Button108Click() {
    run([](calc::Calculator &c) { c.point(); });
}
void Tdentakukun::Button109Click(int op) {
    run([op](calc::Calculator &c) { c.operatorKey(op); });
}
void Tdentakukun::Button114Click() {
    run([](calc::Calculator &c) { c.equals(); });
}
void Tdentakukun::Button113Click() {
    run([](calc::Calculator &c) { c.clearEntry(); });
}
void Tdentakukun::Button115Click() {
    run([](calc::Calculator &c) { c.allClear(); });
}
void Tdentakukun::Button106Click() {
    run([](calc::Calculator &c) { c.plusMinus(); });
}

void Tdentakukun::Button73Click() {
    if (labourKey) {
        // The labour unit price of the settings as its field read it; blank: 0.
        const double p = Form1 ? est::cellReal(Form1->doc.header(), est::HeaderField::labourPrice) : 0.0;
        run([p](calc::Calculator &c) { c.labour(p); });
    } else {
        run([](calc::Calculator &c) { c.percent(); });
    }
}

void Tdentakukun::Button111Click() {
    const money::TaxRate rate(Edit22->text());
    run([rate](calc::Calculator &c) { c.taxIncluded(rate); });
}

void Tdentakukun::Button112Click() {
    const money::TaxRate rate(Edit22->text());
    run([rate](calc::Calculator &c) { c.taxExcluded(rate); });
}

void Tdentakukun::Edit22DblClick() { Edit22->setText(QString()); }

// ---- copy, tax rate, paste, input -------------------------------------------------

void Tdentakukun::Button110Click() {
    if (taxRateSetting) {
        zei = Edit22->text();
        txt::writeLines(taxRateFile(), {pas, zei}, QStringLiteral("zeiritu.ini"));
        taxFileWarned_ = false;
        ui::svc().beep();
        showTaxRateSetting(false);
        Button116->show();
        return;
    }
    // The line entry form up takes the result into the field being edited.
    if (Form2.made() && Form2->visible()) {
        Form2->takeCalculated(value1);
        close();
    }
    ui::svc().clipboardSetText(value1);
    Edit1->setText(calc::Calculator::format(value1));
}

void Tdentakukun::Button116Click() {
    if (pasteKey) {
        const QString text = Edit1->text();
        run([text](calc::Calculator &c) { c.paste(text); });
        return;
    }
    showTaxRateSetting(true);
    Button116->hide();
}

void Tdentakukun::Button1Click() {
    // The result: an operation waiting for its second operand's result is
    // completed first. Handed back as shown, without its separators; nothing
    // when nothing was entered (the "0" of the all clear is no figure of the
    // user's).
    run([this](calc::Calculator &c) {
        if (c.st == 4 || c.st == 5) c.equals();
        entered = c.inputValue();
        c.allClear();
    });
    if (Form3.exists()) Form3->showNumber(entered);
    setModalResult(ui::mrOk);
    if (!inModal()) close();
}

// ---- the keyboard -------------------------------------------------------------------

bool Tdentakukun::inputLayout() const { return Panel1->visible(); }

ui::Button *Tdentakukun::homeKey() const { return inputLayout() ? Button1 : Button114; }

void Tdentakukun::keyClicked(ui::Button *key) {
    if (!visible()) return; // closed by the key
    if (key == Button116 && taxRateSetting) {
        Edit22->setFocusSelected();
        return;
    }
    if (focusedControl() != homeKey()) homeKey()->setFocus();
}

void Tdentakukun::closeWithout() {
    setModalResult(ui::mrCancel);
    if (visible()) close();
}

void Tdentakukun::keyTyped(QChar &key) {
    const QChar k = key;
    key = QChar(); // taken, unless it is none of the calculator's
    if (k >= u'0' && k <= u'9') {
        run([k](calc::Calculator &c) { c.digit(k); });
    } else if (k == u'.') {
        Button108Click();
    } else if (k == u'+' || k == u'-' || k == u'*' || k == u'/') {
        Button109Click(k == u'+' ? 1 : k == u'-' ? 2 : k == u'*' ? 3 : 4);
    } else if (k == u'=') {
        Button114Click();
    } else if (k == u'\b') {
        run([](calc::Calculator &c) { c.backspace(); });
    } else if (k == u'\x1b') {
        closeWithout();
    } else {
        key = k;
    }
}
