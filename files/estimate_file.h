#pragma once
// The estimate file (*.kas): one whole estimate as lines of 46 comma-text
// cells, in this order:
//   0  header A   company block, printed texts, rates, project name (1), options
//   1  header B   print offsets, date, number, client, expenses, labour name, factors
//   2  the apply marks of conditions 1 .. 45
//   3  the texts of conditions 1 .. 45
//   4  header C   tax, invoice, options, N, format number, seal, copper base
//   5  separator  46 empty cells
//   6 .. N+5      the N rows of the work-item grid ("無し" for an empty cell)
//   N+6 ..        the estimate lines
// A cell written empty reads back as a single blank " " (blank); a cell that
// a short line lacks reads back as "" (missing). The header tables below say
// what each cell holds and how it is read back.

#include "files/records.h"
#include "model/document.h"
#include "model/pricing.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace files::kas {

inline constexpr int Cells = 46;           // cells of every line
inline constexpr int ItemCells = 21;       // work-item columns
inline constexpr int Conditions = 45;      // conditions 1 .. 45
inline constexpr int MaxItems = 300;       // work items at most
inline constexpr int DefaultItemRows = 29; // work-item lines of a file whose cell C8 is blank
// The largest estimate file the open reads: no real estimate comes near it
// (one of 300,000 lines takes 62 MB); a larger file is refused at once.
inline constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;
inline constexpr int LineA = 0, LineB = 1, LineMarks = 2, LineTexts = 3, LineC = 4, LineSeparator = 5,
                     FirstItemLine = 6;
inline const QString None = QStringLiteral("無し"); // an empty text that must survive

// How a header cell is written and read back. "blank" is " ", "missing" is "".
enum class Rule {
    Empty,          // written empty, ignored when read
    Title,          // written from the line grid's title of the same column, ignored
    Text,           // the field's text; read as it comes
    TextBlankEmpty, // read: blank gives empty
    TextBlankWide,  // read: blank or "　" gives empty
    TextMissBlank,  // read: missing or blank gives `def`
    TextBlank,      // read: blank gives `def`
    TextNone,       // write "無し" for empty; read "無し" gives empty, blank gives `def`
    TextNoneZero,   // write "無し" for empty; read "無し" or blank gives `def`
    TextNet,        // write "100" for empty; read missing or blank gives `def`
    TextSeal,       // read: missing, "0", blank or "　" gives `def`
    CheckStrict,    // "1" ticks, "0" unticks, anything else leaves it
    CheckClears,    // "1" ticks, "0" or blank unticks, missing leaves it
    Radio34,        // "1" RadioButton3, missing, blank or "0" RadioButton4
    Era,            // Label56: Edit59 := cell, Label56 := Edit59 or "平成"
    RateReal,       // control text + field as a real
    RateInt,        // control text + field as a whole number
    TreeCount,      // tree_count, whole number
    Sonota,         // sonota[index]; blank gives 100, real
    ItemRows,       // N; missing or blank gives 29, whole number
    Seikyu5,        // "1" 1; blank or "0" 0; else unchanged
    Verj,           // blank gives 0, else real
    Curitu,         // missing or blank gives 1, real
    CopperFlag,     // missing or blank gives 0; "0"/"1" set the flag
};

struct HeaderCell {
    int line;        // 0, 1 or 4
    int cell;        // 0 .. 45
    QString control; // the name of the header field's control ("" for settings only)
    Rule rule;
    QString def;                    // the default of the read rule
    QString label;                  // what the user calls it (messages)
    Field field = Field::Zatuzaihi; // for the rate, count and number rules
    int index = 0;                  // sonota element
    std::optional<est::HeaderField> header; // the field of the document's header the cell keeps
};

// Every cell of headers A, B and C, line by line in cell order.
const std::vector<HeaderCell> &headerCells();

// ---- writing ------------------------------------------------------------------

// What the writer reads of the document.
struct Snapshot {
    const est::Header *header = nullptr; // empty texts and no ticks without one
    int treeCount = 0;
    std::array<double, 4> sonota{100, 100, 100, 100};
    int seikyu5 = 0;
    double verj = 0;
    double curitu = 1;
    bool copperManual = false;
    // Grid rows as the grids store them (row 0 = titles).
    const std::vector<QStringList> *conditions = nullptr; // StringGrid8, rows 1 .. 45, columns 1 and 2
    const std::vector<QStringList> *items = nullptr;      // StringGrid7
    int itemRows = 0;                                     // N: rows 1 .. N of StringGrid7
    const std::vector<QStringList> *lines = nullptr;      // StringGrid1 (row 0: titles 44, 45)
    int lineCount = 0;                                    // S: rows 1 .. S
};

// The S + N + 6 rows of cells of the file (46 cells each).
std::vector<QStringList> composeCells(const Snapshot &s);
// Comma text of each row.
QStringList joinCells(const std::vector<QStringList> &rows);
// What the user calls the place of cell (row, col) of a composed file with N
// work-item lines: "見積書設定 (会社情報－１)", "工事項目 3行目", "明細 12行目 品名" ...
QString placeOf(int row, int col, int itemRows);

// ---- reading ------------------------------------------------------------------

