// The double-click on the estimate sheet (StringGrid6): the kind of the row
// and the column decide which entry opens (the keypad, the unit dialog, the
// calculator, the line entry form in its edit or rate mode, the settings
// panel) or which view the sheet moves to. The value entered goes back where
// the sheet took it from, as a change that applyChange writes; the sheet is
// then rebuilt from it, so every total follows. A cancelled entry changes
// nothing; a value that cannot be used is refused with a message.

#include "app/forms.h"
#include "model/line.h"
#include "model/workitems.h"
#include "sheet/sheetedit.h"
#include "model/change.h"

#include "platform/services.h"
#include "platform/numbers.h"
#include "platform/rounding.h"

#include <functional>
#include <variant>

namespace {

using sheetedit::Refusal;

void refuse(const QString &message) {
    ui::svc().beep();
    ui::svc().showMessage(message);
}

// Applies a rule's outcome: a change is written, a refusal shown, nothing
// (a cancelled entry) does nothing. Returns whether a change was written.
template <class... T>
bool settle(TForm1 &f, const std::variant<T...> &outcome) {
    if (const auto *c = std::get_if<est::Change>(&outcome)) {
        f.applyChange(*c);
        return true;
    }
    if (const auto *r = std::get_if<Refusal>(&outcome)) refuse(r->message);
    return false;
}

// A number entered through the keypad or the calculator; empty when the
// entry was cancelled. The keypad's field is empty before and after.
QString keypadEntry(bool calculator, bool labour = false) {
    Form3->Edit1->setText(QString());
    QString v;
    if (calculator) {
        dentakukun->entered.clear();
        dentakukun->setInputLayout(labour);
        dentakukun->openModal();
        v = dentakukun->entered;
    } else {
        Form3->showModal();
        v = Form3->Edit1->text();
    }
    Form3->Edit1->setText(QString());
    return v;
}

void names(const TForm1 &f, QString (&n)[4], QString (&p)[4]) {
    const ui::Edit *ns[4] = {f.Edit32, f.Edit33, f.Edit34, f.Edit35};
    const ui::Edit *ps[4] = {f.Edit36, f.Edit37, f.Edit38, f.Edit39};
    for (int i = 0; i < 4; ++i) {
        n[i] = ns[i]->text();
        p[i] = ps[i]->text();
    }
}

// The eight rate fields of the entry form, in the order of WorkItem columns 8..15.
std::array<ui::Edit *, 8> rateFields() {
    return {Form2->Edit31, Form2->Edit26, Form2->Edit32, Form2->Edit27,
            Form2->Edit33, Form2->Edit28, Form2->Edit29, Form2->Edit35};
}

} // namespace

