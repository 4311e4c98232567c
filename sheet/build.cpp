#include "sheet/build.h"

#include "model/line.h"
#include "model/workitems.h"
#include "platform/numbers.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <unordered_map>

namespace sheet {

namespace {

// The cells the summary rows filled in: they are written into a copy of the
// work items (an empty quantity or unit of a summary row only), so the copy
// and the items given differ in those cells alone.
void noteItemCells(const model::Rows &given, const model::Rows &written, int treeCount, std::vector<est::CellWrite> &out) {
    for (int r = 1; r <= treeCount; ++r)
        for (int c : {WorkItem::SheetQuantity, WorkItem::SheetUnit}) {
            const QString &now = workitems::cellAt(written, c, r);
            if (!equalText(now, workitems::cellAt(given, c, r))) out.push_back({c, r, now});
        }
}

} // namespace

BuildSettings buildSettings(const est::Header &h, const est::Settings &s, int treeCount) {
    BuildSettings b;
    TotalsIn &t = b.totals;
    t.treeCount = treeCount;
    t.siteRate = s.genbazatupiritu;
    t.overheadRate = s.syokeihiritu;
    t.verj = s.verj;
    using F = est::HeaderField;
    t.siteTyped = figureText(h, F::siteTyped);
    t.overheadTyped = figureText(h, F::overheadTyped);
    t.extraName = {h.extra1Name, h.extra2Name, h.extra3Name, h.extra4Name};
    for (int i = 0; i < 4; ++i) {
        t.extraPercent[size_t(i)] = figureText(h, est::extraPercent(i));
        t.extraAmount[size_t(i)] = figureText(h, est::extraAmount(i));
    }
    t.extraFactor = s.sonota;
    t.taxRate = est::taxRate(h);
    t.socialRow = !txt::isBlank(h.socialRate) && h.socialRate != QStringLiteral("0") && h.socialInsurance;
    t.siteHidden = h.siteHidden;
    t.overheadHidden = h.overheadHidden;
    t.overheadAutoRound = h.overheadAutoRound;
    t.taxShown = h.taxShown;
    t.composite = h.composite;
    t.rounding = est::totalRounding(h);
    b.rowHeight = figureText(h, F::rowHeightSheet);
    b.netRate = figureText(h, F::netRate);
    b.socialRate = figureText(h, F::socialRate);
    b.socialShown = h.socialInsurance;
    return b;
}

BreakdownOptions breakdownOptions(const est::Header &h) {
    BreakdownOptions o;
    o.classShown = h.classShown;
    o.showParents = h.showParents;
    o.composite = h.composite;
    o.noRoundLabour = h.noRoundLabour;
    o.noRoundPainting = h.noRoundPainting;
    o.noRoundCeiling = h.noRoundCeiling;
    o.split = h.split;
    o.clientSupplied = h.clientSupplied;
    o.subtotals = h.subtotals;
    o.labourName = h.labourName;
    return o;
}

std::atomic<uint64_t> firstBuilds{0}, wholeBuilds{0};

BuildCounts buildsRun() { return {firstBuilds.load(), wholeBuilds.load()}; }

BuiltSheet build(const BuildInput &in) {
    ++firstBuilds;
    BuiltSheet out;
    out.badSetting = unreadableSetting(in.settings);
    if (!out.badSetting.isEmpty()) return out;
    const TotalsIn &settings = in.settings.totals;
    const int treeCount = settings.treeCount;
    out.rows.reserve(in.rowsExpected);
    out.rows.push_back(rowOf(in.titles));
    model::Rows items = *in.items; // the summary rows fill in some of their cells
    try {
        try {
            writeSummaryRows(out.rows, items, treeCount, in.itemNumbers);
        } catch (...) {
            noteItemCells(*in.items, items, treeCount, out.itemCells);
            throw;
        }
        noteItemCells(*in.items, items, treeCount, out.itemCells);
        out.summaryWritten = true;
        out.summaryEnd = summaryEndRow(treeCount, extraLinesInUse(settings), settings.socialRow, settings.siteHidden,
                                       settings.overheadHidden);

        BreakdownResult made;
        made.summaryEnd = out.summaryEnd;
        try {
            writeBreakdown(out.rows, items, treeCount, *in.lines, in.lineCount, in.options, made, in.lineNumbers,
                           in.itemNumbers);
        } catch (...) {
            out.breakdownEnd = made.breakdownEnd;
            out.annotationMet = made.annotationMet;
            throw;
        }
        out.breakdownEnd = made.breakdownEnd;
        out.annotationMet = made.annotationMet;

        TotalsIn totals = settings;
        totals.directComp = made.directComp;
        totals.directSubm = made.directSubm;
        writeTotals(out.rows, totals, out.totals);
    } catch (const std::exception &e) {
        out.stopMessage = badValueMessage(QString::fromUtf8(e.what()));
        return out;
    }
    // A figure beyond what the sheet holds is never shown rounded.
    out.beyond = figureBeyondBounds(out.rows);
    if (out.beyond) out.beyondMessage = beyondBoundsMessage(out.rows, *out.beyond);
    return out;
}

est::Change itemCellChange(const BuiltSheet &built) {
    est::Change c;
    c.items = built.itemCells;
    return c;
}

bool sameFiguresInAnyOrder(const BuiltSheet &built, const model::Rows &lines, int lineCount) {
    // The amounts of the lines, as the breakdown sums them.
    double size = 0;
    auto whole = [&size](const QString &s) {
        double v = 0;
        if (qint64 w; txt::plainDigits(s, w)) v = double(w);
        else if (const std::optional<double> r = txt::parseReal(s.trimmed())) v = *r;
        else if (!isEmptyCell(s)) return false;
        const double a = std::fabs(v);
        size += a;
        // Beyond 2^52 the sum fails the limit below anyway.
        return a < 0x1p52 && v == double(qint64(v));
    };
    for (int i = 1; i <= lineCount; ++i) {
        const RowCells l(lines, i);
        const QString &kind = l[line::Kind];
        if (!whole(l[line::Submitted])) return false;
        if (kind == line::kAnnotation) continue;
        if (kind == line::kNormal && !whole(l[line::Compressed])) return false;
        if (kind == line::kBuildingWork || kind == line::kSeparate) continue;
        for (int c : {line::Labour, line::Accessory, line::Mounting, line::Painting, line::Ceiling, line::Consumables})
            if (!whole(l[c])) return false;
    }
    if (size > 0x1p52) return false;

    // The codes met with each name among the rows a merge may join: 1 the
    // labour code, 2 another. Rows of one material mostly follow one
    // another: a row of the same name as the one before is not looked up again.
    std::unordered_map<QString, int> codesOfName;
    const QString *lastName = nullptr;
    int *lastCodes = nullptr;
    for (int r = 1; r < int(built.rows.size()); ++r) {
        const Rows &row = built.rows;
        if (isEmptyCell(cellAt(row, Price, r))) continue;
        const QString &name = cellAt(row, Name, r).written(); // a label, never a figure
        if (!lastName || !equalText(name, *lastName)) {
            lastCodes = &codesOfName[name]; // the map's nodes stay put
            lastName = &name;
        }
        *lastCodes |= cellAt(row, C, r) == kCodeLabour ? 1 : 2;
        if (*lastCodes == 3) return false;
    }
    return true;
}

} // namespace sheet
