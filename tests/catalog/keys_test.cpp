// The material menu and list from the keyboard: the menu covers the
// toolbar and takes the focus from it (Space never reaches the calculator
// button under it), arrows and Enter open an entry, and arrows and Enter
// pick a material of the list into the line entry form.

#include "kit/keys.h"
#include "menu_kit.h"

#include <QTest>
#include <gtest/gtest.h>

using catkit::Catalog;
using catkit::material;

namespace {
// Enter on the list's first material opens the line entry form.
void pickByEnter() {
    kit::activate(*Form1);
    Form1->StringGrid3->setCurrent(5, 1);
    Form1->StringGrid3->setFocus();
    kit::pressKey(Qt::Key_Return, "\r");
}
} // namespace

TEST(Keyboard, MenuAndListByArrowsAndEnter) {
    Catalog c;
    std::vector<QStringList> set{{"ボタン名称", "掲載ファイル", "表示行"}, {"試験", "T.txt", "1"}};
    while (set.size() < 21) set.push_back({" ", " ", " "});
    catkit::writeRows(c.data + "A101.ini", set);
    catkit::writeRows(c.data + "T.txt", {material({"101", "01", "01", "01", "キュービクルA", "300kVA", " ", "面", "100"}),
                                         material({"101", "01", "01", "02", "キュービクルB", "500kVA", " ", "面", "200"}),
                                         material({"101", "01", "01", "03", "キュービクルC", "750kVA", " ", "面", "300"})});
    kit::activate(*Form1);
    Form1->Button55->setFocus(); // the calculator's button, under the menu once it opens
    Form1->Button13->click();
    ASSERT_TRUE(Form1->Panel9->visible());
    kit::pressKey(Qt::Key_Space, " ");
    EXPECT_FALSE(dentakukun.made() && dentakukun->visible());
    EXPECT_EQ(kit::focusedName(*Form1), "StringGrid2");
    // Down to 分電盤, up to キュービクル (101), Enter opens it.
    kit::pressKey(Qt::Key_Down);
    kit::pressKey(Qt::Key_Up);
    EXPECT_EQ(Form1->StringGrid2->col(), 0);
    kit::pressKey(Qt::Key_Return, "\r");
    ASSERT_TRUE(Form1->Panel14->visible());
    ASSERT_EQ(c.cell(4, 3), "キュービクルC");
    EXPECT_EQ(kit::focusedName(*Form1), "StringGrid3");
    // The list starts on its last row: up one and Enter picks キュービクルB.
    QString picked;
    c.app.script.onModal("TForm2", [&](ui::Form &) {
        picked = Form2->ComboBox5->text();
        return ui::mrCancel;
    });
    kit::pressKey(Qt::Key_Up);
    kit::pressKey(Qt::Key_Return, "\r");
    EXPECT_EQ(picked, "キュービクルB");
    EXPECT_FALSE(Form1->Panel14->visible()); // closed after the pick, as after a double-click
}

// In the line entry form Tab goes field by field as they stand; the price
// is reached on the formatted view laid over it, and the digits typed there
// and in the price itself (under the view while typing) all arrive.
TEST(Keyboard, TabAndTypingThroughTheLineEntryForm) {
    Catalog c;
    catkit::openList(c, {material({"101", "01", "01", "01", "キュービクルA", "300kVA", " ", "面", "100"})});
    QString price, order;
    c.app.script.onModal("TForm2", [&](ui::Form &f) {
        kit::activate(f);
        Form2->Edit9->setFocus();
        kit::typeKeys("2");
        order = kit::tabs(f, 3).join(' ');
        if (kit::focusedName(f) == "Edit12") {
            kit::tabs(f, 1, true); // back to the price
            kit::typeKeys("800");
        }
        price = Form2->Edit11->text();
        return ui::mrCancel;
    });
    pickByEnter();
    EXPECT_EQ(order, "ComboBox6 Edit6 Edit12");
    EXPECT_EQ(price, "800");
}

