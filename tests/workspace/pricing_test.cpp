// Pricing of one line: cells in, cells out, every expected yen worked out by
// hand from the rule (steps 1 to 19).

#include "catalog/estimate_line.h"
#include "platform/text.h"
#include "workspace/pricing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace line;

namespace {

using Cells = std::map<int, QString>;

QStringList makeLine(const Cells &in)
{
    QStringList l(ColumnCount);
    for (const auto &[c, s] : in)
        l[c] = s;
    return l;
}

// A "通常品" device line with rates 100 and no extras; cases override cells.
Cells base(Cells over)
{
    Cells c = {{C, "101"}, {O, "01"}, {Name, "器具"}, {Qty, "1"}, {Unit, "個"}, {Price, "0"},
               {Kind, kNormal}, {LabourFactor, "0"}, {SupplyRate, "100"}, {AccessoryRate, "0"},
               {MountingRate, "0"}, {PaintingUnit, "0"}, {CeilingFactor, "0"}, {CompRate, "100"},
               {SubmRate, "100"}};
    for (const auto &[k, v] : over)
        c[k] = v;
    return c;
}

struct Case {
    const char *name;
    pricing::Settings settings;
    QString step;
    Cells in;
    Cells pass1;        // expected after one pass
    Cells pass2 = {};   // expected after a second pass (cells not named: as after pass 1)
};

pricing::Settings std20000(bool fraction = false)
{
    pricing::Settings s;
    s.roumutanka = 20000;
    s.zatuzaihi = 3;
    s.fractionalQuantity = fraction;
    return s;
}

pricing::Settings with(pricing::Settings s, double roumutanka)
{
    s.roumutanka = roumutanka;
    return s;
}

std::vector<QStringList> items(int n)
{
    return std::vector<QStringList>(size_t(n) + 1, QStringList(21));
}

void expectCells(const QStringList &l, const Cells &want, const char *name, int pass)
{
    for (const auto &[c, s] : want)
        EXPECT_EQ(l[c].toStdString(), s.toStdString()) << name << ", pass " << pass << ", column " << c;
}

} // namespace

