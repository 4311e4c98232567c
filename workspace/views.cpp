#include "workspace/views.h"

#include "platform/collation.h"
#include "platform/formats.h"
#include "platform/numbers.h"
#include "model/document.h"
#include "model/sheetrow.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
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
[[gnu::always_inline]] inline const QString &cellOf(const QStringList &r, int c) {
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

// Only blanks, or nothing: txt::isBlank, inline, as the passes over every
// line test a cell or two of each.
inline bool blank(const QString &s) {
    for (QChar c : s)
        if (c != u' ') return false;
    return true;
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
// The ASCII ranks and one character of each rank, in their order: taken
// from the collator once, as alnumRanks.
struct AsciiGroups {
    std::array<quint8, 128> rank{};
    std::vector<QChar> groups;
};
const AsciiGroups &asciiGroups() {
    static const AsciiGroups made = [] {
        auto collate = [](QChar a, QChar b) { return txt::collateText(QStringView(&a, 1), QStringView(&b, 1)); };
        std::vector<QChar> chars;
        for (char16_t c = 0x20; c < 0x7f; ++c) {
            // A character the collator would skip decides nothing.
            const QString zero = QStringLiteral("0");
            if (txt::collateText(QString(QChar(c)) + zero, zero) == 0 || txt::collateText(zero + QChar(c), zero) == 0)
                continue;
            chars.push_back(QChar(c));
        }
        std::stable_sort(chars.begin(), chars.end(), [&](QChar a, QChar b) { return collate(a, b) < 0; });
        AsciiGroups g;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i == 0 || collate(chars[i - 1], chars[i]) != 0) g.groups.push_back(chars[i]);
            g.rank[chars[i].unicode()] = quint8(2 * g.groups.size());
        }
        return g;
    }();
    return made;
}

class DecidingRanks {
public:
    DecidingRanks() : ascii_(asciiGroups().rank), groups_(asciiGroups().groups) {}
    quint8 operator()(char16_t c) {
        if (c < 0x80) return ascii_[c];
        if (wide_.empty()) wide_ = wideTable();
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
    const std::array<quint8, 128> &ascii_;
    const std::vector<QChar> &groups_; // one character of each ASCII rank, in their order
    std::vector<quint8> wide_;         // made at the first character beyond ASCII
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

// What the sort writes into a line besides moving it: the number column 0
// shows (shownNumber; -1 when the line has no column 0) and whether its
// unit begins with a blank; with its input number.
struct Shown {
    int no;
    bool unitBlank;
    bool inputShown; // column 45 holds the decimal text of its input number (shownNumber)
};

// What line l shows and its input number.
Shown shownOf(const QStringList &l, qint64 &input) {
    const QString &in = cellOf(l, InputNo);
    const qint64 digits = digitsValue(in);
    input = digits >= 0 ? digits : inputNumberOr0(l);
    // As shownNumber would tell: no leading zero, at most nine digits.
    const bool inputShown = digits > 0 && in.size() <= 9 && in.front() != u'0';
    const bool unitBlank = l.size() > Unit && beginsWithBlank(l.at(Unit));
    return {l.size() > No ? shownNumber(l.at(No)) : -1, unitBlank, inputShown};
}

// The keys of rows 1..count and what each row shows, in one pass over the
// rows: each cell is read once.
CodeOrderKeys codeOrderKeys(const Rows &rows, int count, std::vector<Shown> &shown) {
    CodeOrderKeys k;
    k.text.resize(qsizetype(count) * 48); // grows where the keys are longer
    k.start.reserve(size_t(count) + 1);
    k.input.resize(static_cast<size_t>(count));
    shown.resize(static_cast<size_t>(count));
    qsizetype used = 0;
    QChar *out = k.text.data();
    for (int r = 1; r <= count; ++r) {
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
            std::copy_n(s.constData(), n, out + used);
            used += n;
        }
        shown[size_t(r - 1)] = shownOf(l, k.input[size_t(r - 1)]);
    }
    k.text.resize(used);
    k.start.push_back(used);
    return k;
}

// The order of two whole lines as that of their cells each followed by
// U+001F, joined, compared by UTF-16 code units: the tie-break of lines equal
// in key and input number. Compared cell by cell, without joining them.
bool wholeLineBefore(const QStringList &a, const QStringList &b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype c = 0; c < n; ++c) {
        const QString &x = a.at(c), &y = b.at(c);
        if (x.size() == y.size() && x == y) continue;
        const qsizetype m = std::min(x.size(), y.size());
        const qsizetype i = firstDifference(QStringView(x).utf16(), QStringView(y).utf16(), m);
        if (i < m) return x.at(i).unicode() < y.at(i).unicode();
        // One cell begins the other: the shorter one's separator meets the
        // longer one's next character. A separator in a cell (which no
        // entry gives) is left to the joined texts.
        const char16_t next = (x.size() < y.size() ? y : x).at(m).unicode();
        if (next == 0x1f) {
            auto whole = [](const QStringList &l) { return l.join(QChar(0x1f)) + QChar(0x1f); };
            return QString::compare(whole(a), whole(b), Qt::CaseSensitive) < 0;
        }
        return x.size() < y.size() ? 0x1f < next : next < 0x1f;
    }
    return a.size() < b.size();
}

