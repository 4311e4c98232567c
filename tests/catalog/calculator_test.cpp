#include "catalog/calculator.h"
#include "kit/kit.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "sheet/rows.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Plays a key sequence: digits, ".", "+", "-", "x", "/", "=", "CE", "C",
// "+/-", "%", "in" (税込) and "out" (税抜) at the rate 10. Returns "ERR" at
// the first key that fails.
QString play(calc::Calculator &c, const QStringList &keys) {
    for (const QString &k : keys) {
        try {
            if (k[0].isDigit())
                for (QChar d : k) c.digit(d);
            else if (k == ".") c.point();
            else if (k == "+") c.operatorKey(1);
            else if (k == "-") c.operatorKey(2);
            else if (k == "x") c.operatorKey(3);
            else if (k == "/") c.operatorKey(4);
            else if (k == "=") c.equals();
            else if (k == "CE") c.clearEntry();
            else if (k == "C") c.allClear();
            else if (k == "+/-") c.plusMinus();
            else if (k == "%") c.percent();
            else if (k == "in") c.taxIncluded("10");
            else if (k == "out") c.taxExcluded("10");
            else ADD_FAILURE() << "no key " << k.toStdString();
        } catch (const std::exception &) {
            return QStringLiteral("ERR");
        }
    }
    return c.display;
}

QStringList keys(const char *s) { return QString::fromUtf8(s).split(' ', Qt::SkipEmptyParts); }

qsizetype told(const kit::App &app, const QString &fragment) { return app.script.shown.filter(fragment).size(); }

} // namespace

TEST(Calculator, KeySequences) {
    struct Case {
        const char *keys;
        const char *display;
        const char *value1;
        int st;
    };
    const Case cases[] = {
        {"1 2 + 3 x 2 =", "30", "30", 6},
        {"1 + 2 . 5 x 2 =", "7", "7", 6}, // the pending addition is applied at "x"
        {"8 - 5 CE 3 =", "5", "5", 6},    // CE keeps the first operand and the operator
        {"8 + - 3 =", "5", "5", 6},       // a second operator replaces the pending one
        {"200 + 10 % =", "220", "220", 6},
        {"1000 in", "1100", "1100", 1}, // the tax keys leave the state alone
        {"1100 out", "1000", "1000", 1},
        {".", "0", "0.", 2},     // "." first shows 0
        {"5 + .", "0.", "5", 5}, // "." after an operator shows "0."
        {"1 2 3 4 5", "12,345", "12345", 1},
        {"1 2 .", "12.", "12.", 2},
        {"1 2 . 5 +/-", "12.5", "12.5", 2}, // +/- does nothing with a decimal point
        {"1 2 +/-", "-12", "-12", 1},
        {"1 . . 5", "1.5", "1.5", 2},        // a second point is ignored
        {"9 = 3", "93", "93", 1},            // "=" without an operator does nothing
        {"2 x 3 = 4", "4", "4", 1},          // a digit after a result starts anew
        {"2 x 3 = + 1 =", "7", "7", 6},      // an operator after a result goes on with it
        {"1000 in C in", "1210", "1210", 0}, // C keeps value1
        {"7 C", "0", "7", 0},
        {"1 0 / 4 =", "2.5", "2.5", 6},
    };
    for (const Case &t : cases) {
        calc::Calculator c;
        EXPECT_EQ(play(c, keys(t.keys)), QString::fromUtf8(t.display)) << t.keys;
        EXPECT_EQ(c.value1, QString::fromUtf8(t.value1)) << t.keys;
        EXPECT_EQ(c.st, t.st) << t.keys;
    }
}

