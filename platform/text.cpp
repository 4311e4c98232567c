#include "platform/text.h"
#include "platform/safefile.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace txt {

// ===========================================================================
// Numbers in cells
// ===========================================================================
namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Copies s into out as ASCII when it has the form
//   [+-] digits [. digits] [(e|E) [+-] digits]     (realAllowed)
//   [+-] digits                                      (whole numbers)
// with at least one digit in the mantissa. A leading '+' is dropped
// because std::from_chars does not take it.
bool scanNumber(const QString &s, bool realAllowed, std::string &out) {
    const qsizetype n = s.size();
    qsizetype i = 0;
    out.clear();
    out.reserve(size_t(n));
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-') out.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && isAsciiDigit(s[i])) {
        out.push_back(char(s[i].unicode()));
        ++i;
        ++mantissaDigits;
    }
    if (realAllowed && i < n && s[i] == u'.') {
        out.push_back('.');
        ++i;
        while (i < n && isAsciiDigit(s[i])) {
            out.push_back(char(s[i].unicode()));
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return false;
    if (realAllowed && i < n && (s[i] == u'e' || s[i] == u'E')) {
        out.push_back('e');
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            out.push_back(char(s[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        while (i < n && isAsciiDigit(s[i])) {
            out.push_back(char(s[i].unicode()));
            ++i;
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    return i == n;
}

ConvertError realError(const QString &s) {
    return ConvertError(QStringLiteral("'%1' は有効な数値ではありません。").arg(s).toStdString());
}

ConvertError intError(const QString &s) {
    return ConvertError(QStringLiteral("'%1' は有効な整数値ではありません。").arg(s).toStdString());
}

// The decimal digits of |v| > 0 rounded to 15 significant digits:
// |v| ~= 0.d1d2...d15 x 10^point (point = digits before the decimal point).
struct Decimal {
    char digits[16]; // 15 digits, NUL-terminated
    int point;
};

Decimal decimal15(double v) {
    // Exactly rounded, as printf's "%.14e" writes it: d.dddddddddddddde[+-]xx
    char buf[40];
    const char *end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14).ptr;
    Decimal d;
    d.digits[0] = buf[0];
    std::memcpy(d.digits + 1, buf + 2, 14);
    d.digits[15] = '\0';
    const char *e = buf + 17; // after the 'e'
    const bool negative = *e == '-';
    int exponent = 0;
    std::from_chars(e + 1, end, exponent);
    d.point = (negative ? -exponent : exponent) + 1;
    return d;
}

// The common cells "[+-]digits[.digits]" with at most 19 digits whose digits
// make a whole number m <= 2^53: the value is m / 10^k (k decimals). Both are
// exact doubles and an IEEE division rounds correctly, so this is the very
// double that from_chars gives for the text. False for any other text (the
// full scan then decides).
bool plainDecimal(QStringView s, bool realAllowed, bool &negative, quint64 &m, int &decimals) {
    const char16_t *p = s.utf16(), *end = p + s.size();
    negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) negative = *p++ == u'-';
    m = 0;
    decimals = 0;
    int digits = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c >= u'0' && c <= u'9') {
            m = m * 10 + (c - u'0');
            ++digits;
            if (point) ++decimals;
        } else if (c == u'.' && realAllowed && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0 && digits <= 19 && m <= (quint64(1) << 53);
}

constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

} // namespace

std::optional<qint64> parseInt(const QString &s) {
    bool negative;
    quint64 m;
    int decimals;
    if (plainDecimal(s, false, negative, m, decimals)) return negative ? -qint64(m) : qint64(m);
    std::string a;
    if (!scanNumber(s, false, a)) return std::nullopt;
    qint64 v = 0;
    auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), v);
    if (ec != std::errc() || end != a.data() + a.size()) return std::nullopt;
    return v;
}

std::optional<double> parseReal(const QString &s) {
    bool negative;
    quint64 m;
    int decimals;
    if (plainDecimal(s, true, negative, m, decimals)) {
        const double v = double(m) / kPowersOf10[decimals];
        return negative ? -v : v;
    }
    std::string a;
    if (!scanNumber(s, true, a)) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != a.data() + a.size())
        return std::nullopt; // also out of range: a cell never holds such a number
    return v;
}

qint64 toInt(const QString &s) {
    if (auto v = parseInt(s)) return *v;
    throw intError(s);
}

double toReal(const QString &s) {
    if (auto v = parseReal(s)) return *v;
    throw realError(s);
}

bool isBlank(const QString &s) {
    for (QChar c : s)
        if (c != u' ') return false;
    return true;
}

double cellReal(const QString &s) { return isBlank(s) ? 0.0 : toReal(s); }

int generalForm(double v, char *r) {
    if (!std::isfinite(v) || v == 0) return -1;
    // A whole number below 10^15 has at most 15 digits: its general form is
    // the number itself, written without the 15-digit rounding.
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) return int(std::to_chars(r, r + 40, qint64(v)).ptr - r);
    const Decimal d = decimal15(v);
    int n = 15;
    while (n > 1 && d.digits[n - 1] == '0') --n;

    int len = 0;
    auto put = [&](const char *from, int count) {
        std::memcpy(r + len, from, size_t(count));
        len += count;
    };
    auto zeros = [&](int count) {
        std::memset(r + len, '0', size_t(count));
        len += count;
    };
    if (v < 0) r[len++] = '-';
    const int p = d.point;
    if (p > 15 || p < -3) {
        // Exponent form: d[.ddd]E<exp>, the exponent without '+' or padding.
        r[len++] = d.digits[0];
        if (n > 1) {
            r[len++] = '.';
            put(d.digits + 1, n - 1);
        }
        r[len++] = 'E';
        len = int(std::to_chars(r + len, r + 40, p - 1).ptr - r);
    } else if (p <= 0) {
        put("0.", 2);
        zeros(-p);
        put(d.digits, n);
    } else if (n <= p) {
        put(d.digits, n);
        zeros(p - n);
    } else {
        put(d.digits, p);
        r[len++] = '.';
        put(d.digits + p, n - p);
    }
    return len;
}

QString realToStr(double v) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0) return QStringLiteral("0"); // also -0
    // Written as Latin-1 into a buffer and made a QString once.
    char r[40];
    return QString::fromLatin1(r, generalForm(v, r));
}

QString intToStr(qint64 v) { return QString::number(v); }

