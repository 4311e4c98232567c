#pragma once
// Texts in CP932, the encoding of the program's files.

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace txt {

// A character that CP932 cannot hold; where() names the field or line.
struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bytes in CP932; a character CP932 cannot hold counts 1 (written as '?').
int cp932Length(const QString &s);
// Encode; throws EncodeError naming `where` and the character when one cannot be held.
QByteArray toCp932(const QString &s, const QString &where = QString());
// Index of the first character CP932 cannot hold, or -1.
int firstUnencodable(const QString &s);
QString fromCp932(const QByteArray &bytes); // an invalid byte reads as U+FFFD
// From this many bytes fromCp932 converts by a table made of iconv's answers
// the first time; a shorter text goes through iconv itself (making the table
// costs as much as converting some 140 KiB so). Both read alike.
constexpr qsizetype kCp932TableFrom = 128 * 1024;
// Encode up to the first character CP932 cannot hold; `bad` is set to its
// index (the bytes are then incomplete), or to -1.
QByteArray encodeCp932(const QString &s, int &bad);
// The error for the character at `index` of s, naming `where`.
EncodeError cp932Error(const QString &s, int index, const QString &where);

} // namespace txt
