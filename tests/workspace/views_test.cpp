// The two line views: sorts, clean-up, deletion, count, moves, insertion,
// scrolling, code columns and the copy to the clipboard.

#include "kit/kit.h"
#include "kit/document.h"
#include "kit/steps.h"
#include "platform/collation.h"
#include "platform/numbers.h"
#include "workspace/views.h"
#include "kit/model/builders.h"
#include "kit/estimate.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

using namespace line;
using kit::column;

namespace {

QStringList row(std::initializer_list<std::pair<int, QString>> cells) {
    QStringList l(ColumnCount);
    for (const auto &[c, s] : cells) l[c] = s;
    return l;
}

views::Rows rowsOf(const std::vector<QStringList> &lines) {
    views::Rows r;
    r.push_back(QStringList(ColumnCount)); // header
    for (const auto &l : lines) r.push_back(l);
    return r;
}

// The code-order sort as a plain stable sort by the locale order of the key,
// the input number and the whole line, and its renumbering.
std::vector<QStringList> plainSort(std::vector<QStringList> in) {
    auto whole = [](const QStringList &l) { return l.join(QChar(0x1f)) + QChar(0x1f); };
    std::stable_sort(in.begin(), in.end(), [&](const QStringList &a, const QStringList &b) {
        if (int c = txt::compareText(views::codeOrderKey(a), views::codeOrderKey(b))) return c < 0;
        if (a[InputNo].toLongLong() != b[InputNo].toLongLong())
            return a[InputNo].toLongLong() < b[InputNo].toLongLong();
        return whole(a) < whole(b);
    });
    for (size_t i = 0; i < in.size(); ++i) {
        in[i][No] = QString::number(i + 1);
        if (in[i][Unit].startsWith(' ')) in[i][Unit].remove(0, 1);
    }
    return in;
}

std::vector<QStringList> sortedLines(const views::Rows &rows) {
    return std::vector<QStringList>(rows.begin() + 1, rows.end());
}

// The sorts and the count compute a change; here it is written into the
// rows as the document's writer writes it.
namespace inPlace {
void write(views::Rows &rows, const est::Change &c) { kit::write(&rows, nullptr, c); }
void sortCodeOrder(views::Rows &rows, int count) { write(rows, views::codeOrder(rows, count)); }
void sortInputOrder(views::Rows &rows, int count) { write(rows, views::inputOrder(rows, count)); }
int countLines(views::Rows &rows) {
    const est::Change c = views::countLines(rows);
    write(rows, c);
    return *c.lineCount;
}
} // namespace inPlace

// The lines as the main window holds them: a document, whose every write
// renews the revisions of the rows written, sorted with a memory of the last
// sort that the window keeps once the change is written.
struct Held {
    est::Document doc;
    views::CodeOrderMemory memory;
    explicit Held(const std::vector<QStringList> &lines) {
        doc = est::documentOf(est::Loaded{.lines = rowsOf(lines), .lineCount = int(lines.size())});
    }
    void codeOrder() {
        est::apply(doc, views::codeOrder(doc, doc.lineCount(), memory));
        memory.keep(doc, doc.lineCount());
    }
    void inputOrder() { est::apply(doc, views::inputOrder(doc.lines(), doc.lineCount())); }
    void set(int col, int row, const QString &text) {
        est::Change c;
        c.line(col, row, text);
        est::apply(doc, c);
    }
    // Lines 1..count put in another order: row r takes the line of row order[r - 1].
    void reorder(const std::vector<int> &order) {
        est::Change c;
        c.lineOrder = order;
        est::apply(doc, c);
    }
    void shuffle(std::mt19937 &rnd) {
        std::vector<int> order(size_t(doc.lineCount()));
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), rnd);
        reorder(order);
    }
    std::vector<QStringList> lines() const {
        return std::vector<QStringList>(doc.lines().begin() + 1, doc.lines().begin() + 1 + doc.lineCount());
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Rules

TEST(CodeOrderSort, TiesGoByInputNumberWhateverTheOrderBefore) {
    // Three lines equal in every key column (same material, same item),
    // differing in price only, and one line that sorts before them.
    const QStringList a = row({{Item, "1.A"}, {C, "101"}, {Name, "器具"}, {Price, "300"}, {InputNo, "3"}});
    const QStringList b = row({{Item, "1.A"}, {C, "101"}, {Name, "器具"}, {Price, "100"}, {InputNo, "1"}});
    const QStringList c = row({{Item, "1.A"}, {C, "101"}, {Name, "器具"}, {Price, "200"}, {InputNo, "2"}});
    const QStringList d = row({{Item, "1.A"}, {C, "100"}, {Name, "盤"}, {Price, "5"}, {InputNo, "4"}});
    std::vector<QStringList> in = {a, b, c, d};
    std::sort(in.begin(), in.end(), [](auto &x, auto &y) { return x[Price] < y[Price]; });
    do {
        Held held(in);
        held.codeOrder();
        const views::Rows &rows = held.doc.lines();
        EXPECT_EQ((QStringList{rows[1][Price], rows[2][Price], rows[3][Price], rows[4][Price]}),
                  (QStringList{"5", "100", "200", "300"}));
        EXPECT_EQ((QStringList{rows[1][No], rows[2][No], rows[3][No], rows[4][No]}), (QStringList{"1", "2", "3", "4"}));
    } while (std::next_permutation(in.begin(), in.end(), [](auto &x, auto &y) { return x[Price] < y[Price]; }));
}

TEST(CodeOrderSort, KeyOrderCaseAndUnitBlank) {
    // Key: C, O, D, E, serial, name, spec 1, item, spec 2, quantity, class, kind.
    views::Rows rows = rowsOf({
        row({{Item, "2.B"}, {C, "101"}, {Name, "b"}, {Unit, " m"}, {InputNo, "1"}}),
        row({{Item, "1.A"}, {C, "101"}, {Name, "B"}, {Unit, "  ケ"}, {InputNo, "2"}}), // item sorts before 2.B
        row({{Item, "9.Z"}, {C, "101"}, {Name, "a"}, {Unit, "m"}, {InputNo, "3"}}),
        row({{Item, "1.A"}, {C, "100"}, {Name, "z"}, {Unit, " "}, {InputNo, "4"}}),
    });
    inPlace::sortCodeOrder(rows, 4);
    EXPECT_EQ((QStringList{rows[1][InputNo], rows[2][InputNo], rows[3][InputNo], rows[4][InputNo]}),
              (QStringList{"4", "3", "2", "1"}));
    EXPECT_EQ(rows[4][Unit], "m");   // " m" loses its blank
    EXPECT_EQ(rows[3][Unit], " ケ"); // only one blank goes
    EXPECT_EQ(rows[1][Unit], "");
    // Rows after the lines are not touched.
    views::Rows two = rowsOf({row({{C, "2"}, {InputNo, "1"}}), row({{C, "1"}, {InputNo, "2"}})});
    inPlace::sortCodeOrder(two, 1);
    EXPECT_EQ(two[2][C], "1");
}

// The views sort the same lines many times over, from code order, from input
// order and after edits: every sort must come out as a plain stable sort by
// the locale order of the key, the input number and the whole line would.
TEST(CodeOrderSort, RepeatedSortsMatchAPlainSort) {
    const QStringList names = {"ケーブル",  "けーぶる",  "ｹｰﾌﾞﾙ",      "VVF",   "vvf",   "ＶＶＦ",      "器具",
                               "盤",        "a-b",       "ab",         "",      " ",     "ケーブル2",   "ケーブル10",
                               "ケーブルa", "ケーブルB", "ケーブルｂ", "カー1", "カア1", "ｶｰa",         "e\u0301f",
                               "ef",        "éf",        "ＶＶＦ2",    "VVF2",  "VVFa",  "器具\u3000a", "器具 a"};
    const QStringList codes = {"100", "101", "10",  "1",         "０1",  "A1",      "a1", "1a", "1A",
                               "1b",  "1ー", "1-",  "1 ",        "1ケ",  "1\u0301", "ｱ1", "1.", "Z9",
                               "z10", "9Z",  "10a", "10\u3000b", "1\t2", "1Ａ",     "1ａ"};
    std::mt19937 rnd(7);
    auto pick = [&](const QStringList &from) { return from[int(rnd() % from.size())]; };
    std::vector<QStringList> lines;
    for (int i = 0; i < 600; ++i) {
        // Few distinct values, so that keys, input numbers and whole lines tie.
        lines.push_back(row({{Item, pick({"1.A", "2.B"})},
                             {C, pick(codes)},
                             {Name, pick(names)},
                             {Qty, pick({"1", "2"})},
                             {Unit, pick({" m", "m", "ケ"})},
                             {Price, QString::number(rnd() % 3)},
                             {InputNo, QString::number(rnd() % 120)}}));
    }

    Held held(lines);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::vector<QStringList> before = held.lines();
        held.codeOrder();
        EXPECT_EQ(held.lines(), plainSort(before));
        if (round == 2) held.set(Name, 5, "新しい器具"); // a changed line
        if (round == 3) {
            std::vector<int> reversed(lines.size());
            std::iota(reversed.rbegin(), reversed.rend(), 1);
            held.reorder(reversed);
        }
        if (round != 4) held.shuffle(rnd); // round 4: sorted already
    }
}

