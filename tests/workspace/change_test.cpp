// The apply step of the main window: a change returned by a rule is written
// into the line and work-item grids and the settings, marks the estimate
// unsaved when asked, reprices once when lines changed, refreshes the shown
// per-item view and rebuilds the shown sheet.

#include "kit/kit.h"
#include "kit/document.h"
#include "platform/numbers.h"
#include "model/change.h"
#include "kit/estimate.h"
#include "workspace/click_order.h"

#include <gtest/gtest.h>

using namespace line;

namespace {

struct Counter {
    int runs = 0;
    Counter(TForm1 &f, TForm1::Step step, bool keep) {
        kit::onStep(f, step, [this, keep](const kit::Run &run) {
            ++runs;
            if (keep) run();
        });
    }
};

// The first line deleted as the line views delete it.
void deleteFirstLine(TForm1 &f) {
    const est::Change d = est::lineDeletion(1, f.st1count, f.StringGrid1->rowCount());
    f.applyChange(d, est::lineDeletionAfter(d));
}

} // namespace

TEST(ApplyChange, WritesCellsAndSettingsThenRepricesAndRebuildsTheShownSheet) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "a", .C = "150"}, {.item = "2.B", .name = "b", .C = "151", .itemRow = 2}});
    f.StringGrid6->show();
    kit::setUnsaved(f, false);
    f.Button2->setEnabled(false);
    Counter recalc(f, TForm1::Step::Recalc, true), builds(f, TForm1::Step::Sheet, false);

    est::Change c;
    c.line(SubmRate, 2, "80").item(19, 1, "3").item(20, 1, "台");
    c.set(est::HeaderField::siteTyped, "50000").set(est::HeaderField::rounding, "手動計算");
    c.set(est::extraAmount(2), "30000").set(est::extraPercent(2), "").set(est::extraFactor(3), 80);
    c.marksUnsaved = true;
    f.Edit38->setText("5");
    f.applyChange(c);

    EXPECT_EQ(f.StringGrid1->cell(SubmRate, 2), "80");
    EXPECT_EQ(f.StringGrid1->cell(Submitted, 2), "80"); // repriced: 1 x 100 x 80 %
    EXPECT_EQ(f.StringGrid7->cell(19, 1), "3");
    EXPECT_EQ(f.StringGrid7->cell(20, 1), "台");
    EXPECT_EQ(f.Edit23->text(), "50000");
    EXPECT_EQ(f.ComboBox35->text(), "手動計算");
    EXPECT_EQ(f.Edit42->text(), "30000");
    EXPECT_EQ(f.Edit38->text(), "");
    EXPECT_EQ(f.sonota[3], 80);
    EXPECT_EQ(f.kidou, 1);
    EXPECT_TRUE(f.Button2->enabled());
    EXPECT_EQ(recalc.runs, 1);
    EXPECT_EQ(builds.runs, 1);

    // Settings only: no repricing; without the mark the estimate stays saved.
    kit::setUnsaved(f, false);
    f.applyChange(est::Change().set(est::HeaderField::overheadTyped, "7000"));
    EXPECT_EQ(f.Edit24->text(), "7000");
    EXPECT_EQ(f.kidou, 0);
    EXPECT_EQ(recalc.runs, 1);
    EXPECT_EQ(builds.runs, 2);

    // The sheet hidden: no rebuild.
    f.StringGrid6->hide();
    f.applyChange(est::Change().item(19, 2, "2"));
    EXPECT_EQ(builds.runs, 2);
}

// A change refused for a figure beyond bounds writes none of its header
// fields and settings either.
TEST(ApplyChange, ARefusedChangeWritesNothing) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}});
    est::Change c;
    c.line(CompRate, 1, "90").line(Qty, 1, "10000000000000000");
    c.set(est::HeaderField::siteTyped, "1").set(est::extraFactor(0), 80);
    c.marksUnsaved = true;
    kit::setUnsaved(f, false);
    app.script.answer("15桁を超えます");
    EXPECT_FALSE(f.applyChange(c));
    EXPECT_EQ(f.StringGrid1->cell(CompRate, 1), "100");
    EXPECT_EQ(f.Edit23->text(), "");
    EXPECT_EQ(f.sonota[0], 100);
    EXPECT_EQ(f.kidou, 0);
}

