// The recalculation of every estimate line (Button75), the single-cell write
// with repricing (Button51) and the duplicate-price check (Button112).

#include "app/forms.h"
#include "model/line.h"
#include "platform/numbers.h"
#include "model/sheetrow.h"
#include "model/pricing.h"
#include "model/workitems.h"

#include "model/document.h"

#include <algorithm>
#include <bit>
#include <utility>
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

// The lines a pass left priced, by row: the revision each line had once
// priced (0: none) and what its pricing read. A line that still has the
// revision noted for it stands as the pricing leaves it under the inputs of
// that pass. Lines mostly stand in the rows they were priced in; a line that
// moved since (a sort, a deletion above it) is found by its revision.
class PricedLines {
public:
    void clear() {
        revs_.clear();
        priced_.clear();
        byRevision_.clear();
        newest_ = 0;
    }
    // The row the line of revision `rev`, now in row r, was priced in; -1
    // when it was not.
    int find(uint64_t rev, int r) {
        if (rev == 0) return -1;
        if (size_t(r) < revs_.size() && revs_[size_t(r)] == rev) return r;
        // Lines move in runs: the row after the last one found elsewhere.
        if (size_t(next_) < revs_.size() && revs_[size_t(next_)] == rev) return next_++;
        // A line written since has a revision newer than every one noted.
        if (rev > newest_) return -1;
        if (byRevision_.empty()) index();
        const size_t mask = byRevision_.size() - 1;
        for (size_t i = slot(rev, mask);; i = (i + 1) & mask) {
            const auto &[held, row] = byRevision_[i];
            if (held == 0) return -1;
            if (held == rev) {
                next_ = row + 1;
                return row;
            }
        }
    }
    const pricing::Priced &priced(int row) const { return priced_[size_t(row)]; }

    // The records of the next pass, for rows 0..rows - 1: none yet.
    void begin(size_t rows) {
        next_ = 0;
        nextRevs_.assign(rows, 0);
        nextPriced_.resize(rows);
        nextNewest_ = 0;
    }
    // Line row r stands priced at revision rev.
    void settle(int r, uint64_t rev, const pricing::Priced &priced) {
        nextRevs_[size_t(r)] = rev;
        nextPriced_[size_t(r)] = priced;
        nextNewest_ = std::max(nextNewest_, rev);
    }
    // The next pass's records replace these; with `keepBeyond`, the records
    // of rows past the pass's (lines it did not meet, priced under the same
    // inputs) stay.
    void finish(bool keepBeyond) {
        if (keepBeyond)
            for (size_t r = nextRevs_.size(); r < revs_.size(); ++r) {
                nextRevs_.push_back(revs_[r]);
                nextPriced_.push_back(priced_[r]);
                nextNewest_ = std::max(nextNewest_, revs_[r]);
            }
        std::swap(revs_, nextRevs_);
        std::swap(priced_, nextPriced_);
        newest_ = nextNewest_;
        byRevision_.clear();
    }

private:
    // The rows by revision: open addressing, at most half full.
    static size_t slot(uint64_t rev, size_t mask) { return size_t((rev * 0x9E3779B97F4A7C15ull) >> 32) & mask; }
    void index() {
        byRevision_.assign(std::bit_ceil(2 * revs_.size() + 2), {0, -1});
        const size_t mask = byRevision_.size() - 1;
        for (size_t r = 0; r < revs_.size(); ++r) {
            if (revs_[r] == 0) continue;
            size_t i = slot(revs_[r], mask);
            while (byRevision_[i].first != 0) i = (i + 1) & mask;
            byRevision_[i] = {revs_[r], int(r)};
        }
    }

    std::vector<uint64_t> revs_, nextRevs_;
    std::vector<pricing::Priced> priced_, nextPriced_;
    std::vector<std::pair<uint64_t, int>> byRevision_; // made when a line is not in its row; revision 0: free
    uint64_t newest_ = 0, nextNewest_ = 0;             // the newest revision noted
    int next_ = 0;                                     // the row after the last line found out of its row
};

} // namespace recalc

// Lines known to stand at the result of a pass, kept by the main window.
struct TForm1::RecalcCache {
    bool valid = false;
    recalc::Inputs inputs;
    recalc::PricedLines priced;

