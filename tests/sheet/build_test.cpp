// The sheet build through "見積書表示": a small estimate of two work items at
// two levels built to the rows and totals worked out by hand, with the later
// passes held off so that the rows are the build's own; then the breakdown
// rules on their own.

#include "kit/document.h"
#include "kit/kit.h"
#include "platform/numbers.h"
#include "sheet/rows.h"
#include "sheet/summary.h"
#include "kit/estimate.h"
#include "kit/sheet.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sheet;

namespace {

// Derived columns as the recalculation leaves them.
struct Priced {
    // The table in smallEstimate fills these fields by position, so a field moved or inserted here
    // shifts the figures after it into the wrong column. A cost left out counts as "0", while the
    // corrected quantity and the three amounts have no default and stay empty.
    QString corrQty, labour = "0", accessory = "0", mounting = "0", painting = "0", ceiling = "0";
    QString comp, submUnit, subm, consumables = "0";
};

// Overwrites one row of the line grid with figures worked out beforehand. They stay in place only
// while the recalculation is held off, which smallEstimate does as its last step.
void price(TForm1 &f, int row, const Priced &p) {
    auto *g = f.StringGrid1;
    g->setCell(line::CorrQty, row, p.corrQty);
    g->setCell(line::Labour, row, p.labour);
    g->setCell(line::Accessory, row, p.accessory);
    g->setCell(line::Mounting, row, p.mounting);
    g->setCell(line::Painting, row, p.painting);
    g->setCell(line::Ceiling, row, p.ceiling);
    // Estimated and compressed amounts get the same text, so tests built on this helper cannot
    // tell which of the two columns the sheet reads.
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
    // The items must exist before their cells are set: item 1 is row 1 and item 2 is row 2 of the
    // item grid, matching the itemRow = 2 given to the lines below.
    kit::items(f, {"1.電灯設備", "1-1.幹線"});
    auto *w = f.StringGrid7;
    // Column 0 is the level. Level 2 makes this a sub-item, which indents its name by one space on
    // the summary row.
    w->setCell(0, 2, "2");
    // The rates go in as compressed and submitted pairs. The first pair, 100 and 80, shows up on
    // the painting row of the sheet, and the third, 90 and 80, on the labour row.
    const char *rates1[] = {"100", "80", "100", "100", "90", "80", "100", "100"};
    for (int c = 0; c < 8; ++c) w->setCell(8 + c, 1, rates1[c]);
    // The item's own quantity on the sheet. It multiplies the item total on the summary row,
    // 23,000 x 2 = 46,000, but leaves the breakdown at 23,000.
    w->setCell(19, 2, "2");
    // The fourth line bears the very name given to Edit52 below. It gets no row of its own in the
    // breakdown: its 3,000 appears as the labour row of item 2.
    kit::lines(f, {
                      {.item = "1.電灯設備",
                       .name = "照明器具A",
                       .price = "10000",
                       .unit = "台",
                       .spec1 = "LED",
                       .spec2 = " ",
                       .C = "104",
                       .qty = "2"},
                      {.item = "1.電灯設備",
                       .name = "電線B",
                       .price = "50",
                       .unit = "m",
                       .spec1 = "IV 2.0",
                       .C = "140",
                       .O = "02",
                       .qty = "100"},
                      {.item = "1-1.幹線", .name = "配線工", .price = "20000", .unit = "式", .C = "301", .itemRow = 2},
                      {.item = "1-1.幹線",
                       .name = "労 務 費",
                       .price = "3000",
                       .unit = "式",
                       .C = "301",
                       .O = "02",
                       .itemRow = 2},
                  });
    // These rates have to agree with the first entry of the table below, as nothing recomputes it:
    // 10,000 x 90 percent x 2 = 18,000 compressed, and 10,000 x 80 percent x 2 = 16,000 submitted.
    f.StringGrid1->setCell(line::CompRate, 1, "90");
    f.StringGrid1->setCell(line::SubmRate, 1, "80");
    // corrected quantity, labour, accessory, mounting, painting, ceiling, compressed (= estimated),
    // submitted unit price, submitted, consumables
    const Priced priced[] = {
        {"2", "3000", "500", "400", "0", "1250", "18000", "8000", "16000", "0"},
        {"110", "2000", "300", "200", "1250", "0", "5500", "50", "5500", "150"},
        {"1", "0", "0", "0", "0", "0", "20000", "20000", "20000", "0"},
        {"1", "0", "0", "0", "0", "0", "3000", "3000", "3000", "0"},
    };
    // Grid rows count from 1 below the heading row, the table from 0.
    for (int r = 1; r <= 4; ++r) price(f, r, priced[r - 1]);
    kit::current(f, "1.電灯設備", 1);

    // Puts the display options into one known state, so that a test switches on just what it is
    // about.
    for (auto *b : {f.CheckBox1, f.CheckBox3, f.CheckBox4, f.CheckBox5, f.CheckBox8, f.CheckBox10, f.CheckBox11,
                    f.CheckBox12, f.CheckBox13, f.CheckBox17, f.CheckBox18, f.CheckBox20, f.CheckBox22})
        b->setChecked(false);
    // With this box ticked the summary has a tax row and the grand total includes the tax: 86,000
    // + 8,600 = 94,600. Unticked, the total stays at 86,000 and the tax is only kept as a figure.
    f.CheckBox14->setChecked(true);
    f.Edit51->setText("10");
    f.Edit52->setText("労 務 費");
    f.Edit23->setText("");
    f.Edit24->setText("");
    for (auto *e : {f.Edit32, f.Edit33, f.Edit34, f.Edit35}) e->setText("");
    f.ComboBox35->setText("丸め自動");
    f.ComboBox37->setText("24");
    // Site expenses are 10 percent and overhead 5 percent of the direct cost. Format number 0, set
    // next, takes both from the direct cost alone.
    f.writeSettings({{est::SettingField::genbazatupiritu, 10}, {est::SettingField::syokeihiritu, 5}});
    f.writeSettings({{est::SettingField::verj, 0.0}});
    for (int i = 0; i < 4; ++i) f.writeSettings({{est::extraFactor(i), 100}});
    kit::holdStep(f, TForm1::Step::Recalc); // the lines keep the prices above
}

// Holds the later passes off: the sheet is the build's own.
void withoutPasses(TForm1 &f) {
    using S = TForm1::Step;
    // To be called before the sheet is built. These passes work on the finished rows, so with them
    // running the row numbers and marks checked by hand would no longer be those of the build.
    for (S s : {S::MergeRows, S::RollUp, S::FinalPass, S::SocialInsurance, S::Subtotals}) kit::holdStep(f, s);
}

// Reads the shown grid, not the document behind it, so an expectation through this helper also
// covers the way from the built rows to the window.
QStringList row(TForm1 &f, int r, std::initializer_list<int> cols) {
    QStringList out;
    for (int c : cols) out << f.StringGrid6->cell(c, r);
    return out;
}

const std::initializer_list<int> kCode{Link, C, O, D, E, Name};
const std::initializer_list<int> kAmounts{CompRate, CompUnitPrice, CompAmount, SubmRate, SubmUnitPrice, SubmAmount};

} // namespace

