// The sums of the estimate lines by category code: where each code lands,
// how the cells accumulate, the labour and expense rows and the catch-all row.

#include "costsummary/aggregation.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

using namespace cost;

namespace {

// One line's code parts with where it should land. mounting and accessory are the rows that take
// those two amounts in columns N, P and R; where both are 56 the row holds their sum. The fields
// are filled by position, so a new field has to be added to every entry.
struct RouteCase {
    const char *c, *o, *d, *e;
    const char *first; // first target cell
    int mounting, accessory;
    bool matched;
};

// Neighbouring entries change one code part at a time, so that the precedence of special entries
// over general ones shows. Code 107 goes to row 28 with second part 11, to row 29 with 12 and to
// row 30 with 13, while 01 has a row of its own, 18. Entries with matched false expect N58 and 56
// for both extra rows.
const RouteCase kRoutes[] = {
    // Left block.
    {"101", "01", "01", "01", "C7", 6, 56, true},
    {"104", "01", "01", "01", "C11", 6, 56, true},
    {"107", "01", "01", "01", "C18", 7, 56, true},
    {"107", "11", "01", "01", "C28", 7, 56, true},
    {"107", "12", "01", "01", "C29", 7, 56, true},
    {"107", "1", "01", "01", "C30", 7, 56, true}, // no leading zero: the general entry
    {"107", "13", "01", "01", "C30", 7, 56, true},
    {"111", "01", "01", "01", "C6", 7, 56, true},
    {"113", "01", "01", "01", "C30", 6, 56, true},
    {"116", "01", "01", "01", "C30", 6, 56, true}, // not row 12, whose label reads 116
    {"119", "01", "01", "01", "C30", 6, 56, true},
    {"120", "01", "01", "01", "C32", 56, 56, true},
    {"120", "02", "01", "01", "C33", 56, 56, true},
    {"120", "03", "01", "01", "N58", 56, 56, false},
    {"124", "02", "01", "01", "C41", 56, 56, true},
    {"128", "01", "01", "01", "C43", 56, 56, true},
    {"130", "01", "01", "01", "C45", 56, 56, true},
    {"131", "01", "01", "01", "N58", 56, 56, false},
    {"139", "01", "01", "01", "N58", 56, 56, false},
    // Right block.
    {"140", "01", "01", "01", "N10", 12, 11, true},
    {"140", "08", "01", "01", "N10", 12, 11, true},
    {"140", "05", "01", "01", "N13", 15, 14, true},
    {"140", "09", "01", "01", "N58", 56, 56, false},
    {"140", "10", "01", "01", "N30", 32, 31, true},
    {"140", "10", "02", "01", "N31", 32, 31, true},
    {"140", "10", "03", "01", "N31", 32, 31, true},
    {"141", "01", "01", "01", "N11", 56, 56, true},
    {"146", "01", "01", "01", "N38", 56, 39, true},
    {"146", "02", "01", "01", "N40", 42, 41, true},
    {"146", "04", "01", "01", "N43", 45, 44, true},
    {"146", "07", "01", "01", "N46", 48, 47, true},
    {"146", "15", "01", "01", "N49", 51, 50, true},
    {"146", "16", "01", "01", "N43", 56, 56, true}, // general entry
    {"148", "01", "01", "01", "N9", 56, 56, true},
    {"148", "02", "01", "01", "N8", 56, 56, true},
    {"149", "01", "01", "01", "N35", 56, 56, true},
    {"149", "03", "01", "01", "N34", 56, 56, true},
    {"149", "04", "01", "01", "N55", 56, 56, true},
    {"149", "06", "01", "01", "N33", 56, 56, true},
    {"149", "08", "01", "01", "N37", 56, 56, true},
    {"150", "01", "01", "01", "N53", 56, 56, true},
    {"151", "01", "01", "01", "N10", 56, 56, true},
    {"155", "01", "01", "01", "N10", 56, 56, true},
    {"156", "01", "01", "01", "N55", 56, 56, true}, // not row 54
    {"158", "01", "01", "01", "N55", 56, 56, true},
    {"159", "01", "01", "01", "N57", 56, 56, true},
    {"160", "01", "01", "01", "N58", 56, 56, false},
    {"401", "01", "01", "01", "N58", 56, 56, false},
    {"", "", "", "", "N58", 56, 56, false},
    // Expense block.
    {"301", "99", "01", "01", "W13", 56, 56, true},
    {"301", "99", "01", "02", "W16", 56, 56, true},
    {"301", "99", "01", "04", "W10", 56, 56, true},
    {"301", "99", "01", "05", "W11", 56, 56, true},
    {"301", "99", "01", "06", "W14", 56, 56, true},
    {"301", "99", "01", "07", "W21", 56, 56, true},
    {"301", "99", "01", "08", "W18", 56, 56, true},
    {"301", "99", "01", "10", "W20", 56, 56, true},
    {"301", "01", "01", "11", "W33", 56, 56, true}, // the second part plays no part
    {"301", "99", "01", "12", "W6", 56, 56, true},
    {"301", "99", "01", "13", "W22", 56, 56, true}, // other expenses
    {"301", "99", "02", "01", "W22", 56, 56, true},
    {"302", "01", "01", "01", "W12", 56, 56, true},
};

// The amounts are passed as estimated, submitted, compressed, the order in which the three target
// cells take them. The other amounts stay as CostLine leaves them, so a test sets just those it is
// about.
CostLine line(const char *c, const char *o, const char *d, const char *e, const char *est, const char *subm = "0",
              const char *comp = "0") {
    CostLine l;
    l.c = QString::fromUtf8(c);
    l.o = QString::fromUtf8(o);
    l.d = QString::fromUtf8(d);
    l.e = QString::fromUtf8(e);
    // One name serves all lines; tests that look at the labels in column V set their own.
    l.name = QStringLiteral("品");
    l.estimated = QString::fromUtf8(est);
    l.submitted = QString::fromUtf8(subm);
    l.compressed = QString::fromUtf8(comp);
    return l;
}

} // namespace