// Where two keys first differ in a sign, a digit, a letter, a kana or an
// ideograph, the sort may decide without the collator: every pair of such
// characters, after the same heads and before other tails, must come out in
// the collator's order, marks that lean on the character before them,
// full-width and half-width forms and ignorable characters included.
TEST(CodeOrderSort, FirstDifferencesOfEveryKindOfCharacter) {
    const QString chars = QStringLiteral(" !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~\t\u007f"
                                         "\u00e9\u0301あぁゔゝゞカヵヴヽヾーｶｰﾞ゛゜\u3099一丁通品龥\u3400豈"
                                         "０９Ａａ－．、。「」\u3000①ⅰ※‐―‥…′※→∞■□△○●★〃々〆〈】〔〕\u2028\u2060");
    const QStringList heads = {"", "1", "1-", "カ", "通", "a", "ｶ", "\u3000"};
    const QStringList tails = {"", "0", "-", "ー", "゛", "\u0301", "z", "通"};
    std::mt19937 rnd(5);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // New tails each round: the sort cannot take the order of the last one.
        std::vector<QStringList> lines;
        int input = 0;
        for (const QString &head : heads)
            for (QChar c : chars) {
                const QString tail = tails[int(rnd() % tails.size())];
                lines.push_back(row({{C, head + c + tail},
                                     {Name, QString(chars[int(rnd() % chars.size())])},
                                     {InputNo, QString::number(++input % 50)}}));
            }
        std::shuffle(lines.begin(), lines.end(), rnd);
        views::Rows rows = rowsOf(lines);
        inPlace::sortCodeOrder(rows, int(lines.size()));
        EXPECT_EQ(sortedLines(rows), plainSort(lines));
    }
    // And every pair on its own, which the sort compares once.
    for (const QString &head : heads)
        for (QChar a : chars)
            for (QChar b : chars) {
                const std::vector<QStringList> pair = {
                    row({{C, head + a + tails[int(rnd() % tails.size())]}, {InputNo, "1"}}),
                    row({{C, head + b + tails[int(rnd() % tails.size())]}, {InputNo, "1"}})};
                views::Rows rows = rowsOf(pair);
                inPlace::sortCodeOrder(rows, 2);
                ASSERT_EQ(sortedLines(rows), plainSort(pair)) << (pair[0][C] + " " + pair[1][C]).toStdString();
            }
}