struct Estimate {
    // Headers A, B, the conditions marker and C, in order: the fields of the
    // header the file sets (Action::Header, their values in `header`), the
    // settings, and the places of the conditions and the caption.
    std::vector<Action> actions;
    est::Header header; // the header as the file gives it (the fields it leaves alone as they are by default)
    std::array<std::array<QString, 2>, Conditions> conditions; // mark, text of conditions 1 .. 45
    int itemRows = DefaultItemRows;                            // N
    int treeCount = 0;
    std::vector<QStringList> items; // N rows of 21 cells ("無し" made empty)
    std::vector<QStringList> lines; // S rows of 46 cells (" " made empty)
    // The numbers of the number cells of each line, one for each of `lines`,
    // as the read checked them; the document takes them with the lines.
    std::vector<est::LineNumbers> lineNumbers;
};

// Reads the lines of a file (already decoded and split; `lastLineEnded` says
// whether the text ended with a line break). Checks everything before it
// returns: a number cell that does not convert, a work-item count above 300
// or above N, a level or line count of a work item that is not a whole
// number (levels 1 to 4), a negative or "-0" count, a line cell or work-item
// rate that the recalculation cannot read as a number give a ParseError; so
// does a file cut short: a last line without its line break, fewer lines than
// N work-item lines, fewer work items than the count says, or no line at all.
Parsed<Estimate> parse(const QStringList &textLines, bool lastLineEnded = true);
// The same over views of the lines (into the decoded text of the file).
// A file holding a NUL is refused as damaged, naming its first such line
// (nulMessage); so is a figure of the header or a factor that is not finite
// or passes 15 digits (figureBeyondBoundsMessage, with its place).
Parsed<Estimate> parseLines(const std::vector<QStringView> &textLines, bool lastLineEnded = true);

// The first cell of an estimate line (its cells as read, a blank one made
// empty) that the open refuses: a cell the recalculation reads as a number
// that is none or passes 15 digits, a code or work-item row that is no whole
// number, an input number that is none; -1 when the open takes the line.
// `decimals` and `wholes` tell the cells known to be plain numbers
// (txt::CellForms). The line entry from another estimate (the stock form)
// checks its lines with it too.
int refusedCell(const QStringList &cells, quint64 decimals = 0, quint64 wholes = 0);
// The same, told the numbers of the line's number cells (est::LineNumbers),
// which it reads instead of the cells.
int refusedCell(const QStringList &cells, const est::LineNumbers &numbers, quint64 wholes, quint64 decimals = 0);
// What the open says of that cell: the conversion error of the number
// parsing, or "'<cell>' は大きすぎる数値です。".
QString refusedCellMessage(const QStringList &cells, int bad);

// The first of the lines that holds a NUL (U+0000), or -1.
int firstLineWithNul(const std::vector<QStringView> &textLines);

// The first line of an estimate read whose figures, as the recalculation
// prices it under the file's settings, go beyond bounds
// (pricing::withinBounds), as an error that names it. `priced`, when given
// and no line is beyond, receives the lines priced (index 0 empty, then
// line 1 .. S), as the sheet build of the loaded estimate would read them;
// their number cells take `texts`, when given (pricing::NumberTexts), and
// `numbers` the numbers of their number cells (one for each line, 1 .. S).
// `pass`, when given, receives how the lines were priced: under which
// settings and step, and what each line's pricing read (none where pricing
// it again would change it).
struct PricingPass {
    pricing::Settings settings;
    QString step;  // as the pass left it
    int itemCount = 0;
    std::vector<std::optional<pricing::Priced>> lines; // line 1 .. S
};
std::optional<ParseError> figureBeyondBounds(const Estimate &e, std::vector<QStringList> *priced = nullptr,
                                             pricing::NumberTexts *texts = nullptr,
                                             std::vector<est::LineNumbers> *numbers = nullptr,
                                             PricingPass *pass = nullptr);

// The titles the load gives the line grid (46 cells).
QStringList loadedLineTitles();

// What a load gives the document (its change, est::replace), built from a
// file read: the lines hold the titles (loadedLineTitles) in row 0, the S lines of
// the file in rows 1 .. S (each of line::ColumnCount cells), then 35 empty
// rows; the work items are `items`, the store as the header of the file left
// it (its titles, its row count), with rows 1 .. N the file's (as many as it
// holds), the name before renaming being the name itself; the counts are S
// and `itemCount`. The lines move out of `e`, which keeps none.
est::Loaded loadedDocument(Estimate &e, model::Rows items, int itemCount);

// The whole estimate a file read gives, as a load of its own (for a
// session without a window, est::Session::load): `header` and `settings` (what the program held
// before, e.g. its reference values) with the fields the file sets written
// over them (the era with the header), the conditions list (rows 1 .. 45:
// the number, the mark, the text), and the lines and work items as
// loadedDocument() leaves them in a work-item store of N + 1 rows with empty
// titles. The lines move out of `e`.
est::Loaded openedDocument(Estimate &e, est::Header header = {}, est::Settings settings = {});

// The work item that is current after a load, a row of the work-item grid
// (`items` holds rows 1 .. N at index 0 .. N-1): row 1 when it is a level-1
// item without sub-items, else the first row from 2 on that has lines. When
// none qualifies: the first item without sub-items, or 0 without items.
int currentItemRow(const std::vector<QStringList> &items, int treeCount);

// Cell k of a file line read back (46 cells; "" missing, " " blank).
QStringList cellsOf(const QString &textLine);

} // namespace files::kas
