// Work-item editing through the controls of the registration screen.

#include "model/line.h"
#include "kit/document.h"
#include "kit/kit.h"
#include "kit/steps.h"
#include "sheet/rows.h"
#include "model/workitems.h"

#include <gtest/gtest.h>

namespace {

// Line columns used here (the estimate line record).
constexpr int kNo = line::No, kItem = line::Item, kCode = line::C, kName = line::Name, kQty = line::Qty,
              kUnit = line::Unit, kPrice = line::Price, kKind = line::Kind, kItemCode = line::ItemCode,
              kItemRow = line::ItemRow, kInput = line::InputNo;

// Button14 both opens and closes the screen (the last step of LinksAgreeAfterEveryOperation closes
// with it), so it is clicked only while GroupBox1 is hidden. A failed ASSERT in a helper ends the
// helper, not the test that called it.
void openScreen() {
    if (!Form1->GroupBox1->visible()) Form1->Button14->click();
    ASSERT_TRUE(Form1->GroupBox1->visible());
}

// Goes through the field and the button, so the refusals for an empty name and for a full list
// apply here too. A new item goes in at the end, on level one.
void add(const QString &name) {
    Form1->Edit1->setText(name);
    Form1->Button4->click();
}

// Makes row r current as a click on its node does.
void select(int row) {
    // Grid rows count from 1 because row 0 is the header, tree nodes count from 0: row 1 is node
    // 0.
    ui::TreeNode *n = Form1->TreeView1->node(row - 1);
    ASSERT_NE(n, nullptr) << "no node for row " << row;
    // The click also puts the screen into rename mode: Edit1 takes the name without its number and
    // Button5 changes its caption. Tests that need add mode must leave it again.
    Form1->TreeView1->userClick(n);
}

QString cell(int col, int row) { return Form1->StringGrid7->cell(col, row); }

QStringList names() {
    QStringList out;
    // Reads just the rows within tree_count; text left in a row below them would go unnoticed
    // here, so tests that care look at that cell themselves.
    for (int r = 1; r <= Form1->tree_count; ++r) out << cell(WorkItem::Name, r);
    return out;
}

QStringList levels() {
    QStringList out;
    for (int r = 1; r <= Form1->tree_count; ++r) out << cell(WorkItem::Level, r);
    return out;
}

// Appends an estimate line of the item in row `row` (its three links set).
void addLine(int row, const QString &name) {
    TForm1 &f = *Form1;
    // The new line takes the row after the last one. With n = 1 the grid needs 3 rows: the header,
    // the line and one spare row below it.
    const int n = f.st1count + 1;
    if (f.StringGrid1->rowCount() < n + 2) f.StringGrid1->setRowCount(n + 2);
    auto set = [&](int c, const QString &v) { f.StringGrid1->setCell(c, n, v); };
    set(kNo, QString::number(n));
    set(kItem, cell(WorkItem::Name, row));
    set(kCode, "101");
    set(3, "01");
    set(4, "1");
    set(5, "1");
    set(6, "0000");
    set(kName, name);
    set(kQty, "1");
    set(kUnit, "個");
    set(kPrice, "100");
    set(kKind, "通常品");
    set(16, "100");
    set(21, "100");
    set(22, "100");
    set(kItemCode, cell(WorkItem::Code, row));
    set(kItemRow, QString::number(row));
    set(kInput, QString::number(n));
    // Raised after the cells are filled. The next addLine and the loops over the lines go by
    // st1count, so without this the line would be overwritten and not looked at.
    kit::lineCount(f, n);
    // An empty count reads as 0, so an item's first line makes it "1". The test keeps this count
    // itself because the line is written straight into the grid.
    f.StringGrid7->setCell(WorkItem::LineCount, row,
                           QString::number(f.StringGrid7->cell(WorkItem::LineCount, row).toInt() + 1));
}

// The tree mirrors the grid node for node.
void expectTreeMirrors() {
    TForm1 &f = *Form1;
    // Must hold before the loop, which indexes nodes and depths by grid row.
    ASSERT_EQ(f.TreeView1->count(), f.tree_count);
    std::vector<int> depth = workitems::treeDepths(f.StringGrid7->rows(), f.tree_count);
    for (int r = 1; r <= f.tree_count; ++r) {
        ui::TreeNode *n = f.TreeView1->node(r - 1);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text(), cell(WorkItem::Name, r)) << "row " << r;
        // The depth is checked twice: against treeDepths, worked out from the grid rows, and
        // against the stored level. Level "3" must be node level 2, since the tree counts from 0.
        EXPECT_EQ(n->level(), depth[size_t(r - 1)]) << "row " << r;
        EXPECT_EQ(n->level(), cell(WorkItem::Level, r).toInt() - 1) << "row " << r;
        EXPECT_TRUE(n->expanded() || n->children().empty());
    }
}

