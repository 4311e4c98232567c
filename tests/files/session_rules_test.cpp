// The session without a window: an estimate file opened with the file
// reader, loaded into a session, changed, its sheet built, saved with the
// file writer and read back. Qt Core alone: no application object.

#include "files/estimate_file.h"
#include "model/line.h"
#include "model/session.h"
#include "platform/textfile.h"
#include "sheet/rows.h"
#include "session_open.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

namespace kas = files::kas;

kas::Snapshot snapshotOf(const est::Document &d) {
    kas::Snapshot s;
    s.header = &d.header();
    s.treeCount = d.itemCount();
    s.sonota = d.settings().sonota;
    s.seikyu5 = d.settings().seikyu5;
    s.verj = d.settings().verj;
    s.curitu = d.settings().Curitu;
    s.copperManual = d.settings().copperManual;
    s.conditions = &d.conditions();
    s.items = &d.items();
    s.itemRows = int(d.items().size()) - 1;
    s.lines = &d.lines();
    s.lineCount = d.lineCount();
    return s;
}

// What the views were told, step by step.
struct Told {
    std::vector<est::Notice::Step> steps;
    std::vector<est::Notice> notices;
    explicit Told(est::Session &s) {
        s.listen([this](const est::Notice &n) {
            steps.push_back(n.step);
            notices.push_back(n);
            notices.back().change = nullptr;
            notices.back().repriced = nullptr;
            notices.back().built = nullptr;
        });
    }
    void clear() {
        steps.clear();
        notices.clear();
    }
};

QString cell(const est::Document &d, int col, int row) { return d.lines()[size_t(row)][col]; }

} // namespace

// Whoever holds the session reads its document and changes it only through
// the session's steps: even a session held without const hands out no
// writable document.
TEST(SessionWithoutWindow, HandsOutTheDocumentToReadOnly) {
    using Handed = decltype(std::declval<est::Session &>().document());
    static_assert(std::is_same_v<Handed, const est::Document &>);
    est::Session session;
    EXPECT_EQ(&session.document(), &std::as_const(session).document());
}

