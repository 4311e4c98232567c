// Final pass of the sheet: grand total, end markers, placeholder rows,
// client-supplied display and the NET menu captions.

#include "kit/document.h"
#include "kit/kit.h"
#include "kit/sheet.h"
#include "sheet/finalpass.h"
#include "kit/estimate.h"

#include <gtest/gtest.h>

using namespace sheet;

namespace {

// Summary: item row 1, grand total row 3 (irow1 4); breakdown of two items
// from row 5 with placeholders.
Rows builtSheet(const QString &grandTotal) {
    Rows s = kit::blankSheet(20);
    writeCell(s, Name, 1, "1.電灯");
    writeCell(s, Name, 3, kGrandTotal);
    writeCell(s, SubmAmount, 3, grandTotal);
    writeCell(s, Name, 5, "1.電灯");
    writeCell(s, RowKey, 5, "A1");
    writeCell(s, Name, 6, "VVF");
    writeCell(s, C, 6, "159");
    writeCell(s, Name, 7, kPlaceholder);
    writeCell(s, Name, 9, kPlaceholder);
    writeCell(s, Name, 10, kItemTotal);
    writeCell(s, Name, 13, "2.動力");
    writeCell(s, RowKey, 13, "A2");
    writeCell(s, Serial, 13, kEndMarkHeading);
    writeCell(s, Name, 14, "CV");
    writeCell(s, C, 14, "159");
    writeCell(s, Name, 15, kPlaceholder);
    writeCell(s, Name, 16, kItemTotal);
    writeCell(s, Serial, 16, kEndMarkTotal);
    return s;
}

FinalPassIn input(bool clientSupplied = false, const QString &rate = "100") {
    FinalPassIn in;
    in.treeCount = 1;
    in.summaryEnd = 4;
    in.clientSupplied = clientSupplied;
    in.netRate = rate;
    return in;
}

} // namespace

TEST(FinalPass, TakesTheGrandTotalAndRemovesMarkersAndPlaceholders) {
    Rows s = builtSheet("1234567");
    FinalPassOut out;
    out.grandTotal = 5;
    finalPass(s, input(), out);
    EXPECT_EQ(out.grandTotal, 1234567);
    EXPECT_EQ(out.invoiceAmount, "1234567");
    ASSERT_EQ(s.size(), 20u);
    for (int r = 0; r < 20; ++r) {
        EXPECT_NE(cellAt(s, Name, r), kPlaceholder) << r;
        EXPECT_NE(cellAt(s, Serial, r), kEndMarkHeading) << r;
        EXPECT_NE(cellAt(s, Serial, r), kEndMarkTotal) << r;
    }
    // Two placeholders of the first item gone: the second heading moved up two rows.
    EXPECT_EQ(out.lastHeadingRow, 11);
    EXPECT_EQ(cellAt(s, RowKey, 11), "A2");
    EXPECT_EQ(cellAt(s, Name, 7), ""); // the empty row between the placeholders
    EXPECT_EQ(cellAt(s, Name, 8), kItemTotal);
    EXPECT_EQ(cellAt(s, Name, 12), "CV");
    EXPECT_EQ(cellAt(s, Name, 13), kItemTotal); // the placeholder above it removed
    EXPECT_EQ(sheet::textsOf(s[19]).join(""), "");
    EXPECT_EQ(s[19].size(), ColumnCount);
}

TEST(FinalPass, AFailurePartWayLosesNoRowAndLeavesTheRestAsItWas) {
    // A grand-total row whose amount reads as no number, below the first
    // item's placeholders and above the second's.
    Rows s = builtSheet("1234567");
    writeCell(s, Name, 11, kGrandTotal);
    writeCell(s, SubmAmount, 11, "x");
    FinalPassOut out;
    EXPECT_ANY_THROW(finalPass(s, input(), out));
    ASSERT_EQ(s.size(), 20u);
    // The placeholders above it gone, every row below it moved up behind it.
    const std::vector<std::pair<int, QString>> names = {
        {5, "1.電灯"}, {6, "VVF"}, {7, ""}, {8, kItemTotal}, {9, kGrandTotal}, {10, ""},
        {11, "2.動力"}, {12, "CV"}, {13, kPlaceholder}, {14, kItemTotal}, {18, ""}, {19, ""}};
    for (const auto &[row, name] : names) EXPECT_EQ(cellAt(s, Name, row), name) << row;
    EXPECT_EQ(cellAt(s, SubmAmount, 9), "x");
    // The rows below it not yet read: their markers stand.
    EXPECT_EQ(cellAt(s, Serial, 11), kEndMarkHeading);
    EXPECT_EQ(cellAt(s, Serial, 14), kEndMarkTotal);
    EXPECT_EQ(s[19].size(), ColumnCount);
}

TEST(FinalPass, ABlankOrFractionalGrandTotal) {
    Rows blank = builtSheet(" ");
    FinalPassOut out;
    out.grandTotal = 777;
    finalPass(blank, input(), out);
    EXPECT_EQ(out.invoiceAmount, " ");
    EXPECT_EQ(out.grandTotal, 777);
    EXPECT_EQ(out.net1Caption, "NET提示金額 \\777- をクリップボードへコピー"); // 800 capped at the total

    // A total with a decimal part (typed amounts under 手動計算) is taken as
    // it stands, and the pass goes on to the markers and the captions.
    Rows frac = builtSheet("1234567.5");
    FinalPassOut out2;
    out2.grandTotal = 5;
    out2.net1Caption = "before";
    finalPass(frac, input(), out2);
    EXPECT_EQ(out2.invoiceAmount, "1234567.5");
    EXPECT_EQ(out2.grandTotal, 1234567.5);
    EXPECT_EQ(cellAt(frac, Name, 7), "");
    EXPECT_EQ(cellAt(frac, Serial, 11), "");
    EXPECT_EQ(out2.lastHeadingRow, 11);
    EXPECT_EQ(out2.net1Caption, "NET提示金額 \\1,230,000- をクリップボードへコピー");
}

