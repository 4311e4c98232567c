#pragma once
// The parts of a workbook file as a reader of the file format sees them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

namespace kit {

// Every entry of a zip file by name; empty when the file is none.
std::map<std::string, QByteArray> zipEntries(const QString &path);
// The bytes of one entry of a zip file such as an .xlsx ("" when missing).
QByteArray zipEntry(const QString &path, const QString &entry);
// Writes the entries as a zip file (deflated); false when it cannot be written.
bool writeZip(const QString &path, const std::map<std::string, QByteArray> &entries);
// The XML parts of the workbook that are not well-formed XML 1.0 (a part
// that does not parse, or one whose texts, attribute values or character
// references hold a character XML forbids), each with the reason.
QStringList malformedParts(const QString &path);

} // namespace kit
