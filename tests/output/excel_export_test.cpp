// The export button "見積書変換" on a real estimate: its refusals, the save
// dialog, the overwrite question, failures, the file written and read back,
// the desktop opening it, the basis list, and LibreOffice's own figures.

#include "kit/document.h"
#include "kit/kit.h"
#include "kit/office.h"
#include "kit/xls_kit.h"
#include "output/excel_form1.h"
#include "platform/numbers.h"
#include "platform/safefile.h"
#include "platform/xlsxfile.h"
#include "kit/estimate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Presses the export button, Button81, on a form filled beforehand and judges the outcome from
// outside. Dialog answers, save paths and expected errors are queued on app.script before the
// click that needs them; the script's records, the form's panels and the workbook read back are
// checked after it. The button has two outputs: the estimate workbook while the estimate sheet is
// shown, and the basis list once Button11 has gone back to a line view. kit::App has to be made
// before Form1 is used.
QString q(const char *s) { return QString::fromUtf8(s); }

// Two work items with three lines, priced by the recalculation, and the
// estimate sheet built from them.
void estimate(TForm1 &f) {
    // The items go in first, because a line refers to its item twice, by the text and by the row
    // in the item list; the third line therefore gives itemRow = 2 along with the name of the
    // second item.
    kit::items(f, {"1.電灯設備", "2.動力設備"});
    kit::lines(f, {
                      {.item = "1.電灯設備",
                       .name = "照明器具A",
                       .price = "12000",
                       .unit = "台",
                       .spec1 = "LED 40W",
                       .C = "104",
                       .qty = "3"},
                      {.item = "1.電灯設備",
                       .name = "電線",
                       .price = "85",
                       .unit = "m",
                       .spec1 = "1.60",
                       .spec2 = "2-1",
                       .C = "140",
                       .O = "02",
                       .qty = "120"},
                      {.item = "2.動力設備",
                       .name = "動力盤",
                       .price = "250000",
                       .unit = "面",
                       .C = "120",
                       .qty = "1",
                       .itemRow = 2},
                  });
    // A rate other than 100 keeps the submitted labour apart from the labour itself, so the basis
    // list test would notice a formula that left the rate out.
    f.StringGrid7->setCell(13, 1, "95"); // labour submission rate of item 1
    kit::current(f, "1.電灯設備", 1);
    // The slash cannot stand in a file name; CancelledSaveLeavesNothing expects it as an
    // underscore in the proposed name.
    f.Edit22->setText(q("新築/工事"));
    f.Edit60->setText(q("電気設備"));
    // The mark is a blank followed by the square, the form in which the conditions sheet counts a
    // row as chosen. Three marks put the third condition on C5, where the saved workbook is
    // checked.
    for (int r = 1; r <= 3; ++r) f.StringGrid8->setCell(1, r, q(" ■"));
    // The click comes last because it builds the sheet from the lines, item and rates set above;
    // the tests export that sheet without building it again.
    f.Button16->click();
}

// Hex text makes binary contents comparable and printable when an expectation fails. A file that
// cannot be opened gives an empty string, just as an empty file does, so a caller that relies on
// the contents has to check for that first.
QString readBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : QString();
}

// Three states that stop the export before the save dialog. Each is put right before the next is
// set up, so that every message is caused by its own state and not by the one before it.
TEST(ExcelExport, RefusesWithoutItemLinesOrASheet) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    // Counted after the set-up, so that beeps from building the estimate do not enter the sum of
    // three below.
    const int beeps = app.script.beeps;
    kit::current(f, "", 0);
    app.script.answer("項目を入力してください！");
    f.Button81->click();
    kit::current(f, "1.電灯設備", 1);
    const QString name = f.StringGrid1->cell(7, 1);
    f.StringGrid1->setCell(7, 1, " ");
    app.script.answer("データーを入力してください！");
    f.Button81->click();
    f.StringGrid1->setCell(7, 1, name);
    // The rows stay in place and only the flag is set: a sheet whose building stopped halfway is
    // refused even though it has contents.
    kit::editSheet(f, [](est::Sheet &s) { s.failed = true; });
    app.script.answer("見積書の作成が途中で止まっています。");
    f.Button81->click();
    EXPECT_EQ(app.script.beeps, beeps + 3);
    EXPECT_FALSE(f.Panel72->visible());
    EXPECT_TRUE(app.script.documentsOpened.isEmpty());
}