// The expected figures depend on each other: line amounts and cost rows add up to the item totals,
// these to the direct cost, and this to expenses, tax and grand total. A changed input in
// smallEstimate therefore has to be followed through all of them.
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
    // 32,050 and 29,100 are the totals of the item's own breakdown in row 23; the sub-item's
    // amount is not included, as it has its own row.
    EXPECT_EQ(row(f, 1, {Link, C, Name, Qty, Unit, CompUnitPrice, CompAmount, SubmUnitPrice, SubmAmount, ItemLink}),
              (QStringList{"1", "1", "1.電灯設備", "1", "式", "", "32050", "", "29100", ""})); // sub-item follows
    EXPECT_EQ(row(f, 2, {Link, C, Name, Qty, Unit, CompUnitPrice, CompAmount, SubmUnitPrice, SubmAmount, ItemLink}),
              (QStringList{"1", "2", " 1-1.幹線", "2", "式", "23000", "46000", "23000", "46000", "1-1.幹線"}));
    // The direct cost adds both summary rows: 32,050 + 46,000 = 78,050 compressed and 29,100 +
    // 46,000 = 75,100 submitted.
    EXPECT_EQ(row(f, 3, {Name, Qty, Unit, CompAmount, SubmAmount}),
              (QStringList{"直接工事費", "1", "式", "78050", "75100"}));
    EXPECT_TRUE(g->rowCells(4).join("").isEmpty());
    // Site expenses absorb the rounding of the total. 75,100 + 7,510 + 3,755 = 86,365 goes to
    // 86,000, so the submitted 7,510 falls by 365 to 7,145. The compressed 7,805 is the plain 10
    // percent of 78,050.
    EXPECT_EQ(row(f, 5, {Name, CompAmount, SubmRate, SubmAmount}), (QStringList{"現場雑費", "7805", "10", "7145"}));
    // 5 percent of 78,050 is 3,902.5, and the half is dropped.
    EXPECT_EQ(row(f, 6, {Name, CompAmount, SubmRate, SubmAmount}), (QStringList{"諸経費", "3902", "5", "3755"}));
    EXPECT_EQ(row(f, 7, {Name, Qty, Unit, SubmAmount}), (QStringList{"消費税", "1", "式", "8600"}));
    // The compressed total carries neither tax nor rounding: 78,050 + 7,805 + 3,902 = 89,757.
    EXPECT_EQ(row(f, 9, {Name, CompAmount, SubmAmount}), (QStringList{"総　合　計", "89757", "94600"}));
    EXPECT_EQ(f.sougoukei, 94600);
    EXPECT_EQ(f.syouhizeigaku, 8600);

    // Breakdown of item 1.
    EXPECT_EQ(row(f, 11, {RowKey, Serial, Name, ItemLink}), (QStringList{"A1", "", "1.電灯設備", "1.電灯設備"}));
    EXPECT_EQ(row(f, 12, {RowKey, Link, C, Name, Spec, Qty, EnteredQty, Unit, Price, ItemLink}),
              (QStringList{"1", "1", "104", "照明器具A", "LED ", "2", "2", "台", "10000", "1.電灯設備"}));
    EXPECT_EQ(row(f, 12, kAmounts), (QStringList{"90", "9000", "18000", "80", "8000", "16000"}));
    // A line's accessory and mounting costs follow it directly as rows of quantity 1. Painting,
    // ceiling, labour and consumables are gathered over the whole item and come after its last
    // line.
    EXPECT_EQ(row(f, 13, {Link, C, O, Name, Qty, Unit, CompAmount, SubmAmount}),
              (QStringList{"1", "159", "01", "同上付属品", "1", "式", "500", "500"}));
    EXPECT_EQ(row(f, 14, {C, O, Name, SubmAmount}), (QStringList{"159", "02", "機器取付材料", "400"}));
    // The unit price is the amount divided by the corrected quantity, 5,500 / 110 = 50, not by the
    // entered 100.
    EXPECT_EQ(row(f, 15, {Link, C, Name, Spec, CompUnitPrice, SubmAmount}),
              (QStringList{"2", "140", "電線B", "IV 2.0 ", "50", "5500"}));
    // The same two costs carry another code under a material of 140 than under a device of 104:
    // the accessory row is 141 here and 159 above.
    EXPECT_EQ(row(f, 16, {C, O, Name, SubmAmount}), (QStringList{"141", "01", "同上付属品", "300"}));
    EXPECT_EQ(row(f, 17, {C, O, Name, SubmAmount}), (QStringList{"159", "02", "同上支持材", "200"}));
    EXPECT_EQ(row(f, 18, kCode), (QStringList{"1", "301", "99", "01", "05", "塗 装 費"}));
    EXPECT_EQ(row(f, 18, kAmounts), (QStringList{"100", "", "1250", "80", "", "1000"}));
    EXPECT_EQ(row(f, 19, kCode), (QStringList{"1", "301", "99", "01", "06", "天井開口費"}));
    EXPECT_EQ(row(f, 19, kAmounts), (QStringList{"100", "", "1250", "100", "", "1000"})); // 1,250 to 1,000
    EXPECT_EQ(row(f, 20, kCode), (QStringList{"1", "301", "99", "01", "12", "労 務 費"}));
    // Labour of both lines is summed before the rates apply: 3,000 + 2,000 = 5,000, then 90
    // percent gives 4,500 and 80 percent gives 4,000.
    EXPECT_EQ(row(f, 20, kAmounts), (QStringList{"90", "", "4500", "80", "", "4000"}));
    EXPECT_EQ(row(f, 21, kCode), (QStringList{"1", "159", "03", "", "", "雑材消耗品費"}));
    // 150 takes the item total 29,050 to 29,100.
    EXPECT_EQ(row(f, 21, kAmounts), (QStringList{"100", "", "150", "100", "", "200"}));
    EXPECT_TRUE(g->rowCells(22).join("").isEmpty());
    // Submitted: 16,000 + 500 + 400 + 5,500 + 300 + 200 for the lines, 1,000 + 1,000 + 4,000 for
    // painting, ceiling and labour, and 200 for consumables, together 29,100.
    EXPECT_EQ(row(f, 23, {Serial, Name, CompAmount, SubmAmount, ItemLink}),
              (QStringList{"", "合　　計", "32050", "29100", "1.電灯設備"}));
    // Two empty rows, then item 2 with the folded labour line in its labour row.
    EXPECT_TRUE((g->rowCells(24) + g->rowCells(25)).join("").isEmpty());
    // The serial column carries transient marks here, one on the heading and one on the total of
    // this item. They are visible because the later passes are held off.
    EXPECT_EQ(row(f, 26, {RowKey, Serial, Name}), (QStringList{"A2", "*1*", "1-1.幹線"}));
    EXPECT_EQ(row(f, 27, {Link, C, Name, SubmAmount}), (QStringList{"3", "301", "配線工", "20000"}));
    EXPECT_EQ(row(f, 28, kCode), (QStringList{"2", "301", "99", "01", "12", "労 務 費"}));
    EXPECT_EQ(row(f, 28, kAmounts), (QStringList{"100", "", "3000", "100", "", "3000"}));
    EXPECT_EQ(row(f, 30, {Serial, Name, CompAmount, SubmAmount}), (QStringList{"*2*", "合　　計", "23000", "23000"}));
    EXPECT_EQ(f.irow2, 30);
    EXPECT_EQ(g->rowCount(), 35); // last named row + 5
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
    // In automatic mode the total goes to the nearest 1,000 and the difference to the site
    // expenses. Format 4 takes overhead from direct cost plus site expenses: 5 percent of 82,610
    // gives 4,130, and 86,740 goes to 87,000, so site expenses become 7,510 + 260 = 7,770. With
    // site expenses hidden the overhead takes the difference, 3,755 + 145 = 3,900. With both
    // hidden no row can take it, and 75,100 stays unrounded.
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
    // Each case has an application of its own, so a rounding text put back by one build cannot
    // reach the next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit::App app;
        TForm1 &f = *Form1;
        smallEstimate(f);
        withoutPasses(f);
        // Leaves the tax out of the grand total, so the column of totals holds the rounded sums
        // themselves. The tax row goes as well, which is why the total lies two rows above irow1
        // here and not one.
        f.CheckBox14->setChecked(false);
        f.CheckBox3->setChecked(c.siteHidden);
        f.CheckBox4->setChecked(c.overheadHidden);
        f.writeSettings({{est::SettingField::verj, c.verj}});
        f.ComboBox35->setText(c.rounding);
        // Plants a tax that none of the cases gives, so a build that left the figure untouched
        // would be noticed.
        kit::editSheet(f, [](est::Sheet &s) { s.tax = 77; });
        f.Button11->click();
        f.Button16->click();
        const int total = findRow(f.doc.sheet().rows, Name, kGrandTotal);
        EXPECT_EQ(total, c.irow1 - 2);
        const int site = findRow(f.doc.sheet().rows, Name, kSiteExpenses);
        const int over = findRow(f.doc.sheet().rows, Name, kOverhead);
        // A hidden expense has no row at all, not an empty one. The search then gives a negative
        // row, which stands for the empty text in the table.
        EXPECT_EQ(site < 0 ? QString() : f.StringGrid6->cell(SubmAmount, site), c.site);
        EXPECT_EQ(over < 0 ? QString() : f.StringGrid6->cell(SubmAmount, over), c.overhead);
        EXPECT_EQ(f.StringGrid6->cell(SubmAmount, total), c.total);
        EXPECT_EQ(f.sougoukei, c.total.toDouble());
        EXPECT_EQ(f.irow1, c.irow1);
        EXPECT_EQ(f.ComboBox35->text(), c.boxAfter);
        // Every mode truncates 10 percent of its total, the unrounded one of
        // manual mode too: no tax of an earlier build stays.
        EXPECT_EQ(f.syouhizeigaku, std::trunc(c.total.toDouble() * 10 * 0.01));
        // The first heading lies two empty rows below the grand total.
        EXPECT_EQ(f.StringGrid6->cell(RowKey, total + 3), "A1");
    }
}

