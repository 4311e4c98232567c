/*
 * Gives the line rows their titles, shown columns, kinds, codes and serials, builds the keys that
 * match lines with each other, and closes up the rows when lines are deleted. A key joins the
 * non-empty cells of chosen columns without a separator; the material key can also be hashed or
 * compared without building it. The functions keep nothing between calls: the two deletions change
 * the row store they are given and return the new line count, which the caller has to store.
 */
#include "model/line.h"

#include "platform/numbers.h"

#include <algorithm>

namespace line {

// Columns given no text here keep an empty title.
QStringList headers() {
    QStringList h(ColumnCount);
    const char *const texts[] = {"No.",      "工事項目", "C",        "O",           "D",          "E",
                                 "-",        "品名",     "規格１",   "規格２",      "数量",       "単位",
                                 "単価",     "施工区分", "品種区分", "歩掛",        "補給率",     "付属率",
                                 "取付材率", "塗装費",   "天井歩掛", "圧縮率",      "提出率",     "補正数量",
                                 "労務費",   "付属品費", "取付材費", "積算塗装費",  "天井開口費", "積算金額",
                                 "圧縮金額", "提出単価", "提出金額", "雑材消耗品費"};
    // Reads by column number, so `texts` needs one entry for each column 0..Consumables, in column
    // order; a column added in that range needs its text at the same place.
    for (int c = 0; c <= Consumables; ++c) h[c] = QString::fromUtf8(texts[c]);
    h[ItemCode] = QStringLiteral("項目固有番号");
    h[BaseComp] = QStringLiteral("基圧縮");
    h[BaseSubm] = QStringLiteral("基提出");
    h[CopperFactor] = QStringLiteral("銅ベース掛率");
    h[ItemRow] = QStringLiteral("項目No.");
    h[InputNo] = QStringLiteral("入力No.");
    return h;
}

QStringList loadedHeaders() {
    QStringList h = headers();
    h[BaseComp] = QStringLiteral("基圧縮率");
    h[BaseSubm] = QStringLiteral("基提出率");
    h[CopperFactor] = QString();
    return h;
}

// Uses the BaseComp column for another title than headers() does, and leaves ItemCode, BaseSubm
// and CopperFactor untitled.
QStringList itemViewHeaders() {
    const QStringList all = headers();
    QStringList h(ColumnCount);
    for (int c = 0; c <= Consumables; ++c) h[c] = all[c];
    h[BaseComp] = QStringLiteral("雑材消耗品率");
    h[ItemRow] = all[ItemRow];
    h[InputNo] = all[InputNo];
    return h;
}

// Treats Name..Consumables and BaseComp..CopperFactor as unbroken runs of column numbers, so a
// column inserted inside a run is shown as well.
bool shownInWholeView(int col) {
    return col == No || (col >= Name && col <= Consumables) || (col >= BaseComp && col <= CopperFactor) ||
           col == InputNo;
}

bool shownInItemView(int col) { return (col >= Name && col <= Consumables) || col == InputNo; }

QStringList kinds() {
    return {kNormal,       kRelocation,     kRemoval,  kConnectionOnly, kRemoveReinstall,
            kBuildingWork, kClientSupplied, kSeparate, kAnnotation};
}

// An empty cell counts as 0; a text that is no whole number throws from txt::toInt().
int codeNumber(const QString &c) {
    if (isEmptyCell(c)) return 0;
    const qint64 v = txt::toInt(c);
    // toInt() gives 64 bits, so the range is checked before narrowing: 2147483648 throws instead
    // of wrapping to a negative code.
    if (v > 2147483647 || v < -2147483647 - 1)
        throw txt::ConvertError(QStringLiteral("'%1' は有効な整数値ではありません。").arg(c).toStdString());
    return int(v);
}

// The row number comes first, then the counter, filled with zeros on the left to four characters:
// row 3 with counter "12" gives "312", then "0312". A longer result is not cut: row 12 with "345"
// stays "12345".
QString serialFor(int itemRow, const QString &counter) {
    QString s = QString::number(itemRow) + normalizedCell(counter);
    if (s.size() < 4) s = QString(4 - s.size(), u'0') + s;
    return s;
}

namespace {

// Empty cells leave no trace, so "A", "", "B" and "A", "B", "" both give "AB".
template <class Cells>
QString joinColumns(const Cells &cellAt, const int *cols, int n) {
    QString k;
    k.reserve(64);
    for (int i = 0; i < n; ++i) {
        const QString c = cellAt(cols[i]);
        if (!isEmptyCell(c)) k += c;
    }
    return k;
}

bool sameCell(const QString &a, const QString &b) { return normalizedCell(a) == normalizedCell(b); }

} // namespace

QString lineKey(const QStringList &cells) {
    // value() gives an empty string past the end of the row, so a short row yields the key of one
    // padded with empty cells.
    return joinColumns([&](int c) { return cells.value(c); }, kKeyColumns, int(std::size(kKeyColumns)));
}

// The name and the two specs are compared cell by cell after normalizing, while the key columns
// are compared only as one joined text.
bool likeLines(const QStringList &a, const QStringList &b) {
    return lineKey(a) == lineKey(b) && sameCell(a.value(Name), b.value(Name)) &&
           sameCell(a.value(Spec1), b.value(Spec1)) && sameCell(a.value(Spec2), b.value(Spec2));
}

QString materialKey(const QStringList &cells) {
    QString k;
    materialKeyInto(cells, k);
    return k;
}

void materialKeyInto(const QStringList &cells, QString &key) {
    // resize(0) lets the string keep its buffer, so a caller that passes the same `key` for many
    // rows saves allocations.
    key.resize(0);
    for (int c : kMaterialKeyColumns)
        if (c < cells.size() && !isEmptyCell(cells.at(c))) key += cells.at(c);
}

namespace {

// isEmptyCell, with the common cells decided by their first character.
inline bool emptyCell(const QString &s) { return s.isEmpty() || (s.front() == u' ' && isEmptyCell(s)); }

} // namespace

// Must skip and order the cells just as materialKeyInto() does, so that equal keys give equal
// hashes. Different keys can share a hash, so a match still has to be confirmed with
// sameMaterialKey().
quint64 materialKeyHash(const QStringList &cells) {
    // FNV-1a over the characters of the key, so that the hash is the key's
    // whatever columns its characters stand in.
    quint64 h = 0xcbf29ce484222325ull;
    for (int c : kMaterialKeyColumns) {
        if (c >= cells.size()) continue;
        const QString &s = cells.at(c);
        if (emptyCell(s)) continue;
        const QChar *p = s.constData();
        for (qsizetype i = 0, n = s.size(); i < n; ++i) h = (h ^ p[i].unicode()) * 0x100000001b3ull;
    }
    return h;
}

// Compares column by column first, which settles equal rows without building a key; only rows that
// differ somewhere pay for the two joined keys. "AB", "C" and "A", "BC" differ by column, yet both
// join to "ABC" and count as the same.
bool sameMaterialKey(const QStringList &a, const QStringList &b) {
    // Stands in for a cell past the end of a short row, so that the references below have a
    // lasting string to bind to.
    static const QString none;
    bool columnsEqual = true;
    for (int c : kMaterialKeyColumns) {
        const QString &x = c < a.size() ? a.at(c) : none;
        const QString &y = c < b.size() ? b.at(c) : none;
        if (txt::equalText(x, y)) continue;
        if (emptyCell(x) && emptyCell(y)) continue;
        columnsEqual = false;
        break;
    }
    // Keys are joined without a separator: texts split otherwise over the
    // columns can still make one key.
    return columnsEqual || materialKey(a) == materialKey(b);
}

int deleteLine(model::Rows &rows, int row, int count) {
    const int last = int(rows.size()) - 1;
    // The title row, a row past the count and a row past the store are refused: nothing moves and
    // the count comes back unchanged.
    if (row < 1 || row > count || row > last) return count;
    for (int r = row; r < last; ++r) {
        QStringList &dst = rows[size_t(r)];
        const QStringList &src = rows[size_t(r + 1)];
        const int n = int(std::min(dst.size(), src.size()));
        for (int c = 1; c < n; ++c) dst[c] = src[c];
        // Where the row below is narrower, the cells it lacks are emptied, or the deleted line's
        // texts would remain in them.
        for (int c = std::max(1, n); c < dst.size(); ++c) dst[c] = QString();
    }
    QStringList &end = rows[size_t(last)];
    for (int c = 1; c < end.size(); ++c) end[c] = QString();
    // Column 0 did not move up with the rest, so the number left over is that of the old last
    // line: with 3 lines, deleting any one clears No in row 3.
    if (count <= last && rows[size_t(count)].size() > No) rows[size_t(count)][No].clear();
    return count - 1;
}

// Gives in one pass what deleteLine() gives row by row. `descending` must run strictly downward,
// without duplicates, and hold only rows 1..count that the store has: the walk matches each entry
// once, and the new count subtracts them all.
int deleteLines(model::Rows &rows, const std::vector<int> &descending, int count) {
    if (descending.empty()) return count;
    const int last = int(rows.size()) - 1;
    const int lowest = descending.back();
    // Columns 1.. of the rows kept close up; the rows left at the end are
    // emptied.
    int dst = lowest;
    auto gone = descending.rbegin(); // ascending
    // With rows 4 and 2 deleted from a store whose last row is 5, row 3 moves to 2 and row 5 to 3;
    // `dst` ends at 4, so rows 4 and 5 are emptied below.
    for (int src = lowest; src <= last; ++src) {
        if (gone != descending.rend() && *gone == src) {
            ++gone;
            continue;
        }
        if (dst != src) {
            QStringList &to = rows[size_t(dst)];
            QStringList &from = rows[size_t(src)];
            // A row moved from is either overwritten by a later one or emptied after the loop, so
            // no moved-out string is left behind. The loop runs over the width of `to`, so `from`
            // must be at least as wide.
            for (qsizetype c = 1; c < to.size(); ++c) to[c] = std::move(from[c]);
        }
        ++dst;
    }
    for (int r = dst; r <= last; ++r) {
        QStringList &end = rows[size_t(r)];
        for (qsizetype c = 1; c < end.size(); ++c) end[c] = QString();
    }
    // Column 0 stays in place; each deletion empties it in the row of the
    // count it leaves.
    const int k = int(descending.size());
    // With 5 lines and 2 deleted, No is cleared in rows 5 and 4, and 3 is returned.
    for (int i = 0; i < k; ++i) {
        const int row = count - i;
        if (row <= last && rows[size_t(row)].size() > No) rows[size_t(row)][No].clear();
    }
    return count - k;
}

} // namespace line
