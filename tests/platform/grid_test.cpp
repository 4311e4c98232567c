// The string grid: a cell store first (texts kept exactly, edges quiet), then
// geometry (widths 0 and -1, top row, cell under a point) and mouse order.
#include "kit/kit.h"
#include "platform/form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOption>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <type_traits>

namespace {

struct Grid : ::testing::Test {
    kit::Script script;
    std::unique_ptr<ui::Form> form;
    ui::StringGrid *g = nullptr;
    QTableView *view() const { return static_cast<QTableView *>(g->widget()); }

    void SetUp() override {
        ui::setServices(&script);
        form = std::make_unique<ui::Form>("TBare", "bare");
        form->setBounds(0, 0, 800, 600);
        g = form->make<ui::StringGrid>("G", "Form", 0, 0, 600, 400, "", "cols=6,rows=20,rowh=20");
    }
    // Notes each mouse event of the grid in `log`: "down c,r", "up c,r", "click", "dblclick".
    void logMouse(QStringList &log) {
        g->onMouseDown = [this, &log](ui::MouseButton, int shift, int x, int y) {
            int c, r;
            g->mouseToCell(x, y, c, r);
            log << QString("down %1,%2%3").arg(c).arg(r).arg(shift & ui::ssDouble ? " double" : "");
        };
        g->onMouseUp = [this, &log](ui::MouseButton, int, int x, int y) {
            int c, r;
            g->mouseToCell(x, y, c, r);
            log << QString("up %1,%2").arg(c).arg(r);
        };
        g->onClick = [&log] { log << "click"; };
        g->onDblClick = [&log] { log << "dblclick"; };
    }
    void TearDown() override {
        form.reset();
        script.verifyDone();
        ui::setServices(nullptr);
    }
};

} // namespace

TEST_F(Grid, CellsKeepTheirTextsExactly) {
    g->setCell(1, 0, "項目"); // row 0 is an ordinary row
    g->setCell(1, 1, "");
    g->setCell(2, 1, " ");
    g->setCell(3, 1, "  a ");
    EXPECT_EQ(g->cell(1, 0), "項目");
    EXPECT_TRUE(g->cell(1, 1).isEmpty());
    EXPECT_EQ(g->cell(2, 1), " ");
    EXPECT_EQ(g->cell(3, 1), "  a ");
    EXPECT_NE(g->cell(1, 1), g->cell(2, 1));
    // The model shows the same texts; row 0 is the header.
    auto *m = view()->model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "項目");
    EXPECT_EQ(m->data(m->index(0, 2), Qt::DisplayRole).toString(), " ");
}

TEST_F(Grid, OutsideTheGridReadsEmptyAndWritesNothing) {
    const int outside[][2] = {{-1, 0}, {0, -1}, {6, 0}, {0, 20}, {100, 100}, {-5, 25}};
    for (auto &p : outside) {
        g->setCell(p[0], p[1], "x");
        EXPECT_EQ(g->cell(p[0], p[1]), QString()) << p[0] << "," << p[1];
    }
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->colCount(); ++c) ASSERT_TRUE(g->cell(c, r).isEmpty());
    g->setRowCells(20, {"x"});
    g->clearRow(-1);
    EXPECT_EQ(g->rowCount(), 20);
}

TEST_F(Grid, RowCountGrowsWithEmptyCellsAndShrinksDiscarding) {
    g->setCell(0, 19, "last");
    g->setCell(5, 10, "keep");
    g->setRowCount(11);
    EXPECT_EQ(g->rowCount(), 11);
    EXPECT_EQ(g->cell(0, 19), QString());
    EXPECT_EQ(g->cell(5, 10), "keep");
    g->setRowCount(30);
    EXPECT_EQ(g->cell(5, 10), "keep");
    EXPECT_TRUE(g->cell(0, 19).isEmpty()) << "a discarded row comes back empty";
    EXPECT_EQ(g->rowCells(29).size(), 6);
    EXPECT_EQ(view()->model()->rowCount(), 29); // row 0 is the header
    g->setColCount(3);
    EXPECT_EQ(g->cell(5, 10), QString());
    g->setColCount(6);
    EXPECT_EQ(g->cell(5, 10), QString());
    // The current row follows a shrink.
    g->setCurrent(2, 25);
    g->setRowCount(10);
    EXPECT_LT(g->row(), 10);
}

TEST_F(Grid, ColumnWidthsReadBackAsSet) {
    g->setColWidth(1, 0);
    g->setColWidth(2, -1);
    g->setColWidth(3, 120);
    EXPECT_EQ(g->colWidth(1), 0);
    EXPECT_EQ(g->colWidth(2), -1);
    EXPECT_EQ(g->colWidth(3), 120);
    EXPECT_EQ(g->colWidth(99), 0);
    auto *v = view();
    EXPECT_TRUE(v->isColumnHidden(2));
    EXPECT_FALSE(v->isColumnHidden(1));
    // The view's sections hold the grid line: a zero-width column shows only its line.
    EXPECT_EQ(v->columnWidth(1), 1);
    EXPECT_EQ(v->columnWidth(3), 121);
    // A zero-width column can be the current one; widths survive a new row count.
    g->setCurrent(1, 3);
    EXPECT_EQ(g->col(), 1);
    g->setRowCount(40);
    EXPECT_EQ(g->colWidth(2), -1);
    EXPECT_TRUE(v->isColumnHidden(2));
    g->setColWidth(2, 30);
    EXPECT_FALSE(v->isColumnHidden(2));
    EXPECT_EQ(v->columnWidth(2), 31);
}

