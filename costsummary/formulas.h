#pragma once
// The formulas of the cost summary sheet, as data: the ratios and subtotals
// of the left, right and expense blocks and of the labour block, and the
// totals block in thousand yen with its profit figures. Every address and
// formula is fixed or built from a row number; nothing of the estimate is
// read. The workbook builder writes them with their computed results.

#include <QString>
#include <vector>

namespace cost {

enum class CellStyle {
    Rate,       // size 10, centred across, shrunk, "0%"
    Subtotal,   // size 10, shrunk, thousands
    LabourRate, // shrunk, "0%"
    Amount,     // size 11, thousands
    BlockRate,  // size 11, centred across, shrunk, "0%"
    ShareTotal, // size 11, centred across, shrunk, no number format
    ProfitRate, // size 11, "0%"
    Plain11,    // size 11
};

struct FormulaCell {
    QString cell;    // A1 address
    QString formula; // with the leading "="
    CellStyle style;
    QString merge; // range merged before the cell is written ("" none)
};

// Ratios and subtotals of the category rows, the expense block and the
// labour block, in the order they are written.
std::vector<FormulaCell> rowFormulas();
// The totals block (rows 42..51) and the profit block (rows 52..54).
std::vector<FormulaCell> totalsFormulas();

} // namespace cost
