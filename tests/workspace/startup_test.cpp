// Start-up, activation and closing of the main window.

#include "kit/document.h"
#include "kit/kit.h"
#include "kit/steps.h"
#include "platform/textfile.h"
#include "workspace/startup.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives a text for a control that does not exist too, so that a comparison fails with "<missing>"
// instead of reading through a null pointer.
QString text(const char *name) {
    ui::Control *c = Form1->find(QString::fromLatin1(name));
    return c ? c->text() : QStringLiteral("<missing>");
}

} // namespace

TEST(StartUp, TextsDateAndStartValues) {
    // One date in the first year, which is written "元" and not as a number, and one in year 7.
    // Each App gets its own date and is gone before the next one starts.
    for (QDate today : {QDate(2019, 1, 1), QDate(2025, 7, 7)}) {
        kit::App app({.today = today});
        QString year = startup::eraYear(today);
        EXPECT_EQ(text("Edit25"), year);
        EXPECT_EQ(text("Edit26"), QString::number(today.month()));
        EXPECT_EQ(text("Edit27"), QString::number(today.day()));
        EXPECT_EQ(Form1->Label72->caption(), startup::eraDate(QStringLiteral("令和"), today));
        EXPECT_EQ(Form1->gengou, QStringLiteral("令和"));
    }
    kit::App app;
    // Without a date of its own, the App starts on the fixed day 2025-07-07 and not on the real
    // one.
    EXPECT_EQ(Form1->Label72->caption(), QStringLiteral("令和7年7月7日"));
    EXPECT_EQ(Form1->caption(), QStringLiteral("電気工事積算ソフト/MARO-LINの箱- Ver6.20"));
    EXPECT_EQ(Form1->FormName, QStringLiteral("MARO-LINの箱"));
    EXPECT_EQ(Form1->sverj, QStringLiteral("- Ver6.20"));
    EXPECT_EQ(Form1->Label163->caption(), QStringLiteral("Ver 6.20"));
    EXPECT_EQ(Form1->strFilePath, app.folder());
    EXPECT_EQ(Form1->strFilePath2, app.folder() + "data/");
    EXPECT_TRUE(Form1->Button2->enabled());
    EXPECT_EQ(Form1->Curitu, 1);
    EXPECT_EQ(Form1->Label171->caption(), QStringLiteral("1"));
    EXPECT_EQ(Form1->ply6, 1);
    EXPECT_EQ(Form1->tree_count, 0);
    // A factor of 100 leaves an extra row unchanged by percent, so all four rows start there.
    EXPECT_EQ(Form1->sonota, (std::array<double, 4>{100, 100, 100, 100}));
    EXPECT_EQ(Form1->kidou, 0);
    EXPECT_EQ(Form1->buttonsw, 0);
    EXPECT_EQ(Form1->roumutanka, 20000);
    EXPECT_EQ(Form1->zatuzaihi, 3);
    EXPECT_EQ(Form1->genbazatupiritu, 6);
    EXPECT_EQ(Form1->syokeihiritu, 9);
    EXPECT_EQ(Form1->ver, 0);
    // Numeric boxes: right-aligned, digits only.
    for (ui::Edit *e : {Form1->Edit19, Form1->Edit21, Form1->Edit40, Form1->Edit56, Form1->Edit57}) {
        EXPECT_TRUE(e->rightAligned()) << e->name().toStdString();
        EXPECT_TRUE(e->numbersOnly()) << e->name().toStdString();
    }
    // The digits-only rule would keep out the decimal point that this rate may have, such as 2.5.
    EXPECT_FALSE(Form1->Edit18->numbersOnly());
    // Grids as designed at start.
    auto *g1 = Form1->StringGrid1;
    EXPECT_EQ(g1->cell(7, 0), QStringLiteral("品名"));
    EXPECT_EQ(g1->cell(43, 0), QStringLiteral("銅ベース掛率"));
    EXPECT_EQ(g1->colWidth(0), 30);
    EXPECT_EQ(g1->colWidth(33), 105);
    EXPECT_EQ(g1->colWidth(41), 60);
    // This grid hides columns 0 and 41, which StringGrid1 shows at 30 and 60. The heading of the
    // hidden column is still set, as the line after next checks.
    EXPECT_EQ(Form1->StringGrid5->colWidth(0), 0);
    EXPECT_EQ(Form1->StringGrid5->colWidth(41), 0);
    EXPECT_EQ(Form1->StringGrid5->cell(41, 0), QStringLiteral("雑材消耗品率"));
    auto *g6 = Form1->StringGrid6;
    EXPECT_EQ(g6->cell(7, 0), QStringLiteral("品  名"));
    EXPECT_EQ(g6->cell(22, 0), QStringLiteral("作業用スペース"));
    EXPECT_EQ(g6->colWidth(9), -1);
    EXPECT_EQ(g6->colWidth(11), 42);
    // The sheet's grid has its headings and widths from the start, although it stays hidden.
    EXPECT_FALSE(g6->visible());
    EXPECT_EQ(Form1->StringGrid8->cell(2, 0), QStringLiteral("条件項目"));
    EXPECT_EQ(Form1->StringGrid8->colWidth(2), 800);
    EXPECT_EQ(Form1->StringGrid7->cell(17, 0), QStringLiteral("書換え前の項目名仮置き場"));
    EXPECT_EQ(Form1->StringGrid7->colWidth(17), 250);
    EXPECT_EQ(Form1->StringGrid7->colWidth(18), 0);
    EXPECT_EQ(Form1->StringGrid4->colWidth(0), 180);
    EXPECT_EQ(Form1->StringGrid2->colWidth(8), 0);
    // The first view: the per-item lines, the screens hidden, the window up.
    EXPECT_TRUE(Form1->visible());
    EXPECT_TRUE(Form1->StringGrid5->visible());
    EXPECT_FALSE(Form1->Panel14->visible());
    EXPECT_FALSE(Form1->Panel23->visible());
    EXPECT_FALSE(Form1->Image6->visible());
    EXPECT_TRUE(Form1->Button55->focused());
    // Nothing above would show an error that start-up reported and then passed over, so the list
    // of errors is checked last.
    EXPECT_TRUE(app.script.errors.isEmpty());
}

