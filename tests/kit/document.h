#pragma once
// The open estimate's counts and sheet figures set for a test, each written
// as a change through the main window (TForm1::writeDocument) as a handler
// writes one, nothing following it. The settings go through
// TForm1::writeSettings.
//
//   kit::lineCount(f, 3);
//   kit::itemCount(f, 2);
//   kit::editSheet(f, [](est::Sheet &s) { s.summaryEnd = 12; });
//   kit::setUnsaved(f, true);
//   f.writeSettings({{est::SettingField::Curitu, 1.5}});

#include "app/forms.h"
#include "model/change.h"
#include "model/document.h"

#include <memory>
#include <utility>

namespace kit {

// The count of the estimate's lines (st1count).
inline void lineCount(TForm1 &f, int n) {
    est::Change c;
    c.lineCount = n;
    f.writeDocument(c);
}

// The count of the work items (tree_count).
inline void itemCount(TForm1 &f, int n) {
    est::Change c;
    c.itemCount = n;
    f.writeDocument(c);
}

// The estimate sheet as it stands with `edit` applied to it (its ends, its
// totals, its failed mark ...), written whole.
template <class Edit>
void editSheet(TForm1 &f, Edit edit) {
    auto s = std::make_shared<est::Sheet>(f.doc.sheet());
    edit(*s);
    est::Change c;
    c.sheet = std::move(s);
    f.writeDocument(c);
    f.StringGrid6->rowsChanged();
}

// The unsaved mark (kidou): set as a change that marks the estimate sets it,
// cleared as a save clears it.
inline void setUnsaved(TForm1 &f, bool unsaved) {
    if (!unsaved) {
        f.session.saved();
        return;
    }
    est::Change c;
    c.marksUnsaved = true;
    f.session.apply(c);
}

} // namespace kit
