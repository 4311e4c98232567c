#pragma once
// What the line entry form (TForm2) is opened on, what it reads of the open
// estimate while it is up, and what it hands back when the user registers.
// The form fills its fields from an Opening and builds the change of its
// register from them; the window that opened it applies that change.

#include "model/change.h"
#include "model/document.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace entry {

enum class Mode : int8_t {
    Insert, // a new line after the current item's lines (a material picked)
    Edit,   // the line in the row line::No names, edited in place (never merged)
    Rates,  // the work item's rates of one automatic cost row
};

struct Opening {
    Mode mode = Mode::Insert;
    // The line the form shows, by line column: line::No is its row (a new
    // line: the row after the last line), line::Qty the quantity the form
    // shows (on the estimate sheet the corrected quantity), line::InputNo
    // "0" for a new line. A cell it does not hold shows empty.
    QStringList line;
    // The column the user clicked: the field the form starts in (see
    // TForm2::FormActivate); 35..42 the rate fields of the rates mode.
    int focus = 10;
    // The work item's eight rates, painting to consumables, compression then
    // submission (WorkItem::PaintCompress ..); none: the fields keep theirs.
    std::optional<std::array<QString, 8>> itemRates;
    // A note under the fields (the submitted price of a picked material).
    std::optional<QString> note;
    // Rates mode: the sheet row's cost row name and the work item's row as
    // the sheet shows it; only the pair of rate fields of that row is open.
    QString costRow;
    QString itemRowText;
};

// What the form reads of the estimate and of the window that opened it; the
// opener gives it for each showing.
struct Context {
    const est::Document *doc = nullptr;
    int itemRow = 0;          // the current work item's row
    int gridRows = 0;         // rows of the line grid
    bool sheetShown = false;  // the estimate sheet is up
    bool itemViewShown = false;
    QString firstMaterial;    // the name of the material list's first row
    // The opener's check of a change's figures; true refuses it (and has
    // told the user why). The form stays open on a refusal.
    std::function<bool(const est::Change &)> refuses;
};

// A register: the change it makes and the line row it wrote.
struct Entered {
    est::Change change;
    int target = 0;
    bool inserted = false; // the form was in its insert mode (the line may have merged)
    est::After after;      // what the window does after the change
};

} // namespace entry
