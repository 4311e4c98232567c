#include "sheet/rollup.h"

#include "platform/text.h"

#include <map>

namespace sheet {

namespace {

// Sums are 64-bit: an estimate may well exceed two thousand million yen.
qint64 wholeCell(const QString &s) {
    if (isEmptyCell(s)) return 0;
    return txt::toInt(s);
}

} // namespace

void rollUpHierarchy(Rows &rows, int treeCount) {
    std::map<qint64, qint64> acc;   // by key 10 x first digit + level
    const int last = int(rows.size()) - 1;
    for (int t = std::min(treeCount, last); t >= 1; --t) {
        const qint64 key = txt::toInt(cellAt(rows, Link, t) + cellAt(rows, C, t));
        const QString amount = cellAt(rows, SubmAmount, t);
        acc[key] += txt::toInt(amount);
        if (amount == QLatin1String("0")) {
            const qint64 below = acc[key + 1];
            acc[key] += below;
            if (below != 0) setCellAt(rows, SubmAmount, t, QString::number(below));
            acc[key + 1] = 0;
        }
        setCellAt(rows, RowKey, t, sectionTag(t));
    }
    for (int r = treeCount + 3; r <= last; ++r) {
        if (cellAt(rows, Name, r) == kItemTotal && cellAt(rows, SubmAmount, r) == QLatin1String("0")) {
            setCellAt(rows, SubmAmount, r, QStringLiteral("0"));
            setCellAt(rows, Qty, r, QStringLiteral("1"));
            setCellAt(rows, Unit, r, kLumpUnit);
        }
    }
}

int breakdownPages(const Rows &rows, int treeCount) {
    int pages = 0, i = 0;
    bool inside = false;
    for (int j = std::max(treeCount + 2, 0); j < int(rows.size()); ++j) {
        const QString name = cellAt(rows, Name, j);
        bool counted = true;
        if (name == kGrandTotal) {
            i = 0;
            inside = false;
        }
        const QString key = cellAt(rows, RowKey, j);
        if (!key.isEmpty() && key.startsWith(kSectionPrefix)) {
            ++pages;
            i = 0;
            inside = true;
        }
        const bool noRemark = cellAt(rows, Remark, j).isEmpty();
        if (noRemark && (cellAt(rows, SubmRate, j) == QLatin1String("0") ||
                         cellAt(rows, SubmAmount, j) == QLatin1String("0")))
            counted = false;
        if (inside && counted) ++i;
        if (name == kItemTotal) {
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
    qint64 s17 = 0, s20 = 0;
    for (int r = 1; r < int(rows.size()); ++r) {
        const QString name = cellAt(rows, Name, r);
        if (name == kGrandTotal || name == kItemTotal) {
            s17 = s20 = 0;
        } else if (name == kSubtotal) {
            setCellAt(rows, CompAmount, r, QString::number(s17));
            setCellAt(rows, SubmAmount, r, QString::number(s20));
            s17 = s20 = 0;
        } else {
            s17 += wholeCell(cellAt(rows, CompAmount, r));
            s20 += wholeCell(cellAt(rows, SubmAmount, r));
        }
    }
}

} // namespace sheet
