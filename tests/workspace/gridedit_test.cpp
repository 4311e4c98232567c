// Mouse handling and painting of the line grids: the popup menu's rules, the
// drag edit over a rate column, the double-click edit with its pass-on to
// like lines, the row markers, the placing of keypad and calculator.

#include "kit/kit.h"
#include "kit/document.h"
#include "kit/estimate.h"
#include "kit/keys.h"
#include "model/conditions.h"
#include "model/document.h"
#include "model/workitems.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using namespace line;
using kit::column;

namespace {

// Row of StringGrid1 holding the line named `name` in item `item`.
int rowOf(const QString &name, const QString &item) {
    // Row 0 holds the column captions, so the scan starts at 1 and ends at st1count, the last row
    // with a line. Where a name occurs twice in one item, the row nearer the top wins.
    for (int r = 1; r <= Form1->st1count; ++r)
        if (Form1->StringGrid1->cell(Name, r) == name && Form1->StringGrid1->cell(Item, r) == item) return r;
    // 0 can stand for "not found" because it is the header row and no line can sit there. A caller
    // has to test for it before reading a cell, or it would read a caption.
    return 0;
}

QString cellOf(const QString &name, const QString &item, int col) {
    const int r = rowOf(name, item);
    return r ? Form1->StringGrid1->cell(col, r) : QString("<none>");
}

// The user enters `value` in the calculator (pasted, then "入力"); with an
// empty value the calculator is closed without input.
void calculatorAnswers(kit::App &app, const QString &value) {
    // This only registers the answer; the calculator opens later, during the drag. So it must be
    // called before the gesture, and the lambda keeps its own copy of `value`, as the argument is
    // gone by then.
    app.script.onModal("Tdentakukun", [value](ui::Form &calc) {
        EXPECT_EQ(calc.find("Button1")->caption(), "入力");
        EXPECT_EQ(calc.find("Button116")->caption(), "貼付");
        // The two captions are checked on both paths, but the empty case leaves before Edit1 or a
        // button is touched, so the calculator closes with mrCancel and no figure.
        if (value.isEmpty()) return ui::mrCancel;
        dentakukun->Edit1->setText(value);
        dentakukun->Button116->click();
        dentakukun->Button1->click();
        return ui::mrOk;
    });
}

// Rows may run upwards as well as down: a drag from row 5 to row 3 covers 3, 4 and 5. The move
// before the release matters, since it carries the pointer to the target cell while the button is
// still down.
void drag(ui::StringGrid *g, int col, int fromRow, int toCol, int toRow) {
    g->userPress(ui::MouseButton::Left, col, fromRow);
    g->userMove(toCol, toRow);
    g->userRelease(ui::MouseButton::Left, toCol, toRow);
}

} // namespace

// ---------------------------------------------------------------------------
// Popup menu

TEST(LineGridPopup, ItemsFitTheView) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}, {.item = "1.A", .name = "b"}});
    kit::current(f, "1.A", 1);
    struct State {
        bool n3, n31, n37, n23, n22;
    };
    // Reads the menu items at the moment of the call. Their state is settled by the right click,
    // so each `state()` has to follow its own `open()`; an earlier State is a snapshot and does
    // not change with the menu.
    auto state = [&] {
        return State{f.N3->enabled(), f.N31->enabled(), f.N37->enabled(), f.N23->enabled(), f.N22->enabled()};
    };
    // The script for the popup is set before the right click, because the click itself runs the
    // menu and needs the answer waiting.
    auto open = [&](ui::StringGrid *g, int r) {
        app.script.onPopup("");
        g->userClick(Name, r, ui::MouseButton::Right);
    };

    f.Button12->click(); // code order
    // In code order N31, the entry that leads to input order, is offered, while N37, N23 and N22
    // are not. The two later views turn this round.
    open(f.StringGrid1, 1);
    State s = state();
    EXPECT_TRUE(s.n3 && s.n31);
    EXPECT_FALSE(s.n37 || s.n23 || s.n22);
    open(f.StringGrid1, 5); // no line there
    EXPECT_FALSE(f.N3->enabled());

    // The same button pressed again flips the whole view from code order to input order, so the
    // number of presses before this point decides which order is under test.
    f.Button12->click(); // input order
    open(f.StringGrid1, 2);
    s = state();
    EXPECT_TRUE(s.n3 && s.n37 && s.n23 && s.n22);
    EXPECT_FALSE(s.n31);

    // The per-item view has its own grid, StringGrid5, and follows the rules of input order: N31
    // is disabled although the whole view was left just before.
    f.Button11->click(); // per-item view
    open(f.StringGrid5, 1);
    s = state();
    EXPECT_TRUE(s.n3 && s.n37 && s.n23 && s.n22);
    EXPECT_FALSE(s.n31);
    for (ui::MenuItem *it : {f.N4, f.N5, f.N1, f.N2, f.N17, f.N12})
        EXPECT_TRUE(it->enabled()) << it->name().toStdString();

    // A release on the header row opens nothing.
    f.StringGrid5->userClick(Name, 0, ui::MouseButton::Right);
}

