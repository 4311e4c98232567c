// "原価検討" on its standard route, driven through the main window: a small
// estimate by hand through the whole command, the composite-price switch,
// the refusals and a failing run; the frame as the .xlsx holds it; the
// figures LibreOffice computes; the blank form.

#include "costsummary/costsheet.h"
#include "kit/document.h"
#include "kit/kit.h"
#include "kit/office.h"
#include "kit/steps.h"
#include "platform/formula.h"
#include "platform/numbers.h"
#include "platform/safefile.h"
#include "platform/xlsxfile.h"
#include "kit/estimate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using line::Col;

// Two work items; lines of a panel (101), a lighting fixture (107-02), conduit
// (140-01), an unplaced code (131), an earthwork line (302) and an expense (301-99-01-10).
void estimate(TForm1 &f) {
    kit::items(f, {"1.本館", "2.別棟"});
    std::vector<kit::Line> ls = {
        {.item = "1.本館", .name = "分電盤", .price = "120000", .factor = "2", .C = "101", .O = "01"},
        {.item = "1.本館", .name = "LED照明", .price = "15000", .factor = "0", .C = "107", .O = "02", .qty = "4"},
        {.item = "1.本館", .name = "薄鋼電線管", .price = "800", .factor = "0", .C = "140", .O = "01", .qty = "50"},
        {.item = "2.別棟", .name = "舞台照明", .price = "30000", .factor = "0", .C = "131", .itemRow = 2},
        {.item = "2.別棟", .name = "根切り", .price = "5000", .factor = "0", .C = "302", .itemRow = 2},
        {.item = "2.別棟",
         .name = "運搬費",
         .price = "20000",
         .factor = "0",
         .C = "301",
         .O = "99",
         .E = "10",
         .itemRow = 2},
    };
    kit::lines(f, ls);
    f.StringGrid1->setCell(line::SubmRate, 1, "90");
    f.StringGrid1->setCell(line::CompRate, 1, "80");
    kit::current(f, "1.本館", 1);
    f.Edit28->setText("123");
    f.Edit29->setText("=CMD()");
    f.Edit22->setText("新築");
    f.Edit60->setText("工事");
}

struct Review {
    QString path;
    xls::Workbook wb;
};

// Builds the sheet, uncovers the button and runs the review; the workbook as written.
Review review(kit::App &app, TForm1 &f) {
    f.Button16->click();
    f.Button97->click();
    f.Button94->click();
    Review r;
    EXPECT_EQ(app.script.documentsOpened.size(), 1);
    if (app.script.documentsOpened.isEmpty()) return r;
    r.path = app.script.documentsOpened.back();
    r.wb = xls::readXlsx(r.path);
    QFile::remove(r.path);
    return r;
}

double num(const xls::Sheet &s, const char *cell) { return s.cell(QString::fromLatin1(cell)).value().number; }
QString str(const xls::Sheet &s, const char *cell) { return s.cell(QString::fromLatin1(cell)).value().text; }

} // namespace

