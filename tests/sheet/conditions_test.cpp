// The conditions list: mark clicks, the clearing buttons, the reference list
// "jyouken.DATA" (save, load, failures) and the shipped reference list.

#include "kit/kit.h"
#include "model/conditions.h"

#include "platform/cp932.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The leading blank belongs to the mark. Comparisons against it are exact, and the blank is why
// the saved field appears in quotes, as " ■", in the reference file.
const QString kMark = QStringLiteral(" ■");

// Goes through Form1 at each call, so a test constructs its kit::App before using it.
ui::StringGrid &grid() { return *Form1->StringGrid8; }

} // namespace

TEST(Conditions, ScreenOpensAndCloses) {
    kit::App app;
    // Hidden first, so that finding it visible after the click shows that Button82 itself brings
    // it up.
    Form1->Panel80->hide();
    Form1->Button82->click();
    EXPECT_TRUE(Form1->Panel67->visible());
    EXPECT_TRUE(Form1->Panel80->visible());
    grid().setCell(2, 4, "残る");
    Form1->Button83->click();
    EXPECT_FALSE(Form1->Panel67->visible());
    EXPECT_EQ(grid().cell(2, 4), "残る");
}

TEST(Conditions, MarkCellTogglesOnlyBetweenMarkAndEmpty) {
    kit::App app;
    auto &g = grid();
    // Starting from an empty cell, three presses give mark, empty, mark. Taking the mark off
    // leaves an empty string, whereas the clearing buttons leave one blank.
    const QStringList expected{kMark, "", kMark};
    for (const QString &want : expected) {
        g.userPress(ui::MouseButton::Left, 1, 3);
        EXPECT_EQ(g.cell(1, 3), want);
    }
    // The form keeps the column and row of the last press in these two fields.
    EXPECT_EQ(Form1->ux8, 1);
    EXPECT_EQ(Form1->uy8, 3);
    EXPECT_FALSE(g.editing());

    g.setCell(1, 5, "済");                     // typed text in the mark cell
    g.userPress(ui::MouseButton::Right, 1, 5); // any button
    EXPECT_EQ(g.cell(1, 5), "済");
    // A lone blank counts as empty here. Cleared and loaded rows hold exactly that, so they could
    // not be marked again if only "" were accepted.
    g.setCell(1, 6, " ");
    g.userPress(ui::MouseButton::Right, 1, 6);
    EXPECT_EQ(g.cell(1, 6), kMark);

    g.userPress(ui::MouseButton::Left, 2, 3); // the text column edits in place
    EXPECT_TRUE(g.editing());
    EXPECT_EQ(g.cell(1, 3), kMark);
    // Relies on the press before it having turned editing on. The next press, on the title row,
    // turns it off and leaves the caption alone.
    g.userPress(ui::MouseButton::Left, 0, 3); // the number column leaves editing as it is
    EXPECT_TRUE(g.editing());
    g.userPress(ui::MouseButton::Left, 1, 0); // the title row is no condition
    EXPECT_FALSE(g.editing());
    EXPECT_EQ(g.cell(1, 0), QStringLiteral("適用"));
}

TEST(Conditions, ClearingButtons) {
    kit::App app;
    auto &g = grid();
    for (int r = 1; r <= 45; ++r) {
        g.setCell(0, r, QString::number(r));
        // Odd rows start marked and even rows empty, so the clearing is checked from both states;
        // both end as one blank.
        g.setCell(1, r, r % 2 ? kMark : "");
        g.setCell(2, r, "条件" + QString::number(r));
    }
    Form1->Button87->click(); // 適用ALL_CLEAR
    for (int r = 1; r <= 45; ++r) {
        EXPECT_EQ(g.cell(1, r), " ");
        EXPECT_EQ(g.cell(2, r), "条件" + QString::number(r));
        EXPECT_FALSE(conditions::itemAt(g.rows(), r).applies());
    }
    g.userPress(ui::MouseButton::Left, 1, 2);
    EXPECT_EQ(g.cell(1, 2), kMark);
    EXPECT_TRUE(conditions::itemAt(g.rows(), 2).applies());

    // Unlike Button87 this also blanks the text column, but the numbers in column 0 and the title
    // row survive.
    Form1->Button88->click(); // ALL_CLEAR
    for (int r = 1; r <= 45; ++r) {
        EXPECT_EQ(g.cell(0, r), QString::number(r));
        EXPECT_EQ(g.cell(1, r), " ");
        EXPECT_EQ(g.cell(2, r), " ");
    }
    EXPECT_EQ(g.cell(2, 0), QStringLiteral("条件項目"));
}

