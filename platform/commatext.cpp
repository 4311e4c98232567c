#include "platform/commatext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace txt {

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
        // The text's figure (readFigure), read when first asked for.
        mutable bool figured = false;
        mutable Figure figure = Figure::Blank;
        mutable double value = 0;
        Q_NEVER_INLINE void readItsFigure() const {
            figure = readFigure(text, value);
            figured = true;
        }
        void judge() {
            const char16_t *p = reinterpret_cast<const char16_t *>(text.constData()), *const end = p + text.size();
            auto digits = [&] {
                const char16_t *const from = p;
                while (p < end && *p >= u'0' && *p <= u'9') ++p;
                return p - from;
            };
            // Whole: 1 to 9 digits; decimal: the same, or with a point and 1 to 6 digits after it.
            unlike = NotWhole | NotDecimal;
            const char16_t *const start = p;
            const qsizetype whole = digits();
            if (whole < 1 || whole > 9) return;
            if (p == end) {
                unlike = 0;
                // Its figure, as readFigure reads plain digits.
                qint64 v = 0;
                for (const char16_t *d = start; d < end; ++d) v = v * 10 + (*d - u'0');
                figure = Figure::Number, value = double(v), figured = true;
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
    const quint64 figuresOf = forms ? forms->figuresOf : 0;
    auto give = [&](int k, const Entry &e) __attribute__((always_inline)) {
        std::destroy_at(cells + k); // the null text
        std::construct_at(cells + k, e.text);
        if (k < 64) {
            unlike[k] = e.unlike;
            if (figuresOf >> k & 1) {
                if (!e.figured) e.readItsFigure();
                forms->figures[size_t(k)] = e.figure;
                forms->values[size_t(k)] = e.value;
            }
        }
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

} // namespace txt
