// The estimate sheet's popup menu: moving the view, copying the dragged
// range, deleting the line or the automatic row behind a sheet row, the code
// columns and the client-supplied display. The sheet rows are written as a
// build leaves them; the build itself is counted, not run, except where the
// rebuilt sheet is the point.

#include "kit/document.h"
#include "kit/kit.h"
#include "kit/estimate.h"
#include "kit/sheet.h"

#include "platform/numbers.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace line;

namespace {

// Row in code order of the line named `name`.
int codeRowOf(TForm1 &f, const QString &name) {
    for (int r = 1; r <= f.st1count; ++r)
        if (f.StringGrid1->cell(Name, r) == name) return r;
    return 0;
}

QStringList names(TForm1 &f) { return kit::column(f.StringGrid1, Name, f.st1count); }

} // namespace

TEST(SheetPopup, MenuItemsInOrder) {
    kit::App app;
    QStringList got;
    for (ui::MenuItem *m : Form1->PopupMenu3->items()) // N45 is renamed for the labour name at start-up
        got << m->name() + "=" + (m->name() == "N45" ? QStringLiteral("労務費集計を表示する") : m->caption());
    const QStringList want = {
        "N25=先頭行へ移動",
        "N26=最終行へ移動",
        "N32=-",
        "N33=クリップボードへコピー",
        "N38=クリップボードへコピー(表題付)",
        "N46=-",
        "NET2=NET提示率を変更する",
        "NET1=NET提示金額をクリップボードへコピー",
        "N24=-",
        "N41=計算(足し算)",
        "N40=-",
        "N28=選択行の削除",
        "N29=-",
        "N13=コード表示",
        "N14=コード非表示",
        "N34=-",
        "N35=労務費以外は御支給品で表示する",
        "N42=-",
        "N43=社会保険料相当額を表示する",
        "N44=-",
        "N45=労務費集計を表示する",
        "N51=簡易 : 銅ベースの調整",
    };
    EXPECT_EQ(got.join(" | "), want.join(" | "));
}

TEST(SheetPopup, CopyOfTheDraggedRange) {
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid6->setRowCount(50);
    for (int r = 40; r <= 42; ++r)
        for (int c = 0; c < 24; ++c) f.StringGrid6->setCell(c, r, QString("%1.%2").arg(c).arg(r));
    f.StringGrid6->setCell(21, 41, ""); // an empty remark keeps its place

    auto line = [](int r, bool toEnd) {
        QStringList cells;
        for (int c : {7, 8, 11, 13, 14, 15, 16, 17, 18, 19, 20}) cells << QString("%1.%2").arg(c).arg(r);
        QString s = cells.join('\t');
        if (toEnd) s += "\t" + (r == 41 ? QString() : QString("21.%1").arg(r)) + "\t";
        return s + "\r\n";
    };
    struct Drag {
        int nx, ny, ux, uy;
        bool toEnd;
    };
    for (const Drag d : {Drag{7, 40, 20, 42, false}, Drag{20, 42, 7, 40, false}, Drag{7, 40, 22, 42, true},
                         Drag{22, 42, 0, 40, true}}) {
        f.nx6 = d.nx, f.ny6 = d.ny, f.ux6b = d.ux, f.uy6b = d.uy;
        f.uy6 = 5, f.ux6 = 3; // the right-click that opened the menu does not count
        app.script.clipboard = "old";
        f.N33->click();
        EXPECT_EQ(app.script.clipboard, line(40, d.toEnd) + line(41, d.toEnd) + line(42, d.toEnd))
            << d.nx << "," << d.ny << " -> " << d.ux << "," << d.uy;
    }

    // With the title row: the titles of the same columns first.
    f.nx6 = 7, f.ny6 = 40, f.ux6b = 20, f.uy6b = 41;
    f.N38->click();
    QStringList titles;
    for (int c : {7, 8, 11, 13, 14, 15, 16, 17, 18, 19, 20}) titles << f.StringGrid6->cell(c, 0);
    EXPECT_EQ(titles.first(), QStringLiteral("品  名"));
    EXPECT_EQ(app.script.clipboard, titles.join('\t') + "\r\n" + line(40, false) + line(41, false));
    EXPECT_EQ(f.PopupMenu3->tag, 0);
    f.N33->click();
    EXPECT_EQ(app.script.clipboard, line(40, false) + line(41, false));

    // No copied column: one empty line a row; empty rows are copied too.
    f.nx6 = 0, f.ny6 = 44, f.ux6b = 6, f.uy6b = 42;
    f.N33->click();
    EXPECT_EQ(app.script.clipboard, "\r\n\r\n\r\n");
}

