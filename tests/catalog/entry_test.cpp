/*
 * Drives the line entry form as a user would, and calls the calculations behind it directly. A
 * form test starts a kit::App, fills the fields of the global Form2, queues a handler for "TForm2"
 * and lets Form1->runEntry() show the form, so the checks run inside that handler while the form
 * is up. The fields have to be filled before the form is shown, since activation reads them to
 * choose the focus and the layout. Form1 and Form2 are shared by the helpers and the tests, so
 * what one step leaves in them is what the next one starts from.
 */
#include "catalog/entry.h"
#include "entry_helpers.h"
#include "platform/formats.h"

#include <gtest/gtest.h>

using namespace entrytest;

namespace {

// Red marks the panel of the active field and also serves as the warning colour of a text; navy is
// a panel at rest.
const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);

// Fills the form as the edit of a line does: quantity 7, unit 式, price 1200.
void editLine(const QString &focusCode) {
    TForm2 &f = *Form2;
    // Marks the form as editing an existing line. Fields not set in this function, such as the
    // kind in Edit23 or the code parts after Edit1, keep what they held before.
    f.editsLine = true;
    f.Edit21->setText("1");
    f.Edit1->setText("101");
    f.Edit5->setText("0000");
    f.ComboBox5->setText(QStringLiteral("分電盤"));
    f.Edit7->setText("L-1");
    f.Edit9->setText("7");
    f.ComboBox6->setText(QStringLiteral("式"));
    f.Edit11->setText("1200");
    f.Edit12->setText("2.5");
    f.Edit13->setText("3");
    f.Edit31->setText("95");
    // The code of the clicked column, which activation turns into the field to focus: "10" leads
    // to the quantity, "12" to the price.
    f.Edit24->setText(focusCode);
}

// Shows the form, runs `user` in it and cancels.
void inForm(kit::App &app, std::function<void(TForm2 &)> user) {
    // Queued first, because runEntry() shows the form and the handler is what plays the user in
    // it.
    app.script.onModal("TForm2", [user](ui::Form &) {
        user(*Form2);
        // A user step may already have closed the form by registering or cancelling, so cancel is
        // pressed only while it is still open.
        if (Form2->visible()) Form2->Button23->click();
        return ui::mrCancel;
    });
    Form1->runEntry();
}

} // namespace

TEST(EntryForm, ActivationFocusesTheClickedColumn) {
    kit::App app;
    // One clicked column: its code, the field that takes the focus, the text left in that field,
    // the expected t_no, the panel that lights up (null for none) and the old value shown in
    // Label47.
    struct Case {
        const char *code;
        ui::Control *TForm2::*field;
        const char *left;
        int active;
        ui::Panel *TForm2::*light;
        const char *old;
    };
    // The column code and t_no are separate numberings: "10" gives 9 but "15" gives 12. Number
    // fields are emptied on activation and the old value moves to the label, the price with its
    // comma; the name keeps its text.
    const Case cases[] = {
        {"10", reinterpret_cast<ui::Control * TForm2::*>(&TForm2::Edit9), "", 9, &TForm2::Panel6, "7"},
        {"11", reinterpret_cast<ui::Control * TForm2::*>(&TForm2::ComboBox6), "", 10, &TForm2::Panel7, "式"},
        {"12", reinterpret_cast<ui::Control * TForm2::*>(&TForm2::Edit11), "", 11, &TForm2::Panel8, "1,200"},
        {"7", reinterpret_cast<ui::Control * TForm2::*>(&TForm2::ComboBox5), "分電盤", 6, &TForm2::Panel3, "分電盤"},
        {"15", reinterpret_cast<ui::Control * TForm2::*>(&TForm2::Edit12), "", 12, &TForm2::Panel9, "2.5"},
        {"17", reinterpret_cast<ui::Control * TForm2::*>(&TForm2::Edit13), "", 13, nullptr, "3"},
        {"2", reinterpret_cast<ui::Control * TForm2::*>(&TForm2::Edit1), "", 1, nullptr, "101"},
    };
    for (const Case &c : cases) {
        editLine(c.code);
        // The beep counter runs on through all cases, so each one compares with its own starting
        // value.
        const int beeps = app.script.beeps;
        inForm(app, [&](TForm2 &f) {
            EXPECT_EQ((f.*c.field)->text(), QString::fromUtf8(c.left)) << c.code;
            EXPECT_EQ(f.t_no, c.active) << c.code;
            // The null test comes first, so a case without a panel never dereferences the member
            // pointer and expects all six to be navy.
            for (ui::Panel *p : {f.Panel3, f.Panel4, f.Panel6, f.Panel7, f.Panel8, f.Panel9})
                EXPECT_EQ(p->color(), c.light && p == f.*c.light ? kRed : kNavy)
                    << c.code << " " << p->name().toStdString();
            EXPECT_TRUE(f.Label47->visible());
            EXPECT_EQ(f.Label47->caption(), QStringLiteral("既DATA→") + QString::fromUtf8(c.old)) << c.code;
            // Edit6 shows the price with commas in place of Edit11, so it has to give way when the
            // price itself is being typed.
            if (QString(c.code) == "12") EXPECT_FALSE(f.Edit6->visible());
        });
        // Landing on the unit beeps once; the other columns in the table are silent.
        EXPECT_EQ(app.script.beeps, beeps + (QString(c.code) == "11" ? 1 : 0)) << c.code;
    }
    // A per-item rate: no old value, the label hidden.
    editLine("35");
    inForm(app, [](TForm2 &f) {
        EXPECT_EQ(f.Edit31->text(), "");
        EXPECT_EQ(f.t_no, 31);
        EXPECT_FALSE(f.Label47->visible());
    });
}

