#include "platform/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {

namespace {

// Reasons no errno gives.
constexpr int kReadOnlyFile = -1;
constexpr int kDeclined = -2;
constexpr int kForeignLink = -3;

// What the system says of a failed write, for the message.
QString reasonOf(int err) {
    switch (err) {
    case 0: return QString();
    case kReadOnlyFile: return QStringLiteral("読み取り専用のファイルです。");
    case kDeclined: return QStringLiteral("上書きを取りやめました。");
    case kForeignLink: return QStringLiteral("ほかの利用者が置いたリンクです。");
    case ENOSPC: return QStringLiteral("ディスクの空き容量が足りません。");
    case EFBIG: return QStringLiteral("ファイルが大きすぎます。");
    case EDQUOT: return QStringLiteral("ディスクの使用量の上限を超えました。");
    case EACCES:
    case EPERM: return QStringLiteral("アクセスが拒否されました。");
    case EROFS: return QStringLiteral("読み取り専用の場所です。");
    case EIO: return QStringLiteral("書き込み中にエラーが発生しました。");
    case ENAMETOOLONG: return QStringLiteral("ファイル名が長すぎます。");
    case ELOOP: return QStringLiteral("リンクはたどれません。");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("フォルダが見つかりません。");
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}

[[noreturn]] void fail(const QString &path, int err) { throw txt::FileError(cannotWrite(path, err).toStdString()); }

LinkedQuestion &linkedQuestion() {
    static LinkedQuestion ask;
    return ask;
}

const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The three check letters of a temporary name: a hash of the writer's own
// marker, the name it stands beside and the three random letters before
// them. A name a user chose ("memo.~draft1") carries them by chance only.
QByteArray checkLetters(const QByteArray &stem, const char *random) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("sekisan safefile temporary\0", 27));
    h.addData(stem);
    h.addData(QByteArrayView(random, 3));
    const QByteArray d = h.result();
    quint32 v = (quint32(uchar(d[0])) << 24) | (quint32(uchar(d[1])) << 16) | (quint32(uchar(d[2])) << 8) | uchar(d[3]);
    QByteArray out(3, '0');
    for (int i = 0; i < 3; ++i) {
        out[i] = kLetters[v % 62];
        v /= 62;
    }
    return out;
}

// Whether a file name (bytes) is one of the writer's temporary names.
bool isTemporaryBytes(const QByteArray &name) {
    const qsizetype n = name.size();
    if (n < 9 || name[n - 8] != '.' || name[n - 7] != '~') return false;
    for (qsizetype i = n - 6; i < n; ++i)
        if (!isLetterOrDigit(name[i])) return false;
    return checkLetters(name.left(n - 8), name.constData() + n - 6) == name.mid(n - 3);
}

QByteArray folderOf(const QByteArray &file) {
    const qsizetype slash = file.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : file.left(slash);
}

// The temporary folder's path, without making it; ends with "/".
QString temporaryFolderPath() {
    QString f = qEnvironmentVariable("SEKISAN_TEMP");
    if (f.isEmpty()) {
        QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache");
        f = cache + QStringLiteral("/sekisan");
    }
    f = QDir::cleanPath(QFileInfo(f).absoluteFilePath());
    return f.endsWith(u'/') ? f : f + u'/';
}

bool inTemporaryFolder(const QByteArray &folder) {
    return QDir::cleanPath(QFile::decodeName(folder)) + u'/' == temporaryFolderPath();
}

// Whether the link `st` in `folder` may be followed: not in a folder that
// others may write to and that keeps its files by owner, unless the user
// or the folder's owner made it (the rule the system applies to links it
// follows itself, here where the writer follows them).
int mayFollow(const QByteArray &folder, const struct stat &link) {
    if (inTemporaryFolder(folder)) return ELOOP;
    struct stat dir;
    if (::stat(folder.constData(), &dir) != 0) return errno;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & (S_IWGRP | S_IWOTH));
    if (shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) return kForeignLink;
    return 0;
}

