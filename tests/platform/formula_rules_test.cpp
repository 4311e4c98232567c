#include "platform/formula.h"

#include <gtest/gtest.h>

namespace {

using xls::Value;

struct Case {
    const char *formula;
    Value expected;
};

Value num(double v) { return Value::num(v); }
Value str(const char *s) { return Value::str(QString::fromUtf8(s)); }
Value err(const char *e) { return Value::error(QString::fromLatin1(e)); }
Value boolean(bool b) { return Value::boolean(b); }

// A sheet with numbers, texts, a blank, formulas and a second sheet.
class FormulaTest : public ::testing::Test {
protected:
    xls::Workbook wb;
    void SetUp() override {
        xls::Sheet &s = wb.addSheet(QStringLiteral("積算"));
        s.setNumber("A1", 10);
        s.setNumber("A2", 2.5);
        s.setString("A3", QStringLiteral("abc"));
        s.setString("A4", QStringLiteral("3")); // a number as text
        // A5 blank
        s.setNumber("A6", -4);
        s.setFormula("B1", QStringLiteral("=A1*2"));
        s.setFormula("B2", QStringLiteral("=B1+A2")); // a formula of a formula
        s.setFormula("B3", QStringLiteral("=A1/0"));
        s.setFormula("B4", QStringLiteral("=\"\"")); // empty text, not blank
        s.setFormula("C1", QStringLiteral("=C2"));   // circular
        s.setFormula("C2", QStringLiteral("=C1+1"));
        xls::Sheet &t = wb.addSheet(QStringLiteral("Sheet 2"));
        t.setNumber("A1", 7);
        t.setFormula("B1", QStringLiteral("=積算!A1+A1"));
    }
};

TEST_F(FormulaTest, TableOfFormulas) {
    const Case cases[] = {
        // arithmetic and precedence
        {"=1+2*3", num(7)},
        {"=(1+2)*3", num(9)},
        {"=-2^2", num(4)},   // negation binds before ^
        {"=2^3^2", num(64)}, // left to right
        {"=10/4", num(2.5)},
        {"=-A6", num(4)},
        {"=+A1", num(10)},
        {"=50%", num(0.5)},
        {"=0.1+0.2", num(0.1 + 0.2)},
        {"=1E3+.5", num(1000.5)},
        // references with $, blanks, text that reads as a number
        {"=$A$1+A$2+$A2", num(15)},
        {"=A5", num(0)}, // a blank gives 0 as a result
        {"=A5+1", num(1)},
        {"=A4*2", num(6)},
        {"=A3+1", err("#VALUE!")},
        {"=B2", num(22.5)},
        {"='Sheet 2'!A1*2", num(14)},
        {"=Nosheet!A1", err("#REF!")},
        // errors
        {"=A1/0", err("#DIV/0!")},
        {"=A1/A5", err("#DIV/0!")},
        {"=B3+1", err("#DIV/0!")},
        {"=SUM(B3,1)", err("#DIV/0!")},
        {"=FOO(1)", err("#NAME?")},
        {"=1+", err("#NAME?")},
        {"=A1:A2", err("#VALUE!")},
        {"=C1", num(1)}, // circular reference counts 0 where it closes
        // text
        {"=\"ab\"&\"c\"", str("abc")},
        {"=\"say \"\"x\"\"\"", str("say \"x\"")},
        {"=A1&A5&\"円\"", str("10円")},
        {"=A2&\"\"", str("2.5")},
        {"=1=1&\"\"", boolean(false)}, // & before =: 1 = "1" is false
        // comparisons
        {"=A1>5", boolean(true)},
        {"=A1<>10", boolean(false)},
        {"=A3=\"ABC\"", boolean(true)}, // case-insensitive
        {"=A5=0", boolean(true)},
        {"=A5=\"\"", boolean(true)},
        {"=1<\"a\"", boolean(true)}, // numbers before texts
        {"=2>=2", boolean(true)},
        {"=1<=0", boolean(false)},
        // SUM, MIN, MAX
        {"=SUM(A1:A6)", num(8.5)}, // texts in a block are ignored
        {"=SUM(A1,A2,5)", num(17.5)},
        {"=SUM(\"3\",1)", num(4)},
        {"=SUM(\"x\",1)", err("#VALUE!")},
        {"=SUM(A5)", num(0)},
        {"=MIN(A1:A6)", num(-4)},
        {"=MAX(A1:A2,20)", num(20)},
        // ROUND family, half away from zero
        {"=ROUND(2.5,0)", num(3)},
        {"=ROUND(-2.5,0)", num(-3)},
        {"=ROUND(2.675,2)", num(2.68)},
        {"=ROUND(1234.5,-2)", num(1200)},
        {"=ROUND(1250,-2)", num(1300)},
        {"=ROUND(A1/3,1)", num(3.3)},
        {"=ROUND(\"x\",1)", err("#VALUE!")},
        {"=ROUND(1)", err("#VALUE!")},
        {"=ROUNDDOWN(-2.7,0)", num(-2)},
        {"=ROUNDUP(2.01,1)", num(2.1)},
        // digit counts past the places of a number, and overflow: never a NaN
        {"=ROUND(2.5,400)", num(2.5)},
        {"=ROUND(-2.675,2.9)", num(-2.68)},
        {"=ROUND(2.5,-400)", num(0)},
        {"=ROUNDUP(2.5,-308)", num(1e308)},
        {"=ROUNDUP(2.5,-309)", num(0)},
        {"=ROUND(1E300*1E8,310)", num(1e308)},
        {"=ROUND(1E300*1E8,5)", num(1e308)},
        {"=ROUND(2.5,1E300)", err("#NUM!")},
        {"=1E308*10", err("#NUM!")},
        {"=1/(1E308*10)", err("#NUM!")},
        {"=SUM(1E308,1E308)", err("#NUM!")},
        {"=INT(-2.5)", num(-3)},
        {"=ABS(A6)", num(4)},
        // IF, ISBLANK, logic
        {"=IF(A1>5,\"大\",\"小\")", str("大")},
        {"=IF(A5,1,2)", num(2)},
        {"=IF(0,1)", boolean(false)},
        {"=IF(1,,2)", num(0)},
        {"=IF(A3,1,2)", err("#VALUE!")},
        {"=IF(A1>5,1,1/0)", num(1)}, // the branch not taken is not evaluated
        {"=ISBLANK(A5)", boolean(true)},
        {"=ISBLANK(B4)", boolean(false)}, // a formula giving "" is not blank
        {"=ISBLANK(A1)", boolean(false)},
        {"=IF(ISBLANK(A5),0,A5*2)", num(0)},
        {"=AND(A1>5,A2>1)", boolean(true)},
        {"=OR(A1<5,FALSE)", boolean(false)},
        {"=NOT(A5)", boolean(true)},
        {"=IFERROR(A1/0,-1)", num(-1)},
        {"=TRUE+1", num(2)},
        {"=#N/A", err("#N/A")},
        // names in any case, blanks between the parts, long number literals
        {"=true", boolean(true)},
        {"=sum(a1, a2) + $a$1", num(22.5)},
        {"= A1 * ( A2 / 100 ) ", num(0.25)},
        {"=12345678901234567890.5", num(12345678901234567890.5)},
        {"=0.1*3", num(0.1 * 3)},
        {"=A1<>9", boolean(true)},
    };
    for (const Case &c : cases) {
        const Value v = xls::evaluate(wb, 0, QString::fromUtf8(c.formula));
        EXPECT_EQ(v.kind, c.expected.kind) << c.formula << " gave " << xls::valueText(v).toStdString();
        if (c.expected.kind == Value::Number) EXPECT_DOUBLE_EQ(v.number, c.expected.number) << c.formula;
        else EXPECT_EQ(v, c.expected) << c.formula << " gave " << xls::valueText(v).toStdString();
    }
}

TEST_F(FormulaTest, RecalcStoresEveryResultAcrossSheets) {
    xls::recalc(wb);
    const xls::Sheet &s = wb.sheetAt(0);
    EXPECT_EQ(s.cell("B1").result(), num(20));
    EXPECT_EQ(s.cell("B2").result(), num(22.5));
    EXPECT_EQ(s.cell("B3").result(), err("#DIV/0!"));
    EXPECT_EQ(s.cell("B4").result(), str(""));
    EXPECT_EQ(wb.sheetAt(1).cell("B1").result(), num(17)); // 積算!A1 + its own A1
    // The formula text stays as written.
    EXPECT_EQ(s.cell("B2").formula, QStringLiteral("=B1+A2"));
}

TEST_F(FormulaTest, ChangedInputsGiveNewResults) {
    xls::recalc(wb);
    wb.sheetAt(0).setNumber("A1", 1);
    xls::recalc(wb);
    EXPECT_EQ(wb.sheetAt(0).cell("B2").result(), num(4.5));
}

} // namespace