TEST(SheetBuildRows, ASettingOrValueThatIsNoNumberFailsTheSheetWithAMessage) {
    struct Case {
        const char *what;
        std::function<void(TForm1 &)> spoil;
        QString fragment; // of the message
    };
    // A number must be complete and in plain digits: full-width digits, a trailing percent sign or
    // a unit such as 万 are refused like letters. Settings are named by their label in the message,
    // while a bad grid cell is quoted by its content.
    const Case cases[] = {
        {"letters as the step", [](TForm1 &f) { f.ComboBox35->setText("abc"); }, "「総額の丸め」"},
        {"tax rate", [](TForm1 &f) { f.Edit51->setText("１０"); }, "「消費税率」"},
        {"extra line percentage",
         [](TForm1 &f) {
             f.Edit32->setText("交通費");
             f.Edit36->setText("5%");
             f.Edit40->setText("");
         },
         "「その他経費①の％」"},
        {"typed site expenses", [](TForm1 &f) { f.Edit23->setText("1万"); }, "「現場雑費(円)」"},
        {"row height", [](TForm1 &f) { f.ComboBox37->setText(""); }, "「見積画面のセル高さ」"},
        {"a line's compressed amount", [](TForm1 &f) { f.StringGrid1->setCell(line::Compressed, 2, "x"); }, "'x'"},
        {"a work item's rate", [](TForm1 &f) { f.StringGrid7->setCell(8, 1, "x"); }, "'x'"},
    };
    // The first build has to succeed. It puts figures on the sheet and in the totals, so the
    // checks after the second build show that they were cleared and not merely never written.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kit::App app;
        TForm1 &f = *Form1;
        smallEstimate(f);
        f.Button11->click();
        f.Button16->click();
        ASSERT_FALSE(f.sheetFailed);
        ASSERT_EQ(f.sougoukei, 94600);

        c.spoil(f);
        // Queued before the click, because the message comes up while the click is still being
        // handled.
        app.script.answer(c.fragment);
        const int beeps = app.script.beeps;
        f.Button16->click();
        EXPECT_TRUE(f.sheetFailed);
        EXPECT_EQ(app.script.beeps, beeps + 1);
        EXPECT_TRUE(app.script.shown.last().startsWith("見積書を作成できません。"))
            << app.script.shown.last().toStdString();
        // No figure of the half-built sheet stays.
        for (int r = 1; r < f.StringGrid6->rowCount(); ++r) EXPECT_EQ(f.StringGrid6->rowCells(r).join(""), "") << r;
        EXPECT_EQ(f.sougoukei, 0);
        EXPECT_EQ(f.syouhizeigaku, 0);
        // Put right, the sheet is built again at once.
        EXPECT_TRUE(f.Button16->enabled());
    }
}

