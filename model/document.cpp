#include "model/document.h"

#include "model/conditions.h"
#include "model/line.h"
#include "model/pricing.h"
#include "model/workitems.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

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

// The cells written; `written(row, col)` is told of each cell that took another text.
template <typename Written>
void writeCells(model::Rows &store, const std::vector<est::CellWrite> &cells, int width, Written written) {
    for (const est::CellWrite &w : cells) {
        if (w.row < 1 || w.col < 0 || w.col >= width) continue;
        growTo(store, size_t(w.row) + 1, width);
        if (model::cellAt(store, w.col, w.row) == w.text) continue;
        model::setCellAt(store, w.col, w.row, w.text);
        written(w.row, w.col);
    }
}

// Every cell of row `row` replaced (the row grown to the store first).
void writeRow(model::Rows &store, int row, const QStringList &cells, int width) {
    growTo(store, size_t(row) + 1, width);
    QStringList &r = store[size_t(row)];
    for (int col = 0; col < r.size(); ++col) r[col] = col < cells.size() ? cells[col] : QString();
}

template <typename Written>
void writeRows(model::Rows &store, const std::vector<est::RowWrite> &rows, int width, Written written) {
    for (const est::RowWrite &w : rows)
        if (w.row >= 1) {
            writeRow(store, w.row, w.cells, width);
            written(w.row);
        }
}

// Whether `order` is a permutation of rows 1..n (n = order.size()) of a
// store of `rows` rows.
bool isOrder(const std::vector<int> &order, size_t rows) {
    const size_t n = order.size();
    if (n == 0 || n >= rows) return false;
    std::vector<char> seen(n + 1);
    for (int from : order) {
        if (from < 1 || size_t(from) > n || seen[size_t(from)]) return false;
        seen[size_t(from)] = 1;
    }
    return true;
}

// Rows 1..n (n = order.size()) in their new order: row i + 1 takes row
// order[i]. The rows move, none is copied.
template <typename Row>
void reorder(std::vector<Row> &store, const std::vector<int> &order) {
    std::vector<Row> moved;
    moved.reserve(order.size());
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

// The one writer of a document's stores: apply(), replace(), load() and the
// rest declared with them are its.
struct DocumentWriter {
// Rows first..last (last -1: to the last row) take new revisions; with
// `pricing`, the same new pricing revisions.
// The revisions follow the rows: rows added take new ones, rows gone lose theirs.
[[gnu::noinline]] static void followRows(Document &doc) {
    std::vector<uint64_t> &revs = doc.lineRevisions_, &priced = doc.pricingRevisions_;
    const size_t rows = doc.lines_.size();
    if (revs.size() > rows) revs.resize(rows);
    while (revs.size() < rows) revs.push_back(++doc.revision_);
    // Rows without a pricing revision of their own take their revision.
    if (priced.size() > rows) priced.resize(rows);
    while (priced.size() < rows) priced.push_back(revs[priced.size()]);
}

static void renew(Document &doc, int first, int last, bool pricing) {
    const size_t rows = doc.lines_.size();
    if (doc.lineRevisions_.size() != rows || doc.pricingRevisions_.size() != rows) followRows(doc);
    uint64_t *revs = doc.lineRevisions_.data(), *priced = doc.pricingRevisions_.data();
    const int end = last < 0 ? int(rows) - 1 : std::min(last, int(rows) - 1);
    uint64_t revision = doc.revision_;
    for (int r = std::max(first, 0); r <= end; ++r) {
        revs[size_t(r)] = ++revision;
        if (pricing) priced[size_t(r)] = revision;
    }
    doc.revision_ = revision;
}

// Line `row` deleted (line::deleteLine): rows row.. take new revisions; the
// cells of columns 1.. moved up one row, and their pricing revisions with
// them, where the row above held at least as many cells. The last row,
// emptied, takes a new pricing revision too.
static void deleted(Document &doc, int row) {
    renew(doc, row, -1, false);
    std::vector<uint64_t> &priced = doc.pricingRevisions_;
    const int last = int(doc.lines_.size()) - 1;
    for (int r = row; r < last; ++r)
        priced[size_t(r)] = doc.lines_[size_t(r)].size() >= doc.lines_[size_t(r + 1)].size()
                                ? priced[size_t(r + 1)]
                                : doc.lineRevisions_[size_t(r)];
    if (last >= row) priced[size_t(last)] = doc.lineRevisions_[size_t(last)];
}

// Whether the lines `rows` are deleted together (removeLines): more than
// one, from the last one up, each a line of the store, every row from the
// lowest of them on of one size. Otherwise they go one after the other.
static bool removedTogether(const Document &doc, const std::vector<int> &rows) {
    if (rows.size() < 2) return false;
    const int last = int(doc.lines_.size()) - 1;
    if (rows.front() > std::min(doc.lineCount_, last) || rows.back() < 1) return false;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i] >= rows[i - 1]) return false;
    const qsizetype width = doc.lines_[size_t(rows.back())].size();
    for (int r = rows.back(); r <= last; ++r)
        if (doc.lines_[size_t(r)].size() != width) return false;
    return true;
}

