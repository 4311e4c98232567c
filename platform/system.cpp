#include "platform/system.h"
#include "platform/safefile.h"
#include "platform/services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace sys {

namespace {
QString g_folder;

// The heap is given 2 MiB pages where the kernel grants them on request: the
// rows of a large estimate and its sheet are then faulted in 2 MiB at a time
// instead of 4 KiB. The request holds for the part of the heap that exists
// when it is made, so the heap first grows by the room it is given (1 GiB,
// enough for the rows and sheets of some 400,000 lines); a page of it is
// taken from the system only when first used. The room is kept while unused:
// the heap gives back its top only beyond it. Past the room the heap grows
// by 64 MiB at a time, in pages of 4 KiB.
void largeHeapPages() {
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t kRoom = size_t(1) << 30, kGrowth = size_t(64) << 20;
    mallopt(M_TOP_PAD, int(kRoom));
    // A block larger than all the heap's free room together makes it grow
    // (it comes from the heap while it is below the threshold from which
    // blocks get mappings of their own).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t before = uintptr_t(sbrk(0));
    const size_t room = mallinfo2().fordblks;
    if (room < size_t(16) << 20) {
        void *volatile grow = std::malloc(room + page); // volatile: the pair is not optimised away
        std::free(grow);
        const uintptr_t from = (before + page - 1) & ~(page - 1), end = uintptr_t(sbrk(0)) & ~(page - 1);
        if (from < end && madvise(reinterpret_cast<void *>(from), end - from, MADV_HUGEPAGE) == 0)
            mallopt(M_TRIM_THRESHOLD, int(kRoom + kGrowth));
    }
    mallopt(M_TOP_PAD, int(kGrowth));
#endif
}

QString withSlash(QString p) {
    if (!p.endsWith('/')) p += '/';
    return p;
}
} // namespace

QString programFolder() {
    if (g_folder.isEmpty()) {
        QString env = qEnvironmentVariable("SEKISAN_HOME");
        if (env.isEmpty()) {
            QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            env = base + "/sekisan";
        }
        QDir().mkpath(env);
        g_folder = withSlash(QFileInfo(env).absoluteFilePath());
        fillFromShipped(g_folder);
    }
    return g_folder;
}

void setProgramFolder(const QString &folder) { g_folder = withSlash(folder); }

namespace {
// Whether the executable runs from the build tree it was built in (the
// program, the tests, the benchmarks), not from an installed copy.
bool inBuildTree(const QString &exeDir) {
    const QString tree = QFileInfo(QStringLiteral(SEKISAN_BUILD_TREE)).canonicalFilePath();
    const QString dir = QFileInfo(exeDir).canonicalFilePath();
    return !tree.isEmpty() && !dir.isEmpty() && (dir == tree || dir.startsWith(tree + u'/'));
}
} // namespace

QString shippedData() {
    QString env = qEnvironmentVariable("SEKISAN_DATA");
    if (!env.isEmpty()) return withSlash(env);
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString besideExe = QFileInfo(exeDir + "/../share/sekisan/data").absoluteFilePath();
    if (QFileInfo(besideExe).isDir()) return withSlash(besideExe);
    // Only a program run from its build tree takes the source tree's data;
    // an installed one keeps to its own share/ folder, even when that is gone.
    if (inBuildTree(exeDir)) return withSlash(QStringLiteral(SEKISAN_SOURCE_DATA));
    return withSlash(besideExe);
}