TEST(Calculator, FailuresLeaveTheMachineAsItWas) {
    calc::Calculator c;
    EXPECT_EQ(play(c, keys("8 / 0 =")), "ERR");
    EXPECT_EQ(c.st, 4);
    EXPECT_EQ(c.value1, "8");
    EXPECT_EQ(c.value2, "0");
    // The user corrects the divisor and goes on.
    EXPECT_EQ(play(c, keys("CE 2 =")), "4");

    calc::Calculator d; // nothing typed: value2 is empty
    EXPECT_EQ(play(d, keys("5 %")), "ERR");
    EXPECT_EQ(d.display, "5");
    EXPECT_EQ(d.st, 1);

    calc::Calculator t; // 税抜 at -100 % would divide by zero
    play(t, keys("5"));
    EXPECT_THROW(t.taxExcluded("-100"), std::runtime_error);
    EXPECT_THROW(t.taxIncluded(""), txt::ConvertError);
    EXPECT_EQ(t.value1, "5");

    calc::Calculator e; // an operator during the divisor takes its operator first
    EXPECT_EQ(play(e, keys("6 / 0 +")), "ERR");
    EXPECT_EQ(e.ch2, 1);
    EXPECT_EQ(e.st, 4);
}

TEST(Calculator, OperatorLabelAndClearEntry) {
    calc::Calculator c;
    play(c, keys("4 x"));
    EXPECT_EQ(c.op, QStringLiteral("×"));
    play(c, keys("2"));
    EXPECT_EQ(c.op, ""); // every key to the machine blanks the label
    c.clearEntry();
    EXPECT_EQ(c.display, "");
    EXPECT_EQ(c.op, QStringLiteral("Ｃ"));
}

// ---- the window -----------------------------------------------------------------

TEST(CalculatorWindow, InputLayoutHandsTheNumberBackWithoutSeparators) {
    kit::App app;
    Form3->Edit1->setText("x");
    dentakukun->setInputLayout();
    EXPECT_TRUE(dentakukun->Panel1->visible());
    EXPECT_EQ(dentakukun->Button116->caption(), QStringLiteral("貼付"));
    EXPECT_EQ(dentakukun->Panel34->height(), 129);
    app.script.onModal("Tdentakukun", [](ui::Form &) {
        for (ui::Button *b : {dentakukun->Button79, dentakukun->Button103, dentakukun->Button104, dentakukun->Button75})
            b->click();
        EXPECT_EQ(dentakukun->Label197->caption(), "1,234");
        dentakukun->Button1->click(); // 入力
        return ui::mrOk;
    });
    dentakukun->openModal();
    EXPECT_EQ(Form3->Edit1->text(), "1234");
    EXPECT_FALSE(dentakukun->visible());
    // Closing puts the normal layout back.
    EXPECT_FALSE(dentakukun->Panel1->visible());
    EXPECT_EQ(dentakukun->Panel34->height(), 57);
    EXPECT_EQ(dentakukun->Button116->caption(), QStringLiteral("税率設定"));
    EXPECT_EQ(dentakukun->Button114->height(), 141);
}

TEST(CalculatorWindow, LabourKeyAndPaste) {
    kit::App app;
    auto *price = Form1->findAs<ui::Edit>("Edit21");
    ASSERT_NE(price, nullptr);
    price->setText("20000");
    dentakukun->setInputLayout(true);
    EXPECT_EQ(dentakukun->Button73->caption(), QStringLiteral("工数"));
    EXPECT_EQ(dentakukun->Button73->width(), 128);
    app.script.onModal("Tdentakukun", [](ui::Form &) {
        dentakukun->Edit1->setText("1,500");
        dentakukun->Button116->click(); // 貼付
        EXPECT_EQ(dentakukun->value1, "1500");
        EXPECT_EQ(dentakukun->Label197->caption(), "1,500");
        dentakukun->Button108->click(); // typing goes on after the pasted number
        dentakukun->Button107->click();
        dentakukun->Button76->click();
        EXPECT_EQ(dentakukun->value1, "1500.05");
        dentakukun->Button115->click(); // C, then 1.5 工数
        dentakukun->Button79->click();
        dentakukun->Button108->click();
        dentakukun->Button76->click();
        dentakukun->Button73->click();
        EXPECT_EQ(dentakukun->Label197->caption(), "30,000");
        dentakukun->Button1->click();
        return ui::mrOk;
    });
    dentakukun->openModal();
    EXPECT_EQ(Form3->Edit1->text(), "30000");
    EXPECT_EQ(dentakukun->Button73->caption(), QStringLiteral("％"));
    EXPECT_EQ(dentakukun->Button73->width(), 64);
}

