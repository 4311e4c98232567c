// The NET presentation amount: the rule, the clipboard texts, the NET amount
// form and the NET rate entry through the keypad.

#include "kit/document.h"
#include "kit/kit.h"
#include "sheet/net.h"

#include <gtest/gtest.h>

using namespace sheet;

// Checks how a grand total and a percentage rate become a rounded amount, first by calling the
// rule directly and then through the forms. In the form tests the total is put into the sheet
// state and the rate into Edit56 of Form1, and the buttons read both when clicked. Each of these
// tests starts its own kit::App before it touches a form. Modal answers are registered before the
// call that opens the dialog, because that call returns only after the handler has run.
TEST(NetAmount, GradedStepRounding) {
    struct Case {
        double total;
        double rate;
        QString text;
    };
    // The step grows with the amount, and halves go up: 525 lies midway between 500 and 550 and
    // gives 550, while 1025 in steps of 100 falls to 1,000. Below 100 nothing is rounded, so 250
    // at 33.3 stays 83.25. The rate applies before rounding: 1234567 at 95 is 1172838.65, hence
    // 1,170,000.
    const Case cases[] = {
        {100, 100, "100"},
        {99, 100, "99"},
        {254.9, 100, "250"},
        {255, 100, "260"},
        {525, 100, "550"},
        {1025, 100, "1,000"},
        {1050, 100, "1,100"},
        {10500, 100, "11,000"},
        {125000, 100, "130,000"},
        {1234567, 100, "1,230,000"},
        {1234567, 95, "1,170,000"},
        {1234567, 92.5, "1,140,000"},
        {0, 100, "0"},
        {250, 33.3, "83.25"},
        {1000000, 100, "1,000,000"},
        {-5000, 100, "-5,000"},
        {3000000000.0, 100, "3,000,000,000"},
        {10000, 100, "10,000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(netAmountText(netAmount(c.total, c.rate)), c.text) << c.total << " at " << c.rate;
    EXPECT_EQ(netAmount(1234567, QString("95")), 1170000);
    // An empty rate must throw like any other text that is no number; read as 0 it would quietly
    // offer an amount of 0.
    EXPECT_ANY_THROW(netAmount(1000, QString("")));
    EXPECT_ANY_THROW(netAmount(1000, QString("abc")));
    EXPECT_EQ(netPresentationText(1000000), "NET \\1,000,000-");
}

TEST(NetAmount, RegroupingTypedAmounts) {
    // Typed commas are dropped before grouping, but text that is no number comes back untouched,
    // its commas included. The 20-digit case exceeds 64-bit integers and the precision of a
    // double, so a conversion through either would change its digits.
    const std::pair<QString, QString> cases[] = {
        {"1234567", "1,234,567"}, {"12,34,5", "12,345"},
        {"999", "999"},           {"1234.50", "1,234.5"},
        {"-123456", "-123,456"},  {"", ""},
        {"0012", "12"},           {"12345678901234567890", "12,345,678,901,234,567,890"},
        {"abc", "abc"},           {"1,2a", "1,2a"},
    };
    for (const auto &[typed, shown] : cases) EXPECT_EQ(regroupTypedAmount(typed), shown) << typed.toStdString();
}

TEST(NetAmount, CopyToTheClipboard) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::editSheet(f, [](est::Sheet &s) { s.grandTotal = 1000000; });
    f.Edit56->setText("100");
    f.Button125->click();
    EXPECT_EQ(app.script.clipboard, "NET \\1,000,000-");
    EXPECT_EQ(f.net_st, "NET \\1,000,000-");

    // The popup item runs the same copy; with a rate that is no number the
    // copy ends silently, the user's clipboard and net_st kept.
    f.Edit56->setText("");
    app.script.clipboard = "user's text";
    // The clipboard now holds other text than net_st, so the checks below can tell a copy that
    // ended early from one that wrote the old amount again.
    f.NET1Click();
    EXPECT_EQ(app.script.clipboard, "user's text");
    EXPECT_EQ(f.net_st, "NET \\1,000,000-");
    EXPECT_TRUE(app.script.errors.isEmpty());

    // The bare amount (client cost-sheet mode's picture).
    f.Edit56->setText("95");
    kit::editSheet(f, [](est::Sheet &s) { s.grandTotal = 1234567; });
    f.Image6DblClick();
    EXPECT_EQ(app.script.clipboard, "1,170,000");
    f.Edit56->setText("x");
    // Unlike NET1Click, this handler lets the conversion error out, and it must do so before
    // writing to the clipboard.
    EXPECT_ANY_THROW(f.Image6DblClick());
    EXPECT_EQ(app.script.clipboard, "1,170,000");
}

TEST(NetAmount, BeforeAnyBuildTheAmountIsZero) {
    kit::App app;
    Form1->Button125->click();
    EXPECT_EQ(app.script.clipboard, "NET \\0-");
}

TEST(NetForm, ComputesConfirmsAndRegroups) {
    kit::App app;
    TForm7 &n = *Form7;
    EXPECT_FALSE(n.Button2->visible());
    kit::editSheet(*Form1, [](est::Sheet &s) { s.grandTotal = 1000000; });
    Form1->Edit56->setText("100");
    n.Button2->click();
    EXPECT_EQ(n.Edit1->text(), "1,000,000");

    // Typing and leaving the field regroups; Enter goes to OK and keeps the form.
    Form5->setBounds(123, 45, Form5->width(), Form5->height());
    // This handler runs inside showModal below, and the value it returns becomes the result of
    // that call.
    app.script.onModal("TForm7", [&n](ui::Form &) {
        EXPECT_EQ(n.left(), 123);
        EXPECT_EQ(n.top(), 45);
        n.Edit1->click();
        EXPECT_EQ(n.Edit1->text(), "");
        n.Edit1->typeText("1234567");
        n.Edit1->onExit();
        EXPECT_EQ(n.Edit1->text(), "1,234,567");
        EXPECT_TRUE(n.Button1->focused());
        // Leaving the field has already focused Button1, so focus must return to the edit or the
        // Enter check would prove nothing.
        n.Edit1->setFocus();
        n.Edit1->typeChar(QChar(13));
        EXPECT_EQ(n.Edit1->text(), "1,234,567");
        EXPECT_TRUE(n.Button1->focused());
        EXPECT_EQ(n.modalResult(), ui::mrNone);
        n.Button1->click();
        return n.modalResult();
    });
    EXPECT_EQ(n.showModal(), ui::mrOk);
    EXPECT_EQ(n.Edit1->text(), "1,234,567"); // kept for the cover page
    n.Button3->click();
    EXPECT_EQ(n.Edit1->text(), "");

    // A rate that is no number: the standard error, the text kept.
    n.Edit1->setText("5,000");
    Form1->Edit56->setText("");
    app.script.expectError("");
    ui::dispatch([&n] { n.Button2->click(); });
    EXPECT_EQ(n.Edit1->text(), "5,000");
}

TEST(NetRate, EnteredThroughTheKeypadInWholePercent) {
    kit::App app;
    TForm1 &f = *Form1;
    f.Edit56->setText("100");
    // Starts false so that the test also fails if the click never opens the keypad.
    bool pointOffMeanwhile = false;
    app.script.onModal("TForm3", [&](ui::Form &) {
        pointOffMeanwhile = !Form3->Button11->enabled();
        EXPECT_EQ(Form3->Edit1->text(), "");
        // The old rate is already blanked while the keypad is open, so a cancel has to put it
        // back.
        EXPECT_EQ(f.Edit56->text(), "");
        Form3->Edit1->setText("95");
        return ui::mrOk;
    });
    f.Edit56->click();
    EXPECT_TRUE(pointOffMeanwhile);
    EXPECT_EQ(f.Edit56->text(), "95");
    EXPECT_TRUE(Form3->Button11->enabled());
    EXPECT_EQ(Form3->Edit1->text(), "");

    // Cancelled (empty display): the rate stays.
    app.script.onModal("TForm3", [](ui::Form &) {
        Form3->Edit1->setText("");
        return ui::mrCancel;
    });
    f.Button126->click();
    EXPECT_EQ(f.Edit56->text(), "95");
    EXPECT_TRUE(Form3->Button11->enabled());
}

TEST(NetRate, PopupItemOpensTheSettingsAndAppliesThem) {
    kit::App app;
    TForm1 &f = *Form1;
    app.script.onModal("TForm3", [&](ui::Form &) {
        // The panel shows only while the keypad is open; it must be hidden again once the rate is
        // applied.
        EXPECT_TRUE(f.Panel23->visible());
        Form3->Edit1->setText("90");
        return ui::mrOk;
    });
    f.NET2Click();
    EXPECT_EQ(f.Edit56->text(), "90");
    EXPECT_FALSE(f.Panel23->visible());
}
