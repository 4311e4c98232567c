#include "sheet/finalpass.h"

#include "platform/numbers.h"
#include "sheet/net.h"

namespace sheet {

namespace {

void removeRow(Rows &rows, int r) {
    const Row empty(std::max<qsizetype>(rows[size_t(r)].size(), ColumnCount));
    rows.erase(rows.begin() + r);
    rows.push_back(empty);
}

} // namespace

QString net1CaptionFor(double grandTotal, const FigureText &rate) {
    double a = netAmount(grandTotal, rate.real());
    if (a > grandTotal) a = grandTotal;
    return QStringLiteral("NET提示金額 \\") + netAmountText(a) + QStringLiteral("- をクリップボードへコピー");
}

QString net2CaptionFor(const QString &rateText) {
    return QStringLiteral("NET提示率 ") + rateText + QStringLiteral("% を変更する");
}

void finalPass(Rows &rows, const FinalPassIn &in, FinalPassOut &out) {
    // 1. Grand total, end markers, placeholder rows.
    const int n = int(rows.size());
    for (int r = std::max(in.treeCount, 0); r < n; ++r) {
        if (cellAt(rows, Name, r) == kGrandTotal) {
            const Cell &total = cellAt(rows, SubmAmount, r);
            out.invoiceAmount = total.text();
            out.invoiceFigure = shownFigure(total);
            if (!isEmptyCell(total)) out.grandTotal = realOf(total);
        }
        // The end markers stand in column 6, empty on every other row.
        if (!cellAt(rows, Serial, r).isEmpty()) {
            if (cellAt(rows, Serial, r) == kEndMarkHeading) {
                out.lastHeadingRow = r;
                writeCell(rows, Serial, r, QString());
            }
            if (cellAt(rows, Serial, r) == kEndMarkTotal) writeCell(rows, Serial, r, QString());
        }
        if (cellAt(rows, Name, r) == kPlaceholder) {
            removeRow(rows, r); // the row appended at the end is empty
            --r;                // the row that moved up is examined next
        }
    }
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