TEST_F(Grid, CellUnderAPoint) {
    for (int c = 0; c < 6; ++c) g->setColWidth(c, 50);
    g->setColWidth(1, -1); // hidden without its line
    g->setColWidth(2, 0);  // zero width, its line stays
    // x: col 0 [0,51), col 2 is the line at [51,52), col 3 [52,103) ...
    struct {
        int x, y, col, row;
    } cases[] = {
        {0, 0, 0, 0},   // header row
        {50, 20, 0, 0}, // on col 0's grid line
        {51, 30, 2, 1}, // the zero-width column's line
        {52, 30, 3, 1},     {102, 42, 3, 2},  {103, 42, 4, 2},
        {-1, 10, -1, -1},   {10, -1, -1, -1}, {5000, 10, -1, -1}, // right of the last column
        {10, 5000, -1, -1},                                       // below the last row
    };
    for (auto &c : cases) {
        int col, row;
        g->mouseToCell(c.x, c.y, col, row);
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
    // cellCenter and mouseToCell agree, also when scrolled.
    g->setTopRow(5);
    int col, row;
    QPoint p = g->cellCenter(4, 7);
    g->mouseToCell(p.x(), p.y(), col, row);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 7);
    g->mouseToCell(10, 5, col, row);
    EXPECT_EQ(row, 0);
    g->mouseToCell(10, 25, col, row);
    EXPECT_EQ(row, 5);
}

TEST_F(Grid, TopRowIsClamped) {
    int changes = 0;
    g->onTopLeftChanged = [&] { ++changes; };
    struct {
        int set, top;
    } cases[] = {{5, 5}, {0, 1}, {-3, 1}, {19, 19}, {20, 19}, {1000, 19}, {1, 1}};
    for (auto &c : cases) {
        g->setTopRow(c.set);
        EXPECT_EQ(g->topRow(), c.top) << c.set;
    }
    EXPECT_EQ(changes, 4) << "a top row set to the one shown changes nothing";
    g->setFixedRows(0);
    g->setTopRow(0);
    EXPECT_EQ(g->topRow(), 0);
    g->setFixedRows(1);
    EXPECT_EQ(g->topRow(), 1);
    g->setRowCount(8);
    g->setTopRow(50);
    EXPECT_EQ(g->topRow(), 7);
}

TEST_F(Grid, CurrentCellIncludesRowZero) {
    int selects = 0;
    g->onSelectCell = [&] { ++selects; };
    g->setCurrent(3, 0);
    EXPECT_EQ(g->row(), 0);
    EXPECT_EQ(g->col(), 3);
    g->setRow(12);
    EXPECT_EQ(g->row(), 12);
    EXPECT_EQ(g->col(), 3);
    g->setCurrent(99, 5); // outside: ignored
    EXPECT_EQ(g->row(), 12);
    EXPECT_EQ(selects, 2);
}

TEST_F(Grid, DisplayFormatNeverChangesTheStoredText) {
    g->onDrawCell = [](int col, int row, ui::CellState, ui::CellLook &look) {
        if (col == 1 && row > 0) {
            look.text = "1,234.5";
            look.align = 1;
        }
    };
    g->setCell(1, 1, "1234.5");
    form->show();
    view()->grab(); // paints every visible cell through the owner
    EXPECT_EQ(g->cell(1, 1), "1234.5");
    auto *m = view()->model();
    EXPECT_EQ(m->data(m->index(0, 1), Qt::EditRole).toString(), "1234.5");
}

TEST_F(Grid, OwnerPaintsTheHeaderRowAsFixed) {
    QList<ui::CellState> headerStates;
    g->onDrawCell = [&](int col, int row, ui::CellState st, ui::CellLook &look) {
        if (row == 0) {
            headerStates << st;
            look.background = Qt::yellow;
        }
    };
    g->setCell(0, 0, "見出し");
    form->show();
    QImage img = view()->grab().toImage();
    ASSERT_FALSE(headerStates.isEmpty());
    for (ui::CellState st : headerStates) EXPECT_EQ(st, ui::CellState::Fixed);
    QRect h = view()->horizontalHeader()->geometry();
    EXPECT_EQ(img.pixelColor(h.left() + 40, h.top() + 3), QColor(Qt::yellow));
}

