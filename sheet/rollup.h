#pragma once
// Hierarchy roll-up of the summary rows, page count of the breakdown and the
// subtotal amounts.

#include "sheet/rows.h"

#include <QtGlobal>

namespace sheet {

// Rows per printed breakdown page.
constexpr int kPageRows = 35;

// A work item with sub-items shows its own amount plus the rolled-up totals
// of its direct sub-items (column 20, fractions kept); every summary row gets
// its section tag in column 0; item total rows with "0" read as one lump sum.
// Works bottom-up over the summary rows 1..treeCount in tree order; throws
// at a row whose level or amount is no number (rows below it keep their
// results, the rest is not done).
void rollUpHierarchy(Rows &rows, int treeCount);

// Pages of the breakdown with every work item starting a new page.
int breakdownPages(const Rows &rows, int treeCount);

// Amounts of every "小　　計" row: the sums of columns 17 and 20 back to the
// previous subtotal, item total or grand total (fractions kept). Throws at a
// row whose amount is no number; the subtotal rows below keep what they held.
void writeSubtotals(Rows &rows);

} // namespace sheet