TEST(StartUp, ClientCostSheetModeFromTheInstallation) {
    {
        kit::App app;
        EXPECT_FALSE(Form1->Image6->visible());
    }
    // A copy of the shipped data with the mode switched on.
    QString dir = kit::shippedCopy();
    // Opening with WriteOnly empties the file first, so the mode is the sole setting in it.
    QFile f(dir + "sekisan.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[installation]\nClientCostSheet=1\n");
    // Closed before the App starts, since start-up reads the file and the text could still be in
    // the buffer.
    f.close();
    kit::App app({.folder = dir});
    EXPECT_TRUE(Form1->Image6->visible());
    // The rule called directly: for a temporary folder in which this test writes no sekisan.ini,
    // the mode is off.
    EXPECT_FALSE(startup::clientCostSheetMode(kit::tempDir()));
}

TEST(StartUp, WindowSizeByScreenAndSetting) {
    struct {
        QSize screen;
        double os;
        // The height is the screen's divided by 1.38, and 25 more from Windows version 6.2 on:
        // 1440 / 1.38 = 1043.5, with 25 it is 1068.5 before rounding, and 1068 is expected.
        // Version 6.1 gets no allowance.
        int w, h;
    } rows[] = {
        {{1920, 1080}, 0, 1580, 783},    // no Windows version: no allowance
        {{1920, 1080}, 10.0, 1580, 808}, // round(1080 / 1.38 + 25)
        {{1920, 1080}, 6.2, 1580, 808},  {{1920, 1080}, 6.1, 1580, 783},
        {{1280, 1024}, 0, 1280, 742}, // 1280 or less: the screen's width
        {{1024, 768}, 0, 1024, 768},  // 768 high or less: the screen's height
        {{1366, 768}, 0, 1366, 768},  // narrower than the design: the screen's width
        {{2560, 1440}, 10.0, 1580, 1068},
    };
    for (auto &r : rows) {
        // The screen and the Windows version are given to the App, so the result does not depend
        // on the machine that runs the test.
        kit::App app({.screen = r.screen, .os = r.os});
        EXPECT_EQ(Form1->ver, r.os);
        EXPECT_EQ(Form1->width(), r.w) << r.screen.width() << "x" << r.screen.height() << " os " << r.os;
        EXPECT_EQ(Form1->height(), r.h) << r.screen.width() << "x" << r.screen.height() << " os " << r.os;
    }
    // The start width with the setting "起動時に画面幅で表示".
    EXPECT_EQ(startup::startSize({1920, 1080}, true, 0), QSize(1920, 783));
    EXPECT_EQ(startup::startSize({1920, 1080}, false, 0), QSize(1580, 783));
    EXPECT_EQ(startup::startSize({1280, 1024}, false, 10), QSize(1280, 767));
    // Here the height is 768 / 1.38 = 556.5, rounded to 557, while the window itself was 768 high
    // on this screen. The rule for low screens is thus not part of startSize.
    EXPECT_EQ(startup::startSize({1024, 768}, true, 0), QSize(1024, 557));
}

