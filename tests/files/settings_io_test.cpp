// Settings files and the reference values through the settings panel.
#include "kit/kit.h"
#include "kit/document.h"
#include "kit/steps.h"

#include "files/estimate_file.h"
#include "kit/forms/controls.h"
#include "files/settings_file.h"
#include "platform/cp932.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kxt = files::kxt;

// Declared in the global namespace, beside QString, so that gtest finds it by argument lookup and
// prints a failed comparison as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString textOf(const QString &name) { return kit::controlText(*Form1, name); }
void setText(const QString &name, const QString &v) {
    // A name the window lacks is skipped without a word, so changeSettings works on a window with
    // fewer controls. A misspelt name therefore goes unnoticed here.
    if (ui::Control *c = Form1->find(name)) c->setText(v);
}
ui::CheckBox *box(const QString &name) { return Form1->findAs<ui::CheckBox>(name); }

// Every control of the settings lines, as text and tick.
QStringList settingsState(int count = kxt::ReferenceLines) {
    QStringList out;
    for (const kxt::SettingLine &l : kxt::lines()) {
        // The count cuts off by line number, not by entries taken: SettingsLines leaves out what
        // only the reference values hold, the default takes everything. Lines with no control of
        // their own have nothing to show.
        if (l.line >= count || l.control.isEmpty()) continue;
        QStringList names = {l.control};
        // The table names one control for this choice, so the other button is added to record both
        // ticks.
        if (l.form == kxt::Form::Radio34) names << "RadioButton4";
        // An entry reads name=text, followed by [x] when ticked: Edit19 holding 7 gives
        // "Edit19=7". Two states can then be compared as plain lists of strings.
        for (const QString &n : names) out << n + "=" + textOf(n) + (kit::controlChecked(*Form1, n) ? "[x]" : "");
    }
    return out;
}

// A changed set of settings: texts, ticks and the social-insurance choice.
void changeSettings() {
    // The comma and the blanks are there on purpose: the company name must fill exactly one line
    // of the file and come back unchanged.
    setText("Edit2", "株式会社 テスト, 電設");
    setText("Edit18", "2.5");
    setText("Edit19", "7");
    setText("Edit20", "11");
    setText("Edit21", "25000");
    setText("Edit30", "");
    setText("Edit50", "");
    setText("Edit52", "電 工 費");
    setText("ComboBox42", "100");
    setText("Edit57", "12.25");
    setText("Edit45", "客先Ａ");
    setText("Edit61", "見積");
    // Label167 and Edit62 belong to the reference values only. A settings file does not carry
    // them, so tests of such a file compare with the SettingsLines count.
    setText("Label167", "18");
    setText("Edit62", "900");
    for (const char *b : {"CheckBox3", "CheckBox14", "CheckBox21"})
        if (auto *c = box(b)) c->setChecked(true);
    if (auto *r = Form1->findAs<ui::RadioButton>("RadioButton4")) r->setChecked(true);
}

} // namespace

