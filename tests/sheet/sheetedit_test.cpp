// Double-click editing of the estimate sheet: the rules that turn an entered
// value into a change of the estimate, and the double-click itself on a small
// estimate whose sheet is built, one case per row kind and column, each with
// the rebuilt sheet's figures worked out by hand.

#include "kit/kit.h"
#include "kit/document.h"
#include "kit/steps.h"
#include "platform/rounding.h"
#include "sheet/rows.h"
#include "sheet/sheetedit.h"
#include "kit/estimate.h"

#include <functional>
#include <gtest/gtest.h>

using namespace sheet;

// ---- rules --------------------------------------------------------------------

TEST(SheetEditRules, LineRatesFromEnteredValues) {
    // Columns 15 and 18 are rates, 16 and 19 unit prices, 17 and 20 amounts. An empty rate stands
    // for a refusal, so a row that expects a value must spell it out exactly as the rule returns
    // it.
    struct Case {
        int col;
        QString entered, price, qty, rate;
    };
    // A rate column returns the entry itself. A unit price is divided by the price, 900 / 1000 =
    // 90 %, so a quantity of 0 does not matter in column 19. An amount is divided by price times
    // quantity, 8000 / (1000 x 10) = 80 %, so a quantity of 0 leaves nothing to divide by. Rates
    // that do not come out even are kept to 15 significant digits, as 1000 / 1200 shows.
    const Case cases[] = {
        {15, "95", "1000", "10", "95"},   {18, "80.5", "", "", "80.5"}, // a rate needs no price
        {16, "900", "1000", "10", "90"},  {19, "1000", "1200", "0", "83.3333333333333"},
        {17, "9000", "1000", "10", "90"}, {20, "8000", "1000", "10", "80"},
        {20, "8000", "1000", "0", ""},                                   // no quantity
        {16, "900", "0", "10", ""},                                      // no unit price
        {17, "900", " ", "10", ""},       {15, "abc", "1000", "10", ""}, // no number
    };
    for (const Case &c : cases) {
        const auto r = sheetedit::lineRate(c.col, c.entered, c.price, c.qty);
        // The result is a variant: a refusal is recognised by its alternative, while std::get on a
        // refused entry would throw and so fail the test.
        if (c.rate.isEmpty())
            EXPECT_TRUE(std::holds_alternative<sheetedit::Refusal>(r)) << c.col << " " << c.entered.toStdString();
        else EXPECT_EQ(std::get<QString>(r), c.rate) << c.col << " " << c.entered.toStdString();
    }
}

// Going back from an amount takes two steps: first the yen that one percent is worth, 12000 / 100
// = 120, then the entered amount divided by it, 9000 / 120 = 75.
TEST(SheetEditRules, AmountsOfPerItemRowsBecomeItemRates) {
    // 圧縮率 100, 圧縮金額 12000: 9000 gives 75; 提出率 100, 提出金額 12000: 10000 gives 83.33...
    const auto k = sheetedit::amountPerRate("12000", "100");
    // Checked first because the std::get calls below throw when the pair was refused.
    ASSERT_TRUE(std::holds_alternative<double>(k));
    // The arguments are item row, then item column, but the resulting CellWrite holds the column
    // first: row 2, column 8 becomes {8, 2, ...}.
    auto c = std::get<est::Change>(sheetedit::itemRateFromAmount(2, 8, std::get<double>(k), "9000"));
    EXPECT_EQ(c.items, (std::vector<est::CellWrite>{{8, 2, "75"}}));
    EXPECT_TRUE(c.marksUnsaved);
    c = std::get<est::Change>(sheetedit::itemRateFromAmount(1, 9, std::get<double>(k), "10000"));
    EXPECT_EQ(c.items, (std::vector<est::CellWrite>{{9, 1, "83.3333333333333"}}));
    // A cancelled calculator changes nothing; an amount or rate of 0 cannot be turned back.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheetedit::itemRateFromAmount(1, 9, 120, "")));
    // Both halves of the pair must be non-zero numbers; an empty or blank text is refused just as
    // a 0 is.
    for (auto [a, r] : {std::pair<QString, QString>{"0", "100"}, {"1200", "0"}, {"", "100"}, {"1200", " "}})
        EXPECT_TRUE(std::holds_alternative<sheetedit::Refusal>(sheetedit::amountPerRate(a, r)));
    // A step-rounded submitted amount (1200 shown as 1000) is turned back
    // from the compressed pair; consumables and the compressed column keep
    // the shown pair, and so does a row whose compressed rate is 0.
    const sheetedit::ItemRateEntry paintSubm{18, 9, true}, paintComp{15, 8, true}, consumables{18, 15, false};
    // The compressed pair decides: 1200 / 100 = 12 yen per percent. The shown pair would give 10,
    // and a typed 400 would then become 40 % instead of 33.33 %.
    EXPECT_EQ(std::get<double>(sheetedit::itemAmountPerRate(paintSubm, "1000", "100", "1200", "100")), 12);
    // With a compressed rate of 0 that pair cannot be divided, so the result falls back to the
    // shown 1000 / 100 = 10.
    EXPECT_EQ(std::get<double>(sheetedit::itemAmountPerRate(paintSubm, "1000", "100", "1200", "0")), 10);
    // The compressed column is its own source: 900 / 100 = 9.
    EXPECT_EQ(std::get<double>(sheetedit::itemAmountPerRate(paintComp, "900", "100", "900", "100")), 9);
    // Same figures as the first painting case, but the entry's third field is false, so the shown
    // 1000 / 100 counts and the compressed pair is ignored.
    EXPECT_EQ(std::get<double>(sheetedit::itemAmountPerRate(consumables, "1000", "100", "1200", "100")), 10);
    // A shown amount of 0 refuses even though the compressed pair alone would have given 12.
    EXPECT_TRUE(
        std::holds_alternative<sheetedit::Refusal>(sheetedit::itemAmountPerRate(paintSubm, "0", "100", "1200", "100")));
    // A row text that is blank falls back to item row 1; a number is taken as it is.
    EXPECT_EQ(sheetedit::itemRowOf(" "), 1);
    EXPECT_EQ(sheetedit::itemRowOf("3"), 3);

    // A rateCol of 0 marks a name and column for which no entry may be found; the remaining fields
    // are then not compared.
    struct Entry {
        QString name;
        int col;
        int rateCol, itemCol;
        bool labour;
    };
    // Amount column 17 goes with rate column 15, and 20 with 18. The item column moves with it:
    // painting uses 8 for the compressed rate and 9 for the submitted one. A click on the rate
    // column itself, or a name that is no per-item row, gives no entry.
    const Entry entries[] = {
        {"塗 装 費", 17, 15, 8, true},       {"天井開口費", 20, 18, 11, true}, {"電 工 費", 17, 15, 12, true},
        {"雑材消耗品費", 20, 18, 15, false}, {"塗 装 費", 15, 0, 0, false},    {"照明", 17, 0, 0, false},
    };
    for (const Entry &e : entries) {
        // The last argument is the row name that has to be recognised as electrician's labour; it
        // equals the name in the third entry, which maps to item column 12.
        const auto got = sheetedit::itemRateEntry(e.name, e.col, "電 工 費");
        // Stops here on a mismatch, since the fields can be compared only when an entry exists.
        ASSERT_EQ(got.has_value(), e.rateCol != 0) << e.name.toStdString();
        if (got)
            EXPECT_EQ((std::tuple{got->rateCol, got->itemCol, got->labour}),
                      (std::tuple{e.rateCol, e.itemCol, e.labour}));
    }
}

