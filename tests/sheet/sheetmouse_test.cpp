// The mouse on the estimate sheet: the remembered cells, the current work
// item from a press, the popup on a right release, the batch rate edit by a
// left drag down a rate column, and the painting of the cells.

#include "kit/document.h"
#include "kit/kit.h"
#include "sheet/sheetmouse.h"
#include "kit/estimate.h"
#include "kit/keys.h"
#include "kit/sheet.h"

#include <QPaintEvent>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace line;

namespace {

void drag(TForm1 &f, int c1, int r1, int c2, int r2) {
    f.StringGrid6->userPress(ui::MouseButton::Left, c1, r1);
    f.StringGrid6->userRelease(ui::MouseButton::Left, c2, r2);
}

QTableView *sheetView(TForm1 &f) { return qobject_cast<QTableView *>(f.StringGrid6->widget()); }

// A cell of the shown sheet in its view's viewport.
QRect cellOnScreen(TForm1 &f, int col, int row) {
    QTableView *v = sheetView(f);
    return v->visualRect(v->model()->index(row - 1, col));
}

// The pixels of a cell's text as the sheet paints it: those inside the cell,
// clear of its focus frame, that differ from the white of the sheet.
int inkOf(TForm1 &f, int col, int row) {
    const QRect r = cellOnScreen(f, col, row).adjusted(4, 4, -4, -4);
    const QImage img = sheetView(f)->viewport()->grab().toImage();
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ink += img.pixelColor(x, y) != QColor(Qt::white);
    return ink;
}

// The parts of a widget painted since the watch began (or was cleared).
struct PaintWatch : QObject {
    explicit PaintWatch(QWidget *w) { w->installEventFilter(this); }
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

} // namespace

TEST(SheetMouse, PressAndReleaseRememberTheCells) {
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid6->setRowCount(50);
    f.StringGrid6->show();
    drag(f, 7, 10, 8, 12);
    EXPECT_EQ((std::vector<int>{f.nx6, f.ny6, f.ux6, f.uy6, f.ux6b, f.uy6b, f.sx6, f.sy6, f.ply6}),
              (std::vector<int>{7, 10, 8, 12, 8, 12, 8, 12, 12}));

    // A right release keeps the press and the left-release cells.
    app.script.onPopup("");
    f.nx6 = 17, f.ny6 = 10;
    f.StringGrid6->userRelease(ui::MouseButton::Right, 13, 14);
    EXPECT_EQ((std::vector<int>{f.nx6, f.ny6, f.ux6, f.uy6, f.ux6b, f.uy6b, f.sx6, f.sy6}),
              (std::vector<int>{17, 10, 13, 14, 8, 12, 13, 14}));
    EXPECT_TRUE(f.N41->enabled());

    // A sum needs an amount column and two rows.
    EXPECT_FALSE(sheetmouse::sumEnabled(15, 10, 14));
    EXPECT_FALSE(sheetmouse::sumEnabled(20, 14, 14));
    EXPECT_TRUE(sheetmouse::sumEnabled(11, 3, 14));
}

TEST(SheetMouse, PressMakesTheRowsWorkItemCurrent) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B", "3.C"});
    f.StringGrid7->setCell(0, 2, "2");
    f.StringGrid6->setRowCount(50);
    f.StringGrid6->show();
    kit::sheetRow(f, 20, {{7, "x"}, {23, "2.B"}});
    kit::sheetRow(f, 21, {{7, "y"}});
    f.StringGrid6->userPress(ui::MouseButton::Left, 7, 20);
    EXPECT_EQ(f.koumokumei, "2.B");
    EXPECT_EQ(f.Label18->caption(), "2.B");
    EXPECT_EQ(f.nodrow, 2);
    EXPECT_EQ(f.StringGrid7->row(), 2);
    EXPECT_EQ(f.StringGrid7->col(), 2);
    // A row without an item link leaves the current item.
    f.StringGrid6->userPress(ui::MouseButton::Left, 7, 21);
    EXPECT_EQ(f.koumokumei, "2.B");
    EXPECT_EQ(f.nodrow, 2);
}

