#include "kit/kit.h"

#include <gtest/gtest.h>

TEST(Windows, EightWindowsWithTheirCaptions) {
    kit::App app;
    struct {
        ui::Form *form;
        const char *cls;
        const char *caption;
    } rows[] = {
        {Form2, "TForm2", "データー入力フォーム"},      {Form3, "TForm3", "数値フォーム"},
        {Form4, "TForm4", "Stockデーター呼出フォーム"}, {Form5, "TForm5", "印刷フォーム"},
        {dentakukun, "Tdentakukun", "MARO-LIN_電卓"},   {Form6, "TForm6", "単位"},
        {Form7, "TForm7", "NET金額確認フォーム"},
    };
    for (auto &r : rows) {
        ASSERT_NE(r.form, nullptr);
        EXPECT_EQ(r.form->className(), QString::fromUtf8(r.cls));
        EXPECT_EQ(r.form->caption(), QString::fromUtf8(r.caption));
        EXPECT_FALSE(r.form->visible()) << r.cls;
    }
    EXPECT_EQ(ui::allForms().size(), 8);
    EXPECT_EQ(ui::allForms().first(), Form1);
    EXPECT_EQ(Form1->caption(), QStringLiteral("電気工事積算ソフト/MARO-LINの箱- Ver6.20"));
    EXPECT_TRUE(Form1->visible());
}

// The windows after the main one are made on their first use: a start makes
// none of them, and the list of all windows makes those still due.
TEST(Windows, HiddenWindowsAreMadeOnFirstUse) {
    {
        kit::App app;
        EXPECT_EQ(ui::allForms().size(), 8);
    }
    kit::App app;
    EXPECT_FALSE(Form2.made());
    EXPECT_FALSE(Form7.made());
    EXPECT_FALSE(dentakukun.made());
    EXPECT_TRUE(Form2.exists()) << "a window due counts as there";
    EXPECT_FALSE(Form2.made());
    Form2->Edit1->setText(QStringLiteral("12"));
    EXPECT_TRUE(Form2.made());
    EXPECT_EQ(Form2->Edit1->text(), QStringLiteral("12"));
    EXPECT_FALSE(Form3.made()) << "one window made, the others still due";
    EXPECT_EQ(ui::allForms().size(), 8);
    EXPECT_TRUE(Form3.made());
    EXPECT_TRUE(dentakukun.made());
}

// Asking whether a window is shown makes none: "Stock" closes the calculator
// only when it is up, and a calculator not made yet is not.
TEST(Windows, AskingWhetherAWindowIsShownMakesNone) {
    kit::App app;
    ASSERT_FALSE(dentakukun.made());
    Form1->Button89->click();
    EXPECT_FALSE(dentakukun.made());
    EXPECT_TRUE(dentakukun.exists());
}