TEST(Pricing, LinesInAndOut)
{
    const Case cases[] = {
        // The worked example: step 10, labour unit price 20000.
        {"worked example", std20000(), "10",
         base({{Qty, "3"}, {Price, "1234"}, {LabourFactor, "0.5"}, {AccessoryRate, "5"}, {CompRate, "80"}, {SubmRate, "80"}}),
         {{CorrQty, "3"}, {Labour, "30000"}, {Accessory, "147"}, {Mounting, "0"}, {Painting, "0"}, {Ceiling, "0"},
          {Estimated, "3702"}, {Compressed, "2962"}, {SubmUnitPrice, "990"}, {Submitted, "2970"},
          {SubmRate, "80.226904376013"}, {Consumables, ""}},
         {{Accessory, "147"}, {SubmUnitPrice, "990"}, {Submitted, "2970"}, {SubmRate, "80.226904376013"}}},

        // Supply rate: 3 x 105% = 3.15, 5 x 110% = 5.5, -5 x 110% = -5.5.
        {"3.15 off", std20000(), "10", base({{Qty, "3"}, {SupplyRate, "105"}, {Price, "100"}, {C, "150"}}),
         {{CorrQty, "3"}, {Estimated, "300"}}},
        {"3.15 on", std20000(true), "10", base({{Qty, "3"}, {SupplyRate, "105"}, {Price, "100"}, {C, "150"}}),
         {{CorrQty, "3.15"}, {Estimated, "315"}}},
        {"5.5 off", std20000(), "10", base({{Qty, "5"}, {SupplyRate, "110"}}), {{CorrQty, "6"}}},
        {"5.5 on", std20000(true), "10", base({{Qty, "5"}, {SupplyRate, "110"}}), {{CorrQty, "5.5"}}},
        {"-5.5 off", std20000(), "10", base({{Qty, "-5"}, {SupplyRate, "110"}}), {{CorrQty, "-6"}}},
        {"-5.5 on", std20000(true), "10", base({{Qty, "-5"}, {SupplyRate, "110"}}), {{CorrQty, "-5.5"}}},
        {"supply empty is 100", std20000(), "10", base({{Qty, "4"}, {SupplyRate, " "}}),
         {{CorrQty, "4"}, {SupplyRate, " "}}},

        // Kinds: qty 2, price 1000, accessory 10%, mounting 10%, painting 50/unit,
        // ceiling 0.1, labour factor 1 (removals) or 0.
        {"通常品", std20000(), "10",
         base({{Qty, "2"}, {Price, "1000"}, {AccessoryRate, "10"}, {MountingRate, "10"}, {PaintingUnit, "50"}, {CeilingFactor, "0.1"}}),
         {{Accessory, "200"}, {Mounting, "200"}, {Painting, "100"}, {Ceiling, "4000"}, {Estimated, "2000"},
          {Compressed, "2000"}, {SubmUnitPrice, "1000"}, {Submitted, "2000"}, {SubmRate, "100"}}},
        {"移設 keeps its costs", std20000(), "10",
         base({{Kind, kRelocation}, {Qty, "2"}, {Price, "1000"}, {AccessoryRate, "10"}, {MountingRate, "10"}, {PaintingUnit, "50"}, {CeilingFactor, "0.1"}}),
         {{Accessory, "200"}, {Mounting, "200"}, {Painting, "100"}, {Ceiling, "4000"}, {Estimated, "0"},
          {Compressed, "0"}, {SubmUnitPrice, "0"}, {Submitted, "0"}, {SubmRate, "100"}}},
        {"empty kind", std20000(), "10",
         base({{Kind, ""}, {Qty, "2"}, {Price, "1000"}, {AccessoryRate, "10"}}),
         {{Accessory, "200"}, {Estimated, "0"}, {Compressed, "0"}, {SubmUnitPrice, "0"}, {Submitted, "0"}}},
        {"撤去: no price, labour x0.2", std20000(), "10",
         base({{Kind, kRemoval}, {Qty, "2"}, {Price, "1000"}, {LabourFactor, "1"}, {AccessoryRate, "10"}, {MountingRate, "10"}}),
         {{Labour, "8000"}, {Accessory, "0"}, {Mounting, "0"}, {Estimated, "0"}, {Compressed, "0"},
          {SubmUnitPrice, "0"}, {Submitted, "0"}}},
        {"撤去再取付: no price, labour x1.6", std20000(), "10",
         base({{Kind, kRemoveReinstall}, {Qty, "2"}, {Price, "1000"}, {LabourFactor, "1"}, {AccessoryRate, "10"}}),
         {{Labour, "64000"}, {Accessory, "0"}, {Estimated, "0"}, {SubmUnitPrice, "0"}, {Submitted, "0"}}},

        // Minimums: accessories 20, mounting and ceiling 200, only above 0.
        {"accessory 5 -> 20", std20000(), "10", base({{Price, "100"}, {AccessoryRate, "5"}}), {{Accessory, "20"}}},
        {"accessory 20 stays", std20000(), "10", base({{Price, "400"}, {AccessoryRate, "5"}}), {{Accessory, "20"}}},
        {"mounting 50 -> 200", std20000(), "10", base({{Price, "100"}, {MountingRate, "50"}}), {{Mounting, "200"}}},
        {"mounting 200 stays", std20000(), "10", base({{Price, "400"}, {MountingRate, "50"}}), {{Mounting, "200"}}},
        {"ceiling 100 -> 200", std20000(), "10", base({{CeilingFactor, "0.005"}}), {{Ceiling, "200"}}},
        {"ceiling 200 stays", std20000(), "10", base({{CeilingFactor, "0.01"}}), {{Ceiling, "200"}}},
        {"empty quantity: all 0, no minimum", std20000(), "10",
         base({{Qty, ""}, {Price, "100"}, {AccessoryRate, "5"}, {MountingRate, "50"}, {CeilingFactor, "0.005"}, {LabourFactor, "1"}}),
         {{CorrQty, "0"}, {Labour, "0"}, {Accessory, "0"}, {Mounting, "0"}, {Ceiling, "0"}, {Estimated, "0"},
          {Compressed, "0"}, {SubmUnitPrice, "100"}, {Submitted, "0"}}},   // the unit price needs no quantity

        // Rounding kinds at .5 (code 150: no step rounding).
        {"estimated 2.5 -> 2 (half even)", std20000(), "10", base({{C, "150"}, {Price, "2.5"}}), {{Estimated, "2"}}},
        {"estimated 3.5 -> 4 (half even)", std20000(), "10", base({{C, "150"}, {Price, "3.5"}}), {{Estimated, "4"}}},
        {"compressed 2.5 -> 3 (half away)", std20000(), "10", base({{C, "150"}, {Price, "5"}, {CompRate, "50"}}),
         {{Estimated, "5"}, {Compressed, "3"}}},
        {"submitted unit 2.5 -> 3 (half away)", std20000(), "10", base({{C, "150"}, {Price, "5"}, {SubmRate, "50"}}),
         {{SubmUnitPrice, "3"}, {Submitted, "3"}}},
        {"estimated 6.5 -> 6, submitted 6.5 -> 7", std20000(true), "10", base({{C, "150"}, {Qty, "0.5"}, {Price, "13"}}),
         {{Estimated, "6"}, {SubmUnitPrice, "13"}, {Submitted, "7"}}},
        {"painting 2.5 -> 2", std20000(), "10", base({{PaintingUnit, "2.5"}}), {{Painting, "2"}}},
        {"painting 3.5 -> 4", std20000(), "10", base({{PaintingUnit, "3.5"}}), {{Painting, "4"}}},
        {"ceiling 200.5 -> 200 (half even)", with(std20000(), 1), "10", base({{CeilingFactor, "200.5"}}), {{Ceiling, "200"}}},
        {"ceiling 201.5 -> 202 (half even)", with(std20000(), 1), "10", base({{CeilingFactor, "201.5"}}), {{Ceiling, "202"}}},
        {"truncated unit accessory", std20000(), "10", base({{C, "150"}, {Price, "1234"}, {AccessoryRate, "5"}, {SubmRate, "80"}}),
         {{Accessory, "49"}}},

        // 15 significant digits: 0.8 x 150% = 1.2000000000000002, x 16000 x 0.25
        // = 4800.000000000001.
        {"15-digit writing", with(std20000(true), 16000), "10", base({{Qty, "0.8"}, {SupplyRate, "150"}, {LabourFactor, "0.25"}}),
         {{CorrQty, "1.2"}, {Labour, "4800"}}},

        // Step rounding of device lines, step 10.
        {"step 10: 7 stays", std20000(), "10", base({{Price, "7"}}), {{SubmUnitPrice, "7"}, {Submitted, "7"}, {SubmRate, "100"}}},
        {"step 10: 14 -> 10", std20000(), "10", base({{Price, "14"}}),
         {{SubmUnitPrice, "10"}, {Submitted, "10"}, {SubmRate, "71.4285714285714"}}},
        {"step 10: 15 -> 20", std20000(), "10", base({{Price, "15"}}),
         {{SubmUnitPrice, "20"}, {Submitted, "20"}, {SubmRate, "133.333333333333"}}},
        {"step 10: 20 stays, rate rewritten", std20000(), "10", base({{Price, "21"}, {SubmRate, "95"}}),
         {{SubmUnitPrice, "20"}, {Submitted, "20"}, {SubmRate, "95.2380952380952"}}},
        {"step 100: 1234 -> 1200", std20000(), "100", base({{Price, "1234"}}),
         {{SubmUnitPrice, "1200"}, {Submitted, "1200"}, {SubmRate, "97.2447325769854"}}},
        {"step 1000: 1500 -> 2000", std20000(), "1000", base({{Price, "1500"}, {Qty, "2"}}),
         {{SubmUnitPrice, "2000"}, {Submitted, "4000"}, {SubmRate, "133.333333333333"}}},
        {"step 1000: 999 below the step stays", std20000(), "1000", base({{Price, "999"}}),
         {{SubmUnitPrice, "999"}, {SubmRate, "100"}}},
        {"step 0 counts as 1", std20000(), "0", base({{Price, "1234"}, {SubmRate, "80"}}),
         {{SubmUnitPrice, "987"}, {SubmRate, "79.9837925445705"}}},
        {"step -5 counts as 1", std20000(), "-5", base({{Price, "1234"}, {SubmRate, "80"}}),
         {{SubmUnitPrice, "987"}, {SubmRate, "79.9837925445705"}}},
        {"step 'abc' counts as 1", std20000(), "abc", base({{Price, "1234"}, {SubmRate, "80"}}),
         {{SubmUnitPrice, "987"}, {SubmRate, "79.9837925445705"}}},
        {"no code counts as a device", std20000(), "10", base({{C, ""}, {Price, "14"}}), {{SubmUnitPrice, "10"}}},
        {"submitted amount reads column 23 back", std20000(true), "10", base({{Qty, "0.8"}, {SupplyRate, "150"}, {Price, "14"}}),
         {{CorrQty, "1.2"}, {SubmUnitPrice, "10"}, {Submitted, "12"}}},
        // A second pass prices accessories and mounting at the rewritten rate:
        // 1040 -> 1000 at step 100, rate 96.1538461538462.
        {"second pass after step rounding", std20000(), "100",
         base({{Price, "1040"}, {AccessoryRate, "10"}, {MountingRate, "20"}, {C, "120"}, {Qty, "1"}}),
         {{Accessory, "104"}, {Mounting, "208"}, {SubmUnitPrice, "1000"}, {Submitted, "1000"}, {SubmRate, "96.1538461538462"}},
         {{Accessory, "100"}, {Mounting, "200"}, {SubmUnitPrice, "1000"}, {Submitted, "1000"}, {SubmRate, "96.1538461538462"}}},

        // Materials, labour and earthwork are never step-rounded.
        {"B material 1234 stays", std20000(), "10", base({{C, "140"}, {Price, "1234"}}),
         {{SubmUnitPrice, "1234"}, {SubmRate, "100"}, {Consumables, "37"}}},
        {"labour 301", std20000(), "10", base({{C, "301"}, {Qty, "2"}, {Price, "15003"}}),
         {{Estimated, "30006"}, {SubmUnitPrice, "15003"}, {Submitted, "30006"}, {Consumables, ""}}},
        {"earthwork 302", std20000(), "10", base({{C, "302"}, {Qty, "3"}, {Price, "1234"}}),
         {{Estimated, "3702"}, {SubmUnitPrice, "1234"}, {Submitted, "3702"}, {Consumables, ""}}},

        // Consumables of a code-150 line: B = 0 + 100 + 1000, truncate(1100 x 3%) x 2.
        {"consumables code 150", std20000(), "10",
         base({{C, "150"}, {Qty, "2"}, {Price, "1000"}, {MountingRate, "10"}}),
         {{Mounting, "200"}, {Estimated, "2000"}, {Consumables, "66"}, {SubmUnitPrice, "1000"}, {Submitted, "2000"}}},
        {"consumables of another kind stay", std20000(), "10",
         base({{C, "150"}, {Kind, kRelocation}, {Qty, "2"}, {Price, "1000"}, {MountingRate, "10"}}),
         {{Mounting, "200"}, {Estimated, "0"}, {Consumables, "66"}, {SubmUnitPrice, "0"}}},
        {"consumables scale by the supply rate", std20000(true), "10",
         base({{C, "159"}, {Qty, "1"}, {SupplyRate, "200"}, {Price, "1000"}}),
         // B = 1000; truncate(1000 x 0.03 x 2) = 60; x corrected quantity 2
         {{CorrQty, "2"}, {Consumables, "120"}}},

        // Defaults written back.
        {"defaults", std20000(), "10",
         base({{AccessoryRate, ""}, {MountingRate, " "}, {PaintingUnit, ""}, {CeilingFactor, " "}, {CompRate, ""}, {SubmRate, " "}}),
         {{AccessoryRate, "0"}, {MountingRate, "0"}, {PaintingUnit, "0"}, {CeilingFactor, "0"}, {CompRate, "100"}, {SubmRate, "100"}}},
    };

    for (const Case &k : cases) {
        pricing::Step step(k.step);
        std::vector<QStringList> rows = items(0);
        pricing::ItemRows it{&rows, 0};
        QStringList l = makeLine(k.in);
        pricing::priceLine(l, k.settings, step, it);
        expectCells(l, k.pass1, k.name, 1);
        pricing::priceLine(l, k.settings, step, it);
        Cells want2 = k.pass1;
        for (const auto &[c, s] : k.pass2)
            want2[c] = s;
        expectCells(l, want2, k.name, 2);
    }
}

