/*
 * Tests the way from the category menu to a loaded material list, and the saving of menu and
 * button settings. Pressing a menu cell finds the code of its pair, reads that category's button
 * set, captions the material buttons and loads a list into StringGrid3. The form tests therefore
 * write the set and list files into the data folder before the press. Where a set is missing or
 * blank, a built-in first button or a fallback list takes over, and several tests check that this
 * neither changes files nor keeps the previous category's buttons.
 */
#include "catalog/materials.h"
#include "catalog/menu.h"
#include "menu_kit.h"

#include <gtest/gtest.h>

using catkit::Catalog;
using catkit::material;
using catkit::writeRows;

namespace {

// The twenty material buttons are Button21 to Button40, so button n is found under 20 + n: button
// 2 is Button22.
ui::Button *materialButton(int n) { return Form1->findAs<ui::Button>(QStringLiteral("Button%1").arg(20 + n)); }

// A full set is a header and twenty buttons, 21 rows, so row n belongs to button n. Unused rows
// hold single blanks, which the program shows as a disabled button captioned " ". Longer input is
// not cut.
std::vector<QStringList> buttonSet(std::vector<QStringList> buttons) {
    std::vector<QStringList> set{{"ボタン名称", "掲載ファイル", "表示行"}};
    for (auto &b : buttons) set.push_back(b);
    while (set.size() < 21) set.push_back({" ", " ", " "});
    return set;
}

// The serial is padded to two digits (7 becomes "07") and the name carries the same number, so a
// test can tell from one cell which list and row it sees. Loaded into the grid, n rows give a row
// count of n + 1 with the header.
std::vector<QStringList> listOf(const QString &code, int n, const QString &name) {
    std::vector<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back(material({code, "01", "01", QString("%1").arg(i, 2, 10, QChar('0')), name + QString::number(i),
                                 "規格", " ", "個", "100"}));
    return rows;
}

} // namespace

// Some codes have a fallback file with "_1" added (104, 159) and others use the bare code (105). A
// code may have no built-in first button at all, which is reported as no value rather than as an
// empty name.
TEST(MaterialMenuRules, StemsBuiltinButtonsAndCodeColumns) {
    EXPECT_EQ(catalog::fallbackStem("104"), "104_1");
    EXPECT_EQ(catalog::fallbackStem("159"), "159_1");
    EXPECT_EQ(catalog::fallbackStem("105"), "105");
    EXPECT_EQ(catalog::buttonSetName("104"), "A104.ini");
    EXPECT_EQ(catalog::builtinFirstButton("151").value_or(""), "-防爆材料");
    EXPECT_EQ(catalog::builtinFirstButton("302").value_or(""), "土工費");
    EXPECT_FALSE(catalog::builtinFirstButton("104").has_value());
    EXPECT_FALSE(catalog::builtinFirstButton("140").has_value());
    int table = 0;
    // Each hit adds one, so the total of 43 catches an entry lost from or added to the table that
    // the samples above would miss.
    for (int c = 100; c < 400; ++c) table += catalog::builtinFirstButton(QString::number(c)).has_value();
    EXPECT_EQ(table, 43);
    // A name in an even column has its code one column to the right (0 gives 1, 6 gives 7), a code
    // column answers with itself, and the hidden column 8 belongs to no pair, hence -1.
    EXPECT_EQ(catalog::menuCodeColumn(0), 1);
    EXPECT_EQ(catalog::menuCodeColumn(5), 5);
    EXPECT_EQ(catalog::menuCodeColumn(6), 7);
    EXPECT_EQ(catalog::menuCodeColumn(8), -1);
}

TEST(MaterialMenuRules, WindowsCopiedNamesAreFound) {
    QString dir = kit::tempDir();
    catkit::writeRows(dir + "Sub/List.TXT", {{"a"}});
    // Backslashes and a different letter case still lead to the file, and the path returned has
    // the spelling found on disk, which matters where file names are case-sensitive.
    EXPECT_EQ(catalog::resolveFile(dir, "sub\\list.txt"), dir + "Sub/List.TXT");
    EXPECT_EQ(catalog::resolveFile(dir, "Sub/List.TXT"), dir + "Sub/List.TXT");
    // Nothing that matches: the name as written, so the error names it.
    EXPECT_EQ(catalog::resolveFile(dir, "none\\x.txt"), dir + "none/x.txt");
    // A name that leads out of the folder throws instead of being returned: parent steps, absolute
    // paths, server and drive names. "Sub/../../x.txt" starts inside and climbs out later, so
    // looking at the beginning of the name is not enough.
    for (const char *outside : {"../x.txt", "Sub/../../x.txt", "/etc/passwd", "\\\\server\\x", "C:\\x.txt", ".."})
        EXPECT_THROW(catalog::resolveFile(dir, QString::fromUtf8(outside)), txt::FileError) << outside;
}

