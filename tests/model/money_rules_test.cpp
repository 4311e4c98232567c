// Money: the rounding modes, the step tables and the steps chosen by the user,
// the grand-total rounding as chosen in its box, and the tax rate read once.

#include "model/money.h"
#include "platform/numbers.h"
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using money::Rounding;

// The modes by name; the platform's rounding functions are tested with the text rules.
TEST(Money, RoundingModes) {
    // Both inputs are exact ties, and a double holds .5 exactly, so the mode alone decides the
    // result. With HalfAway, -1000.5 goes to -1001, away from zero, while Truncate cuts it to
    // -1000.
    for (const auto &[v, even, away, trunc] :
         {std::array<double, 4>{1234.5, 1234, 1235, 1234}, std::array<double, 4>{-1000.5, -1000, -1001, -1000}}) {
        EXPECT_EQ(money::round(v, Rounding::HalfEven), even) << v;
        EXPECT_EQ(money::round(v, Rounding::HalfAway), away) << v;
        EXPECT_EQ(money::round(v, Rounding::Truncate), trunc) << v;
    }
}

// A value that equals its step has the whole step as its remainder: 1000 by 1000 gives 1000, not
// 0. The rounded value is still 1000, as 1000 - 1000 + 1000 shows. Zero has remainder 0 and stays
// 0.
TEST(Money, StepRoundingTakesTheRemainderDirectly) {
    struct Case {
        double x, step, remainder, rounded;
    };
    // A remainder of exactly half the step goes up: 450 by 100 leaves 50 and becomes 500, while
    // 1250 by 1000 leaves 250 and falls to 1000.
    const Case cases[] = {
        {1250, 1000, 250, 1000},       {1500, 1000, 500, 2000}, {450, 100, 50, 500},
        {1000, 1000, 1000, 1000},      {60, 100, 60, 100},      {1234567, 10000, 4567, 1230000},
        {1234500, 1000, 500, 1235000}, {0, 100, 0, 0},          {1e12 + 49, 100, 49, 1e12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(money::stepRemainder(c.x, c.step), c.remainder);
        EXPECT_EQ(money::nearestStep(c.x, c.step), c.rounded);
        // The difference is signed, the amount to add to x to reach the rounded value: -250 for
        // 1250 by 1000, +500 for 1500 by 1000.
        EXPECT_EQ(money::stepDifference(c.x, c.step), c.rounded - c.x);
    }
    // A zero or negative step is an error here, unlike in toChosenStep, which returns the amount
    // unchanged for such a step.
    EXPECT_THROW(money::stepRemainder(100, 0), txt::ConvertError);
    EXPECT_THROW(money::stepRemainder(100, -5), txt::ConvertError);
}

TEST(Money, StepTables) {
    struct Case {
        // This must stay a reference: the loop below recognises kGrandTotalAuto by its address,
        // and a copied table would have another one.
        const money::StepTable &table;
        double x, step, rounded; // step of x in the table, x to that step
    };
    using namespace money;
    // The step is chosen from the amount before rounding, so 499 in kItemCostRows takes step 100
    // and becomes 500. Tables differ on which side a bound belongs to: 500 already takes step 500
    // in kItemCostRows, but still takes 100 in kLabourTotals, where 501 is the first whole amount
    // with step 500. Under a table's least amount stepOf still names a step, yet toStep leaves the
    // amount alone: 55 in kOverhead has step 10 and stays 55.
    const Case cases[] = {
        // Painting, ceiling opening, labour rows and the consumables: at 500 and 1,000.
        {kItemCostRows, 99, 100, 99},
        {kItemCostRows, 100, 100, 100},
        {kItemCostRows, 149, 100, 100},
        {kItemCostRows, 150, 100, 200},
        {kItemCostRows, 499, 100, 500},
        {kItemCostRows, 500, 500, 500},
        {kItemCostRows, 749, 500, 500},
        {kItemCostRows, 750, 500, 1000},
        {kItemCostRows, 1000, 1000, 1000},
        {kItemCostRows, 1499, 1000, 1000},
        {kItemCostRows, 1500, 1000, 2000},
        // Overhead auto-rounding: at 1,000, 10,000 and 100,000.
        {kOverhead, 55, 10, 55},
        {kOverhead, 100, 10, 100},
        {kOverhead, 155, 10, 160},
        {kOverhead, 154, 10, 150},
        {kOverhead, 999, 10, 1000},
        {kOverhead, 1234, 100, 1200},
        {kOverhead, 1250, 100, 1300},
        {kOverhead, 12345, 1000, 12000},
        {kOverhead, 99999, 1000, 100000},
        {kOverhead, 123456, 10000, 120000},
        {kOverhead, 125000, 10000, 130000},
        // The automatic grand-total step, by its base: at 500, 1,000 and 10,000.
        {kGrandTotalAuto, -5, 100, -5 + 5},
        {kGrandTotalAuto, 80, 100, 100},
        {kGrandTotalAuto, 499, 100, 500},
        {kGrandTotalAuto, 500, 500, 500},
        {kGrandTotalAuto, 999, 500, 1000},
        {kGrandTotalAuto, 1000, 1000, 1000},
        {kGrandTotalAuto, 9999, 1000, 10000},
        {kGrandTotalAuto, 10000, 10000, 10000},
        {kGrandTotalAuto, 45000, 10000, 50000},
        // Labour totals: exactly 100 keeps its yen; above 100, 500 and 1,000.
        {kLabourTotals, 99.5, 1, 99.5},
        {kLabourTotals, 100, 1, 100},
        {kLabourTotals, 100.4, 100, 100},
        {kLabourTotals, 250, 100, 300},
        {kLabourTotals, 500, 100, 500},
        {kLabourTotals, 501, 500, 500},
        {kLabourTotals, 750, 500, 1000},
        {kLabourTotals, 1000, 500, 1000},
        {kLabourTotals, 1001, 1000, 1000},
        {kLabourTotals, 1500, 1000, 2000},
        // The NET amount: above 100, 500, 1,000, 10,000 and 100,000.
        {kNet, 99, 1, 99},
        {kNet, 100, 1, 100},
        {kNet, 101, 10, 100},
        {kNet, 105, 10, 110},
        {kNet, 500, 10, 500},
        {kNet, 525, 50, 550},
        {kNet, 1000, 50, 1000},
        {kNet, 1050, 100, 1100},
        {kNet, 10000, 100, 10000},
        {kNet, 10001, 1000, 10000},
        {kNet, 100001, 10000, 100000},
        {kNet, 1234567, 10000, 1230000},
        // The social-insurance amount: above 100.
        {kSocialInsurance, 99.5, 1, 99.5},
        {kSocialInsurance, 100, 1, 100},
        {kSocialInsurance, 149, 100, 100},
        {kSocialInsurance, 12345.69, 100, 12300},
        {kSocialInsurance, 12350, 100, 12400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table.name) + " " + std::to_string(c.x));
        EXPECT_EQ(c.table.stepOf(c.x), c.step);
        // The grand-total table is checked for its step only, and the rounding goes through
        // nearestStep with that step. There is no least amount on this path, so -5 by 100 is
        // expected to become 0 instead of staying -5.
        if (&c.table != &kGrandTotalAuto) EXPECT_EQ(toStep(c.x, c.table), c.rounded);
        else EXPECT_EQ(nearestStep(c.x, c.step), c.rounded);
    }
    // Amounts below a table's least amount stay, negatives and NaN too.
    for (const StepTable *t : {&kItemCostRows, &kOverhead, &kLabourTotals, &kNet, &kSocialInsurance}) {
        EXPECT_EQ(toStep(-250, *t), -250) << t->name;
        EXPECT_EQ(toStep(0, *t), 0) << t->name;
        // NaN equals nothing, itself included, so EXPECT_EQ could not check this result.
        EXPECT_TRUE(std::isnan(toStep(std::numeric_limits<double>::quiet_NaN(), *t))) << t->name;
    }
    // A large amount is not walked down step by step.
    EXPECT_EQ(toStep(1e12 + 499, kLabourTotals), 1e12);
}

