// "原価検討" in client cost-sheet mode: the A/B summary table built and merged
// from the estimate sheet, the shipped client cost workbook filled in place
// and saved under the confirmed name, the rest of the file untouched.

#include "costsummary/abtable.h"
#include "costsummary/clientbook.h"
#include "costsummary/costsheet.h"
#include "kit/kit.h"
#include "kit/office.h"
#include "platform/formula.h"
#include "platform/text.h"
#include "platform/xlsxfile.h"
#include "platform/xlsxpatch.h"
#include "kit/estimate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

void clientMode(kit::App &app) {
    QFile ini(app.path("sekisan.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[installation]\nClientCostSheet=1\n");
}

void estimate(TForm1 &f) {
    kit::items(f, {"1.本館"});
    kit::lines(
        f,
        {
            {.item = "1.本館", .name = "分電盤", .price = "120000", .factor = "0", .C = "102", .O = "01"},
            {.item = "1.本館", .name = "CV 5.5sq", .price = "300", .factor = "0", .C = "146", .O = "03", .qty = "20"},
            {.item = "1.本館", .name = "VVF 2.0", .price = "100", .factor = "0", .C = "146", .O = "02", .qty = "30"},
            {.item = "1.本館", .name = "VVF 1.6", .price = "80", .factor = "0", .C = "146", .O = "02", .qty = "50"},
        });
    kit::current(f, "1.本館", 1);
    f.Edit28->setText("No.7");
    f.Edit22->setText("新築");
    f.Edit60->setText("工事");
    f.Edit29->setText("@客先");
}

// The entries of a zip file by name.
std::map<std::string, QByteArray> entries(const QString &path) {
    std::map<std::string, QByteArray> out;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(zf, data.data(), st.size);
        zip_fclose(zf);
        out[st.name] = data;
    }
    zip_discard(za);
    return out;
}

double num(const xls::Sheet &s, const char *cell) { return s.cell(QString::fromLatin1(cell)).value().number; }
QString str(const xls::Sheet &s, const char *cell) { return s.cell(QString::fromLatin1(cell)).value().text; }

} // namespace

TEST(ClientRoute, BuildsTheTableAndFillsTheClientWorkbook) {
    kit::App app;
    clientMode(app);
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    f.Button97->click();
    const QString dir = kit::tempDir();
    app.script.onSave(dir + "out");
    app.script.answer("自分でも必ず確認してください。");
    f.Button94->click();

    // The table: one row per group after the merge, the totals and counts in row 0.
    EXPECT_EQ(f.b1, 3); // CV・CVT, the two VVF rows as one, consumables
    EXPECT_EQ(f.c[2], 1);
    EXPECT_EQ(f.StringGrid9->cell(19, 0), "Ｂ材:3");
    EXPECT_FALSE(f.Panel72->visible());
    EXPECT_EQ(f.ProgressBar1->max(), 3);
    EXPECT_EQ(f.SaveDialog1->filter, "xlsx|*.xlsx");

    ASSERT_EQ(app.script.documentsOpened, QStringList{dir + "out.xlsx"});
    xls::Workbook wb = xls::readXlsx(dir + "out.xlsx");
    xls::recalc(wb);
    const xls::Sheet &s = *wb.sheet(QStringLiteral("原価集計表"));
    EXPECT_EQ(str(s, "M1"), "No.7");
    EXPECT_EQ(str(s, "B2"), "@客先");
    EXPECT_EQ(str(s, "A6"), "分電盤");
    EXPECT_EQ(num(s, "B6"), 102);
    EXPECT_EQ(num(s, "C6"), 120000);
    EXPECT_EQ(str(s, "L6"), "VVFｹｰﾌﾞﾙ");
    EXPECT_EQ(num(s, "N6"), 7000); // 30 x 100 + 50 x 80
    EXPECT_EQ(str(s, "L8"), "CV・CVT");
    EXPECT_EQ(num(s, "N8"), 6000);
    EXPECT_EQ(s.cell(QStringLiteral("T60")).formula, "=T6+T8");
    EXPECT_EQ(s.format(7, 20).interiorColor, 0xCCFFFF); // U8
    EXPECT_EQ(s.format(5, 20).interiorColor, 0xFFFF99); // U6
    EXPECT_EQ(num(s, "C60"), 120000);
    EXPECT_DOUBLE_EQ(num(s, "W53"), cost::netThousands(f.sougoukei, f.Edit56->text()));
    EXPECT_EQ(num(s, "W52"), num(s, "AA51"));

    // Everything but the filled sheet and the workbook's calculation settings is the template's.
    const auto before = entries(f.strFilePath + "見積原価集計表");
    const auto after = entries(dir + "out.xlsx");
    ASSERT_FALSE(before.empty());
    for (const auto &[name, data] : before) {
        if (name == "xl/worksheets/sheet1.xml" || name == "xl/workbook.xml" || name == "xl/styles.xml" ||
            name == "xl/calcChain.xml")
            continue;
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name), data) << name;
    }
    EXPECT_TRUE(after.at("xl/workbook.xml").contains("fullCalcOnLoad=\"1\""));
    // The template itself is unchanged.
    EXPECT_EQ(entries(f.strFilePath + "見積原価集計表").at("xl/worksheets/sheet1.xml"),
              before.at("xl/worksheets/sheet1.xml"));
}