TEST(SessionWithoutWindow, OpensChangesBuildsTheSheetAndSaves) {
    using Step = est::Notice::Step;
    est::Session session;
    est::Change marking;
    marking.marksUnsaved = true;
    session.apply(marking);
    ASSERT_TRUE(session.unsaved());
    Told told(session);
    sessionopen::open(session, QStringLiteral(SEKISAN_TEST_FIXTURES "/files/windows.kas"), false);
    const est::Document &d = session.document();
    EXPECT_FALSE(session.unsaved());
    EXPECT_EQ(told.steps, std::vector<Step>{Step::Load});
    EXPECT_TRUE(told.notices[0].mark);
    EXPECT_EQ(d.lineCount(), 4);
    EXPECT_EQ(d.itemCount(), 3);
    EXPECT_EQ(d.header().project, "事務所新築");
    EXPECT_EQ(cell(d, line::Name, 3), "ＶＶＦケーブル");
    EXPECT_EQ(d.conditions()[1][1], " ■");

    // The estimate as the file holds it: priced, its sheet built.
    session.reprice();
    const est::SheetBuilt built = session.buildSheet();
    EXPECT_FALSE(built.sheet.failed) << built.message.toStdString();
    const double opened = d.sheet().grandTotal;
    EXPECT_EQ(opened, 297000); // as the main window shows it for this file
    EXPECT_FALSE(session.unsaved());
    told.clear();

    // A quantity: the line repriced, the shown sheet built again, each step told.
    est::Change qty;
    qty.line(line::Qty, 1, "7");
    qty.marksUnsaved = true;
    session.change(qty, {.reprice = est::Reprice::IfLinesWritten, .sheet = true});
    EXPECT_TRUE(session.unsaved());
    ASSERT_EQ(told.steps, (std::vector<Step>{Step::Apply, Step::Reprice, Step::Sheet}));
    EXPECT_TRUE(told.notices[0].lines);
    EXPECT_FALSE(told.notices[0].lineCount);
    EXPECT_FALSE(told.notices[0].items);
    EXPECT_TRUE(told.notices[0].mark);
    EXPECT_TRUE(told.notices[1].lines);
    EXPECT_TRUE(told.notices[2].sheet);
    EXPECT_EQ(cell(d, line::Qty, 1), "7");
    EXPECT_GT(d.sheet().grandTotal, opened); // one more fitting of 12000 yen
    told.clear();

    // A line deleted: the count told, the mark already set is not told again.
    const double withSeven = d.sheet().grandTotal;
    session.change(est::lineDeletion(2, d.lineCount(), int(d.lines().size())),
                   {.reprice = est::Reprice::IfLinesWritten, .sheet = true});
    ASSERT_EQ(told.steps.size(), 3u);
    EXPECT_TRUE(told.notices[0].lineCount);
    EXPECT_FALSE(told.notices[0].mark);
    EXPECT_EQ(d.lineCount(), 3);
    EXPECT_EQ(cell(d, line::Name, 2), "ＶＶＦケーブル");
    EXPECT_LT(d.sheet().grandTotal, withSeven);
    told.clear();

    // A header field alone: no repricing, no sheet asked for.
    est::Change header;
    header.set(est::HeaderField::project, QStringLiteral("倉庫改修"));
    session.change(header, {.reprice = est::Reprice::IfLinesWritten});
    ASSERT_EQ(told.steps, std::vector<Step>{Step::Apply});
    EXPECT_EQ(told.notices[0].header, std::vector<est::HeaderField>{est::HeaderField::project});
    EXPECT_FALSE(told.notices[0].lines);
    EXPECT_EQ(d.header().project, "倉庫改修");

    // Saved with the file writer, read back: the same estimate.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("saved.kas"));
    txt::writeLines(path, kas::joinCells(kas::composeCells(snapshotOf(d))));
    session.saved();
    EXPECT_FALSE(session.unsaved());

    est::Session reopened;
    sessionopen::open(reopened, path, false);
    const est::Document &r = reopened.document();
    EXPECT_EQ(r.header(), d.header());
    EXPECT_EQ(r.settings().sonota, d.settings().sonota);
    EXPECT_EQ(r.settings().roumutanka, d.settings().roumutanka);
    EXPECT_EQ(r.lineCount(), d.lineCount());
    EXPECT_EQ(r.itemCount(), d.itemCount());
    for (int k = 1; k <= d.lineCount(); ++k) EXPECT_EQ(r.lines()[size_t(k)], d.lines()[size_t(k)]) << "line " << k;
    for (int k = 1; k <= d.itemCount(); ++k) EXPECT_EQ(r.items()[size_t(k)], d.items()[size_t(k)]) << "item " << k;
    for (int k = 1; k <= 45; ++k) EXPECT_EQ(r.conditions()[size_t(k)], d.conditions()[size_t(k)]) << "condition " << k;
    reopened.reprice();
    reopened.buildSheet();
    EXPECT_EQ(r.sheet().grandTotal, d.sheet().grandTotal);
    EXPECT_EQ(r.sheet().rows, d.sheet().rows);
}

// A load gives every line a revision that no state of the lines before it
// had, so that nothing priced or built from the estimate it replaced (the
// repricing's memory, a kept build) takes its lines for those it knew.
TEST(SessionWithoutWindow, AReloadGivesItsLinesRevisionsNotGivenBefore) {
    est::Session session;
    const QString path = QStringLiteral(SEKISAN_TEST_FIXTURES "/files/windows.kas");
    sessionopen::open(session, path);
    const est::Document &d = session.document();
    uint64_t before = 0;
    for (int r = 0; r < int(d.lines().size()); ++r) before = std::max(before, est::lineRevision(d, r));
    ASSERT_GT(before, 0u);
    sessionopen::open(session, path, false);
    ASSERT_EQ(d.lineCount(), 4);
    for (int r = 0; r < int(d.lines().size()); ++r) {
        SCOPED_TRACE(r);
        EXPECT_GT(est::lineRevision(d, r), before);
        EXPECT_GT(est::pricingRevision(d, r), before);
    }
}
