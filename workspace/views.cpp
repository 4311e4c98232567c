#include "workspace/views.h"

#include "platform/collation.h"
#include "platform/formats.h"
#include "platform/numbers.h"
#include "model/sheetrow.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <numeric>

namespace views {

using namespace line;

namespace {

// The columns of the code-order key, in their order.
constexpr int kCodeOrderColumns[] = {C, O, D, E, Serial, Name, Spec1, Item, Spec2, Qty, ConstClass, Kind};

QString joined(const QStringList &l, std::span<const int> cols) {
    qsizetype n = 0;
    for (int c : cols)
        if (c < l.size()) n += l.at(c).size();
    QString s;
    s.reserve(n);
    for (int c : cols)
        if (c < l.size()) s += l.at(c);
    return s;
}
QString joinedKey(const QStringList &l, std::initializer_list<int> cols) {
    QString s;
    for (int c : cols) s += normalizedCell(at(l, c));
    return s;
}

// A cell of a row without a copy of its text, "" outside it.
const QString &cellOf(const QStringList &r, int c) {
    static const QString none;
    return c < r.size() ? r.at(c) : none;
}

// The value of a text of 1 to 15 ASCII digits, which every reading of it as
// a whole number gives exactly, or -1 for any other text.
qint64 digitsValue(QStringView s) {
    if (s.isEmpty() || s.size() > 15) return -1;
    qint64 v = 0;
    for (QChar c : s) {
        const unsigned d = unsigned(c.unicode()) - u'0';
        if (d > 9) return -1;
        v = v * 10 + d;
    }
    return v;
}

// The number n >= 1 that s writes as QString::number would (no sign, no
// leading zero), or 0 for any other text.
int shownNumber(QStringView s) {
    if (s.size() > 9 || (!s.isEmpty() && s.front() == u'0')) return 0;
    return int(std::max<qint64>(digitsValue(s), 0));
}

// The decimal text of n, as QString::number writes it.
QString numberText(int n) {
    char buf[12];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    QString s(res.ptr - buf, Qt::Uninitialized);
    QChar *out = s.data();
    for (const char *p = buf; p < res.ptr; ++p) *out++ = QLatin1Char(*p);
    return s;
}

// Hints for a pass going down through the lines (row r now, up to row
// `last`) that reads cells from..to and cell `extra` (-1: none) of each: ask
// for those cells some rows ahead and for their texts a nearer row, whose
// cells are on their way. A pass over many lines waits mostly on memory, as
// each line's cells lie apart. They change nothing.
void prefetchLine(const Rows &rows, int r, int last, int from, int to, int extra = -1) {
    if (r + 4 <= last) {
        const QStringList &l = rows[size_t(r + 4)];
        const char *cells = reinterpret_cast<const char *>(l.constData());
        const int end = std::min<int>(to + 1, int(l.size()));
        for (int c = from; c < end; c += int(64 / sizeof(QString))) __builtin_prefetch(cells + c * sizeof(QString));
        if (end > from) __builtin_prefetch(cells + end * sizeof(QString) - 1);
        if (extra >= 0 && extra < l.size()) __builtin_prefetch(cells + extra * sizeof(QString));
    }
    if (r + 2 <= last) {
        const QStringList &l = rows[size_t(r + 2)];
        const int end = std::min<int>(to + 1, int(l.size()));
        for (int c = from; c < end; ++c) __builtin_prefetch(l.at(c).constData());
        if (extra >= 0 && extra < l.size()) __builtin_prefetch(l.at(extra).constData());
    }
}

// The text begins with a blank (as startsWith, without a call).
bool beginsWithBlank(const QString &s) { return !s.isEmpty() && s.front() == u' '; }

qint64 inputNumberOr0(const QStringList &line) {
    const QString &s = cellOf(line, InputNo);
    if (const qint64 v = digitsValue(s); v >= 0) return v;
    if (txt::isBlank(s)) return 0;
    return txt::parseInt(s).value_or(0);
}

} // namespace

QString codeOrderKey(const QStringList &l) { return joined(l, kCodeOrderColumns); }

qint64 inputNumber(const QStringList &line) {
    const QString &s = cellOf(line, InputNo);
    if (const qint64 v = digitsValue(s); v >= 0) return v;
    if (txt::isBlank(s)) return 0;
    return txt::toInt(s);
}

namespace {

using Ranks = std::array<quint8, 128>;

// The locale order of the ASCII letters and digits, as ranks 1..36 (letters
// in either case alike), taken from the collator itself. Each of them
// collates as one weight of its own, which no neighbour changes: two texts
// equal up to a letter or digit where they differ, in ranks or in case, are
// ordered by the first rank that differs, whatever follows.
const Ranks &alnumRanks() {
    static const Ranks ranks = [] {
        std::vector<QChar> chars;
        for (char c = '0'; c <= '9'; ++c) chars.push_back(QLatin1Char(c));
        for (char c = 'A'; c <= 'Z'; ++c) chars.push_back(QLatin1Char(c));
        for (char c = 'a'; c <= 'z'; ++c) chars.push_back(QLatin1Char(c));
        auto collate = [](QChar a, QChar b) { return txt::collateText(QStringView(&a, 1), QStringView(&b, 1)); };
        std::stable_sort(chars.begin(), chars.end(), [&](QChar a, QChar b) { return collate(a, b) < 0; });
        Ranks r{};
        quint8 rank = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i == 0 || collate(chars[i - 1], chars[i]) != 0) ++rank;
            r[chars[i].unicode()] = rank;
        }
        return r;
    }();
    return ranks;
}