TEST(Pricing, CopperLineFollowsItsBaseRates)
{
    pricing::Settings s = std20000();
    pricing::Step step("10");
    std::vector<QStringList> rows = items(0);
    pricing::ItemRows it{&rows, 0};
    QStringList l = makeLine(base({{C, "146"}, {Qty, "10"}, {Price, "200"}, {CompRate, "90"}, {SubmRate, "80"}}));

    // Factor 1: the typed rates become the base rates.
    pricing::priceLine(l, s, step, it);
    expectCells(l, {{BaseComp, "90"}, {BaseSubm, "80"}, {CompRate, "90"}, {SubmRate, "80"}, {CopperFactor, "1"},
                    {Estimated, "2000"}, {Compressed, "1800"}, {SubmUnitPrice, "160"}, {Submitted, "1600"},
                    // B = truncate(200 x 0.8) = 160; truncate(160 x 3%) = 4; x 10
                    {Consumables, "40"}}, "factor 1", 1);

    // Factor 1.1: 90 x 1.1 = 99, 80 x 1.1 = 88 (half even); no step rounding.
    s.Curitu = 1.1;
    s.curituText = "1.1";
    pricing::priceLine(l, s, step, it);
    expectCells(l, {{BaseComp, "90"}, {BaseSubm, "80"}, {CompRate, "99"}, {SubmRate, "88"}, {CopperFactor, "1.1"},
                    {Compressed, "1980"}, {SubmUnitPrice, "176"}, {Submitted, "1760"},
                    // truncate(176 x 3%) = 5; x 10
                    {Consumables, "50"}}, "factor 1.1", 1);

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
    expectCells(l, {{CompRate, "50"}, {SubmRate, "88"}, {BaseComp, "90"}, {BaseSubm, "80"}, {CopperFactor, "1.1"},
                    {Compressed, "1000"}, {SubmUnitPrice, "176"}}, "manual", 1);

    // A blank base rate (a line reloaded before its first automatic pass)
    // takes the typed rate like an empty one.
    s.manualCopper = false;
    s.Curitu = 1;
    s.curituText = "1";
    QStringList m = makeLine(base({{C, "146"}, {Price, "100"}, {CompRate, "70"}, {SubmRate, "60"}, {BaseComp, " "}, {BaseSubm, " "}}));
    pricing::priceLine(m, s, step, it);
    expectCells(m, {{BaseComp, "70"}, {BaseSubm, "60"}, {CompRate, "70"}, {SubmRate, "60"}}, "blank base", 1);
}

