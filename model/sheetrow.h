#pragma once
// The estimate sheet's cells, its columns (StringGrid6, 24 cells a row) and
// the labels and marks its rows carry. Row 0 holds the headers; data rows
// start at 1. The rules that build and read the sheet are in sheet/.

#include "platform/numbers.h"

#include <QList>
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <QStringList>
#include <QString>
#include <QtGlobal>
#include <utility>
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

// ---- cells ---------------------------------------------------------------------
// One cell of the sheet: a text as it was written (a label, a name, a line's
// quantity as typed: " " against "" against "0" against "1.50"), which may
// carry the number it reads as when the writer knew it, or a number, whose
// text is made when it is read (painted, printed, exported). A number cell's
// number is what its text reads back as, so that a reader of the number and a
// reader of the text always agree.
class Cell {
public:
    Cell() = default;
    Cell(const QString &text) : text_(text) {}
    Cell(QString &&text) : text_(std::move(text)) {}
    Cell(const char *utf8) : text_(QString::fromUtf8(utf8)) {}
    Cell(const Cell &) = default;
    Cell(Cell &&) noexcept = default;
    // Assigned by a copy and a swap: QString's copy assignment is a library
    // call, its copy and swap are not.
    Cell &operator=(const Cell &other) {
        Cell copy(other);
        swap(copy);
        return *this;
    }
    Cell &operator=(Cell &&other) noexcept {
        swap(other);
        return *this;
    }
    void swap(Cell &other) noexcept {
        text_.swap(other.text_);
        std::swap(number_, other.number_);
        std::swap(kind_, other.kind_);
    }
    // A figure shown in the sheet's amount form (txt::realToStr: at most 15
    // significant digits); it keeps the number that text reads back as. A
    // value with no such text (NaN, an infinity) is kept as its text.
    static Cell amount(double v);
    // A whole number shown as its digits.
    static Cell whole(qint64 v);
    // `text` as written, known to read as `v` (a text with blanks about it,
    // or one that reads as no number, is kept as a plain text).
    static Cell typed(const QString &text, double v) {
        Cell c;
        c.setTyped(text, v);
        return c;
    }
    // The tag of a section or summary row: "A" and the work item's row.
    static Cell section(int itemRow);
    // The cell made `text` as written, in place (as = Cell(text)).
    void setText(const QString &text) {
        QString copy(text);
        text_.swap(copy);
        number_ = 0;
        kind_ = Kind::Text;
    }
    // The cell made `text` known to read as `v`, in place (as = typed(text, v)).
    void setTyped(const QString &text, double v) {
        setText(text);
        // A digit at either end, as most figures have, is no blank.
        auto noBlank = [](QChar c) { return char16_t(c.unicode() - u'0') < 10 || !c.isSpace(); };
        if (!text.isEmpty() && noBlank(text.front()) && noBlank(text.back())) {
            number_ = v;
            kind_ = Kind::Typed;
        }
    }

    // Whether the number is known without reading the text.
    bool hasNumber() const { return kind_ == Kind::Typed || isFigure(); }
    // The number (hasNumber() only).
    double number() const { return number_; }
    // Whether the text is made from the number rather than kept.
    bool isFigure() const { return kind_ == Kind::Amount || kind_ == Kind::Whole; }
    // Whether it is a section tag made from its work item's row.
    bool isSection() const { return kind_ == Kind::Section; }
    // The text the cell holds, as the file and the grid read it.
    QString text() const;
    operator QString() const { return text(); }
    // The text as written of a text cell (a figure's or a tag's is empty).
    const QString &written() const { return text_; }
    bool isEmpty() const { return (kind_ == Kind::Text || kind_ == Kind::Typed) && text_.isEmpty(); }
    void clear() { *this = Cell(); }

    // Equal as texts (a figure against a figure: as numbers, which read the same).
    // A text as written is compared as it stands; a figure or a tag as the
    // text it makes.
    friend bool operator==(const Cell &a, const QString &b) {
        return a.kind_ == Kind::Text || a.kind_ == Kind::Typed ? txt::equalText(a.text_, b) : madeEquals(a, b);
    }
    friend bool operator==(const QString &a, const Cell &b) { return b == a; }
    friend bool operator==(const Cell &a, const Cell &b);
    friend bool operator!=(const Cell &a, const QString &b) { return !(a == b); }
    friend bool operator!=(const QString &a, const Cell &b) { return !(b == a); }
    friend bool operator!=(const Cell &a, const Cell &b) { return !(a == b); }
    friend bool operator==(const Cell &a, const char *b) { return a == QString::fromUtf8(b); }
    friend bool operator!=(const Cell &a, const char *b) { return !(a == b); }

private:
    enum class Kind : quint8 { Text, Typed, Amount, Whole, Section };
    static bool madeEquals(const Cell &a, const QString &b);
    QString text_;
    double number_ = 0;
    Kind kind_ = Kind::Text;
};

} // namespace sheet

