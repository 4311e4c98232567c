// Work-item editing: selecting, adding, renaming, deleting and moving items
// in the tree of the registration screen. Every operation ends with the
// consistency sequences of the hierarchy, and the moves and the deletion end
// by bringing the lines' item rows (line column 44) up to date, so that no
// view or recalculation ever reads a stale row.

#include "app/forms.h"
#include "model/change.h"
#include "model/workitems.h"

#include <optional>

using namespace workitems;

namespace {

// The moves and level changes run one another ("▼" runs "→" and "←", "←"
// runs "▲", "▲" runs "→" and "←"). On a damaged hierarchy they could keep
// handing the item back and forth; past this depth a nested move does nothing.
int moveDepth = 0;
constexpr int kMaxMoveDepth = 40;

struct MoveGuard {
    bool ok;
    MoveGuard() : ok(++moveDepth <= kMaxMoveDepth) {}
    ~MoveGuard() { --moveDepth; }
};

// Levels of item row r (an item that exists) and of the row above it.
struct Levels {
    int own;
    int above;
};
std::optional<Levels> levelsWithAbove(const TForm1 &f, int r) {
    if (!holdsItem(r, f.tree_count)) return std::nullopt;
    const auto &items = f.StringGrid7->rows();
    return Levels{levelOf(items, r, 1), levelOf(items, r - 1, 1)};
}

} // namespace

void TForm1::closePickLists() {
    for (bool phrases : {false, true}) {
        if (phrases ? phraseListOpen : clientListOpen) {
            ListBox2->hide();
            setPickListOpen(phrases, false);
        }
    }
}

void TForm1::selectCurrentItemNode(bool focus) {
    if (!TreeView1->showing()) return;
    ui::TreeNode *n = TreeView1->node(nodrow - 1);
    if (!n) return;
    TreeView1->setSelected(n);
    if (focus) TreeView1->setFocus();
}

// ---- selecting ----------------------------------------------------------------

void TForm1::TreeView1Click() {
    ui::TreeNode *sel = TreeView1->selected();
    if (!sel) return;
    const QString text = sel->text();
    int R = 0;
    const auto nodes = TreeView1->allNodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->text() == text) R = int(i) + 1;
    showItemLabel(text);
    labelItemRow = R;
    nodrow = R;
    Edit1->setText(StringGrid7->cell(WorkItem::PlainName, R));
    if (!itemRenameMode && !Edit1->text().isEmpty()) {
        offerItemRename(true);
        Panel83->show();
    }
}

void TForm1::TreeView1MouseUp(ui::MouseButton b, int shift, int x, int y) {
    ListBox2->hide();
    if (!TreeView1->selected()) return;
    if (b == ui::MouseButton::Right) {
        const int sx = x + left() + Panel61->left() + TreeView1->left();
        const int sy = y + top() + Panel61->top() + TreeView1->top() + 20;
        PopupMenu5->popup(sx, sy);
    }
    // A right click on another node leaves the current item current: the
    // popup's "削除" acts on it.
    selectCurrentItemNode();
}

void TForm1::TreeView1DblClick() { Button3Click(); }

// ---- entry field ----------------------------------------------------------------

void TForm1::Edit1KeyPress(QChar &key) {
    if (key != QChar('\r')) return;
    Button5Click();
    ui::svc().beep();
    key = QChar();
}

void TForm1::Edit1DblClick() { Edit1->setText(QString()); }

void TForm1::Button49Click() {
    Edit1->setText(QString());
    Edit1->setFocus();
}

// ---- add and rename --------------------------------------------------------------

