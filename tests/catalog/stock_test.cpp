/*
 * Exercises taking stock lines into an estimate, first through the plain functions (reading a
 * stock file, building match keys) and then through the two forms. A test sets up the estimate in
 * Form1, opens the stock form with Estimate::stock, and plays the user inside the callback while
 * that form is modal. Marked rows of Form4 then either add their quantity to a matching line of
 * the current work item or become new lines, and a refusal or exception has to leave the estimate
 * as it was. Form1 and Form4 are reached through globals, so what a showing loaded, marked or
 * registered is still there after it closes and in the next showing of the same test.
 */
#include "catalog/stock.h"
#include "entry_helpers.h"
#include "files/estimate_file.h"
#include "files/open_save_form1.h"
#include "kit/document.h"
#include "kit/keys.h"
#include "platform/commatext.h"
#include "platform/cp932.h"
#include "platform/textfile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace entrytest;

namespace {

// The numbers feed the expected amounts further down: 185000 at 75 percent is 138750 for one
// panel, so five panels come to 693750.
const QStringList kPanel = material("101", "分電盤", "L-1", "面", "185000", "2.5", "75");
const QStringList kCable = material("140", "ＶＶＦケーブル", "2.0-3C", "m", "150", "0.03");

QString stockFile(const char *name) { return kit::fixtures() + "stock/" + name; }

// Adds the scripted user to the ThreeItems fixture. Scripts have to be queued before the click
// that needs them, because that click does not return until the modal form is done.
struct Estimate : ThreeItems {
    // "Stock" on the main window; `user` plays the user in the form.
    void stock(std::function<void(TForm4 &)> user) {
        // The callback is captured by value, while the tests' own lambdas capture by reference;
        // that holds because the click below runs them before stock() returns. The result is
        // mrCancel whichever button was pressed, so tests judge the outcome by visible() and by
        // the estimate's lines.
        app.script.onModal("TForm4", [user](ui::Form &) {
            // An ASSERT that fails inside the callback returns from the callback only. The checks
            // after e.stock() still run, and may then report follow-up failures.
            user(*Form4);
            return ui::mrCancel;
        });
        Form1->Button89->click();
    }
    void loadFile(TForm4 &f, const char *name) {
        app.script.onOpen(stockFile(name));
        f.Button1->click();
    }
    // The keypad shown by a press on a quantity cell: types `keys` and registers
    // ("" cancels).
    void keypad(const QString &keys) {
        app.script.onModal("TForm3", [keys](ui::Form &) {
            if (keys.isEmpty()) {
                Form3->Button23->click();
                return ui::mrCancel;
            }
            // Each character is compared with the captions of these nine buttons, and one that
            // matches none is dropped without an error. Keep `keys` to characters those buttons
            // carry, or the typed quantity comes out shorter than the test expects.
            for (QChar k : keys)
                for (ui::Button *b : {Form3->Button1, Form3->Button2, Form3->Button3, Form3->Button4, Form3->Button5,
                                      Form3->Button6, Form3->Button7, Form3->Button8, Form3->Button9})
                    if (b->caption() == QString(k)) b->click();
            Form3->Button14->click();
            return ui::mrOk;
        });
    }
};

// Reads the visible grid, not StringGrid2, which holds the source rows. It also works after the
// form has closed.
QString shown(int col, int row) { return Form4->StringGrid1->cell(col, row); }
void press(int col, int row) { Form4->StringGrid1->userPress(ui::MouseButton::Left, col, row); }

// Row of the line of that name in StringGrid1 (0: none); `nth` counts from 1.
int rowOf(const QString &name, int nth = 1) {
    // The order in the condition matters: nth is lowered only when the name matches. With nth 2
    // the first match brings it to 1 and the second to 0, which returns that row.
    for (int r = 1; r <= Form1->st1count; ++r)
        if (line1(line::Name, r) == name && --nth == 0) return r;
    return 0;
}

} // namespace

// ---- the rules -------------------------------------------------------------------