TEST(SheetBuildRows, AnEmptyTaxRateCountsAsZeroWithANotice) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    // Starts from a failed state, so the check below shows that a successful build clears it.
    kit::editSheet(f, [](est::Sheet &s) { s.failed = true; });
    f.Edit51->setText("");
    f.Button11->click();
    app.script.answer("消費税率が空欄");
    f.Button16->click();
    EXPECT_FALSE(f.sheetFailed);
    EXPECT_EQ(f.Edit51->text(), "0");
    // The tax row stays, with amount 0, two rows above the total. The rounding works as with a
    // rate: 86,365 goes to 86,000.
    const int total = findRow(f.doc.sheet().rows, Name, kGrandTotal);
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, total), "86000");
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, total - 2), "0");
    EXPECT_EQ(f.sougoukei, 86000);
    EXPECT_EQ(f.syouhizeigaku, 0);
}

// ---- the breakdown rules on their own --------------------------------------

namespace {

// Lines are given with designated initializers, which must follow the order of these fields. The
// defaults describe a normal line of quantity 1 at 1,000 without further costs, so a test names
// only what it is about.
struct L {
    QString item, C = "101", name = "品", kind = "通常品";
    QString corrQty = "1", comp = "1000", subm = "1000";
    QString labour = "0", acc = "0", mount = "0", paint = "0", ceil = "0", cons = "0";
    QString cls = "";
};

// Calls the summary and breakdown steps directly on plain rows, without a window. Add all lines
// first, then build once: the build writes into the sheet and the result held here.
struct Estimate {
    model::Rows items, lines;
    Rows sheet;
    int treeCount = 0, lineCount = 0;
    BreakdownOptions opt;
    BreakdownResult out;

