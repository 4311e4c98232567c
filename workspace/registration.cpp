#include "workspace/registration.h"

namespace registration {

QString eraYear(int calendarYear) {
    const int y = calendarYear - 2018;
    return y == 1 ? QStringLiteral("元") : QString::number(y);
}

QString dateLabel(const QString &era, const QString &year, const QString &month, const QString &day,
                  const QString &number) {
    QString s = era + year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
    if (!year.isEmpty() && !month.isEmpty() && !day.isEmpty() && !number.isEmpty())
        s += QStringLiteral(" /  No.") + number;
    return s;
}

QStringList standardItems() {
    return QStringLiteral(
               "電力引込設備工事|高圧引込設備工事|低圧引込設備工事|受変電設備工事|高圧受変電設備工事|"
               "太陽光発電設備工事|発電機設備工事|非常用発電機設備工事|蓄電池設備工事|直流電源設備工事|"
               "幹線設備工事|幹線・動力設備工事|動力設備工事|電灯設備工事|電灯・コンセント設備工事|"
               "コンセント設備工事|動力・コンセント設備工事|電話設備工事|電話配管設備工事|電話・情報設備工事|"
               "ＴＶ共聴設備工事|ＬＡＮ設備工事|拡声放送設備工事|非常放送設備工事|自火報設備工事|"
               "自動火災報知設備工事|非常灯設備工事|誘導灯設備工事|非常灯・誘導灯設備工事|防災設備工事")
        .split(QLatin1Char('|'));
}

QStringList projectPhrases() {
    return {QStringLiteral("新築工事"),     QStringLiteral("新築電気設備工事"), QStringLiteral("邸新築工事"),
            QStringLiteral("改修工事"),     QStringLiteral("増築工事"),         QStringLiteral("電源工事"),
            QStringLiteral("電源更新工事"), QStringLiteral("電源増設工事")};
}

} // namespace registration
