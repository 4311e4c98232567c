// The two line views of the main window: the whole view (StringGrid1, every
// line, in code or input order) and the per-item view (StringGrid5, the lines
// of the current work item), with sorting, deletion, moves, scrolling, the
// code columns and the copy to the clipboard.

#include "app/forms.h"
#include "model/change.h"
#include "workspace/views.h"
#include "model/workitems.h"

#include "platform/services.h"
#include "platform/numbers.h"

#include <cmath>

namespace {

// Caption of Button54 while the code columns are hidden; the caption names what the next click
// does, not the present state.
const QString kCodeOpen = QStringLiteral("CODE　OPEN");
const QString kCodeClose = QStringLiteral("CODE  CLOSE");

// Blue and red on Panel8 tell the whole view from the per-item view; pale green on Panel21 stands
// for input order and white for code order.
const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kWhite(255, 255, 255), kPaleGreen(228, 254, 226);

// Cells from..to of lines a and b exchanged: a move of a line that writes
// no figure, marks nothing and refreshes no view.
est::Change swappedCells(const model::Rows &lines, int a, int b, int from, int to) {
    // Both values are read from `lines`, which the change does not touch while it is being built,
    // so no temporary is needed. Columns outside from..to stay with their row, which is how the
    // callers choose what travels with a line.
    est::Change c;
    for (int col = from; col <= to; ++col) {
        c.line(col, a, model::cellAt(lines, col, b));
        c.line(col, b, model::cellAt(lines, col, a));
    }
    c.writesFigures = false;
    return c;
}

} // namespace

// ---------------------------------------------------------------------------
// Whole view

void TForm1::Button12Click() {
    // StringGrid6 can stay visible beside the whole view, which is why the scroll handlers below
    // test each grid instead of assuming that one is shown.
    if (!sheetKeptShown) StringGrid6->hide();
    StringGrid5->hide();
    StringGrid1->show();

    Panel8->setColor(kBlue);
    showScrollKeys(true);
    Button89->setEnabled(false);
    Button89->setFontSize(12);
    Button89->setCaption(QStringLiteral("Stock"));
    Panel24->show();
    Button94->setEnabled(false);
    Panel18->hide();
    Panel32->hide();

    // 1 stands for the whole view and 0 for the per-item view. Deletion, the moves and the copy
    // choose their grid and their row variables by it, so it has to change together with the
    // visible grid.
    buttonsw = 1;
    // Code order comes first even when input order is wanted: the input-order sort is stable, so
    // lines that share an input number end up in code order among themselves.
    Button47Click();
    StringGrid1->setCurrent(line::No, 1);
    StringGrid1->setCol(line::Serial);

    Button11->setEnabled(true);
    Button16->setEnabled(true);
    Panel80->show();
    offerBasisList(true);

    recalculate();

    // Each click shows the order on offer and then offers the other one. A caller that needs input
    // order therefore offers Input just before calling this, and a second call straight after it
    // shows code order.
    if (wholeNext == WholeNext::Input) {
        offerWholeView(WholeNext::Code);
        showWholeLabel(LineOrder::Input);
        Button141Click();
        Button48Click();
        Button127Click();
        Panel21->setColor(kPaleGreen);
    } else {
        // "全体表示" or "コード順"
        offerWholeView(WholeNext::Input);
        showWholeLabel(LineOrder::Code);
        // The lines were put in code order above and the recalculation
        // touches no key column: only a clean-up that removed lines needs
        // the sort again (the sort gives the same order for the same lines).
        const int before = st1count;
        Button141Click();
        if (st1count != before) Button47Click();
        Button127Click();
        Panel21->setColor(kWhite);
    }
    Button55->setFocus();
}

// ---------------------------------------------------------------------------
// Per-item view

