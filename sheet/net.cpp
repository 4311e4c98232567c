/*
 * Turns a grand total and a percentage into the rounded NET amount and its display texts, and
 * regroups amounts typed by hand. The calculation runs in double through the numeric netAmount;
 * the text overload only converts the rate first, so a conversion error leaves before any
 * rounding. Typed amounts take a separate path that works on the digits themselves and turns to a
 * double only when the pattern does not match.
 */
#include "sheet/net.h"

#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/money.h"
#include "sheet/rows.h"

#include <QRegularExpression>

namespace sheet {

double netAmount(double grandTotal, double ratePercent) {
    return money::toStep(grandTotal * ratePercent * 0.01, money::kNet);
}

double netAmount(double grandTotal, const QString &rateText) { return netAmount(grandTotal, txt::toReal(rateText)); }

QString netAmountText(double amount) { return groupThousands(amount); }

QString netPresentationText(double amount) {
    return QStringLiteral("NET \\") + netAmountText(amount) + QStringLiteral("-");
}

QString regroupTypedAmount(const QString &typed) {
    QString s = typed;
    s.remove(QLatin1Char(','));
    // Plain digits are regrouped as text, so that no digit of a long number
    // is lost to the precision of a double.
    static const QRegularExpression plain(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d*))?$"));
    const auto m = plain.match(s);
    if (m.hasMatch()) {
        QString intPart = m.captured(2);
        while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
        QString frac = m.captured(3);
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        QString grouped;
        for (int i = 0; i < intPart.size(); ++i) {
            // A comma goes in where the digits still to come are a multiple of three: seven digits
            // get one before index 1 and 4.
            if (i > 0 && (intPart.size() - i) % 3 == 0) grouped += QLatin1Char(',');
            grouped += intPart[i];
        }
        // A zero drops its minus sign: "-0.00" becomes "0", while "-0.50" becomes "-0.5".
        const bool zero = intPart == QLatin1String("0") && frac.isEmpty();
        return (zero ? QString() : m.captured(1)) + grouped + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
    }
    if (const auto v = txt::parseReal(s)) return groupThousands(*v);
    return typed;
}

} // namespace sheet
