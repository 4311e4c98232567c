#include "workspace/startup.h"

#include "model/line.h"
#include "catalog/materials.h"
#include "catalog/menu.h"
#include "platform/rounding.h"
#include "model/sheetrow.h"
#include "workspace/registration.h"
#include "model/workitems.h"

#include <QFile>
#include <algorithm>
#include <QTextStream>

namespace startup {

QString eraYear(const QDate &d) { return registration::eraYear(d.year()); }

QString eraDate(const QString &era, const QDate &d) {
    return era + eraYear(d) + QStringLiteral("年") + QString::number(d.month()) + QStringLiteral("月") +
           QString::number(d.day()) + QStringLiteral("日");
}

QSize startSize(const QSize &screen, bool fullWidth, double osVersion) {
    int allowance = osVersion >= 6.2 ? 25 : 0;
    int w = fullWidth ? screen.width() : designWidth(screen);
    int h = int(txt::roundHalfEven(screen.height() / 1.38 + allowance));
    return {w, h};
}

int designWidth(const QSize &screen) { return std::min(kDesignWidth, screen.width()); }

bool clientCostSheetMode(const QString &programFolder) {
    QFile f(programFolder + QStringLiteral("sekisan.ini"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.compare(QStringLiteral("ClientCostSheet=1"), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString creditLong() { return QStringLiteral("電気工事積算ソフト  MARO-LINの箱"); }
QString creditShort() { return QStringLiteral("MARO-LINの箱"); }

QList<int> lineGridWidths(bool wholeView) {
    static const int widths[line::ColumnCount] = {30, 0,   0,  0,  0,  0,  0,  280, 200, 80, 45, 45, 90, 90, 90, 55,
                                                  55, 55,  70, 60, 70, 60, 60, 80,  80,  80, 80, 85, 85, 80, 80, 80,
                                                  80, 105, 0,  0,  0,  0,  0,  0,   0,   60, 60, 60, 0,  60};
    QList<int> l(std::begin(widths), std::end(widths));
    if (!wholeView)
        for (int c : {int(line::No), int(line::BaseComp), int(line::BaseSubm), int(line::CopperFactor)}) l[c] = 0;
    return l;
}

QList<int> menuGridWidths(int gridWidth) {
    const double spare = (gridWidth - 920) / 8.0;
    QList<int> l(catalog::kMenuCols, 0);
    for (int c : {0, 2, 4, 6}) l[c] = int(txt::roundHalfEven(180 + spare));
    for (int c : {1, 3, 5, 7}) l[c] = int(txt::roundHalfEven(46 + spare));
    return l;
}

QList<int> materialListWidths(int gridWidth, const QList<int> &least) {
    const double spare = (gridWidth - 1410) / 18.0;
    const int base[catalog::mcSpare] = {30, 24, 24, 24, 280, 280, 50, 43, 70, 60, 55, 55, 55, 65, 60, 65, 60, 60};
    QList<int> l(catalog::kMaterialCols, 0);
    for (int c = 0; c < catalog::mcSpare; ++c)
        l[c] = std::max(int(txt::roundHalfEven(base[c] + spare)), int(least.value(c)));
    return l;
}

QList<int> sheetGridWidths() {
    return {0, 0, 0, 0, 0, 0, 0, 280, 280, -1, -1, 42, -1, 43, 70, 46, 70, 85, 46, 70, 85, 100, 0, 0};
}

QStringList sheetGridHeaders() {
    return {QStringLiteral("Row"),
            QStringLiteral("No."),
            QStringLiteral("C"),
            QStringLiteral("O"),
            QStringLiteral("D"),
            QStringLiteral("E"),
            QStringLiteral("-"),
            QStringLiteral("品  名"),
            QStringLiteral("規  格"),
            QString(),
            QStringLiteral("施工区分"),
            QStringLiteral("数量"),
            QStringLiteral("数量"),
            QStringLiteral("単位"),
            QStringLiteral("単価"),
            QStringLiteral("圧縮率"),
            QStringLiteral("圧縮単価"),
            QStringLiteral("圧縮金額"),
            QStringLiteral("提出率"),
            QStringLiteral("提出単価"),
            QStringLiteral("提出金額"),
            QStringLiteral("備　考"),
            QStringLiteral("作業用スペース"),
            QString()};
}

QList<int> workItemGridWidths() {
    QList<int> l(WorkItem::Code + 1, 0);
    l[WorkItem::Level] = 60;
    for (int c = WorkItem::Level1; c <= WorkItem::Name; ++c) l[c] = 250;
    l[WorkItem::PlainName] = 250;
    l[WorkItem::PreviousName] = 250;
    return l;
}

} // namespace startup