TEST(StockRules, StockFileRowsStartAfterTheWorkItemLines) {
    const QStringList lines = txt::readLines(stockFile("two_items.kas"));
    // Six lines, then 29 work-item lines, then two estimate lines, so the first estimate line has
    // index 35.
    ASSERT_EQ(lines.size(), 6 + 29 + 2);
    const stock::Rows rows = stock::readStockFile(lines);
    // Two lines give three rows: row 0 is kept for the titles, so that a row index here equals the
    // row in the grid.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][line::No], "1");
    EXPECT_EQ(rows[1][line::Name], QStringLiteral("分電盤"));
    EXPECT_EQ(rows[1][line::Item], "");
    // The item named in the file moves to SourceItem and Item is left empty, since a registered
    // line gets the item that is current in the estimate.
    EXPECT_EQ(rows[1][stock::SourceItem], QStringLiteral("1.電灯設備工事"));
    EXPECT_EQ(rows[1][stock::QtyBackup], "3");
    EXPECT_EQ(rows[1][line::Spec2], " "); // written empty, read back blank
    EXPECT_EQ(rows[2][line::Serial], "0021");

    // Cell 8 blank counts 29; a count that is no whole number is refused.
    EXPECT_EQ(stock::readStockFile(txt::readLines(stockFile("blank_count.kas"))).size(), 4u);
    // Cell 8 of the fifth line is the count of work-item lines, which decides where the estimate
    // lines start. A fraction has to throw, not be rounded to a wrong start.
    QStringList bad = lines;
    QStringList c = files::kas::cellsOf(bad[4]);
    c[8] = "2.5";
    bad[4] = txt::commaText(c);
    EXPECT_THROW(stock::readStockFile(bad), txt::ConvertError);
    // A file shorter than its header says gives no lines.
    EXPECT_EQ(stock::readStockFile(lines.mid(0, 10)).size(), 2u);
}

TEST(StockRules, KeysTreatBlankAsEmpty) {
    // Both lists start with 49 empty cells, so assigning by column index stays in range and every
    // column not set below is equal.
    QStringList a(49), b(49);
    for (QStringList *l : {&a, &b}) {
        (*l)[line::C] = "101";
        (*l)[line::Name] = QStringLiteral("分電盤");
        (*l)[line::Price] = "185000";
    }
    // A cell written empty can be read back as one blank, as Spec2 does in the test above. If the
    // keys told the two apart, a line from a file would miss its equal in the estimate.
    a[line::ConstClass] = " ";
    EXPECT_EQ(stock::keyA(a), stock::keyA(b));
    EXPECT_EQ(stock::keyB(a), stock::keyB(b));
    b[line::Unit] = QStringLiteral("面"); // unit: key B only
    EXPECT_EQ(stock::keyA(a), stock::keyA(b));
    EXPECT_NE(stock::keyB(a), stock::keyB(b));
    // One yen of difference is enough to split key A, so lines with different prices are not
    // treated as alike.
    b[line::Price] = "185001";
    EXPECT_NE(stock::keyA(a), stock::keyA(b));
}

// ---- taking lines over ----------------------------------------------------------

TEST(StockForm, FileLinesTakenOverWithAllMarks) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    ASSERT_EQ(Form1->st1count, 1);
    // Both flags are cleared first, so that kidou being 1 and Button2 being enabled at the end can
    // only come from the register.
    Form1->Button2->setEnabled(false); // as after a save
    kit::setUnsaved(*Form1, false);

    e.stock([&](TForm4 &f) {
        EXPECT_EQ(f.Label18->caption(), QStringLiteral("1.電灯設備工事"));
        // The first showing took the open estimate.
        EXPECT_EQ(shown(line::Name, 1), QStringLiteral("分電盤"));
        e.loadFile(f, "two_items.kas");
        EXPECT_EQ(f.ComboBox1->items(),
                  QStringList({"全項目表示", QStringLiteral("1.電灯設備工事"), QStringLiteral("2.動力設備工事")}));
        EXPECT_EQ(f.ComboBox1->text(), QStringLiteral("全項目表示"));
        EXPECT_EQ(f.StringGrid1->rowCount(), 3);
        EXPECT_EQ(shown(line::Qty, 1), "3");
        // The source row holds a blank in this cell, but the visible grid shows it empty.
        EXPECT_EQ(shown(line::Spec2, 1), "");
        EXPECT_EQ(shown(line::Name, 2), QStringLiteral("特注制御盤"));
        f.Button7->click();
        EXPECT_EQ(f.Button7->caption(), QStringLiteral("適用Clear"));
        EXPECT_EQ(shown(stock::Mark, 1), stock::kMark);
        EXPECT_EQ(shown(stock::Mark, 2), stock::kMark);
        f.Button2->click();
        EXPECT_FALSE(f.visible());
    });

    ASSERT_EQ(Form1->st1count, 2);
    const int panel = rowOf(QStringLiteral("分電盤")), other = rowOf(QStringLiteral("特注制御盤"));
    ASSERT_GT(panel, 0);
    ASSERT_GT(other, 0);
    // The panel matches the line already there, so 2 + 3 gives 5 and it keeps input number 1. The
    // other panel has no match and becomes a second line.
    EXPECT_EQ(line1(line::Qty, panel), "5");
    EXPECT_EQ(line1(line::InputNo, panel), "1");
    EXPECT_EQ(line1(line::Submitted, panel), "693750"); // 185000 x 75 % x 5, priced on closing
    EXPECT_EQ(line1(line::Item, other), QStringLiteral("1.電灯設備工事"));
    EXPECT_EQ(line1(line::ItemCode, other), "1");
    EXPECT_EQ(line1(line::ItemRow, other), "1");
    // The stock line's own serial is 0021. A new line without a like line gets one built from the
    // item's row 1 and the counter 0, and the counter then moves to 1.
    EXPECT_EQ(line1(line::Serial, other), "0010");
    EXPECT_EQ(line1(line::InputNo, other), "2");
    EXPECT_EQ(line1(line::Qty, other), "1");
    EXPECT_EQ(line1(line::Submitted, other), "250000");
    EXPECT_EQ(Form1->StringGrid7->cell(WorkItem::UnregisteredNo, 1), "1");
    EXPECT_GE(Form1->StringGrid1->rowCount(), 4);
    EXPECT_EQ(Form1->kidou, 1);
    EXPECT_TRUE(Form1->Button2->enabled());
    // Marks become "registered"; the quantities stay.
    EXPECT_EQ(shown(stock::Mark, 1), " ");
    EXPECT_EQ(shown(stock::Mark, 2), " ");
    EXPECT_EQ(shown(line::Qty, 1), "3");
    EXPECT_EQ(Form4->Button7->caption(), QStringLiteral("ALL適用"));
    // The per-item view shows the item's lines.
    EXPECT_FALSE(Form1->Button11->enabled());
    EXPECT_EQ(Form1->StringGrid5->cell(line::Name, 2).isEmpty(), false);
}

