#pragma once
// A figure of the header as the sheet build reads it: its text as typed
// (shown in a cell, named in a message) and the numbers that text reads as,
// read once where the text was written (est::Figure). The build reads the
// numbers and never the text.

#include "model/header.h"
#include "model/sheetrow.h"

#include <QString>
#include <optional>

namespace sheet {

struct FigureText {
    QString text;
    est::Figure figure;

    FigureText() = default;
    // A text given here (a test's, a form's): read at once.
    FigureText(const QString &t) : text(t), figure(est::figureOf(t)) {}
    FigureText(const char *utf8) : FigureText(QString::fromUtf8(utf8)) {}
    FigureText(const QString &t, const est::Figure &f) : text(t), figure(f) {}

    // "" or blanks only.
    bool blank() const { return figure.blank; }
    // Whether it reads as a number once the blanks about it are cut.
    bool readsTrimmed() const { return figure.trimmedReal.has_value(); }
    // The number it reads as once the blanks about it are cut; throws
    // txt::ConvertError with the message of the cut text otherwise.
    double trimmedReal() const;
    // The number the text reads as, blanks and all; throws txt::ConvertError
    // with the message of the text otherwise.
    double real() const;
    // The cell that shows it as typed: with its number when the text reads as one.
    Cell cell() const;
    bool operator==(const FigureText &o) const { return text == o.text && figure == o.figure; }
};

// Figure field `field` of the header, as it was written.
FigureText figureText(const est::Header &h, est::HeaderField field);

// The numbers of the text a figure cell (an amount, a whole number) shows,
// found from its number; none for a cell that holds a text.
std::optional<est::Figure> shownFigure(const Cell &c);

} // namespace sheet
