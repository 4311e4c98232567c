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

} // namespace model