TEST(CostReview, AHandComputedEstimateThroughTheCommand) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    Review r = review(app, f);
    ASSERT_EQ(r.wb.sheetCount(), 3);
    EXPECT_TRUE(QFileInfo(r.path).fileName().startsWith(QStringLiteral("原価集計表-")));
    EXPECT_TRUE(r.path.endsWith(QStringLiteral(".xlsx")));
    const xls::Sheet &s = r.wb.sheetAt(0);
    EXPECT_EQ(s.name(), "原価集計表");
    EXPECT_EQ(r.wb.sheetAt(1).name(), "Sheet2");

    // Header: the registration fields as literal texts.
    EXPECT_EQ(str(s, "M1"), "123");
    EXPECT_EQ(s.cell(QStringLiteral("B2")).type, xls::CellType::String);
    EXPECT_EQ(str(s, "B2"), "=CMD()");
    EXPECT_EQ(str(s, "M2"), "新築工事");
    EXPECT_EQ(str(s, "U1"), "令和7年7月7日");

    // Category rows: estimated amounts of the lines (quantity x price).
    EXPECT_EQ(num(s, "C7"), 120000);
    EXPECT_EQ(num(s, "E7"), 108000); // submitted at 90 %
    EXPECT_EQ(num(s, "G7"), 96000);  // compressed at 80 %
    EXPECT_DOUBLE_EQ(num(s, "D7"), 0.9);
    EXPECT_DOUBLE_EQ(num(s, "F7"), 0.8);
    // Labour: two man-days of the panel at the labour unit price.
    EXPECT_EQ(num(s, "W6"), 2 * f.roumutanka);
    EXPECT_DOUBLE_EQ(num(s, "AK7"), 2);
    EXPECT_DOUBLE_EQ(num(s, "AK8"), f.roumutanka);
    EXPECT_DOUBLE_EQ(num(s, "AN8"), num(s, "AD6") / 2);
    EXPECT_DOUBLE_EQ(num(s, "Y6"), num(s, "AA6") / num(s, "W6"));
    EXPECT_EQ(num(s, "C19"), 60000);
    EXPECT_EQ(num(s, "N10"), 40000);
    EXPECT_EQ(num(s, "W12"), 5000);
    EXPECT_EQ(num(s, "W20"), 20000);
    EXPECT_EQ(str(s, "V20"), "運搬費");
    // The unplaced code 131 counts in row 58 and is named in the remarks.
    EXPECT_GE(num(s, "N58"), 30000);
    EXPECT_TRUE(str(s, "AH19").contains(QStringLiteral("131")));
    // Ratios and subtotals as formulas with their results.
    EXPECT_EQ(s.cell(QStringLiteral("D7")).formula, "=IF(C7=\"\",\"\",ROUND(E7/C7,3))");
    EXPECT_DOUBLE_EQ(num(s, "D7"), std::round(1000.0 * num(s, "E7") / 120000) / 1000);
    EXPECT_EQ(s.cell(QStringLiteral("D8")).value().text, ""); // a row no line reached
    EXPECT_EQ(num(s, "C31"), 180000);
    EXPECT_EQ(num(s, "C59"), 0);
    // Totals in thousand yen, rounded half away from zero.
    EXPECT_EQ(num(s, "W42"), 180);
    EXPECT_EQ(num(s, "W44"), std::round(num(s, "N59") / 1000));
    double rows = 0;
    for (const char *c : {"W42", "W43", "W44", "W48", "W49", "W50"}) rows += num(s, c);
    EXPECT_EQ(num(s, "W51"), rows);
    EXPECT_EQ(num(s, "W50"), std::round((num(s, "W37") + num(s, "W38")) / 1000));
    EXPECT_DOUBLE_EQ(num(s, "W52"), f.sougoukei / 1000);
    // The progress display is gone, the button uncovered again later, the bar at 0.
    EXPECT_FALSE(f.Panel72->visible());
    EXPECT_TRUE(f.Panel80->visible());
    EXPECT_TRUE(f.Button94->enabled());
    EXPECT_EQ(f.ProgressBar1->position(), 0);
    EXPECT_EQ(f.ProgressBar1->max(), f.irow2 + 3 * f.st1count + 265);
}

