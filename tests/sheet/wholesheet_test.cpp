// The whole sheet as one function of the document (sheet::build(doc,
// options)) against "見積書表示" in the window: for each case the function,
// given a copy of the document as the window holds it before the click,
// gives the rows, the ends, the totals, the tax, the invoice amount and what
// the window is to show that the window's build leaves.

#include "kit/kit.h"
#include "kit/estimate.h"
#include "sheet/build.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using H = est::HeaderField;

// One window run compared with the function. `header` is written over a tax rate of 10, and
// `extra` goes after the plain lines. `told` is answered with yes `times` times; when it is empty,
// `times` has no effect.
struct Case {
    const char *name;
    std::vector<est::HeaderWrite> header;
    std::vector<kit::Line> extra; // lines after the plain ones
    QString told;                 // a message the window shows ("" none)
    int times = 1;                // how many times
};

// The first two lines differ only in quantity (3 and 2), so they are like rows at one price.
// DuplicatePrice adds the same name and code at 12500 against their 12000.
std::vector<kit::Line> plainLines() {
    return {{.item = "1.電灯", .name = "照明器具", .price = "12000", .C = "101", .qty = "3"},
            {.item = "1.電灯", .name = "照明器具", .price = "12000", .C = "101", .qty = "2"},
            {.item = "1.電灯", .name = "配線工事", .price = "80000", .unit = "式", .C = "301"},
            {.item = "2.動力", .name = "分電盤", .price = "250000", .unit = "面", .C = "102", .itemRow = 2},
            {.item = "2.動力", .name = "ケーブル", .price = "850", .unit = "m", .C = "103", .qty = "120",
             .itemRow = 2}};
}

const std::vector<Case> &cases() {
    static const std::vector<Case> all{
        {"Plain", {}, {}, ""},
        {"SocialLine",
         {{H::socialInsurance, {}, true}, {H::socialRate, "2"}, {H::socialNote, {}, false, 0}},
         {},
         ""},
        {"SocialTooLargeBecomesANote",
         {{H::socialInsurance, {}, true}, {H::socialRate, "90"}, {H::socialNote, {}, false, 0}},
         {},
         ""},
        {"SocialNote", {{H::socialInsurance, {}, true}, {H::socialRate, ""}, {H::socialNote, {}, false, 1}}, {}, ""},
        {"Subtotals", {{H::subtotals, {}, true}}, {}, ""},
        {"ClientSupplied", {{H::clientSupplied, {}, true}}, {}, ""},
        {"DuplicatePrice",
         {},
         {{.item = "2.動力", .name = "照明器具", .price = "12500", .C = "101", .itemRow = 2}},
         "単価違い",
         2},
        {"BadSetting", {{H::taxRate, "abc"}}, {}, "消費税率"},
    };
    return all;
}

// Shares its name with the result type, which is why that is written sheet::WholeSheet below.
class WholeSheet : public ::testing::TestWithParam<Case> {};

TEST_P(WholeSheet, TheFunctionGivesWhatTheWindowsBuildLeaves) {
    const Case &c = GetParam();
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.電灯", "2.動力"});
    std::vector<kit::Line> ls = plainLines();
    ls.insert(ls.end(), c.extra.begin(), c.extra.end());
    kit::lines(f, ls);
    kit::current(f, "1.電灯", 1);
    // Written before the case's own fields, so that BadSetting's "abc" replaces the 10.
    f.writeHeader({{H::taxRate, "10"}});
    f.writeHeader(c.header);
    f.Button11->click();
    f.Button12->click(); // the whole view: priced, in code order, as the build takes them

    // Copied before the Button16 click, which changes f.doc; the later checks need the values from
    // before it.
    const est::Document before = f.doc;
    sheet::Options o;
    // Titles and height come from the live grid, so both builds work from the same inputs.
    o.titles = f.StringGrid6->rowCells(0);
    o.gridHeight = f.StringGrid6->height();
    const sheet::WholeSheet s = sheet::build(before, o);

    // The answers must be queued before the click, since the messages come up while it runs.
    for (int i = 0; i < c.times && !c.told.isEmpty(); ++i) app.script.answer(c.told, ui::mbYes);
    f.Button16->click();

    // Without a usable sheet there are no results to compare, only that a setting is named and the
    // window marks the failure.
    if (!s.built.usable()) {
        EXPECT_FALSE(s.built.badSetting.isEmpty());
        EXPECT_TRUE(f.sheetFailed);
        return;
    }
    EXPECT_FALSE(f.sheetFailed && s.complete());
    EXPECT_EQ(f.doc.sheet().rows, s.built.rows);
    EXPECT_EQ(f.StringGrid6->rowCount(), s.rowCount());
    EXPECT_EQ(f.irow1, s.built.summaryEnd);
    EXPECT_EQ(f.irow2, s.built.breakdownEnd);
    // With no page count from the build, the window must keep the one it had.
    EXPECT_EQ(f.pagisu, s.pages.value_or(before.sheet().pages));
    EXPECT_EQ(f.sougoukei, s.grandTotal);
    EXPECT_EQ(f.syouhizeigaku, s.tax);
    EXPECT_EQ(f.Edit55->text(), s.invoiceAmount);
    EXPECT_EQ(f.sheetBottomRow, s.lastHeadingRow);
    EXPECT_EQ(f.priceConflictRow >= 1, s.wholeViewAsked());
    EXPECT_EQ(f.StringGrid1->visible(), s.wholeViewAsked());
    // The captions are compared only after a final pass; a build that stops short of it gives none
    // to expect.
    if (s.finalPassRan) {
        EXPECT_EQ(f.NET1->caption(), s.net1Caption);
        EXPECT_EQ(f.NET2->caption(), s.net2Caption);
    }
    // The function leaves its input alone and reports header effects as flags, so the expected
    // header is the earlier one with the flags applied: a rate of "" with rateZeroed must read "0"
    // in the window.
    EXPECT_EQ(f.doc.header().socialRate, s.social.rateZeroed ? QString("0") : before.header().socialRate);
    EXPECT_EQ(f.doc.header().socialInsurance, before.header().socialInsurance && !s.social.switchedOff);
    EXPECT_EQ(f.doc.header().socialNote, s.social.noteChosen ? 1 : before.header().socialNote);
    EXPECT_EQ(f.Panel94->visible(), !s.social.notice.isEmpty());
    if (!s.social.notice.isEmpty()) {
        EXPECT_EQ(f.Label149->caption(), s.social.notice);
        EXPECT_EQ(f.Label151->caption(), s.social.amountNotice);
    }
    // The build's item cells are applied to the earlier document and all items compared, so a cell
    // the window writes beyond them fails too.
    est::Document items = before;
    est::apply(items, sheet::itemCellChange(s.built));
    EXPECT_EQ(f.doc.items(), items.items());
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WholeSheet, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

} // namespace
