#pragma once
// The formula evaluator of the workbook model: computes the result that a
// spreadsheet program shows for a formula, so that a saved file carries the
// right figures even where it is opened without recalculation.
//
// Supported: numbers, text literals "..." ("" for a quote), TRUE/FALSE, error
// literals; cell references with or without $ ("X5", "$B$3"), blocks ("A1:B9"),
// references to other sheets (Sheet2!A1, 'Sheet 2'!A1:B2); the operators
// unary - and +, %, ^, * /, + -, & and the comparisons = <> < > <= >=, with
// Excel's precedence; the functions SUM, ROUND, ROUNDUP, ROUNDDOWN, INT, ABS,
// MIN, MAX, IF, IFERROR, ISBLANK, AND, OR, NOT.
// Errors: #DIV/0! (division by zero), #VALUE! (text where a number is needed,
// a block where one value is needed), #NAME? (unknown function or name),
// #REF! (unknown sheet), #N/A; an error in an operand is the result.
// Empty cells count as 0 in arithmetic and as "" in text; a formula whose
// result is an empty cell gives 0. ROUND rounds half away from zero on the
// value's 15 significant digits (ROUND(2.675, 2) = 2.68); a digit count
// beyond the places a number has leaves it as it is (ROUND(2.5, 400) = 2.5).
// A result too large for a number is #NUM!, never an infinity or a NaN. A
// circular reference gives 0 where it closes.
//
// Computing takes a bounded part of the call stack: a chain of cells, each
// reading the next, is computed from its far end on, and a sum of any number
// of terms is one level of a formula. A formula nested more than kMaxNesting
// levels deep is not computed: its result is #VALUE! and it is one that
// cannot be computed here. The levels are, on the way to any operand, the
// parentheses (of a group or a function's arguments) and signs open there,
// and, in the formula as it is taken apart, the functions, signs, % and runs
// of operators one inside the other (1+2*3 is two levels, 1+2+3 one).

#include "platform/workbook.h"

namespace xls {

constexpr int kMaxNesting = 256;

// Computes every formula of the workbook and stores its result in the cell.
void recalc(Workbook &wb);
// The same; the formula cells whose result cannot be computed here (a
// function or name not supported above, a formula that does not parse, or
// one that reads such a cell) are added to `uncomputable`. Sheets read from
// one part of the file keep one result a cell: a formula cell whose results
// differ between them (a reference by sheet name) has none to keep, and is
// added for each of them.
struct SheetCell {
    int sheet;
    CellRef cell;
};
void recalc(Workbook &wb, std::vector<SheetCell> &uncomputable);
// Evaluates one formula ("=..." or without "=") as if it stood on the sheet
// with the given index; formulas it refers to are computed on the way.
Value evaluate(Workbook &wb, int sheetIndex, const QString &formula);

// The cells that computing the formula reads at most: every block of it
// (A1:B9, on any sheet) counts its rows, at most `rows`, times its columns,
// at most `cols`, and every single reference one. 0 for a formula that does
// not parse or is nested too deeply.
qint64 cellsRead(QStringView formula, int rows, int cols);

// The text a value gives in "&" (numbers in the general form, TRUE/FALSE).
QString valueText(const Value &v);

} // namespace xls