TEST(EntryForm, TwoLineViews) {
    EXPECT_EQ(entry::splitTwoLines("ABCDEFGHIJKLMNOPQRSTUVWXYZ1").second, ""); // 27 bytes
    // One byte over the limit splits the text after its 14th character, here into 14 and 14.
    entry::TwoLines t = entry::splitTwoLines("ABCDEFGHIJKLMNOPQRSTUVWXYZ12");  // 28 bytes
    EXPECT_EQ(t.first, "ABCDEFGHIJKLMN");
    EXPECT_EQ(t.second, "OPQRSTUVWXYZ12");
    // The limit counts bytes but the cut counts characters. Fifteen full-width characters are 30
    // bytes, over the limit of 27, and the first 14 of them stay on the first line.
    t = entry::splitTwoLines(QStringLiteral("ケーブルラック幅３００　直線ａ")); // 15 full-width
    EXPECT_EQ(t.first, QStringLiteral("ケーブルラック幅３００　直線"));
    EXPECT_EQ(t.second, QStringLiteral("ａ"));
    // With false as the second argument a text over the limit is still returned whole.
    EXPECT_EQ(entry::splitTwoLines("ABCDEFGHIJKLMNOPQRSTUVWXYZ12", false).first, "ABCDEFGHIJKLMNOPQRSTUVWXYZ12");

    kit::App app;
    editLine("10");
    // Set after editLine(), which would overwrite it with "L-1".
    Form2->Edit7->setText("ABCDEFGHIJKLMNOPQRSTUVWXYZ12");
    inForm(app, [](TForm2 &f) {
        EXPECT_TRUE(f.Panel42->visible());
        EXPECT_EQ(f.Edit36->text(), "ABCDEFGHIJKLMN");
        EXPECT_EQ(f.Edit37->text(), "OPQRSTUVWXYZ12");
        EXPECT_FALSE(f.Panel43->visible());
        f.Edit36->onMouseDown(ui::MouseButton::Left, 0, 0, 0); // clicking the view goes to the field
        EXPECT_FALSE(f.Panel42->visible());
        EXPECT_EQ(f.t_no, 7);
        EXPECT_EQ(f.Panel4->color(), kRed);
    });
}

TEST(EntryForm, KindsAndAnnotationLayout) {
    kit::App app;
    editLine("10");
    inForm(app, [](TForm2 &f) {
        // Choosing a kind also takes the light from the quantity, which the column code "10" had
        // made active.
        f.Button17->click(); // 撤去
        EXPECT_EQ(f.Edit23->text(), QStringLiteral("撤去"));
        EXPECT_EQ(f.Edit23->fontColor(), kRed);
        EXPECT_EQ(f.Panel6->color(), kNavy);
        f.Button25->click();
        EXPECT_EQ(f.Edit23->fontColor(), QColor(0, 0, 0));
        f.Button20->click();
        f.Edit23->dblClick();
        EXPECT_EQ(f.Edit23->text(), QStringLiteral("通常品"));
    });
    // An annotation line being edited: its specification joins the name.
    editLine("10");
    // The kind must be in place before the form is shown, because the annotation layout is set up
    // on activation. The specification is appended to the name and emptied, and the name is
    // widened over the space of the hidden Edit7.
    Form2->Edit23->setText(QStringLiteral("注釈行"));
    Form2->ComboBox5->setText(QStringLiteral("※注記"));
    Form2->Edit7->setText(QStringLiteral("その２"));
    inForm(app, [](TForm2 &f) {
        EXPECT_EQ(f.ComboBox5->text(), QStringLiteral("※注記その２"));
        EXPECT_EQ(f.Edit7->text(), "");
        EXPECT_EQ(f.ComboBox5->width(), 480);
        EXPECT_TRUE(f.Panel45->visible());
        EXPECT_FALSE(f.Edit7->visible());
    });
}