// The file a path names, every symbolic link on the way followed, also one
// that points to a file not there yet. 0 or the errno of the failure.
int realTarget(const QString &path, QByteArray &target) {
    if (path.isEmpty()) return ENOENT;
    target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        if (const int err = mayFollow(folderOf(target), st)) return err;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(target.constData(), buf, sizeof buf);
        if (n < 0) return errno;
        if (size_t(n) >= sizeof buf) return ENAMETOOLONG;
        QByteArray next(buf, n);
        target = next.startsWith('/') ? next : folderOf(target) + '/' + next;
    }
    return ELOOP;
}

// The name of `target` as its temporary files begin, cut (at a whole UTF-8
// character) to leave room for the suffix in the 255 bytes of a name.
QByteArray stemOf(const QByteArray &target) {
    QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    if (name.size() + 8 > NAME_MAX) {
        qsizetype end = NAME_MAX - 8;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
        name.truncate(end);
    }
    return name;
}

// A save killed between its write and its rename leaves its temporary file;
// the next save into that folder removes such leftovers: names that carry
// the writer's check letters only, plain files of one name that no running
// save holds locked.
void removeLeftovers(const QByteArray &folder) {
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    DIR *d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return;
    }
    while (const dirent *e = ::readdir(d)) {
        if (!isTemporaryBytes(QByteArray(e->d_name))) continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st, now;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
            now.st_dev == st.st_dev)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d); // closes dfd
}

// fsync, where the file system can: EINVAL says it cannot sync this file.
int syncFd(int fd) {
    if (::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP) return 0;
    return errno;
}

// A new temporary file beside `target`, open for writing; 0 or the errno.
int makeTemporary(const QByteArray &target, QByteArray &temp, int &fd) {
    const QByteArray stem = stemOf(target);
    const QByteArray base = folderOf(target) + '/' + stem;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char random[3];
        for (char &c : random) c = kLetters[QRandomGenerator::global()->bounded(62)];
        temp = base + ".~" + QByteArray(random, 3) + checkLetters(stem, random);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            (void)::flock(fd, LOCK_EX | LOCK_NB); // keeps another save's clean-up off it
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The temporary folder open, checked to be the user's own and closed to
// others; -1 with errno set when it is not.
int openTemporaryFolder(const QString &folder, bool make) {
    const QByteArray f = QFile::encodeName(folder.chopped(1));
    if (make) {
        QDir().mkpath(QFileInfo(folder.chopped(1)).path());
        if (::mkdir(f.constData(), 0700) != 0 && errno != EEXIST) return -1;
    }
    const int dfd = ::open(f.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) return -1;
    struct stat st;
    if (::fstat(dfd, &st) != 0 || st.st_uid != ::geteuid() ||
        ((st.st_mode & 077) && ::fchmod(dfd, st.st_mode & 07700) != 0)) {
        ::close(dfd);
        errno = EACCES;
        return -1;
    }
    return dfd;
}

} // namespace

QString cannotWrite(const QString &path, int err) {
    QString msg = QStringLiteral("ファイル %1 に書き込めません。").arg(path);
    if (const QString reason = reasonOf(err); !reason.isEmpty()) msg += u'\n' + reason;
    return msg;
}

bool isTemporaryName(const QString &name) { return isTemporaryBytes(QFile::encodeName(name)); }

void setLinkedQuestion(LinkedQuestion ask) { linkedQuestion() = std::move(ask); }

QString linkedQuestionText(const QString &path, int otherNames) {
    return QStringLiteral("%1 には、ほかに %2 個の名前（ハードリンク）があります。\n"
                          "上書きすると、この名前のファイルだけが新しい内容になり、ほかの名前には前の内容が残ります。\n"
                          "上書きしますか？")
        .arg(QDir::toNativeSeparators(path))
        .arg(otherNames);
}

// ---------------------------------------------------------------------------
// Replacement

