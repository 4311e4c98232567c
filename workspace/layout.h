#pragma once
// Rules of the main window's layout (TForm1::FormResize) that do not need the
// window: the bounds it keeps, the row heights it accepts and the widths of
// the estimate sheet's amount columns.

#include "model/sheetrow.h"

#include <QSize>
#include <QString>
#include <array>
#include <optional>

namespace layout {

// The window's outer size after the layout's first step: at least 1280 wide;
// the screen's width on a screen 1280 wide or less; the screen's height on a
// screen 768 high or less.
QSize bounds(const QSize &size, const QSize &screen);

// A row-height setting read as a whole number of pixels; nullopt when the
// text is no whole number or not above 0 (the grid keeps its height).
std::optional<int> rowHeight(const QString &text);

// Widths of the estimate sheet's amount columns (kSheetAmountColumns: price,
// compressed unit price and amount, submitted unit price and amount, remark)
// for a sheet grid of the given width: each takes an equal share of what the
// grid has beyond 1241 pixels, and never less than its `least` (the width
// that shows its figures; where the columns then do not fit, the grid
// scrolls sideways).
std::array<int, 6> sheetAmountWidths(int gridWidth, const std::array<int, 6> &least = {});
inline constexpr std::array<int, 6> kSheetAmountColumns{sheet::Price,         sheet::CompUnitPrice, sheet::CompAmount,
                                                        sheet::SubmUnitPrice, sheet::SubmAmount,    sheet::Remark};

// A real division rounded half to even, as every layout value is.
int half(double v);

} // namespace layout
