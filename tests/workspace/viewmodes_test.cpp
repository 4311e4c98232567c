// The modes of the line views as the user sees them: the order that
// "全体表示" offers, what Label18 names and which moves the line popup offers,
// through every switch of the views; the keypad's field while values pass
// from the calculator and to like lines.

#include "kit/kit.h"
#include "kit/estimate.h"

#include <gtest/gtest.h>

using namespace line;
using kit::column;

namespace {

// What the whole view shows after a step; `moves`: the popup on the lines
// offers the input-order moves (and not "入力順表示"). The popup puts the
// lines in code order when it closes.
struct Shown {
    QString offer;
    QString label;
    bool moves;
};

void expectShown(kit::App &app, TForm1 &f, const Shown &want) {
    EXPECT_EQ(f.Button12->caption(), want.offer);
    EXPECT_EQ(f.Label18->caption(), want.label);
    EXPECT_EQ(f.buttonsw, 1);
    app.script.onPopup("");
    f.StringGrid1->userClick(Name, 1, ui::MouseButton::Right);
    EXPECT_EQ(f.N23->enabled(), want.moves);
    EXPECT_EQ(f.N31->enabled(), !want.moves);
}

} // namespace

TEST(ViewModes, TheWholeViewsOrderFollowsEverySwitch) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "b", .C = "102"}, {.item = "1.A", .name = "a", .C = "101"}});
    kit::current(f, "1.A", 1);
    const Shown code{"入力順", "全体表示中(コード順)", false};
    const Shown input{"コード順", "全体表示中(入力順)", true};

    f.Button12->click();
    EXPECT_EQ(column(f.StringGrid1, Name, 2), (QStringList{"a", "b"}));
    expectShown(app, f, code);
    f.Button12->click();
    EXPECT_EQ(column(f.StringGrid1, Name, 2), (QStringList{"b", "a"}));
    expectShown(app, f, input);

    // The per-item view names the item; "全体表示" starts again in code order.
    f.Button11->click();
    EXPECT_EQ(f.Button12->caption(), "全体表示");
    EXPECT_EQ(f.Label18->caption(), "1.A");
    f.N31->click(); // "入力順表示"
    expectShown(app, f, input);

    // The sheet, built from the whole view in input order, names the item
    // again; the whole view from the sheet is the code order.
    f.Button16->click();
    EXPECT_EQ(f.buttonsw, 2);
    EXPECT_EQ(f.Button12->caption(), "全体表示");
    EXPECT_EQ(f.Label18->caption(), "1.A");
    f.Button12->click();
    expectShown(app, f, code);
    f.Button12->click();
    expectShown(app, f, input);
}

// The popup on the whole view in input order puts the lines in code order
// as it closes (before its command runs): the label, its panel and the
// offer of "全体表示" follow the order shown, after a deletion too.
TEST(ViewModes, TheLinePopupInInputOrderLeavesCodeOrderNamed) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "c", .C = "103"},
                   {.item = "1.A", .name = "b", .C = "102"},
                   {.item = "1.A", .name = "a", .C = "101"}});
    kit::current(f, "1.A", 1);
    const Shown code{"入力順", "全体表示中(コード順)", false};
    for (const char *command : {"N3", ""}) {
        SCOPED_TRACE(command);
        f.N31->click(); // "入力順表示"
        ASSERT_EQ(f.Label18->caption(), "全体表示中(入力順)");
        ASSERT_EQ(f.Panel21->color(), QColor(228, 254, 226));
        app.script.onPopup(command);
        f.StringGrid1->userClick(Name, 1, ui::MouseButton::Right);
        app.processEvents();
        EXPECT_EQ(column(f.StringGrid1, Name, f.st1count), (QStringList{"a", "b"})); // "c" deleted first
        EXPECT_EQ(f.Panel21->color(), QColor(255, 255, 255));
        expectShown(app, f, code);
    }
}

TEST(ViewModes, ADuplicatePriceShowsCodeOrderAndOffersItAgain) {
    // The check shows the lines in code order and leaves "コード順" on the
    // button: the label, not the button, tells the order shown.
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "x", .price = "120", .C = "102"},
                   {.item = "2.B", .name = "x", .price = "125", .C = "102", .itemRow = 2},
                   {.item = "1.A", .name = "a", .C = "101"}});
    kit::current(f, "1.A", 1);
    f.N31->click(); // input order shown
    app.script.answer("単価違い", ui::mbYes);
    f.Button112->click();
    EXPECT_EQ(f.priceConflictRow, 2);
    expectShown(app, f, {"コード順", "全体表示中(コード順)", false});
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"a", "x", "x"}));
    f.Button12->click(); // the offered code order: code order again
    expectShown(app, f, {"入力順", "全体表示中(コード順)", false});

    // The sheet build from the per-item view ends in the whole view again.
    f.Button11->click();
    app.script.answer("単価違い", ui::mbYes);
    f.Button16->click();
    EXPECT_FALSE(f.StringGrid6->visible());
    expectShown(app, f, {"入力順", "全体表示中(コード順)", false});
    f.Button12->click();
    expectShown(app, f, {"コード順", "全体表示中(入力順)", true});
}

TEST(ViewModes, TheKeypadsFieldShowsOnlyWhatWasEntered) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "a"},
                   {.item = "2.B", .name = "a", .price = "90", .itemRow = 2},
                   {.item = "2.B", .name = "z", .price = "60", .itemRow = 2}});
    kit::current(f, "1.A", 1);
    f.N31->click(); // input order, rows as listed

    // A rate entered in the calculator over a drag: the keypad's field shows
    // it as the calculator hands it back, and the lines take it.
    app.script.onModal("Tdentakukun", [](ui::Form &) {
        dentakukun->Edit1->setText("1,080");
        dentakukun->Button116->click(); // 貼付
        dentakukun->Button1->click();   // 入力
        return ui::mrOk;
    });
    f.StringGrid1->userPress(ui::MouseButton::Left, MountingRate, 1);
    f.StringGrid1->userMove(MountingRate, 2);
    f.StringGrid1->userRelease(ui::MouseButton::Left, MountingRate, 2);
    EXPECT_EQ(column(f.StringGrid1, MountingRate, 3), (QStringList{"1080", "1080", "0"}));
    EXPECT_EQ(Form3->Edit1->text(), "1080");

    // The price passed on to the like line after a double-click edit goes
    // cell by cell without passing through the keypad's field.
    app.script.onModal("TForm2", [](ui::Form &) {
        Form1->StringGrid1->setCell(Price, 1, "150"); // what the register leaves
        return ui::mrOk;
    });
    f.StringGrid1->userDoubleClick(Price, 1);
    EXPECT_EQ(column(f.StringGrid1, Price, 3), (QStringList{"150", "150", "60"}));
    EXPECT_EQ(Form3->Edit1->text(), "1080");
}