TEST(StockForm, SerialFromTheCurrentItemRowAndCounter) {
    Estimate e;
    // "2.動力設備工事" stands in row 3, below a sub-item of item 1.
    ui::StringGrid &g7 = *Form1->StringGrid7;
    // The sub-item pushes the second main item down to row 3, so that its row differs from the
    // number in its name. Serial and item code are expected to follow the row: 0030 and 3, not 2.
    QStringList sub = WorkItem::newItem(QStringLiteral("照明"), 2);
    sub[WorkItem::Level] = "2";
    sub[WorkItem::Name] = QStringLiteral("1-1.照明");
    sub[WorkItem::UnregisteredNo] = "";
    g7.setRowCells(2, sub);
    g7.setCell(WorkItem::Name, 3, QStringLiteral("2.動力設備工事"));
    currentItem(3);

    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        press(stock::Mark, 2);
        EXPECT_EQ(shown(stock::Mark, 2), stock::kMark);
        EXPECT_EQ(shown(stock::Mark, 1), "");
        f.Button2->click();
    });
    ASSERT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Serial, 1), "0030");
    EXPECT_EQ(line1(line::Item, 1), QStringLiteral("2.動力設備工事"));
    EXPECT_EQ(line1(line::ItemCode, 1), "3");
    EXPECT_EQ(g7.cell(WorkItem::UnregisteredNo, 3), "1");

    // The same stock line into item 1: the estimate now holds a like line, so
    // the stock line keeps its own serial; the counter still advances.
    currentItem(1);
    // The counter is blanked here and stands at 1 after the register, so a blank counts as 0.
    g7.setCell(WorkItem::UnregisteredNo, 1, "");
    e.stock([&](TForm4 &f) {
        // A mark cell has three states: empty for a row not chosen, kMark for a chosen one, and
        // one blank for a row already registered. Code that tests only for empty would miss the
        // last.
        EXPECT_EQ(shown(stock::Mark, 2), " ");
        press(stock::Mark, 2); // one press marks a registered line again
        EXPECT_EQ(shown(stock::Mark, 2), stock::kMark);
        f.Button2->click();
    });
    ASSERT_EQ(Form1->st1count, 2);
    int r = 0;
    // Both lines now carry the same name, so rowOf would not tell them apart; the search goes by
    // work item instead.
    for (int i = 1; i <= Form1->st1count; ++i)
        if (line1(line::Item, i) == QStringLiteral("1.電灯設備工事")) r = i;
    ASSERT_GT(r, 0);
    EXPECT_EQ(line1(line::Serial, r), "0021");
    EXPECT_EQ(g7.cell(WorkItem::UnregisteredNo, 1), "1");
}

