#include "output/printoptions.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "sheet/rows.h"

namespace out {

double invoiceRound(double v, int rounding) { return rounding == 1 ? txt::roundHalfEven(v) : txt::truncate(v); }

InvoiceFigures invoiceFigures(double typed, double taxRate, int rounding) {
    InvoiceFigures f;
    f.amount = invoiceRound(typed, rounding);
    f.tax = invoiceRound(typed * taxRate * 0.01, rounding);
    f.total = invoiceRound(f.amount + f.tax, rounding);
    return f;
}

double sheetTax(const std::vector<QStringList> &rows, int irow1) {
    for (int r = 1; r <= irow1; ++r)
        if (sheet::cellAt(rows, sheet::Name, r) == sheet::kTax)
            return txt::cellReal(sheet::cellAt(rows, sheet::SubmAmount, r));
    return 0;
}

int markedConditions(const std::vector<QStringList> &rows) {
    int n = 0;
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r].size() > 1 && rows[r][1] == QStringLiteral(" ■")) ++n;
    return n;
}

} // namespace out
