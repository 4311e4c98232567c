// Editing inside the line entry form: the active field, the form's keypad,
// "+/-" and "C", the Enter chain, clearing by double-click, the key filters
// of the unit price and the labour factor, and the restoring of an old value.
//
// Active fields (t_no): 1-5 code parts and serial, 6 name, 7 specification 1,
// 8 specification 2, 9 quantity, 10 unit, 11 unit price, 12 labour factor,
// 13-20 Edit13-Edit20, 22 work item and 23 kind (no keypad), 26-29, 31-33, 35
// the per-item rates.

#include "app/forms.h"
#include "catalog/entry_form2.h"
#include "platform/formats.h"
#include "platform/numbers.h"

using namespace entry;

namespace {

// Field `no` becomes the active field: its header highlighted, its control
// focused with its text selected (the Enter chain goes on to it), so that
// the first key typed there takes the place of what it holds.
void makeActive(TForm2 &f, int8_t no, ui::Panel *header, ui::Control *field) {
    f.t_no = no;
    f.highlight(header);
    field->setFocusSelected();
}

} // namespace

ui::Control *TForm2::activeFieldControl() const {
    switch (t_no) {
    case 1: return Edit1;
    case 2: return Edit2;
    case 3: return Edit3;
    case 4: return Edit4;
    case 5: return Edit5;
    case 6: return ComboBox5;
    case 7: return Edit7;
    case 8: return Edit8;
    case 9: return Edit9;
    case 10: return ComboBox6;
    case 11: return Edit11;
    case 12: return Edit12;
    case 13: return Edit13;
    case 14: return Edit14;
    case 15: return Edit15;
    case 16: return Edit16;
    case 17: return Edit17;
    case 18: return Edit18;
    case 19: return Edit19;
    case 20: return Edit20;
    case 26: return Edit26;
    case 27: return Edit27;
    case 28: return Edit28;
    case 29: return Edit29;
    case 31: return Edit31;
    case 32: return Edit32;
    case 33: return Edit33;
    case 35: return Edit35;
    default: return nullptr; // 22, 23 and anything else take no key
    }
}

// ---- keypad, sign, clear -----------------------------------------------------

void TForm2::Button1Click(ui::Button *keyButton) {
    const QString key = keyButton->caption();
    const bool point = key == QStringLiteral(".");
    ui::Control *field = activeFieldControl();
    // The decimal point belongs to the number in the active field, not to
    // one typed into another field before.
    if (field) ten = field->text().contains(u'.') ? 1 : 0;
    if (highlighted(Panel8)) {
        // No decimal point and no leading zero in a price.
        const QString price = Edit11->text();
        if (point || (key == QStringLiteral("0") && (txt::isBlank(price) || price == QStringLiteral("0")))) {
            ui::svc().beep();
            return;
        }
    }
    if (point && ten) {
        ui::svc().beep();
        return;
    }
    if (point) ten = 1;
    if (field) {
        QString t = field->text();
        if (t_no == 11) {
            // The first digit takes the place of a price's starting "0", and
            // of the price shown on its view where Tab stands (kept as on a
            // press of the view, for a price left empty).
            if (priceViewReached_) keepOldValue(Edit6->text(), 11);
            if (txt::isBlank(t) || t == QStringLiteral("0") || priceViewReached_) t.clear();
            priceViewReached_ = false;
        } else if (t_no == 9 || t_no == 12 || t_no == 16) {
            if (holdsStandIn(field)) t.clear();
            if (t == QStringLiteral("0") && !point) {
                t = QStringLiteral("0.");
                ten = 1;
            } else if ((t.isEmpty() || t == QStringLiteral(" ")) && point) {
                t = QStringLiteral("0");
            }
        }
        field->setText(t + key);
        keyed_ = field;
        keyedText_ = field->text();
        if (t_no == 11) {
            Edit6->setText(txt::formatHash2(Edit11->text()));
            Edit6->show();
        }
    }
    Button27Click();
}

