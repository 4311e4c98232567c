// The figures of the estimate sheet in the cost summary: automatic cost rows,
// man-days, the thousand-yen total and the expense rows of the summary.

#include "costsummary/costsheet.h"
#include "costsummary/sheetfigures.h"
#include "kit/sheet.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cost;

namespace {

// The two empty entries hold places 6 and 7 of the list, so the two amounts land at places 8 and
// 9. Dropping them would move the amounts under other columns.
QStringList row(const QString &c, const QString &o, const QString &d, const QString &e, const QString &serial,
                const QString &name, const QString &comp, const QString &subm) {
    return kit::sheetLine({c, o, d, e, serial, name, {}, {}, comp, subm});
}

// Row 0 is an empty row of 24 cells, so the data starts at index 1: rows 1 to 5 are the summary
// and rows 6 to 12 the breakdown. The amounts are chosen so that a row counted by mistake shows up
// in a total; the labour row with amounts of 1, for example, would turn 9100 into 9101.
SheetFiguresIn sample() {
    SheetFiguresIn in;
    in.sheet = {QStringList(24), row("", "", "", "", "", "1.本館", "90000", "100000"),
                row("", "", "", "", "", "現場雑費", "1800", "2000"), row("", "", "", "", "", "諸経費", "", "3000"),
                row("", "", "", "", "", "運搬費", "450", "500"), row("", "", "", "", "", " ", "1", "1"),
                // breakdown
                row("159", "03", "01", "01", "", "雑材消耗品費", "300.4", "400.4"),
                row("159", "03", "", "", "0000", "雑材消耗品費", "100", "100"),
                row("301", "99", "01", "12", "", "労 務 費", "8000", "9000"),
                row("301", "01", "01", "12", " ", "労 務 費", "1", "1"), // a serial of one blank
                row("301", "99", "01", "05", "", "塗 装 費", "50", "60"),
                row("301", "99", "01", "06", "", "天井開口費", "70", "80"),
                row("101", "01", "01", "01", "0000", "盤", "5000", "6000")};
    // irow1 is the index of the last summary row and irow2 that of the last breakdown row, not
    // counts of rows. Both must move when a row is added to or taken from the sheet above.
    in.irow1 = 5;
    in.irow2 = 12;
    in.roumutanka = 20000;
    in.sougoukei = 1234567;
    // The place in this list decides the row of the summary: index 0 goes to row 23, index 3 to
    // row 26. The repeated name and the empty one are there to show that neither shifts the names
    // after it.
    in.extraNames = {QStringLiteral("運搬費"), QString(), QStringLiteral("運搬費"), QStringLiteral("諸経費")};
    return in;
}

} // namespace

