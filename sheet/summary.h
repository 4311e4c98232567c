#pragma once
// The first half of the sheet build: the summary item rows and the breakdown
// of every work item with its line rows, group add-on rows and per-item cost
// rows (painting, ceiling opening, labour, consumables), item totals and the
// direct totals. Plain functions over cell stores so that the build handler
// and the tests share them.

#include "model/cellnumbers.h"
#include "sheet/rows.h"

#include <array>
#include <unordered_map>

namespace sheet {

// Options of the settings panel read by the breakdown.
struct BreakdownOptions {
    bool classShown = false;                 // CheckBox1  construction class shown in the 規格 column
    bool showParents = false;                // CheckBox5  keep sections without rows and amount
    bool composite = false;                  // CheckBox8  composite unit prices, no cost rows
    bool noRoundLabour = false;              // CheckBox10
    bool noRoundPainting = false;            // CheckBox11
    bool noRoundCeiling = false;             // CheckBox12
    bool split = false;                      // CheckBox17 materials / labour and expenses apart
    bool clientSupplied = false;             // CheckBox18 no submitted amounts but labour and expenses
    bool subtotals = false;                  // CheckBox22
    QString labourName = kDefaultLabourName; // Edit52
    bool operator==(const BreakdownOptions &) const = default;
};

// What the build hands on to the totals and the window.
struct BreakdownResult {
    double directComp = 0;      // direct compressed total
    double directSubm = 0;      // direct submitted total
    int summaryEnd = 0;         // irow1
    int breakdownEnd = 0;       // irow2
    bool annotationMet = false; // an annotation line switched the class display off
};

// Summary item rows 1..treeCount from the work items (StringGrid7 rows; the
// quantity and unit columns 19/20 filled with "1"/"式" where empty).
// `numbers`, when given, are the numbers the document keeps for `items`.
void writeSummaryRows(Rows &sheet, model::Rows &items, int treeCount, const est::ItemNumbers *numbers = nullptr);

// Number of the last summary row: the work items, the extra expense lines
// in use and the reserved social-insurance row, plus 8, less one for each of
// the hidden site-expense and overhead rows.
int summaryEndRow(int treeCount, int extraLinesInUse, bool socialRow, bool siteHidden, bool overheadHidden);

// The breakdown from row summaryEnd + 1. lines: StringGrid1 rows (1..lineCount).
// Fills `out` as it goes: a cell that is no number throws txt::ConvertError
// and leaves what was written and summed so far. `numbers`, when given, are
// the numbers the document keeps for `lines`, one per row: the amounts are
// read there rather than from the texts.
void writeBreakdown(Rows &sheet, const model::Rows &items, int treeCount, const model::Rows &lines, int lineCount,
                    BreakdownOptions opt, BreakdownResult &out, const est::LineNumbers *numbers = nullptr,
                    const est::ItemNumbers *itemNumbers = nullptr);

// A painting, ceiling-opening or labour submitted amount: unrounded when not
// positive, whole yen (half to even) below 100, else to its step
// (money::kItemCostRows).
double roundCostRow(double x);

} // namespace sheet