TEST(SheetMouse, DragDownARateColumnGivesTheRateToTheLinesAndTheirLikeLines) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    // Codes from 150 on: no step rounding and no copper base rewrite the rates.
    // The three "a" lines are like lines, the third a lump sum; "s" is a lump
    // sum that is dragged itself.
    kit::lines(f, {{.item = "1.A", .name = "b", .C = "152"},
                   {.item = "1.A", .name = "a", .C = "150"},
                   {.item = "1.A", .name = "s", .unit = "式", .C = "153"},
                   {.item = "1.A", .name = "a", .C = "150", .qty = "2"},
                   {.item = "1.A", .name = "a", .unit = "式", .C = "150", .qty = "3"},
                   {.item = "1.A", .name = "c", .C = "154"}});
    kit::editSheet(f, [](est::Sheet &s) { s.summaryEnd = 12; });
    f.StringGrid6->setRowCount(60);
    f.StringGrid6->show();
    kit::sheetRow(f, 5, {{1, "1"}, {2, "1"}, {7, "1.A"}, {23, "1.A"}}); // summary row
    kit::sheetRow(f, 34, {{0, "A1"}, {7, "1.A"}, {23, "1.A"}});         // heading
    kit::sheetRow(f, 35, {{0, "2"}, {1, "2"}, {7, "a"}, {23, "1.A"}});
    kit::sheetRow(f, 36, {{1, "2"}, {7, "同上付属品"}, {23, "1.A"}});
    kit::sheetRow(f, 37, {{0, "3"}, {1, "3"}, {7, "s"}, {23, "1.A"}});
    kit::sheetRow(f, 38, {{1, "1"}, {7, "塗 装 費"}, {23, "1.A"}}); // per-item row: work item 1
    kit::sheetRow(f, 39, {{7, "小　　計"}});
    kit::sheetRow(f, 40, {{7, "合　　計"}, {23, "1.A"}});
    kit::SheetBuilds builds(f);

    f.StringGrid6->setTopRow(30);
    // The drag runs up from 40 to 35 in column 18.
    app.script.onModal("Tdentakukun", [](ui::Form &) {
        dentakukun->Edit1->setText("95");
        dentakukun->Button116->click(); // 貼付
        dentakukun->Button1->click();   // 入力
        return ui::mrOk;
    });
    drag(f, 18, 40, 18, 35);
    EXPECT_EQ(builds.runs, 1);
    EXPECT_EQ(f.ny6, 35);
    EXPECT_EQ(f.uy6, 40);
    EXPECT_EQ(f.ux6, 22);
    QStringList rates = kit::column(f.StringGrid1, SubmRate, 6);
    EXPECT_EQ(rates.join(","), "100,95,95,95,100,100"); // b a s a2 a3 c
    EXPECT_EQ(kit::column(f.StringGrid1, CompRate, 6), (QStringList{"100", "100", "100", "100", "100", "100"}));

    // A cancelled calculator, a drag across columns and a click change nothing.
    app.script.onModal("Tdentakukun", [](ui::Form &) { return ui::mrCancel; });
    drag(f, 15, 35, 15, 37);
    drag(f, 18, 35, 15, 37);
    drag(f, 18, 35, 18, 35);
    EXPECT_EQ(builds.runs, 1);
    EXPECT_EQ(kit::column(f.StringGrid1, CompRate, 6), (QStringList{"100", "100", "100", "100", "100", "100"}));
}

TEST(SheetMouse, RowsThatNameALine) {
    struct Case {
        QStringList row;
        int r;
        int want;
    };
    auto row = [](QString c0, QString c1, QString c7) {
        QStringList l(24);
        l[0] = c0, l[1] = c1, l[7] = c7;
        return l;
    };
    const Case cases[] = {
        {row("7", "3", "x"), 20, 3},                                              // line row
        {row("", "3", "同上付属品"), 20, 3},                                      // group add-on rows
        {row("", "4", "機器取付材料"), 20, 4}, {row("", "1", "塗 装 費"), 20, 0}, // per-item row names a work item
        {row("A1", "", "1.A"), 20, 0},                                            // heading
        {row("", "1", "1.A"), 20, 0},          {row("3", "3", "x"), 5, 0},        // inside the summary region
    };
    for (const Case &c : cases)
        EXPECT_EQ(sheetmouse::lineNoOf(c.row, c.r, 12), c.want) << c.row.join('|').toStdString();
}

