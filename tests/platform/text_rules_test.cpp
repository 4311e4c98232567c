#include "platform/collation.h"
#include "platform/commatext.h"
#include "platform/cp932.h"
#include "platform/formats.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "platform/textfile.h"
#include "text_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iconv.h>
#include <iomanip>
#include <random>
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

TEST(TextNumbers, PlainDecimalsReadAsTheFullConversionReadsThem) {
    // Every text must give the very double (bit for bit, -0 included) that a
    // correctly rounding conversion gives, however the reader gets there.
    auto exact = [](const std::string &t) {
        const std::string a = t[0] == '+' ? t.substr(1) : t;
        double v = 0;
        std::from_chars(a.data(), a.data() + a.size(), v, std::chars_format::general);
        return v;
    };
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "-0.0",
                                      "0.1",
                                      "0.3",
                                      "2.675",
                                      "1.005",
                                      "123456789012345.6",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "-9007199254740993.5",
                                      "0.1234567890123456789",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "00000000000000000000001",
                                      ".0000000000000000001",
                                      "99999999999999999999.9"};
    std::mt19937_64 rnd(21);
    for (int k = 0; k < 20000; ++k) {
        std::string t = (rnd() % 4 == 0) ? "-" : (rnd() % 8 == 0) ? "+" : "";
        const int digits = 1 + int(rnd() % 20), point = int(rnd() % (digits + 2));
        for (int d = 0; d < digits; ++d) {
            if (d == point) t += '.';
            t += char('0' + rnd() % 10);
        }
        texts.push_back(t);
    }
    for (const std::string &t : texts) {
        SCOPED_TRACE(t);
        const auto v = txt::parseReal(QString::fromStdString(t));
        ASSERT_TRUE(v.has_value());
        const double want = exact(t);
        EXPECT_EQ(std::memcmp(&*v, &want, sizeof want), 0) << *v << " vs " << want;
        if (t.find('.') == std::string::npos) {
            qint64 whole = 0;
            const std::string a = t[0] == '+' ? t.substr(1) : t;
            const bool fits = std::from_chars(a.data(), a.data() + a.size(), whole).ec == std::errc();
            EXPECT_EQ(txt::parseInt(QString::fromStdString(t)), fits ? std::optional<qint64>(whole) : std::nullopt);
        }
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

TEST(TextNumbers, ShownRealIsWhatTheGeneralFormReadsBackAs) {
    // The number a figure's text reads as, found without the text: bit for
    // bit what reading realToStr's text gives, for quotients (unit prices),
    // products with rates, fractions near a 15th-digit tie, and every range.
    const auto readBack = [](double v) { return txt::parseReal(txt::realToStr(v)).value(); };
    std::vector<double> values = {0.0,    -0.0,   1.0,    -7.0,  0.1,   0.3,     2.0 / 3, 1e15 - 1, 1e15,
                                  1e15 + 0.5,     123456789012345.5, 0.000123, 1e-5, 1e-9, 5e-324, 1.7e308,
                                  1000.0 / 3,     0.15 * 3, 1234 * 0.85, 99999999999999.95, 0.1 + 0.2};
    std::mt19937_64 random(45);
    std::uniform_int_distribution<qint64> whole(1, 10000000000LL);
    std::uniform_int_distribution<int> small(1, 999), exp(-12, 16);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(double(whole(random)) / small(random));
        values.push_back(double(whole(random)) * (small(random) / 100.0));
        values.push_back(std::ldexp(double(random() >> 11), exp(random) * 3 - 53));
    }
    for (int k = 1; k < 16; ++k) // near the 15-digit ties of every scale
        for (int d = -3; d <= 3; ++d) values.push_back((123456789012345.0 + 0.5) / std::pow(10.0, k) + d * 1e-30);
    int differing = 0;
    for (const double v : values) {
        const double want = readBack(v), got = txt::shownReal(v);
        if (std::memcmp(&want, &got, sizeof want) != 0 && ++differing < 10)
            ADD_FAILURE() << std::setprecision(17) << v << ": " << got << " against " << want;
        if (std::memcmp(&want, &got, sizeof want) != 0) break;
    }
    EXPECT_EQ(differing, 0);
}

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

