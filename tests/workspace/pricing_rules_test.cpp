// Pricing of one line and the duplicate-price check: cells in, cells out,
// every expected yen worked out by hand from the rule.

#include "model/line.h"
#include "platform/numbers.h"
#include "model/pricing.h"
#include "model/money.h"
#include "pricing_cells.h"
#include "sheet/totals.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace line;

using namespace pricingcells;

namespace {

struct Case {
    const char *name;
    pricing::Settings settings;
    QString step;
    Cells in;
    Cells pass1;      // expected after one pass
    Cells pass2 = {}; // expected after a second pass (cells not named: as after pass 1)
};

pricing::Settings std20000(bool fraction = false) {
    pricing::Settings s;
    s.roumutanka = 20000;
    s.zatuzaihi = 3;
    s.fractionalQuantity = fraction;
    return s;
}

pricing::Settings with(pricing::Settings s, double roumutanka) {
    s.roumutanka = roumutanka;
    return s;
}

// A line of labour unit price 20000 priced at step 10.
Case at10(const char *name, const Cells &in, const Cells &pass1, const Cells &pass2 = {}) {
    return {name, std20000(), "10", base(in), pass1, pass2};
}
// A device line of labour unit price 20000 priced at `step`.
Case stepped(const char *name, const QString &step, const Cells &in, const Cells &pass1) {
    return {name, std20000(), step, base(in), pass1};
}
// Price 1234 at a submission rate of 80 without step rounding: 987.2 -> 987.
const Cells atRate80 = {{Price, "1234"}, {SubmRate, "80"}};
const Cells rate80Priced = {{SubmUnitPrice, "987"}, {SubmRate, "79.9837925445705"}};

// `cells` with `more` added.
Cells plus(Cells cells, const Cells &more) {
    for (const auto &[c, v] : more) cells[c] = v;
    return cells;
}

std::vector<QStringList> items(int n) { return std::vector<QStringList>(size_t(n) + 1, QStringList(21)); }

void expectCells(const QStringList &l, const Cells &want, const char *name, int pass) {
    for (const auto &[c, s] : want)
        EXPECT_EQ(l[c].toStdString(), s.toStdString()) << name << ", pass " << pass << ", column " << c;
}

} // namespace

