#pragma once
// The A/B summary table of the client cost sheet: the estimate sheet
// condensed into one row per item (the build), then one row per group of
// equal group name, major code and second code (the merge), with the
// category counters and the fit flags that tell the client workbook writer
// which blocks the rows fit into. Plain functions over the table's rows,
// whose figures are numbers.

#include "model/header.h"
#include "model/sheetrow.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace ab {

// Columns of the table (24 in all; row 0 holds headers, totals and counts).
enum Col : int {
    Kind = 0,
    RunNo = 1,
    ItemName = 2,
    GroupName = 3,
    Code1 = 4,
    Code2 = 5,
    Code3 = 6,
    Code4 = 7,
    Key3 = 8,
    Key4 = 9,
    Estimated = 10,
    EstimatedTotal = 11,
    Compressed = 12,
    CompressedTotal = 13,
    Submitted = 14,
    SubmittedTotal = 15,
    // Row 0: the counts of the categories shown.
    CountA1 = 17,     // "機器:" + a1
    CountA2 = 18,     // "装置:" + a2
    CountB = 19,      // "Ｂ材:" + b1
    CountLabour = 20, // "労務:" + c1
};
constexpr int ColumnCount = 24;
// The table's rows (rows[0] is the header row): the kinds, names, codes and
// keys as texts, the figures as numbers (sheet::Cell): the sheet's own cells
// with the numbers they carry, the products and the sums the build and the
// merge make, the major code as the whole number the build read it as.
using Rows = sheet::Rows;

// The figure of a cell of the table: its number; the empty cell and a blank
// read 0, and a text without its number is read (txt::cellReal), which
// throws txt::ConvertError for one that is no number.
double figureOf(const sheet::Cell &c);
// The major code of a cell of the table: the number the build read it as, or
// its text read as a whole number (txt::toInt: throws txt::ConvertError).
qint64 codeOf(const sheet::Cell &c);

// The category counters of the main window (a1 .. h1), the running number
// counter k and the nine fit flags c.
struct Counts {
    int a1 = 0, a2 = 0, b1 = 0, c1 = 0, d1 = 0, e1 = 0, f1 = 0, g1 = 0, h1 = 0;
    int k = 0;
    std::array<int, 9> fit{0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct BuildIn {
    sheet::Rows sheet;                 // the estimate sheet (doc.sheet), rows 1.. read
    std::array<QString, 4> extraNames; // Edit32..Edit35
    QString labourName;                // Edit52
    // Entry names of the material menu (StringGrid2) by column 0, 2, 4 and row 0..19.
    std::array<std::array<QString, 20>, 3> menu;
};

// The names of the four extra expense rows in the estimate's header.
std::array<QString, 4> extraNames(const est::Header &h);
// Fills the expense names of `in` from the estimate's header.
void readHeader(BuildIn &in, const est::Header &h);

// The build: one row per taken sheet row, sorted by the four codes, with
// kinds, running numbers, group names, counters and fit flags. Quantities
// and unit prices are read as reals and their product kept exact, with its
// number; a major code that is no whole number throws txt::ConvertError.
Rows build(const BuildIn &in, Counts &counts);
// The merge: rows of equal group name, major and second code summed into
// the first of them; the totals and counts in row 0.
void merge(Rows &rows, Counts &counts);

// The counters and flags from the table's data rows (major code in column 4,
// codeOf).
// Major codes 400 to 499 count into d1.
void count(const Rows &rows, Counts &counts);

// The exact decimal product of two number texts ("1.5" x "1234.5" = "1851.75");
// the empty text and a blank count 0. Throws txt::ConvertError.
QString exactProduct(const QString &a, const QString &b);

} // namespace ab
