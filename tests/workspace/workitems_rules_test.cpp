// The rules of the work-item hierarchy, called directly.

#include "platform/numbers.h"
#include "kit/model/builders.h"
#include "model/workitems.h"

#include <gtest/gtest.h>

using namespace workitems;

namespace {

// A store of `rows` grid rows (row 0 headers) with the given levels and plain
// names in rows 1 ...
Rows store(const std::vector<std::pair<QString, QString>> &items, int rows = 30) {
    Rows g(static_cast<size_t>(rows));
    for (auto &r : g)
        for (int c = 0; c < WorkItem::Columns; ++c) r << QString();
    g[0] = WorkItem::headers();
    for (size_t i = 0; i < items.size(); ++i) {
        QStringList &r = g[i + 1];
        r[WorkItem::Level] = items[i].first;
        r[WorkItem::PlainName] = items[i].second;
        const int L = items[i].first.toInt();
        if (L >= 1 && L <= 4) r[L] = items[i].second;
    }
    return g;
}

QStringList column(const Rows &g, int col, int from, int to) {
    QStringList out;
    for (int r = from; r <= to; ++r) out << cellAt(g, col, r);
    return out;
}

// The passes compute a change; here it is written into the stores as the
// document's writer writes it (also what a pass computed before it threw).
namespace inPlace {
using kit::write;
template <typename Pass>
void writeOrStop(Rows &items, Pass pass) {
    est::Change c;
    try {
        pass(c);
    } catch (...) {
        write(nullptr, &items, c);
        throw;
    }
    write(nullptr, &items, c);
}
void numberItems(Rows &g, int rowCount, Slots *before = nullptr) {
    writeOrStop(g, [&](est::Change &c) { workitems::numberItems(g, rowCount, c, before); });
}
void levelPass(Rows &g, int rowCount) {
    writeOrStop(g, [&](est::Change &c) { workitems::levelPass(g, rowCount, c); });
}
void recordNames(Rows &g, int treeCount, Slots &old) { write(nullptr, &g, workitems::recordNames(g, treeCount, old)); }
void renumberCodes(Rows &g, int treeCount) { write(nullptr, &g, workitems::renumberCodes(g, treeCount)); }
void namesByCode(Rows &lines, int count, const Rows &g, int treeCount) {
    write(&lines, nullptr, workitems::namesByCode(lines, count, g, treeCount));
}
void codesByName(Rows &lines, int lineRows, const Rows &g, int treeCount) {
    write(&lines, nullptr, workitems::codesByName(lines, lineRows, g, treeCount));
}
void rowsByName(Rows &lines, int count, const Rows &g, int rowCount) {
    write(&lines, nullptr, workitems::rowsByName(lines, count, g, rowCount));
}
} // namespace inPlace

Rows lineStore(int rows = 10) {
    Rows g(static_cast<size_t>(rows));
    for (auto &r : g)
        for (int c = 0; c < 46; ++c) r << QString();
    return g;
}

} // namespace

TEST(WorkItemRecord, HeadersAndNewItem) {
    const QStringList h = WorkItem::headers();
    ASSERT_EQ(h.size(), 21);
    EXPECT_EQ(h[0], "No.");
    EXPECT_EQ(h[5], "項目名");
    EXPECT_EQ(h[17], "書換え前の項目名仮置き場");
    const QStringList n = WorkItem::newItem("電灯設備工事", 3);
    ASSERT_EQ(n.size(), 21);
    EXPECT_EQ(n[0], "1");
    EXPECT_EQ(n[1], "電灯設備工事");
    EXPECT_EQ(n[7], "電灯設備工事");
    for (int c = 8; c <= 15; ++c) EXPECT_EQ(n[c], "100") << c;
    EXPECT_EQ(n[16], "1");
    EXPECT_EQ(n[18], "3");
    EXPECT_EQ(n[5], "");
    EXPECT_EQ(n[19], "");
}

TEST(WorkItemNumbering, FourLevelsAndLevelColumns) {
    Rows g = store({{"1", "a"}, {"2", "b"}, {"2", "c"}, {"3", "d"}, {"1", "e"}, {"2", "f"}, {"4", "g"}});
    Slots before;
    before[0] = "x";
    inPlace::numberItems(g, 30, &before);
    EXPECT_EQ(column(g, WorkItem::Name, 1, 7),
              (QStringList{"1.a", "1-1.b", "1-2.c", "1-2-1.d", "2.e", "2-1.f", "2-1-0-1.g"}));
    // Each name also stands in the column of its level, and only there.
    EXPECT_EQ(cellAt(g, 1, 5), "2.e");
    EXPECT_EQ(cellAt(g, 2, 6), "2-1.f");
    EXPECT_EQ(cellAt(g, 3, 4), "1-2-1.d");
    EXPECT_EQ(cellAt(g, 4, 7), "2-1-0-1.g");
    EXPECT_EQ(before[0], ""); // the slot took the name before the numbering
}