// The header row is as high as the fixed row, whatever its captions and
// font would ask for, and the cells start right below it.
TEST_F(Grid, TheHeaderRowTakesTheFixedRowsHeight) {
    g->setCell(0, 0, "見出し");
    form->show();
    QCoreApplication::processEvents();
    QHeaderView *h = view()->horizontalHeader();
    EXPECT_EQ(h->height(), 21);
    EXPECT_EQ(view()->viewport()->geometry().top(), h->geometry().bottom() + 1);
    QFont big = h->font();
    big.setPointSize(30);
    h->setFont(big);
    g->setRowHeight(0, 12);
    g->setRowCount(30);
    QCoreApplication::processEvents();
    EXPECT_EQ(h->height(), 13);
    EXPECT_EQ(view()->viewport()->geometry().top(), h->geometry().bottom() + 1);
}

TEST_F(Grid, OwnerSetsTheFontSizeOfACell) {
    int size = 0;
    g->onDrawCell = [&](int, int, ui::CellState, ui::CellLook &look) {
        look.background = Qt::white;
        look.foreground = Qt::black;
        look.pointSize = size;
    };
    g->setColWidth(0, 400);
    g->setCell(0, 0, "MMMM");
    g->setCell(0, 1, "MMMM");
    form->show();
    // The width of the ink of a cell's text, in the header or a cell.
    auto inkWidth = [&](bool header) {
        QImage img = view()->grab().toImage();
        QRect r = header ? view()->horizontalHeader()->geometry()
                         : view()->visualRect(view()->model()->index(0, 0)).translated(view()->viewport()->pos());
        int left = r.right(), right = r.left();
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left() + 1; x < r.left() + 398; ++x)
                if (img.pixelColor(x, y).lightness() < 100) left = std::min(left, x), right = std::max(right, x);
        return right - left;
    };
    size = 8;
    const int small = inkWidth(true), smallCell = inkWidth(false);
    size = 16;
    EXPECT_GT(inkWidth(true), small * 3 / 2);
    EXPECT_GT(inkWidth(false), smallCell * 3 / 2);
    // The fitting measures in the same size: the text no longer fits.
    g->setColWidth(0, small + 10);
    EXPECT_NE(g->shownText(0, 0), "MMMM");
    size = 8;
    EXPECT_EQ(g->shownText(0, 0), "MMMM");
}

TEST_F(Grid, InPlaceEditingAndScrollingByTheUser) {
    auto *m = view()->model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    g->setEditing(true);
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    QString edited;
    g->onSetEditText = [&](int c, int r, const QString &v) { edited = QString("%1,%2=%3").arg(c).arg(r).arg(v); };
    m->setData(m->index(2, 4), "12.5", Qt::EditRole); // what the in-place editor commits
    EXPECT_EQ(g->cell(4, 3), "12.5");
    EXPECT_EQ(edited, "4,3=12.5");
    g->setEditing(false);
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);

    int changes = 0;
    g->onTopLeftChanged = [&] { ++changes; };
    form->show();
    view()->verticalScrollBar()->setValue(6); // the user drags the scroll bar
    EXPECT_EQ(g->topRow(), 7);
    EXPECT_EQ(changes, 1);
    // Moving the current row out of sight brings it into view.
    g->setCurrent(0, 2);
    EXPECT_EQ(g->topRow(), 2);

    // The view follows a top row set by code, down to the last row, so that
    // the user's clicks land on the cells the handlers compute.
    for (int top : {12, 19}) {
        g->setTopRow(top);
        QApplication::processEvents();
        EXPECT_EQ(view()->rowAt(0), top - 1) << top;
        int col = -1, row = -1;
        g->onMouseDown = [&](ui::MouseButton, int, int x, int y) { g->mouseToCell(x, y, col, row); };
        QPoint p = view()->visualRect(m->index(top - 1, 2)).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(view()->viewport()->mapToGlobal(p)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &press);
        EXPECT_EQ(col, 2);
        EXPECT_EQ(row, top);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(view()->viewport()->mapToGlobal(p)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &release);
    }
    EXPECT_EQ(g->topRow(), 19);
    // The bar's last step shows the last row at the top too.
    g->setTopRow(5);
    view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum());
    EXPECT_EQ(g->topRow(), 19);
    EXPECT_EQ(view()->rowAt(0), 18);
}

TEST_F(Grid, MouseOrderOfClickAndDoubleClick) {
    QStringList log;
    logMouse(log);
    g->userClick(2, 3);
    EXPECT_EQ(log, (QStringList{"down 2,3", "click", "up 2,3"}));
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 2);
    log.clear();
    g->userDoubleClick(4, 5);
    EXPECT_EQ(log, (QStringList{"down 4,5", "click", "up 4,5", "down 4,5 double", "dblclick", "up 4,5"}));
}

