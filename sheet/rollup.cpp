#include "sheet/rollup.h"

#include "platform/numbers.h"

#include <algorithm>

namespace sheet {

namespace {

// An amount of the sheet: empty counts 0; fractions are kept.
double amountCell(const Cell &c) { return cellValue(c); }

} // namespace

void rollUpHierarchy(Rows &rows, int treeCount) {
    // Bottom-up over the tree order: when an item is reached, below[k] holds
    // the rolled-up totals of the items at level k that follow it in its
    // subtree, so its direct sub-items (and any deeper item left without a
    // parent in between) are exactly below[level + 1 ..].
    constexpr int kLevels = 5;
    double below[kLevels + 2] = {};
    const int last = int(rows.size()) - 1;
    for (int t = std::min(treeCount, last); t >= 1; --t) {
        const int level = std::clamp(int(wholeOf(cellAt(rows, C, t))), 1, kLevels);
        const double own = amountCell(cellAt(rows, SubmAmount, t));
        double subs = 0;
        for (int k = level + 1; k <= kLevels; ++k) {
            subs += below[k];
            below[k] = 0;
        }
        const double total = own + subs;
        if (subs != 0) writeCell(rows, SubmAmount, t, Cell::amount(total));
        below[level] += total;
        writeCell(rows, RowKey, t, Cell::section(t));
    }
    for (int r = treeCount + 3; r <= last; ++r) {
        if (cellAt(rows, Name, r) == kItemTotal && readsZero(cellAt(rows, SubmAmount, r))) {
            writeCell(rows, SubmAmount, r, zeroCell());
            writeCell(rows, Qty, r, oneCell());
            writeCell(rows, Unit, r, kLumpUnit);
        }
    }
}

int breakdownPages(const Rows &rows, int treeCount) {
    int pages = 0, i = 0;
    bool inside = false;
    for (int j = std::max(treeCount + 2, 0); j < int(rows.size()); ++j) {
        // The row's cells read in place (an empty one past its end).
        const Row &row = rows[size_t(j)];
        auto cell = [&row](int col) -> const Cell & { return col < row.size() ? row.at(col) : kNoSheetCell; };
        const QString &name = cell(Name).written(); // a label, never a figure
        bool counted = true;
        if (equalText(name, kGrandTotal)) {
            i = 0;
            inside = false;
        }
        const Cell &key = cell(RowKey);
        if (isSectionTag(key)) {
            ++pages;
            i = 0;
            inside = true;
        }
        const bool noRemark = cell(Remark).isEmpty();
        if (noRemark &&
            (readsZero(cell(SubmRate)) || readsZero(cell(SubmAmount))))
            counted = false;
        if (inside && counted) ++i;
        if (equalText(name, kItemTotal)) {
            i = 0;
            inside = false;
        }
        if (inside && i == kPageRows) {
            ++pages;
            i = 0;
        }
    }
    return pages;
}

void writeSubtotals(Rows &rows) {
    // Nothing is written after the last subtotal row: the amounts below it
    // are not summed (a cell there that is no number would only end the pass).
    int last = int(rows.size()) - 1;
    while (last >= 1 && cellAt(rows, Name, last) != kSubtotal) --last;
    double s17 = 0, s20 = 0;
    for (int r = 1; r <= last; ++r) {
        const QString &name = cellAt(rows, Name, r).written();
        if (name == kGrandTotal || name == kItemTotal) {
            s17 = s20 = 0;
        } else if (name == kSubtotal) {
            writeCell(rows, CompAmount, r, Cell::amount(s17));
            writeCell(rows, SubmAmount, r, Cell::amount(s20));
            s17 = s20 = 0;
        } else {
            s17 += amountCell(cellAt(rows, CompAmount, r));
            s20 += amountCell(cellAt(rows, SubmAmount, r));
        }
    }
}

} // namespace sheet
