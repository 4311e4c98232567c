#pragma once
// The open estimate as a document: its lines and work items with their
// counts, its conditions list and its typed settings. The main window owns
// one (TForm1::doc); StringGrid1 shows its lines, StringGrid7 its work items,
// StringGrid8 its conditions and StringGrid6 its estimate sheet, so a grid's
// cells are the document's; the header's controls show its header. The line,
// work-item and conditions grids only show their rows: a cell typed into
// them becomes a change. A change reaches the document through apply(), the
// one writer of a change's lines, work items, conditions, header fields and
// settings; the load replaces the lines and work items whole (replace()).
//
// Qt Core only.

#include "model/cells.h"
#include "model/change.h"
#include "model/cellnumbers.h"
#include "model/header.h"
#include "model/settings.h"
#include "model/sheetrow.h"

#include <cstdint>
#include <vector>

namespace est {

// The estimate sheet as the last build wrote it and the sheet's passes and
// edits left it. Print, the workbooks and the cost review read it here.
struct Sheet {
    // A row of sheet::ColumnCount cells each: row 0 holds the headers, rows
    // 1..summaryEnd the summary, the rows after it to breakdownEnd the
    // breakdown.
    sheet::Rows rows;
    int32_t summaryEnd = 0;   // irow1
    int32_t breakdownEnd = 0; // irow2
    int32_t pages = 0;        // pagisu: breakdown pages
    double grandTotal = 0;    // sougoukei
    double tax = 0;           // syouhizeigaku: consumption tax
    // The last build stopped on a bad setting or value; printing and the
    // workbooks refuse such a sheet.
    bool failed = false;
};

struct Document {
public:
    // The document is read through these; est::apply() and est::replace()
    // (est::DocumentWriter, model/document.cpp) alone write it.
    const model::Rows &lines() const { return lines_; }
    const model::Rows &items() const { return items_; }
    const std::vector<uint64_t> &lineRevisions() const { return lineRevisions_; }
    const std::vector<uint64_t> &pricingRevisions() const { return pricingRevisions_; }
    const std::vector<LineNumbers> &lineNumbers() const { return lineNumbers_; }
    const std::vector<ItemNumbers> &itemNumbers() const { return itemNumbers_; }
    const uint64_t &revision() const { return revision_; }
    const int32_t &lineCount() const { return lineCount_; }
    const int32_t &itemCount() const { return itemCount_; }
    const model::Rows &conditions() const { return conditions_; }
    const Settings &settings() const { return settings_; }
    const Sheet &sheet() const { return sheet_; }
    const Header &header() const { return header_; }

private:
    friend struct DocumentWriter;