TEST(ExcelExport, CancelledSaveLeavesNothing) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    ASSERT_EQ(f.Button81->caption(), q("見積書出力"));
    // The dialog keeps the filter and the proposed name the export gave it, but its default
    // extension has to come out as it went in. A value set here by hand makes a change visible.
    f.SaveDialog1->defaultExt = "kas";
    // Hidden first, so that finding the panel visible at the end proves that the export path
    // showed it, cancelled or not.
    f.Panel80->hide();
    // An empty path is how the script plays a cancelled dialog.
    app.script.onSave("");
    f.Button81->click();
    EXPECT_EQ(f.SaveDialog1->fileName, q("新築_工事電気設備")); // a safe proposed name
    EXPECT_EQ(f.SaveDialog1->filter, q("xlsx|*.xlsx"));
    EXPECT_EQ(f.SaveDialog1->defaultExt, q("kas"));
    EXPECT_FALSE(f.Panel72->visible());
    EXPECT_TRUE(f.Panel80->visible());
    EXPECT_EQ(f.ProgressBar1->position(), 0);
    EXPECT_EQ(f.ProgressBar1->max(), 45);
    EXPECT_TRUE(app.script.documentsOpened.isEmpty());
    EXPECT_TRUE(app.script.errors.isEmpty());
}

TEST(ExcelExport, SavedWorkbookReadsBackAndOpens) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    const QString dir = kit::tempDir();
    // The path has no extension; the export appends ".xlsx", and the desktop must be given the
    // completed path.
    app.script.onSave(dir + "見積");
    f.Button81->click();
    const QString path = dir + "見積.xlsx";
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(app.script.documentsOpened, QStringList{path});
    EXPECT_FALSE(f.Panel72->visible());

    // The model is built a second time from the form, which nothing has changed since the click,
    // and compared with the file. A difference is thus something lost in writing or reading back.
    const xls::Workbook model = out::buildEstimateBook(out::estimateSnapshot(f));
    const xls::Workbook file = xls::readXlsx(path);
    kit::expectSameCells(model, file);
    const xls::Sheet &cover = file.sheetAt(0);
    EXPECT_EQ(cover.cell("J24").number, f.sougoukei);
    // The tax suffix follows the check box, so the expectation holds whichever way the form
    // starts.
    EXPECT_EQ(cover.cell("B10").text,
              sheet::groupThousands(f.sougoukei) + (f.CheckBox14->checked() ? q(" (税込)") : QString()));
    // The heading is on row 2 and the first condition on row 3, so the third is on row 5, with
    // four blanks, the mark and a blank before its text.
    EXPECT_EQ(file.sheetAt(3).cell("C5").text, f.StringGrid8->cell(2, 3).prepend(q("    ■ ")));
    EXPECT_EQ(file.sheetAt(2).pageSetup().rowBreaks.front(), 38);

    // Overwriting asks first; No keeps the old file and opens nothing.
    const QString before = readBytes(path);
    // The client is changed so that a new workbook would differ from the old one. With equal
    // contents, the comparison after No could not tell a kept file from a rewritten one.
    f.Edit29->setText(q("別の客先"));
    app.script.onSave(path);
    app.script.answer("上書きしますか", ui::mbNo);
    f.Button81->click();
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(app.script.documentsOpened.size(), 1);
    app.script.onSave(path);
    app.script.answer("上書きしますか", ui::mbYes);
    f.Button81->click();
    EXPECT_EQ(xls::readXlsx(path).sheetAt(0).cell("A5").text, q("別の客先 ") + f.ComboBox1->text());
    EXPECT_EQ(app.script.documentsOpened.size(), 2);
}

