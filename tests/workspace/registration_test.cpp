// The registration screen: project fields, era date, pick lists, opening and
// the two ways of closing.

#include "kit/document.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "workspace/registration.h"
#include "model/workitems.h"

#include <gtest/gtest.h>

namespace {

// Exercises the era-date rules as plain functions, then drives Form1 through clicks, typed text
// and picks, and checks captions, visibility and stored values. The form tests create a kit::App
// before they first touch Form1, and its script supplies the date and the dialog answers and
// records beeps and the clipboard. Button14 both opens and closes the screen, so openScreen clicks
// it only while GroupBox1 is hidden; add and select then build the item tree and choose the row
// that a later close acts on. A failed ASSERT in these helpers leaves the helper, not the calling
// test.
void openScreen() {
    if (!Form1->GroupBox1->visible()) Form1->Button14->click();
    ASSERT_TRUE(Form1->GroupBox1->visible());
    ASSERT_EQ(Form1->Button14->caption(), "閉じる");
}

// Goes through the name field and Button4 as a user would, so the item gets its number from the
// form: the second plain item "b" becomes "2.b".
void add(const QString &name) {
    Form1->Edit1->setText(name);
    Form1->Button4->click();
}

// Rows count from 1 as nodrow does, while the tree's nodes count from 0: select(2) clicks node(1).
// The null check keeps a missing row from reaching userClick.
void select(int row) {
    ui::TreeNode *n = Form1->TreeView1->node(row - 1);
    ASSERT_NE(n, nullptr);
    Form1->TreeView1->userClick(n);
}

} // namespace

TEST(RegistrationRules, EraYearAndDateLabel) {
    // The first era year is written 元 instead of 1; later ones are the year minus 2018, so 2026
    // gives 8.
    EXPECT_EQ(registration::eraYear(2019), "元");
    EXPECT_EQ(registration::eraYear(2020), "2");
    EXPECT_EQ(registration::eraYear(2026), "8");
    EXPECT_EQ(registration::dateLabel("令和", "7", "7", "7", "123"), "令和7年7月7日 /  No.123");
    // Without a number the separator " /  No." goes as well, not just the digits.
    EXPECT_EQ(registration::dateLabel("令和", "7", "7", "7", ""), "令和7年7月7日");
    // An empty year also suppresses the number, although "123" is passed, while the character 年
    // stays without a figure before it.
    EXPECT_EQ(registration::dateLabel("令和", "", "7", "7", "123"), "令和年7月7日");
    EXPECT_EQ(registration::standardItems().size(), 30);
    EXPECT_EQ(registration::standardItems().first(), "電力引込設備工事");
    EXPECT_EQ(registration::standardItems().last(), "防災設備工事");
}

TEST(Registration, TodayFillsTheEraDate) {
    kit::App app;
    struct {
        QDate d;
        const char *y, *m, *day;
    } cases[] = {
        {QDate(2019, 5, 1), "元", "5", "1"},
        {QDate(2026, 12, 14), "8", "12", "14"},
        {QDate(2025, 7, 7), "7", "7", "7"},
    };
    for (auto &c : cases) {
        app.script.date = c.d;
        // A value no date can produce, so the check below fails if the click leaves the field
        // alone.
        Form1->Edit25->setText("x");
        Form1->Button124->click();
        EXPECT_EQ(Form1->Edit25->text(), QString::fromUtf8(c.y));
        EXPECT_EQ(Form1->Edit26->text(), QString::fromUtf8(c.m));
        EXPECT_EQ(Form1->Edit27->text(), QString::fromUtf8(c.day));
        EXPECT_EQ(Form1->Label56->caption(), Form1->gengou);
    }
}