// Every line's name, code and row name the same work item.
void expectLinksAgree() {
    TForm1 &f = *Form1;
    for (int i = 1; i <= f.st1count; ++i) {
        const QString name = f.StringGrid1->cell(kItem, i);
        // The lookup goes by the numbered name, which differs even between items of the same bare
        // name. Code and row are then compared with the row found, so a link left behind by a move
        // or a deletion shows up here.
        const int r = workitems::rowOfName(f.StringGrid7->rows(), f.tree_count, name);
        // Stops before a failed lookup is used as a row number.
        ASSERT_GT(r, 0) << "line " << i << " names no item: " << name.toStdString();
        EXPECT_EQ(f.StringGrid1->cell(kItemCode, i), cell(WorkItem::Code, r)) << "line " << i;
        EXPECT_EQ(f.StringGrid1->cell(kItemRow, i), QString::number(r)) << "line " << i;
    }
}

// The current item is held in several places: nodrow, labelItemRow, the caption and the tree's
// selection. An edit that moves rows has to update them together.
void expectCurrent(int row) {
    TForm1 &f = *Form1;
    EXPECT_EQ(f.nodrow, row);
    EXPECT_EQ(f.labelItemRow, row);
    EXPECT_EQ(f.Label18->caption(), cell(WorkItem::Name, row));
    // Without this, no selection and a missing node would compare as equal below.
    ASSERT_NE(f.TreeView1->selected(), nullptr);
    EXPECT_EQ(f.TreeView1->selected(), f.TreeView1->node(row - 1));
}

// Lines of an item, by name, in the order they stand.
QStringList linesOf(const QString &item) {
    QStringList out;
    for (int i = 1; i <= Form1->st1count; ++i)
        if (Form1->StringGrid1->cell(kItem, i) == item) out << Form1->StringGrid1->cell(kName, i);
    return out;
}

} // namespace

TEST(ItemEdit, HierarchyByLevelButtons) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c", "d", "e", "f"}) add(QString::fromUtf8(n));
    EXPECT_EQ(names(), (QStringList{"1.a", "2.b", "3.c", "4.d", "5.e", "6.f"}));
    // Codes follow the row order, unlike the numbers in the names, which follow the hierarchy.
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(cell(WorkItem::Code, r), QString::number(r));
    expectTreeMirrors();

    // b and c go to level 2, d to 3 and f to 2, while e stays on 1. Numbers restart under each
    // parent: c is the second below a, so 1-2, d the first below c, so 1-2-1, and e is the next on
    // level one, so 2.
    select(2);
    Form1->Button9->click();
    select(3);
    Form1->Button9->click();
    select(4);
    Form1->Button9->click();
    // A level change keeps the item current, so no new select is needed. The first click puts d
    // beside c on level 2, the second puts it below c.
    Form1->Button9->click();
    select(6);
    Form1->Button9->click();
    EXPECT_EQ(names(), (QStringList{"1.a", "1-1.b", "1-2.c", "1-2-1.d", "2.e", "2-1.f"}));
    EXPECT_EQ(levels(), (QStringList{"1", "2", "2", "3", "1", "2"}));
    // The name also stands in the column of its level: column 1 for level 1, column 2 for level 2.
    EXPECT_EQ(cell(1, 5), "2.e");
    EXPECT_EQ(cell(2, 6), "2-1.f");
    EXPECT_EQ(cell(1, 6), ""); // the level column it left is empty
    EXPECT_EQ(cell(3, 4), "1-2-1.d");
    expectTreeMirrors();
    expectCurrent(6);

    // "→" on the first item is refused with a beep.
    const int beeps = app.script.beeps;
    select(1);
    Form1->Button9->click();
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_EQ(levels(), (QStringList{"1", "2", "2", "3", "1", "2"}));

    // "→" on an item already the first sub-level of the row above changes nothing.
    select(2);
    // b is on level 2 below a on level 1, and an item can be at most one level deeper than the row
    // above it.
    Form1->Button9->click();
    EXPECT_EQ(levels(), (QStringList{"1", "2", "2", "3", "1", "2"}));
}

