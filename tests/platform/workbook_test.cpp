/*
 * Exercises the in-memory workbook model, the xlsx writer and reader, and the patcher's cell name
 * parser. The model tests set values, formats, borders and merges on a sheet and query them
 * directly. The file tests build a model, run recalc where formula results matter, write it to a
 * temporary folder, and examine it through readXlsx or through the sheet XML inside the zip. One
 * test goes the other way and reads a package put together by hand. Model rows and columns count
 * from zero, so B40 is row 39, column 1.
 */
#include "platform/formula.h"
#include "platform/textfile.h"
#include "platform/workbook.h"
#include "platform/xlsxfile.h"
#include "platform/xlsxpatch.h"

#include "kit/kit.h"
#include "kit/parts.h"
#include "kit/xls_kit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <cmath>
#include <map>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

TEST(WorkbookModel, Addresses) {
    // Letters are digits of base 26 with A as 1: AO is 1 * 26 + 15 = 41, so index 40. XFD1048576
    // is the last cell; one column or one row further gives -1 for both parts, as does malformed
    // text.
    struct {
        const char *a1;
        int row, col;
    } cases[] = {
        {"A1", 0, 0},
        {"B40", 39, 1},
        {"$B$40", 39, 1},
        {"Z1", 0, 25},
        {"AA3", 2, 26},
        {"AO12", 11, 40},
        {"XFD1048576", 1048575, 16383},
        {"a1", 0, 0},
        {"A0", -1, -1},
        {"1A", -1, -1},
        {"A", -1, -1},
        {"XFE1", -1, -1},
        {"A1048577", -1, -1},
        {"", -1, -1},
    };
    for (const auto &c : cases) {
        const xls::CellRef r = xls::parseRef(q(c.a1));
        EXPECT_EQ(r.row, c.row) << c.a1;
        EXPECT_EQ(r.col, c.col) << c.a1;
        // refName gets only two indexes and cannot bring back dollar signs or lower case, so those
        // names are left out of the way back.
        if (c.row >= 0 && c.a1[0] != 'a' && c.a1[0] != '$') EXPECT_EQ(xls::refName(c.row, c.col), q(c.a1));
    }
}

// The patcher's cell names are the model's: a name of more letters than a
// column has is none, also one whose letters would count round to a column
// in an int ("AATYHWUS" to column A).
TEST(XlsxPatch, CellNamesAreTheModelsAddresses) {
    for (const char *a1 : {"A1", "AO12", "IV10000", "XFD1", "XFE1", "AAAA1", "AATYHWUS6", "BISBLANK65",
                           "ZZZZZZZZZZZZZZZZ1", "A0", "A", "1", ""}) {
        int col = 0, row = 0;
        const bool cell = xl::parseCell(q(a1), col, row);
        const xls::CellRef ref = xls::parseRef(q(a1));
        EXPECT_EQ(cell, ref.valid()) << a1;
        // The column and row are compared only for an accepted name; nothing is expected of them
        // after a refusal.
        if (cell) {
            // The patcher counts from one and the model from zero: AO12 is column 41, row 12 there
            // and column 40, row 11 here.
            EXPECT_EQ(col, ref.col + 1) << a1;
            EXPECT_EQ(row, ref.row + 1) << a1;
        }
    }
}

