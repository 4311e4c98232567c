#pragma once
// The copper-base factor: copper-priced cable (code "146") has its rates
// scaled by Curitu, derived from the copper base price b as
//   b / 1000 + 0.4 for b >= 1500, + 0.3 for b >= 1200, else + 0.2.

#include <QString>
#include <optional>

namespace copper {

double factor(double base);
// The base of a text: empty or one blank counts as 100; a text that is no
// number throws the conversion error.
double baseOf(const QString &text);
// The base the adjustment accepts: a positive number. Empty, blank, zero or
// negative give nothing (the factor would cut every copper rate); a text
// that is no number throws the conversion error.
std::optional<double> usableBase(const QString &text);
// The factor as the toolbar shows it and the lines store it (15 digits).
QString factorText(double f);

} // namespace copper