TEST(Registration, DateLabelAndEraChange) {
    kit::App app;
    openScreen();
    Form1->Edit25->setText("7");
    Form1->Edit26->setText("7");
    Form1->Edit27->setText("7");
    Form1->Edit28->setText("123");
    // Label72 is composed on closing from the era and the four date fields, so the test has to
    // close the screen before reading it.
    Form1->Button14->click(); // close (nothing filled in, no item)
    EXPECT_FALSE(Form1->GroupBox1->visible());
    EXPECT_EQ(Form1->Label72->caption(), "令和7年7月7日 /  No.123");

    openScreen();
    // Clicking the era label opens Panel97, and Button140 takes the text of Edit59 as the new era
    // and hides the panel again.
    Form1->Label56->click();
    EXPECT_TRUE(Form1->Panel97->visible());
    Form1->Edit59->setText("新元号");
    Form1->Button140->click();
    EXPECT_FALSE(Form1->Panel97->visible());
    EXPECT_EQ(Form1->gengou, "新元号");
    EXPECT_EQ(Form1->Label56->caption(), "新元号");
    // Year, month and day are still in their fields after reopening, so the second label differs
    // just in the era and the dropped number.
    Form1->Edit28->setText("");
    Form1->Button14->click();
    EXPECT_EQ(Form1->Label72->caption(), "新元号7年7月7日");
}

TEST(Registration, CloseRefusalsInOrder) {
    kit::App app;
    openScreen();
    add("受変電設備工事");
    add("幹線設備工事");
    // Button9 moves the selected row one level down, so row 2 must be selected first; row 1, now a
    // parent, is then the one the close is tried on.
    select(2);
    Form1->Button9->click(); // 1.受変電設備工事 with the sub-item 1-1.幹線設備工事
    select(1);

    // Client and project name are both empty here, and the client is asked for first. Answering
    // mbYes keeps the screen open.
    app.script.answer("提出先を入力してください。", ui::mbYes);
    int beeps = app.script.beeps;
    Form1->Button3->click();
    // Beeps are compared with a count taken just before the click, so sounds from earlier steps
    // don't matter.
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_TRUE(Form1->GroupBox1->visible());

    Form1->Edit29->setText("○○建設");
    app.script.answer("工事名称を入力してください。", ui::mbYes);
    beeps = app.script.beeps;
    Form1->Button3->click();
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_TRUE(Form1->GroupBox1->visible());

    // The project name is spread over two fields, which the window caption at the end joins to
    // 新築工事. With client and name filled in, the close gets as far as the item check.
    Form1->Edit22->setText("新築");
    Form1->Edit60->setText("工事");
    app.script.answer("※下位階層があるので、この階層には入力できません。");
    Form1->Button3->click();
    EXPECT_TRUE(Form1->GroupBox1->visible());
    EXPECT_EQ(Form1->Button14->caption(), "閉じる");

    // The sub-item takes lines: the screen closes on it.
    select(2);
    // Pins the caption used while the screen is open, so that the different one expected after
    // closing proves a change.
    ASSERT_EQ(Form1->Button5->caption(), "↓編集登録");
    Form1->TreeView1->dblClick();
    EXPECT_FALSE(Form1->GroupBox1->visible());
    EXPECT_EQ(Form1->Button14->caption(), "項目設定");
    EXPECT_EQ(Form1->Button5->caption(), "↓ 登録");
    EXPECT_EQ(Form1->koumokumei, "1-1.幹線設備工事");
    // nodrow is the position in the whole tree, not the item number: 1-1 is the second row.
    EXPECT_EQ(Form1->nodrow, 2);
    for (ui::Control *b :
         {(ui::Control *)Form1->Button1, (ui::Control *)Form1->Button12, (ui::Control *)Form1->Button46})
        EXPECT_TRUE(b->enabled()) << b->name().toStdString();
    EXPECT_EQ(Form1->caption(), "新築工事 / MARO-LINの箱- Ver6.20");
}

