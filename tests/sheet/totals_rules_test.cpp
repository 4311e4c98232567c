// The number rules of the sheet and the totals below the summary items.

#include "platform/numbers.h"
#include "model/money.h"
#include "sheet/rows.h"
#include "sheet/summary.h"
#include "sheet/totals.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace sheet;

// Pins the rounding rules and follows writeTotals from the direct cost to the grand total. Each
// totals test takes base(), changes a few inputs and lets writeTotals fill an empty Rows and a
// TotalsOut, whose row numbers and flags then tell where to look. The site expenses absorb the
// rounding difference, and tax is worked out after the total before tax. The last test needs no
// totals run: it checks the search for figures too large for the sheet.
TEST(SheetNumbers, CostRowAndOverheadRounding) {
    using Cases = std::vector<std::pair<double, double>>; // in, out
    // Painting, ceiling opening, labour: half-even below 100, steps 100/500/1000 above.
    for (auto [in, out] :
         Cases{{1250, 1000}, {1500, 2000}, {450, 500}, {60, 60}, {62.5, 62}, {740, 500}, {760, 1000}, {-30.5, -30.5}})
        EXPECT_EQ(roundCostRow(in), out) << in;
    // Overhead auto-rounding.
    for (auto [in, out] : Cases{{123456, 120000}, {1234, 1200}, {155, 160}, {55, 55}})
        EXPECT_EQ(money::toStep(in, money::kOverhead), out) << in;
    // stepOf gives the step and not the rounded value: a total of 45000 is rounded to 10,000s.
    for (auto [in, out] : Cases{{45000, 10000}, {999, 500}, {80, 100}})
        EXPECT_EQ(money::kGrandTotalAuto.stepOf(in), out) << in;
}

namespace {

// One work item and a valid tax rate are the common ground; an empty rate would make writeTotals
// throw.
TotalsIn base() {
    TotalsIn in;
    in.treeCount = 1;
    in.taxRate = "10";
    return in;
}

} // namespace

TEST(SheetTotals, AutomaticRoundingBooksTheDifferenceOnTheSiteExpenses) {
    // Site expenses typed as 45,000 with a total of 1,234,567: step 10,000.
    TotalsIn in = base();
    in.directSubm = 1189567;
    in.directComp = 1189567;
    in.siteTyped = "45000";
    in.overheadHidden = true;
    Rows s;
    TotalsOut out;
    writeTotals(s, in, out);
    EXPECT_EQ(out.siteRow, 4);
    // 1,234,567 rounds to 1,230,000, and the 4,567 taken off come out of the typed amount: 45000 -
    // 4567 = 40433. The row still counts as typed by hand.
    EXPECT_EQ(cellAt(s, SubmAmount, 4), "40433");
    EXPECT_EQ(cellAt(s, Remark, 4), kManualValue);
    EXPECT_EQ(out.totalRow, 6);
    EXPECT_EQ(cellAt(s, SubmAmount, 6), "1230000");
    EXPECT_EQ(out.grandTotal, 1230000);
    EXPECT_EQ(out.tax, 123000);

    // With the tax row: 1,230,000 + 123,000.
    in.taxShown = true;
    Rows t;
    TotalsOut out2;
    writeTotals(t, in, out2);
    EXPECT_EQ(cellAt(t, Name, 5), kTax);
    EXPECT_EQ(cellAt(t, SubmAmount, 5), "123000");
    // The tax row moves the total from row 6 to row 7, and the total now includes the tax.
    EXPECT_EQ(cellAt(t, SubmAmount, 7), "1353000");
    EXPECT_EQ(out2.grandTotal, 1353000);
}

TEST(SheetTotals, FixedStepHalfGoesUp) {
    TotalsIn in = base();
    in.directSubm = 1234500;
    in.siteRate = 0;
    in.overheadRate = 0;
    in.rounding = "1000";
    Rows s;
    TotalsOut out;
    writeTotals(s, in, out);
    // Both rates are 0, so the site expenses hold nothing but the difference: 1235000 - 1234500 =
    // 500.
    EXPECT_EQ(cellAt(s, SubmAmount, out.siteRow), "500");
    EXPECT_EQ(out.grandTotal, 1235000);
}

TEST(SheetTotals, ExtraExpenseLines) {
    TotalsIn in = base();
    in.directSubm = 1000000;
    in.directComp = 900000;
    in.siteHidden = in.overheadHidden = true;
    in.extraName = {"運搬費", "仮設費", "予備", ""};
    in.extraPercent = {"5", "", "3", "2"};
    in.extraAmount = {"", "30000", "1000", ""};
    in.extraFactor = {80, 80, 100, 100};
    EXPECT_EQ(extraLinesInUse(in), 3); // the fourth has no name
    Rows s;
    TotalsOut out;
    writeTotals(s, in, out);
    // 5 % of 1000000 is 50000, and the factor of 80 makes the cost side 40000. The next line
    // starts from a typed 30000, so its rate cell shows the factor instead of a percentage.
    EXPECT_EQ(
        (QStringList{cellAt(s, Name, 4), cellAt(s, CompAmount, 4), cellAt(s, SubmRate, 4), cellAt(s, SubmAmount, 4)}),
        (QStringList{"運搬費", "40000", "5", "50000"}));
    EXPECT_EQ(
        (QStringList{cellAt(s, Name, 5), cellAt(s, CompAmount, 5), cellAt(s, SubmRate, 5), cellAt(s, SubmAmount, 5)}),
        (QStringList{"仮設費", "24000", "80", "30000"}));
    // Both given: the name only.
    EXPECT_EQ((QStringList{cellAt(s, Name, 6), cellAt(s, Qty, 6), cellAt(s, SubmAmount, 6)}),
              (QStringList{"予備", "1", ""}));
    EXPECT_EQ(out.totalRow, 8);
    // 900000 + 40000 + 24000; the line with both a percentage and an amount adds nothing.
    EXPECT_EQ(cellAt(s, CompAmount, 8), "964000");
    EXPECT_EQ(cellAt(s, SubmAmount, 8), "1080000"); // both rows hidden: unrounded
    // For the same one item and three extra lines the summary ends two rows below the total in row
    // 8.
    EXPECT_EQ(summaryEndRow(1, 3, false, true, true), 10);
}

