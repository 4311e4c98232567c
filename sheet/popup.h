#pragma once
// Rules of the estimate sheet's popup menu: the clipboard text of a range of
// the sheet and the estimate-line rate that an automatic cost row of the
// sheet stands for. Plain functions over the grids' row stores; the handlers
// in popup_form1.cpp call them.

#include "model/sheetrow.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace sheetpopup {

using Rows = std::vector<QStringList>;

// Sheet columns copied to the clipboard: 7, 8, 11, 13 .. 21.
bool isCopiedColumn(int col);

// The text of the range between the cells (c1, r1) and (c2, r2), in either
// order: one line per row, empty rows included, of the copied columns' cells
// as stored, each followed by a tab unless its column is the range's last
// column; every line ends with CR LF. withTitle: row 0 first, the same way.
QString copyText(const sheet::Rows &sheet, int c1, int r1, int c2, int r2, bool withTitle);

// What deleting an automatic cost row clears in the estimate lines.
struct RateClear {
    enum Scope { None, Group, Item } scope = None;
    int column = -1; // EstimateLine column emptied
};
// By the row's name (sheet column 7): "同上付属品" the accessory rate of the
// group, the mounting-material rows the mounting rate of the group, the
// painting row the painting cost and the ceiling-opening row the ceiling
// factor of every line of the work item; any other row nothing.
RateClear rateClearFor(const QString &rowName);

// Empties the column of rc in the lines 1..count it applies to: Group the
// lines with the category code (column 2) and work item (column 1) of `of`;
// Item the lines whose work item (column 1) is `item`. Returns the lines changed.
int clearRates(Rows &lines, int count, const RateClear &rc, const QStringList &of, const QString &item);

} // namespace sheetpopup
