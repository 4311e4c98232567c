// The double-click on the estimate sheet (StringGrid6): the kind of the row
// and the column decide which entry opens (the keypad, the unit dialog, the
// calculator, the line entry form in its edit or rate mode, the settings
// panel) or which view the sheet moves to. The value entered goes back where
// the sheet took it from, as a change that applyChange writes; the sheet is
// then rebuilt from it, so every total follows. A cancelled entry changes
// nothing; a value that cannot be used is refused with a message.

#include "app/forms.h"
#include "app/form2/entry_value.h"
#include "model/cells.h"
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
QString keypadEntry(TForm1 &f, bool calculator, bool labour = false) {
    if (!calculator) return f.keypadNumber();
    Form3->showNumber(QString());
    const QString v = dentakukun->enterNumber(labour);
    Form3->showNumber(QString());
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

// The sheet cut or lengthened (with empty rows) to `rows` rows.
void endSheetAt(TForm1 &f, int rows) {
    rows = std::max(0, rows);
    if (size_t(rows) == f.doc.sheet().rows.size()) return;
    auto s = std::make_shared<est::Sheet>(f.doc.sheet());
    s->rows.resize(size_t(rows), sheet::Row(f.StringGrid6->colCount()));
    est::Change c;
    c.sheet = std::move(s);
    f.writeDocument(c);
    f.StringGrid6->rowsChanged();
}

} // namespace