TEST(Pricing, PaintingRateOfTheWorkItem)
{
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

    // Item 2 at 50%: 2 x 15 x 0.5 = 15.
    QStringList b = makeLine(base({{Qty, "2"}, {PaintingUnit, "15"}, {ItemRow, "2"}}));
    pricing::priceLine(b, s, step, it);
    EXPECT_EQ(b[Painting], "15");

    // A row that holds no work item counts as none: 100%, nothing written.
    for (const QString r : {"3", "0", "-1", "500", " "}) {
        std::vector<QStringList> few = items(4);
        pricing::ItemRows two{&few, 2};
        QStringList c = makeLine(base({{Qty, "2"}, {PaintingUnit, "15"}, {ItemRow, r}}));
        pricing::priceLine(c, s, step, two);
        EXPECT_EQ(c[Painting], "30") << r.toStdString();
        for (const QStringList &row : few)
            EXPECT_EQ(row[9], "") << r.toStdString();
    }
}

TEST(Pricing, StepSetting)
{
    struct { const char *text; const char *after; double value; bool rewritten; } cases[] = {
        {"", "1", 1, true}, {" ", "1", 1, true}, {"0", "1", 1, true},
        {"10", "10", 10, false}, {"10000", "10000", 10000, false},
        {"-5", "-5", 1, false}, {"0.0", "0.0", 1, false}, {"abc", "abc", 1, false},
    };
    for (const auto &k : cases) {
        pricing::Step s(k.text);
        EXPECT_EQ(s.take(), k.value) << k.text;
        EXPECT_EQ(s.text(), k.after) << k.text;
        EXPECT_EQ(s.rewritten(), k.rewritten) << k.text;
    }
    // The remainder is computed directly: a huge price with step 1 is instant.
    EXPECT_EQ(pricing::stepRound(1e14 + 7, 10), 1e14 + 10);
    EXPECT_EQ(pricing::stepRound(5, 10), 5);
    EXPECT_EQ(pricing::stepRound(10, 10), 10);
    EXPECT_EQ(pricing::stepRound(25, 10), 30);
    EXPECT_EQ(pricing::stepRound(24, 10), 20);
}

