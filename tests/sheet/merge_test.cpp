// Like-row merge: neighbouring like rows with equal prices become one row;
// like rows with different prices show their construction class.

#include "kit/document.h"
#include "kit/kit.h"
#include "kit/sheet.h"
#include "platform/numbers.h"
#include "sheet/merge.h"

#include <gtest/gtest.h>

using namespace sheet;

namespace {

struct Line {
    QString name, spec, cls, qty, entered, price, rate15, amount17, rate18, amount20, remark, code = "159";
};

void putLine(Rows &s, int r, const Line &l) {
    writeCell(s, C, r, l.code);
    writeCell(s, Name, r, l.name);
    writeCell(s, Spec, r, l.spec);
    writeCell(s, ConstClass, r, l.cls);
    writeCell(s, Qty, r, l.qty);
    writeCell(s, EnteredQty, r, l.entered);
    writeCell(s, Price, r, l.price);
    writeCell(s, CompRate, r, l.rate15);
    writeCell(s, CompAmount, r, l.amount17);
    writeCell(s, SubmRate, r, l.rate18);
    writeCell(s, SubmAmount, r, l.amount20);
    writeCell(s, Remark, r, l.remark);
}

Line vvf(const QString &qty, const QString &rate15, const QString &a17, const QString &rate18, const QString &a20,
         const QString &price = "100", const QString &cls = "A") {
    return Line{"VVF", "2.0-3C", cls, qty, qty, price, rate15, a17, rate18, a20, ""};
}

} // namespace

TEST(LikeRowMerge, ThreeLikeRowsBecomeOneAndRowsBelowMoveUp) {
    Rows s = kit::blankSheet(9);
    writeCell(s, Name, 1, "1.電灯"); // heading: no price, no part
    putLine(s, 2, vvf("10", "80", "800", "90", "900"));
    putLine(s, 3, vvf("20", "70", "1400", "60", "1800"));
    Line third = vvf("5", "100", "400", "100", "500");
    third.entered = "4";
    putLine(s, 4, third);
    putLine(s, 5, Line{"CD管", "16", "B", "3", "3", "50", "100", "150", "100", "150", ""});
    writeCell(s, Name, 6, "合　　計");

    mergeLikeRows(s, 2, false);

    EXPECT_EQ(cellAt(s, Qty, 2), "35");
    EXPECT_EQ(cellAt(s, EnteredQty, 2), "34");
    EXPECT_EQ(cellAt(s, MergeMark, 2), "*");
    EXPECT_EQ(cellAt(s, ConstClass, 2), "");
    EXPECT_EQ(cellAt(s, Price, 2), "100");
    EXPECT_EQ(cellAt(s, CompRate, 2), "87.5"); // ((80 + 70) / 2 + 100) / 2
    EXPECT_EQ(cellAt(s, SubmRate, 2), "87.5"); // ((90 + 60) / 2 + 100) / 2
    EXPECT_EQ(cellAt(s, CompAmount, 2), "2600");
    EXPECT_EQ(cellAt(s, SubmAmount, 2), "3200");
    EXPECT_EQ(cellAt(s, CompUnitPrice, 2), txt::realToStr(2600.0 / 35));
    EXPECT_EQ(cellAt(s, SubmUnitPrice, 2), txt::realToStr(3200.0 / 35));
    EXPECT_EQ(cellAt(s, Spec, 2), "2.0-3C");
    EXPECT_EQ(cellAt(s, Name, 3), "CD管");
    EXPECT_EQ(cellAt(s, MergeMark, 3), "");
    EXPECT_EQ(cellAt(s, Name, 4), "合　　計");
    // Two merges: the last two rows of the grid are empty, the row count kept.
    ASSERT_EQ(s.size(), 9u);
    for (int r = 5; r < 9; ++r) EXPECT_EQ(sheet::textsOf(s[size_t(r)]).join(""), "") << r;
    EXPECT_EQ(s[8].size(), ColumnCount);
}

