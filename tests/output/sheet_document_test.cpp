// The estimate sheet belongs to the open estimate: StringGrid6 shows the
// document's rows, and the workbook and the print take the sheet from the
// document, also after an edit typed on the sheet and its rebuild; the rows
// follow the grid's row counts through every rebuild.

#include "kit/estimate.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "output/excel_form1.h"
#include "output/printjob_form1.h"
#include "sheet/rows.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using namespace sheet;

// `n` lines in one work item, the sheet built.
void estimate(TForm1 &f, int n) {
    std::vector<kit::Line> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back({.item = "1.電灯設備",
                         .name = QStringLiteral("器具%1").arg(i),
                         .price = "2500",
                         .unit = "台",
                         .C = QString::number(101 + i),
                         .qty = "4"});
    if (f.tree_count == 0) kit::items(f, {"1.電灯設備"});
    kit::lines(f, lines);
    kit::current(f, "1.電灯設備", 1);
    f.Button11->click();
    f.Button16->click();
    ASSERT_FALSE(f.sheetFailed);
}

// The grid shows the document's rows, every row as wide as the grid.
void expectShown(const TForm1 &f) {
    EXPECT_TRUE(f.StringGrid6->showsRows());
    ASSERT_EQ(int(f.doc.sheet().rows.size()), f.StringGrid6->rowCount());
    for (int r = 0; r < f.StringGrid6->rowCount(); ++r) {
        ASSERT_EQ(f.doc.sheet().rows[size_t(r)].size(), f.StringGrid6->colCount()) << r;
        ASSERT_EQ(f.doc.sheet().rows[size_t(r)], f.StringGrid6->rowCells(r)) << r;
    }
}

} // namespace

TEST(SheetDocument, AQuantityTypedOnTheSheetReachesTheWorkbookAndThePrint) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f, 2);
    expectShown(f);
    ASSERT_EQ(f.StringGrid6->cell(Qty, 1), "1");
    const double before = f.doc.sheet().grandTotal;
    ASSERT_GT(before, 0);

    // The work item's quantity, typed on the keypad that the double-click opens.
    app.script.onModal("TForm3", [](ui::Form &keypad) {
        kit::activate(keypad);
        Form3->Edit1->setFocus();
        kit::typeKeys("3");
        Form3->Button14->click();
        return ui::mrOk;
    });
    f.StringGrid6->userDoubleClick(Qty, 1);
    app.script.verifyDone();
    expectShown(f);
    EXPECT_EQ(f.doc.sheet().rows[1][Qty], "3");
    EXPECT_GT(f.sougoukei, before);

    const out::EstimateBookInput book = out::estimateSnapshot(f);
    const out::PrintInput print = out::printInput(f, {});
    for (const auto *sheet : {&book.sheet, &print.sheet}) EXPECT_EQ(sheet::textsOf(*sheet), f.StringGrid6->rows());
    EXPECT_EQ(book.sheet[1][Qty], "3");
    EXPECT_EQ(book.irow1, f.irow1);
    EXPECT_EQ(print.irow2, f.irow2);
    EXPECT_EQ(book.sougoukei, f.sougoukei);
    EXPECT_EQ(print.sougoukei, f.sougoukei);
    EXPECT_EQ(print.syouhizeigaku, f.syouhizeigaku);
    EXPECT_GT(f.irow2, f.irow1);
}

TEST(SheetDocument, TheRowsFollowTheGridThroughRebuilds) {
    kit::App app;
    TForm1 &f = *Form1;
    expectShown(f); // the designed rows, before any build
    // A sheet longer than the grid, then shorter again, then a row count set
    // on the grid.
    for (int n : {1, 60, 2}) {
        SCOPED_TRACE(n);
        estimate(f, n);
        expectShown(f);
        EXPECT_EQ(f.doc.sheet().rows[size_t(f.irow2)][Name].isEmpty(), false);
        EXPECT_GT(f.irow2, n);
    }
    const int shown = f.StringGrid6->rowCount();
    f.StringGrid6->setRowCount(shown + 7);
    expectShown(f);
    f.StringGrid6->setRowCount(3);
    expectShown(f);
    EXPECT_EQ(f.doc.sheet().rows.size(), 3u);
}