TEST(WorkbookModel, ValuesKeepTheirFormatAndTypes) {
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(q("鏡"));
    s.range("B2:C3").setFontSize(16).setBold().setNumberFormat(q("#,###"));
    // Only an optional minus, digits, and a point with digits after it make a number. So .5 is one
    // but 5. is not, and a plus sign, an exponent or a thousands comma leaves the text a string.
    // Empty text and a lone space give a blank cell.
    struct {
        const char *text;
        xls::CellType type;
    } numeric[] = {
        {"120000", xls::CellType::Number}, {"-3", xls::CellType::Number},  {"2.5", xls::CellType::Number},
        {"1.60", xls::CellType::Number},   {"2-1", xls::CellType::String}, {"1E5", xls::CellType::String},
        {"1,000", xls::CellType::String},  {"", xls::CellType::Blank},     {" ", xls::CellType::Blank},
        {"+5", xls::CellType::String},     {".5", xls::CellType::Number},  {"5.", xls::CellType::String},
    };
    for (const auto &c : numeric) {
        // The same cell is overwritten on each pass, so it changes between number, string and
        // blank while the format set on the block before the loop has to stay.
        s.setNumericText("B2", q(c.text));
        EXPECT_EQ(s.cell("B2").type, c.type) << c.text;
        EXPECT_EQ(s.format(1, 1).fontSize, 16) << c.text;
        EXPECT_EQ(s.format(1, 1).numberFormat, q("#,###"));
    }
    s.setNumericText("B2", q("1.60"));
    // The number drops the trailing zero that the string in C2 keeps.
    EXPECT_EQ(s.cell("B2").number, 1.6);
    s.setString("C2", q("1.60")); // a specification keeps its text
    EXPECT_EQ(s.cell("C2").type, xls::CellType::String);
    EXPECT_EQ(s.cell("C2").text, q("1.60"));
    // C3 is the last cell of the block and D3 the first one to the right of it.
    EXPECT_TRUE(s.format(2, 2).bold);
    EXPECT_FALSE(s.format(3, 2).bold); // outside the block
    // The four cells of the block share one format.
    for (const char *a1 : {"B2", "C2", "B3", "C3"}) EXPECT_EQ(s.cell(q(a1)).fmt, s.cell("B3").fmt) << a1;
}

// A plain decimal becomes the double its text names, the same as the locale-free
// reader gives: short and long digit runs, more digits than a double holds,
// a negative zero, and a number too large for a double.
TEST(WorkbookModel, PlainDecimalsBecomeTheDoubleTheyName) {
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(q("積算根拠一覧表"));
    // Four hundred nines lie far beyond the largest double, about 1.8E308, so this covers overflow
    // in both signs.
    const QString huge = QString(400, u'9');
    // 9007199254740993 is 2 to the power 53 plus 1, the first whole number a double cannot hold,
    // so it has to be rounded.
    const QString texts[] = {q("0.1"),
                             q("12000"),
                             q("-0"),
                             q("2.675"),
                             q("9007199254740993"),
                             q("12345678901234567890.5"),
                             q("0.000000000000000000000000000001"),
                             q("-1234.56789012345678901234567890"),
                             huge,
                             u'-' + huge};
    for (const QString &t : texts) {
        s.setNumericText(0, 0, t);
        ASSERT_EQ(s.cell(0, 0).type, xls::CellType::Number) << qPrintable(t);
        const double want = t.toDouble();
        const double got = s.cell(0, 0).number;
        // A NaN is not equal to itself, so two of them are accepted as agreeing.
        EXPECT_TRUE(got == want || (std::isnan(got) && std::isnan(want))) << qPrintable(t);
        // Negative zero compares equal to zero; only the sign bit tells them apart.
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << qPrintable(t);
    }
}

TEST(WorkbookModel, BordersApplyToEveryCellOfTheBlock) {
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(q("内訳書"));
    s.range("B2", "H37").setBorder(xls::EdgeTop, xls::LineContinuous, xls::WeightHairline);
    // With no line given the border is continuous and thin. It replaces the hairline on row 2
    // alone.
    s.range("B2:H2").setBorder(xls::EdgeTop);
    EXPECT_EQ(s.format(1, 1).top, (xls::Border{xls::LineContinuous, xls::WeightThin}));
    // H37 is in the last row of the block and still has a top line: the edge goes to each cell,
    // not just to the outline.
    EXPECT_EQ(s.format(36, 7).top, (xls::Border{xls::LineContinuous, xls::WeightHairline}));
    EXPECT_FALSE(s.format(36, 7).bottom.present());
    // Row 38 lies below the block and must stay without a line.
    EXPECT_FALSE(s.format(37, 7).top.present());
}