TEST_F(Grid, RealMouseOnCellsAndHeader) {
    form->show();
    QApplication::processEvents();
    QStringList log;
    logMouse(log);
    auto *v = view();
    auto send = [](QWidget *w, QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    // A cell of the body: model row 2 is grid row 3.
    QPoint p = v->visualRect(v->model()->index(2, 1)).center();
    send(v->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton);
    send(v->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 1);
    // The window system sends a double-click as press, release, double-click, release.
    send(v->viewport(), QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    send(v->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_EQ(log, (QStringList{"down 1,3", "click", "up 1,3", "down 1,3 double", "dblclick", "up 1,3"}));
    // The right button leaves the current cell where it is.
    log.clear();
    QPoint other = v->visualRect(v->model()->index(6, 4)).center();
    QMouseEvent rp(QEvent::MouseButtonPress, QPointF(other), QPointF(v->viewport()->mapToGlobal(other)),
                   Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v->viewport(), &rp);
    QMouseEvent rr(QEvent::MouseButtonRelease, QPointF(other), QPointF(v->viewport()->mapToGlobal(other)),
                   Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v->viewport(), &rr);
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 1);
    EXPECT_EQ(log, (QStringList{"down 4,7", "up 4,7"}));
    // The header row answers as row 0.
    log.clear();
    QHeaderView *h = v->horizontalHeader();
    QPoint hp(h->sectionViewportPosition(2) + 5, h->height() / 2);
    // Other events pass the header's mouse filter untouched.
    QEvent leave(QEvent::Leave), polish(QEvent::Polish);
    QCoreApplication::sendEvent(h->viewport(), &leave);
    QCoreApplication::sendEvent(h->viewport(), &polish);
    EXPECT_TRUE(log.isEmpty());
    send(h->viewport(), QEvent::MouseButtonPress, hp, Qt::LeftButton);
    send(h->viewport(), QEvent::MouseButtonRelease, hp, Qt::NoButton);
    EXPECT_EQ(log, (QStringList{"down 2,0", "click", "up 2,0"}));
    EXPECT_EQ(g->colWidth(2), 64) << "a click on the header changes no width";
}

TEST_F(Grid, TenThousandRowsOf46ColumnsFillQuickly) {
    QElapsedTimer t;
    t.start();
    g->setColCount(46);
    g->setRowCount(10001);
    for (int r = 1; r <= 10000; ++r)
        for (int c = 0; c < 46; ++c) g->setCell(c, r, QString::number(r * 46 + c));
    g->setTopRow(9990);
    g->setCurrent(45, 10000);
    form->show();
    QApplication::processEvents();
    view()->grab();
    EXPECT_LT(t.elapsed(), 15000); // catches a quadratic step, also on a busy machine
    EXPECT_EQ(g->cell(45, 10000), QString::number(10000 * 46 + 45));

    // Growing row by row, as the program appends lines, stays quick too.
    t.restart();
    g->setRowCount(2);
    for (int r = 2; r <= 5000; ++r) {
        g->setRowCount(r + 1);
        g->setCell(0, r, "x");
    }
    QApplication::processEvents();
    EXPECT_LT(t.elapsed(), 15000); // catches a quadratic step, also on a busy machine
    EXPECT_EQ(view()->model()->rowCount(), 5000);
}

TEST_F(Grid, ANumberThatDoesNotFitShowsHashesAndItsValueInTheToolTip) {
    g->onDrawCell = [](int col, int, ui::CellState, ui::CellLook &look) {
        if (col == 1) {
            look.text = look.text == "462000" ? QStringLiteral("462,000") : look.text;
            look.align = 1;
        }
    };
    const int narrow = QFontMetrics(g->widget()->font()).horizontalAdvance("462,000") / 2;
    struct {
        int width;
        const char *text;
        bool fits;
    } rows[] = {
        {200, "462000", true},     // fits: shown as painted
        {narrow, "462000", false}, // a right-aligned amount never loses its left digits
        {narrow, "-1,234.5", false},
        {200, "ころがし・隠ぺい", true},
        {narrow, "ころがし・隠ぺい", false}, // text is cut with an ellipsis
        {0, "462000", true},                 // a zero-width column shows nothing to fit
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.text);
        g->setColWidth(1, r.width);
        g->setCell(1, 2, QString::fromUtf8(r.text));
        const QString painted = QString::fromUtf8(r.text) == "462000" ? "462,000" : QString::fromUtf8(r.text);
        const QString shown = g->shownText(1, 2);
        if (r.fits) {
            EXPECT_EQ(shown, painted);
            EXPECT_EQ(g->toolTip(1, 2), "");
            continue;
        }
        EXPECT_EQ(g->toolTip(1, 2), painted);
        if (painted.front().isDigit() || painted.front() == '-') {
            EXPECT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown, QString(shown.size(), '#'));
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
            EXPECT_TRUE(painted.startsWith(shown.chopped(1)));
        }
    }
}

