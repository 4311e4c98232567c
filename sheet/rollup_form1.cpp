// Hierarchy roll-up with the page count, and the subtotals of the sheet.

#include "app/forms.h"
#include "sheet/build.h"
#include "sheet/rollup.h"

void TForm1::Button93Click() {
    // An error ends the roll-up silently, before the page count.
    std::vector<QStringList> rows = doc.sheet.rows;
    bool done = false;
    try {
        sheet::rollUpHierarchy(rows, tree_count);
        done = true;
    } catch (...) {}
    applySheetRows(std::move(rows));
    if (done) Button144Click();
}

void TForm1::Button144Click() {
    try {
        pagisu = sheet::breakdownPages(doc.sheet.rows, tree_count);
    } catch (...) {}
}

void TForm1::Button145Click() {
    std::vector<QStringList> rows = doc.sheet.rows;
    sheet::subtotalsPass(rows);
    applySheetRows(std::move(rows));
}
