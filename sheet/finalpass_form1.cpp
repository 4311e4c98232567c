// "最終的に並び替える処理": the final pass of the sheet.

#include "app/forms.h"
#include "sheet/finalpass.h"

void TForm1::Button84Click() {
    sheet::FinalPassIn in;
    in.treeCount = tree_count;
    in.summaryEnd = irow1;
    in.clientSupplied = CheckBox18->checked();
    in.netRate = Edit56->text();
    sheet::FinalPassOut out;
    out.grandTotal = sougoukei;
    out.invoiceAmount = Edit55->text();
    out.lastHeadingRow = sheetBottomRow;
    out.net1Caption = NET1->caption();
    out.net2Caption = NET2->caption();
    // An error ends the pass silently; what it set so far is handed on.
    try {
        sheet::finalPass(StringGrid6->rows(), in, out);
    } catch (...) {}
    StringGrid6->cellsChanged();
    sougoukei = out.grandTotal;
    Edit55->setText(out.invoiceAmount);
    invoiceTyped = false;
    sheetBottomRow = out.lastHeadingRow;
    NET1->setCaption(out.net1Caption);
    NET2->setCaption(out.net2Caption);
}
