/*
 * Tests the material list on two levels. The rule tests call the catalog functions on plain
 * values, while the form tests start the program through Catalog, load rows with openList, work
 * Form1's grid and buttons as a user would and read the cells back. Popup menus, modal forms and
 * the clipboard are answered by the app's script, so an answer has to be set before the click that
 * needs it. Grid calls take the column first and then the row, and row 0 holds the headers.
 */
#include "catalog/materials.h"
#include "menu_kit.h"
#include "kit/document.h"

#include <gtest/gtest.h>

using catkit::Catalog;
using catkit::material;

namespace {

// Rows 1 and 2 share the codes and 40形 but differ in name and in the 撤去 of column 9; row 3 has
// another size. The price test depends on exactly these differences, so a changed cell here can
// change which rows count as alike.
std::vector<QStringList> threeLamps() {
    return {
        material({"107", "01", "01", "01", "LEDベースライト", "40形", "直付", "台", "15000", "", "0.25", "100"}),
        material({"107", "01", "01", "02", "LEDベースライト（別品名）", "40形", "直付", "台", "16000", "撤去", "0.25",
                  "100"}),
        material({"107", "01", "01", "03", "LEDダウンライト", "φ100", " ", "台", "6000", "", "0.15", "100"}),
    };
}

} // namespace

// The alignment expected depends on the column: 1 for columns 8, 10 and 14, 2 for 7 and 16, 0 for
// the name in 4. Row 0 is treated as a header, so column 8 gets 2 there and keeps its trailing
// blank. A price of "0" or a blank is shown as nothing, while 1234.5 gets a thousands separator
// and keeps its decimal.
TEST(MaterialListRules, CellLookAlignsAndFormatsWithoutTouchingTheText) {
    struct Case {
        int col, row;
        QString cell;
        int align;
        QString text;
    } cases[] = {
        {8, 1, "1234.5", 1, "1,234.5"}, {8, 1, "0", 1, ""},        {8, 1, " ", 1, ""},
        {14, 2, "1000", 1, "1,000"},    {7, 1, "個", 2, "個"},     {16, 1, "100", 2, "100"},
        {10, 1, "0.25", 1, "0.25"},     {4, 1, "品名", 0, "品名"}, {8, 0, "単価 ", 2, "単価 "},
    };
    for (const Case &c : cases) {
        auto look = catalog::materialCellLook(c.col, c.row, c.cell);
        EXPECT_EQ(look.align, c.align) << c.col << " " << c.cell.toStdString();
        EXPECT_EQ(look.text, c.text) << c.col << " " << c.cell.toStdString();
    }
}

// Row and counter are joined first and padded afterwards: 3 and "5" make "35", then "0035". Four
// digits are a minimum, not a limit, so 12 and "105" stay "12105". An empty or blank counter adds
// no digit (0003), but "0" is a digit like the others (0030).
TEST(MaterialListRules, UnregisteredSerialIsItemRowAndCounterPaddedToFour) {
    EXPECT_EQ(catalog::unregisteredSerial(3, "5"), "0035");
    EXPECT_EQ(catalog::unregisteredSerial(12, "34"), "1234");
    EXPECT_EQ(catalog::unregisteredSerial(12, "105"), "12105");
    EXPECT_EQ(catalog::unregisteredSerial(3, ""), "0003");
    EXPECT_EQ(catalog::unregisteredSerial(3, " "), "0003");
    EXPECT_EQ(catalog::unregisteredSerial(3, "0"), "0030");
}

TEST(MaterialListRules, PasteAddsRowsAndDropsFieldsBeyondTheLastColumn) {
    catalog::Rows rows{catalog::materialHeaders(), material({"101"}), material({"101"})};
    // Three lines pasted at row 2 fill rows 2 to 4, so the three rows present grow to five. The CR
    // LF after the last line starts no further row.
    catalog::pasteText(rows, "a\tb\r\nc\td\r\ne\tf\r\n", 17, 2);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2][17], "a");
    EXPECT_EQ(rows[2][18], "b");
    EXPECT_EQ(rows[4][17], "e");
    EXPECT_EQ(rows[4].size(), 19);
    // Column 18 is the last of the 19, so only "x" finds a place; "y" and "z" are dropped and do
    // not wrap into the next row.
    catalog::pasteText(rows, "x\ty\tz", 18, 1);
    EXPECT_EQ(rows[1][18], "x");
}

