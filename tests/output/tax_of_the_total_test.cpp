// The consumption tax shown with the total (「消費税を表示させる」) where the
// total is not rounded: site expenses typed on the sheet (the rounding turns
// to "手動計算") and composite pricing. The sheet, the printed estimate, the
// invoice panel and its printed cover, and the workbook's 鏡 all carry the tax
// of the total as built, truncated, never the tax of an earlier build.

#include "kit/estimate.h"
#include "kit/kit.h"
#include "kit/office.h"
#include "platform/formats.h"
#include "platform/numbers.h"
#include "platform/xlsxfile.h"
#include "sheet/rows.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace sheet;

QString pdfText(const QString &pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One work item of two lines, the tax shown at 10 %, the sheet built with
// the total rounded automatically (its tax is the one that must not stay).
void estimate(TForm1 &f) {
    kit::items(f, {"1.電灯設備"});
    kit::lines(f, {{.item = "1.電灯設備", .name = "照明器具", .price = "123457", .unit = "台", .qty = "9"},
                   {.item = "1.電灯設備", .name = "分電盤", .price = "98765", .unit = "面", .C = "102", .qty = "1"}});
    kit::current(f, "1.電灯設備", 1);
    f.Edit51->setText("10");
    f.CheckBox14->setChecked(true);
    f.Button16->click();
    ASSERT_FALSE(f.sheetFailed);
    ASSERT_EQ(f.ComboBox35->text(), QStringLiteral("丸め自動"));
}

// The site expenses typed on the sheet: a double-click on their 提出金額 and
// the amount keyed on the calculator that opens, then "入力".
void typeSiteExpenses(kit::App &app, TForm1 &f, const QString &amount) {
    app.script.onModal("Tdentakukun", [amount](ui::Form &) {
        Tdentakukun &d = *dentakukun;
        for (const QChar k : amount)
            for (ui::Button *b : {d.Button70, d.Button71, d.Button72, d.Button75, d.Button76, d.Button77, d.Button79,
                                  d.Button103, d.Button104, d.Button107})
                if (b->caption() == QString(k)) QTest::mouseClick(b->widget(), Qt::LeftButton);
        QTest::mouseClick(d.Button1->widget(), Qt::LeftButton);
        return ui::mrOk;
    });
    f.StringGrid6->userDoubleClick(SubmAmount, findRow(f.doc.sheet().rows, Name, kSiteExpenses));
    app.script.verifyDone();
}

double amountOf(const TForm1 &f, const QString &rowName) {
    const int r = findRow(f.doc.sheet().rows, Name, rowName);
    return r < 0 ? 0 : txt::cellReal(f.StringGrid6->cell(SubmAmount, r));
}

// The printed cover's amount and tax, as pdftotext reads them.
void expectCover(const QString &text, double total, double tax) {
    const QString amount = QRegularExpression::escape(groupThousands(total));
    EXPECT_TRUE(text.contains(QRegularExpression(amount + "\\s*－?\\s*\\(税込\\)"))) << text.toStdString();
    const QRegularExpression taxText(QStringLiteral("消費税額\\s+([\\d,]+)"));
    const QRegularExpressionMatch m = taxText.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(m.captured(1), groupThousands(tax));
}

} // namespace