// The lines `rows` deleted in one pass (line::deleteLines), the revisions
// as their deletions one after the other leave them: rows from the lowest
// on take new revisions, the pricing revisions move up with their lines,
// and the rows emptied at the end take new ones.
// The entries of `v` for the rows up to `last` that the deletion of `rows`
// (strictly descending) keeps, moved up from the lowest of them in their
// order; returns the first row left behind at the end.
template <class T>
static int closeUp(std::vector<T> &v, const std::vector<int> &rows, int last) {
    int dst = rows.back();
    auto gone = rows.rbegin();
    for (int src = rows.back(); src <= last; ++src) {
        if (gone != rows.rend() && *gone == src) {
            ++gone;
            continue;
        }
        v[size_t(dst++)] = v[size_t(src)];
    }
    return dst;
}

static void removeLines(Document &doc, const std::vector<int> &rows) {
    const int lowest = rows.back();
    doc.lineCount_ = line::deleteLines(doc.lines_, rows, doc.lineCount_);
    renew(doc, lowest, -1, false);
    std::vector<uint64_t> &priced = doc.pricingRevisions_;
    const int last = int(doc.lines_.size()) - 1;
    const int dst = closeUp(priced, rows, last);
    for (int r = dst; r <= last; ++r) priced[size_t(r)] = doc.lineRevisions_[size_t(r)];
}

// The figures of a store follow its rows (followNumbers).
template <class Figures>
static void follow(std::vector<Figures> &figures, const model::Rows &rows) {
    if (figures.size() > rows.size()) figures.resize(rows.size());
    while (figures.size() < rows.size()) figures.emplace_back(rows[figures.size()]);
}

// Line `row` deleted (line::deleteLine): the figures of the rows below move
// up with their cells, as far as the row above holds cells; the last row's
// are blank.
static void figuresDeleted(Document &doc, int row) {
    std::vector<LineNumbers> &f = doc.lineNumbers_;
    const int last = int(doc.lines_.size()) - 1;
    for (int r = row; r < last; ++r) {
        f[size_t(r)] = f[size_t(r + 1)];
        f[size_t(r)].blankFrom(int(doc.lines_[size_t(r)].size()));
    }
    if (last >= row) f[size_t(last)] = LineNumbers();
}

// The lines `rows` deleted in one pass (removeLines): the figures of the
// rows kept move up, those of the rows emptied at the end are blank.
static void figuresRemoved(Document &doc, const std::vector<int> &rows) {
    std::vector<LineNumbers> &f = doc.lineNumbers_;
    const int last = int(doc.lines_.size()) - 1;
    for (int r = closeUp(f, rows, last); r <= last; ++r) f[size_t(r)] = LineNumbers();
}

// Work-item row `row` deleted (removeRow): the figures move with the rows.
static void itemFiguresRemoved(Document &doc, int row) {
    std::vector<ItemNumbers> &f = doc.itemNumbers_;
    if (row < 1 || size_t(row) >= f.size()) return;
    f.erase(f.begin() + row);
    f.emplace_back();
}

// The kept numbers follow the rows of the lines and the work items: rows
// added take the numbers of their cells, rows gone lose theirs.
static void followNumbers(Document &doc) {
    follow(doc.lineNumbers_, doc.lines_);
    follow(doc.itemNumbers_, doc.items_);
}

