// The material list of the main window: loading a button's list, browsing,
// painting, the editing state, the clipboard and the pick into the line
// entry form.

#include "app/forms.h"
#include "catalog/materials.h"
#include "catalog/menu.h"
#include "platform/services.h"
#include "model/line.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/workitems.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

catalog::Rows listRows(const ui::StringGrid *g) {
    catalog::Rows rows;
    rows.reserve(g->rowCount());
    for (int r = 0; r < g->rowCount(); ++r) rows.push_back(g->rowCells(r));
    return rows;
}

void putListRows(ui::StringGrid *g, const catalog::Rows &rows) {
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) g->setRowCells(r, rows[r]);
}

QString halfAwayText(double v) { return txt::realToStr(txt::roundHalfAway(v)); }

} // namespace

// A new line of the current work item: the quantity to be typed, a normal
// item, numbered as it is registered; the form starts in the quantity.
entry::Opening TForm1::newLineOpening(entry::Opening o) const {
    // l refers into o, the by-value copy returned here. The line must already have
    // line::ColumnCount cells, as newLineOf makes it, because these are assignments by index.
    QStringList &l = o.line;
    l[line::Qty] = QString();
    l[line::Kind] = QStringLiteral("通常品");
    l[line::InputNo] = QStringLiteral("0");
    l[line::Item] = koumokumei;
    l[line::ItemRow] = QString::number(nodrow);
    o.focus = 10;
    return o;
}

namespace {

} // namespace

// ---- loading a list ------------------------------------------------------------

void TForm1::Button21Click(ui::Control *Sender) {
    StringGrid3->setEditing(false);
    int top = 1;
    // firstButtonNamed is set by showMaterialButtons. While it is true, the file name and top row
    // come from the pressed button's row in StringGrid4; otherwise the category's fallback list is
    // shown from row 1.
    if (firstButtonNamed) {
        // Button names start at Button21 for row 1, so Button25 gives 5. A null sender or another
        // name falls back to the first button.
        int n = 1;
        for (int i = 1; i <= catalog::kButtonCount; ++i)
            if (Sender && Sender->name() == QStringLiteral("Button%1").arg(20 + i)) n = i;
        FileNo = n;
        Filename = catalog::resolveFile(materialFolder(), StringGrid4->cell(1, FileNo));
        top = int(txt::toInt(StringGrid4->cell(2, FileNo).trimmed()));
    } else {
        Filename = fallbackListFile;
        top = 1;
    }
    loadMaterialList(Filename, top);
    // The list loaded takes the keyboard, as when it opens from the menu:
    // the arrows browse its materials and Enter picks one.
    if (Panel14->visible()) StringGrid3->setFocus();
}

void TForm1::materialButtonKeyDown(int &key, int) {
    int dc = 0, dr = 0;
    switch (key) {
    case ui::VK_LEFT: dc = -1; break;
    case ui::VK_RIGHT: dc = 1; break;
    case ui::VK_UP: dr = -1; break;
    case ui::VK_DOWN: dr = 1; break;
    default: return;
    }
    key = 0;
    if (!Panel14->visible()) return;
    StringGrid3->setFocus();
    const int rows = StringGrid3->rowCount();
    // std::clamp needs a lower bound that is not above the upper one, so a list with only the
    // header row must stop here.
    if (rows < 2) return;
    // The header row and the spare column are out of reach: Up on row 1 aims at 0 and stays on 1.
    StringGrid3->setCurrent(std::clamp(StringGrid3->col() + dc, 0, int(catalog::mcSubmit)),
                            std::clamp(StringGrid3->row() + dr, 1, rows - 1));
}

void TForm1::loadMaterialList(const QString &path, int top) {
    // Reading comes first: if it throws, the grid and materialListFile still describe the previous
    // list.
    catalog::Rows rows = catalog::readMaterialList(path);
    putListRows(StringGrid3, rows);
    materialListFile = path;
    // The current row is parked on the last one, and the top row is set after it so that the
    // requested position decides what is in view. ply6 takes the same value because the scroll
    // buttons step from it.
    StringGrid3->setRow(StringGrid3->rowCount() - 1);
    StringGrid3->setTopRow(top);
    StringGrid3->setCol(catalog::mcSpec1);
    ply6 = top;
}

// ---- painting -----------------------------------------------------------------------

