#pragma once
// The estimate sheet (StringGrid6): one Row per grid row, 24 cells (Cell,
// model/sheetrow.h): texts as written, and figures whose texts are made when
// they are read. Row 0 holds the headers; data rows start at 1. Rows
// 1..irow1 form the summary region (one row per work item, then the total
// rows), rows irow1+1..irow2 the breakdown (a section per work item). The
// sheet is derived data: the build clears it and writes it whole; nothing of
// it is saved.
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
#include <cmath>
#include <vector>

namespace sheet {

// The lines' and work items' stores are read as model/cells.h reads them.
using model::isEmptyCell;
using model::RowCells;

// What the sheet reads outside its cells.
inline const Cell kNoSheetCell;

// A cell of the sheet (an empty one outside it); the reference stands until
// the sheet changes.
inline const Cell &cellAt(const Rows &rows, int col, int row) {
    if (row < 0 || size_t(row) >= rows.size() || col < 0) return kNoSheetCell;
    const Row &r = rows[size_t(row)];
    return col < r.size() ? r.at(col) : kNoSheetCell;
}
using model::cellAt;
// "1", the quantity of a lump-sum row, and "0", each with its number.
inline Cell oneCell() { return Cell::typed(QStringLiteral("1"), 1); }
inline Cell zeroCell() { return Cell::typed(QStringLiteral("0"), 0); }
// Row `row` of the sheet with at least `width` cells, as the grid shows it.
inline Row rowAt(const Rows &rows, int row, int width) {
    Row cells = row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : Row();
    if (cells.size() < width) cells.resize(width);
    return cells;
}

// Section tag "A" + item row, of a heading and of a summary row (the same
// characters either way).
QString sectionTag(int itemRow);
QString summaryTag(int itemRow);
// Whether a cell starts with the one-character prefix of the section tags.
inline bool isSectionTag(const QString &cell) { return !cell.isEmpty() && cell.front() == kSectionPrefix.front(); }
inline bool isSectionTag(const Cell &cell) {
    return cell.isSection() || (!cell.isFigure() && isSectionTag(cell.written()));
}
using txt::equalText;
// An empty cell of the sheet: "" or blanks only (a figure never is).
inline bool isEmptyCell(const Cell &c) { return c.isEmpty() || (!c.isFigure() && !c.isSection() && model::isEmptyCell(c.written())); }

// Row `row` of the sheet, grown (and the sheet grown) to 24 cells at least.
Row &rowAt(Rows &rows, int row);
// Writes a cell, growing the sheet (24 cells a row) as needed, as rowAt.
void writeCell(Rows &rows, int col, int row, Cell c);
// One row of a sheet being built, written cell by cell: cells not written
// keep what the row held.
class RowWriter {
public:
    RowWriter(Rows &rows, int row) : d_(rowAt(rows, row).data()) {}
    void set(int col, const Cell &v) { d_[col] = v; }
    void set(int col, Cell &&v) { d_[col].swap(v); }
    // A text as written, and a text known to read as `v` (Cell::typed).
    void set(int col, const QString &text) { d_[col].setText(text); }
    void setTyped(int col, const QString &text, double v) { d_[col].setTyped(text, v); }
    const Cell &cell(int col) const { return d_[col]; }

private:
    Cell *d_;
};
// Row of the first cell in column `col` equal to `text` (from row 1), -1 if none.
int findRow(const Rows &rows, int col, const QString &text);
// Whether a row shows nothing on the printed or exported pages: its name,
// specification, quantity, unit, unit price, amount and remark are blank.
bool showsNothing(const Rows &rows, int row);

// ---- number rules -----------------------------------------------------------------
// Whether a cell's text is "0" (a figure's, when it is 0).
inline bool readsZero(const Cell &c) {
    if (c.isFigure()) return c.number() == 0;
    const QString &s = c.written();
    return s.size() == 1 && s.front() == u'0';
}
// The number of a cell where empty counts 0 (txt::cellReal); "0", the commonest
// cell of the amounts, is known without reading it.
inline double cellValue(const QString &s) { return s.size() == 1 && s.front() == u'0' ? 0.0 : txt::cellReal(s); }
// The same of a sheet cell: a figure's number, or its text read.
inline double cellValue(const Cell &c) { return c.hasNumber() ? c.number() : cellValue(c.written()); }
// A sheet cell read as txt::toInt reads its trimmed text (no whole number throws).
// The known number serves where the text is written in digits alone, as a
// whole number reads.
inline qint64 wholeOf(const Cell &c) {
    if (c.isFigure() && std::fabs(c.number()) < 1e15 && c.number() == std::trunc(c.number())) return qint64(c.number());
    if (c.hasNumber() && std::fabs(c.number()) < 1e15) {
        const QString &t = c.written();
        bool digits = !t.isEmpty();
        for (qsizetype i = t.front() == u'-' ? 1 : 0; digits && i < t.size(); ++i) digits = t[i] >= u'0' && t[i] <= u'9';
        if (digits && t != u"-") return qint64(c.number());
    }
    return txt::toInt(c.text().trimmed());
}
// A sheet cell read as txt::toReal reads its trimmed text (no number throws).
inline double realOf(const Cell &c) { return c.hasNumber() ? c.number() : txt::toReal(c.written().trimmed()); }
// Amount text of the sheet: shortest general form, 15 significant digits,
// no separators (txt::realToStr).
QString amountText(double v);
// A figure of the sheet in that form.
inline Cell amount(double v) { return Cell::amount(v); }
// Thousands grouping of the sheet: platform's own.
using txt::groupThousands;

} // namespace sheet
