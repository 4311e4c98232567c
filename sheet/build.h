#pragma once
// The sheet build as one function of the lines, the work items and the
// settings: the summary item rows, the breakdown and the totals, with what
// the build tells the window. It reads and writes no control; the handler
// (sheet/build_form1.cpp) reads the settings, hands them in and applies what
// comes back. The later passes of the sheet (like-row merge, roll-up, the
// final pass ...) run on the rows afterwards.

#include "model/change.h"
#include "model/header.h"
#include "model/settings.h"
#include "sheet/buildcheck.h"
#include "sheet/summary.h"
#include "sheet/totals.h"

#include <optional>
#include <vector>

namespace sheet {

struct BuildInput {
    const Rows *lines = nullptr; // StringGrid1 rows: lines 1..lineCount
    int lineCount = 0;
    const Rows *items = nullptr; // StringGrid7 rows: work items 1..settings.totals.treeCount
    BuildSettings settings;
    BreakdownOptions options;
    QStringList titles;      // row 0 of the sheet
    size_t rowsExpected = 0; // room made at once for this many rows
    Reuse reuse;             // rows and unit-price texts of the builds before
};


// What a build made and tells, as far as it got.
struct BuiltSheet {
    Rows rows;                   // row 0 the titles
    bool summaryWritten = false; // the summary item rows stand
    int summaryEnd = 0;          // irow1
    int breakdownEnd = 0;        // irow2
    TotalsOut totals;            // the grand total and the tax, each as set; the rounding put back
    bool annotationMet = false;  // the class display is to go off
    // The cells of work items the build fills in: an empty quantity or unit
    // of a summary row becomes "1" or "式".
    std::vector<est::CellWrite> itemCells;
    // A setting read as a number is none (its label): nothing was built.
    QString badSetting;
    // A value that is no number stopped the build (what the user is told).
    QString stopMessage;
    // The first figure beyond bounds of a build that ran to its end, and its message.
    std::optional<FigureCell> beyond;
    QString beyondMessage;

    bool ranThrough() const { return badSetting.isEmpty() && stopMessage.isEmpty(); }
    // Ran through with every figure within bounds.
    bool usable() const { return ranThrough() && !beyond; }
};

BuiltSheet build(const BuildInput &in);

// What a build reads of the estimate's header and settings, with `treeCount`
// work items.
BuildSettings buildSettings(const est::Header &h, const est::Settings &s, int treeCount);
BreakdownOptions breakdownOptions(const est::Header &h);

// The change that fills in the work items' cells as the build leaves them.
est::Change itemCellChange(const BuiltSheet &built);

// A build kept with the input it read, so that what it made and told serves
// for a later build over the very same input, which then need not run.
class KeptBuild {
public:
    KeptBuild(const BuildInput &in, BuiltSheet built);
    // Whether a build over `in` reads what this one read: the same settings
    // and titles, and the lines and work items the same cell by cell (the
    // two rows after the lines, which the build looks at, empty in both). A
    // work item's cell this build filled in may read so already: the build
    // reads it as filled in either way.
    bool readsAs(const BuildInput &in) const;
    const BuiltSheet &built() const { return built_; }

private:
    Rows lines_, items_;
    int lineCount_ = 0;
    BuildSettings settings_;
    BreakdownOptions options_;
    QStringList titles_;
    BuiltSheet built_;
};

// Whether the figures of a built sheet come out the same from its lines in
// any other order: every amount of the lines is a whole number (their sum far
// from the limit of exact doubles), so that the sums do not depend on the
// order they are added in, and the rows that the like-row merge may join (a
// name and a price) all carry the labour code or none of them does, so that
// the social-insurance base is the same however they were merged.
bool sameFiguresInAnyOrder(const BuiltSheet &built, const Rows &lines, int lineCount);

} // namespace sheet