// The ranks of the first ten characters of a text while they are letters or
// digits, six bits each from the top, 0 after the first other character.
quint64 alnumPrefix(QStringView s, const Ranks &rank) {
    quint64 p = 0;
    for (int i = 0; i < 10; ++i) {
        const char16_t c = i < s.size() ? s[i].unicode() : 0;
        const quint8 r = c < 128 ? rank[c] : 0;
        if (r == 0) return p << (6 * (10 - i));
        p = (p << 6) | r;
    }
    return p;
}

// The order of two texts from their prefixes where these tell it: -1 or 1,
// or 0 where the texts must be collated.
int byAlnumPrefix(quint64 a, quint64 b) {
    if (a == b) return 0;
    const int shift = (63 - std::countl_zero(a ^ b)) / 6 * 6;
    const quint64 ra = (a >> shift) & 63, rb = (b >> shift) & 63;
    if (ra == 0 || rb == 0) return 0;
    return ra < rb ? -1 : 1;
}

// The place of the first character in which a and b differ, n when their
// first n agree. Keys of like lines agree in long heads, so these go eight
// or four characters to a compare.
[[gnu::always_inline]] inline qsizetype firstDifference(const char16_t *a, const char16_t *b, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(x, y)));
        if (same != 0xFFFF) return i + std::countr_zero(~same) / 2;
    }
#endif
    for (; i + 4 <= n; i += 4) {
        quint64 x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y) {
            const int bit =
                std::endian::native == std::endian::little ? std::countr_zero(x ^ y) : std::countl_zero(x ^ y);
            return i + bit / 16;
        }
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// The collation rank of a character that decides the order of two texts
// where it is the first character in which they differ, against any other
// character of another rank: its primary weight is its own, no neighbour
// changes it and it is never ignored. Printable ASCII (letters in either case
// alike) ranks 2, 4, 6, ... in the locale order, taken from the collator
// itself. Signs, kana and ideographs take the odd rank of their place among
// these once the collator has told it for the character (two of them with
// one rank decide nothing between them). 0: the texts must be collated
// (marks that join or lengthen the character before them or repeat it, other
// scripts, full-width forms, which collate like the ASCII they show, ...).
class DecidingRanks {
public:
    DecidingRanks() {
        std::vector<QChar> chars;
        for (char16_t c = 0x20; c < 0x7f; ++c) {
            // A character the collator would skip decides nothing.
            const QString zero = QStringLiteral("0");
            if (txt::collateText(QString(QChar(c)) + zero, zero) == 0 || txt::collateText(zero + QChar(c), zero) == 0)
                continue;
            chars.push_back(QChar(c));
        }
        std::stable_sort(chars.begin(), chars.end(), [&](QChar a, QChar b) { return collate(a, b) < 0; });
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i == 0 || collate(chars[i - 1], chars[i]) != 0) groups_.push_back(chars[i]);
            ascii_[chars[i].unicode()] = quint8(2 * groups_.size());
        }
    }
    quint8 operator()(char16_t c) {
        if (c < 0x80) return ascii_[c];
        quint8 &known = wide_[c];
        if (known == kUnknown) known = placeAmongGroups(QChar(c));
        return known;
    }

