// Text files on disk: CP932 with CR LF, atomic replacement, a full disk, the
// leftovers of a killed save.

#include "platform/textfile.h"
#include "text_helpers.h"
#include "kit/kit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <unistd.h>

using namespace texttest;

// Saves and loads text lists on real files and compares raw bytes, so that encoding and line ends
// are judged without the reader. The fixture gives each test a new temporary folder. The failure
// tests put an old file or folder in place, make the save fail, then check that the old bytes are
// still there; most also compare the folder's listing to catch a stray temporary. Saves that must
// hit a size limit run in a child process, which reports back through its exit code.
class TextFileIo : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(q(name)); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }
};

TEST_F(TextFileIo, WritesCp932WithCrLfAndReadsBack) {
    const QString p = path("ｺｰﾄﾞ.DATA");
    const QStringList lines = cells({"①,\"a b\"", "", "髙"});
    txt::writeLines(p, lines);
    // The empty middle line is a bare CR LF, and the last line gets its CR LF too. Reading back
    // must still give three lines, so that final line end may not count as a fourth, empty line.
    EXPECT_EQ(kit::fileBytes(p), QByteArray("\x87\x40,\"a b\"\r\n\r\n\xFB\xFC\r\n"));
    EXPECT_TRUE(txt::fileExists(p));
    EXPECT_EQ(txt::readLines(p), lines);

    txt::writeLines(p, cells({"new"})); // replaces, does not append
    EXPECT_EQ(kit::fileBytes(p), QByteArray("new\r\n"));
    EXPECT_EQ(entries(), QStringList{q("ｺｰﾄﾞ.DATA")});
}

TEST_F(TextFileIo, MissingFile) {
    const QString p = path("none.kas");
    EXPECT_FALSE(txt::fileExists(p));
    EXPECT_EQ(errorText([&] { txt::readLines(p); }), ("ファイル " + p + " を開けません。").toStdString());
    EXPECT_FALSE(txt::fileExists(dir.path())); // a folder is not a file
}

TEST_F(TextFileIo, UnencodableLineLeavesOldFile) {
    const QString p = path("a.kas");
    kit::writeFileBytes(p, "old\r\n");
    // 𠮷 has no CP932 code. It stands at index 1 and the message must say 2, so lines are counted
    // from one, after the label passed as third argument.
    const std::string msg = errorText([&] { txt::writeLines(p, cells({"ok", "𠮷"}), q("見積ファイル")); });
    EXPECT_NE(msg.find("見積ファイル 2"), std::string::npos) << msg;
    EXPECT_NE(msg.find("𠮷"), std::string::npos) << msg;
    // The first line could be encoded, yet none of it may reach the file.
    EXPECT_EQ(kit::fileBytes(p), QByteArray("old\r\n"));
    EXPECT_EQ(entries(), QStringList{q("a.kas")});
}

TEST_F(TextFileIo, TargetIsAFolder) {
    // It and what it holds must survive.
    const QString target = path("busy");
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("busy")));
    kit::writeFileBytes(target + q("/keep.txt"), "keep");
    EXPECT_EQ(errorText([&] { txt::writeLines(target, cells({"x"})); }),
              ("ファイル " + target + " に書き込めません。").toStdString());
    EXPECT_EQ(kit::fileBytes(target + q("/keep.txt")), QByteArray("keep"));
    EXPECT_EQ(entries(), QStringList{q("busy")}); // no temporary file left behind
}

