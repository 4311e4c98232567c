#include "platform/text.h"
#include "text_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {

using namespace texttest;

// ---- numbers --------------------------------------------------------------

TEST(TextNumbers, StrictParsing) {
    struct Case {
        const char *text;
        std::optional<qint64> whole;
        std::optional<double> real;
    };
    const Case cases[] = {
        {"12", 12, 12.0},
        {"-7", -7, -7.0},
        {"+3", 3, 3.0},
        {"1.5", std::nullopt, 1.5},
        {".5", std::nullopt, 0.5},
        {"2.", std::nullopt, 2.0},
        {"1e3", std::nullopt, 1000.0},
        {"-2.5E-2", std::nullopt, -0.025},
        {"9223372036854775807", Q_INT64_C(9223372036854775807), 9223372036854775807.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        // Not numbers at all.
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt},
        {"１２", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"e5", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(txt::parseInt(q(c.text)), c.whole);
        EXPECT_EQ(txt::parseReal(q(c.text)), c.real);
    }
}

TEST(TextNumbers, ThrowingFormsCarryTheStandardMessage) {
    EXPECT_EQ(errorText([] { txt::toReal(q("abc")); }), "'abc' は有効な数値ではありません。");
    EXPECT_EQ(errorText([] { txt::toInt(q("1.5")); }), "'1.5' は有効な整数値ではありません。");
    EXPECT_THROW(txt::toInt(q("１２")), txt::ConvertError);
    EXPECT_EQ(txt::toInt(q("-40")), -40);
    EXPECT_EQ(txt::toReal(q("0.35")), 0.35);

    // A blank cell counts 0; anything else must be a number.
    EXPECT_EQ(txt::cellReal(QString()), 0.0);
    EXPECT_EQ(txt::cellReal(q(" ")), 0.0);
    EXPECT_EQ(txt::cellReal(q("2.5")), 2.5);
    EXPECT_THROW(txt::cellReal(q("x")), txt::ConvertError);
}

TEST(TextNumbers, RealToStrGeneralForm) {
    struct Case {
        double v;
        const char *text;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},
        {0.7 + 0.2, "0.9"},
        {100, "100"},
        {1.5, "1.5"},
        {-1500, "-1500"},
        {-0.0, "0"},
        {0, "0"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e15, "1.5E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-0.000025, "-2.5E-5"},
        {1e100, "1E100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(txt::realToStr(c.v), q(c.text));
    }
}

// ---- display formats --------------------------------------------------------

TEST(TextFormat, Hash2) {
    struct Case {
        const char *cell;
        const char *shown;
    };
    const Case cases[] = {
        {"1234.5", "1,234.5"},
        {"0.5", ".5"},
        {"0", ""},
        {"", ""},
        {" ", ""},
        {"abc", ""},
        {"-1234.5", "-1,234.5"},
        {"1234567", "1,234,567"},
        {"999", "999"},
        {"12.345", "12.35"}, // half away from zero
        {"-12.345", "-12.35"},
        {"1.005", "1.01"}, // rounded on its 15 digits, not on the binary value
        {"0.004", ""},     // rounds to zero
        {"-0.004", ""},
        {"999.999", "1,000"},
        {"1.10", "1.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(txt::formatHash2(q(c.cell)), q(c.shown));
    }
}

TEST(TextFormat, Hash0AndOtherPatterns) {
    struct Case {
        const char *pattern;
        double v;
        const char *shown;
    };
    const Case cases[] = {
        {"#,##0.###########", 0, "0"},
        {"#,##0.###########", 0.5, "0.5"},
        {"#,##0.###########", 1234567.125, "1,234,567.125"},
        {"#,##0.###########", 2.0 / 3, "0.66666666667"},
        {"#,##0.###########", -0.1 - 0.2, "-0.3"},
        {"0.00", 1, "1.00"},
        {"0.00", 2.675, "2.68"},
        {"#,###", 1234567.5, "1,234,568"},
        {"#,###.#", 2.25, "2.3"},
        {"<#,###.##>", 1234.5, "<1,234.5>"},
        {"000", 7, "007"},
        {"#,##0;(#,##0);zero", -1234, "(1,234)"},
        {"#,##0;(#,##0);zero", 0, "zero"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.v));
        EXPECT_EQ(txt::formatFloat(q(c.pattern), c.v), q(c.shown));
    }
    EXPECT_EQ(txt::formatHash0(-1234.5), q("-1,234.5"));
}

// ---- rounding -------------------------------------------------------------

TEST(TextRounding, ThreeModes) {
    struct Case {
        double v, even, away, trunc;
    };
    const Case cases[] = {
        {2.5, 2, 3, 2},
        {3.5, 4, 4, 3},
        {-2.5, -2, -3, -2},
        {1.4, 1, 1, 1},
        {-1.7, -2, -2, -1},
        // trunc(v + 0.5) literally: the sum rounds up to 1 in double.
        {0.49999999999999994, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(txt::roundHalfEven(c.v), c.even);
        EXPECT_EQ(txt::roundHalfAway(c.v), c.away);
        EXPECT_EQ(txt::truncate(c.v), c.trunc);
    }
    EXPECT_EQ(txt::roundHalfEvenInt(12.5), 12);
    EXPECT_THROW(txt::roundHalfEvenInt(1e19), txt::ConvertError);
}

// ---- comma text ---------------------------------------------------------------

TEST(TextCommaText, Writing) {
    struct Case {
        QStringList cells;
        const char *line;
    };
    const Case cases[] = {
        {cells({"a", "b"}), "a,b"},
        {cells({"a b", " "}), "\"a b\",\" \""},
        {cells({"say \"hi\""}), "\"say \"\"hi\"\"\""},
        {cells({"1,000"}), "\"1,000\""},
        {cells({"tab\there"}), "\"tab\there\""},
        {cells({"全角　空白"}), "全角　空白"}, // U+3000 is not a blank
        {cells({"", "x", ""}), ",x,"},
        {cells({" ■"}), "\" ■\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(txt::commaText(c.cells), q(c.line));
    }
}

TEST(TextCommaText, Reading) {
    struct Case {
        const char *line;
        QStringList cells;
    };
    const Case cases[] = {
        {"a,b", cells({"a", "b"})},
        {"\"a b\",\" \"", cells({"a b", " "})},
        {"\"say \"\"hi\"\"\"", cells({"say \"hi\""})},
        {"全角　空白", cells({"全角　空白"})},
        {"a b", cells({"a", "b"})},        // a bare blank separates
        {"  a ,  b  ", cells({"a", "b"})}, // blanks around cells skipped
        {",x,", cells({" ", "x", " "})},   // empty cells read as " "
        {"a,", cells({"a", " "})},         // trailing comma: one more cell
        {"a, ", cells({"a"})},             // ... only at the very end
        {"\"\",b", cells({" ", "b"})},
        {"", QStringList()},
        {"\"\"\"\"", cells({"\""})},
        {"\"a\"\"\"\"b\",\"\"\"x", cells({"a\"\"b", "\"x"})}, // an unclosed quote ends with the line
    };
    txt::TextPool pool; // read through a pool: the same cells
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(txt::readCommaText(q(c.line)), c.cells);
        EXPECT_EQ(txt::readCommaText(q(c.line), int(c.cells.size()), pool), c.cells);
    }
}

TEST(TextCommaText, PooledCellsShareTheirText) {
    txt::TextPool pool;
    QStringList a = txt::readCommaText(q("式,\"個 \",1200,"), 5, pool);
    const QStringList b = txt::readCommaText(q("\"式\",個 ,1200,,x"), 5, pool);
    EXPECT_EQ(a, cells({"式", "個 ", "1200", " ", ""}));
    EXPECT_EQ(a[0].constData(), b[0].constData()); // one copy of "式", quoted or bare
    EXPECT_EQ(a[2].constData(), b[2].constData());
    EXPECT_NE(a[1].constData(), b[1].constData()); // "個 " is not "個"
    a[0] += QLatin1Char('!');                      // a change stays in its cell
    EXPECT_EQ(b[0], q("式"));
    EXPECT_EQ(pool.text(QString()), QString());
}

TEST(TextCommaText, FixedCellCount) {
    // A short line: missing cells are "", written-empty cells " ".
    EXPECT_EQ(txt::readCommaText(q("a,,b"), 5), cells({"a", " ", "b", "", ""}));
    EXPECT_EQ(txt::readCommaText(QString(), 3), cells({"", "", ""}));

    QStringList fifty;
    for (int k = 0; k < 50; ++k) fifty << QString::number(k);
    const QStringList read = txt::readCommaText(txt::commaText(fifty), 46);
    EXPECT_EQ(read, fifty.mid(0, 46));
}

TEST(TextCommaText, RoundTripKeepsEveryNonEmptyCell) {
    const QStringList row = cells({"無し", " ■", "a\"b", "x,y", "  ", "１２", "ｺｰﾄﾞ", "", "end"});
    QStringList expected = row;
    expected[7] = q(" "); // an empty cell comes back as one blank
    EXPECT_EQ(txt::readCommaText(txt::commaText(row)), expected);
}

// ---- CP932 ------------------------------------------------------------------

TEST(TextCp932, RoundTripAndBytes) {
    const QString s = q("①～－㈱髙ｺｰﾄﾞ");
    const QByteArray b = txt::toCp932(s);
    EXPECT_EQ(b, QByteArray("\x87\x40\x81\x60\x81\x7C\x87\x8A\xFB\xFC\xBA\xB0\xC4\xDE"));
    EXPECT_EQ(txt::fromCp932(b), s);
    EXPECT_EQ(txt::toCp932(q("\\~")), QByteArray("\\~")); // ASCII stays ASCII
    EXPECT_EQ(txt::firstUnencodable(s), -1);
}

TEST(TextCp932, Lengths) {
    struct Case {
        const char *text;
        int bytes;
    };
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"ｺｰﾄﾞ", 4}, {"電線", 4}, {"VVF ２．０", 10}, {"a𠮷", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(txt::cp932Length(q(c.text)), c.bytes);
    }
}

TEST(TextCp932, UnencodableCharacterIsNamed) {
    const QString s = q("吉田と𠮷田");
    EXPECT_EQ(txt::firstUnencodable(s), 3);
    const std::string msg = errorText([&] { txt::toCp932(s, q("提出先")); });
    EXPECT_NE(msg.find("提出先"), std::string::npos) << msg;
    EXPECT_NE(msg.find("𠮷"), std::string::npos) << msg;
}

// ---- text files ---------------------------------------------------------------

TEST(TextFiles, DecodeByBom) {
    const QString text = q("髙橋,①\r\nｺｰﾄﾞ\r\n");
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    for (QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    const QByteArray inputs[] = {
        QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
        utf16le,
        utf16be,
        txt::toCp932(text),
    };
    for (const QByteArray &bytes : inputs) EXPECT_EQ(txt::decodeText(bytes), text) << bytes.toHex().toStdString();
}

TEST(TextFiles, DecodeWithoutBom) {
    // Valid UTF-8 with non-ASCII text is UTF-8; anything else CP932.
    const char *texts[] = {"髙橋,①\r\nｺｰﾄﾞ\r\n", "照明器具 LED", "ｱｲｳ", "abc,1\r\n"};
    for (const char *t : texts) {
        const QString text = q(t);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(txt::decodeText(text.toUtf8()), text);
        if (txt::firstUnencodable(text) < 0) EXPECT_EQ(txt::decodeText(txt::toCp932(text)), text);
    }
    // UTF-8 cut inside a character is no valid UTF-8.
    EXPECT_NE(txt::decodeText(q("照明").toUtf8().chopped(1)), q("照"));
}

TEST(TextFiles, SplitLines) {
    struct Case {
        const char *text;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\r\nb\nc\rd", cells({"a", "b", "c", "d"})},
        {"a\r\n", cells({"a"})},
        {"a\r\n\r\n", cells({"a", ""})},
        {"\n", cells({""})},
        {"", QStringList()},
        {"a\r\r\nb", cells({"a", "", "b"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.text).toHtmlEscaped().toStdString());
        EXPECT_EQ(txt::splitLines(q(c.text)), c.lines);
    }
}

TEST(TextCollation, JapaneseOrderCaseInsensitive) {
    auto sign = [](int r) { return (r > 0) - (r < 0); };
    struct Case {
        const char *a, *b;
        int order;
    };
    const Case cases[] = {
        {"a", "B", -1},                        // not code-unit order ('a' > 'B')
        {"abc", "ABD", -1},  {"カ", "き", -1}, // kana by sound, not by script
        {"10", "9", -1},                       // texts, not numbers
        {"電線", "電線", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(txt::compareText(q(c.a), q(c.b))), c.order);
        EXPECT_EQ(sign(txt::compareText(q(c.b), q(c.a))), -c.order);
    }
    // Equal in locale order, yet ordered deterministically.
    EXPECT_EQ(txt::collateText(q("ABC"), q("abc")), 0);
    const int r = txt::compareText(q("ABC"), q("abc"));
    EXPECT_NE(r, 0);
    EXPECT_EQ(sign(txt::compareText(q("abc"), q("ABC"))), -sign(r));
}

} // namespace

// Step rounding, shared by the pricing, the sheet and the catalogue tools.
TEST(Numbers, StepRoundingTakesTheRemainderDirectly) {
    struct Case {
        double x, step, remainder, rounded;
    };
    const Case cases[] = {
        {1250, 1000, 250, 1000},       {1500, 1000, 500, 2000}, {450, 100, 50, 500},
        {1000, 1000, 1000, 1000},      {60, 100, 60, 100},      {1234567, 10000, 4567, 1230000},
        {1234500, 1000, 500, 1235000}, {0, 100, 0, 0},          {1e12 + 49, 100, 49, 1e12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(txt::stepRemainder(c.x, c.step), c.remainder);
        EXPECT_EQ(txt::stepRound(c.x, c.step), c.rounded);
    }
    EXPECT_THROW(txt::stepRemainder(100, 0), txt::ConvertError);
    EXPECT_THROW(txt::stepRemainder(100, -5), txt::ConvertError);
}

TEST(Numbers, GroupThousands) {
    EXPECT_EQ(txt::groupThousands(1234567), "1,234,567");
    EXPECT_EQ(txt::groupThousands(1234.5), "1,234.5");
    EXPECT_EQ(txt::groupThousands(-123456), "-123,456");
    EXPECT_EQ(txt::groupThousands(999), "999");
    EXPECT_EQ(txt::groupThousands(0), "0");
    EXPECT_EQ(txt::groupThousands(1e15), "1,000,000,000,000,000");
    EXPECT_EQ(txt::groupThousands(0.00005), "0.00005");
    EXPECT_EQ(txt::groupThousands(QString("1000000.25")), "1,000,000.25");
    EXPECT_THROW(txt::groupThousands(QString("abc")), txt::ConvertError);
}
