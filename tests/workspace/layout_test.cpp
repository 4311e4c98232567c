// The main window's layout at every size, and the display options.

#include "catalog/materials.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/steps.h"
#include "sheet/rows.h"
#include "workspace/layout.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

TEST(Layout, At1580Pixels) {
    kit::App app;
    ASSERT_EQ(Form1->width(), 1580);
    const int cw = Form1->clientWidth(), ch = Form1->clientHeight();
    auto *g1 = Form1->StringGrid1;
    // The line grids start one pixel right of the button column and end 5 pixels
    // before the right edge of the client area.
    EXPECT_EQ(g1->left(), Form1->Panel8->left() + Form1->Panel8->width());
    EXPECT_EQ(g1->left() + g1->width(), cw - 5);
    EXPECT_EQ(g1->top() + g1->height(), ch - 23);
    for (ui::Control *g : std::initializer_list<ui::Control *>{Form1->StringGrid5, Form1->StringGrid6}) {
        EXPECT_EQ(g->left(), g1->left()) << g->name().toStdString();
        EXPECT_EQ(g->width(), g1->width()) << g->name().toStdString();
        EXPECT_EQ(g->height(), g1->height()) << g->name().toStdString();
    }
    EXPECT_EQ(Form1->StringGrid9->width(), g1->width());
    // The bars.
    EXPECT_EQ(Form1->Panel1->width(), 1580);
    EXPECT_EQ(Form1->Panel34->left(), g1->left() + 1);
    EXPECT_EQ(Form1->Panel35->left(), g1->left() + 1);
    EXPECT_EQ(Form1->Panel35->width(), cw - g1->left() - 5);
    EXPECT_EQ(Form1->Panel35->top(), ch - Form1->Panel34->height() - 2);
    EXPECT_EQ(Form1->Label164->top(), Form1->Label163->top());
    // The button column, stacked from the top.
    auto *p8 = Form1->Panel8;
    EXPECT_EQ(p8->height(), ch - Form1->Panel34->top() - 1);
    ui::Control *b113 = Form1->find("Button113"), *b114 = Form1->find("Button114");
    ASSERT_TRUE(b113 && b114);
    int free = p8->height() - Form1->Button89->height();
    EXPECT_EQ(b113->height(), layout::half(free / 8.0));
    EXPECT_EQ(Form1->Button13->height(), layout::half((free - 2 * b113->height()) / 2.0) - 2);
    EXPECT_EQ(b113->top(), Form1->Button13->top() + Form1->Button13->height());
    EXPECT_EQ(Form1->Button89->top(), b113->top() + b113->height());
    EXPECT_EQ(b114->top(), Form1->Button89->top() + Form1->Button89->height());
    EXPECT_EQ(Form1->Button15->top(), b114->top() + b114->height());
    // The screens cover the window.
    for (ui::Control *s :
         std::initializer_list<ui::Control *>{Form1->Panel23, Form1->Panel14, Form1->Panel67, Form1->GroupBox1}) {
        EXPECT_EQ(s->width(), 1580) << s->name().toStdString();
        EXPECT_EQ(s->left(), 0) << s->name().toStdString();
    }
    EXPECT_EQ(Form1->GroupBox1->height(), ch);
    EXPECT_EQ(Form1->Panel9->height(), Form1->height() - 35);
    // The sheet's amount columns share the spare width (laid out once the
    // sheet is shown).
    Form1->StringGrid6->show();
    auto ws = layout::sheetAmountWidths(Form1->StringGrid6->width());
    for (size_t i = 0; i < ws.size(); ++i)
        EXPECT_EQ(Form1->StringGrid6->colWidth(layout::kSheetAmountColumns[i]), ws[i]);
}