// The views go back and forth between code order and input order, mostly
// with an input number of each line's own: the sorts must give what a plain
// sort gives, whatever column 0 and column 45 showed before.
TEST(CodeOrderSort, BackAndForthWithOwnInputNumbers) {
    const QStringList names = {"ケーブル", "VVF", "vvf", "器具", "盤", "a-b", "ab", "", "ケーブル2", "ケーブル10"};
    const QStringList items = {"1.A", "1-1.A", "1-2.B", "2.B", "10.C"};
    // Column 0 as a file may hold it: mostly the number, at times another text of it.
    const QStringList shownNumbers = {"1", "01", "+1", " 1", "１", "0", "", "x", "1234567890", "99"};
    std::mt19937 rnd(11);
    auto pick = [&](const QStringList &from) { return from[int(rnd() % from.size())]; };
    std::vector<QStringList> lines;
    const int n = 400;
    std::vector<int> inputs(n);
    std::iota(inputs.begin(), inputs.end(), 1);
    std::shuffle(inputs.begin(), inputs.end(), rnd);
    for (int i = 0; i < n; ++i) {
        lines.push_back(row({{No, rnd() % 3 ? QString::number(i + 1) : pick(shownNumbers)},
                             {Item, pick(items)},
                             {C, pick({"100", "101", "1A", "1-"})},
                             {Name, pick(names)},
                             {Unit, pick({" m", "m", "ケ"})},
                             {Price, QString::number(rnd() % 3)},
                             {InputNo, QString::number(inputs[size_t(i)])}}));
    }
    auto plainInputOrder = [](std::vector<QStringList> in) {
        std::stable_sort(in.begin(), in.end(), [](const QStringList &a, const QStringList &b) {
            return a[InputNo].trimmed().toLongLong() < b[InputNo].trimmed().toLongLong();
        });
        for (size_t i = 0; i < in.size(); ++i) in[i][InputNo] = QString::number(i + 1);
        return in;
    };

    Held held(lines);
    const views::Rows &rows = held.doc.lines();
    // What comes between two sorts: nothing, an edit of a key or of an input
    // number, two lines with one input number, lines put in another order.
    enum Step { Nothing, EditKey, EditInput, SameInput, Shuffle };
    for (Step step : {Nothing, Shuffle, EditKey, Nothing, EditInput, SameInput, Shuffle, Nothing}) {
        SCOPED_TRACE(int(step));
        std::vector<QStringList> before = held.lines();
        held.codeOrder();
        EXPECT_EQ(held.lines(), plainSort(before));
        before = held.lines();
        held.inputOrder();
        ASSERT_EQ(held.lines(), plainInputOrder(before));
        if (step == EditKey) held.set(Name, 7, "新しい器具");
        if (step == EditInput) held.set(InputNo, 9, "0" + rows[9][InputNo]);
        if (step == SameInput) held.set(InputNo, 3, rows[4][InputNo]);
        if (step == Shuffle) held.shuffle(rnd);
        // Column 0 as a file or an edit may leave it.
        held.set(No, int(1 + rnd() % n), pick(shownNumbers));
    }
}

// A sort of the lines the last sort met, each with its own input number,
// takes their places from it: an edit between the two sorts that moves a
// line, gives two lines each other's input numbers or splits a key anew
// must still come out as a plain sort.
TEST(CodeOrderSort, LinesOfTheLastSortAfterAnEdit) {
    std::vector<QStringList> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back(row({{No, QString::number(i + 1)},
                             {Item, i % 2 ? "1.A" : "2.B"},
                             {C, QString::number(100 + i % 7)},
                             {O, QString::number(i % 3)},
                             {Name, QString::number(i % 5)},
                             {InputNo, QString::number(60 - i)}}));
    const std::vector<std::function<void(Held &)>> edits = {
        [](Held &h) { h.set(C, 10, "099"); }, // the line moves to the front
        [](Held &h) {                         // two lines swap their numbers
            const QString a = h.doc.lines()[3][InputNo], b = h.doc.lines()[40][InputNo];
            h.set(InputNo, 3, b);
            h.set(InputNo, 40, a);
        },
        [](Held &h) { // the same joined key, split otherwise
            h.set(C, 20, h.doc.lines()[20][C] + h.doc.lines()[20][O]);
            h.set(O, 20, "");
        },
        [](Held &h) { h.set(InputNo, 33, "61"); }, // a number the last sort did not meet
        [](Held &h) { h.set(Price, 12, "7"); },     // a cell outside the key
        [](Held &) {},
    };
    for (size_t e = 0; e < edits.size(); ++e) {
        SCOPED_TRACE(e);
        Held held(lines);
        held.codeOrder();
        held.inputOrder();
        edits[e](held);
        const std::vector<QStringList> before = held.lines();
        held.codeOrder();
        EXPECT_EQ(held.lines(), plainSort(before));
    }
}

TEST(InputOrderSort, NumericOrderRenumbersAndRefusesNonNumbers) {
    views::Rows rows = rowsOf({row({{Name, "c"}, {InputNo, "100"}}), row({{Name, "a"}, {InputNo, "9"}}),
                               row({{Name, "b"}, {InputNo, "10"}}), row({{Name, "z"}, {InputNo, " "}})});
    inPlace::sortInputOrder(rows, 4);
    EXPECT_EQ((QStringList{rows[1][Name], rows[2][Name], rows[3][Name], rows[4][Name]}),
              (QStringList{"z", "a", "b", "c"}));
    EXPECT_EQ((QStringList{rows[1][InputNo], rows[2][InputNo], rows[3][InputNo], rows[4][InputNo]}),
              (QStringList{"1", "2", "3", "4"}));

    views::Rows bad = rowsOf({row({{Name, "b"}, {InputNo, "2"}}), row({{Name, "a"}, {InputNo, "x"}})});
    const views::Rows before = bad;
    EXPECT_THROW(inPlace::sortInputOrder(bad, 2), txt::ConvertError);
    EXPECT_EQ(bad, before);
}

