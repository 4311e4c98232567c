// Every file the program writes goes through one writer: the text files, the
// workbooks and the client copy each refuse a read-only file, follow links,
// keep modes, and leave only temporaries of one kind, which the next save
// removes.

#include "kit/kit.h"
#include "platform/textfile.h"
#include "platform/workbook.h"
#include "platform/xlsxfile.h"
#include "platform/xlsxpatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

// One of the program's writers: what it writes, and whether a file holds it.
struct Writer {
    const char *name;
    std::function<void(const QString &)> write;
    std::function<bool(const QString &)> holdsIt;
};

class SafeFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<Writer> writers;

    void SetUp() override {
        const QString templ = dir.filePath(q("ひな形.xlsx"));
        xls::Workbook book;
        book.addSheet(q("鏡")).setNumber("A1", 1);
        xls::writeXlsx(book, templ);
        const auto number = [](const QString &p) {
            return QFileInfo(p).size() > 0 ? xls::readXlsx(p).sheetAt(0).cell("A1").number : 0.0;
        };
        writers = {
            {"text lines",
             [](const QString &p) {
                 QStringList lines;
                 for (int k = 0; k < 100; ++k) lines << q("照明器具,LED,\"10\",台,15000,new");
                 txt::writeLines(p, lines);
             },
             [](const QString &p) { return txt::readLines(p).value(0).endsWith(q("new")); }},
            {"workbook",
             [](const QString &p) {
                 xls::Workbook wb;
                 wb.addSheet(q("鏡")).setNumber("A1", 2);
                 xls::writeXlsx(wb, p);
             },
             [number](const QString &p) { return number(p) == 2; }},
            {"client copy",
             [templ](const QString &p) {
                 xl::XlsxPatch b(templ);
                 b.selectSheet(q("鏡"));
                 b.setNumber(q("A1"), 3);
                 b.saveAs(p);
             },
             [number](const QString &p) { return number(p) == 3; }},
        };
    }

    // A fresh folder below the test's own.
    QString folder(const Writer &w) {
        const QString f = dir.filePath(QString::fromLatin1(w.name).replace(u' ', u'_'));
        QDir().mkpath(f);
        return f + u'/';
    }
    // "見積.x" holding "old" in a fresh folder.
    QString oldFile(const Writer &w) {
        const QString p = folder(w) + q("見積.x");
        kit::writeFileBytes(p, "old");
        return p;
    }
    static QStringList entries(const QString &folder) {
        return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System,
                                      QDir::Name);
    }
    static QString errorOf(const std::function<void()> &f) {
        try {
            f();
        } catch (const txt::FileError &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
};

TEST_F(SafeFile, AReadOnlyFileIsRefusedAndStaysWhole) {
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString p = oldFile(w);
        const QString d = QFileInfo(p).path() + u'/';
        ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QString msg = errorOf([&] { w.write(p); });
        EXPECT_TRUE(msg.startsWith(q("ファイル ") + p + q(" に書き込めません。\n"))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(q("読み取り専用のファイル"))) << msg.toStdString();
        EXPECT_EQ(kit::fileBytes(p), QByteArray("old"));
        EXPECT_EQ(entries(d), QStringList{q("見積.x")}); // no temporary left
    }
}

TEST_F(SafeFile, LinksAreFollowedAndModesKept) {
    const mode_t umaskBefore = ::umask(027);
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString d = folder(w);
        QDir().mkpath(d + q("real"));
        const QString real = d + q("real/原価.x");
        kit::writeFileBytes(real, "old");
        ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup)); // 0640
        ASSERT_EQ(::symlink("real/原価.x", QFile::encodeName(d + q("link")).constData()), 0);
        ASSERT_EQ(::symlink("link", QFile::encodeName(d + q("chain")).constData()), 0);
        ASSERT_EQ(::symlink("real/新規.x", QFile::encodeName(d + q("ahead")).constData()), 0);

        w.write(d + q("chain"));
        EXPECT_TRUE(QFileInfo(d + q("chain")).isSymLink());
        EXPECT_TRUE(QFileInfo(d + q("link")).isSymLink());
        EXPECT_TRUE(w.holdsIt(real));
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);

        // A link to a file not there yet makes the file, with the umask's mode.
        w.write(d + q("ahead"));
        EXPECT_TRUE(QFileInfo(d + q("ahead")).isSymLink());
        EXPECT_TRUE(w.holdsIt(d + q("real/新規.x")));
        ASSERT_EQ(::stat(QFile::encodeName(d + q("real/新規.x")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(entries(d + q("real")), (QStringList{q("原価.x"), q("新規.x")}));
    }
    ::umask(umaskBefore);
}

TEST_F(SafeFile, AKilledSaveLeavesOneKindOfTemporaryThatTheNextSaveRemoves) {
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString p = oldFile(w);
        const QString d = QFileInfo(p).path() + u'/';
        // Killed once the file passes 1 KiB: in the middle of the write.
        const int code = kit::inChildWithFileLimit(1024, [&] { w.write(p); return 0; }, kit::AtLimit::Killed);
        EXPECT_EQ(code, 128 + SIGXFSZ);
        EXPECT_EQ(kit::fileBytes(p), QByteArray("old"));
        const QStringList left = entries(d);
        ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
        EXPECT_TRUE(QRegularExpression(q("^見積\\.x\\.~[A-Za-z0-9]{6}$")).match(left[1]).hasMatch())
            << left[1].toStdString();

        w.write(p);
        EXPECT_TRUE(w.holdsIt(p));
        EXPECT_EQ(entries(d), QStringList{q("見積.x")});
    }
}

} // namespace
