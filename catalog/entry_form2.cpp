// The line entry form: creation, showing, layout, kinds, annotation,
// earthwork, submitted unit price, two-line views, cancel and close.

#include "app/forms.h"
#include "catalog/entry.h"
#include "catalog/entry_form2.h"
#include "files/records.h"
#include "model/pricing.h"
#include "model/workitems.h"
#include "model/line.h"
#include "platform/formats.h"
#include "platform/numbers.h"

using namespace entry;

void TForm2::FormCreate() {
    ten = 0;
    if (Form1) Edit29->setText(txt::realToStr(Form1->zatuzaihi));
    position = ui::Position::MainFormCenter;
    Panel43->setBounds(ComboBox5->left(), ComboBox5->top(), ComboBox5->width(), ComboBox5->height());
    Panel42->setBounds(Edit7->left(), Edit7->top(), Edit7->width(), Edit7->height());
    Panel36->setBounds(GroupBox1->left(), GroupBox1->top(), GroupBox1->width(), Panel36->height());
    for (ui::Edit *e : {Edit1,  Edit2,  Edit3,  Edit4,  Edit5,  Edit9,  Edit11, Edit13, Edit14, Edit15, Edit16,
                        Edit18, Edit19, Edit20, Edit26, Edit27, Edit28, Edit29, Edit31, Edit32, Edit33, Edit35}) {
        e->setRightAligned(true);
        e->setNumbersOnly(true);
    }
    // The quantity, the rates and the costs are decimals: they take a point
    // from the keyboard as from the form's keypad (the codes and the price
    // are whole numbers).
    for (ui::Edit *e : decimalFields()) e->setDecimal(true);
    Edit12->setRightAligned(true);
    // A work item's rate typed or pasted that passes 15 digits is refused
    // where it is typed, with the guard's message: it would reach the sheet
    // as "INF" or a 16-digit amount. (The line's figures are refused when
    // the line is registered, priced as the recalculation prices them.)
    auto refusing = [](const QString &where, const QString &what) {
        return [message = pricing::beyondBoundsText(where, what)](const QString &text) {
            return files::figureBeyondBounds(text) ? message : QString();
        };
    };
    const QStringList itemTitles = WorkItem::headers();
    ui::Edit *const itemRates[] = {Edit31, Edit26, Edit32, Edit27, Edit33, Edit28, Edit29, Edit35};
    for (int i = 0; i < 8; ++i)
        itemRates[i]->refuses = refusing(QStringLiteral("工事項目"), itemTitles.value(WorkItem::PaintCompress + i));
    ComboBox1->setItems(earthworkWidths());
    ComboBox2->setItems(earthworkDepths());
    ComboBox3->setItems(earthworkLengths());
    ComboBox4->setItems(earthworkUnitCosts());
    FormResize();
}

std::vector<ui::Edit *> TForm2::decimalFields() const {
    return {Edit9,  Edit13, Edit14, Edit15, Edit16, Edit18, Edit19, Edit20, Edit26,
            Edit27, Edit28, Edit29, Edit31, Edit32, Edit33, Edit35};
}

void TForm2::FormResize() { setClientSize(Panel31->width() + 15, GroupBox1->top() + GroupBox1->height() + 8); }

// ---- helpers ------------------------------------------------------------

void TForm2::highlight(ui::Panel *panel) {
    for (ui::Panel *p : {Panel3, Panel4, Panel6, Panel7, Panel8, Panel9}) p->setColor(p == panel ? kRed : kNavy);
}

bool TForm2::highlighted(const ui::Panel *panel) const { return panel->color() == kRed; }

void TForm2::normalLayout() {
    ComboBox5->setWidth(250);
    Edit7->show();
    Panel45->hide();
}

void TForm2::annotationLayout() {
    ComboBox5->setWidth(480);
    Edit7->hide();
    Panel45->show();
    Panel43->hide();
    Panel42->hide();
}

static bool splitViews(const TForm2 &f, const entry::Context &c) {
    return f.Edit23->text() != QStringLiteral("注釈行") && !(c.doc && c.doc->header().noWrap);
}

// Refreshes a two-line view; it is shown only while its second line is not
// empty, and only where `mayShow` (showing, leaving the field), so that it
// does not cover the field the user is typing in.
static void refreshView(ui::Panel *view, ui::Edit *line1, ui::Edit *line2, const QString &text, bool split,
                        bool mayShow) {
    TwoLines t = splitTwoLines(text, split);
    line1->setText(t.first);
    line2->setText(t.second);
    if (t.second.isEmpty()) view->hide();
    else if (mayShow) view->show();
}

void TForm2::refreshNameView(bool mayShow) {
    refreshView(Panel43, Edit10, Edit38, ComboBox5->text(), splitViews(*this, context_), mayShow);
}

