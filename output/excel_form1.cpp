// The Excel export of the main window (toolbar button "見積書変換"): the
// estimate workbook, saved under the name the user confirms and opened in the
// desktop's spreadsheet program, or the basis list, saved to a temporary file
// and opened the same way.

#include "app/forms.h"
#include "files/records.h"
#include "output/excel_form1.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "platform/xlsxfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

std::vector<QStringList> gridRows(const ui::StringGrid &g, int last) {
    std::vector<QStringList> rows;
    const int n = std::min(last, g.rowCount() - 1);
    rows.reserve(size_t(std::max(0, n + 1)));
    for (int r = 0; r <= n; ++r) rows.push_back(g.rowCells(r));
    return rows;
}

} // namespace

out::EstimateBookInput out::estimateSnapshot(const TForm1 &f) {
    out::EstimateBookInput in;
    in.sheet = gridRows(*f.StringGrid6, f.StringGrid6->rowCount() - 1);
    in.irow1 = f.irow1;
    in.irow2 = f.irow2;
    in.sougoukei = f.sougoukei;
    in.conditions = gridRows(*f.StringGrid8, f.StringGrid8->rowCount() - 1);
    in.estimateNo = f.Edit28->text();
    in.client = f.Edit29->text();
    in.honorific = f.ComboBox1->text();
    in.era = f.Label56->caption();
    in.year = f.Edit25->text();
    in.month = f.Edit26->text();
    in.day = f.Edit27->text();
    in.greeting = f.Edit30->text();
    in.company = {f.Edit2->text(), f.Edit3->text(), f.Edit4->text(), f.Edit5->text()};
    in.amountCaption = f.Edit31->text();
    in.address = f.Edit6->text();
    in.project1 = f.Edit22->text();
    in.project2 = f.Edit60->text();
    in.tel = f.Edit7->text();
    in.fax = f.Edit8->text();
    in.texts = {f.Edit11->text(), f.Edit12->text(), f.Edit13->text(), f.Edit14->text(), f.Edit15->text()};
    in.staff1 = f.Edit16->text();
    in.staff2 = f.Edit17->text();
    in.taxShown = f.CheckBox14->checked();
    in.noSpareStaff = f.CheckBox19->checked();
    in.decimals = f.CheckBox7->checked();
    in.socialNote = f.CheckBox20->checked() && f.RadioButton4->checked();
    in.pagePerItem = f.CheckBox6->checked();
    in.composite = f.CheckBox8->checked();
    in.clientSupplied = f.CheckBox18->checked();
    in.noWrap = f.CheckBox23->checked();
    return in;
}

out::BasisListInput out::basisSnapshot(const TForm1 &f) {
    out::BasisListInput in;
    in.lines = gridRows(*f.StringGrid1, std::max(0, f.st1count));
    in.items = gridRows(*f.StringGrid7, f.StringGrid7->rowCount() - 1);
    return in;
}

namespace {

// Saves the workbook and hands it to the desktop; a failed write is reported
// with its path, a file the desktop cannot open is named to the user.
void saveAndOpen(const xls::Workbook &wb, const QString &path) {
    try {
        xls::writeXlsx(wb, path);
    } catch (const txt::FileError &e) {
        ui::svc().showError(QString::fromUtf8(e.what()));
        return;
    }
    Form1->openWorkbook(path);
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
            saveAndOpen(wb, QDir(QDir::tempPath()).filePath(out::basisListName(now)));
        } else {
            ProgressBar1->setMax(45);
            auto step = [&] { ProgressBar1->setPosition(std::min(45, ++counter)); };
            step();
            const xls::Workbook wb = out::buildEstimateBook(out::estimateSnapshot(*this), step);
            step();
            // The shared save dialog: this export's own name, filter and no
            // default extension; the overwrite question comes after ".xlsx".
            SaveDialog1->fileName = files::proposedName(Edit22->text() + Edit60->text());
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
