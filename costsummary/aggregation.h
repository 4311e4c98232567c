#pragma once
// The sums of the estimate lines by category code in the cost summary sheet
// "原価集計表". One rule table decides, from a line's code parts, the row
// that takes the line's amounts (left block C/E/G, right block N/P/R or
// expense block W/AA/AD) and the right-block rows that take its mounting and
// accessory costs. The rules are tested in table order and every rule that
// holds overwrites the target, so the most specific entry of a code, which
// follows its general entry, decides; an entry without its own mounting or
// accessory row keeps the one set before it.

#include "costsummary/figures.h"
#include "model/cellnumbers.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace cost {

enum class Block { Left, Right, Expense };

struct CostRowRule {
    QString code;       // category code "C", compared as a whole text
    QStringList second; // "O" must be one of these (empty: any)
    QStringList third;  // "D" must be one of these (empty: any)
    QStringList fourth; // "E" must be one of these (empty: any)
    Block block = Block::Right;
    int row = 0;          // target row; 0: the next other-expense row (code 301)
    int mountingRow = 0;  // 0: unchanged
    int accessoryRow = 0; // 0: unchanged
    bool nameInV = false; // the line's name replaces the label in column V
};

// The category table in the order its tests run.
const std::vector<CostRowRule> &costRowRules();

// Where one line goes.
struct Route {
    Block block = Block::Right;
    int row = 58; // 0: the next other-expense row
    int mountingRow = 56;
    int accessoryRow = 56;
    bool nameInV = false;
    bool matched = false; // false: no rule held (the default row 58)
};
Route route(const QString &c, const QString &o, const QString &d, const QString &e);

// The three target cells of a route on row `row` ("C7", "E7", "G7").
QStringList targetCells(Block b, int row);

// The columns of an estimate line that the sums read (texts as the grid holds them).
struct CostLine {
    QString c, o, d, e;  // code parts, columns 2..5
    QString name;        // column 7
    QString labour;      // 24
    QString accessory;   // 25
    QString mounting;    // 26
    QString painting;    // 27
    QString ceiling;     // 28
    QString estimated;   // 29
    QString compressed;  // 30
    QString submitted;   // 32
    QString consumables; // 33
    // The numbers the document keeps for the line's cells; without them the
    // amounts' texts are read.
    std::optional<est::LineNumbers> numbers;
};

struct AggregateResult {
    // Category codes of lines that no rule placed and that carry an amount;
    // their amounts stand in the catch-all row 58 ("消耗雑材料"). Each code once,
    // in the order met ("" for an empty code).
    QStringList unmatchedCodes;
    int nextOtherRow = 22;
};

// Adds every line, in grid order, into the figures. Each addition takes the
// cell's running sum, adds the line's figure and rounds the sum to whole yen
// (halves to even). The sums run in arrays by cell and are written into the
// figures once, in the order in which each cell was first written; a cell
// the figures held before starts from its value there. A cost cell that is
// not a number throws txt::ConvertError, after the sums of the lines before
// it are written. `step` is called three times a line (the progress of the run).
AggregateResult aggregate(const std::vector<CostLine> &lines, Figures &fig, const std::function<void()> &step = {});

} // namespace cost
