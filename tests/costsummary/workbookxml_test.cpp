// Texts that hold characters XML cannot carry (control characters, U+FFFE,
// U+FFFF, a lone surrogate) in the names and fields of an estimate: every
// part of each workbook the program writes stays well-formed, the rest of
// each text is kept.

#include "kit/estimate.h"
#include "kit/kit.h"
#include "kit/parts.h"
#include "platform/xlsxfile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// "分" U+0001 "電" U+0008 U+000B U+000C U+001F "盤" U+FFFE U+FFFF, a lone high surrogate.
QString planted(const QString &around) {
    // The planted characters stand between and after the visible ones without changing their
    // order, so dropping them gives back the text passed in. For 分電盤 the pieces are 分, 電 and 盤; a
    // longer text such as 新築工事 is cut into 新, 築 and 工事.
    QString s = around.left(1) + QChar(0x01) + around.mid(1, 1) + QChar(0x08) + QChar(0x0B) + QChar(0x0C) +
                QChar(0x1F) + around.mid(2) + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xD800);
    return s;
}

// Planted texts go into a line name and three header fields, so they reach the workbooks by more
// than one way. Edit60 stays plain, which lets the joined project name be checked later.
void estimate(TForm1 &f) {
    kit::items(f, {"1.本館"});
    kit::lines(f, {
                      {.item = "1.本館", .name = planted("分電盤"), .price = "120000", .factor = "0", .C = "102"},
                      {.item = "1.本館", .name = "VVF 2.0", .price = "100", .factor = "0", .C = "146", .O = "02"},
                  });
    kit::current(f, "1.本館", 1);
    f.Edit28->setText(planted("No.7"));
    f.Edit22->setText(planted("新築工事"));
    f.Edit60->setText(QStringLiteral("棟"));
    f.Edit29->setText(planted("客先様"));
}

// A failed ASSERT here leaves this helper only, and the calling test runs on. The names of the
// malformed parts are joined into one string, so that a failure message lists them.
void expectWellFormed(const QString &path) {
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(kit::malformedParts(path).join(u"; ").toStdString(), "") << path.toStdString();
}

} // namespace

TEST(WorkbookText, EveryPartOfEveryWorkbookIsWellFormed) {
    const QString dir = kit::tempDir();
    {
        // Each block has its own App, which ends with the block, so the setting written in the
        // second block cannot act on the first. Form1 is dereferenced after the App is built.
        kit::App app;
        TForm1 &f = *Form1;
        estimate(f);
        f.Button16->click();
        // The answer to the save dialog has to be in place before the click, since the click runs
        // the dialog. The name is given without an extension, and the file is then expected as
        // 見積.xlsx.
        app.script.onSave(dir + "見積");
        f.Button81->click();
        expectWellFormed(dir + "見積.xlsx");

        f.Button16->click();
        f.Button97->click();
        f.Button94->click();
        // This stops the test before back() is used on a list that did not grow, which would check
        // an older document again.
        ASSERT_EQ(app.script.documentsOpened.size(), 2);
        expectWellFormed(app.script.documentsOpened.back());
        // The test gave this workbook no path of its own, so it is removed here and does not stay
        // behind after the run.
        QFile::remove(app.script.documentsOpened.back());

        f.Button11->click();
        f.Panel80->hide();
        f.Button81->click();
        ASSERT_EQ(app.script.documentsOpened.size(), 3);
        expectWellFormed(app.script.documentsOpened.back());
        const xls::Workbook basis = xls::readXlsx(app.script.documentsOpened.back());
        // A workbook that lost the whole text would also be well-formed. Reading the cell back
        // shows that the visible characters survived and the planted ones are gone.
        EXPECT_EQ(basis.sheetAt(0).cell(1, 6).text, QStringLiteral("分電盤"));
        QFile::remove(app.script.documentsOpened.back());
    }
    {
        kit::App app;
        // app.path() needs the App, so the setting is written after it is built, but before the
        // clicks that make the workbook.
        QFile ini(app.path("sekisan.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[installation]\nClientCostSheet=1\n");
        ini.close();
        TForm1 &f = *Form1;
        estimate(f);
        f.Button16->click();
        f.Button97->click();
        app.script.onSave(dir + "client");
        // This way of writing the workbook also shows a message, so its answer is scripted beside
        // the file name before the click.
        app.script.answer("自分でも必ず確認してください。");
        f.Button94->click();
        expectWellFormed(dir + "client.xlsx");
        const xls::Workbook wb = xls::readXlsx(dir + "client.xlsx");
        const xls::Sheet &s = *wb.sheet(QStringLiteral("原価集計表"));
        EXPECT_EQ(s.cell(QStringLiteral("A6")).value().text, QStringLiteral("分電盤"));
        EXPECT_EQ(s.cell(QStringLiteral("B2")).value().text, QStringLiteral("客先様"));
        // The cell joins Edit22 and Edit60: the planted 新築工事 loses its extra characters and 棟
        // follows directly.
        EXPECT_EQ(s.cell(QStringLiteral("M2")).value().text, QStringLiteral("新築工事棟"));
    }
}
