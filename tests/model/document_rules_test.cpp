// The document's one writer: a change lands in the order the views rely on.

#include "kit/model/builders.h"
#include "model/document.h"
#include "model/line.h"
#include "model/workitems.h"

#include <gtest/gtest.h>

namespace {

// A document of `n` lines named "L1".."Ln" under one work item, with the
// empty row the views keep after the last line.
est::Document lines(int n) {
    return kit::DocumentBuilder()
        .lines(n, [](kit::LineBuilder &l, int r) { l.name(QStringLiteral("L%1").arg(r)); })
        .spareLines(1)
        .item(kit::ItemBuilder())
        .spareItems(1)
        .build();
}

QStringList names(const est::Document &d) {
    QStringList out;
    for (size_t r = 1; r < d.lines.size(); ++r) out << d.lines[r][line::Name];
    return out;
}

TEST(DocumentApply, DeletionsGoFirstThenRowsCellsAndTheCount) {
    est::Document d = lines(3);
    est::Change c;
    c.removedLines = {1};                 // L2 and L3 move up
    c.lineRow(3, QStringList{"3", "", "", "", "", "", "", "L4"});
    c.line(line::Name, 1, "L2*");         // the line that moved into row 1
    c.lineCount = 3;
    const est::Applied done = est::apply(d, c);
    EXPECT_EQ(names(d), (QStringList{"L2*", "L3", "L4", ""}));
    EXPECT_EQ(d.lineCount, 3);
    EXPECT_TRUE(done.lines);
    EXPECT_TRUE(done.lineCount);
    EXPECT_FALSE(done.items);
    // A whole row is replaced in full: the cells it does not name are emptied.
    for (int col = line::Name + 1; col < line::ColumnCount; ++col) EXPECT_EQ(d.lines[3][col], "");
}

TEST(DocumentApply, StoresGrowToTheirWidthAndIgnoreCellsOutsideThem) {
    est::Document d = lines(1);
    est::Change c;
    c.line(line::Price, 6, "800");          // past the store: it grows
    c.line(line::ColumnCount, 1, "lost");   // past the width
    c.line(line::Name, 0, "header");        // the header row is not a line
    c.item(WorkItem::PlainName, 5, "幹線");  // past the items
    est::apply(d, c);
    ASSERT_EQ(d.lines.size(), 7u);
    for (const QStringList &r : d.lines) EXPECT_EQ(r.size(), line::ColumnCount);
    EXPECT_EQ(d.lines[6][line::Price], "800");
    EXPECT_EQ(d.lines[0][line::Name], "");
    ASSERT_EQ(d.items.size(), 6u);
    EXPECT_EQ(d.items[5].size(), WorkItem::Columns);
    EXPECT_EQ(d.items[5][WorkItem::PlainName], "幹線");
}

TEST(DocumentApply, TheLineStoreTakesTheRowCountGiven) {
    est::Document d = lines(4);
    est::Change c;
    c.lineGridRows = 3;
    est::apply(d, c);
    EXPECT_EQ(names(d), (QStringList{"L1", "L2"}));
    c.lineGridRows = 5;
    est::apply(d, c);
    EXPECT_EQ(names(d), (QStringList{"L1", "L2", "", ""}));
}

TEST(DocumentApply, TheKeypadPathLeavesTheLineCellsToItsCaller) {
    est::Document d = lines(2);
    est::Change c;
    c.recalc = est::Recalc::EachCell;
    c.line(line::Name, 2, "typed");
    est::apply(d, c, est::LineCells::LeaveToCaller);
    EXPECT_EQ(d.lines[2][line::Name], "L2");
    est::apply(d, c);
    EXPECT_EQ(d.lines[2][line::Name], "typed");
}

} // namespace