// The 内訳書 sheet of exported estimates whose work items have `lines` lines
// each (an item takes lines + 4 rows: heading, lines, labour, an empty row and
// its total; two empty rows lie between items): a block of 37 rows for every
// page that holds rows, none empty at the end, every item total on it.
TEST(ExcelExport, BreakdownSheetHasOnlyPagesThatHoldRows) {
    struct Case {
        int items, lines;
        bool perItem;
        int pages;
    };
    // A page has 35 lines. One item of 31 lines takes 35 rows and fits, 32 lines take 36 and need
    // a second page. Four items of 3 lines take 4 * 7 + 3 * 2 = 34 rows, five take 43. Two items
    // of 33 lines take 37 + 2 + 37 = 76, hence three pages. With a page per item the 36 rows of 32
    // lines spill over for both items, which gives four.
    const Case cases[] = {
        {1, 31, false, 1}, {1, 32, false, 2}, {2, 3, false, 1},  {4, 3, false, 1},  {5, 3, false, 2},
        {2, 29, false, 2}, {2, 30, false, 2}, {2, 33, false, 3}, {3, 11, false, 2}, // a heading on line 35
        {2, 3, true, 2},   {2, 31, true, 2},  {2, 32, true, 4},
    };
    const QString dir = kit::tempDir();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items of " << c.lines << " lines, page per item "
                                        << c.perItem);
        // A new application for each case, so that no item, line or setting of the previous case
        // is carried over.
        kit::App app;
        TForm1 &f = *Form1;
        QStringList names;
        std::vector<kit::Line> ls;
        for (int it = 1; it <= c.items; ++it) {
            names << QStringLiteral("%1.項目").arg(it);
            for (int i = 1; i <= c.lines; ++i)
                ls.push_back({.item = names.back(), .name = QStringLiteral("線%1").arg(i), .unit = "m", .itemRow = it});
        }
        kit::items(f, names);
        kit::lines(f, ls);
        kit::current(f, names.front(), 1);
        f.CheckBox6->setChecked(c.perItem);
        f.Button16->click();
        // The folder is shared by the cases, so the flag is part of the name: 2-3-0 and 2-3-1 are
        // different files, and no overwrite question comes up that the script has no answer for.
        const QString name = QStringLiteral("%1-%2-%3").arg(c.items).arg(c.lines).arg(c.perItem);
        app.script.onSave(dir + name);
        f.Button81->click();
        const xls::Workbook wb = xls::readXlsx(dir + name + ".xlsx");
        const xls::Sheet &s = wb.sheetAt(2);
        std::vector<int> breaks;
        // A break stands before the first row of the next block: two pages give 38 and 75. The
        // whole list is compared, so a surplus page fails too.
        for (int p = 1; p <= c.pages; ++p) breaks.push_back(37 * p + 1);
        EXPECT_EQ(s.pageSetup().rowBreaks, breaks);
        int totals = 0;
        // One page more than expected is looked at, to see that nothing was written beyond the
        // last.
        for (int p = 1; p <= c.pages + 1; ++p) {
            int held = 0;
            // For page 2 these are the indices 39 to 73. The heading row is passed over, because
            // its caption would make a page without lines look filled.
            for (int r = 37 * p - 35; r < 37 * p; ++r) { // 0-based rows of lines 1 to 35
                const QString text = s.cell(r, 1).text;
                held += !text.isEmpty();
                totals += text == sheet::kItemTotal;
            }
            EXPECT_EQ(held > 0, p <= c.pages) << "page " << p;
        }
        // One total for each item shows that none was cut off or repeated at a page end.
        EXPECT_EQ(totals, c.items);
    }
}

TEST(ExcelExport, FailuresAreReportedWithThePath) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    const QString dir = kit::tempDir();
    // The subfolder is not created, so the path cannot be opened for writing.
    const QString missing = dir + "無い/見積.xlsx";
    app.script.onSave(missing);
    app.script.expectError("に書き込めません");
    f.Button81->click();
    EXPECT_TRUE(app.script.errors.value(0).contains(QDir::toNativeSeparators(missing)));
    EXPECT_TRUE(app.script.documentsOpened.isEmpty());
    EXPECT_FALSE(f.Panel72->visible());

    // From here the writing succeeds and only the opening fails: the message has to end with the
    // path, and the workbook stays on the disk for the user to open by hand.
    app.script.desktopOpens = false;
    app.script.onSave(dir + "見積.xlsx");
    app.script.answer("表計算ソフトで開けませんでした");
    f.Button81->click();
    EXPECT_TRUE(app.script.shown.last().endsWith(dir + "見積.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(dir + "見積.xlsx"));
}

TEST(ExcelExport, AReadOnlyWorkbookIsRefusedAndKept) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    const QString path = kit::tempDir() + "見積.xlsx";
    app.script.onSave(path);
    f.Button81->click();
    const QString before = readBytes(path);
    ASSERT_FALSE(before.isEmpty());
    // The folder stays writable, and on POSIX a rename over the file would succeed there whatever
    // the file's own mode. The refusal therefore has to come from looking at the file's
    // permissions.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    app.script.onSave(path);
    app.script.answer("上書きしますか", ui::mbYes);
    app.script.expectError(path + q(" に書き込めません。\n読み取り専用のファイルです。"));
    f.Button81->click();
    EXPECT_EQ(readBytes(path), before);
    // The one document is from the first save; the refused one opens nothing.
    EXPECT_EQ(app.script.documentsOpened.size(), 1);
}