TEST(Pricing, LinesInAndOut) {
    // The line of the kinds' cases below, and the costs it keeps as 通常品 and as 移設.
    const Cells kindsLine = {{Qty, "2"},           {Price, "1000"},      {AccessoryRate, "10"},
                             {MountingRate, "10"}, {PaintingUnit, "50"}, {CeilingFactor, "0.1"}};
    const Cells kindsCosts = {{Accessory, "200"}, {Mounting, "200"}, {Painting, "100"}, {Ceiling, "4000"}};
    const Case cases[] = {
        // The worked example: step 10, labour unit price 20000.
        {"worked example",
         std20000(),
         "10",
         workedExample(),
         {{CorrQty, "3"},
          {Labour, "30000"},
          {Accessory, "147"},
          {Mounting, "0"},
          {Painting, "0"},
          {Ceiling, "0"},
          {Estimated, "3702"},
          {Compressed, "2962"},
          {SubmUnitPrice, "990"},
          {Submitted, "2970"},
          {SubmRate, "80.226904376013"},
          {Consumables, ""}},
         {{Accessory, "147"}, {SubmUnitPrice, "990"}, {Submitted, "2970"}, {SubmRate, "80.226904376013"}}},

        // Supply rate: 3 x 105% = 3.15, 5 x 110% = 5.5, -5 x 110% = -5.5.
        at10("3.15 off", {{Qty, "3"}, {SupplyRate, "105"}, {Price, "100"}, {C, "150"}},
             {{CorrQty, "3"}, {Estimated, "300"}}),
        {"3.15 on",
         std20000(true),
         "10",
         base({{Qty, "3"}, {SupplyRate, "105"}, {Price, "100"}, {C, "150"}}),
         {{CorrQty, "3.15"}, {Estimated, "315"}}},
        at10("5.5 off", {{Qty, "5"}, {SupplyRate, "110"}}, {{CorrQty, "6"}}),
        {"5.5 on", std20000(true), "10", base({{Qty, "5"}, {SupplyRate, "110"}}), {{CorrQty, "5.5"}}},
        at10("-5.5 off", {{Qty, "-5"}, {SupplyRate, "110"}}, {{CorrQty, "-6"}}),
        {"-5.5 on", std20000(true), "10", base({{Qty, "-5"}, {SupplyRate, "110"}}), {{CorrQty, "-5.5"}}},
        at10("supply empty is 100", {{Qty, "4"}, {SupplyRate, " "}}, {{CorrQty, "4"}, {SupplyRate, " "}}),

        // Kinds: qty 2, price 1000, accessory 10%, mounting 10%, painting 50/unit,
        // ceiling 0.1, labour factor 1 (removals) or 0.
        at10("通常品", kindsLine,
             plus(kindsCosts, {{Estimated, "2000"},
                               {Compressed, "2000"},
                               {SubmUnitPrice, "1000"},
                               {Submitted, "2000"},
                               {SubmRate, "100"}})),
        at10("移設 keeps its costs", plus(kindsLine, {{Kind, kRelocation}}),
             plus(kindsCosts,
                  {{Estimated, "0"}, {Compressed, "0"}, {SubmUnitPrice, "0"}, {Submitted, "0"}, {SubmRate, "100"}})),
        at10("empty kind", {{Kind, ""}, {Qty, "2"}, {Price, "1000"}, {AccessoryRate, "10"}},
             {{Accessory, "200"}, {Estimated, "0"}, {Compressed, "0"}, {SubmUnitPrice, "0"}, {Submitted, "0"}}),
        at10("撤去: no price, labour x0.2",
             {{Kind, kRemoval},
              {Qty, "2"},
              {Price, "1000"},
              {LabourFactor, "1"},
              {AccessoryRate, "10"},
              {MountingRate, "10"}},
             {{Labour, "8000"},
              {Accessory, "0"},
              {Mounting, "0"},
              {Estimated, "0"},
              {Compressed, "0"},
              {SubmUnitPrice, "0"},
              {Submitted, "0"}}),
        at10("撤去再取付: no price, labour x1.6",
             {{Kind, kRemoveReinstall}, {Qty, "2"}, {Price, "1000"}, {LabourFactor, "1"}, {AccessoryRate, "10"}},
             {{Labour, "64000"}, {Accessory, "0"}, {Estimated, "0"}, {SubmUnitPrice, "0"}, {Submitted, "0"}}),

        // Minimums: accessories 20, mounting and ceiling 200, only above 0.
        at10("accessory 5 -> 20", {{Price, "100"}, {AccessoryRate, "5"}}, {{Accessory, "20"}}),
        at10("accessory 20 stays", {{Price, "400"}, {AccessoryRate, "5"}}, {{Accessory, "20"}}),
        at10("mounting 50 -> 200", {{Price, "100"}, {MountingRate, "50"}}, {{Mounting, "200"}}),
        at10("mounting 200 stays", {{Price, "400"}, {MountingRate, "50"}}, {{Mounting, "200"}}),
        at10("ceiling 100 -> 200", {{CeilingFactor, "0.005"}}, {{Ceiling, "200"}}),
        at10("ceiling 200 stays", {{CeilingFactor, "0.01"}}, {{Ceiling, "200"}}),
        at10("empty quantity: all 0, no minimum",
             {{Qty, ""},
              {Price, "100"},
              {AccessoryRate, "5"},
              {MountingRate, "50"},
              {CeilingFactor, "0.005"},
              {LabourFactor, "1"}},
             {{CorrQty, "0"},
              {Labour, "0"},
              {Accessory, "0"},
              {Mounting, "0"},
              {Ceiling, "0"},
              {Estimated, "0"},
              {Compressed, "0"},
              {SubmUnitPrice, "100"},
              {Submitted, "0"}}), // the unit price needs no quantity

        // Rounding kinds at .5 (code 150: no step rounding).
        at10("estimated 2.5 -> 2 (half even)", {{C, "150"}, {Price, "2.5"}}, {{Estimated, "2"}}),
        at10("estimated 3.5 -> 4 (half even)", {{C, "150"}, {Price, "3.5"}}, {{Estimated, "4"}}),
        at10("compressed 2.5 -> 3 (half away)", {{C, "150"}, {Price, "5"}, {CompRate, "50"}},
             {{Estimated, "5"}, {Compressed, "3"}}),
        at10("submitted unit 2.5 -> 3 (half away)", {{C, "150"}, {Price, "5"}, {SubmRate, "50"}},
             {{SubmUnitPrice, "3"}, {Submitted, "3"}}),
        {"estimated 6.5 -> 6, submitted 6.5 -> 7",
         std20000(true),
         "10",
         base({{C, "150"}, {Qty, "0.5"}, {Price, "13"}}),
         {{Estimated, "6"}, {SubmUnitPrice, "13"}, {Submitted, "7"}}},
        at10("painting 2.5 -> 2", {{PaintingUnit, "2.5"}}, {{Painting, "2"}}),
        at10("painting 3.5 -> 4", {{PaintingUnit, "3.5"}}, {{Painting, "4"}}),
        {"ceiling 200.5 -> 200 (half even)",
         with(std20000(), 1),
         "10",
         base({{CeilingFactor, "200.5"}}),
         {{Ceiling, "200"}}},
        {"ceiling 201.5 -> 202 (half even)",
         with(std20000(), 1),
         "10",
         base({{CeilingFactor, "201.5"}}),
         {{Ceiling, "202"}}},
        at10("truncated unit accessory", {{C, "150"}, {Price, "1234"}, {AccessoryRate, "5"}, {SubmRate, "80"}},
             {{Accessory, "49"}}),

        // 15 significant digits: 0.8 x 150% = 1.2000000000000002, x 16000 x 0.25
        // = 4800.000000000001.
        {"15-digit writing",
         with(std20000(true), 16000),
         "10",
         base({{Qty, "0.8"}, {SupplyRate, "150"}, {LabourFactor, "0.25"}}),
         {{CorrQty, "1.2"}, {Labour, "4800"}}},

        // Step rounding of device lines at steps 10, 100, 1000; a step that is
        // not a positive number counts as 1.
        stepped("step 10: 7 stays", "10", {{Price, "7"}}, {{SubmUnitPrice, "7"}, {Submitted, "7"}, {SubmRate, "100"}}),
        stepped("step 10: 14 -> 10", "10", {{Price, "14"}},
                {{SubmUnitPrice, "10"}, {Submitted, "10"}, {SubmRate, "71.4285714285714"}}),
        stepped("step 10: 15 -> 20", "10", {{Price, "15"}},
                {{SubmUnitPrice, "20"}, {Submitted, "20"}, {SubmRate, "133.333333333333"}}),
        stepped("step 10: 20 stays, rate rewritten", "10", {{Price, "21"}, {SubmRate, "95"}},
                {{SubmUnitPrice, "20"}, {Submitted, "20"}, {SubmRate, "95.2380952380952"}}),
        stepped("step 100: 1234 -> 1200", "100", {{Price, "1234"}},
                {{SubmUnitPrice, "1200"}, {Submitted, "1200"}, {SubmRate, "97.2447325769854"}}),
        stepped("step 1000: 1500 -> 2000", "1000", {{Price, "1500"}, {Qty, "2"}},
                {{SubmUnitPrice, "2000"}, {Submitted, "4000"}, {SubmRate, "133.333333333333"}}),
        stepped("step 1000: 999 below the step stays", "1000", {{Price, "999"}},
                {{SubmUnitPrice, "999"}, {SubmRate, "100"}}),
        stepped("step 0 counts as 1", "0", atRate80, rate80Priced),
        stepped("step -5 counts as 1", "-5", atRate80, rate80Priced),
        stepped("step 'abc' counts as 1", "abc", atRate80, rate80Priced),
        at10("no code counts as a device", {{C, ""}, {Price, "14"}}, {{SubmUnitPrice, "10"}}),
        {"submitted amount reads column 23 back",
         std20000(true),
         "10",
         base({{Qty, "0.8"}, {SupplyRate, "150"}, {Price, "14"}}),
         {{CorrQty, "1.2"}, {SubmUnitPrice, "10"}, {Submitted, "12"}}},
        // A second pass prices accessories and mounting at the rewritten rate:
        // 1040 -> 1000 at step 100, rate 96.1538461538462.
        {"second pass after step rounding",
         std20000(),
         "100",
         base({{Price, "1040"}, {AccessoryRate, "10"}, {MountingRate, "20"}, {C, "120"}, {Qty, "1"}}),
         {{Accessory, "104"},
          {Mounting, "208"},
          {SubmUnitPrice, "1000"},
          {Submitted, "1000"},
          {SubmRate, "96.1538461538462"}},
         {{Accessory, "100"},
          {Mounting, "200"},
          {SubmUnitPrice, "1000"},
          {Submitted, "1000"},
          {SubmRate, "96.1538461538462"}}},

        // Materials, labour and earthwork are never step-rounded.
        at10("B material 1234 stays", {{C, "140"}, {Price, "1234"}},
             {{SubmUnitPrice, "1234"}, {SubmRate, "100"}, {Consumables, "37"}}),
        at10("labour 301", {{C, "301"}, {Qty, "2"}, {Price, "15003"}},
             {{Estimated, "30006"}, {SubmUnitPrice, "15003"}, {Submitted, "30006"}, {Consumables, ""}}),
        at10("earthwork 302", {{C, "302"}, {Qty, "3"}, {Price, "1234"}},
             {{Estimated, "3702"}, {SubmUnitPrice, "1234"}, {Submitted, "3702"}, {Consumables, ""}}),

        // Consumables of a code-150 line: B = 0 + 100 + 1000, truncate(1100 x 3%) x 2.
        at10("consumables code 150", {{C, "150"}, {Qty, "2"}, {Price, "1000"}, {MountingRate, "10"}},
             {{Mounting, "200"},
              {Estimated, "2000"},
              {Consumables, "66"},
              {SubmUnitPrice, "1000"},
              {Submitted, "2000"}}),
        at10("consumables of another kind stay",
             {{C, "150"}, {Kind, kRelocation}, {Qty, "2"}, {Price, "1000"}, {MountingRate, "10"}},
             {{Mounting, "200"}, {Estimated, "0"}, {Consumables, "66"}, {SubmUnitPrice, "0"}}),
        {"consumables scale by the supply rate",
         std20000(true),
         "10",
         base({{C, "159"}, {Qty, "1"}, {SupplyRate, "200"}, {Price, "1000"}}),
         // B = 1000; truncate(1000 x 0.03 x 2) = 60; x corrected quantity 2
         {{CorrQty, "2"}, {Consumables, "120"}}},

        // Defaults written back.
        at10("defaults",
             {{AccessoryRate, ""},
              {MountingRate, " "},
              {PaintingUnit, ""},
              {CeilingFactor, " "},
              {CompRate, ""},
              {SubmRate, " "}},
             {{AccessoryRate, "0"},
              {MountingRate, "0"},
              {PaintingUnit, "0"},
              {CeilingFactor, "0"},
              {CompRate, "100"},
              {SubmRate, "100"}}),
    };

    int unsettled = 0;
    for (const Case &k : cases) {
        pricing::Step step(k.step);
        std::vector<QStringList> rows = items(0);
        pricing::ItemRows it{&rows, 0};
        QStringList l = makeLine(k.in);
        bool settles = false;
        pricing::priceLine(l, k.settings, step, it, &settles);
        expectCells(l, k.pass1, k.name, 1);
        // A line said to settle comes out of a second pass unchanged.
        const bool changed = pricing::priceLine(l, k.settings, step, it);
        EXPECT_FALSE(settles && changed) << k.name;
        unsettled += settles ? 0 : 1;
        Cells want2 = k.pass1;
        for (const auto &[c, s] : k.pass2) want2[c] = s;
        expectCells(l, want2, k.name, 2);
    }
    EXPECT_GT(unsettled, 0); // the step rounding's rewritten rates need the second pass
}