TEST(CalculatorWindow, CopyIntoTheHighlightedEntryField) {
    kit::App app;
    Form2->Edit24->setText("10"); // the quantity is the field being edited
    app.script.onModal("TForm2", [&app](ui::Form &) {
        app.script.onModal("Tdentakukun", [](ui::Form &) {
            dentakukun->Button75->click();  // 4
            dentakukun->Button109->click(); // +
            dentakukun->Button76->click();  // 5
            dentakukun->Button114->click(); // =
            dentakukun->Button110->click(); // コピー
            EXPECT_FALSE(dentakukun->visible());
            return ui::mrOk;
        });
        Form2->Button28->click(); // DENTAKU
        EXPECT_EQ(Form2->Edit9->text(), "9");
        Form2->Button23->click();
        return ui::mrCancel;
    });
    Form2->showModal();
    EXPECT_EQ(app.script.clipboard, "9");
    EXPECT_EQ(dentakukun->Edit1->text(), "9");
}

TEST(CalculatorWindow, ModalCallWhileUpWithoutBlockingClosesItFirst) {
    kit::App app;
    dentakukun->show();
    ASSERT_TRUE(dentakukun->visible());
    dentakukun->setInputLayout();
    bool wasHidden = false;
    app.script.onModal("Tdentakukun", [&](ui::Form &f) {
        wasHidden = true;
        EXPECT_TRUE(f.inModal());
        EXPECT_TRUE(dentakukun->Panel1->visible()); // the caller's layout survives
        dentakukun->Button1->click();
        return ui::mrOk;
    });
    dentakukun->openModal();
    EXPECT_TRUE(wasHidden);
    EXPECT_FALSE(dentakukun->visible());
}

TEST(CalculatorWindow, TaxRateFile) {
    kit::App app;
    // The shipped file holds 10 %.
    dentakukun->show();
    EXPECT_EQ(dentakukun->Edit22->text(), "10");
    // A new rate is saved with the first line kept.
    dentakukun->Button116->click();
    EXPECT_EQ(dentakukun->Button110->caption(), QStringLiteral("税率保存"));
    EXPECT_FALSE(dentakukun->Button116->visible());
    dentakukun->Edit22->setText("8");
    const int beeps = app.script.beeps;
    dentakukun->Button110->click();
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_EQ(dentakukun->Button110->caption(), QStringLiteral("コピー"));
    EXPECT_TRUE(dentakukun->Button116->visible());
    QStringList lines = txt::readLines(app.path("zeiritu.ini"));
    EXPECT_EQ(lines, (QStringList{"zeiritu", "8"}));
    dentakukun->close();
}

TEST(CalculatorWindow, TaxKeysReadTheRateAsTyped) {
    kit::App app;
    dentakukun->show();
    // Blanks around the rate aside, as everywhere the tax rate is read.
    dentakukun->Edit22->setText("");
    dentakukun->Edit22->typeText(" 8 ");
    for (ui::Button *b : {dentakukun->Button79, dentakukun->Button107, dentakukun->Button107, dentakukun->Button107})
        b->click();
    dentakukun->Button111->click(); // 税込
    EXPECT_EQ(dentakukun->Label197->caption(), "1080");
    dentakukun->Button112->click(); // 税抜
    EXPECT_EQ(dentakukun->Label197->caption(), "1000");
    // A rate that is no number stops the key with the standard message.
    dentakukun->Edit22->setText("");
    dentakukun->Edit22->typeText("8%");
    app.script.expectError("8%");
    ui::dispatch([] { dentakukun->Button111->click(); });
    EXPECT_EQ(dentakukun->Label197->caption(), "1000");
    dentakukun->close();
}