void TForm1::Button11Click() {
    Panel21->setColor(kWhite);
    Panel8->setColor(kRed);
    showScrollKeys(false);
    Button89->setEnabled(true);
    Button89->setFontSize(12);
    Button89->setCaption(QStringLiteral("Stock"));
    Button94->setEnabled(false);
    Panel18->hide();
    Panel24->hide();
    Panel32->show();
    StringGrid6->hide();
    StringGrid1->hide();
    StringGrid5->show();
    Panel80->show();
    buttonsw = 0;

    // Input order is set before the lines are picked, so the per-item view lists them by input
    // number, and the renumbering makes those numbers unique for the link made at the end.
    Button48Click();
    offerBasisList(true);
    showItemLabel(koumokumei);

    // Row 0 holds the titles and is kept. The old rows must be emptied because only the first k
    // are written again below.
    auto &dst = StringGrid5->ownRows();
    for (int r = 1; r < int(dst.size()); ++r)
        for (auto &c : dst[r]) c.clear();

    // Only the lines (rows 1..st1count) are copied.
    const QString item = itemLabelText();
    std::vector<QStringList> picked;
    const auto &src = doc.lines();
    for (int r = 1; r <= st1count && r < int(src.size()); ++r)
        if (src[r].value(line::Item) == item) picked.push_back(src[r]);
    const int k = int(picked.size());
    // Room for the title row, the k lines and one spare row, but never below 35 rows: k = 10 gives
    // 35, k = 40 gives 42.
    StringGrid5->setRowCount(std::max(k + 2, 35));
    for (int i = 0; i < k; ++i) StringGrid5->setRowCells(i + 1, picked[i]);

    // The item's line count; nothing is written when no work item is current.
    if (!item.isEmpty()) {
        // The row remembered with the label is tried first, so that of two work items with the
        // same name the labelled one gets the count. Next comes the first row with that name, and
        // last the remembered row even though its name differs.
        int itemRow = 0;
        const int tagRow = labelItemRow;
        if (tagRow >= 1 && model::cellAt(doc.items(), WorkItem::Name, tagRow) == item) itemRow = tagRow;
        for (int r = 1; itemRow == 0 && r < int(doc.items().size()); ++r)
            if (model::cellAt(doc.items(), WorkItem::Name, r) == item) itemRow = r;
        if (itemRow == 0 && tagRow >= 1 && tagRow < int(doc.items().size())) itemRow = tagRow;
        if (itemRow >= 1) {
            est::Change count;
            // A work item without lines gets an empty cell, not "0".
            count.item(WorkItem::LineCount, itemRow, k > 0 ? QString::number(k) : QString());
            count.writesFigures = false;
            applyChange(count, est::After::nothing());
        }
    }

    StringGrid5->setRow(1);
    // Whole is not Input, so the next Button12Click takes its other branch and opens the whole
    // view in code order.
    offerWholeView(WholeNext::Whole);
    Button11->setEnabled(false);
    Button16->setEnabled(true);

    // This puts the document back in code order while StringGrid5 keeps its copies in input order;
    // from here on the row numbers of the two differ.
    Button47Click();

    // Column 0 links each copied line to its row in StringGrid1: after the
    // input-order sort above, input numbers are unique, so the link is set
    // from them whatever the earlier numbering.
    QHash<QString, int> rowOfInput;
    // Built only after the sort above, because that sort has moved the lines to other rows.
    for (int r = 1; r <= st1count && r < int(src.size()); ++r) rowOfInput.insert(src[r].value(line::InputNo), r);
    for (int i = 1; i <= k; ++i) {
        // 0 means that no line has this input number; column 0 then keeps the value it was copied
        // with.
        const int r = rowOfInput.value(StringGrid5->cell(line::InputNo, i), 0);
        if (r > 0) StringGrid5->setCell(line::No, i, QString::number(r));
    }
}

// ---------------------------------------------------------------------------
// Sorts, clean-up, deletion, count

// A sort moves and renumbers lines: it writes no figure, marks nothing and
// refreshes no view.
void TForm1::Button47Click() {
    // The memory is created at the first sort and kept in the form, so later sorts of unwritten
    // lines need not read their keys again.
    if (!codeOrderMemory) codeOrderMemory = std::make_shared<views::CodeOrderMemory>();
    est::Change sorted = views::codeOrder(doc, st1count, *codeOrderMemory);
    sorted.writesFigures = false;
    // The memory may only describe an order that was really written. If the change was not applied
    // it is dropped, and the next sort reads every line.
    if (applyChange(sorted, est::After::nothing())) codeOrderMemory->keep(doc, st1count);
    else codeOrderMemory->clear();
}

void TForm1::Button48Click() {
    // Gaps and duplicates in the input numbers vanish here: 3, 3, 5 become 1, 2, 3, so afterwards
    // a line's input number equals its row. A value that is no number throws out of the sort
    // before anything is applied.
    est::Change sorted = views::inputOrder(doc.lines(), st1count);
    sorted.writesFigures = false;
    applyChange(sorted, est::After::nothing());
}

void TForm1::Button141Click() {
    // The lines go in one change: each deletion on its own would move every
    // line below it.
    const std::vector<int> rows = views::linesWithoutItem(doc.lines(), st1count);
    if (rows.empty()) return;
    const est::Change deletion = est::lineDeletions(rows, st1count, int(doc.lines().size()));
    applyChange(deletion, est::lineDeletionAfter(deletion));
}