// The screens the start does not show have no widgets and are not measured;
// the first showing of each lays it out as a change of size would, on a
// window narrower than their content too.
TEST(Layout, AScreenFirstShownIsLaidOutAsAResizeLaysItOut) {
    for (QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        kit::App app({.screen = screen});
        for (ui::Control *c : Form1->controls()) {
            const ui::Control *top = c;
            while (top->parent()) top = top->parent();
            EXPECT_TRUE(!c->built() || top->visible()) << c->name().toStdString();
        }
        auto *sheet = Form1->StringGrid6;
        struct Shown {
            ui::Control *screen, *back;
        } screens[] = {{Form1->GroupBox1, Form1->SBack1}, {Form1->Panel23, Form1->SBack23},
                       {Form1->Panel67, Form1->SBack67}, {sheet, nullptr}};
        auto laidOut = [&] {
            QList<int> v;
            for (const Shown &s : screens) {
                v << s.screen->width() << s.screen->height();
                if (s.back) v << s.back->width() << s.back->height();
            }
            for (int c = 0; c < sheet->colCount(); ++c) v << sheet->colWidth(c);
            return v;
        };
        for (const Shown &s : screens) {
            s.screen->show();
            s.screen->hide();
        }
        const QList<int> first = laidOut();
        Form1->FormResize();
        EXPECT_EQ(laidOut(), first);
        if (screen.width() == 1024) EXPECT_GT(Form1->GroupBox1->width(), Form1->width());
    }
}

TEST(Layout, PictureAndCreditByWidth) {
    kit::App app;
    struct {
        int w;
        bool onWindow;
        bool longText;
    } rows[] = {
        {1379, false, false}, {1380, true, false}, {1679, true, false}, {1680, true, true}, {1900, true, true},
    };
    for (auto &r : rows) {
        Form1->setWidth(r.w);
        ASSERT_EQ(Form1->width(), r.w);
        if (r.onWindow) EXPECT_EQ(Form1->Image6->left(), Form1->Panel1->left() + Form1->Panel1->width() - 119) << r.w;
        else EXPECT_EQ(Form1->Image6->left(), r.w + 500) << r.w;
        EXPECT_GT(Form1->Label118->caption().size(), 0);
        EXPECT_EQ(Form1->Label118->caption().size() > QStringLiteral("MARO-LINの箱").size(), r.longText) << r.w;
    }
    EXPECT_TRUE(Form1->Label118->visible());
}

TEST(Layout, NarrowWindowsSnapBack) {
    {
        kit::App app;
        Form1->setWidth(900);
        EXPECT_EQ(Form1->width(), 1280);
        Form1->setBounds(Form1->left(), Form1->top(), 1500, 600);
        EXPECT_EQ(Form1->width(), 1500);
        EXPECT_EQ(Form1->height(), 600);
    }
    {
        kit::App app({.screen = {1024, 768}});
        Form1->setBounds(Form1->left(), Form1->top(), 1500, 600);
        EXPECT_EQ(Form1->width(), 1024);
        EXPECT_EQ(Form1->height(), 768);
        EXPECT_EQ(Form1->StringGrid1->left() + Form1->StringGrid1->width(), Form1->clientWidth() - 5);
    }
}

TEST(Layout, RowHeightsFromTheSettings) {
    kit::App app;
    EXPECT_EQ(Form1->StringGrid1->defaultRowHeight(), 24);
    // Picked from the list: applied at once.
    int i30 = Form1->ComboBox36->items().indexOf("30");
    ASSERT_GE(i30, 0);
    Form1->ComboBox36->pick(i30);
    EXPECT_EQ(Form1->StringGrid1->defaultRowHeight(), 30);
    EXPECT_EQ(Form1->StringGrid5->defaultRowHeight(), 30);
    Form1->ComboBox37->pick(Form1->ComboBox37->items().indexOf("40"));
    EXPECT_EQ(Form1->StringGrid6->defaultRowHeight(), 40);
    // The step and scale boxes share the material list's handler.
    Form1->ComboBox41->setText("20");
    Form1->ComboBox42->pick(0);
    EXPECT_EQ(Form1->StringGrid3->defaultRowHeight(), 20);
    // Typed: at the next layout; a text that is no whole number keeps the
    // height, without a message.
    Form1->ComboBox36->setText("18");
    Form1->setWidth(1600);
    EXPECT_EQ(Form1->StringGrid1->defaultRowHeight(), 18);
    for (const char *bad : {"abc", "18.5", "", "0"}) {
        Form1->ComboBox36->setText(bad);
        Form1->setWidth(Form1->width() == 1600 ? 1610 : 1600);
        EXPECT_EQ(Form1->StringGrid1->defaultRowHeight(), 18) << bad;
        Form1->ComboBox36Click();
        EXPECT_EQ(Form1->StringGrid1->defaultRowHeight(), 18) << bad;
    }
    EXPECT_TRUE(app.script.shown.isEmpty());
}

