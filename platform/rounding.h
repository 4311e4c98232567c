#pragma once
// Rounding of reals: to whole numbers and to a step.

#include <QtGlobal>

namespace txt {

double roundHalfEven(double v);    // std::nearbyint in the default mode
double roundHalfAway(double v);    // trunc(v + 0.5) / trunc(v - 0.5), literally
double truncate(double v);         // toward zero
qint64 roundHalfEvenInt(double v); // throws ConvertError when it does not fit

// Step rounding of x to the step s (s > 0, else ConvertError). The remainder
// r starts at x and loses s while it is greater than s, so 0 < r <= s for a
// positive x and r = s for an exact multiple; x itself when x <= s.
double stepRemainder(double x, double s);
// The nearest multiple of s, halves going up: x - r when r < s / 2, else
// x + s - r. Callers apply their own rule for amounts below the step.
double stepRound(double x, double s);

} // namespace txt