    // Lines, a row of line::ColumnCount cells each: row 0 holds the headers,
    // rows 1..lineCount the lines; rows after them are empty.
    model::Rows lines_;
    // Work items, a row of WorkItem::Columns cells each: row 0 holds the
    // headers, rows 1..itemCount the items in hierarchy order.
    model::Rows items_;
    // The revision of each row of `lines`, one a row: every write of a row's
    // cells gives it a new one, drawn from `revision`, so that no two states
    // of the lines share one. The revisions move with their lines (an order,
    // a deletion) and the duplicate-price check knows by them which lines it met.
    std::vector<uint64_t> lineRevisions_;
    // The pricing revision of each row of `lines`: the revision the row took
    // when a cell that the pricing reads or writes (pricing::pricedColumn)
    // last changed. It moves with its line as lineRevisions do, and also
    // where the line's cells move up a deletion; a write of only the other
    // columns (line::No, the names, the links) leaves it. The recalculation
    // knows by it which lines stand priced.
    std::vector<uint64_t> pricingRevisions_;
    // The numbers of the number cells of each row of `lines` and of `items`
    // (model/cellnumbers.h), one a row, read where the row's cells are written
    // and moved with the cells where they move (a deletion, an order); the
    // repricing writes the numbers of the cells it writes.
    std::vector<LineNumbers> lineNumbers_;
    std::vector<ItemNumbers> itemNumbers_;
    uint64_t revision_ = 0; // the last revision given
    int32_t lineCount_ = 0; // st1count
    int32_t itemCount_ = 0; // tree_count
    // The conditions list: row 0 the headers, rows 1..45 a mark and a text.
    model::Rows conditions_;
    Settings settings_;
    Sheet sheet_;
    // The project, the client, the dates and numbers, the printed texts and
    // the options, as the main window's controls show them.
    Header header_;
};

// What apply() wrote.
struct Applied {
    bool lines = false;     // lines deleted, moved, rows or cells written, or the count set
    bool lineCount = false; // the line count set or lines deleted
    bool items = false;     // work items deleted, moved, rows, cells or titles written, the count or rows set
    bool conditions = false;         // cells, titles or the row count of the conditions list written
    std::vector<HeaderField> header; // the fields of the header written, in order
    bool sheet = false;              // the sheet written whole
};

// Whether apply() writes the change's line cells. The keypad's cell-by-cell
// path (est::Recalc::EachCell) writes them itself, one cell and one
// repricing after the other, once the rest is written.
enum class LineCells { Write, LeaveToCaller };

// Writes the change into the document, in this order: the deleted lines go
// (the rows below move up, line::deleteLine), the lines take their new order,
// the whole rows are written, then the line cells, the line count, the row
// count of the line store and the title row; then the work items alike: the
// deleted rows go (the rows below move up, the last row is left empty), the
// order, the whole rows, the cells, the count, the row count of the store and
// the title row; then the conditions list's cells, row count and title row;
// then the fields of the header, in order; then the settings, in order; then
// the sheet, written whole; then the sheet's failed mark.
// A row or cell beyond the store grows it with empty rows of the store's
// width; a cell in row 0, before column 0 or past the width is left alone; an
// order that is not a permutation of rows the store holds is left alone.
// Every line row written takes a new revision (for a cell, only when its text
// changes), and so do the rows below a deleted line, whose cells move up; an
// order moves the revisions with their lines. The pricing revision of a row
// is renewed with it where a whole row or a cell the pricing reads is
// written; the pricing revisions of the rows below a deleted line move up
// with their cells.
Applied apply(Document &doc, const est::Change &change, LineCells cells = LineCells::Write);
// The same of a change given over: a sheet that the change alone holds
// moves into the document (no copy of its rows), and the change is left
// holding none.
Applied apply(Document &doc, est::Change &&change, LineCells cells = LineCells::Write);

// The line store as the repricing prices it (est::pricePass): lent by the
// document whole (lendLines: the rows and their numbers move out, none is
// copied; the revisions and counts stay), and given back with the rows the
// pass wrote and the work items' painting rates it gave their default.
struct Repricing {
    model::Rows lines;
    std::vector<LineNumbers> numbers;
    std::vector<int> revised; // the rows written, in row order
    std::vector<CellWrite> items;
};
// The document's lines lent to the repricing, after its revisions and
// numbers have followed its rows; until apply() takes them back the
// document holds no line rows.
Repricing lendLines(Document &doc);
// Takes the lines back: each row written takes a new revision and the same
// new pricing revision, in row order; then the work items' cells are written.
Applied apply(Document &doc, Repricing &&priced);

// The revision of line row `row`; 0, which no write gives, for a row the
// revisions do not reach.
inline uint64_t lineRevision(const Document &doc, int row) {
    return row >= 0 && size_t(row) < doc.lineRevisions().size() && doc.lineRevisions().size() == doc.lines().size()
               ? doc.lineRevisions()[size_t(row)]
               : 0;
}

// The pricing revision of line row `row`; 0 as for lineRevision.
inline uint64_t pricingRevision(const Document &doc, int row) {
    return row >= 0 && size_t(row) < doc.pricingRevisions().size() && doc.pricingRevisions().size() == doc.lines().size()
               ? doc.pricingRevisions()[size_t(row)]
               : 0;
}

// What a load gives the document, as the file reader leaves it: the lines
// and the work items with their counts, the numbers of their cells where the
// reader kept them (one a row of the store; else none), the conditions
// list, the settings, the header and the sheet.
struct Loaded {
    model::Rows lines;
    std::vector<LineNumbers> lineNumbers;
    int32_t lineCount = 0;
    model::Rows items;
    std::vector<ItemNumbers> itemNumbers;
    int32_t itemCount = 0;
    model::Rows conditions;
    Settings settings;
    Header header;
    Sheet sheet;
};

// The load's change: the document takes the lines, the work items and the
// counts of `loaded` whole, which the load built from the file; the rows move
// in, none is copied, and the lines and work items the document held go.
// Every line takes a new revision. The conditions, the settings, the sheet
// and the header stay: the file's header sets them as it is read, before the lines
// come (the header field by field, as changes of its own).
void replace(Document &doc, Loaded &&loaded);
// The same of the lines, the work items and the counts of another document.
void replace(Document &doc, Document &&loaded);

// The whole of `loaded` written in: its lines, work items and counts as
// replace() writes them, and its conditions, settings, header and sheet.
void load(Document &doc, Loaded &&loaded);
// The document a load gives, whole: its lines and work items as replace()
// leaves them, and the conditions, the settings, the header and the sheet
// of `loaded`.
Document documentOf(Loaded &&loaded);
// The stores of a document given over, as a load would give them (their
// numbers with them); the revisions go.
Loaded storesOf(Document &&doc);

// What copyOf() copies of a document: the lines (with their count, their
// revisions and their numbers), the work items (with their count and their
// numbers), the header and the settings; WithoutLineNumbers, the lines
// without their numbers (a reader then reads each from its text).
namespace copied {
constexpr unsigned Lines = 1, Items = 2, HeaderAndSettings = 4, WithoutLineNumbers = 8;
}
// A document of its own holding the stores of `doc` that `what` names (the
// rows share their cells with the document's); the rest empty.
Document copyOf(const Document &doc, unsigned what);

} // namespace est
