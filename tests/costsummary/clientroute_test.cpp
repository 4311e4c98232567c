// "原価検討" in client cost-sheet mode: the A/B summary table built and merged
// from the estimate sheet, the shipped client cost workbook filled in place
// and saved under the confirmed name, the rest of the file untouched.

#include "costsummary/abtable.h"
#include "costsummary/clientbook.h"
#include "costsummary/costsheet.h"
#include "kit/kit.h"
#include "kit/office.h"
#include "kit/parts.h"
#include "kit/xls_kit.h"
#include "platform/formula.h"
#include "platform/numbers.h"
#include "platform/safefile.h"
#include "platform/xlsxfile.h"
#include "platform/xlsxpatch.h"
#include "kit/estimate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// Client mode, the estimate and its sheet: what the cost review starts from.
TForm1 &clientEstimate(kit::App &app) {
    clientMode(app);
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    return f;
}

// Runs the cost review, saving the client workbook as `name` in a fresh folder; its path.
QString saveClientBook(kit::App &app, TForm1 &f, const QString &name = QStringLiteral("out")) {
    const QString path = kit::tempDir() + name;
    app.script.onSave(path);
    app.script.answer("自分でも必ず確認してください。");
    f.Button94->click();
    return path + ".xlsx";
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
    // The names of the narrow name columns and the cable note shrink to fit, never cut.
    for (const char *a1 : {"A6", "L6", "L8", "U6"}) {
        const xls::CellRef at = xls::parseRef(QString::fromLatin1(a1));
        EXPECT_TRUE(s.format(at.row, at.col).shrink || s.format(at.row, at.col).wrap) << a1;
    }
    EXPECT_EQ(s.format(7, 20).interiorColor, 0xCCFFFF); // U8 keeps its fill when it shrinks
    EXPECT_EQ(num(s, "C60"), 120000);
    EXPECT_DOUBLE_EQ(num(s, "W53"), cost::netThousands(f.sougoukei, f.Edit56->text()));
    EXPECT_EQ(num(s, "W52"), num(s, "AA51"));

    // Everything but the filled sheet and the workbook's calculation settings is the template's.
    const auto before = kit::zipEntries(f.strFilePath + "見積原価集計表");
    const auto after = kit::zipEntries(dir + "out.xlsx");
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
    EXPECT_EQ(kit::zipEntries(f.strFilePath + "見積原価集計表").at("xl/worksheets/sheet1.xml"),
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

namespace {

using Parts = std::map<std::string, QByteArray>;

// The zip file with the sizes that its directory and local header give for
// one entry replaced by `claimed`.
QByteArray claimSize(QByteArray zip, const std::string &entry, quint32 claimed) {
    auto le16 = [&](qsizetype at) { return quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8); };
    auto put32 = [&](qsizetype at) {
        for (int b = 0; b < 4; ++b) zip[at + b] = char((claimed >> (8 * b)) & 0xFF);
    };
    for (qsizetype at = 0; (at = zip.indexOf("PK", at)) >= 0 && at + 46 < zip.size(); ++at) {
        if (zip.mid(at, 4) == QByteArray("PK\x03\x04", 4) && zip.mid(at + 30, le16(at + 26)) == entry.c_str())
            put32(at + 22);
        if (zip.mid(at, 4) == QByteArray("PK\x01\x02", 4) && zip.mid(at + 46, le16(at + 28)) == entry.c_str())
            put32(at + 24);
    }
    return zip;
}

} // namespace

TEST(ClientRoute, ATemplateOutsideTheBoundsIsRefusedAsDamaged) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString templ = app.path("見積原価集計表");
    const Parts shipped = kit::zipEntries(templ);
    ASSERT_TRUE(shipped.count("xl/worksheets/sheet1.xml"));
    const struct {
        const char *what;
        std::function<Parts(Parts)> change;
    } cases[] = {
        {"a cell in column XFD",
         [](Parts p) {
             p["xl/worksheets/sheet1.xml"].replace("</sheetData>",
                                                   R"(<row r="9000"><c r="XFD9000"><v>1</v></c></row></sheetData>)");
             return p;
         }},
        {"a row far down",
         [](Parts p) {
             p["xl/worksheets/sheet1.xml"].replace(
                 "</sheetData>", R"(<row r="1048576"><c r="A1048576"><v>1</v></c></row></sheetData>)");
             return p;
         }},
        {"5001 merged blocks",
         [](Parts p) {
             QByteArray merges = "<mergeCells count=\"5001\">";
             for (int r = 1; r <= 5001; ++r)
                 merges += "<mergeCell ref=\"AT" + QByteArray::number(r) + ":AU" + QByteArray::number(r) + "\"/>";
             QByteArray &sheet = p["xl/worksheets/sheet1.xml"];
             const qsizetype at = sheet.indexOf("<mergeCells");
             const qsizetype end = sheet.indexOf("</mergeCells>") + 13;
             if (at >= 0) sheet.replace(at, end - at, merges + "</mergeCells>");
             else sheet.replace("</sheetData>", "</sheetData>" + merges + "</mergeCells>");
             return p;
         }},
        {"an entry that unpacks to 33 MiB",
         [](Parts p) {
             p["xl/media/image1.png"] = QByteArray(33 << 20, '\0');
             return p;
         }},
        {"an entry name with ../",
         [](Parts p) {
             p["xl/../../evil.xml"] = "<x/>";
             return p;
         }},
        {"an absolute entry name",
         [](Parts p) {
             p["/tmp/evil.xml"] = "<x/>";
             return p;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(kit::writeZip(templ, c.change(shipped)));
        app.script.answer("壊れています"); // and no save dialog
        f.Button94->click();
        EXPECT_TRUE(app.script.documentsOpened.isEmpty());
    }

    // An entry whose directory claims 3.75 GB is refused before anything is read.
    ASSERT_TRUE(kit::writeZip(templ, shipped));
    kit::writeFileBytes(templ, claimSize(kit::fileBytes(templ), "docProps/app.xml", 0xF0000000u));
    app.script.answer("壊れています");
    f.Button94->click();
    EXPECT_TRUE(app.script.documentsOpened.isEmpty());

    // A part that no relationship reaches is not carried into the copy.
    Parts extra = shipped;
    extra["notes/readme.txt"] = "not a part of the workbook";
    ASSERT_TRUE(kit::writeZip(templ, extra));
    const Parts written = kit::zipEntries(saveClientBook(app, f));
    EXPECT_TRUE(written.count("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(written.count("notes/readme.txt"));
}

// A workbook whose parts the review reads (every sheet, the styles, the shared
// strings) do not all parse is refused before anything is filled, as one it
// cannot read, whichever sheet it is; a relationship naming its part by
// another path ("./", "/xl/...") reads as the part itself.
TEST(ClientRoute, ATemplateWithAPartThatDoesNotParseIsRefusedAsUnreadable) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString templ = app.path("見積原価集計表");
    const Parts shipped = kit::zipEntries(templ);
    ASSERT_TRUE(shipped.count("xl/worksheets/sheet2.xml"));
    auto cut = [](QByteArray xml) { return xml.left(xml.size() / 2); };
    const struct {
        const char *what;
        std::function<Parts(Parts)> change;
        const char *message = nullptr; // when not the unreadable workbook's
    } refused[] = {
        {"another sheet cut short",
         [&](Parts p) {
             p["xl/worksheets/sheet2.xml"] = cut(p["xl/worksheets/sheet2.xml"]);
             return p;
         }},
        {"a sheet without its part",
         [](Parts p) {
             p.erase("xl/worksheets/sheet3.xml");
             return p;
         },
         "の部品がありません）。何も書き込んでいません。"},
        {"a sheet without its relationship",
         [](Parts p) {
             p["xl/workbook.xml"].replace("r:id=\"rId3\"", "r:id=\"rId99\"");
             return p;
         },
         "の部品がありません）。何も書き込んでいません。"},
        {"the styles cut short",
         [&](Parts p) {
             p["xl/styles.xml"] = cut(p["xl/styles.xml"]);
             return p;
         }},
        {"the shared strings cut short",
         [&](Parts p) {
             p["xl/sharedStrings.xml"] = cut(p["xl/sharedStrings.xml"]);
             return p;
         }},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(kit::writeZip(templ, c.change(shipped)));
        app.script.answer(c.message ? c.message : "が見つからないか、読めないブックです。何も書き込んでいません。"); // no save dialog
        f.Button94->click();
        EXPECT_TRUE(app.script.documentsOpened.isEmpty());
        EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("原価集計表-*")}), QStringList());
    }

    for (const char *target : {"./worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml", "../xl/worksheets/sheet1.xml"}) {
        SCOPED_TRACE(target);
        Parts p = shipped;
        p["xl/_rels/workbook.xml.rels"].replace("Target=\"worksheets/sheet1.xml\"",
                                                QByteArray("Target=\"") + target + "\"");
        ASSERT_TRUE(kit::writeZip(templ, p));
        const xls::Workbook wb = xls::readXlsx(saveClientBook(app, f));
        ASSERT_TRUE(wb.sheet(QStringLiteral("原価集計表")));
        EXPECT_EQ(str(*wb.sheet(QStringLiteral("原価集計表")), "M1"), "No.7");
    }
}

