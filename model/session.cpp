/*
 * Writes changes into one document and reports each to the registered listeners. The steps share a
 * shape: est::apply or est::load writes the document, the step fills a Notice from what came back,
 * and tell() hands it round. The document, the mark and the pricing memory are up to date before
 * tell() runs, so a listener reads the finished state. The pointers in a Notice lead to objects of
 * the running call and hold only while the listener is being told.
 */
#include "model/session.h"

#include "platform/numbers.h"

#include <memory>
#include <utility>

namespace est {

namespace {
// Every field of the header, in the order of the list.
std::vector<HeaderField> allHeaderFields() {
    // Each kind of entry in the list is reduced to its field, so a field added there is also told
    // on a load.
    return {
#define TEXT(field, control) HeaderField::field,
#define CHECK(field, control) HeaderField::field,
#define CHOICE(field, first, second) HeaderField::field,
#include "model/header_fields.def"
#undef TEXT
#undef CHECK
#undef CHOICE
    };
}
} // namespace

// Three cells make three applies and three notices; at the first, the other two are not yet
// written.
void Steps::writeCells(Session &s, const std::vector<CellWrite> &cells) {
    for (const CellWrite &w : cells) {
        Change one;
        one.lines.push_back(w);
        s.apply(one);
    }
}

void Steps::reprice(Session &s) { s.reprice(); }

void Steps::sheet(Session &s) { s.buildSheet(); }

Applied Session::apply(const Change &c, LineCells cells) { return told(c, est::apply(doc_, c, cells)); }

Applied Session::apply(Change &&c, LineCells cells) {
    // told() reads the change after it is given over, so est::apply may take its sheet but must
    // leave the mark, row count and settings.
    const Applied done = est::apply(doc_, std::move(c), cells);
    return told(c, done);
}

Applied Session::told(const Change &c, const Applied &done) {
    // Taken before the mark is set: of two marking changes after a save, only the first tells a
    // changed mark.
    const bool marks = c.marksUnsaved && mark_ != 1;
    if (c.marksUnsaved) mark_ = 1;
    Notice n;
    n.step = Notice::Step::Apply;
    n.change = &c;
    n.lines = done.lines;
    n.lineCount = done.lineCount;
    n.lineRows = c.lineGridRows.has_value();
    n.items = done.items;
    n.conditions = done.conditions;
    n.header = done.header;
    n.settings = !c.settings.empty();
    n.mark = marks;
    tell(n);
    return done;
}

PricingInputs Session::pricingInputs() const {
    PricingInputs in;
    in.settings.roumutanka = doc_.settings().roumutanka;
    in.settings.zatuzaihi = doc_.settings().zatuzaihi;
    in.settings.Curitu = doc_.settings().Curitu;
    in.settings.curituText = txt::realToStr(doc_.settings().Curitu);
    in.settings.fractionalQuantity = doc_.header().fractionalQuantity;
    in.settings.manualCopper = doc_.settings().copperManual;
    in.step = doc_.header().stepA;
    return in;
}

RepriceResult Session::reprice(const PricingInputs &in) {
    Repricing work = lendLines(doc_);
    RepriceResult done = pricePass(doc_, work, in, memory_);
    // Stands before the early return because the document's rows are out in `work`, even when no
    // line was priced.
    est::apply(doc_, std::move(work));
    if (!done.ran) return done;
    Notice n;
    n.step = Notice::Step::Reprice;
    if (done.stepRewritten) {
        Change step;
        step.set(HeaderField::stepA, done.step);
        // Written past apply(), so the default step joins this step's one notice and leaves the
        // mark alone.
        n.header = est::apply(doc_, step).header;
    }
    n.lines = done.linesWritten;
    n.items = done.itemsWritten;
    n.repriced = &done;
    tell(n);
    return done;
}

SheetBuilt Session::buildSheet() {
    if (!build_) return {};
    SheetBuilt built = build_(doc_);
    applySheet(built);
    return built;
}

void Session::applySheet(const SheetBuilt &built) {
    // A copy, since listeners and the caller still read `built`.
    Change whole = built.change;
    whole.sheet = std::make_shared<Sheet>(built.sheet);
    const Applied done = est::apply(doc_, std::move(whole));
    Notice n;
    n.step = Notice::Step::Sheet;
    n.items = done.items;
    n.header = done.header;
    n.settings = !built.change.settings.empty();
    n.sheet = true;
    n.built = &built;
    tell(n);
}

Applied Session::change(const Change &c, const Followup &f, Steps *steps) {
    Steps own;
    Steps &run = steps ? *steps : own;
    const Applied done = apply(c, f.cells);
    if (f.cells == LineCells::LeaveToCaller && !c.lines.empty()) run.writeCells(*this, c.lines);
    const bool reprices = f.reprice == Reprice::Always || (f.reprice == Reprice::IfLinesWritten && done.lines);
    // This test and the one after the sheet exclude each other, so the repricing step runs at most
    // once.
    if (reprices && !f.repriceLast) run.reprice(*this);
    if (f.sheet) run.sheet(*this);
    if (reprices && f.repriceLast) run.reprice(*this);
    return done;
}

void Session::load(Loaded &&loaded) {
    est::load(doc_, std::move(loaded));
    // Emptied before the listeners are told, so one that reprices at once does not match the
    // former document's records.
    memory_ = RepriceMemory();
    const bool marks = mark_ != 0;
    mark_ = 0;
    Notice n;
    n.step = Notice::Step::Load;
    n.lines = n.lineCount = n.lineRows = n.items = n.conditions = n.settings = n.sheet = true;
    n.header = allHeaderFields();
    n.mark = marks;
    tell(n);
}

void Session::saved() {
    const bool marks = mark_ != 0;
    mark_ = 0;
    Notice n;
    n.step = Notice::Step::Save;
    n.mark = marks;
    tell(n);
}

int Session::listen(Listener l) {
    // Ids only grow, so the map's order is that of registration.
    const int id = nextListener_++;
    listeners_.emplace(id, std::move(l));
    return id;
}

void Session::unlisten(int id) { listeners_.erase(id); }

void Session::tell(const Notice &n) {
    if (n.items) ++itemWrites_;
    // A listener may take itself off (or add another) while it is told.
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto &[id, l] : listeners_) ids.push_back(id);
    for (int id : ids) {
        const auto it = listeners_.find(id);
        // If listener 0 takes off listener 1, 1 is skipped; one added meanwhile waits for the next
        // notice.
        if (it != listeners_.end()) {
            // The copy keeps the function alive while it runs, even if it erases its own entry.
            const Listener l = it->second;
            l(n);
        }
    }
}

} // namespace est
