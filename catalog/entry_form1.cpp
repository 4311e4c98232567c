// The main window's side of the line entry form: it opens the form on a
// line, gives it what it reads of the open estimate while it is up, and
// applies the change the form's register hands back.

#include "app/forms.h"
#include "model/line.h"
#include "model/change.h"

#include <optional>

int TForm1::openEntry(const entry::Opening &o) {
    Form2->open(o);
    return runEntry();
}

int TForm1::runEntry() {
    entry::Context c;
    c.doc = &doc;
    c.itemRow = nodrow;
    c.gridRows = int(doc.lines().size());
    c.sheetShown = StringGrid6->visible();
    c.itemViewShown = StringGrid5->visible();
    c.firstMaterial = StringGrid3->cell(4, 1);
    c.refuses = [this](const est::Change &change) { return refusesFigures(change); };
    Form2->setContext(std::move(c));
    const int result = Form2->showModal();
    if (std::optional<entry::Entered> e = Form2->takeEntered()) {
        // An insert below row 2 gives the per-item view one more row.
        if (e->inserted && e->target > 2) StringGrid5->setRowCount(StringGrid5->rowCount() + 1);
        applyChange(e->change, e->after, true);
    }
    Form2->endShowing();
    return result;
}
