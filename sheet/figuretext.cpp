#include "sheet/figuretext.h"

#include "platform/numbers.h"

#include <cmath>

namespace sheet {

double FigureText::trimmedReal() const {
    if (figure.trimmedReal) return *figure.trimmedReal;
    throw txt::realError(text.trimmed());
}

double FigureText::real() const {
    if (figure.real) return *figure.real;
    throw txt::realError(text);
}

Cell FigureText::cell() const { return figure.real ? Cell::typed(text, *figure.real) : Cell(text); }

FigureText figureText(const est::Header &h, est::HeaderField field) {
    return FigureText(h.*est::headerControl(field).text, est::figure(h, field));
}

std::optional<est::Figure> shownFigure(const Cell &c) {
    // A figure's text reads back as its number. Below 10^15 it is written
    // as plain digits when the number is whole (txt::realToStr,
    // txt::intToStr), with a point or an exponent otherwise; a larger one
    // is left to its text.
    if (!c.isFigure() || !(std::fabs(c.number()) < 1e15)) return std::nullopt;
    const double v = c.number();
    est::Figure f;
    f.real = v;
    f.trimmedReal = v;
    f.blank = false;
    if (v == std::trunc(v)) f.whole = qint64(v);
    return f;
}

} // namespace sheet
