// Figures typed on the keyboard into the line entry form are kept as typed:
// a decimal point where the field takes one (a second one refused with a
// beep, as on the form's keypad), the text of a field the Enter chain
// reaches replaced by the first key, and the submitted unit price following
// the price and the rate however they are entered.

#include "entry_helpers.h"
#include "kit/keys.h"

#include <gtest/gtest.h>

using namespace entrytest;

namespace {

// A material of 6000 yen, labour factor 0.5, submitted at 100 %.
QStringList fitting(const QString &spec) { return material("150", "器具", spec, "個", "6000", "0.5"); }

// Picks the material and plays the user, who types in the form (the window
// active, the quantity focused as the form starts); what is not registered
// is cancelled.
void typeInForm(ThreeItems &e, const QStringList &m, const std::function<void(TForm2 &)> &user) {
    pick(e.app, m, [&](TForm2 &f) {
        kit::activate(f);
        f.Edit9->setFocus();
        user(f);
        if (f.visible()) f.Button23->click(); // キャンセル
    });
}

} // namespace

TEST(TypedFigures, ADecimalPointFromTheKeyboardIsKept) {
    ThreeItems e;
    struct Case {
        ui::Edit *TForm2::*field;
        const char *typed;
        const char *text;
        int beeps;
    };
    const Case cases[] = {
        {&TForm2::Edit9, "120.5", "120.5", 0}, {&TForm2::Edit9, "7.5", "7.5", 0},
        {&TForm2::Edit9, ".5", "0.5", 0}, // as the keypad writes it
        {&TForm2::Edit9, "7.5.2", "7.52", 1}, // one point: a second one is refused aloud
        {&TForm2::Edit13, "2.5", "2.5", 0},   {&TForm2::Edit14, "1.25", "1.25", 0},
        {&TForm2::Edit15, "12.5", "12.5", 0}, {&TForm2::Edit16, "0.25", "0.25", 0},
        {&TForm2::Edit18, "110.5", "110.5", 0}, {&TForm2::Edit19, "95.5", "95.5", 0},
        {&TForm2::Edit20, "97.5", "97.5", 0},
        {&TForm2::Edit11, "12.", "12", 1}, // a price takes no point, as on the keypad
        {&TForm2::Edit1, "1.0", "10", 0},  // nor a code
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typeInForm(e, fitting("S-1"), [&](TForm2 &f) {
            ui::Edit *field = f.*c.field;
            field->setText(QString());
            field->setFocus();
            const int beeps = e.app.script.beeps;
            kit::typeKeys(c.typed);
            EXPECT_EQ(field->text(), c.text) << field->name().toStdString();
            EXPECT_EQ(e.app.script.beeps, beeps + c.beeps);
        });
    }
    // Registered from the keyboard, the line holds the quantity typed.
    typeInForm(e, fitting("S-2"), [](TForm2 &f) {
        kit::typeKeys("120.5\r\r\r\r"); // quantity, unit, price, factor, on to 登録
        ASSERT_EQ(kit::focusedName(f), "Button14");
        kit::pressKey(Qt::Key_Return, "\r");
        EXPECT_FALSE(f.visible());
    });
    ASSERT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Qty, 1), "120.5");
}

// The field the Enter chain reaches holds its text selected: the first key
// takes its place, as in any edit box reached by the keyboard.
TEST(TypedFigures, TheFirstKeyReplacesTheTextEnterOrTabReached) {
    ThreeItems e;
    struct Case {
        const char *how;
        const char *keys; // from the quantity on; "\t" is Tab
        const char *unit, *price, *factor;
    };
    const Case cases[] = {
        {"Enter", "2\r\r5800\r0.3\r", "個", "5800", "0.3"},
        {"Enter, the unit retyped", "2\r本\r5800\r0.3\r", "本", "5800", "0.3"},
        {"Tab", "2\t\t5800\t0.3", "個", "5800", "0.3"},
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        typeInForm(e, fitting(QString("T-%1").arg(++row)), [&](TForm2 &f) {
            for (QChar k : QString::fromUtf8(c.keys)) {
                if (k == u'\t') kit::pressKey(Qt::Key_Tab);
                else if (k == u'\r') kit::pressKey(Qt::Key_Return, "\r");
                else kit::typeKeys(QString(k));
            }
            f.Button14->setFocus();
            kit::pressKey(Qt::Key_Return, "\r"); // 登録
            EXPECT_FALSE(f.visible());
        });
        ASSERT_EQ(Form1->st1count, row);
        EXPECT_EQ(line1(line::Unit, row), QString::fromUtf8(c.unit));
        EXPECT_EQ(line1(line::Price, row), c.price);
        EXPECT_EQ(line1(line::LabourFactor, row), c.factor);
    }
}

// "提出単価：" shows the price typed, the rate typed and the price the
// calculator copies in, not only what the form's keypad entered.
TEST(TypedFigures, TheSubmittedUnitPriceFollowsThePriceAndTheRate) {
    ThreeItems e;
    QStringList seen;
    typeInForm(e, fitting("U-1"), [&](TForm2 &f) {
        kit::typeKeys("2\r\r5800"); // the price, reached by Enter, retyped
        seen << f.Label28->caption();
        f.Edit19->setFocus();
        kit::typeKeys("\r80"); // 圧縮率, Enter to 提出率, 80 over its 100
        seen << f.Label28->caption();
        e.app.script.onModal("Tdentakukun", [&](ui::Form &calc) {
            for (ui::Button *b : {dentakukun->Button75, dentakukun->Button77, dentakukun->Button107,
                                  dentakukun->Button107}) // 4600
                b->click();
            dentakukun->Button110->click(); // コピー into the price
            EXPECT_FALSE(calc.visible());
            return ui::mrOk;
        });
        f.Button28->click(); // DENTAKU
        seen << f.Label28->caption();
    });
    EXPECT_EQ(seen, (QStringList{"提出単価：5800", "提出単価：4640", "提出単価：3680"}));
}