private:
    static constexpr quint8 kUnknown = 255;
    static int collate(QChar a, QChar b) { return txt::collateText(QStringView(&a, 1), QStringView(&b, 1)); }
    // The odd rank between the groups c falls between, or 0 when it collates
    // like one of them. A character that the collator takes apart (a
    // decomposition, an expansion into several weights) or whose first weight
    // is that of a group decides nothing: it would collate by the characters
    // after it.
    quint8 placeAmongGroups(QChar c) const {
        if (c.decompositionTag() != QChar::NoDecomposition || groups_.empty()) return 0;
        size_t lo = 0, hi = groups_.size(); // c is after the groups before lo, before those from hi on
        if (collate(c, groups_.back()) > 0) lo = hi;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            const int r = collate(c, groups_[mid]);
            if (r == 0) return 0;
            if (r > 0) lo = mid + 1;
            else hi = mid;
        }
        // The neighbours must stay on their sides whatever follows either.
        const QString low(groups_.front()), high(QChar(0xFFFF));
        for (size_t g : {lo - 1, lo}) {
            if (g >= groups_.size()) continue;
            const int side = g < lo ? 1 : -1;
            const QString rep(groups_[g]);
            if (txt::collateText(QString(c) + low, rep + high) != side ||
                txt::collateText(QString(c) + high, rep + low) != side)
                return 0;
        }
        return quint8(2 * lo + 1);
    }
    // The characters given a rank of their place: signs of the general
    // punctuation, arrows, mathematical and technical signs, shapes and
    // symbols, CJK brackets and marks, hiragana and katakana, unified
    // ideographs; left out are the format characters (U+2028..U+202F,
    // U+2060..), the marks that repeat or lengthen the character before them
    // (〃々〻, ゝゞ, ー, ヽヾ) and those that join it (゛゜).
    struct Range {
        char16_t first, last;
    };
    static constexpr Range kRanges[] = {{0x2010, 0x2027}, {0x2030, 0x205E}, {0x2190, 0x23FF}, {0x25A0, 0x26FF},
                                        {0x3001, 0x3002}, {0x3006, 0x3006}, {0x3008, 0x3011}, {0x3014, 0x301B},
                                        {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x4E00, 0x9FFF}};
    // By character: 0 for those that decide nothing, kUnknown for those not yet placed.
    static std::vector<quint8> wideTable() {
        std::vector<quint8> t(0x10000, 0);
        for (const Range &r : kRanges) std::fill(t.begin() + r.first, t.begin() + r.last + 1, kUnknown);
        return t;
    }
    std::array<quint8, 128> ascii_{};
    std::vector<QChar> groups_; // one character of each ASCII rank, in their order
    std::vector<quint8> wide_ = wideTable();
};

// What the first character in which two texts differ tells of their order:
// -1 or 1; kSame for equal texts, which collate equal; 0 where the texts must
// be collated (a text ends there, or the characters there decide nothing).
constexpr int kSame = 2;
[[gnu::always_inline]] inline int byFirstDifference(QStringView a, QStringView b, DecidingRanks &rank) {
    const qsizetype n = std::min(a.size(), b.size());
    const qsizetype i = firstDifference(a.utf16(), b.utf16(), n);
    if (i == n) return a.size() == b.size() ? kSame : 0;
    const quint8 ra = rank(a.utf16()[i]), rb = rank(b.utf16()[i]);
    if (ra == 0 || rb == 0 || ra == rb) return 0;
    return ra < rb ? -1 : 1;
}

// The code-order keys of rows 1..count side by side in one buffer.
struct CodeOrderKeys {
    QString text;
    std::vector<qsizetype> start; // key i is text[start[i], start[i + 1])
    std::vector<qint64> input;

    QStringView key(int i) const { return QStringView(text.constData() + start[i], start[i + 1] - start[i]); }
};

// What the sort writes into a line besides moving it, read with its key:
// the number column 0 shows (shownNumber; -1 when the line has no column 0)
// and whether its unit begins with a blank.
struct Shown {
    int no;
    bool unitBlank;
    bool inputShown; // column 45 holds the decimal text of its input number (shownNumber)
};

// The keys of rows 1..count and what each row shows, in one pass over the
// rows (the pass waits on memory: each cell read here is read once).
CodeOrderKeys codeOrderKeys(const Rows &rows, int count, std::vector<Shown> &shown) {
    CodeOrderKeys k;
    k.text.resize(qsizetype(count) * 48); // grows where the keys are longer
    k.start.reserve(size_t(count) + 1);
    k.input.reserve(static_cast<size_t>(count));
    shown.resize(static_cast<size_t>(count));
    qsizetype used = 0;
    QChar *out = k.text.data();
    for (int r = 1; r <= count; ++r) {
        prefetchLine(rows, r, count, No, Kind, InputNo);
        const QStringList &l = rows[r];
        k.start.push_back(used);
        for (int c : kCodeOrderColumns) {
            if (c >= l.size()) continue;
            const QString &s = l.at(c);
            const qsizetype n = s.size();
            if (used + n > k.text.size()) {
                k.text.resize(std::max(2 * k.text.size(), used + n));
                out = k.text.data();
            }
            // Mostly a few characters: copied four at a time, without a call.
            const QChar *from = s.constData();
            QChar *to = out + used;
            qsizetype j = 0;
            for (; j + 4 <= n; j += 4) std::memcpy(to + j, from + j, 4 * sizeof(QChar));
            for (; j < n; ++j) to[j] = from[j];
            used += n;
        }
        const QString &input = cellOf(l, InputNo);
        const qint64 digits = digitsValue(input);
        k.input.push_back(digits >= 0 ? digits : inputNumberOr0(l));
        // As shownNumber would tell: no leading zero, at most nine digits.
        const bool inputShown = digits > 0 && input.size() <= 9 && input.front() != u'0';
        const bool unitBlank = l.size() > Unit && beginsWithBlank(l.at(Unit));
        shown[size_t(r - 1)] = {l.size() > No ? shownNumber(l.at(No)) : -1, unitBlank, inputShown};
    }
    k.text.resize(used);
    k.start.push_back(used);
    return k;
}


