#pragma once
// Rules behind the double-click on the estimate sheet (StringGrid6): what a
// double-clicked cell stands for, and the change to the estimate that the
// value entered there makes. The sheet itself is never edited: a value goes
// back to the work item, the estimate line or the document setting the cell
// came from, as an est::Change that TForm1::applyChange writes (and the sheet
// is rebuilt from it). The handler in sheetedit_form1.cpp opens the entries.

#include "sheet/rows.h"
#include "model/change.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace sheetedit {

using Rows = sheet::Rows;

// A refusal: the message shown after the beep; nothing is written.
struct Refusal {
    QString message;
};

// ---- the summary item rows ---------------------------------------------------

// The quantity entered for work item `row` (keypad text): "0" becomes "1"; an
// empty text (a cancelled keypad) changes nothing; a text that is no number
// is refused.
std::variant<std::monostate, est::Change, Refusal> itemQuantity(int row, const QString &entered);
// The unit chosen for work item `row`.
est::Change itemUnit(int row, const QString &unit);

// The breakdown heading of a summary row's section: the last row from
// treeCount + 2 on whose column 0 equals `tag` (0 when none).
int sectionHeading(const Rows &sheet, int treeCount, const QString &tag);
// Top row that shows a heading at `heading` (0: none found): the heading, or
// rowCount - visible + 3 when it lies within the last rows; at least 1.
int summaryScrollTop(int heading, int visibleRows, int rowCount);

// ---- the settings panel (summary rows above irow1) ------------------------------

// The field the settings panel opens on.
enum class Field { None, Edit19, Edit20, Edit36, Edit37, Edit38, Edit39 };
// names / percents: Edit32..Edit35 and Edit36..Edit39.
Field settingsField(const QString &rowName, int col, const QString (&names)[4], const QString (&percents)[4]);

// ---- per-item automatic rows: an amount turned back into an item rate -------------

struct ItemRateEntry {
    int rateCol = 0;     // sheet column of the rate (15 or 18)
    int itemCol = 0;     // WorkItem column written (8..15)
    bool labour = false; // the calculator with the "工数" key
};
// "塗 装 費", "天井開口費", the labour row (labourName) and "雑材消耗品費"
// in columns 17 and 20.
std::optional<ItemRateEntry> itemRateEntry(const QString &rowName, int col, const QString &labourName);
// The factor k = amount / rate of the row as shown; refused when either is
// empty, 0 or no number.
std::variant<double, Refusal> amountPerRate(const QString &amount, const QString &rate);
// The factor k of a per-item row for an amount typed into the column of
// `e`: amountPerRate of that amount and its rate. The submitted amounts of
// the painting, ceiling-opening and labour rows are step-rounded, so there k
// is taken from the row's compressed amount and rate (the item's sum before
// any rounding) when those are usable, and the rebuilt row shows the entered
// amount as far as its step rounding allows.
std::variant<double, Refusal> itemAmountPerRate(const ItemRateEntry &e, const QString &amount, const QString &rate,
                                                const QString &compAmount, const QString &compRate);
// The work item written: column 1 of a per-item row, 1 when empty.
int itemRowOf(const QString &link);
// The new item rate for an entered amount (k from amountPerRate); nothing
// for a cancelled entry; refused when the text is no number.
std::variant<std::monostate, est::Change, Refusal> itemRateFromAmount(int itemRow, int itemCol, double k,
                                                                      const QString &entered);

// ---- automatic rows that carry column 1 -------------------------------------------

// The refusal of a group add-on row ("同上付属品", mounting rows), if it is one.
std::optional<QString> groupAddOnMessage(const QString &rowName);
// The rate mode of the line entry form for a per-item row in column 15 or 18:
// the focus code (35..42).
std::optional<int> rateModeFocus(const QString &rowName, int col, const QString &labourName);
// Whether the name is one of the four per-item rows.
bool isPerItemRow(const QString &rowName, const QString &labourName);

// ---- summary tail rows (column 1 empty) ---------------------------------------------

struct TailEntry {
    enum Kind { Site, Overhead, ExtraAmount, ExtraFactor } kind;
    int line = 0; // extra expense line 0..3
};
// The entry of a summary-tail row: "現場雑費" / "諸経費" in column 20, an
// extra expense line (the last one of that name) in columns 20 and 18.
std::optional<TailEntry> tailEntry(const QString &rowName, int col, const QString (&names)[4]);
// The change an entered value makes: nothing for a cancelled entry ("0"
// clears a typed site-expense or overhead amount and keeps "手動計算"); a
// factor that is no number is refused.
std::variant<std::monostate, est::Change, Refusal> tailChange(const TailEntry &e, const QString &entered);

// ---- line rows ------------------------------------------------------------------------

struct LineEntry {
    enum Kind { EntryForm, Calculator } kind;
    int lineCol = 0; // the EstimateLine column edited (entry form focus or rate column 21/22)
};
// Column 7, 8, 11, 13, 14, 21 open the entry form; 15..20 the calculator.
std::optional<LineEntry> lineEntry(int col);
// The rate for a value entered in sheet column `col` (15..20): the value
// itself in 15 and 18, value / price x 100 in 16 and 19, value / quantity /
// price x 100 in 17 and 20, unrounded. Refused when the value is no number or
// the price (or quantity) is empty or 0.
std::variant<QString, Refusal> lineRate(int col, const QString &entered, const QString &price, const QString &qty);

// The estimate lines (grid rows 1..count) behind sheet row `row`: the line
// of a line row or group add-on row, every line of a merged row; none for any
// other row. lastSummaryRow: irow1.
std::vector<int> linesBehind(const Rows &sheet, int row, int lastSummaryRow, const model::Rows &lines, int count);

// The range rate update: the rate `value` in line column `col` (21 or 22) for
// the lines behind the sheet rows first..last and for their like lines
// (equal LineKey, unit not "式"). Marks the estimate unsaved.
est::Change rangeRate(const Rows &sheet, int lastSummaryRow, const model::Rows &lines, int count, int first, int last, int col,
                      const QString &value);

// After the entry form edited line L in column lineCol 12, 21 or 22: its like
// lines (unit not "式") take L's unit price and its columns 15 to 22 (where
// L's cell is not a single blank). Nothing for other columns.
est::Change likeLinesFollow(const model::Rows &lines, int count, int L, int lineCol);

} // namespace sheetedit