// A grid on a screen not yet shown has no view: when the screen is first
// shown, the view is made with what code gave the grid, as if it had been
// there all along.
TEST_F(Grid, AViewMadeWhenFirstShownShowsWhatCodeGaveTheGrid) {
    form->show();
    for (bool current : {true, false}) {
        SCOPED_TRACE(current);
        // A screen not shown before: a grid on it has no view yet.
        auto *page = form->make<ui::Panel>(current ? "P1" : "P2", "Form", 0, 0, 700, 500, "", "hidden");
        ui::StringGrid *h = form->make<ui::StringGrid>(current ? "H1" : "H2", current ? "P1" : "P2", 5, 5, 400, 300, "",
                                                       "cols=5,rows=40,rowh=18,font=12");
        h->setColWidth(1, 0);
        h->setColWidth(2, -1);
        h->setColWidth(3, 90);
        h->setRowHeight(4, 30);
        h->setCell(0, 0, "品名");
        h->setCell(3, 7, "照明器具");
        h->setCurrent(3, 7);
        h->setTopRow(5);
        h->setRowCount(60); // laid out again: the view has no current cell
        if (current) h->setCurrent(3, 9);
        EXPECT_FALSE(h->built());
        EXPECT_EQ(h->topRow(), 5);
        page->show();
        ASSERT_TRUE(h->built());
        auto *v = qobject_cast<QTableView *>(h->widgetAsIs());
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(v->geometry(), QRect(5, 5, 400, 300));
        EXPECT_EQ(v->model()->rowCount(), 59);
        EXPECT_EQ(v->model()->data(v->model()->index(6, 3)).toString(), "照明器具");
        EXPECT_EQ(v->model()->headerData(0, Qt::Horizontal).toString(), "品名");
        EXPECT_EQ(v->columnWidth(1), 1);
        EXPECT_TRUE(v->isColumnHidden(2));
        EXPECT_EQ(v->columnWidth(3), 91);
        EXPECT_EQ(v->rowHeight(0), 19);
        EXPECT_EQ(v->rowHeight(3), 31);
        EXPECT_EQ(v->horizontalHeader()->height(), 19);
        EXPECT_EQ(v->font().pointSize(), 12);
        EXPECT_EQ(v->currentIndex().isValid(), current);
        if (current) EXPECT_EQ(v->currentIndex(), v->model()->index(8, 3));
        QApplication::processEvents();
        EXPECT_EQ(h->topRow(), 5);
        EXPECT_EQ(v->rowAt(0), 4);
        page->hide();
    }
}

// A grid on a screen not shown yet measures its texts as its view will paint
// them (its own font or its screen's, the owner's size and weight, header and
// cells alike) without making the view.
TEST_F(Grid, TextsMeasureAlikeBeforeAndAfterTheViewIsMade) {
    form->show();
    auto *page = form->make<ui::Panel>("P", "Form", 0, 0, 700, 500, "", "hidden,font=14,bold");
    ui::StringGrid *own = form->make<ui::StringGrid>("Own", "P", 5, 5, 400, 300, "", "cols=3,rows=5,font=11");
    ui::StringGrid *inherited = form->make<ui::StringGrid>("Inherited", "P", 5, 5, 400, 300, "", "cols=3,rows=5");
    for (ui::StringGrid *h : {own, inherited}) {
        h->onDrawCell = [](int c, int, ui::CellState, ui::CellLook &look) {
            look.pointSize = c == 1 ? 16 : 0;
            look.bold = c == 2;
        };
        for (int c = 0; c < 3; ++c) {
            h->setCell(c, 0, "単価 No.");
            h->setCell(c, 3, "99,999,999");
        }
    }
    auto widths = [](const ui::StringGrid *h) {
        QList<int> w{h->fitWidth("照明器具 100")};
        for (int c = 0; c < 3; ++c) w << h->fitWidth(c, 0) << h->fitWidth(c, 3);
        return w;
    };
    const QList<int> ownBefore = widths(own), inheritedBefore = widths(inherited);
    EXPECT_FALSE(own->built());
    EXPECT_FALSE(inherited->built());
    EXPECT_NE(ownBefore, inheritedBefore);
    page->show();
    ASSERT_TRUE(own->built() && inherited->built());
    EXPECT_EQ(widths(own), ownBefore);
    EXPECT_EQ(widths(inherited), inheritedBefore);
}

// The width a column's cells need, found over many rows at once, is the
// widest of the rows' widths one by one: texts met again, in the same look
// or another (bold, a size of its own, the header's font), are told apart.
TEST_F(Grid, WidestOfManyCellsAsEachMeasured) {
    form->show();
    ui::StringGrid *g = form->make<ui::StringGrid>("Many", "Form", 5, 5, 400, 300, "", "cols=2,rows=12,fixed=1");
    // Bold rows 1, 5, 9; rows 2, 5, 8, 11 in 15 points.
    g->onDrawCell = [](int c, int r, ui::CellState, ui::CellLook &look) {
        look.bold = r % 4 == 1;
        look.pointSize = r % 3 == 2 ? 15 : 0;
        if (c == 1 && r == 7) look.text = "(" + look.text + ")"; // a look that writes its own text
    };
    const QStringList texts = {"単価", "1,234", "1,234", "WWWWWWWWWW", "", "1,234", "99,999", "1,111", "8",
                               "WWWWWWWWWW", "1,234", "WWW"};
    for (int r = 0; r < 12; ++r) g->setCell(1, r, texts[r]);
    for (const std::vector<int> &rows : {std::vector<int>{}, std::vector<int>{4}, std::vector<int>{0, 1, 2, 3},
                                         std::vector<int>{1, 2, 5, 10, 2}, std::vector<int>{3, 6, 9, 7}, std::vector<int>{10, 2, 5, 1},
                                         std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}) {
        int widest = 0;
        for (int r : rows) widest = std::max(widest, g->fitWidth(1, r));
        EXPECT_EQ(g->fitWidth(1, rows), widest) << rows.size();
        EXPECT_EQ(g->fitWidth(0, rows), 0);
    }
    EXPECT_GT(g->fitWidth(1, std::vector<int>{2}), g->fitWidth(1, std::vector<int>{10})); // 15 points
}