static Applied apply(Document &doc, const est::Change &c, LineCells cells = LineCells::Write) {
    Applied done;
    // A row written reads its figures again; a cell written, its own.
    auto touch = [&doc](int row) {
        renew(doc, row, row, true);
        follow(doc.lineNumbers_, doc.lines_);
        doc.lineNumbers_[size_t(row)] = LineNumbers(doc.lines_[size_t(row)]);
    };
    auto touchCell = [&doc](int row, int col) {
        renew(doc, row, row, pricing::pricedColumn(col));
        if (!LineNumbers::kept(col)) return;
        follow(doc.lineNumbers_, doc.lines_);
        doc.lineNumbers_[size_t(row)].setColumn(col, readCellNumber(model::cellAt(doc.lines_, col, row)));
    };
    renew(doc, int(doc.lines_.size()), -1, true); // the revisions follow the rows first
    followNumbers(doc);                          // and so do the figures
    if (removedTogether(doc, c.removedLines)) {
        removeLines(doc, c.removedLines);
        figuresRemoved(doc, c.removedLines);
    } else {
        for (int row : c.removedLines) {
            const int before = doc.lineCount_;
            doc.lineCount_ = line::deleteLine(doc.lines_, row, doc.lineCount_);
            if (doc.lineCount_ != before) {
                deleted(doc, row);
                figuresDeleted(doc, row);
            }
        }
    }
    if (isOrder(c.lineOrder, doc.lines_.size())) {
        reorder(doc.lines_, c.lineOrder);
        reorder(doc.lineRevisions_, c.lineOrder);
        reorder(doc.pricingRevisions_, c.lineOrder);
        reorder(doc.lineNumbers_, c.lineOrder);
    }
    writeRows(doc.lines_, c.lineRows, line::ColumnCount, touch);
    if (cells == LineCells::Write) writeCells(doc.lines_, c.lines, line::ColumnCount, touchCell);
    if (c.lineCount) doc.lineCount_ = *c.lineCount;
    if (c.lineGridRows) setRowCount(doc.lines_, *c.lineGridRows, line::ColumnCount);
    if (c.lineTitles) {
        writeRow(doc.lines_, 0, *c.lineTitles, line::ColumnCount);
        touch(0);
    }
    renew(doc, int(doc.lines_.size()), -1, true); // rows added or gone at the end
    follow(doc.lineNumbers_, doc.lines_);

    auto touchItem = [&doc](int row) {
        follow(doc.itemNumbers_, doc.items_);
        doc.itemNumbers_[size_t(row)] = ItemNumbers(doc.items_[size_t(row)]);
    };
    auto touchItemCell = [&doc](int row, int col) {
        if (!ItemNumbers::kept(col)) return;
        follow(doc.itemNumbers_, doc.items_);
        doc.itemNumbers_[size_t(row)].setColumn(col, readCellNumber(model::cellAt(doc.items_, col, row)));
    };
    for (int row : c.removedItems) {
        removeRow(doc.items_, row);
        itemFiguresRemoved(doc, row);
    }
    if (isOrder(c.itemOrder, doc.items_.size())) {
        reorder(doc.items_, c.itemOrder);
        reorder(doc.itemNumbers_, c.itemOrder);
    }
    writeRows(doc.items_, c.itemRows, WorkItem::Columns, touchItem);
    writeCells(doc.items_, c.items, WorkItem::Columns, touchItemCell);
    if (c.itemCount) doc.itemCount_ = *c.itemCount;
    if (c.itemGridRows) setRowCount(doc.items_, *c.itemGridRows, WorkItem::Columns);
    if (c.itemTitles) {
        writeRow(doc.items_, 0, *c.itemTitles, WorkItem::Columns);
        touchItem(0);
    }
    follow(doc.itemNumbers_, doc.items_);

    constexpr int conditionWidth = conditions::kTextCol + 1;
    writeCells(doc.conditions_, c.conditions, conditionWidth, [](int, int) {});
    if (c.conditionRows) setRowCount(doc.conditions_, *c.conditionRows, conditionWidth);
    if (c.conditionTitles) writeRow(doc.conditions_, 0, *c.conditionTitles, conditionWidth);

    for (const HeaderWrite &w : c.header) {
        write(doc.header_, w);
        done.header.push_back(w.field);
    }
    for (const SettingWrite &w : c.settings) write(doc.settings_, w);
    if (c.sheet) {
        doc.sheet_ = *c.sheet;
        done.sheet = true;
    }
    if (c.sheetFailed) doc.sheet_.failed = *c.sheetFailed;

    done.lines = c.changesLines();
    done.lineCount = c.lineCount.has_value() || !c.removedLines.empty();
    done.items = c.changesItems();
    done.conditions = c.changesConditions();
    return done;
}

static Applied apply(Document &doc, Change &&c, LineCells cells) {
    if (!c.sheet || c.sheet.use_count() != 1) return apply(doc, std::as_const(c), cells);
    // Everything before the sheet, then the sheet moved in, then its mark.
    std::shared_ptr<Sheet> sheet = std::move(c.sheet);
    const std::optional<bool> failed = std::exchange(c.sheetFailed, std::nullopt);
    Applied done = apply(doc, std::as_const(c), cells);
    doc.sheet_ = std::move(*sheet);
    done.sheet = true;
    if (failed) doc.sheet_.failed = *failed;
    c.sheetFailed = failed;
    return done;
}

static void replace(Document &doc, Loaded &&loaded) {
    doc.lines_ = std::move(loaded.lines);
    doc.items_ = std::move(loaded.items);
    doc.lineCount_ = loaded.lineCount;
    doc.itemCount_ = loaded.itemCount;
    doc.lineRevisions_.clear();
    doc.pricingRevisions_.clear();
    renew(doc, 0, -1, true);
    // The figures the load read come with the rows; without them, each row's are read.
    if (loaded.lineNumbers.size() == doc.lines_.size()) doc.lineNumbers_ = std::move(loaded.lineNumbers);
    else doc.lineNumbers_.clear();
    if (loaded.itemNumbers.size() == doc.items_.size()) doc.itemNumbers_ = std::move(loaded.itemNumbers);
    else doc.itemNumbers_.clear();
    followNumbers(doc);
}

