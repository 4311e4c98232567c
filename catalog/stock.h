#pragma once
// StockLine: one row of the stock form's two grids (49 text cells). Columns 0
// and 2..45 hold an estimate line as it stood in its source (a saved estimate
// or the open one), in the EstimateLine layout; the others:
//    1  apply mark: "    ■" take the line; "" not marked; " " registered by an
//       earlier "登録" (counts as not marked)
//   46  quantity backup: the source quantity (column 10) as loaded
//   47  numbered name of the source work item (the source line's column 1)
//   48  source grid only: the work-item filter list, row r = r-th distinct item
//
// The rules here work on rows (row-major, index = grid row, row 0 = titles)
// so that the form's handlers and the tests share them; no control is touched.

#include "model/line.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace stock {

enum Col : int {
    Mark = 1,
    QtyBackup = 46,
    SourceItem = 47,
    FilterList = 48,
};
constexpr int ColumnCount = 49;
constexpr int ShownColumns = 47; // the shown grid carries columns 0..46

inline const QString kMark = QStringLiteral("    ■");
inline const QString kRegistered = QStringLiteral(" ");
inline const QString kAllItems = QStringLiteral("全項目表示");
inline const QString kMarkAll = QStringLiteral("ALL適用");
inline const QString kClearAll = QStringLiteral("適用Clear");

using Rows = std::vector<QStringList>;

// Row 0 of the shown grid (49 cells).
QStringList captions();
// Designed width of a column of the shown grid; 0 hides it.
int columnWidth(int col);

// ---- keys of the register ------------------------------------------------------
// Key A (merge into a line of the current item): columns C, O, D, E, unit
// price, construction class, kind, labour factor joined without separator.
inline constexpr int kKeyAColumns[] = {line::C,     line::O,          line::D,    line::E,
                                       line::Price, line::ConstClass, line::Kind, line::LabourFactor};
// Key B (a like line elsewhere keeps the stock line's serial): columns C, O,
// D, E, name, spec 1, spec 2, unit, unit price, construction class, kind,
// labour factor joined without separator.
inline constexpr int kKeyBColumns[] = {line::C,     line::O,          line::D,     line::E,
                                       line::Name,  line::Spec1,      line::Spec2, line::Unit,
                                       line::Price, line::ConstClass, line::Kind,  line::LabourFactor};
// Both treat an empty cell and a single blank alike.
QString keyA(const QStringList &cells);
QString keyB(const QStringList &cells);

// ---- sources ----------------------------------------------------------------------
// A stock file (the estimate file format) read as lines: the source rows,
// row 0 the file's first line, rows 1.. its estimate lines (every line after
// the N work-item lines, N from header C cell 8; empty or blank: 29). Cell 1
// of each line moves to column 47, column 46 takes the quantity. Every empty
// cell read is a single blank. At least two rows. Throws txt::ConvertError
// when cell 8 is no whole number.
Rows readStockFile(const QStringList &textLines);
// Source row of an estimate line of the open estimate.
QStringList fromEstimateLine(const QStringList &lineCells);

// ---- filter and shown grid ----------------------------------------------------------
// The distinct source work items (column 47 of rows 1..), in order of first
// appearance; empty and blank skipped.
QStringList sourceItems(const Rows &source);
// Shown rows 1 .. source.size() - 1 (index 0 unused) for the filter text:
// kAllItems copies every source row to its own row, an item name copies the
// rows of that item from row 1 on; columns 0..46, blanks emptied, other rows
// empty.
Rows shownRows(const Rows &source, const QString &filter);

// ---- register ---------------------------------------------------------------------------
// What the register reads of the main window.
struct Target {
    Rows lines;       // StringGrid1 rows (index = row); rows 1..count are the lines
    int count = 0;    // st1count
    QString item;     // numbered name of the current work item (koumokumei)
    int itemRow = 0;  // its row in StringGrid7 (nodrow)
    QString itemCode; // its unique code (WorkItem column 18)
    QString counter;  // its unregistered-item counter (WorkItem column 16)
};

// Index (into `marked`) of the first stock line that is no annotation and has
// no quantity, or nothing.
std::optional<int> firstWithoutQuantity(const Rows &marked);

struct Registered {
    Rows lines;      // the new StringGrid1 rows 0..count (+ possibly stale rows after)
    int count = 0;   // the new st1count
    QString counter; // the new counter text
    bool counterChanged = false;
    int added = 0;  // lines appended
    int merged = 0; // lines whose quantity took a stock line's
};

// Registers the marked stock lines (in order) into the current work item:
// a stock line whose key A, name and spec 1 match a line of the current item
// adds its quantity (whole numbers) to the first such line, which keeps its
// row, number and input number; any other line is appended. A serial other
// than "0000" is made from the item's row and counter, and the counter
// advances; when the estimate holds a line with the same key B the stock
// line's own serial stays. Works on a copy: on a conversion error
// (txt::ConvertError) nothing of `t` has changed. Derived columns are left to
// the recalculation.
Registered registerLines(const Target &t, const Rows &marked);

} // namespace stock