TEST(ItemEdit, AddRefusalsAndGridRows) {
    kit::App app;
    openScreen();
    // Enter in an empty field: the refused add beeps, then the Enter beep.
    QChar enter('\r');
    Form1->Edit1->setText("");
    Form1->Edit1->typeChar(enter);
    EXPECT_EQ(app.script.beeps, 2);
    EXPECT_EQ(Form1->tree_count, 0);

    for (int i = 1; i <= 29; ++i) add(QString("item%1").arg(i));
    EXPECT_EQ(Form1->tree_count, 29);
    // The header and 29 items just fill the 30 rows the grid starts with; item 30 is the first to
    // need another.
    EXPECT_EQ(Form1->StringGrid7->rowCount(), 30);
    add("item30");
    EXPECT_EQ(Form1->StringGrid7->rowCount(), 31);
    EXPECT_EQ(cell(WorkItem::Name, 30), "30.item30");
    expectTreeMirrors();

    // Enter in the field adds and beeps once.
    Form1->Edit1->setText("item31");
    Form1->Edit1->typeChar(enter);
    EXPECT_EQ(Form1->tree_count, 31);
    EXPECT_EQ(Form1->Edit1->text(), "");
    // The count runs on from the two beeps of the refused Enter, so the 30 adds by button made
    // none.
    EXPECT_EQ(app.script.beeps, 3);
}

TEST(ItemEdit, ThreeHundredItemsAtMost) {
    kit::App app;
    openScreen();
    for (int i = 1; i <= 300; ++i) add(QString("i%1").arg(i));
    EXPECT_EQ(Form1->tree_count, 300);
    EXPECT_EQ(Form1->StringGrid7->rowCount(), 301);
    const int beeps = app.script.beeps;
    // The reply is set up before the add because the message comes up during the click.
    app.script.answer("300");
    add("one too many");
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_EQ(Form1->tree_count, 300);
    EXPECT_EQ(Form1->StringGrid7->rowCount(), 301);
    EXPECT_EQ(Form1->TreeView1->count(), 300);
    EXPECT_EQ(cell(WorkItem::Name, 300), "300.i300");
}

TEST(ItemEdit, SelectRenameAndCancel) {
    kit::App app;
    openScreen();
    add("電灯設備工事");
    add("動力設備工事");
    // The lines of item 2 come before that of item 1, so line order and item order differ.
    addLine(2, "VVF");
    addLine(2, "CV");
    addLine(1, "LED");
    select(2);
    EXPECT_EQ(Form1->Edit1->text(), "動力設備工事");
    EXPECT_EQ(Form1->Button5->caption(), "↓編集登録");
    EXPECT_TRUE(Form1->Panel83->visible());
    expectCurrent(2);

    Form1->Edit1->setText("幹線設備工事");
    Form1->Button5->click();
    EXPECT_EQ(names(), (QStringList{"1.電灯設備工事", "2.幹線設備工事"}));
    // Lines refer to their item by its numbered name. Finding both under the new name, in the old
    // order, shows that the rename rewrote them.
    EXPECT_EQ(linesOf("2.幹線設備工事"), (QStringList{"VVF", "CV"}));
    EXPECT_EQ(Form1->Label18->caption(), "2.幹線設備工事");
    EXPECT_EQ(Form1->Button5->caption(), "↓ 登録");
    EXPECT_FALSE(Form1->Panel83->visible());
    // A rename leaves the new name in the field, whereas an add and a cancel empty it.
    EXPECT_EQ(Form1->Edit1->text(), "幹線設備工事");
    expectTreeMirrors();
    expectLinksAgree();
    expectCurrent(2);

    // Cancel returns to add mode with an empty field.
    select(1);
    EXPECT_EQ(Form1->Button5->caption(), "↓編集登録");
    Form1->Button116->click();
    EXPECT_EQ(Form1->Button5->caption(), "↓ 登録");
    EXPECT_EQ(Form1->Edit1->text(), "");
    EXPECT_FALSE(Form1->Panel83->visible());
}