TEST(LineRules, DeleteCountAndRangeText) {
    views::Rows rows = rowsOf({row({{No, "1"}, {Item, "1.A"}, {Name, "a"}, {InputNo, "1"}}),
                               row({{No, "2"}, {Item, "1.A"}, {Name, "b"}, {InputNo, "2"}}),
                               row({{No, "3"}, {Item, "1.A"}, {Name, "c"}, {InputNo, "3"}}), QStringList(ColumnCount)});
    EXPECT_EQ(views::deleteLine(rows, 2, 3), 2);
    EXPECT_EQ((QStringList{rows[1][Name], rows[2][Name], rows[3][Name]}), (QStringList{"a", "c", ""}));
    EXPECT_EQ((QStringList{rows[1][No], rows[2][No], rows[3][No]}), (QStringList{"1", "2", ""}));
    EXPECT_EQ(views::deleteLine(rows, 5, 2), 2); // no line there: nothing goes
    EXPECT_EQ(views::deleteLine(rows, 0, 2), 2);

    // The count empties incomplete rows and closes the gap they leave.
    views::Rows c =
        rowsOf({row({{No, "1"}, {Item, "1.A"}, {Name, "a"}}), row({{No, "2"}, {Item, "無し"}, {Name, "x"}}),
                row({{No, " "}, {Item, "1.A"}, {Name, "y"}}), row({{No, "4"}, {Item, "1.A"}, {Name, "d"}})});
    EXPECT_EQ(inPlace::countLines(c), 2);
    EXPECT_EQ((QStringList{c[1][Name], c[2][Name], c[3][Name], c[4][Name]}), (QStringList{"a", "d", "", ""}));
    EXPECT_EQ(views::wholeViewRows(0), 31);
    EXPECT_EQ(views::wholeViewRows(19), 31);
    EXPECT_EQ(views::wholeViewRows(20), 22);

    views::Rows t = rowsOf({row({{7, "a1"}, {8, "b1"}, {9, "c1"}}), row({{7, "a2"}, {8, "b2"}, {9, "c2"}}),
                            row({{7, "a3"}, {8, ""}, {9, "c3"}})});
    EXPECT_EQ(views::rangeText(t, 7, 3, 9, 2), "a2\tb2\tc2\r\na3\t\tc3");
    EXPECT_EQ(views::rangeText(t, 8, 1, 8, 1), "b1");
}

TEST(LineRules, KeysOfLikeLines) {
    const QStringList l = row({{C, "101"},
                               {O, "01"},
                               {D, "02"},
                               {E, "03"},
                               {Serial, "0000"},
                               {Name, "器具"},
                               {Spec1, "40W"},
                               {Spec2, " "},
                               {ConstClass, "A"},
                               {Kind, "通常品"},
                               {LabourFactor, "0.5"}});
    QStringList otherE = l;
    otherE[E] = "09";
    otherE[Serial] = "0012";
    QStringList otherFactor = l;
    otherFactor[LabourFactor] = "0.6";
    QStringList blankSpec = l;
    blankSpec[Spec2] = "";
    EXPECT_EQ(views::priceKey(l), views::priceKey(otherE));
    EXPECT_NE(views::rateKey(l), views::rateKey(otherE));
    EXPECT_EQ(views::rateKey(l), views::rateKey(otherFactor));
    EXPECT_NE(views::dragKey(l), views::dragKey(otherFactor));
    EXPECT_EQ(views::dragKey(l), views::dragKey(blankSpec)); // blank and empty alike
    EXPECT_EQ(views::dragKey(l), line::lineKey(l));
    EXPECT_TRUE(views::isLumpSum(row({{Unit, "式"}})));
    EXPECT_FALSE(views::isLumpSum(row({{Unit, "式目"}})));
}

TEST(CellLook, FormatsAlignsAndColours) {
    struct Case {
        int col;
        QString in;
        QString shown;
        int align;
    };
    const Case cases[] = {
        {29, "0", "", 1},
        {29, "1234567", "1,234,567", 1},
        {12, "1234.5", "1,234.5", 1},
        {12, "0.5", ".5", 1},
        {10, "abc", "", 1},
        {10, "", "", 1},
        {15, "0.50", "0.50", 1},
        {23, "1.25", "1.25", 1},
        {7, "1000", "1000", 0},
        {0, "3", "3", 2},
        {11, "m", "m", 2},
        {45, "7", "7", 2},
        {6, "0000", "0000", 0},
        {22, "95.125", "95.13", 1},
    };
    for (const Case &c : cases) {
        const views::Look k = views::cellLook(c.col, 1, c.in, false);
        EXPECT_EQ(k.text, c.shown) << c.col << " " << c.in.toStdString();
        EXPECT_EQ(k.align, c.align) << c.col;
    }
    EXPECT_EQ(views::cellLook(12, 0, "単価", false).align, 2); // header centred, unformatted
    EXPECT_EQ(views::cellLook(12, 0, "単価", false).text, "単価");
    const int green = 0x269720, red = 0xFF0000, blue = 0x0000FF;
    EXPECT_EQ(views::cellLook(7, 1, "x", true).color, green);
    EXPECT_EQ(views::cellLook(7, 1, "x", false).color, -1);
    EXPECT_EQ(views::cellLook(0, 1, "1", true).color, blue);
    EXPECT_EQ(views::cellLook(30, 1, "1", true).color, red);
    EXPECT_EQ(views::cellLook(45, 1, "1", false).color, red);
}

// ---------------------------------------------------------------------------
// The whole view

