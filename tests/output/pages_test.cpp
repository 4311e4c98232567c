// The printed pages on a recording canvas: the cover, a summary and a
// breakdown page of a small estimate element by element at 600 and 1200 dpi,
// the page breaks between the parts, the summary and breakdown pagination and
// the conditions on one page and on two.

#include "pages_helpers.h"
#include "platform/formats.h"

using namespace pages;
using draw::Bold;
using draw::Plain;
using draw::Underline;

namespace {

void estimateSettings(out::PrintInput &in) {
    in.c.texts["Label56"] = "令和";
    in.c.texts["Edit25"] = "7";
    in.c.texts["Edit26"] = "1";
    in.c.texts["Edit27"] = "5";
    in.c.texts["Edit28"] = "";
    in.c.texts["Edit29"] = "山田商事";
    in.c.texts["ComboBox1"] = "御中";
    in.c.texts["ComboBox48"] = "14";
    in.c.texts["Edit22"] = "テスト工事";
    in.c.texts["Edit60"] = "";
    tick(in, "CheckBox14");
    tick(in, "CheckBox9", false);
}

// Rows 1..n of the conditions list marked, with texts "条件<r>".
std::vector<QStringList> conditionsList(const QList<int> &marked) {
    std::vector<QStringList> rows(46, QStringList{"", " ", " "});
    for (int r = 1; r <= 45; ++r) {
        rows[size_t(r)][0] = QString::number(r);
        rows[size_t(r)][2] = QStringLiteral("条件%1").arg(r);
    }
    for (int r : marked) rows[size_t(r)][1] = " ■";
    return rows;
}

} // namespace

TEST(PrintPages, SmallEstimateElementByElement) {
    kit::App app;
    out::PrintInput in = input();
    estimateSettings(in);
    for (const char *p : {"TForm5.CheckBox1", "TForm5.CheckBox2", "TForm5.CheckBox3"}) tick(in, p);
    for (int dpi : {600, 1200}) {
        auto rc = print(in, dpi);
        EXPECT_EQ(rc->title, "テスト工事");
        EXPECT_EQ(rc->pagesStarted, 2);
        expectTexts(*rc, 1,
                    {
                        {" 御 見 積 書 ", 1860, 470, 21, Underline},
                        {" No. ", 3770, 820, 11, Underline},
                        {" No.           ", 3770, 820, 11, Underline},
                        {"令和 7 年 1 月 5 日", 3715, 1050, 11}, // 19 bytes: 35 to the right
                        {" 山田商事 御中 ", 220, 1200, 14, Underline},
                        {"　金 15,400 (税込)　 ", 220, 1940, 16, Bold},
                        {"消費税額 1,400－　", 720, 2120, 10},
                        {" 工 事 名　テスト工事", 220, 2350, 12, Underline},
                        {"内訳明細は別紙の通り", 900, 4575, 10},
                        {"￥       15,400", 3290, 4575, 10},
                        {"件　　　　名", 1180, 3880, 11},
                    },
                    dpi);
        expectTexts(*rc, 2,
                    {
                        {"1.電灯設備", 255, 665, 10},
                        {"       12,000", 3530, 665, 10},
                        {"式", 2850, 665, 10},
                        {"            1", 2227, 665, 10},
                        {"総　合　計", 255, 665 + 171 * 7, 10},
                        {"       15,400", 3530, 665 + 171 * 7, 10},
                        {"工 事 区 分／工 事 名 称", 708, 498, 10},
                        {"大項目 - 1 / 1", 4080, 6626, 9},
                    },
                    dpi);
        expectTexts(*rc, 3,
                    {
                        {"1.電灯設備", 255, 665, 10},
                        {"照明器具", 255, 836, 10},
                        {"LED 40W", 1405, 836, 10},
                        {"            4", 2220, 836, 10},
                        {"台", 2850, 836, 10},
                        {"        2,500", 2980, 836, 10},
                        {"       10,000", 3530, 836, 10},
                        {"労 務 費", 255, 1007, 10},
                        {"合　　計", 255, 1178, 10},
                        {"内訳 - 1 / 1", 4080, 6626, 9},
                    },
                    dpi);
        // No unit price for a quantity of 1; the company name only with its option.
        const int k = dpi / 600;
        for (const Drawn &d : rc->of(Drawn::Text, 3)) EXPECT_NE(d.a, QPoint(2980, 1007) * k) << d.text.toStdString();
        EXPECT_FALSE(rc->findText(in.c.text("Edit2"), 2));
        // A name with no specification covers the divider on white; the others are transparent.
        EXPECT_TRUE(rc->findText("合　　計", 3)->state.brushSolid);
        EXPECT_FALSE(rc->findText("照明器具", 3)->state.brushSolid);
        // Rule under the amount, pen 8; the summary table frame, pen 5.
        bool rule = false, frame = false, divider = false;
        for (const Drawn &d : rc->drawn) {
            if (d.page == 1 && d.kind == Drawn::Line && d.a == QPoint(220, 2080) * k && d.b == QPoint(1800, 2080) * k)
                rule = d.state.penWidth == 8;
            if (d.page == 2 && d.kind == Drawn::Rectangle && d.a == QPoint(220, 450) * k &&
                d.b == QPoint(4620, 6606) * k)
                frame = d.state.penWidth == 5;
            if (d.page == 3 && d.kind == Drawn::Line && d.a == QPoint(1383, 836 - 45) * k &&
                d.b == QPoint(1383, 836 + 126) * k)
                divider = true;
        }
        EXPECT_TRUE(rule);
        EXPECT_TRUE(frame);
        EXPECT_TRUE(divider);
        // What the parts leave: B - 2, plain, thin pen, clear brush.
        EXPECT_EQ(rc->state().size, 9);
        EXPECT_EQ(rc->state().style, Plain);
        EXPECT_EQ(rc->state().penWidth, 0);
        EXPECT_FALSE(rc->state().brushSolid);
    }
}