TEST(WorkItemNumbering, DeeperFirstRowAndSkippedRows) {
    Rows g = store({{"2", "a"}, {"", ""}, {"3", "b"}, {"1", "c"}});
    inPlace::numberItems(g, 30);
    EXPECT_EQ(cellAt(g, WorkItem::Name, 1), "0-1.a");
    EXPECT_EQ(cellAt(g, WorkItem::Name, 2), "");
    EXPECT_EQ(cellAt(g, WorkItem::Name, 3), "0-1-1.b");
    EXPECT_EQ(cellAt(g, WorkItem::Name, 4), "1.c");
    // The tree shows the deeper first row as a top node.
    EXPECT_EQ(treeDepths(g, 1), (std::vector<int>{0}));
}

TEST(WorkItemNumbering, DamagedLevelIsAConversionError) {
    Rows g = store({{"1", "a"}, {"x", "b"}});
    EXPECT_THROW(inPlace::numberItems(g, 30), txt::ConvertError);
    EXPECT_EQ(cellAt(g, WorkItem::Name, 1), "1.a"); // what was done stays
}

TEST(WorkItemNumbering, NoRowBeyondTheCapacity) {
    std::vector<std::pair<QString, QString>> items(301, {"1", "x"});
    Rows g = store(items, 303);
    Slots before;
    inPlace::numberItems(g, 303, &before);
    EXPECT_EQ(cellAt(g, WorkItem::Name, 300), "300.x");
    EXPECT_EQ(cellAt(g, WorkItem::Name, 301), "");
}

TEST(WorkItemFinalCheck, LevelPassCases) {
    struct Case {
        std::vector<QString> levels;
        std::vector<QString> counts;
        std::vector<QString> want;
    } cases[] = {
        {{"1", "3"}, {"", ""}, {"1", "1"}},
        {{"1", "2", "4"}, {"", "", ""}, {"1", "2", "2"}},
        {{"1", "2"}, {"3", "2"}, {"1", "1"}}, // both with lines: siblings
        {{"1", "2"}, {"3", ""}, {"1", "2"}},  // only the parent has lines
        {{"1", "2"}, {"", "2"}, {"1", "2"}},  // only the child has lines
        {{"1", "2"}, {" ", "2"}, {"1", "2"}}, // a blank count is emptied first
        {{"2", "4", "1"}, {"", "", ""}, {"2", "2", "1"}},
        {{"1", "2", "3", "4", "1"}, {"", "", "", "", ""}, {"1", "2", "3", "4", "1"}},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<QString, QString>> items;
        for (size_t i = 0; i < c.levels.size(); ++i) items.push_back({c.levels[i], QString("n%1").arg(i)});
        Rows g = store(items);
        for (size_t i = 0; i < c.counts.size(); ++i) g[i + 1][WorkItem::LineCount] = c.counts[i];
        inPlace::levelPass(g, 30);
        for (size_t i = 0; i < c.want.size(); ++i) {
            const int r = int(i) + 1;
            EXPECT_EQ(cellAt(g, 0, r), c.want[i]) << "case " << c.levels.size() << " row " << r;
            // The name moved with the level and left no copy behind.
            const int L = c.want[i].toInt();
            for (int col = 1; col <= 4; ++col)
                EXPECT_EQ(cellAt(g, col, r), col == L ? QString("n%1").arg(i) : QString()) << r << ":" << col;
        }
    }
}

TEST(WorkItemFinalCheck, BlankLineCountEmptiedOnParentChildPair) {
    Rows g = store({{"1", "a"}, {"2", "b"}, {"2", "c"}});
    g[1][WorkItem::LineCount] = " ";
    g[2][WorkItem::LineCount] = " ";
    g[3][WorkItem::LineCount] = " ";
    inPlace::levelPass(g, 30);
    EXPECT_EQ(cellAt(g, 6, 1), "");
    EXPECT_EQ(cellAt(g, 6, 2), "");
    EXPECT_EQ(cellAt(g, 6, 3), " "); // rows 2 and 3 are siblings, no pair
}