// The lines are entered as b (C 102) and a (C 101), and N31 shows them that way. After the right
// click with N4 chosen, the rows read a, b, since 101 sorts before 102.
TEST(LineGridPopup, ClickInTheWholeViewSortsInCodeOrder) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "b", .C = "102"}, {.item = "1.A", .name = "a", .C = "101"}});
    kit::current(f, "1.A", 1);
    f.N31->click(); // input order: b, a
    app.script.onPopup("N4");
    f.StringGrid1->userClick(Name, 1, ui::MouseButton::Right);
    EXPECT_EQ(column(f.StringGrid1, Name, 2), (QStringList{"a", "b"}));
    // Pending events run first, so that a scroll queued by the click would already have happened
    // when the top row is read.
    app.processEvents();
    EXPECT_EQ(f.StringGrid1->topRow(), 1);
}

// ---------------------------------------------------------------------------
// Drag edit

TEST(LineGridDrag, WritesTheValueIntoDraggedAndLikeLinesButNotLumpSums) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {
                      {.item = "1.A", .name = "x", .C = "110"},
                      {.item = "2.B", .name = "c", .C = "103", .itemRow = 2}, // like "c" of 1.A
                      {.item = "1.A", .name = "a", .C = "101"},
                      {.item = "1.A", .name = "c", .C = "103"},
                      {.item = "1.A", .name = "b", .C = "102"},
                      {.item = "2.B", .name = "b", .unit = "式", .C = "102", .itemRow = 2},    // lump sum
                      {.item = "2.B", .name = "a", .factor = "0.6", .C = "101", .itemRow = 2}, // other labour factor
                  });
    kit::current(f, "1.A", 1);
    f.N31->click(); // input order, rows as listed

    calculatorAnswers(app, "5");
    // The drag runs upwards on purpose, from row 5 to row 3, to show that the rows between are
    // found whichever end comes first.
    drag(f.StringGrid1, MountingRate, 5, MountingRate, 3);
    // Rows 3 to 5 are the dragged ones and take 5. Row 2 takes it too, being "c" like the dragged
    // row 4. Row 1 is neither dragged nor alike, row 6 matches "b" but is a lump sum (式), and row
    // 7 matches "a" but has labour factor 0.6, so these three keep 0.
    EXPECT_EQ(column(f.StringGrid1, MountingRate, 7), (QStringList{"0", "5", "5", "5", "5", "0", "0"}));
    // The current row is where the drag ended, 3, not where it began, 5.
    EXPECT_EQ(f.StringGrid1->row(), 3);
    EXPECT_EQ(app.script.modalsShown, QStringList{"Tdentakukun"});

    // Closed without a value: nothing changes.
    calculatorAnswers(app, "");
    drag(f.StringGrid1, CompRate, 1, CompRate, 7);
    EXPECT_EQ(column(f.StringGrid1, CompRate, 7), QStringList(7, "100"));

    // Not a rate column, or along one row: no calculator.
    drag(f.StringGrid1, Price, 1, Price, 4);
    drag(f.StringGrid1, LabourFactor, 3, SubmRate, 3);
    // The count of 2 comes from the two drags above, the answered one and the cancelled one. No
    // calculator answer is registered for the drags on Price and along row 3, as neither may open
    // it.
    EXPECT_EQ(app.script.modalsShown.size(), 2);

    // The release after the estimate open dialog is swallowed.
    f.fileOpening = true;
    drag(f.StringGrid1, SubmRate, 1, SubmRate, 2);
    // The release uses up the flag: it is false again afterwards, and although the drag ran over a
    // rate column, the number of modals stays at 2.
    EXPECT_FALSE(f.fileOpening);
    EXPECT_EQ(app.script.modalsShown.size(), 2);
}

