#pragma once
// Material lists: the record of one catalogue material (a row of 19 cells),
// the list file, and the rules of browsing and picking, as plain functions.

#include "catalog/menu.h"

#include <QString>
#include <QStringList>

namespace catalog {

constexpr int kMaterialCols = 19;
// Columns of a material row.
enum MaterialCol : int {
    mcC = 0,
    mcO = 1,
    mcD = 2,
    mcE = 3,
    mcName = 4,
    mcSpec1 = 5,
    mcSpec2 = 6,
    mcUnit = 7,
    mcPrice = 8,
    mcClass = 9,
    mcFactor = 10,
    mcSupply = 11,
    mcAccessory = 12,
    mcMounting = 13,
    mcPainting = 14,
    mcCeiling = 15,
    mcCompress = 16,
    mcSubmit = 17,
    mcSpare = 18,
};

// The header texts of row 0.
const QStringList &materialHeaders();
// The name that marks the placeholder for unregistered items.
QString unregisteredName();

// A list file read into grid rows: row 0 the headers, row i + 1 line i.
// A first material with a code but no name is dropped. Throws txt::FileError.
Rows readMaterialList(const QString &path);
// The lines of a list file: rows 1 to the end, 19 cells each (row 0 is not written).
QStringList materialListLines(const Rows &rows);

// How a cell of the list is shown: 0 left, 1 right, 2 centre, and its text.
struct MaterialCellLook {
    int align = 0;
    QString text;
};
MaterialCellLook materialCellLook(int col, int row, const QString &cell);

// Enter on a price: every data row with the same 規格１, 規格２ and
// unit as row ref, whose construction class is not "撤去", takes its price.
// Returns the rows changed.
int propagatePrice(Rows &rows, int ref);

// Tab-separated text of a range (every line ended by CR LF).
QString copyText(const Rows &rows, int left, int top, int right, int bottom);
// Pastes tab-separated text at (col, row): one line a row, rows added at the
// end as needed, fields beyond the last column dropped.
void pasteText(Rows &rows, const QString &text, int col, int row, int colCount = kMaterialCols);

// The serial of an unregistered item: the item's row followed by its counter,
// left-padded with "0" to four characters.
QString unregisteredSerial(int nodrow, const QString &counter);

} // namespace catalog
