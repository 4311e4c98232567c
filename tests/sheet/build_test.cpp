// The sheet build through "見積書表示": a small estimate of two work items at
// two levels built to the rows and totals worked out by hand, with the later
// passes held off so that the rows are the build's own; then the breakdown
// rules on their own.

#include "kit/kit.h"
#include "sheet/rows.h"
#include "sheet/summary.h"
#include "workspace/views_fixture.h"

#include <gtest/gtest.h>

using namespace sheet;

namespace {

// Derived columns as the recalculation leaves them.
struct Priced {
    QString corrQty, labour = "0", accessory = "0", mounting = "0", painting = "0", ceiling = "0";
    QString comp, submUnit, subm, consumables = "0";
};

void price(TForm1 &f, int row, const Priced &p) {
    auto *g = f.StringGrid1;
    g->setCell(line::CorrQty, row, p.corrQty);
    g->setCell(line::Labour, row, p.labour);
    g->setCell(line::Accessory, row, p.accessory);
    g->setCell(line::Mounting, row, p.mounting);
    g->setCell(line::Painting, row, p.painting);
    g->setCell(line::Ceiling, row, p.ceiling);
    g->setCell(line::Estimated, row, p.comp);
    g->setCell(line::Compressed, row, p.comp);
    g->setCell(line::SubmUnitPrice, row, p.submUnit);
    g->setCell(line::Submitted, row, p.subm);
    g->setCell(line::Consumables, row, p.consumables);
}

// Two work items: "1.電灯設備" (level 1) with a device A (104) and a
// material B (140), and its sub-item "1-1.幹線" (level 2, quantity 2) with a
// labour line 301 and a line folded into its labour row.
void smallEstimate(TForm1 &f) {
    vf::items(f, {"1.電灯設備", "1-1.幹線"});
    auto *w = f.StringGrid7;
    w->setCell(0, 2, "2");
    const char *rates1[] = {"100", "80", "100", "100", "90", "80", "100", "100"};
    for (int c = 0; c < 8; ++c) w->setCell(8 + c, 1, rates1[c]);
    w->setCell(19, 2, "2");
    vf::lines(f, {
        {.item = "1.電灯設備", .name = "照明器具A", .price = "10000", .unit = "台", .spec1 = "LED", .spec2 = " ",
         .C = "104", .qty = "2"},
        {.item = "1.電灯設備", .name = "電線B", .price = "50", .unit = "m", .spec1 = "IV 2.0", .C = "140", .O = "02",
         .qty = "100"},
        {.item = "1-1.幹線", .name = "配線工", .price = "20000", .unit = "式", .C = "301", .itemRow = 2},
        {.item = "1-1.幹線", .name = "労 務 費", .price = "3000", .unit = "式", .C = "301", .O = "02", .itemRow = 2},
    });
    f.StringGrid1->setCell(line::CompRate, 1, "90");
    f.StringGrid1->setCell(line::SubmRate, 1, "80");
    price(f, 1, {.corrQty = "2", .labour = "3000", .accessory = "500", .mounting = "400", .ceiling = "1250",
                 .comp = "18000", .submUnit = "8000", .subm = "16000"});
    price(f, 2, {.corrQty = "110", .labour = "2000", .accessory = "300", .mounting = "200", .painting = "1250",
                 .comp = "5500", .submUnit = "50", .subm = "5500", .consumables = "150"});
    price(f, 3, {.corrQty = "1", .comp = "20000", .submUnit = "20000", .subm = "20000"});
    price(f, 4, {.corrQty = "1", .comp = "3000", .submUnit = "3000", .subm = "3000"});
    vf::current(f, "1.電灯設備", 1);

    for (auto *b : {f.CheckBox1, f.CheckBox3, f.CheckBox4, f.CheckBox5, f.CheckBox8, f.CheckBox10, f.CheckBox11,
                    f.CheckBox12, f.CheckBox13, f.CheckBox17, f.CheckBox18, f.CheckBox20, f.CheckBox22})
        b->setChecked(false);
    f.CheckBox14->setChecked(true);
    f.Edit51->setText("10");
    f.Edit52->setText("労 務 費");
    f.Edit23->setText("");
    f.Edit24->setText("");
    for (auto *e : {f.Edit32, f.Edit33, f.Edit34, f.Edit35}) e->setText("");
    f.ComboBox35->setText("丸め自動");
    f.ComboBox37->setText("24");
    f.genbazatupiritu = 10;
    f.syokeihiritu = 5;
    f.verj = 0;
    f.sonota = {100, 100, 100, 100};
    f.Button75->onClick = nullptr;   // the lines keep the prices above
}

// Holds the later passes off: the sheet is the build's own.
void withoutPasses(TForm1 &f) {
    for (const char *b : {"Button72", "Button93", "Button84", "Button122", "Button145"})
        if (auto *btn = f.findAs<ui::Button>(b)) btn->onClick = nullptr;
}

QStringList row(TForm1 &f, int r, std::initializer_list<int> cols) {
    QStringList out;
    for (int c : cols) out << f.StringGrid6->cell(c, r);
    return out;
}

const std::initializer_list<int> kCode{Link, C, O, D, E, Name};
const std::initializer_list<int> kAmounts{CompRate, CompUnitPrice, CompAmount, SubmRate, SubmUnitPrice, SubmAmount};

} // namespace

