/*
 * Drives the number keypad by clicking its buttons and reading the text of its edit field. Two
 * things carry over from click to click, the value itself and a flag that a point was typed, and
 * the tests pin down which button resets which. Where the keypad runs as a modal form, the handler
 * that plays the user has to be registered before the call that opens it.
 */
#include "kit/kit.h"
#include "kit/document.h"

#include <gtest/gtest.h>

namespace {

// Looks a key up by its caption, so that sequences read like the keys pressed. An unknown caption
// records a failure and returns the C key, which gives the caller a button to click instead of a
// null pointer.
ui::Button *key(const QString &caption) {
    for (ui::Button *b :
         {Form3->Button1, Form3->Button2, Form3->Button3, Form3->Button4, Form3->Button5, Form3->Button6,
          Form3->Button7, Form3->Button8, Form3->Button9, Form3->Button10, Form3->Button11, Form3->Button13})
        if (b->caption() == caption) return b;
    ADD_FAILURE() << "no key " << caption.toStdString();
    return Form3->Button13;
}

// Clicks add to what the field already holds; nothing is cleared first.
QString typed(const QStringList &keys) {
    for (const QString &k : keys) key(k)->click();
    return Form3->Edit1->text();
}

} // namespace

TEST(Keypad, KeySequences) {
    kit::App app;
    struct Case {
        QStringList keys;
        const char *value;
    };
    const Case cases[] = {
        {{"0", "5"}, "0.5"},
        {{"0", "0", "5"}, "005"}, // only a value of exactly "0" becomes "0."
        {{"."}, "0."},
        {{".", ".", "5"}, "0.5"}, // a second "." is ignored
        {{"1", ".", "2", "."}, "1.2"},
        {{"0", "5", "."}, "0.5."}, // a digit after a lone "0" sets no flag
        {{"1", "2", "C", "7"}, "7"},
    };
    for (const Case &c : cases) {
        // C resets the point flag along with the value; otherwise the point typed in one case
        // would make the next case lose its own.
        Form3->Button13->click(); // C
        EXPECT_EQ(typed(c.keys), QString::fromUtf8(c.value)) << c.keys.join(' ').toStdString();
    }
}

TEST(Keypad, PointStaysIgnoredAfterCancelUntilClearOrRegister) {
    kit::App app;
    typed({"1", "."});
    app.script.onModal("TForm3", [](ui::Form &) {
        Form3->Button23->click(); // キャンセル empties the value, the flag stays
        return ui::mrCancel;
    });
    Form3->showModal();
    EXPECT_EQ(Form3->Edit1->text(), "");
    // The flag set by "1." outlived the cancel, so the new point is dropped and only the 5
    // arrives.
    EXPECT_EQ(typed({"5", "."}), "5");
    // A double-click empties the value but leaves the flag set, so a point typed alone gives
    // nothing.
    Form3->Edit1->dblClick();
    EXPECT_EQ(typed({"."}), "");
    app.script.onModal("TForm3", [](ui::Form &) {
        Form3->Button14->click(); // 登録 clears the flag and leaves the value
        return ui::mrOk;
    });
    Form3->showModal();
    EXPECT_EQ(typed({"."}), "0.");
}

TEST(Keypad, RegisterMarksTheEstimateChangedUnlessTheStockFormIsUp) {
    kit::App app;
    kit::setUnsaved(*Form1, false);
    Form1->Button2->setEnabled(false);
    app.script.onModal("TForm3", [](ui::Form &) {
        typed({"4", "2"});
        Form3->Button14->click();
        return ui::mrOk;
    });
    // keypadNumber opens the keypad and returns the registered number; on the way it sets kidou to
    // 1 and enables Button2.
    EXPECT_EQ(Form1->keypadNumber(), "42");
    EXPECT_EQ(Form1->kidou, 1);
    EXPECT_TRUE(Form1->Button2->enabled());

    // For the stock form the number is the form's own until its register.
    kit::setUnsaved(*Form1, false);
    Form1->Button2->setEnabled(false);
    app.script.onModal("TForm3", [](ui::Form &) {
        typed({"4", "2"});
        Form3->Button14->click();
        return ui::mrOk;
    });
    // enterNumber hands back the number and whether it was registered, and leaves kidou and
    // Button2 as they were.
    const TForm3::Entered e = Form3->enterNumber();
    EXPECT_EQ(e.number, "42");
    EXPECT_TRUE(e.registered);
    EXPECT_EQ(Form1->kidou, 0);
    EXPECT_FALSE(Form1->Button2->enabled());
}

TEST(Keypad, StaysOnTheScreen) {
    kit::App app({.screen = {1280, 1024}});
    // Both coordinates start outside the screen: the right edge passes 1280 and the top is at -40.
    // The handler reads the position while the form is up, when it must already be corrected.
    Form3->setBounds(1200, -40, Form3->width(), Form3->height());
    app.script.onModal("TForm3", [](ui::Form &) {
        EXPECT_EQ(Form3->left(), 1280 - Form3->width());
        EXPECT_EQ(Form3->top(), 0);
        Form3->Button23->click();
        return ui::mrCancel;
    });
    Form3->showModal();
}
