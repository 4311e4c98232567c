// The whole sheet as one function of the document, on Qt Core: a small
// estimate built in code and the options that change what the passes leave.

#include "kit/model/builders.h"
#include "model/document.h"
#include "sheet/build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace sheet;

namespace {

// One work item with three priced lines under it, taxed at 10 %, the grand
// total rounded to 1,000 yen.
est::Document smallEstimate(const std::function<void(est::Document &)> &adjust = {}) {
    kit::DocumentBuilder b;
    b.item(kit::ItemBuilder().level("1").name("1.電灯").lineCount("3").rates("100").code("1"));
    struct L {
        const char *name, *code, *qty, *price, *amount;
    };
    for (const L &l : {L{"照明器具", "101", "3", "12000", "36000"}, L{"照明器具", "101", "2", "12000", "24000"},
                       L{"配線工事", "301", "1", "80500", "80500"}})
        b.line(kit::LineBuilder()
                   .item("1.電灯")
                   .code(l.code, "01")
                   .name(l.name)
                   .qty(l.qty)
                   .unit("台")
                   .price(l.price)
                   .kind(line::kNormal)
                   .compRate("100")
                   .submRate("100")
                   .itemCode("1")
                   .itemRow(1)
                   .set(line::CorrQty, l.qty)
                   .set(line::Compressed, l.amount)
                   .set(line::SubmUnitPrice, l.price)
                   .set(line::Submitted, l.amount));
    est::Document d = b.spareLines(2).spareItems(2).build();
    for (const est::HeaderWrite &w : std::initializer_list<est::HeaderWrite>{{est::HeaderField::taxRate, "10"},
                                                                          {est::HeaderField::rounding, "1000"},
                                                                          {est::HeaderField::rowHeightSheet, "18"},
                                                                          {est::HeaderField::netRate, "100"}})
        kit::write(d, {w});
    if (adjust) adjust(d);
    return d;
}

Options options() {
    Options o;
    o.titles = QStringList(ColumnCount);
    o.gridHeight = 550;
    return o;
}

int rowNamed(const Rows &rows, const QString &name, int from = 1) {
    for (int r = from; r < int(rows.size()); ++r)
        if (cellAt(rows, Name, r) == name) return r;
    return -1;
}

} // namespace

// A line of the estimate added after the others, priced at `price` a piece.
void addLine(est::Document &d, const QString &name, const QString &price, const QString &submitted) {
    // Written as the program writes a line: the rows from it on move down one.
    const int row = d.lineCount() + 1;
    QStringList cells = kit::LineBuilder()
                                              .item("1.電灯")
                                              .code("101", "01")
                                              .name(name)
                                              .qty("1")
                                              .unit("台")
                                              .price(price)
                                              .kind(line::kNormal)
                                              .compRate("100")
                                              .submRate("100")
                                              .itemCode("1")
                                              .itemRow(1)
                                              .set(line::CorrQty, "1")
                                              .set(line::Compressed, price)
                                              .set(line::SubmUnitPrice, price)
                                              .set(line::Submitted, submitted)
                                              .cells();
    est::Change c;
    for (int r = int(d.lines().size()) - 1; r > row; --r) c.lineRow(r, d.lines()[size_t(r - 1)]);
    c.lineRow(row, cells);
    c.lineCount = d.lineCount() + 1;
    est::apply(d, c);
}

struct Case {
    const char *name;
    std::function<void(est::Document &, Options &)> adjust;
    std::function<void(const WholeSheet &)> check;
};

void ranThrough(const WholeSheet &s, double total, double tax) {
    ASSERT_TRUE(s.complete()) << (s.built.badSetting + s.built.stopMessage).toStdString();
    EXPECT_TRUE(s.finalPassRan);
    EXPECT_EQ(s.grandTotal, total);
    EXPECT_EQ(s.tax, tax);
    EXPECT_EQ(s.invoiceAmount, QString::number(qint64(total)));
    EXPECT_EQ(s.pages, 1);
    EXPECT_FALSE(s.net1Caption.isEmpty());
    // Four empty rows after the last named one.
    const int last = s.rowCount() - 5;
    EXPECT_FALSE(cellAt(s.built.rows, Name, last).isEmpty());
    for (int r = last + 1; r < s.rowCount(); ++r) EXPECT_TRUE(cellAt(s.built.rows, Name, r).isEmpty()) << r;
}