// Positions in the sorted order of the last sort for the lines in `keys`
// (for equal key and input number, the first of them), or nothing when a
// line is new to it.
// When every line of the last sort had an input number of its own, none far
// above the count: the place in its order of each number (-1 for none).
std::optional<std::vector<int>> placesOfLastSort(const CodeOrderKeys &lastSorted, int count) {
    if (int(lastSorted.input.size()) != count || count < 1) return std::nullopt;
    const qint64 bound = 4 * qint64(count) + 64;
    for (qint64 v : lastSorted.input)
        if (v < 0 || v > bound) return std::nullopt;
    std::vector<int> placeOf(size_t(*std::max_element(lastSorted.input.begin(), lastSorted.input.end())) + 1, -1);
    for (int i = 0; i < count; ++i) {
        int &p = placeOf[size_t(lastSorted.input[size_t(i)])];
        if (p >= 0) return std::nullopt;
        p = i;
    }
    return placeOf;
}

std::optional<std::vector<int>> ranksFromLastSort(const CodeOrderKeys &lastSorted, const CodeOrderKeys &keys,
                                                  int count) {
    if (int(lastSorted.input.size()) != count) return std::nullopt;
    std::vector<int> rank(size_t(count), -1);

    // Mostly every line has an input number of its own, none far above the
    // count: the place of a number is then read from a table, and the line
    // found there is the only one that can match.
    if (const std::optional<std::vector<int>> placeOf = placesOfLastSort(lastSorted, count)) {
        for (int i = 0; i < count; ++i) {
            const qint64 v = keys.input[size_t(i)];
            const int p = v >= 0 && v < qint64(placeOf->size()) ? (*placeOf)[size_t(v)] : -1;
            if (p < 0 || keys.key(i) != lastSorted.key(p)) return std::nullopt;
            rank[size_t(i)] = p;
        }
        return rank;
    }

    QHash<std::pair<QStringView, qint64>, int> rankOf;
    rankOf.reserve(count);
    for (int i = count - 1; i >= 0; --i) rankOf.insert({lastSorted.key(i), lastSorted.input[size_t(i)]}, i);
    for (int i = 0; i < count; ++i) {
        const auto it = rankOf.constFind({keys.key(i), keys.input[size_t(i)]});
        if (it == rankOf.constEnd()) return std::nullopt;
        rank[size_t(i)] = *it;
    }
    return rank;
}

// The lines of the last sort again, each with an input number of its own
// (as the views give them, going back and forth between input order and
// code order): the place of each line in the last sort's order, found by its
// input number and checked against the key the last sort kept for it, read
// straight from the rows without writing the keys out; with what each line
// shows and its input number. Nothing when a line is not one of them.
std::optional<std::vector<int>> placesFromRows(const CodeOrderKeys &lastSorted, const Rows &rows, int count,
                                               std::vector<Shown> &shown, std::vector<qint64> &input) {
    const std::optional<std::vector<int>> placeOf = placesOfLastSort(lastSorted, count);
    if (!placeOf) return std::nullopt;
    std::vector<int> place(static_cast<size_t>(count));
    std::vector<bool> taken(static_cast<size_t>(count));
    shown.resize(static_cast<size_t>(count));
    input.resize(static_cast<size_t>(count));
    for (int r = 1; r <= count; ++r) {
        prefetchLine(rows, r, count, No, Kind, InputNo);
        const QStringList &l = rows[size_t(r)];
        const QString &in = cellOf(l, InputNo);
        const qint64 digits = digitsValue(in);
        const qint64 v = digits >= 0 ? digits : inputNumberOr0(l);
        const int p = v >= 0 && v < qint64(placeOf->size()) ? (*placeOf)[size_t(v)] : -1;
        if (p < 0 || taken[size_t(p)]) return std::nullopt;
        const QStringView key = lastSorted.key(p);
        qsizetype at = 0;
        for (int c : kCodeOrderColumns) {
            if (c >= l.size()) continue;
            const QString &cell = l.at(c);
            const qsizetype n = cell.size();
            if (n > key.size() - at) return std::nullopt;
            // Mostly a few characters: compared four at a time, without a call.
            const QChar *a = cell.constData(), *b = key.data() + at;
            qsizetype j = 0;
            for (; j + 4 <= n; j += 4) {
                quint64 x, y;
                std::memcpy(&x, a + j, sizeof x);
                std::memcpy(&y, b + j, sizeof y);
                if (x != y) return std::nullopt;
            }
            for (; j < n; ++j)
                if (a[j] != b[j]) return std::nullopt;
            at += n;
        }
        if (at != key.size()) return std::nullopt;
        taken[size_t(p)] = true;
        place[size_t(r - 1)] = p;
        input[size_t(r - 1)] = v;
        const bool inputShown = digits > 0 && in.size() <= 9 && in.front() != u'0';
        const bool unitBlank = l.size() > Unit && beginsWithBlank(l.at(Unit));
        shown[size_t(r - 1)] = {l.size() > No ? shownNumber(l.at(No)) : -1, unitBlank, inputShown};
    }
    return place;
}