TEST(LikeRowMerge, ARunMeetsItsNextRowWithThePriceAsRewritten) {
    // The first merge writes the price in its shortest form: the third row's
    // "1200.0" is another price then. The run ends at the grid's last row.
    Rows s = kit::blankSheet(5);
    for (int r = 2; r <= 4; ++r) putLine(s, r, vvf("1", "100", "1200", "100", "1200", "1200.0"));
    mergeLikeRows(s, 2, false);
    EXPECT_EQ(cellAt(s, Qty, 2), "2");
    EXPECT_EQ(cellAt(s, Price, 2), "1200");
    EXPECT_EQ(cellAt(s, MergeMark, 2), "*");
    EXPECT_EQ(cellAt(s, Spec, 2), "2.0-3C"); // a merged row has no class to show
    EXPECT_EQ(cellAt(s, Qty, 3), "1");
    EXPECT_EQ(cellAt(s, Price, 3), "1200.0");
    EXPECT_EQ(cellAt(s, MergeMark, 3), "");
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(sheet::textsOf(s[4]).join(""), "");
    EXPECT_EQ(s[4].size(), ColumnCount);
}

TEST(LikeRowMerge, LikeRowsWithDifferentPricesShowTheirClass) {
    struct Case {
        const char *what;
        QString upperClass;
        QString code;
        bool classShown;
        QString upperSpec; // expected
    };
    const Case cases[] = {
        {"prices compared as text", "A", "159", false, "2.0-3C<A>"},
        {"class shown already", "A", "159", true, "2.0-3C"},
        {"empty class", "", "159", false, "2.0-3C"},
        {"blank class", " ", "159", false, "2.0-3C"},
        {"two-blank class", "  ", "159", false, "2.0-3C"},
        {"earthwork", "A", "302", false, "2.0-3C"},
    };
    for (const Case &c : cases) {
        Rows s = kit::blankSheet(5);
        Line upper = vvf("1", "100", "1200", "100", "1200", "1200", c.upperClass);
        upper.code = c.code;
        putLine(s, 2, upper);
        putLine(s, 3, vvf("1", "100", "1200", "100", "1200", "1200.0", "B"));
        mergeLikeRows(s, 2, c.classShown);
        EXPECT_EQ(cellAt(s, Spec, 2), c.upperSpec) << c.what;
        EXPECT_EQ(cellAt(s, Spec, 3), "2.0-3C") << c.what; // only the upper row of a pair
        EXPECT_EQ(cellAt(s, Qty, 2), "1") << c.what;
        EXPECT_EQ(cellAt(s, MergeMark, 2), "") << c.what;
        EXPECT_EQ(cellAt(s, Work, 2), "") << c.what; // no work marker left
    }
}

TEST(LikeRowMerge, OnlyNeighboursAndOnlyFromTheFirstLineRow) {
    Rows s = kit::blankSheet(7);
    putLine(s, 1, vvf("1", "100", "100", "100", "100")); // above the start: untouched
    putLine(s, 2, vvf("1", "100", "100", "100", "100"));
    putLine(s, 3, Line{"CD管", "16", "", "1", "1", "50", "100", "50", "100", "50", ""});
    putLine(s, 4, vvf("2", "100", "200", "100", "200"));
    Line removed = vvf("2", "100", "200", "100", "200");
    removed.remark = "撤去"; // another remark: another material
    putLine(s, 5, removed);
    mergeLikeRows(s, 2, false);
    EXPECT_EQ(cellAt(s, Qty, 1), "1");
    EXPECT_EQ(cellAt(s, Qty, 2), "1");
    EXPECT_EQ(cellAt(s, Name, 3), "CD管");
    EXPECT_EQ(cellAt(s, Qty, 4), "2");
    EXPECT_EQ(cellAt(s, Remark, 5), "撤去");
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(cellAt(s, MergeMark, r), "") << r;
}

TEST(LikeRowMerge, AFailingMergeKeepsEarlierMergesAndLosesNoRow) {
    Rows s = kit::blankSheet(8);
    putLine(s, 2, vvf("1", "100", "100", "100", "100"));
    putLine(s, 3, vvf("2", "100", "200", "100", "200"));
    putLine(s, 4, Line{"CD管", "16", "", "1", "1", "50", "100", "50", "100", "50", ""});
    putLine(s, 5, Line{"ボックス", "", "", "2", "2", "80", "100", "160", "100", "160", ""});
    putLine(s, 6, Line{"ボックス", "", "", "-2", "-2", "80", "100", "-160", "100", "-160", ""}); // quantity sums to 0
    writeCell(s, Name, 7, "合　　計");
    EXPECT_ANY_THROW(mergeLikeRows(s, 2, false));
    EXPECT_EQ(cellAt(s, Qty, 2), "3");
    EXPECT_EQ(cellAt(s, MergeMark, 2), "*");
    EXPECT_EQ(cellAt(s, Name, 3), "CD管");
    EXPECT_EQ(cellAt(s, Qty, 4), "2"); // the failing pair as it was
    EXPECT_EQ(cellAt(s, MergeMark, 4), "");
    EXPECT_EQ(cellAt(s, Qty, 5), "-2");
    EXPECT_EQ(cellAt(s, Name, 6), "合　　計");
    EXPECT_EQ(sheet::textsOf(s[7]).join(""), "");

    Rows bad = kit::blankSheet(4);
    putLine(bad, 1, vvf("1", "100", "100", "100", "100"));
    putLine(bad, 2, vvf("1", "x", "100", "100", "100"));
    EXPECT_ANY_THROW(mergeLikeRows(bad, 1, false));
    EXPECT_EQ(cellAt(bad, Qty, 1), "1");
    EXPECT_EQ(cellAt(bad, CompRate, 2), "x");
}

