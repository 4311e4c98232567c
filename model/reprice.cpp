#include "model/reprice.h"

#include "model/cells.h"
#include "model/line.h"
#include "model/workitems.h"
#include "platform/numbers.h"

#include <algorithm>
#include <bit>

namespace est {

// ---- the lines a pass left priced ----------------------------------------------

namespace {
// The rows by revision: open addressing, at most half full.
size_t slot(uint64_t rev, size_t mask) { return size_t((rev * 0x9E3779B97F4A7C15ull) >> 32) & mask; }
} // namespace

void PricedLines::clear() {
    revs_.clear();
    priced_.clear();
    written_.clear();
    byRevision_.clear();
    newest_ = 0;
}

int PricedLines::findMoved(uint64_t rev) {
    if (rev == 0) return -1;
    // Lines move in runs: the row after the last one found elsewhere.
    if (size_t(next_) < revs_.size() && revs_[size_t(next_)] == rev) return next_++;
    // A line written since has a revision newer than every one noted.
    if (rev > newest_) return -1;
    if (byRevision_.empty()) index();
    const size_t mask = byRevision_.size() - 1;
    for (size_t i = slot(rev, mask);; i = (i + 1) & mask) {
        const uint64_t held = byRevision_[i].first;
        const int row = byRevision_[i].second;
        if (held == 0) return -1;
        if (held == rev) {
            next_ = row + 1;
            return row;
        }
    }
}

void PricedLines::begin(size_t rows) {
    next_ = 0;
    rows_ = rows;
    written_.clear();
    // Without records there is nothing to find: none has to wait.
    direct_ = revs_.empty();
    wrote_ = false;
    if (revs_.size() < rows) {
        revs_.resize(rows, 0);
        priced_.resize(rows);
    }
}

void PricedLines::finish(bool keepBeyond) {
    for (const Record &w : written_) {
        revs_[size_t(w.row)] = w.rev;
        priced_[size_t(w.row)] = w.priced;
        newest_ = std::max(newest_, w.rev);
    }
    const bool cut = !keepBeyond && revs_.size() > rows_;
    if (cut) {
        revs_.resize(rows_);
        priced_.resize(rows_);
    }
    if (cut || wrote_ || !written_.empty()) byRevision_.clear();
    written_.clear();
}

void PricedLines::index() {
    byRevision_.assign(std::bit_ceil(2 * revs_.size() + 2), {0, -1});
    const size_t mask = byRevision_.size() - 1;
    for (size_t r = 0; r < revs_.size(); ++r) {
        if (revs_[r] == 0) continue;
        size_t i = slot(revs_[r], mask);
        while (byRevision_[i].first != 0) i = (i + 1) & mask;
        byRevision_[i] = {revs_[r], int(r)};
    }
}

// ---- the pass ----------------------------------------------------------------------

namespace {

// What changed between the inputs of two passes, as the lines read it: the
// pricing::SettingRead bits of the settings that changed, LabourPrice, or
// Everything when every line must be priced again in full.
enum InputChange : unsigned { LabourPrice = 1u << 8, Everything = 1u << 9 };

QStringList paintRates(const Document &doc) {
    QStringList rates;
    rates.reserve(qsizetype(doc.items().size()));
    for (const QStringList &row : doc.items()) rates.append(row.value(WorkItem::PaintSubmit));
    return rates;
}

// Whether a pass can write into a work item: the pricing gives a blank
// painting rate of a work item that a line points to its default.
bool itemsWritable(int itemCount, const QStringList &rates) {
    const int last = std::min<int>(itemCount, int(rates.size()) - 1);
    for (int r = 1; r <= last; ++r)
        if (txt::isBlank(rates.at(r))) return true;
    return false;
}

unsigned changes(const RepriceMemory &was, const PricingInputs &now, const Document &doc, const QStringList &rates) {
    const pricing::Settings &a = was.settings, &b = now.settings;
    if (a.fractionalQuantity != b.fractionalQuantity) return Everything;
    // The work items reach a line's cells nowhere; they matter only where
    // the pricing would write a default into one of them.
    if ((was.itemCount != doc.itemCount() || was.paintRates != rates) && itemsWritable(doc.itemCount(), rates))
        return Everything;
    unsigned c = 0;
    if (a.roumutanka != b.roumutanka) c |= LabourPrice;
    if (a.zatuzaihi != b.zatuzaihi) c |= pricing::ReadsConsumablesRate;
    if (a.Curitu != b.Curitu || a.curituText != b.curituText || a.manualCopper != b.manualCopper)
        c |= pricing::ReadsCopper;
    if (was.step != now.step) c |= pricing::ReadsStep;
    return c;
}

// The work items whose painting rate is blank, of those a line can point to.
std::vector<int> blankPaintRates(const Document &doc) {
    std::vector<int> out;
    const int last = std::min<int>(doc.itemCount(), int(doc.items().size()) - 1);
    for (int r = 1; r <= last; ++r) {
        const QStringList &item = doc.items()[size_t(r)];
        if (item.size() > WorkItem::PaintSubmit && txt::isBlank(item.at(WorkItem::PaintSubmit))) out.push_back(r);
    }
    return out;
}

} // namespace

// One pass over lines 1..lineCount; the result is the same as pricing all.
// A line whose pricing revision is the one it was priced at, under the
// inputs of the last pass, is skipped when those inputs have not changed,
// gets its labour cells priced again when only the labour unit price
// changed, and is priced in full only when a changed input reaches it. A
// line the pass writes takes a new revision when apply() takes the lines
// back (in row order), and the pass notes that one as priced.
RepriceResult pricePass(const Document &doc, Repricing &work, const PricingInputs &in, RepriceMemory &memory) {
    RepriceResult out;
    model::Rows &rows = work.lines;
    const int last = std::min<int>(doc.lineCount(), int(rows.size()) - 1);
    if (last < 1) return out;
    out.ran = true;

    const QStringList ratesBefore = paintRates(doc);
    const unsigned change = memory.valid ? changes(memory, in, doc, ratesBefore) : Everything;
    PricedLines &priced = memory.lines;
    if (change == Everything) priced.clear();
    memory.valid = false;
    priced.begin(size_t(last) + 1);

    pricing::Step step(in.step);
    // The pricing reads the lines' kept numbers and keeps those of the cells
    // it writes. It gives a blank painting rate of a work item its default,
    // which the lines after it read: where a work item a line can point to
    // has one, it works on a store of the work items of its own (their rows
    // shared with the document's until one is written). Without one it only
    // reads them, in the document.
    const std::vector<int> blankItems = blankPaintRates(doc);
    model::Rows ownItems;
    std::vector<ItemNumbers> ownFigures;
    if (!blankItems.empty()) {
        ownItems = doc.items();
        ownFigures = doc.itemNumbers();
        if (ownFigures.size() != ownItems.size()) {
            ownFigures.resize(std::min(ownFigures.size(), ownItems.size()));
            while (ownFigures.size() < ownItems.size()) ownFigures.emplace_back(ownItems[ownFigures.size()]);
        }
    }
    const model::Rows &itemStore = blankItems.empty() ? doc.items() : ownItems;
    const pricing::ItemRows items{blankItems.empty() ? const_cast<model::Rows *>(&doc.items()) : &ownItems,
                                  doc.itemCount(),
                                  blankItems.empty() ? const_cast<std::vector<ItemNumbers> *>(&doc.itemNumbers())
                                                     : &ownFigures};
    std::vector<LineNumbers> &figures = work.numbers;
    // A line written takes the next revision when apply() takes the lines back.
    uint64_t revision = doc.revision();

    auto finish = [&] {
        out.stepRewritten = step.rewritten();
        out.step = step.text();
        for (int r : blankItems) {
            const QString &rate = itemStore[size_t(r)].at(WorkItem::PaintSubmit);
            if (txt::isBlank(rate)) continue;
            out.itemsWritten = true;
            work.items.push_back({WorkItem::PaintSubmit, r, rate});
        }
    };
    auto written = [&](int r) {
        if (work.revised.empty() || work.revised.back() != r) {
            work.revised.push_back(r);
            ++revision;
        }
        out.linesWritten = true;
        return revision;
    };
    int r = 1;
    try {
        for (; r <= last; ++r) {
            if (change == 0) {
                // Mostly the lines stand as they were priced, in runs.
                const int end = priced.standingUpTo(doc.pricingRevisions(), rows, r, last);
                if (end > last) break;
                r = end;
            }
            QStringList &row = rows[size_t(r)];
            if (row.isEmpty()) {
                pricing::priceLine(row, in.settings, step, items, nullptr, nullptr, in.texts, &figures[size_t(r)]);
                priced.drop(r, -1);
                continue;
            }
            const uint64_t rev = doc.pricingRevisions()[size_t(r)];
            int k = -1; // the row of the line's record
            if (change != Everything) {
                k = priced.find(rev, r);
                if (k >= 0) {
                    const pricing::Priced was = priced.priced(k);
                    if (change == 0) {
                        priced.settle(r, k, rev, was);
                        continue;
                    }
                    if (!(was.reads & change)) {
                        // The step is taken as the line's pricing would take
                        // it: the first line gives an empty step its default.
                        step.take();
                        uint64_t now = rev;
                        if ((change & LabourPrice) && !pricing::labourStays(was, memory.settings, in.settings)) {
                            pricing::priceLabour(row, was, memory.settings, in.settings, in.texts,
                                                 &figures[size_t(r)]);
                            now = written(r);
                            ++out.labourRepriced;
                        }
                        priced.settle(r, k, now, was);
                        continue;
                    }
                }
            }
            bool settles = false;
            pricing::Priced read;
            ++out.pricedInFull;
            uint64_t now = rev;
            if (pricing::priceLine(row, in.settings, step, items, &settles, &read, in.texts, &figures[size_t(r)]))
                now = written(r);
            if (settles) priced.settle(r, k, now, read);
            else priced.drop(r, k);
        }
    } catch (...) {
        // The line that stopped the pass may be written in part.
        written(r);
        priced.clear();
        finish();
        out.error = std::current_exception();
        out.stoppedAt = r;
        return out;
    }
    // The records of lines past the last one stand while the inputs do.
    priced.finish(change == 0);
    finish();
    memory.settings = in.settings;
    memory.step = step.text();
    memory.itemCount = doc.itemCount();
    if (out.itemsWritten) {
        QStringList rates;
        rates.reserve(qsizetype(itemStore.size()));
        for (const QStringList &item : itemStore) rates.append(item.value(WorkItem::PaintSubmit));
        memory.paintRates = std::move(rates);
    } else {
        memory.paintRates = ratesBefore;
    }
    memory.valid = true;
    return out;
}

RepriceResult reprice(Document &doc, const PricingInputs &in, RepriceMemory &memory) {
    Repricing work = lendLines(doc);
    RepriceResult out = pricePass(doc, work, in, memory);
    apply(doc, std::move(work));
    return out;
}

} // namespace est
