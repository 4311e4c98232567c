// The mouse on the estimate sheet (StringGrid6): a press makes the row's work
// item the current one, a release remembers the cells and opens the popup
// menu on the right button, a left drag down a rate column gives one rate to
// the dragged lines and their like lines; the marker bar follows the pointer
// and every cell is painted here.

#include "app/forms.h"
#include "model/cells.h"
#include "sheet/sheetedit.h"
#include "sheet/sheetmouse.h"
#include "model/change.h"
#include "workspace/views.h"

#include "platform/services.h"

#include <stdexcept>

namespace {

// Places a window at the pointer, kept above the screen's bottom.
void placeAt(ui::Form *f, int x, int y) {
    if (!f) return;
    int top = y;
    const int screenH = ui::svc().screenSize().height();
    if (top + f->height() > screenH) top = screenH - f->height();
    f->setBounds(x, top, f->width(), f->height());
}

} // namespace

void TForm1::StringGrid6MouseDown(ui::MouseButton b, int, int x, int y) {
    int c, r;
    StringGrid6->mouseToCell(x, y, c, r);
    if (r > StringGrid6->rowCount()) return;
    if (b == ui::MouseButton::Left) {
        nx6 = int16_t(c);
        ny6 = int16_t(r);
    }
    const QString item = sheet::textAt(doc.sheet().rows, 23, ny6);
    if (item.isEmpty()) return;
    koumokumei = item;
    showItemLabel(item);
    int match = 0;
    for (int k = 1; k < int(doc.items().size()); ++k)
        if (model::cellAt(doc.items(), 5, k) == item) match = k;
    if (match > 0) {
        StringGrid7->setRow(match);
        StringGrid7->setCol(model::cellAt(doc.items(), 0, match).trimmed().toInt());
        nodrow = match;
    } else {
        StringGrid7->setRow(1);
        StringGrid7->setCol(0);
        nodrow = 1;
    }
}

void TForm1::StringGrid6MouseMove(int, int, int y) {
    const int t = sheetmouse::markerTop(y, StringGrid6->top(), StringGrid6->height(), StringGrid6->defaultRowHeight(),
                                        Panel18->height());
    if (t >= 0) Panel18->setTop(t);
}

void TForm1::StringGrid6MouseUp(ui::MouseButton b, int, int x, int y) {
    int c, r;
    StringGrid6->mouseToCell(x, y, c, r);
    placeAt(Form3, x, y);
    placeAt(dentakukun, x, y);
    ux6 = int16_t(c);
    uy6 = int16_t(r);
    if (b == ui::MouseButton::Left) {
        ux6b = int16_t(c);
        uy6b = int16_t(r);
    }
    if (uy6 < 1) return;
    sx6 = ux6;
    sy6 = uy6;
    ply6 = uy6;

    if (b == ui::MouseButton::Right) {
        N41->setEnabled(sheetmouse::sumEnabled(nx6, ny6, uy6));
        PopupMenu3->popup(x + left() + StringGrid6->left() + 20, y + top() + StringGrid6->top());
        return;
    }

    // Batch rate editing: a drag from row to row inside a rate column.
    const int target = sheetmouse::batchRateColumn(sx6, nx6, ny6, ux6b, uy6);
    if (target < 0) return;
    ux6 = int16_t(target);
    StringGrid1->setCol(target);

    // The keypad's field, which shows the number entered, starts empty.
    if (!Form3.exists()) throw std::runtime_error("keypad window missing");
    Form3->showNumber(QString());
    const QString v = dentakukun->enterNumber(sheet::textAt(doc.sheet().rows, 7, uy6) == doc.header().labourName);

    if (uy6 < ny6) std::swap(ny6, uy6);
    if (v.isEmpty()) return;
    sheetRangeRate(ny6, uy6, ux6, v);
}

void TForm1::sheetRangeRate(int first, int last, int col, const QString &v) {
    applyChange(sheetedit::rangeRate(doc.sheet().rows, irow1, doc.lines(), st1count, first, last, col, v));
}

void TForm1::StringGrid6DrawCell(int col, int row, ui::CellState, ui::CellLook &look) {
    static const sheet::Row empty;
    const auto &rows = doc.sheet().rows;
    const sheet::Row &cells = row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : empty;
    const sheetmouse::Paint p = sheetmouse::paintCell(cells, col, row, tree_count, RadioButton5->checked());
    look.text = p.text;
    if (p.foreground >= 0) look.foreground = QColor(QRgb(p.foreground));
    look.align = p.align;
    look.pointSize = p.pointSize;
    if (row > 0) look.background = QColor(Qt::white);
}