TEST(Layout, MaterialSettingsModeShortensTheList) {
    kit::App app;
    ui::Control *b98 = Form1->find("Button98");
    if (!b98 || !Form1->find("Panel16")) GTEST_SKIP() << "material list screen not built";
    bool was = b98->visible();
    b98->setVisible(false);
    Form1->FormResize();
    int h = Form1->StringGrid3->height();
    b98->setVisible(true);
    Form1->FormResize();
    EXPECT_EQ(Form1->StringGrid3->height(), h - 70);
    b98->setVisible(was);
    Form1->FormResize();
}

TEST(Layout, SheetOptionsRebuildTheShownSheet) {
    kit::App app;
    int builds = 0;
    kit::onStep(*Form1, TForm1::Step::Sheet, [&](const kit::Run &) { ++builds; });
    // Hidden sheet: nothing.
    Form1->CheckBox10->setChecked(true);
    Form1->CheckBox8->setChecked(true);
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(Form1->CheckBox1->checked());
    Form1->CheckBox8->setChecked(false);
    Form1->CheckBox1->setChecked(false);
    Form1->StringGrid6->show();
    // CheckBox8 ticked rebuilds once, through CheckBox1; unticked rebuilds nothing.
    Form1->CheckBox8->setChecked(true);
    EXPECT_EQ(builds, 1);
    Form1->CheckBox8->setChecked(false);
    EXPECT_EQ(builds, 1);
    for (ui::CheckBox *c :
         {Form1->CheckBox7, Form1->CheckBox11, Form1->CheckBox12, Form1->CheckBox14, Form1->CheckBox16})
        c->setChecked(true);
    EXPECT_EQ(builds, 6);
    // Unticking CheckBox17 greys out the subtotals and keeps their tick.
    Form1->CheckBox17->setChecked(true);
    EXPECT_EQ(builds, 7);
    EXPECT_TRUE(Form1->CheckBox22->enabled());
    EXPECT_TRUE(Form1->Label157->enabled());
    Form1->CheckBox22->setChecked(true);
    EXPECT_EQ(builds, 8);
    Form1->CheckBox17->setChecked(false);
    EXPECT_FALSE(Form1->CheckBox22->enabled());
    EXPECT_FALSE(Form1->Label157->enabled());
    EXPECT_TRUE(Form1->CheckBox22->checked());
    EXPECT_EQ(builds, 9);
}

TEST(Layout, CompressedAmountsAndPopupCaptions) {
    kit::App app;
    Form1->CheckBox25->setChecked(true);
    EXPECT_TRUE(Form1->RadioButton5->checked());
    EXPECT_FALSE(Form1->RadioButton6->checked());
    Form1->RadioButton6->click();
    EXPECT_FALSE(Form1->CheckBox25->checked());
    Form1->RadioButton5->click();
    EXPECT_TRUE(Form1->CheckBox25->checked());
    Form1->CheckBox25->setChecked(false);
    EXPECT_TRUE(Form1->RadioButton6->checked());

    auto *n35 = Form1->findAs<ui::MenuItem>("N35");
    auto *n43 = Form1->findAs<ui::MenuItem>("N43");
    Form1->CheckBox18->setChecked(true);
    Form1->CheckBox20->setChecked(true);
    if (n35) EXPECT_EQ(n35->caption(), QStringLiteral("御支給品表示を自動に戻す"));
    if (n43) EXPECT_EQ(n43->caption(), QStringLiteral("社会保険料相当額を表示しない"));
    Form1->CheckBox18->setChecked(false);
    Form1->CheckBox20->setChecked(false);
    if (n35) EXPECT_EQ(n35->caption(), QStringLiteral("労務費以外は御支給品で表示する"));
    if (n43) EXPECT_EQ(n43->caption(), QStringLiteral("社会保険料相当額を表示する"));
}

TEST(Layout, StartWidthOption) {
    kit::App app;
    Form1->CheckBox2->setChecked(true);
    EXPECT_EQ(Form1->width(), 1920);
    EXPECT_EQ(Form1->Panel1->width(), 1920);
    Form1->CheckBox2->setChecked(false);
    EXPECT_EQ(Form1->width(), 1580);
    EXPECT_EQ(Form1->position, ui::Position::MainFormCenter);
}