TEST(ClientRoute, LibreOfficeShowsTheFilledFigures) {
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    kit::App app;
    clientMode(app);
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    const QString csv = kit::officeCsv({saveClientBook(app, f, "client")});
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

TEST(ClientRoute, AFormulaThatCannotBeComputedIsNamedAndKeepsNoStaleResult) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString templ = app.path("見積原価集計表");
    Parts parts = kit::zipEntries(templ);
    parts["xl/worksheets/sheet1.xml"].replace(
        "</sheetData>",
        R"(<row r="70"><c r="A70"><f>NETWORKDAYS(1,2)</f><v>5</v></c><c r="B70"><f>A70+1</f><v>6</v></c><c r="C70"><f>C60*2</f><v>7</v></c></row>)"
        R"(<row r="71"><c r="A71"><f t="shared" ref="A71:A72" si="90">$C$60+C37</f><v>0</v></c></row>)"
        R"(<row r="72"><c r="A72"><f t="shared" si="90"/><v>0</v></c></row></sheetData>)");
    ASSERT_TRUE(kit::writeZip(templ, parts));
    app.script.answer("原価集計表!A70、原価集計表!B70");
    const QString out = saveClientBook(app, f);
    const QString warning = app.script.shown.value(app.script.shown.size() - 2);
    EXPECT_FALSE(warning.contains("C70") || warning.contains("A71") || warning.contains("A72"))
        << warning.toStdString();
    const xls::Workbook wb = xls::readXlsx(out);
    const xls::Sheet &s = *wb.sheet(QStringLiteral("原価集計表"));
    EXPECT_EQ(s.cell(QStringLiteral("A70")).result().kind, xls::Value::Empty);
    EXPECT_EQ(s.cell(QStringLiteral("B70")).result().kind, xls::Value::Empty);
    EXPECT_EQ(s.cell(QStringLiteral("C70")).result(), xls::Value::num(240000));
    // A shared formula: the cell below holds "$C$60+C38".
    EXPECT_EQ(s.cell(QStringLiteral("A71")).result(), xls::Value::num(240000));
    EXPECT_EQ(s.cell(QStringLiteral("A72")).result(), xls::Value::num(120000));
}

