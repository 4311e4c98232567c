// The printed pages on a recording canvas: the cover, a summary and a
// breakdown page of a small estimate element by element at 600 and 1200 dpi,
// the page breaks between the parts, the summary and breakdown pagination,
// the conditions on one page and on two, and the settings as the print job
// takes them from the windows.

#include "pages_helpers.h"
#include "platform/formats.h"

using namespace pages;
using draw::Bold;
using draw::Plain;
using draw::Underline;

namespace {

// Overwrites only the header and two options of the snapshot it is given; whatever else input()
// put there stays. The number is left empty, so the cover is expected to print " No. " with only
// blanks after it. taxShown stands behind the "(税込)" and the tax line in the expected texts, and
// companyAtFoot is off because the element test asserts that page 2 lacks the company name.
void estimateSettings(out::PrintInput &in) {
    out::PrintHeader &h = in.header;
    h.era = "令和";
    h.year = "7";
    h.month = "1";
    h.day = "5";
    h.number = "";
    h.client = "山田商事";
    h.honorific = "御中";
    h.clientSize.text = "14";
    h.project = "テスト工事";
    h.projectLine2 = "";
    in.options.taxShown = true;
    in.options.companyAtFoot = false;
}

// Rows 1..n of the conditions list marked, with texts "条件<r>".
std::vector<QStringList> conditionsList(const QList<int> &marked) {
    // 46 rows are made so that the index equals the condition number: row 0 stays blank and 1..45
    // are filled. The cells are number, mark and text, and an unmarked row holds a single space in
    // the mark cell, not an empty string.
    std::vector<QStringList> rows(46, QStringList{"", " ", " "});
    for (int r = 1; r <= 45; ++r) {
        rows[size_t(r)][0] = QString::number(r);
        rows[size_t(r)][2] = QStringLiteral("条件%1").arg(r);
    }
    // The mark is a space followed by the square, the same cell text the conditions grid uses.
    // Values must lie in 1..45, because the subscript is not range checked and 0 would mark the
    // blank row.
    for (int r : marked) rows[size_t(r)][1] = " ■";
    return rows;
}

} // namespace

