#pragma once
// Filling cells of an existing .xlsx workbook in place: the workbook is read
// whole, the cells named are changed in the XML of one sheet, and the result
// is written to another file. Everything the calls do not name (the other
// sheets, the labels, formats, borders and formulas of the file) stays as it
// was; a changed fill clones the cell's style. Formulas are written without
// a stale result until storeResults gives them theirs, and the workbook is
// marked to recalculate on open.

#include "platform/textfile.h"
#include "platform/workbook.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace xl {

// A workbook outside what a patched workbook may be: an entry name that
// leaves the package, an entry or the whole too large, a cell beyond the
// area a sheet of it may fill. `reason` says which, for the user.
struct DamagedWorkbook : txt::FileError {
    DamagedWorkbook(const std::string &what, const QString &reason) : txt::FileError(what), reason(reason) {}
    QString reason;
};

class XlsxPatch {
public:
    // Reads the workbook; throws txt::FileError when it is missing, not a
    // workbook or a part of it does not parse, DamagedWorkbook when it is
    // outside the bounds, within which a workbook is read, computed and
    // written in seconds:
    //  - at most 2000 entries of at most 32 MiB, 64 MiB together; at most
    //    10,000 relationships in a part; at most 1000 sheets, each with its part;
    //  - a sheet's cells within A1:IV10000, each in its row, at most 10,000
    //    rows; at most 5000 merged blocks, column ranges and page breaks of
    //    each kind, the column ranges setting at most 16,384 columns;
    //  - formulas of at most 8192 characters;
    //  - the sheets together: at most 1,000,000 cells (and as many spanned by
    //    the rows), 50,000 merged blocks, 100,000 formulas of 4,000,000
    //    characters (a shared formula counting in every cell it fills) that
    //    read 10,000,000 cells (xls::cellsRead).
    // A part that several sheets name is read once and counts for each.
    // Only the parts the package's relationships reach are kept.
    explicit XlsxPatch(const QString &path);
    ~XlsxPatch();
    XlsxPatch(const XlsxPatch &) = delete;
    XlsxPatch &operator=(const XlsxPatch &) = delete;

    bool hasSheet(const QString &name) const;
    // The sheet that the cell calls work on; throws txt::FileError when missing.
    void selectSheet(const QString &name);

    // Every cell of the range ("A6:K36" or "M1") loses its value and formula; formats stay.
    void clear(const QString &range);
    void setNumber(const QString &cell, double v);
    // A literal string (an inline string: never a formula, whatever it begins with).
    void setText(const QString &cell, const QString &s);
    // The cell's text shrinks to fit the cell, unless its format wraps or
    // spreads the text already (a cloned style; never a cut text).
    void fitText(const QString &cell);
    // A formula ("=T6+T8"), stored without a result.
    void setFormula(const QString &cell, const QString &formula);
    // A solid fill of the colour (0xRRGGBB) on every cell of the range.
    void setFill(const QString &range, unsigned rgb);

    // Stores each formula's result in the file, on every sheet, as a
    // spreadsheet program stores it (a number, text, TRUE/FALSE or an error
    // value): `result` gives it for a formula cell (sheet name, column, row,
    // both from 1), or nothing when it is not known; the old stored result
    // goes either way.
    using Results = std::function<std::optional<xls::Value>(const QString &sheet, int col, int row)>;
    void storeResults(const Results &result);

    // What a cell holds: its formula ("=..."), else its value as text ("" when empty).
    QString formula(const QString &cell) const;
    QString value(const QString &cell) const;

    // Writes the workbook to path (through a temporary file, so that a failure
    // leaves no partial file); throws txt::FileError.
    void saveAs(const QString &path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The part a relationship of the part `source` points to ("xl/workbook.xml"
// and "worksheets/sheet1.xml" or "./worksheets/sheet1.xml" give
// "xl/worksheets/sheet1.xml", "/xl/a.xml" gives "xl/a.xml"); "" when it
// leaves the package.
std::string partTarget(const std::string &source, const std::string &target);

// Column and row of an A1 name ("AB12" -> 28, 12); false when it is none.
bool parseCell(const QString &a1, int &col, int &row);
QString cellName(int col, int row);

} // namespace xl
