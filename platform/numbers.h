#pragma once
// Numbers in grid cells: strict parsing and the general text form.
// Pure functions over QString; no widgets.

#include <QString>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace txt {

// A failed conversion: what() is the standard message shown to the user,
// e.g. "'abc' は有効な数値ではありません。".
struct ConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The standard messages for the text s: "'s' は有効な数値ではありません。"
// and "'s' は有効な整数値ではありません。".
ConvertError realError(const QString &s);
ConvertError intError(const QString &s);

// Strict C-locale parsing: optional sign, digits, one '.', optional exponent.
// No blanks, no thousands separators, no full-width digits, no inf/nan.
std::optional<qint64> parseInt(const QString &s); // whole numbers only ("1.5" fails)
std::optional<double> parseReal(const QString &s);
// Throwing forms, with the standard conversion message.
qint64 toInt(const QString &s);
double toReal(const QString &s);
// Empty or a single blank counts as 0; anything else must parse.
double cellReal(const QString &s);
bool isBlank(const QString &s); // "" or " " (only blanks)
// What a cell's text reads as: Blank ("" or only blanks, isBlank), a Number
// (plain digits directly, else as parseReal reads it) into `value`, or
// NoNumber; `value` is 0 unless a number.
enum class Figure : unsigned char { Blank, Number, NoNumber };
inline Figure readFigure(const QString &s, double &value);
// Equal texts, compared inline: the cells compared most (codes, units, kinds,
// labels) are short, and a library call per cell would cost more than the
// comparison.
inline bool equalText(const QString &a, const QString &b) {
    return a.size() == b.size() &&
           (a.constData() == b.constData() || std::equal(a.constData(), a.constData() + a.size(), b.constData()));
}

// A text of 1 to 15 plain digits (no sign, blank or point) into `v`, the
// value toInt and toReal read; false for any other text, which they then
// read in full. Inline: most number cells are such, and read this way they
// cost a few instructions a digit.
inline bool plainDigits(const QString &s, qint64 &v) {
    const qsizetype n = s.size();
    if (n < 1 || n > 15) return false;
    const QChar *d = s.constData();
    qint64 m = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = d[i].unicode();
        if (u < u'0' || u > u'9') return false;
        m = m * 10 + (u - u'0');
    }
    v = m;
    return true;
}

inline Figure readFigure(const QString &s, double &value) {
    value = 0;
    if (isBlank(s)) return Figure::Blank;
    if (qint64 v; plainDigits(s, v)) {
        value = double(v);
        return Figure::Number;
    }
    if (const std::optional<double> v = parseReal(s)) {
        value = *v;
        return Figure::Number;
    }
    return Figure::NoNumber;
}

// General form: at most 15 significant digits, no trailing zeros, integers
// without a point, -0 as "0". Fixed form for 1e-4 <= |v| < 1e15 (after the
// rounding to 15 digits), else the exponent form: 0.00001 gives "1E-5",
// 1.5e15 gives "1.5E15". NaN and infinities give "NAN", "INF", "-INF".
QString realToStr(double v);
// The same text for a finite v other than 0, written as Latin-1 into out
// (40 chars); returns its length, or -1 for 0, NaN and infinities.
int generalForm(double v, char *out);
QString intToStr(qint64 v);
// The number realToStr's text of a finite v reads back as (parseReal of it),
// found without writing the text for most values: v itself for a whole
// number below 1e15, 0 for -0.
double shownReal(double v);

// The decimal digits of |v| > 0 rounded to 15 significant digits:
// |v| ~= 0.d1d2...d15 x 10^point (point = digits before the decimal point).
struct Decimal {
    char digits[16]; // 15 digits, NUL-terminated
    int point;
};
Decimal decimal15(double v);

} // namespace txt
