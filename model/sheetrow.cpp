#include "model/sheetrow.h"

#include "platform/numbers.h"

#include <cmath>
#include <cstring>
#include <new>

namespace sheet {

Cell Cell::amount(double v) {
    if (!std::isfinite(v)) return Cell(txt::realToStr(v));
    Cell c;
    c.number_ = txt::shownReal(v);
    c.kind_ = Kind::Amount;
    return c;
}

Cell Cell::whole(qint64 v) {
    Cell c;
    c.number_ = double(v);
    c.kind_ = Kind::Whole;
    return c;
}

Cell Cell::section(int itemRow) {
    Cell c;
    c.number_ = itemRow;
    c.kind_ = Kind::Section;
    return c;
}

QString Cell::text() const {
    switch (kind_) {
    case Kind::Amount: return txt::realToStr(number_);
    case Kind::Whole: return txt::intToStr(qint64(number_));
    case Kind::Section: return kSectionPrefix + txt::intToStr(qint64(number_));
    default: return text_;
    }
}

bool Cell::madeEquals(const Cell &a, const QString &b) {
    if (a.isSection()) return b.startsWith(kSectionPrefix) && a.text() == b;
    if (!a.isFigure()) return a.text_ == b;
    // A figure's text starts with a digit or a minus: a label is told apart
    // without writing it.
    if (b.isEmpty() || !(b.front().isDigit() || b.front() == u'-')) return false;
    return a.text() == b;
}

bool operator==(const Cell &a, const Cell &b) {
    const bool made = a.isFigure() || a.isSection(), madeB = b.isFigure() || b.isSection();
    if (made && madeB && a.kind_ == b.kind_) return a.number_ == b.number_;
    if (!made && !madeB) return a.text_ == b.text_;
    return a.text() == b.text();
}

QString textAt(const Rows &rows, int col, int row) {
    if (row < 0 || size_t(row) >= rows.size() || col < 0) return QString();
    const Row &r = rows[size_t(row)];
    return col < r.size() ? r.at(col).text() : QString();
}

Row::Row(std::initializer_list<Cell> cells) {
    for (const Cell &c : cells) push_back(c);
}

Row::Row(const QStringList &texts) {
    for (const QString &t : texts) push_back(Cell(t));
}

bool operator==(const Row &a, const Row &b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

bool operator==(const Row &a, const QStringList &b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

Row rowOf(const QStringList &texts) { return Row(texts); }

QStringList textsOf(const Row &row) {
    QStringList t;
    t.reserve(row.size());
    for (const Cell &c : row) t.push_back(c.text());
    return t;
}

std::vector<QStringList> textsOf(const Rows &rows) {
    std::vector<QStringList> t;
    t.reserve(rows.size());
    for (const Row &r : rows) t.push_back(textsOf(r));
    return t;
}

Rows rowsOf(const std::vector<QStringList> &texts) {
    Rows r;
    r.reserve(texts.size());
    for (const QStringList &t : texts) r.push_back(rowOf(t));
    return r;
}

void Rows::closeUp(const std::vector<bool> &gone) {
    // Rows are relocatable: the rows that stay move up as bytes, a run of
    // them at a time; the rows that go are ended first, and the rows left at
    // the end (moved away from) made anew.
    const size_t n = size();
    auto goes = [&](size_t r) { return r < gone.size() && gone[r]; };
    size_t first = 0;
    while (first < n && !goes(first)) ++first;
    if (first == n) return;
    Row *d = rows_.data();
    size_t to = first, from = first;
    while (from < n) {
        if (goes(from)) {
            d[from].~Row();
            ++from;
            continue;
        }
        // A few rows a move: a long move is no faster a byte, and these
        // stay within what the library moves by vector registers.
        size_t end = from;
        while (end < n && end - from < 4 && !goes(end)) ++end;
        std::memmove(static_cast<void *>(d + to), static_cast<const void *>(d + from), (end - from) * sizeof(Row));
        to += end - from;
        from = end;
    }
    for (; to < n; ++to) new (d + to) Row(ColumnCount);
}

} // namespace sheet
