#pragma once
// A print snapshot of the running program with a hand-made sheet, drawn on a
// recording canvas.

#include "kit/kit.h"
#include "kit/sheet.h"
#include "output/printjob_form1.h"
#include "platform/canvas.h"
#include "sheet/rows.h"

#include <gtest/gtest.h>

namespace pages {

using Drawn = draw::RecordingCanvas::Drawn;

// A sheet row from (column, text) pairs.
inline QStringList row(std::initializer_list<std::pair<int, QString>> cells) {
    QStringList r(sheet::ColumnCount);
    for (const auto &[c, s] : cells) r[c] = s;
    return r;
}

// The small estimate: one work item with one line and its labour row.
//   summary  1 "1.電灯設備" 12,000; 2 直接工事費 12,000; 4 現場雑費 600;
//            5 諸経費 1,400; 6 消費税 1,400; 8 総合計 15,400 (irow1 9)
//   breakdown 10 heading; 11 照明器具 LED 40W 4 台 at 2,500 = 10,000;
//            12 労務費 1 式 2,000; 13 合計 12,000 (irow2 13)
inline sheet::Rows smallSheet() {
    using namespace sheet;
    Rows s = kit::blankSheet(1);
    auto total = [](const QString &name, const QString &amount) {
        return row({{Name, name}, {Qty, "1"}, {Unit, "式"}, {SubmAmount, amount}});
    };
    s.push_back(row({{Link, "1"}, {C, "1"}, {Name, "1.電灯設備"}, {Qty, "1"}, {Unit, "式"}, {SubmAmount, "12000"}}));
    s.push_back(total(kDirectCost, "12000"));
    s.push_back(row({}));
    s.push_back(total(kSiteExpenses, "600"));
    s.push_back(total(kOverhead, "1400"));
    s.push_back(total(kTax, "1400"));
    s.push_back(row({}));
    s.push_back(total(kGrandTotal, "15400"));
    s.push_back(row({}));
    s.push_back(row({{RowKey, "A1"}, {Name, "1.電灯設備"}, {ItemLink, "1.電灯設備"}}));
    s.push_back(row({{Link, "1"},
                     {C, "101"},
                     {Name, "照明器具"},
                     {Spec, "LED 40W"},
                     {Qty, "4"},
                     {Unit, "台"},
                     {SubmRate, "100"},
                     {SubmUnitPrice, "2500"},
                     {SubmAmount, "10000"}}));
    s.push_back(row({{Link, "1"},
                     {C, "301"},
                     {Name, "労 務 費"},
                     {Qty, "1"},
                     {Unit, "式"},
                     {SubmRate, "100"},
                     {SubmAmount, "2000"}}));
    s.push_back(row({{Name, kItemTotal}, {SubmAmount, "12000"}}));
    return s;
}

// The running program's settings with the small sheet, no part and no page
// option ticked.
inline out::PrintInput input() {
    out::PrintInput in = out::printInput(*Form1, {});
    in.mode = 1;
    in.choices.cover = in.choices.summary = in.choices.breakdown = in.choices.conditions = false;
    in.choices.noAmounts = in.choices.net = false;
    out::PageOptions &o = in.options;
    o.pagePerItem = o.remarksAside = o.companyAtFoot = o.suppliedShown = o.socialInsurance = o.noCompany = o.noWrap =
        o.sealPrinted = false;
    in.sheet = smallSheet();
    in.irow1 = 9;
    in.irow2 = 13;
    in.sougoukei = 15400;
    in.syouhizeigaku = 1400;
    return in;
}

// The document drawn at a resolution.
inline std::unique_ptr<draw::RecordingCanvas> print(const out::PrintInput &in, int dpi = 600) {
    auto rc = std::make_unique<draw::RecordingCanvas>(dpi, dpi);
    rc->beginDocument(out::documentTitle(in));
    const out::PrintOutput doc = out::buildDocument(in);
    EXPECT_FALSE(doc.failed);
    rc->run(doc.drawing);
    rc->endDocument();
    return rc;
}

// One expected text: where (layout units), size and style.
struct Text {
    QString text;
    int x, y, size, style = draw::Plain;
};

inline void expectTexts(const draw::RecordingCanvas &rc, int page, const std::vector<Text> &want, int dpi) {
    const int k = dpi / 600;
    for (const Text &t : want) {
        const Drawn *d = rc.findText(t.text, page);
        ASSERT_TRUE(d) << "no text '" << t.text.toStdString() << "' on page " << page;
        EXPECT_EQ(d->a, QPoint(t.x * k, t.y * k)) << t.text.toStdString() << " at " << dpi;
        EXPECT_EQ(d->state.size, t.size) << t.text.toStdString();
        EXPECT_EQ(d->state.style, t.style) << t.text.toStdString();
        EXPECT_EQ(d->state.face, "ＭＳ 明朝");
    }
}

} // namespace pages