TEST(PrintPages, SmallEstimateElementByElement) {
    kit::App app;
    out::PrintInput in = input();
    estimateSettings(in);
    in.choices.cover = in.choices.summary = in.choices.breakdown = true;
    // The expected coordinates are written once in 600 dpi units and dpi is passed along to scale
    // them, so both runs share one table. Font sizes and pen widths are expected to be the same at
    // either resolution.
    for (int dpi : {600, 1200}) {
        auto rc = print(in, dpi);
        EXPECT_EQ(rc->title, "テスト工事");
        // pagesStarted counts the breaks after the first page, so cover, summary and breakdown
        // give 2. Other tests add 1 to compare it with a number of pages.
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
        // Table rows are 171 apart and the first stands at y 665, so slot n is at 665 + 171 * (n -
        // 1). The grand total in slot 8 is therefore expected at 665 + 171 * 7 = 1862.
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
        // The four breakdown rows fill slots 1 to 4: 665, 836, 1007 and 1178. The line with
        // quantity 4 shows both its unit price 2,500 and its amount 10,000, which makes it the
        // counterpart of the labour row checked below, where the unit price is missing.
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
        // Looks at the position instead of a text: x 2980 is the unit price column and y 1007 the
        // third row, so whatever string were drawn in that cell, even a zero, would fail.
        for (const Drawn &d : rc->of(Drawn::Text, 3)) EXPECT_NE(d.a, QPoint(2980, 1007) * k) << d.text.toStdString();
        EXPECT_FALSE(rc->findText(in.cover.company.text, 2));
        // A name with no specification covers the divider on white; the others are transparent.
        EXPECT_TRUE(rc->findText("合　　計", 3)->state.brushSolid);
        EXPECT_FALSE(rc->findText("照明器具", 3)->state.brushSolid);
        // Rule under the amount, pen 8; the summary table frame, pen 5.
        bool rule = false, frame = false, divider = false;
        // Each shape is recognised by page, kind and both end points, scaled by k, and only then
        // is its pen compared. Because the result is assigned, the last shape drawn at those
        // points decides. The divider is looked for in slot 2 alone: from 836 - 45 = 791 to 836 +
        // 126 = 962, exactly one row height of 171, at x 1383 just left of the specification
        // column at 1405.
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

// One snapshot is changed step by step, so the order of the blocks matters. In mode 2 the cover
// takes date and figures from the choices (123,456 + 12,345 = 135,801). Back in mode 1 those
// figures are still set, yet the estimate must show its own 1,400 of tax. noAmounts stays on
// across that switch and is cleared only before the zero total is tried.
TEST(PrintPages, InvoiceCoverAndAmountsLeftOut) {
    kit::App app;
    out::PrintInput in = input();
    estimateSettings(in);
    in.mode = 2;
    in.choices.cover = true;
    in.choices.year = "7";
    in.choices.month = "12";
    in.choices.day = "25";
    in.choices.amount = 123456;
    in.choices.tax = 12345;
    in.choices.total = 135801;
    auto rc = print(in);
    // The date moves with its byte length, counting two bytes for a Japanese character: 19 bytes
    // stand at 3715 and 21 bytes at 3645, 35 either side of 3680. The contact's size and the
    // account holder's x are computed from the snapshot's own settings, so the test does not
    // depend on their values.
    expectTexts(*rc, 1,
                {
                    {"   請 求 書   ", 1860, 470, 21, Underline},
                    {"令和 7 年 12 月 25 日", 3645, 1050, 11}, // 21 bytes: 35 to the left
                    {"　金       135,801－ (税込) 　", 220, 1940, 12, Bold},
                    {"消費税額     12,345－　", 720, 2120, 10},
                    {"請求担当", 4184, 2950, in.cover.estimatorStaff.size.value() + 2},
                    {"工事金額", 900, 4575, 10},
                    {"￥      123,456", 3290, 4575, 10},
                    {"口座名義", 220 + in.cover.fax.offset.value(), 2880, 12},
                },
                600);
    EXPECT_FALSE(rc->findText(in.cover.greeting.text)); // no greeting on an invoice

    // Amounts left out: the invoice keeps only the rule; the estimate keeps
    // the amount title and the tax line.
    in.choices.noAmounts = true;
    rc = print(in);
    EXPECT_FALSE(rc->findText("￥      123,456"));
    // Compares only the beginning of each text, so a tax line with any figure or padding is
    // caught, not just the one printed before.
    for (const QString &t : rc->texts(1)) EXPECT_FALSE(t.startsWith("消費税額")) << t.toStdString();
    in.mode = 1;
    rc = print(in);
    EXPECT_TRUE(rc->findText("　金"));
    EXPECT_TRUE(rc->findText("消費税額 1,400－　"));
    EXPECT_FALSE(rc->findText("￥       15,400"));
    // A total of 0: no amount line and no tax line, the table shows ￥ 0.
    in.choices.noAmounts = false;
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
    // A page number of 0 means that the part's foot label must not appear anywhere. The first case
    // still counts one page, since a document without breaks is one page, and the loop then checks
    // that nothing was drawn on it. In the case with rows 1 and 40 marked, the two conditions
    // share page 4, so a high row number alone does not open a second conditions page.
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
        in.choices.cover = c.cover;
        in.choices.summary = c.summary;
        in.choices.breakdown = c.breakdown;
        in.choices.conditions = c.conditions;
        // The list is supplied in every case, whether or not conditions are chosen, so the page
        // depends on both the choice and at least one mark.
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
    // The page count is irow1 / 35 rounded up, but at least 1: an empty summary still prints a
    // page labelled 1 / 1. 35 and 36 sit on either side of the first break, and 71 = 2 * 35 + 1
    // puts a single row on page 3.
    const Case cases[] = {{35, 1, 35}, {36, 2, 36}, {53, 2, 53}, {71, 3, 71}, {0, 1, 0}};
    for (const Case &c : cases) {
        out::PrintInput in = input();
        in.choices.summary = true;
        in.sheet = kit::blankSheet(1);
        // The blank sheet supplies row 0, so the row pushed as r gets index r, which is how irow1
        // counts.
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
            // Worked through: row 35 gives slot 35 and y 6479, row 53 gives slot 18 and y 3572,
            // and row 71 gives slot 1 and y 665 again. Slots restart on every page.
            EXPECT_EQ(d->a, QPoint(255, 665 + 171 * (slot - 1)));
        }
    }
    // The empty row a sheet leaves after its grand total opens no page of its own.
    out::PrintInput in = input();
    in.choices.summary = true;
    in.sheet = kit::blankSheet(1);
    for (int r = 1; r <= 35; ++r) in.sheet.push_back(row({{sheet::Name, QStringLiteral("r%1").arg(r)}}));
    // Differs from the 36-row case above only in that the last row is empty. irow1 still counts
    // it, so the page count cannot be taken from irow1 alone.
    in.sheet.push_back(row({}));
    in.irow1 = 36;
    auto rc = print(in);
    EXPECT_EQ(rc->pagesStarted, 0);
    EXPECT_TRUE(rc->findText("大項目 - 1 / 1"));
    // The grand total carries the note of the row above on the line below it.
    in = input();
    in.choices.summary = true;
    // Row 7 is the one directly above the grand total in slot 8. Its note is expected in slot 9,
    // at 665 + 171 * 8 = 2033, indented by two spaces and moved to x 480.
    in.sheet[7][sheet::Spec] = "（内消費税）";
    rc = print(in);
    EXPECT_TRUE(rc->findText("  （内消費税）", 1));
    EXPECT_EQ(rc->findText("  （内消費税）", 1)->a, QPoint(480, 665 + 171 * 8));
}

namespace {

// Only the name depends on n, so a test can tell the rows apart by it. Rate and amount are not
// zero, which matters because rows with zeros there can be hidden by the layout.
QStringList line(int n) {
    return row({{sheet::Link, "1"},
                {sheet::Name, QStringLiteral("l%1").arg(n)},
                {sheet::Spec, "s"},
                {sheet::Qty, "2"},
                {sheet::Unit, "式"},
                {sheet::SubmRate, "100"},
                {sheet::SubmAmount, "100"}});
}
// Has a row key and a name but no amount, which sets it apart from an ordinary line and from an
// item total.
QStringList heading(const QString &name) { return row({{sheet::RowKey, "A1"}, {sheet::Name, name}}); }
QStringList itemTotal() { return row({{sheet::Name, sheet::kItemTotal}, {sheet::SubmAmount, "100"}}); }

// A breakdown-only snapshot (irow1 0) of the rows given.
out::PrintInput breakdown(const std::vector<QStringList> &rows) {
    out::PrintInput in = input();
    in.choices.breakdown = true;
    in.sheet = kit::blankSheet(1);
    for (const QStringList &r : rows) in.sheet.push_back(r);
    // With irow1 at 0 the breakdown begins at sheet row 1, so row numbers in the layout are the
    // 1-based positions in the list passed in. An empty list makes irow2 0 as well, meaning no
    // breakdown rows at all.
    in.irow1 = 0;
    in.irow2 = int(rows.size());
    return in;
}

// (page, slot) of a sheet row in the layout; (0, 0) when it is on none.
std::pair<int, int> placeOf(const std::vector<out::BreakdownPage> &pages, int r) {
    // The slots of a page are used from 1 to 35 and a 0 in one marks it as empty. r must therefore
    // be at least 1; asking for 0 would find the first empty slot.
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
        // Checks that moving a heading to the next page pushes the rows after it along and does
        // not drop the last one.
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
        in.options.pagePerItem = c.perItem;
        in.choices.cover = c.cover;
        auto rc = print(in);
        EXPECT_EQ(rc->pagesStarted + 1, c.pages);
        // The breakdown numbers its pages from 1 even when it follows a cover. For the case
        // without rows, count becomes 1 - 2 + 1 = 0 and the loop below does not run.
        const int first = c.cover ? 2 : 1, count = c.pages - first + 1;
        for (int j = first; j <= c.pages; ++j) {
            QStringList rowTexts = rc->texts(j);
            // Takes away one copy of each column heading and then the foot label; whatever is left
            // must come from a row. A page with only its frame would end up with an empty list and
            // fail.
            for (const QString &t : frame) rowTexts.removeOne(t);
            EXPECT_TRUE(rowTexts.removeOne(QStringLiteral("内訳 - %1 / %2").arg(j - first + 1).arg(count))) << j;
            EXPECT_FALSE(rowTexts.isEmpty()) << "page " << j << " holds rows";
        }
    }
}

TEST(PrintPages, BreakdownPagePerItemPrintsEveryRow) {
    kit::App app;
    // Sheet rows 1 to 3 are the first item, 4 and 5 are empty, and 6 to 8 are the second item. The
    // second heading has to open page 2 in slot 1, so the empty rows between the items must not
    // take slots there.
    out::PrintInput in =
        breakdown({heading("1.A"), line(1), itemTotal(), row({}), row({}), heading("2.B"), line(2), itemTotal()});
    in.options.pagePerItem = true;
    const auto pages = out::breakdownLayout(in);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].ended);
    // The first item ends in slot 3, so the rest of the page starts at 665 + 171 * 3 - 60 = 1118.
    // From there one long divider runs down to 6606, the bottom of the frame, in place of the
    // dividers the missing rows would have drawn.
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
    in.options.pagePerItem = true;
    EXPECT_TRUE(out::breakdownLayout(in).empty());
}