// The arguments are heading row, visible rows and row count. The result is the row to put at the
// top of the grid, and it never drops below 1 in these cases.
TEST(SheetEditRules, SummaryNameScrollsToTheHeading) {
    // 30 rows, 20 visible: a heading at 10 comes to the top; one at 25 lies
    // within the last rows, so the top is 30 - 20 + 3; none found: the page.
    EXPECT_EQ(sheetedit::summaryScrollTop(10, 20, 30), 10);
    // Row 25 is past 30 - 20 = 10, the last top row that still fills the page, so the heading
    // itself cannot come to the top.
    EXPECT_EQ(sheetedit::summaryScrollTop(25, 20, 30), 13);
    // Heading 0 means not found; the result is then the number of visible rows, whatever the row
    // count.
    EXPECT_EQ(sheetedit::summaryScrollTop(0, 20, 60), 20);
    // 10 - 20 + 3 would be -7, so the result is held at 1, the first row below the title.
    EXPECT_EQ(sheetedit::summaryScrollTop(5, 20, 10), 1); // a grid shorter than a page
}

// Entries in the closing lines of the summary end up either in header fields or in settings. The
// name and column choose the target, then the entered text makes the change.
TEST(SheetEditRules, SummaryTailEntries) {
    // Four slots for extra expenses, two of them unused. The name stands in the first and third
    // slot on purpose, so that the cases show which of two equal names wins.
    const QString names[4] = {"交通費", "", "交通費", ""};
    using K = sheetedit::TailEntry;
    // A case fills header or settings, not both; the one left empty proves that nothing else is
    // written.
    struct Case {
        QString name;
        int col;
        QString entered;
        std::vector<est::HeaderWrite> header;
        std::vector<est::SettingWrite> settings;
    };
    using H = est::HeaderField;
    // A typed site expense or overhead also switches the rounding to manual, and a 0 is stored as
    // an empty text, which removes the typed amount. An extra line leaves the rounding alone: its
    // amount clears the percentage, because the line is either a yen line or a percentage line.
    // Column 18 writes a numeric factor to the settings instead.
    const Case cases[] = {
        {"現場雑費", 20, "50000", {{H::siteTyped, "50000"}, {H::rounding, "手動計算"}}, {}},
        {"現場雑費", 20, "0", {{H::siteTyped, ""}, {H::rounding, "手動計算"}}, {}},
        {"諸経費", 20, "7000", {{H::overheadTyped, "7000"}, {H::rounding, "手動計算"}}, {}},
        // the last line of that name
        {"交通費", 20, "30000", {{H::extra3Amount, "30000"}, {H::extra3Percent, ""}}, {}},
        {"交通費", 18, "80", {}, {{est::SettingField::sonota3, 80}}},
    };
    for (const Case &c : cases) {
        const auto e = sheetedit::tailEntry(c.name, c.col, names);
        // The entry is dereferenced on the next line, so a missing one has to end the test here.
        ASSERT_TRUE(e) << c.name.toStdString();
        const auto change = std::get<est::Change>(sheetedit::tailChange(*e, c.entered));
        EXPECT_EQ(change.header, c.header) << c.name.toStdString() << " " << c.col;
        EXPECT_EQ(change.settings, c.settings) << c.name.toStdString() << " " << c.col;
        EXPECT_TRUE(change.marksUnsaved);
        // Empty text is what a closed calculator leaves behind; it must differ from "0", which
        // does change the header.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(sheetedit::tailChange(*e, ""))); // cancelled
    }
    // The rate of the site expenses has no tail entry because the double-click leads to the
    // settings panel instead, as the built-sheet cases below show.
    EXPECT_FALSE(sheetedit::tailEntry("現場雑費", 18, names));
    EXPECT_FALSE(sheetedit::tailEntry("直接工事費", 20, names));
    // Text that is no number is refused, unlike the empty text above, which is passed over
    // silently.
    EXPECT_TRUE(std::holds_alternative<sheetedit::Refusal>(sheetedit::tailChange(K{K::ExtraFactor, 0}, "x")));
}

