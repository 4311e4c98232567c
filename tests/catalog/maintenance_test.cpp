/*
 * Tests the upkeep of material lists at two levels. The first three tests call the catalog
 * functions on rows in memory, where row 0 holds the headers. The others open a list file in the
 * main form, enter the settings mode with Button42 and work on StringGrid3, where the last click
 * or drag tells the tools which rows or column are meant. In that mode Button42 saves the list,
 * Button98 leaves the mode and Button110 takes back the last rewrite.
 */
#include "catalog/maintenance.h"
#include "menu_kit.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

using catkit::Catalog;
using catkit::material;

namespace {

// A list whose E codes are 01 .. n and whose names are 品1 .. 品n.
std::vector<QStringList> numbered(int n, const QStringList &prices = {}) {
    std::vector<QStringList> rows;
    // Rows beyond the end of the given prices cost i * 100, so row 2 costs 200 by default.
    for (int i = 1; i <= n; ++i)
        rows.push_back(material({"101", "01", "01", catalog::twoDigits(i), "品" + QString::number(i), "規格", "", "個",
                                 i - 1 < prices.size() ? prices[i - 1] : QString::number(i * 100)}));
    return rows;
}

// The header row goes in front, so index r is the r-th material, as it is in the grid.
catalog::Rows gridOf(const std::vector<QStringList> &data) {
    catalog::Rows rows{catalog::materialHeaders()};
    for (auto &r : data) rows.push_back(r);
    return rows;
}

// Press in a cell and release in another, as a drag over the list.
void drag(int col, int fromRow, int toRow) {
    Form1->StringGrid3->userPress(ui::MouseButton::Left, col, fromRow);
    Form1->StringGrid3->userRelease(ui::MouseButton::Left, col, toRow);
}

} // namespace

TEST(MaintenanceRules, FactorRoundsToTheNearestMultipleOfTheStep) {
    // The product goes to the nearest multiple of the step, with halves going up: 1250 gives 1300,
    // 94 x 1.1 = 103.4 gives 100 and 96 x 1.1 = 105.6 gives 110. There is no result for a value or
    // a step of zero or below, nor for 1 x 0.5, which is not raised to 1.
    struct Case {
        double v, f, step;
        std::optional<qint64> out;
    } cases[] = {
        {1234, 1, 100, 1200},
        {1250, 1, 100, 1300},
        {1260, 1, 100, 1300},
        {1200, 1, 100, 1200},
        {100, 1.1, 10, 110},
        {94, 1.1, 10, 100},
        {96, 1.1, 10, 110},
        {0, 1.1, 10, std::nullopt},
        {1, 0.5, 1, std::nullopt},
        {3, 0.5, 1, 2},
        {-50, 1, 10, std::nullopt},
        {123, 1, 1, 123},
        {5, 1, 0, std::nullopt},
        {5, 1, -10, std::nullopt},
        {1e12, 1, 1, 1000000000000LL}, // a large value does not walk the remainder down step by step
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog::factorValue(c.v, c.f, c.step), c.out) << c.v << " x" << c.f << " step " << c.step;
}

TEST(MaintenanceRules, RenumberingRunsEThroughZeroAndCarriesIntoD) {
    catalog::Rows rows = gridOf(numbered(4));
    // Rows 1 to 4 are numbered from D 1 and E 98. E runs 98, 99, 00, 01, and D goes up to 02 on
    // the row where E returns to 00.
    catalog::renumber(rows, {1, 4}, 1, 98);
    QStringList e, d;
    for (int r = 1; r <= 4; ++r) {
        e << rows[r][3];
        d << rows[r][2];
    }
    EXPECT_EQ(e, QStringList({"98", "99", "00", "01"}));
    EXPECT_EQ(d, QStringList({"01", "01", "02", "02"}));
    // Row 1 takes D 99 and E 99, so the carry on row 2 takes D past its end and back to 01, not to
    // 00 or 100.
    catalog::renumber(rows, {1, 2}, 99, 99);
    EXPECT_EQ(rows[2][2], "01"); // D runs 01 to 99
}

