#include "catalog/copper.h"

#include "platform/numbers.h"

namespace copper {

double factor(double base) {
    const double k = base >= 1500 ? 0.4 : base >= 1200 ? 0.3 : 0.2;
    // Kept as it is shown: 1100 gives exactly 1.3, not 1.3000000000000003.
    return txt::toReal(txt::realToStr(base / 1000 + k));
}

double baseOf(const QString &text) { return txt::isBlank(text) ? 100.0 : txt::toReal(text); }

std::optional<double> usableBase(const QString &text) {
    if (txt::isBlank(text)) return std::nullopt;
    const double b = txt::toReal(text);
    if (b <= 0) return std::nullopt;
    return b;
}

QString factorText(double f) { return txt::realToStr(f); }

} // namespace copper