// ===========================================================================
// Display formats
// ===========================================================================
namespace {

// One section of a FormatFloat pattern, taken apart.
struct Section {
    enum Kind { Literal, IntDigit, FracDigit, Point };
    struct Token {
        Kind kind;
        QString text; // Literal only
    };
    std::vector<Token> tokens;
    bool thousands = false;
    int intDigits = 0;  // placeholders before the point
    int minInt = 0;     // of which forced ('0' and everything after the first '0')
    int fracDigits = 0; // placeholders after the point
    int minFrac = 0;    // up to and including the last '0' after the point
    bool empty() const { return tokens.empty(); }
};

struct Pattern {
    std::vector<Section> sections; // 1 to 3: positive, negative, zero
};

Section parseSection(const QString &p, qsizetype &i) {
    Section s;
    bool afterPoint = false;
    bool forcedSeen = false;
    auto literal = [&](const QString &t) {
        if (!s.tokens.empty() && s.tokens.back().kind == Section::Literal) s.tokens.back().text += t;
        else s.tokens.push_back({Section::Literal, t});
    };
    for (; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u';') break;
        if (c == u'"' || c == u'\'') {
            const qsizetype close = p.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? p.size() : close;
            literal(p.mid(i + 1, end - i - 1));
            i = close < 0 ? p.size() : close;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++s.fracDigits;
                if (c == u'0') s.minFrac = s.fracDigits;
                s.tokens.push_back({Section::FracDigit, {}});
            } else {
                ++s.intDigits;
                if (c == u'0') forcedSeen = true;
                if (forcedSeen) ++s.minInt;
                s.tokens.push_back({Section::IntDigit, {}});
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            s.tokens.push_back({Section::Point, {}});
        } else if (c == u',') {
            s.thousands = true;
        } else {
            literal(QString(c));
        }
    }
    return s;
}

Pattern parsePattern(const QString &p) {
    Pattern pat;
    qsizetype i = 0;
    for (;;) {
        pat.sections.push_back(parseSection(p, i));
        if (i >= p.size() || pat.sections.size() == 3) break;
        ++i; // the ';'
    }
    return pat;
}

// |v| rounded half away from zero to `decimals` places, working on its 15
// significant digits: integer digits without leading zeros ("" for 0) and
// exactly `decimals` fraction digits.
void roundedDigits(double a, int decimals, QByteArray &intPart, QByteArray &fracPart) {
    intPart.clear();
    fracPart = QByteArray(decimals, '0');
    if (a == 0) return;
    const Decimal d = decimal15(a);
    QByteArray t(d.digits, 15);
    int point = d.point;
    const int keep = point + decimals;
    if (keep < 0) return;
    if (keep < 15) {
        const bool up = t[keep] >= '5';
        t.truncate(keep);
        if (up) {
            int k = keep - 1;
            while (k >= 0 && t[k] == '9') t[k--] = '0';
            if (k >= 0) {
                t[k] = char(t[k] + 1);
            } else {
                t.prepend('1');
                ++point;
            }
        }
    }
    for (int k = 0; k < point; ++k) intPart += k < t.size() ? t[k] : '0';
    for (int j = 0; j < decimals; ++j) {
        const int k = point + j;
        if (k >= 0 && k < t.size()) fracPart[j] = t[k];
    }
    qsizetype lead = 0;
    while (lead < intPart.size() && intPart[lead] == '0') ++lead;
    intPart.remove(0, lead);
}

QString applyPattern(const Pattern &pat, double v) {
    if (std::isnan(v) || std::isinf(v)) return realToStr(v);

    const Section *sec = &pat.sections[0];
    bool sign = false;
    if (v < 0 && pat.sections.size() >= 2 && !pat.sections[1].empty()) sec = &pat.sections[1];
    else if (v < 0) sign = true;
    if (sec->empty()) return realToStr(v);

    QByteArray ip, fp;
    roundedDigits(std::fabs(v), sec->fracDigits, ip, fp);
    const bool zero = ip.isEmpty() && fp.count('0') == fp.size();
    if (zero) {
        // A value that rounds to zero shows as zero, without a sign.
        sign = false;
        if (pat.sections.size() >= 3 && !pat.sections[2].empty()) sec = &pat.sections[2];
        else if (sec == &pat.sections[1]) sec = &pat.sections[0];
        roundedDigits(0, sec->fracDigits, ip, fp);
    }

    // Integer digits, padded to the forced placeholders.
    if (ip.size() < sec->minInt) ip.prepend(QByteArray(sec->minInt - ip.size(), '0'));
    qsizetype fracShown = fp.size();
    while (fracShown > sec->minFrac && fp[fracShown - 1] == '0') --fracShown;

    QString r;
    r.reserve(32);
    if (sign) r += u'-';
    const qsizetype len = ip.size();
    auto emitDigit = [&](qsizetype q) {
        r += QChar(ip[q]);
        const qsizetype right = len - 1 - q;
        if (sec->thousands && right > 0 && right % 3 == 0) r += u',';
    };
    auto emitIntRange = [&](qsizetype from, qsizetype to) { // [from, to]
        for (qsizetype q = std::max<qsizetype>(from, 0); q <= to; ++q) emitDigit(q);
    };
    int intIndex = 0;
    int fracIndex = 0;
    bool intDone = sec->intDigits > 0;
    for (const auto &tok : sec->tokens) {
        switch (tok.kind) {
        case Section::Literal: r += tok.text; break;
        case Section::IntDigit: {
            // Placeholder intIndex stands for digit position len - intDigits + intIndex;
            // the first also takes every digit to the left of that.
            const qsizetype q = len - sec->intDigits + intIndex;
            if (intIndex == 0) emitIntRange(0, q);
            else if (q >= 0) emitDigit(q);
            ++intIndex;
            break;
        }
        case Section::Point:
            if (!intDone) {
                emitIntRange(0, len - 1); // a pattern without integer placeholders
                intDone = true;
            }
            if (fracShown > 0) r += u'.';
            break;
        case Section::FracDigit:
            if (fracIndex < fracShown) r += QChar(fp[fracIndex]);
            ++fracIndex;
            break;
        }
    }
    return r;
}

} // namespace

QString formatFloat(const QString &pattern, double v) {
    if (pattern.isEmpty()) return realToStr(v);
    return applyPattern(parsePattern(pattern), v);
}

namespace {

QString padLeft(const QString &s, int width) {
    return s.size() >= width ? s : QString(width - s.size(), QChar(' ')) + s;
}

// The fixed text with `decimals` decimals, or the grouped whole number when
// that text ends in "00".
QString fixedOrGrouped(double v, int width, const char *fixed) {
    const QString f = padLeft(formatFloat(QString::fromLatin1(fixed), v), width);
    if (f.endsWith(QStringLiteral("00"))) return padLeft(formatFloat(QStringLiteral("#,##0"), v), width);
    return f;
}

} // namespace

QString FormatAmount(double v) { return fixedOrGrouped(v, 13, "0.00"); }
QString FormatCount(double v) { return fixedOrGrouped(v, 13, "0"); }
QString FormatQuantity(double v) {
    if (padLeft(formatFloat(QStringLiteral("0.00"), v), 13).endsWith(QStringLiteral("00")))
        return padLeft(formatFloat(QStringLiteral("#,##0"), v), 13);
    return padLeft(formatFloat(QStringLiteral("0.0"), v), 13);
}
QString invoiceAmountText(double v) { return FormatAmount(v); }
QString invoiceTaxText(double v) { return fixedOrGrouped(v, 10, "0.00"); }