void TForm1::StringGrid6DblClick() {
    ui::StringGrid &g = *StringGrid6;
    // 1. Outside the cells, the title row, the direct-cost row.
    if (ux6 < 0 || uy6 < 0) return;
    if (uy6 == 0 || uy6 == tree_count + 1) return;
    const int row = uy6;
    auto cell = [&](int c, int r) { return sheet::textAt(doc.sheet().rows, c, r); };

    // 2 to 4. Summary item rows.
    if (row >= 1 && row <= tree_count) {
        if (ux6 == 11) settle(*this, sheetedit::itemQuantity(row, keypadEntry(*this, false)));
        if (ux6 == 13) {
            // The dialog offers the item's unit; the unit it holds when it
            // closes, picked or typed (and the window closed), is the item's.
            const QString unit =
                row < int(doc.items().size()) ? doc.items()[size_t(row)].value(WorkItem::SheetUnit) : QString();
            const QString chosen = Form6->chooseUnit(unit);
            if (chosen != unit) applyChange(sheetedit::itemUnit(row, chosen));
        }
        const int heading = sheetedit::sectionHeading(doc.sheet().rows, tree_count, cell(0, row));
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
    const QString labourName = doc.header().labourName;
    if (const auto e = sheetedit::itemRateEntry(name, col, labourName)) {
        const auto k =
            sheetedit::itemAmountPerRate(*e, cell(col, row), cell(e->rateCol, row), cell(17, row), cell(15, row));
        if (const auto *r = std::get_if<Refusal>(&k)) {
            refuse(r->message);
            return;
        }
        const QString entered = keypadEntry(*this, true, e->labour);
        settle(*this, sheetedit::itemRateFromAmount(sheetedit::itemRowOf(cell(1, row)), e->itemCol, std::get<double>(k),
                                                    entered));
        return;
    }

    // 11. The summary tail: site expenses, overhead, the extra expense lines.
    if (txt::isBlank(cell(1, row))) {
        if (const auto t = sheetedit::tailEntry(name, col, extraNames))
            settle(*this, sheetedit::tailChange(*t, keypadEntry(*this, true)));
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
    const QString entered = keypadEntry(*this, true);
    if (entered.isEmpty()) return;
    // The rate from the unit price and quantity of the row's line.
    QString price = cell(14, row), qty = cell(11, row);
    if (amount) {
        const auto ls = sheetedit::linesBehind(doc.sheet().rows, sy6, irow1, doc.lines(), st1count);
        if (ls.empty()) return;
        price = model::cellAt(doc.lines(), line::Price, ls.front());
        qty = model::cellAt(doc.lines(), line::CorrQty, ls.front());
    }
    const auto rate = sheetedit::lineRate(col, entered, price, qty);
    if (const auto *r = std::get_if<Refusal>(&rate)) {
        refuse(r->message);
        return;
    }
    const QString value = std::get<QString>(rate);
    int first = ny6, last = uy6;
    if (last < first) std::swap(first, last);
    applyChange(sheetedit::rangeRate(doc.sheet().rows, irow1, doc.lines(), st1count, first, last, entry->lineCol, value));
}

// The entry form in its rate mode for the per-item row `row` (focus code 35..42).
void TForm1::sheetRateMode(int row, int focus) {
    const int q = sheetedit::itemRowOf(sheet::textAt(doc.sheet().rows, 1, row));
    entry::Opening o;
    o.mode = entry::Mode::Rates;
    std::array<QString, 8> before;
    for (int i = 0; i < 8; ++i) before[size_t(i)] = model::cellAt(doc.items(), 8 + i, q);
    o.itemRates = before;
    o.itemRowText = sheet::textAt(doc.sheet().rows, 1, row);
    o.costRow = sheet::textAt(doc.sheet().rows, 7, row);
    o.focus = focus;

    // The rates of every work item before, to tell whether the form stored any.
    std::vector<QStringList> itemsBefore;
    for (int r = 1; r <= tree_count; ++r) itemsBefore.push_back(model::rowAt(doc.items(), r, WorkItem::Columns).mid(8, 8));
    openEntry(o);
    bool changed = false;
    for (int r = 1; r <= tree_count; ++r)
        changed |= model::rowAt(doc.items(), r, WorkItem::Columns).mid(8, 8) != itemsBefore[size_t(r - 1)];

    est::Change c;
    c.marksUnsaved = changed;
    applyChange(c);
    // The sheet ends after the row below the breakdown.
    if (focus == 39 || focus == 40) endSheetAt(*this, irow2 + 2);
}

// The entry form in its edit mode on the line behind the press row; the
// like lines follow a new unit price or rate.
void TForm1::sheetLineEntryForm(int lineCol) {
    const auto behind = sheetedit::linesBehind(doc.sheet().rows, ny6, irow1, doc.lines(), st1count);
    if (behind.empty()) return;
    // The form writes back to the row named by the line's number, which is
    // its row only in code order.
    const QString input = model::cellAt(doc.lines(), line::InputNo, behind.front());
    const QStringList was = model::rowAt(doc.lines(), behind.front(), line::ColumnCount);
    Button47Click();
    int L = 0;
    for (int r = 1; r <= st1count && !L; ++r)
        if (model::rowAt(doc.lines(), r, line::ColumnCount) == was ||
            (!txt::isBlank(input) && model::cellAt(doc.lines(), line::InputNo, r) == input))
            L = r;
    if (!L) return;
    StringGrid1->setRow(L);

    // The entry form opens on the line, its quantity the corrected one, with
    // its work item's rates.
    entry::Opening o;
    o.mode = entry::Mode::Edit;
    o.line = model::rowAt(doc.lines(), L, line::ColumnCount);
    o.line[line::Qty] = o.line.value(line::CorrQty);
    const int itemRow = int(txt::parseInt(o.line.value(line::ItemRow).trimmed()).value_or(0));
    std::array<QString, 8> rates;
    for (int i = 0; i < 8; ++i) rates[size_t(i)] = model::cellAt(doc.items(), 8 + i, itemRow);
    o.itemRates = rates;
    o.focus = lineCol;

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
        result = openEntry(o);
    }

    // The line as the register left it (found again by its input number, the
    // register re-sorts the lines); a cancelled form passes nothing on.
    est::Change c;
    if (result == ui::mrOk) {
        int now = L;
        if (!txt::isBlank(input) && model::cellAt(doc.lines(), line::InputNo, now) != input)
            for (int r = 1; r <= st1count; ++r)
                if (model::cellAt(doc.lines(), line::InputNo, r) == input) {
                    now = r;
                    break;
                }
        c = sheetedit::likeLinesFollow(doc.lines(), st1count, now, lineCol);
    }
    applyChange(c);
    StringGrid6->setCurrent(0, sy6);
}