namespace {

QString repeated(const char *s, int n) { return QString::fromLatin1(s).repeated(n); }

// x taken n times as a percentage.
double hundredths(double x, int n) {
    for (int i = 0; i < n; ++i) x /= 100;
    return x;
}

// A chain of cells each reading the next, A1 = A2 + 1 ... A9999 = A10000 + 1,
// on the second sheet: computed from the last cell on, without a deep call
// stack (the program used to end with a crash on a chain of some 5,700 cells).
TEST(FormulaLimits, AChainOfTenThousandCellsIsComputed) {
    xls::Workbook wb;
    wb.addSheet(QStringLiteral("表"));
    xls::Sheet &s = wb.addSheet(QStringLiteral("計算"));
    for (int r = 1; r < 10000; ++r) s.setFormula(r - 1, 0, QStringLiteral("=A%1+1").arg(r + 1));
    s.setNumber(9999, 0, 1);
    EXPECT_EQ(xls::evaluate(wb, 0, QStringLiteral("=計算!A1")), num(10000));
    std::vector<xls::SheetCell> uncomputable;
    xls::recalc(wb, uncomputable);
    EXPECT_TRUE(uncomputable.empty());
    EXPECT_EQ(s.cell("A1").result(), num(10000));
    EXPECT_EQ(s.cell("A5000").result(), num(5001));
    // Through blocks as well, and a circle closing at the far end reads 0 there.
    xls::Workbook sums;
    xls::Sheet &t = sums.addSheet(QStringLiteral("表"));
    for (int r = 0; r < 9999; ++r) t.setFormula(r, 1, QStringLiteral("=SUM(B%1:B%2)+1").arg(r + 2).arg(r + 2));
    t.setFormula(9999, 1, QStringLiteral("=B1"));
    xls::recalc(sums);
    EXPECT_EQ(t.cell("B1").result(), num(9999));
    EXPECT_EQ(t.cell("B10000").result(), num(0));
}

// Nesting past the bound makes the cell #VALUE!, one that cannot be
// computed here; up to it, and sums of any number of terms, are computed.
TEST(FormulaLimits, NestingPastTheBoundIsAnErrorAndLongSumsAreComputed) {
    xls::Workbook wb;
    xls::Sheet &s = wb.addSheet(QStringLiteral("表"));
    const int n = xls::kMaxNesting;
    const struct {
        QString formula;
        Value expected;
    } cases[] = {
        {"=" + repeated("(", 100000) + "1" + repeated(")", 100000), err("#VALUE!")},
        {"=" + repeated("-", 200000) + "1", err("#VALUE!")},
        {"=1" + repeated("%", 100000), err("#VALUE!")},
        {"=" + repeated("SUM(", 50000) + "1" + repeated(")", 50000), err("#VALUE!")},
        {"=" + repeated("(", n) + "1" + repeated(")", n), num(1)},
        {"=" + repeated("(", n + 1) + "1" + repeated(")", n + 1), err("#VALUE!")},
        {"=" + repeated("-", n) + "1", num(1)},
        {"=" + repeated("-", n + 1) + "1", err("#VALUE!")},
        {"=" + repeated("1+", 100000) + "1", num(100001)},
        {"=1E300" + repeated("%", n), num(hundredths(1e300, n))},
        {"=" + repeated("SUM(", n) + "1" + repeated(")", n), num(1)},
        {"=" + repeated("2*", 1000) + "0-" + repeated("1-", 1000) + "1", num(-1001)},
        {"=1" + repeated("&\"x\"", 10000), Value::str("1" + repeated("x", 10000))},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(xls::evaluate(wb, 0, cases[i].formula), cases[i].expected);
        s.setFormula(int(i), 0, cases[i].formula);
    }
    std::vector<xls::SheetCell> uncomputable;
    xls::recalc(wb, uncomputable);
    std::vector<int> rows;
    for (const xls::SheetCell &c : uncomputable) rows.push_back(c.cell.row);
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 5, 7}));
    EXPECT_EQ(s.cell(0, 0).result(), err("#VALUE!"));
}

TEST(FormulaLimits, CellsReadCountsBlocksWithinTheBounds) {
    EXPECT_EQ(xls::cellsRead(u"=SUM(A2:IV10000)", 10000, 256), 9999 * 256);
    EXPECT_EQ(xls::cellsRead(u"=SUM(A1:XFD1048576)+B1", 10000, 256), 10000 * 256 + 1);
    EXPECT_EQ(xls::cellsRead(u"=IF(A1,'その 他'!C3:D4,\"A1:B2\")", 10000, 256), 1 + 4);
    EXPECT_EQ(xls::cellsRead(u"=1+", 10000, 256), 0);
}

} // namespace