TEST(StockForm, MissingQuantityRefusesTheWholeRegister) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        // Typed quantities: unchecking empties the shown quantities.
        f.Label70->click();
        EXPECT_FALSE(f.CheckBox6->checked());
        EXPECT_EQ(shown(line::Qty, 1), "");
        // Only the shown quantity is emptied. QtyBackup keeps the 3 from the file, and checking
        // the box again restores the quantity from it.
        EXPECT_EQ(shown(stock::QtyBackup, 1), "3");
        e.keypad("4");
        press(line::Qty, 1);
        EXPECT_EQ(shown(line::Qty, 1), "4");
        EXPECT_EQ(shown(stock::Mark, 1), stock::kMark);
        // A cancelled keypad still marks the row.
        e.keypad("");
        press(line::Qty, 2);
        EXPECT_EQ(shown(line::Qty, 2), "");
        EXPECT_EQ(shown(stock::Mark, 2), stock::kMark);

        // The message has to be answered in advance, because it comes up during the click on the
        // next line.
        e.app.script.answer(QStringLiteral("数量を入力して下さい。"));
        f.Button2->click();
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(Form1->st1count, 1);
        // Row 1 was complete and could have been merged, but the missing quantity in row 2 stops
        // the whole register before the estimate is touched.
        EXPECT_EQ(line1(line::Qty, 1), "2");
        EXPECT_EQ(line1(line::Name, 2), "");
        EXPECT_EQ(shown(stock::Mark, 1), stock::kMark);
        EXPECT_EQ(shown(line::Qty, 1), "4");

        // With the quantity typed, one press registers each line once.
        e.keypad("2");
        press(line::Qty, 2);
        f.Button2->click();
        EXPECT_FALSE(f.visible());
    });
    ASSERT_EQ(Form1->st1count, 2);
    // 2 + 4 gives 6. Had the refused attempt already written its merge, the panel would stand at
    // 10.
    EXPECT_EQ(line1(line::Qty, rowOf(QStringLiteral("分電盤"))), "6");
    EXPECT_EQ(line1(line::Qty, rowOf(QStringLiteral("特注制御盤"))), "2");
    // Typed quantities are not kept; checking brings the stock quantities back.
    EXPECT_EQ(shown(line::Qty, 1), "");
    Form4->CheckBox6->click();
    EXPECT_EQ(shown(line::Qty, 1), "3");
    EXPECT_EQ(shown(line::Qty, 2), "1");
}

TEST(StockForm, QuantityCellsAndMarksByPress) {
    Estimate e;
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "blank_count.kas");
        ASSERT_EQ(shown(line::Kind, 3), QStringLiteral("注釈行"));
        // With stock quantities no keypad opens.
        press(line::Qty, 1);
        EXPECT_EQ(shown(stock::Mark, 1), "");
        f.CheckBox6->click();
        // An annotation line takes no quantity; a row without line is no line.
        press(line::Qty, 3);
        EXPECT_EQ(shown(stock::Mark, 3), "");
        // The file's three lines fill rows 1 to 3, so five rows leave row 4 without a line. A
        // press there must not set a mark, or the register would meet a row with nothing in it.
        f.StringGrid1->setRowCount(5);
        press(stock::Mark, 4);
        press(line::Qty, 4);
        EXPECT_EQ(shown(stock::Mark, 4), "");
        // The title row is no line either.
        press(line::Qty, 0);
        EXPECT_EQ(shown(line::Qty, 0), QStringLiteral("数量"));
        // Unmarking with typed quantities also empties the quantity.
        e.keypad("7");
        press(line::Qty, 1);
        // The press on the quantity has already marked the row, so this one takes the mark away.
        // The typed 7 goes with it, and no old quantity is left behind on an unmarked row.
        press(stock::Mark, 1);
        EXPECT_EQ(shown(stock::Mark, 1), "");
        EXPECT_EQ(shown(line::Qty, 1), "");
        f.Button3->click();
    });
    EXPECT_EQ(Form1->st1count, 0);
}

TEST(StockForm, AnnotationLinesRegisterWithoutQuantityAndNeverMerge) {
    Estimate e;
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "blank_count.kas"); // header C cell 8 blank: 29 work-item lines
        ASSERT_EQ(f.StringGrid1->rowCount(), 4);
        f.Button7->click();
        f.Button2->click();
    });
    // The form still holds the file from the first showing, with its rows marked as registered;
    // one press on row 3 chooses the annotation again.
    e.stock([&](TForm4 &f) {
        press(stock::Mark, 3);
        f.Button2->click();
    });
    // Three lines from the first register plus one from the second. A merge of the two equal
    // annotations would have left three.
    ASSERT_EQ(Form1->st1count, 4);
    const int first = rowOf(QStringLiteral("※既設盤の撤去を含む")),
              second = rowOf(QStringLiteral("※既設盤の撤去を含む"), 2);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(line1(line::Qty, first), "");
    EXPECT_EQ(line1(line::Serial, first), "0011");
    // The second finds the first as a like line and keeps the stock serial.
    EXPECT_EQ(line1(line::Serial, second), "0022");
    // The counter starts at 0 and four lines were registered, yet it ends at 3, so not every line
    // uses up a number. The second annotation does, although it keeps serial 0022.
    EXPECT_EQ(Form1->StringGrid7->cell(WorkItem::UnregisteredNo, 1), "3");
}

