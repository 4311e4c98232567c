#pragma once
// The open estimate with what follows its every change: the session owns the
// document, the unsaved mark and the pipeline a change runs through, and
// tells the views what it applied.
//
// A change runs through these steps, each a plain function of the session
// with a typed result:
//   1. apply():     the change is written (est::apply) -> est::Applied; the
//                   mark is set when the change marks the estimate unsaved;
//   2. reprice():   the lines whose pricing revision changed are priced again
//                   (est::reprice, with the memory of the last pass the
//                   session keeps) -> est::RepriceResult;
//   3. buildSheet(): the sheet is built by the build its owner hands it (the
//                   sheet build lives in a folder above this one) and
//                   applied as one change -> est::SheetBuilt.
// change() runs them in that order as a Followup says. After each step that
// wrote anything the listeners (the windows) are given a Notice that tells
// what it wrote; they refresh from it.
//
// An owner that runs the repricing and the sheet its own way (the main
// window runs them as steps by name, which its tests can watch) hands change()
// its Steps: the session still applies, marks and tells, and calls the steps
// where they fall.
//
// Qt Core only.

#include "model/change.h"
#include "model/document.h"
#include "model/reprice.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace est {

// The sheet as a build makes it, for the session to apply as one change.
struct SheetBuilt {
    Sheet sheet;     // the rows, their ends, the pages, the totals; failed when the build stopped
    Change change;   // what the build writes besides: the work items' cells it fills in, the header fields it puts back
    QString message; // what the user is told of it ("" nothing)
};
// The sheet build the owner hands the session.
using SheetBuild = std::function<SheetBuilt(const Document &)>;

// What a step wrote, as the views are told.
struct Notice {
    enum class Step : uint8_t { Apply, Reprice, Sheet, Load, Save };
    Step step = Step::Apply;
    const Change *change = nullptr; // Apply: the change written
    bool lines = false;             // lines deleted, moved or written, or their count set
    bool lineCount = false;         // the line count set or lines deleted
    bool lineRows = false;          // the row count of the line store set
    bool items = false;             // work items written, moved, deleted or their count or rows set
    bool conditions = false;        // the conditions list written
    std::vector<HeaderField> header; // the header fields written, in order
    bool settings = false;          // settings written
    bool sheet = false;             // the sheet replaced
    bool mark = false;              // the unsaved mark changed
    const RepriceResult *repriced = nullptr; // Reprice: what the pass did
    const SheetBuilt *built = nullptr;       // Sheet: what the build made and tells
};

// When the lines are repriced after a change.
enum class Reprice : uint8_t {
    Never,
    IfLinesWritten, // when the change deleted, moved or wrote lines or set their count (est::Applied::lines)
    Always,
};

// What follows the writes of a change.
struct Followup {
    LineCells cells = LineCells::Write; // LeaveToCaller: the owner's cell step writes the line cells
    Reprice reprice = Reprice::Never;
    bool repriceLast = false;           // ... after the sheet step instead of before it
    bool sheet = false;                 // the sheet step runs
};

class Session;

// The steps of change() as an owner runs them; by default the session's own.
class Steps {
public:
    virtual ~Steps() = default;
    // The line cells of a change applied with LineCells::LeaveToCaller, after
    // the rest of it is written and told. By default: each cell written as
    // a change of its own.
    virtual void writeCells(Session &s, const std::vector<CellWrite> &cells);
    virtual void reprice(Session &s);
    virtual void sheet(Session &s);
};

class Session {
public:
    Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The document is read here and written only by the steps below (apply,
    // reprice, buildSheet, applySheet, change, load).
    const Document &document() const { return doc_; }
    // 1 while the estimate holds changes not saved since the last save or load.
    const int8_t &unsavedMark() const { return mark_; }
    bool unsaved() const { return mark_ == 1; }

    // ---- the steps -----------------------------------------------------------
    // Writes the change and sets the mark when it marks the estimate unsaved;
    // tells the listeners.
    Applied apply(const Change &c, LineCells cells = LineCells::Write);
    // The same of a change given over (its sheet moves in, est::apply).
    Applied apply(Change &&c, LineCells cells = LineCells::Write);
    // Prices the lines again under `in` (only those that the last pass did
    // not leave standing under the same inputs); the step text given its
    // default is written into the header. Tells the listeners when a line
    // was there to price.
    RepriceResult reprice(const PricingInputs &in);
    // The same under the inputs the document itself gives (pricingInputs).
    RepriceResult reprice() { return reprice(pricingInputs()); }
    // What the pricing reads from outside the lines, as the document holds it.
    PricingInputs pricingInputs() const;
    // The memory of the last repricing (empty: the next pass prices every line).
    const RepriceMemory &repriceMemory() const { return memory_; }
    // A pricing of the lines as they now stand, made elsewhere (the open's
    // check of the file's figures), taken as the memory of the last pass.
    void keepPricing(RepriceMemory memory) { memory_ = std::move(memory); }

    void setSheetBuild(SheetBuild build) { build_ = std::move(build); }
    bool hasSheetBuild() const { return bool(build_); }
    // Builds the sheet with the build handed over and applies it: the work
    // items' cells and header fields it writes, and the sheet, as one change.
    // Without a build nothing happens and nothing is told.
    SheetBuilt buildSheet();
    // Applies a sheet built elsewhere as buildSheet() applies its own.
    void applySheet(const SheetBuilt &built);

    // ---- the pipeline --------------------------------------------------------
    // apply(), then (the cells left to the owner,) the repricing and the sheet
    // step as `f` asks, with the owner's steps or the session's own.
    Applied change(const Change &c, const Followup &f, Steps *steps = nullptr);

    // ---- load and save -------------------------------------------------------
    // The estimate loaded whole: the document takes `loaded`'s lines, work
    // items and counts (est::replace: every line takes a new revision), its
    // header, settings, conditions and sheet (a document a reader built has
    // none: the sheet is emptied); the repricing memory goes and the mark is
    // cleared.
    void load(Loaded &&loaded);
    // The same of a document's stores (est::storesOf).
    void load(Document &&loaded) { load(storesOf(std::move(loaded))); }
    // The estimate stands as its file holds it (saved, or loaded and shown):
    // the mark is cleared.
    void saved();

    // How many steps have written the work items so far (a load, a change,
    // a repricing or a sheet that wrote them): while it stands, so do they.
    uint64_t itemWrites() const { return itemWrites_; }

    // ---- the views -----------------------------------------------------------
    using Listener = std::function<void(const Notice &)>;
    // The listener is told of every step from now on, in the order of
    // registration; the id takes it off again.
    int listen(Listener l);
    void unlisten(int id);

private:
    void tell(const Notice &n);
    // The mark set and the listeners told of a change written.
    Applied told(const Change &c, const Applied &done);

    Document doc_;
    int8_t mark_ = 0;
    RepriceMemory memory_;
    SheetBuild build_;
    std::map<int, Listener> listeners_;
    int nextListener_ = 0;
    uint64_t itemWrites_ = 0;
};

} // namespace est