TEST(EntryForm, KeypadIntoTheActiveField) {
    kit::App app;
    struct Case {
        const char *keys;
        const char *quantity;
        int beeps;
    };
    // After a leading 0 the point is supplied, so "05" gives 0.5 and "005" gives 0.05. A leading
    // point gets its 0, and a second point is refused with a beep.
    const Case cases[] = {{"05", "0.5", 0}, {".5", "0.5", 0}, {"1.2.", "1.2", 1}, {"005", "0.05", 0}, {"12", "12", 0}};
    for (const Case &c : cases) {
        editLine("10");
        inForm(app, [&](TForm2 &f) {
            const int beeps = app.script.beeps;
            pad(c.keys);
            EXPECT_EQ(f.Edit9->text(), c.quantity) << c.keys;
            EXPECT_EQ(app.script.beeps, beeps + c.beeps) << c.keys;
        });
    }
    // The unit price takes no point and no leading zero.
    editLine("12");
    inForm(app, [&](TForm2 &f) {
        const int beeps = app.script.beeps;
        pad(".");
        // On an empty price both keys are refused, each with a beep, hence the two counted below.
        pad("0");
        EXPECT_EQ(f.Edit11->text(), "");
        EXPECT_EQ(app.script.beeps, beeps + 2);
        pad("1500");
        EXPECT_EQ(f.Edit11->text(), "1500");
        EXPECT_EQ(f.Edit6->text(), "1,500");
        EXPECT_TRUE(f.Edit6->visible());
        // The rate alone does not refresh the label; the next key does. That 0 turns 1500 into
        // 15000, and 15000 x 80 / 100 = 12000.
        f.Edit20->setText("80");
        pad("0");
        EXPECT_EQ(f.Label28->caption(), QStringLiteral("提出単価：12000"));
        f.Button12->click(); // +/-
        EXPECT_EQ(f.Edit11->text(), "-15000");
        f.Button13->click(); // C
        EXPECT_EQ(f.Edit11->text(), "");
        EXPECT_EQ(f.Edit6->text(), "");
    });
    // "C" after entering the name empties the quantity: the name makes it active.
    editLine("8");
    inForm(app, [](TForm2 &f) {
        f.ComboBox5->onEnter();
        f.Button13->click();
        EXPECT_EQ(f.Edit9->text(), "");
        EXPECT_EQ(f.ComboBox5->text(), QStringLiteral("分電盤"));
    });
}

TEST(EntryForm, OldValuesComeBackIntoTheirOwnField) {
    kit::App app;
    // Starting on column 8 leaves the quantity, price and factor filled, so that the clicks below
    // are what empties them.
    editLine("8");
    inForm(app, [](TForm2 &f) {
        f.Edit9->click();
        EXPECT_EQ(f.Edit9->text(), "");
        f.Edit11->click(); // nothing typed: the quantity comes back
        EXPECT_EQ(f.Edit9->text(), "7");
        EXPECT_EQ(f.Edit11->text(), "");
    });
    editLine("8");
    inForm(app, [](TForm2 &f) {
        // The comma view is filled by hand here so that there is something to click; a press on it
        // opens the plain price field underneath.
        f.Edit6->setText("1,200");
        f.Edit6->onMouseDown(ui::MouseButton::Left, 0, 0, 0);
        EXPECT_EQ(f.Edit11->text(), "");
        EXPECT_FALSE(f.Edit6->visible());
        f.Edit12->click();
        // Leaving the price untouched restores both forms of it, the plain digits in Edit11 and
        // the comma view on top.
        EXPECT_EQ(f.Edit11->text(), "1200");
        EXPECT_EQ(f.Edit6->text(), "1,200");
        EXPECT_TRUE(f.Edit6->visible());
        EXPECT_EQ(f.Edit12->text(), "");
        f.Edit7->click(); // the factor comes back too
        EXPECT_EQ(f.Edit12->text(), "2.5");
    });
    // The price's old value never lands in the labour factor.
    editLine("8");
    inForm(app, [](TForm2 &f) {
        f.Edit6->setText("1,200");
        f.Edit6->onMouseDown(ui::MouseButton::Left, 0, 0, 0);
        f.Edit11->typeChar(u'\r'); // Enter: on to the labour factor
        EXPECT_EQ(f.t_no, 12);
        EXPECT_EQ(f.Panel9->color(), kRed);
        // C is a deliberate clearing, so unlike a field that was merely entered and left, the
        // factor stays empty: neither its own 2.5 nor the price's 1200 may appear.
        f.Button13->click(); // C empties the factor
        f.Edit7->click();
        EXPECT_EQ(f.Edit12->text(), "");
    });
}