    // The revisions of the lines of the last duplicate-price check that found
    // no conflict, sorted. unconflicted: there is such a check.
    bool unconflicted = false;
    std::vector<uint64_t> checkedRevisions;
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
// A line whose revision is the one it was priced at, under the inputs of the
// last pass, is skipped when those inputs have not changed, gets its labour
// cells priced again when only the labour unit price changed, and is priced
// in full only when a changed input reaches it. A line the pass writes takes
// a new revision, and the pass notes that one as priced.
void pricingPass(TForm1 &f) {
    const Inputs before = currentInputs(f);
    est::Document &doc = f.doc;
    std::vector<QStringList> &rows = doc.lines;
    const int last = std::min<int>(f.st1count, int(rows.size()) - 1);
    if (last < 1) return;
    // Rows written without a word to the document: all count as written.
    if (doc.lineRevisions.size() != rows.size()) est::touchLines(doc);

    if (!f.recalcCache) f.recalcCache = std::make_shared<TForm1::RecalcCache>();
    TForm1::RecalcCache &cache = *f.recalcCache;
    const unsigned change = cache.valid ? recalc::changes(cache.inputs, before) : Everything;
    recalc::PricedLines &priced = cache.priced;
    if (change == Everything) priced.clear();
    cache.valid = false;
    priced.begin(size_t(last) + 1);

    pricing::Step step(before.step);
    pricing::ItemRows items{&f.StringGrid7->rows(), f.tree_count};

    auto finish = [&] {
        if (step.rewritten()) f.ComboBox42->setText(step.text());
        f.StringGrid1->ownerWrote();
        f.StringGrid7->cellsChanged();
    };
    int r = 1;
    try {
        for (; r <= last; ++r) {
            if (change == Everything) model::prefetchAhead(rows, r, last);
            else if (change & LabourPrice) prefetchLabour(rows, r, last);
            QStringList &row = rows[size_t(r)];
            if (row.isEmpty()) {
                pricing::priceLine(row, before.settings, step, items, nullptr, nullptr, &f.pricingTexts);
                continue;
            }
            const uint64_t rev = doc.lineRevisions[size_t(r)];
            if (change != Everything) {
                if (const int k = priced.find(rev, r); k >= 0) {
                    const pricing::Priced was = priced.priced(k);
                    if (change == 0) {
                        priced.settle(r, rev, was);
                        continue;
                    }
                    if (!(was.reads & change)) {
                        // The step is taken as the line's pricing would take
                        // it: the first line gives an empty step its default.
                        step.take();
                        if ((change & LabourPrice) && !pricing::labourStays(was, cache.inputs.settings, before.settings)) {
                            pricing::priceLabour(row, was, cache.inputs.settings, before.settings, &f.pricingTexts);
                            est::touchLines(doc, r, r);
                        }
                        priced.settle(r, doc.lineRevisions[size_t(r)], was);
                        continue;
                    }
                }
            }
            bool settles = false;
            pricing::Priced read;
            if (pricing::priceLine(row, before.settings, step, items, &settles, &read, &f.pricingTexts))
                est::touchLines(doc, r, r);
            if (settles) priced.settle(r, doc.lineRevisions[size_t(r)], read);
        }
    } catch (...) {
        // The line that stopped the pass may be written in part.
        est::touchLines(doc, r, r);
        priced.clear();
        finish();
        throw;
    }
    // The records of lines past the last one stand while the inputs do.
    priced.finish(change == 0);
    finish();
    cache.inputs = currentInputs(f);
    cache.valid = true;
}

} // namespace

// A line not written since it was last priced would come out the same again
// under the inputs it reads: it is not priced again in full.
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

// The lines' revisions, sorted; none when a line has no revision.
std::vector<uint64_t> sortedRevisions(TForm1 &f) {
    const int last = std::min({f.st1count, f.StringGrid1->rowCount() - 1, int(f.doc.lines.size()) - 1});
    std::vector<uint64_t> revs;
    revs.reserve(size_t(std::max(0, last)));
    for (int r = 1; r <= last; ++r) {
        const uint64_t rev = est::lineRevision(f.doc, r);
        if (rev == 0) return {};
        revs.push_back(rev);
    }
    std::sort(revs.begin(), revs.end());
    return revs;
}

// A check that found no conflict notes the revisions of the lines it met.
// Lines that each have one of them find no conflict either, in whatever order
// and number: a line keeps its revision until it is written, and the lines
// were all met by that check.
void noteUnconflicted(TForm1 &f) {
    if (!f.recalcCache) f.recalcCache = std::make_shared<TForm1::RecalcCache>();
    TForm1::RecalcCache &cache = *f.recalcCache;
    cache.checkedRevisions = sortedRevisions(f);
    cache.unconflicted = !cache.checkedRevisions.empty();
}

bool unchangedSinceUnconflicted(TForm1 &f) {
    if (!f.recalcCache || !f.recalcCache->unconflicted) return false;
    const std::vector<uint64_t> &checked = f.recalcCache->checkedRevisions;
    const int last = std::min({f.st1count, f.StringGrid1->rowCount() - 1, int(f.doc.lines.size()) - 1});
    if (last < 1) return false;
    for (int r = 1; r <= last; ++r)
        if (!std::binary_search(checked.begin(), checked.end(), est::lineRevision(f.doc, r))) return false;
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
        recalcCache->checkedRevisions.clear();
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