TEST(LineGridDrag, InTheItemViewReachesLikeLinesOfOtherItems) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "a"},
                   {.item = "2.B", .name = "a", .itemRow = 2},
                   {.item = "1.A", .name = "b"},
                   {.item = "2.B", .name = "b", .unit = "式", .itemRow = 2}});
    kit::current(f, "1.A", 1);
    f.Button12->click();
    f.Button11->click();
    calculatorAnswers(app, "80");
    // Rows 1 and 2 of the item grid are "a" and "b" of 1.A only. The lines of 2.B are not on view
    // here, so whatever changes in them comes from the pass-on to like lines.
    drag(f.StringGrid5, AccessoryRate, 1, AccessoryRate, 2);
    // cellOf reads StringGrid1, not the grid that was dragged over, so these checks show that the
    // edit went through to the whole list. "b" of 2.B stays at 0 because its unit is 式.
    EXPECT_EQ(cellOf("a", "1.A", AccessoryRate), "80");
    EXPECT_EQ(cellOf("a", "2.B", AccessoryRate), "80");
    EXPECT_EQ(cellOf("b", "1.A", AccessoryRate), "80");
    EXPECT_EQ(cellOf("b", "2.B", AccessoryRate), "0");
    // The edit must leave the user in the view where it began: buttonsw is still 0, the item grid
    // has its two rows, and the current cell is the end of the drag.
    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_EQ(column(f.StringGrid5, AccessoryRate, 2), (QStringList{"80", "80"}));
    EXPECT_EQ(f.StringGrid5->row(), 2);
    EXPECT_EQ(f.StringGrid5->col(), AccessoryRate);
}

// ---------------------------------------------------------------------------
// Double-click

TEST(LineGridDoubleClick, FillsTheEntryFormWithTheClickedLine) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    // Row 1 of StringGrid7 belongs to item 1.A. The 85 put in column 12 here is what the entry
    // form has to bring back in Edit33.
    f.StringGrid7->setCell(12, 1, "85");
    kit::lines(f, {{.item = "1.A", .name = "b", .price = "250", .spec1 = "40W", .C = "102"},
                   {.item = "1.A", .name = "a", .C = "101"}});
    kit::current(f, "1.A", 1);
    f.N31->click(); // input order: "b" in row 1 carries code-order number 2
    // "b" was entered first but its code 102 sorts after 101, so its row and its No cell differ.
    // The test relies on that difference, hence ASSERT: with equal numbers the check of Edit21
    // would prove nothing.
    ASSERT_EQ(f.StringGrid1->cell(No, 1), "2");

    app.script.onModal("TForm2", [](ui::Form &form) {
        // Edit21 holds the clicked row, 1, and not the No cell of that row, which reads 2.
        EXPECT_EQ(form.find("Edit21")->text(), "1");
        EXPECT_TRUE(Form2->editsLine);
        EXPECT_EQ(form.find("ComboBox5")->text(), "b");
        EXPECT_EQ(form.find("Edit7")->text(), "40W");
        EXPECT_EQ(form.find("Edit1")->text(), "102");
        EXPECT_EQ(form.find("Edit22")->text(), "1.A");
        EXPECT_EQ(form.find("Edit34")->text(), "1");
        EXPECT_EQ(form.find("Edit30")->text(), "1");
        EXPECT_EQ(form.find("Edit33")->text(), "85"); // labour compression rate of the item
        EXPECT_EQ(form.find("Edit24")->text(), "8");
        return ui::mrCancel;
    });
    f.StringGrid1->userDoubleClick(Spec1, 1);
    EXPECT_EQ(app.script.modalsShown, QStringList{"TForm2"});

    // Derived columns and rows without a line open nothing.
    f.StringGrid1->userDoubleClick(29, 1);
    // Only rows 1 and 2 hold lines, so row 6 lies past the last one. No form is scripted for these
    // two double-clicks, and the count of 1 below is the form opened earlier.
    f.StringGrid1->userDoubleClick(Name, 6);
    EXPECT_EQ(app.script.modalsShown.size(), 1);
}

