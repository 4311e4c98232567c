// The material menu, the material buttons and the button settings mode of
// the main window.

#include "app/forms.h"
#include "catalog/menu.h"
#include "catalog/materials.h"
#include "platform/system.h"

#include <stdexcept>
#include <string>
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace {

void closeCalculator() {
    // made() is tested first, so a calculator that was never made is left alone.
    if (dentakukun.made() && dentakukun->visible()) dentakukun->close();
}

ui::Button *materialButton(TForm1 &f, int n) {
    // Button n is named by 20 + n, from Button21 to Button40, the same numbering Button21Click
    // reads back. A missing one throws, so callers need no null check.
    auto *b = f.findAs<ui::Button>(QStringLiteral("Button%1").arg(20 + n));
    if (!b) throw std::logic_error("no material button " + std::to_string(n));
    return b;
}

void putRows(ui::StringGrid *g, const catalog::Rows &rows) {
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) g->setRowCells(r, rows[r]);
}

catalog::Rows takeRows(const ui::StringGrid *g) {
    catalog::Rows rows;
    for (int r = 0; r < g->rowCount(); ++r) rows.push_back(g->rowCells(r));
    return rows;
}

} // namespace

QString TForm1::materialFolder() const { return sys::materialFolder(strFilePath2); }

void TForm1::setMaterialSettingsMode(bool on) {
    materialSettings_ = on;
    Button42->setCaption(on ? QStringLiteral("設定保存") : QStringLiteral("材料設定"));
}

void TForm1::setUnregisteredItemMode(bool on) {
    unregisteredItem_ = on;
    Button101->setCaption(on ? QStringLiteral("キャンセル") : QStringLiteral("未登録品"));
}

void TForm1::setButtonSettingsMode(bool on) {
    buttonSettings_ = on;
    Button41->setCaption(on ? QStringLiteral("閉じる") : QStringLiteral("ボタン設定"));
}

void TForm1::relayoutMainWindow() {
    if (onResize) onResize();
}

// ---- menu file ---------------------------------------------------------------

void TForm1::Button17Click() {
    QString folder = strFilePath.isEmpty() ? sys::programFolder() : strFilePath;
    catalog::Rows rows = catalog::readRows(catalog::resolveFile(folder, catalog::menuFileName()), catalog::kMenuCols);
    putRows(StringGrid2, rows);
    // Column 8 lies outside the four pairs, so no entry is current until the user chooses one;
    // StringGrid2Enter moves off it when the keyboard arrives.
    StringGrid2->setCurrent(8, 0);
}

void TForm1::Button19Click() {
    QString folder = strFilePath.isEmpty() ? sys::programFolder() : strFilePath;
    // Row 0 is written too, as the menu file has no header line. The check mark goes only after
    // the write, so an exception leaves the menu in its editing state.
    txt::writeLines(catalog::resolveFile(folder, catalog::menuFileName()), catalog::rowLines(takeRows(StringGrid2)));
    CheckBox15->setChecked(false);
}

void TForm1::CheckBox15Click() { Button19->setVisible(CheckBox15->checked()); }

// ---- opening and closing the two screens ------------------------------------------

void TForm1::Button13Click() {
    closeCalculator();
    // Scroll mode comes first and turns this button into Button52; without a current item the
    // press goes to Button14. Only then does it toggle the menu. Button15Click tests in the same
    // order.
    if (scrollKeys) {
        Button52Click();
        return;
    }
    if (!itemCurrent()) {
        Button14Click();
        return;
    }
    if (Panel9->visible()) {
        Panel9->hide();
    } else {
        Panel9->show();
        StringGrid2->show();
        Panel90->show();
        Panel91->show();
        Panel9->bringToFront();
        StringGrid2->setFocus(); // the menu takes the keyboard
    }
}

void TForm1::Button15Click() {
    closeCalculator();
    if (scrollKeys) {
        Button58Click();
        return;
    }
    if (!itemCurrent()) {
        Button14Click();
        return;
    }
    Panel14->show();
    Panel14->bringToFront();
    StringGrid3->setFocus();
}

void TForm1::Button18Click() {
    Panel9->hide();
    Panel90->hide();
    Panel91->hide();
    Button13->setFocus();
}

void TForm1::Button20Click() { Panel14->hide(); }

void TForm1::Button43Click() {
    Panel9->hide();
    Panel90->hide();
    Panel91->hide();
    Panel14->hide();
    Button98Click();
}

// ---- the menu grid ------------------------------------------------------------------

void TForm1::StringGrid2MouseMove(int, int x, int y) {
    int c = -1, r = -1;
    StringGrid2->mouseToCell(x, y, c, r);
    ux2 = int16_t(c);
    uy2 = int16_t(r);
}

void TForm1::StringGrid2MouseDown(ui::MouseButton, int shift, int x, int y) {
    // The pointer came to the press through a move; take its cell again.
    StringGrid2MouseMove(shift, x, y);
    pressMenuEntry();
}

// Enter presses the current entry of the menu, as the mouse does.
void TForm1::StringGrid2KeyPress(QChar &key) {
    if (key != QChar('\r')) return;
    key = QChar();
    ux2 = int16_t(StringGrid2->col());
    uy2 = int16_t(StringGrid2->row());
    pressMenuEntry();
}

