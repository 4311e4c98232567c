// Saving, opening and loading estimates through the main window.
#include "kit/document.h"
#include "kit/keys.h"
#include "kit/kit.h"

#include "model/line.h"
#include "files/estimate_file.h"
#include "kit/forms/controls.h"
#include "platform/commatext.h"
#include "platform/cp932.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <iostream>
#include <gtest/gtest.h>

namespace kas = files::kas;

// gtest looks this function up in the namespace of QString, the global one, so it cannot stand in
// the unnamed namespace below. With it, failure messages show the text itself.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void setText(const QString &name, const QString &v) {
    // A wrong control name makes the ASSERT fail and leaves this helper, but the calling test goes
    // on without the text being set.
    ui::Control *c = Form1->find(name);
    ASSERT_TRUE(c) << name.toStdString();
    c->setText(v);
}
QString textOf(const QString &name) { return kit::controlText(*Form1, name); }

// The level is also the column of the name: level 1 puts it in column 1. It must be 1 to 4,
// because column 0 holds the level and column 5 the name once more. The rates in columns 8 to 15
// are all 100.
QStringList itemRow(const QString &level, const QString &name, const QString &plain, const QString &count,
                    const QString &code) {
    QStringList r(21);
    r[0] = level;
    r[level.toInt()] = name;
    r[5] = name;
    r[6] = count;
    r[7] = plain;
    for (int c = 8; c <= 15; ++c) r[c] = "100";
    r[16] = "1";
    r[17] = name;
    r[18] = code;
    r[19] = "1"; // as the sheet build leaves them
    r[20] = "式";
    return r;
}

// values fill the columns from 2 on, so values[8], the quantity, lands in column 10. The three
// rates and the numbers are set after that and would replace a value in their columns if the list
// were long enough to reach them.
QStringList lineRow(int no, const QString &item, const QString &code, int itemRow, const QStringList &values) {
    QStringList r(46);
    r[line::No] = QString::number(no);
    r[line::Item] = item;
    for (int k = 0; k < values.size(); ++k) r[2 + k] = values[k];
    r[line::SupplyRate] = "100";
    r[line::CompRate] = "100";
    r[line::SubmRate] = "100";
    r[40] = code;
    r[44] = QString::number(itemRow);
    r[45] = QString::number(no);
    return r;
}

// An estimate with odd cells: a comma and a blank, inner quotes, an empty
// cell, a single blank, a tab, an ideographic space.
void makeEstimate() {
    // The texts include cases that the file must quote, double or replace, and the NET and
    // social-insurance rates are left empty on purpose. Several tests rely on these exact values,
    // such as three lines, two work items and a quantity of 2 in the first line.
    TForm1 &f = *Form1;
    setText("Edit2", "霧丘, 工業 \"本社\"");
    setText("Edit22", "新築");
    setText("Edit60", "電気工事");
    setText("Edit29", "株式会社　○○");
    setText("Edit28", "12");
    setText("Edit30", "");
    setText("Edit31", "");
    setText("Edit57", "");
    setText("Edit56", "");
    setText("Edit55", "1234567");
    setText("Edit52", "労 務 費");
    setText("ComboBox33", "3");
    setText("ComboBox34", "5");
    setText("Edit36", "5");
    setText("Edit32", "運搬費");
    f.findAs<ui::CheckBox>("CheckBox11")->setChecked(true);
    f.StringGrid8->setCell(1, 1, " ■");
    f.StringGrid8->setCell(2, 1, "条件, \"A\"");
    f.StringGrid8->setCell(2, 2, "\t");

    f.StringGrid7->setRowCells(1, itemRow("1", "1.電灯設備工事", "電灯設備工事", "2", "1"));
    f.StringGrid7->setRowCells(2, itemRow("1", "2.動力設備工事", "動力設備工事", "1", "2"));
    // The count is set apart from the rows: the grid holds the two items, and the window has to be
    // told how many of its rows are in use.
    kit::itemCount(f, 2);
    // One heading row, three lines and one spare row. Later checks expect a save to leave this
    // count at 5.
    f.StringGrid1->setRowCount(5);
    // The rows are filled out of order, but their places follow the codes: 101 01, 101 05 and then
    // 140. Row, number and code order agree, which the tests on renumbering depend on.
    f.StringGrid1->setRowCells(3, lineRow(3, "1.電灯設備工事", "1", 1,
                                          {"140", "01", "01", "01", "0000", "VVF, 2C \"1.6\"", " ", "\t", "10", "m",
                                           "120", "露出", "通常品", "0.02"}));
    f.StringGrid1->setRowCells(1, lineRow(1, "1.電灯設備工事", "1", 1,
                                          {"101", "01", "02", "03", "0000", "照明器具", "　LED", "", "2", "台", "15000",
                                           "", "通常品", "0.5"}));
    f.StringGrid1->setRowCells(
        2, lineRow(2, "2.動力設備工事", "2", 2,
                   {"101", "05", "01", "01", "0000", "動力盤", "", "", "1", "面", "200000", "", "通常品", "2"}));
    kit::lineCount(f, 3);
    f.showItemLabel("1.電灯設備工事");
    f.koumokumei = "1.電灯設備工事";
    f.nodrow = 1;
    f.labelItemRow = 1;
    f.Button75->click(); // priced as a user's estimate is
    // The mark comes last, so the estimate counts as unsaved whatever the steps above did to it.
    kit::setUnsaved(f, true);
}

// What a load restores, for comparing two states.
struct State {
    // Lists and plain values are copied out of the window, so a state taken before an action does
    // not change with the window. The defaulted comparison covers each member, so a new one takes
    // part as soon as take() fills it.
    QStringList controls;
    std::vector<QStringList> items, lines, conditions;
    QString caption, label18, label72;
    int st1count = 0, treeCount = 0, nodrow = 0;
    std::array<double, 4> sonota{};
    double verj = 0, curitu = 0, roumutanka = 0, zatuzaihi = 0;
    int buttonsw = 0;
    int openTag = 0;

    static State take() {
        TForm1 &f = *Form1;
        State s;
        // The control's name goes into the string, so a mismatch tells which control differs. A
        // tick is added as [x], since it is not part of the text.
        for (const QString &n : kit::estimateControls())
            s.controls << n + "=" + textOf(n) + (kit::controlChecked(f, n) ? "[x]" : "");
        for (int r = 0; r < f.StringGrid7->rowCount(); ++r) s.items.push_back(f.StringGrid7->rowCells(r));
        // Lines are taken from row 1 up to the line count; the heading and the spare rows are left
        // out. The item and condition grids are taken whole.
        for (int r = 1; r <= f.st1count; ++r) s.lines.push_back(f.StringGrid1->rowCells(r));
        for (int r = 0; r < f.StringGrid8->rowCount(); ++r) s.conditions.push_back(f.StringGrid8->rowCells(r));
        s.caption = f.caption();
        s.label18 = f.Label18->caption();
        s.label72 = f.Label72->caption();
        s.st1count = f.st1count;
        s.treeCount = f.tree_count;
        s.nodrow = f.nodrow;
        s.sonota = f.sonota;
        s.verj = f.verj;
        s.curitu = f.Curitu;
        s.roumutanka = f.roumutanka;
        s.zatuzaihi = f.zatuzaihi;
        s.buttonsw = f.buttonsw;
        s.openTag = f.fileOpening;
        return s;
    }
    bool operator==(const State &) const = default;
};