TEST(ClientRoute, NamesShrinkToFitInATemplateWhoseCellsDoNot) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString templ = app.path("見積原価集計表");
    Parts parts = kit::zipEntries(templ);
    ASSERT_TRUE(parts["xl/styles.xml"].contains("shrinkToFit=\"1\""));
    parts["xl/styles.xml"].replace(" shrinkToFit=\"1\"", "");
    ASSERT_TRUE(kit::writeZip(templ, parts));
    const xls::Workbook wb = xls::readXlsx(saveClientBook(app, f));
    const xls::Sheet &s = *wb.sheet(QStringLiteral("原価集計表"));
    for (const char *a1 : {"A6", "L6", "L8", "U6"}) {
        const xls::CellRef at = xls::parseRef(QString::fromLatin1(a1));
        EXPECT_TRUE(s.format(at.row, at.col).shrink) << a1;
    }
    EXPECT_FALSE(s.format(0, 1).shrink);                // B2, a header, is the file's
    EXPECT_EQ(s.format(7, 20).interiorColor, 0xCCFFFF); // U8 keeps its fill
}

// Opened as LibreOffice opens an .xlsx by default (the stored results shown,
// nothing recalculated) and recalculated: every formula of the filled sheet
// shows the same figure both ways, the one the file stores.
TEST(ClientRoute, LibreOfficeShowsTheStoredResultsWithoutRecalculating) {
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString file = saveClientBook(app, f, "client");
    const QString csv = QStringLiteral("/client-原価集計表.csv");
    const QList<QStringList> stored = kit::readCsv(kit::officeCsvAsStored({file}) + csv);
    const QList<QStringList> recalculated = kit::readCsv(kit::officeCsv({file}) + csv);
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_FALSE(recalculated.isEmpty());

    const xls::Workbook wb = xls::readXlsx(file);
    const xls::Sheet &s = *wb.sheet(QStringLiteral("原価集計表"));
    int formulas = 0;
    for (int r = 0; r < s.rowCount(); ++r)
        for (int c = 0; c < s.colCount(r); ++c) {
            const xls::Cell &cell = s.cell(r, c);
            if (cell.type != xls::CellType::Formula) continue;
            ++formulas;
            const std::string at = xls::refName(r, c).toStdString();
            const QString shown = stored.value(r).value(c), computed = recalculated.value(r).value(c);
            EXPECT_EQ(shown, computed) << at;
            if (cell.result().kind == xls::Value::Number) {
                // As shown: grouped, perhaps in percent, to the format's decimals.
                QString t = shown;
                t.remove(u',');
                const bool percent = t.endsWith(u'%');
                if (percent) t.chop(1);
                const qsizetype point = t.indexOf(u'.');
                const double step = std::pow(10.0, -(point < 0 ? 0 : t.size() - point - 1)) * (percent ? 0.01 : 1);
                bool ok = false;
                const double v = t.toDouble(&ok) * (percent ? 0.01 : 1);
                EXPECT_TRUE(ok) << at << " shows '" << shown.toStdString() << "'";
                EXPECT_NEAR(v, cell.result().number, step / 2 + 1e-9 * std::abs(v))
                    << at << " shows " << shown.toStdString();
            } else {
                EXPECT_EQ(shown, xls::valueText(cell.result())) << at;
            }
        }
    EXPECT_GT(formulas, 40);
    // The totals of the A1 block and of the whole, as they are shown.
    EXPECT_EQ(stored.value(36).value(2), "120000"); // C37
    EXPECT_EQ(stored.value(59).value(2), "120000"); // C60
    EXPECT_EQ(stored.value(59).value(19), "13000"); // T60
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

// The scratch copy the filled workbook is read back from is the user's alone
// and goes when the command fails; the filled book a cancel shows is the
// user's alone too.
TEST(ClientRoute, TheScratchCopyIsTheUsersAndGoesWithAFailure) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const auto scratches = [] { return QDir(safefile::temporaryFolder()).entryList({QStringLiteral("原価集計表-*")}); };
    const QStringList before = scratches();
    app.script.onSave(QString());
    f.Button94->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 1);
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(app.script.documentsOpened[0]).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    QFile::remove(app.script.documentsOpened[0]);

    // Shared strings that are no XML: the copy cannot be read back.
    const QString templ = app.path("見積原価集計表");
    Parts parts = kit::zipEntries(templ);
    ASSERT_TRUE(parts.count("xl/sharedStrings.xml"));
    parts["xl/sharedStrings.xml"] = "<sst";
    ASSERT_TRUE(kit::writeZip(templ, parts));
    app.script.answer("読めないブック");
    ui::dispatch([&] { f.Button94->click(); });
    EXPECT_EQ(app.script.documentsOpened.size(), 1);
    EXPECT_EQ(scratches(), before);
}

