// "最終的に並び替える処理": the final pass of the sheet.

#include "app/forms.h"
#include "sheet/build.h"

void TForm1::Button84Click() {
    sheet::FinalPassOut out;
    out.grandTotal = sougoukei;
    out.invoiceAmount = doc.header().invoiceAmount;
    out.invoiceFigure = est::figure(doc.header(), est::HeaderField::invoiceAmount);
    out.lastHeadingRow = sheetBottomRow;
    // An error ends the pass silently; what it set so far is handed on (a
    // NET caption it did not get to stays as it was).
    sheet::Rows rows = doc.sheet().rows;
    sheet::finalPassOn(rows, doc, irow1, out);
    applySheetRows(std::move(rows), out.grandTotal);
    showFinalPass(out.invoiceAmount, out.lastHeadingRow, out.net1Caption, out.net2Caption, out.invoiceFigure);
}
