/*
 * Lays out the totals under the summary item rows and later scans the finished sheet for figures
 * too large to accept. One row cursor runs down from the direct cost through extra lines, site
 * expenses, overhead and tax to the grand total, while compressed and submitted sums build up side
 * by side. Later steps feed on earlier ones: overhead may build on site expenses, rounding pushes
 * its difference back into a row already written, and tax is taken last. Results go into the
 * output struct as they arise, so a conversion error leaves the earlier ones in place.
 */
#include "sheet/totals.h"

#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/pricing.h"

#include <cmath>

namespace sheet {

namespace {

double rhe(double v) { return txt::roundHalfEven(v); }
// Divides by 100 before multiplying; another order can differ in the last bit and tip a value
// lying on a half the other way when rounded.
double pct(double a, double q) { return a * (q / 100.0); }
Cell num(double v) { return Cell::amount(v); }

void lumpRow(Rows &s, int row, const QString &label) {
    writeCell(s, Name, row, label);
    writeCell(s, Qty, row, oneCell());
    writeCell(s, Unit, row, kLumpUnit);
}

} // namespace

// Must agree with the test that moves the cursor on in writeTotals, or a count taken from here no
// longer matches the rows written there.
bool extraLineInUse(const TotalsIn &in, int i) {
    return !isEmptyCell(in.extraName[size_t(i)]) && (!in.extraPercent[size_t(i)].blank() || !in.extraAmount[size_t(i)].blank());
}

int extraLinesInUse(const TotalsIn &in) {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += extraLineInUse(in, i) ? 1 : 0;
    return n;
}

// p is the next row to write. The step of 2 after the direct cost leaves one empty row before the
// extra lines.
void writeTotals(Rows &s, const TotalsIn &in, TotalsOut &out) {
    const double Dc = in.directComp, Ds = in.directSubm;
    int p = in.treeCount + 1;
    lumpRow(s, p, kDirectCost);
    writeCell(s, CompAmount, p, num(Dc));
    writeCell(s, SubmAmount, p, num(Ds));
    p += 2;

    double Ec = 0, Es = 0;
    for (int i = 0; i < 4; ++i) {
        if (isEmptyCell(in.extraName[size_t(i)])) continue;
        const FigureText &percent = in.extraPercent[size_t(i)];
        const FigureText &amount = in.extraAmount[size_t(i)];
        const double factor = in.extraFactor[size_t(i)];
        const bool hasP = !percent.blank(), hasA = !amount.blank();
        // A percentage is taken of the direct submitted total, and the compressed amount is the
        // factor's share of that rounded result. With Ds = 1,000,000, 5 percent and factor 80, es
        // is 50,000 and ec is 40,000.
        if (hasP && !hasA) {
            const double es = rhe(pct(Ds, percent.trimmedReal()));
            const double ec = rhe(pct(es, factor));
            writeCell(s, SubmAmount, p, num(es));
            writeCell(s, CompAmount, p, num(ec));
            writeCell(s, SubmRate, p, percent.cell());
            Es += es;
            Ec += ec;
        } else if (!hasP && hasA) {
            // The typed amount is written before it is read as a number, so text that fails to
            // convert is already on the sheet when the error is thrown. Here the rate column shows
            // the factor, not a percentage.
            writeCell(s, SubmAmount, p, amount.cell());
            const double es = amount.trimmedReal();
            const double ec = rhe(pct(es, factor));
            writeCell(s, CompAmount, p, num(ec));
            writeCell(s, SubmRate, p, num(factor));
            Es += es;
            Ec += ec;
        }
        // A line with both fields filled takes a labelled row but adds to neither sum; a name
        // alone takes no row.
        if (hasP || hasA) {
            lumpRow(s, p, in.extraName[size_t(i)]);
            ++p;
        }
    }

    double Gc = 0, Gs = 0;
    if (!in.siteHidden) {
        lumpRow(s, p, kSiteExpenses);
        writeCell(s, SubmRate, p, num(in.siteRate));
        Gc = rhe(pct(Dc, in.siteRate));
        writeCell(s, CompAmount, p, num(Gc));
        // A typed value replaces the submitted amount only; the compressed one still comes from
        // the rate.
        if (!in.siteTyped.blank()) {
            Gs = in.siteTyped.trimmedReal();
            writeCell(s, Remark, p, kManualValue);
        } else {
            Gs = rhe(pct(Ds, in.siteRate));
        }
        writeCell(s, SubmAmount, p, num(Gs));
        out.siteRow = p;
        out.siteSubm = Gs;
        ++p;
    }

    double Oc = 0, Os = 0;
    if (!in.overheadHidden) {
        lumpRow(s, p, kOverhead);
        writeCell(s, SubmRate, p, num(in.overheadRate));
        // Format 0 takes overhead on the direct cost alone, 4 and above on direct cost plus site
        // expenses. With Ds = 1,000,000, Gs = 100,000 and 10 percent, Os is 100,000 or 110,000.
        if (in.verj == 0) {
            Oc = rhe(pct(Dc, in.overheadRate));
            Os = rhe(pct(Ds, in.overheadRate));
        } else if (in.verj >= 4) {
            Oc = rhe(pct(Gc + Dc, in.overheadRate));
            Os = rhe(pct(Gs + Ds, in.overheadRate));
        }
        writeCell(s, CompAmount, p, num(Oc));
        // Must come before the typed value, which then replaces the result without being stepped
        // itself.
        if (in.overheadAutoRound && !in.rounding.manual()) Os = money::toStep(Os, money::kOverhead);
        if (!in.overheadTyped.blank()) {
            Os = in.overheadTyped.trimmedReal();
            writeCell(s, Remark, p, kManualValue);
        }
        writeCell(s, SubmAmount, p, num(Os));
        out.overheadRow = p;
        out.overheadSubm = Os;
        ++p;
    }

    // Only keeps the row free; nothing is written into it here.
    if (in.socialRow) ++p;
    if (in.taxShown) {
        lumpRow(s, p, kTax);
        out.taxRow = p;
        ++p;
    }
    ++p;
    lumpRow(s, p, kGrandTotal);
    out.totalRow = p;
    writeCell(s, CompAmount, p, num(Dc + Gc + Oc + Ec));
    double T = Ds + Gs + Os + Es;
    writeCell(s, SubmAmount, p, num(T));
    out.grandTotal = T;
    // Set before rounding, so a step that fails to convert still leaves the unrounded total for
    // the caller.
    out.grandTotalSet = true;

    // Composite pricing and typed amounts ("手動計算") keep the total unrounded.
    if (!in.composite && !in.rounding.manual()) {
        if (in.rounding.resets()) out.roundingReset = true;
        const double step = in.rounding.step(in.siteHidden ? Os : Gs);

        T = Ds + Gs + Os + Es;
        // The difference goes into site expenses, or into overhead when those are hidden, so that
        // the rows still add up to the total. With T = 1,234,567 and d = -567, that row loses 567
        // and T becomes 1,234,000. With both rows hidden nothing can absorb it and T stays as it
        // was.
        const double d = money::stepDifference(T, step);
        if (!in.siteHidden) {
            writeCell(s, SubmAmount, out.siteRow, num(Gs + d));
            out.siteSubm = Gs + d;
            T += d;
        } else if (!in.overheadHidden) {
            writeCell(s, SubmAmount, out.overheadRow, num(Os + d));
            out.overheadSubm = Os + d;
            T += d;
        }
        writeCell(s, SubmAmount, p, num(T));
        out.grandTotal = T;
    }

    // The tax of the total as it stands, in every mode: the sheet, the print,
    // the invoice and the workbooks never carry the tax of an earlier total.
    using money::Rounding;
    const double rate = in.taxRate.percent();
    out.tax = money::tax(out.grandTotal, rate, Rounding::Truncate);
    out.taxSet = true;
    if (in.taxShown) {
        // The tax row lies two above the total because an empty row separates them. From here
        // out.grandTotal includes tax, which is why out.tax had to be taken first.
        writeCell(s, SubmAmount, p - 2, num(out.tax));
        writeCell(s, SubmAmount, p, num(money::round(out.grandTotal + out.tax, Rounding::Truncate)));
        out.grandTotal = T + money::tax(T, rate, Rounding::Truncate);
    }
}

std::optional<FigureCell> figureBeyondBounds(const Rows &sheet) {
    static constexpr int kFigures[] = {Qty, Price, CompUnitPrice, CompAmount, SubmUnitPrice, SubmAmount};
    for (size_t r = 1; r < sheet.size(); ++r) {
        const Row &row = sheet[r];
        for (const int c : kFigures) {
            // Rows may be shorter than the full column range.
            if (c >= row.size()) continue;
            const Cell &figure = row.at(c);
            if (figure.hasNumber()) {
                if (!pricing::withinBounds(figure.number())) return FigureCell{int(r), c};
                continue;
            }
            const QString &text = figure.written();
            if (isEmptyCell(text) || pricing::tooShortToExceedBounds(text)) continue;
            const QString cell = text.trimmed();
            const std::optional<double> v = txt::parseReal(cell);
            if (v && !pricing::withinBounds(*v)) return FigureCell{int(r), c};
            // A figure that is not finite is written as the general form
            // writes it ("INF", "-INF", "NAN"), which reads as no number.
            if (!v && (cell == u"INF" || cell == u"-INF" || cell == u"NAN")) return FigureCell{int(r), c};
        }
    }
    return std::nullopt;
}

QString beyondBoundsMessage(const Rows &sheet, FigureCell at) {
    // Indexed by sheet column, so the blanks keep each title at its column number (数量 at 11, 提出金額
    // at 20); at.col must stay within 0 to 20.
    static const char *const kTitles[] = {"", "", "", "", "", "", "", "", "", "", "", "数量", "", "",
                                          "単価", "", "圧縮単価", "圧縮金額", "", "提出単価", "提出金額"};
    const QString name = cellAt(sheet, Name, at.row).text().trimmed();
    const QString where = name.isEmpty() ? QStringLiteral("見積書 %1行目").arg(at.row)
                                         : QStringLiteral("見積書 %1行目「%2」").arg(at.row).arg(name);
    return pricing::beyondBoundsText(where, QString::fromUtf8(kTitles[at.col]));
}

} // namespace sheet