// True when no two lines have the same rank: the ranks alone then give the order.
bool distinct(const std::vector<int> &rank) {
    std::vector<bool> taken(rank.size());
    for (int r : rank) {
        if (taken[size_t(r)]) return false;
        taken[size_t(r)] = true;
    }
    return true;
}

// Hands each row of `which` to `visit(row, r)`, which reads cells `cells`
// of it; these are fetched ahead, as the rows lie anywhere in memory.
template <typename Visit>
void visitRows(const Rows &rows, const std::vector<int> &which, std::initializer_list<int> cells, Visit visit) {
    for (size_t j = 0; j < which.size(); ++j) {
        if (j + 4 < which.size()) {
            const QStringList &l = rows[size_t(which[j + 4])];
            for (int c : cells)
                if (c < l.size()) __builtin_prefetch(l.constData() + c);
        }
        if (j + 2 < which.size()) {
            const QStringList &l = rows[size_t(which[j + 2])];
            for (int c : cells)
                if (c < l.size()) __builtin_prefetch(l.at(c).constData());
        }
        visit(rows[size_t(which[j])], j);
    }
}

// A line as the sort moves it: what orders it cheaply, and its key, side by
// side, so that the merges read memory in order.
struct SortItem {
    quint64 order; // the rank from the last sort, or the letters and digits the key begins with
    const QChar *key;
    int size; // of the key
    int line;
};

// A stable merge of the runs [a, mid) and [mid, end) into `out`. The keys
// of a run lie anywhere in memory once the runs are merged runs: those a few
// items ahead in each run are asked for while the merge compares.
template <typename Less>
void mergeRuns(const SortItem *a, const SortItem *mid, const SortItem *end, SortItem *out, Less less) {
    constexpr int ahead = 8;
    // A key takes about two cache lines; its first difference from another lies mostly in the second.
    auto fetch = [](const SortItem &i) {
        __builtin_prefetch(i.key);
        __builtin_prefetch(reinterpret_cast<const char *>(i.key) + 64);
    };
    const SortItem *b = mid;
    for (int i = 0; i < ahead; ++i) {
        if (a + i < mid) fetch(a[i]);
        if (b + i < end) fetch(b[i]);
    }
    while (a < mid && b < end) {
        if (less(*b, *a)) {
            *out++ = *b++;
            if (b + ahead < end) fetch(b[ahead]);
        } else {
            *out++ = *a++;
            if (a + ahead < mid) fetch(a[ahead]);
        }
    }
    out = std::copy(a, mid, out);
    std::copy(b, end, out);
}

} // namespace

// The keys of the last code-order sort, in their sorted order, and the
// deciding ranks of the characters met so far.
struct CodeOrderMemory::Held {
    CodeOrderKeys lastSorted;
    std::optional<DecidingRanks> deciding;
};

CodeOrderMemory::CodeOrderMemory() = default;
CodeOrderMemory::~CodeOrderMemory() = default;
void CodeOrderMemory::clear() { held_.reset(); }

est::Change codeOrder(const Rows &rows, int count) {
    CodeOrderMemory once;
    return codeOrder(rows, count, once);
}