TEST(PrintPages, InvoiceCoverAndAmountsLeftOut) {
    kit::App app;
    out::PrintInput in = input();
    estimateSettings(in);
    in.mode = 2;
    tick(in, "TForm5.CheckBox1");
    in.c.texts["TForm5.Edit3"] = "7";
    in.c.texts["TForm5.Edit4"] = "12";
    in.c.texts["TForm5.Edit5"] = "25";
    in.c.texts["TForm5.Edit1"] = txt::invoiceAmountText(123456);
    in.c.texts["TForm5.Edit6"] = txt::invoiceTaxText(12345);
    in.c.texts["TForm5.Edit9"] = txt::invoiceAmountText(135801);
    auto rc = print(in);
    expectTexts(*rc, 1,
                {
                    {"   請 求 書   ", 1860, 470, 21, Underline},
                    {"令和 7 年 12 月 25 日", 3645, 1050, 11}, // 21 bytes: 35 to the left
                    {"　金       135,801－ (税込) 　", 220, 1940, 12, Bold},
                    {"消費税額     12,345－　", 720, 2120, 10},
                    {"請求担当", 4184, 2950, in.c.combo(16) + 2},
                    {"工事金額", 900, 4575, 10},
                    {"￥      123,456", 3290, 4575, 10},
                    {"口座名義", 220 + in.c.combo(25), 2880, 12},
                },
                600);
    EXPECT_FALSE(rc->findText(in.c.text("Edit30"))); // no greeting on an invoice

    // Amounts left out: the invoice keeps only the rule; the estimate keeps
    // the amount title and the tax line.
    tick(in, "TForm5.CheckBox5");
    rc = print(in);
    EXPECT_FALSE(rc->findText("￥      123,456"));
    for (const QString &t : rc->texts(1)) EXPECT_FALSE(t.startsWith("消費税額")) << t.toStdString();
    in.mode = 1;
    rc = print(in);
    EXPECT_TRUE(rc->findText("　金"));
    EXPECT_TRUE(rc->findText("消費税額 1,400－　"));
    EXPECT_FALSE(rc->findText("￥       15,400"));
    // A total of 0: no amount line and no tax line, the table shows ￥ 0.
    tick(in, "TForm5.CheckBox5", false);
    in.sougoukei = 0;
    rc = print(in);
    EXPECT_FALSE(rc->findText("　金 0 (税込)　 "));
    EXPECT_TRUE(rc->findText("￥            0"));
}