TEST(ClientRoute, AMissingOrDamagedTemplateWritesNothing) {
    kit::App app;
    clientMode(app);
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    QFile::remove(app.path("見積原価集計表"));
    app.script.answer("見つからないか");
    f.Button94->click();
    QFile bad(app.path("見積原価集計表"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PK\x03\x04 not a workbook");
    bad.close();
    app.script.answer("見つからないか");
    f.Button94->click();
    EXPECT_TRUE(app.script.documentsOpened.isEmpty());
    EXPECT_FALSE(f.Panel72->visible());
    EXPECT_EQ(QDir(app.folder()).entryList({QStringLiteral("*.xlsx")}), QStringList());
}

TEST(ClientRoute, LibreOfficeShowsTheFilledFigures) {
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    kit::App app;
    clientMode(app);
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    const QString dir = kit::tempDir();
    app.script.onSave(dir + "client");
    app.script.answer("自分でも必ず確認してください。");
    f.Button94->click();
    const QString csv = kit::officeCsv({dir + "client.xlsx"});
    const QList<QStringList> rows = kit::readCsv(csv + "/client-原価集計表.csv");
    ASSERT_FALSE(rows.isEmpty());
    auto shown = [&](const char *a1) {
        const xls::CellRef r = xls::parseRef(QString::fromLatin1(a1));
        return rows.value(r.row).value(r.col).remove(',').remove('%');
    };
    EXPECT_EQ(shown("A6"), "分電盤");
    EXPECT_EQ(shown("C6"), "120000");
    EXPECT_EQ(shown("N6"), "7000");
    EXPECT_EQ(shown("T60"), "13000"); // the cable rows 6 and 8
    EXPECT_EQ(shown("C60"), "120000");
    EXPECT_EQ(shown("W53"), txt::realToStr(cost::netThousands(f.sougoukei, f.Edit56->text())));
    EXPECT_FALSE(shown("AA51").isEmpty());
    EXPECT_EQ(shown("W52"), shown("AA51"));
}

TEST(ClientRoute, CancelShowsTheFilledBookAndAnExistingFileIsAskedFor) {
    kit::App app;
    clientMode(app);
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    app.script.onSave(QString());
    f.Button94->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 1);
    EXPECT_TRUE(QFileInfo(app.script.documentsOpened[0]).fileName().startsWith(QStringLiteral("原価集計表-")));
    QFile::remove(app.script.documentsOpened[0]);

    // An existing file is replaced only after a yes; the ending is added.
    const QString dir = kit::tempDir();
    QFile old(dir + "old.xlsx");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    app.script.onSave(dir + "old");
    app.script.answer("上書きしますか", ui::mbNo);
    f.Button94->click();
    EXPECT_EQ(app.script.documentsOpened.size(), 1);
    QFile kept(dir + "old.xlsx");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

TEST(ClientRoute, AReadOnlyCopyIsRefusedAndKept) {
    kit::App app;
    clientMode(app);
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    const QString path = kit::tempDir() + "old.xlsx";
    kit::writeFileBytes(path, "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    app.script.onSave(path);
    app.script.answer("上書きしますか", ui::mbYes);
    app.script.expectError(path + " に書き込めません。\n読み取り専用のファイルです。");
    ui::dispatch([&] { f.Button94->click(); });
    EXPECT_EQ(kit::fileBytes(path), "old");
    EXPECT_TRUE(app.script.documentsOpened.isEmpty());
}
