// The estimate sheet's popup menu (PopupMenu3): moving the view, copying the
// dragged range, deleting the line or the automatic cost row behind a row,
// the code columns and the client-supplied display. The NET items, the
// selection sum, the social-insurance item, the labour totals and the copper
// base have their own handlers.

#include "app/forms.h"
#include "sheet/popup.h"

#include "catalog/estimate_line.h"
#include "platform/services.h"
#include "platform/text.h"
#include "workspace/views.h"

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
    CheckBox18->setChecked(!CheckBox18->checked());
    Button16->click();
}

void TForm1::N33Click() {
    ui::svc().clipboardClear();
    const QString text = sheetpopup::copyText(StringGrid6->rows(), nx6, ny6, ux6b, uy6b, PopupMenu3->tag == 1);
    ui::svc().clipboardSetText(text);
}

void TForm1::N38Click() {
    struct Title {
        ui::PopupMenu *m;
        explicit Title(ui::PopupMenu *p) : m(p) { m->tag = 1; }
        ~Title() { m->tag = 0; }
    } title(PopupMenu3);
    N33Click();
}

void TForm1::N28Click() {
    const int r = uy6;
    if (r < 1 || r >= StringGrid6->rowCount() || r < irow1) return;
    const QString link = StringGrid6->cell(1, r);
    if (txt::isBlank(link)) return;

    if (!txt::isBlank(StringGrid6->cell(0, r))) {
        // A line row: delete its estimate line. In code order the line's
        // number is its row.
        Button47Click();
        const auto n = rowNumber(link, st1count);
        if (!n) return;
        st1count = views::deleteLine(StringGrid1->rows(), *n, st1count);
        StringGrid1->cellsChanged();
        // No empty row after the last line, but the grid keeps one row under
        // its title row.
        StringGrid1->setRowCount(std::max(2, st1count + 1));
        kidou = 1;
        Button48Click();
        if (st1count == 0) {
            // Nothing left to build: the sheet and its totals go with the line.
            clearSheet();
            Button2->setEnabled(false);
            return;
        }
        Button16->click();
        return;
    }

    // An automatic row: clear the rate behind it, so that the rebuild drops it.
    const sheetpopup::RateClear rc = sheetpopup::rateClearFor(StringGrid6->cell(7, r));
    Button47Click();
    if (rc.scope == sheetpopup::RateClear::Group) {
        if (const auto n = rowNumber(link, st1count))
            sheetpopup::clearRates(StringGrid1->rows(), st1count, rc, StringGrid1->rowCells(*n), QString());
    } else if (rc.scope == sheetpopup::RateClear::Item) {
        if (const auto w = rowNumber(link, tree_count)) {
            const QString item = StringGrid7->cell(5, *w);
            if (!txt::isBlank(item)) sheetpopup::clearRates(StringGrid1->rows(), st1count, rc, {}, item);
        }
    }
    StringGrid1->cellsChanged();
    Button75->click();
    Button16->click();
}
