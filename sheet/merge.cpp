#include "sheet/merge.h"

#include "platform/numbers.h"

#include <algorithm>

namespace sheet {

namespace {

double num(const QString &s) { return txt::toReal(s); }

double divide(double a, double b) {
    if (b == 0) throw txt::ConvertError("0 では割れません");
    return a / b;
}

bool holdsClass(const QString &s) { return !s.isEmpty() && s != QLatin1String(" ") && s != QLatin1String("  "); }

// The numbers of the lines behind a row: column 22 of a merged row, else
// its column 1.
QString linesOf(const Rows &rows, int row) {
    const QString merged = cellAt(rows, Work, row);
    if (cellAt(rows, MergeMark, row) == kMergeMark && !merged.isEmpty() && !merged.startsWith(kWorkMark)) return merged;
    return cellAt(rows, Link, row).trimmed();
}

// The lines behind two rows merged, blank-separated, made in one string.
QString joinedLines(const Rows &rows, int upper, int lower) {
    const QString a = linesOf(rows, upper), b = linesOf(rows, lower);
    QString s;
    s.reserve(a.size() + 1 + b.size());
    s.append(a).append(QLatin1Char(' ')).append(b);
    return std::move(s).trimmed();
}

// The amount text of v (amountText) into a cell. A cell that reads so
// already keeps its string: a merge mostly keeps the price and the rates.
void putAmount(QString &cell, double v) {
    char buf[40];
    const int n = txt::generalForm(v, buf);
    if (n < 0) { // 0, or not finite
        const QString s = amountText(v);
        if (!txt::equalText(cell, s)) cell = s;
    } else if (cell.size() != n || cell != QLatin1String(buf, n)) {
        cell = QString::fromLatin1(buf, n);
    }
}

// Merges row `lower` into row `upper`, in place. Everything is computed
// before anything is written, so that a failing merge leaves both rows as
// they were.
void mergeInto(Rows &rows, int upper, int lower) {
    const RowCells u(rows, upper), l(rows, lower);
    const double qty = num(u[Qty]) + num(l[Qty]);
    const double entered = num(u[EnteredQty]) + num(l[EnteredQty]);
    const double price = (txt::cellReal(u[Price]) + txt::cellReal(l[Price])) / 2;
    const double compRate = (num(u[CompRate]) + num(l[CompRate])) / 2;
    const double compAmount = num(u[CompAmount]) + num(l[CompAmount]);
    const double compUnit = divide(compAmount, qty);
    const double submRate = (num(u[SubmRate]) + num(l[SubmRate])) / 2;
    const double submAmount = num(u[SubmAmount]) + num(l[SubmAmount]);
    const double submUnit = divide(submAmount, qty);
    QString lines = joinedLines(rows, upper, lower);
    QStringList &r = rowAt(rows, upper);
    r[ConstClass] = QString();
    putAmount(r[Qty], qty);
    putAmount(r[EnteredQty], entered);
    r[MergeMark] = kMergeMark;
    putAmount(r[Price], price);
    putAmount(r[CompRate], compRate);
    putAmount(r[CompAmount], compAmount);
    putAmount(r[CompUnitPrice], compUnit);
    putAmount(r[SubmRate], submRate);
    putAmount(r[SubmAmount], submAmount);
    putAmount(r[SubmUnitPrice], submUnit);
    r[Work] = std::move(lines);
}

// An empty row as wide as `row`, made in one allocation.
QStringList emptyLike(const QStringList &row) { return QStringList(std::max<qsizetype>(row.size(), ColumnCount)); }

// The cells whose joined text is a row's identity (likeRowKey).
struct LikeKey {
    const QString *part[3];
    LikeKey(const Rows &rows, int row)
        : part{&cellAt(rows, Name, row), &cellAt(rows, Spec, row), &cellAt(rows, Remark, row)} {}
    qsizetype size() const { return part[0]->size() + part[1]->size() + part[2]->size(); }
};

// Whether two rows' joined identities are the same text, without joining
// them: the parts are walked side by side, wherever their ends fall.
bool sameJoined(const LikeKey &a, const LikeKey &b) {
    if (a.size() != b.size()) return false;
    int ia = 0, ib = 0;
    qsizetype oa = 0, ob = 0;
    for (;;) {
        while (ia < 3 && oa == a.part[ia]->size()) ++ia, oa = 0;
        while (ib < 3 && ob == b.part[ib]->size()) ++ib, ob = 0;
        if (ia == 3 || ib == 3) return ia == 3 && ib == 3;
        const qsizetype n = std::min(a.part[ia]->size() - oa, b.part[ib]->size() - ob);
        if (QStringView(*a.part[ia]).mid(oa, n) != QStringView(*b.part[ib]).mid(ob, n)) return false;
        oa += n;
        ob += n;
    }
}

} // namespace

QString likeRowKey(const Rows &rows, int row) {
    return cellAt(rows, Name, row) + cellAt(rows, Spec, row) + cellAt(rows, Remark, row);
}

void mergeLikeRows(Rows &rows, int firstRow, bool classShown) {
    const int n = int(rows.size());
    if (firstRow < 1) firstRow = 1;
    if (firstRow < n) {
        // Rows firstRow..w are done (w is the row being examined); rows i..n-1
        // are still to come. A merge consumes row i; every other step moves
        // it up to w + 1. This is the same as moving the rows below up after
        // each merge, without moving them once per merge.
        int w = firstRow;
        int i = firstRow + 1;
        auto closeGap = [&] {
            int to = w + 1;
            for (int from = i; from < n; ++from, ++to)
                if (to != from) rows[size_t(to)] = std::move(rows[size_t(from)]);
            for (; to < n; ++to) rows[size_t(to)] = emptyLike(rows[size_t(w)]);
        };
        try {
            while (w < n) {
                const LikeKey key(rows, w);
                if (key.size() > 0 && !isEmptyCell(cellAt(rows, Price, w)) && i < n &&
                    sameJoined(key, LikeKey(rows, i))) {
                    if (cellAt(rows, Price, w) == cellAt(rows, Price, i)) {
                        mergeInto(rows, w, i);
                        ++i;
                        continue; // the merged row against its new neighbour
                    }
                    if (!classShown && holdsClass(cellAt(rows, ConstClass, w))) {
                        // A merged row keeps its line numbers behind the mark.
                        const QString held = cellAt(rows, Work, w);
                        writeCell(rows, Work, w, held.isEmpty() ? kWorkMark : kWorkMark + QLatin1Char(' ') + held);
                    }
                }
                if (i >= n) break;
                ++w;
                if (w != i) rows[size_t(w)] = std::move(rows[size_t(i)]);
                ++i;
            }
        } catch (...) {
            closeGap();
            throw;
        }
        closeGap();
    }
    // Like rows with different prices: the construction class after the
    // specification (never on earthwork rows).
    for (int r = firstRow; r < n; ++r) {
        const QString work = cellAt(rows, Work, r);
        // The mark alone or followed by a blank.
        if (!work.startsWith(kWorkMark) || (work.size() > kWorkMark.size() && work[kWorkMark.size()] != u' ')) continue;
        if (cellAt(rows, C, r) != kCodeExpense)
            writeCell(rows, Spec, r,
                      cellAt(rows, Spec, r) + QLatin1Char('<') + cellAt(rows, ConstClass, r) + QLatin1Char('>'));
        writeCell(rows, Work, r, work.mid(kWorkMark.size()).trimmed());
    }
}

} // namespace sheet