TEST(SheetMouse, CellPainting) {
    QStringList summary2(24), summary1(24), line(24);
    summary2[2] = "2", summary2[20] = "12345.5", summary2[17] = "100";
    summary1[2] = "1", summary1[20] = "12345.5";
    line[11] = "abc", line[14] = "0", line[16] = "1234567.456", line[0] = "12", line[23] = "1.A";

    auto p = sheetmouse::paintCell(summary2, 20, 2, 3, true);
    EXPECT_EQ(p.text, "<12,345.5>");
    EXPECT_EQ(p.foreground, 0xC0C0C0);
    EXPECT_EQ(p.align, 1);
    p = sheetmouse::paintCell(summary1, 20, 1, 3, true);
    EXPECT_EQ(p.text, "12,345.5");
    EXPECT_EQ(p.foreground, -1);
    EXPECT_EQ(sheetmouse::paintCell(summary2, 20, 20, 3, true).text, "12,345.5"); // not a summary row

    EXPECT_EQ(sheetmouse::paintCell(line, 11, 20, 3, true).text, "");
    EXPECT_EQ(sheetmouse::paintCell(line, 14, 20, 3, true).text, "");
    p = sheetmouse::paintCell(line, 16, 20, 3, true);
    EXPECT_EQ(p.text, "1,234,567.46");
    EXPECT_EQ(p.foreground, sheetmouse::kSheetBlue);
    EXPECT_EQ(sheetmouse::paintCell(line, 16, 20, 3, false).foreground, 0xFFFFFF);
    p = sheetmouse::paintCell(line, 0, 20, 3, true);
    EXPECT_EQ(p.foreground, 0xFF0000);
    EXPECT_EQ(p.align, 2);
    p = sheetmouse::paintCell(line, 23, 20, 3, true);
    EXPECT_EQ(p.text, "1.A");
    EXPECT_EQ(p.foreground, sheetmouse::kSheetBlue);
    EXPECT_EQ(p.align, 0);
    p = sheetmouse::paintCell(summary1, 7, 0, 3, true);
    EXPECT_EQ(p.foreground, 0xFFFFFF);
    EXPECT_EQ(p.align, 2);
    EXPECT_EQ(p.pointSize, 10); // the title row
    EXPECT_EQ(sheetmouse::paintCell(summary1, 7, 1, 3, true).pointSize, 0);

    // The handler hands the look to the grid.
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid6->setRowCount(30);
    f.StringGrid6->setCell(17, 20, "2500");
    ui::CellLook look;
    f.StringGrid6->onDrawCell(17, 20, ui::CellState::Normal, look);
    EXPECT_EQ(look.text, "2,500");
    EXPECT_EQ(look.align, 1);
    EXPECT_EQ(f.StringGrid6->shownLook(7, 0).pointSize, 10);
}

// The cell the user clicked holds the focus frame and is the selection; its
// figure stays readable on the white sheet.
TEST(SheetMouse, TheClickedCellKeepsItsFigure) {
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid6->setRowCount(30);
    f.StringGrid6->show();
    kit::sheetRow(f, 12, {{sheet::Name, QStringLiteral("照明器具")}, {sheet::Qty, "12"}, {sheet::SubmAmount, "123456"}});
    kit::activate(f);
    app.processEvents();
    for (int col : {sheet::Name, sheet::Qty, sheet::SubmAmount}) {
        SCOPED_TRACE(col);
        const int before = inkOf(f, col, 12);
        ASSERT_GT(before, 0);
        QTest::mouseClick(sheetView(f)->viewport(), Qt::LeftButton, {}, cellOnScreen(f, col, 12).center());
        app.processEvents();
        ASSERT_EQ(f.StringGrid6->row(), 12);
        ASSERT_EQ(f.StringGrid6->col(), col);
        ASSERT_TRUE(sheetView(f)->hasFocus());
        EXPECT_GT(inkOf(f, col, 12), before / 2);
    }
}

// "OPEN" and "CLOSE" beside "圧縮金額" show and hide the compressed amounts
// on the shown sheet at once: the sheet is painted again without a click.
TEST(SheetMouse, OpenAndCloseRepaintTheSheetAtOnce) {
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid6->setRowCount(30);
    f.StringGrid6->show();
    kit::sheetRow(f, 12, {{sheet::Name, "a"}, {sheet::CompAmount, "98765"}});
    ASSERT_TRUE(f.RadioButton6->checked());
    app.processEvents();
    ASSERT_EQ(inkOf(f, sheet::CompAmount, 12), 0);
    PaintWatch watch(sheetView(f)->viewport());
    struct Step {
        ui::Button *button;
        bool shown;
    };
    for (const Step &s : {Step{f.Button53, true}, Step{f.Button154, false}}) {
        SCOPED_TRACE(s.button->caption().toStdString());
        watch.painted = QRegion();
        s.button->click();
        app.processEvents();
        EXPECT_TRUE(watch.painted.contains(cellOnScreen(f, sheet::CompAmount, 12)));
        EXPECT_EQ(inkOf(f, sheet::CompAmount, 12) > 0, s.shown);
    }
}