TEST(LineGridDoubleClick, UnitPricePassesToLinesOfTheSameMaterial) {
    // Both ways of leaving the form are run, each with a fresh App so that no price carries over.
    // With mrOk the clicked line has 150 and passes it on; with mrCancel it still has its 100, and
    // that is passed on just the same.
    for (const bool registered : {true, false}) {
        kit::App app;
        TForm1 &f = *Form1;
        kit::items(f, {"1.A", "2.B"});
        kit::lines(f, {
                          {.item = "1.A", .name = "a"},
                          {.item = "2.B", .name = "a", .price = "90", .E = "02", .serial = "0012", .itemRow = 2},
                          {.item = "2.B", .name = "a", .price = "80", .unit = "式", .D = "01", .E = "03", .itemRow = 2},
                          {.item = "2.B", .name = "a", .price = "70", .D = "02", .itemRow = 2},
                          {.item = "2.B", .name = "z", .price = "60", .itemRow = 2},
                      });
        kit::current(f, "1.A", 1);
        f.Button12->click();
        // Found after Button12, since the switch to code order can move the line. The lambda takes
        // the number by value and writes the new price to that row.
        const int row = rowOf("a", "1.A");
        app.script.onModal("TForm2", [registered, row](ui::Form &) {
            if (!registered) return ui::mrCancel;
            // What the register leaves: the line with its new price.
            Form1->StringGrid1->setCell(Price, row, "150");
            return ui::mrOk;
        });
        f.StringGrid1->userDoubleClick(Price, row);
        const QString p = registered ? "150" : "100";
        EXPECT_EQ(cellOf("a", "1.A", Price), p);
        // The caption is checked because the pass-on walks the price column: row 0 must not be
        // taken for a line and overwritten.
        EXPECT_EQ(f.StringGrid1->cell(Price, 0), "単価");
        int same = 0, lump = 0;
        for (int r = 1; r <= f.st1count; ++r) {
            // Four of the lines are called "a", and their rows depend on the sort, so each is
            // recognised by its code parts. "z" keeps 60, D "02" keeps 70, and E "03", the lump
            // sum, keeps 80.
            const QString e = f.StringGrid1->cell(E, r), d = f.StringGrid1->cell(D, r);
            if (f.StringGrid1->cell(Name, r) == "z") EXPECT_EQ(f.StringGrid1->cell(Price, r), "60");
            else if (d == "02") EXPECT_EQ(f.StringGrid1->cell(Price, r), "70");
            else if (e == "03") {
                EXPECT_EQ(f.StringGrid1->cell(Price, r), "80");
                ++lump;
            } else {
                // What is left is the clicked line and the one that stood at 90. The latter
                // differs in E and serial, yet takes the price, so those two parts do not count
                // for a unit price.
                EXPECT_EQ(f.StringGrid1->cell(Price, r), p);
                ++same;
            }
        }
        // The counts guard the loop itself: had a line been lost or its code changed, the
        // comparisons above might pass without having looked at it.
        EXPECT_EQ(same, 2);
        EXPECT_EQ(lump, 1);
    }
}

TEST(LineGridDoubleClick, ANewPriceRegisteredInTheFormReachesLikeLines) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "a"},
                   {.item = "2.B", .name = "a", .price = "90", .E = "02", .serial = "0012", .itemRow = 2},
                   {.item = "2.B", .name = "a", .price = "80", .unit = "式", .E = "03", .itemRow = 2}});
    kit::current(f, "1.A", 1);
    f.Button11->click();
    app.script.onModal("TForm2", [](ui::Form &form) {
        form.findAs<ui::Edit>("Edit11")->setText("150");
        form.find("Button14")->click(); // "登録"
        return ui::mrOk;
    });
    f.StringGrid5->userDoubleClick(Price, 1);
    EXPECT_EQ(cellOf("a", "1.A", Price), "150");
    // Adds one for each line of 2.B with the right price: the E "02" line must have gone from 90
    // to 150, the lump sum with E "03" must have kept 80. Only 2 means that both held.
    int got = 0;
    for (int r = 1; r <= f.st1count; ++r)
        if (f.StringGrid1->cell(Item, r) == "2.B")
            got += f.StringGrid1->cell(Price, r) == (f.StringGrid1->cell(E, r) == "03" ? "80" : "150");
    EXPECT_EQ(got, 2);
    // Registering wrote to the line being edited and added none, so there are still three.
    EXPECT_EQ(f.st1count, 3);
    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_EQ(f.StringGrid5->cell(Price, 1), "150");
}