TEST(Conditions, SaveRefusedWithoutTextInRows1To44) {
    kit::App app;
    const QString path = app.path("jyouken.DATA");
    const QByteArray before = kit::fileBytes(path);
    // Row 45 is written by a save, yet text there alone does not count as content: the check stops
    // at row 44.
    grid().setCell(2, 45, "最後の行だけ");
    app.script.answer("条件書に内容がありませんので基準値登録できません", ui::mbYes);
    Form1->Button85->click();
    EXPECT_TRUE(app.script.sounds.isEmpty());
    EXPECT_EQ(kit::fileBytes(path), before);

    // Declining the question keeps the file too.
    grid().setCell(2, 44, "一行");
    // Text in row 44, the last row that counts, gets past the content check, so the question is
    // reached. The scripted wording is only a part of the full question.
    app.script.answer("条件書の基準値として登録しますか？", ui::mbNo);
    Form1->Button85->click();
    EXPECT_TRUE(app.script.sounds.isEmpty());
    EXPECT_EQ(kit::fileBytes(path), before);
}

TEST(Conditions, SaveWritesTheReferenceFileAndLoadReadsItBack) {
    kit::App app;
    auto &g = grid();
    for (int r = 1; r <= 45; ++r) g.setCell(0, r, QString::number(r));
    g.setCell(1, 3, kMark);
    g.setCell(2, 3, "本見積の有効期限は、提出後３ヶ月とします。");
    // Rows 4 to 7 each try one reason for quoting: an inner blank, a comma, quote characters and a
    // lone blank.
    g.setCell(2, 4, "A B");
    g.setCell(2, 5, "金額,税別");
    g.setCell(2, 6, "\"特記\"");
    g.setCell(1, 7, " ");
    // Takes 46 rows, title row included, so that saved[r] lines up with grid row r.
    const std::vector<QStringList> saved(g.rows().begin(), g.rows().begin() + 46);

    app.script.answer(
        "現在画面に表示している内容を条件書の基準値として登録しますか？※今回だけの場合は保存の必要はありません。",
        ui::mbYes);
    Form1->Button85->click();
    ASSERT_EQ(app.script.sounds, QStringList{app.path("SW06.wav")});

    const QByteArray bytes = kit::fileBytes(app.path("jyouken.DATA"));
    ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = txt::splitLines(txt::fromCp932(bytes));
    // Rows without text are written too, so the file has a line for each of the 45 rows; row 1,
    // with only its number, becomes "1,,".
    ASSERT_EQ(lines.size(), 45);
    EXPECT_EQ(bytes.count("\r\n"), 45);
    EXPECT_EQ(lines[0], "1,,");
    EXPECT_EQ(lines[2], QStringLiteral("3,\" ■\",本見積の有効期限は、提出後３ヶ月とします。"));
    EXPECT_EQ(lines[3], "4,,\"A B\"");
    EXPECT_EQ(lines[4], QStringLiteral("5,,\"金額,税別\""));
    // A quote inside a field is doubled and the whole field is then quoted, so "特記" with its own
    // quotes gets three on each side.
    EXPECT_EQ(lines[5], QStringLiteral("6,,\"\"\"特記\"\"\""));
    EXPECT_EQ(lines[6], "7,\" \",");

    // Everything cleared, numbers too; the load brings back all three columns.
    for (int r = 1; r <= 45; ++r) g.clearRow(r);
    // Counted just before the load, so the comparison afterwards covers the load alone and not the
    // question the save asked.
    const auto shown = app.script.shown.size();
    Form1->Button86->click();
    EXPECT_EQ(app.script.shown.size(), shown); // no question, no message
    EXPECT_EQ(app.script.sounds.size(), 1);
    for (int r = 1; r <= 45; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QString was = saved[size_t(r)].value(c);
            // An empty field is loaded as one blank, so "" does not survive the round trip: row 1
            // is written "1,," and comes back as "1", " ", " ".
            EXPECT_EQ(g.cell(c, r), was.isEmpty() ? QStringLiteral(" ") : was) << "row " << r << " col " << c;
        }
    }
    EXPECT_FALSE(conditions::itemAt(g.rows(), 1).applies());
    EXPECT_TRUE(conditions::itemAt(g.rows(), 3).applies());
    // After the round trip every text cell holds at least a blank, which the save counts as text.
    EXPECT_TRUE(conditions::canSave(g.rows()));
}

TEST(Conditions, SaveThatCannotBeWrittenKeepsTheOldFile) {
    kit::App app;
    const QString path = app.path("jyouken.DATA");
    const QByteArray before = kit::fileBytes(path);
    // With an empty file to begin with, the later comparison could not show that the old content
    // was kept.
    ASSERT_FALSE(before.isEmpty());
    // The emoji has no CP932 code, so the text cannot be encoded; the error names the row, and the
    // old bytes stay.
    grid().setCell(2, 1, QStringLiteral("絵文字😀は書けない"));
    app.script.answer("登録しますか？", ui::mbYes);
    app.script.expectError("条件書の行 1");
    ui::dispatch([] { Form1->Button85->click(); });
    EXPECT_EQ(app.script.sounds.size(), 1); // the sound has started
    EXPECT_EQ(kit::fileBytes(path), before);

    // A program folder that is gone.
    Form1->strFilePath = app.folder() + "gone/";
    // Ordinary text, so encoding succeeds and the absent folder is what makes this save fail.
    grid().setCell(2, 1, "普通の条件");
    app.script.answer("登録しますか？", ui::mbYes);
    app.script.expectError("jyouken.DATA");
    ui::dispatch([] { Form1->Button85->click(); });
    EXPECT_FALSE(QFile::exists(app.folder() + "gone/jyouken.DATA"));
    EXPECT_EQ(kit::fileBytes(path), before);
}