TEST(SheetFigures, AutomaticRowsManDaysTotalsAndExpenseRows) {
    // Some cells are filled beforehand to show which figures are added to and which are left
    // alone. AA6 starts at 100 and ends at 100 + 9000 = 9100; AD11 starts at 5 and ends at 5 + 50
    // = 55.
    Figures fig;
    fig.setInt(QStringLiteral("W6"), 24000);
    fig.setInt(QStringLiteral("AA6"), 100);
    fig.setInt(QStringLiteral("AD11"), 5);
    fig.setInt(QStringLiteral("P58"), 10); // a line outside every category
    fig.setText(QStringLiteral("V24"), QStringLiteral("他"));
    int steps = 0;
    addSheetFigures(sample(), fig, [&] { ++steps; });
    EXPECT_EQ(steps, 12 + 3); // irow2 + 3

    EXPECT_EQ(fig.number(QStringLiteral("P58")), 510); // 10 + 500.4 rounded
    // The two 雑材消耗品費 rows give 300.4 + 100 = 400.4, which is rounded to a whole number. The serial
    // 0000 on the second row does not keep it out of the sum.
    EXPECT_EQ(fig.number(QStringLiteral("R58")), 400);
    EXPECT_EQ(fig.number(QStringLiteral("AA6")), 9100);
    EXPECT_EQ(fig.number(QStringLiteral("AD6")), 8000);
    EXPECT_EQ(fig.number(QStringLiteral("AA11")), 60);
    EXPECT_EQ(fig.number(QStringLiteral("AD11")), 55);
    EXPECT_EQ(fig.number(QStringLiteral("AA14")), 80);
    EXPECT_EQ(fig.number(QStringLiteral("AD14")), 70);
    // Man-days are the labour amount in W6 divided by the unit price: 24000 / 20000 = 1.2. AN8
    // then divides the 8000 of AD6 by the same 1.2.
    EXPECT_DOUBLE_EQ(fig.number(QStringLiteral("AK7")), 1.2);
    EXPECT_DOUBLE_EQ(fig.number(QStringLiteral("AN7")), 1.2);
    EXPECT_EQ(fig.find(QStringLiteral("AK7"))->fmt, NumFmt::TwoDecimals);
    EXPECT_EQ(fig.number(QStringLiteral("AK8")), 20000);
    EXPECT_DOUBLE_EQ(fig.number(QStringLiteral("AN8")), 8000 / 1.2);
    // The grand total of 1234567 yen is shown in thousands without rounding the value: 1234567 /
    // 1000 = 1234.567.
    EXPECT_DOUBLE_EQ(fig.number(QStringLiteral("W52")), 1234.567);
    EXPECT_EQ(fig.find(QStringLiteral("W52"))->fontSize, 11);
    // W53 gets a number format but no value. It must exist as a blank figure all the same, because
    // find() is dereferenced here.
    EXPECT_EQ(fig.find(QStringLiteral("W53"))->kind, Fig::Blank);
    EXPECT_EQ(fig.find(QStringLiteral("W53"))->fmt, NumFmt::Thousands);
    EXPECT_EQ(fig.merges, QStringList{"W53:W54"});

    // Site expenses and overhead; the extra lines on their own rows, twice for a repeated name.
    EXPECT_EQ(fig.number(QStringLiteral("W37")), 2000);
    EXPECT_EQ(fig.number(QStringLiteral("AD37")), 1800);
    EXPECT_EQ(fig.number(QStringLiteral("W38")), 3000);
    EXPECT_EQ(fig.find(QStringLiteral("AD38"))->kind, Fig::Blank);
    EXPECT_EQ(fig.find(QStringLiteral("AD38"))->fmt, NumFmt::Thousands);
    // Both rows get the amounts of the one 運搬費 row of the sheet, so a match does not use that row
    // up. Row 25 belongs to the third name, since the empty second name still counts as a place.
    for (const char *r : {"23", "25"}) {
        EXPECT_EQ(fig.text(QStringLiteral("V") + r), "運搬費");
        EXPECT_EQ(fig.number(QStringLiteral("AA") + r), 500);
        EXPECT_EQ(fig.number(QStringLiteral("AD") + r), 450);
    }
    EXPECT_EQ(fig.text(QStringLiteral("V24")), "他"); // an empty name takes no row
    EXPECT_EQ(fig.text(QStringLiteral("V26")), "諸経費");
    EXPECT_EQ(fig.number(QStringLiteral("W26")), 3000);
}

TEST(SheetFigures, WithoutLabourOrUnitPriceTheCellsStayQuiet) {
    SheetFiguresIn in = sample();
    // Six rows are the empty row 0 and the five summary rows, so the breakdown is gone. irow2 has
    // to drop to 5 with it, or it would name rows that no longer exist.
    in.sheet.resize(6);
    in.irow2 = 5;
    in.roumutanka = 0;
    Figures fig;
    fig.setInt(QStringLiteral("W6"), 24000);
    fig.setInt(QStringLiteral("R58"), 99);
    addSheetFigures(in, fig);
    // Compared as text, because a missing figure could also read as the number 0. The text proves
    // that a zero was written here, unlike AA11 below, which stays blank.
    EXPECT_EQ(fig.text(QStringLiteral("AA6")), "0");
    EXPECT_EQ(fig.text(QStringLiteral("AD6")), "0");
    EXPECT_EQ(fig.find(QStringLiteral("AA11"))->kind, Fig::Blank); // shrunk, nothing written
    EXPECT_TRUE(fig.find(QStringLiteral("AA11"))->shrink);
    EXPECT_EQ(fig.number(QStringLiteral("AK7")), 0); // no division by a price of 0
    EXPECT_EQ(fig.find(QStringLiteral("AN8"))->kind, Fig::Blank);
    EXPECT_EQ(fig.number(QStringLiteral("P58")), 0);
    // With no consumables row in the sheet, the 99 put in beforehand survives instead of being
    // reset to 0.
    EXPECT_EQ(fig.number(QStringLiteral("R58")), 99);

    // The new row lands at index 6, so irow2 is raised to 6 to bring it into the run. Its amount
    // "12a" must stop the build with an error and not be read as 12 or 0.
    in.sheet.push_back(row("159", "03", "01", "01", "", "雑材消耗品費", "1", "12a"));
    in.irow2 = 6;
    EXPECT_THROW(addSheetFigures(in, fig), txt::ConvertError);
}

