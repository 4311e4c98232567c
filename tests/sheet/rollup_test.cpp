// Hierarchy roll-up of the summary rows, page count and subtotals.

#include "kit/document.h"
#include "kit/kit.h"
#include "kit/sheet.h"
#include "sheet/rollup.h"

#include <gtest/gtest.h>

using namespace sheet;

namespace {

// Summary rows: {first digit, level, amount}.
Rows summary(const std::vector<std::array<QString, 3>> &items, int extra = 3) {
    // Row 0 is left free as the title row, so two items with the default extra ask for 6 rows: the
    // title, rows 1 and 2, and three blank ones.
    Rows s = kit::blankSheet(int(items.size()) + 1 + extra);
    for (size_t i = 0; i < items.size(); ++i) {
        const int r = int(i) + 1;
        writeCell(s, Link, r, items[i][0]);
        writeCell(s, C, r, items[i][1]);
        writeCell(s, SubmAmount, r, items[i][2]);
    }
    return s;
}

// A breakdown section of `rows` counted rows, heading and total included.
void section(Rows &s, int &r, int item, int rows) {
    writeCell(s, RowKey, r, sectionTag(item));
    writeCell(s, Name, r, "item");
    // The heading and the total are part of `rows`, so 35 gives 33 lines between them and 2 gives
    // none.
    for (int k = 1; k < rows - 1; ++k) {
        writeCell(s, Name, r + k, "line");
        writeCell(s, SubmAmount, r + k, "100");
    }
    writeCell(s, Name, r + rows - 1, kItemTotal);
    writeCell(s, SubmAmount, r + rows - 1, "1000");
    // Moves the caller's row past the section and two blank rows: a section of 10 at row 5 ends at
    // row 14, and the next starts at 17.
    r += rows + 2;
}

} // namespace

TEST(RollUp, ParentsShowTheTotalsOfTheirSubItems) {
    struct Case {
        const char *what;
        std::vector<std::array<QString, 3>> items;
        QStringList expected;
    };
    // A parent's range ends at the next row of its own level or a higher one, and each amount
    // counts once: in the first case 1000 + 2500 gives 3500, and 3500 + 300 gives 3800. The digit
    // alone cannot separate items 1 and 10, as both start with 1; the second level 1 row does. The
    // last case exceeds a signed 32-bit integer.
    const Case cases[] = {
        {"two levels of parents",
         {{"1", "1", "0"}, {"1", "2", "0"}, {"1", "3", "1000"}, {"1", "3", "2500"}, {"1", "2", "300"}},
         {"3800", "3500", "1000", "2500", "300"}},
        {"sub-items all 0", {{"1", "1", "0"}, {"1", "2", "0"}, {"1", "2", "0"}}, {"0", "0", "0"}},
        {"items 1 and 10 each their own",
         {{"1", "1", "0"}, {"1", "2", "100"}, {"1", "1", "0"}, {"1", "2", "200"}},
         {"100", "100", "200", "200"}},
        {"a parent with lines of its own adds its sub-items", {{"2", "1", "700"}, {"2", "2", "50"}}, {"750", "50"}},
        // 1.A, 1-1.B, 1-1-1.C, 1-2.D, 1-2-1.E with lines C 1000, D 5000, E 2000:
        // E belongs to D, not to B.
        {"own lines and sub-items on the tree",
         {{"1", "1", "0"}, {"1", "2", "0"}, {"1", "3", "1000"}, {"1", "2", "5000"}, {"1", "3", "2000"}},
         {"8000", "1000", "1000", "7000", "2000"}},
        {"fractions", {{"1", "1", "0"}, {"1", "2", "1500.5"}, {"1", "2", "0.25"}}, {"1500.75", "1500.5", "0.25"}},
        {"beyond two thousand million yen",
         {{"1", "1", "0"}, {"1", "2", "2000000000"}, {"1", "2", "1500000000"}},
         {"3500000000", "2000000000", "1500000000"}},
    };
    for (const Case &c : cases) {
        Rows s = summary(c.items);
        rollUpHierarchy(s, int(c.items.size()));
        for (int t = 1; t <= int(c.items.size()); ++t) {
            EXPECT_EQ(cellAt(s, SubmAmount, t), c.expected[t - 1]) << c.what << " row " << t;
            // Every summary row gets its key, numbered by its position and not by its level.
            EXPECT_EQ(cellAt(s, RowKey, t), "A" + QString::number(t)) << c.what;
        }
    }
}