void TForm1::StringGrid3DrawCell(int col, int row, ui::CellState, ui::CellLook &look) {
    catalog::MaterialCellLook l = catalog::materialCellLook(col, row, StringGrid3->cell(col, row));
    look.align = l.align;
    look.text = l.text;
}

// ---- editing state and keys ----------------------------------------------------------

void TForm1::StringGrid3SelectCell() {
    if (!materialSettingsMode()) return;
    // A left press in the list sets md3 to 1, and a mouse release or a typed key puts it back to
    // 0. Only at 0 does selecting a cell in settings mode open the editor.
    StringGrid3->setEditing(md3 == 0);
}

void TForm1::StringGrid3KeyPress(QChar &key) {
    // Enter on a list being browsed picks the current material, as the
    // double-click does; on the price, and in a list being edited or
    // maintained, it moves down (and passes the price on, below).
    if (key == QChar(13) && !StringGrid3->editing() && !materialSettingsMode() &&
        StringGrid3->col() != catalog::mcPrice) {
        key = QChar(0);
        // StringGrid3DblClick reads the cell from nx3 and ny3, which otherwise come from the mouse
        // press, so Enter has to fill them first.
        nx3 = int16_t(StringGrid3->col());
        ny3 = int16_t(StringGrid3->row());
        if (ny3 >= 1) StringGrid3DblClick();
        return;
    }
    md3 = 0;
    StringGrid3->setEditing(true);
    if (key != QChar(13)) return;
    // Taken before the move down, because the price to pass on is that of the row Enter was
    // pressed in.
    const int ref = StringGrid3->row();
    if (ref < StringGrid3->rowCount() - 1) {
        StringGrid3->setRow(ref + 1);
        key = QChar(0);
    }
    if (StringGrid3->col() == catalog::mcPrice) {
        catalog::Rows rows = listRows(StringGrid3);
        catalog::propagatePrice(rows, ref);
        // propagatePrice changes nothing but this column, so only it is written back; the header
        // is skipped.
        for (int r = 1; r < int(rows.size()); ++r) StringGrid3->setCell(catalog::mcPrice, r, rows[r][catalog::mcPrice]);
    }
}

// ---- mouse --------------------------------------------------------------------------

void TForm1::StringGrid3MouseDown(ui::MouseButton button, int, int x, int y) {
    if (button != ui::MouseButton::Left) return;
    int c = -1, r = -1;
    StringGrid3->mouseToCell(x, y, c, r);
    nx3 = int16_t(c);
    ny3 = int16_t(r);
    if (nx3 > 3) Label116->setCaption(StringGrid3->cell(nx3, 0));
    Button110->hide();
    if (md3 == 0) {
        md3 = 1;
        StringGrid3->setEditing(false);
    }
}

void TForm1::StringGrid3MouseMove(int, int, int y) {
    if (y > 34) {
        Panel19->setTop(y + StringGrid3->top() + 20);
        Panel19->bringToFront();
    }
}

void TForm1::StringGrid3MouseUp(ui::MouseButton button, int, int x, int y) {
    if (button == ui::MouseButton::Left) {
        int c = -1, r = -1;
        StringGrid3->mouseToCell(x, y, c, r);
        // Button41Click uses this row to put the list back in place when the button settings
        // close.
        uy3 = int16_t(r);
        Label14->setCaption(QStringLiteral("選択行Ｎｏ．") + QString::number(StringGrid3->row()));
    }
    md3 = 0;
    RadioButton1->setChecked(true);
    if (button == ui::MouseButton::Right) {
        // N10, N47 and N11, which copy and paste, are enabled only in settings mode, along with
        // N19 and N20; the jumps N9 and N8 are open in both states.
        const bool on = materialSettingsMode();
        for (ui::Control *item :
             {static_cast<ui::Control *>(N10), static_cast<ui::Control *>(N47), static_cast<ui::Control *>(N11),
              static_cast<ui::Control *>(N19), static_cast<ui::Control *>(N20)})
            item->setEnabled(on);
        N9->setEnabled(true);
        N8->setEnabled(true);
        PopupMenu2->popup(left() + StringGrid3->left() + x + 20, top() + StringGrid3->top() + y);
    }
}

// ---- popup commands -------------------------------------------------------------------