TEST(SheetFigures, TheWholeBuildStepsOnceForEveryStepOfTheRun) {
    CostSheetIn in;
    in.sheet = sample();
    CostLine l;
    l.c = QStringLiteral("101");
    l.o = QStringLiteral("01");
    l.estimated = QStringLiteral("100");
    in.lines = {l, l};
    int steps = 0;
    const CostSheetOut out = costSummary(in, [&] { ++steps; });
    // With two lines and irow2 = 12 the expected count is 264 + 6 + 12 = 282. A progress display
    // sized by this sum would end early or late if a step were added without changing it.
    EXPECT_EQ(steps, 264 + 3 * 2 + in.sheet.irow2);
    // Both lines carry the same code and an estimated amount of 100, so they are added into one
    // cell: 100 + 100 = 200.
    EXPECT_EQ(out.wb.sheetAt(0).cell(QStringLiteral("C7")).value().number, 200);
    EXPECT_TRUE(out.unmatchedCodes.isEmpty());
}

// An expense row's amounts go in as the numbers the sheet's cells hold: the
// same figure as the cell's text written as a plain text gives, whether the
// build typed it, made it from a number or kept a text that reads as none.
TEST(SheetFigures, ExpenseRowsTakeTheCellsNumbers) {
    using sheet::Cell;
    const std::pair<const char *, Cell> cases[] = {
        {"typed 1.50", Cell::typed("1.50", 1.5)},     {"typed -0", Cell::typed("-0", -0.0)},
        {"amount", Cell::amount(2000.25)},            {"amount in exponent form", Cell::amount(1.5e15)},
        {"whole", Cell::whole(2000)},                 {"blanks about a number", Cell::typed(" 5 ", 5)},
        {"a section tag", Cell::section(3)},          {"blank", Cell::typed(" ", 0)},
    };
    auto figures = [](const Cell &c) {
        SheetFiguresIn in = sample();
        // Row 2 of the sample is 現場雑費, whose amounts go to row 37 of the summary; the cells read
        // below belong to that row. Both amount columns get the same cell.
        for (int col : {sheet::CompAmount, sheet::SubmAmount}) sheet::writeCell(in.sheet, col, 2, c);
        Figures fig;
        addSheetFigures(in, fig, {});
        QStringList seen;
        for (const char *a : {"W37", "AA37", "AD37"}) {
            const Fig &f = fig.at(QString::fromLatin1(a));
            // The sign bit is written separately because -0.0 and 0.0 compare equal as doubles.
            // Seventeen significant digits are enough to tell two different doubles apart, so
            // equal strings mean equal figures.
            seen << QStringLiteral("%1 kind %2 %3%4 '%5' %6")
                        .arg(a)
                        .arg(int(f.kind))
                        .arg(std::signbit(f.r) ? "-" : "")
                        .arg(f.r, 0, 'g', 17)
                        .arg(f.text, f.valueText());
        }
        return seen;
    };
    // The right side puts in the same text as a plain cell, which has to be read as a number
    // again; the left side starts from the cell's own number.
    for (const auto &[what, c] : cases) EXPECT_EQ(figures(c), figures(Cell(c.text()))) << what;
    // One result is also checked against a fixed string, so that two runs that agree on a wrong or
    // empty figure do not pass. value(1) is the AA37 entry of the three.
    EXPECT_EQ(figures(Cell::amount(2000.25)).value(1), QStringLiteral("AA37 kind 2 2000.25 '' 2000.25"));
}
