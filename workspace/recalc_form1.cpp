// The recalculation of every estimate line (Button75), the single-cell write
// with repricing (Button51) and the duplicate-price check (Button112).

#include "app/forms.h"
#include "model/line.h"
#include "platform/numbers.h"
#include "model/sheetrow.h"
#include "model/pricing.h"
#include "model/workitems.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace recalc {

// What a pass reads from outside the lines. Two passes with equal inputs
// price an unchanged line identically. Which lines a pass prices (st1count)
// is no input: a line's pricing does not depend on it.
struct Inputs {
    int treeCount = 0;
    pricing::Settings settings;
    QString step;
    QStringList paintRates; // StringGrid7's painting submission rates, every row
};

// What changed between the inputs of two passes, as the lines read it: the
// pricing::SettingRead bits of the settings that changed, LabourPrice, or
// Everything when every line must be priced again in full.
enum Change : unsigned { LabourPrice = 1u << 8, Everything = 1u << 9 };

// Whether a pass can write into a work item: the pricing gives a blank
// painting rate of a work item that a line points to its default.
bool itemsWritable(const Inputs &in) {
    const int last = std::min<int>(in.treeCount, int(in.paintRates.size()) - 1);
    for (int r = 1; r <= last; ++r)
        if (txt::isBlank(in.paintRates.at(r))) return true;
    return false;
}

unsigned changes(const Inputs &was, const Inputs &now) {
    const pricing::Settings &a = was.settings, &b = now.settings;
    if (a.fractionalQuantity != b.fractionalQuantity) return Everything;
    // The work items reach a line's cells nowhere; they matter only where
    // the pricing would write a default into one of them.
    if ((was.treeCount != now.treeCount || was.paintRates != now.paintRates) && itemsWritable(now)) return Everything;
    unsigned c = 0;
    if (a.roumutanka != b.roumutanka) c |= LabourPrice;
    if (a.zatuzaihi != b.zatuzaihi) c |= pricing::ReadsConsumablesRate;
    if (a.Curitu != b.Curitu || a.curituText != b.curituText || a.manualCopper != b.manualCopper)
        c |= pricing::ReadsCopper;
    if (was.step != now.step) c |= pricing::ReadsStep;
    return c;
}

// Copies of lines that stand priced, found by the texts of their cells: a line
// whose cells (all but the number in column 0, which the pricing neither
// reads nor writes) are the very strings of such a copy has not been written
// since, wherever it has moved and even when its own storage was copied to
// give it a new number. Holding the copies keeps those strings alive, so that
// equal storage means equal text.
//
// The set lives from one pass to the next: a pass marks the entries of the
// lines it finds standing (seen), and adds the lines it prices. An entry a
// pass did not see still stands priced under that pass's inputs when they are
// those of the pass that took it, and is dropped once the inputs change or the
// unseen entries grow many. What the pricing of an entry's line read is kept
// once per distinct record in a shared table: most lines repeat the quantity
// and factors of others.
class SettledLines {
public:
    // Empties the set; its room stays.
    void clear() {
        lines_.clear();
        hashes_.clear();
        fact_.clear();
        born_.clear();
        seen_.clear();
        noted_.clear();
        facts_.clear();
        atRow_.clear();
        seenCount_ = 0;
        std::fill(byCells_.begin(), byCells_.end(), -1);
        std::fill(byStorage_.begin(), byStorage_.end(), -1);
        std::fill(byFacts_.begin(), byFacts_.end(), -1);
    }
    void reserve(size_t n) {
        lines_.reserve(n);
        hashes_.reserve(n);
        fact_.reserve(n);
        born_.reserve(n);
        seen_.reserve(n);
        noted_.reserve(n);
        if (atRow_.size() < n + 1) atRow_.resize(n + 1, -1);
        if (byCells_.size() < 2 * n) rehash(n);
    }
    // Starts pass `pass`: no entry is seen in it yet.
    void begin(quint32 pass) {
        pass_ = pass;
        seenCount_ = 0;
    }
    // The entry that holds a copy of `row`, the line in row r, found by its
    // storage (the line was not even copied) or else by its cells; -1 when
    // there is none. Tried first: the entry met in row r before (see met),
    // then entry `hint`: mostly the lines stand where they stood, and the
    // entries in the order of the lines.
    int find(const QStringList &row, int r, int hint) const {
        if (lines_.empty()) return -1;
        for (const int k : {size_t(r) < atRow_.size() ? atRow_[size_t(r)] : -1, hint}) {
            if (k < 0 || size_t(k) >= lines_.size()) continue;
            const QStringList &l = lines_[size_t(k)];
            if (l.constData() == row.constData() && l.size() == row.size()) return k;
        }
        const size_t mask = byCells_.size() - 1;
        for (size_t i = size_t(storageHash(row)) & mask; byStorage_[i] >= 0; i = (i + 1) & mask) {
            const QStringList &l = lines_[size_t(byStorage_[i])];
            if (l.constData() == row.constData() && l.size() == row.size()) return byStorage_[i];
        }
        const quint64 h = cellsHash(row);
        for (size_t i = size_t(h) & mask; byCells_[i] >= 0; i = (i + 1) & mask) {
            const int k = byCells_[i];
            if (hashes_[size_t(k)] == h && sameCells(lines_[size_t(k)], row)) return k;
        }
        return -1;
    }
    // The storage of entry k's copy, and the pass that took it: an entry
    // holds its copy, its storage and strings unchanged, until it is dropped,
    // taken again (retake) or the set emptied.
    const QString *copyOf(int k) const { return lines_[size_t(k)].constData(); }
    quint32 bornIn(int k) const { return born_[size_t(k)]; }
    // What the pricing of an entry's line read.
    const pricing::Priced &priced(int k) const { return facts_[fact_[size_t(k)]]; }
    // Notes entry k in check `check`, and whether it was noted there.
    void note(int k, quint32 check) { noted_[size_t(k)] = check; }
    bool noted(int k, quint32 check) const { return noted_[size_t(k)] == check; }
    // Entry k was met in row r.
    void met(int r, int k) {
        if (size_t(r) >= atRow_.size()) atRow_.resize(size_t(r) + 1, -1);
        atRow_[size_t(r)] = k;
    }
    // Whether the current pass saw entry k (or added it).
    bool seen(int k) const { return seen_[size_t(k)] == pass_; }
    void see(int k) {
        if (seen_[size_t(k)] == pass_) return;
        seen_[size_t(k)] = pass_;
        ++seenCount_;
    }