TEST(FinalPass, ClientSuppliedDisplay) {
    Rows s = builtSheet("1000");
    auto line = [&](int r, const QString &code, const QString &remark) {
        writeCell(s, C, r, code);
        writeCell(s, SubmUnitPrice, r, "50");
        writeCell(s, SubmAmount, r, "100");
        writeCell(s, Remark, r, remark);
    };
    line(6, "159", "");
    line(8, "301", ""); // the empty row between the placeholders: labour
    line(14, "140", "撤去");
    line(1, "159", ""); // summary region above irow1: untouched
    FinalPassOut out;
    finalPass(s, input(true), out);
    EXPECT_EQ(cellAt(s, SubmUnitPrice, 6), "");
    EXPECT_EQ(cellAt(s, SubmAmount, 6), "");
    EXPECT_EQ(cellAt(s, Remark, 6), kClientSupplied);
    EXPECT_EQ(cellAt(s, SubmAmount, 7), "100"); // labour row (moved up one)
    EXPECT_EQ(cellAt(s, Remark, 7), "");
    EXPECT_EQ(cellAt(s, Remark, 12), "撤去");
    EXPECT_EQ(cellAt(s, SubmAmount, 12), "100");
    EXPECT_EQ(cellAt(s, SubmAmount, 1), "100");
    EXPECT_EQ(cellAt(s, Remark, 5), "");         // heading: no code
    EXPECT_EQ(cellAt(s, SubmAmount, 3), "1000"); // grand total
}

TEST(FinalPass, NetCaptions) {
    struct Case {
        double total;
        QString rate;
        QString amount;
    };
    const Case cases[] = {
        {1234567, "100", "1,230,000"}, {123456, "95", "120,000"},  {50000, "120", "50,000"},
        {100, "100", "100"},           {125000, "100", "125,000"}, {0, "100", "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(net1CaptionFor(c.total, c.rate), "NET提示金額 \\" + c.amount + "- をクリップボードへコピー")
            << c.total << " " << c.rate.toStdString();
    }
    EXPECT_EQ(net2CaptionFor("85"), "NET提示率 85% を変更する");
    EXPECT_ANY_THROW(net1CaptionFor(1000, ""));
}

TEST(FinalPass, Button84HandsOnTheTotalsAndCaptions) {
    kit::App app;
    TForm1 &f = *Form1;
    auto *net1 = f.findAs<ui::MenuItem>("NET1");
    auto *net2 = f.findAs<ui::MenuItem>("NET2");
    kit::itemCount(f, 1);
    kit::editSheet(f, [](est::Sheet &s) { s.summaryEnd = 4; });
    f.StringGrid6->setRowCount(20);
    kit::sheetRows(f, builtSheet("1234567"));
    f.Edit56->setText("85");
    f.Button84->click();
    EXPECT_EQ(f.sougoukei, 1234567);
    EXPECT_EQ(f.Edit55->text(), "1234567");
    EXPECT_EQ(f.sheetBottomRow, 11);
    EXPECT_EQ(f.StringGrid6->cell(Name, 7), "");
    if (net1 && net2) {
        EXPECT_EQ(net1->caption(), "NET提示金額 \\1,050,000- をクリップボードへコピー");
        EXPECT_EQ(net2->caption(), "NET提示率 85% を変更する");
    }

    // A NET rate that is no number: the sheet is finished, the captions stay.
    kit::sheetRows(f, builtSheet("2000"));
    f.Edit56->setText("");
    f.Button84->click();
    EXPECT_EQ(f.sougoukei, 2000);
    EXPECT_EQ(f.Edit55->text(), "2000");
    EXPECT_EQ(f.StringGrid6->cell(Name, 7), "");
    if (net1) EXPECT_EQ(net1->caption(), "NET提示金額 \\1,050,000- をクリップボードへコピー");
    EXPECT_TRUE(app.script.errors.isEmpty());
}


TEST(FinalPass, TheSheetBuildRunsTheLaterPasses) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a", .qty = "2"}, {.item = "1.A", .name = "a", .qty = "3"}});
    kit::current(f, "1.A", 1);
    f.Button11->click();
    f.Button16->click();
    ASSERT_TRUE(f.StringGrid6->visible());
    const Rows &s = f.doc.sheet().rows;
    const int total = findRow(s, Name, kGrandTotal);
    ASSERT_GT(total, 0);
    EXPECT_EQ(f.Edit55->text(), cellAt(s, SubmAmount, total));
    EXPECT_EQ(f.sougoukei, cellAt(s, SubmAmount, total).text().toDouble());
    EXPECT_EQ(cellAt(s, RowKey, 1), "A1"); // the roll-up tagged the summary row
    const int merged = findRow(s, Name, "a");
    ASSERT_GT(merged, 0);
    EXPECT_EQ(cellAt(s, MergeMark, merged), "*");
    EXPECT_EQ(cellAt(s, Qty, merged), "5");
    EXPECT_EQ(f.pagisu, 1);
    int heading = -1; // the last (only) item's heading in the breakdown
    for (int r = f.irow1 + 1; r < int(s.size()) && heading < 0; ++r)
        if (cellAt(s, RowKey, r) == "A1") heading = r;
    EXPECT_EQ(f.sheetBottomRow, heading);
    for (int r = 0; r < int(s.size()); ++r) {
        EXPECT_NE(cellAt(s, Name, r), kPlaceholder);
        EXPECT_NE(cellAt(s, Serial, r), kEndMarkHeading);
    }
}