TEST(Pricing, CopperLineFollowsItsBaseRates) {
    pricing::Settings s = std20000();
    pricing::Step step("10");
    std::vector<QStringList> rows = items(0);
    pricing::ItemRows it{&rows, 0};
    QStringList l = makeLine(copperLine());

    // Factor 1: the typed rates become the base rates.
    pricing::priceLine(l, s, step, it);
    expectCells(l,
                {{BaseComp, "90"},
                 {BaseSubm, "80"},
                 {CompRate, "90"},
                 {SubmRate, "80"},
                 {CopperFactor, "1"},
                 {Estimated, "2000"},
                 {Compressed, "1800"},
                 {SubmUnitPrice, "160"},
                 {Submitted, "1600"},
                 // B = truncate(200 x 0.8) = 160; truncate(160 x 3%) = 4; x 10
                 {Consumables, "40"}},
                "factor 1", 1);

    // Factor 1.1: 90 x 1.1 = 99, 80 x 1.1 = 88 (half even); no step rounding.
    s.Curitu = 1.1;
    s.curituText = "1.1";
    pricing::priceLine(l, s, step, it);
    expectCells(l,
                {{BaseComp, "90"},
                 {BaseSubm, "80"},
                 {CompRate, "99"},
                 {SubmRate, "88"},
                 {CopperFactor, "1.1"},
                 {Compressed, "1980"},
                 {SubmUnitPrice, "176"},
                 {Submitted, "1760"},
                 // truncate(176 x 3%) = 5; x 10
                 {Consumables, "50"}},
                "factor 1.1", 1);

    // A rate typed into column 21 has no effect while column 41 holds a value.
    l[CompRate] = "50";
    pricing::priceLine(l, s, step, it);
    expectCells(l, {{CompRate, "99"}, {Compressed, "1980"}}, "typed rate", 1);

    // Manual switch: the typed rates stay, columns 41 to 43 are left alone.
    s.manualCopper = true;
    s.Curitu = 1.2;
    s.curituText = "1.2";
    l[CompRate] = "50";
    pricing::priceLine(l, s, step, it);
    expectCells(l,
                {{CompRate, "50"},
                 {SubmRate, "88"},
                 {BaseComp, "90"},
                 {BaseSubm, "80"},
                 {CopperFactor, "1.1"},
                 {Compressed, "1000"},
                 {SubmUnitPrice, "176"}},
                "manual", 1);

    // A blank base rate (a line reloaded before its first automatic pass)
    // takes the typed rate like an empty one.
    s.manualCopper = false;
    s.Curitu = 1;
    s.curituText = "1";
    QStringList m = makeLine(
        base({{C, "146"}, {Price, "100"}, {CompRate, "70"}, {SubmRate, "60"}, {BaseComp, " "}, {BaseSubm, " "}}));
    pricing::priceLine(m, s, step, it);
    expectCells(m, {{BaseComp, "70"}, {BaseSubm, "60"}, {CompRate, "70"}, {SubmRate, "60"}}, "blank base", 1);
}