TEST(TaxOfTheTotal, TypedSiteExpensesAndCompositePricingCarryTheTaxOfTheirTotal) {
    struct Case {
        const char *what;
        std::function<void(kit::App &, TForm1 &)> make;
    };
    const Case cases[] = {
        {"site expenses typed on the sheet",
         [](kit::App &app, TForm1 &f) {
             typeSiteExpenses(app, f, "48763");
             EXPECT_EQ(f.Edit23->text(), "48763");
             EXPECT_EQ(f.ComboBox35->text(), QStringLiteral("手動計算"));
             EXPECT_EQ(amountOf(f, kSiteExpenses), 48763);
         }},
        {"composite pricing",
         [](kit::App &, TForm1 &f) {
             f.CheckBox8->setChecked(true);
             f.Button16->click();
         }},
    };
    const QString dir = kit::tempDir();
    QStringList books;
    std::vector<double> totals;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kit::App app;
        TForm1 &f = *Form1;
        estimate(f);
        const double earlierTax = f.syouhizeigaku;
        c.make(app, f);
        ASSERT_FALSE(f.sheetFailed);

        // The sheet: the total before tax left as it stands, its tax truncated.
        const double before = amountOf(f, kDirectCost) + amountOf(f, kSiteExpenses) + amountOf(f, kOverhead);
        const double tax = std::trunc(before * 10 * 0.01);
        const double total = before + tax;
        ASSERT_GT(tax, 0);
        ASSERT_NE(tax, earlierTax);
        ASSERT_NE(std::fmod(before, 1000), 0); // not rounded
        EXPECT_EQ(amountOf(f, kTax), tax);
        EXPECT_EQ(amountOf(f, kGrandTotal), total);
        EXPECT_EQ(f.syouhizeigaku, tax);
        EXPECT_EQ(f.sougoukei, total);

        // The printed estimate.
        const QString estimatePdf = dir + "estimate.pdf";
        app.script.onModal("TForm5", [](ui::Form &) {
            Form5->Button1->click();
            return 0;
        });
        app.script.onPrint(estimatePdf);
        f.Button79->click();
        expectCover(pdfText(estimatePdf), total, tax);

        // The invoice panel opens on the total less its tax and adds the same
        // tax; its printed cover reads the same figures.
        const QString invoicePdf = dir + "invoice.pdf";
        app.script.onModal("TForm5", [&](ui::Form &) {
            Form5->Button2->click();
            EXPECT_EQ(Form5->Edit1->text(), txt::invoiceAmountText(before));
            EXPECT_EQ(Form5->Edit6->text(), txt::invoiceTaxText(tax));
            EXPECT_EQ(Form5->Edit9->text(), txt::invoiceAmountText(total));
            Form5->Button3->click();
            return 0;
        });
        app.script.onPrint(invoicePdf);
        f.Button79->click();
        const QString invoice = pdfText(invoicePdf);
        EXPECT_TRUE(invoice.contains(QStringLiteral("請 求 書"))) << invoice.toStdString();
        expectCover(invoice, total, tax);
        app.script.verifyDone();

        // The workbook: 鏡 and 総括表.
        const QString book = dir + QStringLiteral("book%1").arg(books.size());
        app.script.onSave(book);
        f.Button81->click();
        ASSERT_TRUE(QFile::exists(book + ".xlsx"));
        const xls::Workbook wb = xls::readXlsx(book + ".xlsx");
        const xls::Sheet &cover = wb.sheetAt(0);
        EXPECT_EQ(cover.name(), QStringLiteral("鏡"));
        EXPECT_EQ(cover.cell("J24").number, total);
        EXPECT_EQ(cover.cell("B10").text, groupThousands(total) + QStringLiteral(" (税込)"));
        const xls::Sheet &summary = wb.sheetAt(1);
        int taxShown = 0;
        for (int r = 0; r < summary.rowCount(); ++r)
            if (summary.cell(r, 1).text == kTax) {
                ++taxShown;
                EXPECT_EQ(summary.cell(r, 5).number, tax);
            }
        EXPECT_EQ(taxShown, 1);
        books << book + ".xlsx";
        totals.push_back(total);
    }

    // LibreOffice shows the same amount, recalculated or as stored.
    if (!kit::hasOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString recalculated = kit::officeCsv(books), stored = kit::officeCsvAsStored(books);
    for (int i = 0; i < books.size(); ++i) {
        const QString name = QFileInfo(books[i]).completeBaseName() + QStringLiteral("-鏡.csv");
        for (const QString &csv : {recalculated, stored}) {
            const QList<QStringList> rows = kit::readCsv(csv + "/" + name);
            const QString shown = rows.value(23).value(9);
            EXPECT_EQ(txt::cellReal(QString(shown).remove(u',')), totals[size_t(i)]) << shown.toStdString();
            EXPECT_TRUE(rows.value(9).value(1).startsWith(groupThousands(totals[size_t(i)])));
        }
    }
}
