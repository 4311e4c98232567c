// "原価集計表に書込(霧丘用)" (TForm1::Button138Click): fills the client cost
// workbook "見積原価集計表" of the program folder from the A/B summary table
// and saves it under the name the user confirms. The client's file is
// changed in place, cell by cell, and never written itself.

#include "app/forms.h"

#include "costsummary/clientbook.h"
#include "costsummary/costsheet.h"
#include "files/records.h"
#include "output/excel.h"
#include "platform/formula.h"
#include "platform/safefile.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "platform/xlsxfile.h"
#include "platform/xlsxpatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString kTemplate = QStringLiteral("見積原価集計表");

// The copy of the template cannot be read back: the template is one that
// the workbook reader does not take.
struct UnreadableTemplate {};

// The workbook as it stands, read into the model and computed; the cells
// whose formulas cannot be computed here are added to `uncomputable`.
xls::Workbook computed(const xl::XlsxPatch &book, const QString &scratch, std::vector<xls::SheetCell> &uncomputable) {
    book.saveAs(scratch);
    xls::Workbook wb;
    try {
        wb = xls::readXlsx(scratch);
    } catch (const txt::FileError &) {
        throw UnreadableTemplate();
    }
    xls::recalc(wb, uncomputable);
    return wb;
}

// The value a formula cell holds once the workbook is recalculated, or the
// formula itself when it cannot be computed here.
void copyValue(xl::XlsxPatch &book, const QString &to, const QString &from, const QString &scratch) {
    std::vector<xls::SheetCell> uncomputable;
    const xls::Workbook wb = computed(book, scratch, uncomputable);
    const xls::Sheet *s = wb.sheet(cost::kCostSheet);
    const xls::CellRef at = xls::parseRef(from);
    const bool known =
        s && std::none_of(uncomputable.begin(), uncomputable.end(), [&](const xls::SheetCell &c) {
            return wb.sheetAt(c.sheet).name() == cost::kCostSheet && c.cell.row == at.row && c.cell.col == at.col;
        });
    const xls::Value v = known ? s->cell(from).value() : xls::Value::error(QStringLiteral("#NAME?"));
    if (v.kind == xls::Value::Number) book.setNumber(to, v.number);
    else if (v.kind == xls::Value::String) book.setText(to, v.text);
    else if (v.kind == xls::Value::Empty) book.clear(to);
    else book.setFormula(to, QLatin1Char('=') + from);
}

// Every formula of the workbook gets its computed result in the file, so that
// a program showing the stored results shows the right figures. Returns the
// cells ("sheet!A1") whose formulas cannot be computed here: they keep no result.
QStringList storeResults(xl::XlsxPatch &book, const QString &scratch) {
    std::vector<xls::SheetCell> uncomputable;
    const xls::Workbook wb = computed(book, scratch, uncomputable);
    QSet<QString> unknown;
    QStringList names;
    for (const xls::SheetCell &c : uncomputable) {
        const QString name = wb.sheetAt(c.sheet).name() + u'!' + xls::refName(c.cell.row, c.cell.col);
        unknown.insert(name);
        names << name;
    }
    QString lastName;
    const xls::Sheet *last = nullptr; // the sheet of that name: cells come sheet by sheet
    book.storeResults([&](const QString &sheet, int col, int row) -> std::optional<xls::Value> {
        if (!last || sheet != lastName) last = wb.sheet(lastName = sheet);
        const xls::Sheet *s = last;
        if (!s || unknown.contains(sheet + u'!' + xls::refName(row - 1, col - 1))) return std::nullopt;
        const xls::Cell &cell = s->cell(row - 1, col - 1);
        if (cell.type != xls::CellType::Formula) return std::nullopt;
        return cell.result();
    });
    return names;
}

void apply(xl::XlsxPatch &book, const std::vector<cost::CellChange> &changes, const QString &scratch) {
    for (const cost::CellChange &c : changes) {
        switch (c.kind) {
        case cost::CellChange::Clear: book.clear(c.ref); break;
        case cost::CellChange::Number: book.setNumber(c.ref, c.number); break;
        case cost::CellChange::Text:
            book.setText(c.ref, c.text);
            if (c.fit) book.fitText(c.ref);
            break;
        case cost::CellChange::Formula: book.setFormula(c.ref, c.text); break;
        case cost::CellChange::Fill: book.setFill(c.ref, c.rgb); break;
        case cost::CellChange::Copy: copyValue(book, c.ref, c.text, scratch); break;
        }
    }
}

} // namespace