// Every change of a block gives each cell the format the change makes of its
// own: the same change on other formats, the same value on other attributes
// (a font name and a number format of one text, two edges of one line) and
// changes made again over cells that already have them.
TEST(WorkbookModel, EachChangeMakesTheFormatOfEachCellAnew) {
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(q("内訳書"));
    std::map<std::pair<int, int>, xls::Format> want; // (row, col) -> the format made by hand
    // Makes one change twice, through the sheet's range and by hand on the expected format of each
    // cell. A cell not yet in the map starts from a default Format, which must match an untouched
    // cell of the sheet.
    auto change = [&](int r1, int c1, int r2, int c2, auto &&onRange, auto &&onFormat) {
        onRange(s.range(r1, c1, r2, c2));
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) onFormat(want[{r, c}]);
    };
    const QString text = q("#,##0");
    // The second pass starts from the formats the first one left. Row 3, for example, goes from a
    // hairline bottom back to thin and then to hairline again, and row 4 is already bold when the
    // other changes reach it.
    for (int pass = 0; pass < 2; ++pass) {
        change(0, 0, 5, 3, [](xls::Range r) { r.setFontSize(10); }, [](xls::Format &f) { f.fontSize = 10; });
        // These four cells got size 10 just before and must end with 8, while the cells around
        // them keep 10.
        change(1, 1, 2, 2, [](xls::Range r) { r.setFontSize(8); }, [](xls::Format &f) { f.fontSize = 8; });
        change(0, 1, 5, 1, [&](xls::Range r) { r.setFontName(text); }, [&](xls::Format &f) { f.fontName = text; });
        change(0, 2, 5, 2, [&](xls::Range r) { r.setNumberFormat(text); },
               [&](xls::Format &f) { f.numberFormat = text; });
        change(0, 0, 2, 3, [](xls::Range r) { r.setBorder(xls::EdgeTop); },
               [](xls::Format &f) { f.top = {xls::LineContinuous, xls::WeightThin}; });
        change(2, 0, 5, 3, [](xls::Range r) { r.setBorder(xls::EdgeBottom); },
               [](xls::Format &f) { f.bottom = {xls::LineContinuous, xls::WeightThin}; });
        change(3, 0, 3, 3, [](xls::Range r) { r.setBorder(xls::EdgeBottom, xls::LineContinuous, xls::WeightHairline); },
               [](xls::Format &f) { f.bottom = {xls::LineContinuous, xls::WeightHairline}; });
        change(0, 3, 5, 3, [](xls::Range r) { r.setShrink().setHAlign(xls::HRight); },
               [](xls::Format &f) { f.shrink = true, f.hAlign = xls::HRight; });
        // Takes back the shrink that the change before set in column 3, but must leave that cell's
        // right alignment alone.
        change(4, 0, 4, 3, [](xls::Range r) { r.setShrink(false).setBold(); },
               [](xls::Format &f) { f.shrink = false, f.bold = true; });
    }
    // The first change covers rows 0 to 5 and columns 0 to 3, so the map holds 24 cells. Whole
    // formats are compared, which also shows an attribute changed by mistake.
    for (const auto &[at, f] : want)
        EXPECT_EQ(s.format(at.first, at.second), f) << "row " << at.first << " column " << at.second;
    // Equal formats share one entry of the table.
    for (const auto &[a, f] : want)
        for (const auto &[b, g] : want)
            EXPECT_EQ(s.cell(a.first, a.second).fmt == s.cell(b.first, b.second).fmt, f == g);
}

TEST(WorkbookModel, MergesReplaceTheBlocksTheyOverlap) {
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(q("鏡"));
    s.range("A14:B14").merge();
    // Covers A14:B14 completely, so that earlier merge has to go instead of staying beside the new
    // one.
    s.range("A14:F14").merge();
    s.range("J17:J19").merge();
    // Merges each row by itself, giving B3:C3, B4:C4 and B5:C5 instead of one block.
    s.range("B3:C5").mergeAcross();
    s.range("D1").merge(); // one cell: no merge
    // Each entry is first row, first column, last row, last column, in the order the merges were
    // made.
    const std::vector<xls::Merge> expected = {{13, 0, 13, 5}, {16, 9, 18, 9}, {2, 1, 2, 2}, {3, 1, 3, 2}, {4, 1, 4, 2}};
    EXPECT_EQ(s.merges(), expected);
    ASSERT_NE(s.mergeAt(13, 3), nullptr);
    // D14 lies inside A14:F14, and any cell of a merge finds the whole block, here up to column 5.
    // G14 is just outside it.
    EXPECT_EQ(s.mergeAt(13, 3)->c2, 5);
    EXPECT_EQ(s.mergeAt(13, 6), nullptr);
}

