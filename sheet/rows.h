#pragma once
// The estimate sheet (StringGrid6): one SheetRow per grid row, 24 text cells.
// Row 0 holds the headers; data rows start at 1. Rows 1..irow1 form the
// summary region (one row per work item, then the total rows), rows
// irow1+1..irow2 the breakdown (a section per work item). The sheet is derived
// data: the build clears it and writes it whole; nothing of it is saved.
//
// Readers find rows by their cells, never by fixed numbers below the summary
// item rows: sections by column 0 starting with "A", totals by their labels.

#include "platform/formats.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/cells.h"
#include "model/sheetrow.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace sheet {

// The sheet is a cell store like the others (model/cells.h).
using model::cellAt;
using model::isEmptyCell;
using model::kNoCell;
using model::prefetchAhead;
using model::prefetchCells;
using model::prefetchCellsAhead;
using model::prefetchTexts;
using model::RowCells;
using model::Rows;

// Section tag "A" + item row, of a heading and of a summary row (the same
// characters either way).
QString sectionTag(int itemRow);
QString summaryTag(int itemRow);
// Whether a cell starts with the one-character prefix of the section tags.
inline bool isSectionTag(const QString &cell) { return !cell.isEmpty() && cell.front() == kSectionPrefix.front(); }
using txt::equalText;

class SpareRows;
// Row `row` of the store, grown (and the store grown) to 24 cells at least.
// A row grown here gets room for exactly its cells; one grown from nothing
// takes a row of `spares` when given one.
QStringList &rowAt(Rows &rows, int row, SpareRows *spares = nullptr);
// Writes a cell, growing the store (24 cells a row) as needed, as rowAt.
void writeCell(Rows &rows, int col, int row, const QString &s, SpareRows *spares = nullptr);
// Whether two cells hold the very same text (one allocation, the same part
// of it), so that either stands for the other without a copy. A shortcut
// before a write or a comparison, never a key: texts of different storage
// may read the same.
inline bool sameText(const QString &a, const QString &b) {
    const auto &x = a.data_ptr(), &y = b.data_ptr();
    return x.data() == y.data() && x.size == y.size && (x.isSharedWith(y) || (!x.isMutable() && !y.isMutable()));
}
// A hash of a text's characters, carried on from `h` (FNV-1a).
inline quint64 textHash(const QString &s, quint64 h = 0xcbf29ce484222325ull) {
    for (const QChar c : s) h = (h ^ c.unicode()) * 0x100000001b3ull;
    return h;
}
// Equal texts, the very same text known without reading it.
inline bool sameCell(const QString &a, const QString &b) { return sameText(a, b) || equalText(a, b); }
// The rows of a sheet given up, kept while a new sheet is written, which then
// needs no allocation of its own for most of its rows (the cells read the
// same either way). The one who writes the new sheet holds it and hands it to
// what grows the rows:
// - a row rowAt grows from nothing takes one of them, its cells emptied;
// - a RowWriter takes back the row of its key as it stands.
// Only 24-cell arrays nothing else shares serve. Those left over are freed
// with it.
//
// A row is taken back by the text of its key (RowKey), read as characters:
// the row of an equal key, whatever its storage. A sheet built again over its
// own rows asks for them mostly in the order it left them: they are first
// sought a few rows from where the last one was found, without looking at
// the others. Only when that keeps failing are all of them read once into a
// table of their keys.
class SpareRows {
public:
    explicit SpareRows(Rows &&old);
    ~SpareRows();
    SpareRows(const SpareRows &) = delete;
    SpareRows &operator=(const SpareRows &) = delete;
    // An emptied 24-cell array into the empty `row`; false when none is left.
    bool take(QStringList &row);
    // The row whose first cell (RowKey) reads as `key` (not empty), cells as
    // they stand, into the empty `row`; false when there is none (left).
    bool takeBack(const QString &key, QStringList &row);

private:
    struct Slot {
        quint32 tag = 0; // high bits of the key's hash
        int row = 0;     // 1 + its row in rows_; 0: a free slot
    };
    static constexpr size_t kNear = 16; // rows sought from the cursor
    static constexpr int kMisses = 64;  // misses near the cursor before the table is made
    // Whether row i may be handed out (one taken is left empty).
    bool serves(size_t i) const;
    void handOut(size_t i, QStringList &row);
    // A near miss counted; the table made once they are many.
    bool missNear();
    void makeTable();
    // The row of `key` not taken yet, or -1; for an insert, -2 - the free
    // slot it goes into when there is none.
    int findKey(const QString &key, bool forInsert) const;

    Rows rows_;                    // the rows given up, in their order
    size_t cursor_ = 0;            // rows before this are taken or passed by
    int misses_ = 0;               // near misses so far
    int hits_ = 0;                 // rows taken back so far
    bool table_ = false;           // the table below is made
    std::vector<int> plain_;       // rows no key finds, taken first
    size_t nextPlain_ = 0;         // plain_ before this are taken
    size_t nextAny_ = 0;           // rows_ before this are taken
    size_t lastBack_ = size_t(-1); // the row taken back last
    std::vector<Slot> slots_;      // the first row of each key (open addressing)
};
// One row of a sheet being built, written cell by cell: the row reads as
// grown from nothing and given the cells written, unless it held cells
// already (which stand where not written). A row grown from nothing is taken
// back from `spares`, when given, if the sheet given up held a row of the
// same key (the line's input number, a section's tag): a cell written with
// the very text it holds is left alone, so that the texts of an unchanged
// line are neither counted up for the new row nor down for the old one, and
// the cells not written are emptied when the writer goes (also on an error).
class RowWriter {
public:
    RowWriter(Rows &rows, int row, const QString &key, SpareRows *spares);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;
    void set(int col, const QString &v) {
        written_ |= 1u << col;
        if (sameText(d_[col], v)) return;
        QString copy(v); // QString's copy assignment is a library call, its copy and swap are not
        d_[col].swap(copy);
    }
    // What a cell holds now; written with this text it stays as it is.
    const QString &cell(int col) const { return d_[col]; }
    void keep(int col) { written_ |= 1u << col; }

private:
    QString *d_;
    quint32 written_ = 0;
    bool takenBack_ = false;
};
static_assert(ColumnCount <= 32);
// Row of the first cell in column `col` equal to `text` (from row 1), -1 if none.
int findRow(const Rows &rows, int col, const QString &text);
// Whether a row shows nothing on the printed or exported pages: its name,
// specification, quantity, unit, unit price, amount and remark are blank.
bool showsNothing(const Rows &rows, int row);

// ---- number rules -----------------------------------------------------------------
// The number of a cell where empty counts 0 (txt::cellReal); "0", the commonest
// cell of the amounts, is known without reading it.
inline double cellValue(const QString &s) { return s.size() == 1 && s.front() == u'0' ? 0.0 : txt::cellReal(s); }
// Amount text of the sheet: shortest general form, 15 significant digits,
// no separators (txt::realToStr).
QString amountText(double v);
// Thousands grouping of the sheet: platform's own.
using txt::groupThousands;

} // namespace sheet