TEST(PrintPages, EveryPartStartsOnAPageOfItsOwn) {
    kit::App app;
    struct Case {
        bool cover, summary, breakdown, conditions;
        QList<int> marked;
        int pages;
        int summaryPage, breakdownPage, conditionsPage;
    };
    const Case cases[] = {
        {false, false, false, false, {}, 1, 0, 0, 0},
        {false, true, false, false, {}, 1, 1, 0, 0},
        {true, true, false, false, {}, 2, 2, 0, 0},
        {true, false, false, true, {3}, 2, 0, 0, 2},
        {false, false, true, false, {}, 1, 0, 1, 0},
        {true, true, true, true, {}, 3, 2, 3, 0}, // no marked condition: no page for it
        {true, true, true, true, {1, 40}, 4, 2, 3, 4},
        {false, false, false, true, {1}, 1, 0, 0, 1},
    };
    for (const Case &c : cases) {
        out::PrintInput in = input();
        tick(in, "TForm5.CheckBox1", c.cover);
        tick(in, "TForm5.CheckBox2", c.summary);
        tick(in, "TForm5.CheckBox3", c.breakdown);
        tick(in, "TForm5.CheckBox4", c.conditions);
        in.conditions = conditionsList(c.marked);
        auto rc = print(in);
        EXPECT_EQ(rc->pagesStarted + 1, c.pages) << c.cover << c.summary << c.breakdown << c.conditions;
        auto pageOf = [&](const QString &label) {
            const Drawn *d = rc->findText(label);
            return d ? d->page : 0;
        };
        EXPECT_EQ(pageOf("大項目 - 1 / 1"), c.summaryPage);
        EXPECT_EQ(pageOf("内訳 - 1 / 1"), c.breakdownPage);
        EXPECT_EQ(pageOf("条件書 - 1 / 1"), c.conditionsPage);
        if (!c.cover && !c.summary && !c.breakdown && !c.conditions) EXPECT_TRUE(rc->drawn.empty());
    }
}

TEST(PrintPages, SummaryPagesOf35Rows) {
    kit::App app;
    struct Case {
        int irow1;
        int pages;
        int lastRow;
    };
    const Case cases[] = {{35, 1, 35}, {36, 2, 36}, {53, 2, 53}, {71, 3, 71}, {0, 1, 0}};
    for (const Case &c : cases) {
        out::PrintInput in = input();
        tick(in, "TForm5.CheckBox2");
        in.sheet = kit::blankSheet(1);
        for (int r = 1; r <= c.irow1; ++r) in.sheet.push_back(row({{sheet::Name, QStringLiteral("r%1").arg(r)}}));
        in.irow1 = c.irow1;
        auto rc = print(in);
        EXPECT_EQ(rc->pagesStarted + 1, c.pages) << c.irow1;
        EXPECT_TRUE(rc->findText(QStringLiteral("大項目 - %1 / %1").arg(c.pages), c.pages));
        if (c.lastRow) {
            // The last row stands on the last page, in the slot its number gives.
            const int slot = (c.lastRow - 1) % 35 + 1;
            const Drawn *d = rc->findText(QStringLiteral("r%1").arg(c.lastRow), c.pages);
            ASSERT_TRUE(d) << c.irow1;
            EXPECT_EQ(d->a, QPoint(255, 665 + 171 * (slot - 1)));
        }
    }
    // The empty row a sheet leaves after its grand total opens no page of its own.
    out::PrintInput in = input();
    tick(in, "TForm5.CheckBox2");
    in.sheet = kit::blankSheet(1);
    for (int r = 1; r <= 35; ++r) in.sheet.push_back(row({{sheet::Name, QStringLiteral("r%1").arg(r)}}));
    in.sheet.push_back(row({}));
    in.irow1 = 36;
    auto rc = print(in);
    EXPECT_EQ(rc->pagesStarted, 0);
    EXPECT_TRUE(rc->findText("大項目 - 1 / 1"));
    // The grand total carries the note of the row above on the line below it.
    in = input();
    tick(in, "TForm5.CheckBox2");
    in.sheet[7][sheet::Spec] = "（内消費税）";
    rc = print(in);
    EXPECT_TRUE(rc->findText("  （内消費税）", 1));
    EXPECT_EQ(rc->findText("  （内消費税）", 1)->a, QPoint(480, 665 + 171 * 8));
}

