// "原価検討" (TForm1::Button94Click): the cost review. By default it builds
// the cost summary workbook "原価集計表" of the estimate and opens it in the
// desktop's spreadsheet program; in client cost-sheet mode it condenses the
// estimate sheet into the A/B summary table and fills the client's own cost
// workbook. "原価集計表EXCELの新規作製" (Button173Click) creates the blank
// cost summary workbook and closes the main window.

#include "app/forms.h"

#include "model/cells.h"
#include "model/line.h"
#include "costsummary/abtable.h"
#include "costsummary/costsheet.h"
#include "output/printoptions.h"
#include "platform/formula.h"
#include "platform/safefile.h"
#include "platform/services.h"
#include "platform/xlsxfile.h"
#include "workspace/startup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

namespace {

cost::CostSheetIn snapshot(const TForm1 &f) {
    cost::CostSheetIn in;
    in.header = cost::headerOf(f.doc.header());
    // The cells are read from the document as they stand, without copying a row.
    const model::Rows &rows = f.doc.lines();
    const est::LineNumbers *numbers = est::lineNumbers(f.doc);
    in.lines.reserve(size_t(std::max(f.st1count, 0)));
    for (int r = 1; r <= f.st1count; ++r) {
        const model::RowCells g(rows, r);
        cost::CostLine l;
        l.c = g[line::C];
        l.o = g[line::O];
        l.d = g[line::D];
        l.e = g[line::E];
        l.name = g[line::Name];
        l.labour = g[line::Labour];
        l.accessory = g[line::Accessory];
        l.mounting = g[line::Mounting];
        l.painting = g[line::Painting];
        l.ceiling = g[line::Ceiling];
        l.estimated = g[line::Estimated];
        l.compressed = g[line::Compressed];
        l.submitted = g[line::Submitted];
        l.consumables = g[line::Consumables];
        if (numbers && size_t(r) < rows.size()) l.numbers = numbers[r];
        in.lines.push_back(std::move(l));
    }
    const est::Sheet &sheet = f.doc.sheet();
    in.sheet.sheet = sheet.rows;
    in.sheet.irow1 = sheet.summaryEnd;
    in.sheet.irow2 = sheet.breakdownEnd;
    in.sheet.roumutanka = f.doc.settings().roumutanka;
    in.sheet.sougoukei = sheet.grandTotal;
    in.sheet.tax = out::sheetTax(sheet);
    in.sheet.extraNames = ab::extraNames(f.doc.header());
    return in;
}

} // namespace

QString TForm1::costWorkbookName() const {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QStringLiteral("原価集計表-") + stamp + QStringLiteral(".xlsx");
}

bool TForm1::openWorkbook(const QString &path) {
    if (ui::svc().openDocument(path)) return true;
    ui::svc().showMessage(QStringLiteral("表計算ソフトで開けませんでした。ファイルは次の場所に保存しました。\n") +
                          QDir::toNativeSeparators(path));
    return false;
}

void TForm1::Button94Click() {
    if (!sheetUsable(SheetUse::CostReview)) return;
    if (startup::clientCostSheetMode(strFilePath)) {
        ProgressBar1->setMax(3);
        Panel72->show();
        ProgressBar1->setPosition(0);
        try {
            Button137Click();
            ProgressBar1->setPosition(1);
            Button142Click();
            ProgressBar1->setPosition(2);
            Button138Click();
            ProgressBar1->setPosition(3);
        } catch (...) {
            Panel72->hide();
            ProgressBar1->setPosition(0);
            throw;
        }
        Panel72->hide();
        return;
    }

    // The automatic cost rows of the sheet, which the review reads, are built
    // only while composite unit prices are off.
    const bool buttonWasEnabled = Button94->enabled();
    bool switchedOff = false;
    auto compositeOnAgain = [&] {
        if (!switchedOff) return;
        switchedOff = false;
        writeHeader({{est::HeaderField::composite, QString(), true}});
        showWholeView();
        rebuildSheet();
    };
    try {
        if (doc.header().composite) {
            writeHeader({{est::HeaderField::composite, QString(), false}});
            switchedOff = true;
            showWholeView();
            rebuildSheet();
        }
        ProgressBar1->setMax(irow2 + 3 * st1count + 265);
        ProgressBar1->setPosition(0);
        Panel72->show();
        Button94->setEnabled(false);
        // The bar is redrawn every 50 steps, so that a large estimate is not slowed down by it.
        int position = 0;
        cost::CostSheetOut out = cost::costSummary(snapshot(*this), [&] {
            if (++position % 50 == 0) ProgressBar1->setPosition(position);
        });
        safefile::Temporary file(costWorkbookName());
        xls::writeXlsx(out.wb, file.path());
        file.keep();
        const QString path = file.path();
        Panel80->show();
        Panel72->hide();
        Button94->setEnabled(true);
        ProgressBar1->setPosition(0);
        compositeOnAgain();
        openWorkbook(path);
    } catch (...) {
        // A failed run leaves the estimate, its sheet and the window as they were.
        Panel72->hide();
        ProgressBar1->setPosition(0);
        Button94->setEnabled(buttonWasEnabled);
        compositeOnAgain();
        throw;
    }
}

void TForm1::Button173Click() {
    safefile::Temporary file(costWorkbookName());
    xls::Workbook wb = cost::blankCostSummary(cost::headerOf(doc.header()));
    xls::writeXlsx(wb, file.path());
    file.keep();
    if (!openWorkbook(file.path())) return;
    close();
}