void TForm1::Button143Click() { viewsDeleteLine(uy1); }

void TForm1::viewsDeleteLine(int row) {
    // Row 0 is how the two row searches below report that there is no such line, so it has to be
    // ignored here, as are rows past the last line.
    if (row < 1 || row > st1count) return;
    const est::Change deletion = est::lineDeletion(row, st1count, int(doc.lines().size()));
    applyChange(deletion, est::lineDeletionAfter(deletion));
}

void TForm1::Button127Click() {
    est::Change count = views::countLines(doc.lines());
    // countLines supplies the line count in its change. 12 lines give 31 grid rows, 40 lines give
    // 42.
    count.lineGridRows = views::wholeViewRows(*count.lineCount);
    if (!doc.lines().empty() && doc.lines()[0].size() > line::No) {
        QStringList titles = doc.lines()[0];
        titles[line::No] = QStringLiteral("No.");
        count.lineTitles = std::move(titles);
    }
    count.writesFigures = false;
    applyChange(count, est::After::nothing());
    // Comes after the change, since the label shows st1count.
    showLineCount();
}

void TForm1::showLineCount() {
    lineCountShown = true;
    Label164->setCaption(QStringLiteral("Number of lines:") + QString::number(st1count));
}

// Finds the document row of a line in the per-item view. The link in column 0 counts only if that
// row still has the same input number: with 7 in column 0 and input number 12, row 7 must hold 12,
// otherwise rows 1..st1count are searched for 12. If that fails too, the number from column 0 is
// returned, or 0 when there is none.
int TForm1::viewsLineOfItemRow(int r5) {
    const auto no = txt::parseInt(StringGrid5->cell(line::No, r5).trimmed());
    const QString input = StringGrid5->cell(line::InputNo, r5);
    const int r = no ? int(*no) : 0;
    if (r >= 1 && r <= st1count && model::cellAt(doc.lines(), line::InputNo, r) == input) return r;
    if (!txt::isBlank(input))
        for (int k = 1; k <= st1count; ++k)
            if (model::cellAt(doc.lines(), line::InputNo, k) == input) return k;
    return r;
}

// Finds the line the popup menu was opened on by its contents, since its row number may have
// changed in a sort. Column 0 is left out of the comparison because sorts renumber it. Of
// identical lines the first is returned; 0 means none.
int TForm1::viewsPopupLineRow() const {
    const QStringList &want = viewsPopup.line;
    if (want.isEmpty()) return 0;
    const auto &rows = doc.lines();
    auto same = [&](const QStringList &l) {
        for (int c = 1; c < line::ColumnCount; ++c) {
            QString a = l.value(c), b = want.value(c);
            if (c == line::Unit) { // the sort takes a leading blank off the unit
                if (a.startsWith(' ')) a.remove(0, 1);
                if (b.startsWith(' ')) b.remove(0, 1);
            }
            if (a != b) return false;
        }
        return true;
    };
    for (int r = 1; r <= st1count && r < int(rows.size()); ++r)
        if (same(rows[r])) return r;
    return 0;
}

void TForm1::N3Click() {
    if (buttonsw == 0) {
        // Rows without a number in column 0 are the blank ones below the lines.
        if (!views::holdsNumber(StringGrid5->cell(line::No, uy5))) return;
        viewsDeleteLine(viewsLineOfItemRow(uy5));
        // The copies and their row links are out of date after a deletion, so the per-item view is
        // built anew.
        Button11Click();
        return;
    }
    int row = uy1;
    if (viewsPopup.valid) row = viewsPopupLineRow();
    // The remembered line serves one command only; the next one must not act on it.
    viewsPopup = {};
    viewsDeleteLine(row);
}

// ---------------------------------------------------------------------------
// Moves in input order