namespace {

QStringList line(int n) {
    return row({{sheet::Link, "1"},
                {sheet::Name, QStringLiteral("l%1").arg(n)},
                {sheet::Spec, "s"},
                {sheet::Qty, "2"},
                {sheet::Unit, "式"},
                {sheet::SubmRate, "100"},
                {sheet::SubmAmount, "100"}});
}
QStringList heading(const QString &name) { return row({{sheet::RowKey, "A1"}, {sheet::Name, name}}); }
QStringList itemTotal() { return row({{sheet::Name, sheet::kItemTotal}, {sheet::SubmAmount, "100"}}); }

// A breakdown-only snapshot (irow1 0) of the rows given.
out::PrintInput breakdown(const std::vector<QStringList> &rows) {
    out::PrintInput in = input();
    tick(in, "TForm5.CheckBox3");
    in.sheet = kit::blankSheet(1);
    for (const QStringList &r : rows) in.sheet.push_back(r);
    in.irow1 = 0;
    in.irow2 = int(rows.size());
    return in;
}

// (page, slot) of a sheet row in the layout; (0, 0) when it is on none.
std::pair<int, int> placeOf(const std::vector<out::BreakdownPage> &pages, int r) {
    for (size_t j = 0; j < pages.size(); ++j)
        for (int s = 1; s <= 35; ++s)
            if (pages[j].rows[s] == r) return {int(j) + 1, s};
    return {0, 0};
}

} // namespace

TEST(PrintPages, BreakdownPageBreaks) {
    kit::App app;
    struct Case {
        const char *what;
        int lines;
        bool totalFirst;
        int pages;
        int headingRow;
        std::pair<int, int> headingAt;
    };
    // lines line rows, then (a total and two empty rows when totalFirst) a heading, a line and a total.
    const Case cases[] = {
        {"heading into slot 35", 34, false, 2, 35, {2, 1}},
        {"total in slot 35", 34, true, 2, 38, {2, 2}},
        {"total in slot 33", 32, true, 2, 36, {2, 1}},
        {"all on one page", 10, true, 1, 14, {1, 14}},
    };
    for (const Case &c : cases) {
        std::vector<QStringList> rows;
        for (int i = 1; i <= c.lines; ++i) rows.push_back(line(i));
        if (c.totalFirst) {
            rows.push_back(itemTotal());
            rows.push_back(row({}));
            rows.push_back(row({}));
        }
        rows.push_back(heading("2.B"));
        rows.push_back(line(99));
        rows.push_back(itemTotal());
        out::PrintInput in = breakdown(rows);
        const auto pages = out::breakdownLayout(in);
        EXPECT_EQ(int(pages.size()), c.pages) << c.what;
        EXPECT_EQ(placeOf(pages, c.headingRow), c.headingAt) << c.what;
        EXPECT_NE(placeOf(pages, int(rows.size())).first, 0) << c.what << ": the last row is printed";
        auto rc = print(in);
        EXPECT_TRUE(rc->findText(QStringLiteral("内訳 - %1 / %1").arg(c.pages), c.pages)) << c.what;
    }
}

