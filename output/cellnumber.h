#pragma once
// The figures of the estimate sheet's cells as the print and the workbooks
// read them: the number a cell holds, and its text read only where it holds
// none (a text the sheet took as written). A cell's number is what its text
// reads as, so either way reads the same; a text that reads as no number
// throws the txt::ConvertError that reading the text throws.
//
// Qt Core only.

#include "model/sheetrow.h"
#include "platform/numbers.h"

#include <optional>

namespace out {

// Whether a cell's text is "" or blanks only (txt::isBlank): a figure or a
// section tag never is.
inline bool blankCell(const sheet::Cell &c) { return !c.isFigure() && !c.isSection() && txt::isBlank(c.written()); }
// The cell read as txt::toReal reads its text.
inline double figureOf(const sheet::Cell &c) { return c.hasNumber() ? c.number() : txt::toReal(c.text()); }
// The cell read as txt::parseReal reads its text (none: no number).
inline std::optional<double> numberOf(const sheet::Cell &c) {
    if (c.hasNumber()) return c.number();
    return txt::parseReal(c.text());
}

} // namespace out