TEST(LineGridDoubleClick, ALumpSumLinePassesNothing) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "a", .price = "5000", .unit = "式"},
                   {.item = "2.B", .name = "a", .price = "70", .itemRow = 2}});
    kit::current(f, "1.A", 1);
    f.N31->click();
    app.script.onModal("TForm2", [](ui::Form &) { return ui::mrCancel; });
    f.StringGrid1->userDoubleClick(Price, 1);
    // Each double-click opens the form once more, so a second answer is registered before the
    // second one. Both ways of passing values on are tried, by price and by labour factor, and row
    // 2 keeps its 70 after either.
    app.script.onModal("TForm2", [](ui::Form &) { return ui::mrCancel; });
    f.StringGrid1->userDoubleClick(LabourFactor, 1);
    EXPECT_EQ(f.StringGrid1->cell(Price, 2), "70");
}

TEST(LineGridDoubleClick, RatesPassToLinesWithTheSameRateKey) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "a", .factor = "0.5"},
                   {.item = "2.B", .name = "a", .price = "70", .factor = "0.8", .itemRow = 2},
                   {.item = "2.B", .name = "a", .price = "60", .factor = "0.9", .E = "02", .itemRow = 2}});
    f.StringGrid1->setCell(MountingRate, 1, "7");
    f.StringGrid1->setCell(CompRate, 1, "90");
    kit::current(f, "1.A", 1);
    f.N31->click();
    app.script.onModal("TForm2", [](ui::Form &) { return ui::mrCancel; });
    f.StringGrid1->userDoubleClick(LabourFactor, 1);
    // A double-click on the labour factor carries the unit price along with the three rates: row 2
    // goes from 70 to 100 and from factor 0.8 to 0.5, even though the form was cancelled.
    EXPECT_EQ(f.StringGrid1->cell(Price, 2), "100");
    EXPECT_EQ(f.StringGrid1->cell(LabourFactor, 2), "0.5");
    EXPECT_EQ(f.StringGrid1->cell(MountingRate, 2), "7");
    EXPECT_EQ(f.StringGrid1->cell(CompRate, 2), "90");
    EXPECT_EQ(f.StringGrid1->cell(Price, 3), "60"); // code part E differs
    EXPECT_EQ(f.StringGrid1->cell(LabourFactor, 3), "0.9");
}

TEST(LineGridDoubleClick, KindPassesRatesFromTheWholeViewOnly) {
    for (const bool whole : {true, false}) {
        kit::App app;
        TForm1 &f = *Form1;
        kit::items(f, {"1.A", "2.B"});
        kit::lines(f, {{.item = "1.A", .name = "a", .factor = "0.5"},
                       {.item = "2.B", .name = "a", .price = "70", .factor = "0.8", .itemRow = 2}});
        kit::current(f, "1.A", 1);
        f.N31->click();
        // N31 leads to the whole view in input order; the second pass then goes on to the item
        // view, so that both passes double-click the same line, once in each grid.
        if (!whole) f.Button11->click();
        app.script.onModal("TForm2", [](ui::Form &) { return ui::mrCancel; });
        (whole ? f.StringGrid1 : f.StringGrid5)->userDoubleClick(Kind, 1);
        EXPECT_EQ(f.StringGrid1->cell(LabourFactor, whole ? 2 : 2), whole ? "0.5" : "0.8") << whole;
        // StringGrid1 is read in both passes, as the line of 2.B appears in no other grid. From
        // the whole view it takes factor 0.5 and price 100; from the item view it keeps 0.8 and
        // 70.
        EXPECT_EQ(f.StringGrid1->cell(Price, 2), whole ? "100" : "70") << whole;
    }
}