// An empty cell and a cell of one blank count alike.
std::vector<QStringList> blanksEmpty(std::vector<QStringList> rows) {
    // rows is a copy, so the state being compared stays as it was. A cell is cleared when it is
    // exactly one blank; a tab or a full-width blank is kept as content.
    for (QStringList &r : rows)
        for (QString &c : r)
            if (c == " ") c.clear();
    return rows;
}

void expectSameContent(const State &a, const State &b) {
    // Caption, labels and the selected row are not compared here, because an open may change them.
    // The tests that care check them on their own.
    for (int k = 0; k < std::min(a.controls.size(), b.controls.size()); ++k) EXPECT_EQ(a.controls[k], b.controls[k]);
    EXPECT_EQ(a.items, b.items);
    EXPECT_EQ(blanksEmpty(a.lines), blanksEmpty(b.lines));
    EXPECT_EQ(blanksEmpty(a.conditions), blanksEmpty(b.conditions));
    EXPECT_EQ(a.st1count, b.st1count);
    EXPECT_EQ(a.treeCount, b.treeCount);
    EXPECT_EQ(a.sonota, b.sonota);
}

void save(kit::App &app, const QString &path) {
    // The path is scripted first, because the click runs the whole save, dialog included, before
    // it returns.
    app.script.onSave(path);
    Form1->Button2->click();
}
void open(kit::App &app, const QString &path) {
    // This has the same order as save(). When there is unsaved work, the caller must script the
    // answer to the question about it beforehand.
    app.script.onOpen(path);
    Form1->Button1->click();
}

// Line `line` of the file `good` with `cells` replaced, written to `path`.
void writeChanged(const QStringList &good, int line, const std::vector<std::pair<int, QString>> &cells,
                  const QString &path) {
    // The line is split into cells and joined again, so a new value with a comma or a blank is
    // quoted as the program would quote it. The file differs from the good one in the given cells
    // alone.
    QStringList t = good;
    QStringList c = kas::cellsOf(t[line]);
    for (const auto &[col, v] : cells) c[col] = v;
    t[line] = txt::commaText(c);
    txt::writeLines(path, t);
}

// Opens `path` over unsaved work, expecting the open refused with an error
// holding `fragment`; returns that error.
QString openRefused(kit::App &app, const QString &path, const QString &fragment) {
    app.script.answer("作業中のデーターが消失します。", ui::mbYes);
    app.script.onOpen(path);
    app.script.expectError(fragment);
    // Clicks that are expected to end in an error go through ui::dispatch in these tests; the ones
    // that succeed are called directly.
    ui::dispatch([] { Form1->Button1->click(); });
    EXPECT_EQ(app.script.errors.size(), 1);
    // value(0) gives an empty string when no error was shown, so the caller's checks fail without
    // a crash. The list is then cleared, so that the next call again finds exactly one.
    const QString told = app.script.errors.value(0);
    app.script.errors.clear();
    return told;
}

} // namespace

TEST(EstimateSaveOpen, RoundTripKeepsTheEstimateAndTheFile) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "one"); // no extension given
    ASSERT_TRUE(QFileInfo::exists(dir + "one.kas"));
    EXPECT_EQ(Form1->kidou, 0);
    EXPECT_EQ(textOf("Edit56"), "100"); // an empty NET rate is saved as 100
    ASSERT_EQ(app.script.sounds.size(), 1);
    EXPECT_TRUE(app.script.sounds.last().endsWith("/SW06.wav"));
    // The state is taken after the save, because the save itself fills the empty NET rate with
    // 100. Taken earlier, it would differ from the loaded estimate there.
    State before = State::take();
    EXPECT_EQ(Form1->StringGrid1->rowCount(), 5);                                  // the line grid as it was
    before.controls.replaceInStrings(QRegularExpression("^Edit57=$"), "Edit57=0"); // an empty rate reads 0
    // The invoice amount is the sheet's: every load builds the sheet, whose final
    // pass writes the grand total into it.
    before.controls.replaceInStrings(QRegularExpression("^Edit55=.*$"), "Edit55=");

    open(app, dir + "one.kas");
    State after = State::take();
    // The invoice amount is checked against the grand total first, and then removed from both
    // states, so that the comparison below covers just what the file brings back.
    EXPECT_EQ(textOf("Edit55"), QString::number(qint64(Form1->sougoukei)));
    after.controls.replaceInStrings(QRegularExpression("^Edit55=.*$"), "Edit55=");
    expectSameContent(before, after);
    EXPECT_EQ(Form1->caption(), "新築電気工事 / MARO-LINの箱"); // format number 0: no version
    EXPECT_EQ(Form1->Label18->caption(), "1.電灯設備工事");
    EXPECT_EQ(Form1->nodrow, 1);
    EXPECT_EQ(Form1->labelItemRow, 1);
    EXPECT_EQ(Form1->StringGrid1->cell(41, 0), "基圧縮率");
    EXPECT_EQ(Form1->StringGrid1->cell(43, 0), "");
    EXPECT_FALSE(Form1->fileOpening);
    // The rows below the last line are read too, since a load that left old texts there would not
    // show in the line count.
    for (int r = Form1->st1count + 1; r < Form1->StringGrid1->rowCount(); ++r) // no header text left behind
        EXPECT_EQ(Form1->StringGrid1->rowCells(r).join(""), "") << "row " << r;
    EXPECT_EQ(Form1->ux6, 1);
    EXPECT_EQ(Form1->uy6, 1);
    EXPECT_TRUE(Form1->Button2->enabled());
    EXPECT_EQ(textOf("Edit30"), "");
    EXPECT_EQ(textOf("Edit31"), "");
    EXPECT_EQ(textOf("Edit57"), "0"); // an empty social-insurance rate comes back 0
    EXPECT_TRUE(Form1->Label72->caption().endsWith(" /  No.12"));

    // File one is not compared byte for byte, because loading it turns the empty social-insurance
    // rate into 0. From the second file on, loading and saving must change nothing.
    save(app, dir + "two.kas");
    open(app, dir + "two.kas");
    save(app, dir + "three.kas");
    const QByteArray two = kit::fileBytes(dir + "two.kas");
    EXPECT_FALSE(two.isEmpty());
    EXPECT_EQ(two, kit::fileBytes(dir + "three.kas"));
    const QStringList lines = txt::readLines(dir + "two.kas");
    // Three estimate lines, 29 work-item lines and six header lines: 38 in all.
    EXPECT_EQ(lines.size(), 3 + 29 + 6);
}