est::Change codeOrder(const Rows &rows, int count, CodeOrderMemory &memory) {
    if (!memory.held_) memory.held_ = std::make_unique<CodeOrderMemory::Held>();
    CodeOrderKeys &lastSorted = memory.held_->lastSorted;
    count = std::min<int>(count, int(rows.size()) - 1);
    est::Change sorted;
    if (count < 1) return sorted;
    std::vector<Shown> shown;
    std::vector<qint64> input; // of each line
    // idx[p]: the line that goes to place p.
    std::vector<int> idx(static_cast<size_t>(count));
    if (const std::optional<std::vector<int>> places = placesFromRows(lastSorted, rows, count, shown, input)) {
        // The lines of the last sort, each met once: each goes back to its place.
        for (int i = 0; i < count; ++i) idx[size_t((*places)[size_t(i)])] = i;
    } else {
        const Ranks &rank = alnumRanks();
        const CodeOrderKeys keys = codeOrderKeys(rows, count, shown);
        input = keys.input;
        std::vector<QString> whole(static_cast<size_t>(count));
        auto wholeOf = [&](int i) -> const QString & {
            if (whole[size_t(i)].isNull()) whole[size_t(i)] = rows[size_t(i) + 1].join(QChar(0x1f)) + QChar(0x1f);
            return whole[size_t(i)];
        };
        auto byWhole = [&](int a, int b) { return QString::compare(wholeOf(a), wholeOf(b), Qt::CaseSensitive) < 0; };

        std::iota(idx.begin(), idx.end(), 0);
        auto inLastOrder = [&] {
            if (keys.input != lastSorted.input || keys.start != lastSorted.start || keys.text != lastSorted.text)
                return false;
            for (int i = 1; i < count; ++i)
                if (keys.input[size_t(i)] == keys.input[size_t(i) - 1] && keys.key(i) == keys.key(i - 1) &&
                    byWhole(i, i - 1))
                    return false;
            return true;
        };
        if (inLastOrder()) {
            // The lines stand as the last sort left them.
        } else {
            const std::optional<std::vector<int>> ranks = ranksFromLastSort(lastSorted, keys, count);
            if (ranks && distinct(*ranks)) {
                // The lines of the last sort, each met once: each goes back to its
                // place, and the keys in their order are those of the last sort.
                for (int i = 0; i < count; ++i) idx[size_t((*ranks)[size_t(i)])] = i;
            } else {
                std::vector<SortItem> items(static_cast<size_t>(count));
                if (ranks) {
                    // Equal ranks hold equal keys and input numbers: the whole line decides.
                    for (int i = 0; i < count; ++i) items[size_t(i)] = {quint64((*ranks)[size_t(i)]), nullptr, 0, i};
                    std::stable_sort(items.begin(), items.end(), [&](const SortItem &a, const SortItem &b) {
                        if (a.order != b.order) return a.order < b.order;
                        return byWhole(a.line, b.line);
                    });
                } else {
                    // A stable merge sort of the runs already in order: mostly the
                    // lines are in code order or nearly so, and a run costs one
                    // comparison a line. Compared directly, the locale order stops at
                    // the first difference, where a sort key would collate every
                    // character first.
                    for (int i = 0; i < count; ++i) {
                        const QStringView k = keys.key(i);
                        items[size_t(i)] = {alnumPrefix(k, rank), k.data(), int(k.size()), i};
                    }
                    std::optional<DecidingRanks> &made = memory.held_->deciding;
                    if (!made) made.emplace();
                    DecidingRanks &deciding = *made;
                    auto less = [&](const SortItem &a, const SortItem &b) {
                        if (int c = byAlnumPrefix(a.order, b.order)) return c < 0;
                        const QStringView ka(a.key, a.size), kb(b.key, b.size);
                        const int first = byFirstDifference(ka, kb, deciding);
                        if (first == -1 || first == 1) return first < 0;
                        if (first == 0)
                            if (int c = txt::compareText(ka, kb)) return c < 0;
                        if (keys.input[size_t(a.line)] != keys.input[size_t(b.line)])
                            return keys.input[size_t(a.line)] < keys.input[size_t(b.line)];
                        return byWhole(a.line, b.line);
                    };
                    std::vector<int> bounds{0};
                    for (int i = 1; i < count; ++i)
                        if (less(items[size_t(i)], items[size_t(i) - 1])) bounds.push_back(i);
                    bounds.push_back(count);
                    std::vector<SortItem> merged(bounds.size() > 2 ? size_t(count) : 0);
                    while (bounds.size() > 2) {
                        std::vector<int> next{0};
                        for (size_t k = 0; k + 1 < bounds.size(); k += 2) {
                            const int lo = bounds[k], mid = bounds[k + 1],
                                      hi = k + 2 < bounds.size() ? bounds[k + 2] : mid;
                            mergeRuns(items.data() + lo, items.data() + mid, items.data() + hi, merged.data() + lo,
                                      less);
                            next.push_back(hi);
                        }
                        items.swap(merged);
                        bounds.swap(next);
                    }
                }
                for (int i = 0; i < count; ++i) idx[size_t(i)] = items[size_t(i)].line;

                CodeOrderKeys inOrder;
                inOrder.text.resize(keys.text.size());
                inOrder.start.reserve(keys.start.size());
                inOrder.input.reserve(keys.input.size());
                QChar *out = inOrder.text.data();
                for (int i : idx) {
                    inOrder.start.push_back(out - inOrder.text.constData());
                    const QStringView k = keys.key(i);
                    out = std::copy_n(k.data(), k.size(), out);
                    inOrder.input.push_back(keys.input[size_t(i)]);
                }
                inOrder.start.push_back(inOrder.text.size());
                lastSorted = std::move(inOrder);
            }
        }
    }

    bool moved = false;
    for (int p = 0; p < count && !moved; ++p) moved = idx[size_t(p)] != p;
    if (moved) {
        sorted.lineOrder.resize(size_t(count));
        for (int p = 0; p < count; ++p) sorted.lineOrder[size_t(p)] = idx[size_t(p)] + 1;
    }
    // Column 0 is renumbered and a unit's leading blank goes only where the
    // line shows otherwise: an unchanged line keeps its storage, and is not read again.
    std::vector<int> change, from; // the rows p + 1 written, and the row each stands in now
    for (int p = 0; p < count; ++p) {
        const Shown &s = shown[size_t(idx[size_t(p)])];
        if ((s.no >= 0 && s.no != p + 1) || s.unitBlank) {
            change.push_back(p + 1);
            from.push_back(idx[size_t(p)] + 1);
        }
    }
    // The number a line gets is mostly the input number of another line,
    // whose column 45 shows it: that text is shared rather than written again.
    std::vector<int> rowOfInput; // by number 1..count: the row showing it in column 45 after the sort, or 0
    if (!change.empty()) {
        rowOfInput.assign(size_t(count) + 1, 0);
        for (int p = 0; p < count; ++p) {
            const int i = idx[size_t(p)];
            const qint64 v = input[size_t(i)];
            if (shown[size_t(i)].inputShown && v <= count) rowOfInput[size_t(v)] = p + 1;
        }
    }
    sorted.lines.reserve(change.size());
    visitRows(rows, from, {No, Unit}, [&](const QStringList &l, size_t j) {
        const int r = change[j];
        const Shown &s = shown[size_t(idx[size_t(r - 1)])];
        if (s.no >= 0 && s.no != r) {
            const int shownIn = rowOfInput[size_t(r)];
            sorted.line(No, r, shownIn > 0 ? rows[size_t(idx[size_t(shownIn - 1)]) + 1].at(InputNo) : numberText(r));
        }
        if (s.unitBlank) sorted.line(Unit, r, l.at(Unit).mid(1));
    });
    return sorted;
}

