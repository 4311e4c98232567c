/*
 * Checks the txt functions against fixed expectations: number parsing and printing, display
 * formats, rounding, comma-separated rows, CP932 conversion, text files and collation. Many of the
 * tests walk a table of cases through one or two functions, and SCOPED_TRACE names the row that
 * failed. Literals are UTF-8 and become QString through q(), while error messages are compared as
 * UTF-8 std::string. The file tests share a fixture with a temporary folder, so they can check the
 * exact bytes of a file as well as what else a save leaves beside it.
 */
#include "platform/text.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

// An empty literal gives an empty cell, which matters below because the comma text reader tells ""
// from " ".
QStringList cells(std::initializer_list<const char *> list)
{
    QStringList r;
    for (const char *c : list)
        r << q(c);
    return r;
}

template <class F>
std::string errorText(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "(no exception)";
}

// ---- numbers --------------------------------------------------------------

TEST(TextNumbers, StrictParsing)
{
    struct Case {
        const char *text;
        // nullopt means the text must be refused, so each row states for both parsers whether they
        // accept it and with what value.
        std::optional<qint64> whole;
        std::optional<double> real;
    };
    // The integer form goes by spelling, not by value: "1e3" and "2." are whole numbers yet are
    // refused. 9223372036854775807 is the largest qint64, so the next number up is refused as an
    // integer but still accepted as a real. "1e999" is too large for a double and must be refused,
    // not turned into infinity.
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

TEST(TextNumbers, ThrowingFormsCarryTheStandardMessage)
{
    // The offending text is quoted in the message, so a change of wording breaks these two
    // comparisons.
    EXPECT_EQ(errorText([] { txt::toReal(q("abc")); }), "'abc' は有効な数値ではありません。");
    EXPECT_EQ(errorText([] { txt::toInt(q("1.5")); }), "'1.5' は有効な整数値ではありません。");
    EXPECT_THROW(txt::toInt(q("１２")), txt::ConvertError);
    EXPECT_EQ(txt::toInt(q("-40")), -40);
    EXPECT_EQ(txt::toReal(q("0.35")), 0.35);

    // A blank cell counts 0; anything else must be a number.
    EXPECT_EQ(txt::cellReal(QString()), 0.0);
    // Here cellReal is more lenient than parseReal, which refuses " " in the table above.
    EXPECT_EQ(txt::cellReal(q(" ")), 0.0);
    EXPECT_EQ(txt::cellReal(q("2.5")), 2.5);
    EXPECT_THROW(txt::cellReal(q("x")), txt::ConvertError);
}

TEST(TextNumbers, RealToStrGeneralForm)
{
    struct Case {
        double v;
        const char *text;
    };
    // At most 15 significant digits are printed and trailing zeros dropped: 0.1 + 0.2 is
    // 0.30000000000000004 in double and prints as 0.3. The exponent form starts where the whole
    // part would need a 16th digit (1e15) and below 0.0001 at the small end. Negative zero loses
    // its sign.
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

TEST(TextFormat, Hash2)
{
    struct Case {
        const char *cell;
        const char *shown;
    };
    // Zero shows as nothing, and so do blanks and text that is no number; cellReal throws on the
    // latter. There is no leading zero, hence ".5". Rounding comes before grouping: 999.999
    // becomes 1000 and only then gets its comma. 1.005 is stored slightly below its written value,
    // so rounding the binary value would give 1 instead of 1.01.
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
        {"12.345", "12.35"},    // half away from zero
        {"-12.345", "-12.35"},
        {"1.005", "1.01"},      // rounded on its 15 digits, not on the binary value
        {"0.004", ""},          // rounds to zero
        {"-0.004", ""},
        {"999.999", "1,000"},
        {"1.10", "1.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(txt::formatHash2(q(c.cell)), q(c.shown));
    }
}

TEST(TextFormat, Hash0AndOtherPatterns)
{
    struct Case {
        const char *pattern;
        double v;
        const char *shown;
    };
    // Semicolons split a pattern into positive, negative and zero sections. The negative section
    // supplies its own marking, so -1234 gives "(1,234)" without a minus sign. A 0 forces a digit
    // (7 under "000" is "007"), a # shows one only where needed, and other characters such as <
    // and > are copied as they stand.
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
        // Several rows share a pattern, so the value is needed as well to tell which one failed.
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.v));
        EXPECT_EQ(txt::formatFloat(q(c.pattern), c.v), q(c.shown));
    }
    // With no negative section in play the minus sign is put in front.
    EXPECT_EQ(txt::formatHash0(-1234.5), q("-1,234.5"));
}

