#include "sheet/finalpass.h"

#include "platform/numbers.h"
#include "sheet/net.h"

namespace sheet {

QString net1CaptionFor(double grandTotal, const FigureText &rate) {
    double a = netAmount(grandTotal, rate.real());
    if (a > grandTotal) a = grandTotal;
    return QStringLiteral("NET提示金額 \\") + netAmountText(a) + QStringLiteral("- をクリップボードへコピー");
}

QString net2CaptionFor(const QString &rateText) {
    return QStringLiteral("NET提示率 ") + rateText + QStringLiteral("% を変更する");
}

void finalPass(Rows &rows, const FinalPassIn &in, FinalPassOut &out) {
    // 1. Grand total, end markers, placeholder rows. A placeholder row goes:
    // the rows below it move up, and an empty row is added at the end. The
    // rows are read at the rows they move to (w), each moved once.
    const int n = int(rows.size());
    const int first = std::max(in.treeCount, 0);
    int w = first, r = first;
    // The rows not yet read moved up behind row w, and the rows that went
    // added at the end, empty.
    auto closeGap = [&] {
        int to = w + 1;
        for (int from = r + 1; from < n; ++from, ++to)
            if (to != from) rows[size_t(to)] = std::move(rows[size_t(from)]);
        for (; to < n; ++to) rows[size_t(to)] = Row(ColumnCount);
    };
    try {
        for (; r < n; ++r) {
            if (w != r) rows[size_t(w)] = std::move(rows[size_t(r)]);
            if (cellAt(rows, Name, w) == kGrandTotal) {
                const Cell &total = cellAt(rows, SubmAmount, w);
                out.invoiceAmount = total.text();
                out.invoiceFigure = shownFigure(total);
                if (!isEmptyCell(total)) out.grandTotal = realOf(total);
            }
            // The end markers stand in column 6, empty on every other row.
            if (!cellAt(rows, Serial, w).isEmpty()) {
                if (cellAt(rows, Serial, w) == kEndMarkHeading) {
                    out.lastHeadingRow = w;
                    writeCell(rows, Serial, w, QString());
                }
                if (cellAt(rows, Serial, w) == kEndMarkTotal) writeCell(rows, Serial, w, QString());
            }
            if (cellAt(rows, Name, w) != kPlaceholder) ++w;
        }
    } catch (...) {
        closeGap();
        throw;
    }
    for (; w < n; ++w) rows[size_t(w)] = Row(ColumnCount);
    // 2. Client-supplied display: no submitted amounts but labour and expenses.
    if (in.clientSupplied) {
        for (int r = std::max(in.summaryEnd, 0); r < n; ++r) {
            const QString code = cellAt(rows, C, r).text();
            if (code == kCodeLabour || code == kCodeExpense || isEmptyCell(code)) continue;
            if (!isEmptyCell(cellAt(rows, Remark, r))) continue;
            writeCell(rows, SubmUnitPrice, r, QString());
            writeCell(rows, SubmAmount, r, QString());
            writeCell(rows, Remark, r, kClientSupplied);
        }
    }
    // 3, 4. The NET menu captions.
    const QString c1 = net1CaptionFor(out.grandTotal, in.netRate);
    out.net1Caption = c1;
    out.net2Caption = net2CaptionFor(in.netRate.text);
}

} // namespace sheet