TEST(StockForm, FilterShowsOneItemsLines) {
    Estimate e;
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        f.Button7->click();
        // Entry 0 is the view of all items, so index 2 is the second work item. The filter moves
        // that item's line up to row 1 and empties the rows below it.
        f.ComboBox1->pick(2);
        EXPECT_EQ(f.ComboBox1->text(), QStringLiteral("2.動力設備工事"));
        EXPECT_EQ(shown(line::Name, 1), QStringLiteral("特注制御盤"));
        EXPECT_EQ(shown(stock::Mark, 1), "");
        EXPECT_EQ(shown(line::No, 2), "");
        EXPECT_EQ(shown(line::Name, 2), "");
        EXPECT_EQ(f.Button7->caption(), QStringLiteral("ALL適用"));
        // "ALL適用" marks the shown lines only.
        f.Button7->click();
        EXPECT_EQ(shown(stock::Mark, 1), stock::kMark);
        EXPECT_EQ(shown(stock::Mark, 2), "");
        f.ComboBox1->pick(0);
        EXPECT_EQ(shown(line::Name, 1), QStringLiteral("分電盤"));
        EXPECT_EQ(shown(line::Name, 2), QStringLiteral("特注制御盤"));
        // Every change of the filter drops the marks, including the one set a moment ago in the
        // filtered view. Marks refer to shown rows, and those rows now hold other lines.
        EXPECT_EQ(shown(stock::Mark, 1), "");
        f.Button3->click();
    });
}

TEST(StockForm, CancelledOpenLeavesBothGrids) {
    Estimate e;
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        f.Button7->click();
        f.CheckBox6->click();
        // The visible rows are compared by count only, because their quantities are expected to
        // change: unchecking the box emptied them and the load brings them back. The source rows
        // have to be identical.
        const auto shownBefore = f.StringGrid1->rows();
        const auto sourceBefore = f.StringGrid2->rows();
        e.app.script.onOpen("");
        f.Button1->click();
        EXPECT_EQ(f.StringGrid2->rows(), sourceBefore);
        EXPECT_EQ(shown(stock::Mark, 1), stock::kMark);
        EXPECT_EQ(shown(line::Name, 2), QStringLiteral("特注制御盤"));
        // The load's first steps ran: the toggle reset and the stock quantities back.
        EXPECT_EQ(f.Button7->caption(), QStringLiteral("ALL適用"));
        EXPECT_TRUE(f.CheckBox6->checked());
        EXPECT_EQ(shown(line::Qty, 1), "3");
        EXPECT_EQ(f.StringGrid1->rowCount(), int(shownBefore.size()));
        f.Button3->click();
    });
}

TEST(StockForm, OpenEstimateTakenInCodeOrder) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    pickAndRegister(e.app, kCable, "30");
    ASSERT_EQ(Form1->st1count, 2);
    Form1->StringGrid1->swapRows(1, 2); // as the input-order view leaves them
    ASSERT_EQ(line1(line::C, 1), "140");
    e.stock([&](TForm4 &f) {
        // Opening the form sorts the estimate itself, not just the copy shown in Form4: row 1 of
        // Form1 was 140 a moment ago.
        EXPECT_EQ(line1(line::C, 1), "101");
        EXPECT_EQ(shown(line::C, 1), "101");
        EXPECT_EQ(shown(line::Name, 2), QStringLiteral("ＶＶＦケーブル"));
        EXPECT_EQ(shown(line::Qty, 2), "30");
        EXPECT_EQ(f.StringGrid2->cell(stock::SourceItem, 2), QStringLiteral("1.電灯設備工事"));
        EXPECT_EQ(f.StringGrid2->cell(stock::QtyBackup, 2), "30");
        EXPECT_EQ(shown(line::Item, 2), "");
        // Title, two lines and one spare row. The same number of lines loaded from a file gives
        // three rows, so do not derive the number of lines from rowCount.
        EXPECT_EQ(f.StringGrid1->rowCount(), 4);
        EXPECT_EQ(shown(10, 0), QStringLiteral("数量"));
        EXPECT_EQ(f.ComboBox1->items(), QStringList({"全項目表示", QStringLiteral("1.電灯設備工事")}));
        // Taking the open estimate into another item adds new lines there.
        f.Button3->click();
    });
    currentItem(2);
    e.stock([&](TForm4 &f) {
        f.Button7->click();
        f.Button2->click();
    });
    // The lines are the same materials, but they belong to item 1 while item 2 is current. The
    // work item is part of the match, so two new lines join the two old ones.
    ASSERT_EQ(Form1->st1count, 4);
    int inItem2 = 0;
    for (int r = 1; r <= 4; ++r)
        if (line1(line::Item, r) == QStringLiteral("2.動力設備工事")) ++inItem2;
    EXPECT_EQ(inItem2, 2);
}