    // Adds a copy of `row`, priced in the current pass; returns its entry.
    int add(const QStringList &row, const pricing::Priced &priced) {
        return insert(QStringList(row), cellsHash(row), factOf(priced));
    }
    // Lets go of the copy of entry k, so that the line it was taken of can be
    // written in place; the set no longer finds it.
    void drop(int k) { lines_[size_t(k)] = QStringList(); }
    // Entry k, dropped for its line `row` that held the storage `held` and was
    // written since in none of the hashed cells: the line is held again, taken
    // in the current pass, with the entry's hash and what its pricing read.
    // Returns the entry that holds it.
    int retake(int k, const QStringList &row, const QString *held) {
        if (row.constData() == held && row.size() > 0) {
            // Written in place: the entry's places in the tables stand.
            lines_[size_t(k)] = row;
            born_[size_t(k)] = pass_;
            see(k);
            return k;
        }
        return insert(QStringList(row), hashes_[size_t(k)], fact_[size_t(k)]);
    }
    // The entries that stand but that the current pass did not see, and the
    // dropped ones.
    size_t stale() const { return lines_.size() - seenCount_; }
    size_t size() const { return lines_.size(); }
    // Keeps only the entries the current pass saw, in their order.
    void keepSeen() {
        size_t to = 0;
        std::vector<pricing::Priced> facts = std::move(facts_);
        facts_.clear();
        std::fill(byFacts_.begin(), byFacts_.end(), -1);
        std::vector<int> moved(lines_.size(), -1); // old entry -> new one
        for (size_t k = 0; k < lines_.size(); ++k) {
            if (seen_[k] != pass_ || lines_[k].isEmpty()) continue;
            moved[k] = int(to);
            if (to != k) {
                lines_[to] = std::move(lines_[k]);
                hashes_[to] = hashes_[k];
                born_[to] = born_[k];
                seen_[to] = seen_[k];
                noted_[to] = noted_[k];
            }
            fact_[to] = factOf(facts[fact_[k]]);
            ++to;
        }
        lines_.resize(to);
        hashes_.resize(to);
        fact_.resize(to);
        born_.resize(to);
        seen_.resize(to);
        noted_.resize(to);
        seenCount_ = to;
        rehash(to);
        for (int &k : atRow_)
            if (k >= 0) k = size_t(k) < moved.size() ? moved[size_t(k)] : -1;
    }

private:
    // Hashed by the strings of the cells that tell lines apart most often (the
    // input number first); a match is then checked cell by cell.
    static quint64 cellsHash(const QStringList &row) {
        // Not the labour cells, which a pass writes alone (retake).
        static constexpr int kColumns[] = {line::InputNo, line::Name,  line::Spec1,     line::Spec2,
                                           line::Qty,     line::Price, line::Submitted, line::Item};
        quint64 h = quint64(row.size());
        if (row.size() < line::ColumnCount) return h;
        for (const int c : kColumns) {
            const QString &s = row.at(c);
            const quint64 p = s.isEmpty() ? 0 : quint64(reinterpret_cast<quintptr>(s.constData()));
            h = (h ^ p ^ quint64(s.size())) * 0x9E3779B97F4A7C15ull;
        }
        return h ^ (h >> 29);
    }
    static quint64 mix(quint64 h) {
        h *= 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
    static quint64 storageHash(const QStringList &row) {
        return mix(quint64(reinterpret_cast<quintptr>(row.constData())));
    }
    static bool sameCells(const QStringList &a, const QStringList &b) {
        if (a.size() != b.size() || a.isEmpty()) return false;
        if (a.constData() == b.constData()) return true;
        for (qsizetype c = 1; c < a.size(); ++c) {
            const QString &x = a.at(c), &y = b.at(c);
            if (x.size() != y.size() || (!x.isEmpty() && x.constData() != y.constData())) return false;
        }
        return true;
    }
    static void place(std::vector<int> &table, quint64 h, int k) {
        const size_t mask = table.size() - 1;
        size_t i = size_t(h) & mask;
        while (table[i] >= 0) i = (i + 1) & mask;
        table[i] = k;
    }
    // The records are told apart by their bits: equal bits, equal record.
    static quint64 factHash(const pricing::Priced &p) {
        quint64 a, b, c;
        std::memcpy(&a, &p.QC, 8);
        std::memcpy(&b, &p.F, 8);
        std::memcpy(&c, &p.Cf, 8);
        return mix(mix(mix(a ^ p.reads) ^ b) ^ c);
    }
    static bool sameFact(const pricing::Priced &x, const pricing::Priced &y) {
        return std::memcmp(&x.QC, &y.QC, 8) == 0 && std::memcmp(&x.F, &y.F, 8) == 0 &&
               std::memcmp(&x.Cf, &y.Cf, 8) == 0 && x.reads == y.reads;
    }
    quint32 factOf(const pricing::Priced &p) {
        if (byFacts_.size() < 2 * (facts_.size() + 1)) {
            byFacts_.assign(std::bit_ceil(std::max<size_t>(64, 4 * (facts_.size() + 1))), -1);
            for (size_t f = 0; f < facts_.size(); ++f) place(byFacts_, factHash(facts_[f]), int(f));
        }
        const size_t mask = byFacts_.size() - 1;
        size_t i = size_t(factHash(p)) & mask;
        for (; byFacts_[i] >= 0; i = (i + 1) & mask)
            if (sameFact(facts_[size_t(byFacts_[i])], p)) return quint32(byFacts_[i]);
        byFacts_[i] = int(facts_.size());
        facts_.push_back(p);
        return quint32(facts_.size() - 1);
    }
    int insert(QStringList &&row, quint64 h, quint32 fact) {
        if (byCells_.size() < 2 * (lines_.size() + 1)) rehash(2 * (lines_.size() + 1));
        const int k = int(lines_.size());
        place(byStorage_, storageHash(row), k);
        place(byCells_, h, k);
        lines_.push_back(std::move(row));
        hashes_.push_back(h);
        fact_.push_back(fact);
        born_.push_back(pass_);
        seen_.push_back(pass_);
        noted_.push_back(0);
        ++seenCount_;
        return k;
    }
    void rehash(size_t n) {
        size_t size = 16;
        while (size < 2 * n) size *= 2;
        byCells_.assign(size, -1);
        byStorage_.assign(size, -1);
        for (size_t k = 0; k < lines_.size(); ++k) {
            if (lines_[k].isEmpty()) continue;
            place(byStorage_, storageHash(lines_[k]), int(k));
            place(byCells_, hashes_[k], int(k));
        }
    }

    std::vector<QStringList> lines_; // empty: dropped
    std::vector<quint64> hashes_;
    std::vector<quint32> fact_;            // index into facts_
    std::vector<quint32> born_, seen_;     // the pass that took the copy; the last pass that saw it
    std::vector<quint32> noted_;           // the last duplicate-price check that noted the copy, or 0
    std::vector<pricing::Priced> facts_;   // the distinct records
    std::vector<int> byCells_, byStorage_; // open addressing: index into lines_, -1 free
    std::vector<int> byFacts_;             // open addressing: index into facts_, -1 free
    std::vector<int> atRow_;               // by row: the entry last met there, or -1
    size_t seenCount_ = 0;
    quint32 pass_ = 0;
};

} // namespace recalc