est::Change inputOrder(const Rows &rows, int count) {
    count = std::min<int>(count, int(rows.size()) - 1);
    est::Change sorted;
    if (count < 1) return sorted;
    struct Line {
        qint64 input;
        int row;
    };
    std::vector<Line> k;
    k.reserve(static_cast<size_t>(count));
    std::vector<int> shown(size_t(count) + 1, -1); // shownNumber of column 45 by row before the sort, -1: no such cell
    for (int r = 1; r <= count; ++r) {
        prefetchLine(rows, r, count, InputNo, InputNo);
        const QStringList &l = rows[size_t(r)];
        k.push_back({inputNumber(l), r}); // may throw
        if (l.size() > InputNo) shown[size_t(r)] = shownNumber(l.at(InputNo));
    }
    // Mostly every line has an input number of its own, none far above the
    // count: their order is then read from a table of the numbers.
    auto inTable = [&] {
        const qint64 bound = 4 * qint64(count) + 64;
        qint64 top = 0;
        for (const Line &l : k) {
            if (l.input < 0 || l.input > bound) return false;
            top = std::max(top, l.input);
        }
        std::vector<int> rowOf(size_t(top) + 1, 0);
        for (const Line &l : k) {
            int &r = rowOf[size_t(l.input)];
            if (r != 0) return false;
            r = l.row;
        }
        size_t j = 0;
        for (qint64 v = 0; v <= top; ++v)
            if (rowOf[size_t(v)] != 0) k[j++] = {v, rowOf[size_t(v)]};
        return true;
    };
    if (!inTable())
        std::stable_sort(k.begin(), k.end(), [](const Line &a, const Line &b) { return a.input < b.input; });
    bool moved = false;
    for (int i = 0; i < count && !moved; ++i) moved = k[size_t(i)].row != i + 1;
    if (moved) {
        sorted.lineOrder.reserve(size_t(count));
        for (const Line &l : k) sorted.lineOrder.push_back(l.row);
    }
    // Column 45 is renumbered where it shows otherwise: an unchanged line keeps its storage.
    for (int i = 0; i < count; ++i) {
        const int s = shown[size_t(k[size_t(i)].row)];
        if (s >= 0 && s != i + 1) sorted.line(InputNo, i + 1, numberText(i + 1));
    }
    return sorted;
}
bool holdsNumber(const QString &s) { return digitsValue(s) >= 0 || txt::parseInt(s.trimmed()).has_value(); }

std::vector<int> linesWithoutItem(const Rows &rows, int count) {
    std::vector<int> out;
    count = std::min<int>(count, int(rows.size()) - 1);
    for (int r = 1; r <= count; ++r) {
        prefetchLine(rows, r, count, No, Item);
        // The work item first: a line mostly has one, and the few texts of
        // the items are at hand where the numbers of column 0 are not.
        const QStringList &l = rows[size_t(r)];
        if (txt::isBlank(cellOf(l, Item)) && holdsNumber(cellOf(l, No))) out.push_back(r);
    }
    return out;
}