TEST(MaintenanceRules, InsertAndDeleteKeepTheCodesWithThePositions) {
    catalog::Rows rows = gridOf(numbered(3));
    // The codes stay at their positions while the other cells move down: 品2 goes to row 3 and
    // takes 03. The position added at the end repeats the 03 of the row before it.
    ASSERT_TRUE(catalog::insertMaterial(rows, 2));
    ASSERT_EQ(rows.size(), 5u);
    QStringList codes, names;
    for (int r = 1; r <= 4; ++r) {
        codes << rows[r][3];
        names << rows[r][4];
    }
    EXPECT_EQ(codes, QStringList({"01", "02", "03", "03"}));
    EXPECT_EQ(names, QStringList({"品1", "", "品2", "品3"}));

    rows = gridOf(numbered(3));
    // 品3 moves up into row 2 and takes the code 02 found there; the code of the last position goes
    // away.
    ASSERT_TRUE(catalog::deleteMaterial(rows, 2));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][3], "01");
    EXPECT_EQ(rows[2][3], "02");
    EXPECT_EQ(rows[2][4], "品3");

    // Outside the data rows nothing moves.
    rows = gridOf(numbered(3));
    // Row 0 is the header, and with three materials row 4 is past the end. A refused call returns
    // false and leaves the row count alone.
    EXPECT_FALSE(catalog::insertMaterial(rows, 0));
    EXPECT_FALSE(catalog::deleteMaterial(rows, 0));
    EXPECT_FALSE(catalog::deleteMaterial(rows, 4));
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_TRUE(catalog::insertMaterial(rows, 4)); // one past the end appends
    EXPECT_EQ(rows[4][4], "");
    EXPECT_EQ(rows[4][3], "03");
}

TEST(Maintenance, SettingsModeSavesTheListByteForByteWithASound) {
    Catalog c;
    auto rows = numbered(10);
    // The comma and the quotes make the save enclose this field in quotes and double the inner
    // ones.
    rows[0][5] = "幅40, 高さ\"30\"";
    catkit::openList(c, rows);
    Form1->Button42->click();
    EXPECT_EQ(Form1->Button42->caption(), "設定保存");
    EXPECT_TRUE(Form1->Panel20->visible());
    EXPECT_TRUE(Form1->Panel69->visible());
    EXPECT_FALSE(Form1->Button101->enabled());
    // Column 18 lies beyond the columns written to the file, so "old" is missing from the expected
    // bytes, while the 250 in the price column 8 is there.
    Form1->StringGrid3->setCell(18, 4, "old");
    Form1->StringGrid3->setCell(8, 2, "250");
    Form1->Filename = c.app.path("elsewhere.kas"); // the shared slot never decides where a list goes
    Form1->Button42->click();
    // Saving does not leave the settings mode; the caption still offers to save until Button98 is
    // clicked.
    EXPECT_EQ(Form1->Button42->caption(), "設定保存");
    ASSERT_EQ(c.app.script.sounds.size(), 1);
    EXPECT_EQ(c.app.script.sounds[0], c.app.path("SW06.wav"));
    EXPECT_FALSE(QFile::exists(c.app.path("elsewhere.kas")));
    QByteArray expected;
    for (int i = 1; i <= 10; ++i) {
        QString spec = i == 1 ? "\"幅40, 高さ\"\"30\"\"\"" : "規格";
        QString price = i == 2 ? "250" : QString::number(i * 100);
        // Empty cells read back as one blank, which the save writes quoted.
        expected += txt::toCp932(
            QString("101,01,01,%1,品%2,%3,\" \",個,%4,\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\r\n")
                .arg(catalog::twoDigits(i))
                .arg(i)
                .arg(spec, price));
    }
    // Comparing bytes also covers the CP932 encoding, the comma closing each row and the CRLF line
    // ends.
    EXPECT_EQ(kit::fileBytes(c.data + "T.txt"), expected);

    Form1->Button98->click();
    EXPECT_EQ(Form1->Button42->caption(), "材料設定");
    EXPECT_FALSE(Form1->Panel69->visible());
    EXPECT_TRUE(Form1->Button101->enabled());
}

TEST(Maintenance, InsertAndDeleteWorkOnlyInTheSettingsModeAndOnDataRows) {
    Catalog c;
    catkit::openList(c, numbered(3));
    Form1->StringGrid3->userClick(4, 2);
    // Outside the settings mode each command only shows its message. The row count of 4 is the
    // header and three materials, unchanged.
    c.app.script.answer("行の挿入操作は材料設定中に利用できます。");
    Form1->N19Click();
    c.app.script.answer("行の削除操作は材料設定中に利用できます。");
    Form1->N20Click();
    EXPECT_EQ(Form1->StringGrid3->rowCount(), 4);

    Form1->Button42->click();
    Form1->StringGrid3->userClick(4, 2);
    c.app.script.onPopup("N19");
    Form1->StringGrid3->userClick(4, 3, ui::MouseButton::Right); // the row meant is the last left release
    c.app.processEvents();
    auto *g = Form1->StringGrid3;
    ASSERT_EQ(g->rowCount(), 5);
    EXPECT_EQ(g->cell(4, 2), "");
    EXPECT_EQ(g->cell(4, 3), "品2");
    EXPECT_EQ(g->cell(3, 4), "03");

    // The chosen row is still 2, so this removes the blank row just inserted and 品2 moves back up.
    Form1->N20Click();
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->cell(4, 2), "品2");

    // The header row and the position after the last row are no material.
    Form1->uy3 = 0;
    Form1->N20Click();
    Form1->N19Click();
    Form1->uy3 = 4;
    Form1->N20Click();
    EXPECT_EQ(c.app.script.beeps, 3);
    EXPECT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->cell(4, 3), "品3");
}