// Lines known to stand at the result of a pass, kept by the main window: a
// copy of each line that a further pricing under the same inputs would not
// change.
struct TForm1::RecalcCache {
    bool valid = false;
    quint32 passes = 0; // the passes started
    recalc::Inputs inputs;
    recalc::SettledLines settled;

    // The lines of the last duplicate-price check that found no conflict,
    // after `checkedAfter` passes: the copies that held their cells, the
    // entries of `settled` noted with the number of that check, or else
    // copies the check took itself. unconflicted: there is such a check.
    bool unconflicted = false;
    quint32 checks = 0;                     // the checks that found no conflict
    std::vector<QStringList> checkedCopies; // in order of address
    quint32 checkedAfter = 0;
};

namespace {

using recalc::Everything;
using recalc::Inputs;
using recalc::LabourPrice;

Inputs currentInputs(TForm1 &f) {
    Inputs in;
    in.treeCount = f.tree_count;
    in.settings = f.pricingSettings();
    in.step = f.ComboBox42->text();
    const auto &items = f.StringGrid7->rows();
    in.paintRates.reserve(qsizetype(items.size()));
    for (const QStringList &row : items) in.paintRates.append(row.value(WorkItem::PaintSubmit));
    return in;
}

// A pass that writes only the labour cells of most lines touches of a line
// the header of its storage, its labour cell and the header of that cell's
// string (a header lies just before the first element): they are asked for
// well ahead.
inline void prefetchBefore(const void *p) { __builtin_prefetch(static_cast<const char *>(p) - 1, 1); }
void prefetchLabour(const std::vector<QStringList> &rows, int r, int last) {
    if (r + 32 <= last) {
        const QStringList &l = rows[size_t(r + 32)];
        if (l.size() > line::Labour) {
            prefetchBefore(l.constData());
            __builtin_prefetch(&l.at(line::Labour), 1);
        }
    }
    if (r + 16 <= last) {
        const QStringList &l = rows[size_t(r + 16)];
        if (l.size() > line::Labour) prefetchBefore(l.at(line::Labour).constData());
    }
}

// One pass over lines 1..st1count; the result is the same as pricing all.
// A line known to stand priced under the inputs of the last pass is skipped
// when those inputs have not changed, gets its labour cells priced again when
// only the labour unit price changed, and is priced in full only when a
// changed input reaches it.
void pricingPass(TForm1 &f) {
    const Inputs before = currentInputs(f);
    std::vector<QStringList> &rows = f.StringGrid1->rows();
    const int last = std::min<int>(f.st1count, int(rows.size()) - 1);
    if (last < 1) return;

    if (!f.recalcCache) f.recalcCache = std::make_shared<TForm1::RecalcCache>();
    TForm1::RecalcCache &cache = *f.recalcCache;
    const unsigned change = cache.valid ? recalc::changes(cache.inputs, before) : Everything;
    recalc::SettledLines &settled = cache.settled;
    // Let go of the copies that cannot be used, so that the pricing writes
    // into the lines in place rather than into fresh copies of them.
    if (change == Everything) settled.clear();
    cache.valid = false;
    settled.begin(++cache.passes);
    settled.reserve(size_t(last));

    pricing::Step step(before.step);
    pricing::ItemRows items{&f.StringGrid7->rows(), f.tree_count};

    auto finish = [&] {
        if (step.rewritten()) f.ComboBox42->setText(step.text());
        f.StringGrid1->cellsChanged();
        f.StringGrid7->cellsChanged();
    };
    try {
        int hint = 0; // the entry after the last one met: lines mostly stand in the order they were taken
        for (int r = 1; r <= last; ++r) {
            if (change == Everything) model::prefetchAhead(rows, r, last);
            else if (change & LabourPrice) prefetchLabour(rows, r, last);
            QStringList &row = rows[size_t(r)];
            if (row.isEmpty()) {
                pricing::priceLine(row, before.settings, step, items, nullptr, nullptr, &f.pricingTexts);
                continue;
            }
            if (change != Everything) {
                if (const int k = settled.find(row, r, hint); k >= 0) {
                    hint = k + 1;
                    settled.met(r, k);
                    // Seen in this pass: the same cells as a line settled above.
                    if (change == 0 || settled.seen(k)) {
                        settled.see(k);
                        continue;
                    }
                    const pricing::Priced priced = settled.priced(k);
                    if (!(priced.reads & change)) {
                        // The step is taken as the line's pricing would take
                        // it: the first line gives an empty step its default.
                        step.take();
                        if ((change & LabourPrice) &&
                            !pricing::labourStays(priced, cache.inputs.settings, before.settings)) {
                            const QString *held = settled.copyOf(k);
                            settled.drop(k);
                            pricing::priceLabour(row, priced, cache.inputs.settings, before.settings, &f.pricingTexts);
                            settled.met(r, settled.retake(k, row, held));
                        } else {
                            settled.see(k);
                        }
                        continue;
                    }
                    settled.drop(k); // priced in full below, in place
                }
            }
            bool settles = false;
            pricing::Priced priced;
            pricing::priceLine(row, before.settings, step, items, &settles, &priced, &f.pricingTexts);
            if (settles) {
                const int k = settled.add(row, priced);
                settled.met(r, k);
                hint = k + 1;
            }
        }
    } catch (...) {
        settled.clear();
        finish();
        throw;
    }
    // The lines the pass did not meet were priced under other inputs, or are
    // gone: under changed inputs they are let go, else once they grow many.
    if (change != 0 ? settled.stale() > 0 : settled.stale() > settled.size() / 8 + 64) settled.keepSeen();
    finish();
    cache.inputs = currentInputs(f);
    cache.valid = true;
}

} // namespace

