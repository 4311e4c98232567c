// The keyboard: where Tab goes, what a screen laid over the focus does to it,
// the keys of trees and grids, the focus shown, and which fields keep the
// desktop's input method. Real key events, sent where the window system
// sends them: to the focused widget.
#include "kit/keys.h"
#include "kit/kit.h"
#include "platform/form.h"

#include <gtest/gtest.h>

namespace {

struct Keys : ::testing::Test {
    kit::Script script;
    std::unique_ptr<ui::Form> form;

    void SetUp() override {
        ui::setServices(&script);
        form = std::make_unique<ui::Form>("TBare", "bare");
        form->setBounds(0, 0, 640, 480);
    }
    void TearDown() override {
        form.reset();
        script.verifyDone();
        ui::setServices(nullptr);
    }
    template <class T>
    T *at(const char *name, const char *parent, int l, int t, int w, int h, const char *flags = "") {
        return form->make<T>(name, parent, l, t, w, h, std::is_same_v<T, ui::Button> ? name : "", flags);
    }
    void showWindow() {
        form->show();
        kit::activate(*form);
    }
    void press(int key, const QString &text = QString()) { kit::pressKey(key, text); }
    QString focusName() const { return kit::focusedName(*form); }
    QStringList tabs(int n, bool back = false) { return kit::tabs(*form, n, back); }
};

} // namespace

// Made in another order than they stand: Tab goes row by row as they are
// seen, a panel's controls as one block, past what is hidden or covered, and
// straight out of a grid.
TEST_F(Keys, TabFollowsTheScreenPastHiddenAndCoveredControlsAndOutOfGrids) {
    at<ui::StringGrid>("Grid", "Form", 10, 90, 300, 100, "cols=46,rows=20");
    at<ui::Edit>("Right", "Form", 200, 12, 100, 24);
    at<ui::Edit>("Left", "Form", 10, 10, 100, 24);
    at<ui::Button>("Below", "Form", 10, 50, 80, 24);
    at<ui::Edit>("Hidden", "Form", 120, 50, 80, 24, "hidden");
    at<ui::StringGrid>("Store", "Form", 330, 10, 280, 200, "cols=21,rows=30");
    at<ui::Panel>("Cover", "Form", 320, 0, 300, 220);
    at<ui::TreeView>("Tree", "Cover", 10, 10, 280, 100);
    at<ui::Button>("OnCover", "Cover", 10, 150, 80, 24);
    at<ui::Button>("Last", "Form", 10, 300, 80, 24);
    showWindow();
    form->find("Left")->setFocus();
    const QStringList order{"Right", "Tree", "OnCover", "Below", "Grid", "Last", "Left"};
    EXPECT_EQ(tabs(7), order);
    EXPECT_EQ(tabs(3, true), (QStringList{"Last", "Grid", "Below"}));
    // A cell being edited gives Tab up too.
    auto *grid = form->findAs<ui::StringGrid>("Grid");
    grid->setEditing(true);
    grid->setCurrent(2, 3);
    grid->setFocus();
    press(Qt::Key_5, "5");
    ASSERT_NE(QApplication::focusWidget(), grid->widget()); // the cell's editor
    EXPECT_EQ(tabs(1), QStringList{"Last"});
    EXPECT_EQ(grid->cell(2, 3), "5");
}

// A screen laid over the focused control takes the focus to its own first
// stop; a key never reaches a control under a screen.
TEST_F(Keys, AScreenLaidOverTheFocusTakesItAndCoveredControlsTakeNoKey) {
    auto *under = at<ui::Button>("Under", "Form", 20, 20, 80, 24);
    int clicks = 0;
    under->onClick = [&] { ++clicks; };
    auto *screen = at<ui::Panel>("Screen", "Form", 0, 0, 640, 480, "hidden");
    at<ui::StringGrid>("Menu", "Screen", 10, 60, 400, 200, "cols=9,rows=5");
    showWindow();
    under->setFocus();
    screen->show();
    screen->bringToFront();
    EXPECT_EQ(focusName(), "Menu");
    press(Qt::Key_Space, " ");
    EXPECT_EQ(clicks, 0);
    // Even with the focus left on it, the covered button takes no key.
    under->widget()->setFocus();
    press(Qt::Key_Space, " ");
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(focusName(), "Menu");
    screen->hide();
    under->setFocus();
    press(Qt::Key_Space, " ");
    EXPECT_EQ(clicks, 1);
}