TEST(Maintenance, UndoRestoresTheRowsAndColumnOfTheLastRewrite) {
    Catalog c;
    catkit::openList(c, numbered(6));
    Form1->Button42->click();
    // A drag switches the tools to the dragged rows by checking RadioButton1, while RadioButton2
    // means every row. The drag is in column 8, yet Button102 writes column 0, so only the rows of
    // the drag matter to it.
    drag(8, 3, 5);
    EXPECT_TRUE(Form1->RadioButton1->checked());
    Form1->ComboBox43->setText("102");
    Form1->Button102->click();
    auto *g = Form1->StringGrid3;
    EXPECT_EQ(g->cell(0, 2), "101");
    EXPECT_EQ(g->cell(0, 3), "102");
    EXPECT_EQ(g->cell(0, 5), "102");
    EXPECT_EQ(g->cell(0, 6), "101");
    EXPECT_TRUE(Form1->Button110->visible());
    // This edit comes after the rewrite and in another column. It has to survive the undo, which
    // therefore cannot put back a copy of the whole grid.
    g->setCell(8, 4, "999");
    Form1->Button110->click();
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g->cell(0, r), "101") << r;
    EXPECT_EQ(g->cell(8, 4), "999");
    EXPECT_FALSE(Form1->Button110->visible());

    // A value over every row, and its undo.
    Form1->RadioButton2->setChecked(true);
    // nx3 is the column Button107 writes to, set here without a click.
    Form1->nx3 = 9;
    Form1->Edit53->setText("撤去");
    Form1->Button107->click();
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g->cell(9, r), "撤去");
    EXPECT_EQ(g->rowCount(), 7);
    Form1->Button110->click();
    // The undo gives back the single blank that an empty cell holds after loading, not an empty
    // string.
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g->cell(9, r), " ");
}

TEST(Maintenance, FactorToolWithStepAndItsUndo) {
    Catalog c;
    catkit::openList(c, numbered(4, {"100", "94", "96", ""}));
    Form1->Button42->click();
    Form1->StringGrid3->userClick(8, 1);
    Form1->Button100->click();
    EXPECT_TRUE(Form1->Panel86->visible());
    Form1->RadioButton2->setChecked(true);
    Form1->Edit54->setText("1.1");
    Form1->ComboBox40->setText("10");
    Form1->Button108->click();
    auto *g = Form1->StringGrid3;
    // The factor 1.1 with step 10 gives 110 for 100, 100 for 94 (103.4) and 110 for 96 (105.6).
    // The cell without a price stays blank.
    EXPECT_EQ(g->cell(8, 1), "110");
    EXPECT_EQ(g->cell(8, 2), "100");
    EXPECT_EQ(g->cell(8, 3), "110");
    EXPECT_EQ(g->cell(8, 4), " ");
    // Column 18 keeps the price from before the rewrite.
    EXPECT_EQ(g->cell(18, 2), "94");
    EXPECT_TRUE(Form1->Button110->visible());
    Form1->Button110->click();
    EXPECT_EQ(g->cell(8, 1), "100");
    EXPECT_EQ(g->cell(8, 3), "96");

    // An empty factor becomes 1; a step of zero or below is refused at once.
    Form1->Edit54->setText("");
    Form1->ComboBox40->setText("0");
    Form1->Button108->click();
    EXPECT_EQ(c.app.script.beeps, 1);
    EXPECT_EQ(g->cell(8, 1), "100");
    Form1->ComboBox40->setText("100");
    Form1->Button108->click();
    EXPECT_EQ(Form1->Edit54->text(), "1");
    EXPECT_EQ(g->cell(8, 1), "100");
    // With factor 1 only the step acts, and 96 goes up to 100.
    EXPECT_EQ(g->cell(8, 3), "100");

    // The panel opens only for numeric columns.
    Form1->Button109->click();
    // Column 5 holds the specification, which is text, so Button100 leaves the panel shut; for the
    // price in column 8 it opened.
    Form1->StringGrid3->userClick(5, 1);
    Form1->Button100->click();
    EXPECT_FALSE(Form1->Panel86->visible());
}