// A line that holds the very cell strings of a copy taken when it was last
// priced, and that a further pricing would not have changed, would come out
// the same again under the inputs it reads: it is not priced again in full.
void TForm1::Button75Click() { pricingPass(*this); }

pricing::Settings TForm1::pricingSettings() {
    pricing::Settings s;
    s.roumutanka = roumutanka;
    s.zatuzaihi = zatuzaihi;
    s.Curitu = Curitu;
    s.curituText = Label171->caption();
    s.fractionalQuantity = CheckBox7->checked();
    s.manualCopper = Form6.exists() && Form6->CheckBox1->checked();
    return s;
}

void TForm1::Button51Click() {
    // Only a line row takes the value; the header row never does.
    if (keypadCell && keypadCell->row >= 1) StringGrid1->setCell(keypadCell->col, keypadCell->row, keypadCell->text);
    pricingPass(*this);
}

namespace {

std::vector<QStringList> lineSnapshot(TForm1 &f) {
    std::vector<QStringList> lines;
    const int last = std::min(f.st1count, f.StringGrid1->rowCount() - 1);
    for (int r = 1; r <= last; ++r) {
        QStringList cells = f.StringGrid1->rowCells(r);
        while (cells.size() < line::ColumnCount) cells.append(QString());
        lines.push_back(cells);
    }
    return lines;
}

// Whether the check reads the same cells in `a` as in `b`, line by line:
// the codes and columns of the material key, the unit and the price.
bool sameCheckedCells(const std::vector<QStringList> &a, const std::vector<QStringList> &b) {
    static constexpr int kColumns[] = {line::C,     line::O,          line::D,    line::Name,         line::Spec1,
                                       line::Spec2, line::ConstClass, line::Kind, line::LabourFactor, line::Unit,
                                       line::Price};
    if (a.size() != b.size()) return false;
    for (size_t r = 0; r < a.size(); ++r) {
        const QStringList &x = a[r], &y = b[r];
        if (x.constData() == y.constData() && x.size() == y.size()) continue;
        for (const int c : kColumns) {
            const QString &s = x.at(c), &t = y.at(c);
            if (s.size() != t.size() || (s.constData() != t.constData() && s != t)) return false;
        }
    }
    return true;
}

// A check that found no conflict notes every line by a copy that holds its
// cells (all but column 0, which the check does not read): mostly its copy
// among the settled lines, which stands unchanged until let go, or else a copy
// taken by the check. Lines that each hold the cells of such a copy, held
// since, find no conflict either, in whatever order and number: lines of equal
// cells never conflict, and the others were all met by that check.
void noteUnconflicted(TForm1 &f) {
    if (!f.recalcCache) return; // the lines were never priced: nothing is held
    TForm1::RecalcCache &cache = *f.recalcCache;
    const std::vector<QStringList> &rows = f.StringGrid1->rows();
    const int last = std::min({f.st1count, f.StringGrid1->rowCount() - 1, int(rows.size()) - 1});
    cache.checkedCopies.clear();
    cache.checkedAfter = cache.passes;
    const quint32 check = ++cache.checks;
    int hint = 0;
    for (int r = 1; r <= last; ++r) {
        const QStringList &row = rows[size_t(r)];
        const int k = cache.settled.find(row, r, hint);
        if (k >= 0) {
            hint = k + 1;
            cache.settled.note(k, check);
        } else {
            cache.checkedCopies.push_back(row);
        }
    }
    cache.unconflicted = true;
    std::sort(cache.checkedCopies.begin(), cache.checkedCopies.end(),
              [](const QStringList &a, const QStringList &b) { return a.constData() < b.constData(); });
}

bool unchangedSinceUnconflicted(TForm1 &f) {
    if (!f.recalcCache || !f.recalcCache->unconflicted) return false;
    const TForm1::RecalcCache &cache = *f.recalcCache;
    const std::vector<QStringList> &rows = f.StringGrid1->rows();
    const int last = std::min({f.st1count, f.StringGrid1->rowCount() - 1, int(rows.size()) - 1});
    if (last < 1) return false;
    int hint = 0;
    for (int r = 1; r <= last; ++r) {
        const QStringList &row = rows[size_t(r)];
        // A copy among the settled lines, taken before that check.
        const int k = cache.settled.find(row, r, hint);
        if (k >= 0) hint = k + 1;
        if (k >= 0 && cache.settled.bornIn(k) <= cache.checkedAfter && cache.settled.noted(k, cache.checks)) continue;
        // A copy of the check's own: the line has its very storage.
        const auto own = std::lower_bound(cache.checkedCopies.begin(), cache.checkedCopies.end(), row.constData(),
                                          [](const QStringList &c, const QString *p) { return c.constData() < p; });
        if (own != cache.checkedCopies.end() && own->constData() == row.constData() && own->size() == row.size())
            continue;
        return false;
    }
    return true;
}

// The duplicate-price conflicts among the lines, with the lines checked in
// `lines`; none, without a check, when no line changed since a check that
// found none. A check that finds none is noted for the next one.
std::vector<pricing::PriceConflict> lineConflicts(TForm1 &f, std::vector<QStringList> &lines) {
    if (unchangedSinceUnconflicted(f)) return {};
    lines = lineSnapshot(f);
    std::vector<pricing::PriceConflict> conflicts = pricing::priceConflicts(lines);
    if (conflicts.empty()) noteUnconflicted(f);
    return conflicts;
}

} // namespace

