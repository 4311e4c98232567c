#pragma once
// One change to the open estimate, as a rule returns it.
//
// A rule that changes the estimate (a line registered from the entry form or
// the stock form, a value typed into the estimate sheet, a rate given to a
// range of lines, a line deleted ...) does not touch the grids or the
// settings panel. It returns an est::Change: the estimate lines to
// delete, the whole rows and cells of the estimate lines and the cells of the
// work items to write, the new line count, the document
// settings to set, and whether the change marks the estimate unsaved; what
// the window does after it (est::After) is handed over with it. One
// function of the main window, TForm1::applyChange (change_form1.cpp),
// hands it to the session (est::Session::change, model/session.h), which
// writes it (through est::apply, model/document.h), tells the window what it
// wrote, and runs what follows every change, in this order:
//   1. the deleted lines go (each as the views' line deletion does: the rows
//      below move up), the lines take their new order, then the whole rows,
//      the line cells, the line count, the line grid's row count and the
//      title row are written; the work items likewise (deleted rows, order,
//      whole rows, cells, count, row count, title row); then the fields of
//      the header, which their controls show; then the settings; then the
//      sheet and its failed mark;
//   2. `kidou` := 1 when `marksUnsaved`; the save button follows the After's
//      `save` (by default it is enabled with the mark);
//   3. the recalculation of every line (recalculate()), as its `recalc` says
//      (by default when line cells or rows were written);
//   4. the views, as its `refresh` says: by default the estimate sheet is rebuilt
//      (rebuildSheet()) while it is shown, otherwise the per-item view is
//      filled again while it is shown (the whole-lines view shows the lines
//      itself). With `recalcLast` the recalculation runs after the views.
// A handler builds the change, hands it over and does nothing of the above
// itself. Header fields and settings are named by their fields
// (model/header.h, model/settings.h), never by a control.
//
// Qt Core only: rules include this header.

#include "model/header.h"
#include "model/settings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace est {

struct Sheet; // model/document.h

// One cell: column and row of its grid, and the new text.
struct CellWrite {
    int col = 0;
    int row = 0;
    QString text;
    bool operator==(const CellWrite &) const = default;
};

// One whole row of a store: every cell of the row is replaced.
struct RowWrite {
    int row = 0;
    QStringList cells;
    bool operator==(const RowWrite &) const = default;
};

// When the lines are repriced after the writes.
enum class Recalc {
    IfLinesChanged, // when line cells or rows were written, lines moved or deleted
    Always,
    Never,
    // Every line cell is written on its own through the keypad's cell step
    // (the cell is handed over in TForm1::keypadCell), which reprices after each
    // write: a value that is not a number stops at that cell, the cells
    // before it keep their values.
    EachCell,
};

// Which views follow the change.
enum class Refresh {
    Shown,  // the sheet rebuilt while shown, else the per-item view refilled while shown
    Chosen, // exactly the ones named in `rebuildItemView` and `rebuildSheet`
    None,
};

// The save button of the main window after the change.
enum class SaveButton {
    WithMark, // enabled when the change marks the estimate unsaved
    Keep,
    Enable,
    Disable,
};

struct Change {
    // Lines deleted, one after the other (rows given from the last one up
    // are deleted together, in one pass over the store).
    std::vector<int> removedLines;
    // A new order of line rows 1..n (n = lineOrder.size()): row i + 1
    // takes the row that stood in row lineOrder[i], a permutation of 1..n.
    // The rows move whole, their cells are not copied.
    std::vector<int> lineOrder;
    std::vector<RowWrite> lineRows;       // whole line rows, in order
    std::vector<CellWrite> lines;         // line cells (line:: columns), in order
    std::optional<int> lineCount;         // the new st1count
    std::optional<int> lineGridRows;      // the row count of the line store after the writes
    std::optional<QStringList> lineTitles; // row 0 of the lines, the titles: every cell replaced
    // Work-item rows deleted, one after the other: the rows below move up a
    // row and the last row of the grid is left empty.
    std::vector<int> removedItems;
    std::vector<int> itemOrder;           // as lineOrder, for the rows of the work items
    std::vector<RowWrite> itemRows;       // whole work-item rows, in order
    std::vector<CellWrite> items;         // work-item cells (WorkItem columns), in order
    std::optional<int> itemCount;         // the new tree_count
    std::optional<int> itemGridRows;      // the row count of the work-item store after the writes
    std::optional<QStringList> itemTitles; // row 0 of the work items, the titles: every cell replaced
    // Cells of the conditions list (conditions:: columns, rows 1..), in
    // order; its row count and title row (row 0) likewise.
    std::vector<CellWrite> conditions;
    std::optional<int> conditionRows;
    std::optional<QStringList> conditionTitles;
    std::vector<SettingWrite> settings;   // in order
    std::vector<HeaderWrite> header;      // fields of the header, in order
    // The estimate sheet written whole (its rows, ends and totals), as the
    // sheet build leaves it (sheet::build); written after the settings. A
    // change handed to apply() whole (an rvalue) gives its sheet over when
    // it alone holds it: the document takes it without a copy.
    std::shared_ptr<Sheet> sheet;
    // The sheet's failed mark (Sheet::failed), set after the sheet is written.
    std::optional<bool> sheetFailed;
    bool marksUnsaved = false;            // sets kidou
    // False when the change writes no figure that a line is priced from or
    // that the sheet totals (an order of lines, a renumbering, the links of
    // lines to their work items): applyChange then checks no figure.
    bool writesFigures = true;

