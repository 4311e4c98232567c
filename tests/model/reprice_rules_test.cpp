// The recalculation as a function of the document: a line that stands
// priced is not priced again, whatever moved or renumbered it, and every
// pass leaves the cells a full pass would.

#include "kit/model/builders.h"
#include "model/document.h"
#include "model/line.h"
#include "model/reprice.h"
#include "workspace/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using namespace line;

// Twelve lines in two work items, out of code order: devices, conduit,
// copper cable and labour, normal and removed, some with ceiling openings.
est::Document estimate() {
    const char *codes[] = {"150", "101", "146", "301", "120", "141"};
    return kit::DocumentBuilder()
        .items(2)
        .spread(12,
                [&](kit::LineBuilder &l, int k) {
                    l.code(codes[k % 6], "01")
                        .name(QStringLiteral("材料%1").arg(k))
                        .qty(QString::number(1 + k % 4))
                        .unit("m")
                        .price(QString::number(1000 + 37 * k))
                        .kind(k % 5 == 0 ? "撤去" : "通常品")
                        .labourFactor(k % 3 ? "0.35" : "0")
                        .accessoryRate("5")
                        .mountingRate("10")
                        .ceilingFactor(k % 4 == 0 ? "0.2" : "0")
                        .compRate("90")
                        .submRate("85");
                })
        .spareLines(2)
        .build();
}

est::PricingInputs inputs(double labour = 20000) {
    est::PricingInputs in;
    in.settings.roumutanka = labour;
    in.settings.zatuzaihi = 3;
    in.step = QStringLiteral("10");
    return in;
}

// The lines of `d` as a first pass leaves them.
model::Rows fullPass(est::Document d, const est::PricingInputs &in) {
    est::RepriceMemory fresh;
    const est::RepriceResult done = est::reprice(d, in, fresh);
    EXPECT_EQ(done.pricedInFull, d.lineCount());
    return d.lines();
}

// A priced estimate and the memory of its last pass. The step rounding
// rewrites the submission rate that a device line's pricing read, so such a
// line stands only after a second pass.
struct Priced {
    est::Document doc = estimate();
    est::RepriceMemory memory;
    Priced() {
        est::reprice(doc, inputs(), memory);
        EXPECT_GT(est::reprice(doc, inputs(), memory).pricedInFull, 0);
    }
};

TEST(Reprice, NothingChangedWritesNothing) {
    Priced p;
    const model::Rows lines = p.doc.lines();
    const std::vector<uint64_t> revisions = p.doc.lineRevisions();
    const est::RepriceResult again = est::reprice(p.doc, inputs(), p.memory);
    EXPECT_TRUE(again.ran);
    EXPECT_FALSE(again.linesWritten);
    EXPECT_FALSE(again.itemsWritten);
    EXPECT_EQ(again.pricedInFull, 0);
    EXPECT_EQ(again.labourRepriced, 0);
    EXPECT_EQ(p.doc.lines(), lines);
    EXPECT_EQ(p.doc.lineRevisions(), revisions);
}

