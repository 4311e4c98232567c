#include "sheet/rows.h"

#include "platform/text.h"

#include <cmath>

namespace sheet {

bool isEmptyCell(const QString &s) { return txt::isBlank(s); }

QString sectionTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

bool isSectionTag(const QString &cell) { return cell.startsWith(kSectionPrefix); }

QString cellAt(const Rows &rows, int col, int row) {
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= rows[size_t(row)].size()) return QString();
    return rows[size_t(row)][col];
}

void setCellAt(Rows &rows, int col, int row, const QString &s) {
    if (row < 0 || col < 0) return;
    if (row >= int(rows.size())) rows.resize(size_t(row) + 1);
    QStringList &r = rows[size_t(row)];
    if (r.size() < std::max(ColumnCount, col + 1)) r.resize(std::max(ColumnCount, col + 1));
    r[col] = s;
}

int findRow(const Rows &rows, int col, const QString &text) {
    for (int r = 1; r < int(rows.size()); ++r)
        if (cellAt(rows, col, r) == text) return r;
    return -1;
}

QString amountText(double v) { return txt::realToStr(v); }

double stepRemainder(double x, double s) {
    if (!(s > 0)) throw txt::ConvertError("step must be positive");
    if (!(x > s)) return x;
    const double r = std::fmod(x, s);
    return r == 0 ? s : r;
}

double stepRound(double x, double s) {
    const double r = stepRemainder(x, s);
    return r < s / 2 ? x - r : x + s - r;
}

namespace {

// Plain decimal text: the general form with any exponent written out.
QString plainText(double v) {
    QString s = txt::realToStr(v);
    const int e = s.indexOf(QLatin1Char('E'));
    if (e < 0) return s;
    const int exp = s.mid(e + 1).toInt();
    QString mant = s.left(e);
    bool neg = mant.startsWith(QLatin1Char('-'));
    if (neg) mant.remove(0, 1);
    int point = mant.indexOf(QLatin1Char('.'));
    QString digits = mant;
    if (point < 0) point = mant.size();
    else digits.remove(point, 1);
    int newPoint = point + exp;
    QString out;
    if (newPoint <= 0) out = QStringLiteral("0.") + QString(-newPoint, QLatin1Char('0')) + digits;
    else if (newPoint >= digits.size()) out = digits + QString(newPoint - digits.size(), QLatin1Char('0'));
    else out = digits.left(newPoint) + QLatin1Char('.') + digits.mid(newPoint);
    if (out.contains(QLatin1Char('.'))) {
        while (out.endsWith(QLatin1Char('0'))) out.chop(1);
        if (out.endsWith(QLatin1Char('.'))) out.chop(1);
    }
    return neg ? QStringLiteral("-") + out : out;
}

} // namespace

QString groupThousands(double v) {
    QString s = plainText(v);
    QString sign;
    if (s.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        s.remove(0, 1);
    }
    const int point = s.indexOf(QLatin1Char('.'));
    QString ip = point < 0 ? s : s.left(point);
    const QString fp = point < 0 ? QString() : s.mid(point);
    for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, QLatin1Char(','));
    return sign + ip + fp;
}

QString groupThousands(const QString &number) { return groupThousands(txt::toReal(number)); }

} // namespace sheet
