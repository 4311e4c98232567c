// The four workbooks of one small estimate as a contractor gets them from the
// buttons (the estimate workbook, the basis list, the cost summary and the
// client cost workbook), opened by LibreOffice as another reader: the paper
// every sheet names, the figures shown with and without recalculation against
// the results the files store, and the pages they print on with the fonts of a
// machine set up by the README.

#include "kit/estimate.h"
#include "kit/kit.h"
#include "kit/office.h"
#include "kit/parts.h"
#include "kit/pdf.h"
#include "kit/xls_kit.h"
#include "platform/xlsxfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <cmath>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

// 67 characters: the rest after the first line needs two lines of its own.
const QString kLongGreeting = q("下記の通り御見積申上げますから何卒御注文仰付の程を御願い申上げます。"
                                "なお工期及び支払条件につきましては別途御打合せの上決定させて頂きます。");

struct Books {
    QString estimate, basis, cost, client;
    QStringList all() const { return {estimate, basis, cost, client}; }
};

// A small estimate of two work items and three lines, its sheet built, and
// the four workbooks written into dir by the buttons a user presses.
Books writeBooks(kit::App &app, TForm1 &f, const QString &dir) {
    kit::items(f, {"1.電灯設備", "2.動力設備"});
    kit::lines(f,
               {
                   {.item = "1.電灯設備", .name = "照明器具A", .price = "12000", .unit = "台", .C = "104", .qty = "3"},
                   {.item = "1.電灯設備",
                    .name = "電線",
                    .price = "85",
                    .unit = "m",
                    .spec1 = "1.60",
                    .C = "140",
                    .O = "02",
                    .qty = "120"},
                   {.item = "2.動力設備", .name = "動力盤", .price = "250000", .unit = "面", .C = "120", .itemRow = 2},
               });
    f.StringGrid7->setCell(13, 1, "95");
    kit::current(f, "1.電灯設備", 1);
    f.Edit22->setText(q("新築工事"));
    f.Edit60->setText(q("電気設備"));
    f.Edit30->setText(kLongGreeting);
    for (int r = 1; r <= 3; ++r) f.StringGrid8->setCell(1, r, q(" ■"));
    f.Button16->click();

    Books b{dir + "estimate.xlsx", dir + "basis.xlsx", dir + "cost.xlsx", dir + "client.xlsx"};
    app.script.onSave(dir + "estimate");
    f.Button81->click();
    f.Button97->click();
    f.Button94->click();
    EXPECT_TRUE(QFile::rename(app.script.documentsOpened.value(1), b.cost));
    kit::writeFileBytes(app.path("sekisan.ini"), "[installation]\nClientCostSheet=1\n");
    app.script.onSave(dir + "client");
    app.script.answer("自分でも必ず確認してください。");
    f.Button94->click();
    f.Button11->click(); // a line view: the export gives the basis list
    f.Button81->click();
    EXPECT_TRUE(QFile::rename(app.script.documentsOpened.value(3), b.basis));
    for (const QString &path : b.all()) EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    return b;
}

// The figures of a workbook: numbers (a boolean as 0 or 1) and errors, each
// as its text, by "sheet!A1".
std::map<QString, QString> figures(const xls::Workbook &wb) {
    std::map<QString, QString> out;
    for (int i = 0; i < wb.sheetCount(); ++i) {
        const xls::Sheet &s = wb.sheetAt(i);
        for (int r = 0; r < s.rowCount(); ++r)
            for (int c = 0; c < s.colCount(r); ++c) {
                const xls::Value v = s.cell(r, c).value();
                const QString at = s.name() + u'!' + xls::refName(r, c);
                if (v.kind == xls::Value::Number || v.kind == xls::Value::Bool)
                    out[at] = QString::number(v.number, 'g', 12);
                else if (v.kind == xls::Value::Error) out[at] = v.text;
            }
    }
    return out;
}

// Where the figures of a workbook as stored, as LibreOffice shows it keeping
// the stored results, and as it recalculates it, are not all the same.
QStringList disagreements(const QString &stored, const QString &kept, const QString &recalculated) {
    const auto a = figures(xls::readXlsx(stored)), b = figures(xls::readXlsx(kept)),
               c = figures(xls::readXlsx(recalculated));
    std::set<QString> cells;
    for (const auto *m : {&a, &b, &c})
        for (const auto &[at, v] : *m) cells.insert(at);
    auto shown = [](const std::map<QString, QString> &m, const QString &at) {
        const auto it = m.find(at);
        return it == m.end() ? QStringLiteral("(no figure)") : it->second;
    };
    QStringList out;
    for (const QString &at : cells) {
        const QString x = shown(a, at), y = shown(b, at), z = shown(c, at);
        if (x != y || x != z) out << at + QStringLiteral(": stored %1, kept %2, recalculated %3").arg(x, y, z);
    }
    return out;
}

// Paper size and orientation of each sheet as the file names them.
QStringList papers(const QString &path) {
    QStringList out;
    const int sheets = xls::readXlsx(path).sheetCount();
    for (int i = 1; i <= sheets; ++i) {
        const QByteArray xml = kit::zipEntry(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i));
        pugi::xml_document d;
        d.load_buffer(xml.constData(), size_t(xml.size()));
        const pugi::xml_node ps = d.child("worksheet").child("pageSetup");
        out << q(ps.attribute("paperSize").value()) + u' ' + q(ps.attribute("orientation").value());
    }
    return out;
}

