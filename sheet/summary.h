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

// The amount texts of the line rows' unit prices by value, kept from one
// build to the next: a sheet built again gives a row the very text the row
// holds already (nothing made, nothing counted up or down), and rows of one
// price share one text. Those a build did not meet go at its end. Held by
// whoever builds the sheet again and again (the main window); a fresh one
// only costs the writing of each price once.
class UnitPriceTexts {
public:
    // Starts a build: what the last one met is kept for this one.
    void begin();
    // The text of unit price v (amountText).
    const QString &text(double v);

private:
    struct Entry {
        quint64 bits = 0;
        const QString *text = nullptr; // into now_, whose nodes stay put
    };
    std::unordered_map<quint64, QString> last_, now_;
    std::array<Entry, 256> recent_{};
};

// What a build takes over from the builds before it; without them it makes
// its rows and texts anew, and the sheet reads the same.
struct Reuse {
    SpareRows *rows = nullptr;            // the rows of the sheet given up
    UnitPriceTexts *unitPrices = nullptr; // the unit-price texts of the builds before
};

// Summary item rows 1..treeCount from the work items (StringGrid7 rows; the
// quantity and unit columns 19/20 filled with "1"/"式" where empty).
void writeSummaryRows(Rows &sheet, Rows &items, int treeCount, SpareRows *spares = nullptr);

// Number of the last summary row: the work items, the extra expense lines
// in use and the reserved social-insurance row, plus 8, less one for each of
// the hidden site-expense and overhead rows.
int summaryEndRow(int treeCount, int extraLinesInUse, bool socialRow, bool siteHidden, bool overheadHidden);

// The breakdown from row summaryEnd + 1. lines: StringGrid1 rows (1..lineCount).
// Fills `out` as it goes: a cell that is no number throws txt::ConvertError
// and leaves what was written and summed so far. `numbers`, when given, are
// the numbers the document keeps for `lines`, one per row: the amounts are
// read there rather than from the texts.
void writeBreakdown(Rows &sheet, const Rows &items, int treeCount, const Rows &lines, int lineCount,
                    BreakdownOptions opt, BreakdownResult &out, Reuse reuse = {},
                    const est::LineNumbers *numbers = nullptr);

// A painting, ceiling-opening or labour submitted amount: unrounded when not
// positive, whole yen (half to even) below 100, else to its step
// (money::kItemCostRows).
double roundCostRow(double x);

} // namespace sheet