void TForm1::Button5Click() {
    const QString text = Edit1->text();
    if (!itemRenameMode) {
        if (text.isEmpty()) {
            ui::svc().beep();
            return;
        }
        if (tree_count >= WorkItem::Capacity) {
            ui::svc().beep();
            ui::svc().showMessage(QStringLiteral("工事項目は%1項目までしか登録できません。").arg(WorkItem::Capacity));
            return;
        }
        tree_count += 1;
        if (tree_count >= WorkItem::DesignedRows) StringGrid7->setRowCount(StringGrid7->rowCount() + 1);
        if (StringGrid7->rowCount() < tree_count + 1) StringGrid7->setRowCount(tree_count + 1);
        StringGrid7->setRowCells(tree_count, WorkItem::newItem(text, tree_count));
        Edit1->setText(QString());
        Edit1->setFocus();
        Button133Click();
        Button50Click();
        Button76Click();
        Button128Click();
        Button130Click();
        // The rebuilt tree keeps showing the current item (without taking the
        // focus from the entry field).
        selectCurrentItemNode(false);
        return;
    }
    // Rename mode: the current item takes the new plain name.
    if (text.isEmpty() || !holdsItem(nodrow, tree_count)) {
        ui::svc().beep();
        return;
    }
    auto &items = StringGrid7->rows();
    const int L = levelOf(items, nodrow, 1);
    if (L >= 1 && L <= 4) setCellAt(items, L, nodrow, text);
    setCellAt(items, WorkItem::PlainName, nodrow, text);
    StringGrid7->cellsChanged();
    Button133Click();
    Button50Click();
    Button76Click();
    offerItemRename(false);
    Panel83->hide();
    Button128Click();
    Button130Click();
    selectCurrentItemNode();
}

void TForm1::Button4Click() {
    offerItemRename(false);
    Button5Click();
    closePickLists();
}

void TForm1::Button116Click() {
    Panel83->hide();
    offerItemRename(false);
    Edit1->setText(QString());
    Edit1->setFocus();
}

// ---- delete ------------------------------------------------------------------------

void TForm1::Button6Click() {
    closePickLists();
    if (!holdsItem(nodrow, tree_count)) {
        ui::svc().beep();
        return;
    }
    auto &items = StringGrid7->rows();
    const QString N = cellAt(items, WorkItem::Name, nodrow);
    // The line count is written only when the item's lines were last shown;
    // the lines themselves decide too, so no line goes without the question.
    bool withLines = hasLines(items, nodrow);
    for (int r = 1; r <= st1count && !withLines; ++r) withLines = StringGrid1->cell(ItemLink::ItemName, r) == N;
    if (withLines && ui::svc().messageDlg(QStringLiteral("データーが有りますが削除しますか？"), ui::DlgType::Warning,
                                          {ui::mbYes, ui::mbNo}) != ui::mbYes)
        return;

    const int rows = StringGrid7->rowCount();
    for (int r = nodrow; r <= rows - 2; ++r) StringGrid7->setRowCells(r, StringGrid7->rowCells(r + 1));
    StringGrid7->clearRow(rows - 1);
    tree_count -= 1;
    if (tree_count > 28) StringGrid7->setRowCount(rows - 1);
    // The rows below moved up: the lines' item rows follow before the whole
    // view reprices them.
    Button111Click();

    showWholeView();
    for (int r = StringGrid1->rowCount() - 1; r >= 1; --r) {
        if (StringGrid1->cell(ItemLink::ItemName, r) != N) continue;
        uy1 = int16_t(r);
        Button143Click();
    }

    Button115Click();
    Button120Click();

    const bool first = nodrow == 1;
    if (tree_count > 0) {
        nodrow = first ? 1 : nodrow - 1;
        if (first) {
            offerItemRename(false);
            Panel83->hide();
        }
        showItemLabel(StringGrid7->cell(WorkItem::Name, nodrow));
        labelItemRow = nodrow;
        selectCurrentItemNode();
    } else {
        nodrow = 1;
        labelItemRow = 1;
        showItemLabel(QString());
        offerItemRename(false);
        Panel83->hide();
    }
    Button111Click();
}

void TForm1::N30Click() { Button6Click(); }

// ---- moves ---------------------------------------------------------------------------

