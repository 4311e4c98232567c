/*
 * Works out the invoice panel's figures and finds the tax and the marked rows in the sheet and the
 * conditions list; each result depends on the arguments alone.
 */
#include "output/printoptions.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "sheet/rows.h"

namespace out {

money::Rounding invoiceRounding(int rounding) {
    return rounding == 1 ? money::Rounding::HalfEven : money::Rounding::Truncate;
}

double invoiceRound(double v, int rounding) { return money::round(v, invoiceRounding(rounding)); }

InvoiceFigures invoiceFigures(double typed, double taxRate, int rounding) {
    const money::Rounding how = invoiceRounding(rounding);
    InvoiceFigures f;
    f.amount = money::round(typed, how);
    // The tax comes from the typed amount, not the rounded one: 999.9 at 10 percent, truncated,
    // gives 999, 99 and a total of 1098.
    f.tax = money::tax(typed, taxRate, how);
    f.total = money::round(f.amount + f.tax, how);
    return f;
}

double sheetTax(const est::Sheet &s) {
    for (int r = 1; r <= s.summaryEnd; ++r)
        if (sheet::cellAt(s.rows, sheet::Name, r) == sheet::kTax) return s.tax;
    return 0;
}

int markedConditions(const std::vector<QStringList> &rows) {
    int n = 0;
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r].size() > 1 && rows[r][1] == QStringLiteral(" ■")) ++n;
    return n;
}

} // namespace out
