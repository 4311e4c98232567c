#pragma once
// LibreOffice headless for tests: what a user sees when a written workbook is
// opened, every formula recalculated on load.

#include <QList>
#include <QString>
#include <QStringList>

namespace kit {

// True when LibreOffice (soffice) is installed.
bool hasOffice();
// Converts every sheet of each file to CSV (UTF-8, values as computed),
// recalculating every formula on load; returns the folder of the files
// "<file>-<sheet>.csv", or "" when LibreOffice is missing.
QString officeCsv(const QStringList &files);
// The same with LibreOffice's default for .xlsx files: no recalculation on
// load, every formula shows the result stored in the file.
QString officeCsvAsStored(const QStringList &files);
// The rows of a CSV file that officeCsv wrote.
QList<QStringList> readCsv(const QString &path);

} // namespace kit
