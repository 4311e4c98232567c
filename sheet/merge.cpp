#include "sheet/merge.h"

#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sheet {

namespace {

// A figure of a row: a cell that is no number throws.
double num(const Cell &c) { return c.hasNumber() ? c.number() : txt::toReal(c.written()); }

double divide(double a, double b) {
    if (b == 0) throw txt::ConvertError("0 では割れません");
    return a / b;
}

bool holdsClass(const Cell &c) {
    const QString s = c.text(); return !s.isEmpty() && s != QLatin1String(" ") && s != QLatin1String("  "); }

// The numbers of the lines behind a row: column 22 of a merged row, else
// its column 1.
QString linesOf(const Rows &rows, int row) {
    const QString merged = cellAt(rows, Work, row).text();
    if (cellAt(rows, MergeMark, row) == kMergeMark && !merged.isEmpty() && !merged.startsWith(kWorkMark)) return merged;
    return cellAt(rows, Link, row).text().trimmed();
}

// The figures of a merged row: those its cells read as, and its unit prices.
struct Figures {
    double qty = 0, entered = 0, price = 0, compRate = 0, compAmount = 0, compUnit = 0, submRate = 0,
           submAmount = 0, submUnit = 0;
};

// The upper row of a merge as its cells read (the first merge of a run) or
// as the merge before left it (the next ones).
struct CellsAbove {
    const Rows &rows;
    int row;
    double operator()(int col) const {
        const Cell &c = cellAt(rows, col, row);
        return col == Price ? cellValue(c) : num(c);
    }
};
// The cells of the lower row.
struct Lower {
    const Rows &rows;
    int row;
    const Cell &operator[](int col) const { return cellAt(rows, col, row); }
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
Figures merged(const Above &u, const Lower &l) {
    Figures f;
    f.qty = u(Qty) + num(l[Qty]);
    f.entered = u(EnteredQty) + num(l[EnteredQty]);
    f.price = (u(Price) + cellValue(l[Price])) / 2;
    f.compRate = (u(CompRate) + num(l[CompRate])) / 2;
    f.compAmount = u(CompAmount) + num(l[CompAmount]);
    f.compUnit = divide(f.compAmount, f.qty);
    f.submRate = (u(SubmRate) + num(l[SubmRate])) / 2;
    f.submAmount = u(SubmAmount) + num(l[SubmAmount]);
    f.submUnit = divide(f.submAmount, f.qty);
    return f;
}

// What a figure cell given v reads as again (Cell::amount); false for one
// kept as a text that reads as no number ("INF", "NAN").
bool asWritten(double &v) {
    if (!std::isfinite(v)) return false;
    v = txt::shownReal(v);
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
        const Lower l{rows_, lower};
        const Figures f = row_ == upper ? merged(HeldAbove{held_}, l) : merged(CellsAbove{rows_, upper}, l);
        QString lines = joinedLines(upper, lower);
        Row &r = rowAt(rows_, upper);
        r[ConstClass] = Cell();
        r[MergeMark] = kMergeMark;
        r[Price] = Cell::amount(f.price);
        held_ = f;
        lines_ = std::move(lines);
        row_ = upper;
    }

    // Writes the run's figures and line numbers into its row; the run ends.
    void write() {
        if (row_ >= 0) writeHeld();
    }

private:
    void writeHeld() {
        Row &r = rowAt(rows_, row_);
        const Figures &f = held_;
        r[Qty] = Cell::amount(f.qty);
        r[EnteredQty] = Cell::amount(f.entered);
        r[CompRate] = Cell::amount(f.compRate);
        r[CompAmount] = Cell::amount(f.compAmount);
        r[CompUnitPrice] = Cell::amount(f.compUnit);
        r[SubmRate] = Cell::amount(f.submRate);
        r[SubmAmount] = Cell::amount(f.submAmount);
        r[SubmUnitPrice] = Cell::amount(f.submUnit);
        r[Work] = Cell(std::move(lines_));
        lines_ = QString();
        row_ = -1;
    }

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
        return cellAt(rows_, Link, row).text().trimmed();
    }

    Rows &rows_;
    int row_ = -1; // the row merged into, -1 when no run is held
    Figures held_;
    QString lines_;
};

// The cells whose joined text is a row's identity (likeRowKey): texts as
// written (the build writes no figure there).
struct LikeKey {
    const QString *part[3];
    LikeKey(const Rows &rows, int row)
        : part{&cellAt(rows, Name, row).written(), &cellAt(rows, Spec, row).written(),
               &cellAt(rows, Remark, row).written()} {}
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
    return cellAt(rows, Name, row).text() + cellAt(rows, Spec, row).text() + cellAt(rows, Remark, row).text();
}

void mergeLikeRows(Rows &rows, int firstRow, bool classShown) {
    const int n = int(rows.size());
    if (firstRow < 1) firstRow = 1;
    if (firstRow < n) {
        // Row w is the row being examined, rows i..n-1 are still to come; a
        // merge consumes row i, and the rows merged away go when the merges
        // end (the rows below them move up, and empty rows are added at the
        // end), each row moved once.
        int w = firstRow;
        int i = firstRow + 1;
        std::vector<bool> gone(static_cast<size_t>(n));
        Run run(rows);
        auto closeUp = [&] {
            run.write();
            rows.closeUp(gone);
        };
        try {
            while (w < n) {
                const LikeKey key(rows, w);
                if (key.size() > 0 && !isEmptyCell(cellAt(rows, Price, w)) && i < n &&
                    sameJoined(key, LikeKey(rows, i))) {
                    if (cellAt(rows, Price, w) == cellAt(rows, Price, i)) {
                        run.merge(w, i);
                        gone[size_t(i)] = true;
                        ++i;
                        continue; // the merged row against its new neighbour
                    }
                    run.write();
                    if (!classShown && holdsClass(cellAt(rows, ConstClass, w))) {
                        // A merged row keeps its line numbers behind the mark.
                        const QString held = cellAt(rows, Work, w).text();
                        writeCell(rows, Work, w, held.isEmpty() ? kWorkMark : kWorkMark + QLatin1Char(' ') + held);
                    }
                }
                if (i >= n) break;
                run.write();
                w = i;
                ++i;
            }
        } catch (...) {
            closeUp();
            throw;
        }
        closeUp();
    }
    // Like rows with different prices: the construction class after the
    // specification (never on earthwork rows).
    for (int r = firstRow; r < n; ++r) {
        // A figure's text and a tag's never start with the mark.
        const Cell &workCell = cellAt(rows, Work, r);
        if (workCell.isFigure() || workCell.isSection() || !workCell.written().startsWith(kWorkMark)) continue;
        const QString work = workCell.written();
        // The mark alone or followed by a blank.
        if (!work.startsWith(kWorkMark) || (work.size() > kWorkMark.size() && work[kWorkMark.size()] != u' ')) continue;
        if (cellAt(rows, C, r) != kCodeExpense)
            writeCell(rows, Spec, r,
                      cellAt(rows, Spec, r).text() + QLatin1Char('<') + cellAt(rows, ConstClass, r).text() +
                          QLatin1Char('>'));
        writeCell(rows, Work, r, work.mid(kWorkMark.size()).trimmed());
    }
}

} // namespace sheet