// ---- the double-click on a built sheet -------------------------------------------

namespace {

// Work items 1.電灯 > 1-1.幹線, and 2.動力. In 1-1 a device of 10 x 1000 with
// a painting cost of 120 a unit and accessories of 10 %; in 2 the same device
// (a like line), 5 units, and a lump sum of another code with the same name
// and price (merged with it into one sheet row), and a labour line.
//
// The built sheet (amounts by hand):
//   1 1.電灯 12000 (rolled up)   2 1-1.幹線 12200 / 12000   3 2.動力 26000
//   4 直接工事費 38200 / 38000   6 現場雑費 6 % 2280 + 300 rounding = 2580
//   7 諸経費 9 % 3420            9 総合計 44000 (step 1000)
//   12 heading 1-1   13 照明器具 10000   14 同上付属品 1000
//   15 塗 装 費 1200 / 1000 (step 1000)  17 合計 12200 / 12000
//   20 heading 2     21 照明器具 (merged, lines 2 and 3) 6000   22 配線工 20000
void smallEstimate(TForm1 &f) {
    // The three names become item rows 1 to 3, and the itemRow of each line below must agree with
    // this order.
    kit::items(f, {"1.電灯", "1-1.幹線", "2.動力"});
    // Level 2 in column 0 puts 1-1.幹線 under 1.電灯, which is why sheet row 1 shows a sum rolled up
    // from row 2.
    f.StringGrid7->setCell(0, 2, "2");
    // The first two lines share every part of their code and are like lines, so a rate given to
    // one reaches the other. The third differs in O: it stays out of such changes, yet merges with
    // the second on the sheet, 5 + 1 = 6 units.
    kit::lines(f, {
                      {.item = "1-1.幹線",
                       .name = "照明器具",
                       .price = "1000",
                       .unit = "台",
                       .factor = "",
                       .C = "120",
                       .qty = "10",
                       .itemRow = 2},
                      {.item = "2.動力",
                       .name = "照明器具",
                       .price = "1000",
                       .unit = "台",
                       .factor = "",
                       .C = "120",
                       .qty = "5",
                       .itemRow = 3},
                      {.item = "2.動力",
                       .name = "照明器具",
                       .price = "1000",
                       .unit = "式",
                       .factor = "",
                       .C = "120",
                       .O = "02",
                       .qty = "1",
                       .itemRow = 3},
                      {.item = "2.動力",
                       .name = "配線工",
                       .price = "20000",
                       .unit = "式",
                       .factor = "",
                       .C = "301",
                       .qty = "1",
                       .itemRow = 3},
                  });
    // Painting and accessories are set on the first line only: 120 x 10 = 1200 and 10 % of 10000 =
    // 1000. This gives rows 14 and 15 to the first heading and none to the second.
    f.StringGrid1->setCell(line::PaintingUnit, 1, "120");
    f.StringGrid1->setCell(line::AccessoryRate, 1, "10");
    kit::current(f, "1.電灯", 1);
    f.Button11->click();
    f.Button16->click();
    // Cleared last, after the edits and the build, so that a kidou of 1 in a test can come only
    // from the action under test.
    kit::setUnsaved(f, false);
}

// The row is searched in the document and the cell read from the grid, so both must number their
// rows alike. Looking it up on each call keeps a check valid when a rebuild moves the row.
int rowNamed(TForm1 &f, const QString &name) { return findRow(f.doc.sheet().rows, Name, name); }
QString sheetCell(TForm1 &f, int col, const QString &rowName) { return f.StringGrid6->cell(col, rowNamed(f, rowName)); }
// Column c of the lines, in code order of the fixture (the build keeps it).
QStringList lineColumn(TForm1 &f, int c) { return kit::column(f.StringGrid1, c, f.st1count); }

// The calculator returns `v` through "貼付" and "入力"; "" closes it.
int calculator(const QString &v) {
    // No button is pressed on this path; the modal result alone tells the caller that the entry
    // was cancelled.
    if (v.isEmpty()) return ui::mrCancel;
    dentakukun->Edit1->setText(v);
    dentakukun->Button116->click();
    dentakukun->Button1->click();
    return ui::mrOk;
}

} // namespace