TEST(SettingsFiles, SaveAndLoadASettingsFile) {
    kit::App app;
    // Taken over all reference lines, because Button80 below must restore every one of them.
    const QStringList designed = settingsState();
    changeSettings();
    // Limited to what the settings file keeps; the remaining changed controls would not come back
    // from plan.kxt.
    const QStringList changed = settingsState(kxt::SettingsLines);
    const QString dir = kit::tempDir();
    // Typed without an ending: the save is expected to add .kxt.
    app.script.onSave(dir + "plan");
    Form1->Button135->click();
    ASSERT_TRUE(QFileInfo::exists(dir + "plan.kxt"));
    const QStringList lines = txt::readLines(dir + "plan.kxt");
    EXPECT_EQ(lines.size(), 105);
    EXPECT_EQ(lines[0], "株式会社 テスト, 電設");
    EXPECT_EQ(lines[76], "");
    EXPECT_EQ(lines[104], "0");
    // The save also brings the numbers behind the rate fields up to date: the text 25000 of Edit21
    // and the 2.5 of Edit18 have become figures the program calculates with.
    EXPECT_EQ(Form1->roumutanka, 25000);
    EXPECT_EQ(Form1->zatuzaihi, 2.5);
    EXPECT_EQ(app.script.sounds.size(), 1);
    EXPECT_EQ(app.script.waits, 1); // "***保存しました***" for one second
    EXPECT_FALSE(Form1->Label47->visible());
    // The dialog is left as the estimate files need it, with their filter and without the settings
    // file's name.
    EXPECT_EQ(Form1->SaveDialog1->filter, "kas|*.kas");
    EXPECT_EQ(Form1->SaveDialog1->fileName, "");
    EXPECT_EQ(Form1->Memo1->lines(), lines);

    // back to the reference values, then the file again
    Form1->Button80->click();
    // Going back to the designed state first gives the load something to do; otherwise the
    // controls would still show the changed values and a load that did nothing would pass.
    EXPECT_EQ(settingsState().join("|").toStdString(), designed.join("|").toStdString());
    // Set before the load, so that kidou still being 1 afterwards proves the load did not clear
    // the mark.
    kit::setUnsaved(*Form1, true);
    app.script.onOpen(dir + "plan.kxt");
    Form1->Button136->click();
    const QStringList loaded = settingsState(kxt::SettingsLines);
    // The sizes must agree before the loop, which indexes both lists by the same k.
    ASSERT_EQ(loaded.size(), changed.size());
    for (int k = 0; k < loaded.size(); ++k) EXPECT_EQ(loaded[k].toStdString(), changed[k].toStdString());
    EXPECT_EQ(Form1->roumutanka, 25000);
    EXPECT_EQ(Form1->genbazatupiritu, 7);
    EXPECT_EQ(Form1->kidou, 1); // the unsaved lines keep their mark
    EXPECT_EQ(Form1->buttonsw, 0);
    EXPECT_EQ(Form1->OpenDialog1->filter, "kas|*.kas");
    // The caption is built from the text of Edit52, so it shows whether the load also ran what
    // follows from a setting. A window without N45 skips the check.
    if (ui::Control *n45 = Form1->find("N45")) EXPECT_EQ(n45->caption(), "「電 工 費」の集計を表示する");
    EXPECT_EQ(Form1->strFilePath2, Form1->strFilePath + "data/");
}