TEST(StartUp, StartsAtTheScreenWidthWhenTheReferenceValuesSaySo) {
    // setutei.kxt line 59 is CheckBox2.
    QString dir = kit::shippedCopy();
    QStringList lines = txt::readLines(dir + "setutei.kxt");
    // Index 59 is written next, so the file needs at least 60 lines.
    ASSERT_GE(lines.size(), 60);
    // Lines are counted from 0, so this is the sixtieth line of the file.
    lines[59] = "1";
    txt::writeLines(dir + "setutei.kxt", lines);
    kit::App app({.folder = dir});
    EXPECT_TRUE(Form1->CheckBox2->checked());
    EXPECT_EQ(Form1->width(), 1920);
}

// The App starts normally first; then FormCreate runs a second time with two loaders that throw.
// Whatever that run must set is spoiled beforehand, or the values of the first start would pass
// the checks.
TEST(StartUp, AFailingStepDoesNotStopTheRest) {
    kit::App app;
    // The loaders of the reference values and of the material menu fail.
    kit::onStep(*Form1, TForm1::Step::ReadReferenceValues,
                [](const kit::Run &) { throw txt::FileError("ファイル setutei.kxt を開けません。"); });
    kit::onStep(*Form1, TForm1::Step::ReadMenu,
                [](const kit::Run &) { throw txt::FileError("ファイル ｺｰﾄﾞ.DATA を開けません。"); });
    // Back to the bare name, as the first start left the full title with the version in the
    // caption.
    Form1->setCaption(QStringLiteral("MARO-LINの箱"));
    // Zeros, so that 20000, 3 and 1 below can come from the second run alone.
    Form1->writeSettings(
        {{est::SettingField::roumutanka, 0.0}, {est::SettingField::zatuzaihi, 0.0}, {est::SettingField::Curitu, 0.0}});
    Form1->showCopperFactor();
    // Emptied for the same reason: the heading is filled in by a step that has to run after the
    // failed ones.
    Form1->StringGrid8->setCell(2, 0, QString());
    Form1->hide();
    app.script.expectError("setutei.kxt");
    app.script.expectError("ｺｰﾄﾞ.DATA");
    ui::dispatch([] { Form1->FormCreate(); });
    // Both errors are reported, so the first failed loader did not keep the second from being
    // tried.
    EXPECT_EQ(app.script.errors.size(), 2);
    // The working fields keep the designed settings; the later steps ran.
    EXPECT_EQ(Form1->roumutanka, 20000);
    EXPECT_EQ(Form1->zatuzaihi, 3);
    EXPECT_EQ(Form1->Curitu, 1);
    EXPECT_EQ(Form1->Label171->caption(), QStringLiteral("1"));
    EXPECT_EQ(Form1->StringGrid8->cell(2, 0), QStringLiteral("条件項目"));
    EXPECT_EQ(Form1->width(), 1580);
    EXPECT_TRUE(Form1->visible());
    EXPECT_FALSE(Form1->Panel14->visible());
}

TEST(StartUp, ActivationShowsTheCompressedAmountSetting) {
    kit::App app;
    // Without its handler, ticking the box changes nothing else, and the radio buttons can have
    // changed through the activation alone.
    Form1->CheckBox25->onClick = nullptr; // the setting alone, without its reaction
    Form1->CheckBox25->setChecked(true);
    Form1->activate();
    EXPECT_TRUE(Form1->RadioButton5->checked());
    EXPECT_FALSE(Form1->RadioButton6->checked());
    Form1->CheckBox25->setChecked(false);
    Form1->activate();
    EXPECT_TRUE(Form1->RadioButton6->checked());
    EXPECT_FALSE(Form1->RadioButton5->checked());
}