TEST(CalculatorWindow, MissingTaxRateFileIsToldOnceAndTheDisplayStillClears) {
    kit::App app;
    QFile::remove(app.path("zeiritu.ini"));
    app.script.answer("zeiritu.ini");
    dentakukun->show(); // activation: told once
    EXPECT_EQ(dentakukun->Edit22->text(), "10");
    dentakukun->Button77->click();
    dentakukun->Button112->click(); // 税抜 still works at the last rate
    EXPECT_EQ(dentakukun->value1, "5.45454545454545");
    dentakukun->activate(); // back to the window: no second message
    dentakukun->activate();
    EXPECT_EQ(dentakukun->Label197->caption(), "0"); // the all clear still happens
    EXPECT_EQ(told(app, "zeiritu.ini"), 1);
    // Once the file is back, a later loss is told again.
    txt::writeLines(app.path("zeiritu.ini"), {"zeiritu", "8"});
    dentakukun->activate();
    EXPECT_EQ(dentakukun->Edit22->text(), "8");
    QFile::remove(app.path("zeiritu.ini"));
    app.script.answer("zeiritu.ini");
    dentakukun->activate();
    EXPECT_EQ(told(app, "zeiritu.ini"), 2);
}

TEST(CalculatorWindow, ShortTaxRateFileCountsAsMissing) {
    kit::App app;
    txt::writeLines(app.path("zeiritu.ini"), {"zeiritu"});
    app.script.answer("zeiritu.ini");
    dentakukun->show();
    dentakukun->activate();
    EXPECT_EQ(told(app, "zeiritu.ini"), 1);
    EXPECT_EQ(dentakukun->Edit22->text(), "10");
}

// A tax rate beyond 15 digits, read from the rate file or typed, is refused
// with the guard's message: the calculator keeps the rate it had.
TEST(CalculatorWindow, ATaxRateBeyondFifteenDigitsIsRefused) {
    kit::App app;
    dentakukun->show();
    for (const char *rate : {"1e306", "1.7e308", "1000000000000000"}) {
        SCOPED_TRACE(rate);
        const QString had = dentakukun->Edit22->text();
        txt::writeLines(app.path("zeiritu.ini"), {"zeiritu", rate});
        app.script.answer(QStringLiteral("税率ファイル zeiritu.iniの税率が15桁を超えます。"));
        dentakukun->activate();
        EXPECT_EQ(dentakukun->Edit22->text(), had);
        txt::writeLines(app.path("zeiritu.ini"), {"zeiritu", "8"}); // a good file again
        dentakukun->activate();
        ASSERT_EQ(dentakukun->Edit22->text(), "8");
    }
    dentakukun->Edit22->setText("");
    app.script.answer(QStringLiteral("電卓の税率が15桁を超えます。"));
    dentakukun->Edit22->typeText("9999999999999999"); // the 16th digit is refused
    EXPECT_EQ(dentakukun->Edit22->text(), "999999999999999");
    dentakukun->close();
}

TEST(CalculatorWindow, DivisionByZeroShowsTheErrorAndKeepsTheEntry) {
    kit::App app;
    dentakukun->show();
    for (ui::Button *b : {dentakukun->Button75, dentakukun->Button74, dentakukun->Button107}) // 4 ÷ 0
        b->click();
    app.script.expectError("0 による");
    ui::dispatch([] { dentakukun->Button114->click(); });
    EXPECT_EQ(dentakukun->st, 4);
    EXPECT_EQ(dentakukun->Label197->caption(), "0");
    dentakukun->Button113->click(); // CE blanks the display and shows Ｃ
    EXPECT_EQ(dentakukun->Label197->caption(), "");
    EXPECT_EQ(dentakukun->Label199->caption(), QStringLiteral("Ｃ"));
    dentakukun->Button104->click(); // 3
    dentakukun->Button114->click();
    EXPECT_EQ(dentakukun->Label197->caption(), "1.33333333333"); // eleven decimals at most
    dentakukun->close();
}