namespace {

const char *const kSecond = "xl/worksheets/sheet2.xml"; // the template's second sheet, empty

// The parts with the rows (XML of <row> elements) as the second sheet's cells.
Parts withSecondSheet(Parts p, const QByteArray &rows) {
    p[kSecond].replace("<sheetData/>", "<sheetData>" + rows + "</sheetData>");
    return p;
}

// A row holding one cell.
QByteArray row(int r, const QByteArray &cell) { return "<row r=\"" + QByteArray::number(r) + "\">" + cell + "</row>"; }
QByteArray formulaCell(const QByteArray &at, const QByteArray &formula) {
    return "<c r=\"" + at + "\"><f>" + formula + "</f></c>";
}

// The parts with more sheets, named S1, S2 ..., each on the second sheet's part.
Parts moreSheets(Parts p, int count) {
    QByteArray sheets;
    for (int i = 1; i <= count; ++i)
        sheets += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(100 + i) +
                  "\" r:id=\"rId2\"/>";
    p["xl/workbook.xml"].replace("</sheets>", sheets + "</sheets>");
    return p;
}

} // namespace

// A chain of formulas on the second sheet (A1 = A2 + 1 ... A9999 = A10000 + 1)
// is computed and stored, where it used to end the program; a formula
// nested past the bound is named as one that cannot be computed.
TEST(ClientRoute, ALongChainOfFormulasIsComputedAndDeepNestingNamed) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString templ = app.path("見積原価集計表");
    QByteArray rows;
    const QByteArray deep = QByteArray(xls::kMaxNesting + 1, '(') + "1" + QByteArray(xls::kMaxNesting + 1, ')');
    for (int r = 1; r < 10000; ++r) {
        QByteArray cells = formulaCell("A" + QByteArray::number(r), "A" + QByteArray::number(r + 1) + "+1");
        if (r == 1) cells += formulaCell("B1", deep);
        rows += row(r, cells);
    }
    rows += row(10000, "<c r=\"A10000\"><v>1</v></c>");
    ASSERT_TRUE(kit::writeZip(templ, withSecondSheet(kit::zipEntries(templ), rows)));
    app.script.answer("現場管理費内訳表(WEBｺﾋﾟｰ付)!B1");
    const QString out = saveClientBook(app, f);
    const QString warning = app.script.shown.value(app.script.shown.size() - 2);
    EXPECT_FALSE(warning.contains("!A")) << warning.toStdString();
    const xls::Workbook wb = xls::readXlsx(out);
    const xls::Sheet &s = wb.sheetAt(1);
    EXPECT_EQ(s.cell(QStringLiteral("A1")).result(), xls::Value::num(10000));
    EXPECT_EQ(s.cell(QStringLiteral("A9999")).result(), xls::Value::num(2));
    EXPECT_EQ(s.cell(QStringLiteral("B1")).result().kind, xls::Value::Empty); // no stale result
}

