#pragma once
// Final pass of the estimate sheet: takes over the grand total, clears the
// build's end markers, removes unused placeholder rows, applies the
// client-supplied display and captions the NET menu items.

#include "sheet/figuretext.h"
#include "sheet/rows.h"

#include <optional>

namespace sheet {

// What the pass hands on. Filled in as the pass goes: a pass that fails
// keeps what it had set up to that point.
struct FinalPassOut {
    double grandTotal = 0;  // sougoukei
    QString invoiceAmount;  // Edit55
    // The numbers of invoiceAmount, found from the grand total's cell when it holds a figure.
    std::optional<est::Figure> invoiceFigure;
    int lastHeadingRow = 0; // Tag of Button57
    QString net1Caption;    // NET1
    QString net2Caption;    // NET2
};

struct FinalPassIn {
    int treeCount = 0;
    int summaryEnd = 0;          // irow1
    bool clientSupplied = false; // CheckBox18
    FigureText netRate;          // Edit56
};

// Throws on a grand total that is no number (after the invoice amount
// was taken) and on a NET rate that is no number (captions unchanged).
void finalPass(Rows &rows, const FinalPassIn &in, FinalPassOut &out);

// The NET menu captions for a grand total and rate text (the amount capped at
// the grand total). Throws on a rate that is no number.
QString net1CaptionFor(double grandTotal, const FigureText &rate);
QString net2CaptionFor(const QString &rateText);

} // namespace sheet