    explicit Estimate(const QStringList &names) {
        // Row 0 is the heading and items start at row 1; one empty row is left after the last.
        items.resize(size_t(names.size()) + 2, QStringList(21));
        for (int i = 0; i < names.size(); ++i) {
            QStringList &r = items[size_t(i) + 1];
            r[0] = "1";
            r[5] = names[i];
            // All rates at 100 percent, so amounts pass through unchanged unless a test lowers
            // one, as with column 13, the submitted rate of labour.
            for (int c = 8; c <= 15; ++c) r[c] = "100";
        }
        treeCount = int(names.size());
        sheet = kit::blankSheet(1);
    }
    void add(const L &l) {
        QStringList c(line::ColumnCount);
        const int n = ++lineCount;
        c[line::No] = QString::number(n);
        c[line::Item] = l.item;
        c[line::C] = l.C;
        c[line::O] = "01";
        c[line::Name] = l.name;
        c[line::Spec1] = "s";
        c[line::ConstClass] = l.cls;
        c[line::Kind] = l.kind;
        c[line::Price] = "500";
        c[line::Qty] = l.corrQty;
        c[line::Unit] = "ケ";
        c[line::CompRate] = "100";
        c[line::SubmRate] = "100";
        c[line::CorrQty] = l.corrQty;
        c[line::Labour] = l.labour;
        c[line::Accessory] = l.acc;
        c[line::Mounting] = l.mount;
        c[line::Painting] = l.paint;
        c[line::Ceiling] = l.ceil;
        c[line::Compressed] = l.comp;
        c[line::SubmUnitPrice] = l.subm;
        c[line::Submitted] = l.subm;
        c[line::Consumables] = l.cons;
        c[line::InputNo] = QString::number(n);
        // Keeps row 0 for the heading and two empty rows after the last line. The resize may move
        // the rows, so a reference into the lines does not outlive the next add.
        lines.resize(size_t(n) + 3, QStringList(line::ColumnCount));
        lines[size_t(n)] = c;
    }
    void build() {
        writeSummaryRows(sheet, items, treeCount);
        // The overhead and total rows are not written here, so their end is set by hand: one row
        // for each item and eight more. The first heading follows directly, at row 10 for one item
        // and row 11 for two.
        out.summaryEnd = treeCount + 8;
        writeBreakdown(sheet, items, treeCount, lines, lineCount, opt, out);
    }
    QString at(int col, int row) const { return cellAt(sheet, col, row).text(); }
    QStringList names(int from, int to) const {
        QStringList n;
        for (int r = from; r <= to; ++r) n << at(Name, r);
        return n;
    }
};

} // namespace