TEST(MaterialList, LoadSkipsANamelessFirstLineAndWritesTheHeaders) {
    Catalog c;
    auto rows = threeLamps();
    // The extra first line has a blank name and serial "00". Four rows afterwards are the header
    // and three lamps, and serial "01" in row 1 shows that this line was the one left out.
    rows.insert(rows.begin(), material({"107", "01", "01", "00", " "}));
    catkit::openList(c, rows);
    auto *g = Form1->StringGrid3;
    EXPECT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->cell(3, 1), "01");
    EXPECT_EQ(g->cell(7, 0), "単位 ");
    EXPECT_EQ(g->cell(18, 0), "予備");
    EXPECT_EQ(g->col(), 5);
    EXPECT_FALSE(g->editing());
    EXPECT_EQ(Form1->materialListFile, c.data + "T.txt");
}

TEST(MaterialList, MissingListKeepsTheListShownAndItsOwnFile) {
    Catalog c;
    catkit::openList(c, threeLamps());
    // Row 2 of StringGrid4 describes button 2, with the file in column 1 and the top row in column
    // 2. openList leaves that button blank and so disabled, which is why it is enabled by hand
    // before the click.
    Form1->StringGrid4->setCell(1, 2, "none.txt");
    Form1->StringGrid4->setCell(2, 2, "1");
    Form1->Button22->setEnabled(true);
    // The error has to come before the grid or materialListFile is touched; otherwise later edits
    // would be tied to a file other than the one whose rows are on show.
    EXPECT_THROW(Form1->Button22->click(), txt::FileError);
    EXPECT_EQ(Form1->StringGrid3->rowCount(), 4);
    EXPECT_EQ(Form1->materialListFile, c.data + "T.txt");
}

TEST(MaterialList, EnterOnAPricePassesItToLikeRowsButNotToRemovals) {
    Catalog c;
    auto rows = threeLamps();
    // Row 4 has another name but the same codes, size, fixing and unit as row 1, so it must follow
    // row 1's price.
    rows.push_back(material({"107", "01", "01", "04", "別の器具", "40形", "直付", "台", "1", "", "0.2"}));
    catkit::openList(c, rows);
    auto *g = Form1->StringGrid3;
    // The key handler works from the current cell, so the cell is made current before its price is
    // changed and Enter is sent.
    g->setCurrent(8, 1);
    g->setCell(8, 1, "14500");
    QChar enter(13);
    Form1->StringGrid3KeyPress(enter);
    // The handler takes the key by reference and clears it to 0 once it has moved to the next row
    // itself.
    EXPECT_EQ(enter, QChar(0));
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->cell(8, 4), "14500"); // another name, same 規格
    EXPECT_EQ(g->cell(8, 2), "16000"); // 撤去
    EXPECT_EQ(g->cell(8, 3), "6000");
    EXPECT_EQ(Form1->md3, 0);
    EXPECT_TRUE(g->editing());
    // On the last row the key goes on to the grid and the last row is the reference.
    g->setCurrent(8, 4);
    g->setCell(8, 4, "13000");
    QChar enter2(13);
    Form1->StringGrid3KeyPress(enter2);
    EXPECT_EQ(enter2, QChar(13));
    EXPECT_EQ(g->cell(8, 1), "13000");
}

TEST(MaterialList, CopyAllGivesTheHeaderAndTabSeparatedRows) {
    Catalog c;
    catkit::openList(c, threeLamps());
    Form1->Button42->click(); // the copy items are offered in the settings mode
    // The popup's answer is N47, set before the right click; the clipboard is read only after the
    // pending events have run.
    c.app.script.onPopup("N47");
    Form1->StringGrid3->userClick(4, 2, ui::MouseButton::Right);
    c.app.processEvents();
    QStringList lines = c.app.script.clipboard.split("\r\n");
    ASSERT_EQ(lines.size(), 5); // four lines, each ended by CR LF
    EXPECT_TRUE(lines[4].isEmpty());
    // A copied line has 18 fields although a material row holds 19 cells. 品名 is still at index 4,
    // so the columns up to it are not shifted.
    EXPECT_EQ(lines[0].split('\t').size(), 18);
    EXPECT_EQ(lines[0].split('\t')[4], "品名");
    EXPECT_EQ(lines[3].split('\t').size(), 18);
    EXPECT_EQ(lines[3].split('\t')[4], "LEDダウンライト");

    // A selection copies its own range.
    Form1->StringGrid3->setSelection({4, 1, 5, 2});
    // The selection reads left, top, right, bottom with both ends included: columns 4 to 5 of rows
    // 1 to 2 give two lines of two fields, without the header.
    Form1->N10Click();
    EXPECT_EQ(c.app.script.clipboard, "LEDベースライト\t40形\r\nLEDベースライト（別品名）\t40形\r\n");
}

