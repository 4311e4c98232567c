// "見積書表示" as one function of the document: the first build, then the
// later passes on its rows (sheet/build.h).

#include "sheet/build.h"

#include "model/line.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "sheet/finalpass.h"
#include "sheet/merge.h"
#include "sheet/rollup.h"

#include <algorithm>
#include <atomic>

namespace sheet {

extern std::atomic<uint64_t> wholeBuilds; // build.cpp

BuildSettings buildSettings(const est::Document &doc) {
    return buildSettings(doc.header(), doc.settings(), doc.itemCount());
}

// Copies rows 1 to the last line, so line r lands at index r - 1. The end is held to the rows that
// exist: a line count of 5 over 4 stored rows, heading included, gives 3 lines. Short rows are
// padded in the copy alone.
std::vector<QStringList> checkedLines(const est::Document &doc) {
    std::vector<QStringList> lines;
    const int last = std::min(doc.lineCount(), int(doc.lines().size()) - 1);
    lines.reserve(size_t(std::max(0, last)));
    for (int r = 1; r <= last; ++r) {
        QStringList cells = doc.lines()[size_t(r)];
        while (cells.size() < line::ColumnCount) cells.append(QString());
        lines.push_back(std::move(cells));
    }
    return lines;
}

void mergePass(Rows &rows, int summaryEnd, bool classShown) {
    // What was merged stays merged.
    try {
        mergeLikeRows(rows, summaryEnd + 2, classShown);
    } catch (...) {}
}

// Without a value, sheetChange keeps the page count the document already has.
std::optional<int> rollUpPass(Rows &rows, int treeCount) {
    // An error ends the roll-up, before the page count.
    try {
        rollUpHierarchy(rows, treeCount);
    } catch (...) {
        return std::nullopt;
    }
    try {
        return breakdownPages(rows, treeCount);
    } catch (...) {
        return std::nullopt;
    }
}

// The caller fills `out` with the figures so far, so what the pass does not reach before an error
// keeps its earlier value.
void finalPassOn(Rows &rows, const est::Document &doc, int summaryEnd, FinalPassOut &out) {
    FinalPassIn in;
    in.treeCount = doc.itemCount();
    in.summaryEnd = summaryEnd;
    in.clientSupplied = doc.header().clientSupplied;
    in.netRate = figureText(doc.header(), est::HeaderField::netRate);
    // What the pass set before an error is handed on.
    try {
        finalPass(rows, in, out);
    } catch (...) {}
}

SocialPassIn socialPassIn(const est::Header &h) {
    SocialPassIn in;
    in.mode = h.socialNote;
    in.rateText = figureText(h, est::HeaderField::socialRate);
    in.siteHidden = h.siteHidden;
    in.overheadHidden = h.overheadHidden;
    in.taxShown = h.taxShown;
    return in;
}

void subtotalsPass(Rows &rows) {
    try {
        writeSubtotals(rows);
    } catch (...) {}
}

// Takes only the rows out of `built`; applySheet goes on reading its other members after this
// call, so they must stay unmoved.
est::Change sheetChange(WholeSheet &&built, const est::Sheet &now) {
    const BuiltSheet &first = built.built;
    auto sheet = std::make_shared<est::Sheet>();
    // A build that wrote no summary has no row ends of its own, so the document's stay.
    sheet->summaryEnd = first.summaryWritten ? first.summaryEnd : now.summaryEnd;
    sheet->breakdownEnd = first.summaryWritten ? first.breakdownEnd : now.breakdownEnd;
    sheet->pages = built.pages.value_or(now.pages);
    sheet->grandTotal = built.grandTotal;
    sheet->tax = built.tax;
    sheet->failed = now.failed;
    // `first` refers into `built`, so the cell changes are taken before the rows are moved away
    // below.
    est::Change c = itemCellChange(first);
    sheet->rows = std::move(built.built.rows);
    c.sheet = std::move(sheet);
    return c;
}

// Lists the header fields a build changes, in the order applySheet writes them. The first two hold
// even for a build that stopped later; the rest need a usable build that does not ask for the
// whole view.
std::vector<est::HeaderWrite> headerWrites(const WholeSheet &built) {
    using F = est::HeaderField;
    std::vector<est::HeaderWrite> w;
    const BuiltSheet &first = built.built;
    if (first.summaryWritten && first.annotationMet) w.push_back({F::classShown, QString(), false});
    if (first.summaryWritten && first.totals.roundingReset) w.push_back({F::rounding, kRoundAuto});
    if (!first.usable() || built.wholeViewAsked()) return w;
    if (built.finalPassRan) w.push_back({F::invoiceAmount, built.invoiceAmount, false, 0, built.invoiceFigure});
    if (built.social.rateZeroed) w.push_back({F::socialRate, QStringLiteral("0")});
    if (built.social.switchedOff) w.push_back({F::socialInsurance, QString(), false});
    if (built.social.noteChosen) w.push_back({F::socialNote, QString(), false, 1});
    return w;
}

// Records what a build reads, so that a kept sheet can be matched against the document later.
// Lines go in by revision and work items by their write count, not by text. Whether prices are to
// be checked is not recorded; callers hand that to `serves` separately.
SheetInput sheetInput(const est::Document &doc, uint64_t itemWrites, const Options &options) {
    SheetInput in;
    const int last = std::min(doc.lineCount(), int(doc.lines().size()) - 1);
    in.lineRevisions.reserve(size_t(std::max(0, last)));
    for (int r = 1; r <= last; ++r) in.lineRevisions.push_back(est::lineRevision(doc, r));
    // The two rows after the last line count as well: with 10 lines, any text in row 11 or 12
    // clears the flag.
    for (int r = doc.lineCount() + 1; r <= doc.lineCount() + 2 && r < int(doc.lines().size()); ++r)
        for (const QString &cell : doc.lines()[size_t(r)])
            if (!cell.isEmpty()) in.afterLinesEmpty = false;
    in.itemWrites = itemWrites;
    in.lineCount = doc.lineCount();
    in.itemCount = doc.itemCount();
    in.header = doc.header();
    in.settings = doc.settings();
    // Both figures are input because build falls back on them where the totals set none.
    in.grandTotal = doc.sheet().grandTotal;
    in.tax = doc.sheet().tax;
    in.titles = options.titles;
    in.gridHeight = options.gridHeight;
    in.passes = options.passes;
    return in;
}

// Tells whether a build over the document as this sheet left it would give the same sheet. The
// totals must have set both figures themselves, not carried them over. The invoice amount is the
// one header field allowed to differ, so its old value is put back before comparing.
bool BuiltFrom::standsAfterItsWrites(const est::Document &doc) const {
    if (!sheet.complete() || !sheet.built.totals.grandTotalSet || !sheet.built.totals.taxSet) return false;
    est::Header h = doc.header();
    h.invoiceAmount = input.header.invoiceAmount;
    return h == input.header && doc.settings() == input.settings;
}

// Reads the document and changes nothing in it; sheetChange turns the result into a change. The
// passes work on the same rows one after another, so their order matters. A build that is not
// usable returns before them, with the document's own figures wherever it set none.
WholeSheet build(const est::Document &doc, const Options &options) {
    ++wholeBuilds;
    BuildInput in;
    in.lines = &doc.lines();
    in.lineNumbers = est::lineNumbers(doc);
    in.lineCount = doc.lineCount();
    in.items = &doc.items();
    in.itemNumbers = est::itemNumbers(doc);
    in.settings = buildSettings(doc);
    in.options = breakdownOptions(doc.header());
    in.titles = options.titles;
    in.rowsExpected = options.rowsExpected;

    WholeSheet out;
    out.built = build(in);
    BuiltSheet &built = out.built;
    // Compared here, while the rows are still as the first build left them.
    if (options.orderTold && built.usable())
        out.sameInAnyOrder = sameFiguresInAnyOrder(built, doc.lines(), doc.lineCount());
    const est::Header &h = doc.header();
    out.grandTotal = built.summaryWritten && built.totals.grandTotalSet ? built.totals.grandTotal : doc.sheet().grandTotal;
    out.tax = built.summaryWritten && built.totals.taxSet ? built.totals.tax : doc.sheet().tax;
    out.invoiceAmount = h.invoiceAmount;
    out.invoiceFigure = est::figure(h, est::HeaderField::invoiceAmount);
    if (!built.usable()) return out;

    Rows &rows = built.rows;
    for (Row &r : rows)
        if (r.size() != ColumnCount) r.resize(ColumnCount);
    // Provisional row count: the rows that fit the grid below irow2, never
    // fewer than the rows written. A row is taken as at least a pixel high:
    // a row height typed below that fills the grid, not the memory.
    {
        const int written = int(rows.size());
        const double rowHeight = in.settings.rowHeight.trimmedReal();
        const double height = std::max(options.gridHeight, 0);
        // Clamped as a double before the cast, since a tiny row height gives a quotient too large
        // for an int. Height 600 with rows of 24 gives 25; with a breakdown end of 40 the sheet
        // gets 55 rows, or more if more were written.
        const int fit = int(std::clamp(txt::roundHalfEven(height / rowHeight), 0.0, height));
        const int irow2 = built.breakdownEnd;
        rows.resize(size_t(std::max({irow2 + fit - 10, irow2 + 1, written})), Row(ColumnCount));
    }

    // The class display went off where the build met an annotation line.
    const Options::Passes &runs = options.passes;
    // The header still holds the old class setting at this point, as it is written only after the
    // build.
    if (runs.merge) mergePass(rows, built.summaryEnd, h.classShown && !built.annotationMet);
    if (runs.rollUp) out.pages = rollUpPass(rows, doc.itemCount());

    if (options.checkPrices) {
        // Set before the result is known, so that an empty conflict list can be told from a check
        // that did not run. A conflict ends the build here, with the provisional rows and no final
        // pass.
        out.pricesChecked = true;
        out.priceConflicts = pricing::priceConflicts(checkedLines(doc));
        if (!out.priceConflicts.empty()) return out;
    }

    if (runs.finalPass) {
        FinalPassOut final;
        final.grandTotal = out.grandTotal;
        final.invoiceAmount = out.invoiceAmount;
        final.invoiceFigure = out.invoiceFigure;
        final.lastHeadingRow = out.lastHeadingRow;
        finalPassOn(rows, doc, built.summaryEnd, final);
        // True also where the pass ended in an error, which finalPassOn swallows; the figures
        // copied below are then partly the preset ones.
        out.finalPassRan = true;
        out.grandTotal = final.grandTotal;
        out.invoiceAmount = final.invoiceAmount;
        out.invoiceFigure = final.invoiceFigure;
        out.lastHeadingRow = final.lastHeadingRow;
        out.net1Caption = final.net1Caption;
        out.net2Caption = final.net2Caption;
    }

    if (h.socialInsurance && runs.social) {
        out.socialPassRan = true;
        out.social = socialPass(rows, socialPassIn(h));
    }

    // Four empty rows after the last named one.
    int last = 0;
    for (int r = int(rows.size()) - 1; r >= 1; --r)
        if (!txt::isBlank(cellAt(rows, Name, r).text())) {
            last = r;
            break;
        }
    // With the last name in row 30 the sheet has 35 rows, 0 to 34; with no name below the heading
    // it has 5. Subtotals come after this, so they work on the final row count.
    rows.resize(size_t(last + 5), Row(ColumnCount));

    if (h.subtotals && runs.subtotals) subtotalsPass(rows);
    return out;
}

} // namespace sheet