TEST(CostAggregation, EveryCodeFamilyLandsOnItsRow) {
    for (const RouteCase &rc : kRoutes) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3-%4").arg(rc.c, rc.o, rc.d, rc.e).toStdString());
        // New figures for each code, so that a cell holds this line's amounts and nothing from an
        // earlier case.
        Figures fig;
        CostLine l = line(rc.c, rc.o, rc.d, rc.e, "1000", "900", "800");
        // 30 and 20 differ from each other and from the three main amounts, so an amount in the
        // wrong cell cannot pass for the right one.
        l.mounting = QStringLiteral("30");
        l.accessory = QStringLiteral("20");
        aggregate({l}, fig);
        // aggregate does not return the route it took, so it is asked for again here to find the
        // block and the row.
        const Route r = route(l.c, l.o, l.d, l.e);
        // A route without a row of its own gives 0, for expenses that take the next free row. With
        // a single line in the figures that is the first such row, 22.
        const QStringList t = targetCells(r.block, r.row ? r.row : 22);
        EXPECT_EQ(t[0], QString::fromLatin1(rc.first));
        EXPECT_EQ(r.mountingRow, rc.mounting);
        EXPECT_EQ(r.accessoryRow, rc.accessory);
        EXPECT_EQ(r.matched, rc.matched);
        // The line's amounts in its three cells; mounting and accessory in N, P and R of their rows.
        if (r.block == Block::Right && r.accessoryRow == r.row) {
            for (const QString &cell : t) EXPECT_EQ(fig.number(cell), 1020) << cell.toStdString();
        } else {
            EXPECT_EQ(fig.number(t[0]), 1000);
            EXPECT_EQ(fig.number(t[1]), 900);
            EXPECT_EQ(fig.number(t[2]), 800);
        }
        // Mounting and accessory have one amount each, and the same figure is expected in all
        // three columns.
        for (const char *col : {"N", "P", "R"}) {
            if (rc.mounting == rc.accessory) {
                // Sharing row 56, the two amounts add up to 30 + 20 = 50. The single checks below
                // would fail on that sum, hence the continue.
                EXPECT_EQ(fig.number(addr(col, 56)), 50) << col;
                continue;
            }
            EXPECT_EQ(fig.number(addr(col, rc.mounting)), 30) << col;
            if (rc.accessory != r.row) EXPECT_EQ(fig.number(addr(col, rc.accessory)), 20) << col;
        }
    }
}