// Templates beyond the bounds of the workbook model are refused at once,
// the message naming the bound and, for a cell, where it stands.
TEST(ClientRoute, ATemplateBeyondTheBoundsIsRefusedAtOnceNamingTheBound) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString templ = app.path("見積原価集計表");
    const Parts shipped = kit::zipEntries(templ);
    const struct {
        const char *what;
        std::function<Parts(Parts)> change;
        const char *reason;
    } cases[] = {
        {"60,000 sheets", [](Parts p) { return moreSheets(p, 60000); }, "シートが 60003 枚あります（1000 枚まで）"},
        {"60,000 relationships",
         [](Parts p) {
             QByteArray rels;
             for (int i = 0; i < 60000; ++i)
                 rels += "<Relationship Id=\"x" + QByteArray::number(i) +
                         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                         "Target=\"worksheets/sheet2.xml\"/>";
             p["xl/_rels/workbook.xml.rels"].replace("</Relationships>", rels + "</Relationships>");
             return p;
         },
         "部品「xl/_rels/workbook.xml.rels」の関係が 60006 個あります（10000 個まで）"},
        {"2,000 sums over A2:IV10000",
         [](Parts p) {
             QByteArray rows;
             for (int r = 1; r <= 8; ++r) {
                 QByteArray cells;
                 for (int c = 1; c <= 250; ++c) cells += formulaCell(xl::cellName(c, r).toLatin1(), "SUM(A2:IV10000)");
                 rows += row(r, cells);
             }
             return withSecondSheet(p, rows);
         },
         "式が参照するセルが多すぎます（シートを合わせて 10000000 個まで）"},
        {"a formula of 8,193 characters",
         [](Parts p) { return withSecondSheet(p, row(3, formulaCell("C3", "1" + QByteArray("+1").repeated(4096)))); },
         "シート「現場管理費内訳表(WEBｺﾋﾟｰ付)」のセル C3 の式が 8192 文字を超えています"},
        {"a formula of a million terms",
         [](Parts p) {
             return withSecondSheet(p, row(3, formulaCell("C3", "1" + QByteArray("+1").repeated(1000000))));
         },
         "シート「現場管理費内訳表(WEBｺﾋﾟｰ付)」のセル C3 の式が 8192 文字を超えています"},
        {"a shared formula of 8,000 characters in 10,000 cells",
         [](Parts p) {
             QByteArray rows = row(1, "<c r=\"A1\"><f t=\"shared\" ref=\"A1:A10000\" si=\"0\">B1" +
                                          QByteArray("+B1").repeated(2666) + "</f></c>");
             for (int r = 2; r <= 10000; ++r)
                 rows += row(r, "<c r=\"A" + QByteArray::number(r) + "\"><f t=\"shared\" si=\"0\"/></c>");
             return withSecondSheet(p, rows);
         },
         "式が長すぎます（シートを合わせて 4000000 文字まで）"},
        {"100,001 formulas",
         [](Parts p) {
             QByteArray rows;
             for (int r = 1; r <= 400; ++r) {
                 QByteArray cells;
                 for (int c = 1; c <= 250; ++c) cells += formulaCell(xl::cellName(c, r).toLatin1(), "1");
                 rows += row(r, cells);
             }
             return withSecondSheet(p, rows + row(401, formulaCell("A401", "1")));
         },
         "式が多すぎます（シートを合わせて 100000 個まで）"},
        {"columns set many times over",
         [](Parts p) {
             p[kSecond].replace(
                 "<sheetData/>",
                 "<cols>" + QByteArray("<col min=\"1\" max=\"16384\" width=\"3\" customWidth=\"1\"/>").repeated(2) +
                     "</cols><sheetData/>");
             return p;
         },
         "シート「現場管理費内訳表(WEBｺﾋﾟｰ付)」の列の幅の指定が多すぎます（合わせて 16384 列まで）"},
        {"a row far down without cells",
         [](Parts p) { return withSecondSheet(p, "<row r=\"1048576\" ht=\"30\" customHeight=\"1\"/>"); },
         "シート「現場管理費内訳表(WEBｺﾋﾟｰ付)」の行 1048576 が A1:IV10000 の外にあります"},
        {"a cell named A1 in row 20000",
         [](Parts p) { return withSecondSheet(p, row(20000, "<c r=\"A1\"><v>1</v></c>")); },
         "シート「現場管理費内訳表(WEBｺﾋﾟｰ付)」の行 20000 が A1:IV10000 の外にあります"},
        {"a cell named A7 in row 5", [](Parts p) { return withSecondSheet(p, row(5, "<c r=\"A7\"><v>1</v></c>")); },
         "シート「現場管理費内訳表(WEBｺﾋﾟｰ付)」の行 5 にセル A7 があります"},
        {"a cell past column IV", [](Parts p) { return withSecondSheet(p, row(7, "<c r=\"IW7\"><v>1</v></c>")); },
         "シート「現場管理費内訳表(WEBｺﾋﾟｰ付)」のセル IW7 が A1:IV10000 の外にあります"},
        {"a sheet whose part is missing",
         [](Parts p) {
             p.erase(kSecond);
             return p;
         },
         "シート「現場管理費内訳表(WEBｺﾋﾟｰ付)」の部品がありません"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(kit::writeZip(templ, c.change(shipped)));
        app.script.answer("原価集計表のひな形「" + templ + "」は壊れています（" + QString::fromUtf8(c.reason));
        QElapsedTimer t;
        t.start();
        f.Button94->click();
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_TRUE(app.script.documentsOpened.isEmpty());
    }
}

