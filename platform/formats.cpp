/*
 * Turns numbers into display text, either by patterns in which '0' forces a digit, '#' allows one
 * and ';' separates sections, or by grouping the digits of the plain decimal text. A pattern is
 * first taken apart into sections of tokens; applyPattern then picks a section by sign, rounds the
 * value to that section's decimals and walks its tokens to build the text. The fixed formats parse
 * their patterns once and keep them, while formatFloat parses on every call. plainText and
 * groupThousands work without patterns: they start from realToStr and do no rounding of their own.
 */
#include "platform/formats.h"
#include "platform/numbers.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace txt {

namespace {

// One section of a FormatFloat pattern, taken apart.
struct Section {
    enum Kind { Literal, IntDigit, FracDigit, Point };
    struct Token {
        Kind kind;
        QString text; // Literal only
    };
    std::vector<Token> tokens;
    // Set by a ',' anywhere in the section outside quotes; its place in the pattern doesn't
    // matter, since the commas are placed by counting digits from the right.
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

// Reads one section starting at i and leaves i on the closing ';', or at or past the end of the
// pattern. The caller relies on this to tell whether another section follows.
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
            // An unclosed quote takes the rest of the pattern as literal text. Inside quotes ';',
            // '0', '#', ',' and '.' lose their meaning.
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
                // "#,##0" gives intDigits 4 and minInt 1; "0##" gives 3 and 3, because a '#' after
                // a '0' is forced too.
                if (forcedSeen) ++s.minInt;
                s.tokens.push_back({Section::IntDigit, {}});
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            s.tokens.push_back({Section::Point, {}});
        } else if (c == u',') {
            s.thousands = true;
        } else {
            // A second '.' also ends up here and is shown as plain text.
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
        // There is at least one section, even for an empty pattern, so sections[0] can be read
        // without a check. Text after a third section is ignored.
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
    // Number of leading digits that survive the rounding. For 1234.565 with 2 decimals, point is 4
    // and keep is 6: the seventh digit, 5, rounds 123456 up to 123457, giving 1234.57.
    const int keep = point + decimals;
    // The value lies below a tenth of the last place, so it can't round up to it; the zeros set
    // above stand.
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
                // Every kept digit was a 9, or none was kept. 9.99 to one decimal turns "99" into
                // "100" and moves the point from 1 to 2, giving 10.0; 0.5 to no decimals becomes
                // 1.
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
    // A negative section shows the magnitude without a minus; its own literals have to mark the
    // sign. If it is absent or empty, the first section is used with a '-' in front.
    if (v < 0 && pat.sections.size() >= 2 && !pat.sections[1].empty()) sec = &pat.sections[1];
    else if (v < 0) sign = true;
    if (sec->empty()) return realToStr(v);

    QByteArray ip, fp;
    roundedDigits(std::fabs(v), sec->fracDigits, ip, fp);
    // Tested after rounding, so -0.004 under "0.00" counts as zero and shows "0.00".
    const bool zero = ip.isEmpty() && fp.count('0') == fp.size();
    if (zero) {
        // A value that rounds to zero shows as zero, without a sign.
        sign = false;
        if (pat.sections.size() >= 3 && !pat.sections[2].empty()) sec = &pat.sections[2];
        else if (sec == &pat.sections[1]) sec = &pat.sections[0];
        // The section may have changed, and with it the number of decimals, so the digits are made
        // again to match its placeholders.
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
        // The comma follows a digit that has a multiple of three digits to its right: 1234567 gets
        // one after the 1 and one after the 4.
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
            // Under "#,##0", 1234567 starts with q = 3, so the first placeholder writes four
            // digits and the others one each. For 5, q runs from -3 and only the last placeholder
            // writes. Literals between placeholders keep their place: "000-0000" shows 5551234 as
            // 555-1234.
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
            // The point goes when no fraction digit is left to show, so "#.##" shows 3 as "3".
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

// Pads only; text longer than the width is kept whole.
QString padLeft(const QString &s, int width) {
    return s.size() >= width ? s : QString(width - s.size(), QChar(' ')) + s;
}

// The patterns of the fixed formats, taken apart once.
enum FixedPattern { Whole, OneDecimal, TwoDecimals, Grouped };
const Pattern &pattern(FixedPattern p) {
    // The order must match FixedPattern, whose values index this array.
    static const Pattern patterns[] = {parsePattern(QStringLiteral("0")), parsePattern(QStringLiteral("0.0")),
                                       parsePattern(QStringLiteral("0.00")), parsePattern(QStringLiteral("#,##0"))};
    return patterns[p];
}

// The fixed text, or the grouped whole number when that text ends in "00".
QString fixedOrGrouped(double v, int width, FixedPattern fixed) {
    // The test reads the rounded text: 1233.999 gives "1234.00" and so "1,234", while 1234.5 stays
    // "1234.50" without a comma.
    const QString f = padLeft(applyPattern(pattern(fixed), v), width);
    if (f.endsWith(QStringLiteral("00"))) return padLeft(applyPattern(pattern(Grouped), v), width);
    return f;
}

} // namespace

QString FormatAmount(double v) { return fixedOrGrouped(v, 13, TwoDecimals); }
QString FormatCount(double v) { return fixedOrGrouped(v, 13, Whole); }
QString FormatQuantity(double v) {
    // Two decimals decide, but one is shown: 2.004 gives "2", 2.5 gives "2.5" and 2.25 gives
    // "2.3".
    if (padLeft(applyPattern(pattern(TwoDecimals), v), 13).endsWith(QStringLiteral("00")))
        return padLeft(applyPattern(pattern(Grouped), v), 13);
    return padLeft(applyPattern(pattern(OneDecimal), v), 13);
}
QString invoiceAmountText(double v) { return FormatAmount(v); }
QString invoiceTaxText(double v) { return fixedOrGrouped(v, 10, TwoDecimals); }

// With no forced digit, zero gives an empty string and 0.5 gives ".5".
QString formatHash2(double v) {
    static const Pattern pat = parsePattern(QStringLiteral("#,###.##"));
    return applyPattern(pat, v);
}

QString formatHash2(const QString &cell) {
    const auto v = parseReal(cell);
    // Text that parseReal can't read gives an empty string, just as a zero does.
    return v ? formatHash2(*v) : QString();
}

QString formatHash0(double v) {
    static const Pattern pat = parsePattern(QStringLiteral("#,##0.###########"));
    return applyPattern(pat, v);
}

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
    // The exponent moves the point within the bare digits: "1.5E-7" has digits "15" and a point at
    // 1 - 7 = -6, so six zeros go between "0." and "15".
    int newPoint = point + exp;
    QString out;
    if (newPoint <= 0) out = QStringLiteral("0.") + QString(-newPoint, QLatin1Char('0')) + digits;
    else if (newPoint >= digits.size()) out = digits + QString(newPoint - digits.size(), QLatin1Char('0'));
    else out = digits.left(newPoint) + QLatin1Char('.') + digits.mid(newPoint);
    // Zeros are trimmed only after a point; in a whole number they carry its size.
    if (out.contains(QLatin1Char('.'))) {
        while (out.endsWith(QLatin1Char('0'))) out.chop(1);
        if (out.endsWith(QLatin1Char('.'))) out.chop(1);
    }
    return neg ? QStringLiteral("-") + out : out;
}


QString groupThousands(double v) {
    QString s = plainText(v);
    QString sign;
    // The sign is set aside so that it isn't counted as a digit; otherwise -123456 would become
    // "-,123,456".
    if (s.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        s.remove(0, 1);
    }
    const int point = s.indexOf(QLatin1Char('.'));
    QString ip = point < 0 ? s : s.left(point);
    const QString fp = point < 0 ? QString() : s.mid(point);
    // Going from right to left, each insertion leaves the positions still to be visited unchanged.
    for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, QLatin1Char(','));
    return sign + ip + fp;
}

QString groupThousands(const QString &number) { return groupThousands(toReal(number)); }

} // namespace txt