TEST_F(TextFileIo, ReadOnlyFolderLeavesOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const QString ro = path("ro");
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("ro")));
    kit::writeFileBytes(ro + q("/a.kas"), "old\r\n");
    // Only the folder loses its write permission, not a.kas. A writer that overwrote the file in
    // place could therefore still succeed, and the throw expected below would not come.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(txt::writeLines(ro + q("/a.kas"), cells({"new"})), txt::FileError);
    EXPECT_EQ(kit::fileBytes(ro + q("/a.kas")), QByteArray("old\r\n"));
    // Without write permission the temporary folder could not delete its contents at the end.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(TextFileIo, FullDiskLeavesOldFileAndSaysSo) {
    // Files may not grow past 1 KiB in the child: a small file (which a
    // buffered write would only meet when flushed) and a large one.
    const QString p = path("a.kas");
    kit::writeFileBytes(p, "old\r\n");
    for (const int count : {60, 3000}) {
        SCOPED_TRACE(count);
        QStringList lines;
        // One row is 26 bytes in CP932 plus CR LF, so 60 rows make 1680 bytes and 3000 rows 84000,
        // both past the limit of 1024.
        for (int k = 0; k < count; ++k) lines << q("照明器具,LED,\"10\",台,15000");
        // A failed expectation in the child would not reach this process, hence the codes: 0 for
        // the right error, 2 for an error with another text, 1 for no error.
        const int code = kit::inChildWithFileLimit(1024, [&] {
            try {
                txt::writeLines(p, lines);
            } catch (const txt::FileError &e) {
                const QString msg = QString::fromUtf8(e.what());
                return msg.contains(p) && msg.contains(q("ファイルが大きすぎます")) ? 0 : 2;
            }
            return 1; // reported as written
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(kit::fileBytes(p), QByteArray("old\r\n"));
        EXPECT_EQ(entries(), QStringList{q("a.kas")}); // no temporary file left behind
    }
}

TEST_F(TextFileIo, LeftoversOfAKilledSaveGoAtTheNextSave) {
    const QString p = path("b.kas");
    // A save of another file of the folder killed before its rename.
    QStringList lines;
    for (int k = 0; k < 100; ++k) lines << q("照明器具,LED,\"10\",台,15000");
    // Here the limit kills the child instead of failing the write, so no cleanup code of the
    // writer can run. The code expected is 128 plus the signal number.
    ASSERT_EQ(kit::inChildWithFileLimit(
                  1024, [&] { txt::writeLines(path("a.kas"), lines); return 0; }, kit::AtLimit::Killed),
              128 + SIGXFSZ);
    // Without a leftover the next save would have nothing to remove, and the final comparison
    // would prove nothing.
    ASSERT_EQ(entries().size(), 1);
    // The user's own files, some named like the writer's temporaries.
    for (const char *keep :
         {"a.kas.backup", "a.kas.~Ab12C", "a.kas~Ab12Cd", "a.kas.Ab12Cd", "a.kas.~Ab12Cd", "c.kxt.~000000"})
        kit::writeFileBytes(path(keep), "mine");
    // A folder with such a name must stay as well.
    ASSERT_TRUE(QDir(dir.path()).mkdir(q("d.kas.~Ab12Cd")));
    txt::writeLines(p, cells({"new"}));
    // The wanted list has what was made by hand plus b.kas. It has no a.kas, because the killed
    // save never got to its rename.
    QStringList want = {q("a.kas.Ab12Cd"), q("a.kas.backup"),  q("a.kas.~Ab12C"),  q("a.kas.~Ab12Cd"),
                        q("a.kas~Ab12Cd"), q("b.kas"),         q("c.kxt.~000000"), q("d.kas.~Ab12Cd")};
    QStringList got = entries();
    // QDir sorts by its own rules, which ignore case, so both lists are put into one order first.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

TEST_F(TextFileIo, NulAndLineBreaksInsideALineAreLeftOut) {
    const QString p = path("c.kxt");
    // The length 3 is given because fromUtf16 would otherwise stop at the NUL. A break kept inside
    // the second string would turn one line into two; the tab is no line break and stays.
    txt::writeLines(p, {QString::fromUtf16(u"a\0b", 3), q("c\r\nd"), q("e\tf")});
    EXPECT_EQ(kit::fileBytes(p), QByteArray("ab\r\ncd\r\ne\tf\r\n"));
}

TEST_F(TextFileIo, ReplacedFileKeepsItsPermissions) {
    const QString p = path("a.kas");
    kit::writeFileBytes(p, "old\r\n");
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    txt::writeLines(p, cells({"new"}));
    const auto perms = QFile::permissions(p);
    // Group read must have been carried over from the old file, since a private temporary would
    // lack it. The next check catches the opposite case, a new file opened to others by default
    // permissions.
    EXPECT_TRUE(perms & QFileDevice::ReadGroup);
    EXPECT_FALSE(perms & (QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

// ---- collation ----------------------------------------------------------------