TEST(StockForm, MergeGoesIntoTheMatchedLineWhateverTheOrder) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    pickAndRegister(e.app, kCable, "30");
    // First showing: the stock file.
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        f.Button3->click();
    });
    // Lines out of code order: the panel (No. 1) stands in row 2.
    Form1->StringGrid1->swapRows(1, 2);
    ASSERT_EQ(line1(line::No, 2), "1");
    // A second panel line of the same item (after an edit, say).
    Form1->StringGrid1->setRowCells(3, Form1->StringGrid1->rowCells(2));
    // Quantity, No and input number are made different from the copied line, so that the end of
    // the test can tell which of the two panels took the stock quantity.
    Form1->StringGrid1->setCell(line::Qty, 3, "4");
    Form1->StringGrid1->setCell(line::No, 3, "3");
    Form1->StringGrid1->setCell(line::InputNo, 3, "3");
    kit::lineCount(*Form1, 3);
    // Title, three lines and a spare row, the same shape the form expects after a normal
    // registration.
    Form1->StringGrid1->setRowCount(5);

    e.stock([&](TForm4 &f) {
        EXPECT_EQ(shown(line::Name, 1), QStringLiteral("分電盤")); // still the stock file
        press(stock::Mark, 1);
        f.Button2->click();
    });
    ASSERT_EQ(Form1->st1count, 3);
    const int cable = rowOf(QStringLiteral("ＶＶＦケーブル"));
    EXPECT_EQ(line1(line::Qty, cable), "30");
    EXPECT_EQ(line1(line::Name, cable), QStringLiteral("ＶＶＦケーブル"));
    QStringList quantities;
    // Opening the form may move rows, so the lines are identified by input number. The stock's 3
    // goes to the first panel, 2 + 3 = 5, and the second one keeps its 4.
    for (int r = 1; r <= 3; ++r)
        if (line1(line::Name, r) == QStringLiteral("分電盤"))
            quantities << line1(line::InputNo, r) + ":" + line1(line::Qty, r);
    quantities.sort();
    EXPECT_EQ(quantities, QStringList({"1:5", "3:4"}));
}

TEST(StockForm, WholeViewMergesIntoTheCurrentItem) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    Form1->Button12->click();
    ASSERT_EQ(Form1->Label18->caption(), QStringLiteral("全体表示中(コード順)"));
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        press(stock::Mark, 1);
        f.Button2->click();
    });
    ASSERT_EQ(Form1->st1count, 1);
    EXPECT_EQ(line1(line::Qty, 1), "5");

    // The popup menu's item opens the form while the Stock button is disabled.
    ASSERT_FALSE(Form1->Button89->enabled());
    e.app.script.onModal("TForm4", [](ui::Form &f) {
        static_cast<TForm4 &>(f).Button3->click();
        return ui::mrCancel;
    });
    Form1->N17->click();
    EXPECT_EQ(e.app.script.modalsShown.count("TForm4"), 2);
}

TEST(StockForm, OpeningNeedsACurrentItemAndNoMaterialScreen) {
    {
        // The block ends this App before Estimate brings up its own, as both stand behind the same
        // global forms.
        kit::App app;
        ASSERT_EQ(Form1->Label18->caption(), "");
        Form1->Button89->click(); // the registration screen instead
        EXPECT_TRUE(Form1->GroupBox1->visible());
        EXPECT_EQ(app.script.modalsShown.count("TForm4"), 0);
    }
    Estimate e;
    Form1->Panel9->show();
    Form1->Button89->click();
    EXPECT_EQ(e.app.script.modalsShown.count("TForm4"), 0);
}

TEST(StockForm, NothingMarkedOnlyCloses) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    Form1->Button2->setEnabled(false);
    kit::setUnsaved(*Form1, false);
    // This first showing holds the open estimate's own line, unmarked. Button2 closes the form
    // without merging it into itself and without flagging the estimate as changed.
    e.stock([&](TForm4 &f) {
        f.Button2->click();
        EXPECT_FALSE(f.visible());
    });
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(Form1->kidou, 0);
    EXPECT_FALSE(Form1->Button2->enabled());
}