TEST(Pricing, PaintingCostBeforeTheWorkItemsRate) {
    pricing::Settings s = std20000();
    pricing::Step step("10");
    std::vector<QStringList> rows = items(2);
    rows[2][9] = "50";
    pricing::ItemRows it{&rows, 2};

    // Empty rate of item 1 becomes "100".
    QStringList a = makeLine(base({{Qty, "2"}, {PaintingUnit, "10"}, {ItemRow, "1"}}));
    EXPECT_TRUE(pricing::priceLine(a, s, step, it));
    EXPECT_EQ(rows[1][9], "100");
    EXPECT_EQ(a[Painting], "20");

    // Item 2 at 50%: the line keeps its cost before the rate, 2 x 15; the
    // sheet's painting row applies the item's rates once.
    QStringList b = makeLine(base({{Qty, "2"}, {PaintingUnit, "15"}, {ItemRow, "2"}}));
    pricing::priceLine(b, s, step, it);
    EXPECT_EQ(b[Painting], "30");
    EXPECT_EQ(rows[2][9], "50");

    // A row that holds no work item counts as none: 100%, nothing written.
    for (const QString r : {"3", "0", "-1", "500", " "}) {
        std::vector<QStringList> few = items(4);
        pricing::ItemRows two{&few, 2};
        QStringList c = makeLine(base({{Qty, "2"}, {PaintingUnit, "15"}, {ItemRow, r}}));
        pricing::priceLine(c, s, step, two);
        EXPECT_EQ(c[Painting], "30") << r.toStdString();
        for (const QStringList &row : few) EXPECT_EQ(row[9], "") << r.toStdString();
    }
}