QString formatHash2(double v) {
    static const Pattern pat = parsePattern(QStringLiteral("#,###.##"));
    return applyPattern(pat, v);
}

QString formatHash2(const QString &cell) {
    const auto v = parseReal(cell);
    return v ? formatHash2(*v) : QString();
}

QString formatHash0(double v) {
    static const Pattern pat = parsePattern(QStringLiteral("#,##0.###########"));
    return applyPattern(pat, v);
}

// ===========================================================================
// Rounding
// ===========================================================================
double roundHalfEven(double v) { return std::nearbyint(v); }

double roundHalfAway(double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); }

double truncate(double v) { return std::trunc(v); }

qint64 roundHalfEvenInt(double v) {
    const double r = std::nearbyint(v);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw intError(realToStr(v));
    return qint64(r);
}

QString typedText(const QString &s, bool keepLineBreaks) {
    auto control = [&](QChar c) {
        const char16_t u = c.unicode();
        if (keepLineBreaks && (u == u'\n' || u == u'\r')) return false;
        return u < 0x20 || (u >= 0x7F && u <= 0x9F);
    };
    if (std::none_of(s.begin(), s.end(), control)) return s;
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!control(c)) out += c;
    return out;
}

// ===========================================================================
// Comma text
// ===========================================================================
QString commaText(const QStringList &cells) {
    QString r;
    for (qsizetype k = 0; k < cells.size(); ++k) {
        if (k > 0) r += u',';
        const QString &c = cells[k];
        bool quote = false;
        for (QChar ch : c) {
            if (ch.unicode() <= 0x20 || ch == u',' || ch == u'"') {
                quote = true;
                break;
            }
        }
        if (quote) {
            r += u'"';
            for (QChar ch : c) {
                if (ch == u'"') r += u'"';
                r += ch;
            }
            r += u'"';
        } else {
            r += c;
        }
    }
    return r;
}

namespace {

const QString kBlankCell = QStringLiteral(" ");

bool isCellBlank(char16_t c) { return c >= 1 && c <= 0x20; }

// Where a bare cell ends: at the first character from p on that is one up
// to U+0020 or a comma, or at the end.
const char16_t *bareCellEnd(const char16_t *p, const char16_t *const end) {
#if defined(__SSE2__)
    // Eight characters at a time: x <= 0x20 is (x - 0x20, saturated at 0) == 0.
    const __m128i blank = _mm_set1_epi16(0x20), comma = _mm_set1_epi16(u','), zero = _mm_setzero_si128();
    for (; end - p >= 8; p += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi16(_mm_subs_epu16(x, blank), zero), _mm_cmpeq_epi16(x, comma));
        if (const int bits = _mm_movemask_epi8(stop)) return p + std::countr_zero(unsigned(bits)) / 2;
    }
#endif
    while (p<end && * p> 0x20 && *p != u',') ++p;
    return p;
}

// Hands the cells of a line, in order, to put(QStringView cell, int place,
// const char16_t *readable) as long as it returns true; an empty cell comes as
// an empty view, and the characters from the cell on may be read up to
// `readable`. The text
// of a cell with doubled quotes is joined in `joined`, which its view shows.
// `place` is the place of the first cell: a line read on from the start of
// a cell, after the comma before it, is given the place of that cell; it
// ends as the place of the next cell. With `one`, the line is read up to
// the start of the cell after the first cell given, which is returned (the
// line read on from there gives the cells it would have given); null when
// the line, or what put wanted of it, has been read.
template <class Put>
const char16_t *scanCells(QStringView line, QString &joined, Put &&put, int &place, bool one = false) {
    // The line ends at its end or at a NUL, as a C string would.
    const char16_t *p = line.utf16();
    const qsizetype nul = line.indexOf(QChar(u'\0'));
    const char16_t *const end = p + (nul < 0 ? line.size() : nul);
    while (p < end) {
        QStringView cell;
        const char16_t *readable = end;
        if (const char16_t c = *p; c > u',' || (c > 0x20 && c < u',' && c != u'"')) {
            const char16_t *const from = p;
            p = bareCellEnd(p + 1, end);
            cell = QStringView(from, p);
        } else if (c == u',') {
            cell = QStringView(p, p); // an empty cell
        } else if (c == u'"') {
            // A run up to the next quote is taken whole; "" inside is one quote.
            const char16_t *from = ++p, *q = p;
            while (q < end && *q != u'"') ++q;
            if (q + 1 < end && q[1] == u'"') {
                joined.clear();
                for (;;) {
                    joined.append(QStringView(from, q - from));
                    if (!(q + 1 < end && q[1] == u'"')) break;
                    joined.append(u'"');
                    from = q + 2;
                    for (q = from; q < end && *q != u'"';) ++q;
                }
                cell = joined;
                readable = cell.utf16() + cell.size();
            } else {
                cell = QStringView(from, q - from);
            }
            p = q < end ? q + 1 : end; // after the closing quote
        } else {
            // Blanks before a cell, at the start or after a comma, are skipped.
            while (++p < end && isCellBlank(*p)) {}
            continue;
        }
        if (!put(cell, place++, readable)) return nullptr;
        if (p < end && *p == u',') { // mostly the comma follows at once
            ++p;
        } else {
            while (p < end && isCellBlank(*p)) ++p;
            if (!(p < end && *p == u',')) { // a blank separates
                if (one && p < end) return p;
                continue;
            }
            ++p;
        }
        if (p == end) {
            put(QStringView(), place, end); // a comma at the very end
            return nullptr;
        }
        if (one) return p;
    }
    return nullptr;
}
template <class Put>
void scanCells(QStringView line, QString &joined, Put &&put) {
    int place = 0;
    scanCells(line, joined, put, place);
}

// Exactly n cells: missing cells "", cells past n not read.
QStringList readExactly(QStringView line, int n, TextPool *pool) {
    if (n <= 0) return QStringList();
    QStringList out(n);
    QString *cells = out.data();
    QString joined;
    scanCells(line, joined, [&](QStringView c, int k, const char16_t *) {
        cells[k] = c.isEmpty() ? kBlankCell : pool ? pool->text(c, k) : c.toString();
        return k + 1 < n;
    });
    return out;
}

} // namespace

QStringList readCommaText(QStringView line) {
    QStringList out;
    out.reserve(line.count(u',') + 1); // a cell a comma, at most
    QString joined;
    scanCells(line, joined, [&](QStringView c, int, const char16_t *) {
        out.push_back(c.isEmpty() ? kBlankCell : c.toString());
        return true;
    });
    return out;
}

QStringList readCommaText(QStringView line, int n) { return readExactly(line, n, nullptr); }