// The profit rate sets the cost at order against the submitted amount, both
// without tax: showing the tax on the sheet changes neither. LibreOffice
// computes the same rate as the workbook stores.
TEST(CostReview, TheProfitRateIsTheSameWithTheTaxShownOrNot) {
    QStringList files;
    double rates[2] = {}, submitted[2] = {};
    for (const bool taxShown : {false, true}) {
        SCOPED_TRACE(taxShown);
        kit::App app;
        TForm1 &f = *Form1;
        estimate(f);
        f.Edit51->setText("10");
        f.CheckBox14->setChecked(taxShown);
        Review r = review(app, f);
        ASSERT_EQ(r.wb.sheetCount(), 3);
        const xls::Sheet &s = r.wb.sheetAt(0);
        submitted[taxShown] = num(s, "W52");
        rates[taxShown] = s.cell(QStringLiteral("AA52")).result().number;
        EXPECT_DOUBLE_EQ(rates[taxShown], 1 - num(s, "AD51") / submitted[taxShown]);
        const QString path = kit::tempDir() + QStringLiteral("profit%1.xlsx").arg(int(taxShown));
        r.wb.sheetAt(0).range(QStringLiteral("A1:AR60")).setNumberFormat(QString());
        xls::writeXlsx(r.wb, path);
        files << path;
    }
    EXPECT_GT(submitted[0], 0);
    EXPECT_EQ(submitted[1], submitted[0]);
    EXPECT_DOUBLE_EQ(rates[1], rates[0]);

    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString csv = kit::officeCsv(files);
    for (const QString &file : files) {
        const QList<QStringList> rows = kit::readCsv(csv + "/" + QFileInfo(file).completeBaseName() + "-原価集計表.csv");
        const auto shown = txt::parseReal(rows.value(51).value(26)); // AA52
        ASSERT_TRUE(shown.has_value()) << file.toStdString();
        EXPECT_NEAR(*shown, rates[0], 1e-9) << file.toStdString();
    }
}

TEST(CostReview, CompositePricesAreSwitchedOffForTheBuildAndOnAgain) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    f.CheckBox8->setChecked(true);
    f.Button16->click();
    f.Button97->click();
    int recalcs = 0, builds = 0;
    bool offDuringBuild = false;
    kit::onStep(f, TForm1::Step::WholeView, [&](const kit::Run &run) {
        ++recalcs;
        run();
    });
    kit::onStep(f, TForm1::Step::Sheet, [&](const kit::Run &run) {
        ++builds;
        if (!f.CheckBox8->checked()) offDuringBuild = true;
        run();
    });
    f.Button94->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 1);
    QFile::remove(app.script.documentsOpened[0]);
    EXPECT_TRUE(offDuringBuild);
    EXPECT_TRUE(f.CheckBox8->checked());
    EXPECT_TRUE(f.CheckBox1->checked());
    EXPECT_EQ(recalcs, 2);
    EXPECT_GE(builds, 2);
}

TEST(CostReview, RefusesAFailedSheetAndAFailedRunLeavesNothing) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    f.Button97->click();
    kit::editSheet(f, [](est::Sheet &s) { s.failed = true; });
    app.script.answer("原価検討できません");
    f.Button94->click();
    EXPECT_TRUE(app.script.documentsOpened.isEmpty());
    kit::editSheet(f, [](est::Sheet &s) { s.failed = false; });

    // A cost cell that is no number ends the run: the composite switch, the
    // progress display and the button are put back; no workbook is written.
    f.CheckBox8->setChecked(true);
    f.Button16->click();
    f.Button97->click();
    const QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("原価集計表-*")});
    kit::onStep(f, TForm1::Step::Sheet, [&](const kit::Run &run) {
        run();
        if (!f.CheckBox8->checked()) f.StringGrid1->setCell(Col::Estimated, 1, QStringLiteral("12a"));
    });
    app.script.expectError("12a");
    ui::dispatch([&] { f.Button94->click(); });
    EXPECT_TRUE(app.script.documentsOpened.isEmpty());
    EXPECT_TRUE(f.CheckBox8->checked());
    EXPECT_FALSE(f.Panel72->visible());
    EXPECT_EQ(f.ProgressBar1->position(), 0);
    EXPECT_TRUE(f.Button94->enabled());
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("原価集計表-*")}), before);
}