// Columns wider than the grid scroll sideways within it; the kept leading
// columns stay at the left end, painted and answering the mouse there, and a
// cell made current comes out from under them.
TEST_F(Grid, KeptColumnsStayInViewWhileTheOthersScrollSideways) {
    g->setColCount(12);
    for (int c = 0; c < 12; ++c) g->setColWidth(c, 99);
    g->setColWidth(0, 0); // zero width, as the hidden number columns are
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 12; ++c) g->setCell(c, r, QString("%1-%2").arg(c).arg(r));
    g->setKeptCols(2);
    form->show();
    QApplication::processEvents();
    QStringList log;
    logMouse(log);
    auto *v = view();
    const int kept = 1 + 100; // the sections of columns 0 and 1
    const QRect band(0, 0, kept, v->viewport()->height());
    const QImage before = v->viewport()->grab(band).toImage();
    const QImage headerBefore = v->horizontalHeader()->viewport()->grab(QRect(0, 0, kept, v->horizontalHeader()->height())).toImage();
    QScrollBar *bar = v->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum()); // the user drags the bar to its end
    QApplication::processEvents();
    EXPECT_EQ(v->viewport()->grab(band).toImage(), before);
    EXPECT_EQ(v->horizontalHeader()->viewport()->grab(QRect(0, 0, kept, v->horizontalHeader()->height())).toImage(),
              headerBefore);
    // The last column is in view, right of the kept ones.
    const QRect last = v->visualRect(v->model()->index(2, 11));
    EXPECT_TRUE(v->viewport()->rect().contains(last));
    EXPECT_GE(last.left(), kept);

    auto send = [](QWidget *w, QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    // A click on the kept column lands on it, in the body and in the header.
    const QPoint p(60, v->visualRect(v->model()->index(2, 1)).center().y());
    EXPECT_EQ(v->visualRect(v->model()->index(2, 1)).left(), 1);
    send(v->viewport(), QEvent::MouseButtonPress, p, Qt::LeftButton);
    send(v->viewport(), QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_EQ(g->col(), 1);
    EXPECT_EQ(g->row(), 3);
    const QPoint hp(60, v->horizontalHeader()->height() / 2);
    send(v->horizontalHeader()->viewport(), QEvent::MouseButtonPress, hp, Qt::LeftButton);
    send(v->horizontalHeader()->viewport(), QEvent::MouseButtonRelease, hp, Qt::NoButton);
    EXPECT_EQ(log, (QStringList{"down 1,3", "click", "up 1,3", "down 1,0", "click", "up 1,0"}));
    EXPECT_EQ(bar->value(), bar->maximum()) << "a click on a kept cell scrolls nothing";
    // The first column after the kept ones, made current, comes out from under them.
    g->setCurrent(2, 3);
    QApplication::processEvents();
    EXPECT_EQ(v->visualRect(v->model()->index(2, 2)).left(), kept);
}

// A grid only a little narrower than its columns has a sideways handle that
// fills most of its bar; the handle still reads as the handle: darker than the
// groove it leaves, at the left end at first and at the right end once the
// Right arrow has brought the last column into view.
TEST_F(Grid, SidewaysHandleStandsOutFromItsGrooveAndFollowsTheColumns) {
    g->setColCount(8);
    for (int c = 0; c < 8; ++c) g->setColWidth(c, 90); // 728 px of columns in 600
    g->setKeptCols(1);
    form->show();
    QApplication::processEvents();
    auto *v = view();
    QScrollBar *bar = v->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto shade = [bar](QRect r) {
        const QImage img = bar->grab().toImage();
        long sum = 0, n = 0;
        r = r.adjusted(3, 3, -3, -3) & img.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x, ++n) sum += qGray(img.pixel(x, y));
        return n ? int(sum / n) : -1;
    };
    auto parts = [bar] {
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.orientation = bar->orientation();
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = o.sliderValue = bar->value();
        o.pageStep = bar->pageStep();
        o.singleStep = bar->singleStep();
        o.subControls = QStyle::SC_All;
        auto *s = bar->style();
        return std::pair{s->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar),
                         s->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar)};
    };
    g->setCurrent(1, 3);
    v->setFocus();
    for (int step = 0; step < 2; ++step) {
        const auto [handle, groove] = parts();
        const bool atEnd = step == 1;
        EXPECT_EQ(bar->value(), atEnd ? bar->maximum() : 0);
        EXPECT_EQ(v->columnAt(v->viewport()->width() - 1) == 7, atEnd) << "the last column in view only at the end";
        // The handle's side of the bar and the groove left beside it.
        EXPECT_EQ(atEnd ? handle.right() : handle.left(), atEnd ? groove.right() : groove.left());
        const QRect rest = atEnd ? QRect(groove.left(), groove.top(), handle.left() - groove.left(), groove.height())
                                 : QRect(handle.right() + 1, groove.top(), groove.right() - handle.right(), groove.height());
        ASSERT_GT(rest.width(), 8);
        EXPECT_LT(shade(handle) + 40, shade(rest)) << "handle " << shade(handle) << ", groove " << shade(rest);
        for (int i = 0; i < 8; ++i) QTest::keyClick(v, Qt::Key_Right);
        QApplication::processEvents();
    }
}

