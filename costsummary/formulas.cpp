/*
 * Builds spreadsheet formulas as text, each with its address, a style and sometimes a cell range;
 * nothing is calculated here. rowFormulas() puts ratios on the detail rows and sums on rows 27,
 * 31, 40 and 59. totalsFormulas() reads those sums by fixed address, scales them to thousands,
 * adds them up in row 51 and derives shares and profit figures. A subtotal row moved in the first
 * function must therefore be moved in the second as well.
 */
#include "costsummary/formulas.h"

#include <QStringList>
#include <tuple>

namespace cost {

namespace {

QString n(int r) { return QString::number(r); }

// "=IF(C7="","",ROUND(E7/C7,3))"
QString guardedRatio(const QString &base, const QString &over, int r) {
    // The test is on the divisor, so a row whose base cell is empty shows nothing instead of a
    // division error. With 200 in C7 and 150 in E7 the result is 0.75.
    return QStringLiteral("=IF(%1%3=\"\",\"\",ROUND(%2%3/%1%3,3))").arg(base, over, n(r));
}

// The two column lists are paired by index and need three entries each; the three rates share one
// base column, so D, F and H divide by C.
void ratios(std::vector<FormulaCell> &out, const QStringList &rateCols, const QString &base,
            const QStringList &valueCols, int r) {
    for (int i = 0; i < 3; ++i)
        out.push_back({rateCols[i] + n(r), guardedRatio(base, valueCols[i], r), CellStyle::Rate, {}});
}

void subtotal(std::vector<FormulaCell> &out, const QString &col, int row, int from, int to) {
    out.push_back({col + n(row), QStringLiteral("=SUM(%1%2:%1%3)").arg(col, n(from), n(to)), CellStyle::Subtotal, {}});
}

} // namespace

std::vector<FormulaCell> rowFormulas() {
    std::vector<FormulaCell> out;
    const QStringList leftRates{"D", "F", "H"}, leftValues{"E", "G", "I"};
    const QStringList rightRates{"O", "Q", "S"}, rightValues{"P", "R", "T"};
    // Ratios of the left and right blocks.
    for (int r = 6; r <= 58; ++r) {
        // Row 31 is the subtotal of the left block's first group, while the right block runs
        // through it as an ordinary row.
        if (r != 31) ratios(out, leftRates, QStringLiteral("C"), leftValues, r);
        ratios(out, rightRates, QStringLiteral("N"), rightValues, r);
    }
    // Subtotals of the two groups of the left block and of the right block.
    for (const char *c : {"C", "E", "G", "I"}) subtotal(out, QString::fromLatin1(c), 31, 6, 30);
    // Starts below the first subtotal, so row 59 holds the second group alone and the totals can
    // take rows 31 and 59 without counting anything twice.
    for (const char *c : {"C", "E", "G", "I"}) subtotal(out, QString::fromLatin1(c), 59, 32, 58);
    for (const char *c : {"N", "P", "R", "T"}) subtotal(out, QString::fromLatin1(c), 59, 6, 58);

    // Labour rows 6..9: ratios against the unit prices of their labour group.
    const struct {
        const char *rate, *test, *over;
    } labour[3] = {{"Y", "AK", "AA"}, {"AB", "AN", "AD"}, {"AE", "AQ", "AG"}};
    for (const auto &c : labour)
        for (int k = 0; k < 4; ++k) {
            // The labour groups lie three rows apart: rows 6, 7, 8 and 9 test rows 8, 11, 14 and
            // 17. Y7 becomes =IF(ISBLANK(AK11),"",AA7/W7).
            const int row = 6 + k, priceRow = 8 + 3 * k;
            out.push_back({QString::fromLatin1(c.rate) + n(row),
                           QStringLiteral("=IF(ISBLANK(%1%2),\"\",%3%4/W%4)")
                               .arg(QString::fromLatin1(c.test), n(priceRow), QString::fromLatin1(c.over), n(row)),
                           CellStyle::Rate,
                           {}});
        }
    out.push_back({QStringLiteral("AG6"), QStringLiteral("=IF(ISBLANK(AQ8),\"\",AQ7*AQ8)"), CellStyle::Subtotal, {}});

    // The other expense rows.
    const QStringList expRates{"Y", "AB", "AE"}, expValues{"AA", "AD", "AG"};
    std::vector<int> rows;
    // Rows 27, 31 and 40 are left out because they take the subtotals; rows 6 to 9 already have
    // their rates.
    for (int r = 10; r <= 26; ++r) rows.push_back(r);
    for (int r : {29, 30, 33, 34, 35, 36, 37, 38, 39}) rows.push_back(r);
    for (int r : rows) ratios(out, expRates, QStringLiteral("W"), expValues, r);

    // Subtotals of the expense block.
    const int parts[3][3] = {{27, 6, 26}, {31, 29, 30}, {40, 33, 39}};
    // Each part is target row, first row, last row; row 27 includes the labour rows 6 to 9.
    for (const auto &p : parts)
        for (const char *c : {"W", "AA", "AD", "AG"}) subtotal(out, QString::fromLatin1(c), p[0], p[1], p[2]);

    // Ratios of the labour block: man-days at order over estimated, adjusted over at order.
    for (const auto &[rate, top, bottom] : {std::tuple{"AM", "AN", "AK"}, std::tuple{"AP", "AQ", "AN"}})
        for (int r : {7, 10, 13, 16})
            out.push_back(
                {QString::fromLatin1(rate) + n(r),
                 QStringLiteral("=%1%3/%2%3").arg(QString::fromLatin1(top), QString::fromLatin1(bottom), n(r)),
                 CellStyle::LabourRate,
                 {}});
    return out;
}

std::vector<FormulaCell> totalsFormulas() {
    std::vector<FormulaCell> out;
    // Sources of the rows 42..50 (empty: an entry row).
    const struct {
        int row;
        const char *src[4];
    } rows[] = {{42, {"C31", "E31", "G31", "I31"}},
                {43, {"C59", "E59", "G59", "I59"}},
                {44, {"N59", "P59", "R59", "T59"}},
                {45, {}},
                {46, {}},
                {47, {}},
                {48, {"W27", "AA27", "AD27", "AG27"}},
                {49, {"W31", "AA31", "AD31", "AG31"}},
                {50, {"W40", "AA40", "AD40", "AG40"}}};
    const char *valueCols[4] = {"W", "AA", "AD", "AG"};
    const char *rateCols[4] = {"Y", "AB", "AE", "AH"};
    const char *ratePairs[4] = {"Z", "AC", "AF", "AI"};
    for (int c = 0; c < 4; ++c) {
        const QString col = QString::fromLatin1(valueCols[c]);
        // Amounts in thousand yen, column by column; each rate column follows its amount column.
        for (const auto &r : rows) {
            // A null first source marks an entry row, which gets no amount formula but still gets
            // its rates.
            if (!r.src[0]) continue;
            const QString src = QString::fromLatin1(r.src[c]);
            out.push_back({col + n(r.row), QStringLiteral("=IF(%1=0,\"\",round(%1/1000,0))").arg(src),
                           CellStyle::Amount, c == 0 ? QStringLiteral("W%1:X%1").arg(r.row) : QString()});
        }
        out.push_back(
            {col + QStringLiteral("51"),
             c == 0 ? QStringLiteral("=SUM(W42:X50)") : QStringLiteral("=SUM(%1%2:%1%3)").arg(col, n(42), n(50)),
             CellStyle::Amount, c == 0 ? QStringLiteral("W51:X51") : QString()});
        const QString rate = QString::fromLatin1(rateCols[c]);
        // The first three rates divide the next amount column by W of the same row; the last is
        // the row's share of the AG total. Row 42 gives Y42 =IF(C31=0,"",AA42/W42) and AH42
        // =IF(I31=0,"",AG42/$AG$51).
        const QString over = c < 3 ? QString::fromLatin1(valueCols[c + 1]) : QStringLiteral("AG");
        for (const auto &r : rows) {
            // The test reads the source of the value column left of the rate.
            const QString test =
                r.src[0] ? QString::fromLatin1(r.src[c]) : QString::fromLatin1(valueCols[c]) + n(r.row);
            const QString div = c < 3 ? QStringLiteral("W%1").arg(r.row) : QStringLiteral("$AG$51");
            out.push_back({rate + n(r.row), QStringLiteral("=IF(%1=0,\"\",%2%3/%4)").arg(test, over, n(r.row), div),
                           CellStyle::BlockRate,
                           QStringLiteral("%1%3:%2%3").arg(rate, QString::fromLatin1(ratePairs[c]), n(r.row))});
        }
    }
    out.push_back({QStringLiteral("AH51"), QStringLiteral("=SUM(AH42:AI50)"), CellStyle::ShareTotal,
                   QStringLiteral("AH51:AI51")});

    // Profit block.
    out.push_back({QStringLiteral("AA52"), QStringLiteral("=1-(AD51/W52)"), CellStyle::ProfitRate, {}});
    // AA51 is in thousands, so it is multiplied back by 1000 before the division.
    out.push_back({QStringLiteral("AA53"), QStringLiteral("=Round(AA51*1000/AL1,1)"), CellStyle::Amount, {}});
    out.push_back({QStringLiteral("AA54"), QStringLiteral("=AA51*1000/AN3"), CellStyle::Amount, {}});
    // W53 must be in thousands like AD51. With 1000 in W53 and 850 in AD51, AD53 is 150 and AD54
    // is 15, a percentage, whereas AA52 is a fraction.
    out.push_back({QStringLiteral("AD53"), QStringLiteral("=W53-AD51"), CellStyle::Plain11, {}});
    out.push_back(
        {QStringLiteral("AD54"), QStringLiteral("=Round(IF(AD53=0,\"\",AD53/W53*100),1)"), CellStyle::Plain11, {}});
    out.push_back({QStringLiteral("AG53"), QStringLiteral("=W53-AG51"), CellStyle::Plain11, {}});
    out.push_back(
        {QStringLiteral("AG54"), QStringLiteral("=Round(IF(AG53=0,\"\",AG53/W53*100),1)"), CellStyle::Plain11, {}});
    return out;
}

} // namespace cost