TEST(PrintPages, BreakdownHiddenRowsAndFitting) {
    kit::App app;
    // This row has rate, amount and unit price all at zero and is hidden. The supplied row below
    // keeps its rate of 100 and has a remark, so it is still printed although its amount is zero
    // too.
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
    // The option brings the hidden row back, but its zero amount must still not be printed as a
    // padded 0.
    in.options.suppliedShown = true;
    rc = print(in);
    EXPECT_TRUE(rc->findText("l2"));
    EXPECT_FALSE(rc->findText("            0"));

    // Names and specifications by their byte length, specification present, slot 2.
    struct Fit {
        int nameBytes, specBytes;
        int nameLines, nameSize, nameDy;
        int specLines, specSize, specDy;
    };
    // One byte per letter makes the string length the byte length. Up to 26 bytes print at size
    // 10; 28 fit on one line at size 9, lowered by 8; 27 and 29 are split into two lines of size
    // 9, the first raised by 40. The lengths do not simply step upwards: 27 wraps while 28 does
    // not. The last two cases repeat 28 and 29 for the specification, with a short name that must
    // stay unaffected.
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
        // The first line takes 14 letters and the second the rest, for example 13 of 27 or 15 of
        // 29.
        if (f.nameLines == 2) EXPECT_TRUE(rc->findText(QString(f.nameBytes - 14, 'n')));
    }
}