namespace {
// A control's rectangle in its window's client coordinates.
QRect onWindow(const ui::Control *c) {
    QRect r(c->left(), c->top(), c->width(), c->height());
    for (const ui::Control *p = c->parent(); p; p = p->parent()) r.translate(p->left(), p->top());
    return r;
}
} // namespace

// Opened for a figure by a double-click on a line's 提出率 on the sheet, the
// calculator shows its whole display: the paste field lies below the digits,
// and the keys below the paste field, all inside the window.
TEST(CalculatorWindow, InputLayoutKeepsTheDisplayWhole) {
    kit::App app({.args = {kit::fixtures() + "files/windows.kas"}});
    const int row = sheet::findRow(Form1->doc.sheet().rows, sheet::Name, QStringLiteral("LED照明器具"));
    ASSERT_GT(row, 0);
    bool checked = false;
    app.script.onModal("Tdentakukun", [&](ui::Form &f) {
        checked = true;
        EXPECT_TRUE(dentakukun->Panel1->visible());
        const QRect digits = onWindow(dentakukun->Label197);
        const QRect client(0, 0, f.clientWidth(), f.clientHeight());
        for (const ui::Control *c : f.controls()) {
            if (!c->visible() || c->parent() || c == dentakukun->Panel2) continue;
            EXPECT_FALSE(onWindow(c).intersects(digits)) << c->name().toStdString();
        }
        for (const ui::Control *c : f.controls()) {
            if (!c->visible() || !dynamic_cast<const ui::Button *>(c)) continue;
            EXPECT_TRUE(client.contains(onWindow(c))) << c->name().toStdString();
            if (!c->parent()) EXPECT_FALSE(onWindow(c).intersects(onWindow(dentakukun->Panel1))) << c->name().toStdString();
        }
        f.close(); // the window's close box
        return ui::mrCancel;
    });
    Form1->StringGrid6->userDoubleClick(sheet::SubmRate, row);
    EXPECT_TRUE(checked);
    // Closed, the keys are back where they are designed.
    EXPECT_EQ(dentakukun->Button70->top(), 60);
    EXPECT_EQ(dentakukun->Button107->top(), 279);
    EXPECT_EQ(dentakukun->Button107->height(), 70);
}

// Backspace takes back what was typed of the number being entered, and what
// "入力" hands back is nothing as long as nothing was entered.
TEST(Calculator, BackspaceAndWhatInputHandsBack) {
    struct Case {
        const char *keys; // "BS" is Backspace
        const char *display;
        int st;
        const char *input; // what 入力 hands back
    };
    const Case cases[] = {
        {"", "0", 0, ""},          // untouched
        {"0", "0", 1, "0"},        // a 0 typed is entered
        {"1 2 3 BS", "12", 1, "12"},
        {"1 . 5 BS", "1.", 2, "1."},
        {"1 . 5 BS BS", "1", 1, "1"},
        {"7 BS", "0", 0, ""},      // typed and taken back: nothing entered
        {". BS BS", "0", 0, ""},
        {"8 + 1 2 BS", "1", 4, "1"},
        {"8 + 1 BS", "0", 3, "0"}, // the operator waits for its operand again
        {"8 + 1 BS 2 =", "10", 6, "10"},
        {"2 x 3 = BS", "6", 6, "6"}, // a result is not typed: nothing to take back
        {"5 C", "0", 0, ""},
        {"5 C in", "5.5", 0, "5.5"}, // a figure the tax key computed is entered
    };
    for (const Case &t : cases) {
        calc::Calculator c;
        for (const QString &k : keys(t.keys)) {
            if (k == "BS") c.backspace();
            else play(c, {k});
        }
        EXPECT_EQ(c.display, QString::fromUtf8(t.display)) << t.keys;
        EXPECT_EQ(c.st, t.st) << t.keys;
        EXPECT_EQ(c.inputValue(), QString::fromUtf8(t.input)) << t.keys;
    }
}