void TForm2::refreshSpecView(bool mayShow) {
    refreshView(Panel42, Edit36, Edit37, Edit7->text(), splitViews(*this, context_), mayShow && Edit7->visible());
}

void TForm2::Button31Click() { refreshNameView(true); }
void TForm2::Button30Click() { refreshSpecView(true); }

void TForm2::keepOldValue(const QString &text, int field) {
    Edit25->setText(text);
    oldOf_ = int8_t(field);
}

void TForm2::dropOldValue() {
    Edit25->setText(QString());
    oldOf_ = 0;
}

void TForm2::setKind(const QString &kind) {
    Edit23->setText(kind);
    Edit23->setFontColor(kind == QStringLiteral("通常品") ? kBlack : kRed);
}

// Empties the line fields and sets the defaults: after a register the price
// and factor lose their warning colour; Cancel leaves it.
void TForm2::resetFields(bool cancel) {
    for (ui::Control *c : std::initializer_list<ui::Control *>{Edit1, Edit2, Edit3, Edit4, Edit5, ComboBox5, Edit7,
                                                               Edit8, Edit9, ComboBox6, Edit11, Edit12, Edit13, Edit14,
                                                               Edit15, Edit16, Edit17, Edit18})
        c->setText(QString());
    Edit6->setText(QString());
    dropOldValue();
    for (ui::Edit *e : {Edit19, Edit20, Edit26, Edit27, Edit28, Edit31, Edit32, Edit33})
        e->setText(QStringLiteral("100"));
    Edit30->setText(QStringLiteral("0"));
    if (cancel) {
        Edit29->setText(QStringLiteral("100"));
        Edit35->setText(QStringLiteral("100"));
    } else {
        Edit29->setText(txt::realToStr(context_.doc ? context_.doc->settings().zatuzaihi : 0));
        Edit11->setFontColor(kBlack);
        Edit12->setFontColor(kBlack);
    }
    t_no = 9;
    ten = 0;
    keyed_ = nullptr;
    keyedText_.clear();
    entryOpen_ = false;
    setKind(QStringLiteral("通常品"));
}

void TForm2::closeEntry(int result) {
    if (dentakukun.exists()) dentakukun->close();
    setModalResult(result);
    if (!inModal()) close();
}

// ---- showing ------------------------------------------------------------

void TForm2::FormActivate() {
    // Each entry starts afresh: its price and factor are checked again,
    // whatever an earlier, cancelled entry was warned about.
    entryOpen_ = true;
    keyed_ = nullptr;
    keyedText_.clear();
    Edit11->setFontColor(kBlack);
    Edit12->setFontColor(kBlack);
    normalLayout();
    highlight(nullptr);
    Edit6->setText(txt::formatHash2(Edit11->text()));
    CheckBox1->setChecked(false);

    // The field to start in, by the clicked column.
    struct Focus {
        ui::Control *field;
        bool empty;
        int active;
        ui::Panel *light;
    };
    const int code = int(txt::parseInt(Edit24->text()).value_or(0));
    Focus f{nullptr, false, -1, nullptr};
    switch (code) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
        ui::Edit *e[] = {Edit1, Edit2, Edit3, Edit4, Edit5};
        f = {e[code - 2], true, code - 1, nullptr};
        break;
    }
    case 7: f = {ComboBox5, false, 6, Panel3}; break;
    case 8: f = {Edit7, false, 7, Panel4}; break;
    case 9: f = {Edit8, false, 8, nullptr}; break;
    case 10: f = {Edit9, true, 9, Panel6}; break;
    case 11: f = {ComboBox6, true, 10, Panel7}; break;
    case 12: f = {Edit11, true, 11, Panel8}; break;
    case 13: f = {Edit17, true, 17, nullptr}; break;
    case 14: f = {Edit23, true, 23, nullptr}; break;
    case 15: f = {Edit12, true, 12, Panel9}; break;
    case 16: f = {Edit18, true, 18, nullptr}; break;
    case 17:
    case 18:
    case 19:
    case 20: {
        ui::Edit *e[] = {Edit13, Edit14, Edit15, Edit16};
        f = {e[code - 17], true, 13 + code - 17, nullptr};
        break;
    }
    case 21: f = {Edit19, true, 19, nullptr}; break;
    case 22: f = {Edit20, true, 20, nullptr}; break;
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42: {
        ui::Edit *e[] = {Edit31, Edit26, Edit32, Edit27, Edit33, Edit28, Edit29, Edit35};
        const int n[] = {31, 26, 32, 27, 33, 28, 29, 35};
        f = {e[code - 35], true, n[code - 35], nullptr};
        break;
    }
    default: break;
    }
    if (f.field) {
        if (code < 35) {
            // The unit price keeps its formatted text as the old value.
            if (code == 12) {
                keepOldValue(Edit6->text(), 11);
                Edit6->hide();
            } else {
                keepOldValue(f.field->text(), f.active);
            }
        }
        if (code == 11) ui::svc().beep();
        if (f.empty) f.field->setText(QString());
        if (code == 12) Edit6->setText(QString());
        t_no = int8_t(f.active);
        if (f.light) highlight(f.light);
        f.field->setFocus();
    }

    if (code >= 35) {
        Label47->hide();
    } else {
        Label47->setCaption(Edit25->text().isEmpty() ? QStringLiteral("kiv-works")
                                                     : QStringLiteral("既DATA→") + Edit25->text());
        Label47->show();
    }

    if (ComboBox5->text() == QStringLiteral("未登録品")) {
        QStringList items = ComboBox5->items();
        const QString first = context_.firstMaterial;
        Suggestions s = nameSuggestions(Edit1->text(), Edit2->text());
        setEntry(items, 1, s.first.value_or(first));
        for (int i = 0; i < s.more.size(); ++i) setEntry(items, 2 + i, s.more[i]);
        QString keep = ComboBox5->text();
        ComboBox5->setItems(items);
        ComboBox5->setText(keep);
    }

    Edit23->setFontColor(Edit23->text() == QStringLiteral("通常品") ? kBlack : kRed);
    if (Edit23->text() == QStringLiteral("注釈行")) {
        ComboBox5->setText(ComboBox5->text() + Edit7->text());
        Edit7->setText(QString());
        annotationLayout();
        Button14->setFocus();
    }
    refreshNameView(true);
    refreshSpecView(true);
}