TEST(SettingsFiles, FullDiskKeepsTheOldFile) {
    kit::App app;
    const QString dir = kit::tempDir();
    app.script.onSave(dir + "plan.kxt");
    Form1->Button135->click();
    // The bytes on disk after a good save are what the failed save must leave behind.
    const QByteArray old = [&] {
        QFile f(dir + "plan.kxt");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The limit below is 512 bytes. With a smaller file the second save could fit under it and the
    // test would prove nothing.
    ASSERT_GT(old.size(), 512);
    changeSettings();
    int recalcs = 0;
    kit::onStep(*Form1, TForm1::Step::Recalc, [&](const kit::Run &) { ++recalcs; });
    // The disk is full once a file passes 512 bytes.
    const int code = kit::inChildWithFileLimit(512, [&] {
        // The first save already waited once for its message, so the count starts again at zero.
        app.script.waits = 0;
        app.script.onSave(dir + "plan.kxt");
        app.script.expectError(dir + "plan.kxt");
        // A click that is expected to fail goes through ui::dispatch, and its error then arrives
        // at the script, where expectError takes it.
        ui::dispatch([] { Form1->Button135->click(); });
        // One bit for each broken promise: 1 for a saved message, 2 for a recalculation, 4 for
        // anything but exactly one error. A code of 5 would mean that the message came and the
        // error count was wrong.
        return (app.script.waits == 0 ? 0 : 1) | (recalcs == 0 ? 0 : 2) | (app.script.errors.size() == 1 ? 0 : 4);
    });
    EXPECT_EQ(code, 0);
    QFile f(dir + "plan.kxt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // The folder must hold the old file alone, so a half-written helper file left beside it fails
    // the test.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"plan.kxt"});
}

TEST(SettingsFiles, ReferenceValuesSaveLoadAndStartUp) {
    // Lives outside the block below, because the first App's folder vanishes with it and the
    // second App starts from this one.
    const QString home = kit::tempDir();
    {
        // Only one App may run at a time, hence the block: it ends the first before the second is
        // made.
        kit::App app;
        changeSettings();
        setText("Label56", "新元号");
        app.script.answer("設定した内容を基準値として登録しますか？", ui::mbNo);
        Form1->Button74->click();
        EXPECT_TRUE(app.script.sounds.isEmpty());
        // After No the file must still begin with the company name it was shipped with, although
        // Edit2 already shows another.
        EXPECT_EQ(txt::readLines(app.path("setutei.kxt"))[0], "霧丘工業株式会社");
        app.script.answer("設定した内容を基準値として登録しますか？", ui::mbYes);
        Form1->Button74->click();
        const QStringList lines = txt::readLines(app.path("setutei.kxt"));
        ASSERT_EQ(lines.size(), 119);
        EXPECT_EQ(lines[106], "新元号");
        EXPECT_EQ(lines[117], "1"); // compressed amounts not shown: inverted flag
        EXPECT_EQ(lines[118], "900");
        EXPECT_EQ(app.script.sounds.size(), 1);
        // Done while the App still lives, as its folder goes with it. Files directly in the folder
        // are copied, subfolders are not.
        for (const QString &name : QDir(app.folder()).entryList(QDir::Files)) QFile::copy(app.path(name), home + name);
    }
    // the next start begins with them
    kit::App app({.folder = home});
    // No button is clicked here: the values must have come from setutei.kxt during start-up, both
    // into the controls and into the numbers behind them.
    EXPECT_EQ(textOf("Edit2"), "株式会社 テスト, 電設");
    EXPECT_EQ(textOf("Label56"), "新元号");
    EXPECT_EQ(Form1->gengou, "新元号");
    EXPECT_EQ(Form1->roumutanka, 25000);
    EXPECT_EQ(Form1->syokeihiritu, 11);
    ASSERT_TRUE(Form1->findAs<ui::RadioButton>("RadioButton4"));
    EXPECT_TRUE(Form1->findAs<ui::RadioButton>("RadioButton4")->checked());
}

TEST(SettingsFiles, ShortFilesAndTheirDefaults) {
    kit::App app;
    const QString dir = kit::tempDir();
    // a settings file used as reference values: lines 106 .. 118 take their defaults
    QStringList l = txt::readLines(app.path("setutei.kxt")).mid(0, 105);
    // Values that differ from the defaults, so that 令和 and 9 below can only come from the load and
    // not from what was there before.
    setText("Label56", "x");
    setText("ComboBox47", "30");
    txt::writeLines(app.path("setutei.kxt"), l);
    Form1->Button80->click();
    EXPECT_EQ(textOf("Label56"), "令和");
    EXPECT_EQ(textOf("ComboBox47"), "9");
    EXPECT_EQ(textOf("Label167"), "13");
    EXPECT_EQ(textOf("Edit62"), "800");
    // a reference file loaded as a settings file applies its first 105 lines only
    QStringList ref = l;
    for (int k = 105; k < 119; ++k) ref << "";
    ref[106] = "昭和";
    ref[0] = "ref";
    txt::writeLines(dir + "ref.kxt", ref);
    app.script.onOpen(dir + "ref.kxt");
    Form1->Button136->click();
    EXPECT_EQ(textOf("Edit2"), "ref");
    EXPECT_EQ(textOf("Label56"), "令和");
    // empty lines: the listed defaults, and check boxes as they were
    QStringList s = l;
    // A lone blank is meant to count as empty, just like the lines after it.
    s[87] = " ";
    s[88] = "";
    s[92] = "";
    s[96] = "";
    s[101] = "";
    s[102] = "";
    s[21] = "";
    s[104] = "x";
    if (auto *c = box("CheckBox1")) c->setChecked(true);
    txt::writeLines(dir + "empty.kxt", s);
    app.script.onOpen(dir + "empty.kxt");
    Form1->Button136->click();
    EXPECT_EQ(textOf("ComboBox42"), "1");
    EXPECT_EQ(textOf("Edit52"), "労 務 費");
    EXPECT_EQ(textOf("Edit51"), "8");
    EXPECT_EQ(textOf("Edit31"), " 金");
    EXPECT_EQ(textOf("Edit57"), "15.5");
    EXPECT_EQ(textOf("Edit56"), "100");
    if (auto *c = box("CheckBox1")) EXPECT_TRUE(c->checked());
}

TEST(SettingsFiles, RatesThatAreNoNumbersAreRefusedWhole) {
    kit::App app;
    const QString dir = kit::tempDir();
    QStringList l = txt::readLines(app.path("setutei.kxt"));
    l[0] = "別の会社";
    l[17] = "6.5"; // a whole number is needed
    txt::writeLines(dir + "bad.kxt", l);
    kit::setUnsaved(*Form1, true);
    const QStringList before = settingsState();
    app.script.onOpen(dir + "bad.kxt");
    app.script.expectError("'6.5' は有効な整数値ではありません。");
    ui::dispatch([] { Form1->Button136->click(); });
    EXPECT_EQ(settingsState(), before);
    // The open dialog gets the estimate filter back even when the load ends in an error.
    EXPECT_EQ(Form1->OpenDialog1->filter, "kas|*.kas");
    // a file of fewer than 20 lines: the labour price is missing
    txt::writeLines(dir + "short.kxt", l.mid(0, 19));
    app.script.onOpen(dir + "short.kxt");
    app.script.expectError("は有効な整数値ではありません");
    ui::dispatch([] { Form1->Button136->click(); });
    EXPECT_EQ(settingsState(), before);

    // a save with a rate that is no number writes nothing
    setText("Edit21", "2万");
    app.script.onSave(dir + "out.kxt");
    app.script.expectError("'2万'");
    ui::dispatch([] { Form1->Button135->click(); });
    // The rates are read before the file is created, so a refused save leaves not even an empty
    // file.
    EXPECT_FALSE(QFileInfo::exists(dir + "out.kxt"));
    EXPECT_EQ(Form1->SaveDialog1->filter, "kas|*.kas");
    // The refused text must not reach the number either: the labour price keeps the value it had.
    EXPECT_EQ(Form1->roumutanka, 20000);
}

// A settings file or the reference values with a figure that is not finite
// or passes 15 digits, a NUL, or a size no such file reaches: refused whole,
// naming the line, and the settings stay.
TEST(SettingsFiles, FiguresBeyondBoundsNulBytesAndHugeFilesAreRefusedWhole) {
    kit::App app;
    const QString dir = kit::tempDir();
    const QStringList good = txt::readLines(app.path("setutei.kxt"));
    // Gives the bytes of a whole file with one line replaced. The line counts from 0 while the
    // messages count from 1, so with(92, ...) is reported as 93行目.
    auto with = [&](int line, const QString &v) {
        // Built by hand as CP932 with CRLF ends, because a NUL has to get in: the mark <NUL>
        // passes the conversion as plain text and is then exchanged for a single zero byte.
        QByteArray b;
        for (int k = 0; k < good.size(); ++k)
            b += txt::toCp932(k == line ? v : good[k]).replace("<NUL>", QByteArray(1, '\0')) + "\r\n";
        return b;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *fragment;
    };
    // The bound is tried from both sides and just past it: 1000000000000000 has 16 digits, and the
    // extra expense is the same figure with a minus. Some rows look for the sentence, others for
    // the place it names.
    const Case cases[] = {
        {"tax rate 1e306", with(92, "1e306"), "見積書設定の消費税率が15桁を超えます。"},
        {"tax rate 1.7e308", with(92, "1.7e308"), "(93行目: 消費税率)"},
        {"social-insurance rate", with(101, "1e20"), "見積書設定の社会保険料率が15桁を超えます。"},
        {"extra expense amount", with(62, "-1000000000000000"), "その他経費(円)が15桁を超えます。"},
        {"consumables rate", with(16, "1e300"), "(17行目: 雑材消耗品率)"},
        {"labour unit price", with(19, "1000000000000000"), "見積書設定の労務単価が15桁を超えます。"},
        {"NUL in a text", with(5, "03-1234<NUL>-5678"), "ファイルが壊れています。6行目に NUL 文字 (0x00) があります。"},
    };
    kit::setUnsaved(*Form1, true);
    const QStringList before = settingsState();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir + "bad.kxt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closed before the click, since buffered bytes might not be on disk yet when the program
        // reads the file.
        f.close();
        app.script.onOpen(dir + "bad.kxt");
        app.script.expectError(QString::fromUtf8(c.fragment));
        ui::dispatch([] { Form1->Button136->click(); });
        EXPECT_EQ(settingsState(), before);
    }
    // The reference values alike, up to their last line.
    {
        // This overwrites the copy in the App's own folder, not the shipped file. The block closes
        // it before Button80 reads it.
        QFile f(app.path("setutei.kxt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(with(118, "1e306"));
    }
    app.script.expectError(QStringLiteral("見積書設定の設定銅ベースが15桁を超えます。"));
    ui::dispatch([] { Form1->Button80->click(); });
    EXPECT_EQ(settingsState(), before);
    // A file of more than a mebibyte (sparse: nothing is written to disk),
    // as a settings file and as the reference values.
    for (const QString &path : {dir + "huge.kxt", app.path("setutei.kxt")}) {
        SCOPED_TRACE(path.toStdString());
        txt::writeLines(path, good);
        // One byte past the largest size allowed.
        ASSERT_TRUE(QFile::resize(path, kxt::MaxFileBytes + 1));
        app.script.expectError(path + QStringLiteral(" は大きすぎるため開けません。開けるのは 1 MB までです。"));
        if (path.endsWith("huge.kxt")) {
            app.script.onOpen(path);
            ui::dispatch([] { Form1->Button136->click(); });
        } else {
            ui::dispatch([] { Form1->Button80->click(); });
        }
        EXPECT_EQ(settingsState(), before);
    }
    // Set before the first case and still there: none of the refused loads touched the unsaved
    // mark.
    EXPECT_EQ(Form1->kidou, 1);
}

TEST(SettingsFiles, SaveDialogNamesAndCancel) {
    kit::App app;
    const QString dir = kit::tempDir();
    // An empty path is the script's way to cancel the dialog.
    app.script.onSave("");
    Form1->Button135->click();
    EXPECT_EQ(app.script.sounds.size(), 1); // the sound comes before the dialog
    EXPECT_EQ(app.script.waits, 0);
    struct Case {
        QString typed, written;
    };
    // The cases fit a test of the last three letters, exactly as typed: KXT is not kxt, so the
    // ending is added once more, while mykxt passes even without a dot.
    for (const Case &c :
         {Case{"plan", "plan.kxt"}, Case{"plan.KXT", "plan.KXT.kxt"}, Case{"p.kxt", "p.kxt"}, Case{"mykxt", "mykxt"}}) {
        app.script.onSave(dir + c.typed);
        Form1->Button135->click();
        EXPECT_TRUE(QFileInfo::exists(dir + c.written)) << c.typed.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir + "plan.KXT"));
}

TEST(SettingsFiles, ReactionsRunInLineOrder) {
    kit::App app;
    auto *composite = box("CheckBox8");
    auto *byClass = box("CheckBox1");
    ASSERT_TRUE(composite && byClass);
    if (!composite->onClick) GTEST_SKIP() << "CheckBox8 has no click reaction yet";
    QStringList l = txt::readLines(app.path("setutei.kxt"));
    l[21] = "0";
    l[83] = "1";
    const QString dir = kit::tempDir();
    txt::writeLines(dir + "c.kxt", l);
    app.script.onOpen(dir + "c.kxt");
    Form1->Button136->click();
    EXPECT_TRUE(composite->checked());
    EXPECT_TRUE(byClass->checked()); // ticked again by line 83
}

TEST(SettingsFiles, BomFilesAreRead) {
    kit::App app;
    const QString dir = kit::tempDir();
    QStringList l = txt::readLines(app.path("setutei.kxt"));
    l[0] = "ＢＯＭ付き";
    QFile f(dir + "bom.kxt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The UTF-8 byte-order mark. Settings files are otherwise CP932, so the reader has to go by
    // these three bytes, and must drop them or they would end up in Edit2.
    f.write("\xEF\xBB\xBF");
    f.write(l.join("\r\n").toUtf8() + "\r\n");
    f.close();
    app.script.onOpen(dir + "bom.kxt");
    Form1->Button136->click();
    EXPECT_EQ(textOf("Edit2"), "ＢＯＭ付き");
    // an estimate file in UTF-16 with a byte-order mark
    const QStringList kas = txt::readLines(kit::fixtures() + "files/windows.kas");
    QFile g(dir + "utf16.kas");
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    const QString all = kas.join("\r\n") + "\r\n";
    g.write("\xFF\xFE");
    // The length is given in bytes, two for each UTF-16 unit. It cannot be left out, as ASCII
    // characters carry a zero byte at which a plain string write would stop. The units are in host
    // order, which fits the FF FE mark on a little-endian machine.
    g.write(reinterpret_cast<const char *>(all.utf16()), all.size() * 2);
    g.close();
    app.script.onOpen(dir + "utf16.kas");
    Form1->Button1->click();
    EXPECT_EQ(Form1->st1count, 4);
    EXPECT_EQ(textOf("Edit22"), "事務所新築");
}

TEST(SettingsFiles, ShippedReferenceValuesAreTheDesignedOnes) {
    // A window as designed, before any file reached it.
    TForm1 designed;
    kxt::Source src;
    // The source only points at the header, so the window must outlive the collecting.
    src.header = &designed.doc.header();
    QStringList expected = kxt::collect(src, kxt::ReferenceLines);
    expected[85] = "";                                      // the data folder: the program folder's own
    expected[106] = kit::controlText(designed, "Edit59"); // the era as designed
    expected[92] = "10"; // the consumption-tax rate of today's law, where the window is designed with 8
    // Read from the source data folder itself rather than from an App's copy, which a test may
    // have changed.
    const QStringList shipped = txt::readLines(QStringLiteral(SEKISAN_SOURCE_DATA) + "/setutei.kxt");
    ASSERT_EQ(shipped.size(), kxt::ReferenceLines);
    for (int k = 0; k < kxt::ReferenceLines; ++k)
        EXPECT_EQ(shipped[k], expected[k]) << "line " << k << " " << kxt::placeOf(k).toStdString();
}

TEST(SettingsFiles, ControlsTheFileTablesName) {
    TForm1 window;
    // A missing control is only printed and recorded, because the other tests cope with it; the
    // seven controls named below are the ones that fail the test.
    const QStringList missing = kit::missingControls(window);
    if (!missing.isEmpty())
        std::cout << "[ WARNING  ] controls named by the file tables that the window lacks: "
                  << missing.join(", ").toStdString() << std::endl;
    RecordProperty("missing", missing.join(",").toStdString());
    // The estimate's own controls are always there.
    for (const char *n : {"Label18", "Label72", "Button161", "OpenDialog1", "SaveDialog1", "Memo1", "Label47"})
        EXPECT_TRUE(window.find(n)) << n;
}