// Button42 is not pressed here, so N10 and N20 are disabled while N9 stays available. Opening a
// category leaves md3 at 1, so the 0 at the end comes from the right click.
TEST(MaterialList, PopupEditingItemsOnlyInTheSettingsMode) {
    Catalog c;
    catkit::openList(c, threeLamps());
    c.app.script.onPopup("");
    Form1->StringGrid3->userClick(4, 2, ui::MouseButton::Right);
    EXPECT_FALSE(Form1->N10->enabled());
    EXPECT_FALSE(Form1->N20->enabled());
    EXPECT_TRUE(Form1->N9->enabled());
    EXPECT_TRUE(Form1->RadioButton1->checked());
    EXPECT_EQ(Form1->md3, 0);
}

TEST(MaterialList, PasteOfThreeLinesAtTheLastRowAddsTwoRows) {
    Catalog c;
    catkit::openList(c, threeLamps());
    c.app.script.clipboard = "A\tB\r\nC\tD\r\nE\tF\r\n";
    // The paste starts at the current cell. Row 3 is the last of four, so its name is overwritten
    // and lines two and three need new rows 4 and 5, which makes six.
    Form1->StringGrid3->setCurrent(4, 3);
    Form1->N11Click();
    auto *g = Form1->StringGrid3;
    EXPECT_EQ(g->rowCount(), 6);
    EXPECT_EQ(g->cell(4, 3), "A");
    EXPECT_EQ(g->cell(5, 5), "F");
}

TEST(MaterialList, ScrollButtonsKeepWithinTheList) {
    Catalog c;
    std::vector<QStringList> rows;
    for (int i = 1; i <= 30; ++i)
        rows.push_back(material({"101", "01", "01", QString::number(i), "品" + QString::number(i)}));
    catkit::openList(c, rows);
    // Button67 moves ten rows on, from 1 to 11. Button66 moves ten back, and its second press is
    // held at row 1.
    Form1->Button67->click();
    EXPECT_EQ(Form1->ply6, 11);
    Form1->Button66->click();
    Form1->Button66->click();
    EXPECT_EQ(Form1->ply6, 1);
    // Five presses of five rows each go from 1 to 26. Ten more would be 36, so the next step stops
    // at the last row, 30.
    for (int i = 0; i < 5; ++i) Form1->Button70->click();
    EXPECT_EQ(Form1->ply6, 26);
    Form1->Button67->click();
    EXPECT_EQ(Form1->ply6, 30);
    Form1->Button71->click();
    EXPECT_EQ(Form1->ply6, 30);
}

