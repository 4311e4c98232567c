// The labour totals and the selection sum of the estimate sheet.

#include "sheet/utilities.h"

#include "sheet/rows.h"

#include "platform/formats.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/money.h"


#include <algorithm>
#include <cmath>

namespace sheetutil {

// Compares the whole name without trimming, which is why the half-width and full-width spaced
// spellings are listed one by one.
bool isLabourRow(const QString &name, const QString &labourName) {
    static const QStringList names = {
        QStringLiteral("電工費"),   QStringLiteral("労務費"),     QStringLiteral("電 工 費"),
        QStringLiteral("労 務 費"), QStringLiteral("電　工　費"), QStringLiteral("労　務　費"),
    };
    return names.contains(name) || name == labourName;
}

// Starts at row 1 to pass over the title row.
LabourTotals labourTotals(const sheet::Rows &rows, const QString &labourName) {
    LabourTotals t;
    for (size_t r = 1; r < rows.size(); ++r) {
        const sheet::Row &row = rows[r];
        if (!isLabourRow(row.value(kNameCol).text(), labourName)) continue;
        t.net += txt::cellReal(row.value(kCompAmountCol).text());
        t.submitted += txt::cellReal(row.value(kSubmAmountCol).text());
    }
    return t;
}

QString labourMessage(const QString &labourName, const LabourTotals &t) {
    using money::kLabourTotals;
    // Each total is rounded once after summing, so rounding errors of single rows do not pile up.
    return labourName + QStringLiteral("：NET \\") + sheet::groupThousands(money::toStep(t.net, kLabourTotals)) +
           QStringLiteral("  提出 \\") + sheet::groupThousands(money::toStep(t.submitted, kLabourTotals)) +
           QStringLiteral(" です。");
}

// The unit price columns are left out. N41Click asks this before it sums, as selectionSum itself
// takes whatever column it is given.
bool isSummableColumn(int col) {
    return col == kQtyCol || col == kPriceCol || col == kCompAmountCol || col == kSubmAmountCol;
}

double selectionSum(const sheet::Rows &rows, int col, int r1, int r2) {
    const int from = std::min(r1, r2), to = std::max(r1, r2);
    double sum = 0;
    // Clamps the range to the stored rows: a selection from 5 up to -1 sums rows 0 to 5, and one
    // past the end stops at the last row.
    for (int r = std::max(0, from); r <= to && r < int(rows.size()); ++r) {
        const QString cell = rows[size_t(r)].value(col).text();
        // Skips only truly empty text; a single space goes on to the conversion and throws.
        if (cell.isEmpty()) continue;
        sum += txt::toReal(cell);
    }
    return sum;
}

QString selectionSumMessage(double sum) {
    QString text = txt::formatHash2(sum);
    // The pattern has no compulsory digit, so a sum of 0 gives empty text.
    if (text.isEmpty()) text = QStringLiteral("0");
    return QStringLiteral("足し算結果は ") + text + QStringLiteral(" になります");
}

} // namespace sheetutil