namespace {
// The files of folder `from` missing from `to`, then those of its folders,
// each in the folder of the same name (both paths end with "/"); hidden
// names and links to folders are passed over. Every start runs it, so the
// folders are read directly: Qt's listing costs as much as the rest of the
// start-up's file work.
void fillFolder(const QByteArray &from, const QByteArray &to) {
    DIR *dir = opendir(from.constData());
    if (!dir) return;
    QList<QByteArray> folders;
    while (const dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const QByteArray src = from + e->d_name;
        struct stat st;
        if (stat(src.constData(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (lstat(src.constData(), &st) == 0 && S_ISDIR(st.st_mode)) folders << e->d_name;
            continue;
        }
        const QByteArray dst = to + e->d_name;
        if (!S_ISREG(st.st_mode) || stat(dst.constData(), &st) == 0) continue;
        const QString target = QFile::decodeName(dst);
        QDir().mkpath(QFile::decodeName(to));
        QFile in(QFile::decodeName(src));
        if (!in.open(QIODevice::ReadOnly)) continue;
        try {
            safefile::replace(target, in.readAll());
        } catch (const txt::FileError &) {
            continue; // the program reports the file when it needs it
        }
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    closedir(dir);
    for (const QByteArray &name : folders) fillFolder(from + name + '/', to + name + '/');
}
} // namespace

void fillFromShipped(const QString &folder) {
    const QString src = shippedData();
    if (QDir(src).exists()) fillFolder(QFile::encodeName(src), QFile::encodeName(withSlash(folder)));
}

QString executablePath() { return QCoreApplication::applicationFilePath(); }

static bool usableFolder(const QString &s) {
    return !s.isEmpty() && !s.contains(u'\\') && QDir::isAbsolutePath(s) && QFileInfo(s).isDir();
}

QString materialFolder(const QString &setting) {
    const QString s = setting.trimmed();
    return usableFolder(s) ? withSlash(s) : programFolder() + "data/";
}

QString useMaterialFolder(const QString &setting) {
    const QString s = setting.trimmed();
    const QString folder = materialFolder(s);
    // A bare word (the edit's designed text, a relative name) is no place the
    // user chose; a path that cannot be used is named.
    const bool path = s.contains(u'/') || s.contains(u'\\') || s.contains(u':');
    if (path && !usableFolder(s))
        ui::svc().showMessage(
            QStringLiteral(
                "データフォルダ「%1」は使えません（存在するフォルダを絶対パスで指定してください）。\n%2 を使います。")
                .arg(s, folder));
    return folder;
}

static QString settingsFile() { return programFolder() + QStringLiteral("sekisan.ini"); }

QString rememberedFolder(const QString &kind) {
    QSettings ini(settingsFile(), QSettings::IniFormat);
    QString dir = ini.value(QStringLiteral("folders/") + (kind.isEmpty() ? QStringLiteral("other") : kind)).toString();
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) return dir;
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QFileInfo(docs).isDir()) return docs;
    return QDir::homePath();
}

// The settings file is written through the writer like every other: QSettings
// writes a scratch copy of it in the temporary folder, and the writer puts
// that in place (the file keeps its mode; a read-only one is left as it is).
// Remembering a folder is a convenience: a file that cannot be written is
// passed over without a word.
void rememberFolder(const QString &kind, const QString &folder) {
    const QString file = settingsFile();
    const QString key = QStringLiteral("folders/") + (kind.isEmpty() ? QStringLiteral("other") : kind);
    if (QSettings(file, QSettings::IniFormat).value(key).toString() == folder) return;
    try {
        QByteArray old;
        if (QFile in(file); in.exists()) {
            if (!in.open(QIODevice::ReadOnly)) return;
            old = in.readAll();
        }
        const safefile::Temporary scratch(QStringLiteral("sekisan.ini"));
        safefile::replace(scratch.path(), old);
        {
            QSettings ini(scratch.path(), QSettings::IniFormat);
            ini.setValue(key, folder);
            ini.sync();
            if (ini.status() != QSettings::NoError) return;
        }
        QFile written(scratch.path());
        if (!written.open(QIODevice::ReadOnly)) return;
        safefile::replace(file, written.readAll());
    } catch (const txt::FileError &) {
    }
}

void initApplication(QApplication &app) {
    largeHeapPages();
    // A file with other names is replaced only when the user agrees.
    safefile::setLinkedQuestion([](const QString &path, int otherNames) {
        return ui::svc().messageDlg(safefile::linkedQuestionText(path, otherNames), ui::DlgType::Confirmation,
                                    {ui::mbYes, ui::mbNo}) == ui::mbYes;
    });
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    const char *mincho[] = {"ＭＳ 明朝", "ＭＳ Ｐ明朝", "MS Mincho", "MS PMincho", "ＭＳ　明朝"};
    const char *gothic[] = {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS Gothic", "MS PGothic",
                            "MS UI Gothic",  "ＭＳ　ゴシック",  "メイリオ",  "Meiryo"};
    for (const char *f : mincho)
        QFont::insertSubstitutions(QString::fromUtf8(f), {"IPAMincho", "IPA明朝", "Noto Serif CJK JP"});
    for (const char *f : gothic)
        QFont::insertSubstitutions(QString::fromUtf8(f), {"IPAGothic", "IPAゴシック", "Noto Sans CJK JP"});
    QFont base(QStringLiteral("IPAGothic"));
    base.setPointSize(9);
    app.setFont(base);
    // No display name: Qt would append it to every window's caption, and
    // the captions are the designed ones.
    app.setApplicationName("sekisan");
}

} // namespace sys