TEST(ExcelExport, BasisListFromTheLineView) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    f.Button11->click(); // back to a line view
    ASSERT_EQ(f.Button81->caption(), q("積算根拠出力"));
    f.Panel80->hide();
    // No save path is queued: the list is written under a name of its own without asking.
    f.Button81->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 1);
    const QString path = app.script.documentsOpened[0];
    // The date is the script's fixed one, while the time of day is left open as six digits.
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(q("^積算根拠一覧表-20250707-\\d{6}\\.xlsx$"))));
    const xls::Workbook file = xls::readXlsx(path);
    kit::expectSameCells(out::buildBasisList(out::basisSnapshot(f)), file);
    const xls::Sheet &s = file.sheetAt(0);
    EXPECT_EQ(s.name(), q("積算根拠一覧表"));
    // The lines in the grid's order, each with its item's labour rate.
    for (int r = 1; r <= f.st1count; ++r) {
        EXPECT_EQ(s.cell(r, 6).text, f.StringGrid1->cell(7, r));
        const double labour = txt::cellReal(f.StringGrid1->cell(24, r));
        // Column 44 of a line holds the row of its item, and column 13 of that row the labour
        // rate, so lines of different items can have different rates.
        const double rate = txt::cellReal(f.StringGrid7->cell(13, txt::toInt(f.StringGrid1->cell(44, r))));
        EXPECT_EQ(s.cell(r, 24).number, rate);
        EXPECT_DOUBLE_EQ(s.cell(r, 25).result().number, labour * (rate / 100));
    }
    // Unlike the workbook export, the basis list leaves this panel hidden.
    EXPECT_FALSE(f.Panel80->visible());
    EXPECT_FALSE(f.Panel72->visible());
    EXPECT_EQ(f.ProgressBar1->max(), f.st1count);
    QFile::remove(path);
}

// The basis list goes to a folder of the user's own, under a name made there
// exclusively: links another user planted under the coming names in the
// temporary folder change nothing of the user's; the workbook is the user's
// alone, and the start-up removes those the desktop opened a week ago.
TEST(ExcelExport, TheBasisListIsAFileOfTheUsersOwn) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    f.Button11->click(); // back to a line view
    const QString victim = kit::tempDir() + q("大事.kas");
    kit::writeFileBytes(victim, "mine");
    // The script's date with the real time of day, to match the names the export is about to form.
    const QDateTime now(app.script.date, QTime::currentTime());
    QStringList planted;
    // Some time passes between here and the click, so the names of five successive seconds are
    // taken.
    for (int s = 0; s < 5; ++s) {
        const QString link = QDir(QDir::tempPath()).filePath(out::basisListName(now.addSecs(s)));
        if (::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()) == 0) planted << link;
    }
    ASSERT_EQ(planted.size(), 5);
    f.Button81->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 1);
    const QString path = app.script.documentsOpened[0];
    EXPECT_EQ(kit::fileBytes(victim), QByteArray("mine"));
    const QFileInfo file(path);
    EXPECT_FALSE(file.isSymLink());
    struct stat st, folder;
    // lstat looks at the path itself; stat would follow a link and report on its target.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    // The mask takes in the set-id and sticky bits too, so the mode must be exactly read and write
    // for the owner.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::lstat(QFile::encodeName(file.path()).constData(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_uid, ::geteuid());
    EXPECT_EQ(folder.st_mode & 077, 0u);
    kit::expectSameCells(out::buildBasisList(out::basisSnapshot(f)), xls::readXlsx(path));
    for (const QString &link : planted) QFile::remove(link);
    QFile::remove(path);
}

