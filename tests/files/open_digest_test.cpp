// Opening a generated 1,000-line estimate (four levels of work items, lines of
// every kind and category) must give exactly the recorded result: a digest of
// every grid of every window, of the main-window fields the sheet sets, and
// of the file saved afterwards, compared with tests/fixtures/files/open_digest.txt.
// It guards rewrites for speed, which must change nothing.
//
// A deliberate change of what the open or the sheet build produces changes the
// digests. Regenerate them then, check the diff of open_digest.txt (it names
// each grid), and commit it with the change:
//
//   SEKISAN_WRITE_DIGESTS=1 QT_QPA_PLATFORM=offscreen build/tests/test_files --gtest_filter='OpenDigest.*'
//
// (the test then writes the file into the source tree and passes).
#include "kit/kit.h"
#include "kit/model/estimate_gen.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>
#include <map>
#include <gtest/gtest.h>

namespace {

using Digests = std::map<QString, QString>;

const QString kDigestFile = kit::fixtures() + "files/open_digest.txt";

QString sha(const QByteArray &b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

QByteArray gridBytes(const ui::StringGrid &g) {
    QByteArray b = QByteArray::number(g.rowCount()) + ' ' + QByteArray::number(g.colCount()) + '\n';
    for (int r = 0; r < g.rowCount(); ++r) {
        for (int c = 0; c < g.colCount(); ++c) b += g.cell(c, r).toUtf8() + '\x1f';
        b += '\n';
    }
    return b;
}

QByteArray fieldBytes() {
    const TForm1 &f = *Form1;
    QStringList v;
    v << QString::number(f.st1count) << QString::number(f.tree_count) << QString::number(f.irow1)
      << QString::number(f.irow2) << QString::number(f.pagisu) << QString::number(f.sougoukei, 'g', 17)
      << QString::number(f.syouhizeigaku, 'g', 17) << QString::number(f.buttonsw) << QString::number(f.nodrow)
      << f.koumokumei << f.Label18->caption() << QString::number(f.kidou) << QString::number(f.sheetFailed)
      << QString::number(f.CheckBox1->checked()) << f.Edit55->text() << QString::number(f.priceConflictRow)
      << QString::number(f.StringGrid6->visible()) << f.caption();
    return v.join(u'\x1f').toUtf8();
}

// Every grid of every window, the fields, and the file saved from the window.
Digests take(kit::App &app, const QString &prefix) {
    Digests d;
    for (ui::Form *form : ui::allForms())
        for (ui::Control *c : form->controls())
            if (auto *g = dynamic_cast<ui::StringGrid *>(c))
                d[prefix + form->className() + "." + g->name()] = sha(gridBytes(*g));
    d[prefix + "fields"] = sha(fieldBytes());
    const QString saved = kit::tempDir() + "saved.kas";
    app.script.onSave(saved);
    Form1->Button2->click();
    QFile f(saved);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    d[prefix + "saved"] = sha(f.readAll());
    return d;
}

QString estimate() {
    static const QString path = [] {
        const QString p = kit::tempDir() + "large.kas";
        gen::writeEstimate(p, {.lines = 1000, .items = 30, .headerFile = kit::fixtures() + "files/windows.kas"});
        return p;
    }();
    return path;
}

void compareOrWrite(const Digests &now) {
    if (qEnvironmentVariableIsSet("SEKISAN_WRITE_DIGESTS")) {
        Digests all;
        QFile in(kDigestFile);
        if (in.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString &l : QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts))
                all[l.section(u' ', 0, 0)] = l.section(u' ', 1);
        for (const auto &[k, v] : now) all[k] = v;
        QFile out(kDigestFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        QTextStream s(&out);
        for (const auto &[k, v] : all) s << k << ' ' << v << '\n';
        return;
    }
    QFile in(kDigestFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text)) << "no " << kDigestFile.toStdString();
    Digests golden;
    for (const QString &l : QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts))
        golden[l.section(u' ', 0, 0)] = l.section(u' ', 1);
    for (const auto &[k, v] : now) {
        ASSERT_TRUE(golden.count(k)) << "no recorded digest for " << k.toStdString();
        EXPECT_EQ(v.toStdString(), golden[k].toStdString()) << k.toStdString() << " differs";
    }
}

} // namespace

TEST(OpenDigest, OpenCommandGivesTheRecordedResult) {
    kit::App app;
    app.script.onOpen(estimate());
    Form1->Button1->click();
    ASSERT_EQ(Form1->st1count, 1000);
    ASSERT_TRUE(Form1->StringGrid6->visible()); // the sheet was built and shown
    ASSERT_FALSE(Form1->sheetFailed);
    EXPECT_TRUE(app.script.shown.isEmpty()) << app.script.shown.join("\n").toStdString();
    compareOrWrite(take(app, "open."));
}

TEST(OpenDigest, CommandLineStartUpGivesTheRecordedResult) {
    kit::App app({.args = {estimate()}});
    ASSERT_EQ(Form1->st1count, 1000);
    ASSERT_TRUE(Form1->StringGrid6->visible());
    EXPECT_TRUE(app.script.shown.isEmpty()) << app.script.shown.join("\n").toStdString();
    compareOrWrite(take(app, "startup."));
}