TEST(EstimateSaveOpen, SaveRules) {
    kit::App app;
    const QString dir = kit::tempDir();
    Form1->Button2->click(); // no lines: a beep, no dialog
    EXPECT_EQ(app.script.beeps, 1);
    makeEstimate();
    // The slash is not allowed in a file name and has to be replaced in the proposed one. Edit60
    // is emptied because the proposal joins both texts.
    setText("Edit22", "新築/第2期");
    setText("Edit60", "");
    struct Case {
        QString typed, written;
    };
    const Case cases[] = {{"a", "a.kas"}, {"b.kas", "b.kas"}, {"c.KAS", "c.KAS.kas"}, {"mykas", "mykas"}};
    for (const Case &c : cases) {
        save(app, dir + c.typed);
        EXPECT_TRUE(QFileInfo::exists(dir + c.written)) << c.typed.toStdString();
    }
    // The dialog keeps the path of the last save. For mykas that is the name as typed, because it
    // already ends in kas.
    EXPECT_EQ(Form1->SaveDialog1->fileName, dir + "mykas");
    EXPECT_FALSE(QFileInfo::exists(dir + "c.KAS"));
    // the proposed name: the project name without path separators
    kit::setUnsaved(*Form1, true);
    app.script.onSave(""); // cancelled
    Form1->Button2->click();
    EXPECT_EQ(Form1->SaveDialog1->fileName, "新築_第2期");
    // A cancelled dialog is not a save, so the estimate still counts as unsaved.
    EXPECT_EQ(Form1->kidou, 1);
    // saving over a file replaces it without a question
    setText("Edit29", "別の客先");
    save(app, dir + "a.kas");
    EXPECT_TRUE(txt::readLines(dir + "a.kas")[1].contains("別の客先"));
}

TEST(EstimateSaveOpen, ProposedNameDropsBidiControlsAndFitsTheFileSystem) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    struct Case {
        QString first, second;
        int maxChars;
    };
    // The last number is the expected length in UTF-16 units. txt.exe and 工事 give 7 + 2 = 9 once
    // the direction mark is dropped. For the kanji, 255 bytes less 4 for the extension leave 251,
    // and 251 / 3 gives 83; the emoji after 100 kanji are cut off.
    const Case cases[] = {
        {QString(QChar(0x202E)) + "txt.exe", "工事", 9},
        {"新築", QString(300, QChar(0x6F22)), 83}, // 300 kanji: 3 bytes each
        {QString(100, QChar(0x6F22)), "😀😀😀", 83},
    };
    for (const Case &c : cases) {
        setText("Edit22", c.first);
        setText("Edit60", c.second);
        // The dialog is cancelled here, because the first click serves just to read the name it
        // proposes.
        app.script.onSave("");
        Form1->Button2->click();
        const QString proposed = Form1->SaveDialog1->fileName;
        SCOPED_TRACE(proposed.toStdString());
        EXPECT_FALSE(proposed.contains(QChar(0x202E)));
        EXPECT_LE(proposed.toUtf8().size() + 4, 255);
        EXPECT_EQ(proposed.size(), c.maxChars);
        // The question concerns the texts of the estimate, which still hold the characters that
        // the proposed name has dropped. It is scripted just for the cases where such a character
        // exists.
        if (txt::firstUnencodable(c.first + c.second) >= 0) app.script.answer("保存できない文字", ui::mbYes);
        save(app, dir + proposed);
        EXPECT_TRUE(QFileInfo::exists(dir + proposed + ".kas"));
        EXPECT_EQ(Form1->kidou, 0);
        kit::setUnsaved(*Form1, true);
    }
}

TEST(EstimateSaveOpen, FailedWriteKeepsTheMarkAndTheOldFile) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    QDir().mkpath(dir + "taken.kas"); // a folder where the file should go
    app.script.expectError("に書き込めません");
    app.script.onSave(dir + "taken.kas");
    ui::dispatch([] { Form1->Button2->click(); });
    // The mark, the missing sound and the row count together show that the save stopped without
    // reporting success or disturbing the grid.
    EXPECT_EQ(Form1->kidou, 1);
    EXPECT_TRUE(app.script.sounds.isEmpty());
    EXPECT_EQ(Form1->StringGrid1->rowCount(), 5);
}

TEST(EstimateSaveOpen, AReadOnlyFileIsRefusedAndKeepsTheMark) {
    kit::App app;
    makeEstimate();
    const QString path = kit::tempDir() + "a.kas";
    // A normal save comes first, so there is an old file whose bytes can be compared after the
    // refused one.
    save(app, path);
    const QByteArray old = kit::fileBytes(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // The quantity is changed so that the new content differs from the old. Without that, an
    // overwritten file would have the same bytes and go unnoticed.
    Form1->StringGrid1->setCell(line::Qty, 1, "5");
    kit::setUnsaved(*Form1, true);
    // The successful save above played its sound. It has to be cleared, or the check for silence
    // below would find it.
    app.script.sounds.clear();
    app.script.onSave(path);
    app.script.expectError(path + " に書き込めません。\n読み取り専用のファイルです。");
    ui::dispatch([] { Form1->Button2->click(); });
    EXPECT_EQ(Form1->kidou, 1);
    EXPECT_TRUE(app.script.sounds.isEmpty());
    EXPECT_EQ(kit::fileBytes(path), old);
}

TEST(EstimateSaveOpen, FullDiskKeepsTheOldFileAndTheMark) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    for (const int count : {3, 60}) {
        SCOPED_TRACE(count);
        TForm1 &f = *Form1;
        f.StringGrid1->setRowCount(count + 2);
        for (int i = 4; i <= count; ++i) {
            QStringList r = f.StringGrid1->rowCells(1);
            r[line::No] = r[45] = QString::number(i);
            f.StringGrid1->setRowCells(i, r);
        }
        kit::lineCount(f, count);
        save(app, dir + "a.kas");
        const QByteArray old = kit::fileBytes(dir + "a.kas");
        f.StringGrid1->setCell(line::Qty, 1, "5");
        kit::setUnsaved(f, true);
        // The disk is full once a file passes 1 KiB.
        const int code = kit::inChildWithFileLimit(1024, [&] {
            // The lambda hands its findings back as one number: 1 for a lost mark, 2 for a sound
            // played, 4 for a missing error. So 0 means that all three are right, and 5 would mean
            // no mark and no error.
            app.script.sounds.clear();
            app.script.onSave(dir + "a.kas");
            app.script.expectError(dir + "a.kas");
            ui::dispatch([] { Form1->Button2->click(); });
            const bool shown = app.script.errors.size() == 1 && app.script.errors[0].contains("に書き込めません");
            return (Form1->kidou == 1 ? 0 : 1) | (app.script.sounds.isEmpty() ? 0 : 2) | (shown ? 0 : 4);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(kit::fileBytes(dir + "a.kas"), old);
        // The folder must hold the old file alone, so a half-written file beside it counts as a
        // failure too.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"a.kas"});
    }
}

TEST(EstimateSaveOpen, ControlCharactersInTextsCostNothingAfterThem) {
    kit::App app;
    makeEstimate();
    // The length is given because the text holds a zero character, at which a plain conversion
    // would stop: two kanji, the zero and two more make 5. The text further down has 8 units in
    // the same way.
    setText("Edit2", QString::fromUtf16(u"霧丘\0工業", 5));
    Form1->StringGrid8->setCell(2, 3, "条件\r\n続き");
    Form1->StringGrid1->setCell(line::Spec1, 1, QString::fromUtf16(u"LED\0 40W", 8));
    const QString dir = kit::tempDir();
    save(app, dir + "a.kas");
    // The line break inside the condition text must not start a new line in the file: 3 + 29 + 6
    // lines remain.
    EXPECT_EQ(txt::readLines(dir + "a.kas").size(), 3 + 29 + 6);
    open(app, dir + "a.kas");
    EXPECT_EQ(textOf("Edit2"), "霧丘工業");
    EXPECT_EQ(Form1->StringGrid8->cell(2, 3), "条件続き");
    EXPECT_EQ(Form1->StringGrid1->cell(line::Spec1, 1), "LED 40W");
    // The quantity stands after the cell with the zero character, so its value shows that the rest
    // of the line was not lost.
    EXPECT_EQ(Form1->StringGrid1->cell(line::Qty, 1), "2");
    EXPECT_EQ(Form1->st1count, 3);
}

TEST(EstimateSaveOpen, UnencodableCharacterIsShownBeforeAnythingIsWritten) {
    kit::App app;
    makeEstimate();
    Form1->StringGrid1->setCell(line::Spec2, 2, "特注😀");
    const QString dir = kit::tempDir();
    app.script.answer("明細 2行目 規格２ に保存できない文字「😀」", ui::mbNo);
    // With the answer No there must be neither a file nor a cleared mark; the same save is then
    // repeated with Yes.
    save(app, dir + "x.kas");
    EXPECT_FALSE(QFileInfo::exists(dir + "x.kas"));
    EXPECT_EQ(Form1->kidou, 1);
    app.script.answer("保存できない文字", ui::mbYes);
    save(app, dir + "x.kas");
    ASSERT_TRUE(QFileInfo::exists(dir + "x.kas"));
    // Index 36 is the second estimate line: 6 header lines, 29 work-item lines and one line before
    // it. The emoji becomes a single question mark.
    EXPECT_TRUE(txt::readLines(dir + "x.kas")[36].contains("特注?"));
    EXPECT_EQ(Form1->StringGrid1->cell(line::Spec2, 2), "特注😀"); // the window keeps its text
}

TEST(EstimateSaveOpen, OpenAsksBeforeDiscardingChanges) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "a.kas");
    kit::setUnsaved(*Form1, true);
    // The quantity is changed after the save, so 99 stands for the unsaved work and 2 for the
    // file. The last step tells them apart by this cell.
    Form1->StringGrid1->setCell(line::Qty, 1, "99");
    const State before = State::take();
    app.script.answer("作業中のデーターが消失します。開いてよろしいですか？", ui::mbNo);
    Form1->Button1->click();
    EXPECT_EQ(State::take(), before);
    app.script.answer("作業中のデーターが消失します。", ui::mbYes);
    // Yes to the question but no file chosen: the work must still be there, because it may be
    // dropped only when a file is really opened.
    app.script.onOpen("");
    Form1->Button1->click();
    EXPECT_EQ(State::take(), before); // cancelled: not even the whole view
    app.script.answer("作業中のデーターが消失します。", ui::mbYes);
    open(app, dir + "a.kas");
    EXPECT_EQ(Form1->StringGrid1->cell(line::Qty, 1), "2");
    EXPECT_EQ(Form1->kidou, 0);
}