TEST(WholeView, TwoClicksShowCodeOrderThenInputOrder) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "y", .C = "102"},
                   {.item = "1.A", .name = "x", .C = "101"},
                   {.item = "1.A", .name = "w", .C = "103"}});
    kit::current(f, "1.A", 1);

    f.Button12->click();
    EXPECT_EQ(f.buttonsw, 1);
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"x", "y", "w"}));
    EXPECT_EQ(column(f.StringGrid1, No, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(f.Label18->caption(), "全体表示中(コード順)");
    EXPECT_EQ(f.Button12->caption(), "入力順");
    EXPECT_EQ(f.Panel21->color(), QColor(255, 255, 255));
    EXPECT_EQ(f.Panel8->color(), QColor(0, 0, 255));
    EXPECT_TRUE(f.StringGrid1->visible());
    EXPECT_FALSE(f.StringGrid5->visible());
    EXPECT_FALSE(f.StringGrid6->visible());
    EXPECT_EQ(f.Button13->caption(), "UP");
    EXPECT_EQ(f.Button15->caption(), "DN");
    EXPECT_FALSE(f.Button89->enabled());
    EXPECT_TRUE(f.Button11->enabled());
    EXPECT_TRUE(f.Button16->enabled());
    EXPECT_TRUE(f.Panel24->visible());
    EXPECT_FALSE(f.Panel32->visible());
    EXPECT_EQ(f.Label164->caption(), "Number of lines:3");
    EXPECT_TRUE(f.Button55->focused() || !f.visible());

    f.Button12->click();
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"y", "x", "w"}));
    EXPECT_EQ(column(f.StringGrid1, InputNo, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(f.StringGrid1, No, 3), (QStringList{"2", "1", "3"})); // code-order numbers kept
    EXPECT_EQ(f.Label18->caption(), "全体表示中(入力順)");
    EXPECT_EQ(f.Button12->caption(), "コード順");
    EXPECT_EQ(f.Panel21->color(), QColor(228, 254, 226));

    f.Button12->click();
    EXPECT_EQ(f.Label18->caption(), "全体表示中(コード順)");
    EXPECT_EQ(f.kidou, 0); // sorting changes nothing to save
}

// The sorts and the count move, renumber and close up lines: they write no
// figure (a line beyond bounds does not stop them), mark nothing, reprice
// nothing and leave the shown sheet as it stands.
TEST(WholeView, SortsAndTheCountFollowNoStep) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "y", .price = "1e16", .C = "102"},
                   {.item = "1.A", .name = "x", .C = "101"},
                   {.item = "1.A", .name = "w", .C = "103"}});
    kit::current(f, "1.A", 1);
    f.StringGrid6->show();
    kit::setUnsaved(f, false);
    f.Button2->setEnabled(false);
    int recalcs = 0, builds = 0;
    kit::onStep(f, TForm1::Step::Recalc, [&](const kit::Run &) { ++recalcs; });
    kit::onStep(f, TForm1::Step::Sheet, [&](const kit::Run &) { ++builds; });

    f.Button47Click();
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"x", "y", "w"}));
    EXPECT_EQ(column(f.StringGrid1, No, 3), (QStringList{"1", "2", "3"}));
    f.Button48Click();
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"y", "x", "w"}));
    EXPECT_EQ(column(f.StringGrid1, InputNo, 3), (QStringList{"1", "2", "3"}));
    f.StringGrid1->setCell(Item, 1, "無し"); // the count empties it and closes up the rest
    f.Button127Click();
    EXPECT_EQ(f.st1count, 2);
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"x", "w", ""}));
    EXPECT_EQ(column(f.StringGrid1, No, 2), (QStringList{"1", "2"}));
    EXPECT_EQ(f.StringGrid1->rowCount(), 31);
    EXPECT_EQ(f.StringGrid1->cell(No, 0), "No.");
    EXPECT_EQ(f.Label164->caption(), "Number of lines:2");

    EXPECT_EQ(recalcs, 0);
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(f.kidou, 0);
    EXPECT_FALSE(f.Button2->enabled());
}

// The main window sorts the same lines over and over, in code order and back
// from input order, with edits between: each sort must give what a plain sort
// of the lines as they stand gives, for codes that sort in text order ("10"
// before "9"), blank codes and lines equal in key and input number, whose
// order the whole line decides (column 0 first: "10" before "9" again).
TEST(WholeView, RepeatedSortsOfTrickyCodesMatchAPlainSort) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    const QStringList codes = {"9", "10", "", " ", "09", "9", "10", "1", "", "9", "10", "9"};
    std::vector<kit::Line> ls;
    for (int i = 0; i < 24; ++i)
        ls.push_back({.item = "1.A",
                      .name = i % 3 ? "器具" : "盤",
                      .input = i < 12 ? 7 : 30 - i, // the first twelve share one input number
                      .price = QString::number(100 + (i * 37) % 11),
                      .unit = i % 4 ? "ケ" : " m",
                      .C = codes[i % 12]});
    kit::lines(f, ls);
    kit::current(f, "1.A", 1);
    auto lines = [&] {
        return std::vector<QStringList>(f.doc.lines().begin() + 1, f.doc.lines().begin() + 1 + f.st1count);
    };
    auto sortedAsPlain = [&](const char *what) {
        SCOPED_TRACE(what);
        const std::vector<QStringList> before = lines();
        f.Button47Click();
        EXPECT_EQ(lines(), plainSort(before));
    };
    sortedAsPlain("first");
    sortedAsPlain("again, renumbered");
    sortedAsPlain("once more");
    f.Button48Click();
    sortedAsPlain("back from input order");
    f.StringGrid1->setCell(C, 3, "10"); // an edit of a key
    sortedAsPlain("after a key edit");
    f.StringGrid1->setCell(Price, 12, "999"); // an edit that moves a tied line
    sortedAsPlain("after a price edit");
    f.Button48Click();
    f.StringGrid1->setCell(Unit, 2, "  ケ");
    sortedAsPlain("input order, unit edited");
    sortedAsPlain("the second blank");
}

TEST(WholeView, EmptyEstimateGivesEmptyGrids) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {});
    f.StringGrid7->setCell(6, 1, "4"); // a stale line count
    kit::current(f, "1.A", 1);

    f.Button12->click();
    EXPECT_EQ(f.st1count, 0);
    EXPECT_EQ(f.StringGrid1->rowCount(), 31);
    EXPECT_EQ(f.Label164->caption(), "Number of lines:0");
    EXPECT_EQ(f.StringGrid1->cell(0, 0), "No.");

    f.Button11->click();
    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_EQ(f.StringGrid5->rowCount(), 35);
    EXPECT_EQ(f.StringGrid5->cell(Name, 1), "");
    EXPECT_EQ(f.StringGrid7->cell(6, 1), "");
}