QStringList readCommaText(QStringView line, int n, TextPool &pool) { return readExactly(line, n, &pool); }

// A word whose first n 16-bit parts in memory are v, the others 0.
constexpr quint64 lanes(char16_t v, int n) {
    return std::bit_cast<quint64>(
        std::array<char16_t, 4>{v, n > 1 ? v : char16_t(0), n > 2 ? v : char16_t(0), n > 3 ? v : char16_t(0)});
}

// Most cells of a large estimate hold one to four characters (codes, counts,
// rates, units): those are keyed by their characters packed into 64 bits and
// found by one multiplication and mostly one comparison. Longer texts are
// kept with their hashes, and the place in the line they were last given at
// remembers them: a column that repeats the text above it finds it there.
// Each text keeps its plain number forms (CellForms), judged once.
struct TextPool::Set {
    enum : quint8 { NotWhole = 1, NotDecimal = 2 };
    struct Entry {
        quint64 key = 0;   // the packed characters of a short text (0: a free entry), the hash of a long one
        QString text;      // null: a free entry of the long texts
        quint8 unlike = 0; // NotWhole, NotDecimal: the text is no plain whole number, no plain decimal
        void judge() {
            const char16_t *p = reinterpret_cast<const char16_t *>(text.constData()), *const end = p + text.size();
            auto digits = [&] {
                const char16_t *const from = p;
                while (p < end && *p >= u'0' && *p <= u'9') ++p;
                return p - from;
            };
            // Whole: 1 to 9 digits; decimal: the same, or with a point and 1 to 6 digits after it.
            unlike = NotWhole | NotDecimal;
            const qsizetype whole = digits();
            if (whole < 1 || whole > 9) return;
            if (p == end) {
                unlike = 0;
                return;
            }
            if (*p++ != u'.') return;
            const qsizetype decimals = digits();
            if (p == end && decimals >= 1 && decimals <= 6) unlike = NotWhole;
        }
    };
    static constexpr quint64 kSpread = 0x9E3779B97F4A7C15ULL;
    // A table holds at most half as many texts as it has entries, and at
    // least 1024 entries.
    static size_t entriesFor(size_t texts) { return std::bit_ceil(std::max<size_t>(1024, 2 * texts + 1)); }
    Set(size_t shortTexts, size_t longTexts)
        : shorts(entriesFor(shortTexts)), shortMask(shorts.size() - 1),
          shortShift(64 - std::countr_zero(shorts.size())), longs(entriesFor(longTexts)) {}
    std::vector<Entry> shorts;
    size_t shortsUsed = 0;
    size_t shortMask;
    int shortShift; // the hash's top bits index the entries
    std::vector<Entry> longs;
    size_t longsUsed = 0;
    std::array<const Entry *, 64> lastLong{}; // into `longs`; all null after it grows

    // The characters of a text of one to four characters, as they lie in
    // memory, at the start of a 64-bit word that is 0 elsewhere; 0 when one of
    // them is a NUL, which the word cannot tell from no character.
    static constexpr quint64 kOnes[5] = {0, lanes(1, 1), lanes(1, 2), lanes(1, 3), lanes(1, 4)};
    static constexpr quint64 kChars[5] = {0, lanes(0xFFFF, 1), lanes(0xFFFF, 2), lanes(0xFFFF, 3), lanes(0xFFFF, 4)};
    static quint64 shortKey(const char16_t *s, qsizetype n) {
        quint64 k = 0;
        switch (n) {
        case 1: std::memcpy(&k, s, 2); break;
        case 2: std::memcpy(&k, s, 4); break;
        case 3: std::memcpy(&k, s, 6); break;
        case 4: std::memcpy(&k, s, 8); break;
        default: return 0;
        }
        // A 16-bit part that is 0 leaves its top bit in (part - 1) & ~part.
        return ((k - kOnes[n]) & ~k & (kOnes[n] << 15)) ? 0 : k;
    }
    // The same for a cell of a line, which holds no NUL, with characters
    // that may be read on up to `readable`: one load.
    static quint64 cellKey(const char16_t *s, qsizetype n, const char16_t *readable) {
        if (n > 4) return 0;
        if (readable - s < 4) return shortKey(s, n);
        quint64 k;
        std::memcpy(&k, s, 8);
        return k & kChars[n];
    }
    static size_t hashOf(const char16_t *s, qsizetype n) {
        quint64 h = quint64(n) * kSpread;
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            quint64 w;
            std::memcpy(&w, s + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
        }
        quint64 w = 0;
        for (; i < n; ++i) w = w << 16 | s[i];
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
        return size_t(h ^ (h >> 29));
    }
    static bool same(const QString &a, QStringView b) {
        const qsizetype n = b.size();
        if (a.size() != n) return false;
        const char *const x = reinterpret_cast<const char *>(a.constData()), *const y = reinterpret_cast<const char *>(
                                                                                 b.utf16());
        if (n >= 4 && n <= 8) {
            // Four to eight characters: their first and last eight bytes.
            quint64 x0, y0, x1, y1;
            std::memcpy(&x0, x, 8), std::memcpy(&y0, y, 8);
            std::memcpy(&x1, x + 2 * n - 8, 8), std::memcpy(&y1, y + 2 * n - 8, 8);
            return x0 == y0 && x1 == y1;
        }
        return std::memcmp(x, y, size_t(n) * 2) == 0;
    }