TEST(EstimateSaveOpen, DamagedFileLeavesEverythingAsItWas) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "good.kas");
    const QStringList good = txt::readLines(dir + "good.kas");
    // The helper writes a file with one spoiled cell and returns its path, so it can be used
    // inside the table below. The files therefore exist before the first open.
    auto damaged = [&](const QString &name, int line, int cell, const QString &value) {
        QStringList t = good;
        QStringList cells = kas::cellsOf(t[line]);
        cells[cell] = value;
        t[line] = txt::commaText(cells);
        txt::writeLines(dir + name, t);
        return dir + name;
    };
    struct Case {
        QString path, fragment;
    };
    // The row count 1 is a valid number, but too small for the two work items. The value 1,5 is
    // quoted when the line is joined, so it reaches the reader as one cell and not as two.
    const Case cases[] = {
        {damaged("rate.kas", 0, 16, "abc"), "'abc' は有効な数値ではありません。"},
        {damaged("count.kas", 0, 21, "301"), "301"},
        {damaged("rows.kas", 4, 8, "1"), "工事項目の数 (2)"},
        {damaged("level.kas", 6, 0, "x"), "'x'"},
        {damaged("factor.kas", 1, 44, "1,5"), "'1,5'"},
        {dir + "missing.kas", "を開けません"},
    };
    // The estimate is marked as saved, so that no question comes before the error.
    kit::setUnsaved(*Form1, false);
    Form1->StringGrid1->setCell(line::Qty, 3, "7"); // the window differs from the file
    const State before = State::take();
    for (const Case &c : cases) {
        app.script.onOpen(c.path);
        app.script.expectError(c.fragment);
        ui::dispatch([] { Form1->Button1->click(); });
        EXPECT_EQ(State::take(), before) << c.path.toStdString();
        // Button78 opens the file named in Filename without a dialog. It must refuse the same
        // damage, and Filename is not part of State, so setting it does not disturb the
        // comparison.
        Form1->Filename = c.path;
        app.script.expectError(c.fragment);
        ui::dispatch([] { Form1->Button78->click(); });
        EXPECT_EQ(State::take(), before) << c.path.toStdString();
    }
}

TEST(EstimateSaveOpen, LineCellsThePricingCannotReadAreRefusedBeforeAnythingChanges) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "good.kas");
    const QStringList good = txt::readLines(dir + "good.kas");
    const int first = 6 + 29; // the first estimate line
    struct Case {
        int line, cell;
        const char *value, *place;
    };
    // Some of these values are accepted by common number conversions: nan, inf, 0x10, and 12 after
    // a blank. Others are proper numbers beyond the bound: 1000000000000000 has 16 digits, and
    // twenty nines do not fit into a 64-bit integer. Codes and row numbers must also be whole, so
    // 1.5 is refused there.
    const Case cases[] = {
        {first, line::Qty, "nan", "明細 1行目 数量"},
        {first, line::Qty, "inf", "明細 1行目 数量"},
        {first, line::Price, "1e309", "明細 1行目 単価"},
        {first, line::Qty, "１２", "明細 1行目 数量"},
        {first + 1, line::Qty, "0x10", "明細 2行目 数量"},
        {first, line::SupplyRate, " 12", "明細 1行目 補給率"},
        {first + 2, line::LabourFactor, ".", "明細 3行目 歩掛"},
        {first, line::CompRate, "1,5", "明細 1行目 圧縮率"},
        {first, line::C, "1.5", "明細 1行目 C"},
        {first, line::ItemRow, "x", "明細 1行目 項目No."},
        {first + 1, line::InputNo, "1-", "明細 2行目 入力No."},
        {first, line::InputNo, "2.5", "明細 1行目 入力No."},
        {6, 9, "abc", "工事項目 1行目の率"},
        {first, line::Qty, "1e200", "明細 1行目 数量"},
        {first + 2, line::Price, "-1000000000000000", "明細 3行目 単価"},
        {first, line::Qty, "1000000000000000", "明細 1行目 数量"},
        {first, line::C, "99999999999999999999", "明細 1行目 C"},
        {first + 1, line::ItemRow, "1.5", "明細 2行目 項目No."},
        {first + 1, line::InputNo, "99999999999999999999", "明細 2行目 入力No."},
    };
    Form1->StringGrid1->setCell(line::Qty, 3, "7"); // the window differs from the file
    kit::setUnsaved(*Form1, true);
    const State before = State::take();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.place);
        // Each file is made afresh from the good lines, so it holds one bad cell and the message
        // can have just one cause.
        writeChanged(good, c.line, {{c.cell, QString::fromUtf8(c.value)}}, dir + "bad.kas");
        const QString told = openRefused(app, dir + "bad.kas", QString::fromUtf8(c.place));
        EXPECT_TRUE(told.contains(dir + "bad.kas")) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.value))) << told.toStdString();
        EXPECT_EQ(State::take(), before);
        // A refused open must also keep the unsaved mark, even though the question about losing
        // the work was answered with Yes.
        EXPECT_EQ(Form1->kidou, 1);
    }
    // and a good file opens afterwards
    app.script.answer("作業中のデーターが消失します。", ui::mbYes);
    open(app, dir + "good.kas");
    EXPECT_EQ(Form1->st1count, 3);
    EXPECT_EQ(Form1->kidou, 0);
}