void TForm1::StringGrid6DblClick() {
    ui::StringGrid &g = *StringGrid6;
    // 1. Outside the cells, the title row, the direct-cost row.
    if (ux6 < 0 || uy6 < 0) return;
    if (uy6 == 0 || uy6 == tree_count + 1) return;
    const int row = uy6;
    auto cell = [&](int c, int r) { return g.cell(c, r); };

    // 2 to 4. Summary item rows.
    if (row >= 1 && row <= tree_count) {
        if (ux6 == 11) settle(*this, sheetedit::itemQuantity(row, keypadEntry(false)));
        if (ux6 == 13) {
            // The dialog offers the item's unit; the unit it holds when it
            // closes, picked or typed (and the window closed), is the item's.
            const QString unit =
                row < int(doc.items.size()) ? doc.items[size_t(row)].value(WorkItem::SheetUnit) : QString();
            Form6->Panel1->hide();
            Form6->ComboBox6->setText(unit);
            Form6->showModal();
            if (Form6->ComboBox6->text() != unit) applyChange(sheetedit::itemUnit(row, Form6->ComboBox6->text()));
        }
        const int heading = sheetedit::sectionHeading(g.rows(), tree_count, cell(0, row));
        if (heading > 0) {
            koumokumei = cell(7, heading);
            showItemLabel(koumokumei);
        }
        if (ux6 == 7) {
            const int visible = int(txt::roundHalfEven(double(g.height()) / g.defaultRowHeight()));
            g.setTopRow(sheetedit::summaryScrollTop(heading, visible, g.rowCount()));
        }
        return;
    }

    // 5. A breakdown heading: the per-item view of its work item.
    if (row > tree_count + 2 && !txt::isBlank(cell(0, row)) && !txt::isBlank(cell(7, row)) && cell(8, row).isEmpty())
        Button11Click();

    const int col = sx6;
    const QString name = cell(7, row);
    const bool merged = cell(9, row) == sheet::kMergeMark;

    // 6. A merged row stands for several lines: whatever the column, it shows
    // them in the per-item view and opens no entry. (A drag down a rate
    // column over it still gives the rate to every line behind it.)
    if (merged) {
        Button11Click();
        int top = 1;
        for (int r = 1; r < StringGrid5->rowCount(); ++r)
            if (StringGrid5->cell(line::Name, r) == name) {
                top = r;
                break;
            }
        StringGrid5->setTopRow(top);
        return;
    }

    // 7. The double-click that arrives while an estimate is being opened.
    if (fileOpening) {
        fileOpening = false;
        return;
    }

    // 8. Marker and code columns, hidden columns, rows without a name.
    if (col < 7 || col == 9 || col == 12) return;
    if (col == 21 && txt::isBlank(cell(14, row))) return;
    if (txt::isBlank(name)) return;

    // 9. Rates of the summary tail kept in the settings panel.
    QString extraNames[4], extraPercents[4];
    names(*this, extraNames, extraPercents);
    if (row < irow1) {
        const sheetedit::Field field = sheetedit::settingsField(name, col, extraNames, extraPercents);
        if (field != sheetedit::Field::None) {
            Button46Click();
            ui::Edit *target = nullptr;
            switch (field) {
            case sheetedit::Field::Edit19: target = Edit19; break;
            case sheetedit::Field::Edit20: target = Edit20; break;
            case sheetedit::Field::Edit36: target = Edit36; break;
            case sheetedit::Field::Edit37: target = Edit37; break;
            case sheetedit::Field::Edit38: target = Edit38; break;
            case sheetedit::Field::Edit39: target = Edit39; break;
            case sheetedit::Field::None: break;
            }
            if (target) target->setFocus();
            return;
        }
    }

    // 10. An amount of a per-item row becomes the item's rate.
    const QString labourName = doc.header.labourName;
    if (const auto e = sheetedit::itemRateEntry(name, col, labourName)) {
        const auto k =
            sheetedit::itemAmountPerRate(*e, cell(col, row), cell(e->rateCol, row), cell(17, row), cell(15, row));
        if (const auto *r = std::get_if<Refusal>(&k)) {
            refuse(r->message);
            return;
        }
        const QString entered = keypadEntry(true, e->labour);
        settle(*this, sheetedit::itemRateFromAmount(sheetedit::itemRowOf(cell(1, row)), e->itemCol, std::get<double>(k),
                                                    entered));
        return;
    }

    // 11. The summary tail: site expenses, overhead, the extra expense lines.
    if (txt::isBlank(cell(1, row))) {
        if (const auto t = sheetedit::tailEntry(name, col, extraNames))
            settle(*this, sheetedit::tailChange(*t, keypadEntry(true)));
        return;
    }

    // 12. Automatic rows that carry column 1.
    if (const auto message = sheetedit::groupAddOnMessage(name)) {
        refuse(*message);
        return;
    }
    if (sheetedit::isPerItemRow(name, labourName)) {
        if (const auto focus = sheetedit::rateModeFocus(name, col, labourName)) sheetRateMode(row, *focus);
        return;
    }

    // Line rows.
    const auto entry = sheetedit::lineEntry(col);
    if (!entry) return;
    if (entry->kind == sheetedit::LineEntry::EntryForm) {
        sheetLineEntryForm(entry->lineCol);
        return;
    }
    const bool amount = col != 15 && col != 18;
    if (amount && ny6 != uy6) return;
    ux6 = int16_t(entry->lineCol);
    const QString entered = keypadEntry(true);
    if (entered.isEmpty()) return;
    // The rate from the unit price and quantity of the row's line.
    QString price = cell(14, row), qty = cell(11, row);
    if (amount) {
        const auto ls = sheetedit::linesBehind(g.rows(), sy6, irow1, StringGrid1->rows(), st1count);
        if (ls.empty()) return;
        price = StringGrid1->cell(line::Price, ls.front());
        qty = StringGrid1->cell(line::CorrQty, ls.front());
    }
    const auto rate = sheetedit::lineRate(col, entered, price, qty);
    if (const auto *r = std::get_if<Refusal>(&rate)) {
        refuse(r->message);
        return;
    }
    const QString value = std::get<QString>(rate);
    int first = ny6, last = uy6;
    if (last < first) std::swap(first, last);
    applyChange(
        sheetedit::rangeRate(g.rows(), irow1, StringGrid1->rows(), st1count, first, last, entry->lineCol, value));
}