// A grid's own store is written directly through ownRows(); the count
// follows once the writer says so.
TEST_F(Grid, OwnRowsAreTheStoreAndTheCountFollowsThem) {
    g->setColCount(3);
    g->setRowCount(2);
    auto &own = g->ownRows();
    EXPECT_EQ(&own, &g->rows());
    own.assign(5, QStringList(3));
    own[4][2] = "four";
    g->cellsChanged();
    EXPECT_EQ(g->rowCount(), 5);
    EXPECT_EQ(g->cell(2, 4), "four");
}

// A grid that shows rows it does not own reads them and never writes them:
// every write through it, by code or by the user typing into the cell, is
// told to the rows' owner as an edit, within the grid's counts; the view
// follows the rows once the owner changed them.
TEST_F(Grid, ShownRowsAreReadOnlyAndEveryWriteIsAnEditForTheirOwner) {
    std::vector<QStringList> owned(10, QStringList(6));
    owned[3] = {"a", "b"}; // a short row: the cells it lacks read ""
    owned[7][2] = "seven";
    const std::vector<QStringList> &shown = owned;
    g->showRows(shown);
    EXPECT_TRUE(g->showsRows());
    EXPECT_EQ(g->rowCount(), 10);
    EXPECT_EQ(g->cell(1, 3), "b");
    EXPECT_EQ(g->cell(4, 3), "");
    EXPECT_EQ(g->rowCells(3), (QStringList{"a", "b", "", "", "", ""}));

    QStringList told;
    g->onCellEdited = [&](int c, int r, const QString &t) { told << QString("cell %1,%2=%3").arg(c).arg(r).arg(t); };
    g->onRowEdited = [&](int r, const QStringList &cells) { told << QString("row %1=%2").arg(r).arg(cells.join('|')); };
    g->onRowCountEdited = [&](int n) { told << QString("count %1").arg(n); };
    auto after = [&](const std::function<void()> &write) {
        told.clear();
        write();
        return told.join(' ').toStdString();
    };
    const std::vector<QStringList> before = owned;
    EXPECT_EQ(after([&] { g->setCell(2, 3, "x"); }), "cell 2,3=x");
    EXPECT_EQ(after([&] { g->setCell(9, 3, "x"); }), ""); // outside the grid
    EXPECT_EQ(after([&] { g->setCell(2, 10, "x"); }), "");
    EXPECT_EQ(after([&] { g->setRowCells(4, {"a", "b"}); }), "row 4=a|b||||");
    EXPECT_EQ(after([&] { g->writeLeading(5, {"a", "b"}); }), "cell 0,5=a cell 1,5=b");
    EXPECT_EQ(after([&] { g->clearRow(6); }), "row 6=|||||");
    EXPECT_EQ(after([&] { g->swapRows(3, 7); }), "row 3=||seven||| row 7=a|b||||");
    EXPECT_EQ(after([&] { g->moveRow(7, 5); }), "row 5=||seven||| row 6=||||| row 7=|||||");
    EXPECT_EQ(after([&] { g->setRowCount(23); }), "count 23");
    // The rows are read where they are, never copied, and never written
    // through the grid: it has no store of its own to hand out.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(g->rows())>>);
    EXPECT_EQ(&g->rows(), &owned);
    EXPECT_EQ(after([&] { EXPECT_THROW(g->ownRows(), std::logic_error); }), "");
    EXPECT_EQ(g->cell(1, 2), "");
    EXPECT_EQ(owned, before);
    EXPECT_EQ(g->rowCount(), 10);

    // The owner writes its rows: the grid reads them, its count follows.
    owned[2][1] = "owner's";
    owned.resize(12, QStringList(6));
    g->rowsChanged();
    EXPECT_EQ(&g->rows(), &owned);
    EXPECT_EQ(g->rowCount(), 12);
    EXPECT_EQ(g->cell(1, 2), "owner's");

    // Typed into the cell: the in-place editor opens on the first key and
    // commits on Return; the edit reaches the owner, not the rows.
    form->show();
    g->setEditing(true);
    QApplication::setActiveWindow(view()->window());
    view()->setFocus();
    g->setCurrent(1, 9);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), view());
    ASSERT_EQ(view()->currentIndex().row(), 8);
    QString typed;
    g->onSetEditText = [&](int, int, const QString &v) { typed = v; };
    EXPECT_EQ(after([&] {
                  for (const char *k : {"7", "5"}) {
                      QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : view();
                      QTest::keyClicks(w, k);
                  }
                  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view(), Qt::Key_Return);
                  QApplication::processEvents(); // the editor commits after its key
              }),
              "cell 1,9=75");
    EXPECT_EQ(typed, "75");
    EXPECT_EQ(g->cell(1, 9), "");
    EXPECT_EQ(owned[9][1], "");
}