TEST(ItemEdit, DeleteAsksDeletesLinesAndRenumbersCodes) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c", "d"}) add(QString::fromUtf8(n));
    addLine(1, "L1");
    // L2a and L2b stand apart with L3 between them, so the deletion has to pick out the item's
    // lines and close two separate gaps.
    addLine(2, "L2a");
    addLine(3, "L3");
    addLine(2, "L2b");
    addLine(4, "L4");

    // No leaves everything as it was.
    select(2);
    app.script.answer("データーが有りますが削除しますか？", ui::mbNo);
    Form1->Button6->click();
    EXPECT_EQ(Form1->tree_count, 4);
    EXPECT_EQ(Form1->st1count, 5);
    EXPECT_EQ(Form1->kidou, 0);

    // Refusing left b current, so the second click asks about the same item.
    app.script.answer("データーが有りますが削除しますか？", ui::mbYes);
    Form1->Button6->click();
    EXPECT_EQ(names(), (QStringList{"1.a", "2.c", "3.d"}));
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(cell(WorkItem::Code, r), QString::number(r));
    // The rows below move up by one and the row they leave at the end is emptied.
    EXPECT_EQ(cell(WorkItem::Name, 4), "");
    EXPECT_EQ(Form1->st1count, 3);
    EXPECT_EQ(linesOf("2.c"), (QStringList{"L3"}));
    EXPECT_EQ(linesOf("3.d"), (QStringList{"L4"}));
    // Deleting an item together with its lines sets kidou; the refused deletion above left it at
    // 0.
    EXPECT_EQ(Form1->kidou, 1);
    expectLinksAgree();
    expectTreeMirrors();
    // The row above the deleted one becomes current: row 2 gives 1, and further down row 4 gives
    // 3.
    expectCurrent(1);

    // An item without lines goes without a question.
    add("e");
    select(4);
    Form1->Button6->click();
    EXPECT_EQ(names(), (QStringList{"1.a", "2.c", "3.d"}));
    expectCurrent(3);
}

TEST(ItemEdit, DeleteWithoutLineCountStillAsks) {
    kit::App app;
    openScreen();
    add("a");
    add("b");
    addLine(2, "L");
    // The line itself still exists, so the question has to come from looking at the lines and
    // cannot rest on this count.
    Form1->StringGrid7->setCell(WorkItem::LineCount, 2, ""); // lines never shown
    select(2);
    app.script.answer("データーが有りますが削除しますか？", ui::mbNo);
    Form1->Button6->click();
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(Form1->tree_count, 2);
}

TEST(ItemEdit, DeleteFirstAndOnlyItems) {
    kit::App app;
    openScreen();
    add("a");
    add("b");
    select(1); // rename mode
    Form1->Button6->click();
    EXPECT_EQ(names(), (QStringList{"1.b"}));
    EXPECT_EQ(Form1->Button5->caption(), "↓ 登録");
    EXPECT_FALSE(Form1->Panel83->visible());
    // The first row has none above it, so row 1 stays current and now holds b.
    expectCurrent(1);
    Form1->Button6->click();
    EXPECT_EQ(Form1->tree_count, 0);
    EXPECT_EQ(Form1->TreeView1->count(), 0);
    EXPECT_EQ(Form1->Label18->caption(), "");
    // With no items left nodrow still stands at 1, so it does not tell whether an item exists;
    // tree_count does.
    EXPECT_EQ(Form1->nodrow, 1);
    // Nothing left to delete: a beep.
    const int beeps = app.script.beeps;
    Form1->Button6->click();
    EXPECT_EQ(app.script.beeps, beeps + 1);
}

TEST(ItemEdit, DeletingRowsShrinksTheGridPast28) {
    kit::App app;
    openScreen();
    for (int i = 1; i <= 30; ++i) add(QString("i%1").arg(i));
    ASSERT_EQ(Form1->StringGrid7->rowCount(), 31);
    select(5);
    Form1->Button6->click();
    EXPECT_EQ(Form1->StringGrid7->rowCount(), 30);
    // The first deletion made row 4 current, so row 5 is chosen again. 29 items need 30 rows with
    // the header; 28 would need 29, but the grid does not go below 30.
    select(5);
    Form1->Button6->click(); // 28 remain: the designed 30 rows stay
    EXPECT_EQ(Form1->StringGrid7->rowCount(), 30);
    EXPECT_EQ(Form1->tree_count, 28);
    expectTreeMirrors();
}