TEST(ApplyChange, RefillsTheShownItemView) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}});
    kit::current(f, "1.A", 1);
    f.Button11->click();
    ASSERT_TRUE(f.StringGrid5->visible());
    f.applyChange(est::Change().line(Name, 1, "z"));
    EXPECT_EQ(f.StringGrid5->cell(Name, 1), "z");
}

// Deleted lines, whole rows, the line count and the grid's rows; the save
// button as the change says; no repricing or refresh when asked for none.
TEST(ApplyChange, DeletesAndWritesRowsWithTheSaveButtonAsAsked) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}, {.item = "1.A", .name = "b"}, {.item = "1.A", .name = "c"}});
    f.StringGrid6->show();
    kit::setUnsaved(f, false);
    f.Button2->setEnabled(true);
    Counter recalc(f, TForm1::Step::Recalc, true), builds(f, TForm1::Step::Sheet, false);

    deleteFirstLine(f);
    EXPECT_EQ(f.st1count, 2);
    EXPECT_EQ(f.StringGrid1->cell(Name, 1), "b");
    EXPECT_EQ(f.StringGrid1->cell(Name, 2), "c");
    EXPECT_EQ(f.StringGrid1->rowCount(), 4);
    EXPECT_EQ(f.kidou, 1);
    EXPECT_TRUE(f.Button2->enabled()); // kept while lines are left
    EXPECT_EQ(recalc.runs, 0);
    EXPECT_EQ(builds.runs, 0);

    // A whole new row after the last line with the new count: repriced, and
    // the shown sheet rebuilt.
    QStringList row = kit::lineCells({.item = "1.A", .name = "d", .price = "50"}, 3);
    est::Change add;
    add.lineRow(3, row);
    add.lineCount = 3;
    add.lineGridRows = 5;
    est::After disable;
    disable.save = est::SaveButton::Disable;
    f.applyChange(add, disable);
    EXPECT_EQ(f.st1count, 3);
    EXPECT_EQ(f.StringGrid1->cell(Name, 3), "d");
    EXPECT_EQ(f.StringGrid1->cell(Submitted, 3), "50");
    EXPECT_EQ(f.StringGrid1->rowCount(), 5);
    EXPECT_FALSE(f.Button2->enabled());
    EXPECT_EQ(recalc.runs, 1);
    EXPECT_EQ(builds.runs, 1);

    // The last lines go: save is disabled with the last one.
    f.Button2->setEnabled(true);
    deleteFirstLine(f);
    deleteFirstLine(f);
    EXPECT_TRUE(f.Button2->enabled());
    deleteFirstLine(f);
    EXPECT_EQ(f.st1count, 0);
    EXPECT_FALSE(f.Button2->enabled());
}

// The chosen views in their order, the recalculation after them; a change
// written cell by cell reprices after every cell and stops at a bad one.
TEST(ApplyChange, ChosenViewsBeforeTheRecalculationAndCellByCell) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}, {.item = "1.A", .name = "b"}});
    kit::current(f, "1.A", 1);
    recorder::ClickOrder clicks;
    clicks.views(f);
    kit::onStep(f, TForm1::Step::CellRecalc, [&clicks](const kit::Run &run) {
        clicks.order.push_back("cell");
        run();
    });

    est::Change c;
    c.line(SubmRate, 1, "90");
    est::After chosen;
    chosen.recalc = est::Recalc::Always;
    chosen.recalcLast = true;
    chosen.refresh = est::Refresh::Chosen;
    chosen.rebuildItemView = true;
    chosen.rebuildSheet = false;
    f.applyChange(c, chosen);
    EXPECT_EQ(clicks.order, (std::vector<std::string>{"whole", "recalc", "item", "recalc"}));
    EXPECT_EQ(f.StringGrid5->cell(Submitted, 1), "90");

    clicks.order.clear();
    est::Change cells;
    est::After eachCell;
    eachCell.recalc = est::Recalc::EachCell;
    eachCell.refresh = est::Refresh::None;
    cells.line(CompRate, 1, "80").line(CompRate, 2, "x").line(CompRate, 1, "70");
    EXPECT_THROW(f.applyChange(cells, eachCell), txt::ConvertError);
    EXPECT_EQ(clicks.order, (std::vector<std::string>{"cell", "cell"}));
    EXPECT_EQ(f.StringGrid1->cell(CompRate, 1), "80");
    EXPECT_EQ(f.StringGrid1->cell(CompRate, 2), "x");
    ASSERT_TRUE(f.keypadCell);
    EXPECT_EQ(*f.keypadCell, (est::CellWrite{CompRate, 2, "x"}));
}
