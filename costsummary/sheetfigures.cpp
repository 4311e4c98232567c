#include "costsummary/sheetfigures.h"

#include "platform/numbers.h"
#include "platform/rounding.h"
#include "sheet/rows.h"

namespace cost {

namespace {

using sheet::cellAt;

struct Pair {
    double compressed = 0; // the compressed amount: the amount at order
    double submitted = 0;  // the submitted amount
    void add(const sheet::Rows &rows, int row) {
        compressed += sheet::cellValue(cellAt(rows, sheet::CompAmount, row));
        submitted += sheet::cellValue(cellAt(rows, sheet::SubmAmount, row));
    }
};

// Whether a code cell of the sheet reads `code` (codes are written as texts;
// a figure's text is made to compare).
bool reads(const sheet::Cell &c, QLatin1String code) {
    if (c.isFigure() || c.isSection()) return c.text() == code;
    const QString &t = c.written();
    if (t.size() != code.size()) return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] != QLatin1Char(code[i])) return false;
    return true;
}

// A figure of the estimate sheet's summary rows: size 11, shrunk, thousands.
void summaryFigure(Figures &fig, const QString &cell, const sheet::Cell &figure) {
    fig.setSheetFigure(cell, figure, NumFmt::Thousands);
    Fig &f = fig.at(cell);
    f.fontSize = 11;
    f.shrink = true;
}

} // namespace

void addSheetFigures(const SheetFiguresIn &in, Figures &fig, const std::function<void()> &step) {
    auto advance = [&] {
        if (step) step();
    };
    const auto &rows = in.sheet;

    // 1. The automatic cost rows of the breakdown.
    Pair consumables, labour, painting, ceiling;
    for (int r = in.irow1 + 1; r <= in.irow2; ++r) {
        const sheet::Cell &c = cellAt(rows, sheet::C, r), &o = cellAt(rows, sheet::O, r),
                          &d = cellAt(rows, sheet::D, r), &e = cellAt(rows, sheet::E, r);
        advance();
        if (reads(c, QLatin1String("159")) && reads(o, QLatin1String("03"))) consumables.add(rows, r);
        if (reads(c, QLatin1String("301")) && reads(d, QLatin1String("01")) && cellAt(rows, sheet::Serial, r).isEmpty()) {
            if (reads(e, QLatin1String("12"))) labour.add(rows, r);
            if (reads(e, QLatin1String("05"))) painting.add(rows, r);
            if (reads(e, QLatin1String("06"))) ceiling.add(rows, r);
        }
    }

    // 2. Consumables, together with what lines outside every category put on row 58.
    fig.setInt(QStringLiteral("P58"), txt::roundHalfEvenInt(fig.number(QStringLiteral("P58")) + consumables.submitted));
    fig.setInt(QStringLiteral("R58"),
               txt::roundHalfEvenInt(fig.number(QStringLiteral("R58")) + consumables.compressed));
    advance();

    // 3. Labour, painting and ceiling openings at submission and at order.
    auto addInto = [&](const char *cell, double sum, bool always) {
        const QString a = QString::fromLatin1(cell);
        const qint64 total = txt::roundHalfEvenInt(fig.number(a) + sum);
        fig.at(a).shrink = true;
        if (always || total != 0) fig.setInt(a, total);
        return total;
    };
    addInto("AA6", labour.submitted, true);
    const qint64 labourAtOrder = addInto("AD6", labour.compressed, true);
    addInto("AA11", painting.submitted, false);
    addInto("AD11", painting.compressed, false);
    addInto("AA14", ceiling.submitted, false);
    addInto("AD14", ceiling.compressed, false);

    const double estimatedLabour = fig.number(QStringLiteral("W6"));
    const double manDays = in.roumutanka != 0 ? estimatedLabour / in.roumutanka : 0;
    for (const char *cell : {"AK7", "AN7"}) {
        fig.setReal(QString::fromLatin1(cell), manDays, NumFmt::TwoDecimals);
        fig.at(QString::fromLatin1(cell)).shrink = true;
    }
    fig.setReal(QStringLiteral("AK8"), in.roumutanka, NumFmt::Thousands);
    fig.at(QStringLiteral("AK8")).shrink = true;
    Fig &an8 = fig.at(QStringLiteral("AN8"));
    an8.shrink = true;
    an8.fmt = NumFmt::Thousands;
    // Without man-days the rate at order stays empty.
    if (manDays > 0) fig.setReal(QStringLiteral("AN8"), double(labourAtOrder) / manDays, NumFmt::Thousands);
    advance();

    // 4. The submitted grand total in thousand yen, without the tax the
    // sheet may show: the profit rate sets it against the costs, which hold
    // no tax. The decided amount is typed in later.
    fig.setReal(QStringLiteral("W52"), (in.sougoukei - in.tax) / 1000.0, NumFmt::Thousands);
    fig.at(QStringLiteral("W52")).fontSize = 11;
    fig.at(QStringLiteral("W52")).shrink = true;
    fig.merges << QStringLiteral("W53:W54");
    Fig &w53 = fig.at(QStringLiteral("W53"));
    w53.fontSize = 11;
    w53.fmt = NumFmt::Thousands;
    w53.kind = Fig::Blank;
    advance();

    // 5. Site expenses, overhead and the extra expense lines of the summary rows.
    for (int r = 1; r <= in.irow1; ++r) {
        advance();
        const QString name = cellAt(rows, sheet::Name, r).text();
        const sheet::Cell &submitted = cellAt(rows, sheet::SubmAmount, r),
                          &compressed = cellAt(rows, sheet::CompAmount, r);
        auto put = [&](int row) {
            summaryFigure(fig, addr("W", row), submitted);
            summaryFigure(fig, addr("AA", row), submitted);
            summaryFigure(fig, addr("AD", row), compressed);
        };
        if (name == QStringLiteral("現場雑費")) put(37);
        if (name == QStringLiteral("諸経費")) put(38);
        if (name.isEmpty() || name == QLatin1String(" ")) continue;
        for (int i = 0; i < 4; ++i) {
            if (name != in.extraNames[size_t(i)]) continue;
            fig.setText(addr("V", 23 + i), name);
            put(23 + i);
        }
    }
}

} // namespace cost