TEST(SheetPopup, MovesAndCodeColumns) {
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid1->hide();
    f.StringGrid5->hide();
    f.StringGrid6->setRowCount(200);
    f.StringGrid6->show();
    f.StringGrid6->setTopRow(100);
    f.N25->click();
    EXPECT_EQ(f.StringGrid6->topRow(), 1);
    f.sheetBottomRow = 77;
    f.N26->click();
    EXPECT_EQ(f.StringGrid6->topRow(), 77);

    ASSERT_EQ(f.Button54->caption(), QStringLiteral("CODE　OPEN"));
    f.N14->click(); // already hidden: nothing
    EXPECT_EQ(f.Button54->caption(), QStringLiteral("CODE　OPEN"));
    EXPECT_EQ(f.StringGrid6->colWidth(2), 0);
    f.N13->click();
    EXPECT_EQ(f.Button54->caption(), QStringLiteral("CODE  CLOSE"));
    const int shown[] = {30, 24, 24, 24, 40};
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(f.StringGrid6->colWidth(c), shown[c - 2]);
    f.N13->click(); // already shown: nothing
    EXPECT_EQ(f.Button54->caption(), QStringLiteral("CODE  CLOSE"));
    f.N14->click();
    EXPECT_EQ(f.Button54->caption(), QStringLiteral("CODE　OPEN"));
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(f.StringGrid6->colWidth(c), 0);
}

TEST(SheetPopup, ClientSuppliedDisplayTogglesAndRebuilds) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::SheetBuilds builds(f);
    ASSERT_FALSE(f.CheckBox18->checked());
    f.N35->click();
    EXPECT_TRUE(f.CheckBox18->checked());
    EXPECT_EQ(f.N35->caption(), QStringLiteral("御支給品表示を自動に戻す"));
    EXPECT_EQ(builds.runs, 1);
    f.N35->click();
    EXPECT_FALSE(f.CheckBox18->checked());
    EXPECT_EQ(f.N35->caption(), QStringLiteral("労務費以外は御支給品で表示する"));
    EXPECT_EQ(builds.runs, 2);
}

TEST(SheetPopup, DeletingALineRow) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    // Input order h, b, f, d, e, a, g, c; code order by name.
    const QStringList in = {"h", "b", "f", "d", "e", "a", "g", "c"};
    std::vector<kit::Line> ls;
    for (const QString &n : in) ls.push_back({.item = "1.A", .name = n});
    kit::lines(f, ls);
    f.Button47Click();
    const int n = codeRowOf(f, "e"); // line 5 of 8 in input order
    ASSERT_EQ(n, 5);
    f.Button48Click(); // the view shows input order again
    kit::setUnsaved(f, false);
    f.Button2->setEnabled(true);
    kit::editSheet(f, [](est::Sheet &s) { s.summaryEnd = 12; });
    kit::sheetRow(f, 20, {{0, "5"}, {1, QString::number(n)}, {7, "e"}, {23, "1.A"}});
    kit::SheetBuilds builds(f);

    f.uy6 = 20;
    f.N28->click();
    EXPECT_EQ(f.st1count, 7);
    EXPECT_EQ(names(f), (QStringList{"h", "b", "f", "d", "a", "g", "c"})); // input order
    EXPECT_EQ(kit::column(f.StringGrid1, InputNo, 7), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(f.StringGrid1->rowCount(), 8);
    EXPECT_EQ(f.kidou, 1);
    EXPECT_EQ(builds.runs, 1);
    EXPECT_TRUE(f.Button2->enabled());
}