TEST(TextCommaText, PoolHoldsManyTextsOnce) {
    // Short and long texts, in a pool made without room, with room for them
    // all, and with less room than they need.
    const std::pair<int, int> rooms[] = {{0, 0}, {6000, 6000}, {300, 20}};
    for (const auto &[shorts, longs] : rooms) {
        SCOPED_TRACE(shorts);
        txt::TextPool pool(shorts, longs);
        auto text = [](int k) { return QString::number(k % 2 ? k / 2 : k * 7919); };
        std::vector<QString> first;
        for (int k = 0; k < 10000; ++k) first.push_back(pool.text(QStringView(text(k))));
        for (int k = 0; k < 10000; ++k) {
            const QString again = pool.text(text(k));
            ASSERT_EQ(again, text(k));
            ASSERT_EQ(again.constData(), first[size_t(k)].constData()) << k;
        }
    }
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

// The reading rules, one character at a time: what the fast reader must give
// for any line (empty cells " ").
QStringList commaCellsByRule(const QString &line) {
    const qsizetype nul = line.indexOf(QChar(u'\0'));
    const QString s = nul < 0 ? line : line.left(nul);
    auto blank = [&](qsizetype i) { return s[i].unicode() >= 1 && s[i].unicode() <= 0x20; };
    QStringList out;
    qsizetype i = 0;
    while (i < s.size() && blank(i)) ++i;
    while (i < s.size()) {
        QString cell;
        if (s[i] == u'"') {
            for (++i; i < s.size(); ++i) {
                if (s[i] != u'"') cell += s[i];
                else if (i + 1 < s.size() && s[i + 1] == u'"') cell += s[++i];
                else break;
            }
            ++i;
        } else {
            for (; i < s.size() && s[i].unicode() > 0x20 && s[i] != u','; ++i) cell += s[i];
        }
        out << (cell.isEmpty() ? q(" ") : cell);
        while (i < s.size() && blank(i)) ++i;
        if (i < s.size() && s[i] == u',') {
            if (i + 1 == s.size()) out << q(" ");
            for (++i; i < s.size() && blank(i);) ++i;
        }
    }
    return out;
}

TEST(TextCommaText, ReadingLongAndOddLinesByTheRules) {
    // Cells of every length around the widths the reader takes at once, and
    // characters that share a byte with a blank, a comma, a quote or a line end.
    const char16_t alphabet[] = {u'a',   u'電',  u',',   u',',   u' ',   u'\t',  u'"',   u'\r',
                                 0x0120, 0x2C00, 0x2200, 0xFF0C, 0x2021, 0x0021, 0xFFFF, u'\0'};
    std::mt19937 rnd(46);
    txt::TextPool pool;
    for (int k = 0; k < 4000; ++k) {
        QString line;
        const int n = int(rnd() % 80);
        for (int i = 0; i < n; ++i) {
            const int run = rnd() % 4 ? 1 : int(rnd() % 20); // long runs of one character
            const char16_t c = alphabet[rnd() % (std::size(alphabet) - (k % 8 ? 1 : 0))];
            line += QString(run, QChar(c));
        }
        SCOPED_TRACE(line.toStdString());
        const QStringList expected = commaCellsByRule(line);
        ASSERT_EQ(txt::readCommaText(line), expected);
        QStringList fixed = expected.mid(0, 46), grid;
        while (fixed.size() < 46) fixed << QString();
        ASSERT_EQ(txt::readCommaText(line, 46, pool), fixed);
        // A grid row has "" for " ", and no cells for a line without any.
        for (const QString &c : fixed) grid << (c == q(" ") ? QString() : c);
        ASSERT_EQ(txt::readGridRow(line, 46, pool), expected.isEmpty() ? QStringList() : grid);
    }
}

TEST(TextCommaText, GridRowsOfBareCellsByTheRules) {
    // Lines of bare cells (no blank, control character or quote), read by
    // their commas, now and then with a few such characters, whose cells are
    // read by all the rules; some longer than the commas are taken from at
    // once; and the plain number forms of the cells read.
    const char16_t alphabet[] = {u'1', u'0', u'9', u'.', u'a', u'電', 0x2C00, 0x0120, 0xFF0C};
    const char16_t odd[] = {u' ', u'"', u'\t', u'\0', 0x01};
    auto form = [](const QString &c, bool decimal) {
        const qsizetype point = c.indexOf(u'.');
        const QString whole = point < 0 ? c : c.left(point), part = point < 0 ? QString() : c.mid(point + 1);
        auto digits = [](const QString &d, int most) {
            return !d.isEmpty() && d.size() <= most &&
                   std::all_of(d.begin(), d.end(), [](QChar u) { return u >= u'0' && u <= u'9'; });
        };
        return c.isEmpty() || (digits(whole, 9) && (point < 0 || (decimal && digits(part, 6))));
    };
    std::mt19937 rnd(21);
    txt::TextPool pool;
    for (int k = 0; k < 3000; ++k) {
        QString line;
        const bool longCells = k % 50 == 0; // beyond the characters taken at once, before the last cell
        const int n = longCells ? 1000 + int(rnd() % 200) : int(rnd() % 140);
        for (int i = 0; i < n; ++i)
            line += rnd() % (longCells ? 40 : 3) == 0 ? QChar(u',') : QChar(alphabet[rnd() % std::size(alphabet)]);
        for (int odds = k % 3 == 0 && n > 0 ? 1 + int(rnd() % 3) : 0; odds > 0; --odds)
            line[int(rnd() % n)] = QChar(odd[rnd() % std::size(odd)]);
        SCOPED_TRACE(line.toStdString());
        const QStringList expected = commaCellsByRule(line);
        QStringList grid;
        for (const QString &c : expected.mid(0, 46)) grid << (c == q(" ") ? QString() : c);
        if (!expected.isEmpty())
            while (grid.size() < 46) grid << QString();
        txt::CellForms forms;
        forms.figuresOf = quint64(rnd()) << 32 | rnd();
        const QStringList row = txt::readGridRow(line, 46, pool, &forms);
        ASSERT_EQ(row, grid);
        for (int c = 0; c < row.size(); ++c) {
            ASSERT_EQ(bool(forms.wholes >> c & 1), form(row[c], false)) << c;
            ASSERT_EQ(bool(forms.decimals >> c & 1), form(row[c], true)) << c;
            // The figures asked for, as the cell's own text reads (each text
            // of the pool is read once, and met again on later lines).
            double value = 0;
            const txt::Figure figure =
                forms.figuresOf >> c & 1 ? txt::readFigure(row[c], value) : txt::Figure::Blank;
            ASSERT_EQ(forms.figures[size_t(c)], figure) << c;
            ASSERT_EQ(forms.values[size_t(c)], value) << c;
        }
    }
}

TEST(TextCommaText, GridRowTakesBlankCellsAsEmpty) {
    txt::TextPool pool;
    struct Case {
        const char *line;
        QStringList cells;
    };
    const Case cases[] = {
        {"a,\" \",", cells({"a", "", ""})},
        {"   ", QStringList()},
        {"", QStringList()},
        {",", cells({"", "", ""})},
        {"x,\"  \",y z", cells({"x", "  ", "y"})}, // cells past n are not read
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const QStringList row = txt::readGridRow(q(c.line), 3, pool);
        EXPECT_EQ(row, c.cells);
        for (const QString &cell : row)
            if (cell.isEmpty()) EXPECT_TRUE(cell.isNull());
    }
}

TEST(TextCommaText, PoolKeepsEveryShortTextApart) {
    // Every text of one to five characters over characters that packing could
    // confuse (NUL, the top bit, all bits): each comes back as itself, and
    // equal texts as one copy.
    const char16_t alphabet[] = {0, 1, u'a', 0x8000, 0xFFFF};
    std::vector<QString> texts;
    for (int len = 1; len <= 5; ++len) {
        for (int code = 0, count = int(std::pow(5, len)); code < count; ++code) {
            QString t;
            for (int i = 0, c = code; i < len; ++i, c /= 5) t += QChar(alphabet[c % 5]);
            texts.push_back(t);
        }
    }
    txt::TextPool pool;
    std::vector<QString> first;
    for (const QString &t : texts) first.push_back(pool.text(QStringView(t), int(first.size() % 70)));
    for (size_t k = 0; k < texts.size(); ++k) {
        const QString again = pool.text(QString(texts[k].constData(), texts[k].size())); // another copy
        ASSERT_EQ(first[k], texts[k]) << k;
        ASSERT_EQ(again.constData(), first[k].constData()) << k;
    }
}

TEST(TextCommaText, ColumnRepeatsSurviveThePoolGrowing) {
    // Long texts given twice in a row at one place (found as the text above),
    // while the pool grows many times under them.
    txt::TextPool pool;
    std::vector<QString> first;
    for (int k = 0; k < 6000; ++k) {
        const QString t = QStringLiteral("ケーブル %1 sq").arg(k);
        const QString a = pool.text(QStringView(t), 7), b = pool.text(QStringView(t), 7);
        ASSERT_EQ(a, t);
        ASSERT_EQ(b.constData(), a.constData());
        first.push_back(a);
    }
    for (int k = 0; k < 6000; k += 7)
        EXPECT_EQ(pool.text(QStringLiteral("ケーブル %1 sq").arg(k), 7).constData(), first[size_t(k)].constData());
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
        const QString text = q(c.text);
        QStringList viewed;
        for (QStringView v : txt::splitLineViews(text)) viewed << v.toString();
        EXPECT_EQ(viewed, c.lines);
    }
}

