#include "platform/cp932.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace txt {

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

// The two converters stay open for the program's run (opening one costs
// about ten conversions of a cell); get() returns it to its initial state
// before each conversion.
Converter &encoder() {
    static Converter c("CP932", kUtf16);
    return c;
}

Converter &decoder() {
    static Converter c(kUtf16, "CP932");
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

} // namespace

EncodeError cp932Error(const QString &s, int idx, const QString &where) {
    const QString what = characterAt(s, idx);
    const QString msg = where.isEmpty() ? QStringLiteral("保存できない文字%1があります。").arg(what)
                                        : QStringLiteral("%1 に保存できない文字%2があります。").arg(where, what);
    return EncodeError(msg.toStdString());
}

QByteArray encodeCp932(const QString &s, int &bad) { return encode(s, &bad); }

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
    if (bad >= 0) throw cp932Error(s, bad, where);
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
// single byte, and for every pair of a lead byte and a second byte, all
// asked once when the table is made (a row a lead byte). CP932 keeps no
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
        for (int b = 0; b < 256 && usable_; ++b)
            if (kind_[b] == Lead) usable_ = makeRow(uchar(b));
    }
    bool usable() const { return usable_; }

    // Converts bytes (a usable table only).
    void decode(const uchar *p, const uchar *end, char16_t *&o) const {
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
            // A double-byte character: its lead byte has a row.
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
            *o++ = 0xFFFD; // an invalid or cut-off byte
            ++p;
        }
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

    // The row of a lead byte; false when iconv answers in a way it cannot hold.
    bool makeRow(uchar lead) {
        std::unique_ptr<char16_t[]> &row = rows_[lead];
        row = std::make_unique<char16_t[]>(256);
        if (!askRow(lead, row.get())) {
            for (int t = 0; t < 256; ++t) {
                const char in[2] = {char(lead), char(t)};
                char16_t u = kNone;
                switch (ask(in, 2, u)) {
                case Converted: row[t] = u; break;
                case Refused: row[t] = kNone; break;
                default: return false;
                }
            }
        }
        built_[lead] = row.get();
        return true;
    }

    Kind kind_[256] = {};
    char16_t single_[256] = {};
    std::unique_ptr<char16_t[]> rows_[256];
    const char16_t *built_[256] = {}; // rows_, null for a byte that leads none
    bool usable_ = true;
    bool asciiSame_ = true; // bytes 0x00 .. 0x7F convert to U+0000 .. U+007F
};

} // namespace

QString fromCp932(const QByteArray &bytes) {
    if (bytes.isEmpty()) return QString();
    // The settings and lists read at start-up are short.
    if (bytes.size() < kCp932TableFrom) return fromCp932ByIconv(bytes);
    static const Cp932Table table;
    if (table.usable()) {
        QString out(bytes.size(), Qt::Uninitialized); // never more units than bytes
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
        char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
        char16_t *o = begin;
        table.decode(p, p + bytes.size(), o);
        out.resize(o - begin);
        return out;
    }
    return fromCp932ByIconv(bytes);
}

} // namespace txt
