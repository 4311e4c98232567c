// The line entry register as rules: the change it returns for a new line, a
// merge into a like line, the pass-on to like lines of other work items, the
// serial counter and the corrected quantity of the sheet; and the changes of
// the apply step that the line views build.

#include "catalog/register.h"
#include "kit/model/builders.h"
#include "model/change.h"
#include "model/workitems.h"

#include <gtest/gtest.h>

using namespace line;

namespace {

using Rows = std::vector<QStringList>;

// Only number, item, name, quantity and price vary. Code, serial, unit and kind are fixed, so two
// rows with the same name count as like lines even when they belong to different items.
QStringList lineRow(int no, const QString &item, const QString &name, const QString &qty, const QString &price) {
    return kit::LineBuilder()
        .no(no)
        .item(item)
        .code("101", "01")
        .serial("0000")
        .name(name)
        .qty(qty)
        .unit("面")
        .price(price)
        .kind(kNormal)
        .labourFactor("2.5")
        .inputNo(no);
}

// An estimate with two work items and one 分電盤 line in each, plus an entry for the same material in
// item 1 with quantity 3 and the new price 1200. Tests change single fields to leave this merging
// case. est points at the fixture's own vectors, so a copied Fixture would still refer to the
// original's rows.
struct Fixture {
    // Row 0 of both tables is an empty header row, so indices equal grid rows and the first line
    // or item is at 1.
    Rows lines{QStringList(ColumnCount)};
    Rows items{QStringList(WorkItem::Columns)};
    reg::Entry entry;
    reg::Estimate est;

    Fixture() {
        // The items get the codes 11 and 12, so a written item code shows which item it came from.
        for (int i = 1; i <= 2; ++i)
            items.push_back(
                kit::ItemBuilder().name(QString::number(i) + ".工事" + QString::number(i)).code(QString::number(10 + i)));
        lines.push_back(lineRow(1, "1.工事1", "分電盤", "2", "1000"));
        lines.push_back(lineRow(2, "2.工事2", "分電盤", "4", "1000"));
        lines.push_back(QStringList(ColumnCount));
        QStringList &f = entry.form;
        f[C] = "101";
        f[O] = "01";
        f[Serial] = "0000";
        f[Name] = "分電盤";
        f[Qty] = "3";
        f[Unit] = "面";
        f[Price] = "1200";
        f[Kind] = kNormal;
        f[LabourFactor] = "2.5";
        entry.item = "1.工事1";
        entry.inputNo = "0";
        entry.itemRow = "1";
        entry.insert = true;
        est.lines = &lines;
        est.count = 2;
        // Four rows: the header, two lines and an empty spare one. The number is taken once here,
        // so a test that adds rows later has to set it again.
        est.gridRows = int(lines.size());
        est.items = &items;
        est.treeCount = 2;
        est.nodrow = 1;
    }
    // The text a change writes last into a line cell, or nothing.
    static std::optional<QString> written(const est::Change &c, int col, int row) {
        // Having no value means the change leaves the cell alone, which differs from a write of
        // empty text.
        std::optional<QString> out;
        for (const est::CellWrite &w : c.lines)
            if (w.col == col && w.row == row) out = w.text;
        return out;
    }
};

} // namespace

TEST(RegisterRules, MergeIntoTheLikeLineOfTheItemAndPassOnToOtherItems) {
    Fixture fx;
    ASSERT_EQ(reg::likeLineOfItem(fx.entry, fx.est), 1);
    const reg::Registered r = reg::lines(fx.entry, fx.est);
    EXPECT_EQ(r.target, 1);
    EXPECT_EQ(Fixture::written(r.change, Qty, 1), "5");         // 2 + 3
    EXPECT_EQ(Fixture::written(r.change, No, 1), std::nullopt); // keeps its number
    EXPECT_EQ(Fixture::written(r.change, InputNo, 1), "1");
    EXPECT_EQ(Fixture::written(r.change, ItemCode, 1), "11");
    // The like line of the other item takes the new price, not the quantity.
    EXPECT_EQ(Fixture::written(r.change, Price, 2), "1200");
    EXPECT_EQ(Fixture::written(r.change, Qty, 2), std::nullopt);
    // A merge adds no line, so the count stays at 2.
    EXPECT_EQ(r.change.lineCount, 2);
    EXPECT_TRUE(r.change.marksUnsaved);
    EXPECT_EQ(r.after.save, est::SaveButton::Enable); // row 1
    EXPECT_EQ(r.after.recalc, est::Recalc::Always);
    EXPECT_TRUE(r.after.recalcLast);
    EXPECT_TRUE(r.change.items.empty()); // a catalogue serial counts nothing
    // The rule wrote nothing itself.
    EXPECT_EQ(fx.lines[1][Qty], "2");
}

