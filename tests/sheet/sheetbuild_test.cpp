// "見積書表示" as the workspace, the line entry and the files rely on it: its
// two refusals, the repricing whole view it runs from the other views, the
// state it leaves, and the end it makes on a duplicate-price conflict.

#include "kit/kit.h"
#include "kit/estimate.h"
#include "kit/steps.h"

#include <gtest/gtest.h>

using namespace line;

namespace {

// Counts the recalculations and notes whether the sheet stayed visible meanwhile.
struct RecalcWatch {
    int runs = 0;
    bool sheetKeptVisible = true;
    explicit RecalcWatch(TForm1 &f) {
        kit::onStep(f, TForm1::Step::Recalc, [this, &f](const kit::Run &run) {
            ++runs;
            if (!f.sheetKeptShown) sheetKeptVisible = false;
            run();
        });
    }
};

} // namespace

TEST(SheetBuild, RefusesWithoutWorkItemOrLines) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}});
    kit::current(f, "", 0);
    f.Button11->click();
    const int before = app.script.beeps;

    app.script.answer("項目を入力してください！");
    f.Button16->click();
    EXPECT_EQ(app.script.beeps, before + 1);
    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_FALSE(f.StringGrid6->visible());

    kit::current(f, "1.A", 1);
    f.StringGrid1->setCell(Name, 1, " ");
    app.script.answer("データーを入力してください！");
    f.Button16->click();
    EXPECT_EQ(app.script.beeps, before + 2);
    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_FALSE(f.StringGrid6->visible());
    EXPECT_EQ(f.Button12->caption(), "全体表示");
}

TEST(SheetBuild, FromTheItemViewRepricesAndShowsTheSheet) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    f.StringGrid7->setCell(19, 2, "3");
    f.StringGrid7->setCell(20, 2, "台");
    kit::lines(f, {{.item = "2.B", .name = "b", .C = "102", .itemRow = 2}, {.item = "1.A", .name = "a", .C = "101"}});
    kit::current(f, "1.A", 1);
    f.Button11->click();
    RecalcWatch watch(f);

    f.Button16->click();
    EXPECT_EQ(watch.runs, 1);
    EXPECT_TRUE(watch.sheetKeptVisible);
    EXPECT_FALSE(f.sheetKeptShown);
    EXPECT_EQ(kit::column(f.StringGrid1, Name, 2), (QStringList{"a", "b"})); // code order
    EXPECT_EQ(f.buttonsw, 2);
    EXPECT_TRUE(f.StringGrid6->visible());
    EXPECT_FALSE(f.StringGrid1->visible());
    EXPECT_FALSE(f.StringGrid5->visible());
    EXPECT_FALSE(f.Button16->enabled());
    EXPECT_TRUE(f.Button11->enabled());
    EXPECT_TRUE(f.Button12->enabled());
    EXPECT_EQ(f.Button12->caption(), "全体表示");
    EXPECT_EQ(f.Button13->caption(), "材料選択");
    EXPECT_EQ(f.Button15->caption(), "前回材料");
    EXPECT_TRUE(f.Button89->enabled());
    EXPECT_EQ(f.Label18->caption(), "1.A");
    EXPECT_EQ(f.priceConflictRow, 0);
    EXPECT_EQ(f.Button81->caption(), "見積書出力");
    // Quantity and unit of the summary rows where they were empty.
    EXPECT_EQ(f.StringGrid7->cell(19, 1), "1");
    EXPECT_EQ(f.StringGrid7->cell(20, 1), "式");
    EXPECT_EQ(f.StringGrid7->cell(19, 2), "3");
    EXPECT_EQ(f.StringGrid7->cell(20, 2), "台");

    // From the shown sheet (Button12 reads "全体表示") it reprices again; from
    // the whole view it takes the lines as they stand.
    f.Button16->click();
    EXPECT_EQ(watch.runs, 2);
    f.Button12->click();
    EXPECT_EQ(watch.runs, 3);
    f.Button16->click();
    EXPECT_EQ(watch.runs, 3);
    EXPECT_EQ(f.buttonsw, 2);
    EXPECT_EQ(f.Label18->caption(), "1.A");
}

TEST(SheetBuild, EndsInTheWholeViewOnADuplicatePrice) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    std::vector<kit::Line> ls;
    for (int i = 0; i < 40; ++i) ls.push_back({.item = "1.A", .name = QString("n%1").arg(i, 2, 10, QChar('0'))});
    ls.push_back({.item = "1.A", .name = "x", .price = "120"});
    ls.push_back({.item = "2.B", .name = "x", .price = "125", .itemRow = 2});
    kit::lines(f, ls);
    kit::current(f, "1.A", 1);
    f.Button11->click();

    app.script.answer("単価違い", ui::mbYes);
    f.Button16->click();
    EXPECT_GE(f.priceConflictRow, 1);
    EXPECT_EQ(f.buttonsw, 1);
    EXPECT_FALSE(f.StringGrid6->visible());
    EXPECT_TRUE(f.StringGrid1->visible());
    EXPECT_EQ(f.StringGrid1->cell(Name, f.priceConflictRow), "x");
    EXPECT_TRUE(f.Button16->enabled());
}