TEST(WorkbookModel, ColumnsRowsAndOutOfRange) {
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(q("積算根拠一覧表"));
    // A width of zero is how a column is hidden. A width or height that was not set reads as -1,
    // which keeps it apart from zero.
    s.setColumnWidth(2, 0);
    s.setColumnWidth(0, 12);
    EXPECT_TRUE(s.columnHidden(2));
    EXPECT_FALSE(s.columnHidden(0));
    EXPECT_EQ(s.columnWidth(1), -1);
    s.setRowHeight(36, 21.75);
    EXPECT_EQ(s.rowHeight(36), 21.75);
    EXPECT_EQ(s.rowHeight(35), -1);
    // Rows count from zero, so kMaxRows is the first index that is too large. A bad index and a
    // bad address text raise different exceptions.
    EXPECT_THROW(s.setNumber(xls::kMaxRows, 0, 1), std::out_of_range);
    EXPECT_THROW(s.setString(q("A0"), q("x")), std::invalid_argument);
    EXPECT_EQ(s.cell(5000, 3).type, xls::CellType::Blank); // reading never creates
    // Neither the height given to row 36 nor the refused writes may add a row.
    EXPECT_EQ(s.rowCount(), 0);
}

// ---- the file -------------------------------------------------------------------

// A workbook with every kind of cell and format, written and read back.
TEST(XlsxFile, ReadBackEqualsTheModel) {
    QTemporaryDir dir;
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(q("総括表"));
    s.setNumber("B2", 1234567);
    // The ideographic space, quotes, angle brackets and ampersand must all come through the XML
    // unchanged.
    s.setString("B3", q("工事名　＝ \"引用\" <&>"));
    s.setNumericText("B4", q("2.5"));
    // The three formulas give a number, a text and an error, so each kind of result passes through
    // the file.
    s.setFormula("B5", q("=B2*2"));
    s.setFormula("B6", q("=\"計\"&B4"));
    s.setFormula("B7", q("=B2/0"));
    s.range("B2:D2").setFontName(q("ＭＳ 明朝")).setFontSize(16).setBold().setUnderline(xls::Underline::Single);
    s.range("B3").setHAlign(xls::HJustify).setVAlign(xls::VCenter).setShrink().setWrap();
    s.range("B4").setNumberFormat(q("<#,###>")).setFontColor(0xFF0000).setInteriorColor(0xFFFF00);
    s.range("B5").setNumberFormat(q("#,##0"));
    s.range("B2:G9").setBorder(xls::EdgeTop, xls::LineContinuous, xls::WeightHairline);
    s.range("B9:G9").setBorder(xls::EdgeBottom).setBorder(xls::EdgeLeft, xls::LineDouble, xls::WeightThick);
    s.range("C3").setOrientation(90);
    s.range("B10:F10").merge();
    s.range("J17:J19").merge();
    s.setColumnWidth(0, 1);
    s.setColumnWidth(1, 38.56);
    s.setColumnWidth(3, 0);
    s.setRowHeight(0, 57.6);
    s.setRowHeight(9, 21.75);
    xls::PageSetup &p = s.pageSetup();
    p.orientation = xls::PageSetup::Portrait;
    p.paper = 9;
    p.marginLeft = p.marginRight = p.marginTop = p.marginBottom = 0;
    p.marginHeader = 0;
    p.marginFooter = 36;
    p.centerHorizontally = p.centerVertically = true;
    p.printArea = q("A1:H38");
    p.rowBreaks = {37, 75};
    p.colBreaks = {9};
    // Refers to the other sheet by name: 1234567 + 1 gives the 1234568 checked below.
    wb.addSheet(q("Sheet2")).setFormula("A1", q("=総括表!B2+1"));
    // Has to come before the write, since the results compared after reading are those computed
    // here.
    xls::recalc(wb);
    const QString path = dir.filePath(q("見積.xlsx"));
    xls::writeXlsx(wb, path);

    const xls::Workbook back = xls::readXlsx(path);
    kit::expectSameCells(wb, back);
    const xls::Sheet &b = back.sheetAt(0);
    // A format index belongs to the table of its own workbook, so it is looked up in the one read
    // back, not in wb.
    EXPECT_TRUE(back.format(b.cell("B3").fmt).wrap);
    EXPECT_EQ(b.cell("B7").result(), xls::Value::error(q("#DIV/0!")));
    EXPECT_EQ(back.sheetAt(1).cell("A1").result(), xls::Value::num(1234568));
    // The width of zero has to return as a hidden column.
    EXPECT_TRUE(b.columnHidden(3));
    EXPECT_EQ(b.rowHeight(0), 57.6);
    EXPECT_EQ(b.rowHeight(9), 21.75);
    const xls::PageSetup &bp = b.pageSetup();
    EXPECT_EQ(bp.orientation, xls::PageSetup::Portrait);
    EXPECT_EQ(bp.paper, 9);
    EXPECT_EQ(bp.marginTop, 0);
    EXPECT_EQ(bp.marginLeft, 0);
    EXPECT_EQ(bp.marginHeader, 0);
    EXPECT_DOUBLE_EQ(bp.marginFooter, 36);
    EXPECT_TRUE(bp.centerHorizontally && bp.centerVertically);
    EXPECT_EQ(bp.fitWide, 0); // no fit-to-page scaling
    EXPECT_EQ(bp.printArea, q("A1:H38"));
    EXPECT_EQ(bp.rowBreaks, (std::vector<int>{37, 75}));
    EXPECT_EQ(bp.colBreaks, (std::vector<int>{9}));
}

