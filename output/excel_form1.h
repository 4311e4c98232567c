#pragma once
// What the Excel export reads of the main window, as the workbook builders
// take it (output/excel.h).

#include "output/excel.h"

class TForm1;

namespace out {

// The estimate sheet, the conditions list and the document settings.
EstimateBookInput estimateSnapshot(const TForm1 &f);
// The estimate lines (rows 0 .. st1count) and the work items.
BasisListInput basisSnapshot(const TForm1 &f);

} // namespace out
