// Maintenance of the material list on the main window: the material settings
// mode and its save, the unregistered-item mode, row insertion and deletion,
// the rewrite tools and their undo.

#include "app/forms.h"
#include "catalog/maintenance.h"
#include "platform/services.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "platform/textfile.h"

namespace {

catalog::Rows gridRows(const ui::StringGrid *g) {
    catalog::Rows rows;
    rows.reserve(g->rowCount());
    for (int r = 0; r < g->rowCount(); ++r) rows.push_back(g->rowCells(r));
    return rows;
}

void putGridRows(ui::StringGrid *g, const catalog::Rows &rows) {
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) g->setRowCells(r, rows[r]);
}

} // namespace

// ---- the two modes ---------------------------------------------------------------

void TForm1::Button42Click() {
    if (!materialSettingsMode()) {
        setMaterialSettingsMode(true);
        Panel20->show();
        Panel20->bringToFront();
        Button98->show();
        Panel69->show();
        Button101->setEnabled(false);
        relayoutMainWindow();
        return;
    }
    // Saving writes the list back to the file it came from, and nowhere else.
    if (materialListFile.isEmpty()) {
        ui::svc().beep();
        return;
    }
    for (int r = 0; r < StringGrid3->rowCount(); ++r) StringGrid3->setCell(catalog::mcSpare, r, QString());
    txt::writeLines(materialListFile, catalog::materialListLines(gridRows(StringGrid3)));
    ui::svc().playSound(strFilePath + QStringLiteral("SW06.wav"));
}

void TForm1::Button98Click() {
    setMaterialSettingsMode(false);
    Panel20->hide();
    Button98->hide();
    GroupBox4->hide();
    Panel69->hide();
    Button101->setEnabled(true);
    relayoutMainWindow();
}

void TForm1::Button101Click() {
    if (!unregisteredItemMode()) {
        Panel82->show();
        Panel82->bringToFront();
        Button20->setEnabled(false);
        Button42->setEnabled(false);
        Button43->setEnabled(false);
        setUnregisteredItemMode(true);
    } else {
        Panel82->hide();
        Button20->setEnabled(true);
        Button42->setEnabled(true);
        Button43->setEnabled(true);
        setUnregisteredItemMode(false);
    }
}

// ---- rows --------------------------------------------------------------------------

void TForm1::N19Click() {
    if (!materialSettingsMode()) {
        ui::svc().showMessage(QStringLiteral("行の挿入操作は材料設定中に利用できます。"));
        return;
    }
    catalog::Rows rows = gridRows(StringGrid3);
    if (!catalog::insertMaterial(rows, uy3)) {
        ui::svc().beep();
        return;
    }
    putGridRows(StringGrid3, rows);
    // The kept values moved with the materials: there is nothing left to undo.
    Button110->hide();
    lastRewriteCol = -1;
}

void TForm1::N20Click() {
    if (!materialSettingsMode()) {
        ui::svc().showMessage(QStringLiteral("行の削除操作は材料設定中に利用できます。"));
        return;
    }
    catalog::Rows rows = gridRows(StringGrid3);
    if (!catalog::deleteMaterial(rows, uy3)) {
        ui::svc().beep();
        return;
    }
    putGridRows(StringGrid3, rows);
    Button110->hide();
    lastRewriteCol = -1;
}

// ---- rewrites ------------------------------------------------------------------------

namespace {
// The range of the rewrite tools: every row, or the rows from the last press
// to the last release.
catalog::RowRange toolRange(TForm1 &f) {
    if (f.RadioButton2->checked()) {
        f.ny3 = 1;
        f.uy3 = int16_t(f.StringGrid3->rowCount());
    }
    return catalog::dataRange(f.ny3, f.uy3, f.StringGrid3->rowCount());
}

void rewriteRange(TForm1 &f, int col, const QString &value) {
    catalog::RowRange range = toolRange(f);
    if (f.ny3 == 0 || f.uy3 == 0) return;
    catalog::Rows rows = gridRows(f.StringGrid3);
    catalog::rewriteColumn(rows, range, col, value);
    putGridRows(f.StringGrid3, rows);
    f.lastRewriteFrom = range.from;
    f.lastRewriteTo = range.to;
    f.lastRewriteCol = col;
    f.Button110->show();
}
} // namespace

