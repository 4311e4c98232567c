#pragma once
// Maintenance of a material list: rows inserted and deleted, a column
// rewritten over a range with its old values kept for one undo, the codes
// renumbered, and a numeric column multiplied and rounded to a step.
// Rows hold row 0 (headers) and the data rows 1 to the end.

#include "catalog/materials.h"

#include <optional>

namespace catalog {

// A range of data rows, clamped to the rows that exist; empty when to < from.
struct RowRange {
    int from = 0, to = -1;
    bool empty() const { return to < from; }
};
// The range from the recorded press row to the release row, when both are
// set (not 0), within the data rows 1 to rows - 1.
RowRange dataRange(int pressRow, int releaseRow, int rowCount);

// Inserts an empty material at row `at` (1 .. rows; rows appends): the data
// columns 4 to 18 of the rows below move down, the codes stay with the row
// positions, and the new last row takes the codes of the row before it.
// False when `at` lies outside that range.
bool insertMaterial(Rows &rows, int at);
// Deletes the material at row `at` (1 .. rows - 1): the data columns of the
// rows below move up, and the last row goes with its codes.
// False when `at` lies outside the data rows.
bool deleteMaterial(Rows &rows, int at);

// Writes `value` into column `col` over the range, keeping each old value in
// column 18.
void rewriteColumn(Rows &rows, const RowRange &range, int col, const QString &value);
// Puts the values kept in column 18 back into column `col` over the range.
void undoRewrite(Rows &rows, const RowRange &range, int col);

// Renumbers D and E over the range from the start values: E counts 00 to 99,
// then D goes up by one; D runs 01 to 99.
void renumber(Rows &rows, const RowRange &range, int dStart, int eStart);

// The factor tool on one value: v × f rounded half to even, then to the
// nearest multiple of the step (a remainder of half a step goes up). Nothing
// (the cell keeps its text) when the product is 0 or less. The step must be
// above 0.
std::optional<qint64> factorValue(double v, double f, double step);

// A two-digit code part ("0" in front of 0 to 9).
QString twoDigits(int n);

} // namespace catalog
