// The Excel export of the main window (toolbar button "見積書変換"): the
// estimate workbook, saved under the name the user confirms and opened in the
// desktop's spreadsheet program, or the basis list, saved to a new file of the
// program's temporary folder (the user's own) and opened the same way.

#include "app/forms.h"
#include "files/records.h"
#include "output/excel_form1.h"
#include "platform/safefile.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "platform/xlsxfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Rows 0..last of a store of the document.
std::vector<QStringList> leadingRows(const std::vector<QStringList> &store, int last) {
    const size_t n = size_t(std::clamp(last + 1, 0, int(store.size())));
    return std::vector<QStringList>(store.begin(), store.begin() + std::ptrdiff_t(n));
}

} // namespace

out::EstimateBookInput out::estimateSnapshot(const TForm1 &f) {
    out::EstimateBookInput in;
    const est::Sheet &sheet = f.doc.sheet();
    in.sheet = sheet.rows;
    in.irow1 = sheet.summaryEnd;
    in.irow2 = sheet.breakdownEnd;
    in.sougoukei = sheet.grandTotal;
    in.conditions = f.doc.conditions();
    readHeader(in, f.doc.header());
    return in;
}

out::BasisListInput out::basisSnapshot(const TForm1 &f) {
    out::BasisListInput in;
    in.lines = leadingRows(f.doc.lines(), std::max(0, f.st1count));
    in.items = f.doc.items();
    if (const est::LineNumbers *n = est::lineNumbers(f.doc)) in.lineNumbers.assign(n, n + in.lines.size());
    if (const est::ItemNumbers *n = est::itemNumbers(f.doc)) in.itemNumbers.assign(n, n + in.items.size());
    return in;
}

namespace {

// Saves the workbook and hands it to the desktop; a failed write is reported
// with its path, a file the desktop cannot open is named to the user.
// Whether the workbook was written.
bool saveAndOpen(const xls::Workbook &wb, const QString &path) {
    try {
        xls::writeXlsx(wb, path);
    } catch (const txt::FileError &e) {
        ui::svc().showError(QString::fromUtf8(e.what()));
        return false;
    }
    Form1->openWorkbook(path);
    return true;
}

} // namespace

void TForm1::Button81Click() {
    if (!sheetInputReady()) return;
    // The basis list reads the lines, not the sheet.
    const bool basisList = basisListOutput;
    if (!basisList && !sheetUsable(SheetUse::Export)) return;

    int counter = 1;
    Panel72->show();
    Panel72->bringToFront();
    try {
        if (basisList) {
            const out::BasisListInput in = out::basisSnapshot(*this);
            ProgressBar1->setMax(st1count);
            ProgressBar1->setPosition(0);
            const xls::Workbook wb = out::buildBasisList(in, [this](int k) { ProgressBar1->setPosition(k); });
            const QDateTime now(ui::svc().today(), QTime::currentTime());
            safefile::Temporary file(out::basisListName(now));
            if (saveAndOpen(wb, file.path())) file.keep();
        } else {
            ProgressBar1->setMax(45);
            auto step = [&] { ProgressBar1->setPosition(std::min(45, ++counter)); };
            step();
            const xls::Workbook wb = out::buildEstimateBook(out::estimateSnapshot(*this), step);
            step();
            // The shared save dialog: this export's own name, filter and no
            // default extension; the overwrite question comes after ".xlsx".
            SaveDialog1->fileName = files::proposedName(doc.header().project + doc.header().projectLine2);
            SaveDialog1->filter = QStringLiteral("xlsx|*.xlsx");
            const QString ext = SaveDialog1->defaultExt;
            const bool prompt = SaveDialog1->overwritePrompt;
            SaveDialog1->defaultExt.clear();
            SaveDialog1->overwritePrompt = false;
            const bool chosen = SaveDialog1->execute();
            SaveDialog1->defaultExt = ext;
            SaveDialog1->overwritePrompt = prompt;
            if (chosen) {
                const QString path = out::workbookPath(SaveDialog1->fileName);
                const bool replace =
                    !QFileInfo::exists(path) ||
                    ui::svc().messageDlg(QDir::toNativeSeparators(path) +
                                             QStringLiteral(" は既に存在します。\n上書きしますか？"),
                                         ui::DlgType::Confirmation, {ui::mbYes, ui::mbNo}) == ui::mbYes;
                if (replace) saveAndOpen(wb, path);
            }
            Panel80->show();
        }
    } catch (const std::exception &e) {
        Panel72->hide();
        ProgressBar1->setPosition(0);
        ui::svc().showError(ui::errorText(e));
        return;
    }
    Panel72->hide();
    ProgressBar1->setPosition(0);
}