// On a screen narrower than the designed 1580 pixels the window starts at the
// screen's width whatever the stored setting, and nothing of the toolbar, the
// sheet or the registration screen needs the window to scroll sideways.
TEST(Layout, NarrowerScreenStartsAtItsWidth) {
    kit::App app({.screen = {1366, 768}});
    ASSERT_FALSE(Form1->CheckBox2->checked());
    EXPECT_EQ(Form1->width(), 1366);
    EXPECT_EQ(Form1->horizontalBarHeight(), 0);
    EXPECT_LE(Form1->Panel1->width(), 1366);

    // The registration screen, opened from the toolbar: its "閉じる" buttons on screen.
    Form1->Button14->click();
    ASSERT_TRUE(Form1->GroupBox1->visible());
    EXPECT_EQ(Form1->horizontalBarHeight(), 0);
    const int cw = Form1->clientWidth();
    EXPECT_LE(Form1->Button3->left() + Form1->Button3->width(), cw);
    EXPECT_GT(Form1->Button3->left(), Form1->Button124->left() + Form1->Button124->width());
    ui::Control *gb2 = Form1->find("GroupBox2"), *p3 = Form1->find("Panel3"), *b119 = Form1->find("Button119");
    ASSERT_TRUE(gb2 && p3 && b119);
    EXPECT_LE(gb2->left() + gb2->width(), cw);
    EXPECT_LE(b119->left() + b119->width(), p3->width());
    ui::Control *p22 = Form1->find("Panel22");
    EXPECT_GT(b119->left(), p22->left() + p22->width());

    Form1->Button3->click();

    // The material list in its settings mode: "材料設定" and "閉じる" on screen,
    // clear of the editing banner.
    Form1->Panel14->show();
    Form1->Button42->click();
    ASSERT_TRUE(Form1->Button98->visible());
    EXPECT_EQ(Form1->horizontalBarHeight(), 0);
    EXPECT_LE(Form1->Button98->left() + Form1->Button98->width(), cw);
    EXPECT_LT(Form1->Button42->left() + Form1->Button42->width(), Form1->Button98->left());
    EXPECT_LT(Form1->Panel20->left() + Form1->Panel20->width(), Form1->Button42->left());
    EXPECT_LE(Form1->Button41->left() + Form1->Button41->width(), Form1->Panel20->width());
    Form1->Button98->click();

    // The setting keeps the window on the screen either way.
    Form1->CheckBox2->setChecked(true);
    EXPECT_EQ(Form1->width(), 1366);
    Form1->CheckBox2->setChecked(false);
    EXPECT_EQ(Form1->width(), 1366);
}

namespace {
// The cells of a grid's column that show hashes instead of their figure, by row.
QStringList hashed(const ui::StringGrid *g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        if (!g->cell(col, r).trimmed().isEmpty() && g->shownText(col, r).startsWith('#'))
            out << QString("%1: %2").arg(r).arg(g->cell(col, r));
    return out;
}
} // namespace

// On a 1024-pixel screen every figure of the sheet and of a material list is
// shown whole, with every code column; the grid scrolls sideways within
// itself to its last column, the name staying in view.
TEST(Layout, FiguresShowWholeOnA1024PixelScreen) {
    kit::App app({.screen = {1024, 768}, .args = {kit::fixtures() + "files/windows.kas"}});
    auto *g6 = Form1->StringGrid6;
    ASSERT_TRUE(g6->visible());
    ASSERT_EQ(Form1->width(), 1024);
    for (int c : {sheet::Qty, sheet::Price, sheet::CompRate, sheet::CompUnitPrice, sheet::CompAmount, sheet::SubmRate,
                  sheet::SubmUnitPrice, sheet::SubmAmount}) {
        EXPECT_EQ(hashed(g6, c), QStringList()) << c;
        EXPECT_EQ(g6->toolTip(c, 0), QString()) << "header of " << c << " cut";
    }
    EXPECT_EQ(g6->toolTip(sheet::Remark, 0), QString());
    auto *v = qobject_cast<QTableView *>(g6->widget());
    ASSERT_TRUE(v);
    app.processEvents();
    const int row = sheet::findRow(Form1->doc.sheet().rows, sheet::Name, QStringLiteral("LED照明器具"));
    const QRect name = v->visualRect(v->model()->index(row - 1, sheet::Name));
    v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
    app.processEvents();
    for (int c : {sheet::SubmAmount, sheet::Remark})
        EXPECT_TRUE(v->viewport()->rect().contains(v->visualRect(v->model()->index(row - 1, c)))) << c;
    EXPECT_EQ(v->visualRect(v->model()->index(row - 1, sheet::Name)), name);
    EXPECT_EQ(v->indexAt(name.center()).column(), sheet::Name);

    // A material list, as a click on its menu button loads it.
    const QString list = Form1->strFilePath2 + "101.DATA";
    ASSERT_TRUE(QFile::exists(list)) << list.toStdString();
    Form1->Panel14->show();
    Form1->loadMaterialList(list, 1);
    auto *g3 = Form1->StringGrid3;
    for (int c = catalog::mcC; c < catalog::mcSpare; ++c) {
        EXPECT_GT(g3->colWidth(c), 0) << c;
        EXPECT_EQ(hashed(g3, c), QStringList()) << c;
    }
    for (int c : {catalog::mcC, catalog::mcO, catalog::mcD, catalog::mcE})
        EXPECT_EQ(g3->shownText(c, 1), g3->cell(c, 1)) << c;
}

