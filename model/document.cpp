#include "model/document.h"

#include "model/line.h"
#include "model/workitems.h"

#include <algorithm>

namespace est {

namespace {

// The store grown to `rows` rows of `width` cells.
void growTo(model::Rows &store, size_t rows, int width) {
    if (store.size() >= rows) return;
    store.resize(rows);
    for (QStringList &r : store)
        if (r.size() < width) {
            if (r.capacity() < width) r.reserve(width);
            r.resize(width);
        }
}

void writeCells(model::Rows &store, const std::vector<est::CellWrite> &cells, int width) {
    for (const est::CellWrite &w : cells) {
        if (w.row < 1 || w.col < 0 || w.col >= width) continue;
        growTo(store, size_t(w.row) + 1, width);
        model::setCellAt(store, w.col, w.row, w.text);
    }
}

// Every cell of row `row` replaced (the row grown to the store first).
void writeRow(model::Rows &store, int row, const QStringList &cells, int width) {
    growTo(store, size_t(row) + 1, width);
    QStringList &r = store[size_t(row)];
    for (int col = 0; col < r.size(); ++col) r[col] = col < cells.size() ? cells[col] : QString();
}

void writeRows(model::Rows &store, const std::vector<est::RowWrite> &rows, int width) {
    for (const est::RowWrite &w : rows)
        if (w.row >= 1) writeRow(store, w.row, w.cells, width);
}

// Rows 1..n (n = order.size()) in their new order: row i + 1 takes row
// order[i]. The rows move; an order that is no permutation of 1..n, or names
// rows the store does not hold, moves nothing.
void reorder(model::Rows &store, const std::vector<int> &order) {
    const size_t n = order.size();
    if (n == 0 || n >= store.size()) return;
    std::vector<char> seen(n + 1);
    for (int from : order) {
        if (from < 1 || size_t(from) > n || seen[size_t(from)]) return;
        seen[size_t(from)] = 1;
    }
    std::vector<QStringList> moved;
    moved.reserve(n);
    for (int from : order) moved.push_back(std::move(store[size_t(from)]));
    std::move(moved.begin(), moved.end(), store.begin() + 1);
}

void setRowCount(model::Rows &store, int count, int width) {
    const size_t rows = size_t(std::max(0, count));
    if (store.size() > rows) store.resize(rows);
    else growTo(store, rows, width);
}

// Row `row` deleted: the rows below move up, and the last row of the store
// is the deleted one, emptied.
void removeRow(model::Rows &store, int row) {
    if (row < 1 || size_t(row) >= store.size()) return;
    QStringList emptied = std::move(store[size_t(row)]);
    for (QString &cell : emptied) cell = QString();
    store.erase(store.begin() + row);
    store.push_back(std::move(emptied));
}

} // namespace

Applied apply(Document &doc, const est::Change &c, LineCells cells) {
    Applied done;
    for (int row : c.removedLines) doc.lineCount = line::deleteLine(doc.lines, row, doc.lineCount);
    reorder(doc.lines, c.lineOrder);
    writeRows(doc.lines, c.lineRows, line::ColumnCount);
    if (cells == LineCells::Write) writeCells(doc.lines, c.lines, line::ColumnCount);
    if (c.lineCount) doc.lineCount = *c.lineCount;
    if (c.lineGridRows) setRowCount(doc.lines, *c.lineGridRows, line::ColumnCount);
    if (c.lineTitles) writeRow(doc.lines, 0, *c.lineTitles, line::ColumnCount);

    for (int row : c.removedItems) removeRow(doc.items, row);
    reorder(doc.items, c.itemOrder);
    writeRows(doc.items, c.itemRows, WorkItem::Columns);
    writeCells(doc.items, c.items, WorkItem::Columns);
    if (c.itemCount) doc.itemCount = *c.itemCount;
    if (c.itemGridRows) setRowCount(doc.items, *c.itemGridRows, WorkItem::Columns);
    if (c.itemTitles) writeRow(doc.items, 0, *c.itemTitles, WorkItem::Columns);

    for (const HeaderWrite &w : c.header) {
        write(doc.header, w);
        done.header.push_back(w.field);
    }

    done.lines = c.changesLines();
    done.lineCount = c.lineCount.has_value() || !c.removedLines.empty();
    done.items = c.changesItems();
    return done;
}

void replace(Document &doc, Document &&loaded) {
    doc.lines = std::move(loaded.lines);
    doc.items = std::move(loaded.items);
    doc.lineCount = loaded.lineCount;
    doc.itemCount = loaded.itemCount;
}

} // namespace est
