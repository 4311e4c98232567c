#pragma once
// Pricing of estimate lines: the single pricing rule of the program.
//
// A line's derived cells (columns 23..33, for copper lines 21, 22, 41..43,
// for step-rounded device lines 22) and the defaults of its rate cells are
// computed from its entered cells, the labour unit price, the consumables
// rate, the copper-base factor and three settings; the painting submission
// rate of its work item (StringGrid7 column 9) gets its default "100".
// TForm1::Button75Click runs it over every line; tests call it directly.
//
// Cells are written in the order of the rule, so when a cell that should hold
// a number does not, txt::ConvertError leaves the cells already written as
// they are (nothing is rolled back).

#include "model/cellnumbers.h"

#include <QString>
#include <QStringList>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

namespace pricing {

// Inputs from outside the line.
struct Settings {
    double roumutanka = 0;                    // labour unit price (yen)
    double zatuzaihi = 0;                     // consumables rate (%)
    double Curitu = 1;                        // copper-base factor
    QString curituText = QStringLiteral("1"); // Label171: written into column 43
    bool fractionalQuantity = false;          // CheckBox7: corrected quantity keeps its fraction
    bool manualCopper = false;                // TForm6.CheckBox1: copper lines keep their typed rates
};

// The work items' painting submission rates: StringGrid7 rows (column 9
// gets "100" when empty). Rows outside 1..treeCount are not work items: a
// line pointing there counts as having no work item.
struct ItemRows {
    std::vector<QStringList> *rows = nullptr;
    int treeCount = 0;
    // The figures of those rows (est::ItemNumbers, one a row), when kept:
    // the default written takes its figure too.
    std::vector<est::ItemNumbers> *numbers = nullptr;
};

// The A-material rounding step (ComboBox42). "", " " and "0" are rewritten
// to "1" when the first line reaches the step rounding; any other text that
// is not a positive number counts as 1 and is left as it is.
class Step {
public:
    explicit Step(QString text = QStringLiteral("10")) : text_(std::move(text)) {}
    const QString &text() const { return text_; }
    bool rewritten() const { return rewritten_; }
    // Applies the default and returns the step as a positive number.
    double take();

private:
    QString text_;
    bool rewritten_ = false;
    std::optional<double> value_;
};

// The texts of the numbers the pricing writes, kept by the numbers' values
// for the numbers met again: the lines repeat their amounts, rates and
// quantities, and equal numbers then share one text instead of each cell
// making its own (strings are shared copy-on-write, so a later write to a
// cell never reaches the others); a cell that already holds the shared text
// is known equal without reading it. Whole numbers are checked against a cell
// without writing them out, and kept when a cell takes a new one; other
// numbers take long to write (15-digit rounding) and are always kept.
//
// Held by whoever prices lines again and again (the main window, for the
// load's check, the check of a change and the recalculation), and handed to
// each pricing; without one, each number is written where it is met. The
// cells read the same either way.
class NumberTexts {
public:
    struct Entry {
        quint64 bits = 0;
        QString text; // null: unused
        est::CellNumber figure; // what the text reads as a number
        bool holds(quint64 b) const { return !text.isNull() && bits == b; }
    };
    // The entry of whole number v (of fraction v), the bits of v into `bits`.
    Entry &whole(double v, quint64 &bits) { return wholes_[slot<kWholeBits>(v, bits)]; }
    Entry &fraction(double v, quint64 &bits) { return fractions_[slot<kFractionBits>(v, bits)]; }

private:
    static constexpr int kWholeBits = 10, kFractionBits = 12;
    template <int Bits>
    static size_t slot(double v, quint64 &bits) {
        bits = std::bit_cast<quint64>(v);
        return size_t((bits ^ (bits >> 31)) * 0x9E3779B97F4A7C15ull >> (64 - Bits));
    }
    std::array<Entry, size_t(1) << kWholeBits> wholes_;
    std::array<Entry, size_t(1) << kFractionBits> fractions_;
};

// The inputs from outside a line that its pricing reads, besides its own
// cells, the work items, and the labour unit price and the quantity setting
// that every line reads: a line that stands priced under some settings comes
// out the same under settings that differ only in inputs it does not read.
enum SettingRead : unsigned {
    ReadsConsumablesRate = 1, // zatuzaihi: conduit and cable lines
    ReadsCopper = 2,          // Curitu, curituText, manualCopper: copper-priced lines
    ReadsStep = 4,            // the step's value: device lines
};

// What the pricing of a line read: the numbers its labour cells were
// computed from and the settings (SettingRead bits) it read.
struct Priced {
    double QC = 0; // corrected quantity
    double F = 0;  // labour factor of the line's kind
    double Cf = 0; // ceiling-opening factor
    unsigned reads = 0;
    bool operator==(const Priced &) const = default;
};

// Prices one line (46 cells) in place. Returns true when it changed anything:
// a cell of the line, the work item's painting rate or the step text.
// `settles`, when given, tells whether pricing the line again under the same
// settings, step and work items would change nothing: false only when the
// step rounding replaced the submission rate that the pricing read (the next
// pricing reads the new rate).
// `priced`, when given, receives what the pricing read (see Priced).
// `texts`, when given, are the number texts the cells written take.
// `figures`, when given, are the line's figures (est::LineNumbers, as its
// cells read): the pricing reads its numbers there instead of reading the
// cells, and every cell it writes gives its figure the number its new text
// reads.
bool priceLine(QStringList &cells, const Settings &s, Step &step, const ItemRows &items, bool *settles = nullptr,
               Priced *priced = nullptr, NumberTexts *texts = nullptr, est::LineNumbers *figures = nullptr);

// Whether the pricing of a line reads or writes its column `col`: the code
// (column 2), the quantity, the price, the kind, the rates and factors, the
// derived cells, the copper base rates and factor and the work item's row.
// The other columns (the number, the names and specifications, the unit, the
// links to the work item by name and code, the input number) it never meets:
// a line that differs from a priced one only there stands priced too.
bool pricedColumn(int col);

// Writes the labour and ceiling-opening cells of a line (46 cells) that
// stands as priceLine left it, with `priced`, under settings `was` that
// differ from `s` at most in the labour unit price: the line then stands as
// priceLine leaves it under `s` (the labour cells are the only ones that can
// differ, and a cell whose amount stays is not even read).
// `figures`, when given, are kept as priceLine keeps them.
void priceLabour(QStringList &cells, const Priced &priced, const Settings &was, const Settings &s,
                 NumberTexts *texts = nullptr, est::LineNumbers *figures = nullptr);
// Whether priceLabour would leave every cell of such a line as it stands.
bool labourStays(const Priced &priced, const Settings &was, const Settings &s);

// Whether the pricing reads the cell as a number: empty, blanks, or a number
// in the form it reads (as txt::toReal: no blanks, no full-width digits, no
// "nan", "inf" or values out of range).
bool readsAsNumber(const QString &cell);
// The first column of a line (46 cells) that the pricing would read as a
// number (or the code and the work item's row as whole numbers) and cannot,
// or whose number is 1e15 or more in size; -1 when the pricing can read and
// price every one of them.
int unreadableCell(const QStringList &cells);
// The same, told which cells are empty or plain decimals (bit c of
// `decimals`) and which empty or plain whole numbers (of `wholes`), as
// txt::CellForms tells them: those cells need no reading.
int unreadableCell(const QStringList &cells, quint64 decimals, quint64 wholes);
// The same, told the numbers of its number cells (est::LineNumbers, as the
// cells read): those cells need no reading.
int unreadableCell(const QStringList &cells, const est::LineNumbers &numbers);

// ---- bounds of figures --------------------------------------------------
// Whether a figure (an amount in yen, a quantity, a price or a rate) is one
// that the estimate holds exactly: a finite number below 10^15 in size, at
// most 15 digits before the point. A cell keeps 15 significant digits; a
// figure beyond them would be printed and exported rounded, and an estimate
// of 10^15 yen or more is a typing error. The one test of every figure the
// program refuses for its size.
inline bool withinBounds(double figure) { return std::fabs(figure) < 1e15; } // false for nan too
// Whether the figure a cell holds is within bounds without reading it: a
// text of at most 15 characters, each a digit, a sign, a point, a comma or a
// blank, has at most 15 digits before its point. Such a text may still read
// as no number; a longer or other text has to be read.
bool tooShortToExceedBounds(const QString &cell);
// The first cell of a line (46 cells) whose figure is beyond bounds: an
// entered number the pricing reads, or one of the derived cells (columns
// 23..33, a derived cell that reads as no number counting as beyond);
// -1 when every figure is within bounds.
int cellBeyondBounds(const QStringList &cells);
// The same, told the numbers of its number cells.
int cellBeyondBounds(const QStringList &cells, const est::LineNumbers &numbers);
// The same for the line as the pricing leaves it: `cells` is priced (in
// place, as the recalculation would price it) and then tested. A cell that
// stops the pricing leaves the cells priced so far to the test. `items` are
// the work items' rows the pricing reads (it may write their defaults).
// `numbers`, when given, are the cells' numbers, which the pricing reads
// and keeps as priceLine does; `settles` and `priced` are priceLine's (a
// line whose pricing stopped does not settle).
int pricedBeyondBounds(QStringList &cells, const Settings &s, Step &step, const ItemRows &items,
                       NumberTexts *texts = nullptr, est::LineNumbers *numbers = nullptr, bool *settles = nullptr,
                       Priced *priced = nullptr);

// What the user is told of a figure beyond bounds: `where` names the line or
// row, `what` the figure ("提出金額").
QString beyondBoundsText(const QString &where, const QString &what);
// The same for cell `col` of line `row` (its number) of these cells: the line by its row and 品名.
QString lineBeyondBoundsMessage(const QStringList &cells, int row, int col);

// ---- the duplicate-price check --------------------------------------------
// Two lines i < j (1-based line numbers) of the same material (line::materialKey)
// whose unit prices differ, in the order of a scan over all pairs. Lump-sum
// pairs (both "式") and labour and earthwork lines are exempt.
struct PriceConflict {
    int i, j;
};
// `lines`: lines 1..n of the estimate, each with all its columns.
std::vector<PriceConflict> priceConflicts(const std::vector<QStringList> &lines);

} // namespace pricing
