// "st6:同名称の合同": the like-row merge over the breakdown of the sheet.

#include "app/forms.h"
#include "sheet/build.h"

void TForm1::Button72Click() {
    // An error ends the pass silently; what was merged stays merged.
    sheet::Rows rows = doc.sheet().rows;
    sheet::mergePass(rows, irow1, doc.header().classShown);
    applySheetRows(std::move(rows));
}