// Every cell paints its background; one with text its text too, and the current
// cell of the grid holding the keyboard its frame, whether it holds text or not.
TEST_F(Grid, CellsPaintTheirBackgroundTextAndFrame) {
    g->onDrawCell = [](int col, int row, ui::CellState, ui::CellLook &look) {
        if (row == 1 && col >= 2) look.background = Qt::cyan;
    };
    g->setCell(3, 1, QStringLiteral("■■■■"));
    form->show();
    view()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(view()->hasFocus());
    struct Case {
        int col;
        bool current, dark;
    };
    const Case cases[] = {{1, true, true}, {1, false, false}, {2, false, false}, {3, false, true}, {2, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "col " << c.col << (c.current ? " current" : ""));
        g->setCurrent(c.current ? c.col : 5, 1);
        QApplication::processEvents();
        const QRect r = view()->visualRect(view()->model()->index(0, c.col));
        const QImage img = view()->viewport()->grab().toImage();
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) dark += img.pixelColor(x, y).lightness() < 100;
        EXPECT_EQ(dark > 0, c.dark) << dark;
        // The background shows right of the text, inside the frame.
        const QPalette &p = view()->palette();
        const QColor bg = c.col >= 2 ? QColor(Qt::cyan) : c.current ? p.highlight().color() : p.base().color();
        EXPECT_EQ(img.pixelColor(r.right() - 6, r.center().y()), bg);
    }
}

// The grid lines lie where a table view of the same cells draws its own:
// after every shown row and column, as far as they reach, scrolled or not, on
// the whole view or a part of it.
TEST_F(Grid, GridLinesLieWhereATableViewDrawsThem) {
    g->setColCount(12);
    g->setRowCount(60);
    for (int c = 0; c < 12; ++c) g->setColWidth(c, 40 + 7 * c);
    g->setColWidth(3, -1);
    g->setColWidth(5, 0);
    g->setCell(1, 1, QStringLiteral("見積"));
    form->show();
    QApplication::processEvents();
    QTableView ref; // the same cells, sizes and scrolling, with the table view's own lines
    ref.setModel(view()->model());
    ref.setItemDelegate(view()->itemDelegate());
    ref.verticalHeader()->hide();
    ref.setVerticalScrollMode(view()->verticalScrollMode());
    ref.setHorizontalScrollMode(view()->horizontalScrollMode());
    ref.setFont(view()->font());
    ref.setPalette(view()->palette());
    ref.verticalHeader()->setMinimumSectionSize(1);
    ref.horizontalHeader()->setMinimumSectionSize(1);
    ref.verticalHeader()->setDefaultSectionSize(view()->verticalHeader()->defaultSectionSize());
    ref.horizontalHeader()->setFixedHeight(view()->horizontalHeader()->height());
    ref.resize(view()->size());
    struct Case {
        const char *what;
        int cols, rows, topRow, leftCol;
        QRect part; // empty: the whole view
    };
    const Case cases[] = {
        {"at the start", 12, 60, 1, 0, {}},
        {"scrolled down and right", 12, 60, 30, 6, {}},
        {"far down, at the last column", 12, 60, 40, 11, {}},
        {"a part", 12, 60, 5, 4, QRect(37, 23, 150, 61)},
        {"narrower and shorter than the view", 5, 8, 1, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g->setColCount(c.cols);
        g->setRowCount(c.rows);
        g->setTopRow(c.topRow);
        g->setLeftCol(c.leftCol);
        QApplication::processEvents();
        for (int k = 0; k < c.cols; ++k) {
            ref.setColumnWidth(k, view()->columnWidth(k));
            ref.setColumnHidden(k, view()->isColumnHidden(k));
        }
        ref.show();
        QApplication::processEvents();
        ref.horizontalScrollBar()->setValue(view()->horizontalScrollBar()->value());
        ref.verticalScrollBar()->setValue(view()->verticalScrollBar()->value());
        QApplication::processEvents();
        ASSERT_EQ(ref.viewport()->size(), view()->viewport()->size());
        ASSERT_EQ(ref.rowAt(0), view()->rowAt(0));
        ASSERT_EQ(ref.columnViewportPosition(c.cols - 1), view()->columnViewportPosition(c.cols - 1));
        auto paint = [&](QWidget *vp) {
            QImage img(vp->size(), QImage::Format_RGB32);
            img.fill(Qt::magenta);
            vp->render(&img, QPoint(), c.part.isEmpty() ? QRegion(vp->rect()) : QRegion(c.part));
            return img;
        };
        EXPECT_TRUE(paint(view()->viewport()) == paint(ref.viewport()));
    }
}
