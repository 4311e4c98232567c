#include "sheet/merge.h"

#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

// The figures of a merged row: those its cells read as, and its unit prices.
struct Figures {
    double qty = 0, entered = 0, price = 0, compRate = 0, compAmount = 0, compUnit = 0, submRate = 0,
           submAmount = 0, submUnit = 0;
};

// The upper row of a merge as its cells read (the first merge of a run) or
// as the merge before left it (the next ones).
struct CellsAbove {
    const RowCells &r;
    double operator()(int col) const { return col == Price ? txt::cellReal(r[col]) : num(r[col]); }
};
struct HeldAbove {
    const Figures &f;
    double operator()(int col) const {
        switch (col) {
        case Qty: return f.qty;
        case EnteredQty: return f.entered;
        case Price: return f.price;
        case CompRate: return f.compRate;
        case CompAmount: return f.compAmount;
        case SubmRate: return f.submRate;
        default: return f.submAmount;
        }
    }
};

// The figures of row `l` merged into the row above: quantities and amounts
// summed, price and rates averaged. Throws on a cell that is no number and
// on a quantity of 0.
template <class Above>
Figures merged(const Above &u, const RowCells &l) {
    Figures f;
    f.qty = u(Qty) + num(l[Qty]);
    f.entered = u(EnteredQty) + num(l[EnteredQty]);
    f.price = (u(Price) + txt::cellReal(l[Price])) / 2;
    f.compRate = (u(CompRate) + num(l[CompRate])) / 2;
    f.compAmount = u(CompAmount) + num(l[CompAmount]);
    f.compUnit = divide(f.compAmount, f.qty);
    f.submRate = (u(SubmRate) + num(l[SubmRate])) / 2;
    f.submAmount = u(SubmAmount) + num(l[SubmAmount]);
    f.submUnit = divide(f.submAmount, f.qty);
    return f;
}

// Whether |v| is the double nearest to a decimal of at most 15 digits with
// up to 6 after the point (m / 10^k, m whole): then its 15-digit text is that
// decimal, which reads back as v. m and 10^k are exact doubles and a division
// rounds correctly, so m / 10^k == |v| tells; and |v| lies within half a unit
// of its last bit of the decimal, far less than half a step of the 15th digit.
bool shortDecimal(double v) {
    static constexpr double kTens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    const double a = std::fabs(v);
    for (const double ten : kTens) {
        const double scaled = a * ten;
        if (scaled >= 1e15) return false;
        const double m = double(qint64(scaled + 0.5)); // exact below 2^50
        if (m >= 1 && m / ten == a) return true;
    }
    return false;
}

// What a cell that putAmount gave v reads as again: a short decimal (a whole
// number among them) reads as itself, another number as its general form (15
// digits), read the way parseReal reads it. False for a text that reads as no
// number.
bool asWritten(double &v) {
    if (v == 0) {
        v = 0; // "0"
        return true;
    }
    if (!std::isfinite(v)) return false; // "INF", "NAN"
    if (shortDecimal(v)) return true;
    char buf[40];
    const int n = txt::generalForm(v, buf);
    double back = 0;
    const auto [end, ec] = std::from_chars(buf, buf + n, back, std::chars_format::general);
    if (ec != std::errc() || end != buf + n) return false;
    v = back;
    return true;
}

// A run of like rows merged into row `row`. Each merge reads the row below
// and only the price is written at once (the next row is compared with its
// text); the other figures and the line numbers are held, and written into
// the row when the run ends, as the last merge would have written them.
class Run {
public:
    explicit Run(Rows &rows) : rows_(rows) {}

    // Merges row `lower` into row `upper`. Everything is computed before
    // anything is written, so that a failing merge leaves both rows as they
    // were (the merges before it written).
    void merge(int upper, int lower) {
        if (row_ != upper || !readBack()) write();
        const RowCells u(rows_, upper), l(rows_, lower);
        const Figures f = row_ == upper ? merged(HeldAbove{held_}, l) : merged(CellsAbove{u}, l);
        QString lines = joinedLines(upper, lower);
        QStringList &r = rowAt(rows_, upper);
        r[ConstClass] = QString();
        r[MergeMark] = kMergeMark;
        putAmount(r[Price], f.price);
        held_ = f;
        lines_ = std::move(lines);
        row_ = upper;
    }

    // Writes the run's figures and line numbers into its row; the run ends.
    void write() {
        if (row_ < 0) return;
        QStringList &r = rowAt(rows_, row_);
        const Figures &f = held_;
        putAmount(r[Qty], f.qty);
        putAmount(r[EnteredQty], f.entered);
        putAmount(r[CompRate], f.compRate);
        putAmount(r[CompAmount], f.compAmount);
        putAmount(r[CompUnitPrice], f.compUnit);
        putAmount(r[SubmRate], f.submRate);
        putAmount(r[SubmAmount], f.submAmount);
        putAmount(r[SubmUnitPrice], f.submUnit);
        r[Work] = std::move(lines_);
        lines_ = QString();
        row_ = -1;
    }

private:
    // The held figures as their cells would read once written, for the next
    // merge. False when one would read as no number: that merge reads the
    // written cells, and fails as it does.
    bool readBack() {
        Figures f = held_;
        for (double *v : {&f.qty, &f.entered, &f.price, &f.compRate, &f.compAmount, &f.submRate, &f.submAmount})
            if (!asWritten(*v)) return false;
        held_ = f;
        return true;
    }

    // The lines behind two rows merged, blank-separated. The run's own lines
    // grow in place.
    QString joinedLines(int upper, int lower) {
        const QString b = linesOf(rows_, lower);
        if (row_ == upper && !lines_.isEmpty() && !lines_.startsWith(kWorkMark) && !b.isEmpty() &&
            !b.back().isSpace()) {
            // What linesOf reads in the row once written, already trimmed: the blank and b are all that is added.
            QString s = std::move(lines_);
            s.append(QLatin1Char(' ')).append(b);
            return s;
        }
        const QString a = row_ == upper ? heldLinesOf(upper) : linesOf(rows_, upper);
        QString s;
        s.reserve(a.size() + 1 + b.size());
        s.append(a).append(QLatin1Char(' ')).append(b);
        return std::move(s).trimmed();
    }
    // linesOf the run's row, as it would read once written.
    QString heldLinesOf(int row) const {
        if (!lines_.isEmpty() && !lines_.startsWith(kWorkMark)) return lines_;
        return cellAt(rows_, Link, row).trimmed();
    }

    Rows &rows_;
    int row_ = -1; // the row merged into, -1 when no run is held
    Figures held_;
    QString lines_;
};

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
        Run run(rows);
        auto closeGap = [&] {
            run.write();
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
                        run.merge(w, i);
                        ++i;
                        continue; // the merged row against its new neighbour
                    }
                    run.write();
                    if (!classShown && holdsClass(cellAt(rows, ConstClass, w))) {
                        // A merged row keeps its line numbers behind the mark.
                        const QString held = cellAt(rows, Work, w);
                        writeCell(rows, Work, w, held.isEmpty() ? kWorkMark : kWorkMark + QLatin1Char(' ') + held);
                    }
                }
                if (i >= n) break;
                run.write();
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
