#pragma once
// The one way the program writes a file: the estimate, the settings and
// reference values, the button sets and lists, the program's own
// sekisan.ini, the workbooks, the client copy, the printed PDF, the
// temporary workbooks.
//
//   safefile::replace(path, bytes);
//   safefile::replace(path, [&](int fd, const QString &temporary) { ...; return 0; });
//   safefile::Replacement r(path); ...write r.temporary()...; r.commit();
//   safefile::Temporary t(QStringLiteral("積算根拠一覧表-....xlsx")); ...; t.keep();
//
// What it promises:
// - The old file is replaced whole or not at all: the new content goes into
//   a temporary file beside it, is synced to the disk, and is renamed over
//   the old file; the folder is synced after the rename. On any failure the
//   old file is untouched and the temporary file is removed.
// - A folder, a device or anything but a plain file is never replaced.
// - A file the user cannot write, or a file marked read-only (no write
//   permission for anyone: also the administrator is refused), is refused,
//   although the folder would allow the rename.
// - A symbolic link is followed, through every link of a chain, and the file
//   it names is written; the link stays a link. A link to a file not there
//   yet makes that file. A link that someone else planted in a folder that
//   others may write to and that keeps its files by owner (the sticky bit:
//   /tmp, a shared drop folder) is not followed unless the folder's owner
//   made it; a link in the program's temporary folder is never followed.
// - The replaced file keeps its permissions, its group where the user may
//   give it (a member of the file's group may), and its owner where the user
//   may (the administrator); a new file gets those the umask leaves.
// - A file that has other names (hard links) is replaced only when the user
//   agrees: the other names keep the old content, and the question says so.
//   Without an installed question (tools, the rules) it is replaced.
// - Temporary files are named "<name>.~" and six letters or digits (the name
//   cut to fit the 255 bytes of a file name), the last three of which are a
//   check over the name that only this writer makes; made only by this
//   writer, exclusively, in the folder of the real target, and locked while
//   written. The next save into a folder removes those that no running save
//   holds: the leftovers of a save that was killed. No other file is
//   touched, be it named like one ("memo.~draft1").
// - A failure throws txt::FileError "ファイル <path> に書き込めません。",
//   followed on a second line by the reason where the system gives one
//   (a full disk, a file too large, a read-only file ...).
//
// The program's temporary folder holds the workbooks made for the desktop to
// open and the scratch files of one operation: a folder of the user's own
// (SEKISAN_TEMP, else "sekisan" in the user's cache folder), made 0700 and
// used only while it is the user's own, no link, closed to others. Its files
// are made exclusively (mode 0600, never through a link, never over a file
// there), a scratch file is removed when its operation ends, and the start-up
// removes the files older than a week.

#include "platform/textfile.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace safefile {

// Writes the whole new content into the temporary file, open for writing and
// empty as `fd`; a library that opens files by name may write it through
// `temporary` instead. Returns 0, or the errno of the failure (EIO when it is
// not known). An exception it throws passes on, the old file untouched.
using Fill = std::function<int(int fd, const QString &temporary)>;

void replace(const QString &path, const Fill &fill);
void replace(const QString &path, const QByteArray &bytes);

// A replacement of `path` on its way: the target is checked and the
// temporary file made at once; the caller writes the temporary file (by `fd`
// or by name) and puts it in place with commit(). Gone before commit(), it
// removes the temporary file and leaves the old file as it was.
class Replacement {
public:
    explicit Replacement(const QString &path);
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    int fd() const { return fd_; }
    QString temporary() const;
    // Whether a file stands under the name now (one the commit replaces).
    bool replacesAFile() const { return exists_; }
    // Syncs the new content and renames it over the target; throws FileError.
    void commit();
    // Removes the temporary file and throws the failure `err` (an errno).
    [[noreturn]] void fail(int err);

private:
    void discard();
    QString path_;
    QByteArray target_, temp_;
    int fd_ = -1;
    bool exists_ = false;
};

// A user's refusal to replace a file with other names: a FileError whose
// message says that nothing was written.
struct Declined : txt::FileError {
    using txt::FileError::FileError;
};

// The question before a file with `otherNames` other names is replaced:
// true to replace it. The program installs one that asks the user.
using LinkedQuestion = std::function<bool(const QString &path, int otherNames)>;
void setLinkedQuestion(LinkedQuestion ask);
// The text of that question.
QString linkedQuestionText(const QString &path, int otherNames);

// Whether a file name is that of one of the writer's temporary files.
bool isTemporaryName(const QString &name);

// The message of a failed write of `path`; `err` (an errno, 0 for none) adds
// its reason.
QString cannotWrite(const QString &path, int err = 0);

// The program's temporary folder, ending with "/", made when missing; throws
// FileError when it is not the user's own (a link, another owner, no folder).
QString temporaryFolder();

// A file of the program's temporary folder, made at once, empty, 0600, under
// `name`, or, where that is taken, the name with "-2", "-3" ... before its
// extension. Removed when the object goes, unless kept.
class Temporary {
public:
    explicit Temporary(const QString &name);
    ~Temporary();
    Temporary(Temporary &&other) noexcept;
    Temporary &operator=(Temporary &&) = delete;
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    const QString &path() const { return path_; }
    // Left for the desktop to open; the start-up removes it when old.
    void keep() { kept_ = true; }

private:
    QString path_;
    bool kept_ = false;
};

// Removes the files of the temporary folder last changed more than `days`
// days ago (at start-up: the workbooks the desktop opened long ago).
void removeOldTemporaries(int days = 7);

} // namespace safefile
