/*
 * Stateless arithmetic for the window's layout; callers apply the results to the controls
 * themselves.
 */
#include "workspace/layout.h"

#include "platform/numbers.h"
#include "platform/rounding.h"

#include <algorithm>

namespace layout {

QSize bounds(const QSize &size, const QSize &screen) {
    int w = size.width(), h = size.height();
    if (w < 1280) w = 1280;
    // Comes after the 1280 minimum so that a smaller screen wins: 1024 wide gives 1024.
    if (screen.width() <= 1280) w = screen.width();
    if (screen.height() <= 768) h = screen.height();
    return {w, h};
}

std::optional<int> rowHeight(const QString &text) {
    auto v = txt::parseInt(text.trimmed());
    // Heights above 10000 are refused too.
    if (!v || *v <= 0 || *v > 10000) return std::nullopt;
    return int(*v);
}

int half(double v) { return int(txt::roundHalfEven(v)); }

std::array<int, 6> sheetAmountWidths(int gridWidth, const std::array<int, 6> &least) {
    // Negative below 1241, shrinking the columns down to `least`; a 1301 grid gives 10, so 70
    // becomes 80.
    const double spare = (gridWidth - 1241) / 6.0;
    const int base[6] = {70, 70, 85, 70, 85, 74};
    std::array<int, 6> w{};
    for (size_t i = 0; i < w.size(); ++i) w[i] = std::max(half(base[i] + spare), least[i]);
    return w;
}

} // namespace layout