TEST(Pricing, StepSetting) {
    struct {
        const char *text;
        const char *after;
        double value;
        bool rewritten;
    } cases[] = {
        {"", "1", 1, true},
        {" ", "1", 1, true},
        {"0", "1", 1, true},
        {"10", "10", 10, false},
        {"10000", "10000", 10000, false},
        {"-5", "-5", 1, false},
        {"0.0", "0.0", 1, false},
        {"abc", "abc", 1, false},
    };
    for (const auto &k : cases) {
        pricing::Step s(k.text);
        EXPECT_EQ(s.take(), k.value) << k.text;
        EXPECT_EQ(s.text(), k.after) << k.text;
        EXPECT_EQ(s.rewritten(), k.rewritten) << k.text;
    }
    // The remainder is computed directly: a huge price with step 1 is instant.
    EXPECT_EQ(money::toChosenStep(1e14 + 7, 10), 1e14 + 10);
    EXPECT_EQ(money::toChosenStep(5, 10), 5);
    EXPECT_EQ(money::toChosenStep(10, 10), 10);
    EXPECT_EQ(money::toChosenStep(25, 10), 30);
    EXPECT_EQ(money::toChosenStep(24, 10), 20);
}

TEST(Pricing, BadNumberStopsTheLineWhereItIs) {
    pricing::Settings s = std20000();
    pricing::Step step("10");
    std::vector<QStringList> rows = items(0);
    pricing::ItemRows it{&rows, 0};
    QStringList l = makeLine(base({{Qty, "2"}, {Price, "abc"}, {Labour, "old"}}));
    EXPECT_THROW(pricing::priceLine(l, s, step, it), txt::ConvertError);
    EXPECT_EQ(l[CorrQty], "2");  // written before the price was read
    EXPECT_EQ(l[Labour], "old"); // not reached
    EXPECT_FALSE(step.rewritten());

    // A relocation whose code is no number stops at the consumables, which
    // read the category code; its estimated amount is still written.
    QStringList m = makeLine(base({{Kind, kRelocation}, {C, "1x"}, {Qty, "2"}, {Price, "100"}}));
    EXPECT_THROW(pricing::priceLine(m, s, step, it), txt::ConvertError);
    EXPECT_EQ(m[Estimated], "200");
    EXPECT_EQ(m[Compressed], "");
}