TEST(LikeRowMerge, EachMergeOfARunReadsTheRowAsTheMergeBeforeWroteIt) {
    // The quantities written after each merge are rounded to 15 digits, and
    // the next merge adds to what the cell reads: 99999999999999.9 + 0.5 is
    // written 100000000000000, and + 0.4 stays so (summed unrounded, the
    // three would make 100000000000000.8, written 100000000000001).
    Rows s = kit::blankSheet(7);
    const char *qty[] = {"99999999999999.9", "0.5", "0.4"};
    for (int r = 2; r <= 4; ++r) {
        putLine(s, r, vvf(qty[r - 2], "100", "100", "100", "100"));
        writeCell(s, Link, r, QString::number(r + 10));
    }
    mergeLikeRows(s, 2, false);
    EXPECT_EQ(cellAt(s, Qty, 2), "100000000000000");
    EXPECT_EQ(cellAt(s, EnteredQty, 2), "100000000000000");
    EXPECT_EQ(cellAt(s, CompAmount, 2), "300");
    EXPECT_EQ(cellAt(s, CompUnitPrice, 2), "2.99999999999999E-12"); // 300 / (100000000000000 + 0.4)
    EXPECT_EQ(cellAt(s, Work, 2), "12 13 14");
    EXPECT_EQ(sheet::textsOf(s[3]).join(""), "");

    // A run that fails at its fourth row keeps its merges, written. The
    // second merge reads 0.1 + 0.2 as written ("0.3"): 0.3 + 0.3 makes 0.6,
    // which the fourth row's -0.6 takes to 0 (the unrounded sum would not).
    Rows f = kit::blankSheet(8);
    putLine(f, 2, vvf("0.1", "80", "8", "90", "9"));
    putLine(f, 3, vvf("0.2", "70", "14", "60", "12"));
    putLine(f, 4, vvf("0.3", "100", "30", "100", "30"));
    putLine(f, 5, vvf("-0.6", "100", "-60", "100", "-60"));
    for (int r = 2; r <= 5; ++r) writeCell(f, Link, r, QString::number(r));
    EXPECT_ANY_THROW(mergeLikeRows(f, 2, false));
    EXPECT_EQ(cellAt(f, Qty, 2), "0.6");
    EXPECT_EQ(cellAt(f, EnteredQty, 2), "0.6");
    EXPECT_EQ(cellAt(f, CompRate, 2), "87.5");
    EXPECT_EQ(cellAt(f, SubmRate, 2), "87.5");
    EXPECT_EQ(cellAt(f, CompAmount, 2), "52");
    EXPECT_EQ(cellAt(f, SubmAmount, 2), "51");
    EXPECT_EQ(cellAt(f, CompUnitPrice, 2), txt::realToStr(52 / 0.6));
    EXPECT_EQ(cellAt(f, SubmUnitPrice, 2), txt::realToStr(51 / 0.6));
    EXPECT_EQ(cellAt(f, MergeMark, 2), "*");
    EXPECT_EQ(cellAt(f, Work, 2), "2 3 4");
    EXPECT_EQ(cellAt(f, Qty, 3), "-0.6"); // the failing row as it was, moved up
    EXPECT_EQ(cellAt(f, MergeMark, 3), "");
    EXPECT_EQ(sheet::textsOf(f[4]).join(""), "");
}

