#pragma once
// The register of the line entry form ("登録") as rules: what it writes into
// the open estimate, returned as an est::Change for TForm1::applyChange. The
// form's handler reads its fields into an Entry, runs the checks and hands
// the change over; the rules touch no control.

#include "model/line.h"
#include "model/change.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace reg {

using Rows = std::vector<QStringList>;

// ---- rates mode -------------------------------------------------------------------
// The cost rows whose per-item rates the form edits, in this order: painting,
// ceiling opening, labour, consumables.
enum class RateRow { Painting, Ceiling, Labour, Consumables };
// The cost row named `name` (the labour row goes by `labourName`), or nothing.
std::optional<RateRow> rateRow(const QString &name, const QString &labourName);
// WorkItem columns of its compression and submission rate.
int compressionColumn(RateRow r);
int submissionColumn(RateRow r);
// Writes the two rates of cost row `r` into the work items `rows` (nothing
// without a cost row). The estimate is not marked unsaved; the shown view is
// refreshed (see `Estimate`) and then every line is repriced.
struct RatesWritten {
    est::Change change;
    est::After after; // what the window does after the change
};
RatesWritten rates(std::optional<RateRow> r, const QString &compression, const QString &submission,
                   const std::vector<int> &rows, bool itemViewShown, bool sheetShown);

// ---- line modes ---------------------------------------------------------------------
// The form's fields by line column: C .. Serial, Name, Spec1, Spec2, Qty,
// Unit, Price, ConstClass, Kind, LabourFactor and the rates SupplyRate ..
// SubmRate; the rest unused.
struct Entry {
    QStringList form = QStringList(line::ColumnCount);
    QString item;    // numbered work-item name (Edit22)
    QString inputNo; // Edit30; "0": the line's number
    QString itemRow; // Edit34
    bool insert = false;
    int editRow = 0;   // the edited line (no insert)
    bool edit = false; // a line edited in place is never merged
};

// What the register reads of the main window.
struct Estimate {
    const Rows *lines = nullptr; // StringGrid1 rows
    int count = 0;               // st1count
    int gridRows = 0;            // StringGrid1 row count
    const Rows *items = nullptr; // StringGrid7 rows
    int treeCount = 0;
    int nodrow = 0;
    bool decimals = false;   // quantities kept with decimals (CheckBox7)
    bool sheetShown = false; // the quantity typed is the corrected quantity
    // The per-item view is refreshed through the whole view while shown,
    // otherwise the sheet is rebuilt while shown.
    bool itemViewShown = false;
};

// A line that is neither an annotation, an edit nor earthwork merges into a
// like line of its work item and passes its unit, price and rates on.
bool mayMerge(const Entry &e);
// The first line of rows 1..count of the entry's work item that is like the
// entry (line::likeLines), when the entry may merge.
std::optional<int> likeLineOfItem(const Entry &e, const Estimate &m);

struct Registered {
    est::Change change;
    est::After after; // what the window does after the change
    int target = 0;   // the row written
};

// The writes of the register (the entry checked before): like lines of other
// work items take the unit, price and rates unless the unit is "式" or they
// are labour; the target row (the like line of the same item, whose quantity
// adds up, else the edited row or a new row after the last line) takes the
// whole entry; the item's serial counter is rewritten (and advanced for a new
// line) unless the serial is "0000". With the sheet shown the quantity is
// the corrected one and is divided by the supply rate. An insert that ends
// above row 2 gives the line grid one more row. Marks the estimate unsaved,
// enables save for row 1, reprices after the views are refreshed. Throws
// txt::ConvertError on a counter or a merged quantity that is no number.
Registered lines(const Entry &e, const Estimate &m);

} // namespace reg