TEST(EntryForm, EnterChainAndKeyFilters) {
    kit::App app;
    editLine("7");
    inForm(app, [](TForm2 &f) {
        // Enter walks through t_no 6, 7, 9, 10, 11 and 12, and each step moves the red panel
        // along. The checks below depend on this order, as each field starts from where the last
        // Enter led.
        f.ComboBox5->typeText("\r");
        EXPECT_EQ(f.t_no, 7);
        EXPECT_EQ(f.Panel4->color(), kRed);
        f.Edit7->typeChar(u'\r');
        EXPECT_EQ(f.t_no, 9);
        f.Edit9->setText("");
        f.Edit9->typeChar(u'\r'); // an empty quantity keeps the focus
        EXPECT_EQ(f.t_no, 9);
        EXPECT_EQ(f.Panel6->color(), kRed);
        f.Edit9->typeText("3\r");
        EXPECT_EQ(f.t_no, 10);
        EXPECT_EQ(f.Panel7->color(), kRed);
        f.ComboBox6->typeText("\r");
        EXPECT_EQ(f.t_no, 11);
        EXPECT_FALSE(f.Edit6->visible());
        f.Edit11->setText("");
        f.Edit11->typeText("0");
        f.Edit11->typeText("5"); // a digit after a lone "0" takes its place
        EXPECT_EQ(f.Edit11->text(), "5");
        // The backspace removes the 5 left above, then 2300 is typed; the comma view follows each
        // change.
        f.Edit11->typeText("\b2300");
        EXPECT_EQ(f.Edit6->text(), "2,300");
        f.Edit11->typeChar(u'\r');
        EXPECT_EQ(f.t_no, 12);
        f.Edit12->setText("");
        f.Edit12->typeText("05"); // "0" then "5" gives "0.5"
        EXPECT_EQ(f.Edit12->text(), "0.5");
        f.Edit12->setText("");
        f.Button13->click();       // C clears the decimal flag
        f.Edit12->typeText("..5"); // a second "." after a lone "." is dropped
        EXPECT_EQ(f.Edit12->text(), ".5");
        // Leaving the field completes a bare leading point, so ".5" is stored as "0.5".
        f.Edit12->onExit();
        EXPECT_EQ(f.Edit12->text(), "0.5");
        f.Edit12->typeText("a."); // letters and a second point are dropped
        EXPECT_EQ(f.Edit12->text(), "0.5");
    });
}

TEST(EntryForm, DoubleClickClears) {
    kit::App app;
    editLine("10");
    inForm(app, [](TForm2 &f) {
        // A double click empties the field and also makes it the active one, which t_no confirms
        // for the price and the unit.
        f.Edit11->dblClick();
        EXPECT_EQ(f.Edit11->text(), "");
        EXPECT_EQ(f.t_no, 11);
        f.ComboBox6->dblClick();
        EXPECT_EQ(f.ComboBox6->text(), "");
        EXPECT_EQ(f.t_no, 10);
        EXPECT_EQ(f.Panel7->color(), kRed);
        f.Edit13->dblClick();
        EXPECT_EQ(f.Edit13->text(), "");
    });
}