// ---- rounding -------------------------------------------------------------

TEST(TextRounding, ThreeModes)
{
    struct Case {
        double v, even, away, trunc;
    };
    // Ties are where the modes part: 2.5 goes to the even neighbour 2, away from zero to 3, and is
    // cut to 2. For 3.5 the even neighbour is 4, so the first two agree again. The negative rows
    // mirror this: -2.5 gives -2, -3 and -2.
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
    // 1e19 lies beyond the signed 64-bit range, whose top is about 9.22e18, so the call has to
    // throw and not return a wrapped integer.
    EXPECT_THROW(txt::roundHalfEvenInt(1e19), txt::ConvertError);
}

// ---- comma text ---------------------------------------------------------------

TEST(TextCommaText, Writing)
{
    struct Case {
        QStringList cells;
        const char *line;
    };
    // An ASCII blank, a tab, a comma or a quote puts the cell in quotes, with inner quotes
    // doubled. An empty cell is written as nothing between its commas, while a cell of one blank
    // is written quoted; reading gives " " for both.
    const Case cases[] = {
        {cells({"a", "b"}), "a,b"},
        {cells({"a b", " "}), "\"a b\",\" \""},
        {cells({"say \"hi\""}), "\"say \"\"hi\"\"\""},
        {cells({"1,000"}), "\"1,000\""},
        {cells({"tab\there"}), "\"tab\there\""},
        {cells({"全角　空白"}), "全角　空白"},   // U+3000 is not a blank
        {cells({"", "x", ""}), ",x,"},
        {cells({" ■"}), "\" ■\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(txt::commaText(c.cells), q(c.line));
    }
}

TEST(TextCommaText, Reading)
{
    struct Case {
        const char *line;
        QStringList cells;
    };
    // Bare blanks act as separators, so a cell keeps its blanks only when quoted. This is why the
    // writer has to quote them.
    const Case cases[] = {
        {"a,b", cells({"a", "b"})},
        {"\"a b\",\" \"", cells({"a b", " "})},
        {"\"say \"\"hi\"\"\"", cells({"say \"hi\""})},
        {"全角　空白", cells({"全角　空白"})},
        {"a b", cells({"a", "b"})},                   // a bare blank separates
        {"  a ,  b  ", cells({"a", "b"})},            // blanks around cells skipped
        {",x,", cells({" ", "x", " "})},              // empty cells read as " "
        {"a,", cells({"a", " "})},                    // trailing comma: one more cell
        {"a, ", cells({"a"})},                        // ... only at the very end
        {"\"\",b", cells({" ", "b"})},
        {"", QStringList()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(txt::readCommaText(q(c.line)), c.cells);
    }
}

TEST(TextCommaText, FixedCellCount)
{
    // A short line: missing cells are "", written-empty cells " ".
    EXPECT_EQ(txt::readCommaText(q("a,,b"), 5), cells({"a", " ", "b", "", ""}));
    // Without a count an empty line yields no cells at all; with one it is filled up to that many
    // "" cells.
    EXPECT_EQ(txt::readCommaText(QString(), 3), cells({"", "", ""}));

    QStringList fifty;
    for (int k = 0; k < 50; ++k)
        fifty << QString::number(k);
    // A count smaller than the row cuts it: of the 50 cells written, the last four are dropped.
    const QStringList read = txt::readCommaText(txt::commaText(fifty), 46);
    EXPECT_EQ(read, fifty.mid(0, 46));
}

TEST(TextCommaText, RoundTripKeepsEveryNonEmptyCell)
{
    const QStringList row = cells({"無し", " ■", "a\"b", "x,y", "  ", "１２", "ｺｰﾄﾞ", "", "end"});
    QStringList expected = row;
    // This is the one change a round trip makes. It settles after the first pass, because " " is
    // then written quoted and reads back as " ".
    expected[7] = q(" ");   // an empty cell comes back as one blank
    EXPECT_EQ(txt::readCommaText(txt::commaText(row)), expected);
}

// ---- CP932 ------------------------------------------------------------------

TEST(TextCp932, RoundTripAndBytes)
{
    const QString s = q("①～－㈱髙ｺｰﾄﾞ");
    const QByteArray b = txt::toCp932(s);
    // The first five characters take two bytes each and the four half-width kana one byte each, 14
    // in all. The full-width tilde and minus must map to 81 60 and 81 7C and come back as the same
    // characters, as in Microsoft's table; other Shift_JIS tables pair these bytes with different
    // code points.
    EXPECT_EQ(b, QByteArray("\x87\x40\x81\x60\x81\x7C\x87\x8A\xFB\xFC\xBA\xB0\xC4\xDE"));
    EXPECT_EQ(txt::fromCp932(b), s);
    EXPECT_EQ(txt::toCp932(q("\\~")), QByteArray("\\~"));   // ASCII stays ASCII
    EXPECT_EQ(txt::firstUnencodable(s), -1);
}

TEST(TextCp932, Lengths)
{
    struct Case {
        const char *text;
        int bytes;
    };
    // "VVF ２．０" is four ASCII bytes plus three full-width characters of two bytes, 10 in all. The
    // last character of "a𠮷" has no CP932 code and is a surrogate pair in QString, yet it counts
    // as one byte, not two.
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"ｺｰﾄﾞ", 4}, {"電線", 4}, {"VVF ２．０", 10}, {"a𠮷", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(txt::cp932Length(q(c.text)), c.bytes);
    }
}

TEST(TextCp932, UnencodableCharacterIsNamed)
{
    const QString s = q("吉田と𠮷田");
    // The position is a zero-based QString index. The common 吉 at index 0 is encodable; only its
    // variant at index 3 is not.
    EXPECT_EQ(txt::firstUnencodable(s), 3);
    const std::string msg = errorText([&] { txt::toCp932(s, q("提出先")); });
    EXPECT_NE(msg.find("提出先"), std::string::npos) << msg;
    // Finding the whole character proves that both halves of the surrogate pair went into the
    // message; one half alone would not convert to valid UTF-8.
    EXPECT_NE(msg.find("𠮷"), std::string::npos) << msg;
}

// ---- text files ---------------------------------------------------------------

TEST(TextFiles, DecodeByBom)
{
    const QString text = q("髙橋,①\r\nｺｰﾄﾞ\r\n");
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    // Bytes are built from the 16-bit code units by shifting, so the result does not depend on the
    // byte order of the machine running the test.
    for (QChar c : text) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    // The last input has no byte order mark and must be recognised as CP932. For the other three
    // the mark selects the decoder and must not remain in the decoded text.
    const QByteArray inputs[] = {
        QByteArray("\xEF\xBB\xBF") + text.toUtf8(), utf16le, utf16be, txt::toCp932(text),
    };
    for (const QByteArray &bytes : inputs)
        EXPECT_EQ(txt::decodeText(bytes), text) << bytes.toHex().toStdString();
}

TEST(TextFiles, DecodeWithoutBom)
{
    // Valid UTF-8 with non-ASCII text is UTF-8; anything else CP932.
    const char *texts[] = {"髙橋,①\r\nｺｰﾄﾞ\r\n", "照明器具 LED", "ｱｲｳ", "abc,1\r\n"};
    for (const char *t : texts) {
        const QString text = q(t);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(txt::decodeText(text.toUtf8()), text);
        if (txt::firstUnencodable(text) < 0)
            EXPECT_EQ(txt::decodeText(txt::toCp932(text)), text);
    }
    // UTF-8 cut inside a character is no valid UTF-8.
    EXPECT_NE(txt::decodeText(q("照明").toUtf8().chopped(1)), q("照"));
}

TEST(TextFiles, SplitLines)
{
    struct Case {
        const char *text;
        QStringList lines;
    };
    // CR LF, LF and CR each end a line, with CR LF taken as one break. In "a\r\r\nb" the first CR
    // ends "a" and the CR LF then ends an empty line. A break at the very end opens no further
    // line, so "\n" is one empty line while an empty text has none.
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

// Gives each file test a folder of its own, since GoogleTest builds a new fixture object per test,
// and QTemporaryDir removes the folder with its contents when that object is destroyed. The
// helpers go through QFile and QDir directly, so that txt is not checked against itself.
class TextFileIo : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(q(name)); }
    // A file that cannot be opened also reads as empty, so comparing with non-empty bytes proves
    // that the file exists.
    static QByteArray bytes(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test carries
    // on after a failed open. The bytes are on file once put() returns, because destroying the
    // QFile closes it.
    static void put(const QString &p, const QByteArray &b)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    // Includes folders but not hidden entries, so a leftover whose name began with a dot would not
    // be seen here.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }
};

TEST_F(TextFileIo, WritesCp932WithCrLfAndReadsBack)
{
    const QString p = path("ｺｰﾄﾞ.DATA");
    const QStringList lines = cells({"①,\"a b\"", "", "髙"});
    txt::writeLines(p, lines);
    // Lines are written as given, without any quoting, and the last one gets its CR LF too.
    EXPECT_EQ(bytes(p), QByteArray("\x87\x40,\"a b\"\r\n\r\n\xFB\xFC\r\n"));
    EXPECT_TRUE(txt::fileExists(p));
    EXPECT_EQ(txt::readLines(p), lines);

    txt::writeLines(p, cells({"new"}));   // replaces, does not append
    EXPECT_EQ(bytes(p), QByteArray("new\r\n"));
    EXPECT_EQ(entries(), QStringList{q("ｺｰﾄﾞ.DATA")});
}

TEST_F(TextFileIo, MissingFile)
{
    const QString p = path("none.kas");
    EXPECT_FALSE(txt::fileExists(p));
    EXPECT_EQ(errorText([&] { txt::readLines(p); }), ("ファイル " + p + " を開けません。").toStdString());
    EXPECT_FALSE(txt::fileExists(dir.path()));   // a folder is not a file
}

TEST_F(TextFileIo, UnencodableLineLeavesOldFile)
{
    const QString p = path("a.kas");
    put(p, "old\r\n");
    const std::string msg = errorText([&] {
        txt::writeLines(p, cells({"ok", "𠮷"}), q("見積ファイル"));
    });
    // The message carries the caller's label and the line number counted from 1; the bad character
    // is in the second line.
    EXPECT_NE(msg.find("見積ファイル 2"), std::string::npos) << msg;
    EXPECT_NE(msg.find("𠮷"), std::string::npos) << msg;
    EXPECT_EQ(bytes(p), QByteArray("old\r\n"));
    EXPECT_EQ(entries(), QStringList{q("a.kas")});
}

TEST_F(TextFileIo, TargetIsAFolder)
{
    // It and what it holds must survive.
    const QString target = path("busy");
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("busy")));
    put(target + q("/keep.txt"), "keep");
    EXPECT_EQ(errorText([&] { txt::writeLines(target, cells({"x"})); }),
              ("ファイル " + target + " に書き込めません。").toStdString());
    EXPECT_EQ(bytes(target + q("/keep.txt")), QByteArray("keep"));
    EXPECT_EQ(entries(), QStringList{q("busy")});   // no temporary file left behind
}