TEST(PrintPages, BreakdownPrintsOnlyPagesThatHoldRows) {
    kit::App app;
    const QStringList frame{"品　　名", "規　　格", "数量", "単位", "単  価", "金　額", "備　考"};
    struct Case {
        int lines;
        bool perItem;
        bool cover;
        int pages; // of the document
    };
    // lines line rows and an item total, 35 a page.
    const Case cases[] = {
        {10, false, false, 1}, {33, false, false, 1}, {34, false, false, 1},  {35, false, false, 2},
        {68, false, false, 2}, {69, false, false, 2}, {104, false, false, 3}, {10, true, false, 1},
        {-1, true, true, 1}, // no rows: the cover alone, no page break for the breakdown
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        std::vector<QStringList> rows;
        for (int i = 1; i <= c.lines; ++i) rows.push_back(line(i));
        if (c.lines >= 0) rows.push_back(itemTotal());
        out::PrintInput in = breakdown(rows);
        tick(in, "CheckBox6", c.perItem);
        tick(in, "TForm5.CheckBox1", c.cover);
        auto rc = print(in);
        EXPECT_EQ(rc->pagesStarted + 1, c.pages);
        const int first = c.cover ? 2 : 1, count = c.pages - first + 1;
        for (int j = first; j <= c.pages; ++j) {
            QStringList rowTexts = rc->texts(j);
            for (const QString &t : frame) rowTexts.removeOne(t);
            EXPECT_TRUE(rowTexts.removeOne(QStringLiteral("内訳 - %1 / %2").arg(j - first + 1).arg(count))) << j;
            EXPECT_FALSE(rowTexts.isEmpty()) << "page " << j << " holds rows";
        }
    }
}

TEST(PrintPages, BreakdownPagePerItemPrintsEveryRow) {
    kit::App app;
    out::PrintInput in =
        breakdown({heading("1.A"), line(1), itemTotal(), row({}), row({}), heading("2.B"), line(2), itemTotal()});
    tick(in, "CheckBox6");
    const auto pages = out::breakdownLayout(in);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].ended);
    EXPECT_EQ(pages[0].tailStart, 665 + 171 * 3 - 60);
    EXPECT_EQ(placeOf(pages, 6), std::make_pair(2, 1));
    EXPECT_EQ(placeOf(pages, 8), std::make_pair(2, 3));
    auto rc = print(in);
    EXPECT_TRUE(rc->findText("l2", 2));
    EXPECT_TRUE(rc->findText("内訳 - 2 / 2", 2));
    bool tail = false;
    for (const Drawn &d : rc->of(Drawn::Line, 1))
        if (d.a == QPoint(1383, 665 + 171 * 3 - 60) && d.b == QPoint(1383, 6606)) tail = true;
    EXPECT_TRUE(tail);
    // No rows: no breakdown page.
    in = breakdown({});
    tick(in, "CheckBox6");
    EXPECT_TRUE(out::breakdownLayout(in).empty());
}

