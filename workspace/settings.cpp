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

QString negatedAmount(const est::Header &h, est::HeaderField amount) {
    const QString &text = h.*est::headerControl(amount).text;
    if (text.isEmpty() || text == QStringLiteral("0")) return text;
    return txt::realToStr(-est::toReal(h, amount));
}

bool usableStep(const est::Header &h) {
    const est::Figure &step = est::figure(h, est::HeaderField::stepA);
    if (step.blank || h.stepA == QStringLiteral("0")) return true;
    return step.whole && *step.whole > 0;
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