namespace {

// After lines went from among rows 1..n, their numbers (column 0) close up
// again: each becomes its place among the numbers left, so that a line's
// number stays its row in code order in either order of the view. Numbers
// that are not distinct whole numbers are left as they are. Row r holds the
// line of rows[at[r]].
void closeUpNumbers(const Rows &rows, const std::vector<int> &at, int n, est::Change &c) {
    std::vector<std::pair<qint64, int>> numbers;
    numbers.reserve(size_t(n));
    for (int r = 1; r <= n; ++r) {
        const qint64 v = digitsValue(cellOf(rows[size_t(at[size_t(r)])], No));
        if (v < 0) return;
        numbers.emplace_back(v, r);
    }
    std::sort(numbers.begin(), numbers.end());
    if (std::adjacent_find(numbers.begin(), numbers.end(),
                           [](const auto &a, const auto &b) { return a.first == b.first; }) != numbers.end())
        return;
    for (int i = 0; i < n; ++i)
        if (numbers[size_t(i)].first != i + 1) c.line(No, numbers[size_t(i)].second, numberText(i + 1));
}

} // namespace

est::Change countLines(const Rows &rows) {
    auto empty = [](const QString &s) { return txt::isBlank(s) || s == QStringLiteral("無し"); };
    est::Change c;
    const int last = int(rows.size()) - 1;
    // at[r]: the row whose line row r holds once the lines are closed up;
    // the emptied rows go after them.
    std::vector<int> at(size_t(std::max(last, 0)) + 1);
    std::iota(at.begin(), at.end(), 0);
    std::vector<int> emptied;
    int n = 0;
    bool numberedGone = false;
    for (int r = 1; r <= last; ++r) {
        prefetchLine(rows, r, last, No, Item);
        const QStringList &l = rows[size_t(r)];
        if (empty(cellOf(l, No)) || empty(cellOf(l, Item))) {
            numberedGone = numberedGone || !txt::isBlank(cellOf(l, No));
            emptied.push_back(r);
            continue;
        }
        ++n;
        if (n != r) std::swap(at[size_t(n)], at[size_t(r)]);
    }
    bool moved = false;
    for (int r = n + 1; r <= last && !moved; ++r) moved = at[size_t(r)] != r;
    if (moved) c.lineOrder.assign(at.begin() + 1, at.end());
    // The emptied rows, each where the order leaves it.
    if (!emptied.empty()) {
        std::vector<int> placeOf(at.size());
        for (int r = 1; r <= last; ++r) placeOf[size_t(at[size_t(r)])] = r;
        for (int from : emptied) {
            const QStringList &l = rows[size_t(from)];
            for (int col = 0; col < l.size(); ++col)
                if (!l.at(col).isEmpty()) c.line(col, placeOf[size_t(from)], QString());
        }
    }
    if (numberedGone) closeUpNumbers(rows, at, n, c);
    c.lineCount = n;
    return c;
}

QString rangeText(const Rows &rows, int c1, int r1, int c2, int r2) {
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    QStringList lines;
    for (int r = r1; r <= r2; ++r) {
        QStringList cells;
        const QStringList empty;
        const QStringList &l = (r >= 0 && r < int(rows.size())) ? rows[r] : empty;
        for (int c = c1; c <= c2; ++c) cells << at(l, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString priceKey(const QStringList &l) { return joinedKey(l, {C, O, D, Name, Spec1, Spec2}); }
QString rateKey(const QStringList &l) {
    return joinedKey(l, {C, O, D, E, Serial, Name, Spec1, Spec2, ConstClass, Kind});
}
QString dragKey(const QStringList &l) {
    return joinedKey(l, {C, O, D, E, Serial, Name, Spec1, Spec2, ConstClass, Kind, LabourFactor});
}
bool isLumpSum(const QStringList &l) { return at(l, Unit).trimmed() == kLumpSum; }

Look cellLook(int col, int row, const QString &cell, bool inputOrder) {
    Look k;
    k.text = cell;
    if (row == 0) {
        k.align = 2;
        return k;
    }
    // Column 34, unused by line rows, takes the look of the derived columns before it.
    constexpr int derivedEnd = Consumables + 1;
    if (col == No) k.color = 0x0000FF;
    else if ((col >= Item && col <= Serial) || (col >= CorrQty && col <= derivedEnd) || col == InputNo)
        k.color = 0xFF0000;
    else if (inputOrder) k.color = 0x269720;

    if (col == No || (col >= C && col <= E) || col == Spec2 || col == Unit || col == ConstClass || col == Kind ||
        col == InputNo)
        k.align = 2;
    else if (col == Qty || col == Price || (col >= LabourFactor && col <= ItemRow)) k.align = 1;
    else k.align = 0;

    const bool formatted = col == Qty || col == Price || col == SupplyRate || col == AccessoryRate ||
                           col == PaintingUnit || col == CompRate || col == SubmRate ||
                           (col >= Labour && col <= derivedEnd);
    if (formatted) k.text = txt::formatHash2(cell);
    return k;
}

} // namespace views