void TForm2::Button12Click() {
    ui::Edit *e = t_no == 9 ? Edit9 : t_no == 11 ? Edit11 : nullptr;
    if (e) e->setText(txt::realToStr(-txt::toReal(e->text())));
    if (e == Edit11) Button27Click();
}

void TForm2::Button13Click() {
    if (ui::Control *field = activeFieldControl()) {
        field->setText(QString());
        if (t_no == 11) Edit6->setText(QString());
    }
    ten = 0;
}

// ---- the old value --------------------------------------------------------------

// Before the next field is taken, a field that was emptied for retyping and is
// still empty gets its old value back; only the field the old value came from.
void TForm2::Button29Click() {
    if (highlighted(Panel6) && Edit9->text().isEmpty() && oldOf_ == 9) Edit9->setText(Edit25->text());
    if (highlighted(Panel8) && (Edit11->text().isEmpty() || Edit6->text().isEmpty()) && oldOf_ == 11) {
        QString old = Edit25->text();
        Edit11->setText(QString(old).remove(u','));
        Edit6->setText(old);
        Edit6->show();
        Button27Click();
    }
    if (highlighted(Panel9) && Edit12->text().isEmpty() && oldOf_ == 12) Edit12->setText(Edit25->text());
    Label47->hide();
}

// ---- selecting a field ------------------------------------------------------------

void TForm2::selectField(int field) { t_no = int8_t(field); }

// A field reached by Tab becomes the active one as the Enter chain makes it
// (its text kept, header marked): the keypad types where the focus is.
void TForm2::tabInto(int field, ui::Panel *header, bool onPriceView) {
    Button29Click();
    t_no = int8_t(field);
    highlight(header);
    priceViewReached_ = onPriceView;
}

void TForm2::Edit5Click() { Button14->setFocus(); }

namespace {

// The name and specification 1 are fields with a view of suggestions under
// them; entering, leaving and pressing their view go alike.
struct SuggestedField {
    int8_t enterNo; // the active field set on entering
    int8_t pressNo; // the active field set by a press on the view
    ui::Panel *header;
    ui::Panel *view;
    ui::Control *field;
    void (TForm2::*refresh)(bool mayShow);
};

SuggestedField nameField(TForm2 &f) { return {9, 5, f.Panel3, f.Panel43, f.ComboBox5, &TForm2::refreshNameView}; }
SuggestedField specField(TForm2 &f) { return {7, 7, f.Panel4, f.Panel42, f.Edit7, &TForm2::refreshSpecView}; }

void enter(TForm2 &f, const SuggestedField &s) {
    f.Button29Click();
    f.t_no = s.enterNo;
    f.highlight(s.header);
    (f.*s.refresh)(false);
}

void leave(TForm2 &f, const SuggestedField &s) {
    (f.*s.refresh)(true);
    f.dropOldValue();
}

void pressView(TForm2 &f, const SuggestedField &s) {
    f.t_no = s.pressNo;
    f.highlight(s.header);
    s.view->hide();
    s.field->setFocus();
}

} // namespace

void TForm2::ComboBox5Enter() { enter(*this, nameField(*this)); }
void TForm2::ComboBox5Exit() { leave(*this, nameField(*this)); }
void TForm2::NameViewMouseDown(ui::MouseButton, int, int, int) { pressView(*this, nameField(*this)); }

void TForm2::Edit7Click() { enter(*this, specField(*this)); }
void TForm2::Edit7Exit() { leave(*this, specField(*this)); }
void TForm2::SpecViewMouseDown(ui::MouseButton, int, int, int) { pressView(*this, specField(*this)); }

void TForm2::Edit8Click() {
    Button29Click();
    t_no = 8;
}

void TForm2::Edit9Click() {
    Button29Click();
    t_no = 9;
    highlight(Panel6);
    keepOldValue(Edit9->text(), 9);
    Edit9->setText(QString());
}

void TForm2::Edit9Exit() { Label47->hide(); }

void TForm2::ComboBox6Click() { t_no = 10; }

