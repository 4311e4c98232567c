#include "kit/office.h"

#include "kit/kit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kit {

bool hasOffice() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

namespace {

QString convertToCsv(const QStringList &files, int recalcMode) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) return {};
    const QString dir = kit::tempDir();
    QDir().mkpath(dir + "profile/user");
    QFile reg(dir + "profile/user/registrymodifications.xcu");
    if (!reg.open(QIODevice::WriteOnly)) return {};
    reg.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>)" +
              QByteArray::number(recalcMode) + R"(</value></prop></item>
</oor:items>
)");
    reg.close();
    QProcess p;
    p.start(soffice, QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(dir + "profile").toString(),
                                 "--headless", "--norestore", "--convert-to",
                                 "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false,false,false,-1",
                                 "--outdir", dir + "csv"} +
                         files);
    p.waitForFinished(180000);
    return dir + "csv";
}

} // namespace

QString officeCsv(const QStringList &files) { return convertToCsv(files, 0); }
QString officeCsvAsStored(const QStringList &files) { return convertToCsv(files, 1); }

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