TEST(CostReview, TheFrameAsTheFileHoldsIt) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    Review r = review(app, f);
    const xls::Sheet &s = r.wb.sheetAt(0);
    const struct {
        int col;
        double width;
    } widths[] = {{0, 10}, {1, 4}, {3, 4.5}, {20, 8}, {22, 1.5}, {25, 1}, {35, 5.5}, {36, 1}, {42, 6}};
    for (const auto &w : widths) EXPECT_NEAR(s.columnWidth(w.col), w.width, 0.08) << w.col;
    double total = 0;
    for (int c = 0; c < 43; ++c) total += s.columnWidth(c);
    EXPECT_NEAR(total, 255, 43 * 0.08);
    EXPECT_DOUBLE_EQ(s.rowHeight(0), 19.5);
    EXPECT_DOUBLE_EQ(s.rowHeight(58), 19.5);
    EXPECT_LT(s.rowHeight(59), 0);
    for (const char *m : {"A1:K1", "M1:R1", "U1:V1", "W2:X4", "Y2:AA4", "J59:K59", "AE54:AF54", "AH41:AI41",
                          "AN17:AO17", "AB52:AI52", "AH6:AH11", "AJ52:AQ52", "W53:W54", "X56:Y59", "AH27:AQ27"}) {
        const xls::CellRef a = xls::parseRef(QString::fromLatin1(m).section(':', 0, 0));
        const xls::CellRef b = xls::parseRef(QString::fromLatin1(m).section(':', 1, 1));
        const xls::Merge *got = s.mergeAt(a.row, a.col);
        ASSERT_NE(got, nullptr) << m;
        EXPECT_EQ(*got, (xls::Merge{a.row, a.col, b.row, b.col})) << m;
    }
    // Vertical labels, headings and the lines of the remarks box.
    const xls::Format &vertical = s.format(5, 33); // AH6
    EXPECT_EQ(vertical.orientation, -90);
    EXPECT_EQ(vertical.fontName, "@ＭＳ 明朝");
    EXPECT_EQ(str(s, "AH6"), "電工費");
    EXPECT_EQ(str(s, "C5"), QStringLiteral("積算金額") + QString(18, ' ') + QStringLiteral("[円]"));
    EXPECT_EQ(str(s, "L11"), " 同上付属品");
    EXPECT_EQ(s.format(0, 0).fontName, "ＭＳ 明朝");
    EXPECT_EQ(s.format(1, 1).left.weight, xls::WeightHairline);         // B2
    EXPECT_EQ(s.format(19, 34).left.style, xls::LineNone);              // AI20: inside the remarks box
    EXPECT_EQ(s.format(58, 10).bottom.style, xls::LineContinuous);      // K59
    EXPECT_EQ(s.format(1, 24).diagonalDown.style, xls::LineContinuous); // Y2
    EXPECT_FALSE(s.format(1, 25).diagonalDown.present());
    const xls::PageSetup &p = s.pageSetup();
    EXPECT_EQ(p.printArea, "A1:AQ59");
    EXPECT_EQ(p.orientation, xls::PageSetup::Landscape);
    EXPECT_EQ(p.paper, 1);
    EXPECT_EQ(p.fitWide, 1);
    EXPECT_EQ(p.fitTall, 1);
    EXPECT_DOUBLE_EQ(p.marginTop, 45);
    EXPECT_DOUBLE_EQ(p.marginLeft, 50);
    EXPECT_DOUBLE_EQ(p.marginHeader, 0);
    EXPECT_DOUBLE_EQ(p.marginFooter, 0);
}

TEST(CostReview, LibreOfficeComputesTheStoredFigures) {
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    Review r = review(app, f);
    // LibreOffice's CSV shows numbers in their cell formats; a copy without
    // number formats gives the plain figures.
    const QString dir = kit::tempDir();
    ASSERT_EQ(r.wb.sheetCount(), 3);
    r.wb.sheetAt(0).range(QStringLiteral("A1:AR60")).setNumberFormat(QString());
    xls::writeXlsx(r.wb, dir + "cost.xlsx");
    const QString csv = kit::officeCsv({dir + "cost.xlsx"});
    const QList<QStringList> rows = kit::readCsv(csv + "/cost-原価集計表.csv");
    ASSERT_FALSE(rows.isEmpty());
    const xls::Sheet &s = r.wb.sheetAt(0);
    int formulas = 0;
    for (int row = 0; row < s.rowCount(); ++row)
        for (int col = 0; col < s.colCount(row); ++col) {
            const xls::Cell &c = s.cell(row, col);
            if (c.type != xls::CellType::Formula) continue;
            ++formulas;
            const QString shown = rows.value(row).value(col);
            const std::string at = xls::refName(row, col).toStdString() + " " + c.formula.toStdString();
            if (c.result().kind == xls::Value::Number) {
                const auto got = txt::parseReal(shown);
                ASSERT_TRUE(got.has_value()) << at << " shows " << shown.toStdString();
                EXPECT_NEAR(*got, c.result().number, 1e-9 * std::max(1.0, std::abs(c.result().number))) << at;
            } else {
                EXPECT_EQ(shown, c.result().kind == xls::Value::Empty ? QString() : c.result().text) << at;
            }
        }
    EXPECT_GT(formulas, 400);
}

