#include "platform/safefile.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {

namespace {

// A file marked read-only: its own reason, as no errno says it.
constexpr int kReadOnlyFile = -1;

// What the system says of a failed write, for the message.
QString reasonOf(int err) {
    switch (err) {
    case 0: return QString();
    case kReadOnlyFile: return QStringLiteral("読み取り専用のファイルです。");
    case ENOSPC: return QStringLiteral("ディスクの空き容量が足りません。");
    case EFBIG: return QStringLiteral("ファイルが大きすぎます。");
    case EDQUOT: return QStringLiteral("ディスクの使用量の上限を超えました。");
    case EACCES:
    case EPERM: return QStringLiteral("アクセスが拒否されました。");
    case EROFS: return QStringLiteral("読み取り専用の場所です。");
    case EIO: return QStringLiteral("書き込み中にエラーが発生しました。");
    case ENAMETOOLONG: return QStringLiteral("ファイル名が長すぎます。");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("フォルダが見つかりません。");
    default: return QString::fromLocal8Bit(std::strerror(err));
    }
}

[[noreturn]] void fail(const QString &path, int err) { throw txt::FileError(cannotWrite(path, err).toStdString()); }

bool isLetterOrDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QByteArray folderOf(const QByteArray &file) {
    const qsizetype slash = file.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : file.left(slash);
}

// The file a path names, every symbolic link on the way followed, also one
// that points to a file not there yet. 0 or the errno of the failure.
int realTarget(const QString &path, QByteArray &target) {
    if (path.isEmpty()) return ENOENT;
    target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(target.constData(), buf, sizeof buf);
        if (n < 0) return errno;
        if (size_t(n) >= sizeof buf) return ENAMETOOLONG;
        QByteArray next(buf, n);
        target = next.startsWith('/') ? next : folderOf(target) + '/' + next;
    }
    return ELOOP;
}

// A save killed between its write and its rename leaves its temporary file;
// the next save in that folder removes such leftovers. A save running at the
// same time holds a lock on its own, which is left alone.
void removeLeftovers(const QByteArray &folder) {
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    DIR *d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return;
    }
    while (const dirent *e = ::readdir(d)) {
        if (!isTemporaryName(QFile::decodeName(e->d_name))) continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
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
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The name fits the 255 bytes of a name: a long one is cut (at a whole
    // UTF-8 character) to leave room for the suffix.
    QByteArray stem = target;
    const qsizetype nameStart = stem.lastIndexOf('/') + 1;
    if (stem.size() - nameStart + 8 > NAME_MAX) {
        qsizetype end = nameStart + NAME_MAX - 8;
        while (end > nameStart && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
        stem.truncate(end);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(".~");
        for (int i = 0; i < 6; ++i) suffix += letters[QRandomGenerator::global()->bounded(62)];
        temp = stem + suffix;
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            (void)::flock(fd, LOCK_EX | LOCK_NB); // keeps another save's clean-up off it
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

} // namespace

QString cannotWrite(const QString &path, int err) {
    QString msg = QStringLiteral("ファイル %1 に書き込めません。").arg(path);
    if (const QString reason = reasonOf(err); !reason.isEmpty()) msg += u'\n' + reason;
    return msg;
}

bool isTemporaryName(const QString &name) {
    const qsizetype n = name.size();
    if (n < 9 || name[n - 8] != u'.' || name[n - 7] != u'~') return false;
    for (qsizetype i = n - 6; i < n; ++i)
        if (!isLetterOrDigit(name[i])) return false;
    return true;
}

void replace(const QString &path, const Fill &fill) {
    QByteArray target;
    if (const int err = realTarget(path, target)) fail(path, err);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) fail(path, 0);
        if ((old.st_mode & 0222) == 0) fail(path, kReadOnlyFile);
        if (::access(target.constData(), W_OK) != 0) fail(path, errno);
    } else if (errno != ENOENT) {
        fail(path, errno);
    }
    const QByteArray folder = folderOf(target);
    removeLeftovers(folder);

    QByteArray temp;
    int fd = -1;
    if (const int err = makeTemporary(target, temp, fd)) fail(path, err);
    if (exists) {
        // The owner and group where the user may give them, then the mode
        // (a change of owner clears the set-id bits).
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)::fchown(fd, old.st_uid, old.st_gid);
        (void)::fchmod(fd, old.st_mode & 07777);
    }
    const auto discard = [&](int err) {
        ::close(fd);
        ::unlink(temp.constData());
        fail(path, err);
    };
    int err = 0;
    try {
        err = fill(fd, QFile::decodeName(temp));
    } catch (...) {
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    if (err) discard(err);
    if ((err = syncFd(fd))) discard(err);
    // The lock is held until the new file is in place.
    if (::rename(temp.constData(), target.constData()) != 0) discard(errno);
    ::close(fd);
    // The rename itself is on the disk only when the folder is synced.
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        err = syncFd(dfd);
        ::close(dfd);
        if (err) fail(path, err);
    }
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

} // namespace safefile