// CP932 as glibc's iconv converts it, an invalid or cut-off byte giving one
// replacement character: what the reader must give for any bytes.
QString cp932ByIconv(const QByteArray &bytes) {
    iconv_t cd = iconv_open(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE", "CP932");
    std::vector<char16_t> out(size_t(bytes.size()) + 1);
    char *in = const_cast<char *>(bytes.constData()), *o = reinterpret_cast<char *>(out.data());
    size_t inLeft = size_t(bytes.size()), outLeft = out.size() * 2;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1)) break;
        const char16_t repl = 0xFFFD;
        std::memcpy(o, &repl, 2);
        o += 2, outLeft -= 2, ++in, --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return QString::fromUtf16(out.data(), qsizetype((out.size() * 2 - outLeft) / 2));
}

// Japanese text of the length from which the reader converts by its table,
// ending with a whole character: `filler + bytes` reads as the filler's text
// followed by what `bytes` reads as alone.
const QByteArray &tableFiller() {
    static const QByteArray filler = [] {
        QByteArray f;
        const QByteArray kanji = txt::toCp932(q("照明"));
        while (f.size() < txt::kCp932TableFrom) f += kanji;
        return f;
    }();
    return filler;
}

TEST(TextFiles, Cp932ReadsAsIconvConvertsIt) {
    // Every byte and every pair of bytes, alone and between others; then all
    // of them in one text long enough to be read by the table.
    QByteArray all;
    for (int a = 0; a < 256; ++a) {
        const QByteArray one(1, char(a));
        ASSERT_EQ(txt::fromCp932(one), cp932ByIconv(one)) << a;
        for (int b = 0; b < 256; ++b) {
            QByteArray pair;
            pair += char(a);
            pair += char(b);
            ASSERT_EQ(txt::fromCp932(pair), cp932ByIconv(pair)) << a << " " << b;
            const QByteArray framed = "x" + pair + "y";
            ASSERT_EQ(txt::fromCp932(framed), cp932ByIconv(framed)) << a << " " << b;
            all += one + pair + framed;
        }
    }
    ASSERT_GE(all.size(), txt::kCp932TableFrom);
    ASSERT_EQ(txt::fromCp932(all), cp932ByIconv(all));
    // Random bytes, mostly Japanese text with some damage, short and after
    // the filler.
    std::mt19937 rnd(932);
    const QByteArray text = txt::toCp932(q("照明器具,ｺｰﾄﾞ,①髙橋\r\n\"ケーブル\",5.5sq-3C,"));
    const QString fillerText = cp932ByIconv(tableFiller());
    for (int k = 0; k < 3000; ++k) {
        QByteArray bytes;
        const int n = int(rnd() % 64);
        for (int i = 0; i < n; ++i) bytes += rnd() % 3 ? text[int(rnd() % text.size())] : char(rnd() % 256);
        ASSERT_EQ(txt::fromCp932(bytes), cp932ByIconv(bytes)) << bytes.toHex().toStdString();
        if (k % 10 == 0)
            ASSERT_EQ(txt::fromCp932(tableFiller() + bytes), fillerText + cp932ByIconv(bytes))
                << bytes.toHex().toStdString();
    }
}

