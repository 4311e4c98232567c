// Mouse handling and painting of the two line grids: StringGrid1 (whole
// view) and StringGrid5 (per-item view). A press and a release are
// remembered as cells; a right release opens the views' popup menu, a left
// drag down a rate column writes one value into the dragged lines and their
// like lines, a double-click opens the line entry form on the line and then
// passes its price or rates on to the like lines.

#include "app/forms.h"
#include "app/form2/entry_value.h"
#include "model/change.h"
#include "workspace/views.h"
#include "model/workitems.h"

#include "platform/services.h"
#include "platform/numbers.h"

#include <set>
#include <stdexcept>

namespace {

// Keeps a window that is placed at the pointer within the screen height.
void placeAt(ui::Form *f, int x, int y) {
    if (!f) return;
    int top = y;
    const int screenH = ui::svc().screenSize().height();
    if (top + f->height() > screenH) top = screenH - f->height();
    f->setBounds(x, top, f->width(), f->height());
}

// The calculator's input layout: "入力" hands the value back.
void calculatorInputLayout() {
    Tdentakukun &d = *dentakukun;
    d.showPasteKey(true);
    d.Panel1->show();
    d.Panel34->setColor(QColor(0, 255, 255));
    d.Panel34->setHeight(129);
    d.Panel35->setTop(133);
    d.Panel38->setTop(207);
    d.Panel36->setTop(281);
    d.Panel36->setHeight(71);
    d.Button114->setHeight(65);
    d.Button1->setCaption(QStringLiteral("入力"));
}

} // namespace

// The rows a line view shows: the document's lines in the whole view, the
// per-item view's copies of its lines.
static const model::Rows &viewsShownRows(const TForm1 &f, bool whole) {
    return whole ? f.doc.lines() : std::as_const(*f.StringGrid5).rows();
}

// ---------------------------------------------------------------------------
// Press and move

void TForm1::StringGrid1MouseDown(ui::MouseButton b, int, int x, int y) {
    viewsPopup = {};
    if (b != ui::MouseButton::Left) return;
    int c, r;
    StringGrid1->mouseToCell(x, y, c, r);
    if (r > int(doc.lines().size())) return;
    nx1 = int16_t(c);
    ny1 = int16_t(r);
}

void TForm1::StringGrid5MouseDown(ui::MouseButton b, int, int x, int y) {
    viewsPopup = {};
    if (b != ui::MouseButton::Left) return;
    int c, r;
    StringGrid5->mouseToCell(x, y, c, r);
    if (r > StringGrid5->rowCount()) return;
    nx5 = int16_t(c);
    ny5 = int16_t(r);
}

static void followPointer(ui::StringGrid *g, ui::Panel *marker, int y) {
    const int lo = g->defaultRowHeight() + marker->height() - 20;
    const int hi = g->height() - 42;
    if (y >= lo && y <= hi) marker->setTop(g->top() + y + 20);
}

void TForm1::StringGrid1MouseMove(int, int, int y) { followPointer(StringGrid1, Panel24, y); }
void TForm1::StringGrid5MouseMove(int, int, int y) { followPointer(StringGrid5, Panel32, y); }

// ---------------------------------------------------------------------------
// Release

void TForm1::StringGrid1MouseUp(ui::MouseButton b, int, int x, int y) { viewsMouseUp(true, b, x, y); }
void TForm1::StringGrid5MouseUp(ui::MouseButton b, int, int x, int y) { viewsMouseUp(false, b, x, y); }

