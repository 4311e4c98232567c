// The estimate sheet's popup menu (PopupMenu3): moving the view, copying the
// dragged range, deleting the line or the automatic cost row behind a row,
// the code columns and the client-supplied display. The NET items, the
// selection sum, the social-insurance item, the labour totals and the copper
// base have their own handlers.

#include "app/forms.h"
#include "model/cells.h"
#include "sheet/popup.h"
#include "sheet/rows.h"

#include "model/line.h"
#include "platform/services.h"
#include "platform/numbers.h"
#include "model/change.h"
#include "workspace/views.h"
#include "model/workitems.h"

#include <algorithm>
#include <optional>

namespace {

// A whole number in 1..max, read from a cell.
std::optional<int> rowNumber(const QString &cell, int max) {
    const auto n = txt::parseInt(cell.trimmed());
    if (!n || *n < 1 || *n > max) return std::nullopt;
    return int(*n);
}

} // namespace

void TForm1::N25Click() { Button56Click(); }

void TForm1::N26Click() { Button57Click(); }

void TForm1::N13Click() { N1Click(); } // shows the code columns while they are hidden

void TForm1::N14Click() { N2Click(); } // hides them while they are shown

void TForm1::N35Click() {
    writeHeader({{est::HeaderField::clientSupplied, QString(), !doc.header().clientSupplied}});
    rebuildSheet();
}

void TForm1::N33Click() { copySheetRange(false); }

void TForm1::N38Click() { copySheetRange(true); }

void TForm1::copySheetRange(bool withTitles) {
    ui::svc().clipboardClear();
    const QString text = sheetpopup::copyText(doc.sheet().rows, nx6, ny6, ux6b, uy6b, withTitles);
    ui::svc().clipboardSetText(text);
}

void TForm1::N28Click() {
    const int r = uy6;
    if (r < 1 || r >= StringGrid6->rowCount() || r < irow1) return;
    const QString link = sheet::textAt(doc.sheet().rows, sheet::Link, r);
    if (txt::isBlank(link)) return;

    if (!txt::isBlank(sheet::textAt(doc.sheet().rows, sheet::RowKey, r))) {
        // A line row: delete its estimate line. In code order the line's
        // number is its row.
        Button47Click();
        const auto n = rowNumber(link, st1count);
        if (!n) return;
        // No empty row after the last line, but the grid keeps one row under
        // its title row.
        est::Change change = est::lineDeletion(*n, st1count, int(doc.lines().size()));
        const est::After after = est::lineDeletionAfter(change);
        change.lineGridRows = std::max(2, *change.lineGridRows - 1);
        // The input-order sort comes between the deletion and the rebuild.
        applyChange(change, after);
        Button48Click();
        // Nothing left to build: the sheet and its totals go with the line.
        if (st1count == 0) clearSheet();
        else rebuildSheet();
        return;
    }

    // An automatic row: clear the rate behind it, so that the rebuild drops it.
    const sheetpopup::RateClear rc = sheetpopup::rateClearFor(sheet::textAt(doc.sheet().rows, sheet::Name, r));
    Button47Click();
    std::vector<QStringList> lines = doc.lines();
    if (rc.scope == sheetpopup::RateClear::Group) {
        if (const auto n = rowNumber(link, st1count))
            sheetpopup::clearRates(lines, st1count, rc, model::rowAt(doc.lines(), *n, line::ColumnCount), QString());
    } else if (rc.scope == sheetpopup::RateClear::Item) {
        if (const auto w = rowNumber(link, tree_count)) {
            const QString item = model::cellAt(doc.items(), WorkItem::Name, *w);
            if (!txt::isBlank(item)) sheetpopup::clearRates(lines, st1count, rc, {}, item);
        }
    }
    // Clearing a rate does not mark the estimate unsaved.
    est::Change change = est::cellChanges(doc.lines(), lines, st1count);
    est::After after;
    after.recalc = est::Recalc::Always;
    after.refresh = est::Refresh::Chosen;
    after.rebuildSheet = true;
    applyChange(change, after);
}
