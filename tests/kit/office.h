#pragma once
// LibreOffice headless for tests: what a user sees when a written workbook is
// opened, every formula recalculated on load or the stored results kept.

#include <QList>
#include <QString>
#include <QStringList>

namespace kit {

// True when LibreOffice (soffice) is installed.
bool hasOffice();

struct OfficeRun {
    // Recalculate every formula on load (OOXMLRecalcMode 0), or keep the
    // results the file stores (1, what LibreOffice does by default).
    bool recalc = true;
    // Only the fonts of a machine set up by the README: the font packages of
    // the Makefile's PACKAGES and the base font Debian installs with
    // fontconfig (fonts-dejavu-core); else the fonts this machine has.
    bool setUpFonts = false;
};
// Converts each file with LibreOffice headless (`format` as --convert-to
// takes it: "pdf", "xlsx", a csv filter ...) in a fresh profile; returns the
// folder of the converted files, named as the files with the new ending, or
// "" when LibreOffice is missing. A font package of the set-up that is not
// installed fails the test.
QString officeConvert(const QStringList &files, const QString &format, const OfficeRun &run);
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