TEST(SheetTotals, TypedOverheadReplacesTheAutoRoundingAndCompositeSkipsRounding) {
    TotalsIn in = base();
    in.directSubm = in.directComp = 100000;
    in.siteRate = 10;
    in.overheadRate = 12.3456;
    in.overheadAutoRound = true;
    Rows s;
    TotalsOut out;
    writeTotals(s, in, out);
    EXPECT_EQ(cellAt(s, SubmAmount, out.overheadRow), "12000"); // 12,346: step 1,000
    in.overheadTyped = "5000.5";
    in.composite = true;
    Rows t;
    TotalsOut out2;
    writeTotals(t, in, out2);
    EXPECT_EQ(cellAt(t, SubmAmount, out2.overheadRow), "5000.5");
    EXPECT_EQ(cellAt(t, Remark, out2.overheadRow), kManualValue);
    // 100000 + 10000 + 5000.5: the typed overhead is neither rounded nor replaced by the rate, and
    // the composite total keeps its half yen.
    EXPECT_EQ(cellAt(t, SubmAmount, out2.totalRow), "115000.5");
    // The tax of the unrounded total, truncated.
    EXPECT_TRUE(out2.taxSet);
    EXPECT_EQ(out2.tax, 11500);
    // Shown: the tax row holds it and the total the whole yen of both.
    in.taxShown = true;
    Rows u;
    TotalsOut out3;
    writeTotals(u, in, out3);
    EXPECT_EQ(cellAt(u, SubmAmount, out3.totalRow - 2), "11500");
    // 115000.5 + 11500 = 126500.5, cut to whole yen.
    EXPECT_EQ(cellAt(u, SubmAmount, out3.totalRow), "126500");
}

TEST(SheetTotals, BadInputsStopAtThatPoint) {
    TotalsIn in = base();
    in.directSubm = 1000;
    in.taxRate = "";
    Rows s;
    TotalsOut out;
    EXPECT_THROW(writeTotals(s, in, out), txt::ConvertError);
    // The total before tax is already set when the empty tax rate throws, so a caller can still
    // use it; only the tax is missing.
    EXPECT_TRUE(out.grandTotalSet);
    EXPECT_FALSE(out.taxSet);
    in.taxRate = "8";
    in.rounding = "x";
    TotalsOut out2;
    EXPECT_THROW(writeTotals(s, in, out2), txt::ConvertError);
    in.rounding = "0";
    TotalsOut out3;
    writeTotals(s, in, out3);
    // A step of 0 does not throw like "x"; it is reported through this flag.
    EXPECT_TRUE(out3.roundingReset);
}

TEST(SheetTotals, AFigurePastFifteenDigitsIsFoundAndNamed) {
    // Puts the value under test into the grand-total row, beside a harmless direct cost, so a hit
    // can only be row 3.
    auto sheetWith = [](int col, const QString &v) {
        Rows s(4, QStringList(24));
        s[2][Name] = kDirectCost;
        s[2][SubmAmount] = "1000";
        s[3][Name] = kGrandTotal;
        s[3][col] = v;
        return s;
    };
    // The limit lies between 999999999999999, which has 15 digits and passes, and 1E+15. The sign
    // does not matter, but the column does, and text that is no number is passed over.
    const struct {
        int col;
        const char *value;
        bool found;
    } cases[] = {
        {SubmAmount, "999999999999999", false}, {SubmAmount, "1E+15", true},  {CompAmount, "-1E+15", true},
        {SubmUnitPrice, "1.23456789012346E+18", true}, {Price, "1E+16", true}, {Qty, "1E+15", true},
        {SubmRate, "1E+20", false}, // a rate is no amount
        {Remark, "1E+20", false},   {SubmAmount, "abc", false},
    };
    for (const auto &c : cases) {
        const Rows s = sheetWith(c.col, c.value);
        const std::optional<FigureCell> at = figureBeyondBounds(s);
        ASSERT_EQ(at.has_value(), c.found) << c.col << " " << c.value;
        // No hit leaves nothing to dereference.
        if (!at) continue;
        EXPECT_EQ(at->row, 3);
        EXPECT_EQ(at->col, c.col);
    }
    const Rows s = sheetWith(SubmAmount, "1E+15");
    EXPECT_TRUE(beyondBoundsMessage(s, {3, SubmAmount}).startsWith(QStringLiteral("見積書 3行目「総　合　計」の提出金額が15桁を超えます。")));
}