TEST(Pricing, GeneralFormWritesAsThePlatform) {
    std::vector<double> values = {0.1 + 0.2,
                                  0.7 + 0.2,
                                  80.22690437601297,
                                  4800.000000000001,
                                  1e-4,
                                  9.99999e-5,
                                  0.00001,
                                  1.5e15,
                                  999999999999999.9,
                                  123456789012345.5,
                                  123456789012344.5,
                                  -2.5,
                                  -0.000123,
                                  1e300,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  3.15,
                                  1.0 / 3};
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 200000; ++i) {
        const double mag = std::pow(10.0, int(rng() % 40) - 20);
        double v = unit(rng) * mag * ((rng() & 1) ? 1 : -1);
        if (i % 3 == 0) v = std::round(v * 1000) / 1000; // short decimals
        values.push_back(v);
    }
    for (double v : values) {
        if (v == 0) continue;
        char buf[40];
        const int n = txt::generalForm(v, buf);
        ASSERT_GT(n, 0) << v;
        ASSERT_EQ(std::string(buf, size_t(n)), txt::realToStr(v).toStdString()) << v;
    }
    char buf[40];
    EXPECT_EQ(txt::generalForm(0.0, buf), -1);
    EXPECT_EQ(txt::generalForm(std::nan(""), buf), -1);
}

TEST(Pricing, UnchangedLineReportsNoChange) {
    pricing::Settings s = std20000();
    pricing::Step step("10");
    std::vector<QStringList> rows = items(0);
    pricing::ItemRows it{&rows, 0};
    QStringList l = makeLine(base({{Qty, "3"}, {Price, "1234"}, {AccessoryRate, "5"}, {SubmRate, "80"}}));
    EXPECT_TRUE(pricing::priceLine(l, s, step, it));
    EXPECT_FALSE(pricing::priceLine(l, s, step, it));
    const QStringList copy = l;
    EXPECT_FALSE(pricing::priceLine(l, s, step, it));
    EXPECT_EQ(l.constData(), copy.constData()); // not even detached
}

// A number cell written in place after a pricing read it (its string the
// very one it was) is read again: the line comes out as the same line of
// fresh strings does.
TEST(Pricing, CellWrittenInPlaceIsReadAgain) {
    struct Edit {
        int col;
        const char *before, *after;
    } edits[] = {{Qty, "3", "5"}, {Price, "1234", "1834"}, {LabourFactor, "0.5", "0.7"}, {SubmRate, "80", "60"}};
    for (const Edit &e : edits) {
        pricing::Settings s = std20000();
        std::vector<QStringList> rows = items(0);
        pricing::ItemRows it{&rows, 0};
        pricing::Step step("1000000"); // no step rounding: the rates stand as typed
        QStringList l = makeLine(plus(workedExample(), {{e.col, e.before}}));
        pricing::priceLine(l, s, step, it);
        QString &cell = l[e.col];
        for (qsizetype i = 0; i < cell.size(); ++i) cell[i] = QLatin1Char(e.after[i]);
        pricing::priceLine(l, s, step, it);

        QStringList fresh;
        for (const QString &c : l) fresh.append(QString(c.constData(), c.size()));
        pricing::Step freshStep("1000000");
        pricing::priceLine(fresh, s, freshStep, it);
        EXPECT_EQ(l, fresh) << e.after;
        EXPECT_EQ(l.at(e.col), e.after);
    }
}

