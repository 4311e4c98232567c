#pragma once
// The figures that only the estimate sheet holds, brought into the cost
// summary after the sums of the lines: the automatic cost rows of the work
// items (consumables, labour, painting, ceiling openings), the labour
// man-days, the submitted grand total without tax in thousand yen, the site
// expenses, the overhead and the four extra expense lines.

#include "costsummary/figures.h"
#include "model/sheetrow.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace cost {

struct SheetFiguresIn {
    sheet::Rows sheet;                 // the estimate sheet (doc.sheet), row 0 the headers
    int irow1 = 0;                     // last summary row
    int irow2 = 0;                     // last breakdown row
    double roumutanka = 0;             // labour unit price (yen a man-day)
    double sougoukei = 0;              // grand total (yen)
    double tax = 0;                    // the tax the grand total holds (its tax row; 0 without one)
    std::array<QString, 4> extraNames; // Edit32..Edit35
};

// Writes the sheet's figures into the cells the sums of the lines filled
// (P58, R58, AA6, AD6, AA11, AD11, AA14, AD14, AK7, AN7, AK8, AN8, W52,
// W53:W54, rows 23..26, 37 and 38 of the expense block). Amounts of the sheet
// are read as reals, their sums rounded to whole yen. The consumables sums
// are added to what row 58 already holds, so that lines that no category
// rule placed keep their amounts there. A labour unit price of 0 gives 0
// man-days. An amount that is no number throws txt::ConvertError. `step` is
// called once for every breakdown row, three times, and once for every
// summary row.
void addSheetFigures(const SheetFiguresIn &in, Figures &fig, const std::function<void()> &step = {});

} // namespace cost