TEST(MaterialList, PickFillsTheEntryFormAndCompletesTheRow) {
    Catalog c;
    // With seven lines already present, the form must offer number 8 for the new one.
    kit::lineCount(*Form1, 7);
    catkit::openList(c, {
                            material({"146", "02", "01", "01", "VVFケーブル", " ", "ころがし", "ｍ", "99.5", "",
                                      "0.014", "110", "", "", "", "", "", ""}),
                            material({"146", "02", "01", "02", "VVFケーブル", "2.0-2C", "", "ｍ", "-99.5", "", "0.016",
                                      "110", "", "", "", "", "90", "80"}),
                        });
    // The checks sit inside the modal callback, so without this flag the test would pass even if
    // the form never opened.
    bool shown = false;
    c.app.script.onModal("TForm2", [&](ui::Form &f) {
        shown = true;
        EXPECT_TRUE(Form2->insertsLine);
        EXPECT_EQ(f.find("Edit21")->text(), "8");
        EXPECT_EQ(f.find("Edit1")->text(), "146");
        EXPECT_EQ(f.find("Edit5")->text(), "0000");
        EXPECT_EQ(f.find("ComboBox5")->text(), "VVFケーブル");
        EXPECT_EQ(f.find("Edit7")->text(), "");
        EXPECT_EQ(f.find("Edit11")->text(), "100");
        EXPECT_EQ(f.find("Edit12")->text(), "0.014");
        EXPECT_EQ(f.find("Edit18")->text(), "110");
        EXPECT_EQ(f.find("Edit19")->text(), "100");
        EXPECT_EQ(f.find("Edit20")->text(), "100");
        EXPECT_EQ(f.find("Edit22")->text(), "1.電灯設備");
        EXPECT_EQ(f.find("Edit34")->text(), "1");
        EXPECT_EQ(f.find("Label28")->caption(), "提出単価：100");
        return ui::mrCancel;
    });
    Form1->StringGrid3->userDoubleClick(4, 1);
    EXPECT_TRUE(shown);
    auto *g = Form1->StringGrid3;
    // Picking writes the default rates of 100 into the row's blank columns 16 and 17 and clears
    // the blank size, but the price cell keeps 99.5; only the form shows it rounded to 100.
    EXPECT_EQ(g->cell(16, 1), "100");
    EXPECT_EQ(g->cell(17, 1), "100");
    EXPECT_EQ(g->cell(5, 1), "");
    EXPECT_EQ(g->cell(8, 1), "99.5");
    EXPECT_FALSE(Form2->insertsLine);
    EXPECT_FALSE(Form1->Panel14->visible());
    EXPECT_FALSE(Form1->Panel9->visible());
    EXPECT_EQ(Form1->Edit53->text(), "VVFケーブル");

    // The first pick closed the list panel, so it is opened again. Row 2 shows that halves round
    // away from zero, -99.5 to -100, and that the submitted price follows the 80 of column 17, not
    // the 90 of column 16.
    Form1->Button15->click();
    c.app.script.onModal("TForm2", [&](ui::Form &f) {
        EXPECT_EQ(f.find("Edit11")->text(), "-100");
        EXPECT_EQ(f.find("Label28")->caption(), "提出単価：-80");
        return ui::mrCancel;
    });
    Form1->StringGrid3->userDoubleClick(4, 2);
}

TEST(MaterialList, NoEntryFormInTheSettingsModeAndUnregisteredItemsFromARow) {
    Catalog c;
    catkit::openList(c, threeLamps());
    Form1->Button42->click();
    Form1->StringGrid3->userDoubleClick(4, 2); // no modal form expected
    EXPECT_EQ(Form1->Label14->caption(), "選択行Ｎｏ．2");
    Form1->Button98->click();

    // The serial is built from the current item row and that row's counter in StringGrid7: 3 and
    // "5" give 0035.
    Form1->nodrow = 3;
    Form1->StringGrid7->setCell(16, 3, "5");
    Form1->Button101->click();
    EXPECT_EQ(Form1->Button101->caption(), "キャンセル");
    EXPECT_FALSE(Form1->Button42->enabled());
    EXPECT_TRUE(Form1->Panel82->visible());
    // The picked row supplies only its codes, here "03" in Edit4. Name, price and size are
    // replaced, so the lamp's 6000 and φ100 must not appear.
    c.app.script.onModal("TForm2", [&](ui::Form &f) {
        EXPECT_EQ(f.find("Edit5")->text(), "0035");
        EXPECT_EQ(f.find("ComboBox5")->text(), "未登録品");
        EXPECT_EQ(f.find("Edit4")->text(), "03");
        EXPECT_EQ(f.find("Edit11")->text(), "0");
        EXPECT_EQ(f.find("Edit18")->text(), "100");
        EXPECT_EQ(f.find("Edit7")->text(), "");
        EXPECT_TRUE(Form2->insertsLine);
        return ui::mrCancel;
    });
    Form1->StringGrid3->userDoubleClick(4, 3);
    // One pick ends the unregistered mode, even though the form was cancelled: the caption,
    // Button42 and the panels return to normal.
    EXPECT_EQ(Form1->Button101->caption(), "未登録品");
    EXPECT_TRUE(Form1->Button42->enabled());
    EXPECT_FALSE(Form1->Panel82->visible());
    EXPECT_FALSE(Form1->Panel14->visible());
}
