#include "workspace/settings.h"

#include "platform/numbers.h"

namespace settings {

QString negatedAmount(const QString &amount) {
    if (amount.isEmpty() || amount == QStringLiteral("0")) return amount;
    return txt::realToStr(-txt::toReal(amount));
}

bool usableStep(const QString &step) {
    if (txt::isBlank(step) || step == QStringLiteral("0")) return true;
    auto v = txt::parseInt(step);
    return v && *v > 0;
}

QString folderSetting(const QString &chosen) {
    QString s = chosen;
    while (s.size() > 1 && s.endsWith('/')) s.chop(1);
    return s.endsWith('/') ? s : s + '/';
}

QString labourSumCaption(const QString &labourName) {
    return QStringLiteral("「") + labourName + QStringLiteral("」の集計を表示する");
}

} // namespace settings