// Each case has its own app and estimate, so no case depends on what an earlier one changed, and
// new ones can be added anywhere in the table.
TEST(SheetDoubleClick, EveryRowKindAndColumn) {
    // A null answer means that the click must open no dialog at all. The check runs after the
    // double-click has returned, when the sheet is already rebuilt.
    struct Case {
        const char *what;
        int row; // sheet row as built (see smallEstimate)
        int col;
        std::function<void(kit::App &, TForm1 &)> answer; // the entries the user makes
        std::function<void(TForm1 &)> check;              // the estimate and the rebuilt sheet
        bool marks = true;                                // the estimate is unsaved afterwards
    };
    // The value is captured by copy in both lambdas because they run long after this call has
    // returned: the outer one when the case starts, the inner one when the calculator opens.
    auto calc = [](QString v) {
        return
            [v](kit::App &a, TForm1 &) { a.script.onModal("Tdentakukun", [v](ui::Form &) { return calculator(v); }); };
    };
    const Case cases[] = {
        {"summary quantity", 2, 11,
         [](kit::App &a, TForm1 &) {
             a.script.onModal("TForm3", [](ui::Form &) {
                 Form3->Edit1->setText("3");
                 Form3->Button14->click();
                 return ui::mrOk;
             });
         },
         [](TForm1 &f) {
             // The quantity belongs to the work item, column 19 of its row, and not to a line; the
             // sheet shows it only after the rebuild.
             EXPECT_EQ(f.StringGrid7->cell(19, 2), "3");
             EXPECT_EQ(f.StringGrid6->cell(Qty, 2), "3");
             EXPECT_EQ(f.StringGrid6->cell(SubmUnitPrice, 2), "12000");
             EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 2), "36000");
             EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 1), "36000"); // the parent follows
             // 62000 direct, 3720 + 5580: 71300 rounds to 71000 in the site expenses.
             EXPECT_EQ(sheetCell(f, SubmAmount, kSiteExpenses), "3420");
             // 62000 + 3420 + 5580 = 71000: the 300 taken off by the rounding are missing from the
             // site expenses, so the column still adds up.
             EXPECT_EQ(sheetCell(f, SubmAmount, kGrandTotal), "71000");
         }},
        {"summary quantity 0 counts as 1", 3, 11,
         [](kit::App &a, TForm1 &) {
             a.script.onModal("TForm3", [](ui::Form &) {
                 Form3->Edit1->setText("0");
                 Form3->Button14->click();
                 return ui::mrOk;
             });
         },
         [](TForm1 &f) { EXPECT_EQ(f.StringGrid7->cell(19, 3), "1"); }},
        {"summary unit", 2, 13,
         [](kit::App &a, TForm1 &) {
             a.script.onModal("TForm6", [](ui::Form &) {
                 Form6->ComboBox6->pick(Form6->ComboBox6->items().indexOf("台"));
                 return ui::mrOk;
             });
         },
         [](TForm1 &f) {
             EXPECT_EQ(f.StringGrid7->cell(20, 2), "台");
             EXPECT_EQ(f.StringGrid6->cell(Unit, 2), "台");
         }},
        {"painting compressed amount to its rate", 15, 17, calc("900"),
         [](TForm1 &f) {
             // The row has 1200 at 100 %, or 12 yen per percent, so 900 gives 75.
             EXPECT_EQ(f.StringGrid7->cell(8, 2), "75");
             EXPECT_EQ(sheetCell(f, CompAmount, kPainting), "900");
             // 10000 for the lights, 1000 for accessories and now 900 for painting.
             EXPECT_EQ(f.StringGrid6->cell(CompAmount, 2), "11900");
         }},
        // The rebuilt row shows the amount typed, as far as its step rounding
        // allows: the rate is taken from the item's painting sum 1200 (not
        // from the 1000 shown), and it applies once.
        {"painting submitted amount to its rate", 15, 20, calc("400"),
         [](TForm1 &f) {
             // 400 / 12. Taken from the shown 1000 it would be 40 %, and the rebuilt row would
             // show 480 instead of 400.
             EXPECT_EQ(f.StringGrid7->cell(9, 2), "33.3333333333333");
             // The painting sum on the line stays at 1200. Were the rate worked into it as well,
             // the rebuilt sheet would apply it a second time.
             EXPECT_EQ(lineColumn(f, line::Painting).first(), "1200");
             EXPECT_EQ(sheetCell(f, CompAmount, kPainting), "1200");
             EXPECT_EQ(sheetCell(f, SubmAmount, kPainting), "400");
             EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 2), "11400");
         }},
        {"painting submitted amount of another step", 15, 20, calc("9000"),
         [](TForm1 &f) {
             // 9000 / 12 = 750: a rate above 100 % is accepted.
             EXPECT_EQ(f.StringGrid7->cell(9, 2), "750");
             EXPECT_EQ(sheetCell(f, SubmAmount, kPainting), "9000");
         }},
        {"painting submitted amount within the step rounding", 15, 20, calc("1250"),
         [](TForm1 &f) { EXPECT_EQ(sheetCell(f, SubmAmount, kPainting), "1000"); }},
        {"painting rate in the entry form's rate mode", 15, 15,
         [](kit::App &a, TForm1 &) {
             // Edit24 tells what the form is editing: 35 for this rate, 12 for a unit price and 8
             // for a specification in the cases further down. Edit34 carries the item row, so the
             // rate lands on 1-1.幹線.
             a.script.onModal("TForm2", [](ui::Form &) {
                 EXPECT_EQ(Form2->Edit24->text(), "35");
                 EXPECT_EQ(Form2->Edit25->text(), "塗 装 費");
                 EXPECT_EQ(Form2->Edit34->text(), "2");
                 EXPECT_TRUE(Form2->Panel32->visible());
                 EXPECT_TRUE(Form2->Edit26->enabled());
                 EXPECT_FALSE(Form2->Edit32->enabled());
                 Form2->Edit31->setText("90");
                 Form2->Button14->click();
                 return ui::mrOk;
             });
         },
         [](TForm1 &f) {
             EXPECT_EQ(f.StringGrid7->cell(8, 2), "90");
             // Only the clicked item gets the rate; its neighbour in row 3 keeps 100.
             EXPECT_EQ(f.StringGrid7->cell(8, 3), "100");
             // 90 % of 1200, without step rounding in the compressed column.
             EXPECT_EQ(sheetCell(f, CompAmount, kPainting), "1080");
             // The form is one shared object, so the field locked for the rate mode has to be open
             // again for the next ordinary entry.
             EXPECT_TRUE(Form2->Edit32->enabled());
             EXPECT_FALSE(Form2->Panel31->visible());
         }},
        {"site expenses typed", 6, 20, calc("5000"),
         [](TForm1 &f) {
             // A typed amount is held in the header field, and the rounding becomes manual so that
             // the total no longer pushes its difference into this line.
             EXPECT_EQ(f.Edit23->text(), "5000");
             EXPECT_EQ(f.ComboBox35->text(), "手動計算");
             EXPECT_EQ(sheetCell(f, SubmAmount, kSiteExpenses), "5000");
             EXPECT_EQ(sheetCell(f, Remark, kSiteExpenses), kManualValue);
             EXPECT_EQ(sheetCell(f, SubmAmount, kGrandTotal), "46420"); // 38000 + 5000 + 3420, not rounded
         }},
        {"overhead 0 removes the typed amount", 7, 20, calc("0"),
         [](TForm1 &f) {
             EXPECT_EQ(f.Edit24->text(), "");
             EXPECT_EQ(f.ComboBox35->text(), "手動計算");
             // 38000 + 2280 + 3420. With manual rounding the site expenses lose the 300 they had
             // received to reach 44000, and the overhead is again its 9 %.
             EXPECT_EQ(sheetCell(f, SubmAmount, kGrandTotal), "43700");
         }},
        {"site-expense rate in the settings panel", 6, 18, nullptr,
         [](TForm1 &f) {
             // The rate is not entered on the sheet: the click opens the panel at the field that
             // holds it, and nothing is changed yet, hence the false below.
             EXPECT_TRUE(f.Panel23->visible());
             EXPECT_TRUE(f.Edit19->focused());
         },
         false},
        {"line compressed rate", 13, 15, calc("95"),
         [](TForm1 &f) {
             // The third line has the same name and price but another code, so it keeps 100.
             EXPECT_EQ(lineColumn(f, line::CompRate), (QStringList{"95", "95", "100", "100"})); // and its like line
             EXPECT_EQ(f.StringGrid6->cell(CompAmount, 13), "9500");
         }},
        {"line submitted amount to its rate", 13, 20, calc("8000"),
         [](TForm1 &f) {
             // 8000 of 10 x 1000 is 80 %, and the rate goes to the like line as well, although the
             // amount was typed for one line only.
             EXPECT_EQ(lineColumn(f, line::SubmRate), (QStringList{"80", "80", "100", "100"}));
             EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 13), "8000");
         }},
        {"line unit price in the entry form, like lines follow", 13, 14,
         [](kit::App &a, TForm1 &) {
             a.script.onModal("TForm2", [](ui::Form &) {
                 EXPECT_EQ(Form2->Edit24->text(), "12");
                 EXPECT_EQ(Form2->Edit21->text(), "1");
                 EXPECT_EQ(Form2->Edit9->text(), "10");
                 Form2->Edit11->setText("1200");
                 Form2->Button14->click();
                 return ui::mrOk;
             });
         },
         [](TForm1 &f) {
             EXPECT_EQ(lineColumn(f, line::Price), (QStringList{"1200", "1200", "1000", "20000"}));
             EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 13), "12000");
         }},
        {"line specification in the entry form, like lines keep their price", 13, 8,
         [](kit::App &a, TForm1 &) {
             a.script.answer("単価違い", ui::mbYes); // the like line now has another price
             a.script.onModal("TForm2", [](ui::Form &) {
                 // Mode 8 comes from a click on the specification column. The price is changed
                 // here too, but now it stays with the clicked line.
                 EXPECT_EQ(Form2->Edit24->text(), "8");
                 Form2->Edit11->setText("1500");
                 Form2->Button14->click();
                 return ui::mrOk;
             });
         },
         [](TForm1 &f) {
             EXPECT_EQ(lineColumn(f, line::Price), (QStringList{"1500", "1000", "1000", "20000"}));
         }},
        {"merged row name shows the per-item view", 21, 7, nullptr,
         [](TForm1 &f) {
             // The click leaves the sheet for the per-item view, with the item current and its
             // first matching line scrolled to the top.
             EXPECT_EQ(f.buttonsw, 0);
             EXPECT_TRUE(f.StringGrid5->visible());
             EXPECT_EQ(f.Label18->caption(), "2.動力");
             EXPECT_EQ(f.StringGrid5->cell(line::Name, f.StringGrid5->topRow()), "照明器具");
         },
         false},
        {"heading shows the per-item view", 12, 7, nullptr,
         [](TForm1 &f) {
             EXPECT_TRUE(f.StringGrid5->visible());
             EXPECT_EQ(f.Label18->caption(), "1-1.幹線");
         },
         false},
        {"group accessory row refuses", 14, 17,
         [](kit::App &a, TForm1 &) { a.script.answer("材料表示へ戻って付属率を変更してください！"); },
         [](TForm1 &f) {
             // The row sums up the accessories of a line, so the amount is refused with a message
             // and the rates behind it stay as they were.
             EXPECT_EQ(lineColumn(f, line::AccessoryRate), (QStringList{"10", "0", "0", "0"}));
         },
         false},
        {"summary name goes to the item's breakdown", 3, 7, nullptr,
         [](TForm1 &f) {
             EXPECT_EQ(f.koumokumei, "2.動力");
             EXPECT_EQ(f.Label18->caption(), "2.動力");
             // The number of visible rows depends on the height the grid really has, so the
             // expected top row is worked out from it and not written as a constant; 20 is the
             // heading of 2.動力.
             const int visible =
                 int(txt::roundHalfEven(double(f.StringGrid6->height()) / f.StringGrid6->defaultRowHeight()));
             EXPECT_EQ(f.StringGrid6->topRow(), sheetedit::summaryScrollTop(20, visible, f.StringGrid6->rowCount()));
         },
         false},
        {"title row", 0, 7, nullptr, [](TForm1 &) {}, false},
        {"direct-cost row", 4, 20, nullptr, [](TForm1 &) {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kit::App app;
        TForm1 &f = *Form1;
        smallEstimate(f);
        // The row numbers in the table hold only for this layout. A change to the fixture that
        // moves rows stops here and not in some misleading check later.
        ASSERT_EQ(f.StringGrid6->cell(Name, 21), "照明器具");
        ASSERT_EQ(sheetCell(f, SubmAmount, kGrandTotal), "44000");
        // The answers must be in place before the click, because the dialogs run inside the
        // double-click and it returns only after they are closed.
        if (c.answer) c.answer(app, f);
        f.StringGrid6->userDoubleClick(c.col, c.row);
        c.check(f);
        EXPECT_EQ(f.kidou, c.marks ? 1 : 0);
        // The calculator hands its figure over through this field of Form3. Text left in it could
        // be taken for the entry of a later click.
        EXPECT_TRUE(Form3->Edit1->text().isEmpty());
        app.script.verifyDone();
    }
}

