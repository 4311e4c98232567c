#include "sheet/rows.h"

#include "platform/numbers.h"

namespace sheet {

QString sectionTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

QString summaryTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

Row &rowAt(Rows &rows, int row) {
    // Rows before it that nothing wrote stay empty; a row is made in place
    // in the sheet's store, its cells beyond its size empty already.
    if (size_t(row) >= rows.size()) rows.resize(size_t(row) + 1);
    Row &r = rows[size_t(row)];
    if (r.size() < ColumnCount) r.resize(ColumnCount);
    return r;
}

void writeCell(Rows &rows, int col, int row, Cell c) {
    // A row holds ColumnCount cells at most, as the grid shows.
    if (row < 0 || col < 0 || col >= ColumnCount) return;
    rowAt(rows, row)[col].swap(c);
}

int findRow(const Rows &rows, int col, const QString &text) {
    for (int r = 1; r < int(rows.size()); ++r)
        if (cellAt(rows, col, r) == text) return r;
    return -1;
}

bool showsNothing(const Rows &rows, int row) {
    for (int col : {Name, Spec, Qty, Unit, SubmUnitPrice, SubmAmount, Remark})
        if (!txt::isBlank(cellAt(rows, col, row).text())) return false;
    return true;
}

QString amountText(double v) { return txt::realToStr(v); }

} // namespace sheet