void TForm1::viewsMouseUp(bool whole, ui::MouseButton b, int x, int y) {
    ui::StringGrid *g = whole ? StringGrid1 : StringGrid5;
    int c, r;
    g->mouseToCell(x, y, c, r);
    const bool isLeft = b == ui::MouseButton::Left;
    if (whole) {
        ux1 = int16_t(c);
        uy1 = int16_t(r);
        if (isLeft) {
            ux1b = int16_t(c);
            uy1b = int16_t(r);
        }
    } else {
        ux5 = int16_t(c);
        uy5 = int16_t(r);
        if (isLeft) {
            ux5b = int16_t(c);
            uy5b = int16_t(r);
        }
    }

    placeAt(Form3, x, y);
    placeAt(dentakukun, x, y);

    if (!whole && olduy5 != 0) {
        Button121Click();
        olduy5 = 0;
    }

    if (r <= 0) return;

    if (b == ui::MouseButton::Right) {
        N3->setEnabled(!txt::isBlank(model::cellAt(viewsShownRows(*this, whole), line::No, r)));
        const bool inputOrder = whole && wholeLabel == LineOrder::Input;
        const bool moves = !whole || inputOrder;
        N31->setEnabled(!moves);
        N37->setEnabled(moves);
        N23->setEnabled(moves);
        N22->setEnabled(moves);
        for (ui::MenuItem *it : {N4, N5, N1, N2, N17, N12}) it->setEnabled(true);

        if (whole) {
            // The lines are put in code order when the menu closes; the
            // commands find the clicked line and range from what was shown.
            viewsPopup = {};
            viewsPopup.valid = true;
            if (r <= st1count && !txt::isBlank(model::cellAt(doc.lines(), line::No, r)))
                viewsPopup.line = model::rowAt(doc.lines(), r, line::ColumnCount);
            viewsPopup.copyText = views::rangeText(doc.lines(), nx1, ny1, ux1b, uy1b);
        }
        PopupMenu1->popup(left() + g->left() + x + 20, top() + g->top() + y);
        if (whole) {
            Button47Click();
            if (wholeLabel == LineOrder::Input) showWholeInCodeOrder();
        }
        return;
    }
    if (isLeft) viewsDragEdit(whole);
}

// ---------------------------------------------------------------------------
// Drag edit over a rate column

void TForm1::viewsDragEdit(bool whole) {
    if (fileOpening) {
        fileOpening = false; // the release that follows the open dialog
        return;
    }
    const int pressCol = whole ? nx1 : nx5, pressRow = whole ? ny1 : ny5;
    const int col = whole ? ux1 : ux5, relRow = whole ? uy1 : uy5;
    if (pressCol != col || col < line::LabourFactor || col > line::SubmRate || pressRow == relRow) return;

    // The keypad's field, which shows the number entered, starts empty.
    Form3->showNumber(QString());
    dentakukun->entered.clear();
    calculatorInputLayout();
    dentakukun->showModal();

    const int lo = std::max(1, std::min(pressRow, relRow)), hi = std::max(pressRow, relRow);
    const QString v = dentakukun->entered;
    if (v.isEmpty()) return;

    // The drag keys of the dragged lines, as they stand before any write.
    std::set<QString> keys;
    const model::Rows &shown = viewsShownRows(*this, whole);
    for (int r = lo; r <= hi && r < int(shown.size()); ++r) {
        const bool isLine = whole ? (r <= st1count && !txt::isBlank(model::cellAt(shown, line::No, r)))
                                  : !txt::isBlank(model::cellAt(shown, line::InputNo, r));
        if (isLine) keys.insert(views::dragKey(model::rowAt(shown, r, line::ColumnCount)));
    }
    std::vector<int> targets;
    for (int k = 1; k <= st1count; ++k) {
        const QStringList l = model::rowAt(doc.lines(), k, line::ColumnCount);
        if (!views::isLumpSum(l) && keys.count(views::dragKey(l))) targets.push_back(k);
    }
    est::Change change;
    est::After after;
    after.recalc = est::Recalc::EachCell;
    after.refresh = est::Refresh::None;
    for (int k : targets) change.line(col, k, v);
    applyChange(change, after);

    if (whole) {
        StringGrid1->setRow(relRow);
    } else {
        Button11Click();
        StringGrid5->setCol(ux5);
        StringGrid5->setRow(uy5);
    }
}

// ---------------------------------------------------------------------------
// Double-click: edit the line, then pass its price or rates on

void TForm1::StringGrid1DblClick() { viewsDblClick(true); }
void TForm1::StringGrid5DblClick() { viewsDblClick(false); }