TEST(ItemEdit, MoveDownAndUp) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c"}) add(QString::fromUtf8(n));
    addLine(1, "La");
    addLine(2, "Lb");
    addLine(3, "Lc");

    select(1);
    Form1->Button7->click(); // ▼
    EXPECT_EQ(names(), (QStringList{"1.b", "2.a", "3.c"}));
    // The line follows its item to the new number: a was 1 and is now 2.
    EXPECT_EQ(linesOf("2.a"), (QStringList{"La"}));
    expectCurrent(2);
    expectLinksAgree();
    expectTreeMirrors();

    // The moved item stays selected: a rename acts on it.
    Form1->offerItemRename(true);
    Form1->Edit1->setText("A");
    Form1->Button5->click();
    EXPECT_EQ(names(), (QStringList{"1.b", "2.A", "3.c"}));
    EXPECT_EQ(linesOf("2.A"), (QStringList{"La"}));

    // ▼ on the last item does nothing.
    select(3);
    Form1->Button7->click();
    EXPECT_EQ(names(), (QStringList{"1.b", "2.A", "3.c"}));

    // ▲ swaps with the item above; ▲ on the first beeps.
    Form1->Button8->click();
    // No select comes before this ▲: the ▼ without effect left c current on row 3, and it now
    // changes places with A.
    EXPECT_EQ(names(), (QStringList{"1.b", "2.c", "3.A"}));
    expectCurrent(2);
    expectLinksAgree();
    select(1);
    const int beeps = app.script.beeps;
    Form1->Button8->click();
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_EQ(names(), (QStringList{"1.b", "2.c", "3.A"}));
}

// An edit of the hierarchy writes no figure (a line beyond bounds does not
// stop it), marks nothing and reprices nothing.
TEST(ItemEdit, EditsFollowNoStep) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c"}) add(QString::fromUtf8(n));
    addLine(1, "La");
    Form1->StringGrid1->setCell(kPrice, 1, "1e16");
    // Cleared after the set-up, so that whatever is marked at the end comes from the edits below.
    kit::setUnsaved(*Form1, false);
    Form1->Button2->setEnabled(false);
    int recalcs = 0;
    kit::onStep(*Form1, TForm1::Step::Recalc, [&](const kit::Run &) { ++recalcs; });

    add("d");
    select(2);
    // a holds a line, so b cannot go below it and stays on level one. ▼ then takes b to row 3 and
    // ▲ brings it back to row 2, which leaves the rename as the one change to the first three
    // names.
    Form1->Button9->click(); // →
    Form1->Button10->click(); // ←
    Form1->Button7->click(); // ▼
    Form1->Button8->click(); // ▲
    // Puts Button5 into rename mode without a click on the tree; its click then renames the
    // current item on row 2 and adds none.
    Form1->Button5->setCaption("↓編集登録");
    Form1->Edit1->setText("B");
    Form1->Button5->click();
    EXPECT_EQ(names(), (QStringList{"1.a", "2.B", "3.c", "4.d"}));
    expectLinksAgree();
    EXPECT_EQ(recalcs, 0);
    EXPECT_EQ(Form1->kidou, 0);
    EXPECT_FALSE(Form1->Button2->enabled());
}

