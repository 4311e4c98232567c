#include "sheet/rows.h"

#include "platform/text.h"

#include <cmath>

namespace sheet {

bool isEmptyCell(const QString &s) { return txt::isBlank(s); }

QString sectionTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

bool isSectionTag(const QString &cell) { return cell.startsWith(kSectionPrefix); }

QString cellAt(const Rows &rows, int col, int row) {
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= rows[size_t(row)].size()) return QString();
    return rows[size_t(row)][col];
}

void setCellAt(Rows &rows, int col, int row, const QString &s) {
    if (row < 0 || col < 0) return;
    if (row >= int(rows.size())) rows.resize(size_t(row) + 1);
    QStringList &r = rows[size_t(row)];
    if (r.size() < std::max(ColumnCount, col + 1)) r.resize(std::max(ColumnCount, col + 1));
    r[col] = s;
}

int findRow(const Rows &rows, int col, const QString &text) {
    for (int r = 1; r < int(rows.size()); ++r)
        if (cellAt(rows, col, r) == text) return r;
    return -1;
}

QString amountText(double v) { return txt::realToStr(v); }


} // namespace sheet