TEST(Registration, LevelFourItemClosesAlthoughAnItemFollows) {
    kit::App app;
    openScreen();
    for (const char *n : {"a", "b", "c", "d", "e"}) add(QString::fromUtf8(n));
    // Row r is moved down r - 1 times: b once, c twice, d three times, giving 1-1, 1-1-1 and
    // 1-1-1-1. Working from the top, the row above is already at its final level when the next one
    // moves.
    for (int r = 2; r <= 4; ++r) {
        select(r);
        for (int i = 1; i < r; ++i) Form1->Button9->click();
    }
    ASSERT_EQ(Form1->StringGrid7->cell(0, 4), "4");
    Form1->Edit29->setText("客先");
    Form1->Edit22->setText("工事");
    select(4);
    // No warning is scripted: the row e that follows d does not count as a sub-item of it.
    Form1->Button3->click();
    EXPECT_FALSE(Form1->GroupBox1->visible());
    EXPECT_EQ(Form1->koumokumei, "1-1-1-1.d");
}

TEST(Registration, CloseWithoutItems) {
    kit::App app;
    openScreen();
    Form1->Button3->click();
    EXPECT_FALSE(Form1->GroupBox1->visible());
    // nodrow ends at 1 even though the tree is empty.
    EXPECT_EQ(Form1->nodrow, 1);

    openScreen();
    // A filled project name is enough to turn the silent close into a refusal. The client is still
    // empty, yet the message is the one about the missing item, and the window caption is updated
    // all the same.
    Form1->Edit22->setText("新築工事");
    app.script.answer("※項目を選択してから閉じて下さい。");
    Form1->Button119->click();
    EXPECT_TRUE(Form1->GroupBox1->visible());
    EXPECT_EQ(Form1->caption(), "新築工事 / MARO-LINの箱- Ver6.20");
    for (ui::Control *b :
         {(ui::Control *)Form1->Button1, (ui::Control *)Form1->Button11, (ui::Control *)Form1->Button16})
        EXPECT_FALSE(b->enabled()) << b->name().toStdString();
}

TEST(Registration, ToolbarCloseRefreshesTheLinesItemRows) {
    kit::App app;
    openScreen();
    add("a");
    add("b");
    TForm1 &f = *Form1;
    kit::lineCount(f, 1);
    f.StringGrid1->setCell(0, 1, "1");
    f.StringGrid1->setCell(1, 1, "2.b");
    f.StringGrid1->setCell(7, 1, "VVF");
    f.StringGrid1->setCell(40, 1, "2");
    // There are just two items, so 7 matches no row; closing must replace it with 2, the row of
    // 2.b.
    f.StringGrid1->setCell(44, 1, "7"); // stale
    f.StringGrid1->setCell(45, 1, "1");
    select(2);
    f.Button14->click(); // the toolbar close skips the checks
    EXPECT_FALSE(f.GroupBox1->visible());
    EXPECT_EQ(f.StringGrid1->cell(44, 1), "2");
    EXPECT_EQ(f.koumokumei, "2.b");
    // Reopening selects the current item's node.
    openScreen();
    EXPECT_EQ(f.Label18->caption(), "2.b");
    EXPECT_EQ(f.TreeView1->selected(), f.TreeView1->node(1));
}