TEST(LineGridDoubleClick, ItemViewEditsThroughTheLinkAndKeepsItsTopRow) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "2.B", .name = "a", .price = "70", .itemRow = 2},
                   {.item = "1.A", .name = "c", .C = "103"},
                   {.item = "1.A", .name = "a"}});
    kit::current(f, "1.A", 1);
    f.Button12->click();
    f.Button11->click();
    // The item view keeps the order of entry, c before a, although the whole view was put in code
    // order just before. The double-click below counts on "a" being in row 2.
    ASSERT_EQ(column(f.StringGrid5, Name, 2), (QStringList{"c", "a"}));
    // The No cell of the item view is the link to the line in the whole list. Row 2 here is
    // another row there, so the form must receive this number and not the clicked row.
    const QString target = f.StringGrid5->cell(No, 2);
    app.script.onModal("TForm2", [target](ui::Form &form) {
        EXPECT_EQ(form.find("Edit21")->text(), target);
        EXPECT_EQ(form.find("ComboBox5")->text(), "a");
        return ui::mrCancel;
    });
    f.StringGrid5->userDoubleClick(Price, 2);
    // The price reached the like line of 2.B, 70 becoming 100, though that line is not shown in
    // the item view. The view and its row order stay as they were.
    EXPECT_EQ(cellOf("a", "2.B", Price), "100");
    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_EQ(column(f.StringGrid5, Name, 2), (QStringList{"c", "a"}));
}

// ---------------------------------------------------------------------------
// Markers, placement, painting

TEST(LineGridMouse, MarkerFollowsThePointerAndWindowsOpenAtIt) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}});
    kit::current(f, "1.A", 1);
    f.Button12->click();
    const QPoint p = f.StringGrid1->cellCenter(Name, 3);
    f.StringGrid1->userMove(Name, 3, 0);
    // The marker sits 20 pixels below the pointer, measured in the grid's parent, so the grid's
    // own top is added to the y within the grid.
    EXPECT_EQ(f.Panel24->top(), f.StringGrid1->top() + p.y() + 20);
    const int top = f.Panel24->top();
    f.StringGrid1MouseMove(0, p.x(), 0);                            // above the range
    // The lower limit comes before the grid's edge: 41 pixels above the bottom is already outside,
    // and the marker stays where the last valid move left it.
    f.StringGrid1MouseMove(0, p.x(), f.StringGrid1->height() - 41); // below it
    EXPECT_EQ(f.Panel24->top(), top);

    // The handler is called directly with pixel positions, because the placing of the windows
    // depends on the exact point and not on a cell.
    f.StringGrid1MouseUp(ui::MouseButton::Left, 0, 300, 200);
    EXPECT_EQ(Form3->left(), 300);
    EXPECT_EQ(Form3->top(), 200);
    EXPECT_EQ(dentakukun->left(), 300);
    f.StringGrid1MouseUp(ui::MouseButton::Left, 0, 40, 1070);
    // At y 1070 the windows would run past 1080, so each is moved up until its lower edge meets
    // 1080. Their own heights enter the sum, as the two need not be equally tall.
    EXPECT_EQ(Form3->top(), 1080 - Form3->height());
    EXPECT_EQ(dentakukun->top(), 1080 - dentakukun->height());
    EXPECT_EQ(f.uy1, -1);
}

TEST(LineGridPaint, WholeViewInInputOrderIsGreen) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a", .price = "1234.5"}});
    kit::current(f, "1.A", 1);
    // Calls the draw handler by itself with the cell's raw text and returns what it made of the
    // look, so colours and number format can be checked without rendering the grid.
    auto paint = [&](ui::StringGrid *g, int col, int row) {
        ui::CellLook look;
        look.text = g->cell(col, row);
        g->onDrawCell(col, row, ui::CellState::Normal, look);
        return look;
    };
    f.Button12->click();
    // A QColor that was never set is invalid, so this says the handler left the colour alone: in
    // code order the text is not tinted.
    EXPECT_FALSE(paint(f.StringGrid1, Name, 1).foreground.isValid());
    EXPECT_EQ(paint(f.StringGrid1, Price, 1).text, "1,234.5");
    f.Button12->click();
    EXPECT_EQ(paint(f.StringGrid1, Name, 1).foreground, QColor(38, 151, 32));
    // The No column has a blue of its own, which goes before the green of input order.
    EXPECT_EQ(paint(f.StringGrid1, No, 1).foreground, QColor(0, 0, 255));
    f.Button11->click();
    EXPECT_FALSE(paint(f.StringGrid5, Name, 1).foreground.isValid());
    EXPECT_EQ(paint(f.StringGrid5, Price, 1).align, 1);
}