TEST(CostAggregation, CellsRoundAtEveryAdditionAndWriteOnlyWhatTheyMust) {
    struct Case {
        std::vector<const char *> amounts;
        qint64 sum;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Two lines of 0.5 give 0,
    // because 0 + 0.5 is rounded to 0 before the second is added; rounding only the final sum
    // would give 1. A blank amount counts as zero.
    const Case cases[] = {
        {{"2.5"}, 2}, {{"3.5"}, 4}, {{"0.5", "0.5"}, 0}, {{"1500.4", "0.4", " "}, 1500}, {{"-100", "30"}, -70}};
    for (const Case &c : cases) {
        std::vector<CostLine> ls;
        // Each amount gets its own line, since the rounding under test happens between lines.
        for (const char *a : c.amounts) ls.push_back(line("101", "01", "01", "01", a));
        Figures fig;
        aggregate(ls, fig);
        EXPECT_EQ(fig.find(QStringLiteral("C7"))->i, c.sum) << c.amounts[0];
        EXPECT_EQ(fig.find(QStringLiteral("C7"))->fmt, NumFmt::Thousands);
    }
    // A line of zeros writes its targets and W6, and nothing else.
    Figures fig;
    aggregate({line("101", "01", "01", "01", "0")}, fig);
    // Zero amounts still create the target cells and W6, while amounts left unset create none:
    // rows 6 and 56 are absent although the route names them.
    EXPECT_EQ(fig.order(), (std::vector<QString>{"C7", "E7", "G7", "W6"}));
    EXPECT_TRUE(fig.find(QStringLiteral("W6"))->shrink);
    EXPECT_EQ(fig.text(QStringLiteral("W6")), "0");

    // Fixed cells of every line: consumables, painting, ceiling openings, labour.
    CostLine l = line("146", "02", "01", "01", "100");
    l.consumables = QStringLiteral("7");
    l.painting = QStringLiteral("11");
    l.ceiling = QStringLiteral("13");
    // Rounded at each addition this gives 1235, then 1235 + 1234.6 = 2469.6, so 2470. The plain
    // sum 2469.2 would give 2469.
    l.labour = QStringLiteral("1234.6");
    Figures f2;
    // The same line twice shows that these cells add up across lines instead of keeping the last
    // amount.
    aggregate({l, l}, f2);
    // Consumables go to N58 although this line's own row is 40, so they share that cell with the
    // amounts of unplaced codes.
    EXPECT_EQ(f2.number(QStringLiteral("N58")), 14);
    EXPECT_EQ(f2.number(QStringLiteral("W11")), 22);
    EXPECT_EQ(f2.number(QStringLiteral("W14")), 26);
    EXPECT_EQ(f2.number(QStringLiteral("W6")), 2470); // 1235 + 1235
}

// Line a puts 500, 400 and 300 into row 11, which is also the accessory row of line b. The total
// is built on column N, 500 + 60 = 560, and written to P and R as well, so their 400 and 300 are
// lost. Line a stands first because row 11 must hold amounts when the accessory arrives.
TEST(CostAggregation, AnAccessoryTotalReplacesWhatTargetsAddedIntoItsRow) {
    CostLine a = line("141", "01", "01", "01", "500", "400", "300");
    CostLine b = line("140", "01", "01", "01", "1000");
    b.accessory = QStringLiteral("60");
    Figures fig;
    aggregate({a, b}, fig);
    EXPECT_EQ(fig.number(QStringLiteral("N11")), 560);
    EXPECT_EQ(fig.number(QStringLiteral("P11")), 560);
    EXPECT_EQ(fig.number(QStringLiteral("R11")), 560);
}

TEST(CostAggregation, LabourAndExpenseLinesNameTheirRows) {
    std::vector<CostLine> ls;
    CostLine first = line("301", "99", "01", "01", "100");
    first.name = QStringLiteral("斫り A");
    CostLine second = first;
    // Both lines share W13, so their amounts add to 200, but the label keeps only the later name.
    second.name = QStringLiteral("斫り B");
    ls = {first, second};
    // Seven expenses without a row of their own: the first four take rows 22 to 25, and the
    // remaining three have to share row 26.
    for (int i = 1; i <= 7; ++i) {
        CostLine o = line("301", "99", "01", "99", "10");
        o.name = QStringLiteral("他%1").arg(i);
        ls.push_back(o);
    }
    CostLine earth = line("302", "01", "01", "01", "5");
    earth.name = QStringLiteral("掘削");
    ls.push_back(earth);
    Figures fig;
    const AggregateResult res = aggregate(ls, fig);
    EXPECT_EQ(fig.number(QStringLiteral("W13")), 200);
    EXPECT_EQ(fig.text(QStringLiteral("V13")), "斫り B");
    for (int r = 22; r <= 25; ++r) {
        // Row 22 shows the first name, so the number in the name is the row less 21.
        EXPECT_EQ(fig.text(addr("V", r)), QStringLiteral("他%1").arg(r - 21));
        EXPECT_TRUE(fig.find(addr("V", r))->shrink);
        EXPECT_EQ(fig.number(addr("W", r)), 10);
    }
    // In the shared row the names are joined with a plus sign and the amounts are summed, 10 + 10
    // + 10.
    EXPECT_EQ(fig.text(QStringLiteral("V26")), "他5+他6+他7");
    EXPECT_EQ(fig.number(QStringLiteral("W26")), 30);
    EXPECT_EQ(fig.number(QStringLiteral("W12")), 5);
    // Code 302 adds its amount to row 12 but writes no label, so V12 is never created and find
    // gives nullptr.
    EXPECT_EQ(fig.find(QStringLiteral("V12")), nullptr);
    // The counter moves on for lines that went into the shared row too: 22 + 7 = 29. It is
    // therefore not a row where something was written.
    EXPECT_EQ(res.nextOtherRow, 29);
    EXPECT_TRUE(res.unmatchedCodes.isEmpty());
}

TEST(CostAggregation, UnplacedCodesAreReportedAndBadCellsStopTheSums) {
    Figures fig;
    const AggregateResult res =
        aggregate({line("131", "01", "01", "01", "100", "90", "80"), line("160", "01", "01", "01", "50"),
                   line("131", "02", "01", "01", "1"), line("", "", "", "", "0"), line("101", "01", "01", "01", "7")},
                  fig);
    EXPECT_EQ(res.unmatchedCodes, (QStringList{"131", "160"})); // the empty line carries nothing
    // 100 + 50 + 1 from the three unplaced lines. Being unplaced does not drop an amount from the
    // sums; the 7 of code 101 is in C7.
    EXPECT_EQ(fig.number(QStringLiteral("N58")), 151);
    EXPECT_EQ(fig.number(QStringLiteral("P58")), 90);
    EXPECT_EQ(fig.number(QStringLiteral("R58")), 80);

    Figures bad;
    int steps = 0;
    EXPECT_THROW(
        aggregate({line("101", "01", "01", "01", "5"), line("101", "01", "01", "01", "abc")}, bad, [&] { ++steps; }),
        txt::ConvertError);
    // There is no rollback, so a caller that catches the error holds figures summed only in part.
    EXPECT_EQ(bad.number(QStringLiteral("C7")), 5); // what was added before stays
    // Five calls for two lines, the second of which failed: the callback runs more often than once
    // per line.
    EXPECT_EQ(steps, 5);
}

TEST(CostAggregation, OnlyCodesOfThreeDigitsMeetTheTable) {
    // Codes are whole texts: a blank, a full-width digit, a sign or a fourth digit falls to row 58.
    for (const char *c : {" 101", "101 ", "１０１", "+01", "10", "1010", "0101", "1O1"}) {
        // Reading the code as a number could turn " 101", "+01" or the full-width digits into a
        // valid code; comparing whole texts cannot. The last sample has the letter O in the
        // middle.
        const Route r = route(QString::fromUtf8(c), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("01"));
        EXPECT_FALSE(r.matched) << c;
        EXPECT_EQ(targetCells(r.block, r.row)[0], "N58") << c;
    }
    // Three digits alone are not enough: 000 and 999 have the right form but no entry in the
    // table.
    EXPECT_EQ(route(QStringLiteral("000"), {}, {}, {}).matched, false);
    EXPECT_EQ(route(QStringLiteral("999"), {}, {}, {}).matched, false);
}

TEST(CostAggregation, CellsAreWrittenInTheOrderOfTheirFirstWriteAndStartFromWhatTheFiguresHeld) {
    CostLine l = line("146", "02", "01", "01", "100", "90", "80");
    l.accessory = QStringLiteral("5");
    l.consumables = QStringLiteral("7");
    l.painting = QStringLiteral("11");
    l.ceiling = QStringLiteral("13");
    l.mounting = QStringLiteral("17");
    l.labour = QStringLiteral("19");
    CostLine other = line("301", "99", "02", "01", "3");
    other.name = QStringLiteral("養生");
    Figures fig;
    // The cell starts with a value and another number format, to show that the value is added to
    // and the format replaced.
    fig.setReal(QStringLiteral("N40"), 2.5, NumFmt::TwoDecimals);
    fig.setText(QStringLiteral("A1"), QStringLiteral("表"));
    aggregate({l, other}, fig);
    // N40 and A1 come first because they existed before the sums. The accessory row 41 is written
    // before N58, W11 and W14, the mounting row 42 after them, and labour in W6 closes the line.
    // For the expense line the label V22 comes before its amounts.
    EXPECT_EQ(fig.order(), (std::vector<QString>{"N40", "A1", "P40", "R40", "N41", "P41", "R41", "N58", "W11", "W14",
                                                 "N42", "P42", "R42", "W6", "V22", "W22", "AA22", "AD22"}));
    EXPECT_EQ(fig.find(QStringLiteral("N40"))->i, 102); // 2.5 + 100, halves to even
    EXPECT_EQ(fig.find(QStringLiteral("N40"))->fmt, NumFmt::Thousands);
    EXPECT_EQ(fig.text(QStringLiteral("A1")), "表");
    EXPECT_EQ(fig.text(QStringLiteral("V22")), "養生");
    EXPECT_TRUE(fig.find(QStringLiteral("V22"))->shrink);
    EXPECT_EQ(fig.number(QStringLiteral("P42")), 17);
}

// With the numbers the document keeps beside a line, the sums read as from
// the amounts' texts alone: the same cells, the same codes left unplaced, and
// for an amount that is no number the same error after the same sums.
TEST(CostAggregation, KeptNumbersSumAsTheTexts) {
    // Blank, empty, negative zero and halves are the amounts where a kept number and its text
    // could part ways.
    const char *amounts[] = {"1000", "2.5", " ", "", "-0", "1500.4", "0.5", "12"};
    // One code for each way through the sums: left block, right block, no entry in the table, and
    // expenses.
    const char *codes[] = {"101", "146", "998", "301"};
    // The amount columns of a line: 労務費 (24) to 雑材消耗品費 (33); 取付材費 is 26.
    enum { Labour = 24, Accessory, Mounting, Painting, Ceiling, Estimated, Compressed, SubmUnitPrice, Submitted, Consumables };
    auto lines = [&](const char *bad) {
        std::vector<CostLine> ls;
        // Twelve lines pair each of the four codes with each remainder of i by 3, so every code
        // meets both fourth parts, 01 and 12.
        for (int i = 0; i < 12; ++i) {
            QStringList cells(46);
            for (int c = Labour; c <= Consumables; ++c) cells[c] = QString::fromUtf8(amounts[(i + c) % 8]);
            if (bad && i == 9) cells[Mounting] = QString::fromUtf8(bad);
            CostLine l = line(codes[i % 4], "01", "01", i % 3 ? "01" : "12", "");
            l.labour = cells[Labour];
            l.accessory = cells[Accessory];
            l.mounting = cells[Mounting];
            l.painting = cells[Painting];
            l.ceiling = cells[Ceiling];
            l.estimated = cells[Estimated];
            l.compressed = cells[Compressed];
            l.submitted = cells[Submitted];
            l.consumables = cells[Consumables];
            // The numbers are made from the same cells as the texts above, after the bad amount
            // went in, so both describe one line.
            l.numbers = est::LineNumbers(cells);
            ls.push_back(l);
        }
        return ls;
    };
    // Flattens a run into one list: the unplaced codes or the error's message, then each cell in
    // order with its value. Comparing two lists thus covers order, values and failure at once.
    auto sums = [](const std::vector<CostLine> &ls) {
        Figures fig;
        QStringList seen;
        try {
            seen << aggregate(ls, fig).unmatchedCodes;
        } catch (const txt::ConvertError &e) {
            seen << QString::fromStdString(e.what());
        }
        for (const QString &a : fig.order()) seen << a + QLatin1Char(' ') + fig.at(a).valueText();
        return seen;
    };
    for (const char *bad : {(const char *)nullptr, " 5", "abc", "1,000"}) {
        std::vector<CostLine> kept = lines(bad), texts = kept;
        // Without the kept numbers the texts are the only source left for the amounts.
        for (CostLine &l : texts) l.numbers.reset();
        EXPECT_EQ(sums(kept), sums(texts)) << (bad ? bad : "all numbers");
    }
    // Equal lists would also result if both runs left the code out, so its presence is checked
    // separately.
    EXPECT_TRUE(sums(lines(nullptr)).contains(QStringLiteral("998")));
    // This makes sure that "abc" really fails, and with the message that the text conversion
    // gives.
    EXPECT_TRUE(sums(lines("abc")).contains(txt::realError(QStringLiteral("abc")).what()));
}