bool TForm1::linesFreeOfPriceConflicts() {
    std::vector<QStringList> lines;
    return lineConflicts(*this, lines).empty();
}

void TForm1::Button112Click() {
    std::vector<QStringList> lines;
    std::vector<pricing::PriceConflict> conflicts = lineConflicts(*this, lines);
    if (conflicts.empty()) return;
    if (recalcCache) {
        recalcCache->unconflicted = false;
        recalcCache->checkedCopies.clear();
    }
    // Show the whole view once, in code order, and report the rows as it
    // shows them; the next "全体表示" keeps code order.
    offerWholeView(WholeNext::Code);
    showWholeView();
    offerWholeView(WholeNext::Code);

    // The view mostly leaves the lines in the order they stood: then the
    // conflicts are the ones found.
    std::vector<QStringList> shown = lineSnapshot(*this);
    if (!sameCheckedCells(lines, shown)) conflicts = pricing::priceConflicts(shown);
    lines = std::move(shown);
    for (const pricing::PriceConflict &c : conflicts) {
        const QStringList &lj = lines[size_t(c.j - 1)];
        const QString text = QStringLiteral("※同名の材料で単価違いがありました。※修正はしますが確認はお願いします。") +
                             QString::number(c.i) + QStringLiteral("行目と") + QString::number(c.j) +
                             QStringLiteral("行目の  ") + lj.at(line::Name) + u' ' + lj.at(line::Spec1);
        ui::svc().messageDlg(text, ui::DlgType::Warning, {ui::mbYes});
        priceConflictRow = c.i;
    }
}