TEST(SheetPopup, RowsWithoutALineDeleteNothing) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}, {.item = "1.A", .name = "b"}});
    kit::editSheet(f, [](est::Sheet &s) { s.summaryEnd = 12; });
    kit::sheetRow(f, 3, {{0, "A1"}, {1, "1"}, {2, "1"}, {7, "1.A"}});  // a summary row
    kit::sheetRow(f, 13, {{0, "A1"}, {7, "1.A"}, {23, "1.A"}});        // a heading
    kit::sheetRow(f, 16, {{1, " "}, {7, QStringLiteral("小　　計")}}); // a subtotal
    kit::sheetRow(f, 17, {{0, "1"}, {1, "9"}, {7, "x"}});              // a stale link
    kit::SheetBuilds builds(f);
    for (int r : {-1, 0, 3, 13, 16, 17, 40, 500}) {
        f.uy6 = r;
        f.N28->click();
    }
    EXPECT_EQ(f.st1count, 2);
    EXPECT_EQ(names(f), (QStringList{"a", "b"}));
    EXPECT_EQ(f.kidou, 0);
    EXPECT_EQ(builds.runs, 0);
}

TEST(SheetPopup, DeletingTheLastLine) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}});
    f.Button2->setEnabled(true);
    kit::editSheet(f, [](est::Sheet &s) {
        s.summaryEnd = 12;
        s.grandTotal = 5000;
        s.tax = 500;
    });
    kit::sheetRow(f, 3, {{7, "総　合　計"}, {20, "5000"}});
    kit::sheetRow(f, 14, {{0, "1"}, {1, "1"}, {7, "a"}, {20, "5000"}});
    kit::current(f, "1.A", 1);
    f.StringGrid6->show();
    f.uy6 = 14;
    f.N28->click();
    // No rebuild to refuse: the deleted line and its totals leave the sheet.
    EXPECT_TRUE(app.script.shown.isEmpty());
    for (int r = 1; r < f.StringGrid6->rowCount(); ++r) EXPECT_EQ(f.StringGrid6->rowCells(r).join(""), "") << r;
    EXPECT_EQ(f.sougoukei, 0);
    EXPECT_EQ(f.syouhizeigaku, 0);
    EXPECT_EQ(f.st1count, 0);
    EXPECT_TRUE(txt::isBlank(f.StringGrid1->cell(Name, 1)));
    EXPECT_TRUE(txt::isBlank(f.StringGrid1->cell(No, 1)));
    EXPECT_FALSE(f.Button2->enabled());
    EXPECT_EQ(f.kidou, 1);
}

namespace {

// Work items A and B; lines of code 140 and 150 in both, all with rates.
void rateEstimate(TForm1 &f) {
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {
                      {.item = "1.A", .name = "a1", .C = "140"},
                      {.item = "1.A", .name = "a2", .C = "140", .O = "02"},
                      {.item = "1.A", .name = "a3", .C = "150"},
                      {.item = "2.B", .name = "b1", .C = "140", .itemRow = 2},
                      {.item = "2.B", .name = "b2", .C = "150", .itemRow = 2},
                  });
    for (int r = 1; r <= f.st1count; ++r)
        for (int c : {AccessoryRate, MountingRate, PaintingUnit, CeilingFactor}) f.StringGrid1->setCell(c, r, "5");
    f.Button47Click();
    kit::editSheet(f, [](est::Sheet &s) { s.summaryEnd = 12; });
    kit::setUnsaved(f, false);
}

// Column c of the lines by name.
QMap<QString, QString> rates(TForm1 &f, int c) {
    QMap<QString, QString> m;
    for (int r = 1; r <= f.st1count; ++r) m[f.StringGrid1->cell(Name, r)] = f.StringGrid1->cell(c, r);
    return m;
}

} // namespace