// The keyboard enters the menu on its first entry when the current cell is
// parked on the hidden column.
void TForm1::StringGrid2Enter() {
    if (StringGrid2->col() > 7) StringGrid2->setCurrent(0, std::max(0, StringGrid2->row()));
}

void TForm1::pressMenuEntry() {
    // While the menu is being edited, a press opens the cell editor and loads nothing; the odd
    // columns, which hold the codes, are not opened.
    if (CheckBox15->checked()) {
        if (ux2 >= 0 && ux2 <= 7 && ux2 % 2 == 0) StringGrid2->setEditing(true);
        return;
    }
    if (ux2 < 0 || ux2 > 7 || uy2 < 0 || uy2 >= StringGrid2->rowCount()) return;
    Button45Click();
    // loadButtonSetAt leaves a single space in Filename when the entry has no code, so the screens
    // stay as they are.
    if (Filename == QStringLiteral(" ")) return;
    Panel90->hide();
    Panel91->hide();
    Panel14->show();
    Panel14->bringToFront();
    StringGrid3->setFocus(); // the list takes the keyboard
    // loadButtonSetAt has already tried to load this list, but with Panel14 possibly hidden and
    // errors swallowed; this time the panel is shown, and an error reaches the caller.
    Button21Click(Button21);
    // Holds off the cell editor in settings mode until md3 is cleared by a mouse release or a key
    // in the list.
    md3 = 1;
}

void TForm1::StringGrid2DrawCell(int col, int, ui::CellState, ui::CellLook &look) {
    // Both columns of a pair share a colour, with the same pairs as in menuCodeColumn.
    switch (col) {
    case 0:
    case 1: look.foreground = QColor(0, 0, 128); break;
    case 2:
    case 3: look.foreground = QColor(0, 64, 0); break;
    case 4:
    case 5: look.foreground = QColor(75, 66, 251); break;
    case 6:
    case 7: look.foreground = QColor(128, 0, 128); break;
    default: break;
    }
    look.align = 0;
}

// ---- button sets ----------------------------------------------------------------------

void TForm1::Button45Click() { loadButtonSetAt(ux2, uy2); }

void TForm1::loadButtonSetAt(int col, int row) {
    // One guarded unit: an error ends it silently, what was done stays.
    try {
        int codeCol = catalog::menuCodeColumn(col);
        QString code = codeCol < 0 ? QStringLiteral(" ") : StringGrid2->cell(codeCol, row);
        // An empty code cell holds no entry either.
        if (txt::isBlank(code)) code = QStringLiteral(" ");
        Filename = code;
        if (code == QStringLiteral(" ")) return;
        // Remembered so that Button41Click can reload the same entry after saving its buttons.
        menuEntryCol = col;
        menuEntryRow = row;
        const QString folder = materialFolder();
        // Both paths are resolved before the grid changes; a name that resolveFile rejects leaves
        // the earlier buttons showing.
        Filename2 = catalog::resolveFile(folder, catalog::buttonSetName(code));
        Filename = catalog::resolveFile(folder, catalog::fallbackStem(code) + QStringLiteral(".DATA"));
        fallbackListFile = Filename;
        putRows(StringGrid4, catalog::loadButtonSet(Filename2, code));
        // This has to come before Button21Click, which reads firstButtonNamed to choose between
        // the first button's list and the fallback file.
        showMaterialButtons();
        Button21Click(Button21);
    } catch (const std::exception &) {}
}

void TForm1::showMaterialButtons() {
    for (int n = 1; n <= catalog::kButtonCount; ++n) {
        ui::Button *b = materialButton(*this, n);
        b->setEnabled(true);
        b->setCaption(StringGrid4->cell(0, n));
        // Only the first slot decides: if it is free, Button21Click shows the fallback list.
        if (n == 1) firstButtonNamed = StringGrid4->cell(0, n) != QStringLiteral(" ");
    }
    for (int n = 1; n <= catalog::kButtonCount; ++n) {
        ui::Button *b = materialButton(*this, n);
        if (StringGrid4->cell(0, n) == QStringLiteral(" ")) b->setEnabled(false);
    }
}

void TForm1::Button41Click() {
    // The first press opens the button grid for editing, the second closes and saves it. Button42
    // and Button98 are disabled in between.
    if (!buttonSettings_) {
        StringGrid4->show();
        StringGrid4->bringToFront();
        setButtonSettingsMode(true);
        Button42->setEnabled(false);
        Button98->setEnabled(false);
        GroupBox4->show();
        GroupBox4->bringToFront();
        Panel69->hide();
        return;
    }
    StringGrid4->hide();
    setButtonSettingsMode(false);
    Button42->setEnabled(true);
    Button98->setEnabled(true);
    GroupBox4->hide();
    Panel69->show();
    StringGrid4->setEditing(false);
    // Before any set was loaded there is no file to write to.
    if (!Filename2.isEmpty()) {
        txt::writeLines(Filename2, catalog::rowLines(takeRows(StringGrid4)));
        // Reloading from the file refreshes the captions and enabled states, and gives a first
        // slot left free its built-in button again. It also resets the list's position, so the top
        // row is restored after it.
        loadButtonSetAt(menuEntryCol, menuEntryRow);
    }
    // Row 0 is the header, so a last click there becomes row 1.
    StringGrid3->setTopRow(uy3 == 0 ? 1 : uy3);
}

void TForm1::StringGrid4SelectCell() { StringGrid4->setEditing(true); }