TEST(SheetBuildRows, SmallEstimateByHand) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    withoutPasses(f);
    f.Button11->click();
    f.Button16->click();
    auto *g = f.StringGrid6;
    ASSERT_TRUE(g->visible());

    // Summary region.
    EXPECT_EQ(f.irow1, 10);
    EXPECT_EQ(row(f, 1, {Link, C, Name, Qty, Unit, CompUnitPrice, CompAmount, SubmUnitPrice, SubmAmount, ItemLink}),
              (QStringList{"1", "1", "1.電灯設備", "1", "式", "", "32050", "", "29100", ""}));   // sub-item follows
    EXPECT_EQ(row(f, 2, {Link, C, Name, Qty, Unit, CompUnitPrice, CompAmount, SubmUnitPrice, SubmAmount, ItemLink}),
              (QStringList{"1", "2", " 1-1.幹線", "2", "式", "23000", "46000", "23000", "46000", "1-1.幹線"}));
    EXPECT_EQ(row(f, 3, {Name, Qty, Unit, CompAmount, SubmAmount}),
              (QStringList{"直接工事費", "1", "式", "78050", "75100"}));
    EXPECT_TRUE(g->rowCells(4).join("").isEmpty());
    EXPECT_EQ(row(f, 5, {Name, CompAmount, SubmRate, SubmAmount}), (QStringList{"現場雑費", "7805", "10", "7145"}));
    EXPECT_EQ(row(f, 6, {Name, CompAmount, SubmRate, SubmAmount}), (QStringList{"諸経費", "3902", "5", "3755"}));
    EXPECT_EQ(row(f, 7, {Name, Qty, Unit, SubmAmount}), (QStringList{"消費税", "1", "式", "8600"}));
    EXPECT_EQ(row(f, 9, {Name, CompAmount, SubmAmount}), (QStringList{"総　合　計", "89757", "94600"}));
    EXPECT_EQ(f.sougoukei, 94600);
    EXPECT_EQ(f.syouhizeigaku, 8600);

    // Breakdown of item 1.
    EXPECT_EQ(row(f, 11, {RowKey, Serial, Name, ItemLink}), (QStringList{"A1", "", "1.電灯設備", "1.電灯設備"}));
    EXPECT_EQ(row(f, 12, {RowKey, Link, C, Name, Spec, Qty, EnteredQty, Unit, Price, ItemLink}),
              (QStringList{"1", "1", "104", "照明器具A", "LED ", "2", "2", "台", "10000", "1.電灯設備"}));
    EXPECT_EQ(row(f, 12, kAmounts), (QStringList{"90", "9000", "18000", "80", "8000", "16000"}));
    EXPECT_EQ(row(f, 13, {Link, C, O, Name, Qty, Unit, CompAmount, SubmAmount}),
              (QStringList{"1", "159", "01", "同上付属品", "1", "式", "500", "500"}));
    EXPECT_EQ(row(f, 14, {C, O, Name, SubmAmount}), (QStringList{"159", "02", "機器取付材料", "400"}));
    EXPECT_EQ(row(f, 15, {Link, C, Name, Spec, CompUnitPrice, SubmAmount}),
              (QStringList{"2", "140", "電線B", "IV 2.0 ", "50", "5500"}));
    EXPECT_EQ(row(f, 16, {C, O, Name, SubmAmount}), (QStringList{"141", "01", "同上付属品", "300"}));
    EXPECT_EQ(row(f, 17, {C, O, Name, SubmAmount}), (QStringList{"159", "02", "同上支持材", "200"}));
    EXPECT_EQ(row(f, 18, kCode), (QStringList{"1", "301", "99", "01", "05", "塗 装 費"}));
    EXPECT_EQ(row(f, 18, kAmounts), (QStringList{"100", "", "1250", "80", "", "1000"}));
    EXPECT_EQ(row(f, 19, kCode), (QStringList{"1", "301", "99", "01", "06", "天井開口費"}));
    EXPECT_EQ(row(f, 19, kAmounts), (QStringList{"100", "", "1250", "100", "", "1000"}));   // 1,250 to 1,000
    EXPECT_EQ(row(f, 20, kCode), (QStringList{"1", "301", "99", "01", "12", "労 務 費"}));
    EXPECT_EQ(row(f, 20, kAmounts), (QStringList{"90", "", "4500", "80", "", "4000"}));
    EXPECT_EQ(row(f, 21, kCode), (QStringList{"1", "159", "03", "", "", "雑材消耗品費"}));
    // 150 takes the item total 29,050 to 29,100.
    EXPECT_EQ(row(f, 21, kAmounts), (QStringList{"100", "", "150", "100", "", "200"}));
    EXPECT_TRUE(g->rowCells(22).join("").isEmpty());
    EXPECT_EQ(row(f, 23, {Serial, Name, CompAmount, SubmAmount, ItemLink}),
              (QStringList{"", "合　　計", "32050", "29100", "1.電灯設備"}));
    // Two empty rows, then item 2 with the folded labour line in its labour row.
    EXPECT_TRUE((g->rowCells(24) + g->rowCells(25)).join("").isEmpty());
    EXPECT_EQ(row(f, 26, {RowKey, Serial, Name}), (QStringList{"A2", "*1*", "1-1.幹線"}));
    EXPECT_EQ(row(f, 27, {Link, C, Name, SubmAmount}), (QStringList{"3", "301", "配線工", "20000"}));
    EXPECT_EQ(row(f, 28, kCode), (QStringList{"2", "301", "99", "01", "12", "労 務 費"}));
    EXPECT_EQ(row(f, 28, kAmounts), (QStringList{"100", "", "3000", "100", "", "3000"}));
    EXPECT_EQ(row(f, 30, {Serial, Name, CompAmount, SubmAmount}), (QStringList{"*2*", "合　　計", "23000", "23000"}));
    EXPECT_EQ(f.irow2, 30);
    EXPECT_EQ(g->rowCount(), 35);   // last named row + 5
    EXPECT_EQ(f.buttonsw, 2);
}

