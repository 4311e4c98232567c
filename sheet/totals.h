#pragma once
// The totals below the summary item rows: direct construction cost, extra
// expense lines, site expenses, overhead, the reserved social-insurance row,
// consumption tax and the grand total with its rounding to a round step.

#include "model/money.h"
#include "sheet/figuretext.h"
#include "sheet/rows.h"

#include <array>
#include <optional>

namespace sheet {

using money::kRoundAuto;
using money::kRoundManual;

struct TotalsIn {
    int treeCount = 0;
    double directComp = 0, directSubm = 0;
    double siteRate = 0;                                         // genbazatupiritu
    double overheadRate = 0;                                     // syokeihiritu
    double verj = 0;                                             // format number of the loaded estimate file
    FigureText siteTyped;                                        // Edit23
    FigureText overheadTyped;                                    // Edit24
    std::array<QString, 4> extraName;                            // Edit32..35
    std::array<FigureText, 4> extraPercent, extraAmount;         // Edit36..39, 40..43
    std::array<double, 4> extraFactor{100, 100, 100, 100};       // sonota
    money::TaxRate taxRate;                                      // Edit51
    bool socialRow = false;                                      // Edit57 holds a rate and CheckBox20
    bool siteHidden = false;                                     // CheckBox3
    bool overheadHidden = false;                                 // CheckBox4
    bool overheadAutoRound = false;                              // CheckBox13
    bool taxShown = false;                                       // CheckBox14
    bool composite = false;                                      // CheckBox8
    money::TotalRounding rounding;                               // ComboBox35
    bool operator==(const TotalsIn &) const = default;
};

// Filled as the totals go, so that a failure keeps what was set.
struct TotalsOut {
    bool grandTotalSet = false;
    double grandTotal = 0; // sougoukei
    bool taxSet = false;
    double tax = 0;             // syouhizeigaku
    bool roundingReset = false; // ComboBox35 is to read "丸め自動"
    int siteRow = 0, overheadRow = 0, taxRow = 0, totalRow = 0;
    double siteSubm = 0, overheadSubm = 0;
};

// An extra expense line is in use when it has a name and a percentage or an amount.
bool extraLineInUse(const TotalsIn &in, int i);
int extraLinesInUse(const TotalsIn &in);

// Writes the total rows from row treeCount + 1, rounds the grand total (not in
// composite pricing nor with typed amounts) and takes the tax of the total as
// it then stands, in every mode.
// Throws txt::ConvertError on a rate, amount or step that is no number.
void writeTotals(Rows &sheet, const TotalsIn &in, TotalsOut &out);

// A figure of the sheet beyond bounds (pricing::withinBounds): row and column.
struct FigureCell {
    int row = 0, col = 0;
};
// The first figure of sheet rows 1 on (quantity, unit prices and amounts, a
// cell that reads as no number passing) that is beyond bounds.
std::optional<FigureCell> figureBeyondBounds(const Rows &sheet);
// What the user is told of such a figure: the row by its name (or number)
// and the column, with what to check.
QString beyondBoundsMessage(const Rows &sheet, FigureCell at);

} // namespace sheet