void TForm1::N9Click() { StringGrid3->setRow(1); }

void TForm1::N8Click() { StringGrid3->setRow(StringGrid3->rowCount() - 1); }

void TForm1::N10Click() {
    if (!Panel14->visible() || !StringGrid3->visible()) return;
    ui::GridRect s = StringGrid3->selection();
    ui::svc().clipboardSetText(catalog::copyText(listRows(StringGrid3), s.left, s.top, s.right, s.bottom));
}

// Copies the header row and columns 0 to mcSubmit, whatever is selected; the spare column is left
// out.
void TForm1::N47Click() {
    if (!Panel14->visible() || !StringGrid3->visible()) return;
    ui::svc().clipboardSetText(
        catalog::copyText(listRows(StringGrid3), 0, 0, catalog::mcSubmit, StringGrid3->rowCount() - 1));
}

void TForm1::N11Click() {
    if (!Panel14->visible() || !StringGrid3->visible()) return;
    // The paste works on a copy that may grow past the last row; putListRows then resizes the grid
    // to fit.
    catalog::Rows rows = listRows(StringGrid3);
    catalog::pasteText(rows, ui::svc().clipboardText(), StringGrid3->col(), StringGrid3->row(),
                       StringGrid3->colCount());
    putListRows(StringGrid3, rows);
}

// ---- scroll buttons -------------------------------------------------------------------

namespace {
// A step back from 3 by 5 gives -2 and is raised to 1; with 50 rows, 45 plus 10 is held at 49. The
// upper limit comes last, so a list with only its header gives 0.
int scrolled(int ply, int step, int rowCount, bool lowBound) {
    int p = ply + step;
    if (lowBound && p < 1) p = 1;
    if (p > rowCount - 1) p = rowCount - 1;
    return p;
}

// The line the entry form opens on for list row R: a new line after the
// last one (the estimate's `count` lines), with the row's code and unit.
entry::Opening newLineOf(const ui::StringGrid &g, int R, int count) {
    using namespace catalog;
    entry::Opening o;
    o.mode = entry::Mode::Insert;
    o.line = QStringList(line::ColumnCount);
    QStringList &l = o.line;
    l[line::No] = QString::number(count + 1);
    l[line::C] = g.cell(mcC, R);
    l[line::O] = g.cell(mcO, R);
    l[line::D] = g.cell(mcD, R);
    l[line::E] = g.cell(mcE, R);
    l[line::Unit] = g.cell(mcUnit, R);
    return o;
}
} // namespace

// The scroll buttons step from ply6, the top row last set by a load or by one of them, and not
// from the grid's own top row.
void TForm1::Button62Click() {
    ply6 = scrolled(ply6, -5, StringGrid3->rowCount(), true);
    StringGrid3->setTopRow(ply6);
}
void TForm1::Button64Click() {
    ply6 = scrolled(ply6, -1, StringGrid3->rowCount(), true);
    StringGrid3->setTopRow(ply6);
}
void TForm1::Button66Click() {
    ply6 = scrolled(ply6, -10, StringGrid3->rowCount(), true);
    StringGrid3->setTopRow(ply6);
}
void TForm1::Button67Click() {
    ply6 = scrolled(ply6, 10, StringGrid3->rowCount(), false);
    StringGrid3->setTopRow(ply6);
}
void TForm1::Button68Click() {
    ply6 = scrolled(ply6, 5, StringGrid3->rowCount(), false);
    StringGrid3->setTopRow(ply6);
}
void TForm1::Button69Click() {
    ply6 = scrolled(ply6, 1, StringGrid3->rowCount(), false);
    StringGrid3->setTopRow(ply6);
}

// ---- the pick -------------------------------------------------------------------------

void TForm1::StringGrid3DblClick() {
    md3 = 1;
    Edit53->setText(StringGrid3->cell(nx3, ny3));
    // The form's activation sets the name suggestions again from entry 1 on.
    if (Form2.exists()) Form2->dropNameSuggestions();
    // Unregistered mode is tested before settings mode, so it picks even while both are on. In
    // settings mode alone a double-click only fills Edit53 and the row label.
    if (unregisteredItemMode()) {
        pickUnregistered(ny3);
        return;
    }
    Label14->setCaption(QStringLiteral("選択行Ｎｏ．") + QString::number(StringGrid3->row()));
    if (materialSettingsMode()) return;
    pickMaterial(StringGrid3->row());
}