// An item total of 0 gets quantity 1 and a unit while its amount stays 0. The total of 500 in row
// 6 shows that other totals keep an empty quantity.
TEST(RollUp, ZeroItemTotalsReadAsOneLumpSum) {
    Rows s = summary({{"1", "1", "0"}}, 8);
    writeCell(s, Name, 4, kItemTotal);
    writeCell(s, SubmAmount, 4, "0");
    writeCell(s, Name, 6, kItemTotal);
    writeCell(s, SubmAmount, 6, "500");
    rollUpHierarchy(s, 1);
    EXPECT_EQ(cellAt(s, Qty, 4), "1");
    EXPECT_EQ(cellAt(s, Unit, 4), "式");
    EXPECT_EQ(cellAt(s, SubmAmount, 4), "0");
    EXPECT_EQ(cellAt(s, Qty, 6), "");
}

TEST(RollUp, AnAmountThatIsNoNumberEndsTheRollUpAndSkipsThePageCount) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::itemCount(f, 3);
    // A page count these few rows would not give, so finding 7 afterwards proves that the count
    // was skipped.
    kit::editSheet(f, [](est::Sheet &s) { s.pages = 7; });
    f.StringGrid6->setRowCount(12);
    Rows s = f.doc.sheet().rows;
    const std::array<std::array<QString, 3>, 3> items{{{"1", "1", "0"}, {"1", "2", "x"}, {"1", "2", "300"}}};
    for (int t = 1; t <= 3; ++t) {
        writeCell(s, Link, t, items[size_t(t - 1)][0]);
        writeCell(s, C, t, items[size_t(t - 1)][1]);
        writeCell(s, SubmAmount, t, items[size_t(t - 1)][2]);
    }
    writeCell(s, Name, 8, kItemTotal);
    // A zero total that would receive quantity 1 if the roll-up got that far.
    writeCell(s, SubmAmount, 8, "0");
    kit::sheetRows(f, s);
    f.Button93->click();
    // The rows are worked from the bottom up: row 3 is keyed before the "x" in row 2 ends the
    // pass, and row 1 is never reached, so it keeps 0 and does not take the 300.
    EXPECT_EQ(f.StringGrid6->cell(RowKey, 3), "A3");
    EXPECT_EQ(f.StringGrid6->cell(RowKey, 2), "");
    EXPECT_EQ(f.StringGrid6->cell(RowKey, 1), "");
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 1), "0");
    EXPECT_EQ(f.StringGrid6->cell(Qty, 8), "");
    EXPECT_EQ(f.pagisu, 7);
    EXPECT_TRUE(app.script.errors.isEmpty());

    // An amount with a fraction (an item quantity of 1.5) rolls up and the
    // pages are counted.
    f.StringGrid6->setCell(SubmAmount, 2, "1048.5");
    // Reads the rows again, because the older copy still holds the "x" and writing it back would
    // undo the corrected amount.
    s = f.doc.sheet().rows;
    writeCell(s, RowKey, 5, "A1");
    kit::sheetRows(f, s);
    f.Button93->click();
    // 0 of its own plus 1048.5 and 300.
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 1), "1348.5");
    EXPECT_EQ(f.StringGrid6->cell(Qty, 8), "1");
    EXPECT_EQ(f.pagisu, 1);
}

