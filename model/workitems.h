#pragma once
// Work items: the four-level hierarchy of the estimate.
//
// One work item is one row r (1 .. tree_count) of StringGrid7, 21 text cells.
// The rows stand in hierarchy order (an item, its sub-items, the next item of
// its level); the rows after the last item are empty. Every estimate line
// keeps three links to its item: the numbered name (line column 1), the
// unique item code (line column 40) and the item's row (line column 44).
//
// The rules below are plain functions over grid rows (row-major cell store,
// row 0 = headers) so that the handlers and the tests share them.

#include "model/cells.h"
#include "model/change.h"
#include "model/line.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace WorkItem {

// ---- columns of StringGrid7 -------------------------------------------------
inline constexpr int Level = 0;         // "1" .. "4"; a new item is "1"
inline constexpr int Level1 = 1;        // numbered name when the level is 1
inline constexpr int Level2 = 2;        // ... level 2
inline constexpr int Level3 = 3;        // ... level 3
inline constexpr int Level4 = 4;        // ... level 4 (column L holds level L)
inline constexpr int Name = 5;          // numbered name "1-2.電灯設備工事"
inline constexpr int LineCount = 6;     // lines of the item; empty = none
inline constexpr int PlainName = 7;     // the name as typed
inline constexpr int PaintCompress = 8; // rates of the automatic cost rows, %
inline constexpr int PaintSubmit = 9;
inline constexpr int CeilingCompress = 10;
inline constexpr int CeilingSubmit = 11;
inline constexpr int LabourCompress = 12;
inline constexpr int LabourSubmit = 13;
inline constexpr int ConsumablesCompress = 14;
inline constexpr int ConsumablesSubmit = 15;
inline constexpr int UnregisteredNo = 16; // counter for unregistered-item serials
inline constexpr int PreviousName = 17;   // numbered name before the last renumbering
inline constexpr int Code = 18;           // unique item code "1", "2", ...
inline constexpr int SheetQuantity = 19;  // quantity of the summary row ("1")
inline constexpr int SheetUnit = 20;      // unit of the summary row ("式")
inline constexpr int Columns = 21;

inline constexpr int Capacity = 300;    // work items at most
inline constexpr int DesignedRows = 30; // grid rows while fewer than 30 items exist

// Header texts of row 0 (21 cells).
QStringList headers();

// The cells of a new level-1 item in row `row` named `plainName`.
QStringList newItem(const QString &plainName, int row);

} // namespace WorkItem

// Columns of an estimate line (StringGrid1) that link it to its work item.
namespace ItemLink {
inline constexpr int ItemName = line::Item;     // numbered item name
inline constexpr int ItemCode = line::ItemCode; // unique item code
inline constexpr int ItemRow = line::ItemRow;   // row of the item in StringGrid7
} // namespace ItemLink

namespace workitems {

using model::Rows;
using Slots = std::array<QString, WorkItem::Capacity>; // koumoku: slot r - 1 for row r

// Cell access that tolerates short rows and rows outside the store; empty
// cells of a work item are "" or " " (model::isEmptyOrOneBlank).
using model::cellAt;
using model::isEmptyOrOneBlank;
using model::setCellAt;

// Level of a row: column 0 as a whole number, strictly (a damaged level cell
// throws txt::ConvertError). `emptyAs` is returned for an empty cell.
int levelOf(const Rows &rows, int row, int emptyAs = 0);

// Position text of level `level` for the counters i, j, k, l: "2", "2-1",
// "0-1-3" ...; the counters of the levels below are not used.
QString position(const std::array<int, 4> &counters, int level);
// Position + "." + plain name.
QString numberedName(const std::array<int, 4> &counters, int level, const QString &plainName);

// The last grid row the passes visit: row count - 1, never beyond the capacity.
int lastRow(int rowCount);

// The passes below compute what they change as an est::Change (model/change.h),
// which the caller writes: each writes a cell the store holds, and only
// where the cell holds another text. A pass that meets a damaged level
// throws txt::ConvertError; its change `out` then holds the writes of the
// rows before it, which stand written as they would in place.

// Numbering: for rows 1 .. lastRow with a level, column 5 := position + "." +
// column 7 and the level's column := column 5 (work-item cells, appended to
// `out`). `before` (when given) receives column 5 of every row as it stands,
// slot r - 1 for row r.
void numberItems(const Rows &items, int rowCount, est::Change &out, Slots *before = nullptr);

// Name recording: column 17 := column 5 for rows 1 .. treeCount (work-item
// cells); the oldNames take column 17 as the change leaves it.
est::Change recordNames(const Rows &items, int treeCount, Slots &oldNames);

// The level pass of the final hierarchy check: no row ends more than one
// level below the row above; a parent and child that both have lines become
// siblings; a line count of a single blank is emptied on a parent/child pair
// (work-item cells, appended to `out`).
void levelPass(const Rows &items, int rowCount, est::Change &out);

// The move of row `row` to level `to`: its name moves from the old level
// column to the new one, column 0 := the new level. A damaged level of the
// row throws before anything is computed.
est::Change levelChange(const Rows &items, int row, int to);

// Line item names by code: a line (rows 1 .. lineCount) whose code equals the
// code of an item (rows 1 .. treeCount) takes that item's numbered name (line cells).
est::Change namesByCode(const Rows &lines, int lineCount, const Rows &items, int treeCount);

// Code renumbering: column 18 := r for rows 1 .. treeCount (work-item cells).
est::Change renumberCodes(const Rows &items, int treeCount);
// Line codes by name: a line (rows 1 .. lineRows - 1) whose item name equals
// the numbered name of an item takes that item's code (line cells).
est::Change codesByName(const Rows &lines, int lineRows, const Rows &items, int treeCount);

// Line item rows by name: a line (rows 1 .. lineCount) whose item name equals
// a level column 1 .. 4 of grid row r takes r in column 44; the last match
// wins (line cells).
est::Change rowsByName(const Rows &lines, int lineCount, const Rows &items, int rowCount);

// The relabel of the current item: the first slot r (1 .. treeCount) whose
// old name equals `label` gives the new name, column 5 of row r; otherwise
// the label stays.
QString relabel(const QString &label, const Rows &items, int treeCount, const Slots &oldNames);

// Row of the item whose numbered name is `name` (rows 1 .. treeCount), or 0.
int rowOfName(const Rows &items, int treeCount, const QString &name);

// True when row r holds an item (1 <= r <= treeCount).
inline bool holdsItem(int row, int treeCount) { return row >= 1 && row <= treeCount; }
// True when the item of row r has lines (column 6 not empty).
bool hasLines(const Rows &items, int row);

// The tree mirror: depth (0-based) of each row 1 .. treeCount as the tree
// rebuild places it (a row whose parent level is missing becomes a top node).
std::vector<int> treeDepths(const Rows &items, int treeCount);

} // namespace workitems