TEST(SheetBreakdown, KindsAndClientSuppliedDisplay) {
    Estimate e({"1.A"});
    e.add({.item = "1.A", .name = "撤去品", .kind = "撤去", .labour = "1000"});
    e.add({.item = "1.A", .name = "建築", .kind = "建築工事", .labour = "700", .acc = "50"});
    e.add({.item = "1.A", .name = "普通", .acc = "20"});
    e.build();
    // 撤去: price and amounts 0, the kind as remark; its labour reaches the labour row.
    EXPECT_EQ(e.at(Price, 11), "0");
    EXPECT_EQ(e.at(CompAmount, 11), "0");
    EXPECT_EQ(e.at(SubmAmount, 11), "0");
    EXPECT_EQ(e.at(Remark, 11), "撤去");
    EXPECT_EQ(e.at(Remark, 13), "");
    // 建築工事 adds to no cost sum: the accessory row holds 20, the labour row 1,000.
    EXPECT_EQ(e.names(10, 17),
              (QStringList{"1.A", "撤去品", "建築", "普通", "同上付属品", "労 務 費", "", "合　　計"}));
    EXPECT_EQ(e.at(SubmAmount, 14), "20");
    EXPECT_EQ(e.at(SubmAmount, 15), "1000");
    EXPECT_EQ(e.at(SubmAmount, 17), "2020");
    EXPECT_EQ(e.out.directSubm, 2020);

    // Client-supplied display: only labour and expenses keep submitted amounts.
    Estimate c({"1.A"});
    c.opt.clientSupplied = true;
    c.add({.item = "1.A", .name = "材", .acc = "20", .cons = "300"});
    c.add({.item = "1.A", .C = "301", .name = "工", .subm = "800"});
    c.build();
    EXPECT_EQ(c.names(10, 17), (QStringList{"1.A", "材", "同上付属品", "工", "雑材消耗品費", "", "合　　計", ""}));
    EXPECT_EQ((QStringList{c.at(SubmRate, 11), c.at(SubmUnitPrice, 11), c.at(SubmAmount, 11)}),
              (QStringList{"0", "0", "0"}));
    // The accessory row loses both its amounts, while the consumables row below keeps its
    // compressed 300 and loses only the submitted one.
    EXPECT_EQ(c.at(SubmAmount, 12), "0");
    EXPECT_EQ(c.at(CompAmount, 12), "0");
    EXPECT_EQ(c.at(SubmAmount, 13), "800");
    EXPECT_EQ(c.at(CompAmount, 14), "300");
    EXPECT_EQ(c.at(SubmAmount, 14), "0");
    EXPECT_EQ(c.at(SubmAmount, 16), "800");
}

TEST(SheetBreakdown, EmptySectionGivesWayAndAnnotationSwitchesClassesOff) {
    Estimate e({"1.親", "1-1.子"});
    // Level 2 makes the second item a child of the first, which has no lines of its own.
    e.items[2][0] = "2";
    e.opt.classShown = true;
    e.add({.item = "1-1.子", .name = "材", .cls = "天井"});
    // The empty amount does no harm on an annotation line; on a normal line it would end the build
    // with a conversion error.
    e.add({.item = "1-1.子", .C = "", .name = "※注記", .kind = "注釈行", .corrQty = "", .comp = ""});
    e.add({.item = "1-1.子", .name = "材2", .cls = "壁"});
    e.build();
    // Item 1 has no lines: its heading row is taken by item 2.
    EXPECT_EQ(e.at(RowKey, 11), "A2");
    EXPECT_EQ(e.at(Name, 11), "1-1.子");
    EXPECT_EQ(e.at(Serial, 11), "*1*");
    EXPECT_EQ(e.at(Spec, 12), "s <天井>");
    EXPECT_EQ(e.at(Name, 13), "※注記");
    EXPECT_EQ(e.at(Qty, 13), "");
    EXPECT_EQ(e.at(Spec, 14), "s "); // after the annotation line without classes
    EXPECT_TRUE(e.out.annotationMet);
    // No group end at the annotation line: one code group of two lines.
    EXPECT_EQ(e.names(15, 16), (QStringList{"", "合　　計"}));
    EXPECT_EQ(e.out.breakdownEnd, 16);
    EXPECT_EQ(e.at(ItemLink, 1), ""); // followed by a deeper item
    EXPECT_EQ(e.at(SubmAmount, 1), "0");
    EXPECT_EQ(e.at(ItemLink, 2), "1-1.子");
    EXPECT_EQ(e.at(Name, 2), " 1-1.子");

    // Kept with the upper levels shown.
    Estimate k({"1.親", "1-1.子"});
    k.items[2][0] = "2";
    k.opt.showParents = true;
    k.add({.item = "1-1.子", .name = "材"});
    k.build();
    // With the upper levels shown the empty item keeps its place: heading in row 11, an empty row,
    // its total in row 13, and the next heading in row 16.
    EXPECT_EQ(k.at(RowKey, 11), "A1");
    EXPECT_EQ(k.at(RowKey, 16), "A2"); // three rows after the place of its total
}