// A merged row stands for several lines: a double-click on any of its
// columns, the rates and amounts included, shows them in the per-item view
// and opens no entry (the kit fails on a form it was not told of). A drag
// down a rate column over it still gives the rate to every line behind it.
TEST(SheetDoubleClick, AMergedRowShowsItsLinesWhateverTheColumn) {
    // The name column 7 is covered by the table above; these are the other columns, including
    // those that would open a calculator, keypad or dialog on an unmerged row.
    for (const int col : {8, 11, 13, 14, 15, 16, 17, 18, 19, 20}) {
        SCOPED_TRACE(col);
        kit::App app;
        TForm1 &f = *Form1;
        smallEstimate(f);
        // Makes sure that row 21 really is merged, as otherwise the loop would be testing ordinary
        // line entries.
        ASSERT_EQ(f.StringGrid6->cell(MergeMark, 21), kMergeMark);
        const auto lines = f.StringGrid1->rows();
        f.StringGrid6->userDoubleClick(col, 21);
        EXPECT_EQ(f.buttonsw, 0);
        EXPECT_TRUE(f.StringGrid5->visible());
        EXPECT_EQ(f.Label18->caption(), "2.動力");
        EXPECT_EQ(f.StringGrid5->cell(line::Name, f.StringGrid5->topRow()), "照明器具");
        // Compared with the copy taken before the click: showing the lines must not alter them.
        EXPECT_EQ(f.StringGrid1->rows(), lines);
        EXPECT_EQ(f.kidou, 0);
        app.script.verifyDone();
    }
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    app.script.onModal("Tdentakukun", [](ui::Form &) { return calculator("90"); });
    f.StringGrid6->userPress(ui::MouseButton::Left, SubmRate, 21);
    f.StringGrid6->userRelease(ui::MouseButton::Left, SubmRate, 22);
    EXPECT_EQ(lineColumn(f, line::SubmRate), (QStringList{"90", "90", "90", "90"}));
    // 90 % of the merged 6000, since both lines behind the row received the rate.
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, 21), "5400");
    EXPECT_EQ(f.kidou, 1);
    app.script.verifyDone();
}