// The question comes up just when the lines have changed. After "Yes" the window closes if the
// save cleared the unsaved mark or if there are no lines; otherwise it stays open.
TEST(StartUp, CloseAsksOnlyAfterLineChanges) {
    struct Case {
        const char *what;
        // kidou 1 marks unsaved line changes. An answer of mbNone means that no question may
        // appear.
        int kidou, lines, answer;
        // Whether the save step clears the unsaved mark, as a save that wrote its file would.
        bool saveWrites;
        // saved tells that the save step was run, not that it wrote: in "Yes, nothing written" it
        // is true and the window still stays open.
        bool closes, saved;
    } cases[] = {
        {"no line changes", 0, 3, ui::mbNone, true, true, false},
        {"No", 1, 3, ui::mbNo, true, true, false},
        {"Cancel", 1, 3, ui::mbCancel, true, false, false},
        {"Yes, saved", 1, 3, ui::mbYes, true, true, true},
        {"Yes, nothing written", 1, 3, ui::mbYes, false, false, true},
        {"Yes, no lines", 1, 0, ui::mbYes, false, true, true},
    };
    for (const Case &c : cases) {
        kit::App app;
        bool saved = false;
        bool writes = c.saveWrites;
        // Takes the part of the save: it notes the call and clears the mark if the row says so.
        kit::onStep(*Form1, TForm1::Step::Save, [&](const kit::Run &) {
            saved = true;
            if (writes) kit::setUnsaved(*Form1, false);
        });
        kit::setUnsaved(*Form1, c.kidou == 1);
        kit::lineCount(*Form1, c.lines);
        if (c.answer != ui::mbNone) app.script.answer("終了前に保存しますか？", c.answer);
        EXPECT_EQ(Form1->close(), c.closes) << c.what;
        EXPECT_EQ(Form1->visible(), !c.closes) << c.what;
        EXPECT_EQ(saved, c.saved) << c.what;
        // value(0) gives an empty text when no dialog was shown, so a missing question fails the
        // comparison instead of reading past the list.
        if (c.answer != ui::mbNone) EXPECT_EQ(app.script.dialogCaptions.value(0), QStringLiteral("情報")) << c.what;
        else EXPECT_TRUE(app.script.shown.isEmpty()) << c.what;
        // Cancel must leave the mark set, or the next closing would not ask and the changes would
        // be lost.
        if (c.answer == ui::mbCancel) EXPECT_EQ(Form1->kidou, 1);
    }
}

TEST(StartUp, CloseStaysOpenWhenTheSaveFails) {
    kit::App app;
    // Unlike the save that writes nothing in the table above, this one throws; the error is
    // reported and the window stays open with the lines in it.
    kit::onStep(*Form1, TForm1::Step::Save,
                [](const kit::Run &) { throw txt::FileError("ファイル /x.kas に書き込めません。"); });
    kit::setUnsaved(*Form1, true);
    kit::lineCount(*Form1, 1);
    app.script.answer("終了前に保存しますか？", ui::mbYes);
    app.script.expectError("書き込めません");
    EXPECT_FALSE(Form1->close());
    EXPECT_TRUE(Form1->visible());
}

TEST(StartUp, MissingSettingsAndMenuFiles) {
    QString dir = kit::shippedCopy();
    QFile::remove(dir + "setutei.kxt");
    QFile::remove(dir + "ｺｰﾄﾞ.DATA");
    // The errors come up while the App is being constructed, so they must be announced in the
    // before hook; after this statement it would be too late.
    kit::App app({.folder = dir, .before = [](kit::Script &s) {
                      s.expectError("setutei.kxt");
                      s.expectError("ｺｰﾄﾞ.DATA");
                  }});
    // Counts everything shown, so that a further message caused by the missing files is noticed
    // too.
    EXPECT_EQ(app.script.shown.size(), 2) << app.script.shown.join(" | ").toStdString();
    // The designed settings hold; the window is laid out and shown.
    EXPECT_EQ(Form1->Edit21->text(), "20000");
    EXPECT_EQ(Form1->roumutanka, 20000);
    EXPECT_EQ(Form1->genbazatupiritu, 6);
    EXPECT_EQ(Form1->Curitu, 1);
    EXPECT_EQ(Form1->StringGrid8->cell(1, 0), QStringLiteral("適用"));
    EXPECT_EQ(Form1->width(), 1580);
    EXPECT_TRUE(Form1->visible());
    EXPECT_TRUE(Form1->StringGrid5->visible());
}

TEST(StartUp, ShortSettingsFile) {
    QString dir = kit::shippedCopy();
    // Keeps the first 18 lines, so the file can be opened but breaks off while it is read.
    QStringList lines = txt::readLines(dir + "setutei.kxt").mid(0, 18);
    txt::writeLines(dir + "setutei.kxt", lines);
    kit::App app({.folder = dir, .before = [](kit::Script &s) { s.expectError(""); }});
    // One error for the whole file, not one for each setting that is missing.
    EXPECT_EQ(app.script.errors.size(), 1) << app.script.shown.join(" | ").toStdString();
    EXPECT_EQ(Form1->roumutanka, 20000);
    EXPECT_EQ(Form1->syokeihiritu, 9);
    EXPECT_TRUE(Form1->visible());
}

TEST(StartUp, CommandLineEstimateThatCannotBeRead) {
    // The first argument is taken as the estimate to open; the second is there to show that it
    // does no harm.
    kit::App app({.args = {"/no/such/estimate.kas", "ignored"},
                  .before = [](kit::Script &s) { s.expectError("estimate.kas"); }});
    // The path stays in Filename although the file could not be read, and the window is shown all
    // the same.
    EXPECT_EQ(Form1->Filename, "/no/such/estimate.kas");
    EXPECT_TRUE(Form1->visible());
}