// "▼": one row down.
void TForm1::Button7Click() {
    MoveGuard guard;
    if (!guard.ok || nodrow == 0) return;
    const int r = nodrow;
    if (!holdsItem(r + 1, tree_count)) return;
    auto &items = StringGrid7->rows();
    if (levelOf(items, r + 1, 1) < levelOf(items, r, 1)) {
        Button10Click();
        return;
    }
    const bool B = !hasLines(items, r + 1);
    StringGrid7->swapRows(r, r + 1);
    nodrow = r + 1;
    labelItemRow = r + 1;
    if (StringGrid7->cell(WorkItem::LineCount, r + 2) == QLatin1String(" "))
        StringGrid7->setCell(WorkItem::LineCount, r + 2, QString());
    if (B && hasLines(StringGrid7->rows(), r + 2)) {
        const int n = levelOf(StringGrid7->rows(), r + 2, 1);
        for (int i = 0; i < n + 1; ++i) Button9Click();
        Button115Click();
    } else {
        Button115Click();
    }
    selectCurrentItemNode();
    Button111Click();
}

// "▲": one row up.
void TForm1::Button8Click() {
    MoveGuard guard;
    if (!guard.ok || nodrow == 0) return;
    const int r = nodrow;
    if (r == 1) {
        ui::svc().beep();
        return;
    }
    const auto lv = levelsWithAbove(*this, r);
    if (!lv) return;
    const int L = lv->own, above = lv->above;
    if (L != above && cellAt(StringGrid7->rows(), L, r - 1).isEmpty()) {
        if (L < above) {
            for (int i = 0; i < above + 1; ++i) Button9Click();
        } else {
            Button10Click();
        }
        Button111Click();
        return;
    }
    StringGrid7->swapRows(r - 1, r);
    nodrow = r - 1;
    labelItemRow = r - 1;
    Button115Click();
    selectCurrentItemNode();
    Button111Click();
}

// "→": one level deeper.
void TForm1::Button9Click() {
    MoveGuard guard;
    if (!guard.ok || nodrow == 0) return;
    const int r = nodrow;
    if (r <= 1 || StringGrid7->cell(WorkItem::Level, r - 1) == QLatin1String("No.")) {
        ui::svc().beep();
        return;
    }
    const auto lv = levelsWithAbove(*this, r);
    if (!lv) return;
    const int L = lv->own, above = lv->above;
    if (L == above + 1) return;
    auto &items = StringGrid7->rows();
    if (!(hasLines(items, r - 1) && L >= above)) {
        setLevel(items, r, std::min(L + 1, 4));
        StringGrid7->cellsChanged();
    }
    Button115Click();
    selectCurrentItemNode();
    Button111Click();
}

// "←": one level shallower.
void TForm1::Button10Click() {
    MoveGuard guard;
    if (!guard.ok || nodrow == 0) return;
    const int r = nodrow;
    if (!holdsItem(r, tree_count)) return;
    auto &items = StringGrid7->rows();
    const int L = levelOf(items, r, 1);
    int M = 1;
    if (L < 4 && !cellAt(items, L, r).isEmpty() && !cellAt(items, L + 1, r + 1).isEmpty()) {
        M = 0;
        ui::svc().beep();
    }
    if (hasLines(items, r) && !hasLines(items, r + 1)) {
        M = 2;
        if (!holdsItem(r + 1, tree_count)) M = 1;
    }
    for (int i = 0; i < M; ++i) {
        const int x = r + i;
        if (L - 1 > 0) {
            setLevel(StringGrid7->rows(), x, L - 1);
            StringGrid7->cellsChanged();
        }
        const auto &now = StringGrid7->rows();
        if (hasLines(now, r) && hasLines(now, r + 1) && levelOf(now, r, 1) < levelOf(now, r + 1, 1)) Button8Click();
    }
    Button115Click();
    selectCurrentItemNode();
    Button111Click();
}