TEST(Conditions, LoadFailures) {
    kit::App app;
    auto &g = grid();
    for (int r = 1; r <= 45; ++r) {
        // Column 1 is left empty on purpose: a row the load fills from an empty field shows " "
        // there, while an untouched row still shows "".
        g.setCell(0, r, "x");
        g.setCell(2, r, "前の" + QString::number(r));
    }
    // Missing file: nothing changes.
    QFile::remove(app.path("jyouken.DATA"));
    app.script.expectError("jyouken.DATA");
    ui::dispatch([] { Form1->Button86->click(); });
    for (int r = 1; r <= 45; ++r) EXPECT_EQ(g.cell(2, r), "前の" + QString::number(r));

    // Short file: the rows it has are filled, the rest keep their content.
    kit::writeFileBytes(app.path("jyouken.DATA"),
                        txt::toCp932(QStringLiteral("1,\" ■\",一\r\n2,,二,余分,余分\r\n3\r\n")));
    // Three lines are too few, so an error is expected, but the rows read up to then are filled
    // and not rolled back.
    app.script.expectError("jyouken.DATA");
    ui::dispatch([] { Form1->Button86->click(); });
    EXPECT_EQ(g.rowCells(1).mid(0, 3), (QStringList{"1", kMark, "一"}));
    // Fields after the third are dropped, and the empty mark field becomes a blank.
    EXPECT_EQ(g.rowCells(2).mid(0, 3), (QStringList{"2", " ", "二"}));
    // Fields missing from the line altogether give "" and not a blank, and the former text of the
    // row is replaced.
    EXPECT_EQ(g.rowCells(3).mid(0, 3), (QStringList{"3", "", ""}));
    EXPECT_EQ(g.rowCells(4).mid(0, 3), (QStringList{"x", "", "前の4"}));
    EXPECT_EQ(g.cell(2, 45), "前の45");
}

TEST(Conditions, LoadHonoursAByteOrderMarkAndIgnoresLinesAfter45) {
    kit::App app;
    QStringList ls;
    for (int k = 1; k <= 46; ++k) ls << QString::number(k) + ",,条件" + QString::number(k);
    QByteArray utf8 = "\xEF\xBB\xBF" + ls.join("\r\n").toUtf8() + "\r\n";
    kit::writeFileBytes(app.path("jyouken.DATA"), utf8);
    // Gives the grid a row 46, which would show the extra line if the load did not stop at 45.
    grid().setRowCount(47);
    Form1->Button86->click();
    EXPECT_EQ(grid().cell(2, 1), "条件1");
    EXPECT_EQ(grid().cell(2, 45), "条件45");
    EXPECT_EQ(grid().cell(2, 46), "");
}

TEST(Conditions, ShippedReferenceList) {
    kit::App app;
    const QByteArray bytes = kit::fileBytes(app.path("jyouken.DATA"));
    EXPECT_EQ(bytes.count("\r\n"), 45);
    // The same count as for "\r\n" means that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count('\n'), 45);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(txt::toCp932(txt::fromCp932(bytes)), bytes); // plain CP932

    Form1->Button86->click();
    int marked = 0;
    for (int r = 1; r <= 45; ++r) {
        const conditions::ConditionItem it = conditions::itemAt(grid().rows(), r);
        EXPECT_EQ(it.number, QString::number(r));
        // Loading turns an empty field into a blank, so an unmarked row reads " " here whichever
        // form the file uses.
        EXPECT_TRUE(it.mark == kMark || it.mark == " ") << r;
        EXPECT_FALSE(txt::isBlank(it.text)) << r;
        marked += it.applies();
    }
    EXPECT_GT(marked, 0);
    EXPECT_EQ(grid().cell(2, 1), QStringLiteral("本見積の有効期限は、提出後３ヶ月とします。"));
    // Saving the loaded list writes the same bytes back.
    app.script.answer("登録しますか？", ui::mbYes);
    // A blank is saved as a quoted blank and not as an empty field. The bytes can match only if
    // unmarked rows in the shipped file already hold " " in that form.
    Form1->Button85->click();
    EXPECT_EQ(kit::fileBytes(app.path("jyouken.DATA")), bytes);
}
