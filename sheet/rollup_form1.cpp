// Hierarchy roll-up with the page count, and the subtotals of the sheet.

#include "app/forms.h"
#include "sheet/rollup.h"

void TForm1::Button93Click() {
    // An error ends the roll-up silently, before the page count.
    bool done = false;
    try {
        sheet::rollUpHierarchy(StringGrid6->rows(), tree_count);
        done = true;
    } catch (...) {}
    StringGrid6->cellsChanged();
    if (done) Button144Click();
}

void TForm1::Button144Click() {
    try {
        pagisu = sheet::breakdownPages(StringGrid6->rows(), tree_count);
    } catch (...) {}
}

void TForm1::Button145Click() {
    try {
        sheet::writeSubtotals(StringGrid6->rows());
    } catch (...) {}
    StringGrid6->cellsChanged();
}