void TForm1::Button138Click() {
    cost::ClientIn in;
    in.table = abTableRows();
    in.counts.a1 = a1;
    in.counts.a2 = a2;
    in.counts.b1 = b1;
    in.counts.c1 = c1;
    in.counts.d1 = d1;
    in.counts.e1 = e1;
    in.counts.f1 = f1;
    in.counts.g1 = g1;
    in.counts.h1 = h1;
    for (size_t i = 0; i < 9; ++i) in.counts.fit[i] = c[i];
    cost::readHeader(in, doc.header());
    in.sougoukei = doc.sheet().grandTotal;
    const cost::ClientPlan plan = cost::clientPlan(in);

    const QString templatePath = strFilePath + kTemplate;
    // The template refused: `what` says why, after its name.
    auto refuse = [&](const QString &what) {
        ProgressBar1->setPosition(0);
        ui::svc().beep();
        ui::svc().showMessage(QStringLiteral("原価集計表のひな形「") + QDir::toNativeSeparators(templatePath) + what +
                              QStringLiteral("何も書き込んでいません。"));
    };
    const QString unreadable = QStringLiteral("」が見つからないか、読めないブックです。");
    std::unique_ptr<xl::XlsxPatch> book;
    try {
        book = std::make_unique<xl::XlsxPatch>(templatePath);
        book->selectSheet(cost::kCostSheet);
    } catch (const xl::DamagedWorkbook &e) {
        refuse(QStringLiteral("」は壊れています（") + e.reason + QStringLiteral("）。"));
        return;
    } catch (const txt::FileError &) {
        refuse(unreadable);
        return;
    }
    // The scratch copy the filled workbook is read back from: the user's own,
    // gone when the command ends (but when it is the workbook shown).
    safefile::Temporary scratchFile(costWorkbookName());
    const QString scratch = scratchFile.path();
    QStringList uncomputed;
    try {
        apply(*book, plan.changes, scratch);
        uncomputed = storeResults(*book, scratch);
    } catch (const UnreadableTemplate &) {
        refuse(unreadable);
        return;
    }
    QStringList warnings;
    if (!plan.incomplete.isEmpty())
        warnings << QStringLiteral("行数が入りきらないため、次の欄は書き込んでいません。\n") +
                        plan.incomplete.join(QStringLiteral("、"));
    if (!uncomputed.isEmpty()) {
        constexpr int kNamed = 20;
        QString list = uncomputed.mid(0, kNamed).join(QStringLiteral("、"));
        if (uncomputed.size() > kNamed) list += QStringLiteral(" ほか %1 個").arg(uncomputed.size() - kNamed);
        warnings << QStringLiteral("次のセルの式はこのプログラムでは計算できないため、値を保存していません"
                                   "（表計算ソフトで再計算すると表示されます）。\n") +
                        list;
    }
    if (!warnings.isEmpty())
        ui::svc().messageDlg(warnings.join(QStringLiteral("\n\n")), ui::DlgType::Warning, {ui::mbYes});

    SaveDialog1->fileName = files::proposedName(cost::clientFileName(doc.header().project, doc.header().projectLine2));
    SaveDialog1->filter = QStringLiteral("xlsx|*.xlsx");
    if (!SaveDialog1->execute()) {
        // Not saved: the filled workbook is shown as it stands.
        ProgressBar1->setPosition(0);
        book->saveAs(scratch);
        scratchFile.keep();
        openWorkbook(scratch);
        return;
    }
    const QString path = out::workbookPath(SaveDialog1->fileName);
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(templatePath).absoluteFilePath() ||
        QFileInfo(path).canonicalFilePath() == QFileInfo(templatePath).canonicalFilePath()) {
        ProgressBar1->setPosition(0);
        ui::svc().beep();
        ui::svc().showMessage(QStringLiteral("ひな形「") + kTemplate +
                              QStringLiteral("」には保存できません。別の名前を指定してください。"));
        return;
    }
    if (QFileInfo::exists(path) &&
        ui::svc().messageDlg(QDir::toNativeSeparators(path) + QStringLiteral(" は既に存在します。\n上書きしますか？"),
                             ui::DlgType::Confirmation, {ui::mbYes, ui::mbNo}) != ui::mbYes) {
        ProgressBar1->setPosition(0);
        return;
    }
    book->saveAs(path);
    ProgressBar1->setPosition(0);
    ui::svc().showMessage(QStringLiteral("自分でも必ず確認してください。"));
    openWorkbook(path);
}
