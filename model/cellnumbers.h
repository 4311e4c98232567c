#pragma once
// The numbers of the number cells of the lines and the work items, read
// once where a row is written and kept beside its cells: the quantity, the
// unit price, the labour factor, the rates, the painting and ceiling cells
// and the derived columns of a line; the rates of a work item. The texts
// stay what the file and the grids read; the rules read the numbers.
//
// A cell's figure is blank ("" or only blanks: whoever reads it decides what
// that counts as, 0 for an amount, 100 for a rate), a number (read as
// txt::parseReal reads the text), or unreadable: reading it as a number
// throws the txt::ConvertError that reading its text throws.
//
// Qt Core only.

#include "model/cells.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace est {

struct CellNumber {
    enum State : uint8_t { Blank, Number, Unreadable };
    double value = 0; // the number (0 unless a number)
    State state = Blank;
    bool operator==(const CellNumber &) const;
};

// The figure of a cell's text.
CellNumber readCellNumber(const QString &text);
inline CellNumber numberCell(double v) { return {v, CellNumber::Number}; }

// The error of reading `text` as a number (txt::realError), thrown.
[[noreturn]] void throwUnreadable(const QString &text);
// The figure as a number: `blankAs` when blank; an unreadable one throws
// txt::ConvertError with the message of `text`, the cell's text.
inline double cellNumberOr(const CellNumber &f, const QString &text, double blankAs) {
    if (f.state == CellNumber::Number) [[likely]]
        return f.value;
    if (f.state == CellNumber::Blank) return blankAs;
    throwUnreadable(text);
}
// The figure as a number where a blank one is no number either (as
// txt::toReal reads "").
inline double cellNumber(const CellNumber &f, const QString &text) {
    if (f.state == CellNumber::Number) [[likely]]
        return f.value;
    throwUnreadable(text);
}

// The figures of one row: one for each column of `Columns` (which names
// them, kColumns, and the slot of each column, slotOf).
template <class Columns>
class RowNumbers {
public:
    static constexpr int Count = int(std::size(Columns::kColumns));
    // The slot of column `col`; -1 for a column without a figure.
    static constexpr int slotOf(int col) { return col >= 0 && col < int(kSlots.size()) ? kSlots[size_t(col)] : -1; }
    static constexpr int columnOf(int slot) { return Columns::kColumns[slot]; }
    static constexpr bool kept(int col) { return slotOf(col) >= 0; }

    // Every figure blank: a row of empty cells.
    RowNumbers() = default;
    // The figures of the cells of a row.
    explicit RowNumbers(const QStringList &cells) {
        for (int s = 0; s < Count; ++s) {
            const int c = columnOf(s);
            set(s, readCellNumber(c < cells.size() ? cells.at(c) : model::kNoCell));
        }
    }

    CellNumber at(int slot) const { return {values_[size_t(slot)], CellNumber::State(states_[size_t(slot)])}; }
    // The figure of column `col`, which keeps one.
    CellNumber of(int col) const { return at(slotOf(col)); }
    void set(int slot, const CellNumber &f) {
        values_[size_t(slot)] = f.state == CellNumber::Number ? f.value : 0;
        states_[size_t(slot)] = f.state;
    }
    void setColumn(int col, const CellNumber &f) {
        if (const int s = slotOf(col); s >= 0) set(s, f);
    }
    // The cells of columns `width` on, which a row of that many cells
    // lacks, blank.
    void blankFrom(int width) {
        for (int s = 0; s < Count; ++s)
            if (columnOf(s) >= width) set(s, {});
    }
    bool operator==(const RowNumbers &) const = default;

private:
    static constexpr auto kSlots = [] {
        int n = 0;
        for (int c : Columns::kColumns) n = std::max(n, c + 1);
        std::array<int8_t, 64> s{};
        for (auto &x : s) x = -1;
        for (int i = 0; i < Count; ++i) s[size_t(Columns::kColumns[i])] = int8_t(i);
        return s;
    }();
    std::array<double, size_t(Count)> values_{};
    std::array<uint8_t, size_t(Count)> states_{}; // CellNumber::State, Blank first
};

// The number columns of a line: the quantity (line::Qty), the unit price
// (line::Price), line::LabourFactor to line::Consumables (the rates, the
// painting and ceiling cells, the derived amounts) and line::BaseComp to
// line::CopperFactor.
struct LineNumberColumns {
    static constexpr int kColumns[] = {10, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                       25, 26, 27, 28, 29, 30, 31, 32, 33, 41, 42, 43};
};
// The number columns of a work item: its level (WorkItem::Level), its rates
// (WorkItem::PaintCompress to WorkItem::ConsumablesSubmit) and the quantity
// of its summary row (WorkItem::SheetQuantity).
struct ItemNumberColumns {
    static constexpr int kColumns[] = {0, 8, 9, 10, 11, 12, 13, 14, 15, 19};
};
using LineNumbers = RowNumbers<LineNumberColumns>;
using ItemNumbers = RowNumbers<ItemNumberColumns>;

struct Document;

// ---- reading ----------------------------------------------------------------
// The figures of the lines, one for each row of doc.lines (row 0 the
// titles'), for a reader that holds them beside the rows; nullptr when the
// document keeps none for its rows (a document built by hand and never
// written through apply or replace). They stand until the document changes.
const LineNumbers *lineNumbers(const Document &doc);
const ItemNumbers *itemNumbers(const Document &doc);

// The figure of cell `col` of line row `row`: the kept one for a number
// column, else (another column, a row outside the store, a document
// without figures) the figure of the cell's text.
CellNumber lineCellNumber(const Document &doc, int row, int col);
CellNumber itemCellNumber(const Document &doc, int row, int col);
// That figure as a number (cellNumberOr): `blankAs` when blank; an unreadable
// cell throws txt::ConvertError as reading its text does.
double lineNumber(const Document &doc, int row, int col, double blankAs = 0);
double itemNumber(const Document &doc, int row, int col, double blankAs = 0);

// ---- the guard --------------------------------------------------------------
// A kept figure that is not what its cell's text reads, or figures that do
// not follow their rows.
struct NumberDisagreement {
    bool items = false; // in the work items; else in the lines
    int row = 0;
    int col = -1; // -1: the figures are not one for each row
};
// The first disagreement of the document's figures with a fresh reading of
// their texts, or a store whose figures are not one for each of its rows;
// none when every one agrees.
std::optional<NumberDisagreement> numbersAgree(const Document &doc);

} // namespace est
