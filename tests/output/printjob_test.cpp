// The print job through "印刷": a small estimate printed into a PDF through
// the real printer path and read back, every text kept clear of the paper's
// edge, the refusals, the cancelled dialogs and the failure message; and the
// face whose half-width characters share one width.

#include "kit/document.h"
#include "kit/kit.h"
#include "platform/printer.h"
#include "platform/formats.h"
#include "sheet/rows.h"
#include "kit/estimate.h"
#include "kit/pdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// IPA fonts share the glyphs of "～" and "〜", "￥" and "¥": the text read
// back may hold either.
QString sameGlyphs(QString s) { return s.replace(QChar(0xFF5E), QChar(0x301C)).replace(QChar(0xFFE5), QChar(0x00A5)); }

QString pdfText(const QString &pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000)) return QString();
    return sameGlyphs(QString::fromUtf8(p.readAllStandardOutput()));
}

// The small estimate: one work item, two lines, the sheet built.
void smallEstimate(TForm1 &f) {
    kit::items(f, {"1.電灯設備"});
    kit::lines(f,
               {{.item = "1.電灯設備", .name = "照明器具", .price = "2500", .unit = "台", .spec1 = "LED", .qty = "4"},
                {.item = "1.電灯設備", .name = "スイッチ", .price = "300", .C = "102", .qty = "2"}});
    kit::current(f, "1.電灯設備", 1);
    f.Button16->click();
    f.Edit22->setText("テスト工事");
    f.Edit29->setText("山田商事");
    for (int r = 1; r < f.StringGrid8->rowCount(); ++r) f.StringGrid8->setCell(1, r, " ");
    f.StringGrid8->setCell(1, 1, " ■");
    f.StringGrid8->setCell(2, 1, "工期は御打合せによる");
}

void chooseEstimate(kit::App &app) {
    app.script.onModal("TForm5", [](ui::Form &) {
        Form5->Button1->click();
        return 0;
    });
}

// Prints the estimate into `pdf` at 600 dpi, the printing stopped with its message.
void printStopped(kit::App &app, const QString &pdf) {
    chooseEstimate(app);
    app.script.onPrint(pdf, 600);
    app.script.answer("情報不足で印刷出来ませんでした。", ui::mbYes);
    Form1->Button79->click();
}

} // namespace

TEST(PrintJob, EstimateIntoAPdf) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    ASSERT_FALSE(f.sheetFailed);
    ASSERT_GT(f.sougoukei, 0);
    const QString pdf = kit::tempDir() + "/estimate.pdf";
    chooseEstimate(app);
    app.script.onPrint(pdf, 1200);
    f.Button79->click();
    EXPECT_EQ(f.patan, 0);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count('\f'), 4) << text.toStdString(); // cover, summary, breakdown, conditions
    QStringList want{"御 見 積 書",    "山田商事",
                     "テスト工事",     sheet::groupThousands(f.sougoukei),
                     "照明器具",       "スイッチ",
                     "大項目 - 1 / 1", "内訳 - 1 / 1",
                     "条件書 - 1 / 1", "■ 工期は御打合せによる"};
    if (f.CheckBox14->checked()) want << sheet::groupThousands(f.syouhizeigaku);
    for (const QString &w : want)
        EXPECT_TRUE(text.contains(sameGlyphs(w))) << w.toStdString() << "\n" << text.toStdString();
    // The table amount, its yen sign before the padded figure.
    const QString amount =
        sameGlyphs("￥") + "\\s+" + QRegularExpression::escape(txt::FormatAmount(f.sougoukei).trimmed());
    EXPECT_TRUE(text.contains(QRegularExpression(amount))) << amount.toStdString();
    // The NET text went to the clipboard first.
    EXPECT_TRUE(app.script.clipboard.startsWith("NET \\"));
}