TEST(EntryForm, Earthwork) {
    // 0.6 x 0.6 x 1 = 0.36 cubic metres, and 0.36 x 5000 = 1800. A blank measure, as in the next
    // line, gives a volume of 0.
    EXPECT_DOUBLE_EQ(entry::earthwork("0.6", "0.6", "1", "5000").price, 1800);
    EXPECT_DOUBLE_EQ(entry::earthwork("", "0.6", "1", "5000").volume, 0);
    // The depths step by 0.1, and a whole number keeps its decimal: "1.0", not "1".
    EXPECT_EQ(entry::earthworkDepths().mid(6, 3), (QStringList{"0.9", "1.0", "1.1"}));
    EXPECT_EQ(entry::earthworkLengths().size(), 100 + 20 + 2);

    kit::App app;

    workItems({"土工事"});
    currentItem(1);
    fillFromMaterial(material("302", "掘削", "", "m3", "0", "0"));
    app.script.onModal("TForm2", [](ui::Form &) {
        TForm2 &f = *Form2;
        // Opening the panel calculates at once from the values preset in the lists: quantity 1,
        // volume 0.36, price 1800. The quantity stays 1 because the price already covers the whole
        // volume.
        f.Image1->click();
        EXPECT_TRUE(f.Panel36->visible());
        EXPECT_EQ(f.Edit9->text(), "1");
        EXPECT_EQ(f.Label58->caption(), "0.36");
        EXPECT_EQ(f.Edit11->text(), "1800");
        EXPECT_EQ(f.Edit6->text(), "1,800");
        EXPECT_EQ(f.t_no, 11);
        // Picks by text through the index, so the value must be one of the listed items.
        auto choose = [](ui::ComboBox *c, const QString &v) { c->pick(int(c->items().indexOf(v))); };
        choose(f.ComboBox1, "1.5");
        choose(f.ComboBox2, "2.0");
        choose(f.ComboBox3, "10");
        choose(f.ComboBox4, "8000");
        // 1.5 x 2.0 x 10 = 30, and 30 x 8000 = 240000.
        EXPECT_EQ(f.Label58->caption(), "30");
        EXPECT_EQ(f.Edit11->text(), "240000");
        f.Button14->click(); // the labour factor "0" is not asked while the panel is up
        EXPECT_FALSE(f.visible());
        return ui::mrOk;
    });
    Form1->runEntry();
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Price, 1), "240000");
    EXPECT_FALSE(Form2->Panel36->visible());
}

TEST(EntryForm, NameSuggestionsForAnUnregisteredItem) {
    kit::App app;
    // The name in row 1 of the material list is offered as the second suggestion.
    Form1->StringGrid3->setCell(4, 1, QStringLiteral("分電盤"));
    editLine("10");
    Form2->ComboBox5->setText(QStringLiteral("未登録品"));
    Form2->Edit1->setText("102");
    Form2->ComboBox5->setItems({QStringLiteral("未登録品")});
    inForm(app, [](TForm2 &f) {
        // Item 0 is kept, item 1 is the name from the material list, and the names for category
        // 102 follow from item 2 on.
        EXPECT_EQ(f.ComboBox5->items(),
                  (QStringList{"未登録品", "分電盤", "分　電　盤", "ホーム分電盤", "テナント盤", "開閉器盤"}));
        EXPECT_EQ(f.ComboBox5->text(), QStringLiteral("未登録品"));
    });
    // Entries past the end of a shorter list are appended; the others are overwritten.
    Form2->ComboBox5->setItems({"a", "b", "c", "d", "e", "f", "g"});
    editLine("10");
    Form2->ComboBox5->setText(QStringLiteral("未登録品"));
    Form2->Edit1->setText("105");
    inForm(app, [](TForm2 &f) {
        // Four suggestions' worth of places are not all replaced: item 0 stays, 1 takes the
        // material list's name, 2 and 3 the names for category 105, and the longer old list keeps
        // its tail.
        EXPECT_EQ(f.ComboBox5->items(), (QStringList{"a", "分電盤", "油入変圧器", "モールド変圧器", "e", "f", "g"}));
    });
    EXPECT_EQ(entry::nameSuggestions("107", "02").first, QStringLiteral("誘　導　灯"));
    EXPECT_EQ(entry::nameSuggestions("140", "09").more, (QStringList{"プリカチューブ", "防水プリカチューブ"}));
    EXPECT_TRUE(entry::nameSuggestions("120", "02").more.isEmpty());
}