TEST(Pricing, BadNumberStopsTheLineWhereItIs)
{
    pricing::Settings s = std20000();
    pricing::Step step("10");
    std::vector<QStringList> rows = items(0);
    pricing::ItemRows it{&rows, 0};
    QStringList l = makeLine(base({{Qty, "2"}, {Price, "abc"}, {Labour, "old"}}));
    EXPECT_THROW(pricing::priceLine(l, s, step, it), txt::ConvertError);
    EXPECT_EQ(l[CorrQty], "2");       // written before the price was read
    EXPECT_EQ(l[Labour], "old");      // not reached
    EXPECT_FALSE(step.rewritten());

    // A relocation whose code is no number stops at step 14, its estimated
    // amount still written.
    QStringList m = makeLine(base({{Kind, kRelocation}, {C, "1x"}, {Qty, "2"}, {Price, "100"}}));
    EXPECT_THROW(pricing::priceLine(m, s, step, it), txt::ConvertError);
    EXPECT_EQ(m[Estimated], "200");
    EXPECT_EQ(m[Compressed], "");
}

TEST(Pricing, GeneralFormWritesAsThePlatform)
{
    std::vector<double> values = {0.1 + 0.2, 0.7 + 0.2, 80.22690437601297, 4800.000000000001, 1e-4, 9.99999e-5,
                                  0.00001, 1.5e15, 999999999999999.9, 123456789012345.5, 123456789012344.5,
                                  -2.5, -0.000123, 1e300, 5e-324, 2.2250738585072014e-308, 3.15, 1.0 / 3};
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 200000; ++i) {
        const double mag = std::pow(10.0, int(rng() % 40) - 20);
        double v = unit(rng) * mag * ((rng() & 1) ? 1 : -1);
        if (i % 3 == 0)
            v = std::round(v * 1000) / 1000;   // short decimals
        values.push_back(v);
    }
    for (double v : values) {
        if (v == 0)
            continue;
        char buf[40];
        const int n = pricing::generalForm(v, buf);
        ASSERT_GT(n, 0) << v;
        ASSERT_EQ(std::string(buf, size_t(n)), txt::realToStr(v).toStdString()) << v;
    }
    char buf[40];
    EXPECT_EQ(pricing::generalForm(0.0, buf), -1);
    EXPECT_EQ(pricing::generalForm(std::nan(""), buf), -1);
}

TEST(Pricing, UnchangedLineReportsNoChange)
{
    pricing::Settings s = std20000();
    pricing::Step step("10");
    std::vector<QStringList> rows = items(0);
    pricing::ItemRows it{&rows, 0};
    QStringList l = makeLine(base({{Qty, "3"}, {Price, "1234"}, {AccessoryRate, "5"}, {SubmRate, "80"}}));
    EXPECT_TRUE(pricing::priceLine(l, s, step, it));
    EXPECT_FALSE(pricing::priceLine(l, s, step, it));
    const QStringList copy = l;
    EXPECT_FALSE(pricing::priceLine(l, s, step, it));
    EXPECT_EQ(l.constData(), copy.constData());   // not even detached
}

// ===========================================================================
// Through the main window: Button75 (every line), Button51 (one cell),
// Button112 (duplicate prices).

#include "app/forms.h"
#include "kit/kit.h"
#include "platform/system.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <random>

namespace {

// The shipped program folder, with an empty material menu when none is
// shipped yet (the start-up reads it).
kit::Options programFolder()
{
    static const QString dir = [] {
        const QString to = kit::tempDir();
        const QString from = sys::shippedData();
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QString dst = to + QDir(from).relativeFilePath(f);
            QDir().mkpath(QFileInfo(dst).path());
            QFile::copy(f, dst);
        }
        if (!QFileInfo::exists(to + QStringLiteral("ｺｰﾄﾞ.DATA"))) {
            QFile menu(to + QStringLiteral("ｺｰﾄﾞ.DATA"));
            menu.open(QIODevice::WriteOnly);
        }
        return to;
    }();
    kit::Options o;
    o.folder = dir;
    return o;
}

// Work items "1.A", "2.B" ... at level 1 with their rates; column 9 (painting
// submission rate) as given.
void workItems(TForm1 &f, const QStringList &paintRates)
{
    f.StringGrid7->setRowCount(30);
    for (int i = 0; i < paintRates.size(); ++i) {
        const int r = i + 1;
        f.StringGrid7->setCell(0, r, "1");
        f.StringGrid7->setCell(5, r, QString::number(r) + "." + QChar(u'A' + i));
        f.StringGrid7->setCell(7, r, QString(QChar(u'A' + i)));
        for (int c = 8; c <= 15; ++c)
            f.StringGrid7->setCell(c, r, "100");
        f.StringGrid7->setCell(9, r, paintRates[i]);
        f.StringGrid7->setCell(18, r, QString::number(r));
    }
    f.tree_count = int(paintRates.size());
}

// Lines of work item 1 in rows 1..n, numbered in code and input order.
void putLines(TForm1 &f, const std::vector<Cells> &lines)
{
    const int n = int(lines.size());
    f.StringGrid1->setRowCount(std::max(31, n + 2));
    for (int i = 0; i < n; ++i) {
        Cells c = lines[size_t(i)];
        c.emplace(No, QString::number(i + 1));
        c.emplace(Item, "1.A");
        c.emplace(ItemCode, "1");
        c.emplace(ItemRow, "1");
        c.emplace(InputNo, QString::number(i + 1));
        f.StringGrid1->setRowCells(i + 1, makeLine(c));
    }
    f.st1count = n;
}

void settings(TForm1 &f, double roumutanka, double zatuzaihi, const QString &step)
{
    f.roumutanka = roumutanka;
    f.zatuzaihi = zatuzaihi;
    f.ComboBox42->setText(step);
}

void expectRow(TForm1 &f, int r, const Cells &want, const char *what)
{
    for (const auto &[c, s] : want)
        EXPECT_EQ(f.StringGrid1->cell(c, r).toStdString(), s.toStdString()) << what << ", row " << r << ", column " << c;
}

} // namespace