Replacement::Replacement(const QString &path) : path_(path) {
    if (const int err = realTarget(path, target_)) safefile::fail(path, err);
    struct stat old;
    exists_ = ::stat(target_.constData(), &old) == 0;
    if (exists_) {
        if (!S_ISREG(old.st_mode)) safefile::fail(path, 0);
        if ((old.st_mode & 0222) == 0) safefile::fail(path, kReadOnlyFile);
        if (::access(target_.constData(), W_OK) != 0) safefile::fail(path, errno);
        if (old.st_nlink > 1 && linkedQuestion() && !linkedQuestion()(path, int(old.st_nlink - 1)))
            throw Declined(cannotWrite(path, kDeclined).toStdString());
    } else if (errno != ENOENT) {
        safefile::fail(path, errno);
    }
    removeLeftovers(folderOf(target_));

    if (const int err = makeTemporary(target_, temp_, fd_)) {
        temp_.clear();
        safefile::fail(path, err);
    }
    if (exists_) {
        // The group where the user may give it (a member of the group may),
        // then the owner where the user may, each on its own; then the mode
        // (a change of owner or group clears the set-id bits).
        struct stat made;
        if (::fstat(fd_, &made) == 0) {
            if (made.st_gid != old.st_gid) (void)::fchown(fd_, uid_t(-1), old.st_gid);
            if (made.st_uid != old.st_uid) (void)::fchown(fd_, old.st_uid, gid_t(-1));
        }
        (void)::fchmod(fd_, old.st_mode & 07777);
    }
}

Replacement::~Replacement() { discard(); }

QString Replacement::temporary() const { return QFile::decodeName(temp_); }

void Replacement::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
}

void Replacement::fail(int err) {
    discard();
    safefile::fail(path_, err);
}

void Replacement::commit() {
    if (fd_ < 0) safefile::fail(path_, EIO);
    if (const int err = syncFd(fd_)) fail(err);
    // The lock is held until the new file is in place.
    if (::rename(temp_.constData(), target_.constData()) != 0) fail(errno);
    temp_.clear();
    ::close(fd_);
    fd_ = -1;
    // The rename itself is on the disk only when the folder is synced.
    const int dfd = ::open(folderOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        const int err = syncFd(dfd);
        ::close(dfd);
        if (err) safefile::fail(path_, err);
    }
}

void replace(const QString &path, const Fill &fill) {
    Replacement r(path);
    // An exception of the fill passes on; the replacement removes its file.
    if (const int err = fill(r.fd(), r.temporary())) r.fail(err);
    r.commit();
}

void replace(const QString &path, const QByteArray &bytes) {
    replace(path, [&bytes](int fd, const QString &) {
        const char *p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            p += n;
            left -= n;
        }
        return 0;
    });
}

// ---------------------------------------------------------------------------
// The temporary folder

QString temporaryFolder() {
    const QString folder = temporaryFolderPath();
    const int dfd = openTemporaryFolder(folder, true);
    if (dfd < 0) safefile::fail(folder, errno);
    ::close(dfd);
    return folder;
}

Temporary::Temporary(const QString &name) {
    const QString folder = temporaryFolderPath();
    const int dfd = openTemporaryFolder(folder, true);
    if (dfd < 0) safefile::fail(folder + name, errno);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name, ext = dot > 0 ? name.mid(dot) : QString();
    int err = EEXIST;
    for (int i = 1; i <= 1000 && err == EEXIST; ++i) {
        const QString candidate = i == 1 ? name : stem + u'-' + QString::number(i) + ext;
        const QByteArray c = QFile::encodeName(candidate);
        const int fd = ::openat(dfd, c.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            err = errno;
            continue;
        }
        (void)::fchmod(fd, 0600); // whatever the umask
        ::close(fd);
        path_ = folder + candidate;
        err = 0;
    }
    ::close(dfd);
    if (err) safefile::fail(folder + name, err);
}

Temporary::~Temporary() {
    if (!kept_ && !path_.isEmpty()) ::unlink(QFile::encodeName(path_).constData());
}

Temporary::Temporary(Temporary &&other) noexcept : path_(std::move(other.path_)), kept_(other.kept_) {
    other.path_.clear();
}

void removeOldTemporaries(int days) {
    const int dfd = openTemporaryFolder(temporaryFolderPath(), false);
    if (dfd < 0) return;
    DIR *d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return;
    }
    const time_t before = ::time(nullptr) - time_t(days) * 24 * 60 * 60;
    while (const dirent *e = ::readdir(d)) {
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && st.st_mtime < before) ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(d); // closes dfd
}

} // namespace safefile
