// The labour totals and the selection sum of the estimate sheet.

#include "sheet/utilities.h"

#include "sheet/rows.h"

#include "platform/formats.h"
#include "platform/numbers.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace sheetutil {

double roundLabourTotal(double x) {
    if (!(x > 0) || x < 100) return x;
    double step = 1;
    if (x > 1000) step = 1000;
    else if (x > 500) step = 500;
    else if (x > 100) step = 100;
    return txt::roundHalfEven(sheet::stepRound(x, step));
}

bool isLabourRow(const QString &name, const QString &labourName) {
    static const QStringList names = {
        QStringLiteral("電工費"),   QStringLiteral("労務費"),     QStringLiteral("電 工 費"),
        QStringLiteral("労 務 費"), QStringLiteral("電　工　費"), QStringLiteral("労　務　費"),
    };
    return names.contains(name) || name == labourName;
}

LabourTotals labourTotals(const Rows &rows, const QString &labourName) {
    LabourTotals t;
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        if (!isLabourRow(row.value(kNameCol), labourName)) continue;
        t.net += txt::cellReal(row.value(kCompAmountCol));
        t.submitted += txt::cellReal(row.value(kSubmAmountCol));
    }
    return t;
}

QString labourMessage(const QString &labourName, const LabourTotals &t) {
    return labourName + QStringLiteral("：NET \\") + sheet::groupThousands(roundLabourTotal(t.net)) +
           QStringLiteral("  提出 \\") + sheet::groupThousands(roundLabourTotal(t.submitted)) +
           QStringLiteral(" です。");
}

bool isSummableColumn(int col) {
    return col == kQtyCol || col == kPriceCol || col == kCompAmountCol || col == kSubmAmountCol;
}

double selectionSum(const Rows &rows, int col, int r1, int r2) {
    const int from = std::min(r1, r2), to = std::max(r1, r2);
    double sum = 0;
    for (int r = std::max(0, from); r <= to && r < int(rows.size()); ++r) {
        const QString cell = rows[size_t(r)].value(col);
        if (cell.isEmpty()) continue;
        sum += txt::toReal(cell);
    }
    return sum;
}

QString selectionSumMessage(double sum) {
    QString text = txt::formatHash2(sum);
    if (text.isEmpty()) text = QStringLiteral("0");
    return QStringLiteral("足し算結果は ") + text + QStringLiteral(" になります");
}

} // namespace sheetutil
