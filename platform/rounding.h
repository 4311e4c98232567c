#pragma once
// Rounding of reals: to whole numbers and to a step.

#include <QtGlobal>

namespace txt {

double roundHalfEven(double v);    // std::nearbyint in the default mode
double roundHalfAway(double v);    // trunc(v + 0.5) / trunc(v - 0.5), literally
double truncate(double v);         // toward zero
qint64 roundHalfEvenInt(double v); // throws ConvertError when it does not fit

// Amounts to a step, and the rounding modes by name: model/money.h.

} // namespace txt