TEST(PrintPages, ConditionsOnOnePageAndOnTwo) {
    kit::App app;
    QList<int> first35;
    for (int r = 1; r <= 35; ++r) first35 << r;
    out::PrintInput in = input();
    in.choices.conditions = true;
    in.header.project = "本社";
    in.header.projectLine2 = "改修";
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
                    {in.cover.company.text, 1900, 6626, 9, Bold}, // the company name whatever CheckBox9 holds
                },
                600);

    // 34 of rows 1..35 and two of 36..45: still one page, the later rows last.
    QList<int> mixed = first35.mid(0, 33);
    // mid(0, 33) gives rows 1 to 33, so with 36 and 45 there are 35 marks, as many as one page has
    // slots. Marked rows close up without gaps: row 45 stands in slot 35, at 490 + 171 * 35 =
    // 6475.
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

// The settings as the print job takes them from the windows: each text of the
// cover lands with the size and the offset of its own boxes, the header and
// the invoice panel's texts where they belong, every tick in its own option.
TEST(PrintPages, CoverTakesEachTextWithItsOwnBoxes) {
    kit::App app;
    TForm1 &f = *Form1;
    struct Line {
        ui::Edit *text;
        ui::ComboBox *size, *offset;
        QString prefix;
        int x, y, plus, style = Plain;
    };
    const std::vector<Line> lines = {
        {f.Edit2, f.ComboBox2, f.ComboBox19, "", 3100, 1400, 2, Bold},
        {f.Edit3, f.ComboBox3, f.ComboBox20, "", 3830, 1600, 2},
        {f.Edit4, f.ComboBox4, f.ComboBox21, "", 3080, 1810, 2},
        {f.Edit5, f.ComboBox5, f.ComboBox22, "", 3720, 1800, 2},
        {f.Edit6, f.ComboBox6, f.ComboBox23, "", 2980, 2150, 2},
        {f.Edit7, f.ComboBox7, f.ComboBox24, "電  話 ", 3630, 2350, 1},
        {f.Edit8, f.ComboBox8, f.ComboBox25, "ＦＡＸ ", 3630, 2500, 1},
        {f.Edit30, f.ComboBox17, f.ComboBox34, "", 580, 1400, 1},
        {f.Edit11, f.ComboBox11, f.ComboBox28, "", 220, 2700, 1},
        {f.Edit12, f.ComboBox12, f.ComboBox29, "", 220, 2880, 1},
        {f.Edit13, f.ComboBox13, f.ComboBox30, "", 220, 3060, 1},
        {f.Edit14, f.ComboBox14, f.ComboBox31, "", 220, 3240, 1},
        {f.Edit16, f.ComboBox15, f.ComboBox32, "", 3670, 2950, 2},
        {f.Edit17, f.ComboBox16, f.ComboBox33, "", 4184, 2950, 2},
    };
    // Every text, size and offset differs from the others.
    for (size_t k = 0; k < lines.size(); ++k) {
        // The k-th text gets size 5 + k and offset 3k + 1. Edit5, with k = 3, has size 8 and
        // offset 10, so it is expected at x 3730 in size 10. Since no two lines share a value,
        // boxes swapped between two texts would show as a wrong place or size.
        lines[k].text->setText(QStringLiteral("設定%1").arg(k));
        lines[k].size->setText(QString::number(5 + int(k)));
        lines[k].offset->setText(QString::number(3 * int(k) + 1));
    }
    // This text has no boxes of its own and follows Edit14: size 16 + 1 and x 220 + 34, one line
    // further down.
    f.Edit15->setText("設定の続き");
    f.ComboBox18->setText("-7");
    f.Edit29->setText("山田商事");
    f.ComboBox1->setText("様");
    f.ComboBox48->setText("20");
    f.Label56->setCaption("令和");
    f.Edit25->setText("7");
    f.Edit26->setText("1");
    f.Edit27->setText("5");
    f.Edit28->setText("A-1");
    f.Edit22->setText("本社");
    f.Edit60->setText("改修");
    f.Edit31->setText("合計金額");
    f.CheckBox14->setChecked(false);
    f.CheckBox21->setChecked(false);
    for (ui::CheckBox *b : {Form5->CheckBox2, Form5->CheckBox3, Form5->CheckBox4, Form5->CheckBox5})
        b->setChecked(false);
    Form5->CheckBox1->setChecked(true);
    // Ticking CheckBox6 opens TForm7 as a modal form, so the scripted reply has to be registered
    // before the tick. The NET figure is typed in afterwards.
    app.script.onModal("TForm7", [](ui::Form &) { return 0; });
    Form5->CheckBox6->setChecked(true);
    Form7->Edit1->setText("98,765");

    std::vector<Text> want;
    for (const Line &l : lines)
        want.push_back(
            {l.prefix + l.text->text(), l.x + l.offset->text().toInt(), l.y, l.size->text().toInt() + l.plus, l.style});
    want.push_back({"設定の続き", 220 + f.ComboBox31->text().toInt(), 3420, f.ComboBox14->text().toInt() + 1});
    want.push_back({" 御 見 積 書 ", 1860 - 7, 470, 21, Underline});
    want.push_back({" 山田商事 様 ", 220, 1200, 20, Underline});
    want.push_back({"令和 7 年 1 月 5 日", 3715, 1050, 11});
    want.push_back({" No.A-1 ", 3770, 820, 11, Underline});
    want.push_back({" 工 事 名　本社", 220, 2350, 12, Underline});
    want.push_back({" 改修 ", 670, 2500, 12, Underline});
    want.push_back({"合計金額 15,400 －　 ", 220, 1940, 16, Bold});
    // The NET line in the boxes of the representative's name.
    want.push_back(
        {"NET \\98,765-", 1820 + f.ComboBox22->text().toInt(), 1750, f.ComboBox5->text().toInt() + 2, Plain});
    // patan selects estimate or invoice and is read when the snapshot is taken, so it must be set
    // before printInput. The sheet and its totals are then replaced by the small estimate, leaving
    // only the settings to come from the windows.
    f.patan = 1;
    out::PrintInput in = out::printInput(f, Form5->choices());
    in.sheet = smallSheet();
    in.irow1 = 9;
    in.irow2 = 13;
    in.sougoukei = 15400;
    auto rc = print(in);
    EXPECT_EQ(rc->title, "本社改修");
    expectTexts(*rc, 1, want, 600);

    // The invoice: the panel's date and figures; without the company block
    // the bank account takes the NET line's offset.
    f.CheckBox21->setChecked(true);
    f.Edit9->setText("銀行口座");
    f.Edit10->setText("口座の名義");
    Form5->Edit3->setText("8");
    Form5->Edit4->setText("12");
    Form5->Edit5->setText("25");
    // The figures go through the form and back: choices() is copied, changed, shown again and then
    // read by printInput. The copy is taken after the date boxes are filled, so showing it does
    // not bring back an older date.
    out::PrintChoices figures = Form5->choices();
    figures.amount = 100000;
    figures.tax = 10000;
    figures.total = 110000;
    Form5->showChoices(figures);
    f.patan = 2;
    rc = print(out::printInput(f, Form5->choices()));
    const int x = 220 + f.ComboBox22->text().toInt();
    expectTexts(*rc, 1,
                {
                    {"令和 8 年 12 月 25 日", 3645, 1050, 11},
                    {"合計金額       110,000－ (税込) 　", 220, 1940, 12, Bold},
                    {"消費税額     10,000－　", 720, 2120, 10},
                    {"￥      100,000", 3290, 4575, 10},
                    {"口座の名義   ", x, 3060, 12, Underline},
                    {"銀行口座   ", x, 3420, 12, Underline},
                },
                600);
}