TEST(Recalculation, EveryLineOfTheGrid)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {""});
    settings(f, 20000, 3, "10");
    putLines(f, {
        base({{Qty, "3"}, {Price, "1234"}, {LabourFactor, "0.5"}, {AccessoryRate, "5"}, {CompRate, "80"}, {SubmRate, "80"}}),
        base({{C, "150"}, {Qty, "2"}, {Price, "1000"}, {MountingRate, "10"}, {PaintingUnit, "10"}}),
        base({{C, "146"}, {Qty, "10"}, {Price, "200"}, {CompRate, "90"}, {SubmRate, "80"}}),
    });

    f.Button75->click();
    expectRow(f, 1, {{Labour, "30000"}, {Accessory, "147"}, {Estimated, "3702"}, {Compressed, "2962"},
                     {SubmUnitPrice, "990"}, {Submitted, "2970"}, {SubmRate, "80.226904376013"}}, "worked example");
    expectRow(f, 2, {{Mounting, "200"}, {Painting, "20"}, {Consumables, "66"}, {Submitted, "2000"}}, "code 150");
    expectRow(f, 3, {{BaseComp, "90"}, {BaseSubm, "80"}, {CopperFactor, "1"}, {Compressed, "1800"}, {Submitted, "1600"}},
              "copper");
    EXPECT_EQ(f.StringGrid7->cell(9, 1), "100");   // the item's empty painting rate
    EXPECT_EQ(f.ComboBox42->text(), "10");
    EXPECT_EQ(f.kidou, 0);

    // A new copper-base factor re-rates the copper line only.
    f.Curitu = 1.1;
    f.Label171->setCaption("1.1");
    f.Button75->click();
    expectRow(f, 3, {{CompRate, "99"}, {SubmRate, "88"}, {CopperFactor, "1.1"}, {Compressed, "1980"}, {Submitted, "1760"}},
              "copper at 1.1");
    expectRow(f, 1, {{SubmUnitPrice, "990"}, {Submitted, "2970"}}, "worked example, second pass");

    // Decimals in quantities; the manual copper switch.
    f.StringGrid1->setCell(Qty, 2, "2.5");
    Form6->CheckBox1->setChecked(true);
    f.CheckBox7->setChecked(true);
    f.StringGrid1->setCell(CompRate, 3, "50");
    f.Button75->click();
    expectRow(f, 2, {{CorrQty, "2.5"}, {Mounting, "250"}, {Estimated, "2500"}, {Consumables, "82.5"}}, "2.5 of code 150");
    expectRow(f, 3, {{CompRate, "50"}, {Compressed, "1000"}, {CopperFactor, "1.1"}}, "manual copper");
}

TEST(Recalculation, StepSettingAndEmptyEstimate)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "0");
    f.st1count = 0;
    f.Button75->click();
    EXPECT_EQ(f.ComboBox42->text(), "0");   // no line, nothing changes

    putLines(f, {base({{Price, "1234"}, {SubmRate, "80"}})});
    f.Button75->click();
    EXPECT_EQ(f.ComboBox42->text(), "1");
    expectRow(f, 1, {{SubmUnitPrice, "987"}, {SubmRate, "79.9837925445705"}}, "step 1");

    f.ComboBox42->setText("-100");   // taken as 1, left as typed
    f.StringGrid1->setCell(SubmRate, 1, "80");
    f.Button75->click();
    EXPECT_EQ(f.ComboBox42->text(), "-100");
    expectRow(f, 1, {{SubmUnitPrice, "987"}}, "step -100");
}

TEST(Recalculation, BadCellStopsAtItsLine)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    putLines(f, {base({{Qty, "2"}, {Price, "100"}}), base({{Qty, "3"}, {Price, "x1"}}), base({{Qty, "4"}, {Price, "100"}})});
    f.StringGrid1->setCell(Labour, 2, "old");
    f.StringGrid1->setCell(CorrQty, 3, "old");
    EXPECT_THROW(f.Button75->click(), txt::ConvertError);
    expectRow(f, 1, {{CorrQty, "2"}, {Estimated, "200"}}, "before");
    expectRow(f, 2, {{CorrQty, "3"}, {Labour, "old"}}, "failing");
    expectRow(f, 3, {{CorrQty, "old"}, {Estimated, ""}}, "after");

    // Shown as the standard message when it runs from the event loop.
    app.script.expectError("'x1' は有効な数値ではありません。");
    ui::dispatch([&] { f.Button75->click(); });
}

TEST(Recalculation, SingleCellWriteThroughTheKeypadValue)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    putLines(f, {base({{Qty, "3"}, {Price, "1234"}, {SubmRate, "80"}}), base({{Qty, "1"}, {Price, "500"}})});
    f.Button75->click();
    expectRow(f, 1, {{SubmUnitPrice, "990"}}, "before");

    f.rafu1 = 1;
    f.rafu2 = SubmRate;
    Form3->Edit1->setText("50");
    f.Button51->click();
    // 1234 x 50% = 617 -> 620 at step 10, 3 x 620
    expectRow(f, 1, {{SubmUnitPrice, "620"}, {Submitted, "1860"}, {SubmRate, "50.2431118314425"}}, "rate 50");
    EXPECT_EQ(f.kidou, 0);

    // The text goes in unchecked; the header row never takes it.
    f.rafu1 = 2;
    f.rafu2 = Qty;
    Form3->Edit1->setText("abc");
    EXPECT_THROW(f.Button51->click(), txt::ConvertError);
    EXPECT_EQ(f.StringGrid1->cell(Qty, 2), "abc");
    f.rafu1 = QVariant();
    Form3->Edit1->setText("9");
    f.StringGrid1->setCell(Qty, 2, "2");
    f.Button51->click();
    EXPECT_EQ(f.StringGrid1->cell(0, 0), "No.");
    expectRow(f, 2, {{Submitted, "1000"}}, "repriced all the same");
}