// Every computed result is stored as what it is: an error as an error cell,
// a boolean as a boolean, a number that is none as #NUM!; texts stay texts.
TEST(XlsxFile, ResultsAreStoredWithTheirTypes) {
    QTemporaryDir dir;
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(q("原価集計表"));
    xls::Sheet &t = wb.addSheet(q("Sheet2"));
    // The type is the cell's t attribute in the file and stored is its v text. An empty type
    // stands for a plain number.
    struct {
        const char *cell, *formula, *type, *stored;
    } cases[] = {
        {"A1", "=1/0", "e", "#DIV/0!"},
        {"A2", "=\"a\"+1", "e", "#VALUE!"},
        {"A3", "=1=1", "b", "1"},
        {"A4", "=ISBLANK(A3)", "b", "0"},
        {"A5", "=ROUND(2.5,400)", "", "2.5"},
        {"A6", "=1E308*10", "e", "#NUM!"},
        {"A7", "=\"#DIV/0!\"", "str", "#DIV/0!"}, // a text that reads like an error
        {"A8", "=A1+1", "e", "#DIV/0!"},
        {"A9", "=1+1", "", "2"},
    };
    for (const auto &c : cases) s.setFormula(q(c.cell), q(c.formula));
    // Takes a boolean from the other sheet; it must arrive as a boolean and not as the number 1.
    t.setFormula("B2", q("=原価集計表!A3"));
    t.setError(0, 0, q("#N/A"));
    xls::recalc(wb);
    // These cells are changed after recalc on purpose. Computed normally, A11 would be 2 / 3, and
    // the infinite result set by hand would be lost.
    s.at(9, 0).type = xls::CellType::Number; // A10: a number that is none
    s.at(9, 0).number = std::nan("");
    s.at(10, 0).type = xls::CellType::Formula; // A11: a result that is none
    s.at(10, 0).formula = q("=A9/3");
    s.at(10, 0).setResult(xls::Value::num(HUGE_VAL));
    const QString path = dir.filePath(q("型.xlsx"));
    xls::writeXlsx(wb, path);

    // Reads the sheet's XML directly, because a mistake made alike by writer and reader would
    // cancel out in a round trip. A missing t attribute comes back as an empty string, which
    // matches the number rows of the table.
    auto cells = [&](int sheet) {
        std::map<QString, std::pair<QString, QString>> out; // address -> type, stored value
        pugi::xml_document d;
        const QByteArray xml = kit::zipEntry(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet));
        EXPECT_TRUE(d.load_buffer(xml.constData(), size_t(xml.size())));
        for (pugi::xml_node row : d.child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c"))
                out[q(c.attribute("r").value())] = {q(c.attribute("t").value()), q(c.child("v").text().get())};
        return out;
    };
    const auto first = cells(1);
    for (const auto &c : cases) {
        EXPECT_EQ(first.at(q(c.cell)).first, q(c.type)) << c.formula;
        EXPECT_EQ(first.at(q(c.cell)).second, q(c.stored)) << c.formula;
    }
    // NaN and infinity cannot be written as numbers, so both turn into an error cell.
    EXPECT_EQ(first.at("A10"), std::pair(q("e"), q("#NUM!")));
    EXPECT_EQ(first.at("A11"), std::pair(q("e"), q("#NUM!")));
    const auto second = cells(2);
    EXPECT_EQ(second.at("A1"), std::pair(q("e"), q("#N/A")));
    EXPECT_EQ(second.at("B2"), std::pair(q("b"), q("1")));

    // Read back, each result keeps its kind.
    const xls::Workbook back = xls::readXlsx(path);
    const xls::Sheet &b = back.sheetAt(0);
    EXPECT_EQ(b.cell("A1").result(), xls::Value::error(q("#DIV/0!")));
    EXPECT_EQ(b.cell("A3").result(), xls::Value::boolean(true));
    EXPECT_EQ(b.cell("A4").result(), xls::Value::boolean(false));
    EXPECT_EQ(b.cell("A5").result(), xls::Value::num(2.5));
    EXPECT_EQ(back.sheetAt(1).cell("B2").result(), xls::Value::boolean(true));
    // The result became #NUM! in the file, but the formula beside it has to stay.
    EXPECT_EQ(b.cell("A11").formula, q("=A9/3"));
}