TEST(EntryForm, LabourUnitPriceAndCancel) {
    kit::App app;
    // This is the main window's Edit21, the labour unit price, and not the entry form's field of
    // the same name.
    auto *labour = Form1->findAs<ui::Edit>("Edit21");
    ASSERT_NE(labour, nullptr);
    labour->setText("23000");
    editLine("10");
    inForm(app, [](TForm2 &f) {
        f.Label7->dblClick(); // unit 式: nothing
        EXPECT_EQ(f.Edit11->text(), "1200");
        // Only with this unit does a double click on the label copy the labour unit price into the
        // price.
        f.ComboBox6->setText(QStringLiteral("工数"));
        f.Label7->dblClick();
        EXPECT_EQ(f.Edit11->text(), "23000");
        f.Edit11->setFontColor(kRed); // warned once already
        // Opens the earthwork panel so that cancelling has something to close.
        f.Image1->click();
        f.Button23->click(); // キャンセル
        EXPECT_FALSE(f.visible());
    });
    TForm2 &f = *Form2;
    EXPECT_EQ(f.ComboBox5->text(), "");
    EXPECT_EQ(f.Edit9->text(), "");
    // Cancelling returns the rates to 100, not to blank: Edit31 held 95 from editLine().
    EXPECT_EQ(f.Edit31->text(), "100");
    EXPECT_EQ(f.Edit29->text(), "100");
    EXPECT_EQ(f.Edit23->text(), QStringLiteral("通常品"));
    EXPECT_EQ(f.Edit11->fontColor(), kRed); // the warning colour stays
    EXPECT_FALSE(f.Panel36->visible());
    EXPECT_EQ(f.Panel6->color(), kRed);
    // The flag must be cleared, or the next material picked would be taken for an edit of an
    // existing line.
    EXPECT_FALSE(f.editsLine);
    EXPECT_EQ(Form1->st1count, 0);
}

// What the material gives as a price or factor ("0", a blank) stands in until
// the user keys a number in its place, on the keyboard or on the keypad.
TEST(EntryForm, TypedAndKeypadNumbersTakeThePlaceOfAStandIn) {
    ThreeItems e;
    struct Case {
        const char *price, *factor; // as the material gives them
        bool keypad;                // price and factor on the keypad, else typed
        const char *price2, *factor2;
        const char *wantPrice, *wantFactor;
    };
    // Each row gives the material's price and factor, the way of entry, the keys, and the texts
    // expected in the registered line. A blank and a "0" must behave alike, and ".5" has to be
    // stored as "0.5".
    const Case cases[] = {
        {"0", " ", false, "800", "0.3", "800", "0.3"}, {"0", " ", true, "800", ".5", "800", "0.5"},
        {"0", "0", false, "1500", "1.2", "1500", "1.2"}, {"0", "0", true, "20", "0.25", "20", "0.25"},
        {"35", "2", false, "48", "5", "48", "5"}, // reached by Enter: the keys take the text's place
        // "0" then a digit in the factor is a decimal, the digit kept.
        {"0", "", false, "700", "05", "700", "0.5"}, {"0", " ", false, "700", "005", "700", "0.05"},
        {"0", "", true, "700", "05", "700", "0.5"},
    };
    // Counts the registered lines. It keeps the specifications distinct (S-1, S-2 and so on) and
    // is also the grid row where the new line is expected.
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.price2) + (c.keypad ? " on the keypad" : " typed"));
        const QStringList m = material("150", "器具", QString("S-%1").arg(++row), "個", c.price, c.factor);
        pick(e.app, m, [&](TForm2 &f) {
            typeInto(f.Edit9, "2\r");    // the quantity, on to the unit
            typeInto(f.ComboBox6, "\r"); // on to the price
            if (c.keypad) pad(c.price2);
            else typeInto(f.Edit11, c.price2);
            EXPECT_EQ(f.Edit6->text(), txt::formatHash2(QString(c.wantPrice)));
            typeInto(f.Edit11, "\r"); // on to the factor
            // The keypad writes into whichever field is active, so the Enter before it is what
            // directs these keys to the factor; typed keys name their field.
            if (c.keypad) pad(c.factor2);
            else typeInto(f.Edit12, c.factor2);
            typeInto(f.Edit12, "\r"); // on to 登録
            QTest::keyClick(f.Button14->widget(), Qt::Key_Return);
            EXPECT_FALSE(f.visible());
        });
        // Stops the test on a mismatch, since later cases count on one line being added per case.
        ASSERT_EQ(Form1->st1count, row);
        EXPECT_EQ(line1(line::Price, row), c.wantPrice);
        EXPECT_EQ(line1(line::LabourFactor, row), c.wantFactor);
    }
}