TEST(CostReview, TheBlankFormOpensAndTheWindowCloses) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    f.Edit25->setText("元");
    f.Button173->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 1);
    xls::Workbook wb = xls::readXlsx(app.script.documentsOpened[0]);
    QFile::remove(app.script.documentsOpened[0]);
    ASSERT_EQ(wb.sheetCount(), 3);
    EXPECT_EQ(wb.sheetAt(1).name(), "現場管理費内訳表(WEBｺﾋﾟｰ付)");
    EXPECT_EQ(wb.sheetAt(2).name(), "社会保険料相当額 内訳 ");
    const xls::Sheet &s = wb.sheetAt(0);
    EXPECT_EQ(str(s, "U1"), "令和元年7月7日");
    EXPECT_EQ(str(s, "W2"), "階　　数");
    EXPECT_NEAR(s.columnWidth(3), 4, 0.01);
    EXPECT_NEAR(s.columnWidth(35), 5, 0.01);
    EXPECT_DOUBLE_EQ(s.rowHeight(59), 18);
    EXPECT_EQ(s.pageSetup().paper, 8);
    EXPECT_EQ(s.pageSetup().rowBreaks, std::vector<int>{62});
    EXPECT_EQ(s.cell(QStringLiteral("A7")).type, xls::CellType::Blank); // no category rows
    EXPECT_EQ(s.cell(QStringLiteral("D7")).type, xls::CellType::Blank); // no formulas
    EXPECT_FALSE(f.visible());
}

// A workbook the desktop cannot open: the cost summary and the Excel estimate
// say so in the same words, each with the place it was saved.
TEST(CostReview, AWorkbookTheDesktopCannotOpenIsNamedAsEveryWorkbookIs) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    app.script.desktopOpens = false;
    f.Button16->click();
    f.Button97->click();
    app.script.answer("表計算ソフトで開けませんでした");
    f.Button94->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 1);
    const QString summary = app.script.shown.last();
    EXPECT_TRUE(summary.endsWith(QDir::toNativeSeparators(app.script.documentsOpened.last())));

    const QString estimatePath = kit::tempDir() + "見積.xlsx";
    app.script.onSave(estimatePath);
    app.script.answer("表計算ソフトで開けませんでした");
    f.Button81->click();
    const QString exported = app.script.shown.last();
    EXPECT_TRUE(exported.endsWith(QDir::toNativeSeparators(estimatePath)));
    EXPECT_EQ(summary.section(u'\n', 0, 0), exported.section(u'\n', 0, 0));
    for (const QString &p : app.script.documentsOpened) QFile::remove(p);
}

// The cost summary and the blank form the desktop opens are the user's
// alone, in the program's temporary folder.
TEST(CostReview, TheWorkbooksOpenedAreTheUsersAlone) {
    kit::App app;
    TForm1 &f = *Form1;
    estimate(f);
    f.Button16->click();
    f.Button97->click();
    f.Button94->click();
    f.Button173->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 2);
    for (const QString &p : app.script.documentsOpened) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(QFileInfo(p).path() + u'/', safefile::temporaryFolder());
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(p).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        QFile::remove(p);
    }
}