// A template that does not read as a workbook is named, never the copy the
// cost review reads back from the temporary folder.
TEST(ClientRoute, AnUnreadableTemplateIsNamedNotItsCopy) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString templ = app.path("見積原価集計表");
    const Parts shipped = kit::zipEntries(templ);
    for (const char *part : {kSecond, "xl/styles.xml", "xl/sharedStrings.xml"}) {
        SCOPED_TRACE(part);
        Parts p = shipped;
        p[part] = "<not well-formed";
        ASSERT_TRUE(kit::writeZip(templ, p));
        app.script.answer("原価集計表のひな形「" + templ + "」が見つからないか、読めないブックです。");
        f.Button94->click();
        EXPECT_TRUE(app.script.documentsOpened.isEmpty());
        EXPECT_TRUE(app.script.errors.isEmpty()) << app.script.errors.join("\n").toStdString();
    }
    // A relationship written with "./" names the part it names without it.
    Parts dotted = shipped;
    dotted["xl/_rels/workbook.xml.rels"].replace("Target=\"worksheets/sheet2.xml\"",
                                                 "Target=\"./worksheets/sheet2.xml\"");
    ASSERT_TRUE(kit::writeZip(templ, dotted));
    EXPECT_EQ(xls::readXlsx(saveClientBook(app, f)).sheetCount(), 3);
}