// A cell moves as its bytes (its text is a QString): the rows move their cells
// in one copy.
Q_DECLARE_TYPEINFO(sheet::Cell, Q_RELOCATABLE_TYPE);

namespace sheet {

// A row of the sheet: its cells (at most ColumnCount, the grid's width) held
// in the row itself, so that the sheet's rows sit one after another in one
// store (Rows) and a row costs no allocation of its own. Cells beyond its
// size are kept empty. A row made of texts keeps them as written.
class Row {
public:
    using value_type = Cell;
    using size_type = qsizetype;
    using iterator = Cell *;
    using const_iterator = const Cell *;

    Row() = default;
    // `n` empty cells (at most ColumnCount).
    explicit Row(qsizetype n) : size_(width(n)) {}
    Row(std::initializer_list<Cell> cells);
    Row(const QStringList &texts);
    Row(const Row &) = default;
    Row &operator=(const Row &) = default;
    // A row moves by trading cells with the one it is moved into.
    Row(Row &&other) noexcept { swap(other); }
    Row &operator=(Row &&other) noexcept {
        swap(other);
        return *this;
    }
    // Two rows trade their cells as bytes: a cell is relocatable (its text
    // is a QString, which Qt moves as bytes), so its bytes may stand anywhere.
    void swap(Row &other) noexcept {
        if (this == &other) return;
        alignas(Row) unsigned char held[sizeof(Row)];
        std::memcpy(held, static_cast<void *>(this), sizeof(Row));
        std::memcpy(static_cast<void *>(this), static_cast<const void *>(&other), sizeof(Row));
        std::memcpy(static_cast<void *>(&other), held, sizeof(Row));
    }

    qsizetype size() const { return size_; }
    qsizetype count() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    bool empty() const { return size_ == 0; }
    // The row made `n` cells wide (at most ColumnCount): cells added are
    // empty, cells cut off are emptied.
    void resize(qsizetype n) {
        n = width(n);
        for (qsizetype i = n; i < size_; ++i) cells_[size_t(i)].clear();
        size_ = quint8(n);
    }
    void clear() { resize(0); }
    // A cell appended (none beyond ColumnCount).
    void push_back(const Cell &c) {
        if (size_ < ColumnCount) cells_[size_++] = c;
    }
    void append(const Cell &c) { push_back(c); }
    void reserve(qsizetype) {}

    Cell &operator[](qsizetype i) { return cells_[size_t(i)]; }
    const Cell &operator[](qsizetype i) const { return cells_[size_t(i)]; }
    const Cell &at(qsizetype i) const { return cells_[size_t(i)]; }
    // Cell `i`, an empty one outside the row.
    Cell value(qsizetype i) const { return i >= 0 && i < size_ ? cells_[size_t(i)] : Cell(); }
    Cell *data() { return cells_.data(); }
    const Cell *data() const { return cells_.data(); }
    const Cell *constData() const { return cells_.data(); }
    Cell *begin() { return cells_.data(); }
    Cell *end() { return cells_.data() + size_; }
    const Cell *begin() const { return cells_.data(); }
    const Cell *end() const { return cells_.data() + size_; }
    const Cell *cbegin() const { return begin(); }
    const Cell *cend() const { return end(); }
    Cell &front() { return cells_[0]; }
    const Cell &front() const { return cells_[0]; }
    Cell &back() { return cells_[size_t(size_ - 1)]; }
    const Cell &back() const { return cells_[size_t(size_ - 1)]; }

    // Equal cell by cell.
    friend bool operator==(const Row &a, const Row &b);
    friend bool operator!=(const Row &a, const Row &b) { return !(a == b); }
    // Equal as texts, cell by cell.
    friend bool operator==(const Row &a, const QStringList &b);
    friend bool operator==(const QStringList &a, const Row &b) { return b == a; }

private:
    static qsizetype width(qsizetype n) { return std::clamp<qsizetype>(n, 0, ColumnCount); }
    std::array<Cell, ColumnCount> cells_{};
    quint8 size_ = 0;
};

} // namespace sheet

Q_DECLARE_TYPEINFO(sheet::Row, Q_RELOCATABLE_TYPE);