void TForm1::pickMaterial(int R) {
    using namespace catalog;
    if (R < 1 || R >= StringGrid3->rowCount()) return;
    ui::StringGrid *g = StringGrid3;
    // Cells the pick completes in the list itself.
    if (g->cell(mcSpec1, R) == QStringLiteral(" ")) g->setCell(mcSpec1, R, QString());
    // The defaults go into the grid and are read back from it below, so list and line agree. A
    // blank submission rate has to become 100, since the price is later multiplied by it and
    // divided by 100.
    if (txt::isBlank(g->cell(mcCompress, R))) g->setCell(mcCompress, R, QStringLiteral("100"));
    if (txt::isBlank(g->cell(mcSubmit, R))) g->setCell(mcSubmit, R, QStringLiteral("100"));
    if (txt::isBlank(g->cell(mcPrice, R))) g->setCell(mcPrice, R, QStringLiteral("0"));
    const double price = txt::roundHalfAway(txt::toReal(g->cell(mcPrice, R).trimmed()));
    const double submit = txt::toReal(g->cell(mcSubmit, R).trimmed());

    // A registered material carries 0000; only the placeholder row gets a serial built from the
    // work item's row and its counter.
    QString serial = QStringLiteral("0000");
    if (g->cell(mcName, R) == unregisteredName())
        serial = unregisteredSerial(nodrow, model::cellAt(doc.items(), WorkItem::UnregisteredNo, nodrow));
    // The line the entry form opens on: a new line of the current work item.
    entry::Opening o = newLineOf(*g, R, st1count);
    QStringList &l = o.line;
    l[line::Serial] = serial;
    l[line::Name] = g->cell(mcName, R);
    l[line::Spec1] = g->cell(mcSpec1, R);
    l[line::Spec2] = g->cell(mcSpec2, R);
    l[line::ConstClass] = g->cell(mcClass, R);
    l[line::CompRate] = g->cell(mcCompress, R);
    l[line::SubmRate] = g->cell(mcSubmit, R);
    l[line::Price] = txt::realToStr(price);
    l[line::LabourFactor] = g->cell(mcFactor, R);
    l[line::SupplyRate] = g->cell(mcSupply, R);
    l[line::AccessoryRate] = g->cell(mcAccessory, R);
    l[line::MountingRate] = g->cell(mcMounting, R);
    l[line::PaintingUnit] = g->cell(mcPainting, R);
    l[line::CeilingFactor] = g->cell(mcCeiling, R);
    // A price of 1250 at a rate of 85 gives 1062.5, which is rounded for the note; the line itself
    // keeps the unreduced price.
    o.note = QStringLiteral("提出単価：") + halfAwayText(price * submit / 100);
    // The fields must be set by now: l refers into o, which is moved away here. newLineOpening
    // then fills the quantity, kind and work item cells.
    openEntry(newLineOpening(std::move(o)));
    Panel9->hide();
    Panel14->hide();
}

void TForm1::pickUnregistered(int R) {
    using namespace catalog;
    Panel82->hide();
    // The mode ends before the entry opens, so the next double-click is an ordinary pick again;
    // the buttons below are enabled along with that.
    setUnregisteredItemMode(false);
    Button101->setEnabled(true);
    Button20->setEnabled(true);
    Button42->setEnabled(true);
    Button43->setEnabled(true);
    ui::StringGrid *g = StringGrid3;
    // Only the codes and the unit come from the list row; name, serial, price and rates are set
    // here, and the specifications stay empty.
    entry::Opening o = newLineOf(*g, R, st1count);
    QStringList &l = o.line;
    l[line::Serial] = unregisteredSerial(nodrow, model::cellAt(doc.items(), WorkItem::UnregisteredNo, nodrow));
    l[line::Name] = unregisteredName();
    l[line::Price] = QStringLiteral("0");
    l[line::LabourFactor] = QStringLiteral(" ");
    l[line::SupplyRate] = QStringLiteral("100");
    // The rates the form's fields hold between entries.
    l[line::CompRate] = l[line::SubmRate] = QStringLiteral("100");
    openEntry(newLineOpening(std::move(o)));
    Panel9->hide();
    Panel14->hide();
}