// The note of an equivalent that is included, where it is written.
bool notes(const WholeSheet &s, const QString &note) {
    for (int r = 1; r < s.rowCount(); ++r)
        if (cellAt(s.built.rows, Spec, r) == note) return true;
    return false;
}

const std::vector<Case> &cases() {
    static const std::vector<Case> all{
        {"Plain", {},
         [](const WholeSheet &s) {
             ranThrough(s, 141000, 14100);
             // The like rows merged into one of 5.
             const int r = rowNamed(s.built.rows, "照明器具");
             EXPECT_EQ(cellAt(s.built.rows, Qty, r), "5");
             EXPECT_EQ(rowNamed(s.built.rows, "照明器具", r + 1), -1);
             EXPECT_TRUE(s.pricesChecked);
         }},
        {"SocialLineCarvedOut",
         [](est::Document &d, Options &) {
             kit::write(d, {{est::HeaderField::socialInsurance, {}, true}, {est::HeaderField::socialRate, "2"}},
                        {{est::SettingField::syokeihiritu, 10}});
         },
         [](const WholeSheet &s) {
             ranThrough(s, 155000, 15500);
             EXPECT_EQ(s.social.outcome, SocialOutcome::Line);
             // 2 % of the labour row's 80,500, to 100 yen.
             EXPECT_EQ(cellAt(s.built.rows, SubmAmount, rowNamed(s.built.rows, kSocialLine)), "1600");
             EXPECT_TRUE(s.social.notice.isEmpty());
         }},
        {"SocialTooLargeBecomesTheNote",
         [](est::Document &d, Options &) {
             kit::write(d, {{est::HeaderField::socialInsurance, {}, true}, {est::HeaderField::socialRate, "90"}});
         },
         [](const WholeSheet &s) {
             ranThrough(s, 141000, 14100);
             EXPECT_EQ(s.social.outcome, SocialOutcome::TooSmallOverhead);
             EXPECT_TRUE(s.social.noteChosen);
             EXPECT_EQ(s.social.notice, "社会保険料相当額が諸経費より大きいので自動計算できません。");
             EXPECT_EQ(s.social.amountNotice, "社会保険料相当額は \\72500 です。");
             EXPECT_TRUE(notes(s, "※社会保険料相当額( \\72,500 )含む"));
             EXPECT_EQ(rowNamed(s.built.rows, kSocialLine), -1);
         }},
        {"SocialNoteWithAnEmptyRate",
         [](est::Document &d, Options &) {
             kit::write(d, {{est::HeaderField::socialInsurance, {}, true}, {est::HeaderField::socialNote, {}, false, 1}});
         },
         [](const WholeSheet &s) {
             ranThrough(s, 141000, 14100);
             EXPECT_TRUE(s.social.rateZeroed);
             EXPECT_FALSE(s.social.noteChosen);
         }},
        {"ClientSupplied", [](est::Document &d, Options &) { kit::write(d, {{est::HeaderField::clientSupplied, {}, true}}); },
         [](const WholeSheet &s) {
             ranThrough(s, 81000, 8100);
             EXPECT_EQ(cellAt(s.built.rows, Remark, rowNamed(s.built.rows, "照明器具")), kClientSupplied);
             EXPECT_EQ(cellAt(s.built.rows, SubmAmount, rowNamed(s.built.rows, "配線工事")), "80500");
         }},
        {"Subtotals", [](est::Document &d, Options &) { kit::write(d, {{est::HeaderField::subtotals, {}, true}}); },
         [](const WholeSheet &s) { ranThrough(s, 141000, 14100); }},
        {"DuplicatePriceAsksForTheWholeView",
         [](est::Document &d, Options &) { addLine(d, "照明器具", "12500", "12500"); },
         [](const WholeSheet &s) {
             ASSERT_TRUE(s.built.usable());
             ASSERT_TRUE(s.wholeViewAsked());
             EXPECT_FALSE(s.complete());
             EXPECT_EQ(s.priceConflicts.front().i, 1);
             EXPECT_EQ(s.priceConflicts.front().j, 4);
             // The final pass did not run: the invoice amount stays, the
             // build's end marks stand, the rows fill the grid.
             EXPECT_FALSE(s.finalPassRan);
             EXPECT_EQ(s.invoiceAmount, "");
             EXPECT_EQ(s.grandTotal, 153000);
             EXPECT_EQ(s.rowCount(), s.built.breakdownEnd + 31 - 10);
         }},
        {"DuplicatePriceKnownChecked",
         [](est::Document &d, Options &o) {
             addLine(d, "照明器具", "12500", "12500");
             o.checkPrices = false;
         },
         [](const WholeSheet &s) {
             ranThrough(s, 153000, 15300);
             EXPECT_FALSE(s.pricesChecked);
         }},
        {"RowsBelowAPixelFillTheGridOnly",
         [](est::Document &d, Options &) {
             kit::write(d, {{est::HeaderField::rowHeightSheet, "0.001"}});
             addLine(d, "照明器具", "12500", "12500");
         },
         [](const WholeSheet &s) {
             ASSERT_TRUE(s.wholeViewAsked());
             // Never more rows than the grid's pixels.
             EXPECT_LE(s.rowCount(), s.built.breakdownEnd + 550);
         }},
        {"BadSetting", [](est::Document &d, Options &) { kit::write(d, {{est::HeaderField::taxRate, "abc"}}); },
         [](const WholeSheet &s) {
             EXPECT_EQ(s.built.badSetting, "消費税率");
             EXPECT_FALSE(s.built.summaryWritten);
             EXPECT_FALSE(s.finalPassRan);
         }},
        {"ValueThatIsNoNumber", [](est::Document &d, Options &) { addLine(d, "照明", "100", "abc"); },
         [](const WholeSheet &s) {
             EXPECT_TRUE(s.built.badSetting.isEmpty());
             EXPECT_FALSE(s.built.stopMessage.isEmpty());
             EXPECT_FALSE(s.finalPassRan);
         }},
    };
    return all;
}