// The three pricing operations are hidden buttons that other operations click.
TEST(Recalculation, HiddenOperationButtons)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    const struct { ui::Button *b; const char *caption; } ops[] = {
        {f.Button75, "StringGrid1の再計算"}, {f.Button51, "提出率変更の再計算"}, {f.Button112, "同名で単価が違うのをチェック"}};
    for (const auto &op : ops) {
        EXPECT_EQ(op.b->caption().toStdString(), op.caption);
        EXPECT_FALSE(op.b->visible()) << op.caption;
        EXPECT_TRUE(bool(op.b->onClick)) << op.caption;
    }
}

// Single-cell writes skip lines that cannot change; after every write the
// grid must equal what full passes over every line give.
TEST(Recalculation, SingleCellWritesEqualFullPasses)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"", "80", " "});
    settings(f, 18000, 3, "10");
    std::mt19937 rng(4);
    auto pick = [&](std::initializer_list<const char *> l) { return QString(*(l.begin() + rng() % l.size())); };
    std::vector<Cells> lines;
    for (int i = 0; i < 150; ++i)
        lines.push_back(base({{C, pick({"101", "120", "146", "150", "301", "302", ""})},
                              {Kind, pick({"通常品", "通常品", "撤去", "撤去再取付", "移設", ""})},
                              {Qty, pick({"1", "3", "2.5", "", "10"})},
                              {Price, pick({"1234", "1040", "15", "0", "98765", "7"})},
                              {AccessoryRate, pick({"0", "5", "", "10"})},
                              {MountingRate, pick({"0", "20", " "})},
                              {PaintingUnit, pick({"0", "30", ""})},
                              {SubmRate, pick({"80", "100", "", "95"})},
                              {CompRate, pick({"80", "100", " "})},
                              {LabourFactor, pick({"0", "0.5", "1.25"})}}));
    putLines(f, lines);
    for (int i = 1; i <= 150; ++i)
        f.StringGrid1->setCell(ItemRow, i, pick({"1", "2", "3", "0", "7"}));

    // The reference: full passes of the pricing rule over copies of the cells.
    std::vector<QStringList> ref, refItems;
    QString refStep;
    auto snapshotRef = [&] {
        ref = f.StringGrid1->rows();
        refItems = f.StringGrid7->rows();
        refStep = f.ComboBox42->text();
        for (auto &r : ref)
            r.detach();
        for (auto &r : refItems)
            r.detach();
    };
    auto fullPass = [&] {
        pricing::Settings s;
        s.roumutanka = f.roumutanka;
        s.zatuzaihi = f.zatuzaihi;
        s.Curitu = f.Curitu;
        s.curituText = f.Label171->caption();
        s.fractionalQuantity = f.CheckBox7->checked();
        s.manualCopper = Form6->CheckBox1->checked();
        pricing::Step step(refStep);
        pricing::ItemRows items{&refItems, f.tree_count};
        for (int r = 1; r <= f.st1count; ++r)
            pricing::priceLine(ref[size_t(r)], s, step, items);
        refStep = step.text();
    };

    f.Button75->click();
    snapshotRef();
    const std::vector<std::pair<int, std::vector<const char *>>> writes = {
        {Qty, {"3", "", "2.5", "0"}}, {Price, {"1040", "15", "7", " "}}, {SubmRate, {"95", "", "120"}},
        {CompRate, {"80", " "}}, {AccessoryRate, {"5", ""}}, {MountingRate, {"20", "0"}},
        {Kind, {"撤去", "通常品", "移設"}}, {C, {"146", "101", "150"}}, {BaseComp, {"120", ""}},
        {PaintingUnit, {"7", ""}}, {ItemRow, {"1", "3", "9"}}};
    for (int k = 0; k < 300; ++k) {
        // Now and then something outside the written cell changes first.
        switch (rng() % 12) {
        case 0: f.roumutanka = (rng() % 2) ? 18000 : 21000; break;
        case 1: f.Curitu = 1.2; f.Label171->setCaption("1.2"); break;
        case 2: f.CheckBox7->setChecked(!f.CheckBox7->checked()); break;
        case 3: f.StringGrid7->setCell(9, 1 + int(rng() % 3), pick({"", "50", "100"})); break;
        case 4: f.ComboBox42->setText(pick({"10", "100", "0", "1"})); break;
        case 5: f.StringGrid1->swapRows(1 + int(rng() % 150), 1 + int(rng() % 150)); break;
        case 6: f.StringGrid1->setCell(Price, 1 + int(rng() % 150), "333"); break;
        case 7: Form6->CheckBox1->setChecked(!Form6->CheckBox1->checked()); break;
        default: break;
        }
        snapshotRef();
        const int r = 1 + int(rng() % 150);
        const auto &[c, options] = writes[rng() % writes.size()];
        const QString v = options[rng() % options.size()];
        ref[size_t(r)][c] = v;
        fullPass();

        f.rafu1 = r;
        f.rafu2 = c;
        Form3->Edit1->setText(v);
        f.Button51->click();
        ASSERT_EQ(f.ComboBox42->text(), refStep) << "write " << k;
        for (int i = 1; i <= 150; ++i)
            ASSERT_EQ(f.StringGrid1->rowCells(i), ref[size_t(i)]) << "write " << k << ", row " << i;
        for (int i = 0; i < f.StringGrid7->rowCount(); ++i)
            ASSERT_EQ(f.StringGrid7->rowCells(i), refItems[size_t(i)]) << "write " << k << ", item " << i;
    }
}