    // The entry of a short text of key `key` (not 0), made from s when new
    // (`given`, when given, is s as a text of its own, and is kept itself).
    const Entry &shortText(quint64 key, QStringView s, const QString *given = nullptr) {
        for (size_t i = size_t((key * kSpread) >> shortShift);; i = (i + 1) & shortMask) {
            const Entry &e = shorts[i];
            if (e.key == key) return e;
            if (e.key == 0) return addShort(key, s, given);
        }
    }
    // A new short text: the table grows first when half full.
    Q_NEVER_INLINE const Entry &addShort(quint64 key, QStringView s, const QString *given = nullptr) {
        if (2 * (shortsUsed + 1) > shorts.size()) {
            std::vector<Entry> old(shorts.size() * 2);
            old.swap(shorts);
            --shortShift;
            shortMask = shorts.size() - 1;
            for (Entry &e : old) {
                if (e.key == 0) continue;
                size_t i = size_t((e.key * kSpread) >> shortShift);
                while (shorts[i].key != 0) i = (i + 1) & shortMask;
                shorts[i] = std::move(e);
            }
        }
        size_t i = size_t((key * kSpread) >> shortShift);
        while (shorts[i].key != 0) i = (i + 1) & shortMask;
        Entry &e = shorts[i];
        e.key = key;
        e.text = given ? *given : s.toString();
        e.judge();
        ++shortsUsed;
        return e;
    }
    const Entry &longText(QStringView s, const QString *given = nullptr) {
        if (2 * (longsUsed + 1) > longs.size()) {
            std::vector<Entry> old(longs.size() * 2);
            old.swap(longs);
            const size_t mask = longs.size() - 1;
            for (Entry &e : old) {
                if (e.text.isNull()) continue;
                size_t i = e.key & mask;
                while (!longs[i].text.isNull()) i = (i + 1) & mask;
                longs[i] = std::move(e);
            }
            lastLong.fill(nullptr);
        }
        const size_t h = hashOf(s.utf16(), s.size()), mask = longs.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Entry &e = longs[i];
            if (e.text.isNull()) {
                e.key = h;
                e.text = given ? *given : s.toString();
                e.judge();
                ++longsUsed;
                return e;
            }
            if (e.key == h && same(e.text, s)) return e;
        }
    }
    const QString &text(QStringView s, int slot, const QString *given = nullptr) {
        if (const quint64 key = shortKey(s.utf16(), s.size())) return shortText(key, s, given).text;
        return longOrAbove(s, slot, given).text;
    }
    const Entry &longOrAbove(QStringView s, int slot, const QString *given = nullptr) {
        if (slot < 0 || slot >= int(lastLong.size())) return longText(s, given);
        const Entry *&above = lastLong[size_t(slot)];
        if (!above || !same(above->text, s)) above = &longText(s, given);
        return *above;
    }
    // A cell of a line (not empty), whose characters may be read on up to `readable`.
    const Entry &cell(QStringView c, int slot, const char16_t *readable) {
        if (const quint64 key = cellKey(c.utf16(), c.size(), readable)) return shortText(key, c);
        return longOrAbove(c, slot);
    }
};

namespace {

// Where a line's cells can be read by its commas alone: the commas before the
// first character that is a blank or control character (U+0000 .. U+0020) or
// a quote, or before the first kMaxWords * 64 characters, as bits (bit i % 64
// of words[i / 64] for character i). Returns where that character or that
// limit stands, or the line's end.
constexpr int kMaxWords = 16;
qsizetype plainCommas(const char16_t *const line, const qsizetype size, quint64 *words) {
    const qsizetype cap = std::min<qsizetype>(size, kMaxWords * 64);
    std::fill_n(words, (cap + 63) / 64, 0);
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen characters at a time: x <= 0x20 is (x - 0x20, saturated at 0) == 0.
    const __m128i blank = _mm_set1_epi16(0x20), quote = _mm_set1_epi16(u'"'), comma = _mm_set1_epi16(u','),
                  zero = _mm_setzero_si128();
    auto chunk = [&](const char16_t *at, unsigned &commas, unsigned &stops) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)),
                      y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 8));
        const __m128i sx = _mm_or_si128(_mm_cmpeq_epi16(_mm_subs_epu16(x, blank), zero), _mm_cmpeq_epi16(x, quote)),
                      sy = _mm_or_si128(_mm_cmpeq_epi16(_mm_subs_epu16(y, blank), zero), _mm_cmpeq_epi16(y, quote));
        commas = unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(x, comma), _mm_cmpeq_epi16(y, comma))));
        stops = unsigned(_mm_movemask_epi8(_mm_packs_epi16(sx, sy)));
    };
    // The commas of the `count` characters from i on, before a stop among
    // them; i moves on to the stop, or past them.
    auto take = [&](unsigned commas, unsigned stops, int count) {
        const unsigned all = count == 16 ? 0xFFFFu : (1u << count) - 1;
        stops &= all;
        const int at = stops ? std::countr_zero(stops) : count;
        words[i / 64] |= quint64(commas & ((1u << at) - 1)) << (i % 64);
        i += at;
    };
    unsigned commas, stops;
    for (; cap - i >= 16; i += 16) {
        chunk(line + i, commas, stops);
        if (stops) {
            take(commas, stops, 16);
            return i;
        }
        words[i / 64] |= quint64(commas) << (i % 64);
    }
    if (i < cap && size >= 16) {
        // The rest lies within the last sixteen characters before the limit.
        const int rest = int(cap - i);
        chunk(line + cap - 16, commas, stops);
        take(commas >> (16 - rest), stops >> (16 - rest), rest);
        return i;
    }
#endif
    for (; i < cap; ++i) {
        const char16_t c = line[i];
        if (c <= 0x20 || c == u'"') return i;
        if (c == u',') words[i / 64] |= quint64(1) << (i % 64);
    }
    return i;
}

} // namespace

QStringList readGridRow(QStringView line, int n, TextPool &pool, CellForms *forms) {
    using Entry = TextPool::Set::Entry;
    if (n <= 0 || line.isEmpty()) return QStringList();
    QStringList out(n);
    QString *const cells = out.data();
    TextPool::Set &set = *pool.set_;
    // The forms of cells 0 .. 63 as their texts' `unlike`, made bits at the end.
    alignas(16) quint8 unlike[64] = {};
    auto finish = [&] {
        if (!forms) return;
        quint64 notWhole = 0, notDecimal = 0;
#if defined(__SSE2__)
        for (int c = 0; c < 64; c += 16) {
            // Bit 0 (NotWhole) and bit 1 (NotDecimal) of each byte moved to its top bit.
            const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i *>(unlike + c));
            notWhole |= quint64(unsigned(_mm_movemask_epi8(_mm_slli_epi16(x, 7)))) << c;
            notDecimal |= quint64(unsigned(_mm_movemask_epi8(_mm_slli_epi16(x, 6)))) << c;
        }
#else
        for (int c = 0; c < 64; ++c) {
            notWhole |= quint64(unlike[c] & TextPool::Set::NotWhole) << c;
            notDecimal |= quint64(unlike[c] >> 1) << c;
        }
#endif
        forms->wholes = ~notWhole, forms->decimals = ~notDecimal;
    };
    // Cell k (not empty) takes its copy of the pool's text.
    auto give = [&](int k, const Entry &e) {
        std::destroy_at(cells + k); // the null text
        std::construct_at(cells + k, e.text);
        if (k < 64) unlike[k] = e.unlike;
    };
    // Cells are read between the commas up to the first blank, control
    // character or quote; the cell that falls in is read by all the rules,
    // and the cells after it between the commas again.
    const char16_t *const end = line.utf16() + line.size();
    quint64 words[kMaxWords];
    const char16_t *from = line.utf16();
    int k = 0;
    bool any = false;
    QString joined;
    // The short texts' table, as it stands until a new text is added (which
    // may move it: taken again after every call that may add one).
    const Entry *shorts;
    size_t mask;
    int shift;
    auto tableNow = [&] { shorts = set.shorts.data(), mask = set.shortMask, shift = set.shortShift; };
    tableNow();
    for (;;) {
        const char16_t *const begin = from;
        const qsizetype plain = plainCommas(begin, end - begin, words);
        for (qsizetype w = 0, used = (plain + 63) / 64; w < used; ++w) {
            for (quint64 bits = words[w]; bits;) {
                const int at = std::countr_zero(bits);
                const char16_t *const comma = begin + w * 64 + at;
                if (comma == from) {
                    // Empty cells: this comma ends one, and so does each comma right after it.
                    const int run = std::countr_one(bits >> at);
                    if ((k += run) >= n) {
                        finish();
                        return out;
                    }
                    from = comma + run;
                    bits = at + run < 64 ? bits & (~quint64(0) << (at + run)) : 0;
                    continue;
                }
                bits &= bits - 1;
                const qsizetype len = comma - from;
                if (len <= 4 && end - from >= 4) {
                    quint64 key;
                    std::memcpy(&key, from, 8);
                    key &= TextPool::Set::kChars[len];
                    size_t i = size_t((key * TextPool::Set::kSpread) >> shift);
                    const Entry *e = shorts + i;
                    while (e->key != key) {
                        if (e->key == 0) {
                            e = &set.addShort(key, QStringView(from, len));
                            tableNow();
                            break;
                        }
                        e = shorts + (i = (i + 1) & mask);
                    }
                    give(k, *e);
                } else {
                    give(k, set.cell(QStringView(from, len), k, end));
                    tableNow();
                }
                if (++k == n) {
                    finish();
                    return out;
                }
                from = comma + 1;
            }
        }
        any = any || k > 0;
        if (begin + plain == end) {
            any = true;
            if (from < end) give(k, set.cell(QStringView(from, end), k, end)); // the last cell
            break;
        }
        from = scanCells(
            QStringView(from, end), joined,
            [&](QStringView c, int place, const char16_t *readable) {
                any = true;
                if (c.size() > 1 || (c.size() == 1 && c[0] != u' ')) give(place, set.cell(c, place, readable));
                return place + 1 < n;
            },
            k, true);
        if (!from) break;
        tableNow();
    }
    finish();
    return any ? out : QStringList();
}