void TForm2::ComboBox6Enter() {
    Button29Click();
    t_no = 10;
    highlight(Panel7);
}

void TForm2::Edit11Click() {
    Button29Click();
    t_no = 11;
    highlight(Panel8);
    Edit11->setText(QString());
}

void TForm2::Edit11Exit() {
    Edit6->setText(txt::formatHash2(Edit11->text()));
    Edit6->show();
}

// The price and the submission rate typed: their view and the submitted
// unit price follow, as after a key of the keypad.
void TForm2::Edit11Change() {
    Edit6->setText(txt::formatHash2(Edit11->text()));
    Button27Click();
}

void TForm2::Edit20Change() { Button27Click(); }

void TForm2::Edit6MouseDown(ui::MouseButton, int, int, int) {
    priceViewReached_ = false;
    Button29Click();
    t_no = 11;
    highlight(Panel8);
    keepOldValue(Edit6->text(), 11);
    Edit6->setText(QString());
    Edit11->setText(QString());
    // The price takes the focus before its view goes: a focused view that is
    // hidden would hand the focus on down the Tab order first.
    Edit11->setFocus();
    Edit6->hide();
}

// A key typed on the price's view (where Tab stops, the view lying over the
// price) goes to the price, which the view gives up for retyping as on a click.
void TForm2::Edit6KeyPress(QChar &key) {
    const QChar typed = key;
    key = QChar();
    Edit6MouseDown(ui::MouseButton::Left, 0, 0, 0);
    Edit11->typeChar(typed);
}

void TForm2::Edit6Exit() { Label47->hide(); }

void TForm2::Edit12Click() {
    Button29Click();
    t_no = 12;
    highlight(Panel9);
    keepOldValue(Edit12->text(), 12);
    Edit12->setText(QString());
}

void TForm2::Edit12Exit() {
    if (Edit12->text().startsWith(u'.')) Edit12->setText(QStringLiteral("0") + Edit12->text());
}

// ---- clearing by double-click -----------------------------------------------------

void TForm2::fieldDblClick(ui::Control *field) {
    field->setText(QString());
    ten = 0;
    if (field == Edit9) dropOldValue();
    if (field == Edit11) {
        Edit6->setText(QString());
        t_no = 11;
        dropOldValue();
        Edit11->setFocus();
    }
    if (field == ComboBox6) {
        t_no = 10;
        highlight(Panel7);
    }
}

// ---- the Enter chain and the key filters ---------------------------------------------

static bool isEnter(QChar k) { return k == u'\r'; }
static bool isBack(QChar k) { return k == u'\b'; }
static bool isDigit(QChar k) { return k >= u'0' && k <= u'9'; }

// A number field that holds only a stand-in: a blank, or a "0" that stood
// there before the user keyed it. In the fields where "0" then a digit makes
// a decimal, a "0" the user keyed is their own.
bool TForm2::holdsStandIn(const ui::Control *field) const {
    const QString t = field->text();
    if (!t.isEmpty() && txt::isBlank(t)) return true;
    if (t != QStringLiteral("0")) return false;
    const bool zeroStartsDecimal = field == Edit9 || field == Edit12 || field == Edit16;
    return !(zeroStartsDecimal && keyed_ == field && keyedText_ == t);
}

// The first key typed into a stand-in takes its place.
void TForm2::replaceStandIn(ui::Edit *field, QChar key) {
    if (!(isDigit(key) || (key == u'.' && !field->numbersOnly()))) return;
    if (!holdsStandIn(field)) return;
    const QString t = field->text();
    if (t == QStringLiteral("0") && !isDigit(key)) return; // "0" then "." is a decimal
    field->setText(QString());
}

// A point typed into a field for a decimal: one to a number, a second one
// refused with a beep as on the keypad; into an empty field it starts "0.",
// as the keypad's does. Returns whether the key was a point.
bool TForm2::decimalKey(ui::Edit *field, QChar &key) {
    if (key != u'.') return false;
    const QString met = field->keyedText();
    if (met.contains(u'.')) {
        ui::svc().beep();
        key = QChar();
        return true;
    }
    if (txt::isBlank(met)) field->setText(QStringLiteral("0"));
    ten = 1;
    return true;
}

