// Hierarchy roll-up with the page count, and the subtotals of the sheet.

#include "app/forms.h"
#include "sheet/build.h"
#include "sheet/rollup.h"

#include <memory>
#include <optional>

void TForm1::Button93Click() {
    // An error ends the roll-up silently, before the page count.
    sheet::Rows rows = doc.sheet().rows;
    bool done = false;
    try {
        sheet::rollUpHierarchy(rows, tree_count);
        done = true;
    } catch (...) {}
    applySheetRows(std::move(rows));
    if (done) Button144Click();
}

void TForm1::Button144Click() {
    std::optional<int> pages;
    try {
        pages = sheet::breakdownPages(doc.sheet().rows, tree_count);
    } catch (...) {}
    if (!pages) return;
    // The document takes the count as a change of its sheet.
    auto counted = std::make_shared<est::Sheet>(doc.sheet());
    counted->pages = *pages;
    est::Change c;
    c.sheet = std::move(counted);
    writeDocument(c);
}

void TForm1::Button145Click() {
    sheet::Rows rows = doc.sheet().rows;
    sheet::subtotalsPass(rows);
    applySheetRows(std::move(rows));
}