// The entry form in its rate mode for the per-item row `row` (focus code 35..42).
void TForm1::sheetRateMode(int row, int focus) {
    const int q = sheetedit::itemRowOf(StringGrid6->cell(1, row));
    const auto fields = rateFields();
    std::array<QString, 8> before;
    for (int i = 0; i < 8; ++i) before[size_t(i)] = StringGrid7->cell(8 + i, q);
    for (int i = 0; i < 8; ++i) fields[size_t(i)]->setText(before[size_t(i)]);
    Form2->Edit34->setText(StringGrid6->cell(1, row));
    Form2->Edit25->setText(StringGrid6->cell(7, row));
    Form2->Panel31->setTop(0);
    Form2->Panel31->show();
    Form2->Panel32->show();
    Form2->Panel33->show();
    Form2->Edit24->setText(QString::number(focus));
    // The pair of the row stays open: focus codes 35/36, 37/38, 39/40, 41/42.
    const int pair = (focus - 35) / 2;
    for (int i = 0; i < 8; ++i) fields[size_t(i)]->setEnabled(i / 2 == pair);

    // The rates of every work item before, to tell whether the form stored any.
    std::vector<QStringList> itemsBefore;
    for (int r = 1; r <= tree_count; ++r) itemsBefore.push_back(StringGrid7->rowCells(r).mid(8, 8));
    Form2->showModal();
    bool changed = false;
    for (int r = 1; r <= tree_count; ++r) changed |= StringGrid7->rowCells(r).mid(8, 8) != itemsBefore[size_t(r - 1)];

    est::Change c;
    c.marksUnsaved = changed;
    applyChange(c);
    Form2->Edit25->setText(QString());
    for (ui::Edit *e : fields) e->setEnabled(true);
    Form2->Panel31->hide();
    if (focus == 39 || focus == 40) StringGrid6->setRowCount(irow2 + 2);
}

// The entry form in its edit mode on the line behind the press row; the
// like lines follow a new unit price or rate.
void TForm1::sheetLineEntryForm(int lineCol) {
    const auto behind = sheetedit::linesBehind(StringGrid6->rows(), ny6, irow1, StringGrid1->rows(), st1count);
    if (behind.empty()) return;
    // The form writes back to the row named by the line's number, which is
    // its row only in code order.
    const QString input = StringGrid1->cell(line::InputNo, behind.front());
    const QStringList was = StringGrid1->rowCells(behind.front());
    Button47Click();
    int L = 0;
    for (int r = 1; r <= st1count && !L; ++r)
        if (StringGrid1->rowCells(r) == was || (!txt::isBlank(input) && StringGrid1->cell(line::InputNo, r) == input))
            L = r;
    if (!L) return;
    StringGrid1->setRow(L);

    const QStringList l = StringGrid1->rowCells(L);
    Form2->editsLine = true;
    Form2->Edit21->setText(l.value(line::No));
    Form2->Edit22->setText(l.value(line::Item));
    Form2->Edit1->setText(l.value(line::C));
    Form2->Edit2->setText(l.value(line::O));
    Form2->Edit3->setText(l.value(line::D));
    Form2->Edit4->setText(l.value(line::E));
    Form2->Edit5->setText(l.value(line::Serial));
    Form2->ComboBox5->setText(l.value(line::Name));
    Form2->Edit7->setText(l.value(line::Spec1));
    Form2->Edit8->setText(l.value(line::Spec2));
    Form2->Edit9->setText(l.value(line::CorrQty));
    Form2->ComboBox6->setText(l.value(line::Unit));
    Form2->Edit11->setText(l.value(line::Price));
    Form2->Edit17->setText(l.value(line::ConstClass));
    Form2->Edit23->setText(l.value(line::Kind));
    Form2->Edit12->setText(l.value(line::LabourFactor));
    Form2->Edit18->setText(l.value(line::SupplyRate));
    Form2->Edit13->setText(l.value(line::AccessoryRate));
    Form2->Edit14->setText(l.value(line::MountingRate));
    Form2->Edit15->setText(l.value(line::PaintingUnit));
    Form2->Edit16->setText(l.value(line::CeilingFactor));
    Form2->Edit19->setText(l.value(line::CompRate));
    Form2->Edit20->setText(l.value(line::SubmRate));
    Form2->Edit34->setText(l.value(line::ItemRow));
    Form2->Edit30->setText(l.value(line::InputNo));
    const int itemRow = int(txt::parseInt(l.value(line::ItemRow).trimmed()).value_or(0));
    const auto fields = rateFields();
    for (int i = 0; i < 8; ++i) fields[size_t(i)]->setText(StringGrid7->cell(8 + i, itemRow));
    Form2->Edit24->setText(QString::number(lineCol));

    // The register rebuilds the shown sheet; here that waits until the like
    // lines have followed, so that their old price raises no duplicate-price
    // warning on the way. The sheet is rebuilt once, below.
    int result = ui::mrCancel;
    {
        struct Release {
            bool &held;
            bool was;
            ~Release() { held = was; }
        } release{sheetBuildHeld, sheetBuildHeld};
        sheetBuildHeld = true;
        result = Form2->showModal();
    }

    // The line as the register left it (found again by its input number, the
    // register re-sorts the lines); a cancelled form passes nothing on.
    est::Change c;
    if (result == ui::mrOk) {
        int now = L;
        if (!txt::isBlank(input) && StringGrid1->cell(line::InputNo, now) != input)
            for (int r = 1; r <= st1count; ++r)
                if (StringGrid1->cell(line::InputNo, r) == input) {
                    now = r;
                    break;
                }
        c = sheetedit::likeLinesFollow(StringGrid1->rows(), st1count, now, lineCol);
    }
    applyChange(c);
    StringGrid6->setCurrent(0, sy6);
}