// A line as the sort moves it: what orders it cheaply, and its key, side by
// side, so that the merges read memory in order.
struct SortItem {
    quint64 order; // the letters and digits the key begins with
    const QChar *key;
    int size; // of the key
    int line;
};

// A stable merge of the runs [a, mid) and [mid, end) into `out`.
template <typename Less>
void mergeRuns(const SortItem *a, const SortItem *mid, const SortItem *end, SortItem *out, Less less) {
    const SortItem *b = mid;
    while (a < mid && b < end) {
        if (less(*b, *a)) *out++ = *b++;
        else *out++ = *a++;
    }
    out = std::copy(a, mid, out);
    std::copy(b, end, out);
}

// The code order of rows 1..count: idx[p] the line (0-based) that goes to
// place p; with what each line shows, its input number, and for each place
// whether its line ties with the one before (the same key and input number).
void sortByCode(const Rows &rows, int count, std::vector<int> &idx, std::vector<Shown> &shown,
                std::vector<qint64> &input, std::vector<bool> &tied) {
    const Ranks &rank = alnumRanks();
    const CodeOrderKeys keys = codeOrderKeys(rows, count, shown);
    input = keys.input;
    std::vector<SortItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QStringView k = keys.key(i);
        items[size_t(i)] = {alnumPrefix(k, rank), k.data(), int(k.size()), i};
    }
    DecidingRanks deciding;
    auto less = [&](const SortItem &a, const SortItem &b) {
        if (int c = byAlnumPrefix(a.order, b.order)) return c < 0;
        const QStringView ka(a.key, a.size), kb(b.key, b.size);
        const int first = byFirstDifference(ka, kb, deciding);
        if (first == -1 || first == 1) return first < 0;
        if (first == 0)
            if (int c = txt::compareText(ka, kb)) return c < 0;
        if (keys.input[size_t(a.line)] != keys.input[size_t(b.line)])
            return keys.input[size_t(a.line)] < keys.input[size_t(b.line)];
        return wholeLineBefore(rows[size_t(a.line) + 1], rows[size_t(b.line) + 1]);
    };
    // A stable merge sort of the runs already in order: mostly the lines are
    // in code order or nearly so, and a run costs one comparison a line.
    // Compared directly, the locale order stops at the first difference,
    // where a sort key would collate every character first.
    std::vector<int> bounds{0};
    for (int i = 1; i < count; ++i)
        if (less(items[size_t(i)], items[size_t(i) - 1])) bounds.push_back(i);
    bounds.push_back(count);
    std::vector<SortItem> merged(bounds.size() > 2 ? size_t(count) : 0);
    while (bounds.size() > 2) {
        std::vector<int> next{0};
        for (size_t k = 0; k + 1 < bounds.size(); k += 2) {
            const int lo = bounds[k], mid = bounds[k + 1], hi = k + 2 < bounds.size() ? bounds[k + 2] : mid;
            mergeRuns(items.data() + lo, items.data() + mid, items.data() + hi, merged.data() + lo, less);
            next.push_back(hi);
        }
        items.swap(merged);
        bounds.swap(next);
    }
    idx.resize(static_cast<size_t>(count));
    tied.assign(static_cast<size_t>(count), false);
    for (int p = 0; p < count; ++p) {
        idx[size_t(p)] = items[size_t(p)].line;
        if (p > 0) {
            const int a = idx[size_t(p) - 1], b = idx[size_t(p)];
            tied[size_t(p)] = keys.input[size_t(a)] == keys.input[size_t(b)] && keys.key(a) == keys.key(b);
        }
    }
}

} // namespace