void TForm1::Button151Click() {
    if (buttonsw != 0) {
        if (ny1 <= 1) {
            ui::svc().beep();
            return;
        }
        // "Up" means one place earlier in input order, so the whole view is brought into that
        // order before the neighbour is taken.
        offerWholeView(WholeNext::Input);
        Button12Click();
        const int top = StringGrid1->topRow();
        // The exchange starts at the work item column, so the numbers in column 0 stay with their
        // rows.
        if (uy1 > 1 && uy1 <= st1count) applyChange(swappedCells(doc.lines(), uy1 - 1, uy1, line::Item, line::ItemRow), est::After::nothing());
        StringGrid1->setCurrent(ux1, uy1 - 1);
        StringGrid1->setTopRow(top);
        return;
    }
    if (!views::holdsNumber(StringGrid5->cell(line::InputNo, uy5))) return;
    if (ny5 <= 1) {
        ui::svc().beep();
        return;
    }
    // With the document in input order, the line with input number a stands in row a, so the
    // numbers read from StringGrid5 below serve directly as document rows.
    offerWholeView(WholeNext::Input);
    Button12Click();
    const int top5 = StringGrid5->topRow();
    const int a = StringGrid5->cell(line::InputNo, uy5).trimmed().toInt();
    if (uy5 > 1 && views::holdsNumber(StringGrid5->cell(line::InputNo, uy5 - 1))) {
        // The line above in this view need not be the row above in the document. With a = 9 and b
        // = 5, rows 9 and 5 are exchanged and the lines of other work items in rows 6..8 stay
        // where they are.
        const int b = StringGrid5->cell(line::InputNo, uy5 - 1).trimmed().toInt();
        if (a > 1 && a <= st1count && b >= 1 && b <= st1count) applyChange(swappedCells(doc.lines(), a, b, line::No, line::ItemRow), est::After::nothing());
    }
    // Back to the per-item view (the whole view shows code order now).
    Button12Click();
    // Sorts by input number again and copies the lines afresh, which is what makes the move
    // visible here.
    Button11Click();
    StringGrid5->setCurrent(ux5, uy5 - 1);
    StringGrid5->setTopRow(top5);
}

void TForm1::N23Click() { Button151Click(); }

void TForm1::Button152Click() {
    if (buttonsw != 0) {
        offerWholeView(WholeNext::Input);
        Button12Click();
        const int top = StringGrid1->topRow();
        // The last line has no neighbour below and stays where it is.
        if (uy1 >= 1 && uy1 < st1count) applyChange(swappedCells(doc.lines(), uy1, uy1 + 1, line::Item, line::ItemRow), est::After::nothing());
        StringGrid1->setCurrent(ux1, uy1 + 1);
        StringGrid1->setTopRow(top);
        return;
    }
    if (!views::holdsNumber(StringGrid5->cell(line::InputNo, uy5))) return;
    // The sort alone is enough to make input numbers equal document rows; the view is switched
    // only after the exchange.
    Button48Click();
    const int top5 = StringGrid5->topRow();
    const int a = StringGrid5->cell(line::InputNo, uy5).trimmed().toInt();
    // Below the item's last line there is no input number, so nothing is exchanged.
    if (views::holdsNumber(StringGrid5->cell(line::InputNo, uy5 + 1))) {
        const int b = StringGrid5->cell(line::InputNo, uy5 + 1).trimmed().toInt();
        if (a >= 1 && a < st1count && b >= 1 && b <= st1count) applyChange(swappedCells(doc.lines(), a, b, line::No, line::ItemRow), est::After::nothing());
    }
    Button12Click();
    Button11Click();
    StringGrid5->setCurrent(ux5, uy5 + 1);
    StringGrid5->setTopRow(top5);
}

void TForm1::N22Click() { Button152Click(); }

// Marks the line that Button121Click will move.
void TForm1::N37Click() { olduy5 = uy5; }

void TForm1::Button121Click() {
    const int s = olduy5, t = uy5;
    if (s < 1 || t < 1) return; // no mark, or a click outside the lines
    // The steps move the marked line; the first-line refusal of a move up
    // concerns that line, not the row chosen.
    const int16_t press = ny5;
    // Both directions put the marked line in front of the chosen one. From row 5 to row 2 takes
    // three steps up and ends in row 2.
    if (t < s) {
        uy5 = int16_t(s);
        for (int i = 0; i < s - t; ++i) {
            ny5 = uy5;
            Button151Click();
            --uy5;
        }
    } else if (t > s) {
        uy5 = int16_t(s);
        // One step fewer than the distance: from row 2 to row 5 takes two steps and ends in row 4,
        // just before the line chosen.
        for (int i = 0; i < t - s - 1; ++i) {
            Button152Click();
            ++uy5;
        }
    }
    ny5 = press;
    uy5 = int16_t(t);
}

void TForm1::N31Click() {
    offerWholeView(WholeNext::Input);
    Button12Click();
}

// ---------------------------------------------------------------------------
// Scrolling