TEST(ItemEdit, MovesThatChangeLevels) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c"}) add(QString::fromUtf8(n));
    select(2);
    Form1->Button9->click(); // a, -b, c
    ASSERT_EQ(levels(), (QStringList{"1", "2", "1"}));

    // ▼ on an item followed by a shallower row makes it shallower instead.
    select(2);
    Form1->Button7->click();
    // c is shallower than b, so the two do not change places: b goes from level 2 to 1 and the
    // order stays a, b, c.
    EXPECT_EQ(levels(), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(names(), (QStringList{"1.a", "2.b", "3.c"}));
    expectCurrent(2);

    // ▲ under a deeper row makes the item deeper instead.
    Form1->Button9->click(); // a, -b, c
    select(3);
    Form1->Button8->click();
    // c goes from level 1 straight to 3, one below b on level 2, and again no rows change places.
    EXPECT_EQ(levels(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(names(), (QStringList{"1.a", "1-1.b", "1-1-1.c"}));
    expectCurrent(3);
    expectTreeMirrors();
}

TEST(ItemEdit, LevelRulesWithLines) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c"}) add(QString::fromUtf8(n));
    addLine(1, "La");
    // "→" under a same-level item with lines changes nothing.
    select(2);
    Form1->Button9->click();
    // In HierarchyByLevelButtons the same press moves b to level 2. The line on a makes the
    // difference: an item holding lines takes no sub-item this way.
    EXPECT_EQ(levels(), (QStringList{"1", "1", "1"}));

    // "←" on an item with a sub-item beeps and keeps the level.
    select(3);
    Form1->Button9->click(); // a, b, -c
    ASSERT_EQ(levels(), (QStringList{"1", "1", "2"}));
    select(2);
    const int beeps = app.script.beeps;
    Form1->Button10->click();
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_EQ(levels(), (QStringList{"1", "1", "2"}));
}

TEST(ItemEdit, ShallowerWithLinesTakesTheSubItemAlong) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c"}) add(QString::fromUtf8(n));
    select(2);
    Form1->Button9->click();
    select(3);
    Form1->Button9->click();
    Form1->Button9->click(); // a, -b, --c
    ASSERT_EQ(levels(), (QStringList{"1", "2", "3"}));
    // Added once the hierarchy stands, because "→" does not put an item below one that has lines.
    addLine(2, "Lb");
    select(2);
    Form1->Button10->click(); // b has lines, c none: both take the level above b's
    // c goes from 3 to 1, not to 2: it ends up beside b and no longer below it, so b keeps its
    // line without having a sub-item.
    EXPECT_EQ(levels(), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(names(), (QStringList{"1.a", "2.b", "3.c"}));
    EXPECT_EQ(cell(1, 3), "3.c");
    EXPECT_EQ(cell(3, 3), ""); // no stale name in the level column c left
    expectCurrent(2);
    expectLinksAgree();
    expectTreeMirrors();
}

TEST(ItemEdit, LevelFourIsTheDeepest) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c", "d", "e"}) add(QString::fromUtf8(n));
    // Goes from the top down, since the depth a row may reach depends on the row above. Row r gets
    // r - 1 clicks: row 4 reaches level 4 with three, and the fourth click on row 5 has no effect,
    // which leaves e beside d as 1-1-1-2.
    for (int r = 2; r <= 5; ++r) {
        select(r);
        for (int i = 1; i < r; ++i) Form1->Button9->click();
    }
    EXPECT_EQ(levels(), (QStringList{"1", "2", "3", "4", "4"}));
    EXPECT_EQ(names(), (QStringList{"1.a", "1-1.b", "1-1-1.c", "1-1-1-1.d", "1-1-1-2.e"}));
    Form1->Button9->click();
    EXPECT_EQ(cell(0, 5), "4");
    expectTreeMirrors();
}

TEST(ItemEdit, RightClickDeletesTheCurrentItem) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c"}) add(QString::fromUtf8(n));
    select(1);
    app.script.onPopup("N30");
    // The right click lands on c while a is current. It does not move the selection, so the menu
    // command deletes a.
    Form1->TreeView1->userClick(Form1->TreeView1->node(2), ui::MouseButton::Right);
    EXPECT_EQ(Form1->TreeView1->selected(), Form1->TreeView1->node(0));
    // The result of the menu command is looked at after the waiting events have run.
    app.processEvents();
    EXPECT_EQ(names(), (QStringList{"1.b", "2.c"}));
}

TEST(ItemEdit, StandardListAddsLevelOneItems) {
    kit::App app;
    openScreen();
    add("x");
    select(1); // rename mode
    Form1->ListBox1->userSelect(3);
    EXPECT_EQ(Form1->Edit1->text(), "受変電設備工事");
    // Choosing from the list leaves rename mode. Otherwise the double click could rename x, where
    // it has to add a second item.
    EXPECT_EQ(Form1->Button5->caption(), "↓ 登録");
    Form1->ListBox1->dblClick();
    EXPECT_EQ(names(), (QStringList{"1.x", "2.受変電設備工事"}));
    EXPECT_EQ(Form1->ListBox1->count(), 30);
}