TEST(EstimateSaveOpen, LinesWhoseAmountsPassFifteenDigitsAreRefused) {
    kit::App app;
    makeEstimate();
    // The messages quote the name of the line, so the names are taken from the grid before
    // anything is changed.
    const QStringList names = {Form1->StringGrid1->cell(line::Name, 1), Form1->StringGrid1->cell(line::Name, 3)};
    const QString dir = kit::tempDir();
    save(app, dir + "good.kas");
    Form1->StringGrid1->setCell(line::Qty, 3, "7"); // the window differs from the file
    kit::setUnsaved(*Form1, true);
    const State before = State::take();
    const QStringList good = txt::readLines(dir + "good.kas");
    // Each cell within 15 digits, the amount the pricing makes of them not.
    const int first = 6 + 29; // the first estimate line
    // Here 100000000 * 99999999 is just under 10^16, which has 16 digits. In the next file the
    // price of 120 gives 1.2 * 10^8, and the submission rate alone carries the amount past the
    // bound.
    writeChanged(good, first, {{line::Qty, "100000000"}, {line::Price, "99999999"}}, dir + "amount.kas");
    writeChanged(good, first + 2, {{line::Qty, "1000000"}, {line::SubmRate, "10000000000"}}, dir + "rate.kas");
    // Two lines of 6 * 10^14 yen each: the sheet's total has 16 digits.
    QStringList two = good;
    for (int k : {first, first + 2}) {
        QStringList c = kas::cellsOf(two[k]);
        c[line::Qty] = "100000000";
        c[line::Price] = "6000000";
        two[k] = txt::commaText(c);
    }
    txt::writeLines(dir + "total.kas", two);
    // The first two are told with the line at fault. In the third, each line is within the bound,
    // so the message can name just the estimate's total.
    const struct {
        const char *file;
        QString told;
    } cases[] = {{"amount.kas", "明細 1行目「" + names[0] + "」の積算金額"},
                 {"rate.kas", "明細 3行目「" + names[1] + "」の"},
                 {"total.kas", "見積書 "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString told = openRefused(app, dir + c.file, QStringLiteral("15桁を超えます"));
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        EXPECT_TRUE(told.contains(dir + c.file)) << told.toStdString();
        EXPECT_EQ(State::take(), before);
        EXPECT_EQ(Form1->kidou, 1);
    }
}

TEST(EstimateSaveOpen, FilesCutShortAreRefused) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "good.kas");
    const QByteArray good = kit::fileBytes(dir + "good.kas");
    const QStringList lines = txt::readLines(dir + "good.kas");
    // The search runs over bytes. That works in CP932, because the second byte of a character is
    // never CR or LF.
    auto upTo = [&](int lineCount) { // the first lineCount lines, whole
        qsizetype at = 0;
        for (int k = 0; k < lineCount; ++k) at = good.indexOf("\r\n", at) + 2;
        return good.left(at);
    };
    auto withCell = [&](int line, int cell, const QString &v) {
        QStringList t = lines;
        QStringList cells = kas::cellsOf(t[line]);
        cells[cell] = v;
        t[line] = txt::commaText(cells);
        QByteArray b;
        for (const QString &l : t) b += txt::toCp932(l) + "\r\n";
        return b;
    };
    // A CP932 kanji takes two bytes, so 3 bytes from the start of 照明 end in the middle of the
    // second one.
    const QByteArray halfKanji = good.left(good.lastIndexOf(txt::toCp932("照明")) + 3); // "照" and half of "明"
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *fragment;
    };
    // The first three miss the final line end, which alone is enough to refuse them. The files cut
    // between lines end properly, so there the missing parts must be noticed by counting. "-0"
    // would convert to a plain 0, so the text itself has to be refused.
    const Case cases[] = {
        {"last line cut in half", halfKanji, "改行がありません"},
        {"last line end missing", good.chopped(2), "改行がありません"},
        {"half the file", good.left(good.size() / 2), "改行がありません"},
        {"cut before the first line", upTo(6 + 29), "明細がありません"},
        {"cut inside the work items", upTo(6 + 10), "工事項目の行数は 29"},
        {"more work items than the file holds", withCell(0, 21, "3"), "3行目の工事項目がありません"},
        {"negative count", withCell(0, 21, "-1"), "(-1)"},
        {"-0 work items", withCell(0, 21, "-0"), "(-0)"},
        {"-0 item lines", withCell(4, 8, "-0"), "(-0)"},
        {"-0 line count of an item", withCell(6, 6, "-0"), "(-0)"},
    };
    kit::setUnsaved(*Form1, false);
    // With a 7 in the window and another quantity in the file, a partly applied load would show in
    // the state.
    Form1->StringGrid1->setCell(line::Qty, 3, "7");
    const State before = State::take();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir + "cut.kas");
        // The same file name is used for each case, so the old content has to be cut off before a
        // shorter one is written.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        app.script.onOpen(dir + "cut.kas");
        app.script.expectError(QString::fromUtf8(c.fragment));
        ui::dispatch([] { Form1->Button1->click(); });
        EXPECT_EQ(State::take(), before);
        Form1->Filename = dir + "cut.kas";
        app.script.expectError(QString::fromUtf8(c.fragment));
        ui::dispatch([] { Form1->Button78->click(); });
        EXPECT_EQ(State::take(), before);
    }
}

