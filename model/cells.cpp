/*
 * Writes single cells of a row store and holds two different tests for an empty cell.
 */
#include "model/cells.h"

#include "platform/numbers.h"

namespace model {

void setCellAt(Rows &rows, int col, int row, const QString &s) {
    if (row < 0 || row >= int(rows.size()) || col < 0) return;
    QStringList &r = rows[size_t(row)];
    if (col >= r.size()) return;
    // Reading through at() does not detach a shared row.
    if (r.at(col) != s) r[col] = s;
}

bool isEmptyCell(const QString &s) { return txt::isBlank(s); }

bool isEmptyOrOneBlank(const QString &s) { return s.isEmpty() || s == QLatin1String(" "); }

} // namespace model