void TForm2::FormClose() {
    // Closed without a register or Cancel (the window's close box): what was
    // entered goes as with Cancel, so that it never turns up in the next entry.
    if (entryOpen_) discardEntry();
    Panel31->setTop(430);
    Panel32->hide();
    Panel33->hide();
    // A mode belongs to one showing, however it ends.
    insertsLine = false;
    editsLine = false;
}

// ---- kinds and annotation -------------------------------------------------

void TForm2::Button16Click(ui::Button *kind) {
    normalLayout();
    setKind(kind->caption());
    highlight(nullptr);
}

void TForm2::Edit23DblClick() { Edit23->setText(QStringLiteral("通常品")); }

void TForm2::Button24Click() {
    Edit23->setText(QStringLiteral("注釈行"));
    Edit23->setFontColor(kRed);
    const int row = context_.itemRow;
    const model::Rows *items = context_.doc ? &context_.doc->items() : nullptr;
    Edit5->setText(line::serialFor(
        row, items && row >= 0 && row < int(items->size()) ? (*items)[size_t(row)].value(WorkItem::UnregisteredNo)
                                                           : QString()));
    for (ui::Control *c : std::initializer_list<ui::Control *>{Edit7, Edit8, Edit9, ComboBox6, Edit11, Edit12, Edit13,
                                                               Edit14, Edit15, Edit16, Edit17, Edit18})
        c->setText(QString());
    Edit6->setText(QString());
    annotationLayout();
}

// ---- submitted unit price, labour price, calculator -----------------------

void TForm2::Button27Click() {
    if (auto s = submittedPriceText(Edit11->text(), Edit20->text())) Label28->setCaption(*s);
}

void TForm2::Label7DblClick() {
    if (ComboBox6->text() != QStringLiteral("工数")) return;
    if (!context_.doc) return;
    Edit11->setText(context_.doc->header().labourPrice);
    Button27Click();
}

void TForm2::Button28Click() {
    if (dentakukun.exists()) dentakukun->openModal();
}

// ---- earthwork ------------------------------------------------------------

void TForm2::Image1Click() {
    Panel36->show();
    Panel36->bringToFront();
    Edit11->setText(QString());
    t_no = 11;
    highlight(Panel8);
    Edit9->setText(QStringLiteral("1"));
    Button26Click();
}

void TForm2::Button26Click() {
    Earthwork e = earthwork(ComboBox1->text(), ComboBox2->text(), ComboBox3->text(), ComboBox4->text());
    Label58->setCaption(txt::realToStr(e.volume));
    Edit11->setText(txt::realToStr(e.price));
    Edit6->setText(txt::formatHash2(e.price));
    Button27Click();
}

void TForm2::Button32Click() { Panel36->hide(); }

// ---- cancel -----------------------------------------------------------------

void TForm2::discardEntry() {
    resetFields(true);
    Label28->setCaption(QString());
    Panel36->hide();
    highlight(Panel6);
}

void TForm2::Button23Click() {
    discardEntry();
    closeEntry(ui::mrCancel);
}