TEST(WorkItemLinks, NamesByCodeAndRelabelStopsAtFirstMatch) {
    Rows g = store({{"1", "a"}, {"1", "a"}});
    inPlace::numberItems(g, 30);
    inPlace::renumberCodes(g, 2);
    Slots old;
    inPlace::recordNames(g, 2, old);
    EXPECT_EQ(cellAt(g, WorkItem::PreviousName, 2), "2.a");
    // Swap the two rows, as a move does, and renumber.
    std::swap(g[1], g[2]);
    Slots before;
    inPlace::recordNames(g, 2, old);
    inPlace::numberItems(g, 30, &before);
    Rows lines = lineStore();
    lines[1][1] = "2.a";
    lines[1][40] = "2"; // a line of the moved item
    lines[2][1] = "1.a";
    lines[2][40] = "1";
    lines[3][1] = "9.z";
    lines[3][40] = "9"; // no such item: unchanged
    inPlace::namesByCode(lines, 3, g, 2);
    EXPECT_EQ(lines[1][1], "1.a");
    EXPECT_EQ(lines[2][1], "2.a");
    EXPECT_EQ(lines[3][1], "9.z");
    // The label showed the moved item ("2.a"): it follows it to "1.a" and
    // does not hop back to the other item that is now called "2.a".
    EXPECT_EQ(relabel("2.a", g, 2, old), "1.a");
    EXPECT_EQ(relabel("全体表示中(コード順)", g, 2, old), "全体表示中(コード順)");
}

TEST(WorkItemLinks, CodesAndRowsByName) {
    Rows g = store({{"1", "a"}, {"2", "b"}, {"1", "c"}});
    inPlace::numberItems(g, 30);
    g[1][WorkItem::Code] = "7";
    inPlace::renumberCodes(g, 3);
    EXPECT_EQ(column(g, WorkItem::Code, 1, 3), (QStringList{"1", "2", "3"}));
    Rows lines = lineStore();
    lines[1][1] = "2.c";
    lines[2][1] = "1-1.b";
    lines[3][1] = ""; // a line without item takes nothing
    lines[4][1] = "9.x";
    lines[4][40] = "5";
    lines[4][44] = "5";
    inPlace::codesByName(lines, 10, g, 3);
    inPlace::rowsByName(lines, 4, g, 30);
    EXPECT_EQ(lines[1][40], "3");
    EXPECT_EQ(lines[1][44], "3");
    EXPECT_EQ(lines[2][40], "2");
    EXPECT_EQ(lines[2][44], "2");
    EXPECT_EQ(lines[3][40], "");
    EXPECT_EQ(lines[3][44], "");
    EXPECT_EQ(lines[4][40], "5");
    EXPECT_EQ(lines[4][44], "5");
}

TEST(WorkItemLinks, RowsByNameLastMatchWins) {
    Rows g = store({{"1", "a"}, {"1", "b"}});
    g[1][1] = "1.a";
    g[2][3] = "1.a"; // a stray copy in another level column of a later row
    Rows lines = lineStore();
    lines[1][1] = "1.a";
    inPlace::rowsByName(lines, 1, g, 30);
    EXPECT_EQ(lines[1][44], "2");
}

// Runs of lines of one item, an empty name between them, a name no item has
// and an item met again later: each line gets the row of its own name.
TEST(WorkItemLinks, RowsByNameInRunsOfOneItem) {
    Rows g = store({{"1", "a"}, {"2", "b"}, {"1", "c"}});
    inPlace::numberItems(g, 30);
    Rows lines = lineStore(12);
    const QStringList names = {"2.c", "2.c", "1-1.b", "", "1-1.b", "9.x", "9.x", "2.c", " ", "2.c"};
    for (int i = 0; i < names.size(); ++i) {
        lines[size_t(i) + 1][1] = names[i];
        lines[size_t(i) + 1][44] = "0";
    }
    inPlace::rowsByName(lines, int(names.size()), g, 30);
    QStringList rows;
    for (int i = 1; i <= names.size(); ++i) rows << lines[size_t(i)][44];
    EXPECT_EQ(rows, (QStringList{"3", "3", "2", "0", "2", "0", "0", "3", "0", "3"}));
}

TEST(WorkItemTree, DepthsFollowLevels) {
    Rows g = store({{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"1", "e"}, {"3", "f"}});
    // "f" has no level-2 parent in its own group: a top node, not a child of "b".
    EXPECT_EQ(treeDepths(g, 6), (std::vector<int>{0, 1, 2, 3, 0, 0}));
}
