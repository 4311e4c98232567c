// The rules of the main window's start-up, called directly: the era date and
// the designed columns of the grids.

#include "model/line.h"
#include "catalog/materials.h"
#include "catalog/menu.h"
#include "sheet/rows.h"
#include "workspace/startup.h"
#include "model/workitems.h"

#include <gtest/gtest.h>

TEST(StartUp, EraDates) {
    struct {
        QDate d;
        const char *year;
        const char *shown;
    } rows[] = {
        {QDate(2019, 1, 1), "元", "令和元年1月1日"},   {QDate(2019, 12, 31), "元", "令和元年12月31日"},
        {QDate(2020, 1, 1), "2", "令和2年1月1日"},     {QDate(2025, 7, 7), "7", "令和7年7月7日"},
        {QDate(2026, 11, 30), "8", "令和8年11月30日"}, {QDate(2030, 10, 5), "12", "令和12年10月5日"},
    };
    for (auto &r : rows) {
        EXPECT_EQ(startup::eraYear(r.d), QString::fromUtf8(r.year)) << r.d.toString().toStdString();
        EXPECT_EQ(startup::eraDate(QStringLiteral("令和"), r.d), QString::fromUtf8(r.shown));
    }
    // The offset stays 2018 whatever the era is called.
    EXPECT_EQ(startup::eraDate(QStringLiteral("新元号"), QDate(2019, 5, 1)), QStringLiteral("新元号元年5月1日"));
}

TEST(StartUp, LineGridColumnsOfTheTwoViews) {
    const QList<int> whole = startup::lineGridWidths(true), item = startup::lineGridWidths(false);
    ASSERT_EQ(whole.size(), line::ColumnCount);
    ASSERT_EQ(item.size(), line::ColumnCount);
    // The per-item view hides the row number and a copper line's base rates;
    // every other column is as wide as in the whole view.
    const QList<int> hidden = {line::No, line::BaseComp, line::BaseSubm, line::CopperFactor};
    for (int c = 0; c < line::ColumnCount; ++c) {
        if (hidden.contains(c)) {
            EXPECT_GT(whole[c], 0) << c;
            EXPECT_EQ(item[c], 0) << c;
        } else {
            EXPECT_EQ(item[c], whole[c]) << c;
        }
    }
    EXPECT_EQ(whole[line::Name], 280);
    EXPECT_EQ(whole[line::Consumables], 105);
    EXPECT_EQ(whole[line::ItemCode], 0);
}

TEST(StartUp, SpareWidthSharedOverTheMaterialGrids) {
    // The menu grid's spare width (beyond 920) is shared by 8 columns, the
    // material list's (beyond 1410) by 18; each share is rounded half to even.
    struct {
        int width, name, button;
    } menu[] = {{920, 180, 46}, {1000, 190, 56}, {924, 180, 46}, {932, 182, 48}, {900, 178, 44}};
    for (auto &r : menu) {
        const QList<int> w = startup::menuGridWidths(r.width);
        ASSERT_EQ(w.size(), catalog::kMenuCols);
        for (int c : {0, 2, 4, 6}) EXPECT_EQ(w[c], r.name) << r.width << " column " << c;
        for (int c : {1, 3, 5, 7}) EXPECT_EQ(w[c], r.button) << r.width << " column " << c;
        EXPECT_EQ(w[8], 0);
    }
    struct {
        int width, no, code, name;
    } list[] = {{1410, 30, 24, 280}, {1419, 30, 24, 280}, {1437, 32, 26, 282}, {1590, 40, 34, 290}};
    for (auto &r : list) {
        const QList<int> w = startup::materialListWidths(r.width);
        ASSERT_EQ(w.size(), catalog::kMaterialCols);
        EXPECT_EQ(w[catalog::mcC], r.no) << r.width;
        EXPECT_EQ(w[catalog::mcO], r.code) << r.width;
        EXPECT_EQ(w[catalog::mcName], r.name) << r.width;
        EXPECT_EQ(w[catalog::mcSpare], 0) << r.width;
    }
}

TEST(StartUp, SheetAndWorkItemGridColumns) {
    const QList<int> w = startup::sheetGridWidths();
    const QStringList h = startup::sheetGridHeaders();
    ASSERT_EQ(w.size(), sheet::ColumnCount);
    ASSERT_EQ(h.size(), sheet::ColumnCount);
    EXPECT_EQ(h[sheet::Name], QStringLiteral("品  名"));
    EXPECT_EQ(h[sheet::SubmAmount], QStringLiteral("提出金額"));
    EXPECT_EQ(h[sheet::Work], QStringLiteral("作業用スペース"));
    EXPECT_EQ(w[sheet::Name], 280);
    EXPECT_EQ(w[sheet::Remark], 100);
    EXPECT_EQ(w[sheet::Work], 0);

    // Of the work-item grid, the level, the numbered names, the name as
    // typed and the previous name are shown; the code column and the rates are hidden.
    const QList<int> items = startup::workItemGridWidths();
    ASSERT_EQ(items.size(), WorkItem::Code + 1);
    const QList<int> shown = {WorkItem::Level,  WorkItem::Level1, WorkItem::Level2,    WorkItem::Level3,
                              WorkItem::Level4, WorkItem::Name,   WorkItem::PlainName, WorkItem::PreviousName};
    for (int c = 0; c < items.size(); ++c) EXPECT_EQ(items[c] > 0, shown.contains(c)) << c;
}