    Change &line(int col, int row, const QString &text) {
        lines.push_back({col, row, text});
        return *this;
    }
    Change &lineRow(int row, const QStringList &cells) {
        lineRows.push_back({row, cells});
        return *this;
    }
    Change &item(int col, int row, const QString &text) {
        items.push_back({col, row, text});
        return *this;
    }
    Change &itemRow(int row, const QStringList &cells) {
        itemRows.push_back({row, cells});
        return *this;
    }
    Change &condition(int col, int row, const QString &text) {
        conditions.push_back({col, row, text});
        return *this;
    }
    // A text field of the header.
    Change &set(HeaderField f, const QString &text) {
        header.push_back({f, text});
        return *this;
    }
    Change &set(SettingField f, double number) {
        settings.push_back({f, number});
        return *this;
    }
    // True when the change writes or deletes estimate lines.
    bool changesLines() const {
        return !removedLines.empty() || !lineOrder.empty() || !lineRows.empty() || !lines.empty() ||
               lineCount.has_value();
    }
    // True when the change writes, moves or deletes work items or sets their count or rows.
    bool changesItems() const {
        return !removedItems.empty() || !itemOrder.empty() || !itemRows.empty() || !items.empty() ||
               itemCount.has_value() || itemGridRows.has_value() || itemTitles.has_value();
    }
    // True when the change writes the conditions list.
    bool changesConditions() const { return !conditions.empty() || conditionRows || conditionTitles; }
    bool empty() const {
        return !changesLines() && !lineGridRows && !lineTitles && !changesItems() && !changesConditions() &&
               settings.empty() && header.empty() && !sheet && !sheetFailed && !marksUnsaved;
    }
};

// What the window does after a change besides writing it, handed over with
// the change (TForm1::applyChange): the save button, the repricing and the
// views. None of it is the document's.
struct After {
    SaveButton save = SaveButton::WithMark;
    Recalc recalc = Recalc::IfLinesChanged;
    Refresh refresh = Refresh::Shown;
    bool rebuildItemView = false; // Refresh::Chosen: the whole view, then the per-item view
    bool rebuildSheet = false;    // Refresh::Chosen: the sheet build
    bool recalcLast = false;      // the recalculation after the views instead of before

    // Nothing follows the change: the save button is kept, no line is
    // repriced and no view refreshed (the caller runs what it needs).
    static After nothing() {
        After a;
        a.save = SaveButton::Keep;
        a.recalc = Recalc::Never;
        a.refresh = Refresh::None;
        return a;
    }
    bool operator==(const After &) const = default;
};

// The cell writes that turn lines 1..count of `before` into `after` (two
// copies of the line rows), row by row.
Change cellChanges(const std::vector<QStringList> &before, const std::vector<QStringList> &after, int count);
// The same for rows first..last of any two copies of a store, appended to `out`.
void appendCellChanges(std::vector<CellWrite> &out, const std::vector<QStringList> &before,
                       const std::vector<QStringList> &after, int first, int last);

// Appends the write of `text` into cell (col, row) of `rows` when the store
// holds that cell and it holds another text: what a write into the store in
// place would change (model::setCellAt).
void appendWrite(std::vector<CellWrite> &out, const std::vector<QStringList> &rows, int col, int row,
                 const QString &text);

// The deletion of line `row` (1..count) from the line views: the rows below
// move up, the grid keeps one empty row after the last line, the estimate is
// marked unsaved. What follows it is lineDeletionAfter's.
Change lineDeletion(int row, int count, int gridRows);
// The deletion of the lines in `rows` (ascending, each 1..count) in one
// change, as their deletions one after the other from the last one up
// would leave the estimate.
Change lineDeletions(const std::vector<int> &rows, int count, int gridRows);
// What follows a deletion of lines: save is disabled when no line is left,
// else kept; nothing is repriced or refreshed (the caller shows the view it
// needs).
After lineDeletionAfter(const Change &deletion);

} // namespace est