TEST(ViewBar, OpenShowsCompressedAmountsAndDentakuOpensTheCalculator) {
    kit::App app;
    TForm1 &f = *Form1;
    // The other radio button is checked first, so that RadioButton5 can only be on afterwards
    // because Button53 switched it.
    f.RadioButton6->setChecked(true);
    f.Button53->click();
    EXPECT_TRUE(f.RadioButton5->checked());
    EXPECT_TRUE(f.CheckBox25->checked());
    f.Button55->click();
    EXPECT_TRUE(dentakukun->visible());
    // Here the calculator is opened as an ordinary window: it is visible, yet no modal was
    // recorded, unlike in the drag edit.
    EXPECT_TRUE(app.script.modalsShown.isEmpty());
}

TEST(LineGridEdit, AFigureBeyondFifteenDigitsIsRefused) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "a", .qty = "100000000"},
                   {.item = "2.B", .name = "b", .price = "90", .itemRow = 2}});
    kit::current(f, "1.A", 1);
    f.Button75->click();
    // Taken after the recalculation, so the rows already carry their computed amounts. The copies
    // are compared whole, which also catches a derived cell that a refused entry has altered.
    const std::vector<QStringList> before = {f.StringGrid1->rowCells(1), f.StringGrid1->rowCells(2)};
    auto unchanged = [&] {
        EXPECT_EQ(f.StringGrid1->rowCells(1), before[0]);
        EXPECT_EQ(f.StringGrid1->rowCells(2), before[1]);
    };

    // A price typed into the entry form of a double-clicked line: 10^8 at
    // 99,999,999 yen. The form stays open; cancelled, nothing has changed.
    app.script.answer(QStringLiteral("明細 1行目「a」の積算金額が15桁を超えます"));
    app.script.onModal("TForm2", [](ui::Form &form) {
        auto *price = form.findAs<ui::Edit>("Edit11");
        price->click();
        // The eight digits go in as key events, as a user would type them. With quantity
        // 100,000,000 the amount would be 9,999,999,900,000,000, which has 16 digits, one more
        // than allowed.
        QTest::keyClicks(price->widget(), "99999999");
        form.find("Button14")->click(); // "登録"
        // Checked inside the script, while the form is still up: the refused 登録 must not have
        // closed it. The mrCancel that follows is the user giving up.
        EXPECT_TRUE(form.visible());
        return ui::mrCancel;
    });
    f.StringGrid1->userDoubleClick(Price, 1);
    unchanged();

    // A rate dragged over both lines: a submission rate that lifts the
    // submitted amount past 15 digits.
    calculatorAnswers(app, "10000000000");
    app.script.answer(QStringLiteral("15桁を超えます"));
    // The refusal covers the drag as a whole: `unchanged()` looks at both rows, so neither may
    // keep the new rate.
    drag(f.StringGrid1, SubmRate, 1, SubmRate, 2);
    unchanged();
    EXPECT_EQ(f.kidou, 0);
}

// ---------------------------------------------------------------------------
// Cells typed into the grids that show the document

namespace {

// The user types `text` into cell (col, row) of `g` and presses Return: the
// in-place editor opens on the first key and commits on Return.
void typeInto(TForm1 &f, ui::StringGrid *g, int col, int row, const QString &text) {
    f.show();
    // Qt gives the focus to a widget only if it and its parents are shown, so the whole chain up
    // from the grid is made visible before setFocus.
    for (ui::Control *c = g; c; c = c->parent()) c->show();
    g->setEditing(true);
    kit::activate(f);
    g->widget()->setFocus();
    g->setCurrent(col, row);
    QApplication::processEvents();
    // Without the focus the keys would go elsewhere and later checks would fail for no clear
    // reason. ASSERT leaves only this helper, not the test that called it, and needs the helper to
    // return void.
    ASSERT_EQ(QApplication::focusWidget(), g->widget());
    kit::typeKeys(text);
    kit::pressKey(Qt::Key_Return);
    QApplication::processEvents(); // the editor commits after its key
}

} // namespace