TEST_F(TextFileIo, ReadOnlyFolderLeavesOldFile)
{
    // Permission bits do not stop root, so the save would succeed and the expectation below would
    // fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString ro = path("ro");
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("ro")));
    put(ro + q("/a.kas"), "old\r\n");
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The old file itself is still writable; only the folder refuses new entries. The save must
    // therefore fail at placing a new file there, and must not fall back to overwriting the old
    // one directly.
    EXPECT_THROW(txt::writeLines(ro + q("/a.kas"), cells({"new"})), txt::FileError);
    EXPECT_EQ(bytes(ro + q("/a.kas")), QByteArray("old\r\n"));
    // Write access has to come back, or the temporary folder could not be emptied at the end of
    // the test.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(TextFileIo, FullDiskLeavesOldFileAndSaysSo)
{
    // Files may not grow past 1 KiB in the child: a small file (which a
    // buffered write would only meet when flushed) and a large one.
    const QString p = path("a.kas");
    put(p, "old\r\n");
    for (const int count : {60, 3000}) {
        SCOPED_TRACE(count);
        QStringList lines;
        for (int k = 0; k < count; ++k)
            lines << q("照明器具,LED,\"10\",台,15000");
        // The outcome travels back as a number, because an EXPECT failing in a child process would
        // not be recorded in this one: 0 is the right error, 1 no error, 2 an error lacking the
        // path or the reason.
        const int code = kit::inChildWithFileLimit(1024, [&] {
            try {
                txt::writeLines(p, lines);
            } catch (const txt::FileError &e) {
                const QString msg = QString::fromUtf8(e.what());
                return msg.contains(p) && msg.contains(q("ファイルが大きすぎます")) ? 0 : 2;
            }
            return 1;   // reported as written
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(bytes(p), QByteArray("old\r\n"));
        EXPECT_EQ(entries(), QStringList{q("a.kas")});   // no temporary file left behind
    }
}

TEST_F(TextFileIo, LeftoversOfAKilledSaveGoAtTheNextSave)
{
    const QString p = path("b.kas");
    // A leftover is a file name ending in ".~" and six letters or digits. Saving b.kas must clear
    // those of a.kas and c.kxt too, so the clean-up covers the folder and not just the file being
    // saved.
    put(path("a.kas.~Ab12Cd"), "whole\r\n");      // a save killed before its rename
    put(path("c.kxt.~000000"), "whole\r\n");
    // Near misses that must stay: another suffix, five characters instead of six, no dot before
    // the tilde, and no tilde.
    for (const char *keep : {"a.kas.backup", "a.kas.~Ab12C", "a.kas~Ab12Cd", "a.kas.Ab12Cd"})
        put(path(keep), "mine");
    // A folder stays even when its name fits the pattern exactly.
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("d.kas.~Ab12Cd")));
    txt::writeLines(p, cells({"new"}));
    QStringList want = {q("a.kas.Ab12Cd"), q("a.kas.backup"), q("a.kas.~Ab12C"), q("a.kas~Ab12Cd"), q("b.kas"), q("d.kas.~Ab12Cd")};
    QStringList got = entries();
    // QDir sorts by its own rules, so both lists are brought into the same plain QString order
    // before comparing.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

TEST_F(TextFileIo, NulAndLineBreaksInsideALineAreLeftOut)
{
    const QString p = path("c.kxt");
    // The explicit length 3 keeps the NUL in the string; without it the text would end after "a".
    // A line break let through would turn one line into two when read back, whereas a tab does no
    // harm and is kept.
    txt::writeLines(p, {QString::fromUtf16(u"a\0b", 3), q("c\r\nd"), q("e\tf")});
    EXPECT_EQ(bytes(p), QByteArray("ab\r\ncd\r\ne\tf\r\n"));
}

TEST_F(TextFileIo, ReplacedFileKeepsItsPermissions)
{
    const QString p = path("a.kas");
    put(p, "old\r\n");
    // This is mode 0640. A save that swaps in a new file has to carry the mode over, or the group
    // would lose its access or others would gain some.
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    txt::writeLines(p, cells({"new"}));
    const auto perms = QFile::permissions(p);
    EXPECT_TRUE(perms & QFileDevice::ReadGroup);
    EXPECT_FALSE(perms & (QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

// ---- collation ----------------------------------------------------------------

TEST(TextCollation, JapaneseOrderCaseInsensitive)
{
    // Only the sign of a comparison result counts, so any negative or positive number is reduced
    // to -1 or 1.
    auto sign = [](int r) { return (r > 0) - (r < 0); };
    struct Case {
        const char *a, *b;
        int order;
    };
    const Case cases[] = {
        {"a", "B", -1},        // not code-unit order ('a' > 'B')
        {"abc", "ABD", -1},
        {"カ", "き", -1},       // kana by sound, not by script
        {"10", "9", -1},       // texts, not numbers
        {"電線", "電線", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(txt::compareText(q(c.a), q(c.b))), c.order);
        // Swapping the arguments must flip the sign; a sort relying on compareText needs this to
        // be consistent.
        EXPECT_EQ(sign(txt::compareText(q(c.b), q(c.a))), -c.order);
    }
    // Equal in locale order, yet ordered deterministically.
    EXPECT_EQ(txt::collateText(q("ABC"), q("abc")), 0);
    // compareText has to break the tie that collateText leaves, so that sorting does not depend on
    // the input order. Which of the two comes first is left open here; only a non-zero result that
    // flips when swapped is required.
    const int r = txt::compareText(q("ABC"), q("abc"));
    EXPECT_NE(r, 0);
    EXPECT_EQ(sign(txt::compareText(q("abc"), q("ABC"))), -sign(r));
}

} // namespace
