#pragma once
// The spreadsheet model: an in-memory workbook that the workbook builders fill
// the way the program used to drive Excel, and that one writer saves as .xlsx
// (platform/xlsxfile.h). Qt Core only: plain ints, doubles and QStrings.
//
// How to use it
//   xls::Workbook wb;                          // no sheets yet
//   xls::Sheet &s = wb.addSheet("総括表");      // or wb.sheet("総括表"), wb.sheetAt(0)
//   s.setString("B3", "工事名");                // "" or " " gives a blank cell that keeps its format
//   s.setNumericText("F3", "120000");          // a plain decimal text becomes a number, else a string
//   s.setNumber(2, 5, 120000);                 // (row, col), both 0-based
//   s.setFormula("Z5", "=X5*(Y5/100)");        // result filled by xls::recalc (platform/formula.h)
//   s.range("B3", "G3").setFontName("ＭＳ 明朝").setFontSize(10).setHAlign(xls::HCenter);
//   s.range("B4:G38").setBorder(xls::EdgeTop, xls::LineContinuous, xls::WeightHairline);
//   s.range("A1:N1").merge();                  // one merged block; mergeAcross() merges row by row
//   s.setColumnWidth(1, 38.56);                // Excel column-width units; 0 hides the column
//   s.setRowHeight(0, 21.75);                  // points
//   s.pageSetup().rowBreaks.push_back(37);     // a manual break before row 37 (1-based)
//   xls::recalc(wb);                           // fills every formula's result
//   xls::writeXlsx(wb, path);                  // throws txt::FileError on failure
//
// Addresses: "B40", "$B$40" (the $ is ignored) or (row, col) 0-based; a block is
// "A22:N35" or two corners. Every range operation changes the format of each cell
// of the block and nothing else; a value write keeps the cell's format.
//
// Formats are shared: a cell holds an index into the workbook's format table
// (Workbook::format(i)), so a 10,000-row sheet with a few formats stays small.
// Cell::fmt == 0 is the workbook's default format.

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace xls {

// ---- format -----------------------------------------------------------------
// Horizontal and vertical alignment, with Excel's small codes as values.
enum HAlign : int {
    HGeneral = 1,
    HLeft = 2,
    HCenter = 3,
    HRight = 4,
    HFill = 5,
    HJustify = 6,
    HCenterAcross = 7,
    HDistributed = 8
};
enum VAlign : int { VTop = 1, VCenter = 2, VBottom = 3, VJustify = 4, VDistributed = 5 };

// Border edges of a cell (Excel's border index 1 to 4) and the diagonal from
// the top left to the bottom right corner (index 5).
enum Edge : int { EdgeLeft = 1, EdgeRight = 2, EdgeTop = 3, EdgeBottom = 4, EdgeDiagonalDown = 5 };
// Excel's line styles and weights.
enum LineStyle : int {
    LineNone = -4142,
    LineContinuous = 1,
    LineDash = -4115,
    LineDashDot = 4,
    LineDashDotDot = 5,
    LineDot = -4118,
    LineDouble = -4119,
    LineSlantDashDot = 13
};
enum Weight : int { WeightHairline = 1, WeightThin = 2, WeightMedium = -4138, WeightThick = 4 };

struct Border {
    int style = LineNone;    // LineStyle
    int weight = WeightThin; // Weight
    bool present() const { return style != LineNone; }
    bool operator==(const Border &) const = default;
};

enum class Underline : int { None = 0, Single = 1, Double = 2 };

// The whole format of one cell. Empty font name / 0 size: the workbook default.
struct Format {
    QString fontName;    // "" = Workbook::defaultFontName
    double fontSize = 0; // points; 0 = Workbook::defaultFontSize
    bool bold = false;
    bool italic = false;
    Underline underline = Underline::None;
    int fontColor = -1; // 0xRRGGBB, -1 automatic
    int hAlign = HGeneral;
    int vAlign = VBottom;
    int orientation = 0; // degrees -90..90, 255 = vertical text
    bool wrap = false;
    bool shrink = false;
    Border left, right, top, bottom;
    Border diagonalDown;
    QString numberFormat;   // "" = General
    int interiorColor = -1; // 0xRRGGBB, -1 none

    Border &border(Edge e);
    const Border &border(Edge e) const;
    bool operator==(const Format &) const = default;
};
size_t qHash(const Format &f, size_t seed = 0);

// ---- values and cells ----------------------------------------------------------
enum class CellType : quint8 { Blank, Number, String, Formula, Error };

// A computed or literal value. Errors carry their text ("#DIV/0!", "#VALUE!").
struct Value {
    enum Kind : quint8 { Empty, Number, String, Bool, Error } kind = Empty;
    double number = 0;
    QString text;

    static Value num(double v) {
        Value r;
        r.kind = Number;
        r.number = v;
        return r;
    }
    static Value str(const QString &s) {
        Value r;
        r.kind = String;
        r.text = s;
        return r;
    }
    static Value boolean(bool b) {
        Value r;
        r.kind = Bool;
        r.number = b ? 1 : 0;
        return r;
    }
    static Value error(const QString &e) {
        Value r;
        r.kind = Error;
        r.text = e;
        return r;
    }
    bool isError() const { return kind == Error; }
    bool operator==(const Value &) const = default;
};

// A formula keeps its result in the fields of a literal: a sheet holds
// many cells, each as small as its fields allow (64 bytes).
struct Cell {
    CellType type = CellType::Blank;
    Value::Kind resultKind = Value::Empty; // Formula: the kind of its result
    int fmt = 0;       // index into Workbook::format()
    double number = 0; // Number; a formula's number or boolean result
    QString text;      // String; the error text for Error; a formula's text or error result
    QString formula;   // Formula: the text as written, with its leading "="

    // Formula: the computed result (xls::recalc), empty until then and for any other cell.
    Value result() const;
    void setResult(const Value &v);
    // The value a formula sees in this cell.
    Value value() const;
};

// ---- addresses -------------------------------------------------------------
struct CellRef {
    int row = -1;
    int col = -1;
    bool valid() const { return row >= 0 && col >= 0; }
};
// "B40" / "$B$40" -> {39, 1}; an invalid address gives {-1, -1}.
CellRef parseRef(QStringView a1);
// Column number (0-based) of "A".."XFD"; -1 when not a column name.
int columnIndex(QStringView letters);
QString columnName(int col);       // 0 -> "A", 26 -> "AA"
QString refName(int row, int col); // (39, 1) -> "B40"

// The text as a part of a workbook file can hold it: the characters that
// XML 1.0 forbids (controls other than tab, line feed and carriage return,
// U+FFFE, U+FFFF and lone surrogates) are left out.
QString xmlSafe(const QString &s);

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

class Workbook;
class Sheet;

// A block of cells of one sheet; every operation applies to each cell of it.
class Range {
public:
    Range(Sheet &s, int r1, int c1, int r2, int c2);
    int firstRow() const { return r1_; }
    int firstCol() const { return c1_; }
    int lastRow() const { return r2_; }
    int lastCol() const { return c2_; }

    Range &setFontName(const QString &name);
    Range &setFontSize(double points);
    Range &setBold(bool on = true);
    Range &setItalic(bool on = true);
    Range &setUnderline(Underline u);
    Range &setFontColor(int rgb);
    Range &setHAlign(int code);
    Range &setVAlign(int code);
    Range &setOrientation(int degrees);
    Range &setWrap(bool on = true);
    Range &setShrink(bool on = true);
    Range &setNumberFormat(const QString &fmt);
    Range &setInteriorColor(int rgb);
    // The given edge of every cell of the block.
    Range &setBorder(Edge e, int style = LineContinuous, int weight = WeightThin);
    // Merge the whole block into one cell (replaces merges it overlaps).
    Range &merge();
    // Merge each row of the block on its own.
    Range &mergeAcross();
    // Any other change of the format of every cell.
    template <class F>
    Range &apply(F &&change);

private:
    // Sets one attribute of the format of every cell: `attribute` and the
    // bits of `value` name the change for Workbook::changed.
    template <class F>
    Range &set(int attribute, qint64 value, F &&change);

    Sheet *s_;
    int r1_, c1_, r2_, c2_;
};

struct Merge {
    int r1, c1, r2, c2;
    bool operator==(const Merge &) const = default;
};

constexpr int kPaperA4 = 9;

struct PageSetup {
    enum Orientation { Default, Portrait, Landscape } orientation = Default; // Default: portrait
    // Excel paper code: A4 (9) unless a sheet names another (1 Letter, 8 A3);
    // 0 leaves the paper to the program that prints.
    int paper = kPaperA4;
    // Margins in points; negative = the default margin.
    double marginLeft = -1, marginRight = -1, marginTop = -1, marginBottom = -1;
    // Distances of the page header and footer from the paper's edge, in
    // points; negative = the default.
    double marginHeader = -1, marginFooter = -1;
    bool centerHorizontally = false;
    bool centerVertically = false;
    int fitWide = 0, fitTall = 0; // 0 = no fit-to-page scaling (100 %)
    QString printArea;            // "A1:N36"; "" = none
    std::vector<int> rowBreaks;   // a manual break before each of these rows (1-based)
    std::vector<int> colBreaks;   // a manual break before each of these columns (1-based)
};

class Sheet {
public:
    Sheet(Workbook &wb, const QString &name) : wb_(&wb), name_(name) {}
    const QString &name() const { return name_; }
    void setName(const QString &n) { name_ = n; }
    Workbook &workbook() const { return *wb_; }
    // The part of the file the sheet was read from ("" for a sheet built
    // here): sheets that name one part keep their cells in one place.
    const QString &part() const { return part_; }
    void setPart(const QString &p) { part_ = p; }

    // Reading: a cell never written reads as a blank with the default format.
    const Cell &cell(int row, int col) const {
        if (row >= 0 && col >= 0 && row < int(rows_.size()) && col < int(rows_[size_t(row)].size()))
            return rows_[size_t(row)][size_t(col)];
        return blank();
    }
    const Cell &cell(const QString &a1) const;
    // Writing access (creates the cell). Throws std::out_of_range outside the sheet.
    Cell &at(int row, int col) {
        if (row >= 0 && col >= 0 && row < int(rows_.size()) && col < int(rows_[size_t(row)].size()))
            return rows_[size_t(row)][size_t(col)];
        return grown(row, col);
    }
    const Format &format(int row, int col) const;
    void setFormat(int row, int col, const Format &f);

    // Values; each keeps the cell's format.
    void setString(int row, int col, const QString &text); // "" / " ": blank
    void setNumber(int row, int col, double v);
    void setNumericText(int row, int col, const QString &text); // plain decimal: number
    void setFormula(int row, int col, const QString &formula);  // "=..."; result by recalc
    void setError(int row, int col, const QString &error);
    void setBlank(int row, int col);
    void setString(const QString &a1, const QString &text);
    void setNumber(const QString &a1, double v);
    void setNumericText(const QString &a1, const QString &text);
    void setFormula(const QString &a1, const QString &formula);

    Range range(int r1, int c1, int r2, int c2);
    Range range(const QString &a1); // "B3" or "A22:N35"
    Range range(const QString &from, const QString &to);

    // Merges: whole blocks; the one holding a cell, or nullptr.
    const std::vector<Merge> &merges() const { return merges_; }
    const Merge *mergeAt(int row, int col) const;
    void addMerge(const Merge &m);

    // Columns (0-based): width in Excel column-width units; 0 hides the column.
    void setColumnWidth(int col, double width);
    double columnWidth(int col) const; // -1 = default width
    bool columnHidden(int col) const;
    void setColumnHidden(int col, bool hidden);
    int columnCount() const { return int(colWidth_.size()); }
    // Rows (0-based): height in points; -1 = default.
    void setRowHeight(int row, double points);
    double rowHeight(int row) const;
    int rowHeightCount() const { return int(rowHeight_.size()); }

    PageSetup &pageSetup() { return page_; }
    const PageSetup &pageSetup() const { return page_; }

    // Used area: rows that hold cells, and the cells of a row.
    int rowCount() const { return int(rows_.size()); }
    int colCount(int row) const { return row < int(rows_.size()) ? int(rows_[row].size()) : 0; }

private:
    friend class Range;
    friend class Workbook;
    Cell &grown(int row, int col); // at() for a cell not made yet
    static const Cell &blank();    // cell() for a cell not made
    Cell &cleared(int row, int col); // the cell made blank, its format kept
    Workbook *wb_;
    QString name_;
    QString part_;
    std::vector<std::vector<Cell>> rows_;
    std::vector<Merge> merges_;
    std::vector<double> colWidth_;
    std::vector<char> colHidden_;
    std::vector<double> rowHeight_;
    PageSetup page_;
};

class Workbook {
public:
    Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;
    Workbook(Workbook &&o) noexcept;
    Workbook &operator=(Workbook &&o) noexcept;

    QString defaultFontName = QStringLiteral("ＭＳ Ｐゴシック");
    double defaultFontSize = 11;

    Sheet &addSheet(const QString &name);
    int sheetCount() const { return int(sheets_.size()); }
    Sheet &sheetAt(int index) { return *sheets_.at(size_t(index)); }
    const Sheet &sheetAt(int index) const { return *sheets_.at(size_t(index)); }
    // By name (case-insensitive, as Excel); nullptr when there is none.
    Sheet *sheet(const QString &name);
    const Sheet *sheet(const QString &name) const;
    int sheetIndex(const QString &name) const; // -1 when there is none

    // The shared format table; index 0 is the default format.
    const Format &format(int index) const { return formats_.at(size_t(index)); }
    int formatCount() const { return int(formats_.size()); }
    int intern(const Format &f);

private:
    friend class Range;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::vector<Format> formats_;
    QHash<Format, int> formatIndex_;

    // The format that setting one attribute to one value makes of another,
    // made and interned the first time: the builders set the same few
    // attributes on the same few formats cell after cell. Texts (font names,
    // number formats) are named by their place in texts_.
    struct Change {
        int attribute;
        qint64 value;
        int to;
    };
    std::vector<std::vector<Change>> changes_; // by the format changed: few each
    QStringList texts_;
    int textNumber(const QString &text);
    template <class F>
    int changed(int from, int attribute, qint64 value, F &&change);
};

// True when s is a plain decimal number: an optional "-", digits, an optional
// "." with digits ("120000", "-3", "2.5", "1.60"); no exponent, blank or sign "+".
bool isPlainDecimal(QStringView s);

template <class F>
Range &Range::apply(F &&change) {
    // The change depends on the old format only: each distinct old format is
    // changed and interned once.
    Workbook &wb = s_->workbook();
    QHash<int, int> done;
    for (int r = r1_; r <= r2_; ++r) {
        s_->at(r, c2_); // the row's cells up to the block's last one made at once
        for (int c = c1_; c <= c2_; ++c) {
            Cell &cell = s_->at(r, c);
            auto it = done.constFind(cell.fmt);
            if (it == done.constEnd()) {
                Format f = wb.format(cell.fmt);
                change(f);
                it = done.insert(cell.fmt, wb.intern(f));
            }
            cell.fmt = *it;
        }
    }
    return *this;
}

} // namespace xls
