#include "platform/rounding.h"
#include "platform/numbers.h"

#include <cmath>

namespace txt {

double roundHalfEven(double v) { return std::nearbyint(v); }

double roundHalfAway(double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); }

double truncate(double v) { return std::trunc(v); }

qint64 roundHalfEvenInt(double v) {
    const double r = std::nearbyint(v);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw intError(realToStr(v));
    return qint64(r);
}

} // namespace txt
