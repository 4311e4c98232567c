#pragma once
// The cell stores of an estimate: the lines (StringGrid1), the work items
// (StringGrid7) and the sheet (StringGrid6) are rows of text cells, row-major,
// row 0 holding the headers. The helpers below are the one way the rules read
// and write such a store.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace model {

using Rows = std::vector<QStringList>;

// What a store reads outside its cells.
inline const QString kNoCell;

// A cell ("" outside the store); the reference stands until the store changes.
// Inline: the passes read it many times a row.
inline const QString &cellAt(const Rows &rows, int col, int row) {
    if (row < 0 || size_t(row) >= rows.size() || col < 0) return kNoCell;
    const QStringList &r = rows[size_t(row)];
    return col < r.size() ? r.at(col) : kNoCell;
}

// Row `row` of a store with at least `width` cells, as a grid showing the
// store reads it (a row outside the store: `width` empty cells).
inline QStringList rowAt(const Rows &rows, int row, int width) {
    QStringList cells = row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : QStringList();
    if (cells.size() < width) cells.resize(width);
    return cells;
}

// The cells of one row of a store, read as cellAt reads them, for a pass that
// reads many cells of a row; it stands until the store changes.
class RowCells {
public:
    RowCells(const Rows &rows, int row) {
        if (row < 0 || size_t(row) >= rows.size()) return;
        d_ = rows[size_t(row)].constData();
        n_ = rows[size_t(row)].size();
    }
    const QString &operator[](int col) const { return size_t(col) < size_t(n_) ? d_[col] : kNoCell; }

private:
    // Kept apart from the row: a write into some cell store cannot be taken
    // for a change of them, which would read them again at every cell.
    const QString *d_ = nullptr;
    qsizetype n_ = 0;
};

// Writes a cell inside the store; a cell outside it is left alone (the store
// does not grow). An equal text is left in place: the row is not copied from
// the rows that share it.
void setCellAt(Rows &rows, int col, int row, const QString &s);

// "" or blanks only: an empty cell of a line or of the sheet (0 for an
// amount, the default for a rate).
bool isEmptyCell(const QString &s);
// "" or one blank: an empty cell of a work item, as the comma text of the
// estimate file reads an empty cell back (" ").
bool isEmptyOrOneBlank(const QString &s);

// Hints for a pass over a cell store, which waits mostly on memory: ask for a
// row's cell array some rows ahead, and for the texts of a nearer row (whose
// array is already on its way). They change nothing.
inline void prefetchCells(const QStringList &row) {
    const char *p = reinterpret_cast<const char *>(row.constData());
    const size_t bytes = size_t(row.size()) * sizeof(QString);
    for (size_t o = 0; o < bytes; o += 64) __builtin_prefetch(p + o);
}
inline void prefetchTexts(const QStringList &row) {
    for (const QString &c : row) __builtin_prefetch(c.constData());
}
// Both, for row r of a pass going down through `rows` (up to row `last`).
inline void prefetchAhead(const Rows &rows, int r, int last) {
    if (r + 4 <= last) prefetchCells(rows[size_t(r + 4)]);
    if (r + 2 <= last) prefetchTexts(rows[size_t(r + 2)]);
}
// For a pass that reads only a few cells of each row: those cells of row
// r + 4 (up to row `last`) asked for, and the texts of cells `textCols` of
// row r + 2 (whose cells are on their way already). Whole rows would mostly
// bring cells and texts the pass never reads.
inline void prefetchCellsAhead(const Rows &rows, int r, int last, std::initializer_list<int> cols,
                               std::initializer_list<int> textCols = {}) {
    if (r + 4 <= last) {
        const QStringList &row = rows[size_t(r + 4)];
        for (int c : cols)
            if (c < row.size()) __builtin_prefetch(row.constData() + c);
    }
    if (r + 2 <= last) {
        const QStringList &row = rows[size_t(r + 2)];
        for (int c : textCols)
            if (c < row.size()) __builtin_prefetch(row.at(c).constData());
    }
}

} // namespace model
