#pragma once
// Number texts for display and print: FormatFloat patterns, the fixed-width
// texts of the printed pages, plain decimals and thousands grouping.
// Pure functions over QString; no widgets.

#include <QString>

namespace txt {

// Display formats. "#,###.##": thousands separators, at most two decimals,
// no trailing zeros, zero and non-numbers empty, 0.5 as ".5".
QString formatHash2(const QString &cell);
QString formatHash2(double v);
// "#,##0.###########": thousands separators, 0 shown "0", up to 11 decimals.
QString formatHash0(double v);
// Generic Delphi-style FormatFloat for patterns made of '#', '0', ',' and '.',
// with literal characters ("<#,###.##>", quoted text) and up to three
// sections "positive;negative;zero". Rounds half away from zero on the
// value's 15 significant digits; a value that rounds to 0 shows as 0, unsigned.
QString formatFloat(const QString &pattern, double v);

// ---- print formats -----------------------------------------------------------
// Fixed-width number texts of the printed pages, filled on the left with
// half-width blanks (a longer number is printed whole). Decimals round half
// away from zero, like formatFloat.
// "%13.2f" text; when it ends in "00", the "%13.0n" text (thousands separators).
QString FormatAmount(double v);
// "%13.0f" text; when it ends in "00", the "%13.0n" text.
QString FormatCount(double v);
// A whole quantity (its "%13.2f" text ends in "00") as the "%13.0n" text,
// otherwise the "%13.1f" text.
QString FormatQuantity(double v);
// The invoice panel's texts: the amount is FormatAmount; the tax the same
// rule at width 10 ("%10.2f", or "%10.0n" when that ends in "00").
QString invoiceAmountText(double v);
QString invoiceTaxText(double v);

// ---- plain decimals and thousands grouping -----------------------------------
// The general form with any exponent written out: 1E-5 gives "0.00001".
QString plainText(double v);
// "," between groups of three integer digits: 1234567 gives "1,234,567",
// 1234.5 gives "1,234.5", -123456 gives "-123,456"; never an exponent.
QString groupThousands(double v);
// The same for a number's text (ConvertError when it is not a number).
QString groupThousands(const QString &number);

} // namespace txt
