#include "workspace/layout.h"

#include "platform/text.h"

namespace layout {

QSize bounds(const QSize &size, const QSize &screen) {
    int w = size.width(), h = size.height();
    if (w < 1280) w = 1280;
    if (screen.width() <= 1280) w = screen.width();
    if (screen.height() <= 768) h = screen.height();
    return {w, h};
}

std::optional<int> rowHeight(const QString &text) {
    auto v = txt::parseInt(text.trimmed());
    if (!v || *v <= 0 || *v > 10000) return std::nullopt;
    return int(*v);
}

int half(double v) { return int(txt::roundHalfEven(v)); }

std::array<int, 6> sheetAmountWidths(int gridWidth) {
    double spare = (gridWidth - 1241) / 6.0;
    return {half(70 + spare), half(70 + spare), half(85 + spare), half(70 + spare), half(85 + spare), half(74 + spare)};
}

} // namespace layout
