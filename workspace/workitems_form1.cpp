// The hidden maintenance operations of the work-item hierarchy. Each keeps
// StringGrid7, the tree and the lines' links to their items in step; the
// editing, the registration screen and the estimate load run them in fixed
// sequences by clicking their buttons.

#include "app/forms.h"
#include "model/workitems.h"

using namespace workitems;

// Numbering: positions and numbered names of every row.
void TForm1::Button50Click() {
    numberItems(StringGrid7->rows(), StringGrid7->rowCount(), &koumoku);
    StringGrid7->cellsChanged();
}

// Name recording: the numbered names before the next renumbering.
void TForm1::Button133Click() {
    recordNames(StringGrid7->rows(), tree_count, koumoku);
    StringGrid7->cellsChanged();
}

// Line item names by code, then the current item label.
void TForm1::Button76Click() {
    namesByCode(StringGrid1->rows(), st1count, StringGrid7->rows(), tree_count);
    StringGrid1->cellsChanged();
    // The first item whose old name the label shows gives the new name; the
    // search stops there, so a label never hops on to a second item.
    const QString label = relabel(Label18->caption(), StringGrid7->rows(), tree_count, koumoku);
    if (label != Label18->caption()) showItemLabel(label);
}

// Codes 1 .. tree_count in row order, then every line's code from its item name.
void TForm1::Button120Click() {
    renumberCodes(StringGrid7->rows(), tree_count);
    StringGrid7->cellsChanged();
    codesByName(StringGrid1->rows(), StringGrid1->rowCount(), StringGrid7->rows(), tree_count);
    StringGrid1->cellsChanged();
}

// Line item rows by name.
void TForm1::Button111Click() {
    rowsByName(StringGrid1->rows(), st1count, StringGrid7->rows(), StringGrid7->rowCount());
    StringGrid1->cellsChanged();
}

// Tree rebuild: one node per item in row order, depth = level - 1.
void TForm1::Button128Click() {
    TreeView1->clear();
    ui::TreeNode *p[3] = {nullptr, nullptr, nullptr};
    const auto &items = StringGrid7->rows();
    for (int r = 1; r <= tree_count; ++r) {
        const QString lv = cellAt(items, WorkItem::Level, r);
        const QString text = cellAt(items, WorkItem::PlainName, r);
        auto add = [&](ui::TreeNode *parent) {
            return parent ? TreeView1->addChild(parent, text) : TreeView1->addTop(text);
        };
        if (lv == QLatin1String("1")) {
            p[0] = add(nullptr);
            p[1] = p[2] = nullptr;
        } else if (lv == QLatin1String("2")) {
            p[1] = add(p[0]);
            p[2] = nullptr;
        } else if (lv == QLatin1String("3")) {
            p[2] = add(p[1]);
        } else if (lv == QLatin1String("4")) {
            add(p[2]);
        } else {
            // A row without a level still gets its node, so that node r - 1
            // stays the node of row r.
            add(nullptr);
        }
    }
    TreeView1->fullExpand();
}

// Node texts := numbered names.
void TForm1::Button130Click() {
    const auto &items = StringGrid7->rows();
    const auto nodes = TreeView1->allNodes();
    for (int r = 1; r <= tree_count && r <= int(nodes.size()); ++r)
        nodes[size_t(r - 1)]->setText(cellAt(items, WorkItem::Name, r));
}

// Final hierarchy check.
void TForm1::Button115Click() {
    Button133Click();
    levelPass(StringGrid7->rows(), StringGrid7->rowCount());
    StringGrid7->cellsChanged();
    Button128Click();
    Button50Click();
    Button76Click();
    Button130Click();
}