// Damage the open once took in silence: a NUL cuts the rest of its line, a
// block of zero bytes runs lines together; a figure of the header or a
// factor that is not finite or passes 15 digits reaches the sheet as "INF".
// Each is refused whole with its place, and the estimate stays as it was.
TEST(EstimateSaveOpen, NulBytesAndHeaderFiguresBeyondBoundsAreRefused) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "good.kas");
    const QStringList lines = txt::readLines(dir + "good.kas");
    const int first = 6 + 29; // the first estimate line
    // The file's bytes with cells of line `line` replaced; "<NUL>" is a NUL byte.
    auto withCells = [&](int line, const std::vector<std::pair<int, QString>> &cells) {
        QByteArray b;
        // A line number of -1 matches no line and gives the unchanged bytes of the file. The
        // placeholder is replaced after the encoding, so the zero byte does not have to pass
        // through the text functions.
        for (int k = 0; k < lines.size(); ++k) {
            QString t = lines[k];
            if (k == line) {
                QStringList c = kas::cellsOf(t);
                for (const auto &[col, v] : cells) c[col] = v;
                t = txt::commaText(c);
            }
            b += txt::toCp932(t).replace("<NUL>", QByteArray(1, '\0')) + "\r\n";
        }
        return b;
    };
    // Zero bytes written over the file from the middle of the second line on.
    QByteArray zeros = withCells(-1, {});
    const qsizetype at = zeros.indexOf(txt::toCp932(kas::cellsOf(lines[first + 1])[line::Name]));
    ASSERT_GT(at, 0);
    zeros.replace(at, 200, QByteArray(200, '\0'));
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *fragment;
    };
    // Line numbers in these messages count from 1, so index 35 is told as 36. The bound is 15
    // digits: 1000000000000000 is the smallest whole number refused, and the huge exponents are
    // finite numbers that would overflow in a later multiplication.
    const Case cases[] = {
        {"NUL after a quantity", withCells(first, {{line::Qty, "2<NUL>"}}), "36行目に NUL 文字 (0x00) があります"},
        {"zero bytes over lines", zeros, "37行目に NUL 文字 (0x00) があります"},
        {"NUL in a work item", withCells(6, {{5, "1.電灯<NUL>"}}), "7行目に NUL 文字"},
        {"tax rate 1e306", withCells(4, {{0, "1e306"}}), "見積書設定の消費税率が15桁を超えます"},
        {"tax rate 1.7e308", withCells(4, {{0, "1.7e308"}}), "見積書設定の消費税率が15桁を超えます"},
        {"tax rate of 16 digits", withCells(4, {{0, "1000000000000000"}}), "消費税率が15桁を超えます"},
        {"copper factor 1e308", withCells(4, {{31, "1e308"}}), "見積書設定の銅ベース掛率が15桁を超えます"},
        {"consumables rate", withCells(0, {{16, "1e300"}}), "見積書設定の雑材消耗品率が15桁を超えます"},
        {"extra expense factor", withCells(1, {{44, "-1e300"}}), "15桁を超えます"},
        {"social-insurance rate", withCells(4, {{14, "1e306"}}), "見積書設定の社会保険料率が15桁を超えます"},
        {"copper base", withCells(4, {{32, "1e306"}}), "見積書設定の設定銅ベースが15桁を超えます"},
    };
    Form1->StringGrid1->setCell(line::Qty, 3, "7"); // the window differs from the file
    kit::setUnsaved(*Form1, true);
    const State before = State::take();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir + "bad.kas");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const QString told = openRefused(app, dir + "bad.kas", QString::fromUtf8(c.fragment));
        EXPECT_TRUE(told.contains(dir + "bad.kas")) << told.toStdString();
        EXPECT_EQ(State::take(), before);
        EXPECT_EQ(Form1->kidou, 1);
        // The same file is opened once more by the way without a dialog, which must refuse it with
        // the same message.
        Form1->Filename = dir + "bad.kas";
        app.script.expectError(QString::fromUtf8(c.fragment));
        ui::dispatch([] { Form1->Button78->click(); });
        EXPECT_EQ(State::take(), before);
        app.script.errors.clear();
    }
}

// A file larger than any estimate is refused at once, before it is read;
// the limit is told. (The file is sparse: nothing is written to disk.)
TEST(EstimateSaveOpen, AFileBeyondTheSizeOfAnyEstimateIsRefusedAtOnce) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "good.kas");
    const QString path = dir + "huge.kas";
    ASSERT_TRUE(QFile::copy(dir + "good.kas", path));
    // One byte above the limit is enough to be refused. The file starts with a good estimate, so
    // its size is the only reason.
    ASSERT_TRUE(QFile::resize(path, kas::MaxFileBytes + 1));
    kit::setUnsaved(*Form1, true);
    const State before = State::take();
    QElapsedTimer t;
    t.start();
    const QString told = openRefused(app, path, QStringLiteral("は大きすぎるため開けません。"));
    // The bound is wide; it is there to notice an open that reads the whole file before refusing
    // it.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(told.contains(path)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("256 MB"))) << told.toStdString();
    EXPECT_EQ(State::take(), before);
    // Cut back to its own size, the same file opens.
    ASSERT_TRUE(QFile::resize(path, QFileInfo(dir + "good.kas").size()));
    app.script.answer("作業中のデーターが消失します。", ui::mbYes);
    open(app, path);
    EXPECT_EQ(Form1->st1count, 3);
}

// Lines that name no work item go in one change, and the open tells how
// many went: 100,000 of them took minutes, one deletion after the other.
TEST(EstimateSaveOpen, ManyLinesWithoutAWorkItemGoAtOnceAndTheOpenSaysSo) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "a.kas");
    QStringList lines = txt::readLines(dir + "a.kas");
    const int first = 6 + 29;
    // The added lines are copies of a good line without the work item's name, so nothing else
    // gives a reason to drop them.
    QStringList stray = kas::cellsOf(lines[first]);
    stray[line::Item] = QString();
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        stray[line::No] = stray[line::InputNo] = QString::number(4 + i);
        lines << txt::commaText(stray);
    }
    txt::writeLines(dir + "b.kas", lines);
    // The message must carry the exact number of dropped lines, here the 100000 that were added.
    app.script.answer(QStringLiteral("工事項目が無い明細が 100000 行あったので削除しました。"));
    QElapsedTimer t;
    t.start();
    open(app, dir + "b.kas");
    const qint64 ms = t.elapsed();
    std::cout << "[ TIMING   ] open " << ms << " ms dropping " << count << " lines" << std::endl;
    EXPECT_EQ(Form1->st1count, 3);
    EXPECT_EQ(Form1->kidou, 0);
    // A few seconds on a busy machine; one deletion per line took 20 s and more.
    EXPECT_LT(ms, 10000);
    // The lines that stay are the estimate's, in code order.
    QStringList names;
    for (int r = 1; r <= Form1->st1count; ++r) names << Form1->StringGrid1->cell(line::Name, r);
    EXPECT_EQ(names, QStringList({"照明器具", "動力盤", "VVF, 2C \"1.6\""}));
}

TEST(EstimateSaveOpen, Utf8FileWithoutMarkOpensAndIsSavedBackAsCp932) {
    kit::App app;
    makeEstimate();
    const QString dir = kit::tempDir();
    save(app, dir + "a.kas");
    const QByteArray cp932 = kit::fileBytes(dir + "a.kas");
    {
        QFile f(dir + "utf8.kas");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are decoded and written again as UTF-8 with no mark in front, so the reader
        // has to recognise the encoding from the content.
        f.write(txt::fromCp932(cp932).toUtf8());
    }
    open(app, dir + "utf8.kas");
    EXPECT_EQ(textOf("Edit22"), "新築");
    EXPECT_EQ(Form1->StringGrid1->cell(line::Name, 1), "照明器具");
    save(app, dir + "b.kas");
    // File b is compared with c and not with a, because loading itself changes some cells, such as
    // an empty rate that becomes 0. Both b and c have been through one load and differ in the
    // source encoding alone.
    open(app, dir + "a.kas"); // the same estimate from the CP932 file
    save(app, dir + "c.kas");
    EXPECT_EQ(kit::fileBytes(dir + "b.kas"), kit::fileBytes(dir + "c.kas"));
    EXPECT_TRUE(kit::fileBytes(dir + "b.kas").contains(txt::toCp932("照明器具")));
}

