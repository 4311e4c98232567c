#include "sheet/build.h"

#include "model/line.h"
#include "model/workitems.h"
#include "platform/numbers.h"

#include <cmath>
#include <cstring>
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
    t.siteTyped = h.siteTyped;
    t.overheadTyped = h.overheadTyped;
    t.extraName = {h.extra1Name, h.extra2Name, h.extra3Name, h.extra4Name};
    t.extraPercent = {h.extra1Percent, h.extra2Percent, h.extra3Percent, h.extra4Percent};
    t.extraAmount = {h.extra1Amount, h.extra2Amount, h.extra3Amount, h.extra4Amount};
    t.extraFactor = s.sonota;
    t.taxRate = money::TaxRate(h.taxRate);
    t.socialRow = !txt::isBlank(h.socialRate) && h.socialRate != QStringLiteral("0") && h.socialInsurance;
    t.siteHidden = h.siteHidden;
    t.overheadHidden = h.overheadHidden;
    t.overheadAutoRound = h.overheadAutoRound;
    t.taxShown = h.taxShown;
    t.composite = h.composite;
    t.rounding = money::TotalRounding(h.rounding);
    b.rowHeight = h.rowHeightSheet;
    b.netRate = h.netRate;
    b.socialRate = h.socialRate;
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

BuiltSheet build(const BuildInput &in) {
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
            writeSummaryRows(out.rows, items, treeCount);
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

namespace {

// Row `row` of a store: its cells and their number (none past the end).
const QString *cellsOf(const model::Rows &s, int row, int &n) {
    if (row >= int(s.size())) {
        n = 0;
        return nullptr;
    }
    n = int(s[size_t(row)].size());
    return s[size_t(row)].constData();
}

// Equal texts, read inline: most cells of a line are short, and many are
// the very same text.
bool sameChars(const QString &a, const QString &b) {
    const qsizetype n = a.size();
    if (n != b.size()) return false;
    const QChar *p = a.constData(), *q = b.constData();
    return p == q || std::memcmp(p, q, size_t(n) * sizeof(QChar)) == 0;
}

// Whether rows first..last of two stores read the same, cell by cell (a row
// or cell a store lacks reads as empty); `alike` may pass a cell that differs.
template <class Alike>
bool sameRows(const model::Rows &a, const model::Rows &b, int first, int last, Alike alike) {
    for (int r = first; r <= last; ++r) {
        int nx = 0, ny = 0;
        const QString *x = cellsOf(a, r, nx), *y = cellsOf(b, r, ny);
        if (x == y && nx == ny) continue; // the very same row
        for (int c = 0, n = std::max(nx, ny); c < n; ++c) {
            const QString &u = c < nx ? x[c] : model::kNoCell, &v = c < ny ? y[c] : model::kNoCell;
            if (!sameChars(u, v) && !alike(r, c, u)) return false;
        }
    }
    return true;
}

} // namespace

KeptBuild::KeptBuild(const BuildInput &in, BuiltSheet built)
    : lines_(*in.lines), items_(*in.items), lineCount_(in.lineCount), settings_(in.settings), options_(in.options),
      titles_(in.titles), built_(std::move(built)) {}

bool KeptBuild::readsAs(const BuildInput &in) const {
    // The settings first: they are few, and the least alike.
    if (in.lineCount != lineCount_ || !(in.settings == settings_) || !(in.options == options_) ||
        in.titles != titles_)
        return false;
    const auto filledIn = [this](int row, int col, const QString &cell) {
        for (const est::CellWrite &w : built_.itemCells)
            if (w.row == row && w.col == col) return equalText(cell, w.text);
        return false;
    };
    const auto none = [](int, int, const QString &) { return false; };
    return sameRows(*in.items, items_, 1, settings_.totals.treeCount, filledIn) &&
           sameRows(*in.lines, lines_, 1, lineCount_ + 2, none);
}

bool KeptBuild::sameFiguresInAnyOrder() const { return sheet::sameFiguresInAnyOrder(built_, lines_, lineCount_); }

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
