// The registration screen and the line grids from the keyboard: Tab reaches
// the work-item tree (never the item store behind it) and goes on past it,
// the arrow keys choose a work item, Enter closes the screen on it, and Tab
// leaves a line grid.

#include "kit/keys.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

TEST(Keyboard, TabReachesTheItemTreeArrowsChooseAndEnterCloses) {
    kit::App app;
    Form1->Button14->click();
    ASSERT_TRUE(Form1->GroupBox1->visible());
    kit::activate(*Form1);
    Form1->Edit29->setText("山田電機");
    Form1->Edit22->setText("電源工事");
    Form1->Edit1->setFocus();
    for (const QString &name : {QStringLiteral("電灯設備工事"), QStringLiteral("動力設備工事")}) {
        kit::typeKeys(name);
        kit::pressKey(Qt::Key_Return, "\r");
    }
    ASSERT_EQ(Form1->TreeView1->count(), 2);
    const QStringList seen = kit::tabs(*Form1, 40);
    EXPECT_FALSE(seen.contains("StringGrid7"));
    const qsizetype tree = seen.indexOf("TreeView1");
    ASSERT_GE(tree, 0) << seen.join(' ').toStdString();
    EXPECT_NE(seen.value(tree + 1), "TreeView1"); // and on past it
    // From the tree: the arrows choose the item, Enter closes the screen on it.
    Form1->TreeView1->setFocus();
    Form1->TreeView1->setSelected(Form1->TreeView1->node(0));
    kit::pressKey(Qt::Key_Down);
    EXPECT_EQ(Form1->Label18->caption(), "2.動力設備工事");
    kit::pressKey(Qt::Key_Up);
    EXPECT_EQ(Form1->Label18->caption(), "1.電灯設備工事");
    kit::pressKey(Qt::Key_Return, "\r");
    EXPECT_FALSE(Form1->GroupBox1->visible());
    EXPECT_EQ(Form1->nodrow, 1);
    EXPECT_EQ(Form1->koumokumei, "1.電灯設備工事");
    // The shown line grid gives Tab up at once.
    ui::StringGrid *lines = Form1->StringGrid5->visible() ? Form1->StringGrid5 : Form1->StringGrid1;
    ASSERT_TRUE(lines->visible());
    lines->setFocus();
    ASSERT_EQ(kit::focusedName(*Form1), lines->name());
    EXPECT_NE(kit::tabs(*Form1, 1).value(0), lines->name());
}