// From 1280 pixels on the toolbar is the window's width: the credit text at
// its right end never widens it, and nothing scrolls sideways.
TEST(Layout, TheCreditNeverWidensTheToolbar) {
    kit::App app;
    for (int w : {1280, 1300, 1366, 1400, 1679, 1680, 1280}) {
        SCOPED_TRACE(w);
        Form1->setWidth(w);
        ASSERT_EQ(Form1->width(), w);
        EXPECT_EQ(Form1->Panel1->width(), w);
        EXPECT_EQ(Form1->horizontalBarHeight(), 0);
        // What the credit shows, it shows whole, inside the toolbar.
        if (Form1->Label118->visible())
            EXPECT_LE(Form1->Label118->left() + Form1->Label118->width(), Form1->clientWidth());
    }
}

namespace {
QScrollBar *sideways(ui::Form &f) { return f.window()->findChild<QScrollArea *>()->horizontalScrollBar(); }
} // namespace

// On a 1024-pixel screen the window scrolls sideways to the end of its
// toolbar. Where the user scrolled it stays when a screen closes or the
// button clicked goes away: the next click lands where the user aims.
TEST(Layout, ClosingAScreenLeavesTheWindowWhereItWas) {
    kit::App app({.screen = {1024, 768}});
    TForm1 &f = *Form1;
    kit::activate(f);
    app.processEvents();
    QScrollBar *bar = sideways(f);
    ASSERT_GT(bar->maximum(), 100);
    auto click = [&](ui::Control *c) {
        QTest::mouseClick(c->widget(), Qt::LeftButton);
        app.processEvents();
    };
    for (int at : {0, 100, bar->maximum()}) {
        SCOPED_TRACE(at);
        bar->setValue(at);
        click(f.Button82); // 条件書
        ASSERT_TRUE(f.Panel67->visible());
        click(f.Button83); // its 閉じる
        ASSERT_FALSE(f.Panel67->visible());
        EXPECT_EQ(bar->value(), at);
    }
    // "エクセル変換 (OPEN)", reached by scrolling, uncovers the Excel buttons under it.
    bar->setValue(bar->maximum());
    click(f.Button97);
    ASSERT_FALSE(f.Panel80->visible());
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Each figure column of the sheet is at least as wide as its widest painted
// cell, whatever kind of figure that is: a negative one, a sub-item's roll-up
// in brackets, one or two decimals, a figure of many digits; each stands
// among smaller or shorter-painted figures of the column.
TEST(Layout, SheetFigureColumnsFitTheirWidestPaintedCell) {
    kit::App app({.args = {kit::fixtures() + "files/windows.kas"}});
    auto *g6 = Form1->StringGrid6;
    ASSERT_TRUE(g6->visible());
    ASSERT_GE(Form1->tree_count, 2);
    struct Case {
        const char *what;
        std::vector<double> figures; // written down the column from the first breakdown row on
        std::vector<double> summary; // written into the summary item rows
    };
    const Case cases[] = {
        {"negative", {12, -5, 987654, -123456}, {}},
        {"bracketed roll-up", {1, 2}, {88888888, 7}},
        {"one decimal", {99999, 1234.5, 3, 0.5}, {}},
        {"two decimals", {99999, 1234.56, 0.01, 7.5}, {}},
        {"a half hundredth", {99999, 999.995, 0.125}, {}},
        {"very large", {1, 123456789012345.0, 1e17, -9.5e16}, {}},
    };
    const std::vector<int> columns{sheet::Qty,           sheet::Price,      sheet::CompRate,      sheet::CompUnitPrice,
                                   sheet::CompAmount,    sheet::SubmRate,   sheet::SubmUnitPrice, sheet::SubmAmount};
    const int first = Form1->irow1 + 1;
    for (const Case &c : cases) {
        sheet::Rows rows = Form1->doc.sheet().rows;
        for (int col : columns) {
            for (size_t i = 0; i < c.figures.size(); ++i)
                sheet::writeCell(rows, col, first + int(i), sheet::Cell::amount(c.figures[i]));
            for (size_t i = 0; i < c.summary.size(); ++i)
                sheet::writeCell(rows, col, 1 + int(i), sheet::Cell::amount(c.summary[i]));
        }
        Form1->applySheetRows(std::move(rows));
        Form1->layoutSheetColumns();
        for (int col : columns) {
            int widest = 0;
            for (int r = 0; r < g6->rowCount(); ++r) widest = std::max(widest, g6->fitWidth(col, r));
            EXPECT_GE(g6->colWidth(col), widest) << c.what << ", column " << col;
        }
    }
}

// Each show of the sheet lays its columns out once: the first after an open
// (the grid is made as it shows), and each build after. Every layout measures
// the header of the price column once.
TEST(Layout, EachShowOfTheSheetLaysItsColumnsOutOnce) {
    kit::App app;
    auto *g6 = Form1->StringGrid6;
    int layouts = 0;
    const ui::DrawCellHandler draw = g6->onDrawCell;
    g6->onDrawCell = [&layouts, draw](int col, int row, ui::CellState state, ui::CellLook &look) {
        if (col == sheet::Price && row == 0) ++layouts;
        if (draw) draw(col, row, state, look);
    };
    struct Step {
        const char *what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"open",
         [&app] {
             app.script.onOpen(kit::fixtures() + "files/windows.kas");
             Form1->Button1->click();
         }},
        {"build from the whole view",
         [] {
             Form1->Button12->click();
             Form1->Button16->click();
         }},
        {"build from the per-item view",
         [] {
             Form1->Button11->click();
             Form1->Button16->click();
         }},
    };
    for (const Step &s : steps) {
        layouts = 0;
        s.run();
        ASSERT_TRUE(g6->visible()) << s.what;
        EXPECT_EQ(layouts, 1) << s.what;
    }
}