TextPool::TextPool(qsizetype shortTexts, qsizetype longTexts)
    : set_(std::make_unique<Set>(size_t(std::max<qsizetype>(0, shortTexts)),
                                 size_t(std::max<qsizetype>(0, longTexts)))) {}
TextPool::~TextPool() = default;

QString TextPool::text(QStringView s) { return text(s, -1); }

QString TextPool::text(QStringView s, int slot) {
    if (s.isEmpty()) return QString();
    return set_->text(s, slot);
}

QString TextPool::text(const QString &s) {
    if (s.isEmpty()) return QString();
    return set_->text(s, -1, &s);
}

// ===========================================================================
// CP932
// ===========================================================================
namespace {

constexpr const char *kUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    iconv_t get() {
        if (cd_ == iconv_t(-1)) throw std::runtime_error("iconv: CP932 is not available");
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter &encoder() {
    thread_local Converter c("CP932", kUtf16);
    return c;
}

Converter &decoder() {
    thread_local Converter c(kUtf16, "CP932");
    return c;
}

// Encodes s. With `bad` given, stops at the first character CP932 cannot hold
// and reports its index (bytes are then incomplete); without it, such a
// character becomes '?', as the system's conversion would write it.
QByteArray encode(const QString &s, int *bad) {
    if (bad) *bad = -1;
    QByteArray out;
    if (s.isEmpty()) return out;
    out.resize(s.size() * 2 + 4); // at most two bytes per UTF-16 unit
    iconv_t cd = encoder().get();
    const ushort *units = s.utf16();
    char *inStart = const_cast<char *>(reinterpret_cast<const char *>(units));
    char *in = inStart;
    size_t inLeft = size_t(s.size()) * 2;
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) throw std::runtime_error("iconv: CP932 conversion failed");
        const qsizetype idx = (in - inStart) / 2;
        if (bad) {
            *bad = int(idx);
            out.clear();
            return out;
        }
        qsizetype len = 1;
        if (QChar::isHighSurrogate(units[idx]) && idx + 1 < s.size() && QChar::isLowSurrogate(units[idx + 1])) len = 2;
        *o++ = '?';
        --outLeft;
        in += len * 2;
        inLeft -= size_t(len) * 2;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(o - out.data());
    return out;
}

QString characterAt(const QString &s, int idx) {
    const char16_t u = s.at(idx).unicode();
    if (QChar::isHighSurrogate(u) && idx + 1 < s.size() && QChar::isLowSurrogate(s.at(idx + 1).unicode())) {
        const char32_t cp = QChar::surrogateToUcs4(u, s.at(idx + 1).unicode());
        return QStringLiteral("「%1」(U+%2)").arg(s.mid(idx, 2)).arg(uint(cp), 4, 16, QChar(u'0')).toUpper();
    }
    if (QChar::isSurrogate(u)) return QStringLiteral("(U+%1)").arg(uint(u), 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("「%1」(U+%2)").arg(QString(QChar(u))).arg(uint(u), 4, 16, QChar(u'0')).toUpper();
}

EncodeError encodeError(const QString &s, int idx, const QString &where) {
    const QString what = characterAt(s, idx);
    const QString msg = where.isEmpty() ? QStringLiteral("保存できない文字%1があります。").arg(what)
                                        : QStringLiteral("%1 に保存できない文字%2があります。").arg(where, what);
    return EncodeError(msg.toStdString());
}

} // namespace

int cp932Length(const QString &s) {
    // ASCII is one byte each and needs no conversion.
    bool ascii = true;
    for (QChar c : s) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return int(s.size());
    return int(encode(s, nullptr).size());
}

QByteArray toCp932(const QString &s, const QString &where) {
    int bad = -1;
    QByteArray b = encode(s, &bad);
    if (bad >= 0) throw encodeError(s, bad, where);
    return b;
}

int firstUnencodable(const QString &s) {
    int bad = -1;
    encode(s, &bad);
    return bad;
}

namespace {

// The conversion through iconv: an invalid or cut-off byte gives one
// replacement character, and the conversion goes on after it.
QString fromCp932ByIconv(const QByteArray &bytes) {
    QString out(bytes.size(), Qt::Uninitialized); // never more units than bytes
    iconv_t cd = decoder().get();
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outStart = reinterpret_cast<char *>(out.data());
    char *o = outStart;
    size_t outLeft = size_t(out.size()) * 2;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) throw std::runtime_error("iconv: CP932 conversion failed");
        const char16_t repl = 0xFFFD;
        std::memcpy(o, &repl, 2);
        o += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize((o - outStart) / 2);
    return out;
}

// The same conversion by table. The table is iconv's own answer for every
// single byte, and for every pair of a lead byte and a second byte, asked
// once (a lead byte's row the first time the byte is met). CP932 keeps no
// state, so a byte or pair converts alike wherever it stands; should iconv
// ever answer in a way the table cannot hold, the table is not used.
class Cp932Table {
public:
    static constexpr char16_t kNone = 0xFFFF; // the pair does not convert

