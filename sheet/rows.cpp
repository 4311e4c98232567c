#include "sheet/rows.h"

#include "platform/numbers.h"

namespace sheet {

QString sectionTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

QString summaryTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

Row &rowAt(Rows &rows, int row) {
    if (row >= int(rows.size())) {
        // Rows before it that nothing wrote stay empty; the row is made at
        // its size, in one allocation.
        if (size_t(row) > rows.size()) rows.resize(size_t(row));
        return rows.emplace_back(qsizetype(ColumnCount));
    }
    Row &r = rows[size_t(row)];
    if (r.isEmpty()) r = Row(ColumnCount); // one allocation of its size
    else if (r.size() < ColumnCount) r.resize(ColumnCount);
    return r;
}

void writeCell(Rows &rows, int col, int row, Cell c) {
    if (row < 0 || col < 0) return;
    Row &r = rowAt(rows, row);
    if (r.size() <= col) r.resize(col + 1);
    r[col].swap(c);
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