static void replace(Document &doc, Document &&loaded) { replace(doc, storesOf(std::move(loaded))); }

static void load(Document &doc, Loaded &&loaded) {
    replace(doc, std::move(loaded));
    doc.conditions_ = std::move(loaded.conditions);
    doc.settings_ = std::move(loaded.settings);
    doc.header_ = std::move(loaded.header);
    doc.sheet_ = std::move(loaded.sheet);
}

static Document documentOf(Loaded &&loaded) {
    Document d;
    load(d, std::move(loaded));
    return d;
}

static Loaded storesOf(Document &&doc) {
    Loaded l;
    l.lines = std::move(doc.lines_);
    l.lineNumbers = std::move(doc.lineNumbers_);
    l.lineCount = doc.lineCount_;
    l.items = std::move(doc.items_);
    l.itemNumbers = std::move(doc.itemNumbers_);
    l.itemCount = doc.itemCount_;
    l.conditions = std::move(doc.conditions_);
    l.settings = std::move(doc.settings_);
    l.header = std::move(doc.header_);
    l.sheet = std::move(doc.sheet_);
    doc.lineRevisions_.clear();
    doc.pricingRevisions_.clear();
    return l;
}

static Document copyOf(const Document &doc, unsigned what) {
    Document d;
    if (what & copied::Lines) {
        d.lines_ = doc.lines_;
        d.lineCount_ = doc.lineCount_;
        d.lineRevisions_ = doc.lineRevisions_;
        d.pricingRevisions_ = doc.pricingRevisions_;
        if (!(what & copied::WithoutLineNumbers)) d.lineNumbers_ = doc.lineNumbers_;
        d.revision_ = doc.revision_;
    }
    if (what & copied::Items) {
        d.items_ = doc.items_;
        d.itemCount_ = doc.itemCount_;
        d.itemNumbers_ = doc.itemNumbers_;
    }
    if (what & copied::HeaderAndSettings) {
        d.header_ = doc.header_;
        d.settings_ = doc.settings_;
    }
    return d;
}

static Repricing lendLines(Document &doc) {
    renew(doc, int(doc.lines_.size()), -1, true); // the revisions follow the rows first
    followNumbers(doc);                          // and so do the figures
    Repricing lent;
    lent.lines = std::move(doc.lines_);
    lent.numbers = std::move(doc.lineNumbers_);
    doc.lines_.clear();
    doc.lineNumbers_.clear();
    return lent;
}

static Applied apply(Document &doc, Repricing &&priced) {
    Applied done;
    doc.lines_ = std::move(priced.lines);
    doc.lineNumbers_ = std::move(priced.numbers);
    priced.lines.clear();
    priced.numbers.clear();
    const size_t rows = doc.lines_.size();
    if (doc.lineRevisions_.size() != rows || doc.pricingRevisions_.size() != rows) renew(doc, int(rows), -1, true);
    for (int row : priced.revised) {
        if (row < 0 || size_t(row) >= rows) continue;
        const uint64_t revision = ++doc.revision_;
        doc.lineRevisions_[size_t(row)] = revision;
        doc.pricingRevisions_[size_t(row)] = revision;
        done.lines = true;
    }
    priced.revised.clear();
    followNumbers(doc);
    if (!priced.items.empty()) {
        Change items;
        items.items = std::move(priced.items);
        done.items = apply(doc, items).items;
        priced.items.clear();
    }
    return done;
}
};

// The public writers hand their work to DocumentWriter.
Applied apply(Document &doc, const est::Change &c, LineCells cells) { return DocumentWriter::apply(doc, c, cells); }
Applied apply(Document &doc, Change &&c, LineCells cells) { return DocumentWriter::apply(doc, std::move(c), cells); }
Repricing lendLines(Document &doc) { return DocumentWriter::lendLines(doc); }
Applied apply(Document &doc, Repricing &&priced) { return DocumentWriter::apply(doc, std::move(priced)); }
void replace(Document &doc, Loaded &&loaded) { DocumentWriter::replace(doc, std::move(loaded)); }
void replace(Document &doc, Document &&loaded) { DocumentWriter::replace(doc, std::move(loaded)); }
void load(Document &doc, Loaded &&loaded) { DocumentWriter::load(doc, std::move(loaded)); }
Document documentOf(Loaded &&loaded) { return DocumentWriter::documentOf(std::move(loaded)); }
Loaded storesOf(Document &&doc) { return DocumentWriter::storesOf(std::move(doc)); }
Document copyOf(const Document &doc, unsigned what) { return DocumentWriter::copyOf(doc, what); }

} // namespace est