// One case for each kind of dialog. Closing it must leave the items, the lines, the typed amounts,
// the rounding and the unsaved mark untouched.
TEST(SheetDoubleClick, CancelledEntriesChangeNothing) {
    struct Case {
        const char *what;
        int row, col;
        const char *form;
    };
    const Case cases[] = {
        {"keypad", 2, 11, "TForm3"},
        {"unit dialog", 2, 13, "TForm6"},
        {"site expenses", 6, 20, "Tdentakukun"},
        {"painting amount", 15, 17, "Tdentakukun"},
        {"line rate", 13, 18, "Tdentakukun"},
        {"line amount", 13, 17, "Tdentakukun"},
        {"entry form", 13, 14, "TForm2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kit::App app;
        TForm1 &f = *Form1;
        smallEstimate(f);
        // Gives the field a known empty value, so that the check after the click shows whether a
        // cancelled entry wrote to it.
        f.Edit23->setText("");
        const auto items = f.StringGrid7->rows();
        const auto lines = f.StringGrid1->rows();
        int builds = 0;
        kit::onStep(f, TForm1::Step::Sheet, [&](const kit::Run &run) {
            ++builds;
            run();
        });
        app.script.onModal(c.form, [](ui::Form &form) {
            // The keypad is left through its own button, so the code behind that button runs too;
            // the other forms are closed by the modal result alone.
            if (form.className() == "TForm3") Form3->Button23->click();
            return ui::mrCancel;
        });
        f.StringGrid6->userDoubleClick(c.col, c.row);
        EXPECT_EQ(f.StringGrid7->rows(), items);
        EXPECT_EQ(f.StringGrid1->rows(), lines);
        EXPECT_EQ(f.Edit23->text(), "");
        // Still automatic: a typed site expense would have switched this to manual.
        EXPECT_EQ(f.ComboBox35->text(), "丸め自動");
        EXPECT_EQ(f.kidou, 0);
        app.script.verifyDone();
    }
}

TEST(SheetDoubleClick, ExtraExpenseLines) {
    kit::App app;
    TForm1 &f = *Form1;
    // The name and percentage have to be set before the fixture builds the sheet, or the summary
    // would have no such line.
    f.Edit32->setText("交通費");
    f.Edit36->setText("5");
    smallEstimate(f);
    // 5 % of 38000.
    ASSERT_EQ(sheetCell(f, SubmAmount, "交通費"), "1900");

    // Its percentage is kept in the settings panel.
    f.StringGrid6->userDoubleClick(SubmRate, rowNamed(f, "交通費"));
    // As long as the line is a percentage, a click on its rate leads to the panel, at the field
    // that holds this percentage.
    EXPECT_TRUE(f.Panel23->visible());
    EXPECT_TRUE(f.Edit36->focused());
    // Put away so that the next double-click starts from the plain sheet.
    f.Panel23->hide();

    // A typed amount turns it into a yen line.
    app.script.onModal("Tdentakukun", [](ui::Form &) { return calculator("30000"); });
    f.StringGrid6->userDoubleClick(SubmAmount, rowNamed(f, "交通費"));
    // The amount and the percentage exclude each other: writing the one empties the other, and the
    // line is then shown at a rate of 100.
    EXPECT_EQ(f.Edit40->text(), "30000");
    EXPECT_EQ(f.Edit36->text(), "");
    EXPECT_EQ(sheetCell(f, SubmAmount, "交通費"), "30000");
    EXPECT_EQ(sheetCell(f, SubmRate, "交通費"), "100");
    EXPECT_EQ(f.kidou, 1);

    // Its column 18 is then the compressed factor.
    app.script.onModal("Tdentakukun", [](ui::Form &) { return calculator("80"); });
    f.StringGrid6->userDoubleClick(SubmRate, rowNamed(f, "交通費"));
    // The same cell now has another meaning: the factor lowers only the compressed amount, 80 % of
    // 30000 = 24000.
    EXPECT_EQ(f.sonota[0], 80);
    EXPECT_EQ(sheetCell(f, CompAmount, "交通費"), "24000");
    EXPECT_EQ(sheetCell(f, SubmRate, "交通費"), "80");
}

// A sheet row knows its line by the order of the build. The entry form must find that same line
// when the grid shows another order.
TEST(SheetDoubleClick, TheEntryFormEditsTheLineClickedWhateverTheOrderShown) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    // The lines shown in input order, which runs the other way round.
    for (int r = 1; r <= 4; ++r) f.StringGrid1->setCell(line::InputNo, r, QString::number(5 - r));
    f.Button48Click();
    // Proves that the order really changed. Taking line number 1 straight from the grid would now
    // edit the labour line.
    ASSERT_EQ(f.StringGrid1->cell(line::Name, 1), "配線工");

    app.script.onModal("TForm2", [](ui::Form &) {
        Form2->Edit11->setText("1300");
        Form2->Button14->click();
        return ui::mrOk;
    });
    f.StringGrid6->userDoubleClick(Price, 13);
    // Each line is collected as item, name and price and then sorted, so the comparison does not
    // depend on the order the grid is left in.
    QStringList prices;
    for (int r = 1; r <= 4; ++r)
        prices << f.StringGrid1->cell(line::Item, r) + " " + f.StringGrid1->cell(line::Name, r) + " " +
                      f.StringGrid1->cell(line::Price, r);
    prices.sort();
    // The clicked line and its like line take 1300; the 1000 belongs to the line of the other
    // code, which keeps its price.
    EXPECT_EQ(prices, (QStringList{"1-1.幹線 照明器具 1300", "2.動力 照明器具 1000", "2.動力 照明器具 1300",
                                   "2.動力 配線工 20000"}));
}