TEST(PrintPages, EachTickIsItsOwnOption) {
    kit::App app;
    TForm1 &f = *Form1;
    using O = out::PageOptions;
    // Pairs each check box with the field it must set, using pointers to members, so the loops
    // below can compare every box with every field. A new option is covered by adding its pair
    // here.
    const std::vector<std::pair<ui::CheckBox *, bool O::*>> settings = {
        {f.CheckBox6, &O::pagePerItem},      {f.CheckBox8, &O::remarksAside},   {f.CheckBox9, &O::companyAtFoot},
        {f.CheckBox14, &O::taxShown},        {f.CheckBox18, &O::suppliedShown}, {f.CheckBox19, &O::noSpareStaffBox},
        {f.CheckBox20, &O::socialInsurance}, {f.CheckBox21, &O::noCompany},     {f.CheckBox23, &O::noWrap},
        {f.CheckBox24, &O::sealPrinted},
    };
    using C = out::PrintChoices;
    const std::vector<std::pair<ui::CheckBox *, bool C::*>> choices = {
        {Form5->CheckBox1, &C::cover},      {Form5->CheckBox2, &C::summary},   {Form5->CheckBox3, &C::breakdown},
        {Form5->CheckBox4, &C::conditions}, {Form5->CheckBox5, &C::noAmounts}, {Form5->CheckBox6, &C::net},
    };
    // Puts all listed boxes and the radio pair into a known state before each round, so a tick
    // left from the previous round or a shipped default cannot hide a wrong assignment.
    auto clear = [&] {
        for (const auto &s : settings) s.first->setChecked(false);
        for (const auto &c : choices) c.first->setChecked(false);
        f.RadioButton3->setChecked(true);
    };
    for (const auto &s : settings) {
        clear();
        s.first->setChecked(true);
        const out::PrintInput in = out::printInput(f, Form5->choices());
        // Exactly one field may be true, the one paired with the ticked box. Two swapped fields
        // would each fail in both rounds. The choices are checked to stay false as well, so a
        // setting cannot leak into the other structure.
        for (const auto &o : settings)
            EXPECT_EQ(in.options.*o.second, o.first == s.first) << o.first->name().toStdString();
        EXPECT_FALSE(in.options.socialNoteOnly);
        for (const auto &c : choices) EXPECT_FALSE(in.choices.*c.second) << c.first->name().toStdString();
    }
    for (const auto &c : choices) {
        clear();
        // Only the net box opens a dialog when ticked, so a reply is scripted for that round
        // alone.
        if (c.second == &C::net) app.script.onModal("TForm7", [](ui::Form &) { return 0; });
        c.first->setChecked(true);
        const out::PrintInput in = out::printInput(f, Form5->choices());
        for (const auto &o : choices)
            EXPECT_EQ(in.choices.*o.second, o.first == c.first) << o.first->name().toStdString();
        for (const auto &s : settings) EXPECT_FALSE(in.options.*s.second) << s.first->name().toStdString();
    }
    clear();
    f.RadioButton4->setChecked(true);
    EXPECT_TRUE(out::printInput(f, Form5->choices()).options.socialNoteOnly);
}