// ---------------------------------------------------------------------------
// Duplicate prices

namespace {

const QString kWarning = QStringLiteral("※同名の材料で単価違いがありました。※修正はしますが確認はお願いします。");

Cells cable(const QString &price, Cells over = {})
{
    Cells c = base({{C, "141"}, {O, "01"}, {D, "02"}, {E, "01"}, {Serial, "0000"}, {Name, "VVF"}, {Spec1, "2.0-3C"},
                    {Unit, "m"}, {Price, price}, {LabourFactor, "0.03"}});
    for (const auto &[k, v] : over)
        c[k] = v;
    return c;
}

} // namespace

TEST(DuplicatePrices, EveryConflictingPairIsReported)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    putLines(f, {cable("100", {{Qty, "1"}}), cable("200", {{Qty, "2"}}), cable("100", {{Qty, "3"}})});
    app.script.answer(kWarning + "1行目と2行目の  VVF 2.0-3C", ui::mbYes);
    app.script.answer(kWarning + "2行目と3行目の  VVF 2.0-3C", ui::mbYes);
    f.Button112->tag = 0;
    f.Button112->click();
    EXPECT_EQ(f.Button112->tag, 2);
    EXPECT_EQ(app.script.shown.size(), 2);
    // The whole view is shown in code order, the rows named as it shows them.
    EXPECT_EQ(f.buttonsw, 1);
    EXPECT_EQ(f.Label18->caption(), "全体表示中(コード順)");
    EXPECT_EQ(f.StringGrid1->cell(Price, 2), "200");
    // No price was changed.
    EXPECT_EQ(f.StringGrid1->cell(Price, 1), "100");
    EXPECT_EQ(f.StringGrid1->cell(Price, 3), "100");
}

TEST(DuplicatePrices, WhichPairsConflict)
{
    struct Pair {
        const char *what;
        Cells a, b;
        bool warns;
    } pairs[] = {
        {"120 and 125 in different work items", cable("120"), cable("125", {{Item, "2.B"}, {ItemRow, "2"}, {ItemCode, "2"}}), true},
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
    };
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100", "100"});
    settings(f, 20000, 0, "10");
    for (const Pair &p : pairs) {
        putLines(f, {p.a, p.b});
        app.script.shown.clear();
        if (p.warns)
            app.script.answer(kWarning + "1行目と2行目の  ", ui::mbYes);
        f.Button112->tag = 0;
        f.Button112->click();
        EXPECT_EQ(f.Button112->tag, p.warns ? 1 : 0) << p.what;
        EXPECT_EQ(app.script.shown.size(), p.warns ? 1 : 0) << p.what;
    }
}

// Runs of one price, lump sums among them, an exempt line and a second
// material in between: the warnings are exactly those of a scan over every
// pair of the lines as the whole view shows them, in the order of that scan.
TEST(DuplicatePrices, MixedRunsGiveTheWarningsOfAScanOverEveryPair)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    const char *prices[] = {"100", "100", "200", "100", "300", "200", "200", "100", "100", "300", "100", "200", "100", "100"};
    std::vector<Cells> lines;
    for (int k = 0; k < 14; ++k) {
        Cells over = {{Qty, QString::number(k + 1)}};
        if (k % 4 == 1 || k == 6) over[Unit] = "式";
        if (k == 9) over[C] = "301";
        if (k % 5 == 3) over[Name] = "VVR";
        lines.push_back(cable(prices[k], over));
    }
    putLines(f, lines);
    auto pairs = [&] {
        QStringList texts;
        const int n = f.st1count;
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                auto at = [&](int c, int r) { return f.StringGrid1->cell(c, r); };
                if (line::materialKey(f.StringGrid1->rowCells(i)) != line::materialKey(f.StringGrid1->rowCells(j)))
                    continue;
                if ((at(Unit, i) == "式" && at(Unit, j) == "式") || at(C, i) == "301" || at(C, j) == "301")
                    continue;
                if (at(Price, i) != at(Price, j))
                    texts << kWarning + QString::number(i) + "行目と" + QString::number(j) + "行目の  " + at(Name, j) +
                                 " " + at(Spec1, j);
            }
        return texts;
    };
    const int count = int(pairs().size());   // the pairs, whatever the order of the lines
    ASSERT_GT(count, 10);
    for (int k = 0; k < count; ++k)
        app.script.answer(kWarning, ui::mbYes);
    f.Button112->tag = 0;
    f.Button112->click();
    const QStringList expected = pairs();
    EXPECT_EQ(app.script.shown, expected);
    EXPECT_EQ(f.Button112->tag, expected.last().section(kWarning, 1).section("行目と", 0, 0).toInt());
}

TEST(DuplicatePrices, NoLinesOrOneLine)
{
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    f.st1count = 0;
    f.Button112->tag = 0;
    f.Button112->click();
    putLines(f, {cable("100")});
    f.Button112->click();
    EXPECT_EQ(f.Button112->tag, 0);
    EXPECT_TRUE(app.script.shown.isEmpty());
    EXPECT_EQ(f.buttonsw, 0);   // no conflict, no view switch
}