// The lines as the last sort left them, by their revisions, and which of
// them tie with the line before; what the sort found, until its change is
// written.
struct CodeOrderMemory::Held {
    std::vector<uint64_t> revisions; // of the lines by place, once kept
    std::vector<bool> tied;          // by place
    int pendingCount = -1;           // the count of the sort not yet kept, -1: none
};

CodeOrderMemory::CodeOrderMemory() : held_(std::make_unique<Held>()) {}
CodeOrderMemory::~CodeOrderMemory() = default;
void CodeOrderMemory::clear() { *held_ = Held(); }

void CodeOrderMemory::keep(const est::Document &doc, int count) {
    Held &h = *held_;
    const bool sorted = h.pendingCount >= 1 && h.pendingCount == count && int(h.tied.size()) == count &&
                        doc.lineRevisions().size() == doc.lines().size() && count < int(doc.lines().size());
    h.pendingCount = -1;
    if (!sorted) {
        clear();
        return;
    }
    h.revisions.assign(doc.lineRevisions().begin() + 1, doc.lineRevisions().begin() + 1 + count);
}

namespace {

// The places of the last sort for rows 1..count, when these hold the lines
// it left, each once, by their revisions (a line written since has another),
// and the lines that tie still stand in the order of their whole lines.
bool placesFromMemory(const CodeOrderMemory::Held &h, const est::Document &doc, int count, std::vector<int> &idx) {
    if (int(h.revisions.size()) != count || doc.lineRevisions().size() != doc.lines().size() ||
        count >= int(doc.lines().size()))
        return false;
    idx.assign(size_t(count), -1);
    std::vector<std::pair<uint64_t, int>> byRevision; // (revision, place), made at the first line out of its place
    for (int r = 1; r <= count; ++r) {
        const uint64_t rev = doc.lineRevisions()[size_t(r)];
        int p = r - 1;
        if (h.revisions[size_t(p)] != rev) {
            if (byRevision.empty()) {
                byRevision.resize(size_t(count));
                for (int q = 0; q < count; ++q) byRevision[size_t(q)] = {h.revisions[size_t(q)], q};
                std::sort(byRevision.begin(), byRevision.end());
            }
            const auto it = std::lower_bound(byRevision.begin(), byRevision.end(), std::pair<uint64_t, int>(rev, 0));
            if (it == byRevision.end() || it->first != rev) return false;
            p = it->second;
        }
        if (idx[size_t(p)] >= 0) return false;
        idx[size_t(p)] = r - 1;
    }
    for (int p = 1; p < count; ++p)
        if (h.tied[size_t(p)] &&
            wholeLineBefore(doc.lines()[size_t(idx[size_t(p)]) + 1], doc.lines()[size_t(idx[size_t(p) - 1]) + 1]))
            return false;
    return true;
}

// The change that puts the lines in the order idx and writes what the sort writes.
est::Change orderChange(const Rows &rows, int count, const std::vector<int> &idx, const std::vector<Shown> &shown,
                        const std::vector<qint64> &input) {
    est::Change sorted;
    bool moved = false;
    for (int p = 0; p < count && !moved; ++p) moved = idx[size_t(p)] != p;
    if (moved) {
        sorted.lineOrder.resize(size_t(count));
        for (int p = 0; p < count; ++p) sorted.lineOrder[size_t(p)] = idx[size_t(p)] + 1;
    }
    // Column 0 is renumbered and a unit's leading blank goes only where the
    // line shows otherwise: an unchanged line keeps its storage.
    std::vector<int> change; // the rows p + 1 written
    for (int p = 0; p < count; ++p) {
        const Shown &s = shown[size_t(idx[size_t(p)])];
        if ((s.no >= 0 && s.no != p + 1) || s.unitBlank) change.push_back(p + 1);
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
    for (int r : change) {
        const QStringList &l = rows[size_t(idx[size_t(r - 1)]) + 1];
        const Shown &s = shown[size_t(idx[size_t(r - 1)])];
        if (s.no >= 0 && s.no != r) {
            const int shownIn = rowOfInput[size_t(r)];
            sorted.line(No, r, shownIn > 0 ? rows[size_t(idx[size_t(shownIn - 1)]) + 1].at(InputNo) : numberText(r));
        }
        if (s.unitBlank) sorted.line(Unit, r, l.at(Unit).mid(1));
    }
    return sorted;
}

} // namespace

est::Change codeOrder(const Rows &rows, int count) {
    count = std::min<int>(count, int(rows.size()) - 1);
    if (count < 1) return {};
    std::vector<int> idx;
    std::vector<Shown> shown;
    std::vector<qint64> input;
    std::vector<bool> tied;
    sortByCode(rows, count, idx, shown, input, tied);
    return orderChange(rows, count, idx, shown, input);
}

est::Change codeOrder(const est::Document &doc, int count, CodeOrderMemory &memory) {
    const Rows &rows = doc.lines();
    count = std::min<int>(count, int(rows.size()) - 1);
    CodeOrderMemory::Held &h = *memory.held_;
    if (count < 1) {
        memory.clear();
        return {};
    }
    std::vector<int> idx;
    std::vector<Shown> shown(static_cast<size_t>(count));
    std::vector<qint64> input(static_cast<size_t>(count));
    if (placesFromMemory(h, doc, count, idx)) {
        // The lines the last sort left, each back in its place; what the
        // sort writes is read from them: the input numbers only where a
        // number of column 0 is to be written (mostly none is).
        bool renumbered = false;
        for (int p = 0; p < count; ++p) {
            const QStringList &l = rows[size_t(idx[size_t(p)]) + 1];
            Shown &s = shown[size_t(idx[size_t(p)])];
            s.no = l.size() > No ? shownNumber(l.at(No)) : -1;
            s.unitBlank = l.size() > Unit && beginsWithBlank(l.at(Unit));
            renumbered = renumbered || (s.no >= 0 && s.no != p + 1);
        }
        if (renumbered)
            for (int r = 1; r <= count; ++r) shown[size_t(r - 1)] = shownOf(rows[size_t(r)], input[size_t(r - 1)]);
        // Tied places stay tied: the keys and input numbers are those met.
    } else {
        memory.clear();
        sortByCode(rows, count, idx, shown, input, h.tied);
    }
    h.pendingCount = count;
    return orderChange(rows, count, idx, shown, input);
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
        // The work item first: a line mostly has one, and the few texts of
        // the items are at hand where the numbers of column 0 are not.
        const QStringList &l = rows[size_t(r)];
        if (blank(cellOf(l, Item)) && holdsNumber(cellOf(l, No))) out.push_back(r);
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
    auto empty = [](const QString &s) { return blank(s) || (s.size() == 2 && s.front() == u'無' && s.back() == u'し'); };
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
        const QStringList &l = rows[size_t(r)];
        if (empty(cellOf(l, No)) || empty(cellOf(l, Item))) {
            numberedGone = numberedGone || !blank(cellOf(l, No));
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