// The price typed on its view, Tab goes on to 歩掛 as it does from the view,
// and the factor typed there lands in 歩掛, the code untouched.
TEST(Keyboard, TabFromTheTypedPriceGoesOnToTheFactor) {
    Catalog c;
    catkit::openList(c, {material({"101", "01", "01", "01", "キュービクルA", "300kVA", " ", "面", "100"})});
    QString after, price, factor, code;
    c.app.script.onModal("TForm2", [&](ui::Form &f) {
        kit::activate(f);
        Form2->Edit9->setFocus();
        kit::typeKeys("10");
        kit::tabs(f, 2); // 単位, then the price's view
        kit::typeKeys("800");
        after = kit::tabs(f, 1).join(' ');
        kit::typeKeys("0.3");
        price = Form2->Edit11->text();
        factor = Form2->Edit12->text();
        code = Form2->Edit1->text();
        return ui::mrCancel;
    });
    pickByEnter();
    EXPECT_EQ(after, "Edit12");
    EXPECT_EQ(price, "800");
    EXPECT_EQ(factor, "0.3");
    EXPECT_EQ(code, "101");
}

// A field reached by Tab is the one the form's keypad types into, its header
// marked: the keypad's digits never land in the field left behind.
TEST(Keyboard, TheKeypadTypesIntoTheFieldTabReached) {
    Catalog c;
    catkit::openList(c, {material({"101", "01", "01", "01", "キュービクルA", "300kVA", " ", "面", "100"})});
    QString unit, price, factor;
    bool priceMarked = false, factorMarked = false;
    c.app.script.onModal("TForm2", [&](ui::Form &f) {
        kit::activate(f);
        TForm2 &e = *Form2;
        e.Edit9->setFocus();
        kit::typeKeys("2");
        kit::tabs(f, 2); // 単位, then the price's view
        for (ui::Button *b : {e.Button8, e.Button10, e.Button10}) QTest::mouseClick(b->widget(), Qt::LeftButton);
        priceMarked = e.Panel8->color() != e.Panel6->color();
        unit = e.ComboBox6->text();
        price = e.Edit11->text();
        e.Edit9->setFocus();
        kit::tabs(f, 3); // 単位, the price's view, 歩掛
        factorMarked = e.Panel9->color() != e.Panel8->color();
        QTest::mouseClick(e.Button11->widget(), Qt::LeftButton);
        QTest::mouseClick(e.Button7->widget(), Qt::LeftButton);
        factor = e.Edit12->text();
        if (e.Edit11->text() != price) price += " then " + e.Edit11->text();
        return ui::mrCancel;
    });
    pickByEnter();
    EXPECT_EQ(unit, "面");
    EXPECT_EQ(price, "800");
    EXPECT_TRUE(priceMarked);
    EXPECT_TRUE(factorMarked);
    EXPECT_TRUE(factor.endsWith(".7")) << factor.toStdString();
}

// After a category button is pressed the arrows move among the materials and
// Enter picks one: neither goes on to the buttons of the list panel
// (「材料設定」 and its edit mode least of all).
TEST(Keyboard, ArrowsAndEnterStayAmongTheMaterialsAfterACategoryButton) {
    Catalog c;
    catkit::openList(c, {material({"101", "01", "01", "01", "キュービクルA", "300kVA", " ", "面", "100"}),
                         material({"101", "01", "01", "02", "キュービクルB", "500kVA", " ", "面", "200"}),
                         material({"101", "01", "01", "03", "キュービクルC", "750kVA", " ", "面", "300"})});
    kit::activate(*Form1);
    QTest::mouseClick(Form1->Button21->widget(), Qt::LeftButton); // the category's button: its list again
    kit::pressKey(Qt::Key_Up);
    EXPECT_EQ(kit::focusedName(*Form1), "StringGrid3");
    QString picked;
    c.app.script.onModal("TForm2", [&](ui::Form &) {
        picked = Form2->ComboBox5->text();
        return ui::mrCancel;
    });
    kit::pressKey(Qt::Key_Return, "\r");
    EXPECT_EQ(picked, "キュービクルB"); // the list starts on its last row
    EXPECT_EQ(Form1->Button42->caption(), QStringLiteral("材料設定"));
    EXPECT_FALSE(Form1->materialSettingsMode());

    // A category button reached by Tab hands its arrows to the list too.
    catkit::openList(c, {material({"101", "01", "01", "01", "キュービクルA", "300kVA", " ", "面", "100"}),
                         material({"101", "01", "01", "02", "キュービクルB", "500kVA", " ", "面", "200"})});
    kit::activate(*Form1);
    for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        Form1->StringGrid3->setCurrent(5, 2);
        Form1->Button21->setFocus();
        kit::pressKey(key);
        EXPECT_EQ(kit::focusedName(*Form1), "StringGrid3") << key;
    }
    EXPECT_EQ(Form1->Button42->caption(), QStringLiteral("材料設定"));
}
