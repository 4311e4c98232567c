#pragma once
// The estimate's header: the project, the client, the date and the number,
// the printed company block and documents, the typed expenses and the
// options of the sheet, the print and the windows, one named field per
// control of the main window that shows it (the list in
// model/header_fields.def). The estimate file and the settings files keep
// these fields; the controls show them, and a control's new value is a
// change of its field (TForm1::headerEdited), so that what reads the header
// reads it here, never a control. A figure's text is kept as written and
// the number it reads is parsed once, as the field is written (figure()).
//
// The table of the list is the only place that names a field's control:
// the file tables name fields, the window finds the control of a field here.
//
// Qt Core only.

#include "model/money.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace est {

// The number the text of a figure of the header (a rate, a price, an
// amount, the tax rate, the rounding step ...) reads: the text stays as
// written, for the file and the control that show it; the number is parsed
// once, where the text is written (est::write).
struct Figure {
    std::optional<double> real;  // the text read as a number (txt::parseReal), none: no number
    std::optional<qint64> whole; // the text read as a whole number (txt::parseInt)
    bool blank = true;           // "" or blanks only (txt::isBlank)
    // The text read as a number once the blanks about it are cut
    // (QString::trimmed), as the sheet's expense amounts and rates read it.
    std::optional<double> trimmedReal;
    bool operator==(const Figure &) const = default;
};

// The figure fields' numbers, one per field, in the order of figureIndex().
struct HeaderFigures {
    static constexpr int Count = 21;
    std::array<Figure, Count> of{};
    money::TaxRate tax; // the tax rate's text, read as the sheet and the invoice read it
    money::TotalRounding rounding{QString()}; // the rounding of the grand total (HeaderField::rounding)
    // The numbers follow the texts, which the header compares.
    bool operator==(const HeaderFigures &) const { return true; }
};

struct Header {
#define TEXT(field, control) QString field;
#define CHECK(field, control) bool field = false;
// 0: the first radio button checked, 1: the second, -1: neither.
#define CHOICE(field, first, second) int8_t field = 0;
#include "model/header_fields.def"
#undef TEXT
#undef CHECK
#undef CHOICE
    // The numbers of the figure fields' texts (see figure()).
    HeaderFigures figures;
    bool operator==(const Header &) const = default;
};

// Every field of the header, by name.
enum class HeaderField : uint8_t {
#define TEXT(field, control) field,
#define CHECK(field, control) field,
#define CHOICE(field, first, second) field,
#include "model/header_fields.def"
#undef TEXT
#undef CHECK
#undef CHOICE
};

// Whether the field holds a figure (its text reads as a number where it is used).
bool isFigure(HeaderField field);
// The number of figure field `field` as its text was written. The throwing
// forms raise txt::ConvertError with the standard message of the text, as
// the text's own conversion does (txt::toReal, txt::toInt, txt::cellReal).
const Figure &figure(const Header &h, HeaderField field);
double toReal(const Header &h, HeaderField field);
qint64 toInt(const Header &h, HeaderField field);
double cellReal(const Header &h, HeaderField field); // blank: 0
// The tax rate (HeaderField::taxRate) as it was written.
const money::TaxRate &taxRate(const Header &h);
// The rounding of the grand total (HeaderField::rounding) as it was written.
const money::TotalRounding &totalRounding(const Header &h);
// The numbers a figure's text reads as (what est::write keeps).
Figure figureOf(const QString &text);
// The first field whose kept number is not what its text reads (the tax
// rate and the rounding among them); none when every one agrees.
std::optional<HeaderField> figuresAgree(const Header &h);

// The percent and the yen amount of extra expense row i (0..3).
HeaderField extraPercent(int i);
HeaderField extraAmount(int i);

enum class HeaderKind : uint8_t { Text, Check, Choice };

// One control that shows a field; a choice has one control per value.
struct HeaderControl {
    HeaderField field;
    HeaderKind kind;
    QString control; // the control's name on the main window
    int8_t value = 0; // Choice: the value the control stands for
    QString Header::*text = nullptr;
    bool Header::*flag = nullptr;
    int8_t Header::*choice = nullptr;
};

// Every control of the header, in the order of the list (a choice's
// controls one after the other).
const std::vector<HeaderControl> &headerControls();
// The control of that name; nullptr for a control that shows no field.
const HeaderControl *headerControl(QStringView name);
// The (first) control of a field.
const HeaderControl &headerControl(HeaderField field);

// One field of the header and its new value (the member of its kind).
struct HeaderWrite {
    HeaderField field;
    QString text;
    bool flag = false;
    int8_t choice = 0;
    // The numbers of `text` when the writer knows them (a figure written
    // from its number): the text is then not read again.
    std::optional<Figure> figure = std::nullopt;
    bool operator==(const HeaderWrite &) const = default;
};

// The write of field `field` as `from` holds it.
HeaderWrite headerWrite(const Header &from, HeaderField field);
// Writes the value into its field of `h`.
void write(Header &h, const HeaderWrite &w);

} // namespace est