// Arrow keys move the tree's selection as a click on the node reached does;
// Enter is the double-click.
TEST_F(Keys, TreeArrowsClickTheNodeReachedAndEnterDoubleClicks) {
    auto *tree = at<ui::TreeView>("Tree", "Form", 10, 10, 300, 200);
    ui::TreeNode *a = tree->addTop("1.電灯設備工事");
    tree->addChild(a, "1-1.照明");
    tree->addTop("2.動力設備工事");
    tree->fullExpand();
    QStringList log;
    tree->onClick = [&] { log << "click " + (tree->selected() ? tree->selected()->text() : QString()); };
    tree->onDblClick = [&] { log << "double " + (tree->selected() ? tree->selected()->text() : QString()); };
    showWindow();
    tree->setSelected(a);
    tree->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    press(Qt::Key_Return, "\r");
    EXPECT_EQ(log, (QStringList{"click 1-1.照明", "click 2.動力設備工事", "click 1-1.照明", "double 1-1.照明"}));
}

// Every stop shows that it holds the focus: the window looks different with
// the focus on it than with the focus elsewhere.
TEST_F(Keys, EveryStopShowsTheFocus) {
    auto *grid = at<ui::StringGrid>("Grid", "Form", 10, 10, 300, 120, "cols=4,rows=4");
    grid->setCell(1, 1, "100");
    grid->setCurrent(1, 1);
    auto *tree = at<ui::TreeView>("Tree", "Form", 320, 10, 300, 120);
    tree->setSelected(tree->addTop("1.電灯設備工事"));
    at<ui::Edit>("Edit", "Form", 10, 150, 100, 24);
    at<ui::Button>("Button", "Form", 120, 150, 80, 24);
    at<ui::ComboBox>("Combo", "Form", 210, 150, 100, 24, "items=a|b");
    at<ui::ListBox>("List", "Form", 10, 190, 200, 100, "items=a|b");
    at<ui::Edit>("Elsewhere", "Form", 10, 400, 100, 24);
    showWindow();
    form->window()->setAttribute(Qt::WA_KeyboardFocusChange); // as after the first Tab
    for (const char *name : {"Grid", "Tree", "Edit", "Button", "Combo", "List"}) {
        ui::Control *c = form->find(name);
        form->find("Elsewhere")->setFocus();
        QApplication::processEvents();
        const QImage off = c->widget()->grab().toImage();
        c->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(focusName(), name);
        EXPECT_NE(c->widget()->grab().toImage(), off) << name;
    }
}

// Fields for numbers, dates and codes take direct input only; text fields
// keep the input method; the field keeps its kind when its widget is made.
TEST_F(Keys, DirectInputFieldsKeepTheInputMethodOut) {
    auto *digits = at<ui::Edit>("Digits", "Form", 10, 10, 100, 24);
    digits->setNumbersOnly(true);
    auto *date = at<ui::Edit>("Date", "Form", 10, 40, 100, 24, "direct");
    auto *base = at<ui::ComboBox>("Base", "Form", 10, 70, 100, 24, "items=800|900,direct");
    auto *name = at<ui::Edit>("Name", "Form", 10, 100, 100, 24);
    auto *unit = at<ui::ComboBox>("Unit", "Form", 10, 130, 100, 24, "items=式|個");
    showWindow();
    for (ui::Control *c : {static_cast<ui::Control *>(digits), static_cast<ui::Control *>(date),
                           static_cast<ui::Control *>(base)})
        EXPECT_EQ(kit::directInput(c), 1) << c->name().toStdString();
    for (ui::Control *c : {static_cast<ui::Control *>(name), static_cast<ui::Control *>(unit)})
        EXPECT_EQ(kit::directInput(c), 0) << c->name().toStdString();
    // Typed digits still arrive in a direct field.
    date->setFocus();
    press(Qt::Key_8, "8");
    EXPECT_EQ(date->text(), "8");
}