TEST(SheetBuildRows, OverheadByFormatNumberAndGrandTotalRounding) {
    struct Case {
        const char *name;
        double verj;
        QString rounding;
        bool siteHidden, overheadHidden;
        QString site, overhead, total, boxAfter;
        int irow1;
    };
    const Case cases[] = {
        {"auto", 0, "丸め自動", false, false, "7145", "3755", "86000", "丸め自動", 10},
        {"format 4", 4, "丸め自動", false, false, "7770", "4130", "87000", "丸め自動", 10},
        {"format 2", 2, "丸め自動", false, false, "7900", "0", "83000", "丸め自動", 10},
        {"step 100", 0, "100", false, false, "7545", "3755", "86400", "100", 10},
        {"empty step", 0, "", false, false, "7145", "3755", "86000", "丸め自動", 10},
        {"negative step", 0, "-5", false, false, "7145", "3755", "86000", "丸め自動", 10},
        {"manual", 0, "手動計算", false, false, "7510", "3755", "86365", "手動計算", 10},
        {"site hidden", 0, "丸め自動", true, false, "", "3900", "79000", "丸め自動", 9},
        {"both hidden", 0, "丸め自動", true, true, "", "", "75100", "丸め自動", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit::App app;
        TForm1 &f = *Form1;
        smallEstimate(f);
        withoutPasses(f);
        f.CheckBox14->setChecked(false);
        f.CheckBox3->setChecked(c.siteHidden);
        f.CheckBox4->setChecked(c.overheadHidden);
        f.verj = c.verj;
        f.ComboBox35->setText(c.rounding);
        f.syouhizeigaku = 77;
        f.Button11->click();
        f.Button16->click();
        const int total = findRow(f.StringGrid6->rows(), Name, kGrandTotal);
        EXPECT_EQ(total, c.irow1 - 2);
        const int site = findRow(f.StringGrid6->rows(), Name, kSiteExpenses);
        const int over = findRow(f.StringGrid6->rows(), Name, kOverhead);
        EXPECT_EQ(site < 0 ? QString() : f.StringGrid6->cell(SubmAmount, site), c.site);
        EXPECT_EQ(over < 0 ? QString() : f.StringGrid6->cell(SubmAmount, over), c.overhead);
        EXPECT_EQ(f.StringGrid6->cell(SubmAmount, total), c.total);
        EXPECT_EQ(f.sougoukei, c.total.toDouble());
        EXPECT_EQ(f.irow1, c.irow1);
        EXPECT_EQ(f.ComboBox35->text(), c.boxAfter);
        // Manual mode computes no tax; the others truncate 10 percent.
        EXPECT_EQ(f.syouhizeigaku, c.rounding == "手動計算" ? 77 : std::trunc(c.total.toDouble() * 10 * 0.01));
        // The first heading lies two empty rows below the grand total.
        EXPECT_EQ(f.StringGrid6->cell(RowKey, total + 3), "A1");
    }
}

TEST(SheetBuildRows, TextStepEndsTheBuildKeepingTheRowsWritten) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    withoutPasses(f);
    f.ComboBox35->setText("abc");
    f.Button11->click();
    f.Button16->click();
    // The rows up to the unrounded grand total stay; no tax, no sheet view.
    EXPECT_EQ(f.StringGrid6->cell(Name, 9), kGrandTotal);
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 9), "86365");
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 7), "");
    EXPECT_EQ(f.StringGrid6->cell(Name, 30), kItemTotal);
    EXPECT_EQ(f.sougoukei, 86365);
    EXPECT_EQ(f.ComboBox35->text(), "abc");
    EXPECT_FALSE(f.StringGrid6->visible());
}
