#pragma once
// Text files: decoding, lines, reading and writing whole files.

#include "platform/cp932.h" // writeLines throws its EncodeError

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <stdexcept>
#include <vector>

namespace txt {

// A file that cannot be read or written: "ファイル ... を開けません。" / "に書き込めません。".
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decode a whole file's bytes: BOM selects UTF-8 / UTF-16LE / UTF-16BE; without
// one, bytes that are valid UTF-8 and not plain ASCII are UTF-8, else CP932.
QString decodeText(const QByteArray &bytes);
// Split into lines at CR LF, LF or CR; a final line end adds no empty line.
QStringList splitLines(const QString &text);
// Read a text file as lines; throws FileError "ファイル <path> を開けません。".
// `lastLineEnded`, when given, tells whether the text ends with a line break
// (an empty file counts as ended). A file larger than `maxBytes` (when it is
// given) is refused before a byte of it is read: FileError "ファイル <path>
// は大きすぎるため開けません。..." naming the limit.
QStringList readLines(const QString &path, bool *lastLineEnded = nullptr, qint64 maxBytes = -1);
// The same lines as views into `text` (which must outlive them); room is
// made at once for `expectedLines` of them.
std::vector<QStringView> splitLineViews(QStringView text, qsizetype expectedLines = 0);
// The whole decoded text of a file, for splitLineViews; as readLines otherwise.
QString readText(const QString &path, bool *lastLineEnded = nullptr, qint64 maxBytes = -1);
// The refusal of a file larger than `maxBytes`, as readText words it.
FileError tooLargeError(const QString &path, qint64 maxBytes);
bool fileExists(const QString &path);
// Write lines as CP932 with CR LF after every line, no BOM, replacing the old
// file atomically. Before anything is written, every line is checked: a line
// CP932 cannot hold throws EncodeError naming `what` + " " + (line number + 1)
// (`what` empty: the file name). A NUL, CR or LF inside a line is left out.
// The file is written by safefile::replace (platform/safefile.h): a failed
// write (a full disk, a read-only file included) throws FileError
// "ファイル <path> に書き込めません。" followed by the reason, and leaves the
// old file whole.
void writeLines(const QString &path, const QStringList &lines, const QString &what = QString());

} // namespace txt