// Edits of the lines, each followed by a recalculation: only the lines whose
// priced cells the edit wrote are priced again, and the cells come out as a
// full pass over the edited lines gives them.
TEST(Reprice, MovedOrRenumberedLinesAreNotPricedAgain) {
    struct Case {
        const char *name;
        std::function<est::Change(const est::Document &)> edit;
        int pricedAgain;
    };
    const Case cases[] = {
        {"the code-order sort", [](const est::Document &d) { return views::codeOrder(d.lines(), d.lineCount()); }, 0},
        {"a deletion", [](const est::Document &d) { return est::lineDeletion(4, d.lineCount(), int(d.lines().size())); }, 0},
        {"a renumbering",
         [](const est::Document &d) {
             est::Change c;
             for (int r = 1; r <= d.lineCount(); ++r) c.line(No, r, QString::number(d.lineCount() + 1 - r));
             return c;
         },
         0},
        {"names and links",
         [](const est::Document &) {
             est::Change c;
             c.line(Name, 2, QStringLiteral("別名"));
             c.line(Item, 3, QStringLiteral("2.工事2"));
             c.line(ItemCode, 3, QStringLiteral("2"));
             c.line(InputNo, 5, QStringLiteral("99"));
             return c;
         },
         0},
        {"a quantity and a price",
         [](const est::Document &) {
             est::Change c;
             c.line(Qty, 2, QStringLiteral("7"));
             c.line(Price, 9, QStringLiteral("555"));
             return c;
         },
         2},
        {"the code of a line that then moves",
         [](const est::Document &d) {
             est::Change c = views::codeOrder(d.lines(), d.lineCount());
             c.line(C, 1, QStringLiteral("146"));
             return c;
         },
         1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Priced p;
        const est::Change edit = k.edit(p.doc);
        ASSERT_TRUE(edit.changesLines());
        est::apply(p.doc, edit);
        const model::Rows expected = fullPass(p.doc, inputs());
        const est::RepriceResult done = est::reprice(p.doc, inputs(), p.memory);
        EXPECT_EQ(done.pricedInFull, k.pricedAgain);
        EXPECT_EQ(p.doc.lines(), expected);
        // And the pass after it again prices nothing.
        EXPECT_EQ(est::reprice(p.doc, inputs(), p.memory).pricedInFull, 0);
    }
}

TEST(Reprice, ANewLabourPriceRewritesOnlyLabourCells) {
    Priced p;
    est::apply(p.doc, views::codeOrder(p.doc.lines(), p.doc.lineCount()));
    est::reprice(p.doc, inputs(), p.memory);
    const model::Rows before = p.doc.lines();
    const model::Rows expected = fullPass(p.doc, inputs(21000));

    const est::RepriceResult done = est::reprice(p.doc, inputs(21000), p.memory);
    EXPECT_EQ(done.pricedInFull, 0);
    EXPECT_EQ(p.doc.lines(), expected);
    int rewritten = 0;
    std::set<int> written;
    for (int r = 1; r <= p.doc.lineCount(); ++r) {
        for (int c = 0; c < ColumnCount; ++c)
            if (before[size_t(r)][c] != p.doc.lines()[size_t(r)][c]) written.insert(c);
        rewritten += before[size_t(r)] != p.doc.lines()[size_t(r)];
    }
    EXPECT_EQ(done.labourRepriced, rewritten);
    EXPECT_GE(rewritten, 8);
    EXPECT_EQ(written, (std::set<int>{Labour, Ceiling}));
}

// The pass prices the lines the document lends it; apply() takes them back.
// Each line written takes a new revision, in row order, and the same pricing
// revision; the others keep theirs; the memory notes the revisions the lines
// took, so that the pass after it prices only what a pass would.
TEST(Reprice, ThePassHandsItsWritesToApply) {
    struct Case {
        const char *name;
        std::function<void(Priced &)> before; // what precedes the pass
        est::PricingInputs in;
        bool stops;
        int pricedAfter = 0; // by the pass after it
    };
    const Case cases[] = {
        {"the first pass",
         [](Priced &p) {
             p.doc = estimate();
             p.memory = est::RepriceMemory();
         },
         // The device lines once more: the step rounding rewrote the
         // submission rate their pricing read.
         inputs(), false, 3},
        {"a new labour price", [](Priced &) {}, inputs(21000), false},
        {"a quantity and a code",
         [](Priced &p) {
             est::Change c;
             c.line(Qty, 2, QStringLiteral("7"));
             c.line(C, 6, QStringLiteral("146"));
             est::apply(p.doc, c);
         },
         inputs(), false},
        {"a cell that is no number",
         [](Priced &p) {
             est::Change c;
             c.line(Qty, 5, QStringLiteral("x1"));
             est::apply(p.doc, c);
         },
         inputs(), true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Priced p;
        k.before(p);
        const est::Document &doc = p.doc;
        const model::Rows lines = doc.lines();
        const std::vector<uint64_t> revisions = doc.lineRevisions(), pricing = doc.pricingRevisions();
        const uint64_t newest = doc.revision();

        est::Repricing work = est::lendLines(p.doc);
        // The store is lent whole: its rows move, none is copied.
        EXPECT_TRUE(doc.lines().empty());
        ASSERT_EQ(work.lines.size(), lines.size());
        EXPECT_EQ(work.lines[1].constData(), lines[1].constData());
        const est::RepriceResult done = est::pricePass(doc, work, k.in, p.memory);
        EXPECT_EQ(bool(done.error), k.stops);
        // The revisions stand until the document takes the lines back.
        EXPECT_EQ(doc.lineRevisions(), revisions);
        EXPECT_EQ(doc.revision(), newest);
        ASSERT_FALSE(work.revised.empty());
        const std::vector<int> written = work.revised;
        est::apply(p.doc, std::move(work));
        uint64_t next = newest;
        for (int r = 1; r < int(doc.lines().size()); ++r) {
            SCOPED_TRACE(r);
            if (std::find(written.begin(), written.end(), r) != written.end()) {
                EXPECT_EQ(est::lineRevision(doc, r), ++next);
                EXPECT_EQ(est::pricingRevision(doc, r), next);
            } else {
                EXPECT_EQ(doc.lines()[size_t(r)], lines[size_t(r)]);
                EXPECT_EQ(est::lineRevision(doc, r), revisions[size_t(r)]);
                EXPECT_EQ(est::pricingRevision(doc, r), pricing[size_t(r)]);
            }
        }
        EXPECT_EQ(doc.revision(), next);
        EXPECT_FALSE(est::numbersAgree(doc));
        if (!k.stops) EXPECT_EQ(est::reprice(p.doc, k.in, p.memory).pricedInFull, k.pricedAfter);
    }
}

// A cell that is no number stops the pass at its line: the lines above stand
// priced, the error is handed back, and the next pass prices every line.
TEST(Reprice, ACellThatIsNoNumberStopsThePass) {
    est::Document d = estimate();
    est::apply(d, [] {
        est::Change c;
        c.line(Qty, 5, QStringLiteral("x1"));
        return c;
    }());
    est::RepriceMemory memory;
    const est::RepriceResult stopped = est::reprice(d, inputs(), memory);
    ASSERT_TRUE(stopped.error);
    EXPECT_EQ(stopped.stoppedAt, 5);
    EXPECT_EQ(stopped.pricedInFull, 5);
    EXPECT_FALSE(d.lines()[4][Submitted].isEmpty());
    EXPECT_TRUE(d.lines()[6][CorrQty].isEmpty());
    est::Change fix;
    fix.line(Qty, 5, QStringLiteral("1"));
    est::apply(d, fix);
    EXPECT_EQ(est::reprice(d, inputs(), memory).pricedInFull, d.lineCount());
}

} // namespace
