// The four sheets of the estimate workbook and the basis list, built from a
// small estimate written out by hand and checked cell by cell on the model.

#include "kit/sheet.h"
#include "kit/xls_kit.h"
#include "output/excel.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace xls;
using sheet::Rows;

namespace {

// Checks the sheet builders in memory, without a form or a file. smallEstimate() gives a filled
// input; a test changes a few of its cells or switches, hands it to one builder with a fresh
// sheet, and looks at single cells through text(), fmt() and merged(). longItem() makes the longer
// inputs that page limits need. The row numbers irow1 and irow2 travel beside the rows and have to
// agree with them, and the breakdown is also given the row of the grand total, which buildSummary
// returns.
QString q(const char *s) { return QString::fromUtf8(s); }

// Writes the named columns of one row and leaves the others as they are, which lets a test alter a
// few cells of smallEstimate(). An empty text clears a cell.
void put(Rows &rows, int r, std::initializer_list<std::pair<int, const char *>> cells) {
    for (auto [c, t] : cells) sheet::writeCell(rows, c, r, q(t));
}

// The estimate sheet of two work items with the tax row shown: summary rows
// 1..9 (irow1 10) and the breakdown rows 11..23 (irow2 23, one page).
out::EstimateBookInput smallEstimate() {
    out::EstimateBookInput in;
    Rows &s = in.sheet;
    // The rows are indexed from 0 and the estimate starts at 1; 35 rows leave room below the last
    // one used, 23.
    s = kit::blankSheet(35);
    using namespace sheet;
    put(s, 1, {{Link, "1"}, {C, "1"}, {Name, "1.電灯設備"}, {Qty, "1"}, {Unit, "式"}, {SubmAmount, "29100"}});
    // A second-level item: the name starts with a blank, and the amount is the total of the second
    // breakdown block times the quantity, 2 * 23000 = 46000.
    put(s, 2,
        {{Link, "1"},
         {C, "2"},
         {Name, " 1-1.幹線"},
         {Qty, "2"},
         {Unit, "式"},
         {SubmUnitPrice, "23000"},
         {SubmAmount, "46000"},
         {ItemLink, "1-1.幹線"}});
    // The figures agree with each other: 29100 + 46000 = 75100, ten percent of it is 7510, and
    // five percent of 82610 is 4130.5, entered as 4131. With the tax of 8674 on 86741 the grand
    // total is 95415.
    put(s, 3, {{Name, "直接工事費"}, {Qty, "1"}, {Unit, "式"}, {SubmAmount, "75100"}});
    // This remark is one the summary must not print, while the one on the next row must appear;
    // the pair shows that the text decides.
    put(s, 5,
        {{Name, "現場雑費"},
         {Qty, "1"},
         {Unit, "式"},
         {SubmRate, "10"},
         {SubmAmount, "7510"},
         {Remark, "※手動入力値"}});
    put(s, 6, {{Name, "諸経費"}, {Qty, "1"}, {Unit, "式"}, {SubmRate, "5"}, {SubmAmount, "4131"}, {Remark, "別途"}});
    put(s, 7, {{Name, "消費税"}, {Qty, "1"}, {Unit, "式"}, {SubmAmount, "8674"}});
    put(s, 9, {{Name, "総　合　計"}, {Qty, "1"}, {Unit, "式"}, {SubmAmount, "95415"}});
    put(s, 11, {{RowKey, "A1"}, {Name, "1.電灯設備"}, {ItemLink, "1.電灯設備"}});
    put(s, 12,
        {{Link, "1"},
         {C, "104"},
         {Name, "照明器具A"},
         {Spec, "LED"},
         {Qty, "2"},
         {Unit, "台"},
         {SubmRate, "80"},
         {SubmUnitPrice, "8000"},
         {SubmAmount, "16000"}});
    put(s, 13,
        {{Link, "2"},
         {C, "140"},
         {Name, "電線B"},
         {Spec, "IV 2.0"},
         {Qty, "110"},
         {Unit, "m"},
         {SubmRate, "100"},
         {SubmUnitPrice, "50"},
         {SubmAmount, "5500"}});
    // An amount of zero with a remark: the breakdown prints the remark where the amount would be.
    put(s, 14,
        {{Link, "3"},
         {Name, "分電盤"},
         {Spec, "2-1"},
         {Qty, "1"},
         {Unit, "面"},
         {SubmRate, "100"},
         {SubmUnitPrice, "0"},
         {SubmAmount, "0"},
         {Remark, "御支給品"}});
    // A rate of 0 and no remark: the breakdown leaves this row out, and the rows after it move up
    // by one.
    put(s, 15, {{Link, "4"}, {Name, "撤去品"}, {Qty, "1"}, {Unit, "式"}, {SubmRate, "0"}, {SubmAmount, "0"}});
    // No quantity, unit or amount: the breakdown treats this as a comment and joins name and
    // specification in one merged cell.
    put(s, 16, {{Link, "5"}, {Name, "※注記"}, {Spec, "別紙参照"}});
    put(s, 17,
        {{Link, "1"},
         {C, "301"},
         {Name, "労 務 費"},
         {Qty, "1"},
         {Unit, "式"},
         {SubmRate, "100"},
         {SubmUnitPrice, "7600"},
         {SubmAmount, "7600"}});
    // The total of the first block: 16000 + 5500 + 7600 = 29100, the amount of the first summary
    // row. Rows 19 and 20 stay empty before the next heading.
    put(s, 18, {{Name, "合　　計"}, {SubmAmount, "29100"}});
    put(s, 21, {{RowKey, "A2"}, {Name, "1-1.幹線"}});
    // The name has 17 full-width characters, 34 bytes, which is past the limit of 28 where the
    // breakdown begins to wrap.
    put(s, 22,
        {{Link, "6"},
         {C, "301"},
         {Name, "ケーブルラック支持金物取付工事一式"},
         {Spec, "1.60"},
         {Qty, "2.5"},
         {Unit, "式"},
         {SubmRate, "100"},
         {SubmUnitPrice, "9200"},
         {SubmAmount, "23000"}});
    put(s, 23, {{Name, "合　　計"}, {SubmAmount, "23000"}});
    // irow1 is the row just above the first breakdown heading, irow2 the last total. Rows added or
    // removed above have to be matched here.
    in.irow1 = 10;
    in.irow2 = 23;
    in.sougoukei = 95415;
    in.taxShown = true;
    // Index 0 is not used; the conditions are the rows 1 to 45, none of them marked here.
    in.conditions.assign(46, QStringList{"", "", ""});
    in.estimateNo = q("R7-012");
    in.client = q("霧丘商事株式会社");
    in.honorific = q("御中");
    in.era = q("令和");
    in.year = q("7");
    in.month = q("7");
    in.day = q("7");
    in.greeting = q("下記の通り御見積申上げます。");
    in.company = {q("霧丘工業株式会社"), q("〇〇支店"), q("代表取締役"), q("霧丘　太郎")};
    in.amountCaption = q("　金");
    in.address = q("〒123-4567  〇〇市");
    in.project1 = q("新築工事");
    in.project2 = q("電気設備");
    in.tel = q("(012)-345-6789");
    in.fax = q("(012)-345-6780");
    // The fifth text is the note on separate tax, which the cover prints on A18 when the tax row
    // is not shown.
    in.texts = {q("工期"), q("支払"), q("有効期限"), q("その他"), q("別途消費税")};
    in.staff1 = q("営業担当");
    in.staff2 = q("積算担当");
    return in;
}

QString text(const Sheet &s, const char *a1) { return s.cell(q(a1)).text; }
// Reads the format by position and not through the cell, so it also serves for places that have a
// border or a font but no content.
const Format &fmt(const Sheet &s, const char *a1) {
    const CellRef r = parseRef(q(a1));
    return s.format(r.row, r.col);
}
// Both corners have to match one merged block exactly; a smaller range inside a block does not
// count. This is how the cover test can tell A14:F14 from A14:B14.
bool merged(const Sheet &s, const char *block) {
    const QString b = q(block);
    const CellRef a = parseRef(b.section(u':', 0, 0)), z = parseRef(b.section(u':', 1, 1));
    for (const Merge &m : s.merges())
        if (m == Merge{a.row, a.col, z.row, z.col}) return true;
    return false;
}
const Border kLine{LineContinuous, WeightThin};
const Border kHair{LineContinuous, WeightHairline};

TEST(ExcelCover, CellsFormatsAndPageSetup) {
    Workbook wb;
    Sheet &s = wb.addSheet(q("鏡"));
    out::EstimateBookInput in = smallEstimate();
    // Seven digits need two separators. The rows still add up to 95415, so the test also shows
    // that the cover takes its total from this field and not from the sheet.
    in.sougoukei = 1234567;
    out::buildCover(s, in);

    EXPECT_EQ(text(s, "A1"), q("　御　見　積　書　"));
    EXPECT_EQ(fmt(s, "A1").fontSize, 22);
    EXPECT_EQ(fmt(s, "A1").underline, Underline::Single);
    EXPECT_EQ(fmt(s, "A1").hAlign, HCenterAcross);
    EXPECT_EQ(fmt(s, "A1").fontName, q("ＭＳ 明朝"));
    EXPECT_EQ(text(s, "L2"), q("No.R7-012"));
    EXPECT_EQ(text(s, "K4"), q("令和7年 7月 7日"));
    EXPECT_EQ(text(s, "A5"), q("霧丘商事株式会社 御中"));
    EXPECT_TRUE(fmt(s, "A5").bold);
    EXPECT_EQ(text(s, "J9"), q("代表取締役 霧丘　太郎"));
    EXPECT_EQ(text(s, "B10"), q("1,234,567 (税込)"));
    EXPECT_EQ(fmt(s, "F10").bottom, kLine);
    EXPECT_EQ(text(s, "A12"), q("工  事  名 　新築工事"));
    EXPECT_EQ(text(s, "B13"), q(" 電気設備"));
    EXPECT_EQ(text(s, "A17"), q("その他の条件")); // tax shown
    // With the tax in the total there is no tax note, but the line keeps its hairline, as the next
    // check shows.
    EXPECT_EQ(s.cell("A18").type, CellType::Blank);
    EXPECT_EQ(fmt(s, "G18").bottom, kHair);
    // The total appears twice on the cover: as text on B10 and here as a true number that a
    // spreadsheet can calculate with.
    EXPECT_EQ(s.cell("J24").type, CellType::Number);
    EXPECT_EQ(s.cell("J24").number, 1234567);
    EXPECT_EQ(fmt(s, "J24").numberFormat, q("#,##0"));
    EXPECT_EQ(text(s, "I24"), q("￥"));

    for (const char *b : {"A1:N1", "A14:F14", "A15:F15", "J17:J19", "K17:L19", "B25:F25"})
        EXPECT_TRUE(merged(s, b)) << b;
    EXPECT_FALSE(merged(s, "A14:B14"));
    // The count catches a merge too many or too few that the list of blocks above does not name.
    EXPECT_EQ(s.merges().size(), 29u);
    // Staff boxes with the spare box J, and the table's ruled lines.
    EXPECT_EQ(fmt(s, "J16").left, kHair);
    EXPECT_EQ(fmt(s, "J19").bottom, kHair);
    EXPECT_EQ(fmt(s, "A21").left, kLine);
    EXPECT_EQ(fmt(s, "N35").right, kLine);
    EXPECT_EQ(fmt(s, "G30").left, kHair);

    EXPECT_NEAR(s.columnWidth(0), 9.89, 1e-9);
    EXPECT_NEAR(s.columnWidth(14), 2, 1e-9);
    EXPECT_EQ(s.rowHeight(0), 57.6);
    EXPECT_EQ(s.rowHeight(34), 22.8);
    // Row 36 has no height of its own, for which the sheet reports -1: the cover sizes 35 rows.
    EXPECT_EQ(s.rowHeight(35), -1);
    const PageSetup &p = s.pageSetup();
    EXPECT_EQ(p.marginTop, 0);
    EXPECT_TRUE(p.centerHorizontally && p.centerVertically);
    EXPECT_EQ(p.fitWide, 0); // manual breaks at 100 %
    EXPECT_EQ(p.rowBreaks, std::vector<int>{37});
    EXPECT_EQ(p.colBreaks, std::vector<int>{16});
}

TEST(ExcelCover, VariantsOfTheInputs) {
    // Fifty characters are more than two lines of 22; the remaining 28 must all arrive in A8.
    const QString g50 = QString(50, QChar(u'あ'));
    // The fields l2 to b10 are the texts expected in the cells of those names. The first three
    // numbers are empty, a blank and a full-width blank, which have to print alike. Greetings of
    // 22 and 34 characters show the split: 22 fill A7 and leave A8 empty, 34 leave 12 for it.
    struct Case {
        QString no, greeting;
        bool tax, noSpare;
        QString l2, a7, a8, b10;
    } cases[] = {
        {"", "短い挨拶", false, false, " No.           ", "短い挨拶", "", "95,415"},
        {" ", QString(22, u'い'), false, true, " No.           ", QString(22, u'い'), "", "95,415"},
        {"　", QString(34, u'う'), true, false, " No.           ", QString(22, u'う'), QString(12, u'う'),
         "95,415 (税込)"},
        {"12", g50, false, false, "No.12", g50.left(22), g50.mid(22), "95,415"}, // the whole greeting
    };
    for (const Case &c : cases) {
        Workbook wb;
        Sheet &s = wb.addSheet(q("鏡"));
        out::EstimateBookInput in = smallEstimate();
        in.estimateNo = c.no;
        in.greeting = c.greeting;
        in.taxShown = c.tax;
        in.noSpareStaff = c.noSpare;
        in.project2.clear();
        out::buildCover(s, in);
        EXPECT_EQ(text(s, "L2"), c.l2);
        EXPECT_EQ(text(s, "A7"), c.a7);
        EXPECT_EQ(text(s, "A8"), c.a8);
        EXPECT_EQ(text(s, "B10"), c.b10);
        // The tax switch changes both lines together: A17 gets the longer label and A18 goes
        // empty, or A17 the short one and A18 the tax note.
        EXPECT_EQ(text(s, "A17"), c.tax ? q("その他の条件") : q("その他"));
        EXPECT_EQ(text(s, "A18"), c.tax ? QString() : q("別途消費税"));
        // Edit60 empty: B13 stays empty but keeps its underline.
        EXPECT_EQ(s.cell("B13").type, CellType::Blank);
        EXPECT_EQ(fmt(s, "B13").underline, Underline::Single);
        // The spare staff box loses its lines only; J17:J19 stays merged.
        EXPECT_EQ(fmt(s, "J17").left.present(), !c.noSpare);
        EXPECT_EQ(fmt(s, "K17").left.present(), c.noSpare);
        EXPECT_EQ(fmt(s, "M17").left, kHair);
        EXPECT_TRUE(merged(s, "J17:J19"));
    }
}

// A greeting past two lines of 22 keeps all its characters: the rest wraps
// in A8:F8 at size 9 instead of shrinking, and its row grows for more than
// the two lines the row holds.
TEST(ExcelCover, ALongGreetingWrapsAtSizeNine) {
    // A7 takes 22 characters in each case, so A8 gets 22, 23, 45 and 98. The first still fits at
    // size 10, the next two wrap within the normal height, and the last needs a higher row.
    struct {
        int length;
        double size;
        bool wrap;
        bool taller;
    } cases[] = {{44, 10, false, false}, {45, 9, true, false}, {67, 9, true, false}, {120, 9, true, true}};
    for (const auto &c : cases) {
        Workbook wb;
        Sheet &s = wb.addSheet(q("鏡"));
        out::EstimateBookInput in = smallEstimate();
        in.greeting.clear();
        // The characters run through a cycle of 80, so that one lost, doubled or out of place at
        // the split changes the joined text; a greeting of equal characters would show only a
        // wrong length.
        for (int i = 0; i < c.length; ++i) in.greeting += QChar(u'あ' + i % 80);
        out::buildCover(s, in);
        EXPECT_EQ(text(s, "A7") + text(s, "A8"), in.greeting) << c.length;
        EXPECT_EQ(fmt(s, "A7").fontSize, 10) << c.length;
        EXPECT_EQ(fmt(s, "A8").fontSize, c.size) << c.length;
        EXPECT_EQ(fmt(s, "A8").wrap, c.wrap) << c.length;
        EXPECT_FALSE(fmt(s, "A8").shrink) << c.length;
        EXPECT_TRUE(merged(s, "A8:F8"));
        EXPECT_EQ(s.rowHeight(7) > 22.8, c.taller) << c.length;
        // Only the row of the remainder may grow; the first line keeps the usual height.
        EXPECT_EQ(s.rowHeight(6), 22.8);
    }
}

TEST(ExcelSummary, RowsNumberFormatsAndPages) {
    Workbook wb;
    Sheet &s = wb.addSheet(q("総括表"));
    out::EstimateBookInput in = smallEstimate();
    // The result is the row of the grand total, the value the breakdown tests pass on as the last
    // argument of buildBreakdown.
    EXPECT_EQ(out::buildSummary(s, in), 9);

    // Heading row 2, data from row 3: grid row i on sheet row i + 2.
    EXPECT_EQ(text(s, "B2"), q("工 事 区 分 ／ 工 種 名 称"));
    EXPECT_EQ(fmt(s, "G2").hAlign, HCenter);
    EXPECT_EQ(text(s, "B3"), q("1.電灯設備"));
    EXPECT_EQ(text(s, "B4"), q(" 1-1.幹線"));
    // Quantities arrive as texts and have to leave as numbers.
    EXPECT_EQ(s.cell("C4").type, CellType::Number);
    EXPECT_EQ(s.cell("C4").number, 2);
    EXPECT_EQ(text(s, "D4"), q("式"));
    EXPECT_EQ(s.cell("E4").number, 23000);
    // Level 1 and totals: size 10 "#,###"; level 2: size 8 "<#,###>".
    struct {
        const char *cell;
        double amount, size;
        const char *format;
    } amounts[] = {{"F3", 29100, 10, "#,###"},
                   {"F4", 46000, 8, "<#,###>"},
                   {"F5", 75100, 10, "#,###"},
                   {"F11", 95415, 10, "#,###"}};
    for (const auto &a : amounts) {
        EXPECT_EQ(s.cell(q(a.cell)).number, a.amount) << a.cell;
        EXPECT_EQ(fmt(s, a.cell).fontSize, a.size) << a.cell;
        EXPECT_EQ(fmt(s, a.cell).numberFormat, q(a.format)) << a.cell;
    }
    EXPECT_EQ(s.cell("G7").type, CellType::Blank); // "※手動入力値" is not shown
    EXPECT_EQ(text(s, "G8"), q("別途"));
    EXPECT_EQ(text(s, "B9"), q("消費税"));
    EXPECT_EQ(s.cell("B12").type, CellType::Blank); // nothing after the grand total
    // One page: rows 1..38, the table B2:G37.
    EXPECT_EQ(s.rowHeight(37), 21.75);
    EXPECT_EQ(s.rowHeight(38), -1);
    EXPECT_EQ(fmt(s, "B2").top, kLine);
    EXPECT_EQ(fmt(s, "D20").top, kHair);
    EXPECT_EQ(fmt(s, "G37").bottom, kLine);
    EXPECT_EQ(fmt(s, "G37").right, kLine);
    // One page has no row break, since breaks stand between pages here; the breakdown, in
    // contrast, also puts one after its last page.
    EXPECT_EQ(s.pageSetup().colBreaks, std::vector<int>{9});
    EXPECT_TRUE(s.pageSetup().rowBreaks.empty());
}

TEST(ExcelSummary, PlacementAcrossPages) {
    // Grand total in row g: grid row 34 lands on sheet row 36, row 35 on row 41.
    for (int g : {30, 34, 35, 140}) {
        // Each row has its own number as its name, so a text found on the sheet tells which grid
        // row landed there.
        out::EstimateBookInput in;
        in.sheet = kit::blankSheet(g + 1);
        for (int r = 1; r < g; ++r) sheet::writeCell(in.sheet, sheet::Name, r, QString::number(r));
        sheet::writeCell(in.sheet, sheet::Name, g, sheet::kGrandTotal);
        Workbook wb;
        Sheet &s = wb.addSheet(q("総括表"));
        out::buildSummary(s, in);
        // Rounded up to pages of 34 rows: 30 and 34 give one, 35 gives two, and 140 gives (140 +
        // 33) / 34 = 5.
        const int pages = (g + 33) / 34;
        for (int k = 1; k <= pages; ++k)
            EXPECT_EQ(s.cell(38 * k - 37, 1).text, q("工 事 区 分 ／ 工 種 名 称")) << g << " page " << k;
        // Row 34 is the last that fits the first page. It holds the grand total if that is where
        // the estimate ends, otherwise an ordinary row.
        if (g >= 34) EXPECT_EQ(s.cell("B36").text, g == 34 ? sheet::kGrandTotal : q("34"));
        if (g >= 35) {
            EXPECT_EQ(s.cell("B41").text, g == 35 ? sheet::kGrandTotal : q("35"));
            // The end of one page and the start of the next hold no estimate row. Row 40 is exempt
            // because it carries the heading of page 2.
            for (int r = 37; r <= 40; ++r) EXPECT_TRUE(s.cell(r - 1, 1).text.isEmpty() || r == 40) << r;
        }
        EXPECT_EQ(s.rowHeight(38 * pages - 1), 21.75);
        EXPECT_EQ(int(s.pageSetup().rowBreaks.size()), pages - 1);
    }
}

TEST(ExcelSummary, SocialInsuranceNoteNeverCoversTheTaxLabel) {
    const char *note = "※社会保険料相当額( \\3,000 )含む";
    for (bool tax : {true, false}) {
        out::EstimateBookInput in = smallEstimate();
        // taxShown stays true in both rounds; the two differ in their rows alone, so the place of
        // the note must follow from what the rows contain.
        in.socialNote = true;
        // With the tax row the note stands on it (two rows above the total)
        // and the reserved row above is empty; without it, on the reserved row.
        sheet::Rows &s = in.sheet;
        if (tax) {
            // The row above the tax is emptied to receive the note. The note itself is put in the
            // specification of the tax row, from where the builder has to carry it one row up.
            put(s, 6, {{sheet::Name, ""}, {sheet::SubmAmount, ""}, {sheet::SubmRate, ""}, {sheet::Remark, ""}});
            put(s, 7, {{sheet::Spec, note}});
        } else {
            put(s, 7, {{sheet::Name, ""}, {sheet::SubmAmount, ""}, {sheet::Spec, note}});
        }
        Workbook wb;
        Sheet &x = wb.addSheet(q("総括表"));
        out::buildSummary(x, in);
        EXPECT_EQ(text(x, "B8"), tax ? q(note) : q("諸経費"));
        EXPECT_EQ(text(x, "B9"), tax ? q("消費税") : q(note));
        // The note has its own size and alignment wherever it lands, so the format is checked at
        // the place it took.
        const char *at = tax ? "B8" : "B9";
        EXPECT_EQ(fmt(x, at).fontSize, 9);
        EXPECT_EQ(fmt(x, at).hAlign, HCenter);
    }
}

TEST(ExcelSummary, DecimalsAndBadNumbers) {
    out::EstimateBookInput in = smallEstimate();
    in.decimals = true;
    // A fractional quantity and amount on one row, while row 1 keeps whole figures: the decimal
    // format has to be chosen cell by cell, not for the whole sheet.
    put(in.sheet, 2, {{sheet::Qty, "2.5"}, {sheet::SubmAmount, "46000.5"}});
    Workbook wb;
    Sheet &s = wb.addSheet(q("総括表"));
    out::buildSummary(s, in);
    EXPECT_EQ(fmt(s, "C4").numberFormat, q("#,###.#"));
    EXPECT_EQ(fmt(s, "C3").numberFormat, q("#,###"));
    EXPECT_EQ(fmt(s, "E3").numberFormat, q("#,###")); // empty unit price
    // With decimals the second-level amount loses its angle brackets and is told apart by its size
    // of 8 alone.
    EXPECT_EQ(fmt(s, "F4").numberFormat, q("#,###.#"));
    EXPECT_EQ(fmt(s, "F4").fontSize, 8);
    // A comma is no decimal point here. The builder throws instead of writing a wrong or empty
    // quantity, and a new workbook is used because the first is already filled.
    put(in.sheet, 2, {{sheet::Qty, "2,5"}});
    Workbook wb2;
    EXPECT_THROW(out::buildSummary(wb2.addSheet(q("総括表")), in), txt::ConvertError);
}

TEST(ExcelBreakdown, LinesOfOnePage) {
    Workbook wb;
    Sheet &s = wb.addSheet(q("内訳書"));
    out::EstimateBookInput in = smallEstimate();
    // The grand total's row goes in, the number of pages comes out.
    EXPECT_EQ(out::buildBreakdown(s, in, 9), 1);

    EXPECT_EQ(text(s, "B2"), q("品　　名"));
    EXPECT_EQ(text(s, "H2"), q("備考"));
    EXPECT_EQ(text(s, "B3"), q("1.電灯設備")); // first exported row: the first heading
    // A heading has no quantity; its cell has to stay blank and not become a zero.
    EXPECT_EQ(s.cell("D3").type, CellType::Blank);
    EXPECT_EQ(text(s, "B4"), q("照明器具A"));
    EXPECT_EQ(text(s, "C4"), q("LED"));
    EXPECT_EQ(s.cell("D4").number, 2);
    EXPECT_EQ(text(s, "E4"), q("台"));
    EXPECT_EQ(fmt(s, "E4").hAlign, HCenter);
    EXPECT_EQ(s.cell("F4").number, 8000);
    EXPECT_EQ(s.cell("G4").number, 16000);
    EXPECT_EQ(fmt(s, "G4").numberFormat, q("#,###"));
    EXPECT_TRUE(fmt(s, "B4").shrink);
    // A remark-only row: the remark right-aligned in 金額, no unit price.
    EXPECT_EQ(text(s, "B6"), q("分電盤"));
    EXPECT_EQ(text(s, "C6"), q("2-1")); // a specification keeps its text
    EXPECT_EQ(text(s, "G6"), q("御支給品"));
    EXPECT_EQ(fmt(s, "G6").hAlign, HRight);
    EXPECT_EQ(s.cell("F6").type, CellType::Blank);
    // Row 15 (rate 0, no remark) is left out; the comment line follows merged.
    EXPECT_EQ(text(s, "B7"), q("※注記別紙参照"));
    EXPECT_TRUE(merged(s, "B7:C7"));
    // Quantity "1": no unit price.
    EXPECT_EQ(text(s, "B8"), q("労 務 費"));
    EXPECT_EQ(s.cell("F8").type, CellType::Blank);
    EXPECT_EQ(s.cell("G8").number, 7600);
    EXPECT_EQ(text(s, "B9"), q("合　　計"));
    EXPECT_EQ(text(s, "B12"), q("1-1.幹線"));
    // A name over 28 bytes wraps after its 14th character at size 8.
    EXPECT_EQ(text(s, "B13"), q("ケーブルラック支持金物取付工\n事一式"));
    EXPECT_TRUE(fmt(s, "B13").wrap);
    EXPECT_EQ(fmt(s, "B13").fontSize, 8);
    EXPECT_EQ(text(s, "C13"), q("1.60"));
    EXPECT_EQ(fmt(s, "D13").numberFormat, q("#,###")); // decimals off
    EXPECT_EQ(text(s, "B14"), q("合　　計"));
    EXPECT_EQ(s.cell("B15").type, CellType::Blank);
    // The page: ruled B2:H37, rows of 21.75, a break before row 38.
    EXPECT_EQ(fmt(s, "H2").top, kLine);
    EXPECT_EQ(fmt(s, "E30").top, kHair);
    EXPECT_EQ(fmt(s, "H37").bottom, kLine);
    EXPECT_EQ(fmt(s, "H37").right, kLine);
    EXPECT_EQ(fmt(s, "C20").left, kLine);
    EXPECT_EQ(s.pageSetup().rowBreaks, std::vector<int>{38});
    // Heights are set for 74 rows a page, twice the length of the printed block; two pages reach
    // index 147 in the longer test below.
    EXPECT_EQ(s.rowHeight(73), 21.75);
    EXPECT_EQ(fmt(s, "G70").fontName, q("ＭＳ 明朝"));
    // An empty font name means that none was set: the font reaches column G this far down, but not
    // column H.
    EXPECT_EQ(fmt(s, "H70").fontName, QString());
}

TEST(ExcelBreakdown, SettingsVariants) {
    out::EstimateBookInput in = smallEstimate();
    // Four switches at once, each seen in cells of its own, so that one run covers them without
    // their effects overlapping.
    in.composite = true;
    in.noWrap = true;
    in.decimals = true;
    in.clientSupplied = true;
    // This line has an amount of 5500 as well as the remark, unlike the zero line after it. The
    // remark has to appear in column H and also in place of that amount.
    put(in.sheet, 13, {{sheet::Remark, "別途"}});
    Workbook wb;
    Sheet &s = wb.addSheet(q("内訳書"));
    out::buildBreakdown(s, in, 9);
    EXPECT_EQ(text(s, "H6"), q("御支給品")); // remarks in 備考
    EXPECT_EQ(text(s, "H5"), q("別途"));
    EXPECT_EQ(text(s, "G5"), q("別途"));                                // and over the amount (client-supplied display)
    EXPECT_EQ(text(s, "B13"), q("ケーブルラック支持金物取付工事一式")); // shrunk, not wrapped
    EXPECT_FALSE(fmt(s, "B13").wrap);
    EXPECT_EQ(fmt(s, "D13").numberFormat, q("#,###.#"));
    // The quantity is 2, so it keeps the whole-number format although decimals are on.
    EXPECT_EQ(fmt(s, "D4").numberFormat, q("#,###"));
}

// A sheet of one item with n lines from row `first`, heading first, total last.
out::EstimateBookInput longItem(int first, int n, int items = 1) {
    out::EstimateBookInput in;
    // An item takes a heading, n lines and a total, followed by two empty rows, n + 4 in all.
    in.sheet = kit::blankSheet(first + items * (n + 4) + 2);
    int r = first;
    for (int it = 1; it <= items; ++it) {
        sheet::writeCell(in.sheet, sheet::Name, r++, QStringLiteral("%1.項目").arg(it));
        for (int i = 1; i <= n; ++i, ++r) {
            put(in.sheet, r,
                {{sheet::Link, "1"},
                 {sheet::Qty, "2"},
                 {sheet::Unit, "m"},
                 {sheet::SubmRate, "100"},
                 {sheet::SubmUnitPrice, "10"},
                 {sheet::SubmAmount, "20"}});
            sheet::writeCell(in.sheet, sheet::Name, r, QStringLiteral("線%1-%2").arg(it).arg(i));
        }
        // The amount is a fixed figure and not the sum of the lines; the tests that use this input
        // look at the position of texts, not at sums.
        put(in.sheet, r, {{sheet::Name, "合　　計"}, {sheet::SubmAmount, "100"}});
        // Overwritten for each item, so that it ends on the total of the last one.
        in.irow2 = r;
        r += 3;
    }
    // The grand total stands three rows above the first heading, so `first` has to be at least 4
    // for it to fall on row 1 or later. The callers start at 5 and pass 2 to buildBreakdown.
    sheet::writeCell(in.sheet, sheet::Name, first - 3, sheet::kGrandTotal);
    in.irow1 = first - 1;
    return in;
}

TEST(ExcelBreakdown, EveryRowIsPlacedWhenThePageCountIsShort) {
    out::EstimateBookInput in = longItem(5, 60); // 62 rows: two pages
    Workbook wb;
    Sheet &s = wb.addSheet(q("内訳書"));
    EXPECT_EQ(out::buildBreakdown(s, in, 2), 2);
    EXPECT_EQ(s.cell("B3").text, q("1.項目"));
    EXPECT_EQ(s.cell("B37").text, q("線1-34"));
    EXPECT_EQ(s.cell("B39").text, q("品　　名")); // page 2 heading row 37 + 2
    EXPECT_EQ(s.cell("B40").text, q("線1-35"));
    EXPECT_EQ(s.cell("B66").text, q("合　　計"));
    EXPECT_EQ(s.pageSetup().rowBreaks, (std::vector<int>{38, 75}));
    EXPECT_EQ(s.rowHeight(147), 21.75);
}

TEST(ExcelBreakdown, HeadingOnTheLastLineAndPagePerItem) {
    // The second item's heading would fall on line 35: it opens page 2.
    out::EstimateBookInput in = longItem(5, 30, 2); // item 1: rows 5..36; item 2 heading row 39
    {
        Workbook wb;
        Sheet &s = wb.addSheet(q("内訳書"));
        // Line 35 of page 1 would take row 39, the second heading: it moves.
        out::buildBreakdown(s, in, 2);
        EXPECT_EQ(s.cell("B34").text, q("合　　計"));
        // Grid row r is on sheet row r - 2 on page 1, so the second heading at row 39 would land
        // here. The place stays empty and the heading appears once, at the top of page 2.
        EXPECT_EQ(s.cell("B37").type, CellType::Blank);
        EXPECT_EQ(s.cell("B40").text, q("2.項目"));
    }
    in = longItem(5, 3, 2);
    // Both items together would fit one page easily, so the second page can come only from this
    // switch.
    in.pagePerItem = true;
    Workbook wb;
    Sheet &s = wb.addSheet(q("内訳書"));
    out::buildBreakdown(s, in, 2);
    // Item 1 ends on line 5; its next line ends the page, item 2 opens page 2.
    EXPECT_EQ(s.cell("B7").text, q("合　　計"));
    EXPECT_EQ(s.cell("B8").type, CellType::Blank);
    EXPECT_EQ(s.cell("B40").text, q("2.項目"));
    EXPECT_EQ(s.cell("B44").text, q("合　　計"));
}

TEST(ExcelConditions, PagesByTheNumberMarked) {
    struct Case {
        int marked;
        int pages;
        const char *last;
    } cases[] = {{0, 1, nullptr}, {33, 1, "C35"}, {34, 2, "C40"}, {36, 2, "C42"}, {45, 2, "C51"}};
    // Page 1 takes 33 conditions, on rows 3 to 35. The 34th opens page 2 on row 40, below the
    // heading on 39; the 36th is on 42 and the 45th on 51.
    for (const Case &c : cases) {
        out::EstimateBookInput in = smallEstimate();
        in.project2.clear();
        for (int r = 1; r <= 45; ++r)
            in.conditions[size_t(r)] = {QString::number(r), r <= c.marked ? q(" ■") : QString(),
                                        QStringLiteral("条件%1").arg(r)};
        // Except in the last case, row 45 has the square without its blank. If it counted, the
        // case of 33 would have 34 marks and open a second page.
        in.conditions[45][1] = c.marked == 45 ? q(" ■") : q("■"); // only " ■" counts
        Workbook wb;
        Sheet &s = wb.addSheet(q("条件書"));
        out::buildConditions(s, in);
        EXPECT_EQ(text(s, "C2"), q("見積条件項目　／　新築工事")) << c.marked;
        EXPECT_EQ(fmt(s, "C2").hAlign, HJustify);
        EXPECT_EQ(fmt(s, "B2").top, kLine);
        EXPECT_EQ(fmt(s, "C36").bottom, kLine);
        EXPECT_EQ(fmt(s, "B20").left, kLine);
        if (c.marked) EXPECT_EQ(text(s, "C3"), q("    ■ 条件1"));
        if (c.last) EXPECT_EQ(text(s, c.last), QStringLiteral("    ■ 条件%1").arg(c.marked)) << c.marked;
        // The ruled table reaches one row further than the conditions: row 36 closes the frame but
        // holds no text, even when more conditions follow on page 2.
        EXPECT_EQ(s.cell("C36").type, CellType::Blank);
        EXPECT_EQ(text(s, "C39").isEmpty(), c.pages == 1) << c.marked;
        // The bottom line of page 2 is 37 rows below that of page 1, and is there only when the
        // page is.
        EXPECT_EQ(fmt(s, "C73").bottom.present(), c.pages == 2);
        EXPECT_EQ(s.rowHeight(70 * c.pages - 1), 21.75);
        EXPECT_EQ(s.rowHeight(70 * c.pages), -1);
        EXPECT_EQ(s.pageSetup().marginLeft, 0);
        EXPECT_FALSE(s.pageSetup().centerHorizontally);
    }
}

TEST(ExcelBasisList, ColumnsFormulasAndRates) {
    out::BasisListInput in;
    QStringList head(46);
    // Each caption names its own column, so the joined caption H2H3H4H5H6 shows which columns make
    // up the code and in what order.
    for (int c = 0; c < 46; ++c) head[c] = QStringLiteral("H%1").arg(c);
    in.lines.push_back(head);
    // A line with the columns the checks read; the others stay empty. The item row is a text,
    // which allows values that are no row at all.
    auto line = [](const char *item, const char *labour, const char *itemRow) {
        QStringList l(46);
        l[1] = QString::fromUtf8(item);
        l[2] = "104";
        l[3] = "01";
        l[4] = "01";
        l[5] = "01";
        l[6] = "0000";
        l[7] = QStringLiteral("照明器具");
        l[8] = "1.60";
        l[9] = "2-1";
        l[10] = "3";
        l[11] = QStringLiteral("台");
        l[12] = "12000";
        l[24] = QString::fromLatin1(labour);
        l[27] = "800";
        l[28] = "0";
        l[33] = "150";
        l[44] = QString::fromLatin1(itemRow);
        return l;
    };
    in.lines.push_back(line("1.電灯", "3000", "1"));
    // Lines whose rate cannot be found: a blank row, an item whose rate is no number, and a row
    // that is no number. All three must leave the rate cell empty and still export the line.
    in.lines.push_back(line("1.電灯", "2000", " ")); // no item: rates empty, formulas 0
    in.lines.push_back(line("2.動力", "1000", "2")); // an item rate that is no number
    in.lines.push_back(line("2.動力", "1000", "x"));
    // Row 0 is not an item; items are looked up by the row a line names, starting at 1.
    in.items.assign(3, QStringList(21));
    in.items[1][13] = "95";
    in.items[1][9] = "80";
    in.items[1][11] = "100";
    in.items[1][15] = "90";
    in.items[2][13] = "abc";
    in.items[2][9] = " ";
    std::vector<int> steps;
    Workbook wb = out::buildBasisList(in, [&](int k) { steps.push_back(k); });
    // Progress is reported once for the captions, as 0, and once for each of the four lines.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4}));
    // Four sheets: the list, then three empty ones with their default names.
    ASSERT_EQ(wb.sheetCount(), 4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(wb.sheetAt(i).name(), QStringLiteral("Sheet%1").arg(i + 1));
        EXPECT_EQ(wb.sheetAt(i).rowCount(), 0);
    }
    const Sheet &s = wb.sheetAt(0);
    EXPECT_EQ(s.name(), q("積算根拠一覧表"));
    // Captions.
    EXPECT_EQ(text(s, "B1"), q("H2H3H4H5H6"));
    EXPECT_EQ(text(s, "Y1"), q("労務費提出率"));
    EXPECT_EQ(text(s, "Z1"), q("提出労務費"));
    EXPECT_EQ(text(s, "AO1"), q("提出雑材消耗品費"));
    // Z holds formulas from row 2 on, so its caption has to be checked as plain text.
    EXPECT_EQ(s.cell("Z1").type, CellType::String);
    // A line: texts stay texts, numbers are numbers, the code is text.
    EXPECT_EQ(text(s, "B2"), q("1040101010000")); // 13 digits as text
    EXPECT_EQ(text(s, "H2"), q("1.60"));
    EXPECT_EQ(text(s, "I2"), q("2-1"));
    EXPECT_EQ(s.cell("J2").number, 3);
    EXPECT_EQ(s.cell("L2").number, 12000);
    EXPECT_EQ(fmt(s, "L2").numberFormat, q("#,##0"));
    EXPECT_EQ(fmt(s, "J2").numberFormat, QString());
    EXPECT_EQ(fmt(s, "G2").fontSize, 10);
    EXPECT_TRUE(fmt(s, "AO5").shrink);
    struct {
        const char *cell;
        const char *formula;
        Value result;
    } f[] = {
        {"Y2", nullptr, Value::num(95)},
        {"Z2", "=X2*(Y2/100)", Value::num(2850)},
        {"AD2", nullptr, Value::num(80)},
        {"AE2", "=AC2*(AD2/100)", Value::num(640)},
        {"AH2", "=AF2*(AG2/100)", Value::num(0)},
        {"AO2", "=AM2*(AN2/100)", Value::num(135)},
        {"Y3", nullptr, Value()},
        {"Z3", "=X3*(Y3/100)", Value::num(0)},
        {"Y4", nullptr, Value()},
        {"AD4", nullptr, Value()},
        {"Z4", "=X4*(Y4/100)", Value::num(0)},
        {"Y5", nullptr, Value()},
    };
    for (const auto &c : f) {
        const Cell &cell = s.cell(q(c.cell));
        if (c.formula) {
            EXPECT_EQ(cell.formula, q(c.formula)) << c.cell;
            // The stored result is compared apart from the formula, because it is what a reader
            // sees who opens the file without recalculating.
            EXPECT_EQ(cell.result(), c.result) << c.cell;
            EXPECT_EQ(fmt(s, c.cell).numberFormat, q("#,##0"));
        } else {
            EXPECT_EQ(cell.value(), c.result) << c.cell;
        }
    }
    EXPECT_EQ(s.columnWidth(0), 12);
    EXPECT_TRUE(s.columnHidden(2) && s.columnHidden(5));
    EXPECT_EQ(s.columnWidth(36), 10.5);
    EXPECT_EQ(s.columnWidth(37), -1);
}

// With the numbers the document keeps beside the lines and the work items,
// every cell of the list reads as it does from the texts alone: a kept number
// goes in where the text is a plain decimal, any other text ("1e3", "+5",
// blanks about a number) stays as it was, an item rate with blanks about it
// is read trimmed.
TEST(ExcelBasisList, KeptNumbersExportAsTheTexts) {
    // Plain decimals stand beside spellings that a number parser might accept but the list keeps
    // as text, and a negative zero, whose sign a comparison of values would miss.
    const char *figures[] = {"1.50", "-0", "1e3", "+5", " 5", "5 ", "", " ", "abc", "0.1", "12000", ".5"};
    const char *rates[] = {"95", " 80 ", "", " ", "abc", "1.25"};
    out::BasisListInput in;
    in.lines.push_back(QStringList(46, QStringLiteral("H")));
    in.items.push_back(QStringList(21));
    for (int i = 0; i < int(std::size(rates)); ++i) {
        QStringList item(21);
        for (int c : {9, 11, 13, 15}) item[c] = q(rates[i]);
        in.items.push_back(item);
    }
    // Twelve lines for twelve figures: the offset by the column takes each figure through each
    // filled column, and the item row goes through the six rates twice.
    for (int i = 0; i < int(std::size(figures)); ++i) {
        QStringList l(46);
        for (int c = 10; c <= 33; ++c)
            if (c != 11 && c != 13 && c != 14) l[c] = q(figures[(i + c) % std::size(figures)]);
        l[44] = QString::number(1 + i % int(std::size(rates)));
        in.lines.push_back(l);
    }
    // Turns each cell into one string, so that two lists can be compared at once and a difference
    // names its row and column. Seventeen digits identify a double exactly, and the sign is
    // written separately so that -0 and 0 differ.
    auto cells = [](const out::BasisListInput &in) {
        const Workbook wb = out::buildBasisList(in);
        const Sheet &s = wb.sheetAt(0);
        QStringList seen;
        for (int r = 0; r < s.rowCount(); ++r)
            for (int c = 0; c < 41; ++c) {
                const Cell &x = s.cell(r, c);
                seen << QStringLiteral("%1,%2 type %3 %4%5 '%6'")
                            .arg(r)
                            .arg(c)
                            .arg(int(x.type))
                            .arg(std::signbit(x.number) ? "-" : "")
                            .arg(x.number, 0, 'g', 17)
                            .arg(x.text);
            }
        return seen;
    };
    // Taken before the kept numbers are added: with the number lists empty, the builder has only
    // the texts to go by.
    const QStringList fromTexts = cells(in);
    // One entry for each row, the captions and the unused item row included, so that the numbers
    // stand at the same index as their texts.
    for (const QStringList &l : in.lines) in.lineNumbers.emplace_back(l);
    for (const QStringList &i : in.items) in.itemNumbers.emplace_back(i);
    const QStringList fromNumbers = cells(in);
    EXPECT_EQ(fromNumbers, fromTexts);
    // Two equal lists could both be wrong, so one cell is checked outright. It shows column 26 of
    // the first line, and (0 + 26) % 12 = 2 picks "1e3", which must still be a text.
    EXPECT_TRUE(fromNumbers.contains(QStringLiteral("1,27 type %1 0 '1e3'").arg(int(CellType::String))))
        << fromNumbers.join('\n').toStdString();
}

TEST(ExcelNames, WorkbookAndBasisListFiles) {
    // The extension is appended unless the name already ends in it, in either case of letters.
    // Another extension is kept as part of the name, so a.kas becomes a.kas.xlsx.
    EXPECT_EQ(out::workbookPath(q("/tmp/新築工事")), q("/tmp/新築工事.xlsx"));
    EXPECT_EQ(out::workbookPath(q("/tmp/a.XLSX")), q("/tmp/a.XLSX"));
    EXPECT_EQ(out::workbookPath(q("/tmp/a.kas")), q("/tmp/a.kas.xlsx"));
    // Hour, minute and second are padded to two digits, 9:05:03 giving 090503, so that the names
    // have one length and sort by time.
    EXPECT_EQ(out::basisListName(QDateTime(QDate(2025, 7, 7), QTime(9, 5, 3))),
              q("積算根拠一覧表-20250707-090503.xlsx"));
}

} // namespace
