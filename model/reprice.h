#pragma once
// The recalculation of every estimate line, as a function of the document:
// lines 1..lineCount are priced (pricing::priceLine) under the pricing
// settings and the A-material rounding step, against the document's work
// items. The pass prices the line store the document lends it
// (est::lendLines: the rows move out whole, none is copied) and notes what
// it wrote there: the rows it priced, the work items' default painting
// rates; apply() takes the store back with them, and each line written
// takes a new revision there. It returns besides what the window shows of
// it: the step text, whether lines or work items were written, and what
// stopped it.
//
// A line not written since a pass priced it comes out the same again under
// the inputs that pass had: the memory of the last pass (RepriceMemory, kept
// by whoever reprices the same document again) lets the next one skip it by
// its pricing revision (est::pricingRevision), reprice only its labour cells
// when only the labour unit price changed, and price it in full only when a
// changed input reaches it. The result is the same as pricing every line.
//
// Qt Core only.

#include "model/document.h"
#include "model/pricing.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace est {

// What a pass reads from outside the lines and the work items.
struct PricingInputs {
    pricing::Settings settings;
    QString step; // the A-material rounding step as the user left it
    // The number texts the written cells take (pricing::NumberTexts); none:
    // each number is written where it is met.
    pricing::NumberTexts *texts = nullptr;
};

// The lines a pass left priced, by row: the pricing revision each line had
// once priced (0: none) and what its pricing read. A line that still has the
// revision noted for it stands as the pricing leaves it under the inputs of
// that pass. Lines mostly stand in the rows they were priced in; a line that
// moved since (an order, a deletion above it) is found by its revision.
// A pass notes what differs from the records as it goes, and writes it once
// it has met every line: until then the records are those of the last pass.
class PricedLines {
public:
    void clear();
    // The row the line of revision `rev`, now in row r, was priced in; -1
    // when it was not. Mostly it is row r.
    int find(uint64_t rev, int r) {
        if (size_t(r) < revs_.size() && revs_[size_t(r)] == rev && rev != 0) return r;
        return findMoved(rev);
    }
    const pricing::Priced &priced(int row) const { return priced_[size_t(row)]; }
    // The first row from r on (at most last + 1) whose line does not stand
    // in it as noted: rows r.. up to it hold the lines of the revisions
    // (`revs`, by row) noted for them, none of them a row without cells.
    int standingUpTo(const std::vector<uint64_t> &revs, const model::Rows &rows, int r, int last) const {
        const int end = std::min<int>(last + 1, int(revs_.size()));
        while (r < end && revs_[size_t(r)] == revs[size_t(r)] && !rows[size_t(r)].isEmpty()) ++r;
        return r;
    }

    // A pass over rows 1..rows - 1 begins.
    void begin(size_t rows);
    // Line row r, whose record was found in row k (-1: none), stands priced
    // at revision rev. A record of the line's own row is the line's: no other
    // line looks for it, and it is written at once.
    void settle(int r, int k, uint64_t rev, const pricing::Priced &priced) {
        if (direct_ || k == r) {
            revs_[size_t(r)] = rev;
            priced_[size_t(r)] = priced;
            newest_ = std::max(newest_, rev);
            wrote_ = true;
        } else if (revs_[size_t(r)] != rev || !(priced_[size_t(r)] == priced)) {
            written_.push_back({r, rev, priced});
        }
    }
    // Line row r, whose record was found in row k, does not stand priced.
    void drop(int r, int k) {
        if (revs_[size_t(r)] == 0) return;
        if (k == r) {
            revs_[size_t(r)] = 0;
            wrote_ = true;
        } else {
            written_.push_back({r, 0, {}});
        }
    }
    // The pass's records replace these; with `keepBeyond`, the records of
    // rows past the pass's (lines it did not meet, priced under the same
    // inputs) stay.
    void finish(bool keepBeyond);

private:
    int findMoved(uint64_t rev);
    void index();

    struct Record {
        int row;
        uint64_t rev;
        pricing::Priced priced;
    };
    std::vector<uint64_t> revs_;
    std::vector<pricing::Priced> priced_;
    std::vector<Record> written_;                      // the records of the pass that differ
    size_t rows_ = 0;                                  // the rows of the pass
    bool direct_ = false; // the pass began without records: it notes its own at once
    bool wrote_ = false;  // the pass wrote a record at once
    std::vector<std::pair<uint64_t, int>> byRevision_; // made when a line is not in its row; revision 0: free
    uint64_t newest_ = 0;                              // at least the newest revision noted
    int next_ = 0;                                     // the row after the last line found out of its row
};

// What one pass leaves for the next: the inputs it priced under and the
// lines it left priced. Empty (valid false), the next pass prices every line.
struct RepriceMemory {
    bool valid = false;
    pricing::Settings settings;
    QString step;               // the step text as the pass left it
    int itemCount = 0;          // the work items' count
    QStringList paintRates;     // the work items' painting submission rates, every row
    PricedLines lines;
};

// What a pass did, for the window to show.
struct RepriceResult {
    bool ran = false;           // there was a line to price (the pass left the step and the views as they were otherwise)
    bool stepRewritten = false; // the step text was given its default: show `step`
    QString step;
    bool linesWritten = false;  // a cell of a line was written
    bool itemsWritten = false;  // a work item's painting rate took its default
    int pricedInFull = 0;       // the lines priced in full
    int labourRepriced = 0;     // the lines whose labour cells alone were priced again
    // What stopped the pass (txt::ConvertError of a cell that holds no
    // number), for the window to raise once it has shown the rest; the
    // cells of the lines before `stoppedAt` are priced, that line's in part.
    std::exception_ptr error;
    int stoppedAt = 0;
};

// The pass over the lines `work` holds (est::lendLines(doc)), read against
// the rest of `doc`; the memory becomes this pass's. The revisions noted for
// the lines it writes are those apply(doc, std::move(work)) gives them,
// next, before anything else is written.
RepriceResult pricePass(const Document &doc, Repricing &work, const PricingInputs &in, RepriceMemory &memory);
// The lines lent, priced and taken back (lendLines, pricePass, apply).
RepriceResult reprice(Document &doc, const PricingInputs &in, RepriceMemory &memory);

} // namespace est
