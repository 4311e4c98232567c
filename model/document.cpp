#include "model/document.h"

#include "model/line.h"
#include "model/workitems.h"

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

} // namespace

Applied apply(Document &doc, const est::Change &c, LineCells cells) {
    Applied done;
    for (int row : c.removedLines) doc.lineCount = line::deleteLine(doc.lines, row, doc.lineCount);
    for (const est::RowWrite &w : c.lineRows) {
        if (w.row < 1) continue;
        growTo(doc.lines, size_t(w.row) + 1, line::ColumnCount);
        QStringList &r = doc.lines[size_t(w.row)];
        for (int col = 0; col < r.size(); ++col) r[col] = col < w.cells.size() ? w.cells[col] : QString();
    }
    if (cells == LineCells::Write) writeCells(doc.lines, c.lines, line::ColumnCount);
    if (c.lineCount) doc.lineCount = *c.lineCount;
    if (c.lineGridRows) {
        const size_t rows = size_t(std::max(0, *c.lineGridRows));
        if (doc.lines.size() > rows) doc.lines.resize(rows);
        else growTo(doc.lines, rows, line::ColumnCount);
    }
    writeCells(doc.items, c.items, WorkItem::Columns);
    done.lines = c.changesLines();
    done.lineCount = c.lineCount.has_value() || !c.removedLines.empty();
    done.items = !c.items.empty();
    return done;
}

} // namespace est
