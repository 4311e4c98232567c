// The hidden maintenance operations of the work-item hierarchy. Each keeps
// StringGrid7, the tree and the lines' links to their items in step; the
// editing, the registration screen and the estimate load run them in fixed
// sequences by clicking their buttons.

#include "app/forms.h"
#include "model/change.h"
#include "model/workitems.h"

using namespace workitems;

namespace {

// A pass over the hierarchy or the lines' links to it writes no figure,
// marks nothing and refreshes no view.
void writePass(TForm1 &f, est::Change c) {
    c.writesFigures = false;
    f.applyChange(c, est::After::nothing());
}

// The same for a pass that may stop on a damaged level: what it computed
// before it stands written, then the error goes on.
template <typename Pass>
void writePassOrStop(TForm1 &f, Pass pass) {
    est::Change c;
    try {
        pass(c);
    } catch (...) {
        writePass(f, std::move(c));
        throw;
    }
    writePass(f, std::move(c));
}

} // namespace

// Numbering: positions and numbered names of every row.
void TForm1::Button50Click() {
    writePassOrStop(*this, [this](est::Change &c) { numberItems(doc.items(), int(doc.items().size()), c, &koumoku); });
}

// Name recording: the numbered names before the next renumbering.
void TForm1::Button133Click() { writePass(*this, recordNames(doc.items(), tree_count, koumoku)); }

// Line item names by code, then the current item label.
void TForm1::Button76Click() {
    writePass(*this, namesByCode(doc.lines(), st1count, doc.items(), tree_count));
    // The first item whose old name the label shows gives the new name; the
    // search stops there, so a label never hops on to a second item.
    const QString label = relabel(itemLabelText(), doc.items(), tree_count, koumoku);
    if (label != itemLabelText()) showItemLabel(label);
}

// Codes 1 .. tree_count in row order, then every line's code from its item name.
void TForm1::Button120Click() {
    writePass(*this, renumberCodes(doc.items(), tree_count));
    writePass(*this, codesByName(doc.lines(), int(doc.lines().size()), doc.items(), tree_count));
}

// Line item rows by name.
void TForm1::Button111Click() { writePass(*this, rowsByName(doc.lines(), st1count, doc.items(), int(doc.items().size()))); }

// Tree rebuild: one node per item in row order, depth = level - 1.
void TForm1::Button128Click() {
    TreeView1->clear();
    ui::TreeNode *p[3] = {nullptr, nullptr, nullptr};
    const auto &items = doc.items();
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
    const auto &items = doc.items();
    const auto nodes = TreeView1->allNodes();
    for (int r = 1; r <= tree_count && r <= int(nodes.size()); ++r)
        nodes[size_t(r - 1)]->setText(cellAt(items, WorkItem::Name, r));
}

// Final hierarchy check.
void TForm1::Button115Click() {
    Button133Click();
    writePassOrStop(*this, [this](est::Change &c) { levelPass(doc.items(), int(doc.items().size()), c); });
    Button128Click();
    Button50Click();
    Button76Click();
    Button130Click();
}