TEST(WholeView, CleanUpRemovesEveryLineWithoutWorkItem) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"},
                   {.item = "", .name = "b"},
                   {.item = " ", .name = "c"},
                   {.item = "1.A", .name = "d"},
                   {.item = "", .name = "e"}});
    kit::current(f, "1.A", 1);
    f.Button141->click();
    EXPECT_EQ(f.st1count, 2);
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"a", "d", ""}));
    EXPECT_EQ(column(f.StringGrid1, No, 3), (QStringList{"1", "2", ""}));
    EXPECT_EQ(f.kidou, 1);
}

TEST(WholeView, DeletingTheClickedLineInInputOrder) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    // Input order a, b, c; code order b, a, c.
    kit::lines(f, {{.item = "1.A", .name = "a", .C = "102"},
                   {.item = "1.A", .name = "b", .C = "101"},
                   {.item = "1.A", .name = "c", .C = "103"}});
    kit::current(f, "1.A", 1);
    f.Button2->setEnabled(true);
    f.Button12->click();
    f.Button12->click();
    ASSERT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"a", "b", "c"}));

    // Right-click line 2 ("b"); the view sorts in code order before the
    // command runs, which puts "a" into row 2.
    app.script.onPopup("N3");
    f.StringGrid1->userClick(Name, 2, ui::MouseButton::Right);
    app.processEvents();
    EXPECT_EQ(f.st1count, 2);
    EXPECT_EQ(f.kidou, 1);
    f.offerWholeView(TForm1::WholeNext::Input);
    f.Button12->click();
    EXPECT_EQ(column(f.StringGrid1, Name, 2), (QStringList{"a", "c"}));
    EXPECT_EQ(column(f.StringGrid1, InputNo, 2), (QStringList{"1", "2"}));

    // The same in code order, down to no line: the save button goes off.
    f.Button12->click(); // code order: a, c
    app.script.onPopup("N3");
    f.StringGrid1->userClick(Name, 1, ui::MouseButton::Right);
    app.processEvents();
    EXPECT_EQ(column(f.StringGrid1, Name, 1), (QStringList{"c"}));
    app.script.onPopup("N3");
    f.StringGrid1->userClick(Name, 1, ui::MouseButton::Right);
    app.processEvents();
    EXPECT_EQ(f.st1count, 0);
    EXPECT_FALSE(f.Button2->enabled());
}

TEST(WholeView, DeletingInInputOrderWithRepeatedInputNumbers) {
    // Lines added after a deletion can share an input number until the next
    // input-order sort; the clicked line is still the one that goes.
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a", .input = 2, .C = "102"},
                   {.item = "1.A", .name = "b", .input = 2, .C = "101"}});
    kit::current(f, "1.A", 1);
    f.Button12->click(); // code order: b, a
    app.script.onPopup("N3");
    f.StringGrid1->userClick(Name, 2, ui::MouseButton::Right); // "a"
    app.processEvents();
    EXPECT_EQ(column(f.StringGrid1, Name, 1), (QStringList{"b"}));
}

TEST(WholeView, AnInputNumberThatIsNoNumberStopsTheInputOrder) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "b", .C = "102"}, {.item = "1.A", .name = "a", .C = "101"}});
    kit::current(f, "1.A", 1);
    f.Button12->click(); // code order: a, b
    f.StringGrid1->setCell(InputNo, 2, "x");
    app.script.expectError("'x'");
    ui::dispatch([&] { f.Button48->click(); });
    EXPECT_EQ(column(f.StringGrid1, Name, 2), (QStringList{"a", "b"}));
    EXPECT_EQ(column(f.StringGrid1, InputNo, 2), (QStringList{"2", "x"}));
}

TEST(WholeView, MovingLinesInInputOrder) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a", .C = "103"},
                   {.item = "1.A", .name = "b", .C = "102"},
                   {.item = "1.A", .name = "c", .C = "101"}});
    kit::current(f, "1.A", 1);
    f.offerWholeView(TForm1::WholeNext::Input);
    f.Button12->click();

    // Press and right-click on "c" (row 3), "入力順を並び替え(上〉".
    f.StringGrid1->userClick(Name, 3);
    app.script.onPopup("N23");
    f.StringGrid1->userClick(Name, 3, ui::MouseButton::Right);
    app.processEvents();
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(column(f.StringGrid1, InputNo, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(f.StringGrid1->row(), 2);

    // Down from the last line does nothing; up from the first beeps.
    f.StringGrid1->userClick(Name, 3);
    app.script.onPopup("N22");
    f.StringGrid1->userClick(Name, 3, ui::MouseButton::Right);
    app.processEvents();
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"a", "c", "b"}));
    f.StringGrid1->userClick(Name, 1);
    const int beeps = app.script.beeps;
    app.script.onPopup("N23");
    f.StringGrid1->userClick(Name, 1, ui::MouseButton::Right);
    app.processEvents();
    EXPECT_EQ(app.script.beeps, beeps + 1);
    f.N31->click(); // "入力順表示"
    EXPECT_EQ(column(f.StringGrid1, Name, 3), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(f.kidou, 0);
}

TEST(WholeView, CopyOfARangeAsShown) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "n1", .spec1 = "s1", .spec2 = "t1", .C = "103"},
                   {.item = "1.A", .name = "n2", .spec1 = "s2", .spec2 = "t2", .C = "102"},
                   {.item = "1.A", .name = "n3", .spec1 = "", .spec2 = "t3", .C = "101"}});
    kit::current(f, "1.A", 1);
    f.offerWholeView(TForm1::WholeNext::Input);
    f.Button12->click(); // input order n1, n2, n3; code order would be n3, n2, n1

    // From cell (7, 3) to cell (9, 2).
    f.StringGrid1->userPress(ui::MouseButton::Left, 7, 3);
    f.StringGrid1->userMove(9, 2);
    f.StringGrid1->userRelease(ui::MouseButton::Left, 9, 2);
    app.script.onPopup("N12");
    f.StringGrid1->userClick(8, 2, ui::MouseButton::Right);
    app.processEvents();
    EXPECT_EQ(app.script.clipboard, "n2\ts2\tt2\r\nn3\t\tt3");
}