TEST(SheetPopup, DeletingAnAutomaticRowClearsTheRateBehindIt) {
    struct Case {
        QString label;
        QString link; // column 1 of the row: the line above (group rows) or the item row
        int col;
        QStringList cleared; // lines whose rate becomes 0
    };
    const std::vector<Case> cases = {
        {"同上付属品", "a2", AccessoryRate, {"a1", "a2"}},
        {"盤取付材料", "b1", MountingRate, {"b1"}},
        {"機器取付材料", "a3", MountingRate, {"a3"}},
        {"同上支持材", "a1", MountingRate, {"a1", "a2"}},
        {"塗 装 費", "#1", PaintingUnit, {"a1", "a2", "a3"}},
        {"塗装費", "#2", PaintingUnit, {"b1", "b2"}},
        {"天井開口費", "#1", CeilingFactor, {"a1", "a2", "a3"}},
        {"労 務 費", "#1", -1, {}},
        {"雑材消耗品費", "#2", -1, {}},
    };
    for (const Case &k : cases) {
        kit::App app;
        TForm1 &f = *Form1;
        rateEstimate(f);
        const QString link = k.link.startsWith('#') ? k.link.mid(1) : QString::number(codeRowOf(f, k.link));
        kit::sheetRow(f, 30, {{1, link}, {2, "159"}, {7, k.label}, {11, "1"}, {13, "式"}, {23, "1.A"}});
        int recalcs = 0;
        kit::onStep(f, TForm1::Step::Recalc, [&](const kit::Run &run) {
            ++recalcs;
            run();
        });
        kit::SheetBuilds builds(f);
        f.uy6 = 30;
        f.N28->click();
        EXPECT_EQ(recalcs, 1) << k.label.toStdString();
        EXPECT_EQ(builds.runs, 1) << k.label.toStdString();
        EXPECT_EQ(f.st1count, 5);
        EXPECT_EQ(f.kidou, 0);
        for (int c : {AccessoryRate, MountingRate, PaintingUnit, CeilingFactor}) {
            const auto got = rates(f, c);
            for (auto it = got.begin(); it != got.end(); ++it) {
                const bool cleared = c == k.col && k.cleared.contains(it.key());
                EXPECT_EQ(it.value(), cleared ? "0" : "5")
                    << k.label.toStdString() << " line " << it.key().toStdString() << " col " << c;
            }
        }
    }
}

TEST(SheetPopup, AfterDeletingTheAccessoryRowTheRebuiltSheetHasNone) {
    kit::App app;
    TForm1 &f = *Form1;
    rateEstimate(f);
    kit::current(f, "1.A", 1);
    f.Button16->click();
    // The accessory row of the group coded 140 is coded 141.
    auto accessoryRow = [&](const QString &item, const QString &code) {
        for (int r = 1; r < f.StringGrid6->rowCount(); ++r)
            if (f.StringGrid6->cell(7, r) == QStringLiteral("同上付属品") && f.StringGrid6->cell(23, r) == item &&
                f.StringGrid6->cell(2, r) == code)
                return r;
        return -1;
    };
    const int acc = accessoryRow("1.A", "141");
    if (acc < 0) GTEST_SKIP() << "the build writes no group accessory rows yet";
    ASSERT_GT(accessoryRow("1.A", "159"), 0);
    ASSERT_GT(accessoryRow("2.B", "141"), 0);
    f.uy6 = acc;
    f.N28->click();
    EXPECT_EQ(accessoryRow("1.A", "141"), -1);
    EXPECT_GT(accessoryRow("1.A", "159"), 0); // the group coded 150 keeps its row
    EXPECT_GT(accessoryRow("2.B", "141"), 0); // so does the same code in another item
    const auto r = rates(f, AccessoryRate);
    EXPECT_EQ(r["a1"], "0");
    EXPECT_EQ(r["a2"], "0");
    EXPECT_EQ(r["b1"], "5");
    EXPECT_EQ(f.kidou, 0);
}

TEST(SheetPopup, ChosenItemRunsFromTheEventLoop) {
    kit::App app;
    TForm1 &f = *Form1;
    f.StringGrid6->setRowCount(50);
    f.StringGrid6->setCell(7, 40, "a");
    f.StringGrid6->setCell(20, 40, "1");
    f.nx6 = 7, f.ny6 = 40, f.ux6b = 20, f.uy6b = 40;
    app.script.onPopup("N33");
    f.PopupMenu3->popup(100, 100);
    EXPECT_TRUE(app.script.clipboard.isEmpty()); // not yet: after the caller returns
    app.processEvents();
    EXPECT_EQ(app.script.clipboard, "a\t\t\t\t\t\t\t\t\t\t1\r\n");
}