TEST(PrintJob, EveryTextStaysFourMillimetresInsideThePaper) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    f.CheckBox9->setChecked(true);  // the company name on every foot line
    f.CheckBox14->setChecked(true); // the tax row
    f.CheckBox20->setChecked(true); // the social-insurance note
    f.RadioButton4->setChecked(true);
    f.Button16->click();
    ASSERT_FALSE(f.sheetFailed);
    const double margin = kit::kPaperEdge;
    auto check = [&](const char *what, bool invoice, int dpi) {
        SCOPED_TRACE(what);
        const QString pdf = kit::tempDir() + "/margin.pdf";
        for (int p : {1, 2, 3, 4}) Form5->findAs<ui::CheckBox>(QStringLiteral("CheckBox%1").arg(p))->setChecked(true);
        app.script.onModal("TForm5", [invoice](ui::Form &) {
            if (!invoice) {
                Form5->Button1->click();
            } else {
                Form5->Button2->click();
                Form5->Button3->click();
            }
            return 0;
        });
        app.script.onPrint(pdf, dpi);
        f.Button79->click();
        const std::vector<kit::PdfWord> words = kit::pdfWords(pdf);
        EXPECT_GT(words.size(), 100u);
        if (!words.empty()) EXPECT_EQ(words.back().page, 4);
        for (const kit::PdfWord &w : words) {
            const QRectF safe(margin, margin, w.paper.width() - 2 * margin, w.paper.height() - 2 * margin);
            EXPECT_TRUE(safe.contains(w.box))
                << "page " << w.page << " '" << w.text.toStdString() << "' at " << w.box.left() << "," << w.box.top()
                << " - " << w.box.right() << "," << w.box.bottom();
        }
        return words;
    };
    // The shipped settings: the telephone and FAX numbers are printed whole.
    for (bool invoice : {false, true}) {
        const std::vector<kit::PdfWord> words = check(invoice ? "invoice" : "estimate", invoice, 600);
        int numbers = 0;
        for (const kit::PdfWord &w : words) numbers += w.page == 1 && w.text == f.Edit7->text();
        EXPECT_EQ(numbers, 2);
    }
    // Every position box at its largest, the sizes at theirs, long texts.
    for (int n = 18; n <= 34; ++n) f.findAs<ui::ComboBox>(QStringLiteral("ComboBox%1").arg(n))->setText("50");
    for (int n : {2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17})
        f.findAs<ui::ComboBox>(QStringLiteral("ComboBox%1").arg(n))->setText("18");
    f.ComboBox48->setText("30");
    f.Edit29->setText(QString(24, QChar(0x6771)));
    f.Edit22->setText(QString(40, QChar(0x5de5)));
    f.Edit7->setText("(0123)-45-6789 内線 1234");
    f.StringGrid6->setCell(sheet::Remark, 1, QStringLiteral("別途工事につき御打合せ"));
    f.StringGrid8->setCell(2, 1, QString(60, QChar(0x6761)));
    check("largest", false, 1200);
    check("largest invoice", true, 1200);
}

TEST(PrintJob, SocialInsuranceNoteOverprintsNothing) {
    // One work item, and as many as put the grand total on the top of the second summary page.
    for (int items : {1, 28}) {
        SCOPED_TRACE(items);
        kit::App app;
        TForm1 &f = *Form1;
        QStringList names;
        std::vector<kit::Line> lines;
        for (int i = 1; i <= items; ++i) {
            names << QStringLiteral("%1.工事%1").arg(i);
            lines.push_back({.item = names.last(), .name = "照明器具", .price = "250000", .qty = "4", .itemRow = i});
        }
        kit::items(f, names);
        kit::lines(f, lines);
        kit::current(f, names[0], 1);
        f.CheckBox14->setChecked(true);   // the tax row
        f.CheckBox20->setChecked(true);   // the social-insurance amount ...
        f.RadioButton4->setChecked(true); // ... as a note only
        f.Button16->click();
        ASSERT_FALSE(f.sheetFailed);
        const int total = sheet::findRow(f.doc.sheet().rows, sheet::Name, sheet::kGrandTotal);
        ASSERT_TRUE(f.StringGrid6->cell(sheet::Spec, total - 2).contains("社会保険料相当額"));
        for (int p : {1, 3, 4}) Form5->findAs<ui::CheckBox>(QStringLiteral("CheckBox%1").arg(p))->setChecked(false);
        Form5->CheckBox2->setChecked(true);
        const QString pdf = kit::tempDir() + "/note.pdf";
        chooseEstimate(app);
        app.script.onPrint(pdf, 600);
        f.Button79->click();
        const std::vector<kit::PdfWord> words = kit::pdfWords(pdf);
        const auto note = std::find_if(words.begin(), words.end(),
                                       [](const kit::PdfWord &w) { return w.text.contains("社会保険料相当額"); });
        ASSERT_NE(note, words.end());
        EXPECT_GT(note->box.top(), 621 / 600.0 * 72) << "inside the table, below its headings";
        for (const kit::PdfWord &w : words)
            if (&w != &*note && w.page == note->page) EXPECT_FALSE(w.box.intersects(note->box)) << w.text.toStdString();
    }
}