TEST(ScrollButtons, TopRowFollowsPly6WithinTheGrid) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    std::vector<kit::Line> ls;
    for (int i = 0; i < 50; ++i) ls.push_back({.item = "1.A", .name = QString("n%1").arg(i, 2, 10, QChar('0'))});
    kit::lines(f, ls);
    kit::current(f, "1.A", 1);
    f.Button12->click();
    f.ply6 = 1;

    f.Button58->click();
    f.Button58->click();
    EXPECT_EQ(f.ply6, 11);
    EXPECT_EQ(f.StringGrid1->topRow(), 11);
    f.Button52->click();
    EXPECT_EQ(f.StringGrid1->topRow(), 6);
    f.Button52->click();
    f.Button52->click();
    EXPECT_EQ(f.ply6, 1);
    f.Button59->click();
    EXPECT_EQ(f.StringGrid1->topRow(), 2);

    f.Button57->click();
    EXPECT_EQ(f.StringGrid1->topRow(), 40);
    EXPECT_EQ(f.ply6, 40);
    f.Button56->click();
    EXPECT_EQ(f.StringGrid1->topRow(), 1);
    EXPECT_EQ(f.ply6, 40);

    f.ply6 = 1000;
    f.Button59->click();
    EXPECT_EQ(f.ply6, f.StringGrid1->rowCount() - 1);
    EXPECT_EQ(f.StringGrid1->topRow(), f.StringGrid1->rowCount() - 1);

    // The sheet's own end row.
    f.StringGrid1->hide();
    f.StringGrid6->setRowCount(200);
    f.StringGrid6->show();
    f.sheetBottomRow = 120;
    f.Button114->click();
    EXPECT_EQ(f.StringGrid6->topRow(), 120);
}

TEST(CodeColumns, OpenAndClose) {
    kit::App app;
    TForm1 &f = *Form1;
    f.Button54->setCaption("CODE　OPEN");
    f.N2->click(); // closing when closed does nothing
    EXPECT_EQ(f.Button54->caption(), "CODE　OPEN");
    f.N1->click();
    EXPECT_EQ(f.Button54->caption(), "CODE  CLOSE");
    const int w1[] = {200, 30, 24, 24, 24, 40}, w5[] = {0, 30, 24, 24, 24, 40}, w6[] = {0, 0, 30, 24, 24, 24, 40};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.StringGrid1->colWidth(i + 1), w1[i]);
        EXPECT_EQ(f.StringGrid5->colWidth(i + 1), w5[i]);
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.StringGrid6->colWidth(i), w6[i]);
    f.Button54->click();
    EXPECT_EQ(f.Button54->caption(), "CODE　OPEN");
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(f.StringGrid1->colWidth(c), 0);
    for (int c = 0; c <= 6; ++c) EXPECT_EQ(f.StringGrid6->colWidth(c), 0);
}

// ---------------------------------------------------------------------------
// The per-item view

TEST(ItemView, ListsTheItemsLinesInInputOrderLinkedToTheirRows) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    // Two "1.A" lines equal in every code-order key column (prices differ).
    kit::lines(f, {{.item = "1.A", .name = "k", .price = "300", .C = "105"},
                   {.item = "2.B", .name = "k", .C = "101", .itemRow = 2},
                   {.item = "1.A", .name = "k", .price = "100", .C = "105"},
                   {.item = "1.A", .name = "a", .C = "104"}});
    kit::current(f, "1.A", 1);
    f.Button12->click();
    f.Button11->click();

    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_EQ(f.Label18->caption(), "1.A");
    EXPECT_EQ(f.Button12->caption(), "全体表示");
    EXPECT_FALSE(f.Button11->enabled());
    EXPECT_TRUE(f.StringGrid5->visible());
    EXPECT_TRUE(f.Panel32->visible());
    EXPECT_EQ(f.Panel8->color(), QColor(255, 0, 0));
    EXPECT_EQ(f.Button13->caption(), "材料選択");
    EXPECT_EQ(column(f.StringGrid5, Price, 4), (QStringList{"300", "100", "100", ""}));
    EXPECT_EQ(f.StringGrid7->cell(6, 1), "3");
    EXPECT_EQ(f.StringGrid5->rowCount(), 35);
    // Column 0 names the row of the same line in StringGrid1 (code order).
    for (int r = 1; r <= 3; ++r) {
        const int k = f.StringGrid5->cell(No, r).toInt();
        EXPECT_EQ(f.StringGrid1->rowCells(k).mid(1), f.StringGrid5->rowCells(r).mid(1)) << r;
    }
}

TEST(ItemView, NoCurrentItemWritesNoLineCount) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a"}});
    f.StringGrid1->setCell(Name, 5, "not a line"); // beyond st1count
    kit::current(f, "", 0);
    const QString header = f.StringGrid7->cell(6, 0);
    f.Button11->click();
    EXPECT_EQ(f.StringGrid7->cell(6, 0), header);
    EXPECT_EQ(f.StringGrid5->cell(Name, 1), "");
}

namespace {

// Per-item row r: left press, then right-click, then the chosen command.
void popupOnItemRow(kit::App &app, int r, const QString &item) {
    Form1->StringGrid5->userClick(Name, r);
    app.script.onPopup(item);
    Form1->StringGrid5->userClick(Name, r, ui::MouseButton::Right);
    app.processEvents();
}

} // namespace