TEST(Registration, PickLists) {
    kit::App app;
    openScreen();
    TForm1 &f = *Form1;
    f.Edit45->setText("A建設");
    f.Edit47->setText("C電気");

    f.Button103->click();
    EXPECT_TRUE(f.ListBox2->visible());
    EXPECT_TRUE(f.pickListPhrases);
    EXPECT_EQ(f.ListBox2->count(), 8);
    EXPECT_EQ(f.Button103->caption(), "閉じる");
    f.ListBox2->userSelect(0);
    EXPECT_EQ(f.Edit22->text(), "新築工事");
    EXPECT_FALSE(f.ListBox2->visible());
    EXPECT_EQ(f.Button103->caption(), "参照");
    f.Button103->click();
    // A second phrase is appended to the text already in Edit22 rather than replacing it.
    f.ListBox2->userSelect(3);
    EXPECT_EQ(f.Edit22->text(), "新築工事改修工事");

    // The client list closes the phrase list first and shows five entries.
    f.Button103->click();
    f.Button96->click();
    EXPECT_EQ(f.Button103->caption(), "参照");
    EXPECT_EQ(f.Button96->caption(), "閉じる");
    EXPECT_FALSE(f.pickListPhrases);
    // Blank names keep their place, so the entry from Edit47 sits at index 2, the index picked
    // below.
    EXPECT_EQ(f.ListBox2->items(), (QStringList{"A建設", "", "C電気", "", ""}));
    EXPECT_EQ(f.ListBox2->top(), 30);
    EXPECT_EQ(f.ListBox2->height(), 91);
    f.ListBox2->userSelect(2);
    EXPECT_EQ(f.Edit29->text(), "C電気");
    EXPECT_EQ(f.Button96->caption(), "参照");

    // The second click of "参照" closes its list; losing the focus hides it.
    f.Button96->click();
    f.Button96->click();
    EXPECT_FALSE(f.ListBox2->visible());
    f.Button96->click();
    f.ListBox2->onExit();
    EXPECT_FALSE(f.ListBox2->visible());
    // Losing the focus hides the list but leaves the caption, so the next click counts as a close
    // and a further one is needed to show the list.
    EXPECT_EQ(f.Button96->caption(), "閉じる");
    // An item operation closes the list and resets the caption.
    f.Button96->click(); // closes (caption was still "閉じる")
    f.Button96->click();
    f.Button6->click(); // no item: a beep, but the list closes first
    EXPECT_FALSE(f.ListBox2->visible());
    EXPECT_EQ(f.Button96->caption(), "参照");
}

TEST(Registration, FieldsCopyDefaultsAndPrintSize) {
    kit::App app;
    openScreen();
    TForm1 &f = *Form1;
    f.Edit22->setText("新築");
    f.Edit60->setText("工事");
    f.Button117->click();
    EXPECT_EQ(app.script.clipboard, "新築工事");

    f.Edit45->setText("A建設");
    // The double click takes the client from Edit45 and replaces the 新築 typed in Edit22 with 電源工事.
    f.Label57->dblClick();
    EXPECT_EQ(f.Edit29->text(), "A建設");
    EXPECT_EQ(f.Edit22->text(), "電源工事");

    // Besides checking that a double click clears each field, this leaves client and project name
    // empty, which lets Button3 close further down without a question, as there are no items
    // either.
    for (ui::Edit *e : {f.Edit22, f.Edit25, f.Edit26, f.Edit27, f.Edit28, f.Edit29, f.Edit60}) {
        e->setText("x");
        e->dblClick();
        EXPECT_EQ(e->text(), "") << e->name().toStdString();
    }

    EXPECT_EQ(f.ComboBox1->text(), "御中");
    EXPECT_EQ(f.ComboBox48->text(), "14");
    // Panel105 and Label165 swap places until a size is picked.
    f.Button153->click();
    EXPECT_FALSE(f.Panel105->visible());
    EXPECT_TRUE(f.Label165->visible());
    f.ComboBox48->pick(f.ComboBox48->items().indexOf("20"));
    EXPECT_EQ(f.ComboBox48->text(), "20");
    EXPECT_TRUE(f.Panel105->visible());
    EXPECT_FALSE(f.Label165->visible());
    // Swaps them once more, so that the close has something to put back.
    f.Button153->click();
    f.Button3->click(); // "閉じる" puts the size controls back at rest
    EXPECT_TRUE(f.Panel105->visible());
    EXPECT_FALSE(f.Label165->visible());
    EXPECT_FALSE(f.GroupBox1->visible());
}

TEST(Registration, EnterInClientMovesToProjectName) {
    kit::App app;
    openScreen();
    QChar enter('\r');
    Form1->Edit29->setFocus();
    Form1->Edit29->typeChar(enter);
    EXPECT_TRUE(Form1->Edit22->focused());
    EXPECT_EQ(app.script.beeps, 0);
}