// Within the bounds a template is filled in seconds: 900 sheet names on one
// part of 10 MB read that part once, and sums over the whole sheet pass over
// its blank cells.
TEST(ClientRoute, ALargeTemplateWithinTheBoundsIsFilledInSeconds) {
    kit::App app;
    TForm1 &f = clientEstimate(app);
    const QString templ = app.path("見積原価集計表");
    const Parts shipped = kit::zipEntries(templ);
    QByteArray rows =
        row(1, formulaCell("A1", "SUM(A2:A300)") + formulaCell("B1", "A1*2") + formulaCell("C1", "MAX(A2:A300)"));
    for (int r = 2; r <= 300; ++r)
        rows += row(r, "<c r=\"A" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r) + "</v></c>");
    Parts p = withSecondSheet(shipped, rows);
    // 10 MB of elements that the workbook's readers pass over, but parse.
    p[kSecond].replace("</worksheet>", "<extLst><ext uri=\"x\">" + QByteArray("<p a=\"1\"/>").repeated(1000000) +
                                           "</ext></extLst></worksheet>");
    ASSERT_TRUE(kit::writeZip(templ, moreSheets(p, 900)));
    QElapsedTimer t;
    t.start();
    xls::Workbook wb = xls::readXlsx(saveClientBook(app, f));
    EXPECT_LT(t.elapsed(), 20000); // some 3 s, and a minute before
    ASSERT_EQ(wb.sheetCount(), 903);
    const double sum = 300.0 * 301 / 2 - 1;
    for (int i : {1, 3, 902}) {
        EXPECT_EQ(wb.sheetAt(i).cell(QStringLiteral("A1")).result(), xls::Value::num(sum)) << i;
        EXPECT_EQ(wb.sheetAt(i).cell(QStringLiteral("B1")).result(), xls::Value::num(2 * sum)) << i;
        EXPECT_EQ(wb.sheetAt(i).cell(QStringLiteral("C1")).result(), xls::Value::num(300)) << i;
    }

    // Three sums over A2:IV10000, 7.7 million cells, are within the bounds.
    ASSERT_TRUE(kit::writeZip(templ, withSecondSheet(shipped, row(1, formulaCell("A1", "SUM(A2:IV10000)") +
                                                                         formulaCell("B1", "SUM(A2:IV10000)*2") +
                                                                         formulaCell("C1", "MAX(A2:IV10000)")) +
                                                                  row(9000, "<c r=\"IV9000\"><v>5</v></c>"))));
    t.restart();
    wb = xls::readXlsx(saveClientBook(app, f, "sums"));
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(wb.sheetAt(1).cell(QStringLiteral("A1")).result(), xls::Value::num(5));
    EXPECT_EQ(wb.sheetAt(1).cell(QStringLiteral("B1")).result(), xls::Value::num(10));
    EXPECT_EQ(wb.sheetAt(1).cell(QStringLiteral("C1")).result(), xls::Value::num(5));
}