    Cp932Table() {
        for (int b = 0; b < 256; ++b) {
            const char in = char(b);
            char16_t u = 0;
            switch (ask(&in, 1, u)) {
            case Converted: kind_[b] = Single, single_[b] = u; break;
            case Cut: kind_[b] = Lead; break;
            case Refused: kind_[b] = Invalid; break;
            case Other: usable_ = false; break;
            }
        }
        for (int b = 0; b < 0x80; ++b) asciiSame_ = asciiSame_ && kind_[b] == Single && single_[b] == b;
    }
    bool usable() const { return usable_; }

    // Converts bytes; false when the table cannot be used.
    bool decode(const uchar *p, const uchar *end, char16_t *&o) {
        while (p < end) {
            const uchar b = *p;
            if (b < 0x80 && asciiSame_) {
#if defined(__SSE2__)
                // A run of ASCII, which CP932 keeps as it is, sixteen bytes at a
                // time. All sixteen are widened and stored, and the output moves
                // on by the ASCII among them: the output never runs ahead of the
                // input, so the buffer (as many units as bytes) holds them.
                const __m128i zero = _mm_setzero_si128();
                bool runEnded = false;
                while (end - p >= 16) {
                    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_unpacklo_epi8(x, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 8), _mm_unpackhi_epi8(x, zero));
                    const int high = _mm_movemask_epi8(x);
                    const int ascii = high ? std::countr_zero(unsigned(high)) : 16;
                    p += ascii;
                    o += ascii;
                    if (high) {
                        runEnded = true;
                        break;
                    }
                }
                if (runEnded) continue;
#endif
                // A run of ASCII, which CP932 keeps as it is, eight bytes at a time.
                while (end - p >= 8) {
                    quint64 w;
                    std::memcpy(&w, p, 8);
                    if (w & 0x8080808080808080ULL) break;
                    for (int k = 0; k < 8; ++k) o[k] = p[k];
                    p += 8;
                    o += 8;
                }
                while (p < end && *p < 0x80) *o++ = *p++;
                continue;
            }
            // Mostly a double-byte character of a row already built.
            if (const char16_t *row = built_[b]; row && p + 1 < end) {
                if (const char16_t u = row[p[1]]; u != kNone) {
                    *o++ = u;
                    p += 2;
                    continue;
                }
            }
            if (kind_[b] == Single) {
                *o++ = single_[b];
                ++p;
                continue;
            }
            if (kind_[b] == Lead && p + 1 < end) {
                const char16_t *row = built_[b];
                if (!row && !(row = rowOf(b))) return false;
                if (const char16_t u = row[p[1]]; u != kNone) {
                    *o++ = u;
                    p += 2;
                    continue;
                }
            }
            *o++ = 0xFFFD; // an invalid or cut-off byte
            ++p;
        }
        return true;
    }

private:
    enum Kind : uchar { Single, Lead, Invalid };
    enum Answer { Converted, Cut, Refused, Other };

    // iconv's answer for exactly `len` bytes that make one character.
    static Answer ask(const char *bytes, size_t len, char16_t &u) {
        iconv_t cd = decoder().get();
        char16_t out[4];
        char *in = const_cast<char *>(bytes), *o = reinterpret_cast<char *>(out);
        size_t inLeft = len, outLeft = sizeof out;
        const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
        const size_t units = (sizeof out - outLeft) / 2;
        if (r != size_t(-1)) {
            if (inLeft != 0 || units != 1 || out[0] == kNone) return Other;
            u = out[0];
            return Converted;
        }
        if (inLeft != len || units != 0) return Other;
        return errno == EINVAL ? Cut : errno == EILSEQ ? Refused : Other;
    }

    // iconv's answers for the 256 pairs of a lead byte, asked in one run
    // (CP932 keeps no state, so a pair converts in a run as it does alone).
    // False when the run does not come out as one character or one refusal
    // a pair; the pairs are then asked one by one.
    static bool askRow(uchar lead, char16_t *row) {
        char in[512];
        for (int t = 0; t < 256; ++t) in[2 * t] = char(lead), in[2 * t + 1] = char(t);
        iconv_t cd = decoder().get();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char *i = in;
        size_t inLeft = sizeof in;
        for (int t = 0; t < 256;) {
            char16_t out[256];
            char *o = reinterpret_cast<char *>(out);
            size_t outLeft = sizeof out;
            const size_t r = iconv(cd, &i, &inLeft, &o, &outLeft);
            const size_t bytes = size_t(i - in) - 2 * size_t(t), units = (sizeof out - outLeft) / 2;
            if (bytes != 2 * units) return false;
            for (size_t k = 0; k < units; ++k) {
                if (out[k] == kNone) return false;
                row[t++] = out[k];
            }
            if (r != size_t(-1)) return t == 256;
            if (errno != EILSEQ) return false;
            row[t++] = kNone; // refused: the run goes on after the pair
            i += 2;
            inLeft -= 2;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

    const char16_t *rowOf(uchar lead) {
        if (!usable_) return nullptr;
        std::unique_ptr<char16_t[]> &row = rows_[lead];
        if (!row) {
            row = std::make_unique<char16_t[]>(256);
            if (!askRow(lead, row.get())) {
                for (int t = 0; t < 256; ++t) {
                    const char in[2] = {char(lead), char(t)};
                    char16_t u = kNone;
                    switch (ask(in, 2, u)) {
                    case Converted: row[t] = u; break;
                    case Refused: row[t] = kNone; break;
                    default: usable_ = false; return nullptr;
                    }
                }
            }
            built_[lead] = row.get();
        }
        return row.get();
    }

    Kind kind_[256] = {};
    char16_t single_[256] = {};
    std::unique_ptr<char16_t[]> rows_[256];
    const char16_t *built_[256] = {}; // rows_ once made
    bool usable_ = true;
    bool asciiSame_ = true; // bytes 0x00 .. 0x7F convert to U+0000 .. U+007F
};

} // namespace

QString fromCp932(const QByteArray &bytes) {
    if (bytes.isEmpty()) return QString();
    thread_local Cp932Table table;
    if (table.usable()) {
        QString out(bytes.size(), Qt::Uninitialized); // never more units than bytes
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
        char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
        char16_t *o = begin;
        if (table.decode(p, p + bytes.size(), o)) {
            out.resize(o - begin);
            return out;
        }
    }
    return fromCp932ByIconv(bytes);
}

// ===========================================================================
// Text files
// ===========================================================================
namespace {

// True when the bytes hold a sequence that no UTF-8 decoder takes: a
// continuation byte without its lead, a byte 0xF8 .. 0xFF, or a lead byte
// followed too soon by a byte that is no continuation. CP932 text mostly
// shows one at its first Japanese character, so the whole text need not be
// decoded as UTF-8 first to find that it is none.
bool surelyNotUtf8(const QByteArray &bytes) {
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()), *const end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        if (c < 0xC0 || c >= 0xF8) return true;
        const int more = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        for (int k = 1; k <= more; ++k) {
            if (p + k >= end) return false; // cut at the end: the decoder judges
            if ((p[k] & 0xC0) != 0x80) return true;
        }
        p += 1 + more;
    }
    return false;
}

} // namespace