class WholeSheetFunction : public ::testing::TestWithParam<Case> {};

TEST_P(WholeSheetFunction, GivesTheSheetTheOptionsAskFor) {
    const Case &c = GetParam();
    Options o = options();
    est::Document d = smallEstimate();
    if (c.adjust) c.adjust(d, o);
    const est::Document before = d;
    const WholeSheet s = sheet::build(d, o);
    c.check(s);
    // Nothing of the document is written.
    EXPECT_EQ(d.lines(), before.lines());
    EXPECT_EQ(d.items(), before.items());
    EXPECT_EQ(d.header().socialRate, before.header().socialRate);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeSheetFunction, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

TEST(WholeSheetFunction, IsAppliedAsOneChangeWithTheHeaderFieldsItLeaves) {
    est::Document d = smallEstimate([](est::Document &e) {
        kit::write(e, {{est::HeaderField::socialInsurance, {}, true}, {est::HeaderField::socialRate, "90"}});
    });
    WholeSheet s = sheet::build(d, options());
    const Rows rows = s.built.rows;
    const std::vector<est::HeaderWrite> fields = headerWrites(s);
    est::Change c = sheetChange(std::move(s), d.sheet());
    c.header = fields;
    const est::Applied done = est::apply(d, c);

    EXPECT_TRUE(done.sheet);
    EXPECT_EQ(d.sheet().rows, rows);
    EXPECT_EQ(d.sheet().summaryEnd, 10); // the item, the reserved social-insurance row and 8
    EXPECT_EQ(d.sheet().pages, 1);
    EXPECT_EQ(d.sheet().grandTotal, 141000);
    EXPECT_EQ(d.sheet().tax, 14100);
    EXPECT_EQ(cellAt(d.items(), WorkItem::SheetUnit, 1), "式");
    EXPECT_EQ(d.header().invoiceAmount, "141000");
    EXPECT_EQ(d.header().socialNote, 1);
    EXPECT_TRUE(d.header().socialInsurance);
}

// The sheet of a document that keeps its lines' numbers (as one loaded or
// changed does) reads the amounts there: it must come out as the sheet built
// from the texts alone, whatever the texts look like, and stop with the same
// message on an amount that is no number.
TEST(WholeSheetFunction, ReadsTheKeptNumbersAsItWouldReadTheTexts) {
    struct Case {
        const char *what;
        int col;
        const char *text;
    };
    const Case cases[] = {
        {"plain", line::Submitted, "24000"},
        {"a fraction", line::Compressed, "24000.5"},
        {"an exponent", line::Compressed, "2.4e4"},
        {"blanks about it", line::Compressed, " 24000 "},
        {"a leading blank", line::CorrQty, " 2"},
        {"empty", line::Submitted, ""},
        {"a blank", line::Labour, " "},
        {"a labour cost", line::Labour, "1234.5"},
        {"no number", line::Compressed, "abc"},
        {"no number in a cost", line::Submitted, "x1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        est::Document texts = smallEstimate([&](est::Document &e) {
            est::Change cell;
            cell.line(c.col, 2, QString::fromUtf8(c.text));
            est::apply(e, cell);
            // The texts alone.
            e = est::copyOf(e, est::copied::Lines | est::copied::Items | est::copied::HeaderAndSettings |
                                   est::copied::WithoutLineNumbers);
        });
        ASSERT_EQ(est::lineNumbers(texts), nullptr);
        const est::Document kept = est::documentOf(est::storesOf(est::Document(texts)));
        ASSERT_NE(est::lineNumbers(kept), nullptr);

        const WholeSheet a = sheet::build(texts, options());
        const WholeSheet b = sheet::build(kept, options());
        EXPECT_EQ(b.built.stopMessage, a.built.stopMessage);
        EXPECT_EQ(b.built.rows, a.built.rows);
        EXPECT_EQ(b.grandTotal, a.grandTotal);
        EXPECT_EQ(b.tax, a.tax);
    }
}

