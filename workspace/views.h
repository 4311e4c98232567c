#pragma once
// Rules of the two line views (StringGrid1, all lines; StringGrid5, the lines
// of one work item): the code-order and input-order sorts, row deletion, the
// count, the keys that find like lines, the clipboard text of a range and the
// look of a painted cell. Plain functions over the grid's row store; the
// handlers in views_form1.cpp and gridedit_form1.cpp call them.

#include "model/change.h"
#include "model/line.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace est {
struct Document;
}

namespace views {

using Rows = std::vector<QStringList>;

// Cell of a row, "" outside it.
inline QString at(const QStringList &r, int c) { return r.value(c); }

// The code-order key: columns 2, 3, 4, 5, 6, 7, 8, 1, 9, 10, 13, 14 joined.
QString codeOrderKey(const QStringList &line);

// Input number of a line (column 45): empty or a blank is 0; anything else
// must be a whole number (throws txt::ConvertError).
qint64 inputNumber(const QStringList &line);

// The code-order sort of rows 1..count, as a change: by the code-order key
// in the locale order (case-insensitive), ties by input number, then by the
// whole line, so that the result never depends on the order before the sort.
// The change puts the lines in that order (est::Change::lineOrder, none when
// they stand in it), renumbers column 0 1..count and takes the leading blank
// off a unit (column 11) that begins with one; it sets nothing else.
est::Change codeOrder(const Rows &rows, int count);
// What one code-order sort of the document's lines leaves for the next: the
// lines in the order it left them, known by their revisions
// (est::lineRevision), and which of them tie with the line before. The views
// sort the same lines again and again, back and forth between input order
// and code order: lines none of which was written since go back to their
// places without their keys being read again. Held by the one who sorts the
// same lines again (the main window).
class CodeOrderMemory {
public:
    CodeOrderMemory();
    ~CodeOrderMemory();
    CodeOrderMemory(const CodeOrderMemory &) = delete;
    CodeOrderMemory &operator=(const CodeOrderMemory &) = delete;
    void clear();
    // Once the change of a sort through this memory is written into `doc`:
    // the lines 1..count as it left them. Not called, the next sort reads
    // every line again.
    void keep(const est::Document &doc, int count);

    struct Held;

private:
    std::unique_ptr<Held> held_;
    friend est::Change codeOrder(const est::Document &doc, int count, CodeOrderMemory &memory);
};
// The same sort of the document's lines 1..count, with what the last sort
// through `memory` left.
est::Change codeOrder(const est::Document &doc, int count, CodeOrderMemory &memory);

// The input-order sort of rows 1..count, as a change: ascending by input
// number (stable), then column 45 renumbered 1..count. A column 45 that is no
// number throws txt::ConvertError.
est::Change inputOrder(const Rows &rows, int count);

// The deletion of a line (model/line.h).
using line::deleteLine;

// True when column 0 holds a whole number.
bool holdsNumber(const QString &s);
// Rows of lines without work item (column 0 a number, column 1 empty), among 1..count.
std::vector<int> linesWithoutItem(const Rows &rows, int count);

// The count, as a change: every row 1..last whose column 0 or column 1 is
// empty, a blank or "無し" is emptied; the remaining lines are closed up in
// their order so that rows 1..n hold them, and when numbered lines went, the
// numbers left close up too (1..n in their order). The change's line count is n.
est::Change countLines(const Rows &rows);

// Row count of StringGrid1 for n lines: n + 2, or 31 when n is below 20.
inline int wholeViewRows(int n) { return n < 20 ? 31 : n + 2; }

// The text of a range (inclusive, normalised): the cells of a row joined by
// tabs, rows joined by CR LF.
QString rangeText(const Rows &rows, int c1, int r1, int c2, int r2);

// Keys of like lines (an empty cell and a single blank alike).
QString priceKey(const QStringList &line); // columns 2, 3, 4, 7, 8, 9
QString rateKey(const QStringList &line);  // 2..9, 13, 14
QString dragKey(const QStringList &line);  // 2..9, 13, 14, 15: the LineKey text
// A lump-sum line (unit "式") never receives a value from another line.
bool isLumpSum(const QStringList &line);

// Look of a painted cell of a line grid.
struct Look {
    QString text;
    int align = 0;  // 0 left, 1 right, 2 centre
    int color = -1; // 0xRRGGBB; -1: the grid's font colour
};
// inputOrder: the whole view shown in input order.
Look cellLook(int col, int row, const QString &cell, bool inputOrder);

} // namespace views
