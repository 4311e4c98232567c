#include "sheet/rows.h"

#include "platform/text.h"

#include <cmath>

namespace sheet {

bool isEmptyCell(const QString &s) { return txt::isBlank(s); }

QString sectionTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

bool isSectionTag(const QString &cell) { return cell.startsWith(kSectionPrefix); }

QStringList &rowAt(Rows &rows, int row) {
    if (row >= int(rows.size())) rows.resize(size_t(row) + 1);
    QStringList &r = rows[size_t(row)];
    if (r.size() < ColumnCount) {
        // Growing an empty list by resize alone leaves room for ~40 cells.
        if (r.capacity() < ColumnCount) r.reserve(ColumnCount);
        r.resize(ColumnCount);
    }
    return r;
}

void setCellAt(Rows &rows, int col, int row, const QString &s) {
    if (row < 0 || col < 0) return;
    QStringList &r = rowAt(rows, row);
    if (r.size() <= col) r.resize(col + 1);
    r[col] = s;
}

int findRow(const Rows &rows, int col, const QString &text) {
    for (int r = 1; r < int(rows.size()); ++r)
        if (cellAt(rows, col, r) == text) return r;
    return -1;
}

QString amountText(double v) { return txt::realToStr(v); }


} // namespace sheet