// Which pairs of lines the duplicate-price check reports.
TEST(DuplicatePrices, WhichPairsConflict) {
    struct Pair {
        const char *what;
        Cells a, b;
        bool warns;
    } pairs[] = {
        {"120 and 125 in different work items", cable("120"),
         cable("125", {{Item, "2.B"}, {ItemRow, "2"}, {ItemCode, "2"}}), true},
        {"same price", cable("120"), cable("120"), false},
        {"1000 and 1000.0 differ as text", cable("1000"), cable("1000.0"), true},
        {"both lump sum", cable("120", {{Unit, "式"}}), cable("125", {{Unit, "式"}}), false},
        {"one lump sum", cable("120", {{Unit, "式"}}), cable("125"), true},
        {"labour 301", cable("120", {{C, "301"}}), cable("125", {{C, "301"}}), false},
        {"earthwork 302", cable("120", {{C, "302"}}), cable("125", {{C, "302"}}), false},
        {"different labour factor", cable("120"), cable("125", {{LabourFactor, "0.04"}}), false},
        {"code part E and serial differ", cable("120"), cable("125", {{E, "09"}, {Serial, "0105"}}), true},
        {"blank and empty specification", cable("120", {{Spec2, " "}}), cable("125", {{Spec2, ""}}), true},
        {"different name", cable("120"), cable("125", {{Name, "VVR"}}), false},
        {"name and specification split otherwise", cable("120", {{Name, "VV"}, {Spec1, "F2.0"}}),
         cable("125", {{Name, "VVF"}, {Spec1, "2.0"}}), true},
        {"blank and empty price", cable(" "), cable(""), false},
    };
    for (const Pair &p : pairs) {
        const auto found = pricing::priceConflicts({makeLine(p.a), makeLine(p.b)});
        ASSERT_EQ(found.size(), p.warns ? 1u : 0u) << p.what;
        if (p.warns) {
            EXPECT_EQ(found[0].i, 1) << p.what;
            EXPECT_EQ(found[0].j, 2) << p.what;
        }
    }
}

// Every pair is reported, in the order of a scan over all pairs; no lines or
// one line report nothing.
TEST(DuplicatePrices, EveryPairInScanOrder) {
    const auto found = pricing::priceConflicts(
        {makeLine(cable("100")), makeLine(cable("200")), makeLine(cable("100")), makeLine(cable("300"))});
    std::vector<std::pair<int, int>> pairs;
    for (const auto &c : found) pairs.push_back({c.i, c.j});
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 2}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}));
    EXPECT_TRUE(pricing::priceConflicts({}).empty());
    EXPECT_TRUE(pricing::priceConflicts({makeLine(cable("100"))}).empty());
}

// Many lines of a few materials, prices, lump sums and exempt codes, with
// blanks and empty cells alike: the pairs are exactly those of a scan over
// every pair, in its order. The cells are each a string of their own, or, as
// in an estimate that was read, one string for equal texts (lines split
// otherwise over the key's columns still being of one material).
TEST(DuplicatePrices, RandomLinesGiveTheScanOverEveryPair) {
    std::mt19937 rng(112);
    auto pick = [&](std::initializer_list<const char *> l) { return QString(*(l.begin() + rng() % l.size())); };
    for (int round = 0; round < 40; ++round) {
        const bool shared = round % 2 == 1;
        QHash<QString, QString> pool;
        auto pooled = [&](QStringList l) {
            if (shared)
                for (QString &c : l) c = pool.emplace(c, c).value();
            return l;
        };
        std::vector<QStringList> lines;
        const int n = 1 + int(rng() % 300);
        for (int k = 0; k < n; ++k)
            lines.push_back(pooled(makeLine(
                cable(pick({"100", "100", "120", "", " ", "100.0"}), {{C, pick({"141", "141", "150", "301", "302"})},
                                                                      {Name, pick({"VVF", "VV", "VVR"})},
                                                                      {Spec1, pick({"2.0-3C", "F2.0-3C", "", " "})},
                                                                      {Unit, pick({"m", "m", "式"})},
                                                                      {LabourFactor, pick({"0.03", "0.04"})}}))));
        std::vector<std::pair<int, int>> want;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const QStringList &a = lines[size_t(i)], &b = lines[size_t(j)];
                if (materialKey(a) != materialKey(b)) continue;
                if (a.at(Unit) == "式" && b.at(Unit) == "式") continue;
                if (isLabour(a.at(C)) || isLabour(b.at(C)) || isEarthwork(a.at(C)) || isEarthwork(b.at(C))) continue;
                const bool blankA = txt::isBlank(a.at(Price)), blankB = txt::isBlank(b.at(Price));
                if (blankA && blankB) continue;
                if (a.at(Price) != b.at(Price)) want.push_back({i + 1, j + 1});
            }
        std::vector<std::pair<int, int>> got;
        for (const auto &c : pricing::priceConflicts(lines)) got.push_back({c.i, c.j});
        ASSERT_EQ(got, want) << "round " << round;
    }
}

