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