TEST(PageCount, SectionsTakeAPagePerThirtyFiveCountedRows) {
    // The heading and the total count towards the 35: 36 rows need a second page and 71 a third,
    // while a section of only those two rows still takes one.
    const std::pair<int, int> cases[] = {{35, 1}, {36, 2}, {70, 2}, {71, 3}, {2, 1}};
    for (auto [rows, pages] : cases) {
        Rows s = kit::blankSheet(rows + 10);
        writeCell(s, Name, 1, kGrandTotal);
        int r = 3;
        section(s, r, 1, rows);
        EXPECT_EQ(breakdownPages(s, 0), pages) << rows << " rows";
    }
    Rows three = kit::blankSheet(60);
    int r = 5;
    // The sections hold 30 rows together, which would fit on one page; the result of 3 shows that
    // each section starts a page of its own.
    for (int item = 1; item <= 3; ++item) section(three, r, item, 10);
    EXPECT_EQ(breakdownPages(three, 2), 3);
}

TEST(PageCount, RowsWithoutAmountOrRemarkAreNotCounted) {
    // 35 counted rows plus uncounted ones: still one page; one more counted
    // row (a removed line with its kind as remark) makes two.
    for (bool removedCounts : {false, true}) {
        Rows s = kit::blankSheet(50);
        int r = 3;
        section(s, r, 1, 35);
        // Inserted among the line rows (the total row is row 37).
        Rows extra = kit::blankSheet(3);
        // Indexes start at 0 here because these rows are spliced into the sheet and have no title
        // row.
        writeCell(extra, Name, 0, "zero amount");
        writeCell(extra, SubmAmount, 0, "0");
        writeCell(extra, Name, 1, "zero rate");
        writeCell(extra, SubmRate, 1, "0");
        writeCell(extra, Name, 2, "removed");
        writeCell(extra, SubmAmount, 2, "0");
        writeCell(extra, Remark, 2, removedCounts ? "撤去" : "");
        // Inserts before row 36, the last line, so the total moves from row 37 to 40 and the new
        // rows lie inside the section. With the remark set, 36 rows count and a second page is
        // needed.
        s.insert(s.begin() + 36, extra.begin(), extra.end());
        EXPECT_EQ(breakdownPages(s, 0), removedCounts ? 2 : 1);
    }
}

TEST(Subtotals, SumsBackToThePreviousTotal) {
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid6->setRowCount(16);
    Rows s = f.doc.sheet().rows;
    auto put = [&](int r, const QString &name, const QString &a17, const QString &a20) {
        writeCell(s, Name, r, name);
        writeCell(s, CompAmount, r, a17);
        writeCell(s, SubmAmount, r, a20);
    };
    // The 999s in rows 1 and 2 lie above the first section's lines; any of them reaching the
    // subtotal in row 6 would show at once.
    put(1, "1.電灯", "999", "999");
    put(2, kGrandTotal, "999", "999");
    put(3, "line", "100", "120");
    // Blank amounts, whether a space or empty, add nothing and do not stop the pass, unlike the
    // "x" in row 12.
    put(4, "line", " ", "");
    put(5, "line", "50", "60");
    put(6, kSubtotal, "", "");
    put(7, "labour", "1000", "1100");
    put(8, kItemTotal, "1150", "1280");
    put(9, kSubtotal, "", "");
    put(10, "line", "1048.9", "499.5");
    put(11, kSubtotal, "", "");
    put(12, "line", "x", "1");
    put(13, kSubtotal, "", "");
    kit::sheetRows(f, s);
    f.Button145->click();
    // 100 + 50 from rows 3 and 5; the other column gives 120 + 60 = 180.
    EXPECT_EQ(f.StringGrid6->cell(CompAmount, 6), "150");
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 6), "180");
    EXPECT_EQ(f.StringGrid6->cell(CompAmount, 9), "0"); // right after an item total
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 9), "0");
    EXPECT_EQ(f.StringGrid6->cell(CompAmount, 11), "1048.9"); // fractions add up
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 11), "499.5");
    EXPECT_EQ(f.StringGrid6->cell(CompAmount, 13), ""); // the pass stopped at row 12
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 13), "");
    EXPECT_TRUE(app.script.errors.isEmpty());
}
