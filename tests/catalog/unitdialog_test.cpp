/*
 * Drives Form6 in its two uses, entering a copper base and picking a unit, and checks what each
 * leaves on Form1 and on the dialog itself. A test scripts the reply to the modal dialog first and
 * only then makes the click or showModal call that opens it, because the handler must be waiting
 * by then. In the copper tests the base typed in the dialog ends up in Edit62, and the factor made
 * from it is read back from Curitu or Label171. Form6 serves both uses, so its caption and panel
 * have to return to the unit state after a copper run.
 */
#include "catalog/copper.h"
#include "kit/estimate.h"
#include "kit/kit.h"
#include "kit/steps.h"

#include <gtest/gtest.h>

namespace {

// Queues the reply for one showing of the dialog, so it is called again before each click that
// opens it. The handler runs after this function has returned and therefore holds its own copies
// of the arguments.
void answerCopperDialog(kit::App &app, const QString &base, std::function<void()> more = {}) {
    app.script.onModal("TForm6", [base, more](ui::Form &f) {
        EXPECT_EQ(f.caption(), QStringLiteral("簡易 : 銅ベースの調整"));
        EXPECT_TRUE(Form6->Panel1->visible());
        Form6->ComboBox1->setText(base);
        if (more) more();
        Form6->Button1->click(); // OK
        return ui::mrOk;
    });
}

ui::Edit *copperBaseField() { return Form1->findAs<ui::Edit>("Edit62"); }

} // namespace

// The expected factors are the base divided by 1000 plus an addition that grows with the base:
// 1499 gives 1.499 + 0.3 = 1.799, while 1500 gives 1.5 + 0.4 = 1.9. The pair 1499 and 1500 pins
// the edge between two additions.
TEST(CopperAdjustment, SetsTheFactorAndReprices) {
    kit::App app;
    ASSERT_NE(copperBaseField(), nullptr);
    copperBaseField()->setText("800");
    Form1->showItemLabel(""); // no work item: the factor only
    answerCopperDialog(app, "1499");
    Form1->Button161->click();
    EXPECT_DOUBLE_EQ(Form1->Curitu, 1.799);
    EXPECT_EQ(Form1->Label171->caption(), "1.799");
    EXPECT_EQ(copperBaseField()->text(), "1499");
    EXPECT_EQ(Form6->caption(), QStringLiteral("単位"));
    EXPECT_FALSE(Form6->Panel1->visible());

    // With a work item current, the copper lines follow the new factor.
    int recalcs = 0;
    // The counter tells a changed factor from a repriced estimate: it reaches 1 with the work item
    // current and must still be 1 after the run with Panel23 shown.
    kit::onStep(*Form1, TForm1::Step::Recalc, [&](const kit::Run &) { ++recalcs; });
    kit::holdStep(*Form1, TForm1::Step::Sheet);
    Form1->showItemLabel("1.電灯設備工事");
    answerCopperDialog(app, "1500");
    Form1->Button161->click();
    EXPECT_EQ(Form1->Label171->caption(), "1.9");
    EXPECT_EQ(recalcs, 1);

    // While the settings panel is shown, its close reprices.
    Form1->Panel23->show();
    // 800 gives 0.8 + 0.2 = 1, so the caption changes at once even though the recalculation is put
    // off.
    answerCopperDialog(app, "800");
    Form1->Button161->click();
    EXPECT_EQ(Form1->Label171->caption(), "1");
    EXPECT_EQ(recalcs, 1);
    Form1->Panel23->hide();
}

// A refused base leaves three things as they were: the factor, its caption and the text of the
// base field. The message is scripted along with the dialog because one click brings up both.
TEST(CopperAdjustment, EmptyOrNonPositiveBaseChangesNothing) {
    kit::App app;
    copperBaseField()->setText("1200");
    Form1->writeSettings({{est::SettingField::Curitu, 1.5}});
    Form1->showCopperFactor();
    for (const char *bad : {"", "0", "-100"}) {
        answerCopperDialog(app, bad);
        app.script.answer("銅ベース");
        Form1->Button161->click();
        EXPECT_EQ(Form1->Curitu, 1.5) << bad;
        EXPECT_EQ(Form1->Label171->caption(), "1.5") << bad;
        EXPECT_EQ(copperBaseField()->text(), "1200") << bad;
    }
}

// A base beyond 15 digits would price copper cable at "INF": refused with
// the guard's message, the base and the factor stay.
TEST(CopperAdjustment, ABaseBeyondFifteenDigitsChangesNothing) {
    kit::App app;
    copperBaseField()->setText("1200");
    Form1->writeSettings({{est::SettingField::Curitu, 1.5}});
    Form1->showCopperFactor();
    // The last value is 1 followed by fifteen zeros, sixteen digits and so the smallest whole
    // number over the limit. The other two are still finite doubles, so a check for infinity on
    // the base alone would let them through.
    for (const char *bad : {"1e306", "1.7e308", "1000000000000000"}) {
        SCOPED_TRACE(bad);
        answerCopperDialog(app, bad);
        app.script.answer(QStringLiteral("見積書設定の設定銅ベースが15桁を超えます。"));
        Form1->Button161->click();
        EXPECT_EQ(Form1->Curitu, 1.5);
        EXPECT_EQ(Form1->Label171->caption(), "1.5");
        EXPECT_EQ(copperBaseField()->text(), "1200");
        // The document header keeps its own record of the base, so a refusal has to leave that
        // alone as well as the field on screen.
        EXPECT_EQ(Form1->doc.header().copperBase, "1200");
    }
}