TEST(SheetDoubleClick, ANumberThatCannotBeTurnedBackIsRefused) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    // A painting row whose compressed rate is 0 has no amount per rate.
    f.StringGrid7->setCell(8, 2, "0");
    // The sheet has to be built again with the rate of 0 before the click, because the refusal
    // comes from the figures shown in the row.
    f.Button16->click();
    kit::setUnsaved(f, false);
    const auto items = f.StringGrid7->rows();
    app.script.answer("率に換算できません");
    f.StringGrid6->userDoubleClick(CompAmount, rowNamed(f, kPainting));
    // A refusal writes nothing: the rate stays 0 and the estimate does not count as changed.
    EXPECT_EQ(f.StringGrid7->rows(), items);
    EXPECT_EQ(f.kidou, 0);
    EXPECT_GE(app.script.beeps, 1);
}

// The entries are valid numbers; it is the estimate calculated from them that grows too large. The
// correction must then be dropped as a whole, with a message naming the figure concerned.
TEST(SheetDoubleClick, ACorrectionPastFifteenDigitsIsRefused) {
    // The figure entered with the calculator's digit keys, or on the keypad.
    auto calc = [](QString v) {
        return [v](kit::App &a) {
            a.script.onModal("Tdentakukun", [v](ui::Form &) {
                Tdentakukun &d = *dentakukun;
                // Each digit is matched with the button that bears it as caption, so the test does
                // not rely on which button number stands for which digit.
                for (const QChar k : v)
                    for (ui::Button *b : {d.Button70, d.Button71, d.Button72, d.Button75, d.Button76, d.Button77,
                                          d.Button79, d.Button103, d.Button104, d.Button107})
                        if (b->caption() == QString(k)) b->click();
                d.Button1->click(); // "入力"
                // The full figure must have arrived, or a digit lost on the way would let the case
                // pass the limit unnoticed.
                EXPECT_EQ(Form3->Edit1->text(), v);
                return ui::mrOk;
            });
        };
    };
    // The text in told is only a part of the message: it names the line, item or expense whose
    // figure became too long, which need not be the one typed. A submission rate, for instance, is
    // reported for its accessories.
    const struct {
        const char *what;
        int row, col;
        std::function<void(kit::App &)> answer;
        const char *told;
    } cases[] = {
        // 10^15 yen for 10 lights at 1,000: a rate of 10^13 %.
        {"line submitted amount", 13, 20, calc("1000000000000000"), "明細 1行目「照明器具」の提出金額"},
        {"line submitted unit price", 13, 19, calc("100000000000000"), "明細 1行目「照明器具」の提出金額"},
        {"line submission rate", 13, 18, calc("100000000000000"), "明細 1行目「照明器具」の付属品費"},
        {"painting submitted amount", 15, 20, calc("1000000000000000"), "見積書 2行目「1-1.幹線」の提出金額"},
        {"site expenses typed", 6, 20, calc("1000000000000000"), "「現場雑費」の提出金額"},
        {"summary quantity on the keypad", 2, 11,
         [](kit::App &a) {
             a.script.onModal("TForm3", [](ui::Form &) {
                 Form3->Button1Click(Form3->Button1);
                 // A 1 and eleven zeros make 10^11 units; at 12000 each that is 1.2 x 10^15, a
                 // figure of 16 digits.
                 for (int i = 0; i < 11; ++i) Form3->Button10->click(); // "0"
                 EXPECT_EQ(Form3->Edit1->text(), "100000000000");
                 Form3->Button14->click();
                 return ui::mrOk;
             });
         },
         "見積書 2行目「1-1.幹線」の"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        kit::App app;
        TForm1 &f = *Form1;
        smallEstimate(f);
        // Copies of all that a correction could touch, taken before the click, so that a change
        // applied halfway would show up in one of them.
        const auto lines = f.StringGrid1->rows();
        const auto items = f.StringGrid7->rows();
        const auto sheet = f.StringGrid6->rows();
        const QString site = f.Edit23->text();
        c.answer(app);
        app.script.answer(QStringLiteral("15桁を超えます"));
        f.StringGrid6->userDoubleClick(c.col, c.row);
        // Taking the last message of an empty list is not allowed, so the test stops here if
        // nothing was shown.
        ASSERT_FALSE(app.script.shown.isEmpty());
        EXPECT_TRUE(app.script.shown.last().contains(QString::fromUtf8(c.told))) << app.script.shown.last().toStdString();
        EXPECT_EQ(f.StringGrid1->rows(), lines);
        EXPECT_EQ(f.StringGrid7->rows(), items);
        EXPECT_EQ(f.StringGrid6->rows(), sheet);
        EXPECT_EQ(f.Edit23->text(), site);
        // The total has to be the old one too, which shows that the sheet was not left with
        // figures from the refused estimate.
        EXPECT_EQ(sheetCell(f, SubmAmount, kGrandTotal), "44000");
        app.script.verifyDone();
    }
}

// The estimate sheet shows the document's rows and never writes them: a cell
// and a row count written through it, as the user's edits, reach the
// document as changes of the sheet.
TEST(SheetView, EditsReachTheDocumentAsChanges) {
    kit::App app;
    TForm1 &f = *Form1;
    int sheetChanges = 0;
    // Counts the applied changes that carry a sheet part. The change pointer is tested first, as a
    // notice may come without one.
    const int id = f.session.listen([&](const est::Notice &n) {
        if (n.step == est::Notice::Step::Apply && n.change && n.change->sheet) ++sheetChanges;
    });
    f.StringGrid6->setRowCount(40);
    f.StringGrid6->setCell(sheet::Remark, 37, "備考");
    // The listener refers to a local counter that is destroyed before the app, so it has to be
    // removed while the counter still exists.
    f.session.unlisten(id);
    // One change for the row count and one for the cell; the two writes are neither joined nor
    // reported twice.
    EXPECT_EQ(sheetChanges, 2);
    EXPECT_EQ(f.doc.sheet().rows.size(), 40u);
    EXPECT_EQ(f.StringGrid6->rowCount(), 40);
    EXPECT_EQ(sheet::textAt(f.doc.sheet().rows, sheet::Remark, 37), "備考");
    EXPECT_EQ(f.StringGrid6->cell(sheet::Remark, 37), "備考");
    // After both edits the grid still displays the rows of the document and has not gone over to
    // cells of its own.
    EXPECT_TRUE(f.StringGrid6->showsRows());
}