TEST(LikeRowMerge, Button72MergesTheBreakdownAndEndsSilently) {
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid6->setRowCount(10);
    kit::editSheet(f, [](est::Sheet &s) {
        s.summaryEnd = 2;
        s.breakdownEnd = 8;
    });
    Rows s = f.doc.sheet().rows;
    putLine(s, 2, vvf("1", "100", "100", "100", "100")); // summary region: not merged
    putLine(s, 3, vvf("1", "100", "100", "100", "100"));
    writeCell(s, Name, 3, "1.電灯");
    writeCell(s, Price, 3, "");
    putLine(s, 4, vvf("1", "100", "100", "100", "100"));
    putLine(s, 5, vvf("4", "100", "400", "100", "400"));
    putLine(s, 6, Line{"ボックス", "", "", "0", "0", "80", "100", "0", "100", "0", ""});
    putLine(s, 7, Line{"ボックス", "", "", "0", "0", "80", "100", "0", "100", "0", ""});
    kit::sheetRows(f, s);
    f.CheckBox1->setChecked(false);

    f.Button72->click();
    EXPECT_EQ(f.StringGrid6->cell(Qty, 4), "5");
    EXPECT_EQ(f.StringGrid6->cell(MergeMark, 4), "*");
    EXPECT_EQ(f.StringGrid6->cell(Name, 5), "ボックス"); // the failing pair stays
    EXPECT_EQ(f.StringGrid6->cell(Name, 6), "ボックス");
    EXPECT_EQ(f.StringGrid6->cell(Name, 7), "");
    EXPECT_EQ(f.StringGrid6->cell(Qty, 2), "1");
    EXPECT_EQ(f.irow2, 8);
    EXPECT_EQ(f.StringGrid6->rowCount(), 10);
    EXPECT_TRUE(app.script.errors.isEmpty());
}

TEST(LikeRowMerge, AMergedRowNamesAllItsLines) {
    Rows s = kit::blankSheet(8);
    int no = 3;
    for (int r = 2; r <= 4; ++r) {
        putLine(s, r, vvf("1", "100", "100", "100", "100"));
        writeCell(s, Link, r, QString::number(no++));
    }
    // A like row with another price below: the merged row is marked for its
    // class and keeps its line numbers.
    putLine(s, 5, vvf("1", "100", "120", "100", "120", "120"));
    writeCell(s, Link, 5, "9");
    mergeLikeRows(s, 2, false);
    EXPECT_EQ(cellAt(s, Link, 2), "3");
    EXPECT_EQ(cellAt(s, Work, 2), "3 4 5");
    EXPECT_EQ(cellAt(s, ConstClass, 2), ""); // merged rows carry no class: no suffix
    EXPECT_EQ(cellAt(s, Work, 3), "");
    EXPECT_EQ(cellAt(s, Link, 3), "9");
}

TEST(LikeRowMerge, TheIdentityIsTheJoinedText) {
    // Name, specification and remark count as one text wherever its parts end.
    struct Case {
        const char *what;
        QString name2, spec2, remark2;
        bool merged;
    };
    const Case cases[] = {
        {"same parts", "VVF", "2.0-3C", "", true},           {"split elsewhere", "VVF2.0", "-3C", "", true},
        {"spec into the remark", "VV", "F2.0-", "3C", true}, {"one more character", "VVF", "2.0-3C", " ", false},
        {"one character less", "VVF", "2.0-3", "", false},   {"same length, other text", "VVF", "2.0-3D", "", false},
    };
    for (const Case &c : cases) {
        Rows s = kit::blankSheet(5);
        putLine(s, 2, vvf("1", "100", "100", "100", "100"));
        Line lower = vvf("2", "100", "200", "100", "200");
        lower.name = c.name2;
        lower.spec = c.spec2;
        lower.remark = c.remark2;
        putLine(s, 3, lower);
        mergeLikeRows(s, 2, false);
        EXPECT_EQ(cellAt(s, Qty, 2), c.merged ? "3" : "1") << c.what;
        EXPECT_EQ(cellAt(s, MergeMark, 2), c.merged ? "*" : "") << c.what;
    }
    // Rows with nothing to join are never merged.
    Rows s = kit::blankSheet(5);
    putLine(s, 2, Line{"", "", "", "1", "1", "100", "100", "100", "100", "100", ""});
    putLine(s, 3, Line{"", "", "", "1", "1", "100", "100", "100", "100", "100", ""});
    mergeLikeRows(s, 2, false);
    EXPECT_EQ(cellAt(s, Qty, 2), "1");
    EXPECT_EQ(cellAt(s, Qty, 3), "1");
}