// A cell typed into the line grid, the work-item grid or the conditions list
// reaches the document as a change: the grid reads the typed text from the
// document, the line takes a new revision, and the recalculation prices the
// line from the typed quantity. Nothing else follows the typing.
TEST(DocumentGrids, TypedCellsReachTheDocumentAsChanges) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a", .price = "200", .qty = "1"},
                   {.item = "1.A", .name = "b", .price = "300", .qty = "2"}});
    f.Button75->click();
    f.showWholeView();
    const QString estimated = f.StringGrid1->cell(Estimated, 1);
    ASSERT_EQ(f.StringGrid1->cell(CorrQty, 1), "1");
    const uint64_t revision = est::lineRevision(f.doc, 1), priced = est::pricingRevision(f.doc, 1);
    const uint64_t other = est::lineRevision(f.doc, 2);
    kit::setUnsaved(f, false);

    typeInto(f, f.StringGrid1, Qty, 1, "7");
    EXPECT_EQ(model::cellAt(f.doc.lines(), Qty, 1), "7");
    EXPECT_EQ(f.StringGrid1->cell(Qty, 1), "7");
    EXPECT_NE(est::lineRevision(f.doc, 1), revision);
    EXPECT_NE(est::pricingRevision(f.doc, 1), priced);
    EXPECT_EQ(est::lineRevision(f.doc, 2), other);
    EXPECT_EQ(f.StringGrid1->cell(CorrQty, 1), "1"); // not priced by the typing itself
    EXPECT_EQ(f.kidou, 0);
    f.Button75->click();
    EXPECT_EQ(f.StringGrid1->cell(CorrQty, 1), "7");
    EXPECT_NE(f.StringGrid1->cell(Estimated, 1), estimated);

    // The work-item grid lies under the tree, which takes the user's keys;
    // a cell written as the user's edit reaches the document alike.
    f.StringGrid7->setCell(WorkItem::PlainName, 1, "外灯");
    EXPECT_EQ(model::cellAt(f.doc.items(), WorkItem::PlainName, 1), "外灯");
    EXPECT_EQ(f.StringGrid7->cell(WorkItem::PlainName, 1), "外灯");

    // The conditions list edits its text column in place on a press there.
    f.Button82Click();
    f.StringGrid8->userPress(ui::MouseButton::Left, conditions::kTextCol, 4);
    typeInto(f, f.StringGrid8, conditions::kTextCol, 4, "工期");
    EXPECT_EQ(model::cellAt(f.doc.conditions(), conditions::kTextCol, 4), "工期");
    EXPECT_EQ(f.StringGrid8->cell(conditions::kTextCol, 4), "工期");
    EXPECT_EQ(f.kidou, 0);
}

// The grids that show the document read its rows where they are: a grid
// gives no copy to write into and has no store of its own to hand out.
TEST(DocumentGrids, ShowTheDocumentsOwnRowsAndHandOutNoStore) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a", .price = "200", .qty = "1"}});
    kit::current(f, "1.A", 1);
    f.Button16->click();
    ASSERT_TRUE(f.StringGrid6->visible());
    const std::pair<ui::StringGrid *, const model::Rows *> shown[] = {{f.StringGrid1, &f.doc.lines()},
                                                                       {f.StringGrid7, &f.doc.items()},
                                                                       {f.StringGrid8, &f.doc.conditions()}};
    for (const auto &[g, rows] : shown) {
        SCOPED_TRACE(g->name().toStdString());
        EXPECT_TRUE(g->showsRows());
        // Compares addresses, not contents: a grid holding an equal copy would fail here, and such
        // a copy would go stale at the next change of the document.
        EXPECT_EQ(&g->rows(), rows);
        EXPECT_THROW(g->ownRows(), std::logic_error);
    }
    // The sheet is shown through the texts of its cells.
    EXPECT_TRUE(f.StringGrid6->showsRows());
    EXPECT_THROW(f.StringGrid6->ownRows(), std::logic_error);
    // The sheet's cells hold more than text, so its grid cannot point at the document's rows as
    // the three above do. The comparison is therefore by value, against the texts taken from the
    // sheet.
    EXPECT_EQ(f.StringGrid6->rows(), sheet::textsOf(f.doc.sheet().rows));
}