TEST(ItemEdit, LinksAgreeAfterEveryOperation) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c", "d", "e", "f"}) add(QString::fromUtf8(n));
    // b and e stay without lines, and L3b comes after L6, so c's lines are not adjacent. The moves
    // thus meet items with no line, one line and two separated ones.
    for (int r = 1; r <= 6; ++r)
        if (r != 2 && r != 5) addLine(r, QString("L%1").arg(r));
    addLine(3, "L3b");
    // Names the step in failure messages, since the same checks run after each one. The caption is
    // compared at nodrow, so it must follow whichever row the step made current.
    auto check = [&](const char *step) {
        SCOPED_TRACE(step);
        expectLinksAgree();
        expectTreeMirrors();
        EXPECT_EQ(Form1->Label18->caption(), cell(WorkItem::Name, Form1->nodrow));
    };
    select(2);
    // a has a line, so b stays on level one; the links are checked after a press without effect
    // too.
    Form1->Button9->click();
    check("b deeper");
    select(3);
    Form1->Button7->click();
    check("c down");
    select(5);
    Form1->Button8->click();
    check("e up");
    select(4);
    Form1->Button9->click();
    check("deeper");
    select(4);
    Form1->Button10->click();
    check("shallower");
    select(6);
    // Two clicks without a new select work because the moved item stays current: f goes from row 6
    // to 4.
    Form1->Button8->click();
    Form1->Button8->click();
    check("f up twice");
    select(3);
    Form1->Edit1->setText("renamed");
    Form1->Button5->click();
    check("rename");
    select(2);
    // Which item stands on row 2 depends on the steps before, so a reply is prepared only if that
    // row has a line count.
    if (!Form1->StringGrid7->cell(WorkItem::LineCount, 2).isEmpty())
        app.script.answer("データーが有りますが削除しますか？", ui::mbYes);
    Form1->Button6->click();
    check("delete");
    add("g");
    check("add");
    select(Form1->tree_count);
    Form1->Button8->click();
    check("g up");
    Form1->Button14->click(); // toolbar close
    check("close");
}

TEST(ItemEdit, DeletionRepricesWithTheMovedItemsRates) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c"}) add(QString::fromUtf8(n));
    // Set on c's row before the deletion, so the rate has to move up together with the item.
    Form1->StringGrid7->setCell(WorkItem::PaintSubmit, 3, "50");
    addLine(3, "塗装品");
    Form1->StringGrid1->setCell(line::Qty, 1, "10");
    Form1->StringGrid1->setCell(line::PaintingUnit, 1, "10");
    select(2);
    Form1->Button6->click(); // b has no lines: no question
    ASSERT_EQ(names(), (QStringList{"1.a", "2.c"}));
    // A line still pointing to row 3 would read its rates from a row that c has left.
    EXPECT_EQ(Form1->StringGrid1->cell(line::ItemRow, 1), "2");
    // The line keeps its painting cost before rates; the sheet prices it at
    // c's rate, read from c's new row.
    EXPECT_EQ(Form1->StringGrid1->cell(line::Painting, 1), "100");
    Form1->Button16->click();
    const int painting = sheet::findRow(Form1->doc.sheet().rows, sheet::Name, sheet::kPainting);
    ASSERT_GT(painting, 0);
    // Quantity 10 times painting unit 10 gives 100, and c's rate of 50 percent makes it 50.
    EXPECT_EQ(Form1->StringGrid6->cell(sheet::SubmAmount, painting), "50");
    expectLinksAgree();
}

TEST(ItemEdit, SameNamedItemsKeepTheCurrentItemThroughAMove) {
    kit::App app;
    openScreen();
    add("照明");
    add("照明");
    addLine(2, "L");
    select(2);
    Form1->Button8->click(); // ▲
    EXPECT_EQ(names(), (QStringList{"1.照明", "2.照明"}));
    // The names read the same before and after the move, so the current row and the owner of line
    // L are what show that the second item went up. Looking the item up by its bare name could
    // pick the wrong one.
    expectCurrent(1);
    EXPECT_EQ(Form1->Label18->caption(), "1.照明");
    EXPECT_EQ(linesOf("1.照明"), (QStringList{"L"}));
    expectLinksAgree();
}
