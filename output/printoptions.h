#pragma once
// Rules of the print options form "印刷フォーム": the invoice figures of its
// invoice panel and the count of marked conditions that ticks "条件書".

#include "model/document.h"
#include "model/money.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace out {

// The invoice rounding chosen on the panel (seikyu5): 0 truncates toward
// zero ("切り捨て"), 1 rounds half to even ("四捨五入", so 2.5 gives 2).
money::Rounding invoiceRounding(int rounding);
double invoiceRound(double v, int rounding);

struct InvoiceFigures {
    double amount = 0; // the typed amount, rounded
    double tax = 0;    // typed amount x rate x 0.01, rounded
    double total = 0;  // amount + tax, rounded again
};
// taxRate in percent: the panel reads it as a whole number (TaxRate::wholePercent).
InvoiceFigures invoiceFigures(double typed, double taxRate, int rounding);

// The tax the sheet's grand total holds: the sheet's tax when a tax row
// stands among its summary rows 1..irow1 (row 0 the headers); 0 when the
// sheet shows no tax.
double sheetTax(const est::Sheet &sheet);

// Rows of the conditions list (row 0 the headers) whose column 1 holds the
// apply mark " ■", from row 1 to the last row.
int markedConditions(const std::vector<QStringList> &rows);

} // namespace out
