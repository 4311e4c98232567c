#pragma once
// Comma text, one grid row a line: writing, reading, and the row reader of
// the large files with its pool of shared cell texts.

#include "platform/numbers.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace txt {

// Writing: a cell with a char <= U+0020, a comma or a double quote is quoted,
// inner quotes doubled; other cells bare; empty cells as nothing.
QString commaText(const QStringList &cells);
// Reading: skip U+0001..U+0020 around cells; quoted cells end at a single quote;
// bare cells end at a char <= U+0020 or a comma; a trailing comma adds one empty
// cell. Every empty cell read becomes " ". The result holds exactly the cells
// the line has (the caller pads with "" up to its column count, and drops the rest).
QStringList readCommaText(QStringView line);
// Read into exactly n cells: missing cells "", cells past n dropped.
QStringList readCommaText(QStringView line, int n);

// The plain number forms of the cells of a grid row, known from reading it:
// bit k stands for cell k (cells 0 .. 63), and is set for an empty cell too.
struct CellForms {
    quint64 wholes = 0;   // 1 to 9 digits ("0", "12", "007")
    quint64 decimals = 0; // 1 to 9 digits, and at most 6 more after a point ("12", "0.025")
    // Set by the reader: the cells (bit k for cell k) whose figures it wants,
    // which the row's read gives into `figures` and `values` as readFigure
    // reads their texts (read once for each text of the pool); an empty
    // cell's is Blank. The other cells' are left as they are (Blank in a
    // CellForms made for the row).
    quint64 figuresOf = 0;
    std::array<Figure, 64> figures{};
    std::array<double, 64> values{};
};

// Equal texts read through one pool share one copy of their characters
// (QString shares them implicitly; a change to one cell copies it first). A
// large estimate repeats a few thousand texts over hundreds of thousands of
// cells: read through a pool, it holds each of them once.
class TextPool {
public:
    // Room made at once for about that many distinct texts of one to four
    // characters and of more (the pool grows beyond as it needs).
    explicit TextPool(qsizetype shortTexts = 0, qsizetype longTexts = 0);
    ~TextPool();
    TextPool(const TextPool &) = delete;
    TextPool &operator=(const TextPool &) = delete;
    QString text(QStringView s); // the pool's copy of s ("" stays the null text)
    QString text(const QString &s);
    // The same for the text at place `slot` of a line (a column): a text
    // equal to the last one given there is found without a search.
    QString text(QStringView s, int slot);

private:
    friend QStringList readGridRow(QStringView line, int n, TextPool &pool,
                                   CellForms *forms); // looks texts up in place
    struct Set;
    std::unique_ptr<Set> set_;
};
// readCommaText(line, n) with every cell taken from the pool.
QStringList readCommaText(QStringView line, int n, TextPool &pool);
// A grid row: the same n cells, but a cell read empty or as a single blank
// is "" (the null text); a line without any cell gives no cells at all.
// `forms`, when given, tells the plain numbers among the cells.
QStringList readGridRow(QStringView line, int n, TextPool &pool, CellForms *forms = nullptr);

} // namespace txt