TEST(EstimateSaveOpen, WindowsMadeFileOpens) {
    kit::App app;
    open(app, kit::fixtures() + "files/windows.kas");
    TForm1 &f = *Form1;
    EXPECT_EQ(textOf("Edit2"), "霧丘工業株式会社");
    EXPECT_EQ(textOf("Edit22"), "事務所新築");
    EXPECT_EQ(textOf("Edit60"), "電気設備工事");
    EXPECT_EQ(textOf("Edit52"), "労 務 費");
    EXPECT_EQ(textOf("Edit31"), "　金");
    EXPECT_EQ(f.tree_count, 3);
    // The 30 rows are the heading row and 29 work-item rows, although just three of them are in
    // use.
    EXPECT_EQ(f.StringGrid7->rowCount(), 30);
    EXPECT_EQ(f.StringGrid7->cell(5, 3), "1-2.コンセント設備");
    EXPECT_EQ(f.StringGrid7->cell(2, 1), ""); // "無し"
    EXPECT_EQ(f.st1count, 4);
    EXPECT_EQ(f.StringGrid1->cell(line::Name, 3), "ＶＶＦケーブル");
    EXPECT_EQ(f.StringGrid8->cell(1, 1), " ■");
    EXPECT_EQ(f.StringGrid8->cell(2, 1), "本見積には、消費税は含まれておりません。");
    EXPECT_EQ(f.verj, 5);
    EXPECT_EQ(f.caption(), "事務所新築電気設備工事 / MARO-LINの箱- Ver6.20");
    EXPECT_EQ(f.Label18->caption(), "1-1.電灯設備"); // the first item has children
    // The selected row follows the label: the first item has children, so row 2 is chosen.
    EXPECT_EQ(f.nodrow, 2);
    EXPECT_EQ(f.kidou, 0);
    // saved again, it is the file it was
    const QString dir = kit::tempDir();
    save(app, dir + "again.kas");
    const QStringList again = txt::readLines(dir + "again.kas"),
                      original = txt::readLines(kit::fixtures() + "files/windows.kas");
    ASSERT_EQ(again.size(), original.size());
    for (int k = 0; k < again.size(); ++k) {
        // Lines are compared cell by cell, so that cells the program calculates anew can be
        // emptied on both sides. What remains must match the file exactly.
        QStringList x = kas::cellsOf(again[k]), y = kas::cellsOf(original[k]);
        if (k == 4) x[1] = y[1] = QString(); // the invoice amount is the sheet's grand total
        if (k >= 6 + 29)                     // the priced columns are the recalculation's
            for (int c : {23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 41, 42, 43}) x[c] = y[c] = QString();
        EXPECT_EQ(x, y) << "line " << k;
    }
}

// A file edited by hand or cut by a line break: a line without a work item
// goes, a line without a number stays, and every line that stays carries its
// row in code order, by which the line entry form and the views address it,
// also when the sheet cannot be built after the open.
TEST(EstimateSaveOpen, LinesWithoutAWorkItemGoAndTheOthersKeepTheirCodeOrderNumbers) {
    kit::App app;
    makeEstimate(); // in code order: 照明器具, 動力盤, VVF
    const QString dir = kit::tempDir();
    save(app, dir + "a.kas");
    QStringList lines = txt::readLines(dir + "a.kas");
    const int first = 6 + 29;
    ASSERT_EQ(lines.size(), first + 3);
    // The line is checked by name first, since the rest of the test depends on the power panel
    // being the second line.
    QStringList power = kas::cellsOf(lines[first + 1]);
    ASSERT_EQ(power[line::Name], "動力盤");
    power[line::Item] = "無し";
    // 無し stands for an empty cell in the file, so this line has a text in the item cell but still
    // names no work item.
    lines[first + 1] = kas::joinCells({power})[0];
    // The rest of a line cut off by a line break: no number, no name, no input number.
    QStringList rest(line::ColumnCount);
    // The item cell holds "0", which is not empty, so the line stays although no work item has
    // that name. Its code 150 sorts after 140 and gives it the last number.
    rest[line::Item] = "0";
    rest[line::C] = "150";
    rest[line::Qty] = "1";
    lines << kas::joinCells({rest})[0];
    txt::writeLines(dir + "b.kas", lines);

    // The line without a work item goes, and the open says so.
    app.script.answer(QStringLiteral("工事項目が無い明細が 1 行あったので削除しました。"));
    // The nameless line stands first in input order: both sheet builds of the open stop.
    app.script.answer("データーを入力してください！");
    app.script.answer("データーを入力してください！");
    open(app, dir + "b.kas");
    TForm1 &f = *Form1;
    ASSERT_EQ(f.st1count, 3);
    // The numbers are collected by name, so the check does not depend on the order of the grid
    // rows. With the power panel gone, the cable moves up from 3 to 2 and the nameless line
    // becomes 3.
    QMap<QString, QString> numbers;
    for (int r = 1; r <= f.st1count; ++r) numbers[f.StringGrid1->cell(line::Name, r)] = f.StringGrid1->cell(line::No, r);
    const QMap<QString, QString> want{{"照明器具", "1"}, {"VVF, 2C \"1.6\"", "2"}, {"", "3"}};
    EXPECT_EQ(numbers, want);
}

TEST(EstimateSaveOpen, CommandLineEstimateAtStartUp) {
    // The file is passed as a program argument, so it must be open as soon as the App is built,
    // with no click in between.
    kit::App app({.args = {kit::fixtures() + "files/windows.kas"}});
    EXPECT_EQ(Form1->st1count, 4);
    EXPECT_EQ(Form1->buttonsw, 2);
    EXPECT_EQ(Form1->Filename, kit::fixtures() + "files/windows.kas");
    EXPECT_TRUE(Form1->visible());
}

TEST(EstimateSaveOpen, FormatNumberAndCopperFlagPassThrough) {
    kit::App app;
    open(app, kit::fixtures() + "files/windows.kas");
    EXPECT_TRUE(Form1->doc.settings().copperManual);
    // The flag is shown on another window as well, so both the document and the tick in Form6 are
    // checked.
    auto *manual = Form6->findAs<ui::CheckBox>("CheckBox1");
    ASSERT_TRUE(manual);
    EXPECT_TRUE(manual->checked());
    EXPECT_DOUBLE_EQ(Form1->Curitu, 1.25);
    const QString dir = kit::tempDir();
    save(app, dir + "a.kas");
    // Index 4 is header C; its cells 11, 31 and 33 hold the format number, the copper factor and
    // the manual flag.
    const QStringList c = kas::cellsOf(txt::readLines(dir + "a.kas")[4]);
    EXPECT_EQ(c[11], "5");
    EXPECT_EQ(c[31], "1.25");
    EXPECT_EQ(c[33], "1");
}

TEST(EstimateSaveOpen, TenThousandLinesSaveAndOpenQuickly) {
    kit::App app;
    makeEstimate();
    TForm1 &f = *Form1;
    const int count = 10000;
    f.StringGrid1->setRowCount(count + 2);
    // Both rows are copied before the loop, because it overwrites rows 1 and 3 itself.
    const QStringList a = f.StringGrid1->rowCells(1), b = f.StringGrid1->rowCells(3);
    for (int i = 1; i <= count; ++i) {
        // The two codes alternate, so the lines are not in code order and the open has real
        // sorting to do.
        QStringList r = i % 2 ? a : b;
        r[line::No] = QString::number(i);
        r[45] = QString::number(i);
        r[line::Name] = r[line::Name] + QString::number(i);
        f.StringGrid1->setRowCells(i, r);
    }
    kit::lineCount(f, count);
    const QString dir = kit::tempDir();
    QElapsedTimer t;
    t.start();
    save(app, dir + "big.kas");
    // restart() returns the time of the save and starts again from zero, so the two times do not
    // overlap.
    const qint64 saveMs = t.restart();
    open(app, dir + "big.kas");
    const qint64 openMs = t.elapsed();
    std::cout << "[ TIMING   ] save " << saveMs << " ms, open " << openMs << " ms for " << count << " lines"
              << std::endl;
    EXPECT_EQ(f.st1count, count);
    // Well under a second on a quiet machine. The bounds only catch a step
    // that grows with the square of the lines, also on a machine busy with
    // other builds; the benchmarks measure the time.
    EXPECT_LT(saveMs, 5000);
    EXPECT_LT(openMs, 15000);
}

