/*
 * Brings rows from a stock file or from an estimate into one common layout, lists and filters
 * them, and merges the marked ones into the lines of an estimate. Both sources put the work item's
 * name into SourceItem and a copy of the quantity into QtyBackup; the item list and the filter
 * then work from SourceItem. In these tables row 0 is set apart and data starts at row 1, whereas
 * the marked rows are a plain list from 0. Registering works on a copy of the target's lines and
 * returns it with the new count and counter, so the caller's data is untouched if a number cannot
 * be converted.
 */
#include "catalog/stock.h"

#include "files/estimate_file.h"
#include "platform/numbers.h"

#include <algorithm>

namespace stock {

namespace {

// Rows may be shorter than the layout; a cell past the end reads as empty.
QString at(const QStringList &cells, int c) { return c < cells.size() ? cells[c] : QString(); }
QString norm(const QStringList &cells, int c) { return line::normalizedCell(at(cells, c)); }

// Builds a comparison key from the normalized cells in the order of the column list. Keys can be
// compared only if they come from the same list.
template <size_t N>
QString joined(const QStringList &cells, const int (&cols)[N]) {
    QString k;
    for (int c : cols) k += norm(cells, c);
    return k;
}

// Cuts long rows as well as filling short ones, so afterwards every column below n can be indexed
// directly.
QStringList padded(QStringList cells, int n) {
    while (cells.size() < n) cells.append(QString());
    while (cells.size() > n) cells.removeLast();
    return cells;
}

// A quantity of a merge: whole number, empty or blank 0.
qint64 wholeQuantity(const QString &s) { return txt::isBlank(s) ? 0 : txt::toInt(s); }

} // namespace

QStringList captions() {
    QStringList h(ColumnCount);
    const char *const texts[] = {"No.",      "  適用",   "C",        "O",           "D",          "E",
                                 "-",        "品名",     "規格１",   "規格２",      "数量",       "単位",
                                 "単価",     "施工区分", "品種区分", "歩掛",        "補給率",     "付属率",
                                 "取付材費", "塗装費",   "天井歩掛", "圧縮率",      "提出率",     "補正数量",
                                 "労務費",   "付属品費", "取付材費", "積算塗装費",  "天井開口費", "積算金額",
                                 "圧縮金額", "提出単価", "提出金額", "雑材消耗品費"};
    // Texts are matched to columns by position, so a column added up to Consumables needs its text
    // at the same place. The two captions below are set by column name after the loop, so that
    // they replace whatever it wrote there.
    for (int c = 0; c <= line::Consumables; ++c) h[c] = QString::fromUtf8(texts[c]);
    h[line::ItemRow] = QStringLiteral("項目No.");
    h[line::InputNo] = QStringLiteral("No.");
    return h;
}

int columnWidth(int col) {
    switch (col) {
    case Mark: return 68;
    case line::Name:
    case line::Spec1: return 280;
    case line::Spec2: return 100;
    case line::Qty:
    case line::Unit: return 45;
    case line::Price:
    case line::ConstClass:
    case line::Kind: return 90;
    case line::LabourFactor:
    case line::SupplyRate:
    case line::AccessoryRate: return 55;
    case line::MountingRate: return 70;
    case line::PaintingUnit: return 60;
    case line::CeilingFactor: return 70;
    // Columns not named above get no width: they stay in the table but take no room.
    default: return 0;
    }
}

// registerLines uses key A to find the line a stock row merges into, and key B to decide whether
// the row keeps its own serial.
QString keyA(const QStringList &cells) { return joined(cells, kKeyAColumns); }
QString keyB(const QStringList &cells) { return joined(cells, kKeyBColumns); }

Rows readStockFile(const QStringList &textLines) {
    namespace kas = files::kas;
    // Header C cell 8: the number of work-item lines after the separator.
    const QString n8 = textLines.size() > kas::LineC ? kas::cellsOf(textLines[kas::LineC]).at(8) : QString();
    const qint64 n = txt::isBlank(n8) ? kas::DefaultItemRows : txt::toInt(n8);
    // The item count in the header decides where the material lines begin: with 20 items, 20 +
    // FirstItemLine lines are passed over.
    const qint64 skip = n + kas::FirstItemLine; // header lines, separator, work-item lines

    Rows rows;
    rows.push_back(padded(textLines.isEmpty() ? QStringList() : kas::cellsOf(textLines[0]), ColumnCount));
    for (qint64 k = std::max<qint64>(skip, 1); k < textLines.size(); ++k) {
        QStringList r = padded(kas::cellsOf(textLines[int(k)]), ColumnCount);
        // The item name moves to SourceItem before its old cell is cleared. The item the row will
        // belong to is set only on registering.
        r[SourceItem] = r[line::Item];
        r[line::Item] = QString();
        r[QtyBackup] = r[line::Qty];
        rows.push_back(r);
    }
    while (rows.size() < 2) rows.push_back(QStringList(ColumnCount));
    // Even an empty file yields row 0 and one blank row, so row 1 can be indexed.
    return rows;
}

QStringList fromEstimateLine(const QStringList &lineCells) {
    QStringList r = padded(lineCells, ColumnCount);
    r[Mark] = QString();
    // Read from the original cells rather than from r, so the clearing of columns in r cannot
    // affect the copies.
    r[QtyBackup] = at(lineCells, line::Qty);
    r[SourceItem] = at(lineCells, line::Item);
    r[FilterList] = QString();
    return r;
}

QStringList sourceItems(const Rows &source) {
    QStringList items;
    for (size_t r = 1; r < source.size(); ++r) {
        const QString it = at(source[r], SourceItem);
        // Names keep the order in which they first appear; blank ones and repeats are dropped.
        if (txt::isBlank(it) || items.contains(it)) continue;
        items.append(it);
    }
    return items;
}

Rows shownRows(const Rows &source, const QString &filter) {
    // The result has as many rows as the source. Filtering rows of items A, B, A by A fills rows 1
    // and 2 and leaves row 3 blank, so a filtered row number is no source row number; with all
    // items shown the two agree.
    Rows shown(source.size(), QStringList(ShownColumns));
    size_t next = 1;
    for (size_t r = 1; r < source.size(); ++r) {
        const bool all = filter == kAllItems;
        if (!all && at(source[r], SourceItem) != filter) continue;
        QStringList &dst = shown[all ? r : next++];
        for (int c = 0; c < ShownColumns; ++c) dst[c] = norm(source[r], c);
    }
    return shown;
}

std::optional<int> firstWithoutQuantity(const Rows &marked) {
    // A quantity of "0" is not blank and passes, and annotations need none. The result is an index
    // into the marked list.
    for (size_t i = 0; i < marked.size(); ++i)
        if (at(marked[i], line::Kind) != line::kAnnotation && txt::isBlank(at(marked[i], line::Qty))) return int(i);
    return std::nullopt;
}

Registered registerLines(const Target &t, const Rows &marked) {
    Registered out;
    out.lines = t.lines;
    out.count = t.count;
    out.counter = t.counter;
    Rows &lines = out.lines;
    if (lines.empty()) lines.push_back(QStringList(line::ColumnCount));
    for (QStringList &l : lines) l = padded(l, line::ColumnCount);

    // Rows are taken in order against the growing list, so a marked row is also compared with
    // lines added earlier in the same call.
    for (const QStringList &stockRow : marked) {
        const QStringList s = padded(stockRow, ColumnCount);
        int target = out.count + 1;
        std::optional<int> like;
        QString quantity = s[line::Qty];

        if (s[line::Kind] != line::kAnnotation) {
            // The first line of the current item with the same key A, name and
            // specification 1 takes the quantity.
            const QString ka = keyA(s);
            for (int j = 1; j <= out.count; ++j) {
                const QStringList &lj = lines[size_t(j)];
                if (keyA(lj) != ka) continue;
                if (norm(lj, line::Name) != norm(s, line::Name) || norm(lj, line::Spec1) != norm(s, line::Spec1))
                    continue;
                if (lj[line::Item] != t.item) continue;
                like = j;
                break;
            }
            if (like) {
                target = *like;
                // A stock quantity of 4 onto a line holding 3 gives 7; a blank on either side
                // counts as 0.
                quantity = txt::intToStr(wholeQuantity(s[line::Qty]) + wholeQuantity(lines[size_t(target)][line::Qty]));
            }
        }

        if (size_t(target) >= lines.size()) lines.resize(size_t(target) + 1, QStringList(line::ColumnCount));
        // Taken only after the resize, which may move the rows and would leave an earlier
        // reference dangling.
        QStringList &row = lines[size_t(target)];
        if (!like) {
            row = QStringList(line::ColumnCount); // a new line starts clean
            row[line::No] = QString::number(target);
            row[line::InputNo] = QString::number(target);
        }
        row[line::Item] = t.item;
        row[line::ItemCode] = t.itemCode;
        for (int c = line::C; c <= line::Serial; ++c) row[c] = s[c];

        if (s[line::Serial] != line::kCatalogSerial) {
            // The serial is built from the counter's present value, which then moves on: a counter
            // of 5 is used as 5 and returned as 6.
            const qint64 c = txt::isBlank(out.counter) ? 0 : txt::toInt(out.counter);
            row[line::Serial] = line::serialFor(t.itemRow, txt::intToStr(c));
            out.counter = txt::intToStr(c + 1);
            out.counterChanged = true;
        }
        // A like line anywhere in the estimate: the stock line keeps its serial.
        const QString kb = keyB(s);
        // The count has not been raised yet, so a new line is not compared with itself.
        for (int j = 1; j <= out.count; ++j)
            if (keyB(lines[size_t(j)]) == kb) {
                for (int c = line::C; c <= line::Serial; ++c) row[c] = s[c];
                break;
            }

        for (int c = line::Name; c <= line::SubmRate; ++c) row[c] = s[c];
        // Must follow the copy above, which includes the quantity column and would overwrite the
        // merged sum.
        row[line::Qty] = quantity;
        row[line::ItemRow] = QString::number(t.itemRow);

        if (like) {
            ++out.merged;
        } else {
            ++out.count;
            ++out.added;
        }
    }
    return out;
}

} // namespace stock