// The selection rests on column 8, row 0, which holds no entry, so no menu cell looks chosen after
// loading. Blank cells arrive as " " and not as empty text; later code and tests compare with that
// blank.
TEST(MaterialMenu, LoadsEveryLineAndParksTheSelectionInTheHiddenColumn) {
    Catalog c;
    auto *g = Form1->StringGrid2;
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->cell(0, 0), "キュービクル");
    EXPECT_EQ(g->cell(7, 1), "302");
    EXPECT_EQ(g->cell(3, 1), " ");
    EXPECT_EQ(g->col(), 8);
    EXPECT_EQ(g->row(), 0);
}

TEST(MaterialMenu, CategoryWithBuiltinFirstButtonOpensItsList) {
    Catalog c;
    // Button 1 is blank in the file, so the built-in one for 101 must take its place; button 2 has
    // its own list and asks for top row 3.
    writeRows(c.data + "A101.ini", buttonSet({{" ", " ", " "}, {"高圧盤", "101-2.txt", "3"}}));
    const QByteArray setBefore = kit::fileBytes(c.data + "A101.ini");
    writeRows(c.data + "101.txt", listOf("101", 4, "キュービクル"));
    writeRows(c.data + "101-2.txt", listOf("101", 6, "高圧盤"));

    c.pressMenu(0, 0);

    EXPECT_EQ(materialButton(1)->caption(), "キュービクル");
    EXPECT_TRUE(materialButton(1)->enabled());
    EXPECT_EQ(materialButton(2)->caption(), "高圧盤");
    EXPECT_TRUE(materialButton(2)->enabled());
    EXPECT_EQ(materialButton(3)->caption(), " ");
    EXPECT_FALSE(materialButton(3)->enabled());
    EXPECT_TRUE(Form1->Panel14->visible());
    EXPECT_FALSE(Form1->Panel90->visible());
    EXPECT_EQ(Form1->md3, 1);
    EXPECT_EQ(Form1->FileNo, 1);
    // Four materials and the header. Button 1 has no display row of its own, so the list starts at
    // row 1.
    EXPECT_EQ(Form1->StringGrid3->rowCount(), 5);
    EXPECT_EQ(c.cell(4, 1), "キュービクル1");
    EXPECT_EQ(Form1->StringGrid3->topRow(), 1);
    EXPECT_EQ(Form1->ply6, 1);
    EXPECT_EQ(Form1->Filename2, c.data + "A101.ini");
    EXPECT_EQ(Form1->StringGrid4->cell(1, 1), "101.txt");
    // The built-in button lives in the grid only; the set file is untouched.
    EXPECT_EQ(kit::fileBytes(c.data + "A101.ini"), setBefore);

    // Button 2 loads its own list at its own top row.
    Form1->Button22->click();
    EXPECT_EQ(Form1->FileNo, 2);
    EXPECT_EQ(Form1->StringGrid3->rowCount(), 7);
    EXPECT_EQ(Form1->ply6, 3);
    EXPECT_EQ(Form1->Filename, c.data + "101-2.txt");
}

TEST(MaterialMenu, CategoryWithoutOwnButtonsShowsItsFallbackListForEveryButton) {
    Catalog c;
    writeRows(c.data + "A140.ini", buttonSet({}));
    writeRows(c.data + "140_1.DATA", listOf("140", 3, "電線管"));
    // 140 has neither a built-in first button nor buttons in its set, so all twenty stay disabled
    // and the list comes from 140_1.DATA.
    c.pressMenu(5, 0); // the code cell of the pair works as well
    for (int n = 1; n <= 20; ++n) EXPECT_FALSE(materialButton(n)->enabled()) << n;
    EXPECT_EQ(Form1->StringGrid3->rowCount(), 4);
    EXPECT_EQ(c.cell(4, 3), "電線管3");
    // The list is scrolled away first, so that the return to row 1 proves that Button25, although
    // disabled, ran its handler and loaded the fallback list again.
    Form1->StringGrid3->setTopRow(3);
    Form1->Button25->click();
    EXPECT_EQ(Form1->Filename, c.data + "140_1.DATA");
    EXPECT_EQ(Form1->ply6, 1);
    EXPECT_EQ(Form1->StringGrid3->topRow(), 1);
}