TEST(SheetBreakdown, MaterialsAndLabourApartWithPlaceholders) {
    Estimate e({"1.A"});
    e.opt.split = true;
    e.add({.item = "1.A", .C = "104", .name = "器具", .labour = "1000", .cons = "120"});
    e.add({.item = "1.A", .C = "301", .name = "配線工", .subm = "2000"});
    e.build();
    // Consumables close the material part. The labour row made from the device's own 1,000 opens
    // the labour part, ahead of the entered labour line.
    EXPECT_EQ(e.names(10, 14), (QStringList{"1.A", "器具", "雑材消耗品費", "", "労 務 費"}));
    EXPECT_EQ(e.names(15, 17), (QStringList{"配線工", "", "合　　計"}));
    EXPECT_EQ(e.out.breakdownEnd, 17);
}

TEST(SheetBreakdown, CompositePricesCarryTheItemCosts) {
    Estimate e({"1.A"});
    e.opt.composite = true;
    e.items[1][13] = "80"; // labour submitted rate
    e.add({.item = "1.A",
           .name = "器具",
           .corrQty = "2",
           .subm = "5000",
           .labour = "1000",
           .acc = "100",
           .mount = "50",
           .paint = "200",
           .cons = "30"});
    e.build();
    // The costs move into the line itself: 5,000 + 1,000 x 80 percent + 100 + 50 + 200 + 30 =
    // 6,180. The unit price follows from that sum, 6,180 / 2 = 3,090.
    EXPECT_EQ(e.at(SubmAmount, 11), "6180");
    EXPECT_EQ(e.at(SubmUnitPrice, 11), "3090");
    EXPECT_EQ(e.names(12, 13), (QStringList{"", "合　　計"})); // no automatic rows
    EXPECT_EQ(e.at(SubmAmount, 13), "6180");
    EXPECT_EQ(e.out.directSubm, 6180);
}

TEST(SheetBreakdown, ZeroQuantityAndBadCells) {
    Estimate e({"1.A"});
    e.add({.item = "1.A", .name = "零", .corrQty = "0", .comp = "0", .subm = "0"});
    e.add({.item = "1.A", .name = "壊", .comp = ""});
    // The breakdown writes straight into the sheet and lets the error pass through. The second
    // line's name is already written when its empty amount fails to convert.
    EXPECT_THROW(e.build(), txt::ConvertError);
    EXPECT_EQ(e.at(CompUnitPrice, 11), "0"); // quantity 0 shows unit price 0
    EXPECT_EQ(e.at(Name, 12), "壊");         // rows written so far stay
}

// The counterpart of the tests that hold the passes off: the totals must come out the same, and no
// placeholder or mark may be left for the user to see.
TEST(SheetBuildRows, WithThePassesTheTransientMarksAreGone) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    f.CheckBox17->setChecked(true);
    f.Button11->click();
    f.Button16->click();
    auto *g = f.StringGrid6;
    ASSERT_TRUE(g->visible());
    EXPECT_EQ(f.irow1, 10);
    EXPECT_EQ(f.sougoukei, 94600);
    EXPECT_EQ(f.syouhizeigaku, 8600);
    // The box shows the total with thousands separators, which are taken out before comparing.
    EXPECT_EQ(f.Edit55->text().remove(','), "94600");
    EXPECT_GT(f.sheetBottomRow, f.irow1);
    EXPECT_EQ(g->cell(Name, f.sheetBottomRow), "1-1.幹線");
    for (int r = 1; r < g->rowCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_NE(g->cell(Name, r), kPlaceholder);
        EXPECT_NE(g->cell(Serial, r), kEndMarkHeading);
        EXPECT_NE(g->cell(Serial, r), kEndMarkTotal);
        EXPECT_NE(g->cell(Work, r), kWorkMark);
    }
}

TEST(SheetBuildRows, AnAnnotationLineUnticksTheClassDisplayWithoutASecondBuild) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    withoutPasses(f);
    f.StringGrid1->setCell(line::Kind, 4, "注釈行");
    f.StringGrid1->setCell(line::Name, 4, "※注記");
    f.CheckBox1->setChecked(true);
    int builds = 0;
    // Wraps the sheet step to count its runs. The wrapper has to call run(), or the step would be
    // counted but not carried out.
    kit::onStep(f, TForm1::Step::Sheet, [&](const kit::Run &run) {
        ++builds;
        run();
    });
    f.Button11->click();
    f.Button16->click();
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(f.CheckBox1->checked());
    EXPECT_TRUE(f.StringGrid6->visible());
    // With classes shown the second specification is appended even when it is a single space,
    // hence two spaces after LED. Without them the same line reads "LED " with one, as in the test
    // by hand.
    EXPECT_EQ(f.StringGrid6->cell(Spec, 12), "LED  "); // classes shown before the annotation
    EXPECT_EQ(f.StringGrid6->cell(Name, 28), "※注記");
    // Unticking the box by hand while the sheet is shown still rebuilds it.
    f.CheckBox1->setChecked(true);
    // The annotation line is still there, so this build meets it again; the count of 2 shows that
    // no third build comes of it.
    EXPECT_EQ(builds, 2);
}