QString decodeText(const QByteArray &b) {
    auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (b.size() < qsizetype(bom.size())) return false;
        qsizetype i = 0;
        for (unsigned char c : bom)
            if (static_cast<unsigned char>(b[i++]) != c) return false;
        return true;
    };
    // The decoder skips the one initial byte-order mark itself.
    if (starts({0xEF, 0xBB, 0xBF})) return QStringDecoder(QStringDecoder::Utf8).decode(b);
    if (starts({0xFF, 0xFE})) return QStringDecoder(QStringDecoder::Utf16LE).decode(b);
    if (starts({0xFE, 0xFF})) return QStringDecoder(QStringDecoder::Utf16BE).decode(b);
    // Without a mark: text that is valid UTF-8 and not plain ASCII is UTF-8
    // (Japanese text in CP932 is practically never valid UTF-8).
    bool ascii = true;
    for (const char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii && !surelyNotUtf8(b)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(b);
        if (!utf8.hasError()) return text;
    }
    return fromCp932(b);
}

QStringList splitLines(const QString &text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(text.mid(from, i - from));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            from = i + 1;
        }
    }
    if (from < n) lines.push_back(text.mid(from));
    return lines;
}

namespace {

// The first CR or LF at or after p, or end.
const char16_t *lineBreakAt(const char16_t *p, const char16_t *const end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n');
    for (; end - p >= 16; p += 16) { // sixteen characters a step
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                      y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
        const __m128i bx = _mm_or_si128(_mm_cmpeq_epi16(x, cr), _mm_cmpeq_epi16(x, lf)),
                      by = _mm_or_si128(_mm_cmpeq_epi16(y, cr), _mm_cmpeq_epi16(y, lf));
        if (const int bits = _mm_movemask_epi8(_mm_packs_epi16(bx, by))) return p + std::countr_zero(unsigned(bits));
    }
    for (; end - p >= 8; p += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int bits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, cr), _mm_cmpeq_epi16(x, lf))))
            return p + std::countr_zero(unsigned(bits)) / 2;
    }
#endif
    while (p < end && *p != u'\r' && *p != u'\n') ++p;
    return p;
}

} // namespace

std::vector<QStringView> splitLineViews(QStringView text, qsizetype expectedLines) {
    std::vector<QStringView> lines;
    lines.reserve(size_t(std::max<qsizetype>(0, expectedLines)));
    const char16_t *const begin = text.utf16(), *const end = begin + text.size();
    const char16_t *from = begin;
    for (const char16_t *p = begin; (p = lineBreakAt(p, end)) < end; ++p) {
        lines.emplace_back(from, p - from);
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n') ++p;
        from = p + 1;
    }
    if (from < end) lines.emplace_back(from, end - from);
    return lines;
}

QString readText(const QString &path, bool *lastLineEnded) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("ファイル %1 を開けません。").arg(path).toStdString());
    QString text = decodeText(f.readAll()); // the bytes go as soon as they are decoded
    if (lastLineEnded) *lastLineEnded = text.isEmpty() || text.back() == u'\n' || text.back() == u'\r';
    return text;
}

QStringList readLines(const QString &path, bool *lastLineEnded) { return splitLines(readText(path, lastLineEnded)); }

bool fileExists(const QString &path) { return QFileInfo(path).isFile(); }

void writeLines(const QString &path, const QStringList &lines, const QString &what) {
    // Encode everything first: nothing is written when a line cannot be held.
    // A NUL or a line break inside a line would cut or split it when the file
    // is read again; they are left out.
    QByteArray data;
    qsizetype size = 0;
    for (const QString &l : lines) size += l.size() * 2 + 2;
    data.reserve(size);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString &line = lines[k];
        QString clean;
        const bool breaks = line.contains(QChar(u'\0')) || line.contains(u'\r') || line.contains(u'\n');
        if (breaks) {
            clean = line;
            clean.remove(QChar(u'\0')).remove(u'\r').remove(u'\n');
        }
        int bad = -1;
        const QByteArray b = encode(breaks ? clean : line, &bad);
        if (bad >= 0) {
            const QString name = what.isEmpty() ? QFileInfo(path).fileName() : what;
            throw encodeError(breaks ? clean : line, bad, name + u' ' + QString::number(k + 1));
        }
        data += b;
        data += "\r\n";
    }

    safefile::replace(path, data);
}

// ===========================================================================
// Collation
// ===========================================================================
int collateText(QStringView a, QStringView b) {
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Japanese, QLocale::Japan));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    const int r = collator.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int compareText(QStringView a, QStringView b) {
    if (const int r = collateText(a, b)) return r;
    const int r = a.compare(b, Qt::CaseSensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ---- thousands grouping --------------------------------------------------------

// Plain decimal text: the general form with any exponent written out.
QString plainText(double v) {
    QString s = realToStr(v);
    const int e = s.indexOf(QLatin1Char('E'));
    if (e < 0) return s;
    const int exp = s.mid(e + 1).toInt();
    QString mant = s.left(e);
    bool neg = mant.startsWith(QLatin1Char('-'));
    if (neg) mant.remove(0, 1);
    int point = mant.indexOf(QLatin1Char('.'));
    QString digits = mant;
    if (point < 0) point = mant.size();
    else digits.remove(point, 1);
    int newPoint = point + exp;
    QString out;
    if (newPoint <= 0) out = QStringLiteral("0.") + QString(-newPoint, QLatin1Char('0')) + digits;
    else if (newPoint >= digits.size()) out = digits + QString(newPoint - digits.size(), QLatin1Char('0'));
    else out = digits.left(newPoint) + QLatin1Char('.') + digits.mid(newPoint);
    if (out.contains(QLatin1Char('.'))) {
        while (out.endsWith(QLatin1Char('0'))) out.chop(1);
        if (out.endsWith(QLatin1Char('.'))) out.chop(1);
    }
    return neg ? QStringLiteral("-") + out : out;
}


QString groupThousands(double v) {
    QString s = plainText(v);
    QString sign;
    if (s.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        s.remove(0, 1);
    }
    const int point = s.indexOf(QLatin1Char('.'));
    QString ip = point < 0 ? s : s.left(point);
    const QString fp = point < 0 ? QString() : s.mid(point);
    for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, QLatin1Char(','));
    return sign + ip + fp;
}

QString groupThousands(const QString &number) { return groupThousands(toReal(number)); }

} // namespace txt
