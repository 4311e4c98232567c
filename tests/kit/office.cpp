#include "kit/office.h"

#include "kit/kit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kit {

bool hasOffice() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

QString officeCsv(const QStringList &files) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) return {};
    const QString dir = kit::tempDir();
    QDir().mkpath(dir + "profile/user");
    QFile reg(dir + "profile/user/registrymodifications.xcu");
    if (!reg.open(QIODevice::WriteOnly)) return {};
    reg.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
    reg.close();
    QProcess p;
    p.start(soffice, QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(dir + "profile").toString(),
                                 "--headless", "--norestore", "--convert-to",
                                 "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false,false,false,-1",
                                 "--outdir", dir + "csv"} + files);
    p.waitForFinished(180000);
    return dir + "csv";
}

QList<QStringList> readCsv(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QStringList> rows;
    for (const QString &l : QString::fromUtf8(file.readAll()).split('\n')) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (int i = 0; i < l.size(); ++i) {
            const QChar ch = l[i];
            if (quoted) {
                if (ch == '"' && i + 1 < l.size() && l[i + 1] == '"') cell += '"', ++i;
                else if (ch == '"') quoted = false;
                else cell += ch;
            } else if (ch == '"') quoted = true;
            else if (ch == ',') cells << cell, cell.clear();
            else if (ch != '\r') cell += ch;
        }
        cells << cell;
        rows << cells;
    }
    return rows;
}

} // namespace kit
