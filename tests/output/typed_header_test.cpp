// The estimate's header typed into its controls on the registration screen,
// key by key as the user types it, reaches the estimate workbook, the print
// and the cost summary.

#include "kit/estimate.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/pdf.h"
#include "platform/xlsxfile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The first cell of the sheet whose text holds `text`, as "row,col"; "" for none.
QString cellHolding(const xls::Sheet &s, const QString &text) {
    for (int r = 0; r < s.rowCount(); ++r)
        for (int c = 0; c < s.colCount(r); ++c)
            if (s.cell(r, c).value().text.contains(text)) return QStringLiteral("%1,%2").arg(r).arg(c);
    return QString();
}

void typeInto(ui::Control &field, const QString &text) {
    field.setFocus();
    ASSERT_EQ(kit::focusedName(*Form1), field.name());
    kit::typeKeys(text);
}

} // namespace

TEST(TypedHeader, ReachesTheWorkbookThePrintAndTheCostSummary) {
    kit::App app;
    TForm1 &f = *Form1;
    kit::items(f, {"1.電灯設備"});
    kit::lines(f, {{.item = "1.電灯設備", .name = "照明器具", .price = "2500", .unit = "台", .qty = "4"}});
    kit::current(f, "1.電灯設備", 1);

    const QString client = QStringLiteral("霧丘商事"), number = QStringLiteral("R7-415"),
                  project = QStringLiteral("北棟改修");
    f.Button14->click();
    ASSERT_TRUE(f.GroupBox1->visible());
    kit::activate(f);
    typeInto(*f.Edit29, client);
    typeInto(*f.Edit28, number);
    typeInto(*f.Edit22, project);
    f.Button14->click();
    f.Button16->click();
    EXPECT_EQ(f.doc.header().client, client);
    EXPECT_EQ(f.doc.header().number, number);

    // The estimate workbook: the project names the file proposed; the client
    // and the honorific on the cover, the number there too.
    app.script.onSave("");
    f.Button81->click();
    EXPECT_EQ(f.SaveDialog1->fileName, project);
    const QString dir = kit::tempDir();
    app.script.onSave(dir + "見積");
    f.Button81->click();
    const xls::Workbook book = xls::readXlsx(dir + "見積.xlsx");
    EXPECT_EQ(book.sheetAt(0).cell("A5").text, client + ' ' + f.ComboBox1->text());
    EXPECT_NE(cellHolding(book.sheetAt(0), number), "");

    // The print: the cover's client, number and project.
    const QString pdf = kit::tempDir() + "/estimate.pdf";
    app.script.onModal("TForm5", [](ui::Form &) {
        Form5->Button1->click();
        return 0;
    });
    app.script.onPrint(pdf, 600);
    f.Button79->click();
    QString printed;
    for (const kit::PdfWord &w : kit::pdfWords(pdf))
        if (w.page == 1) printed += w.text;
    for (const QString &typed : {client, number, project})
        EXPECT_TRUE(printed.contains(typed)) << typed.toStdString() << "\n" << printed.toStdString();

    // The cost summary's header.
    f.Button97->click();
    f.Button94->click();
    ASSERT_EQ(app.script.documentsOpened.size(), 2);
    const xls::Workbook costs = xls::readXlsx(app.script.documentsOpened.back());
    QFile::remove(app.script.documentsOpened.back());
    for (const QString &typed : {client, number, project})
        EXPECT_NE(cellHolding(costs.sheetAt(0), typed), "") << typed.toStdString();
}
