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
    const auto &items = f.doc.items();
    return Levels{levelOf(items, r, 1), levelOf(items, r - 1, 1)};
}

// An edit of the hierarchy writes no figure, marks nothing and refreshes no
// view: the consistency sequences and the views that follow it are the
// handler's.
void writeEdit(TForm1 &f, est::Change c) {
    c.writesFigures = false;
    f.applyChange(c, est::After::nothing());
}

// Item rows a and a + 1 exchanged.
est::Change swappedItems(int a) {
    est::Change c;
    for (int r = 1; r < a; ++r) c.itemOrder.push_back(r);
    c.itemOrder.push_back(a + 1);
    c.itemOrder.push_back(a);
    return c;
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
    Edit1->setText(model::cellAt(doc.items(), WorkItem::PlainName, R));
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
        const int n = tree_count + 1;
        int rows = int(doc.items().size());
        if (n >= WorkItem::DesignedRows) rows += 1;
        est::Change add;
        add.itemRow(n, WorkItem::newItem(text, n));
        add.itemCount = n;
        add.itemGridRows = std::max(rows, n + 1);
        writeEdit(*this, std::move(add));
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
    const int L = levelOf(doc.items(), nodrow, 1);
    est::Change rename;
    if (L >= 1 && L <= 4) est::appendWrite(rename.items, doc.items(), L, nodrow, text);
    est::appendWrite(rename.items, doc.items(), WorkItem::PlainName, nodrow, text);
    writeEdit(*this, std::move(rename));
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
    const auto &items = doc.items();
    const QString N = cellAt(items, WorkItem::Name, nodrow);
    // The line count is written only when the item's lines were last shown;
    // the lines themselves decide too, so no line goes without the question.
    bool withLines = hasLines(items, nodrow);
    for (int r = 1; r <= st1count && !withLines; ++r) withLines = model::cellAt(doc.lines(), ItemLink::ItemName, r) == N;
    if (withLines && ui::svc().messageDlg(QStringLiteral("データーが有りますが削除しますか？"), ui::DlgType::Warning,
                                          {ui::mbYes, ui::mbNo}) != ui::mbYes)
        return;

    est::Change removal;
    removal.removedItems = {nodrow};
    removal.itemCount = tree_count - 1;
    if (*removal.itemCount > 28) removal.itemGridRows = int(doc.items().size()) - 1;
    writeEdit(*this, std::move(removal));
    // The rows below moved up: the lines' item rows follow before the whole
    // view reprices them.
    Button111Click();

    showWholeView();
    for (int r = int(doc.lines().size()) - 1; r >= 1; --r) {
        if (model::cellAt(doc.lines(), ItemLink::ItemName, r) != N) continue;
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
        showItemLabel(model::cellAt(doc.items(), WorkItem::Name, nodrow));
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
    const auto &items = doc.items();
    if (levelOf(items, r + 1, 1) < levelOf(items, r, 1)) {
        Button10Click();
        return;
    }
    const bool B = !hasLines(items, r + 1);
    est::Change down = swappedItems(r);
    if (model::cellAt(doc.items(), WorkItem::LineCount, r + 2) == QLatin1String(" "))
        down.item(WorkItem::LineCount, r + 2, QString());
    writeEdit(*this, std::move(down));
    nodrow = r + 1;
    labelItemRow = r + 1;
    if (B && hasLines(doc.items(), r + 2)) {
        const int n = levelOf(doc.items(), r + 2, 1);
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
    if (L != above && cellAt(doc.items(), L, r - 1).isEmpty()) {
        if (L < above) {
            for (int i = 0; i < above + 1; ++i) Button9Click();
        } else {
            Button10Click();
        }
        Button111Click();
        return;
    }
    writeEdit(*this, swappedItems(r - 1));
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
    if (r <= 1 || model::cellAt(doc.items(), WorkItem::Level, r - 1) == QLatin1String("No.")) {
        ui::svc().beep();
        return;
    }
    const auto lv = levelsWithAbove(*this, r);
    if (!lv) return;
    const int L = lv->own, above = lv->above;
    if (L == above + 1) return;
    if (!(hasLines(doc.items(), r - 1) && L >= above)) writeEdit(*this, levelChange(doc.items(), r, std::min(L + 1, 4)));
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
    const auto &items = doc.items();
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
        if (L - 1 > 0) writeEdit(*this, levelChange(doc.items(), x, L - 1));
        const auto &now = doc.items();
        if (hasLines(now, r) && hasLines(now, r + 1) && levelOf(now, r, 1) < levelOf(now, r + 1, 1)) Button8Click();
    }
    Button115Click();
    selectCurrentItemNode();
    Button111Click();
}
