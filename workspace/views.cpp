#include "workspace/views.h"

#include "platform/text.h"
#include "sheet/rows.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <optional>
#include <span>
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

qint64 inputNumberOr0(const QStringList &line) {
    const QString s = at(line, InputNo);
    if (txt::isBlank(s)) return 0;
    return txt::parseInt(s).value_or(0);
}

} // namespace

QString codeOrderKey(const QStringList &l) { return joined(l, kCodeOrderColumns); }

qint64 inputNumber(const QStringList &line) {
    const QString s = at(line, InputNo);
    if (txt::isBlank(s)) return 0;
    return txt::toInt(s);
}

namespace {

// The locale order of the ASCII letters and digits, as ranks 1..36 (letters
// in either case alike), taken from the collator itself. Each of them
// collates as one weight of its own, which no neighbour changes: two texts
// equal up to a letter or digit where they differ, in ranks or in case, are
// ordered by the first rank that differs, whatever follows.
const std::array<quint8, 128> &alnumRanks() {
    static const std::array<quint8, 128> ranks = [] {
        std::vector<QChar> chars;
        for (char c = '0'; c <= '9'; ++c) chars.push_back(QLatin1Char(c));
        for (char c = 'A'; c <= 'Z'; ++c) chars.push_back(QLatin1Char(c));
        for (char c = 'a'; c <= 'z'; ++c) chars.push_back(QLatin1Char(c));
        auto collate = [](QChar a, QChar b) { return txt::collateText(QStringView(&a, 1), QStringView(&b, 1)); };
        std::stable_sort(chars.begin(), chars.end(), [&](QChar a, QChar b) { return collate(a, b) < 0; });
        std::array<quint8, 128> r{};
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
quint64 alnumPrefix(QStringView s) {
    const auto &rank = alnumRanks();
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

// True when s is n written in decimal, as QString::number writes it.
bool isDecimal(const QString &s, int n) {
    char buf[12];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    return s == QLatin1String(buf, res.ptr - buf);
}

// The order of two texts where it shows at the first character in which they
// differ: both a letter or digit, of different ranks (after the same
// characters, a letter or digit collates alike whatever came before). -1 or
// 1, or 0 where the texts must be collated.
int byFirstDifference(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const auto [pa, pb] = std::mismatch(a.begin(), a.begin() + n, b.begin());
    if (pa == a.begin() + n) return 0;
    const char16_t ca = pa->unicode(), cb = pb->unicode();
    if (ca >= 128 || cb >= 128) return 0;
    const quint8 ra = alnumRanks()[ca], rb = alnumRanks()[cb];
    if (ra == 0 || rb == 0 || ra == rb) return 0;
    return ra < rb ? -1 : 1;
}

// The code-order keys of rows 1..count side by side in one buffer.
struct CodeOrderKeys {
    QString text;
    std::vector<qsizetype> start; // key i is text[start[i], start[i + 1])
    std::vector<qint64> input;

    QStringView key(int i) const { return QStringView(text).sliced(start[i], start[i + 1] - start[i]); }
};

CodeOrderKeys codeOrderKeys(const Rows &rows, int count) {
    CodeOrderKeys k;
    qsizetype n = 0;
    for (int r = 1; r <= count; ++r)
        for (int c : kCodeOrderColumns)
            if (c < rows[r].size()) n += rows[r].at(c).size();
    k.text.resize(n);
    k.start.reserve(size_t(count) + 1);
    k.input.reserve(size_t(count));
    QChar *out = k.text.data();
    for (int r = 1; r <= count; ++r) {
        sheet::prefetchAhead(rows, r, count);
        k.start.push_back(out - k.text.constData());
        for (int c : kCodeOrderColumns)
            if (c < rows[r].size()) out = std::copy_n(rows[r].at(c).constData(), rows[r].at(c).size(), out);
        k.input.push_back(inputNumberOr0(rows[r]));
    }
    k.start.push_back(n);
    return k;
}

// The keys of the last code-order sort, in their sorted order. The views
// sort the same lines again and again, back and forth between input order
// and code order, so the order of lines whose key and input number were met
// last time is known: only lines equal in both need comparing again.
thread_local CodeOrderKeys lastSorted;

// Positions in the sorted order of the last sort for the lines in `keys`,
// or nothing when a line is new to it.
std::optional<std::vector<int>> ranksFromLastSort(const CodeOrderKeys &keys, int count) {
    if (int(lastSorted.input.size()) != count) return std::nullopt;
    QHash<std::pair<QStringView, qint64>, int> rankOf;
    rankOf.reserve(count);
    for (int i = count - 1; i >= 0; --i) rankOf.insert({lastSorted.key(i), lastSorted.input[i]}, i);
    std::vector<int> rank(count);
    for (int i = 0; i < count; ++i) {
        const auto it = rankOf.constFind({keys.key(i), keys.input[i]});
        if (it == rankOf.constEnd()) return std::nullopt;
        rank[i] = *it;
    }
    return rank;
}

} // namespace

void sortCodeOrder(Rows &rows, int count) {
    count = std::min<int>(count, int(rows.size()) - 1);
    if (count < 1) return;
    const CodeOrderKeys keys = codeOrderKeys(rows, count);
    std::vector<QString> whole(count);
    auto wholeOf = [&](int i) -> const QString & {
        if (whole[i].isNull()) whole[i] = rows[i + 1].join(QChar(0x1f)) + QChar(0x1f);
        return whole[i];
    };
    auto byWhole = [&](int a, int b) { return QString::compare(wholeOf(a), wholeOf(b), Qt::CaseSensitive) < 0; };
    auto before = [&](int a, int b) {
        if (int c = byFirstDifference(keys.key(a), keys.key(b))) return c < 0;
        if (int c = txt::compareText(keys.key(a), keys.key(b))) return c < 0;
        if (keys.input[a] != keys.input[b]) return keys.input[a] < keys.input[b];
        return byWhole(a, b);
    };

    std::vector<int> idx(count);
    std::iota(idx.begin(), idx.end(), 0);
    bool moved = false;
    auto inLastOrder = [&] {
        if (keys.input != lastSorted.input || keys.start != lastSorted.start || keys.text != lastSorted.text)
            return false;
        for (int i = 1; i < count; ++i)
            if (keys.input[i] == keys.input[i - 1] && keys.key(i) == keys.key(i - 1) && byWhole(i, i - 1)) return false;
        return true;
    };
    if (inLastOrder()) {
        // The lines stand as the last sort left them.
    } else {
        // What is sorted: the line's place with what orders it cheaply, side by
        // side, so that the merges below read memory in order.
        struct Item {
            quint64 order; // the rank from the last sort, or the letters and digits the key begins with
            int line;
        };
        std::vector<Item> items(count);
        if (const auto rank = ranksFromLastSort(keys, count)) {
            // Equal ranks hold equal keys and input numbers: the whole line decides.
            for (int i = 0; i < count; ++i) items[i] = {quint64((*rank)[i]), i};
            std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
                if (a.order != b.order) return a.order < b.order;
                return byWhole(a.line, b.line);
            });
        } else {
            // A stable merge sort of the runs already in order: mostly the
            // lines are in code order or nearly so, and a run costs one
            // comparison a line. Compared directly, the locale order stops at
            // the first difference, where a sort key would collate every
            // character first.
            for (int i = 0; i < count; ++i) items[i] = {alnumPrefix(keys.key(i)), i};
            auto less = [&](const Item &a, const Item &b) {
                if (int c = byAlnumPrefix(a.order, b.order)) return c < 0;
                return before(a.line, b.line);
            };
            std::vector<int> bounds{0};
            for (int i = 1; i < count; ++i)
                if (less(items[i], items[i - 1])) bounds.push_back(i);
            bounds.push_back(count);
            std::vector<Item> merged(bounds.size() > 2 ? count : 0);
            while (bounds.size() > 2) {
                std::vector<int> next{0};
                for (size_t k = 0; k + 1 < bounds.size(); k += 2) {
                    const int lo = bounds[k], mid = bounds[k + 1], hi = k + 2 < bounds.size() ? bounds[k + 2] : mid;
                    std::merge(items.begin() + lo, items.begin() + mid, items.begin() + mid, items.begin() + hi,
                               merged.begin() + lo, less);
                    next.push_back(hi);
                }
                items.swap(merged);
                bounds.swap(next);
            }
        }
        for (int i = 0; i < count; ++i) {
            idx[i] = items[i].line;
            moved = moved || idx[i] != i;
        }

        CodeOrderKeys sorted;
        sorted.text.resize(keys.text.size());
        sorted.start.reserve(keys.start.size());
        sorted.input.reserve(keys.input.size());
        QChar *out = sorted.text.data();
        for (int i : idx) {
            sorted.start.push_back(out - sorted.text.constData());
            const QStringView k = keys.key(i);
            out = std::copy_n(k.data(), k.size(), out);
            sorted.input.push_back(keys.input[i]);
        }
        sorted.start.push_back(sorted.text.size());
        lastSorted = std::move(sorted);
    }

    if (moved) {
        std::vector<QStringList> lines;
        lines.reserve(count);
        for (int i : idx) lines.push_back(std::move(rows[i + 1]));
        for (int i = 0; i < count; ++i) rows[i + 1] = std::move(lines[i]);
    }
    for (int i = 0; i < count; ++i) {
        sheet::prefetchAhead(rows, i + 1, count);
        QStringList &l = rows[i + 1];
        if (l.size() > No && !isDecimal(l.at(No), i + 1))
            l[No] = QString::number(i + 1); // an unchanged line keeps its storage
        if (l.size() > Unit && l.at(Unit).startsWith(QLatin1Char(' '))) l[Unit].remove(0, 1);
    }
}

void sortInputOrder(Rows &rows, int count) {
    count = std::min<int>(count, int(rows.size()) - 1);
    if (count < 1) return;
    std::vector<std::pair<qint64, int>> k;
    k.reserve(count);
    for (int r = 1; r <= count; ++r) k.emplace_back(inputNumber(rows[r]), r); // may throw: nothing moved yet
    std::stable_sort(k.begin(), k.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QStringList> sorted;
    sorted.reserve(count);
    for (const auto &p : k) sorted.push_back(std::move(rows[p.second]));
    for (int i = 0; i < count; ++i) {
        rows[i + 1] = std::move(sorted[i]);
        if (rows[i + 1].size() > InputNo) {
            const QString no = QString::number(i + 1);
            if (rows[i + 1].at(InputNo) != no) rows[i + 1][InputNo] = no; // an unchanged line keeps its storage
        }
    }
}

int deleteLine(Rows &rows, int row, int count) {
    const int last = int(rows.size()) - 1;
    if (row < 1 || row > count || row > last) return count;
    for (int r = row; r <= last; ++r) {
        QStringList &dst = rows[r];
        for (int c = 1; c < dst.size(); ++c) dst[c] = r < last ? at(rows[r + 1], c) : QString();
    }
    if (count <= last && rows[count].size() > No) rows[count][No].clear();
    return count - 1;
}

bool holdsNumber(const QString &s) { return txt::parseInt(s.trimmed()).has_value(); }

std::vector<int> linesWithoutItem(const Rows &rows, int count) {
    std::vector<int> out;
    count = std::min<int>(count, int(rows.size()) - 1);
    for (int r = 1; r <= count; ++r)
        if (holdsNumber(at(rows[r], No)) && txt::isBlank(at(rows[r], Item))) out.push_back(r);
    return out;
}

int countLines(Rows &rows) {
    auto empty = [](const QString &s) { return txt::isBlank(s) || s == QStringLiteral("無し"); };
    int n = 0;
    for (int r = 1; r < int(rows.size()); ++r) {
        QStringList &l = rows[r];
        if (empty(at(l, No)) || empty(at(l, Item))) {
            for (auto &c : l) c.clear();
            continue;
        }
        ++n;
        if (n != r) std::swap(rows[n], l);
    }
    return n;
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
