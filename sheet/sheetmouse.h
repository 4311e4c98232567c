#pragma once
// Rules behind the mouse on the estimate sheet (StringGrid6): which estimate
// line a sheet row stands for, the like lines of a line, whether a drag is a
// batch rate edit, and how a cell is painted. Plain functions over the
// grids' row stores; the handlers in sheetmouse_form1.cpp call them.

#include "model/sheetrow.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace sheetmouse {

using Rows = std::vector<QStringList>;

// The code-order number (EstimateLine column 0) of the line behind a sheet
// row: line rows of the breakdown (an input number in column 0 that is not a
// section tag) and the group add-on rows ("同上付属品", "盤取付材料",
// "機器取付材料", "同上支持材") name one in column 1; 0 for every other row.
// Rows up to lastSummaryRow (irow1) never name a line.
int lineNoOf(const sheet::Row &sheetRow, int row, int lastSummaryRow);

// The grid row (1..count) of the line whose column 0 is `no`; 0 when none.
int lineRowOf(const Rows &lines, int count, int no);

// The lines 1..count, in grid order, whose LineKey equals `key` and whose
// unit is not "式".
std::vector<int> likeLines(const Rows &lines, int count, const QString &key);

// The estimate-line column a drag in a sheet rate column edits: 21 for
// "圧縮率" (15), 22 for "提出率" (18); -1 when the drag is no batch edit
// (another column, press and release columns apart, or one row only).
int batchRateColumn(int selCol, int pressCol, int pressRow, int leftReleaseCol, int releaseRow);

// Whether the selection sum may be offered: the press column is a summable
// amount column (11, 14, 17, 20) and the drag spans rows.
bool sumEnabled(int pressCol, int pressRow, int releaseRow);

// The marker bar's new top for a pointer at y, or -1 to leave it in place.
int markerTop(int y, int gridTop, int gridHeight, int defaultRowHeight, int markerHeight);

// One painted cell.
struct Paint {
    QString text;
    int foreground = -1; // 0xRRGGBB; -1: the grid's own font colour
    int align = 0;       // 0 left, 1 right, 2 centre
    int pointSize = 0;   // font size; 0: the grid's own
};
inline constexpr int kSheetBlue = 0x0F54E3;
inline constexpr int kWhite = 0xFFFFFF;
inline constexpr int kRed = 0xFF0000;
inline constexpr int kSilver = 0xC0C0C0;

// How cell (col, row) of the sheet is painted; treeCount: the summary item
// rows 1..treeCount; showCompressed: RadioButton5.
Paint paintCell(const sheet::Row &sheetRow, int col, int row, int treeCount, bool showCompressed);

} // namespace sheetmouse