TEST(XlsxFile, AFailedWriteNamesThePathAndKeepsTheOldFile) {
    QTemporaryDir dir;
    xls::Workbook wb;
    wb.addSheet(q("鏡")).setNumber("A1", 1);
    // The folder in this path does not exist, so the write fails and the second line of the
    // message must give that reason.
    const QString missing = dir.filePath(q("なし/見積.xlsx"));
    try {
        xls::writeXlsx(wb, missing);
        FAIL() << "no error";
    } catch (const txt::FileError &e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  q("ファイル ") + missing + q(" に書き込めません。\nフォルダが見つかりません。"));
    }
    // A sheet name the format refuses fails the write; the file there stays whole.
    const QString path = dir.filePath(q("old.xlsx"));
    xls::writeXlsx(wb, path);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    xls::Workbook bad;
    // A slash is not allowed in a sheet name. The workbook is written over the good file made just
    // above, so a writer that opened its target before failing would damage it.
    bad.addSheet(q("a/b"));
    EXPECT_THROW(xls::writeXlsx(bad, path), txt::FileError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Hidden files are counted too, so a temporary whose name starts with a dot would also show
    // up. Only old.xlsx may be there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_THROW(xls::readXlsx(dir.filePath(q("none.xlsx"))), txt::FileError);
}

} // namespace

// A shared formula as a spreadsheet program writes it: the text in the first
// cell, the others naming it; each cell reads back with its own formula.
TEST(XlsxFile, SharedFormulasReadWithTheirReferencesMoved) {
    const QString dir = kit::tempDir();
    // Mixes references that move with parts that must not: fixed rows and columns, a quoted sheet
    // name that looks like a cell, the function LOG10, and the text "F6".
    const QByteArray master = R"(A1+$B$1+B$2+$C3+Sheet2!C3+'A1 x'!D4+LOG10(E5)&"F6"&SUM(A1:B2))";
    // Holds only a few small parts, with two groups of shared formulas told apart by si. The first
    // formula is escaped because it contains an ampersand and quotes.
    std::map<std::string, QByteArray> parts = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<worksheet><sheetData><row r="10"><c r="A10"><f t="shared" ref="A10:B12" si="0">)" +
             QString::fromUtf8(master).toHtmlEscaped().toUtf8() +
             R"(</f></c></row><row r="12"><c r="B12"><f t="shared" si="0"/></c></row>)"
             R"(<row r="13"><c r="A13"><f t="shared" ref="A13:A14" si="1">A1-1</f></c></row>)"
             R"(<row r="14"><c r="A14"><f t="shared" si="1"/></c></row></sheetData></worksheet>)"},
    };
    ASSERT_TRUE(kit::writeZip(dir + "shared.xlsx", parts));
    const xls::Workbook wb = xls::readXlsx(dir + "shared.xlsx");
    const xls::Sheet &s = wb.sheetAt(0);
    // The file stores the formula without its equals sign, and the reader puts it in front.
    EXPECT_EQ(s.cell("A10").formula, u'=' + QString::fromUtf8(master));
    // B12 is two rows down and one column right of A10. A1 becomes B3, B$2 moves only its column
    // to C$2, $C3 only its row to $C5, and $B$1 stays. Both ends of the range A1:B2 move, giving
    // B3:C4.
    EXPECT_EQ(s.cell("B12").formula, q(R"(=B3+$B$1+C$2+$C5+Sheet2!D5+'A1 x'!E6+LOG10(F7)&"F6"&SUM(B3:C4))"));
    // One row down in the second group: the reference moves from A1 to A2, the constant 1 does
    // not.
    EXPECT_EQ(s.cell("A14").formula, q("=A2-1"));
}
