#pragma once
// What the Excel export reads of the open estimate, as the workbook builders
// take it (output/excel.h).

#include "output/excel.h"

class TForm1;

namespace out {

// The estimate sheet as built, the document's conditions list and header.
EstimateBookInput estimateSnapshot(const TForm1 &f);
// The document's estimate lines (rows 0 .. st1count) and work items.
BasisListInput basisSnapshot(const TForm1 &f);

} // namespace out