TEST(StockForm, SizeRules) {
    kit::App app({.screen = {1280, 1024}});
    EXPECT_EQ(Form4->width(), 1280);
    EXPECT_EQ(Form4->height(), 620);
    // The width is held between 1280 and 1495 on this screen: 1600 is cut to 1495, and 1000 is
    // raised to 1280 below.
    Form4->setWidth(1600);
    EXPECT_EQ(Form4->width(), 1495);
    EXPECT_EQ(Form4->height(), Form1->height() - 50);
    EXPECT_EQ(Form4->StringGrid1->width(), Form4->clientWidth() - Form4->StringGrid1->left());
    EXPECT_EQ(Form4->StringGrid2->height(), Form4->clientHeight() - Form4->StringGrid1->top());
    EXPECT_EQ(Form4->Panel1->width(), Form4->StringGrid1->width() - 70);
    EXPECT_EQ(Form4->Panel59->width(), Form4->clientWidth());
    Form4->setWidth(1000);
    EXPECT_EQ(Form4->width(), 1280);
    EXPECT_EQ(Form4->StringGrid1->colWidth(1), 68);
    EXPECT_EQ(Form4->StringGrid1->colWidth(7), 280);
    // Columns of width 0 are hidden but still hold data, so they keep their index and can be read
    // like the others.
    EXPECT_EQ(Form4->StringGrid1->colWidth(0), 0);
    EXPECT_EQ(Form4->StringGrid1->colWidth(21), 0);
}

TEST(StockForm, FailuresChangeNothing) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    Form1->StringGrid7->setCell(WorkItem::UnregisteredNo, 1, "");
    e.stock([&](TForm4 &f) {
        const auto before = f.StringGrid2->rows();
        e.app.script.onOpen(kit::tempDir() + "/missing.kas");
        EXPECT_THROW(f.Button1->click(), txt::FileError);
        EXPECT_EQ(f.StringGrid2->rows(), before);

        e.loadFile(f, "two_items.kas");
        // The second stock line finds a like line whose decimal quantity
        // cannot be summed.
        QStringList like = f.StringGrid1->rowCells(2).mid(0, line::ColumnCount);
        like[line::No] = like[line::InputNo] = "2";
        like[line::Item] = QStringLiteral("1.電灯設備工事");
        like[line::Qty] = "1.5";
        Form1->StringGrid1->setRowCells(2, like);
        kit::lineCount(*Form1, 2);
        f.Button7->click();
        const auto lines = Form1->StringGrid1->rows();
        EXPECT_THROW(f.Button2->click(), txt::ConvertError);
        // Not even the merge of the first stock line was written.
        EXPECT_EQ(Form1->StringGrid1->rows(), lines);
        EXPECT_EQ(line1(line::Qty, 1), "2");
        EXPECT_EQ(Form1->st1count, 2);
        EXPECT_EQ(Form1->StringGrid7->cell(WorkItem::UnregisteredNo, 1), "");
        EXPECT_EQ(shown(stock::Mark, 2), stock::kMark);
        EXPECT_TRUE(f.visible());

        // The guide line follows the pointer.
        f.StringGrid1->userMove(7, 2, 0);
        // The cell centre is relative to the grid, so the grid's own top is added to get the
        // panel's position on the form.
        const int y = f.StringGrid1->cellCenter(7, 2).y();
        EXPECT_EQ(f.Panel1->top(), y + f.StringGrid1->top() + 20);
        f.Button3->click();
    });
}

TEST(StockForm, SheetShownIsRebuiltAfterTheRegister) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    Form1->Button16->click();
    ASSERT_FALSE(Form1->Button16->enabled());
    ASSERT_TRUE(Form1->StringGrid6->visible());
    Form1->sheetBottomRow = 0; // the sheet build raises it
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        press(stock::Mark, 2);
        f.Button2->click();
    });
    EXPECT_GT(Form1->sheetBottomRow, 0); // the sheet was built again
    EXPECT_TRUE(Form1->StringGrid6->visible());
    ASSERT_EQ(Form1->st1count, 2);
    EXPECT_EQ(line1(line::Submitted, rowOf(QStringLiteral("特注制御盤"))), "250000");
}

TEST(StockForm, AQuantityWhoseAmountPassesFifteenDigitsIsRefused) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    const QStringList before = Form1->StringGrid1->rowCells(1);
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        f.Label70->click();
        // 99,999,999,999 panels at 185,000 yen.
        e.keypad("99999999999");
        press(line::Qty, 1);
        EXPECT_EQ(shown(line::Qty, 1), "99999999999");
        e.app.script.answer(QStringLiteral("15桁を超えます"));
        f.Button2->click();
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(shown(stock::Mark, 1), stock::kMark);
        EXPECT_EQ(shown(line::Qty, 1), "99999999999");
    });
    EXPECT_TRUE(e.app.script.shown.last().contains(QStringLiteral("明細 1行目「分電盤」の"))) << e.app.script.shown.last().toStdString();
    EXPECT_EQ(Form1->st1count, 1);
    EXPECT_EQ(Form1->StringGrid1->rowCells(1), before);
    EXPECT_EQ(line1(line::Name, 2), "");
}