void TForm1::viewsApplyPly6() {
    for (ui::StringGrid *g : {StringGrid1, StringGrid5, StringGrid6}) {
        if (!g->visible()) continue;
        // The limit is written back to ply6, so further clicks do not pile up beyond the end: with
        // 31 rows, 46 becomes 30.
        if (ply6 > g->rowCount() - 1) ply6 = g->rowCount() - 1;
        g->setTopRow(ply6);
    }
}

void TForm1::Button52Click() {
    // Row 0 is the title row, so 1 is the lowest top row.
    ply6 = std::max(1, ply6 - 5);
    viewsApplyPly6();
}
void TForm1::Button58Click() {
    ply6 += 5;
    viewsApplyPly6();
}
void TForm1::Button59Click() {
    ply6 += 1;
    viewsApplyPly6();
}

void TForm1::Button56Click() {
    for (ui::StringGrid *g : {StringGrid1, StringGrid5, StringGrid6})
        if (g->visible()) g->setTopRow(1);
}
void TForm1::Button113Click() { Button56Click(); }
void TForm1::N4Click() { Button56Click(); }

void TForm1::Button57Click() {
    ply6 += 30;
    if (!StringGrid6->visible()) {
        if (StringGrid1->visible()) {
            // Leaves the last lines in sight with ten rows between the top row and the last line:
            // 100 lines put row 90 on top.
            StringGrid1->setTopRow(st1count - 10);
            // Read back from the grid, so that the next scroll step starts from the row really on
            // top.
            ply6 = StringGrid1->topRow();
        }
        if (StringGrid5->visible()) {
            const int page = int(std::nearbyint(double(StringGrid5->height()) / StringGrid5->defaultRowHeight()));
            // `page` is the number of default-height rows that fit in the grid. With 50 rows and a
            // page of 20 the top row is 33, which leaves a few empty rows in view at the bottom.
            StringGrid5->setTopRow(StringGrid5->rowCount() - page + 3);
        }
    } else {
        StringGrid6->setTopRow(sheetBottomRow);
    }
}
void TForm1::Button114Click() { Button57Click(); }
void TForm1::N5Click() { Button57Click(); }

// ---------------------------------------------------------------------------
// Code columns, compressed amounts, calculator

void TForm1::Button54Click() {
    if (!codeColumnsShown) {
        // Entry i belongs to column i + 1 in StringGrid1 and StringGrid5 but to column i in
        // StringGrid6, so columns 2..6 get the same widths in all three. Column 1, the work item,
        // is opened only in the whole view; in the per-item view it would repeat one name.
        const int w1[] = {200, 30, 24, 24, 24, 40};
        const int w5[] = {0, 30, 24, 24, 24, 40};
        const int w6[] = {0, 0, 30, 24, 24, 24, 40};
        for (int i = 0; i < 6; ++i) {
            StringGrid1->setColWidth(i + 1, w1[i]);
            StringGrid5->setColWidth(i + 1, w5[i]);
        }
        for (int i = 0; i < 7; ++i) StringGrid6->setColWidth(i, w6[i]);
        codeColumnsShown = true;
        Button54->setCaption(kCodeClose);
    } else {
        // A width of 0 hides a column; its cells keep their contents.
        for (int c = 1; c <= 6; ++c) {
            StringGrid1->setColWidth(c, 0);
            StringGrid5->setColWidth(c, 0);
        }
        for (int c = 0; c <= 6; ++c) StringGrid6->setColWidth(c, 0);
        codeColumnsShown = false;
        Button54->setCaption(kCodeOpen);
    }
}

void TForm1::N1Click() {
    // Button54Click toggles, so the test makes this command open the columns and never close them.
    if (!codeColumnsShown) Button54Click();
}

void TForm1::N2Click() {
    if (codeColumnsShown) Button54Click();
}

void TForm1::Button53Click() {
    RadioButton5->setChecked(true);
    Button55->setFocus();
}

void TForm1::Button55Click() { dentakukun->show(); }

// ---------------------------------------------------------------------------
// Copy to the clipboard

void TForm1::N12Click() {
    QString text;
    if (buttonsw == 0) {
        // Taken from the grid and not from the document, since the range is counted in rows of the
        // per-item view.
        text = views::rangeText(StringGrid5->rows(), nx5, ny5, ux5b, uy5b);
    } else if (viewsPopup.valid) {
        text = viewsPopup.copyText; // the range as shown when the menu opened
    } else {
        text = views::rangeText(doc.lines(), nx1, ny1, ux1b, uy1b);
    }
    viewsPopup = {};
    ui::svc().clipboardClear();
    ui::svc().clipboardSetText(text);
}