TEST(PrintJob, RefusalsAndCancelledDialogs) {
    kit::App app;
    TForm1 &f = *Form1;
    // No lines: nothing at all.
    f.Button79->click();
    EXPECT_TRUE(app.script.modalsShown.isEmpty());

    smallEstimate(f);
    // A sheet whose build failed is refused with a message.
    kit::editSheet(f, [](est::Sheet &s) { s.failed = true; });
    const int beeps = app.script.beeps;
    app.script.answer("見積書の作成が途中で止まっています");
    f.Button79->click();
    EXPECT_EQ(app.script.beeps, beeps + 1);
    EXPECT_TRUE(app.script.modalsShown.isEmpty());
    // A failing build marks the sheet: a rounding step that is no number.
    kit::editSheet(f, [](est::Sheet &s) { s.failed = false; });
    f.ComboBox37->setText("x");
    app.script.answer("見積書を作成できません。");
    f.Button16->click();
    EXPECT_TRUE(f.sheetFailed);
    f.ComboBox37->setText("24");
    f.Button16->click();
    EXPECT_FALSE(f.sheetFailed);

    // The options form cancelled: a beep, no print dialog.
    app.script.onModal("TForm5", [](ui::Form &) {
        Form5->Button4->click();
        return 0;
    });
    const int beforeCancel = app.script.beeps;
    f.Button79->click();
    EXPECT_EQ(app.script.beeps, beforeCancel + 1);
    EXPECT_EQ(app.script.printDialogs, 0);
    // The print dialog cancelled: nothing printed, no message.
    chooseEstimate(app);
    app.script.onPrint("");
    f.Button79->click();
    EXPECT_EQ(app.script.printDialogs, 1);
    EXPECT_EQ(f.patan, 1);
}

TEST(PrintJob, AnErrorEndsTheDocumentWithTheMessage) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    const QString before = f.StringGrid6->cell(sheet::SubmAmount, 1);
    // The client's font size box left empty: the cover stops there, what came
    // before is printed.
    f.ComboBox48->setText("");
    const QString pdf = kit::tempDir() + "/part.pdf";
    printStopped(app, pdf);
    EXPECT_EQ(f.patan, 1);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count('\f'), 1);
    EXPECT_TRUE(text.contains("御 見 積 書"));
    EXPECT_FALSE(text.contains("山田商事"));
    EXPECT_EQ(f.StringGrid6->cell(sheet::SubmAmount, 1), before);

    // A printer that cannot start the document: the same message, no file.
    f.ComboBox48->setText("14");
    const QString nowhere = kit::tempDir() + "/no/such/folder/x.pdf";
    printStopped(app, nowhere);
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST(PrintJob, MinchoHalfWidthCharactersShareOneWidth) {
    kit::App app;
    const QString a = txt::FormatAmount(1234567), b = txt::FormatAmount(1234.5);
    ASSERT_EQ(a.size(), b.size());
    for (int points : {9, 10, 11, 12}) {
        const QSize wa = prn::textBox("ＭＳ 明朝", points, a), wb = prn::textBox("ＭＳ 明朝", points, b);
        EXPECT_EQ(wa.width(), wb.width()) << points;
    }
    // Full width is twice the half width.
    for (int points : {9, 12})
        EXPECT_EQ(prn::textBox("ＭＳ 明朝", points, "漢").width(), 2 * prn::textBox("ＭＳ 明朝", points, "1").width());
}

// A print into a PDF file goes through the writer: a failed print leaves the
// PDF that was there whole, with nothing beside it; one that succeeds
// replaces it.
TEST(PrintJob, AFailedPrintKeepsThePdfThatWasThere) {
    kit::App app;
    TForm1 &f = *Form1;
    smallEstimate(f);
    const QString dir = kit::tempDir();
    const QString pdf = dir + "estimate.pdf";
    chooseEstimate(app);
    app.script.onPrint(pdf, 600);
    f.Button79->click();
    const QByteArray good = kit::fileBytes(pdf);
    ASSERT_FALSE(good.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    f.ComboBox48->setText(""); // the cover stops half-way
    printStopped(app, pdf);
    EXPECT_EQ(kit::fileBytes(pdf), good);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"estimate.pdf"});

    f.ComboBox48->setText("14");
    f.Edit29->setText("川村電設");
    chooseEstimate(app);
    app.script.onPrint(pdf, 600);
    f.Button79->click();
    EXPECT_TRUE(pdfText(pdf).contains("川村電設"));
    EXPECT_EQ(QFile::permissions(pdf), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                           QFileDevice::WriteUser);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"estimate.pdf"});
}
