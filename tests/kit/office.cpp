/*
 * Runs LibreOffice headless on workbooks and reads the CSV it writes back into rows. officeConvert
 * does the work: it fills a profile folder with the recalculation setting, may point fontconfig at
 * a generated font list, runs soffice and returns the output folder. The two CSV functions are
 * that same call with one filter string and differ only in the recalc flag. readCsv then takes a
 * single file from the folder.
 */
#include "kit/office.h"

#include "kit/kit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kit {

bool hasOffice() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

namespace {

// The packages the Makefile's set-up installs (PACKAGES, over its continued lines).
QStringList setUpPackages() {
    // The Makefile lies two levels above the fixtures folder. If it cannot be opened the list is
    // empty, and setUpFontConfig goes on with its base font alone.
    QFile make(fixtures() + QStringLiteral("/../../Makefile"));
    if (!make.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(make.readAll()).split(u'\n');
    QString joined;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("PACKAGES"))) continue;
        QString line = lines[i].mid(lines[i].indexOf(QStringLiteral(":=")) + 2);
        // A trailing backslash is cut off and the next line joined with a space, so "a \" followed
        // by "  b" ends up as the two entries a and b once the empty parts are skipped. The loop
        // ends at the first line without a backslash or at the end of the file.
        for (;;) {
            const bool more = line.endsWith(u'\\');
            if (more) line.chop(1);
            joined += u' ' + line;
            if (!more || ++i >= lines.size()) break;
            line = lines[i];
        }
        break;
    }
    return joined.split(u' ', Qt::SkipEmptyParts);
}

// A fontconfig file that knows only the fonts of the set-up; "" when this
// machine cannot tell which files its packages hold (no dpkg).
QString setUpFontConfig(const QString &dir) {
    const QString dpkg = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (dpkg.isEmpty()) return {};
    QStringList packages{QStringLiteral("fonts-dejavu-core")};
    for (const QString &p : setUpPackages())
        if (p.startsWith(QStringLiteral("fonts-"))) packages << p;
    QStringList dirs;
    for (const QString &p : packages) {
        QProcess q;
        q.start(dpkg, {QStringLiteral("-L"), p});
        q.waitForFinished(30000);
        // dpkg-query exits with an error for a package it does not know as installed. ADD_FAILURE
        // does not leave the function, so the remaining packages are still looked up and reported.
        if (q.exitCode() != 0) {
            ADD_FAILURE() << "font package " << p.toStdString() << " of the set-up is not installed (make deps)";
            continue;
        }
        for (const QString &file : QString::fromUtf8(q.readAllStandardOutput()).split(u'\n'))
            if (file.endsWith(QStringLiteral(".ttf")) || file.endsWith(QStringLiteral(".otf")) ||
                file.endsWith(QStringLiteral(".ttc"))) {
                // fontconfig takes folders, not files, so a folder is listed once however many
                // fonts it holds.
                const QString d = QFileInfo(file).path();
                if (!dirs.contains(d)) dirs << d;
            }
    }
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n");
    for (const QString &d : dirs) xml += QStringLiteral("  <dir>%1</dir>\n").arg(d.toHtmlEscaped());
    // The cache gets its own folder so that it does not mix with the user's. File names are
    // appended to dir directly, so dir must end with a slash.
    xml += QStringLiteral("  <cachedir>%1</cachedir>\n").arg((dir + QStringLiteral("fontcache")).toHtmlEscaped());
    xml += QStringLiteral("  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n");
    const QString path = dir + QStringLiteral("fonts.conf");
    writeFileBytes(path, xml.toUtf8());
    return path;
}

} // namespace

QString officeConvert(const QStringList &files, const QString &format, const OfficeRun &run) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) return {};
    const QString dir = kit::tempDir();
    // The setting has to be in the profile before soffice starts, because it is read at start-up.
    QDir().mkpath(dir + "profile/user");
    writeFileBytes(dir + "profile/user/registrymodifications.xcu",
                   QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>%1</value></prop></item>
</oor:items>
)")
                       .arg(run.recalc ? 0 : 1)
                       .toUtf8());
    QProcess p;
    if (run.setUpFonts) {
        const QString fonts = setUpFontConfig(dir);
        if (!fonts.isEmpty()) {
            // setProcessEnvironment replaces the whole environment, so the variable is added to a
            // copy of the current one; otherwise soffice would lose PATH and HOME.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("FONTCONFIG_FILE"), fonts);
            p.setProcessEnvironment(env);
        }
    }
    // A profile of its own keeps the call apart from a LibreOffice already running on the user's
    // profile. The filter string holds spaces but stays one argument, as no shell splits it.
    p.start(soffice, QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(dir + "profile").toString(),
                                 "--headless", "--norestore", "--convert-to", format, "--outdir", dir + "out"} +
                         files);
    // Waits up to three minutes. The value returned tells where the files go, not that they are
    // there.
    p.waitForFinished(180000);
    return dir + "out";
}

QString officeCsv(const QStringList &files) {
    // 44 and 34 are the character codes of the comma and the double quote, the separator and quote
    // that parseCsv expects.
    return officeConvert(files, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false,false,false,-1",
                         OfficeRun{});
}

QString officeCsvAsStored(const QStringList &files) {
    OfficeRun run;
    run.recalc = false;
    return officeConvert(files, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false,false,false,-1", run);
}

namespace {

// Cells of CSV text; a quoted cell may hold commas, quotes and line ends.
QList<QStringList> parseCsv(const QString &text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one: a,"b,""c""" gives the cells
            // a and b,"c".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one line end; taken as two it would add a row with one empty cell.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
        any = true;
    }
    // Keeps a last row that has no line end. After a final line end both cell and row are empty,
    // so no extra row appears.
    if (any && (!cell.isEmpty() || !row.isEmpty())) {
        row << cell;
        rows << row;
    }
    return rows;
}

} // namespace

QList<QStringList> readCsv(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parseCsv(QString::fromUtf8(file.readAll()));
}

} // namespace kit
