#pragma once
// The sheet build as one function of the lines, the work items and the
// settings: the summary item rows, the breakdown and the totals, with what
// the build tells the window. It reads and writes no control; the handler
// (sheet/build_form1.cpp) reads the settings, hands them in and applies what
// comes back. The later passes of the sheet (like-row merge, roll-up, the
// final pass ...) run on the rows afterwards.

#include "model/change.h"
#include "model/document.h"
#include "model/header.h"
#include "model/pricing.h"
#include "model/settings.h"
#include "sheet/buildcheck.h"
#include "sheet/finalpass.h"
#include "sheet/social.h"
#include "sheet/summary.h"
#include "sheet/totals.h"

#include <optional>
#include <vector>

namespace sheet {

struct BuildInput {
    const model::Rows *lines = nullptr; // StringGrid1 rows: lines 1..lineCount
    // The numbers the document keeps for *lines, one per row (est::lineNumbers),
    // or none: the build then reads the texts.
    const est::LineNumbers *lineNumbers = nullptr;
    int lineCount = 0;
    const model::Rows *items = nullptr; // StringGrid7 rows: work items 1..settings.totals.treeCount
    // The numbers the document keeps for *items, one per row (est::itemNumbers), or none.
    const est::ItemNumbers *itemNumbers = nullptr;
    BuildSettings settings;
    BreakdownOptions options;
    QStringList titles;      // row 0 of the sheet
    size_t rowsExpected = 0; // room made at once for this many rows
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

// Whether the figures of a built sheet come out the same from its lines in
// any other order: every amount of the lines is a whole number (their sum far
// from the limit of exact doubles), so that the sums do not depend on the
// order they are added in, and the rows that the like-row merge may join (a
// name and a price) all carry the labour code or none of them does, so that
// the social-insurance base is the same however they were merged.
bool sameFiguresInAnyOrder(const BuiltSheet &built, const model::Rows &lines, int lineCount);

// ---- the whole sheet ------------------------------------------------------
// "見積書表示" as one function of the document: the build above, then every
// later pass on its rows, in the order the window runs them: the like-row
// merge, the roll-up with the page count, the duplicate-price check (which
// ends the build where it finds a conflict: the window then shows the whole
// view at the line), the final pass, the social-insurance line or note, the
// rows after the last named one cut to four, the subtotals. The options are
// the document's header and settings; what is not in the document is given
// in Options. Each pass runs under its own trap: an error ends that pass
// only, and the sheet goes on as that pass left it.

struct Options {
    QStringList titles;      // row 0 of the sheet (StringGrid6's headers)
    int gridHeight = 0;      // StringGrid6's height: the rows that fit it below irow2 give the provisional row count
    bool checkPrices = true; // false: no line changed since a duplicate-price check that found none
    size_t rowsExpected = 0; // room made at once for this many rows
    // The build tells whether the figures of its first build come out the
    // same from its lines in any other order (WholeSheet::sameInAnyOrder).
    bool orderTold = false;
    // The later passes that run (a pass held off leaves the rows as they stand).
    struct Passes {
        bool merge = true, rollUp = true, finalPass = true, social = true, subtotals = true;
        bool operator==(const Passes &) const = default;
    } passes;
};

struct WholeSheet {
    // What the first build made and told (the rows: the sheet after every
    // pass that ran), with the messages of a sheet that cannot be built.
    BuiltSheet built;
    // The page count of the breakdown, when the roll-up ran through.
    std::optional<int> pages;
    // The duplicate-price check ran; the conflicts it found. A conflict ends
    // the build after the roll-up: the window shows the whole view at it.
    bool pricesChecked = false;
    std::vector<pricing::PriceConflict> priceConflicts;
    bool wholeViewAsked() const { return !priceConflicts.empty(); }
    // The figures after the final pass (what it got to set: the grand total,
    // the invoice amount Edit55 is to show, the row "▼DN  +MAX" scrolls to
    // and the NET menu captions, empty where not set).
    bool finalPassRan = false;
    double grandTotal = 0; // sougoukei
    double tax = 0;        // syouhizeigaku
    QString invoiceAmount; // Edit55
    std::optional<est::Figure> invoiceFigure; // its numbers, when the final pass found them
    int lastHeadingRow = 1;
    QString net1Caption, net2Caption;
    // The social-insurance pass, when it ran.
    bool socialPassRan = false;
    SocialPassOut social;
    // Asked for (Options::orderTold), of a first build that can be used:
    // sameFiguresInAnyOrder of it and the document's lines.
    bool sameInAnyOrder = false;
    // The row count of the shown sheet.
    int rowCount() const { return int(built.rows.size()); }
    // The sheet ran to its end and can be used.
    bool complete() const { return built.usable() && !wholeViewAsked(); }
};

// The whole sheet of `doc` as "見積書表示" leaves it. Nothing of the document is written.
WholeSheet build(const est::Document &doc, const Options &options);

// How many builds this process has run: first builds (build(const
// BuildInput &)) and whole sheets (build(const est::Document &, ...)).
struct BuildCounts {
    uint64_t first = 0, whole = 0;
};
BuildCounts buildsRun();

// What a whole build reads: the lines of the document (known by their
// revisions: a line keeps its revision until it is written), its work items
// (known by the count of the writes of them, `itemWrites`, which whoever
// owns the document keeps), its header, settings and counts, the totals it
// falls back on, and the options. Two
// builds over the same input make the same sheet.
struct SheetInput {
    std::vector<uint64_t> lineRevisions; // rows 1..lineCount
    bool afterLinesEmpty = true;         // the two rows after the lines hold no text
    uint64_t itemWrites = 0;
    int lineCount = 0, itemCount = 0;
    est::Header header;
    est::Settings settings;
    double grandTotal = 0, tax = 0;
    QStringList titles;
    int gridHeight = 0;
    Options::Passes passes;
    bool operator==(const SheetInput &) const = default;
};
SheetInput sheetInput(const est::Document &doc, uint64_t itemWrites, const Options &options);

// A whole sheet with the input it was built from: a build over the same
// input shows it instead of running.
struct BuiltFrom {
    WholeSheet sheet;
    SheetInput input;
    // Whether it is the sheet a build over `now` makes (with the
    // duplicate-price check where `checkPrices`).
    bool serves(const SheetInput &now, bool checkPrices) const {
        return (sheet.pricesChecked || !checkPrices) && input == now;
    }
    // Whether a build over `doc`, the document as this sheet left it (its
    // work items' cells filled in, the invoice amount written), makes it
    // again: the sheet ran through with its totals set, and the header but
    // the invoice amount and the settings are still the input's.
    bool standsAfterItsWrites(const est::Document &doc) const;
};

// The change that writes the whole sheet into a document whose sheet is
// `now`: the work items' cells the build filled in, and the sheet (its rows,
// ends, page count and totals; of a build that could not be made, the ends
// and page count as they were). The rows move into the change.
est::Change sheetChange(WholeSheet &&built, const est::Sheet &now);
// The fields of the header the build leaves otherwise, in the order the
// window writes them: the grand-total step put back to "丸め自動", the class
// display off after an annotation line, the invoice amount of the final pass,
// the social-insurance rate read as "0", the equivalent switched off or its
// note chosen.
std::vector<est::HeaderWrite> headerWrites(const WholeSheet &built);

// The settings and options of the first build read from the document.
BuildSettings buildSettings(const est::Document &doc);
// The lines the duplicate-price check reads (1..the line count), each with every column.
std::vector<QStringList> checkedLines(const est::Document &doc);

// The later passes one by one, on the rows of a sheet (the handlers of their
// buttons run them on the shown sheet).
void mergePass(Rows &rows, int summaryEnd, bool classShown);
// The roll-up, then the page count when it ran through.
std::optional<int> rollUpPass(Rows &rows, int treeCount);
void finalPassOn(Rows &rows, const est::Document &doc, int summaryEnd, FinalPassOut &out);
SocialPassIn socialPassIn(const est::Header &h);
void subtotalsPass(Rows &rows);

} // namespace sheet
