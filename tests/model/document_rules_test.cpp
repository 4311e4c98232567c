// The document's one writer: a change lands in the order the views rely on.

#include "kit/model/builders.h"
#include "model/document.h"
#include "model/line.h"
#include "model/workitems.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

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
    // Starts at 1 because row 0 holds the titles. Spare rows appear as "", so a comparison with
    // this list also checks the number of rows in the store: lines(2) gives L1, L2 and "".
    for (size_t r = 1; r < d.lines().size(); ++r) out << d.lines()[r][line::Name];
    return out;
}

// A document of lines L1..L4 (one spare row) and work items I1..I3 (one spare row).
est::Document linesAndItems() {
    kit::DocumentBuilder b;
    b.lines(4, [](kit::LineBuilder &l, int r) { l.name(QStringLiteral("L%1").arg(r)); }).spareLines(1);
    // The items are named by their number as the lines are, so an expected list shows which row
    // went where.
    for (int k = 1; k <= 3; ++k) b.item(kit::ItemBuilder().level("1").plainName(QStringLiteral("I%1").arg(k)));
    return b.spareItems(1).build();
}

QStringList itemNames(const est::Document &d) {
    QStringList out;
    for (size_t r = 1; r < d.items().size(); ++r) out << d.items()[r][WorkItem::PlainName];
    return out;
}

TEST(DocumentApply, DeletionsGoFirstThenRowsCellsAndTheCount) {
    est::Document d = lines(3);
    est::Change c;
    // The rows go from L1, L2, L3, "" to L2, L3, "", "". Then L4 is written into row 3 and L2*
    // over L2 in row 1. Were the cell written before the deletion, it would change L1 and vanish
    // with it.
    c.removedLines = {1};                 // L2 and L3 move up
    // The name is column 7, so seven cells stand before it. The list ends there, and the columns
    // after it have to come out empty.
    c.lineRow(3, QStringList{"3", "", "", "", "", "", "", "L4"});
    c.line(line::Name, 1, "L2*");         // the line that moved into row 1
    // The count is a field of its own, and a deletion does not lower it. Here one line goes and
    // one comes, so it stays at 3.
    c.lineCount = 3;
    const est::Applied done = est::apply(d, c);
    EXPECT_EQ(names(d), (QStringList{"L2*", "L3", "L4", ""}));
    EXPECT_EQ(d.lineCount(), 3);
    EXPECT_TRUE(done.lines);
    EXPECT_TRUE(done.lineCount);
    EXPECT_FALSE(done.items);
    // A whole row is replaced in full: the cells it does not name are emptied.
    for (int col = line::Name + 1; col < line::ColumnCount; ++col) EXPECT_EQ(d.lines()[3][col], "");
}

TEST(DocumentApply, StoresGrowToTheirWidthAndIgnoreCellsOutsideThem) {
    est::Document d = lines(1);
    est::Change c;
    // The store has rows 0 to 2 (titles, L1 and the spare row). Writing row 6 makes it seven rows
    // long.
    c.line(line::Price, 6, "800");          // past the store: it grows
    c.line(line::ColumnCount, 1, "lost");   // past the width
    c.line(line::Name, 0, "header");        // the header row is not a line
    c.item(WorkItem::PlainName, 5, "幹線");  // past the items
    est::apply(d, c);
    ASSERT_EQ(d.lines().size(), 7u);
    // The rows added in between, which no cell names, must have the full width too, as readers
    // index columns without asking for the size.
    for (const QStringList &r : d.lines()) EXPECT_EQ(r.size(), line::ColumnCount);
    EXPECT_EQ(d.lines()[6][line::Price], "800");
    EXPECT_EQ(d.lines()[0][line::Name], "");
    ASSERT_EQ(d.items().size(), 6u);
    EXPECT_EQ(d.items()[5].size(), WorkItem::Columns);
    EXPECT_EQ(d.items()[5][WorkItem::PlainName], "幹線");
}

TEST(DocumentApply, TheLineStoreTakesTheRowCountGiven) {
    est::Document d = lines(4);
    est::Change c;
    // The row count includes the title row: 3 keeps the titles, L1 and L2.
    c.lineGridRows = 3;
    est::apply(d, c);
    EXPECT_EQ(names(d), (QStringList{"L1", "L2"}));
    // Growing again adds empty rows; L3 and L4, cut off before, do not come back.
    c.lineGridRows = 5;
    est::apply(d, c);
    EXPECT_EQ(names(d), (QStringList{"L1", "L2", "", ""}));
}

