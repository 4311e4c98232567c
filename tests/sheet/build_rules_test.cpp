// The sheet build as a function: from lines, work items and typed settings to
// the rows, the totals and what the window is to be told, with nothing of the
// input written.

#include "kit/model/builders.h"
#include "sheet/build.h"
#include "model/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace sheet;

namespace {

// One work item and its lines, built with the settings of a plain estimate.
struct Small {
    model::Rows items{QStringList(WorkItem::Columns)};
    model::Rows lines{QStringList(line::ColumnCount)};
    BuildInput in;

    Small() {
        items.push_back(kit::ItemBuilder().level("1").name("1.電灯").rates("100").code("1"));
        in.settings.totals.treeCount = 1;
        in.settings.totals.taxRate = "10";
        in.settings.totals.rounding = "1000";
        in.settings.rowHeight = "18";
        in.settings.netRate = "100";
        in.titles = QStringList(ColumnCount);
    }
    // A normal line of `qty` at `price` under the item, its amounts priced.
    void add(const QString &name, const QString &qty, const QString &price, const QString &amount) {
        const int n = int(lines.size());
        lines.push_back(kit::LineBuilder()
                            .no(n)
                            .inputNo(n)
                            .item("1.電灯")
                            .code("101", "01")
                            .name(name)
                            .qty(qty)
                            .unit("台")
                            .price(price)
                            .kind(line::kNormal)
                            .compRate("100")
                            .submRate("100")
                            .set(line::CorrQty, qty)
                            .set(line::Compressed, amount)
                            .set(line::SubmUnitPrice, price)
                            .set(line::Submitted, amount));
    }
    BuiltSheet build() {
        lines.resize(lines.size() + 2, QStringList(line::ColumnCount));
        in.lines = &lines;
        in.lineCount = int(lines.size()) - 3;
        in.items = &items;
        return sheet::build(in);
    }
};

QStringList cells(const BuiltSheet &b, int row, std::initializer_list<int> cols) {
    QStringList v;
    for (int c : cols) v << cellAt(b.rows, c, row);
    return v;
}

} // namespace

TEST(SheetBuildFunction, WritesTheRowsAndTellsTheTotalsWithoutWritingItsInput) {
    Small s;
    s.add("分電盤", "2", "10000", "20000");
    s.add("照明", "3", "1500", "4500");
    const model::Rows itemsBefore = s.items;
    const BuiltSheet b = s.build();

    ASSERT_TRUE(b.usable()) << (b.badSetting + b.stopMessage).toStdString();
    EXPECT_EQ(s.items, itemsBefore);
    // The empty quantity and unit of the summary row, to be filled in.
    ASSERT_EQ(b.itemCells.size(), 2u);
    EXPECT_EQ((QStringList{b.itemCells[0].text, b.itemCells[1].text}), (QStringList{"1", kLumpUnit}));
    EXPECT_EQ(b.itemCells[0].row, 1);
    EXPECT_EQ(b.itemCells[0].col, WorkItem::SheetQuantity);
    EXPECT_EQ(b.itemCells[1].col, WorkItem::SheetUnit);

    // Summary row, breakdown, item total, grand total rounded to 1,000 with the tax.
    EXPECT_EQ(cells(b, 1, {C, Name, Qty, Unit, SubmAmount}), (QStringList{"1", "1.電灯", "1", "式", "24500"}));
    EXPECT_EQ(b.summaryEnd, 9);
    EXPECT_EQ(cells(b, 10, {RowKey, Name}), (QStringList{"A1", "1.電灯"}));
    EXPECT_EQ(cells(b, 11, {RowKey, Name, Qty, Price, SubmAmount}),
              (QStringList{"1", "分電盤", "2", "10000", "20000"}));
    EXPECT_EQ(cells(b, 12, {Name, SubmAmount}), (QStringList{"照明", "4500"}));
    EXPECT_EQ(cellAt(b.rows, Name, b.breakdownEnd), kItemTotal);
    EXPECT_EQ(cellAt(b.rows, SubmAmount, b.breakdownEnd), "24500");
    EXPECT_TRUE(b.totals.grandTotalSet);
    EXPECT_EQ(b.totals.grandTotal, 25000);
    EXPECT_TRUE(b.totals.taxSet);
    EXPECT_EQ(b.totals.tax, 2500);
    EXPECT_EQ(cellAt(b.rows, SubmAmount, b.totals.totalRow), "25000");
    EXPECT_FALSE(b.annotationMet);
    EXPECT_FALSE(b.totals.roundingReset);
}

