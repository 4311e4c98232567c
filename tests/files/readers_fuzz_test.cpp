// A short, repeatable fuzz run of the file readers (the long one is
// tests/files/fuzz/run.sh): mutated estimate and settings files are read; a
// reader returns a value or an error, and a rejected estimate file changes
// nothing in the window.
#include "kit/forms/controls.h"
#include "kit/kit.h"

#include "files/estimate_file.h"
#include "files/settings_file.h"
#include "platform/textfile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <random>

namespace {

// Makes one to eight random edits, each at a position drawn from the current size, so `at` is
// always a valid index. An edit can empty the array, and the loop then stops, since the next
// position would be taken modulo zero. The same generator state gives the same edits, so a failing
// round can be run again.
QByteArray mutate(QByteArray b, std::mt19937 &rng) {
    std::uniform_int_distribution<int> kind(0, 6), byte(0, 255);
    const int steps = 1 + int(rng() % 8);
    for (int s = 0; s < steps && !b.isEmpty(); ++s) {
        const qsizetype at = qsizetype(rng() % quint32(b.size()));
        switch (kind(rng)) {
        case 0: b[at] = char(byte(rng)); break;                                       // a byte
        case 1: b.insert(at, ','); break;                                             // a cell more
        case 2: b.insert(at, '"'); break;                                             // an open quote
        case 3: b.truncate(at); break;                                                // cut off
        // The length is 0 to 63; `remove` stops at the end of the array, and a length of 0 leaves
        // the bytes as they were.
        case 4: b.remove(at, qsizetype(rng() % 64)); break;                           // a piece gone
        case 5: b.insert(at, b.mid(qsizetype(rng() % quint32(b.size())), 80)); break; // a piece twice
        case 6: b.insert(at, "\r\n"); break;                                          // a line more
        }
    }
    return b;
}

QStringList linesOf(const QByteArray &b) { return txt::splitLines(txt::decodeText(b)); }

} // namespace

// Even rounds mutate the estimate file, odd ones the settings file, and both readers get every
// result, so each also meets the other's format.
TEST(ReaderFuzz, MutatedFilesGiveAValueOrAnError) {
    const QByteArray seeds[] = {kit::fileBytes(kit::fixtures() + "files/windows.kas"),
                                kit::fileBytes(QStringLiteral(SEKISAN_SOURCE_DATA) + "/setutei.kxt")};
    std::mt19937 rng(20250707);
    int accepted = 0, rejected = 0;
    for (int i = 0; i < 3000; ++i) {
        const QStringList lines = linesOf(mutate(seeds[i % 2], rng));
        auto e = files::kas::parse(lines);
        if (auto *est = std::get_if<files::kas::Estimate>(&e)) {
            ++accepted;
            // What an accepted estimate must keep however damaged its file was: tree count within
            // item rows, item rows within the limit and equal to the items held, each line at full
            // width.
            ASSERT_LE(est->treeCount, est->itemRows);
            ASSERT_LE(est->itemRows, files::kas::MaxItems);
            ASSERT_EQ(int(est->items.size()), est->itemRows);
            for (const QStringList &l : est->lines) ASSERT_EQ(l.size(), files::kas::Cells);
        } else {
            ++rejected;
            EXPECT_FALSE(std::get<files::ParseError>(e).message.isEmpty());
        }
        (void)files::kxt::parse(lines, files::kxt::ReferenceLines);
    }
    // Both outcomes must occur, or the checks of one branch would never have run.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

// Opens a good estimate, records the window's state, then opens rejected mutations of the same
// file and compares after each one.
TEST(ReaderFuzz, RejectedEstimateFilesChangeNothing) {
    kit::App app;
    const QByteArray seed = kit::fileBytes(kit::fixtures() + "files/windows.kas");
    app.script.onOpen(kit::fixtures() + "files/windows.kas");
    Form1->Button1->click();
    auto state = [] {
        QStringList s;
        for (int r = 0; r < Form1->StringGrid1->rowCount(); ++r) s << Form1->StringGrid1->rowCells(r).join('|');
        for (int r = 0; r < Form1->StringGrid7->rowCount(); ++r) s << Form1->StringGrid7->rowCells(r).join('|');
        for (const QString &n : kit::estimateControls())
            if (ui::Control *c = Form1->find(n)) s << c->text();
        s << Form1->caption() << QString::number(Form1->tree_count) << QString::number(Form1->verj);
        return s;
    };
    const QStringList before = state();
    const QString dir = kit::tempDir();
    std::mt19937 rng(7);
    int tried = 0;
    // Up to 400 mutations are drawn to find 40 that the reader rejects; accepted ones are skipped,
    // as opening them may rightly change the window.
    for (int i = 0; i < 400 && tried < 40; ++i) {
        const QByteArray bad = mutate(seed, rng);
        auto p = files::kas::parse(linesOf(bad));
        if (!std::holds_alternative<files::ParseError>(p)) continue;
        ++tried;
        QFile f(dir + "bad.kas");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        // Closing flushes the bytes, so the window reads the whole mutation.
        f.close();
        app.script.onOpen(dir + "bad.kas");
        app.script.expectError("");
        ui::dispatch([] { Form1->Button1->click(); });
        ASSERT_EQ(state(), before) << "mutation " << i;
        // A rejected open must also lower this flag, which `state` does not cover.
        ASSERT_FALSE(Form1->fileOpening);
    }
    EXPECT_GT(tried, 10);
}