// The orders, titles, work-item rows and counts a change may carry, each
// written in its place in the order of apply().
TEST(DocumentApply, OrdersRowsAndCountsOfLinesAndItems) {
    // A case fills a change and states the names, counts and flags expected afterwards. The flags
    // are what apply() reports, which is not the same as whether rows differ: an order that moves
    // nothing still reports the lines as changed, while a new row count with new titles does not.
    struct Case {
        const char *what;
        std::function<void(est::Change &)> make;
        QStringList lines;
        QStringList items;
        int lineCount = 4, itemCount = 3;
        bool linesChanged = false, itemsChanged = false;
    };
    // The last "" is the spare row. Orders and deletions keep the number of rows, so lists changed
    // by them have the same length as these.
    const QStringList asBuilt = {"L1", "L2", "L3", "L4", ""};
    const QStringList itemsAsBuilt = {"I1", "I2", "I3", ""};
    // An order lists old rows by new place: {3, 1, 4, 2} puts L3 into row 1, L1 into row 2, L4
    // into row 3 and L2 into row 4. Rows beyond a shorter order stay where they are. An order with
    // a repeated row, a row outside the store or too many entries is dropped whole, not followed
    // up to the bad entry.
    const Case cases[] = {
        {"lines in a new order", [](est::Change &c) { c.lineOrder = {3, 1, 4, 2}; },
         {"L3", "L1", "L4", "L2", ""}, itemsAsBuilt, 4, 3, true, false},
        {"the order of the first rows only", [](est::Change &c) { c.lineOrder = {2, 1}; },
         {"L2", "L1", "L3", "L4", ""}, itemsAsBuilt, 4, 3, true, false},
        {"cells after the order go to the rows it leaves",
         [](est::Change &c) { c.lineOrder = {2, 1}; c.line(line::Name, 1, "L2*"); },
         {"L2*", "L1", "L3", "L4", ""}, itemsAsBuilt, 4, 3, true, false},
        {"an order that repeats a row moves nothing", [](est::Change &c) { c.lineOrder = {1, 1, 2}; },
         asBuilt, itemsAsBuilt, 4, 3, true, false},
        {"an order past the rows moves nothing", [](est::Change &c) { c.lineOrder = {2, 7, 1}; },
         asBuilt, itemsAsBuilt, 4, 3, true, false},
        {"an order of more rows than the store moves nothing",
         [](est::Change &c) { c.lineOrder = {1, 2, 3, 4, 5, 6}; }, asBuilt, itemsAsBuilt, 4, 3, true, false},
        {"the titles after the row count", [](est::Change &c) {
             // Two rows leave the titles and L1. The titles go to row 0, which names() skips, so
             // only L1 is expected.
             c.lineGridRows = 2;
             c.lineTitles = QStringList{"No.", "", "", "", "", "", "", "品名"};
         },
         {"L1"}, itemsAsBuilt, 4, 3, false, false},
        {"an item deleted: the rows below move up", [](est::Change &c) {
             // The store keeps its rows, so a deletion leaves an empty one at the end. In the next
             // case the rows are taken in the order given: 3 leaves I1 and I2, then 1 leaves I2.
             c.removedItems = {1};
             c.itemCount = 2;
         },
         asBuilt, {"I2", "I3", "", ""}, 4, 2, false, true},
        {"two items deleted one after the other", [](est::Change &c) { c.removedItems = {3, 1}; },
         asBuilt, {"I2", "", "", ""}, 4, 3, false, true},
        {"an item row the store does not hold deletes nothing", [](est::Change &c) { c.removedItems = {9}; },
         asBuilt, itemsAsBuilt, 4, 3, false, true},
        {"items in a new order, then a whole row and a cell", [](est::Change &c) {
             // The order gives I2, I1, I3; the whole row turns I3 into I9, and the cell turns the
             // I2 now in row 1 into I2*. Applied before the order, the cell would have landed on
             // I1.
             c.itemOrder = {2, 1};
             c.itemRow(3, kit::ItemBuilder().plainName("I9"));
             c.item(WorkItem::PlainName, 1, "I2*");
         },
         asBuilt, {"I2*", "I1", "I9", ""}, 4, 3, false, true},
        {"an item added past the store, with its count and rows", [](est::Change &c) {
             // Row 5 lies past rows 0 to 4, so the store grows to six rows, and the row count of 7
             // then adds one more. Row 4 remains the old spare row, which is why "" stands between
             // I3 and I4.
             c.itemRow(5, kit::ItemBuilder().plainName("I4"));
             c.itemCount = 4;
             c.itemGridRows = 7;
         },
         asBuilt, {"I1", "I2", "I3", "", "I4", ""}, 4, 4, false, true},
        {"the item rows cut", [](est::Change &c) { c.itemGridRows = 2; }, asBuilt, {"I1"}, 4, 3, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from a fresh document, so the cases do not depend on their order.
        est::Document d = linesAndItems();
        est::Change c;
        k.make(c);
        const est::Applied done = est::apply(d, c);
        EXPECT_EQ(names(d), k.lines);
        EXPECT_EQ(itemNames(d), k.items);
        EXPECT_EQ(d.lineCount(), k.lineCount);
        EXPECT_EQ(d.itemCount(), k.itemCount);
        EXPECT_EQ(done.lines, k.linesChanged);
        EXPECT_EQ(done.items, k.itemsChanged);
        // Checked after each case, whatever it changed: rows that were moved, added or emptied all
        // keep the full width.
        for (const QStringList &r : d.lines()) EXPECT_EQ(r.size(), line::ColumnCount);
        for (const QStringList &r : d.items()) EXPECT_EQ(r.size(), WorkItem::Columns);
    }
}

TEST(DocumentApply, OrdersMoveRowsAndTitlesReplaceRowZero) {
    est::Document d = linesAndItems();
    // The address of a row's cells serves as its identity. A row that is moved takes its cell
    // array along, while one copied cell by cell would get a new address. constData() is used
    // because it does not detach the shared list.
    const QString *third = d.lines()[3].constData();
    const QString *firstItem = d.items()[1].constData();
    est::Change c;
    // Old row 3 comes to row 1, and with the item order below it old item 1 comes to row 2; the
    // two addresses are looked for there.
    c.lineOrder = {3, 2, 1};
    c.itemOrder = {2, 1};
    c.lineTitles = QStringList{"No."};
    c.itemTitles = WorkItem::headers();
    est::apply(d, c);
    EXPECT_EQ(d.items()[0], WorkItem::headers());
    // The rows moved, their cells were not copied.
    EXPECT_EQ(d.lines()[1].constData(), third);
    EXPECT_EQ(d.items()[2].constData(), firstItem);
    // The whole title row is replaced: the cells it does not name are emptied.
    EXPECT_EQ(d.lines()[0][line::No], "No.");
    EXPECT_EQ(d.lines()[0].size(), line::ColumnCount);
    for (int col = 1; col < line::ColumnCount; ++col) EXPECT_EQ(d.lines()[0][col], "");
}

TEST(DocumentReplace, TheLoadedDocumentMovesInWhole) {
    est::Document d = linesAndItems();
    // What the file's header set before the lines came.
    {
        // Sets a number, a flag and condition rows before the load, so that there is something the
        // load could wrongly clear.
        est::Change header;
        header.set(est::SettingField::roumutanka, 21000).set(est::SettingField::copperManual, 1);
        header.conditionRows = 2;
        header.conditionTitles = QStringList{"", "No.", "条件"};
        // The column comes first, then the row: the second text goes to column 2 of row 1 and is
        // read back as conditions()[1][2]. With two condition rows, row 1 is the one below the
        // titles.
        header.condition(1, 1, "○").condition(2, 1, "夜間作業");
        est::apply(d, header);
    }
    // Built without spare rows, unlike the document it replaces. The names read back therefore end
    // at N2, and a row left over from the old store would show.
    est::Document loaded = kit::DocumentBuilder()
                               .lines(2, [](kit::LineBuilder &l, int r) { l.name(QStringLiteral("N%1").arg(r)); })
                               .item(kit::ItemBuilder().plainName("J1"))
                               .build();
    // Taken before the move, since loaded may not be read for its rows afterwards.
    const QString *line2 = loaded.lines()[2].constData();
    est::replace(d, std::move(loaded));
    EXPECT_EQ(names(d), (QStringList{"N1", "N2"}));
    EXPECT_EQ(itemNames(d), (QStringList{"J1"}));
    EXPECT_EQ(d.lineCount(), 2);
    EXPECT_EQ(d.itemCount(), 1);
    EXPECT_EQ(d.lines()[2].constData(), line2); // moved, not copied
    // The settings and the conditions are not the load's change to replace.
    EXPECT_EQ(d.settings().roumutanka, 21000);
    EXPECT_TRUE(d.settings().copperManual);
    ASSERT_EQ(d.conditions().size(), 2u);
    EXPECT_EQ(d.conditions()[1][2], "夜間作業");
}

TEST(DocumentApply, SettingsTakeTheirWritesInOrder) {
    using F = est::SettingField;
    // The writes go through apply(), while expect sets the same values directly on a copy of the
    // settings. The two ways must end in equal settings.
    struct Case {
        const char *what;
        std::vector<est::SettingWrite> writes;
        std::function<void(est::Settings &)> expect;
    };
    // The cases cover fields of different types, written through one kind of value: numbers, a
    // text and a flag, where 0 turns the flag off. extraFactor(i) names element i of sonota, so
    // the four writes give {80, 90, 70, 60}.
    const Case cases[] = {
        {"labour price", {{F::roumutanka, 21000}}, [](est::Settings &s) { s.roumutanka = 21000; }},
        {"rates", {{F::zatuzaihi, 2.5}, {F::genbazatupiritu, 7}, {F::syokeihiritu, 10}},
         [](est::Settings &s) {
             s.zatuzaihi = 2.5;
             s.genbazatupiritu = 7;
             s.syokeihiritu = 10;
         }},
        {"the last write of a field wins", {{F::zatuzaihi, 2}, {F::zatuzaihi, 3.5}},
         [](est::Settings &s) { s.zatuzaihi = 3.5; }},
        {"each extra row its factor",
         {{est::extraFactor(0), 80}, {est::extraFactor(1), 90}, {est::extraFactor(2), 70}, {est::extraFactor(3), 60}},
         [](est::Settings &s) { s.sonota = {80, 90, 70, 60}; }},
        {"copper factor and format number", {{F::Curitu, 1.15}, {F::verj, 4.2}},
         [](est::Settings &s) {
             s.Curitu = 1.15;
             s.verj = 4.2;
         }},
        {"invoice rounding", {{F::seikyu5, 1}}, [](est::Settings &s) { s.seikyu5 = 1; }},
        {"era name", {{F::gengou, QStringLiteral("令和")}}, [](est::Settings &s) { s.gengou = "令和"; }},
        {"copper by hand off", {{F::copperManual, 0}}, [](est::Settings &s) { s.copperManual = false; }},
    };
    for (const Case &c : cases) {
        est::Document d = lines(2);
        // The start values differ from those the cases write to the same fields, such as 20000
        // against 21000 or a factor of 100 against 80. A write that did not land would otherwise
        // pass unseen.
        kit::write(d, {},
                   {{F::roumutanka, 20000},
                    {est::extraFactor(0), 100},
                    {est::extraFactor(1), 100},
                    {est::extraFactor(2), 100},
                    {est::extraFactor(3), 100},
                    {F::gengou, QStringLiteral("平成")},
                    {F::copperManual, 1}});
        // Starts from the document's own settings, so the comparison of the whole struct also
        // finds a write that changed some other field.
        est::Settings want = d.settings();
        c.expect(want);
        // A copy, not a reference, because it is compared after the document has been written.
        const std::vector<uint64_t> revisions = d.lineRevisions();
        est::Change change;
        change.settings = c.writes;
        const est::Applied done = est::apply(d, change);
        EXPECT_TRUE(d.settings() == want) << c.what;
        // A setting is no line: no line takes a new revision.
        EXPECT_EQ(d.lineRevisions(), revisions) << c.what;
        EXPECT_FALSE(done.lines) << c.what;
    }
}

TEST(DocumentApply, TheKeypadPathLeavesTheLineCellsToItsCaller) {
    est::Document d = lines(2);
    est::Change c;
    c.line(line::Name, 2, "typed");
    // With LeaveToCaller the line cell in the change is not written, so row 2 keeps L2. The same
    // change applied with the default then writes it, which shows that the mode made the
    // difference.
    est::apply(d, c, est::LineCells::LeaveToCaller);
    EXPECT_EQ(d.lines()[2][line::Name], "L2");
    est::apply(d, c);
    EXPECT_EQ(d.lines()[2][line::Name], "typed");
}

// ---------------------------------------------------------------------------
// Revisions

// Whether the revisions are one a row, and no two rows share one.
void expectDistinctRevisions(const est::Document &d) {
    // An ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_EQ(d.lineRevisions().size(), d.lines().size());
    std::vector<uint64_t> revs = d.lineRevisions();
    // Sorting brings equal revisions next to each other, where adjacent_find sees them. It works
    // on a copy, so the row order in the document is untouched. Zero is refused below, as no row
    // may have it.
    std::sort(revs.begin(), revs.end());
    EXPECT_EQ(std::adjacent_find(revs.begin(), revs.end()), revs.end()) << "two rows share a revision";
    EXPECT_EQ(std::count(revs.begin(), revs.end(), uint64_t(0)), 0);
}

// What each written row's revision becomes: row r keeps the revision row
// `kept[r]` had before (the line moved with it), or takes a new one (-1).
TEST(DocumentRevisions, EveryWriteOfALineRenewsItsRowAndMovesKeepThem) {
    // Row numbers start at 0, so -1 cannot be mistaken for a row whose revision was kept.
    constexpr int New = -1;
    struct Case {
        const char *what;
        std::function<void(est::Change &)> make;
        // {0, 3, 1, 4, 2, 5} means that row 1 now has the revision row 3 had before, row 2 that of
        // row 1, and so on. The length is the number of rows expected in the store.
        std::vector<int> kept; // by row of the result
    };
    // Four lines and a spare row: rows 0..5.
    const Case cases[] = {
        {"a cell that takes another text", [](est::Change &c) { c.line(line::Name, 2, "L2*"); }, {0, 1, New, 3, 4, 5}},
        {"a cell given the text it holds", [](est::Change &c) { c.line(line::Name, 2, "L2"); }, {0, 1, 2, 3, 4, 5}},
        {"a whole row", [](est::Change &c) { c.lineRow(3, QStringList{"3"}); }, {0, 1, 2, New, 4, 5}},
        {"lines in a new order", [](est::Change &c) { c.lineOrder = {3, 1, 4, 2}; }, {0, 3, 1, 4, 2, 5}},
        {"an order, then a cell of a line it moved",
         [](est::Change &c) {
             // L2 moves to row 1 and is then written, so row 1 is new. L1 moves to row 2 untouched
             // and keeps the revision it had in row 1.
             c.lineOrder = {2, 1};
             c.line(line::Name, 1, "L2*");
         },
         {0, New, 1, 3, 4, 5}},
        {"an order that repeats a row", [](est::Change &c) { c.lineOrder = {1, 1, 2}; }, {0, 1, 2, 3, 4, 5}},
        {"a line deleted: the cells below move up", [](est::Change &c) { c.removedLines = {2}; },
         {0, 1, New, New, New, New}},
        {"a line the lines do not hold deleted", [](est::Change &c) { c.removedLines = {7}; }, {0, 1, 2, 3, 4, 5}},
        {"the title row", [](est::Change &c) { c.lineTitles = QStringList{"No."}; }, {New, 1, 2, 3, 4, 5}},
        {"the rows cut", [](est::Change &c) { c.lineGridRows = 3; }, {0, 1, 2}},
        {"rows added", [](est::Change &c) { c.lineGridRows = 8; }, {0, 1, 2, 3, 4, 5, New, New}},
        {"a cell past the store", [](est::Change &c) { c.line(line::Price, 7, "800"); }, {0, 1, 2, 3, 4, 5, New, New}},
        {"the line count alone", [](est::Change &c) { c.lineCount = 2; }, {0, 1, 2, 3, 4, 5}},
        {"a work item's cell", [](est::Change &c) { c.item(WorkItem::PlainName, 1, "I1*"); }, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        est::Document d = lines(4);
        expectDistinctRevisions(d);
        const std::vector<uint64_t> before = d.lineRevisions();
        // Revisions only grow, so a new one is recognised by being above the highest from before.
        // Merely differing from the row's old value would not do, as a moved row differs too.
        const uint64_t newest = *std::max_element(before.begin(), before.end());
        est::Change c;
        k.make(c);
        est::apply(d, c);
        ASSERT_EQ(d.lineRevisions().size(), k.kept.size());
        // A deletion and an order differ here. An order moves whole rows with their revisions; a
        // deletion moves the cells up through the rows, so the deleted row and those below it down
        // to the spare row count as written.
        for (size_t r = 0; r < k.kept.size(); ++r) {
            if (k.kept[r] == New) EXPECT_GT(d.lineRevisions()[r], newest) << "row " << r;
            else EXPECT_EQ(d.lineRevisions()[r], before[size_t(k.kept[r])]) << "row " << r;
        }
        // Kept and new revisions stand side by side by now, so they are checked against each other
        // once more.
        expectDistinctRevisions(d);
    }
}

// The load renews every line's revision; whole rows written take new ones,
// those rows alone.
TEST(DocumentRevisions, TheLoadAndWritesTheDocumentIsToldOf) {
    est::Document d = lines(3);
    // The document's own revision is the mark to beat: after the load even rows with the same
    // names as before must lie above it.
    const uint64_t newest = d.revision();
    est::replace(d, lines(5));
    expectDistinctRevisions(d);
    for (uint64_t rev : d.lineRevisions()) EXPECT_GT(rev, newest);

    // A range: those rows alone.
    const std::vector<uint64_t> before = d.lineRevisions();
    est::Change c;
    // Rows 2 and 3 receive the cells of row 4 and so hold equal text. Each still needs a revision
    // of its own, because a revision stands for a row's write and not for its content.
    c.lineRow(2, d.lines()[4]).lineRow(3, d.lines()[4]); // copies of a line put in
    est::apply(d, c);
    expectDistinctRevisions(d);
    // Comparing two truth values checks both directions: rows 2 and 3 must have changed and the
    // other rows must not.
    for (size_t r = 0; r < before.size(); ++r)
        EXPECT_EQ(d.lineRevisions()[r] != before[r], r == 2 || r == 3) << "row " << r;
}

} // namespace

TEST(DocumentHeader, EachControlNamesOneFieldAndTheChangeWritesThemInOrder) {
    // The table: one entry a control, found by its name; a field's first
    // control finds the field's entry; a choice has one control per value.
    QSet<QString> names;
    // Gathers the values of each choice field in table order, to check after the loop that its
    // controls stand for 0 and then 1.
    std::map<int, std::vector<int8_t>> choices;
    for (const est::HeaderControl &c : est::headerControls()) {
        EXPECT_FALSE(names.contains(c.control)) << c.control.toStdString();
        names.insert(c.control);
        // Compares addresses, so the lookup must return the entry of the table itself and not a
        // copy. The loop variable has to be a reference for this to hold.
        EXPECT_EQ(est::headerControl(c.control), &c);
        // Several controls may share a field, and the lookup by field gives the first of them.
        // Only the field is compared, since the second control of a choice would fail on the
        // address.
        EXPECT_EQ(est::headerControl(c.field).field, c.field);
        // An entry has one kind, so the left side is 1 and exactly one of the three member
        // pointers may be set. Which pointer goes with which kind is not tested here.
        EXPECT_EQ(int(c.kind == est::HeaderKind::Text) + int(c.kind == est::HeaderKind::Check) +
                      int(c.kind == est::HeaderKind::Choice),
                  int(c.text != nullptr) + int(c.flag != nullptr) + int(c.choice != nullptr));
        if (c.kind == est::HeaderKind::Choice) choices[int(c.field)].push_back(c.value);
    }
    EXPECT_EQ(est::headerControl(QStringLiteral("Edit22"))->text, &est::Header::project);
    // A name that is no header control gives null, so a caller can ask for any control and test
    // the result.
    EXPECT_EQ(est::headerControl(QStringLiteral("StringGrid1")), nullptr);
    for (const auto &kv : choices) EXPECT_EQ(kv.second, (std::vector<int8_t>{0, 1}));

    est::Document d;
    est::Change c;
    // A write carries a text, a flag and a choice value, and the one that suits its field is used.
    // The project appears twice to show that the writes are taken in order.
    c.header = {{est::HeaderField::project, QStringLiteral("新築"), false, 0},
                {est::HeaderField::taxShown, {}, true, 0},
                {est::HeaderField::socialNote, {}, false, 1},
                {est::HeaderField::project, QStringLiteral("改修"), false, 0}};
    EXPECT_FALSE(c.empty());
    const est::Applied done = est::apply(d, c);
    EXPECT_EQ(d.header().project, "改修"); // the later write of a field wins
    EXPECT_TRUE(d.header().taxShown);
    EXPECT_EQ(d.header().socialNote, 1);
    // The list of fields written follows the writes one by one and keeps repeats, so project
    // stands at both ends.
    EXPECT_EQ(done.header, (std::vector<est::HeaderField>{est::HeaderField::project, est::HeaderField::taxShown,
                                                          est::HeaderField::socialNote, est::HeaderField::project}));
    EXPECT_FALSE(done.lines);
    EXPECT_FALSE(done.items);
    // Reads a field back as a write. The parts the field does not use stay empty or zero, and so
    // it equals the write that set it.
    EXPECT_EQ(est::headerWrite(d.header(), est::HeaderField::taxShown), c.header[1]);
}

// Lines deleted together in one change leave the store, the count, the
// numbers of column 0 and the pricing revisions as their deletions one after
// the other from the last one up do: a line that only moved up keeps its
// pricing revision, the emptied rows at the end take new ones.
TEST(DocumentApply, LinesDeletedTogetherAsOneAfterTheOther) {
    // Built once and kept const; each case below works on two copies of it.
    const est::Document doc = [] {
        est::Document d = kit::DocumentBuilder()
                              .lines(40, [](kit::LineBuilder &l, int r) { l.name(QStringLiteral("L%1").arg(r)); })
                              .spareLines(3)
                              .item(kit::ItemBuilder())
                              .build();
        est::Change numbers;
        // Numbers column 0 from 1 to 40, so that the comparison of the rows also covers the
        // numbers after a deletion.
        for (int r = 1; r <= 40; ++r) numbers.line(line::No, r, QString::number(r));
        est::apply(d, numbers);
        return d;
    }();
    // 44 rows: the titles, 40 lines and 3 spare rows. Both ways are given the same figure, so the
    // stores stay equally long.
    const int gridRows = int(doc.lines().size());
    for (const QStringList &row : doc.lines()) ASSERT_EQ(row.size(), line::ColumnCount); // one pass, not the fallback
    // The sets cover two neighbours at the start, scattered lines with a run of three and the last
    // line, the last two lines, and two lines apart.
    const std::vector<std::vector<int>> cases = {{1, 2}, {2, 7, 8, 9, 25, 40}, {39, 40}, {5, 17}};
    for (const std::vector<int> &rows : cases) {
        SCOPED_TRACE(::testing::PrintToString(rows));
        est::Document together = doc, oneByOne = doc;
        est::apply(together, est::lineDeletions(rows, doc.lineCount(), gridRows));
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            est::apply(oneByOne, est::lineDeletion(*it, oneByOne.lineCount(), gridRows));
        EXPECT_EQ(together.lines(), oneByOne.lines());
        EXPECT_EQ(together.lineCount(), 40 - int(rows.size()));
        EXPECT_EQ(together.lineCount(), oneByOne.lineCount());
        ASSERT_EQ(together.lines().size(), oneByOne.lines().size());
        // A pricing revision found in this set was kept from before; one that is missing is new.
        // New revisions need not be equal between the two documents, so the loop compares exact
        // values only for the kept ones.
        const std::set<uint64_t> before(doc.pricingRevisions().begin(), doc.pricingRevisions().end());
        for (int r = 1; r < int(together.lines().size()); ++r) {
            const uint64_t a = est::pricingRevision(together, r), b = est::pricingRevision(oneByOne, r);
            // kept from before in both, or new in both
            EXPECT_EQ(before.count(a), before.count(b)) << "row " << r;
            if (before.count(a)) EXPECT_EQ(a, b) << "row " << r;
            // The line revision is a separate figure from the pricing revision; here it only has
            // to be set.
            EXPECT_NE(est::lineRevision(together, r), 0u);
        }
    }
}