// The A/B table carries its figures as numbers from the build on: the
// products of decimal quantities and prices, the sheet's amounts, the sums of
// the merge, the major codes. The client workbook takes those numbers, and
// its changes are the ones the table's texts gave, cell for cell.
TEST(ClientRoute, TheTableCarriesItsFiguresAsNumbersAndFillsTheBookAsItsTextsDid) {
    kit::App app;
    clientMode(app);
    TForm1 &f = *Form1;
    kit::items(f, {"1.本館"});
    kit::lines(f, {
                      {.item = "1.本館", .name = "分電盤", .price = "1234.5", .factor = "0", .C = "102", .qty = "1.5"},
                      {.item = "1.本館", .name = "CV", .price = "0.1", .factor = "0", .C = "146", .O = "03", .qty = "3"},
                      {.item = "1.本館", .name = "VVF 2.0", .price = "99.99", .factor = "0", .C = "146", .O = "02",
                       .qty = "0.25"},
                      {.item = "1.本館", .name = "VVF 1.6", .price = "80", .factor = "0", .C = "146", .O = "02",
                       .qty = "12.5"},
                  });
    kit::current(f, "1.本館", 1);
    f.Button16->click();
    f.Button137->click();
    f.Button142->click();

    const ab::Rows table = f.abTableRows();
    ASSERT_GE(table.size(), 4u);
    int figures = 0;
    for (size_t r = 1; r < table.size(); ++r) {
        const sheet::Row &row = table[r];
        if (txt::isBlank(row[ab::Code1].text())) continue;
        EXPECT_TRUE(row[ab::Code1].hasNumber()) << r;
        for (int col : {ab::Estimated, ab::Compressed, ab::Submitted}) {
            if (row[col].isEmpty()) continue;
            ++figures;
            EXPECT_TRUE(row[col].hasNumber()) << r << ", column " << col;
            // The grid shows the text the figure makes.
            EXPECT_EQ(f.StringGrid9->cell(col, int(r)), row[col].text()) << r << ", column " << col;
        }
    }
    EXPECT_GE(figures, 9);
    for (int col : {ab::EstimatedTotal, ab::CompressedTotal, ab::SubmittedTotal})
        EXPECT_TRUE(table[0][col].hasNumber()) << col;
    // The sheet's quantity (1.5 taken up to 2) times 1234.5.
    bool product = false;
    for (const sheet::Row &row : table)
        if (row[ab::Code1] == "102") product = row[ab::Estimated].number() == 2469 && row[ab::Estimated] == "2469";
    EXPECT_TRUE(product);

    // The same table as texts only, read as the workbook read it before.
    cost::ClientIn typed, texts;
    typed.table = table;
    texts.table = sheet::rowsOf(sheet::textsOf(table));
    for (cost::ClientIn *in : {&typed, &texts}) {
        ab::count(in->table, in->counts);
        cost::readHeader(*in, f.doc.header());
        in->sougoukei = f.doc.sheet().grandTotal;
    }
    const cost::ClientPlan a = cost::clientPlan(typed), b = cost::clientPlan(texts);
    ASSERT_EQ(a.changes.size(), b.changes.size());
    for (size_t i = 0; i < a.changes.size(); ++i) {
        const cost::CellChange &x = a.changes[i], &y = b.changes[i];
        EXPECT_TRUE(x.kind == y.kind && x.ref == y.ref && x.text == y.text && x.rgb == y.rgb && x.fit == y.fit &&
                    std::memcmp(&x.number, &y.number, sizeof x.number) == 0)
            << x.ref.toStdString() << " " << x.number << " against " << y.ref.toStdString() << " " << y.number;
    }
    EXPECT_EQ(a.incomplete, b.incomplete);
}
