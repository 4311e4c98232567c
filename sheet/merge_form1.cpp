// "st6:同名称の合同": the like-row merge over the breakdown of the sheet.

#include "app/forms.h"
#include "sheet/merge.h"

void TForm1::Button72Click() {
    // An error ends the pass silently; what was merged stays merged.
    try {
        sheet::mergeLikeRows(StringGrid6->rows(), irow1 + 2, CheckBox1->checked());
    } catch (...) {}
    StringGrid6->cellsChanged();
}
