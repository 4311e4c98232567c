#pragma once
// The estimate sheet (StringGrid6): one SheetRow per grid row, 24 text cells.
// Row 0 holds the headers; data rows start at 1. Rows 1..irow1 form the
// summary region (one row per work item, then the total rows), rows
// irow1+1..irow2 the breakdown (a section per work item). The sheet is derived
// data: the build clears it and writes it whole; nothing of it is saved.
//
// Readers find rows by their cells, never by fixed numbers below the summary
// item rows: sections by column 0 starting with "A", totals by their labels.

#include "platform/text.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace sheet {

// ---- columns ------------------------------------------------------------------
enum Col : int {
    RowKey = 0,         // "Row": "A"+item row on a heading; input number on a line row
    Link = 1,           // "No.": line's row in StringGrid1; item row on per-item rows
    C = 2,              // "C": category code; the level on a summary item row
    O = 3,              // "O"
    D = 4,              // "D"
    E = 5,              // "E"
    Serial = 6,         // "-": serial; end markers "*1*", "*2*"
    Name = 7,           // "品  名": name or label; "xxx" on a placeholder
    Spec = 8,           // "規  格"
    MergeMark = 9,      // "*" on merged rows
    ConstClass = 10,    // "施工区分"
    Qty = 11,           // "数量": corrected quantity / item quantity / "1"
    EnteredQty = 12,    // "数量" (hidden): quantity as entered
    Unit = 13,          // "単位"
    Price = 14,         // "単価"
    CompRate = 15,      // "圧縮率"
    CompUnitPrice = 16, // "圧縮単価"
    CompAmount = 17,    // "圧縮金額"
    SubmRate = 18,      // "提出率"; on total rows the rate or factor used
    SubmUnitPrice = 19, // "提出単価"
    SubmAmount = 20,    // "提出金額"
    Remark = 21,        // "備　考"
    Work = 22,          // "作業用スペース": merge work marker
    ItemLink = 23,      // numbered item name of the row's work item
};
constexpr int ColumnCount = 24;

// ---- labels and marks ------------------------------------------------------------
inline const QString kDirectCost = QStringLiteral("直接工事費");
inline const QString kSiteExpenses = QStringLiteral("現場雑費");
inline const QString kOverhead = QStringLiteral("諸経費");
inline const QString kTax = QStringLiteral("消費税");
inline const QString kGrandTotal = QStringLiteral("総　合　計");
inline const QString kItemTotal = QStringLiteral("合　　計");
inline const QString kSubtotal = QStringLiteral("小　　計");
inline const QString kPlaceholder = QStringLiteral("xxx");
inline const QString kEndMarkHeading = QStringLiteral("*1*");      // column 6, last item's heading
inline const QString kEndMarkTotal = QStringLiteral("*2*");        // column 6, last item's total
inline const QString kMergeMark = QStringLiteral("*");             // column 9
inline const QString kWorkMark = QStringLiteral("kiv*");           // column 22
inline const QString kManualValue = QStringLiteral("※手動入力値"); // column 21
inline const QString kClientSupplied = QStringLiteral("御支給品"); // column 21
inline const QString kSectionPrefix = QStringLiteral("A");         // column 0

// Automatic cost rows.
inline const QString kPainting = QStringLiteral("塗 装 費");
inline const QString kCeiling = QStringLiteral("天井開口費");
inline const QString kConsumables = QStringLiteral("雑材消耗品費");
inline const QString kDefaultLabourName = QStringLiteral("労 務 費"); // Edit52's default
inline const QString kGroupAccessory = QStringLiteral("同上付属品");
inline const QString kMountBoard = QStringLiteral("盤取付材料");
inline const QString kMountDevice = QStringLiteral("機器取付材料");
inline const QString kMountSupport = QStringLiteral("同上支持材");
inline const QString kLumpUnit = QStringLiteral("式");
inline const QString kCodeLabour = QStringLiteral("301"); // labour and expenses
inline const QString kCodeExpense = QStringLiteral("302");

// "" and " " (blanks only) are empty.
bool isEmptyCell(const QString &s);
// Section tag "A" + item row, of a heading and of a summary row. Each kind
// keeps one text a number (the same characters either way), by which a
// sheet built again takes back the rows of the last one.
QString sectionTag(int itemRow);
QString summaryTag(int itemRow);
// Whether a cell starts with the one-character prefix of the section tags.
inline bool isSectionTag(const QString &cell) { return !cell.isEmpty() && cell.front() == kSectionPrefix.front(); }
using txt::equalText;

// The rows of the sheet as a cell store (row-major, row 0 = headers).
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
// Row `row` of the store, grown (and the store grown) to 24 cells at least.
// A row grown here gets room for exactly its cells.
QStringList &rowAt(Rows &rows, int row);
// Grows the store (24 cells a row) as needed.
void setCellAt(Rows &rows, int col, int row, const QString &s);
// Whether two cells hold the very same text (one allocation, the same part
// of it), so that either stands for the other without a copy.
inline bool sameText(const QString &a, const QString &b) {
    const auto &x = a.data_ptr(), &y = b.data_ptr();
    return x.data() == y.data() && x.size == y.size && (x.isSharedWith(y) || (!x.isMutable() && !y.isMutable()));
}
// Equal texts, the very same text known without reading it.
inline bool sameCell(const QString &a, const QString &b) { return sameText(a, b) || equalText(a, b); }
// The rows of a sheet given up, kept while a new sheet is written, which then
// needs no allocation of its own for most of its rows (the cells read the
// same either way):
// - a row rowAt grows from nothing takes one of them, its cells emptied;
// - a RowWriter takes back the row of its key as it stands.
// Only 24-cell arrays nothing else shares serve. Those left over are freed
// with it. One at a time; a newer one stands in for an older one while it
// lives.
//
// A sheet built again over its own rows asks for them mostly in the order it
// left them: they are first sought a few rows from where the last one was
// found, without looking at the others. Only when that keeps failing are all
// of them read once into a table of their keys.
class SpareRows {
public:
    explicit SpareRows(Rows &&old);
    ~SpareRows();
    SpareRows(const SpareRows &) = delete;
    SpareRows &operator=(const SpareRows &) = delete;
    // An emptied 24-cell array into the empty `row`; false when none is left.
    bool take(QStringList &row);
    // The row whose first cell (RowKey) is the very text `key`, cells as they
    // stand, into the empty `row`; false when there is none (left).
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
    SpareRows *outer_;
};
// One row of a sheet being built, written cell by cell: the row reads as
// grown from nothing and given the cells written, unless it held cells
// already (which stand where not written). A row grown from nothing is taken
// back from the sheet given up when that held a row of the same key (the
// line's input number, a text the lines keep): a cell written with the very
// text it holds is left alone, so that the texts of an unchanged line are
// neither counted up for the new row nor down for the old one, and the cells
// not written are emptied when the writer goes (also on an error).
class RowWriter {
public:
    RowWriter(Rows &rows, int row, const QString &key);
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
// Hints for a pass over a cell store (the sheet's or the lines'), which waits
// mostly on memory: ask for a row's cell array some rows ahead, and for the
// texts of a nearer row (whose array is already on its way). They change nothing.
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
