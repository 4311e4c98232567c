#pragma once
// The NET presentation amount: the grand total times the NET rate, rounded to
// a graded step, and the texts in which it leaves the program.

#include <QString>

namespace sheet {

// grandTotal x rate x 0.01; below 100 (and not positive) left as it is,
// otherwise the nearest multiple of its step (money::kNet), halves going up.
double netAmount(double grandTotal, double ratePercent);
// The same with the rate as typed (Edit56); throws txt::ConvertError when the
// text is not a number.
double netAmount(double grandTotal, const QString &rateText);

// The amount with thousands separators ("1,230,000", "83.25").
QString netAmountText(double amount);
// "NET \" + amount text + "-" (the backslash shows as the yen sign).
QString netPresentationText(double amount);

// Regrouping of a typed amount: the commas are removed and the number is
// grouped again ("1234567" -> "1,234,567", "12,34,5" -> "12,345"). A text
// that is no number is left as typed.
QString regroupTypedAmount(const QString &typed);

} // namespace sheet