TEST(TextFiles, Cp932AsciiRunsOfEveryLength) {
    // ASCII runs of every length around the sixteen bytes the table's reader
    // widens at once, between Japanese text, damage and the end of the bytes.
    const QByteArray others[] = {txt::toCp932(q("照")), txt::toCp932(q("ｺ")), QByteArray("\x81"), QByteArray("\xFF")};
    const QString fillerText = cp932ByIconv(tableFiller());
    for (int run = 0; run <= 40; ++run) {
        for (const QByteArray &before : others) {
            for (const QByteArray &after : others) {
                QByteArray ascii;
                for (int i = 0; i < run; ++i) ascii += char(0x20 + (i * 7) % 0x5F);
                const QByteArray bytes[] = {before + ascii + after, ascii + after + ascii, before + ascii};
                for (const QByteArray &b : bytes) {
                    ASSERT_EQ(txt::fromCp932(b), cp932ByIconv(b)) << b.toHex().toStdString();
                    ASSERT_EQ(txt::fromCp932(tableFiller() + b), fillerText + cp932ByIconv(b))
                        << b.toHex().toStdString();
                }
            }
        }
    }
}

TEST(TextFiles, LineViewsOfLongLines) {
    // Line ends at every place around the eight characters looked at at once;
    // characters that share a byte with CR or LF are no line end.
    const QString filler = QString::fromUtf16(u"ab\u0A0D\u0D0Ac\u0D00\u000Ad電");
    for (int len = 0; len <= 24; ++len) {
        const QString a = filler.repeated(3).left(len).remove(u'\n');
        const QString text = a + q("\r\n") + a + q("\n\r") + a + q("\r") + a;
        QStringList expected = {a, a, QString(), a, a};
        if (a.isEmpty()) expected.removeLast(); // a final line end adds no empty line
        QStringList viewed;
        for (QStringView v : txt::splitLineViews(text)) viewed << v.toString();
        ASSERT_EQ(viewed, expected) << len;
        ASSERT_EQ(txt::splitLines(text), expected) << len;
    }
}