TEST(SheetBreakdown, SubtotalRowsAndTheConsumablesAdjustment) {
    Estimate e({"1.A"});
    e.opt.split = true;
    e.opt.subtotals = true;
    e.add({.item = "1.A", .C = "104", .name = "器具", .labour = "1000", .cons = "120"});
    e.add({.item = "1.A", .C = "301", .name = "配線工", .subm = "2000"});
    e.build();
    EXPECT_EQ(e.names(10, 19), (QStringList{"1.A", "器具", "雑材消耗品費", "小　　計", "", "労 務 費", "配線工",
                                            "小　　計", "", "合　　計"}));
    // 4,120 to 4,100: the consumables row gives 20.
    EXPECT_EQ(e.at(SubmAmount, 12), "100");
    // 1,000 for the device, 100 for consumables, 1,000 for its labour and 2,000 for the labour
    // line. Subtotal rows are shown but not added again.
    EXPECT_EQ(e.at(SubmAmount, 19), "4100");

    // Without rounding the labour row keeps 1,234.5 (summed half-even to 1,234) x 80 percent.
    Estimate n({"1.A"});
    n.opt.noRoundLabour = true;
    n.items[1][13] = "80";
    n.add({.item = "1.A", .name = "器具", .labour = "1234.5"});
    n.build();
    EXPECT_EQ(n.at(Name, 12), "労 務 費");
    EXPECT_EQ(n.at(SubmAmount, 12), "987.2");
    n.opt.noRoundLabour = false;
    // The copy keeps items and lines. Its sheet and result must be replaced, because the first
    // build has already written into both.
    Estimate m = n;
    m.sheet = kit::blankSheet(1);
    m.out = {};
    m.opt.noRoundLabour = false;
    m.build();
    EXPECT_EQ(m.at(SubmAmount, 12), "1000"); // 987.2: step 500, remainder 487.2
}

TEST(SheetBreakdown, LinesSharingTextsGetTheSpecificationAndUnitPriceOfTheirOwn) {
    // As the reader leaves them, lines of one material share their texts.
    const QString spec1 = "VVF", spec2 = "2.0", blank = " ", hidden = "隠蔽", exposed = "露出";
    Estimate e({"1.A"});
    e.opt.classShown = true;
    // The texts are held by reference so that the table entries refer to the same strings above,
    // which outlive it. This local type hides the sheet's own Row within the test.
    struct Row {
        const QString &spec2, &cls;
        QString kind, corrQty;
    };
    // Neighbouring lines differ in one respect at a time: class, class back again, kind, quantity,
    // then second specification. A text or price carried over from an earlier line with the same
    // strings would show up as a wrong entry.
    const Row rows[] = {
        {spec2, hidden, "通常品", "4"}, {spec2, exposed, "通常品", "3"}, {spec2, hidden, "通常品", "4"},
        {spec2, hidden, "注釈行", "1"}, {spec2, hidden, "通常品", "8"},  {blank, hidden, "通常品", "4"},
    };
    for (const Row &r : rows) {
        e.add({.item = "1.A", .kind = r.kind, .corrQty = r.corrQty});
        // Taken only after add, which resizes the lines and could leave an earlier reference
        // dangling.
        QStringList &l = e.lines[size_t(e.lineCount)];
        l[line::Spec1] = spec1;
        l[line::Spec2] = r.spec2;
        l[line::ConstClass] = r.cls;
    }
    e.build();
    QStringList specs, units;
    for (int r = 11; r <= 16; ++r) specs << e.at(Spec, r), units << e.at(CompUnitPrice, r);
    // The annotation line switches the classes off for itself and the lines after it.
    EXPECT_EQ(specs, (QStringList{"VVF 2.0<隠蔽>", "VVF 2.0<露出>", "VVF 2.0<隠蔽>", "VVF 2.0", "VVF 2.0", "VVF "}));
    // The compressed amount is 1,000 on each line, so the unit price shows whose quantity was
    // used: 1,000 / 4 = 250, 1,000 / 3, 1,000 / 8 = 125. The annotation line has none.
    EXPECT_EQ(units, (QStringList{"250", txt::realToStr(1000.0 / 3), "250", "", "125", "250"}));
}