// The kept number is what the build reads: a number the document keeps for a
// cell serves the breakdown without its text being read again.
TEST(WholeSheetFunction, TheBreakdownSumsTheKeptNumbers) {
    est::Document d = est::documentOf(est::storesOf(smallEstimate()));
    const WholeSheet before = sheet::build(d, options());
    // The submitted amount of line 2 kept as 124000 while its text still
    // reads 24000 (a load whose number is not its cell's): the item's total
    // follows the number.
    est::Loaded loaded = est::storesOf(std::move(d));
    loaded.lineNumbers[2].setColumn(line::Submitted, est::numberCell(124000));
    d = est::documentOf(std::move(loaded));
    const WholeSheet after = sheet::build(d, options());
    EXPECT_EQ(after.built.totals.grandTotal - before.built.totals.grandTotal, 100000);
}

// The figures of the header the sheet reads (the expense amounts and rates,
// the tax rate, the rounding, the row height, the NET and social-insurance
// rates): a blank, "0", a text with blanks about it and one that is no
// number each give the sheet, the setting named and the cell shown as typed
// that they always gave. The header applied after the build keeps the
// invoice amount's number.
TEST(WholeSheetFunction, ReadsTheHeaderFiguresAsTheirTextsRead) {
    using F = est::HeaderField;
    const QString extra = QStringLiteral("雑費");
    struct Case {
        const char *what;
        std::vector<est::HeaderWrite> writes;
        const char *bad = ""; // the setting named; "" when the sheet is built
        double total = 0, tax = 0;
        QString row;          // a row by its name, and the text its cell shows
        int col = 0;
        const char *text = nullptr;
        std::function<void(const WholeSheet &)> more = {};
        double overheadRate = 0;
        const char *stop = nullptr; // the value that stopped the build, as the user is told it
    };
    auto social = [](const char *rate) {
        return std::vector<est::HeaderWrite>{{F::socialInsurance, QString(), true}, {F::socialRate, rate}};
    };
    const Case cases[] = {
        {"extra percent", {{F::extra1Name, extra}, {F::extra1Percent, "5"}}, "", 148000, 14800, extra, SubmRate, "5"},
        {"extra percent, blanks about", {{F::extra1Name, extra}, {F::extra1Percent, " 5 "}}, "", 148000, 14800, extra,
         SubmRate, " 5 "},
        {"extra percent 0", {{F::extra1Name, extra}, {F::extra1Percent, "0"}}, "", 141000, 14100, extra, SubmRate, "0"},
        {"extra percent blank", {{F::extra1Name, extra}, {F::extra1Percent, " "}}, "", 141000, 14100, {}, 0, nullptr,
         [&](const WholeSheet &s) { EXPECT_EQ(rowNamed(s.built.rows, extra), -1); }},
        {"extra percent no number", {{F::extra1Name, extra}, {F::extra1Percent, "abc"}}, "その他経費①の％"},
        {"extra amount", {{F::extra1Name, extra}, {F::extra1Amount, "30000"}}, "", 171000, 17100, extra, SubmAmount,
         "30000"},
        {"extra amount, blanks about", {{F::extra1Name, extra}, {F::extra1Amount, " 30000 "}}, "", 171000, 17100, extra,
         SubmAmount, " 30000 "},
        {"extra amount no number", {{F::extra1Name, extra}, {F::extra1Amount, "abc"}}, "その他経費①の円"},
        {"site typed, blanks about", {{F::siteTyped, " 5000 "}}, "", 146000, 14600, kSiteExpenses, Remark,
         "※手動入力値"},
        {"site typed 0", {{F::siteTyped, "0"}}, "", 141000, 14100, kSiteExpenses, Remark, "※手動入力値"},
        {"site typed blank", {{F::siteTyped, " "}}, "", 141000, 14100, kSiteExpenses, Remark, ""},
        {"site typed no number", {{F::siteTyped, "abc"}}, "現場雑費(円)"},
        {"overhead typed, blanks about", {{F::overheadTyped, " 2000 "}}, "", 143000, 14300, kOverhead, Remark,
         "※手動入力値"},
        {"overhead typed no number", {{F::overheadTyped, "1,000"}}, "諸経費(円)"},
        {"tax rate, blanks about", {{F::taxRate, " 8 "}}, "", 141000, 11280},
        // The window puts a blank rate to "0" before it builds.
        {"tax rate blank", {{F::taxRate, ""}}, "", 0, 0, {}, 0, nullptr, {}, 0, "'' は有効な数値ではありません。"},
        {"tax rate no number", {{F::taxRate, "abc"}}, "消費税率"},
        {"rounding, blanks about", {{F::rounding, " 1000 "}}, "", 141000, 14100},
        {"rounding no number", {{F::rounding, "abc"}}, "総額の丸め"},
        {"row height, blanks about", {{F::rowHeightSheet, " 18 "}}, "", 141000, 14100},
        {"row height 0", {{F::rowHeightSheet, "0"}}, "見積画面のセル高さ"},
        {"row height no number", {{F::rowHeightSheet, "abc"}}, "見積画面のセル高さ"},
        {"net rate", {{F::netRate, "90"}}, "", 141000, 14100, {}, 0, nullptr,
         [](const WholeSheet &s) {
             EXPECT_FALSE(s.net1Caption.isEmpty());
             EXPECT_EQ(s.net2Caption, "NET提示率 90% を変更する");
         }},
        // The check reads the rate with its blanks cut, the captions without.
        {"net rate, blanks about", {{F::netRate, " 100 "}}, "", 141000, 14100, {}, 0, nullptr,
         [](const WholeSheet &s) {
             EXPECT_EQ(s.net1Caption, "");
             EXPECT_EQ(s.net2Caption, "");
         }},
        {"net rate blank", {{F::netRate, ""}}, "NET提示率"},
        {"net rate no number", {{F::netRate, "abc"}}, "NET提示率"},
        {"social rate", social("2"), "", 155000, 15500, kSocialLine, SubmRate, "2",
         [](const WholeSheet &s) { EXPECT_EQ(s.social.outcome, SocialOutcome::Line); }, 10},
        // The check reads the rate with its blanks cut, the pass without.
        {"social rate, blanks about", social(" 2 "), "", 155000, 15500, {}, 0, nullptr,
         [](const WholeSheet &s) {
             EXPECT_EQ(s.social.outcome, SocialOutcome::Nothing);
             EXPECT_FALSE(s.social.rateZeroed);
             EXPECT_EQ(rowNamed(s.built.rows, kSocialLine), -1);
         },
         10},
        {"social rate blank", social(""), "", 155000, 15500, {}, 0, nullptr,
         [](const WholeSheet &s) {
             EXPECT_TRUE(s.social.rateZeroed);
             EXPECT_EQ(s.social.outcome, SocialOutcome::Nothing);
         },
         10},
        {"social rate 0", social("0"), "", 155000, 15500, {}, 0, nullptr,
         [](const WholeSheet &s) {
             EXPECT_FALSE(s.social.rateZeroed);
             EXPECT_EQ(s.social.outcome, SocialOutcome::Nothing);
         },
         10},
        {"social rate no number", social("abc"), "社会保険料相当額の率", 0, 0, {}, 0, nullptr, {}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        est::Document d = smallEstimate([&](est::Document &e) {
            kit::write(e, c.writes, {{est::SettingField::syokeihiritu, double(c.overheadRate)}});
        });
        WholeSheet s = sheet::build(d, options());
        EXPECT_EQ(s.built.badSetting, QString::fromUtf8(c.bad));
        if (*c.bad) {
            EXPECT_FALSE(s.built.summaryWritten);
            continue;
        }
        if (c.stop) {
            EXPECT_EQ(s.built.stopMessage, badValueMessage(QString::fromUtf8(c.stop)));
            continue;
        }
        ASSERT_TRUE(s.complete()) << s.built.stopMessage.toStdString();
        EXPECT_EQ(s.grandTotal, c.total);
        EXPECT_EQ(s.tax, c.tax);
        if (c.text) EXPECT_EQ(cellAt(s.built.rows, c.col, rowNamed(s.built.rows, c.row)), QString::fromUtf8(c.text));
        if (c.more) c.more(s);
        // The invoice amount, as the header takes it, with its number.
        est::Change change = sheetChange(WholeSheet(s), d.sheet());
        change.header = headerWrites(s);
        est::apply(d, change);
        EXPECT_EQ(d.header().invoiceAmount, QString::number(qint64(c.total)));
        EXPECT_EQ(est::figuresAgree(d.header()), std::nullopt);
    }
}

// The numbers of a figure cell's text, found from its number, are what its
// text reads as.
TEST(WholeSheetFunction, AFigureCellsTextReadsAsItsShownFigure) {
    for (const double v : {0.0, -0.0, 141000.0, -5.0, 1234.5, 0.5, 1e-5, 123456789012345.0, 999999999999999.0, 1e15,
                           -2.5e20})
        for (const Cell &c : {Cell::amount(v), Cell::whole(qint64(std::fmod(v, 9e18)))}) {
            SCOPED_TRACE(c.text().toStdString());
            const std::optional<est::Figure> f = shownFigure(c);
            if (std::fabs(c.number()) < 1e15) EXPECT_EQ(f, est::figureOf(c.text()));
            else EXPECT_EQ(f, std::nullopt);
        }
    EXPECT_EQ(shownFigure(Cell(QStringLiteral("141000"))), std::nullopt);
}