TEST(Maintenance, FactorToolStopsAtACellThatIsNoNumber) {
    Catalog c;
    catkit::openList(c, numbered(3, {"100", "abc", "300"}));
    Form1->Button42->click();
    Form1->StringGrid3->userClick(8, 1);
    Form1->RadioButton2->setChecked(true);
    Form1->Edit54->setText("2");
    EXPECT_THROW(Form1->Button108->click(), txt::ConvertError);
    auto *g = Form1->StringGrid3;
    // Rows are rewritten in place from the top. Row 1 is already doubled when "abc" throws, row 3
    // is never reached, and no undo is offered for the part done.
    EXPECT_EQ(g->cell(8, 1), "200");
    EXPECT_EQ(g->cell(8, 2), "abc");
    EXPECT_EQ(g->cell(8, 3), "300");
    EXPECT_FALSE(Form1->Button110->visible());
}

TEST(Maintenance, RenumberingOverADraggedRange) {
    Catalog c;
    catkit::openList(c, numbered(5));
    Form1->Button42->click();
    // Rows 2 to 5 get E 98, 99, 00 and 01, so D becomes 02 from row 4 on. Row 1 is outside the
    // drag and keeps its 01.
    drag(3, 2, 5);
    Form1->ComboBox46->setText("01");
    Form1->ComboBox45->setText("98");
    Form1->Button106->click();
    auto *g = Form1->StringGrid3;
    EXPECT_EQ(g->cell(3, 1), "01");
    EXPECT_EQ(g->cell(3, 2), "98");
    EXPECT_EQ(g->cell(3, 4), "00");
    EXPECT_EQ(g->cell(2, 5), "02");
    Form1->ComboBox45->setText("x");
    // The start number is converted before any cell is written, so the codes of the previous run
    // remain.
    EXPECT_THROW(Form1->Button106->click(), txt::ConvertError);
    EXPECT_EQ(g->cell(3, 2), "98");
}

TEST(Maintenance, NamesLeadingOutOfTheDataFolderAreRefusedBeforeAnythingIsWritten) {
    Catalog c;
    catkit::writeRows(c.app.path("victim.txt"), {{"keep"}});
    const QByteArray victim = kit::fileBytes(c.app.path("victim.txt"));
    QDir().mkpath(c.data + "sub");
    // Through this link "sub/up/victim.txt" leaves the folder without containing "..", so checking
    // the text of the name is not enough; the link has to be resolved.
    ASSERT_TRUE(QFile::link(c.app.folder(), c.data + "sub/up")); // a link inside the folder leading out of it
    const char *names[] = {"../victim.txt", "sub\\..\\..\\victim.txt", "/tmp/victim.txt", "C:\\victim.txt",
                           "sub/up/victim.txt"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        // Each name starts from a good list, so the check of materialListFile below does not
        // depend on the name before it.
        catkit::openList(c, numbered(3)); // a good list is shown
        std::vector<QStringList> set{
            {"ボタン名称", "掲載ファイル", "表示行"}, {"試験", "T.txt", "1"}, {"外", QString::fromUtf8(name), "1"}};
        while (set.size() < 21) set.push_back({" ", " ", " "});
        catkit::writeRows(c.data + "A101.ini", set);
        c.pressMenu(0, 0);
        c.app.script.expectError("の外を指している");
        // Button22 as the sender stands for the second entry, 外, whose file is the name being
        // tried.
        ui::dispatch([] { Form1->Button21Click(Form1->Button22); });
        EXPECT_EQ(Form1->materialListFile, c.data + "T.txt"); // the list shown stays the list saved
        // The first click enters the settings mode and the second saves. The save has to go to the
        // list still shown, and the file outside must keep its bytes.
        Form1->Button42->click();
        Form1->Button42->click(); // "設定保存"
        Form1->Button98->click();
        EXPECT_EQ(kit::fileBytes(c.app.path("victim.txt")), victim);
    }
    // the category's fallback list is a name inside the folder too
    catkit::writeRows(c.app.path("victim.DATA"), {{"keep"}});
    const QByteArray fallback = kit::fileBytes(c.app.path("victim.DATA"));
    // The fallback entry names its file without the ending, so "../victim" is aimed at the
    // victim.DATA written above.
    catkit::writeRows(c.app.path("ｺｰﾄﾞ.DATA"), {{"外", "../victim", " ", " ", " ", " ", " ", " ", " "}});
    Form1->Button17->click();
    c.pressMenu(0, 0);
    Form1->Button42->click();
    Form1->Button42->click();
    Form1->Button98->click();
    EXPECT_EQ(kit::fileBytes(c.app.path("victim.DATA")), fallback);
}