TEST(ItemView, MovingTheThirdLineUpPassesOverOtherItemsLines) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(f, {{.item = "1.A", .name = "a1"},
                   {.item = "2.B", .name = "b1", .itemRow = 2},
                   {.item = "1.A", .name = "a2"},
                   {.item = "2.B", .name = "b2", .itemRow = 2},
                   {.item = "1.A", .name = "a3"}});
    kit::current(f, "1.A", 1);
    f.Button12->click();
    f.Button11->click();

    popupOnItemRow(app, 3, "N23");
    EXPECT_EQ(f.buttonsw, 0);
    EXPECT_EQ(column(f.StringGrid5, Name, 3), (QStringList{"a1", "a3", "a2"}));
    EXPECT_EQ(f.StringGrid5->row(), 2);
    f.offerWholeView(TForm1::WholeNext::Input);
    f.Button12->click();
    EXPECT_EQ(column(f.StringGrid1, Name, 5), (QStringList{"a1", "b1", "a3", "b2", "a2"}));

    // And down again.
    f.Button11->click();
    popupOnItemRow(app, 2, "N22");
    EXPECT_EQ(column(f.StringGrid5, Name, 3), (QStringList{"a1", "a2", "a3"}));
    EXPECT_EQ(f.StringGrid5->row(), 3);

    // Up from the first line beeps and moves nothing; rows without line do nothing.
    const int beeps = app.script.beeps;
    popupOnItemRow(app, 1, "N23");
    EXPECT_EQ(app.script.beeps, beeps + 1);
    popupOnItemRow(app, 8, "N23");
    popupOnItemRow(app, 8, "");
    EXPECT_FALSE(f.N3->enabled());
    f.N3->click();
    EXPECT_EQ(column(f.StringGrid5, Name, 3), (QStringList{"a1", "a2", "a3"}));
    EXPECT_EQ(f.st1count, 5);
}

TEST(ItemView, InsertingAMarkedLineBeforeTheChosenOne) {
    struct Case {
        int mark, choose;
        QStringList after;
    };
    const Case cases[] = {
        {5, 2, {"n1", "n5", "n2", "n3", "n4", "n6"}},
        {2, 5, {"n1", "n3", "n4", "n2", "n5", "n6"}},
        {4, 1, {"n4", "n1", "n2", "n3", "n5", "n6"}},
        {3, 3, {"n1", "n2", "n3", "n4", "n5", "n6"}},
    };
    for (const Case &c : cases) {
        kit::App app;
        TForm1 &f = *Form1;
        kit::items(f, {"1.A", "2.B"});
        std::vector<kit::Line> ls;
        for (int i = 1; i <= 6; ++i) {
            ls.push_back({.item = "1.A", .name = QString("n%1").arg(i)});
            if (i == 3) ls.push_back({.item = "2.B", .name = "other", .itemRow = 2});
        }
        kit::lines(f, ls);
        kit::current(f, "1.A", 1);
        f.Button12->click();
        f.Button11->click();

        popupOnItemRow(app, c.mark, "N37");
        EXPECT_EQ(f.olduy5, c.mark);
        f.StringGrid5->userClick(Name, c.choose);
        EXPECT_EQ(f.olduy5, 0);
        EXPECT_EQ(column(f.StringGrid5, Name, 6), c.after) << c.mark << " -> " << c.choose;
        EXPECT_EQ(f.uy5, c.choose);
        EXPECT_EQ(app.script.beeps, 0);
    }
}

TEST(ItemView, DeletingALineRebuildsTheView) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    kit::lines(
        f, {{.item = "2.B", .name = "b", .itemRow = 2}, {.item = "1.A", .name = "a1"}, {.item = "1.A", .name = "a2"}});
    kit::current(f, "1.A", 1);
    f.Button12->click();
    f.Button11->click();
    ASSERT_EQ(f.Label164->caption(), "Number of lines:3");
    popupOnItemRow(app, 1, "N3");
    EXPECT_EQ(f.st1count, 2);
    EXPECT_EQ(f.Label164->caption(), "Number of lines:2"); // the count shown follows
    EXPECT_EQ(column(f.StringGrid5, Name, 2), (QStringList{"a2", ""}));
    EXPECT_EQ(f.StringGrid7->cell(6, 1), "1");
    EXPECT_EQ(f.kidou, 1);
}

TEST(ItemView, CopyFromTheItemGrid) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A"});
    kit::lines(f, {{.item = "1.A", .name = "a", .qty = "2"}, {.item = "1.A", .name = "b", .qty = "3"}});
    kit::current(f, "1.A", 1);
    f.Button11->click();
    f.StringGrid5->userPress(ui::MouseButton::Left, Qty, 2);
    f.StringGrid5->userRelease(ui::MouseButton::Left, Name, 1);
    app.script.onPopup("N12");
    f.StringGrid5->userClick(Name, 1, ui::MouseButton::Right);
    app.processEvents();
    EXPECT_EQ(app.script.clipboard, "a\t\t\t2\r\nb\t\t\t3");
}

// ---------------------------------------------------------------------------
// 10,000 lines

TEST(LineViewsTiming, TenThousandLinesStayInteractive) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.A", "2.B"});
    std::vector<kit::Line> ls;
    ls.reserve(10000);
    for (int i = 0; i < 10000; ++i)
        ls.push_back({.item = i % 2 ? "1.A" : "2.B",
                      .name = QString("ＶＶＦケーブル %1").arg((i * 7919) % 10000),
                      .spec1 = "2.0-3C",
                      .C = QString::number(140 + i % 7),
                      .itemRow = i % 2 ? 1 : 2});
    kit::lines(f, ls);
    kit::current(f, "1.A", 1);
    // The best of three runs: the machine may be busy with other work.
    auto ms = [](auto &&fn) {
        qint64 best = 1 << 30;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            fn();
            best = std::min(best, t.elapsed());
        }
        return best;
    };
    const qint64 whole = ms([&] {
        f.offerWholeView(TForm1::WholeNext::Whole);
        f.Button12->click();
    });
    const qint64 input = ms([&] {
        f.offerWholeView(TForm1::WholeNext::Input);
        f.Button12->click();
    });
    const qint64 item = ms([&] { f.Button11->click(); });
    const qint64 sort = ms([&] { f.Button47->click(); });
    const qint64 sortInput = ms([&] { f.Button48->click(); });
    f.uy1 = 5000;
    const qint64 del = ms([&] { f.Button143->click(); });
    EXPECT_EQ(f.st1count, 9997);
    // Interactive is well under 100 ms on an idle machine; the bound leaves
    // room for a machine busy with other builds and still catches a quadratic
    // step (the benchmarks measure the time).
    for (qint64 t : {whole, input, item, sort, sortInput, del}) EXPECT_LT(t, 5000);
}