TEST(MaterialMenu, PressesOnNoEntryOpenNothing) {
    Catalog c;
    // 空き has a name but a blank code. Filename still being " " shows that no load was even begun.
    c.pressMenu(2, 1); // an entry without a code
    EXPECT_FALSE(Form1->Panel14->visible());
    EXPECT_EQ(Form1->Filename, " ");
    c.pressMenu(8, 0); // the hidden column
    EXPECT_FALSE(Form1->Panel14->visible());
    // Below the last row.
    int col = -1, row = -1;
    // Two pixels above the grid's lower edge lies under the three rows. The assertion on row -1
    // makes sure of that, since otherwise the press would test an ordinary cell. The handler is
    // called directly because pressMenu can only name real cells.
    Form1->StringGrid2->mouseToCell(10, Form1->StringGrid2->height() - 2, col, row);
    ASSERT_EQ(row, -1);
    Form1->StringGrid2MouseDown(ui::MouseButton::Left, 0, 10, Form1->StringGrid2->height() - 2);
    EXPECT_FALSE(Form1->Panel14->visible());
}

TEST(MaterialMenu, MissingButtonSetNeverKeepsThePreviousCategorysButtons) {
    Catalog c;
    writeRows(c.data + "A101.ini", buttonSet({{"キュービクル", "101.txt", "1"}, {"高圧盤", "101-2.txt", "1"}}));
    writeRows(c.data + "101.txt", listOf("101", 2, "キュービクル"));
    writeRows(c.data + "102.txt", listOf("102", 3, "分電盤"));
    QFile::remove(c.data + "A102.ini");
    c.pressMenu(0, 0);
    // Confirms that 101's second button was really there, so that its absence after the next press
    // means something.
    ASSERT_EQ(materialButton(2)->caption(), "高圧盤");

    c.pressMenu(0, 1); // 102 has no button set: its built-in first button applies
    EXPECT_EQ(materialButton(1)->caption(), "分電盤");
    EXPECT_EQ(materialButton(2)->caption(), " ");
    EXPECT_FALSE(materialButton(2)->enabled());
    EXPECT_EQ(c.cell(4, 1), "分電盤1");

    // Leaving the button settings writes 102's own set, not 101's.
    Form1->Button42->click();
    // The first press opens the button settings and the second closes them, which is when the set
    // is written.
    Form1->Button41->click();
    Form1->Button41->click();
    auto rows = catalog::readRows(c.data + "A102.ini", 3);
    ASSERT_EQ(rows.size(), 21u);
    // Saving the settings writes the built-in button out with its file and top row, whereas merely
    // opening a category leaves the set file alone.
    EXPECT_EQ(rows[1], QStringList({"分電盤", "102.txt", "1"}));
    EXPECT_EQ(rows[2], QStringList({" ", " ", " "}));
    auto old = catalog::readRows(c.data + "A101.ini", 3);
    EXPECT_EQ(old[2][0], "高圧盤");
}

TEST(MaterialMenu, ButtonSettingsKeepTheHeaderAndRecaptionAtOnce) {
    Catalog c;
    // The header contains a comma, so it survives only if it is quoted when written and read back
    // as one cell. This set has just two buttons and no blank rows to fill it up.
    writeRows(c.data + "A120.ini",
              {{"見出し,そのまま", "file", "top"}, {"感知器", "120.txt", "2"}, {"発信機", "120-2.txt", "1"}});
    writeRows(c.data + "120.txt", listOf("120", 5, "感知器"));
    c.pressMenu(2, 0);
    ASSERT_EQ(Form1->StringGrid3->topRow(), 2);
    Form1->Button42->click();
    Form1->Button41->click();
    EXPECT_TRUE(Form1->StringGrid4->visible());
    EXPECT_EQ(Form1->Button41->caption(), "閉じる");
    EXPECT_FALSE(Form1->Button42->enabled());
    EXPECT_FALSE(Form1->Button98->enabled());
    EXPECT_TRUE(Form1->GroupBox4->visible());
    EXPECT_FALSE(Form1->Panel69->visible());
    // Column 0 of row 2 is the name of button 2. It has to reach Button22's caption on closing,
    // without the category being opened again.
    Form1->StringGrid4->setCell(0, 2, "総合盤");
    // On closing, the list moves to the row given in uy3: it ends at 4, not at the 2 the set asked
    // for.
    Form1->uy3 = 4;
    Form1->Button41->click();
    EXPECT_FALSE(Form1->StringGrid4->visible());
    EXPECT_TRUE(Form1->Panel69->visible());
    EXPECT_TRUE(Form1->Button42->enabled());
    EXPECT_EQ(Form1->Button22->caption(), "総合盤");
    auto rows = catalog::readRows(c.data + "A120.ini", 3);
    EXPECT_EQ(rows[0], QStringList({"見出し,そのまま", "file", "top"}));
    EXPECT_EQ(rows[2][0], "総合盤");
    EXPECT_EQ(Form1->StringGrid3->topRow(), 4);
}