TEST(TextFiles, DecodeWithoutBomRandomBytes) {
    // Without a mark: valid UTF-8 that is not plain ASCII is UTF-8, else CP932,
    // for text that is nearly UTF-8 as much as for CP932 text.
    auto expected = [](const QByteArray &b) {
        const bool ascii = std::all_of(b.begin(), b.end(), [](char c) { return uchar(c) < 0x80; });
        if (!ascii) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8.decode(b);
            if (!utf8.hasError()) return text;
        }
        return cp932ByIconv(b);
    };
    std::mt19937 rnd(8);
    const QByteArray utf8 = q("照明,𠮷ｺｰﾄﾞ\r\n").toUtf8(), cp932 = txt::toCp932(q("照明,ｺｰﾄﾞ\r\n"));
    for (int k = 0; k < 5000; ++k) {
        const QByteArray &from = k % 2 ? utf8 : cp932;
        QByteArray bytes = k % 3 ? from.left(int(rnd() % (from.size() + 1))) : QByteArray();
        const int damage = int(rnd() % 3);
        for (int i = 0; i < damage && !bytes.isEmpty(); ++i) bytes[int(rnd() % bytes.size())] = char(rnd() % 256);
        if (k % 3 == 0)
            for (int i = 0, n = int(rnd() % 12); i < n; ++i) bytes += char(0x80 + rnd() % 128);
        if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) continue;
        ASSERT_EQ(txt::decodeText(bytes), expected(bytes)) << bytes.toHex().toStdString();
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