// The size of every page of a PDF in whole points, "595x842".
QStringList pageSizes(const QString &pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    p.waitForFinished(60000);
    QStringList out;
    static const QRegularExpression size(QStringLiteral(R"(^Page +\d+ size: +([\d.]+) x ([\d.]+))"),
                                         QRegularExpression::MultilineOption);
    for (auto m = size.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        const auto hit = m.next();
        out << QStringLiteral("%1x%2")
                   .arg(std::lround(hit.captured(1).toDouble()))
                   .arg(std::lround(hit.captured(2).toDouble()));
    }
    return out;
}

} // namespace

TEST(Workbooks, EverySheetNamesItsPaper) {
    kit::App app;
    const Books b = writeBooks(app, *Form1, kit::tempDir());
    const QString a4 = QStringLiteral("9 portrait");
    EXPECT_EQ(papers(b.estimate), QStringList(4, a4));
    EXPECT_EQ(papers(b.basis), QStringList(4, a4));
    // The cost summary prints on one landscape Letter page, the client's form
    // on A3; their other sheets on A4.
    EXPECT_EQ(papers(b.cost), (QStringList{"1 landscape", a4, a4}));
    EXPECT_EQ(papers(b.client), (QStringList{"8 landscape", a4, a4}));
}

// Each file opened by LibreOffice keeping its stored results and recalculated
// on load: where the figures of the two and of the file as stored differ.
std::map<QString, QStringList> disagreementsInOffice(const QStringList &files) {
    const QString kept = kit::officeConvert(files, "xlsx", {.recalc = false});
    const QString recalculated = kit::officeConvert(files, "xlsx", {.recalc = true});
    std::map<QString, QStringList> out;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        out[name] = disagreements(file, kept + u'/' + name, recalculated + u'/' + name);
        EXPECT_GT(figures(xls::readXlsx(file)).size(), 0u) << name.toStdString();
    }
    return out;
}

TEST(Workbooks, LibreOfficeShowsTheStoredFiguresWithAndWithoutRecalculation) {
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    kit::App app;
    const QString dir = kit::tempDir();
    const Books b = writeBooks(app, *Form1, dir);
    // A probe whose stored result is wrong: the check must catch it.
    xls::Workbook probe;
    probe.addSheet("p").setFormula("A1", "=1+1");
    probe.sheetAt(0).at(0, 0).setResult(xls::Value::num(5));
    xls::writeXlsx(probe, dir + "probe.xlsx");

    auto found = disagreementsInOffice({b.estimate, b.basis, b.cost, dir + "probe.xlsx"});
    EXPECT_EQ(found["probe.xlsx"], QStringList{"p!A1: stored 5, kept 5, recalculated 2"});
    for (const char *name : {"estimate.xlsx", "basis.xlsx", "cost.xlsx"}) EXPECT_EQ(found[name], QStringList()) << name;
}

// The client's own workbook filled in place: every formula's result stored.
TEST(Workbooks, LibreOfficeShowsTheClientWorkbooksStoredFigures) {
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    kit::App app;
    const Books b = writeBooks(app, *Form1, kit::tempDir());
    EXPECT_EQ(disagreementsInOffice({b.client})["client.xlsx"], QStringList());
}

TEST(Workbooks, EachPrintsOnItsDesignedPagesInLibreOffice) {
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    kit::App app;
    const QString dir = kit::tempDir();
    const Books b = writeBooks(app, *Form1, dir);
    const QString pdf = kit::officeConvert(b.all(), "pdf", {.recalc = false, .setUpFonts = true}) + u'/';
    // 鏡, 総括表, 内訳書 (both items' rows on its first page) and 条件書 on one
    // page each: no empty ruled page.
    EXPECT_EQ(pageSizes(pdf + "estimate.pdf"), QStringList(4, "595x842"));
    EXPECT_EQ(pageSizes(pdf + "cost.pdf"), QStringList{"792x612"});
    EXPECT_EQ(pageSizes(pdf + "client.pdf"), QStringList{"1191x842"});
    const QStringList basis = pageSizes(pdf + "basis.pdf");
    EXPECT_FALSE(basis.isEmpty());
    EXPECT_EQ(basis, QStringList(basis.size(), "595x842"));

    // The whole greeting on the cover, every line of it about as large as
    // its first line of size 10 (size 9 at least).
    QString greeting;
    QList<double> heights;
    for (const kit::PdfWord &w : kit::pdfWords(pdf + "estimate.pdf"))
        if (w.page == 1 && w.text.size() >= 10 && kLongGreeting.contains(w.text)) {
            greeting += w.text;
            heights << w.box.height();
        }
    EXPECT_EQ(greeting, kLongGreeting);
    ASSERT_GE(heights.size(), 2);
    for (double h : heights) EXPECT_GE(h, heights[0] * 0.88) << "a greeting line shown smaller than size 9";
}