// The start-up lays the window out once at the size it shows at: a layout
// again at the size it has changes nothing (every control's place and size,
// the grids' column widths and row heights, the credit text), with the
// sheet of an estimate named on the command line shown, at every size.
TEST(Layout, ALayoutAgainAtTheSameSizeChangesNothing) {
    kit::App app({.args = {kit::fixtures() + "files/windows.kas"}});
    ASSERT_TRUE(Form1->StringGrid6->visible());
    auto take = [] {
        QStringList s;
        for (ui::Control *c : Form1->controls()) {
            s << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                     .arg(c->name())
                     .arg(c->left())
                     .arg(c->top())
                     .arg(c->width())
                     .arg(c->height())
                     .arg(c->visible())
                     .arg(c->caption());
            if (auto *g = dynamic_cast<ui::StringGrid *>(c)) {
                QStringList widths;
                for (int col = 0; col < g->colCount(); ++col) widths << QString::number(g->colWidth(col));
                s << widths.join(u' ') << QString::number(g->defaultRowHeight());
            }
        }
        return s;
    };
    const QSize sizes[] = {{Form1->width(), Form1->height()}, {1280, 900}, {1920, 1040}, {1000, 700}};
    for (const QSize &size : sizes) {
        Form1->setBounds(Form1->left(), Form1->top(), size.width(), size.height());
        const QStringList once = take();
        Form1->FormResize();
        const QStringList twice = take();
        ASSERT_EQ(once.size(), twice.size());
        for (qsizetype i = 0; i < once.size(); ++i)
            EXPECT_EQ(once[i].toStdString(), twice[i].toStdString()) << size.width() << "x" << size.height();
    }
}
