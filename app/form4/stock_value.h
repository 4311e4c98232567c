#pragma once
// What the stock form (TForm4) reads of the open estimate and of the window
// that opened it, and what its register hands back.

#include "model/change.h"
#include "model/document.h"

#include <QString>
#include <functional>
#include <optional>

namespace stock {

struct Opening {
    const est::Document *doc = nullptr;
    QString item;        // the current work item's numbered name
    int itemRow = 0;     // its row
    QString itemCaption; // the work item as the main window names it
    // The views the register rebuilds: the per-item view, the sheet.
    bool itemViewShown = false;
    bool sheetShown = false;
    // Puts the open estimate's lines in code order (what "入力中材料呼出"
    // takes them in).
    std::function<void()> codeOrder;
    // The opener's check of a change's figures; true refuses it (and has
    // told the user why). The form stays open on a refusal.
    std::function<bool(const est::Change &)> refuses;
};

// What the register hands back: the change and what the window does after it.
struct Registration {
    est::Change change;
    est::After after;
};

} // namespace stock