TEST(RegisterRules, NewLineCountsTheSerialAndGrowsTheGrid) {
    Fixture fx;
    // Another name means no like line, so the entry goes to the row after the last, count + 1 = 3.
    // A blank submission rate is filled with 100.
    fx.entry.form[Name] = "照明器具";
    fx.entry.form[Serial] = "0012";
    fx.entry.form[Unit] = kLumpSum; // nothing passed on
    fx.entry.form[SubmRate] = " ";
    fx.items[1][WorkItem::UnregisteredNo] = "4";
    const reg::Registered r = reg::lines(fx.entry, fx.est);
    EXPECT_EQ(r.target, 3);
    EXPECT_EQ(Fixture::written(r.change, No, 3), "3");
    EXPECT_EQ(Fixture::written(r.change, InputNo, 3), "3");
    EXPECT_EQ(Fixture::written(r.change, SubmRate, 3), "100");
    EXPECT_EQ(Fixture::written(r.change, Price, 2), std::nullopt);
    EXPECT_EQ(r.change.lineCount, 3);
    EXPECT_EQ(r.change.lineGridRows, 5); // row 3 exists; an insert above row 2 adds one
    EXPECT_EQ(r.after.save, est::SaveButton::Keep);
    ASSERT_EQ(r.change.items.size(), 1u);
    // A serial other than 0000 moves the item's counter on, here from 4 to 5. The write reads
    // column, row, text, and the row is the entry's item.
    EXPECT_EQ(r.change.items[0], (est::CellWrite{WorkItem::UnregisteredNo, 1, "5"}));
}

TEST(RegisterRules, EditAndEarthworkNeverMergeAndTheSheetQuantityIsCorrected) {
    Fixture fx;
    fx.entry.insert = false;
    fx.entry.edit = true;
    fx.entry.editRow = 2;
    EXPECT_EQ(reg::likeLineOfItem(fx.entry, fx.est), std::nullopt);
    fx.est.sheetShown = true;
    fx.entry.form[Qty] = "10";
    fx.entry.form[SupplyRate] = "110";
    const reg::Registered r = reg::lines(fx.entry, fx.est);
    EXPECT_EQ(r.target, 2);
    // With the sheet shown, the quantity typed already includes the supply rate of 110 percent, so
    // it is divided out: 10 / 1.1 = 9.09, stored as 9.
    EXPECT_EQ(Fixture::written(r.change, Qty, 2), "9"); // 10 / 1.1 rounded
    EXPECT_EQ(r.change.lineCount, 2);
    EXPECT_FALSE(r.after.rebuildItemView);
    EXPECT_TRUE(r.after.rebuildSheet);

    Fixture ew;
    ew.entry.form[C] = "302";
    // mayMerge is asked directly, because no line of the fixture has code 302 and the entry would
    // get a new row in either case.
    EXPECT_FALSE(reg::mayMerge(ew.entry));
    EXPECT_EQ(reg::lines(ew.entry, ew.est).target, 3);
}

TEST(RegisterRules, RatesGoToTheItemsOfTheCostRow) {
    EXPECT_EQ(reg::rateRow("労 務 費", "労 務 費"), reg::RateRow::Labour);
    EXPECT_EQ(reg::rateRow("天井開口費", "労務"), reg::RateRow::Ceiling);
    EXPECT_EQ(reg::rateRow("その他", "労務"), std::nullopt);
    // Only the items listed are written, so item 2 is left out. The vectors are compared in order:
    // item by item, the compression rate before the submission rate.
    const reg::RatesWritten w = reg::rates(reg::RateRow::Consumables, "90", "80", {1, 3}, true, false);
    const est::Change &c = w.change;
    const std::vector<est::CellWrite> want = {{WorkItem::ConsumablesCompress, 1, "90"},
                                              {WorkItem::ConsumablesSubmit, 1, "80"},
                                              {WorkItem::ConsumablesCompress, 3, "90"},
                                              {WorkItem::ConsumablesSubmit, 3, "80"}};
    EXPECT_EQ(c.items, want);
    EXPECT_FALSE(c.marksUnsaved);
    EXPECT_TRUE(w.after.rebuildItemView);
    EXPECT_FALSE(w.after.rebuildSheet);

    // Another row's name writes nothing, but the sheet is rebuilt and the
    // lines repriced all the same.
    const reg::RatesWritten none = reg::rates(std::nullopt, "", "", {1}, false, true);
    EXPECT_TRUE(none.change.items.empty());
    EXPECT_TRUE(none.after.rebuildSheet);
    EXPECT_EQ(none.after.recalc, est::Recalc::Always);
}

TEST(ChangeRules, LineDeletionAndCellChanges) {
    // Removing row 2 of three lines takes one row from the grid, 5 to 4. Only when the single
    // remaining line goes is the save button disabled, as in the last case.
    est::Change d = est::lineDeletion(2, 3, 5);
    EXPECT_EQ(d.removedLines, std::vector<int>{2});
    EXPECT_EQ(d.lineGridRows, 4);
    EXPECT_EQ(est::lineDeletionAfter(d).save, est::SaveButton::Keep);
    EXPECT_EQ(est::lineDeletionAfter(d).recalc, est::Recalc::Never);
    EXPECT_EQ(est::lineDeletionAfter(est::lineDeletion(1, 1, 3)).save, est::SaveButton::Disable);

    Rows before(3, QStringList{"a", "b", "c"}), after = before;
    after[2][1] = "x";
    after[2][2] = "y";
    // Two of the three cells in row 2 differ, and each gives one write of column, row and new
    // text; the unchanged "a" gives none.
    const est::Change c = est::cellChanges(before, after, 2);
    const std::vector<est::CellWrite> want = {{1, 2, "x"}, {2, 2, "y"}};
    EXPECT_EQ(c.lines, want);
}