TEST(Registration, CloseOverTheSheet) {
    kit::App app;
    openScreen();
    TForm1 &f = *Form1;
    add("a");
    add("b");
    f.Edit29->setText("客先");
    f.Edit22->setText("工事");
    // A line of item 1.
    kit::lineCount(f, 1);
    const QStringList cells{"1", "1.a", "101", "01", "1", "1", "0000", "VVF", "", "", "2", "m", "100", "", "通常品"};
    for (int c = 0; c < cells.size(); ++c) f.StringGrid1->setCell(c, 1, cells[c]);
    f.StringGrid1->setCell(40, 1, "1");
    f.StringGrid1->setCell(44, 1, "1");
    f.StringGrid1->setCell(45, 1, "1");
    select(1);
    f.Button3->click();
    ASSERT_FALSE(f.GroupBox1->visible());
    // Button16 shows the sheet, StringGrid6, for the item chosen at the close; the item lines
    // appear in StringGrid5.
    f.Button16->click();
    ASSERT_TRUE(f.StringGrid6->visible());

    // On the item with lines the sheet stays.
    openScreen();
    select(1);
    f.Button3->click();
    EXPECT_FALSE(f.GroupBox1->visible());
    EXPECT_TRUE(f.StringGrid6->visible());
    EXPECT_EQ(f.buttonsw, 2);

    // On an item without lines its (empty) lines are shown for entry.
    openScreen();
    select(2);
    f.Button3->click();
    EXPECT_FALSE(f.StringGrid6->visible());
    EXPECT_TRUE(f.StringGrid5->visible());
    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_EQ(f.koumokumei, "2.b");

    // With CheckBox16 ticked the sheet gives way to the item's lines.
    f.showItemLabel("1.a");
    f.Button16->click();
    ASSERT_TRUE(f.StringGrid6->visible());
    // The item and the steps are the same as in the first case, where the sheet stayed, so the
    // tick alone accounts for the different result.
    f.CheckBox16->setChecked(true);
    openScreen();
    select(1);
    f.Button3->click();
    EXPECT_FALSE(f.StringGrid6->visible());
    EXPECT_EQ(f.StringGrid5->cell(7, 1), "VVF");
}

TEST(Registration, NoItemChosenTestsTheFirstItem) {
    kit::App app;
    openScreen();
    add("a");
    add("b");
    // Sets the row directly instead of clicking a node; Button9 then works on b.
    Form1->nodrow = 2;
    Form1->Button9->click(); // a with the sub-item b
    // With no row chosen the close examines the first item, a, and is refused because b lies below
    // it. Client and project name are filled in so that their questions don't come first.
    Form1->nodrow = 0;       // nothing chosen (as after a fresh start)
    Form1->TreeView1->setSelected(nullptr);
    Form1->Edit29->setText("客先");
    Form1->Edit22->setText("工事");
    app.script.answer("※下位階層があるので、この階層には入力できません。");
    Form1->Button3->click();
    EXPECT_TRUE(Form1->GroupBox1->visible());
}

// The close reads the client and the project as they were typed, key by key.
TEST(Registration, CloseReadsTheTypedClientAndProject) {
    kit::App app;
    openScreen();
    add("電灯設備工事");
    select(1);
    // Typed keys go to the focused control, so the form is activated and the field focused before
    // typeKeys is called.
    kit::activate(*Form1);
    Form1->Edit29->setFocus();
    kit::typeKeys("○○建設");
    Form1->Edit22->setFocus();
    kit::typeKeys("新築");
    Form1->Button3->click(); // no warning: both are filled in
    EXPECT_FALSE(Form1->GroupBox1->visible());
    EXPECT_EQ(Form1->doc.header().client, "○○建設");
    EXPECT_EQ(Form1->caption(), "新築 / MARO-LINの箱- Ver6.20");
}