void TForm1::Button102Click() { rewriteRange(*this, catalog::mcC, ComboBox43->text()); }
void TForm1::Button105Click() { rewriteRange(*this, catalog::mcO, ComboBox44->text()); }
void TForm1::Button107Click() {
    if (nx3 < 0 || nx3 >= catalog::kMaterialCols) {
        ui::svc().beep();
        return;
    }
    rewriteRange(*this, nx3, Edit53->text());
}

void TForm1::Button106Click() {
    const qint64 e = txt::toInt(ComboBox45->text().trimmed());
    const qint64 d = txt::toInt(ComboBox46->text().trimmed());
    if (e < 0 || e > 99 || d < 0 || d > 99) {
        ui::svc().beep();
        return;
    }
    catalog::RowRange range = toolRange(*this);
    if (ny3 == 0 || uy3 == 0) return;
    catalog::Rows rows = gridRows(StringGrid3);
    catalog::renumber(rows, range, int(d), int(e));
    putGridRows(StringGrid3, rows);
}

void TForm1::Button100Click() {
    if (nx3 == catalog::mcPrice || (nx3 >= catalog::mcFactor && nx3 <= catalog::mcSubmit)) {
        Panel86->show();
        Panel86->bringToFront();
    }
}

void TForm1::Button108Click() {
    if (nx3 < 0 || nx3 >= catalog::kMaterialCols) {
        ui::svc().beep();
        return;
    }
    // A step of zero or below has no multiple to round to.
    if (auto s = txt::parseReal(ComboBox40->text().trimmed()); s && *s <= 0) {
        ui::svc().beep();
        return;
    }
    catalog::RowRange range = toolRange(*this);
    if (ny3 == 0 || uy3 == 0) return;
    const int col = nx3;
    // Each row is written as it is done: an error ends the tool at that row.
    lastRewriteFrom = range.from;
    lastRewriteTo = range.from - 1;
    lastRewriteCol = col;
    for (int r = range.from; r <= range.to; ++r) {
        const QString old = StringGrid3->cell(col, r);
        const double v = txt::cellReal(old.trimmed().isEmpty() ? QString() : old.trimmed());
        StringGrid3->setCell(catalog::mcSpare, r, old);
        lastRewriteTo = r;
        if (Edit54->text().isEmpty() || Edit54->text() == QStringLiteral("0")) Edit54->setText(QStringLiteral("1"));
        const double f = txt::toReal(Edit54->text().trimmed());
        const double c = txt::roundHalfEven(v * f);
        if (c > 0) {
            if (ComboBox40->text().isEmpty()) ComboBox40->setText(QStringLiteral("1"));
            const double step = txt::toReal(ComboBox40->text().trimmed());
            if (auto result = catalog::factorValue(v, f, step)) StringGrid3->setCell(col, r, txt::intToStr(*result));
        }
    }
    Button110->show();
}

void TForm1::Button109Click() { Panel86->hide(); }

void TForm1::Button110Click() {
    if (RadioButton2->checked()) {
        ny3 = 1;
        uy3 = int16_t(StringGrid3->rowCount());
    }
    if (lastRewriteCol >= 0) {
        catalog::Rows rows = gridRows(StringGrid3);
        catalog::undoRewrite(rows, {lastRewriteFrom, std::min(lastRewriteTo, int(rows.size()) - 1)}, lastRewriteCol);
        putGridRows(StringGrid3, rows);
    }
    lastRewriteCol = -1;
    Button110->hide();
}

void TForm1::Label114Click() { RadioButton1->setChecked(true); }
void TForm1::Label115Click() { RadioButton2->setChecked(true); }

void TForm1::ComboBox43DblClick() { ComboBox43->setText(QString()); }
void TForm1::ComboBox44DblClick() { ComboBox44->setText(QString()); }
void TForm1::ComboBox45DblClick() { ComboBox45->setText(QString()); }
void TForm1::ComboBox46DblClick() { ComboBox46->setText(QString()); }
void TForm1::Edit53DblClick() { Edit53->setText(QString()); }
void TForm1::Edit54DblClick() { Edit54->setText(QString()); }
