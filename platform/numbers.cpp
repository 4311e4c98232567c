#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace txt {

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

} // namespace

ConvertError realError(const QString &s) {
    return ConvertError(QStringLiteral("'%1' は有効な数値ではありません。").arg(s).toStdString());
}

ConvertError intError(const QString &s) {
    return ConvertError(QStringLiteral("'%1' は有効な整数値ではありません。").arg(s).toStdString());
}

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

namespace {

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

namespace {

// 10^k for 0 <= k <= 22, each exact in a double.
constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// a > 0 rounded to 15 significant digits as a scaled whole number: a x 10^k
// rounded to the nearest whole number (ties to even, as the decimal
// conversion rounds the exact value), in [1e14, 1e15]; false where the
// exact product cannot be told apart from a boundary cheaply.
bool fifteenDigits(double a, int k, double &n) {
    const double ten = kTens[k];
    const double p = a * ten;
    if (!(p >= 1e14 + 1 && p < 1e15 - 1)) return false;
    const double e = std::fma(a, ten, -p); // a x 10^k = p + e exactly
    const double whole = std::floor(p);
    const double d = p - whole; // exact: p is far below 2^52
    bool up;
    if (d < 0.25) up = false;
    else if (d > 0.75) up = true;
    else {
        const double t = d - 0.5; // exact
        if (t > -e) up = true;
        else if (t < -e) up = false;
        else up = std::fmod(whole, 2) != 0;
    }
    n = whole + (up ? 1 : 0);
    return true;
}

} // namespace

double shownReal(double v) {
    if (v == 0) return 0;
    const double a = std::fabs(v);
    if (a < 1e15 && a == std::floor(a)) return v;
    if (std::isfinite(a) && a >= 1e-7 && a < 1e15) {
        const int exp10 = int(std::floor(std::log10(a)));
        const int k = 14 - exp10;
        if (k >= 0 && k <= 22) {
            if (double n; fifteenDigits(a, k, n)) {
                const double r = n / kTens[k]; // both exact: the quotient is rounded once, as the reading rounds
                return v < 0 ? -r : r;
            }
        }
    }
    const std::optional<double> back = parseReal(realToStr(v));
    return back ? *back : v;
}

} // namespace txt