// An amount below the chosen step is kept: 5 by 10 stays 5, though as a tie it would otherwise go
// up to 10. From the step upwards halves go up, so 25 by 10 gives 30 and 1250 by 500 gives 1500. A
// step of 0 or below means no rounding.
TEST(Money, ChosenStep) {
    struct Case {
        double x, step, rounded;
    };
    const Case cases[] = {
        {5, 10, 5},  {10, 10, 10},  {25, 10, 30},      {24, 10, 20},      {1e14 + 7, 10, 1e14 + 10},
        {25, 0, 25}, {25, -10, 25}, {1234.5, 1, 1235}, {1234.4, 1, 1234}, {1250, 500, 1500},
    };
    for (const Case &c : cases) EXPECT_EQ(money::toChosenStep(c.x, c.step), c.rounded) << c.x << " step " << c.step;
}

TEST(Money, GrandTotalRoundingAsChosen) {
    struct Case {
        const char *text;
        bool manual, resets, reads;
        double stepAt45000, stepAt80; // the step for these bases (site expenses)
    };
    // Blank, zero and negative texts count as readable but reset the choice, and their steps are
    // then the automatic ones, 10000 for 45000 and 100 for 80. A typed step ignores the base: 1000
    // applies even to 80. Full-width digits do not read as a number.
    const Case cases[] = {
        {"丸め自動", false, false, true, 10000, 100},
        {"手動計算", true, false, true, 0, 0},
        {"1000", false, false, true, 1000, 1000},
        {" 500 ", false, false, true, 500, 500},
        {"2.5", false, false, true, 2.5, 2.5},
        {"", false, true, true, 10000, 100},
        {"  ", false, true, true, 10000, 100},
        {"0", false, true, true, 10000, 100},
        {"0.0", false, true, true, 10000, 100},
        {"-100", false, true, true, 10000, 100},
        {"x", false, false, false, 0, 0},
        {"１０００", false, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const money::TotalRounding r(c.text);
        EXPECT_EQ(r.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(r.manual(), c.manual);
        EXPECT_EQ(r.resets(), c.resets);
        EXPECT_EQ(r.reads(), c.reads);
        // The zeros in the manual row are only fillers; no step is asked for in that mode.
        if (c.manual) continue;
        if (!c.reads) {
            // An unreadable text does not fail when the object is built, only when its step is
            // asked for.
            EXPECT_THROW(r.step(45000), txt::ConvertError);
            continue;
        }
        // Two bases far apart tell an automatic step, which changes with the base, from a typed
        // one, which does not.
        EXPECT_EQ(r.step(45000), c.stepAt45000);
        EXPECT_EQ(r.step(80), c.stepAt80);
    }
    EXPECT_TRUE(money::TotalRounding().automatic());
}

TEST(Money, TaxRateReadOnce) {
    // NaN marks a conversion expected to throw. It has to be tested with isnan, as a comparison
    // with == would never match.
    const double none = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *text;
        bool blank;
        double percent, whole; // NaN: txt::ConvertError
    };
    // Whether a whole percent can be read depends on how the text is written, not on its value:
    // "10.0" gives percent 10 but throws for the whole percent.
    const Case
        cases[] =
            {
                {"8", false, 8, 8},          {"10", false, 10, 10},
                {" 10 ", false, 10, 10},     // blanks around the number aside
                {"10.5", false, 10.5, none}, // the invoice panel takes whole percents only
                {"10.0", false, 10, none},   {"0", false, 0, 0},
                {"", true, none, none},      {"  ", true, none, none},
                {"abc", false, none, none},  {"１０", false, none, none},
            };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const money::TaxRate rate(c.text);
        EXPECT_EQ(rate.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(rate.blank(), c.blank);
        EXPECT_EQ(rate.reads(), !std::isnan(c.percent));
        if (std::isnan(c.percent)) EXPECT_THROW(rate.percent(), txt::ConvertError);
        else EXPECT_EQ(rate.percent(), c.percent);
        if (std::isnan(c.whole)) EXPECT_THROW(rate.wholePercent(), txt::ConvertError);
        else EXPECT_EQ(rate.wholePercent(), c.whole);
    }
    // The standard message names the text.
    try {
        (void)money::TaxRate("8.5").wholePercent();
        // Reached only if wholePercent returns without throwing, which would otherwise let the
        // test pass unnoticed.
        ADD_FAILURE();
    } catch (const txt::ConvertError &e) {
        // indexOf gives -1 when the text is not found, so the wording around the rate may change
        // freely.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf("8.5"), -1);
    }
}

TEST(Money, Tax) {
    struct Case {
        double amount, percent;
        Rounding how;
        double tax;
    };
    // The mode applies to the finished product: 8 percent of 999 is 79.92, which Truncate makes 79
    // and HalfEven 80. A negative amount is cut towards zero, so -100.07 becomes -100.
    const Case cases[] = {
        {1230000, 10, Rounding::Truncate, 123000}, {123456, 10, Rounding::Truncate, 12345},
        {123456, 10, Rounding::HalfEven, 12346},   {1230000, 10.5, Rounding::Truncate, 129150},
        {999, 8, Rounding::Truncate, 79},          {999, 8, Rounding::HalfEven, 80},
        {-1000.7, 10, Rounding::Truncate, -100},   {1234.5, 10, Rounding::HalfEven, 123},
    };
    for (const Case &c : cases)
        EXPECT_EQ(money::tax(c.amount, c.percent, c.how), c.tax) << c.amount << " " << c.percent;
}
