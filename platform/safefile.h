#pragma once
// The one way the program writes a file: the estimate, the settings and
// reference values, the button sets and lists, the workbooks, the client
// copy, the temporary workbooks.
//
//   safefile::replace(path, bytes);
//   safefile::replace(path, [&](int fd, const QString &temporary) { ...; return 0; });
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
//   yet makes that file.
// - The replaced file keeps its permissions (and its owner and group where
//   the user may give them); a new file gets those the umask leaves.
// - Temporary files are named "<name>.~" and six letters or digits (the name
//   cut to fit the 255 bytes of a file name) and made only by this writer,
//   exclusively, in the folder of the real target, and locked while written.
//   The next save into a folder removes those that no running save holds:
//   the leftovers of a save that was killed.
// - A failure throws txt::FileError "ファイル <path> に書き込めません。",
//   followed on a second line by the reason where the system gives one
//   (a full disk, a file too large, a read-only file ...).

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

// Whether a file name is that of one of the writer's temporary files.
bool isTemporaryName(const QString &name);

// The message of a failed write of `path`; `err` (an errno, 0 for none) adds
// its reason.
QString cannotWrite(const QString &path, int err = 0);

} // namespace safefile