TEST(ExcelExport, TheStartUpRemovesTheWorkbooksOfMoreThanAWeek) {
    QString old, recent;
    // The files have to exist before the application starts, since it is the start that clears the
    // folder.
    kit::App app({.before = [&](kit::Script &) {
        const QString folder = safefile::temporaryFolder();
        old = folder + q("積算根拠一覧表-20250601-090000.xlsx");
        recent = folder + q("原価集計表-20250703-090000.xlsx");
        // Eight and four days lie on either side of the week. The file times are set back from the
        // real clock, because a file just written carries the present time.
        for (const auto &[path, days] : {std::pair{old, 8}, std::pair{recent, 4}}) {
            kit::writeFileBytes(path, "x");
            const time_t at = ::time(nullptr) - days * 24 * 3600;
            const struct utimbuf t = {at, at};
            ::utime(QFile::encodeName(path).constData(), &t);
        }
    }});
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent));
    QFile::remove(recent);
}

// ---- LibreOffice ------------------------------------------------------------------

TEST(ExcelExport, LibreOfficeShowsTheStoredFigures) {
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    const QString dir = kit::tempDir();
    app.script.onSave(dir + "estimate");
    f.Button81->click();
    f.Button11->click();
    f.Button81->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 2);
    const QString basis = dir + "basis.xlsx";
    // Under a fixed name the CSV files of the list can be found again, which the time in the
    // original name would prevent.
    ASSERT_TRUE(QFile::rename(app.script.documentsOpened[1], basis));
    // A probe whose stored result is wrong shows that LibreOffice recalculates.
    xls::Workbook probe;
    probe.addSheet("p").setFormula("A1", "=1+1");
    probe.sheetAt(0).at(0, 0).setResult(xls::Value::num(5));
    xls::writeXlsx(probe, dir + "probe.xlsx");

    const QString csv = kit::officeCsv({dir + "estimate.xlsx", basis, dir + "probe.xlsx"});
    auto read = [&](const QString &name) {
        EXPECT_TRUE(QFile::exists(csv + "/" + name + ".csv")) << name.toStdString();
        return kit::readCsv(csv + "/" + name + ".csv");
    };
    // Everything below depends on this: if 5 came back, LibreOffice would merely be repeating the
    // stored results, and comparing them would prove nothing.
    ASSERT_EQ(read("probe-p").value(0).value(0), "2");

    struct Book {
        QString file;
        xls::Workbook model;
    };
    Book books[] = {{"estimate", xls::readXlsx(dir + "estimate.xlsx")}, {"basis", xls::readXlsx(basis)}};
    int numbers = 0;
    for (const Book &b : books)
        for (int i = 0; i < b.model.sheetCount(); ++i) {
            const xls::Sheet &s = b.model.sheetAt(i);
            const QList<QStringList> rows = read(b.file + "-" + s.name());
            for (int r = 0; r < s.rowCount(); ++r)
                for (int c = 0; c < s.colCount(r); ++c) {
                    // For a formula this is the stored result, so the figures the export computed
                    // are set against those LibreOffice computes.
                    const xls::Value v = s.cell(r, c).value();
                    // A row or column beyond the CSV reads as an empty string instead of failing
                    // on the index.
                    const QString shown = rows.value(r).value(c);
                    const std::string at = s.name().toStdString() + "!" + xls::refName(r, c).toStdString();
                    if (v.kind == xls::Value::Number) {
                        ++numbers;
                        const auto got = txt::parseReal(shown);
                        ASSERT_TRUE(got.has_value()) << at << " shows " << shown.toStdString();
                        // The tolerance grows with the figure: 1e-9 up to 1, and 0.00025 for
                        // 250000.
                        EXPECT_NEAR(*got, v.number, 1e-9 * std::max(1.0, std::abs(v.number))) << at;
                    } else if (v.kind == xls::Value::String) {
                        EXPECT_EQ(shown, v.text) << at;
                    }
                }
        }
    // Guards against a run that passes because hardly any number was compared.
    EXPECT_GT(numbers, 50);
}

} // namespace