void TForm2::numberKeyPress(ui::Edit *field, QChar &key) {
    replaceStandIn(field, key);
    decimalKey(field, key);
}

void TForm2::numberChange(ui::Edit *field) {
    keyed_ = field;
    keyedText_ = field->text();
}

void TForm2::ComboBox5KeyPress(QChar &key) {
    if (!isEnter(key)) return;
    key = QChar();
    t_no = 7;
    highlight(Panel4);
    Panel42->hide();
    ten = 0;
    Edit7->setFocusSelected();
}

void TForm2::Edit7KeyPress(QChar &key) {
    Button29Click();
    if (!isEnter(key)) return;
    key = QChar();
    makeActive(*this, 9, Panel6, Edit9);
}

void TForm2::Edit9KeyPress(QChar &key) {
    replaceStandIn(Edit9, key);
    if (decimalKey(Edit9, key) || !isEnter(key)) return;
    key = QChar();
    if (Edit9->text().isEmpty()) return; // Enter in an empty quantity stays there
    makeActive(*this, 10, Panel7, ComboBox6);
}

void TForm2::ComboBox6KeyPress(QChar &key) {
    if (!isEnter(key)) return;
    key = QChar();
    t_no = 11;
    highlight(Panel8);
    Edit6->hide();
    Edit11->setFocusSelected();
}

void TForm2::Edit11KeyPress(QChar &key) {
    t_no = 11;
    highlight(Panel8);
    Edit6->show();
    if (isEnter(key)) {
        key = QChar();
        makeActive(*this, 12, Panel9, Edit12);
        return;
    }
    // A price is a whole number: a point is refused aloud, as on the keypad.
    if (key == u'.') {
        ui::svc().beep();
        key = QChar();
        return;
    }
    // A digit takes the place of the starting "0" (or blank) and is kept.
    replaceStandIn(Edit11, key);
    const QString price = Edit11->keyedText();
    if (!(isBack(key) || isDigit(key))) {
        key = QChar();
        return;
    }
    // A key typed while the price is exactly "0" is dropped and empties it.
    if (price == QStringLiteral("0")) {
        key = QChar();
        Edit11->setText(QString());
        return;
    }
    if (ten && price.isEmpty()) ten = 0;
}

void TForm2::Edit12KeyPress(QChar &key) {
    if (isEnter(key)) {
        key = QChar();
        Button14->setFocus();
        return;
    }
    replaceStandIn(Edit12, key);
    // The text the key meets: a selected one is replaced by it.
    const QString factor = Edit12->keyedText();
    // The decimal point belongs to the factor's own text: one, a second one
    // refused aloud as on the keypad.
    ten = factor.contains(u'.') ? 1 : 0;
    if (key == u'.' && ten) {
        ui::svc().beep();
        key = QChar();
        return;
    }
    if (key == u'.' && factor.isEmpty()) {
        ten = 1;
        return;
    }
    if (!ten) {
        if (!(isBack(key) || key == u'.' || isDigit(key))) {
            key = QChar();
            return;
        }
        if (factor == QStringLiteral("0") && !isBack(key)) {
            // "0" then a digit is a decimal: the point goes in before the
            // digit, which is kept ("0", "5" gives "0.5", as on the keypad).
            if (key != u'.') Edit12->setText(QStringLiteral("0."));
            ten = 1;
            return;
        }
        if (key == u'.') ten = 1;
    } else {
        if (!(isBack(key) || isDigit(key))) {
            key = QChar();
            return;
        }
        if (factor == QStringLiteral("0") || factor.isEmpty()) ten = 0;
    }
}

void TForm2::Edit19KeyPress(QChar &key) {
    replaceStandIn(Edit19, key);
    if (decimalKey(Edit19, key) || !isEnter(key)) return;
    key = QChar();
    Edit20->setFocusSelected();
}