namespace sheet {

// The sheet's rows, one after another in one store. A copy shares the store
// until either is written (the store is a QList: the sheet handed to the
// print, the workbooks and the views costs no copy of its cells), and the
// store grows and closes up by moving bytes. Read and written as a
// std::vector of rows.
class Rows {
public:
    using value_type = Row;
    using size_type = size_t;
    using iterator = QList<Row>::iterator;
    using const_iterator = QList<Row>::const_iterator;
    using reverse_iterator = QList<Row>::reverse_iterator;
    using const_reverse_iterator = QList<Row>::const_reverse_iterator;
    using reference = Row &;
    using const_reference = const Row &;

    Rows() = default;
    explicit Rows(size_t n) : rows_(qsizetype(n)) {}
    Rows(size_t n, const Row &row) : rows_(qsizetype(n), row) {}
    Rows(std::initializer_list<Row> rows) : rows_(rows) {}
    template <typename It, typename = decltype(*std::declval<It>())>
    Rows(It first, It last) {
        for (; first != last; ++first) rows_.push_back(Row(*first));
    }

    size_t size() const { return size_t(rows_.size()); }
    bool empty() const { return rows_.isEmpty(); }
    size_t capacity() const { return size_t(rows_.capacity()); }
    void reserve(size_t n) { rows_.reserve(qsizetype(n)); }
    void clear() { rows_.clear(); }
    // The rows made `n`: rows added are empty (or copies of `row`).
    void resize(size_t n) { rows_.resize(qsizetype(n)); }
    void resize(size_t n, const Row &row) {
        if (n <= size()) return resize(n);
        rows_.reserve(qsizetype(n));
        while (size() < n) rows_.push_back(row);
    }
    void assign(size_t n, const Row &row) {
        rows_.clear();
        resize(n, row);
    }

    Row &operator[](size_t i) { return rows_[qsizetype(i)]; }
    const Row &operator[](size_t i) const { return rows_[qsizetype(i)]; }
    const Row &at(size_t i) const { return rows_.at(qsizetype(i)); }
    Row &front() { return rows_.front(); }
    const Row &front() const { return rows_.front(); }
    Row &back() { return rows_.back(); }
    const Row &back() const { return rows_.back(); }
    Row *data() { return rows_.data(); }
    const Row *data() const { return rows_.data(); }

    iterator begin() { return rows_.begin(); }
    iterator end() { return rows_.end(); }
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }
    const_iterator cbegin() const { return rows_.cbegin(); }
    const_iterator cend() const { return rows_.cend(); }
    reverse_iterator rbegin() { return rows_.rbegin(); }
    reverse_iterator rend() { return rows_.rend(); }
    const_reverse_iterator rbegin() const { return rows_.rbegin(); }
    const_reverse_iterator rend() const { return rows_.rend(); }

    void push_back(const Row &row) { rows_.push_back(row); }
    void push_back(Row &&row) { rows_.push_back(std::move(row)); }
    template <typename... Args>
    Row &emplace_back(Args &&...args) {
        return rows_.emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { rows_.pop_back(); }
    iterator insert(const_iterator at, const Row &row) { return rows_.insert(at, row); }
    iterator insert(const_iterator at, Row &&row) { return rows_.insert(at, std::move(row)); }
    template <typename It>
    iterator insert(const_iterator at, It first, It last) {
        const qsizetype i = at - rows_.cbegin();
        for (qsizetype k = i; first != last; ++first, ++k) rows_.insert(k, Row(*first));
        return rows_.begin() + i;
    }
    iterator erase(const_iterator at) { return rows_.erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return rows_.erase(first, last); }
    void swap(Rows &other) noexcept { rows_.swap(other.rows_); }
    // The rows marked in `gone` (one mark a row, from row 0) go: the others
    // move up in their order, each moved once, and as many empty rows as
    // went are added at the end.
    void closeUp(const std::vector<bool> &gone);

    friend bool operator==(const Rows &a, const Rows &b) { return a.rows_ == b.rows_; }
    friend bool operator!=(const Rows &a, const Rows &b) { return !(a == b); }

private:
    QList<Row> rows_;
};
// The text of a cell ("" outside the rows).
QString textAt(const Rows &rows, int col, int row);
// A row of texts and back (a text row's cells kept as written).
Row rowOf(const QStringList &texts);
QStringList textsOf(const Row &row);
std::vector<QStringList> textsOf(const Rows &rows);
Rows rowsOf(const std::vector<QStringList> &texts);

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

} // namespace sheet