TEST(SheetBuildFunction, TellsWhatStopsOrRefusesTheSheet) {
    {
        // A figure of 16 digits: built to its end, then refused.
        Small s;
        s.add("大", "1", "1234567890123456", "1234567890123456");
        const BuiltSheet b = s.build();
        EXPECT_TRUE(b.ranThrough());
        ASSERT_TRUE(b.beyond);
        EXPECT_FALSE(b.usable());
        // The first such figure from the top: the item's amount on its summary row.
        EXPECT_EQ(b.beyond->row, 1);
        EXPECT_EQ(b.beyond->col, CompAmount);
        EXPECT_TRUE(b.beyondMessage.contains("1.電灯")) << b.beyondMessage.toStdString();
    }
    {
        // A line's cost that is no number stops the breakdown; what was written stays told.
        Small s;
        s.add("分電盤", "1", "100", "100");
        s.lines.back()[line::Labour] = "x";
        const BuiltSheet b = s.build();
        EXPECT_FALSE(b.ranThrough());
        EXPECT_FALSE(b.stopMessage.isEmpty());
        EXPECT_TRUE(b.summaryWritten);
        EXPECT_EQ(b.itemCells.size(), 2u);
        EXPECT_FALSE(b.totals.grandTotalSet);
    }
    {
        // A step that is no number: nothing built, the setting named.
        Small s;
        s.add("分電盤", "1", "100", "100");
        s.in.settings.totals.rounding = "abc";
        const BuiltSheet b = s.build();
        EXPECT_FALSE(b.badSetting.isEmpty());
        EXPECT_TRUE(b.rows.empty());
        EXPECT_TRUE(b.itemCells.empty());
    }
    {
        // A step put back to "丸め自動" is told for the window to show.
        Small s;
        s.add("分電盤", "1", "100", "100");
        s.in.settings.totals.rounding = "0";
        EXPECT_TRUE(s.build().totals.roundingReset);
    }
}

TEST(SheetBuildFunction, AnAnnotationLineTurnsTheClassDisplayOff) {
    Small s;
    s.in.options.classShown = true;
    s.add("分電盤", "1", "100", "100");
    s.lines.back()[line::ConstClass] = "天井";
    s.add("※注記", "", "", "");
    s.lines.back()[line::Kind] = line::kAnnotation;
    s.add("照明", "1", "100", "100");
    s.lines.back()[line::ConstClass] = "天井";
    const BuiltSheet b = s.build();
    ASSERT_TRUE(b.usable()) << (b.badSetting + b.stopMessage).toStdString();
    EXPECT_TRUE(b.annotationMet);
    // The class shows on the rows before the annotation, not after it.
    EXPECT_TRUE(cellAt(b.rows, Spec, 11).text().contains("<天井>"));
    EXPECT_EQ(cellAt(b.rows, Name, 12), "※注記");
    EXPECT_FALSE(cellAt(b.rows, Spec, 13).text().contains("<天井>"));
}

TEST(SheetBuildFunction, FiguresTheSameInAnyOrderOfTheLines) {
    struct Case {
        const char *what;
        std::function<void(Small &)> change;
        bool same;
    };
    const std::vector<Case> cases = {
        {"whole amounts", [](Small &) {}, true},
        {"an amount with a fraction", [](Small &s) { s.lines[2][line::Labour] = "12.5"; }, false},
        {"rows of one name, one of labour",
         [](Small &s) {
             s.lines[1][line::Name] = "照明";
             s.lines[2][line::C] = kCodeLabour;
         },
         false},
        {"rows of one name, both of labour",
         [](Small &s) {
             for (int r : {1, 2}) {
                 s.lines[size_t(r)][line::Name] = "照明";
                 s.lines[size_t(r)][line::C] = kCodeLabour;
             }
         },
         true},
    };
    for (const Case &c : cases) {
        Small s;
        s.add("分電盤", "2", "10000", "20000");
        s.add("照明", "3", "1500", "4500");
        c.change(s);
        const BuiltSheet b = s.build();
        ASSERT_TRUE(b.ranThrough()) << c.what;
        EXPECT_EQ(sameFiguresInAnyOrder(b, s.lines, s.in.lineCount), c.same) << c.what;
    }
}

TEST(SheetRows, ACopyOfTheSheetKeepsItsCellsWhenTheOtherIsWritten) {
    Rows a = rowsOf({QStringList{"0", "1", "2"}, QStringList{"a", "b"}});
    Rows b = a;
    writeCell(b, 1, 1, "B");
    RowWriter(b, 0).set(0, QStringLiteral("Z"));
    writeCell(b, 2, 3, "new"); // grows the copy
    EXPECT_EQ(textsOf(a), (std::vector<QStringList>{{"0", "1", "2"}, {"a", "b"}}));
    EXPECT_EQ(textAt(b, 1, 1), "B");
    EXPECT_EQ(textAt(b, 0, 0), "Z");
    EXPECT_EQ(textAt(b, 2, 3), "new");
    EXPECT_EQ(b.size(), 4u);
    EXPECT_EQ(b[2].size(), 0);
    EXPECT_EQ(b[3].size(), ColumnCount);
}

TEST(SheetRows, RowsClosedUpKeepTheirOrderAndTheSheetItsLength) {
    struct Case {
        std::vector<bool> gone;
        QString left; // the first cells of the rows after, "." for an empty row
    };
    const Case cases[] = {
        {{}, "abcdefgh"},
        {{false, true}, "acdefgh."},
        {{true, true, true, true, true, true, true, true}, "........"},
        {{false, true, false, true, false, false, false, false, true}, "acefgh.."}, // a mark beyond the rows: none
        {{true, false, false, false, false, false, false, true}, "bcdefg.."},
    };
    for (const Case &c : cases) {
        Rows s;
        for (const char *t : {"a", "b", "c", "d", "e", "f", "g", "h"}) s.push_back(Row({Cell(t), Cell("x")}));
        s.closeUp(c.gone);
        QString left;
        for (const Row &r : s) left += r.isEmpty() || r[0].isEmpty() ? QStringLiteral(".") : r[0].text();
        EXPECT_EQ(left, c.left);
        for (const Row &r : s)
            if (!r.isEmpty() && !r[0].isEmpty()) EXPECT_EQ(r[1], "x");
    }
}
