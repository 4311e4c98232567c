#include "catalog/maintenance.h"

#include "platform/rounding.h"
#include "model/money.h"

#include <cmath>

namespace catalog {

RowRange dataRange(int pressRow, int releaseRow, int rowCount) {
    if (pressRow == 0 || releaseRow == 0) return {};
    RowRange r{std::max(1, pressRow), std::min(releaseRow, rowCount - 1)};
    return r;
}

static void padRow(QStringList &row) {
    while (row.size() < kMaterialCols) row << QString();
}

bool insertMaterial(Rows &rows, int at) {
    const int count = int(rows.size());
    if (at < 1 || at > count) return false;
    QStringList added;
    for (int i = 0; i < kMaterialCols; ++i) added << QString();
    rows.push_back(added);
    const int last = count; // the new last row
    for (QStringList &r : rows) padRow(r);
    for (int r = last - 1; r >= at; --r)
        for (int c = mcName; c < kMaterialCols; ++c) rows[r + 1][c] = rows[r][c];
    if (at < last)
        for (int c = mcName; c < kMaterialCols; ++c) rows[at][c] = QString();
    for (int c = mcC; c <= mcE; ++c) rows[last][c] = rows[last - 1][c];
    // A list with only the header row gets no codes: there is no row to copy.
    if (last - 1 == 0)
        for (int c = mcC; c <= mcE; ++c) rows[last][c] = QString();
    return true;
}

bool deleteMaterial(Rows &rows, int at) {
    const int count = int(rows.size());
    if (at < 1 || at >= count) return false;
    for (QStringList &r : rows) padRow(r);
    for (int r = at; r < count - 1; ++r)
        for (int c = mcName; c < kMaterialCols; ++c) rows[r][c] = rows[r + 1][c];
    rows.pop_back();
    return true;
}

void rewriteColumn(Rows &rows, const RowRange &range, int col, const QString &value) {
    if (col < 0 || col >= kMaterialCols) return;
    for (int r = range.from; r <= range.to; ++r) {
        padRow(rows[r]);
        rows[r][mcSpare] = rows[r][col];
        rows[r][col] = value;
    }
}

void undoRewrite(Rows &rows, const RowRange &range, int col) {
    if (col < 0 || col >= kMaterialCols) return;
    for (int r = range.from; r <= range.to && r < int(rows.size()); ++r) {
        padRow(rows[r]);
        rows[r][col] = rows[r][mcSpare];
    }
}

QString twoDigits(int n) { return n >= 0 && n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n); }

void renumber(Rows &rows, const RowRange &range, int dStart, int eStart) {
    int e = eStart - 1;
    int d = dStart;
    for (int r = range.from; r <= range.to; ++r) {
        padRow(rows[r]);
        ++e;
        if (e >= 100) {
            e = 0;
            ++d;
        }
        rows[r][mcE] = twoDigits(e);
        if (d >= 100) d = 1;
        rows[r][mcD] = twoDigits(d);
    }
}

std::optional<qint64> factorValue(double v, double f, double step) {
    double c = txt::roundHalfEven(v * f);
    if (!(c > 0) || !(step > 0)) return std::nullopt;
    return txt::roundHalfEvenInt(money::nearestStep(c, step));
}

} // namespace catalog