// Unlike an empty or negative base, text that is no number stays in the field, while the factor
// keeps its value. The failed conversion must not skip the dialog's return to its unit caption.
TEST(CopperAdjustment, NoNumberKeepsTheTypedTextAndTheFactor) {
    kit::App app;
    Form1->writeSettings({{est::SettingField::Curitu, 1}});
    answerCopperDialog(app, "abc");
    app.script.expectError("abc");
    ui::dispatch([] { Form1->Button161->click(); });
    EXPECT_EQ(copperBaseField()->text(), "abc");
    EXPECT_EQ(Form1->Curitu, 1);
    EXPECT_EQ(Form6->caption(), QStringLiteral("単位"));
}

TEST(CopperAdjustment, RunFromTheMenuAndTheSettingsField) {
    kit::App app;
    answerCopperDialog(app, "900");
    // The base field opens the dialog itself when clicked, without the toolbar button; 900 gives
    // 0.9 + 0.2 = 1.1.
    copperBaseField()->click();
    EXPECT_EQ(Form1->Label171->caption(), "1.1");
    auto *n51 = Form1->find("N51");
    if (!n51) GTEST_SKIP() << "the sheet popup is not there yet";
    answerCopperDialog(app, "1000");
    n51->click();
    EXPECT_EQ(Form1->Label171->caption(), "1.2");
}

// The factor belongs to the estimate: an opened estimate shows its own on the
// toolbar, and its copper lines record the factor they are priced with.
TEST(CopperAdjustment, AnOpenedEstimateShowsAndRecordsItsFactor) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.電灯設備工事"});
    kit::lines(f, {{.item = "1.電灯設備工事", .name = "CVケーブル", .C = "146"}});
    kit::current(f, "1.電灯設備工事", 1);
    answerCopperDialog(app, "1050"); // 1.05 + 0.2
    f.Button161->click();
    ASSERT_EQ(f.Label171->caption(), "1.25");
    const QString path = kit::tempDir() + "copper.kas";
    app.script.onSave(path);
    f.Button2->click();
    // The factor is moved away from the saved 1.25 before the file is opened, otherwise the checks
    // after opening would pass without anything being read.
    answerCopperDialog(app, "800"); // back to 1
    f.Button161->click();
    ASSERT_EQ(f.Label171->caption(), "1");

    app.script.onOpen(path);
    f.Button1->click();
    ASSERT_DOUBLE_EQ(f.Curitu, 1.25);
    EXPECT_EQ(f.Label171->caption(), "1.25");
    // The rate is entered with its BaseComp cell empty, and the recalculation started by Button75
    // applies the opened estimate's factor to it.
    f.StringGrid1->setCell(line::CompRate, 1, "80");
    f.StringGrid1->setCell(line::BaseComp, 1, "");
    f.Button75->click();
    EXPECT_EQ(f.StringGrid1->cell(line::CompRate, 1), "100"); // 80 x 1.25
    EXPECT_EQ(f.StringGrid1->cell(line::CopperFactor, 1), "1.25");
    // A caption written by anything else prices nothing.
    f.Label171->setCaption("9");
    // The new quantity gives the line something to recalculate; a factor read from the caption
    // would now be recorded as 9.
    f.StringGrid1->setCell(line::Qty, 1, "2");
    f.Button75->click();
    EXPECT_EQ(f.StringGrid1->cell(line::CopperFactor, 1), "1.25");
}

TEST(UnitDialog, PickingAUnitCloses) {
    kit::App app;
    app.script.onModal("TForm6", [](ui::Form &) {
        EXPECT_FALSE(Form6->Panel1->visible());
        // The index counts from 0, so 2 is the third unit. The pick alone must close the dialog,
        // and the chosen text must outlast the mrCancel result.
        Form6->ComboBox6->pick(2); // 箇所
        EXPECT_FALSE(Form6->visible());
        return ui::mrCancel;
    });
    Form6->showModal();
    EXPECT_EQ(Form6->ComboBox6->text(), QStringLiteral("箇所"));
}

// Each showing ends with a pick, which closes the dialog. In the second showing the loaded flag is
// still true, so the unchecked box can come only from the user's earlier click; the flag presets
// the box again once it has been written anew.
TEST(UnitDialog, ManualCopperSwitchFollowsTheLoadedFlagButKeepsTheUsersChoice) {
    kit::App app;
    EXPECT_FALSE(Form6->CheckBox1->checked());
    Form1->writeSettings({{est::SettingField::copperManual, true}}); // an estimate with manual copper rates was loaded
    app.script.onModal("TForm6", [](ui::Form &) {
        EXPECT_TRUE(Form6->CheckBox1->checked());
        Form6->CheckBox1->click(); // the user turns it off
        Form6->ComboBox6->pick(0);
        return ui::mrOk;
    });
    Form6->showModal();
    EXPECT_FALSE(Form6->CheckBox1->checked());
    // The next showing keeps the choice instead of going back to the flag.
    app.script.onModal("TForm6", [](ui::Form &) {
        EXPECT_FALSE(Form6->CheckBox1->checked());
        Form6->ComboBox6->pick(0);
        return ui::mrOk;
    });
    Form6->showModal();
    // A newer flag (another estimate loaded) presets it again.
    Form1->writeSettings({{est::SettingField::copperManual, false}});
    app.script.onModal("TForm6", [](ui::Form &) {
        EXPECT_FALSE(Form6->CheckBox1->checked());
        Form6->CheckBox1->click();
        Form6->ComboBox6->pick(0);
        return ui::mrOk;
    });
    Form6->showModal();
    Form1->writeSettings({{est::SettingField::copperManual, true}});
    app.script.onModal("TForm6", [](ui::Form &) {
        EXPECT_TRUE(Form6->CheckBox1->checked());
        Form6->ComboBox6->pick(0);
        return ui::mrOk;
    });
    Form6->showModal();
}