TEST(PrintPages, BreakdownHiddenRowsAndFitting) {
    kit::App app;
    QStringList zeroRate = line(2);
    zeroRate[sheet::SubmRate] = "0";
    zeroRate[sheet::SubmAmount] = "0";
    zeroRate[sheet::SubmUnitPrice] = "0";
    QStringList supplied = line(3);
    supplied[sheet::SubmAmount] = "0";
    supplied[sheet::Remark] = "御支給品";
    out::PrintInput in = breakdown({line(1), zeroRate, supplied});
    auto pages = out::breakdownLayout(in);
    EXPECT_EQ(pages[0].rows[2], 0); // hidden: an empty slot
    auto rc = print(in);
    EXPECT_FALSE(rc->findText("l2"));
    // A remark-only row shows its remark where the amounts stand, no amount.
    EXPECT_TRUE(rc->findText(QString(7, QChar(0x3000)) + "御支給品"));
    tick(in, "CheckBox18");
    rc = print(in);
    EXPECT_TRUE(rc->findText("l2"));
    EXPECT_FALSE(rc->findText("            0"));

    // Names and specifications by their byte length, specification present, slot 2.
    struct Fit {
        int nameBytes, specBytes;
        int nameLines, nameSize, nameDy;
        int specLines, specSize, specDy;
    };
    const Fit fits[] = {
        {26, 4, 1, 10, 0, 1, 10, 0},  {27, 4, 2, 9, -40, 1, 10, 0}, {28, 4, 1, 9, 8, 1, 10, 0},
        {29, 4, 2, 9, -40, 1, 10, 0}, {10, 28, 1, 10, 0, 1, 9, 8},  {10, 29, 1, 10, 0, 2, 9, -40},
    };
    for (const Fit &f : fits) {
        QStringList r = line(2);
        r[sheet::Name] = QString(f.nameBytes, 'n');
        r[sheet::Spec] = QString(f.specBytes, 's');
        rc = print(breakdown({line(1), r}));
        const int y = 665 + 171;
        const Drawn *name = rc->findText(QString(f.nameLines == 1 ? f.nameBytes : 14, 'n'));
        ASSERT_TRUE(name) << f.nameBytes;
        EXPECT_EQ(name->a, QPoint(255, y + f.nameDy)) << f.nameBytes;
        EXPECT_EQ(name->state.size, f.nameSize) << f.nameBytes;
        const Drawn *spec = rc->findText(QString(f.specLines == 1 ? f.specBytes : 14, 's'));
        ASSERT_TRUE(spec) << f.specBytes;
        EXPECT_EQ(spec->a, QPoint(1405, y + f.specDy)) << f.specBytes;
        EXPECT_EQ(spec->state.size, f.specSize) << f.specBytes;
        if (f.nameLines == 2) EXPECT_TRUE(rc->findText(QString(f.nameBytes - 14, 'n')));
    }
}

TEST(PrintPages, ConditionsOnOnePageAndOnTwo) {
    kit::App app;
    QList<int> first35;
    for (int r = 1; r <= 35; ++r) first35 << r;
    out::PrintInput in = input();
    tick(in, "TForm5.CheckBox4");
    in.c.texts["Edit22"] = "本社";
    in.c.texts["Edit60"] = "改修";
    in.conditions = conditionsList(first35);
    auto rc = print(in);
    EXPECT_EQ(rc->pagesStarted, 0);
    expectTexts(*rc, 1,
                {
                    {"見積条件項目", 570, 490, 10},
                    {"本社改修", 1420, 490, 10},
                    {"■ 条件1", 270, 661, 10},
                    {"■ 条件35", 270, 6475, 10},
                    {"条件書 - 1 / 1", 4000, 6626, 9},
                    {in.c.text("Edit2"), 1900, 6626, 9, Bold}, // the company name whatever CheckBox9 holds
                },
                600);

    // 34 of rows 1..35 and two of 36..45: still one page, the later rows last.
    QList<int> mixed = first35.mid(0, 33);
    mixed << 36 << 45;
    in.conditions = conditionsList(mixed);
    rc = print(in);
    EXPECT_EQ(rc->pagesStarted, 0);
    EXPECT_EQ(rc->findText("■ 条件45")->a, QPoint(270, 490 + 171 * 35));

    // 36 marked: rows 1..35 on the first page, row 40 on the exclusions page.
    first35 << 40;
    in.conditions = conditionsList(first35);
    rc = print(in, 1200);
    EXPECT_EQ(rc->pagesStarted, 1);
    expectTexts(*rc, 1, {{"■ 条件35", 270, 6475, 10}, {"条件書 - 1 / 2", 4000, 6626, 7}}, 1200);
    expectTexts(*rc, 2,
                {
                    {"見積除外項目", 570, 490, 8},
                    {"※下記項目は別途とし、本見積書に含みません。", 1420, 490, 8},
                    {"■ 条件40", 270, 661, 7},
                    {"条件書 - 2 / 2", 4000, 6626, 7},
                },
                1200);
    EXPECT_FALSE(rc->findText("■ 条件40", 1));
}
