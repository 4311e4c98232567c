// The print and the estimate workbook take the sheet's figures from the
// numbers its cells hold: a cell the build typed or made from a number prints
// and exports exactly as the same text written as a plain text would, a
// typed "1.50" and an exponent-form amount included (the latter stays a
// string in the workbook, as every text that is no plain decimal does).

#include "output/excel.h"
#include "pages_helpers.h"

#include <cmath>

using sheet::Cell;

namespace {

struct Case {
    const char *what;
    Cell cell; // as the build writes it
};

// Each cell against its text written as a plain text.
std::vector<Case> cases() {
    return {
        {"typed 1.50", Cell::typed("1.50", 1.5)},
        {"typed -0", Cell::typed("-0", -0.0)},
        {"typed 2500", Cell::typed("2500", 2500)},
        {"amount 2500.5", Cell::amount(2500.5)},
        {"amount 0.25", Cell::amount(0.25)},
        {"amount in exponent form", Cell::amount(1.5e15)},
        {"small amount in exponent form", Cell::amount(0.00001)},
        {"whole", Cell::whole(7600)},
        {"amount 0", Cell::amount(0)},
        {"amount -0", Cell::amount(-0.0)},
        {"whole 0", Cell::whole(0)},
        {"blanks about a number", Cell::typed(" 5 ", 5)},
        {"a section tag, no number", Cell::section(3)},
    };
}

const int kFigureCols[] = {sheet::Qty, sheet::SubmRate, sheet::SubmUnitPrice, sheet::SubmAmount};

// ---- the estimate workbook ---------------------------------------------------
// Summary row 1, the grand total on row 2; the breakdown's heading on row 4,
// a line on row 5 and one on row 6 with the figure as its rate alone, the
// total on row 7.
out::EstimateBookInput bookWith(const Cell &figure, bool decimals) {
    using namespace sheet;
    out::EstimateBookInput in;
    in.sheet = kit::blankSheet(9);
    auto put = [&](int r, std::initializer_list<std::pair<int, Cell>> cells) {
        for (const auto &[c, v] : cells) writeCell(in.sheet, c, r, v);
    };
    put(1, {{Link, "1"}, {C, "1"}, {Name, "1.電灯設備"}, {Unit, "式"}});
    put(2, {{Name, kGrandTotal}, {Qty, "1"}, {Unit, "式"}, {SubmAmount, "100"}});
    put(4, {{RowKey, "A1"}, {Name, "1.電灯設備"}});
    put(5, {{Link, "1"}, {C, "101"}, {Name, "照明器具"}, {Unit, "台"}, {SubmRate, "100"}});
    put(6, {{Link, "2"}, {C, "140"}, {Name, "電線"}, {Qty, "2"}, {Unit, "m"}, {SubmRate, figure}, {SubmUnitPrice, "50"},
            {SubmAmount, "100"}});
    put(7, {{Name, kItemTotal}, {SubmAmount, "200"}});
    for (int r : {1, 5})
        for (int c : kFigureCols) writeCell(in.sheet, c, r, figure);
    in.irow1 = 3;
    in.irow2 = 7;
    in.taxShown = true;
    in.decimals = decimals;
    return in;
}

// The summary and breakdown sheets as their cells read, or the error that stopped them.
QStringList exported(const out::EstimateBookInput &in) {
    QStringList seen;
    try {
        xls::Workbook wb;
        xls::Sheet &summary = wb.addSheet(QStringLiteral("総括表"));
        const int g = out::buildSummary(summary, in);
        xls::Sheet &breakdown = wb.addSheet(QStringLiteral("内訳書"));
        out::buildBreakdown(breakdown, in, g);
        for (const xls::Sheet *s : {&summary, &breakdown})
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 8; ++c) {
                    const xls::Cell &x = s->cell(r, c);
                    seen << QStringLiteral("%1,%2 type %3 number %4%5 text '%6' format '%7'")
                                .arg(r)
                                .arg(c)
                                .arg(int(x.type))
                                .arg(std::signbit(x.number) ? "-" : "")
                                .arg(x.number, 0, 'g', 17)
                                .arg(x.text, s->format(r, c).numberFormat);
                }
    } catch (const txt::ConvertError &e) {
        seen << QStringLiteral("error: ") + QString::fromStdString(e.what());
    }
    return seen;
}

TEST(SheetFiguresOut, WorkbookExportsACellAsItsText) {
    for (const Case &k : cases())
        for (bool decimals : {false, true}) {
            const QStringList typed = exported(bookWith(k.cell, decimals));
            const QStringList asText = exported(bookWith(Cell(k.cell.text()), decimals));
            EXPECT_EQ(typed, asText) << k.what << (decimals ? ", decimals" : "");
        }
    // A figure the sheet shows in exponent form stays that text.
    const QStringList huge = exported(bookWith(Cell::amount(1.5e15), false));
    EXPECT_TRUE(huge.contains(QStringLiteral("2,5 type %1 number 0 text '1.5E15' format '#,###'")
                                  .arg(int(xls::CellType::String))))
        << huge.join('\n').toStdString();
}

// ---- the print ------------------------------------------------------------------
// The small estimate with the figure in the summary's first row and the
// breakdown's first line, and as the rate of its second line.
out::PrintInput printWith(const Cell &figure) {
    out::PrintInput in = pages::input();
    in.choices.summary = in.choices.breakdown = true;
    for (int r : {1, 11})
        for (int c : kFigureCols) sheet::writeCell(in.sheet, c, r, figure);
    sheet::writeCell(in.sheet, sheet::SubmRate, 12, figure);
    return in;
}

QStringList printed(const out::PrintInput &in) {
    draw::RecordingCanvas rc(600, 600);
    rc.beginDocument(out::documentTitle(in));
    const out::PrintOutput doc = out::buildDocument(in);
    rc.run(doc.drawing);
    rc.endDocument();
    QStringList seen{doc.failed ? QStringLiteral("failed") : QStringLiteral("drawn")};
    for (const pages::Drawn &d : rc.drawn)
        if (d.kind == pages::Drawn::Text)
            seen << QStringLiteral("%1 at %2,%3 size %4").arg(d.text).arg(d.a.x()).arg(d.a.y()).arg(d.state.size);
    return seen;
}

TEST(SheetFiguresOut, PrintDrawsACellAsItsText) {
    kit::App app;
    for (const Case &k : cases())
        EXPECT_EQ(printed(printWith(k.cell)), printed(printWith(Cell(k.cell.text())))) << k.what;
    // The amounts and quantities are drawn (not only an empty page).
    const QStringList drawn = printed(printWith(Cell::typed("1.50", 1.5)));
    EXPECT_EQ(drawn.value(0), QStringLiteral("drawn"));
    EXPECT_GT(drawn.filter(QStringLiteral("1.5")).size(), 1) << drawn.join('\n').toStdString();
}

} // namespace