// A stock file is read with the open's own checks: a file the open refuses
// (cells it cannot read as numbers, a NUL) is refused with the open's
// message and gives no line, so that the estimate never holds a cell its
// next open would refuse.
TEST(StockForm, AFileTheOpenRefusesGivesNoLine) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    const QStringList good = txt::readLines(stockFile("two_items.kas"));
    const int first = 6 + 29; // the first estimate line
    const QString path = kit::tempDir() + "bad.kas";
    // The values include forms that a lenient number parser would accept: a full-width digit, NaN
    // and hexadecimal. 1e400 is beyond the range of a double, and 1000000000000000 has 16 digits.
    const struct {
        int col;
        const char *value;
        const char *fragment;
    } cases[] = {
        {line::Qty, "１", "'１' は有効な数値ではありません。"},
        {line::Price, "1e400", "'1e400' は有効な数値ではありません。"},
        {line::LabourFactor, "NaN", "'NaN' は有効な数値ではありません。"},
        {line::Qty, "0x10", "'0x10' は有効な数値ではありません。"},
        {line::Price, "1000000000000000", "'1000000000000000' は大きすぎる数値です。"},
        {line::Qty, "3<NUL>", "36行目に NUL 文字 (0x00) があります。"},
    };
    const std::vector<QStringList> lines = Form1->StringGrid1->rows();
    e.stock([&](TForm4 &f) {
        const auto source = f.StringGrid2->rows();
        const auto shownRows = f.StringGrid1->rows();
        for (const auto &c : cases) {
            SCOPED_TRACE(c.value);
            QByteArray bytes;
            for (int k = 0; k < good.size(); ++k) {
                QString t = good[k];
                if (k == first) {
                    QStringList cells = files::kas::cellsOf(t);
                    cells[c.col] = QString::fromUtf8(c.value);
                    t = txt::commaText(cells);
                }
                // The marker is replaced only after the conversion to CP932, because a real NUL
                // inside the const char * value would end the string early.
                bytes += txt::toCp932(t).replace("<NUL>", QByteArray(1, '\0')) + "\r\n";
            }
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            out.close();
            QString opens;
            try {
                // The estimate reader supplies the expected message, so the two checks cannot
                // drift apart unnoticed. If it accepted the file, `opens` would stay empty and the
                // ASSERT below would fail.
                files::readEstimateFile(path);
            } catch (const std::exception &x) {
                opens = QString::fromUtf8(x.what());
            }
            ASSERT_TRUE(opens.contains(QString::fromUtf8(c.fragment))) << opens.toStdString();
            e.app.script.onOpen(path);
            QString told;
            try {
                f.Button1->click();
            } catch (const std::exception &x) {
                told = QString::fromUtf8(x.what());
            }
            EXPECT_EQ(told, opens); // the open's message, the file named
            // Both grids still show what they held before the first case, so a refused file may
            // not clear or partly fill them.
            EXPECT_EQ(f.StringGrid2->rows(), source);
            EXPECT_EQ(f.StringGrid1->rows(), shownRows);
        }
        f.Button3->click();
    });
    EXPECT_EQ(Form1->StringGrid1->rows(), lines);
    EXPECT_EQ(Form1->st1count, 1);
}

// A cell typed into the form that the open would refuse is not registered:
// the register stops before anything is written, naming the cell.
TEST(StockForm, ATypedCellTheOpenRefusesIsNotRegistered) {
    Estimate e;
    pickAndRegister(e.app, kPanel, "2");
    const std::vector<QStringList> lines = Form1->StringGrid1->rows();
    e.stock([&](TForm4 &f) {
        e.loadFile(f, "two_items.kas");
        // Key events reach the focused widget of the active window, so the form is activated
        // before any typing.
        kit::activate(f);
        press(line::Price, 2); // in-place editing on
        f.StringGrid1->setCurrent(line::Price, 2);
        f.StringGrid1->setFocus();
        kit::typeKeys(QStringLiteral("２５００００"));
        kit::pressKey(Qt::Key_Return, "\r");
        // The grid itself accepts full-width digits as typed; the check comes only with the
        // register. This ASSERT makes sure the bad value really is in the cell.
        ASSERT_EQ(shown(line::Price, 2), QStringLiteral("２５００００"));
        press(stock::Mark, 2);
        QString told;
        try {
            f.Button2->click();
        } catch (const txt::ConvertError &x) {
            told = QString::fromUtf8(x.what());
        }
        EXPECT_EQ(told, QStringLiteral("'２５００００' は有効な数値ではありません。\n(明細 2行目 単価)"));
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(shown(stock::Mark, 2), stock::kMark);
        f.Button3->click();
    });
    EXPECT_EQ(Form1->StringGrid1->rows(), lines);
    EXPECT_EQ(Form1->st1count, 1);
}
