// Every file the program writes goes through one writer: the text files, the
// workbooks and the client copy each refuse a read-only file, follow links,
// keep modes, and leave only temporaries of one kind, which the next save
// removes. In folders shared with others: no link another user planted is
// followed, no file of the user's that only looks like a leftover goes, a
// member of the file's group keeps the group, and a file with other names is
// replaced only when the user agrees. The program's temporary folder is the
// user's own.

#include "kit/kit.h"
#include "platform/safefile.h"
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
#include <grp.h>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

QByteArray bytes(const QString &path) { return QFile::encodeName(path); }

struct stat statOf(const QString &path) {
    struct stat st {};
    if (::lstat(bytes(path).constData(), &st) != 0) ADD_FAILURE() << "no " << path.toStdString();
    return st;
}

// Users and groups no one on the machine has: the colleagues of a shared folder.
constexpr uid_t kOwner = 61001, kMember = 61004, kStranger = 61005;
constexpr gid_t kTeam = 61002, kMembersOwnGroup = 61003;

// Runs `body` in a child process as user `uid` of group `gid` with the
// further groups `groups` (the administrator only can); its exit code.
int asUser(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::function<int()> &body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 97;
        if (::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
            ::setresuid(uid, uid, uid) == 0) {
            ::setenv("TMPDIR", "/tmp", 1);
            try {
                code = body();
            } catch (...) {
                code = 98;
            }
        }
        std::fflush(stdout);
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Sets an environment variable for one scope and puts back what it was.
class EnvFor {
public:
    EnvFor(const char *name, const QByteArray &value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvFor() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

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

namespace {

TEST_F(SafeFile, OnlyTheWritersOwnLeftoversAreRemoved) {
    // The user's own files that look like leftovers: beside the file and
    // beside others, some named after the file itself.
    const QStringList mine = {q("memo.~draft1"), q("report.~FINAL1"), q("見積.x.~draft1"), q("見積.x.~FINAL1")};
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString p = oldFile(w);
        const QString d = QFileInfo(p).path() + u'/';
        for (const QString &name : mine) kit::writeFileBytes(d + name, "mine");
        const int code = kit::inChildWithFileLimit(1024, [&] { w.write(p); return 0; }, kit::AtLimit::Killed);
        ASSERT_EQ(code, 128 + SIGXFSZ);
        ASSERT_EQ(entries(d).size(), mine.size() + 2); // the killed save's leftover
        for (const QString &name : entries(d))
            EXPECT_EQ(safefile::isTemporaryName(name), !mine.contains(name) && name != q("見積.x")) << name.toStdString();

        w.write(p);
        EXPECT_TRUE(w.holdsIt(p));
        QStringList expected = mine;
        expected << q("見積.x");
        expected.sort();
        EXPECT_EQ(entries(d), expected);
        for (const QString &name : mine) EXPECT_EQ(kit::fileBytes(d + name), QByteArray("mine"));
    }
}

TEST_F(SafeFile, AMemberOfTheFilesGroupKeepsItsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can play the members of a group";
    ASSERT_EQ(::chmod(bytes(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(bytes(dir.filePath(q("ひな形.xlsx"))).constData(), 0644), 0);
    struct Case {
        const char *who;
        uid_t uid;
        gid_t gid;
        std::vector<gid_t> groups;
        uid_t owner; // the owner the file then has
    };
    // A team folder of mode 775 without the set-group bit, the file the
    // owner's, of the team's group: a member saves it.
    const Case cases[] = {{"a member", kMember, kMembersOwnGroup, {kTeam}, kMember},
                          {"the administrator", 0, 0, {0}, kOwner}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        for (const Writer &w : writers) {
            SCOPED_TRACE(w.name);
            const QString d = folder(w) + QString::fromLatin1(c.who).replace(u' ', u'_');
            QDir().mkpath(d);
            ASSERT_EQ(::chown(bytes(d).constData(), kOwner, kTeam), 0);
            ASSERT_EQ(::chmod(bytes(d).constData(), 0775), 0);
            const QString p = d + q("/見積.x");
            kit::writeFileBytes(p, "old");
            ASSERT_EQ(::chown(bytes(p).constData(), kOwner, kTeam), 0);
            ASSERT_EQ(::chmod(bytes(p).constData(), 0664), 0);

            EXPECT_EQ(asUser(c.uid, c.gid, c.groups, [&] {
                          w.write(p);
                          return 0;
                      }),
                      0);
            EXPECT_TRUE(w.holdsIt(p));
            const struct stat st = statOf(p);
            EXPECT_EQ(st.st_gid, kTeam); // the owner still writes it through the group
            EXPECT_EQ(st.st_uid, c.owner);
            EXPECT_EQ(st.st_mode & 07777, 0664u);
            EXPECT_EQ(entries(d), QStringList{q("見積.x")});
        }
    }
}

TEST_F(SafeFile, AFileWithOtherNamesIsReplacedOnlyWhenTheUserAgrees) {
    kit::App app;
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString p = oldFile(w);
        const QString d = QFileInfo(p).path() + u'/';
        const QString other = d + q("控え.x");
        ASSERT_EQ(::link(bytes(p).constData(), bytes(other).constData()), 0);
        const QString question = safefile::linkedQuestionText(p, 1);
        EXPECT_TRUE(question.contains(q("ほかに 1 個の名前（ハードリンク）"))) << question.toStdString();

        // No: nothing written, and the write says so.
        app.script.answer(question, ui::mbNo);
        EXPECT_EQ(errorOf([&] { w.write(p); }), safefile::cannotWrite(p) + q("\n上書きを取りやめました。"));
        EXPECT_EQ(kit::fileBytes(p), QByteArray("old"));
        EXPECT_EQ(statOf(p).st_nlink, 2u);
        // Yes: this name gets the new content, the other keeps the old one.
        app.script.answer(question, ui::mbYes);
        w.write(p);
        EXPECT_TRUE(w.holdsIt(p));
        EXPECT_EQ(kit::fileBytes(other), QByteArray("old"));
        EXPECT_EQ(entries(d), (QStringList{q("控え.x"), q("見積.x")}));
        // A file of one name asks nothing.
        w.write(p);
    }
}

TEST_F(SafeFile, ALinkSomeoneElsePlantedInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can make another user's link";
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        // A folder everyone writes to and that keeps files by owner (/tmp),
        // and a file of the user's in a folder of their own.
        const QString shared = folder(w) + q("shared/");
        QDir().mkpath(shared);
        ASSERT_EQ(::chmod(bytes(shared).constData(), 01777), 0);
        const QString home = folder(w) + q("home/");
        QDir().mkpath(home);
        kit::writeFileBytes(home + q("大事.x"), "old");
        struct Case {
            const char *name;
            uid_t linkOwner, folderOwner;
            bool followed;
        };
        const Case cases[] = {{"another user's link", kStranger, 0, false},
                              {"the user's own link", 0, kOwner, true},
                              {"the folder owner's link", kOwner, kOwner, true}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            kit::writeFileBytes(home + q("大事.x"), "old");
            ASSERT_EQ(::chown(bytes(shared).constData(), c.folderOwner, 0), 0);
            ASSERT_EQ(::chmod(bytes(shared).constData(), 01777), 0);
            const QString link = shared + q("積算根拠一覧表.x");
            QFile::remove(link);
            ASSERT_EQ(::symlink(bytes(home + q("大事.x")).constData(), bytes(link).constData()), 0);
            ASSERT_EQ(::lchown(bytes(link).constData(), c.linkOwner, 0), 0);
            const QString msg = errorOf([&] { w.write(link); });
            if (c.followed) {
                EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
                EXPECT_TRUE(w.holdsIt(home + q("大事.x")));
            } else {
                EXPECT_EQ(msg, safefile::cannotWrite(link) + q("\nほかの利用者が置いたリンクです。"));
                EXPECT_EQ(kit::fileBytes(home + q("大事.x")), QByteArray("old"));
            }
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_EQ(entries(home), QStringList{q("大事.x")});
        }
    }
}

TEST_F(SafeFile, TheTemporaryFolderIsTheUsersOwnAndItsFilesToo) {
    const QString folder = dir.filePath(q("一時"));
    const EnvFor env("SEKISAN_TEMP", bytes(folder));
    const QString name = q("積算根拠一覧表-20250707-090503.xlsx");
    const QString victim = dir.filePath(q("大事.x"));
    kit::writeFileBytes(victim, "old");
    {
        safefile::Temporary first(name);
        EXPECT_EQ(first.path(), folder + u'/' + name);
        EXPECT_EQ(statOf(folder).st_mode & 07777, 0700u);
        EXPECT_EQ(statOf(first.path()).st_mode & 07777, 0600u);
        // A taken name, and a link under a coming one, are passed over.
        ASSERT_EQ(::symlink(bytes(victim).constData(),
                            bytes(folder + q("/積算根拠一覧表-20250707-090503-3.xlsx")).constData()),
                  0);
        safefile::Temporary second(name), fourth(name);
        EXPECT_EQ(QFileInfo(second.path()).fileName(), q("積算根拠一覧表-20250707-090503-2.xlsx"));
        EXPECT_EQ(QFileInfo(fourth.path()).fileName(), q("積算根拠一覧表-20250707-090503-4.xlsx"));
        // Written through the writer it stays the user's alone; a link there
        // is never followed.
        for (const Writer &w : writers) {
            SCOPED_TRACE(w.name);
            w.write(first.path());
            EXPECT_TRUE(w.holdsIt(first.path()));
            EXPECT_EQ(statOf(first.path()).st_mode & 07777, 0600u);
            EXPECT_TRUE(errorOf([&] { w.write(folder + q("/積算根拠一覧表-20250707-090503-3.xlsx")); })
                            .endsWith(q("\nリンクはたどれません。")));
            EXPECT_EQ(kit::fileBytes(victim), QByteArray("old"));
        }
        second.keep();
    }
    // Gone with its operation, unless kept.
    EXPECT_EQ(entries(folder),
              (QStringList{q("積算根拠一覧表-20250707-090503-2.xlsx"), q("積算根拠一覧表-20250707-090503-3.xlsx")}));

    // The folder opened to others is closed again; a link or another's
    // folder is refused.
    ASSERT_EQ(::chmod(bytes(folder).constData(), 0755), 0);
    EXPECT_EQ(safefile::temporaryFolder(), folder + u'/');
    EXPECT_EQ(statOf(folder).st_mode & 07777, 0700u);
    const QString linked = dir.filePath(q("リンク"));
    ASSERT_EQ(::symlink(bytes(folder).constData(), bytes(linked).constData()), 0);
    {
        const EnvFor viaLink("SEKISAN_TEMP", bytes(linked));
        EXPECT_FALSE(errorOf([&] { safefile::Temporary t(name); }).isEmpty());
    }
    if (::geteuid() == 0) {
        const QString theirs = dir.filePath(q("他人"));
        QDir().mkpath(theirs);
        ASSERT_EQ(::chown(bytes(theirs).constData(), kStranger, kStranger), 0);
        ASSERT_EQ(::chmod(bytes(theirs).constData(), 0700), 0);
        const EnvFor other("SEKISAN_TEMP", bytes(theirs));
        EXPECT_FALSE(errorOf([&] { safefile::Temporary t(name); }).isEmpty());
        EXPECT_TRUE(entries(theirs).isEmpty());
    }

    // Without a folder named, the user's cache folder holds it.
    const EnvFor none("SEKISAN_TEMP", QByteArray());
    const EnvFor cache("XDG_CACHE_HOME", bytes(dir.filePath(q("cache"))));
    EXPECT_EQ(safefile::temporaryFolder(), dir.filePath(q("cache/sekisan/")));
    EXPECT_EQ(statOf(dir.filePath(q("cache/sekisan"))).st_mode & 07777, 0700u);
}

TEST_F(SafeFile, TheStartUpRemovesTheTemporariesOfMoreThanAWeek) {
    const QString folder = dir.filePath(q("一時/"));
    const EnvFor env("SEKISAN_TEMP", bytes(folder));
    ASSERT_EQ(safefile::temporaryFolder(), folder);
    const auto aged = [&](const QString &name, int days) {
        const QString p = folder + name;
        if (name.endsWith(u'/')) QDir().mkpath(p);
        else kit::writeFileBytes(p, "x");
        const struct utimbuf t = {::time(nullptr) - days * 86400 - 60, ::time(nullptr) - days * 86400 - 60};
        ASSERT_EQ(::utime(bytes(p).constData(), &t), 0);
    };
    aged(q("積算根拠一覧表-20250601-090000.xlsx"), 8);
    aged(q("原価集計表-20250630-090000.xlsx"), 6);
    aged(q("原価集計表-20250701-090000.xlsx"), 0);
    aged(q("古いフォルダ/"), 30);
    safefile::removeOldTemporaries();
    EXPECT_EQ(entries(folder),
              (QStringList{q("原価集計表-20250630-090000.xlsx"), q("原価集計表-20250701-090000.xlsx"), q("古いフォルダ")}));
}

} // namespace