TEST(MaterialMenu, RenameModeOpensNothingAndSavesTheMenu) {
    Catalog c;
    Form1->CheckBox15->setChecked(true);
    EXPECT_TRUE(Form1->Button19->visible());
    // Only names may be edited. Changing a code would connect the entry to other files, so a press
    // on a code cell must not start the editor.
    c.pressMenu(1, 0); // a code cell: editing stays off
    EXPECT_FALSE(Form1->StringGrid2->editing());
    c.pressMenu(0, 0);
    EXPECT_TRUE(Form1->StringGrid2->editing());
    EXPECT_FALSE(Form1->Panel14->visible());
    Form1->StringGrid2->setCell(0, 0, "受変電設備");
    Form1->Button19->click();
    EXPECT_FALSE(Form1->CheckBox15->checked());
    EXPECT_FALSE(Form1->Button19->visible());
    // Read back with all nine columns, to show that the rename kept the row count and that a blank
    // code was saved as a blank.
    auto rows = catalog::readRows(c.app.path("ｺｰﾄﾞ.DATA"), 9);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "受変電設備");
    EXPECT_EQ(rows[1][3], " ");
}

TEST(MaterialMenu, SelectionButtonsToggleTheMenuOrScrollOrAskForAnItem) {
    Catalog c;
    Form1->Button13->click();
    EXPECT_TRUE(Form1->Panel9->visible());
    EXPECT_TRUE(Form1->Panel91->visible());
    Form1->Button13->click();
    EXPECT_FALSE(Form1->Panel9->visible());
    Form1->Button13->click();
    Form1->Button18->click();
    EXPECT_FALSE(Form1->Panel9->visible());
    EXPECT_FALSE(Form1->Panel90->visible());

    Form1->Button15->click();
    EXPECT_TRUE(Form1->Panel14->visible());
    Form1->Button20->click();
    EXPECT_FALSE(Form1->Panel14->visible());

    // The whole view: the two buttons scroll and never open the catalogue.
    Form1->showScrollKeys(true);
    // While the scroll keys are shown, the same two buttons scroll, so neither panel may open.
    Form1->Button13->click();
    Form1->Button15->click();
    EXPECT_FALSE(Form1->Panel9->visible());
    EXPECT_FALSE(Form1->Panel14->visible());

    // Without a current work item neither opens the catalogue.
    Form1->showScrollKeys(false);
    Form1->showItemLabel("");
    // Catalog sets both the label and koumokumei at the start, so both are cleared to leave no
    // current work item.
    Form1->koumokumei.clear();
    Form1->Button15->click();
    EXPECT_FALSE(Form1->Panel14->visible());
    Form1->Button13->click();
    EXPECT_FALSE(Form1->Panel9->visible());
}

// Before any list is loaded (a fresh start), "前回材料" shows an empty list
// under its headers.
TEST(MaterialMenu, PreviousListBeforeAnyLoadShowsItsHeaders) {
    Catalog c;
    Form1->Button15->click();
    ASSERT_TRUE(Form1->Panel14->visible());
    EXPECT_EQ(Form1->StringGrid3->rowCells(0), catalog::materialHeaders());
    // The joined text is empty only if no cell of row 1 holds anything, not even a blank.
    EXPECT_EQ(Form1->StringGrid3->rowCells(1).join(""), "");
}

// Names and codes of a pair share a colour, so the columns are a mix: 3 and 7 are code cells, 4 is
// a name cell. The same look is passed each time, and each call must set the foreground anew.
TEST(MaterialMenu, PaintsEachPairInItsColour) {
    Catalog c;
    ui::CellLook look;
    Form1->StringGrid2DrawCell(3, 0, ui::CellState::Normal, look);
    EXPECT_EQ(look.foreground, QColor(0, 64, 0));
    Form1->StringGrid2DrawCell(4, 0, ui::CellState::Normal, look);
    EXPECT_EQ(look.foreground, QColor(75, 66, 251));
    Form1->StringGrid2DrawCell(7, 0, ui::CellState::Normal, look);
    EXPECT_EQ(look.foreground, QColor(128, 0, 128));
}