// A field the header's handlers write, as the document holds it and as its
// control shows it (a tick as "1" or "0").
QString held(const est::Header &h, est::HeaderField field) {
    // This works for text and tick fields. A choice field has neither member, so it must not be
    // passed here or to shown().
    const est::HeaderControl &c = est::headerControl(field);
    return c.text ? h.*c.text : QString::number(int(h.*c.flag));
}
QString shown(const TForm1 &f, est::HeaderField field) {
    const est::HeaderControl &c = est::headerControl(field);
    return c.text ? textOf(c.control) : QString::number(int(kit::controlChecked(f, c.control)));
}

TEST(EstimateSaveOpen, HandlersWriteTheHeaderTheSaveKeeps) {
    kit::App app;
    TForm1 &f = *Form1;
    makeEstimate();
    // A fixed date makes the result repeatable. The year is written in the Japanese era, where
    // 2026 is the 8th year of 令和, and one click fills both year and day.
    app.script.date = QDate(2026, 12, 14);
    // These are the sources that the handlers read: the client's name comes from Edit45, and the
    // 1500 in Edit40 becomes the extra amount -1500, a deduction.
    f.Edit45->setText("霧丘電設");
    f.Edit40->setText("1500");
    f.CheckBox3->setChecked(false);
    using H = est::HeaderField;
    struct {
        // A row without an action checks a second field set by the action of the row above, so the
        // order of the rows matters.
        std::function<void()> act; // what the user does (nothing: the row above did it)
        H field;
        const char *value;
    } rows[] = {
        {[&f] { f.Button124->click(); }, H::year, "8"},
        {nullptr, H::day, "14"},
        {[&f] { f.Label57->dblClick(); }, H::client, "霧丘電設"},
        {nullptr, H::project, "電源工事"},
        {[&f] { f.Button104->click(); }, H::labourName, "電 工 費"},
        {[&f] { f.Button77->click(); }, H::extra1Amount, "-1500"},
        {[&f] { f.Edit28->dblClick(); }, H::number, ""},
        {[&f] {
             f.Edit19->dblClick();
             f.Edit19->onExit();
         },
         H::siteRate, "0"},
        {nullptr, H::siteHidden, "1"},
    };
    for (auto &r : rows) {
        // The document and the control are both checked after each step: a handler that wrote to
        // just one of them would look right on screen or in the file, but not in both.
        if (r.act) r.act();
        SCOPED_TRACE(est::headerControl(r.field).control.toStdString());
        EXPECT_EQ(held(f.doc.header(), r.field), QString::fromUtf8(r.value));
        EXPECT_EQ(shown(f, r.field), QString::fromUtf8(r.value));
    }
    const QString path = kit::tempDir() + "handlers.kas";
    save(app, path);
    // Other values in between, then the saved ones again.
    for (auto &r : rows) f.writeHeader({{r.field, QStringLiteral("x"), held(f.doc.header(), r.field) != "1"}});
    // The loop above has replaced each field, texts by "x" and a ticked flag by an unticked one.
    // The values checked below can therefore only come from the file.
    open(app, path);
    for (auto &r : rows) {
        SCOPED_TRACE(est::headerControl(r.field).control.toStdString());
        EXPECT_EQ(held(f.doc.header(), r.field), QString::fromUtf8(r.value));
        EXPECT_EQ(shown(f, r.field), QString::fromUtf8(r.value));
    }
}

TEST(EstimateSaveOpen, TheHeaderControlsShowTheDocument) {
    kit::App app;
    TForm1 &f = *Form1;
    makeEstimate();
    // Typed into the project name's field: the document holds it, and the save writes it.
    f.Button14->click();
    // The window is made active before the focus is set, so that the typed keys reach the field.
    // They are added after the text already there.
    kit::activate(f);
    f.Edit22->setFocus();
    kit::typeKeys("第2期");
    EXPECT_EQ(f.Edit22->text(), "新築第2期");
    EXPECT_EQ(f.doc.header().project, "新築第2期");
    f.CheckBox14->click(); // as the user: a tick
    EXPECT_EQ(f.doc.header().taxShown, f.CheckBox14->checked());
    const QString dir = kit::tempDir();
    save(app, dir + "typed.kas");
    // The file is read directly as well, because a field that is right in the document could still
    // be left out of the save.
    EXPECT_EQ(kas::cellsOf(txt::readLines(dir + "typed.kas")[kas::LineA])[20], "新築第2期");

    // A change of the header shows in the controls; a new tick runs the box's click.
    const QString n35 = f.N35->caption();
    est::Change c;
    // Each entry names a field and carries a text, a tick and a choice, of which the field uses
    // the one that fits its kind. The tick is turned round from its present value, so it is a real
    // change in either case.
    c.header = {{est::HeaderField::client, QStringLiteral("山田電機"), false, 0},
                {est::HeaderField::clientSupplied, {}, !f.CheckBox18->checked(), 0},
                {est::HeaderField::socialNote, {}, false, 1}};
    f.applyChange(c, est::After::nothing());
    EXPECT_EQ(f.Edit29->text(), "山田電機");
    EXPECT_EQ(f.CheckBox18->checked(), f.doc.header().clientSupplied);
    // The caption was kept before the change. That it differs now shows that setting the tick
    // through the document also ran what a click on the box does.
    EXPECT_NE(f.N35->caption(), n35);
    // The two buttons share one field: the value 1 selects RadioButton4, so RadioButton3 has to
    // lose its mark.
    EXPECT_TRUE(f.RadioButton4->checked());
    EXPECT_FALSE(f.RadioButton3->checked());

    // After an open, and after the reference values are read, every control
    // of the header and its field agree.
    auto expectShown = [&f] {
        for (const est::HeaderControl &hc : est::headerControls()) {
            SCOPED_TRACE(hc.control.toStdString());
            // Each kind is compared in its own way. For a choice, the field must equal the
            // button's value exactly when the button is marked, which also covers the unmarked
            // buttons.
            switch (hc.kind) {
            case est::HeaderKind::Text: EXPECT_EQ(f.doc.header().*hc.text, textOf(hc.control)); break;
            case est::HeaderKind::Check:
                EXPECT_EQ(f.doc.header().*hc.flag, kit::controlChecked(f, hc.control));
                break;
            case est::HeaderKind::Choice:
                EXPECT_EQ(f.doc.header().*hc.choice == hc.value, kit::controlChecked(f, hc.control));
                break;
            }
        }
    };
    // The file was saved before the change above, so the old client and the old choice must come
    // back.
    open(app, dir + "typed.kas");
    EXPECT_EQ(f.doc.header().project, "新築第2期");
    EXPECT_EQ(f.doc.header().socialNote, 0); // as saved, before the change
    EXPECT_EQ(f.doc.header().client, "株式会社　○○");
    expectShown();
    f.Button80->click();
    // The company name comes from the first line of the reference file. The controls are then
    // compared again, because these values reach the document by another way than an open.
    EXPECT_EQ(f.doc.header().company, txt::readLines(app.path("setutei.kxt"))[0]);
    expectShown();
}