void TForm1::viewsDblClick(bool whole) {
    ui::StringGrid *g = whole ? StringGrid1 : StringGrid5;
    const int released = whole ? uy1 : uy5;
    if (txt::isBlank(model::cellAt(viewsShownRows(*this, whole), line::No, released))) {
        Button13Click();
        return;
    }
    const int col = g->col();
    if (col >= line::CorrQty && col <= line::InputNo) return;

    const int lineRow = whole ? released : viewsLineOfItemRow(released);
    if (lineRow < 1 || lineRow > st1count) return;
    const QStringList before = model::rowAt(doc.lines(), lineRow, line::ColumnCount);

    // The entry form opens on the line in its row, with its work item's rates.
    entry::Opening o;
    o.mode = entry::Mode::Edit;
    o.line = before;
    o.line[line::No] = QString::number(lineRow);
    const int itemRow = txt::parseInt(before.value(line::ItemRow).trimmed()).value_or(0);
    std::array<QString, 8> rates;
    if (itemRow >= 0 && itemRow < int(doc.items().size()))
        for (int i = 0; i < 8; ++i) rates[size_t(i)] = doc.items()[size_t(itemRow)].value(WorkItem::PaintCompress + i);
    o.itemRates = rates;
    o.focus = col;
    const int top5 = StringGrid5->topRow();

    openEntry(o);

    // The clicked line as it stands now (the register may have rewritten and
    // re-sorted the lines): found by its input number, else by its row.
    int k0 = lineRow;
    const QString input = before.value(line::InputNo);
    if (model::cellAt(doc.lines(), line::InputNo, k0) != input && !txt::isBlank(input))
        for (int k = 1; k <= st1count; ++k)
            if (model::cellAt(doc.lines(), line::InputNo, k) == input) {
                k0 = k;
                break;
            }
    const QStringList clicked = model::rowAt(doc.lines(), k0, line::ColumnCount);

    // A lump-sum line passes its price and rates to no other line.
    const bool passes = !views::isLumpSum(clicked);
    const bool priceMode = passes && (col == line::Unit || col == line::Price);
    const bool rateMode = passes && (whole ? col >= line::Kind : col >= line::LabourFactor) && col <= line::SubmRate;
    if (priceMode || rateMode) {
        const QString key = priceMode ? views::priceKey(clicked) : views::rateKey(clicked);
        std::vector<int> targets;
        for (int k = 1; k <= st1count; ++k) {
            const QStringList l = model::rowAt(doc.lines(), k, line::ColumnCount);
            if (views::isLumpSum(l)) continue;
            if ((priceMode ? views::priceKey(l) : views::rateKey(l)) == key) targets.push_back(k);
        }
        est::Change change;
        est::After after;
        after.recalc = est::Recalc::EachCell;
        after.refresh = est::Refresh::None;
        for (int k : targets) {
            change.line(line::Price, k, clicked.value(line::Price));
            if (!rateMode) continue;
            for (int c = line::LabourFactor; c <= line::SubmRate; ++c) {
                const QString v = clicked.value(c);
                if (v == QStringLiteral(" ")) continue;
                if (!whole && v.isEmpty()) continue;
                change.line(c, k, v);
            }
        }
        applyChange(change, after);
    }

    if (!whole) {
        Button11Click();
        StringGrid5->setTopRow(top5);
    }
}

// ---------------------------------------------------------------------------
// Painting

void TForm1::StringGrid1DrawCell(int col, int row, ui::CellState, ui::CellLook &look) {
    const bool inputOrder = buttonsw == 1 && wholeLabel == LineOrder::Input;
    const views::Look k = views::cellLook(col, row, look.text, inputOrder);
    look.text = k.text;
    look.align = k.align;
    if (k.color >= 0) look.foreground = QColor(QRgb(k.color));
}

void TForm1::StringGrid5DrawCell(int col, int row, ui::CellState, ui::CellLook &look) {
    const views::Look k = views::cellLook(col, row, look.text, false);
    look.text = k.text;
    look.align = k.align;
    if (k.color >= 0) look.foreground = QColor(QRgb(k.color));
}