// ---- bounds of figures -------------------------------------------------------

TEST(PricingBounds, FiguresOfAtMostFifteenDigitsAreWithin) {
    const struct {
        double figure;
        bool within;
    } cases[] = {
        {0, true},
        {999'999'999'999'999.0, true},
        {-999'999'999'999'999.0, true},
        {999'999'999'999'999.5, true}, // 15 digits before the point
        {1e15, false},
        {-1e15, false},
        {1'234'567'890'123'456.0, false},
        {1e300, false},
        {std::nan(""), false},
        {HUGE_VAL, false},
        {-HUGE_VAL, false},
    };
    for (const auto &c : cases) EXPECT_EQ(pricing::withinBounds(c.figure), c.within) << c.figure;
}

TEST(PricingBounds, ALineIsTestedAsThePricingLeavesIt) {
    const struct {
        const char *name;
        Cells in;
        int beyond; // the first cell beyond bounds, -1 for none
    } cases[] = {
        {"a plain line", base({{Qty, "3"}, {Price, "1234"}}), -1},
        {"the largest amount at step 10", base({{Qty, "1"}, {Price, "999999999999990"}}), -1},
        {"a price that the step rounds up to 16 digits", base({{Price, "999999999999995"}}), SubmUnitPrice},
        {"a price of 16 digits", base({{Price, "1234567890123456"}}), Price},
        {"a quantity of 16 digits", base({{Qty, "1E15"}}), Qty},
        {"each within, their product not", base({{Qty, "100000000"}, {Price, "10000000"}}), Estimated},
        {"a supply rate that scales the quantity", base({{Qty, "100000000000000"}, {SupplyRate, "1000"}}), CorrQty},
        {"labour of a large quantity", base({{Qty, "10000000000"}, {LabourFactor, "10"}}), Labour},
        {"a submission rate that lifts the price", base({{Price, "1000000000000"}, {SubmRate, "100000"}}),
         SubmUnitPrice},
    };
    for (const auto &c : cases) {
        QStringList cells = makeLine(c.in);
        pricing::Step step("10");
        std::vector<QStringList> rows(2, QStringList(21));
        EXPECT_EQ(pricing::pricedBeyondBounds(cells, std20000(), step, {&rows, 1}), c.beyond) << c.name;
    }
    // A priced cell that no longer reads as a number is beyond as well.
    QStringList broken = makeLine(base({}));
    broken[Submitted] = "1.#INF";
    EXPECT_EQ(pricing::cellBeyondBounds(broken), Submitted);
}

// The figures left unread because they are too short to reach 10^15 read
// within bounds (or as no number); everything else is read.
TEST(PricingBounds, ShortFiguresAreWithinBoundsUnread) {
    const struct {
        const char *text;
        bool unread;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"0", true},
        {"999999999999999", true}, // 15 digits, the largest
        {"-99999999999999", true},
        {" 12,345.5", true},
        {"1.5.5", true}, // no number: skipped as before
        {"9999999999999999", false},
        {"1E15", false},
        {"1e15", false},
        {"１２３", false}, // full-width digits are read
        {"inf", false},
        {" 999999999999999", false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(pricing::tooShortToExceedBounds(text), c.unread) << c.text;
        if (!c.unread) continue;
        const std::optional<double> v = txt::parseReal(text.trimmed());
        EXPECT_TRUE(!v || pricing::withinBounds(*v)) << c.text;
    }
    // A sheet's figure of 16 digits is still found.
    sheet::Rows rows(3, QStringList(sheet::ColumnCount));
    rows[2][sheet::SubmAmount] = "1000000000000000";
    rows[1][sheet::SubmAmount] = "999999999999999";
    const std::optional<sheet::FigureCell> bad = sheet::figureBeyondBounds(rows);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->row, 2);
    EXPECT_EQ(bad->col, int(sheet::SubmAmount));
}
