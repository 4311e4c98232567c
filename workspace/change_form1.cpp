// TForm1::applyChange: the one place that writes a change to the open
// estimate with what follows it (see model/change.h for the order of its
// steps); TForm1::writeDocument writes one with nothing following. Both
// hand it to the session, whose notice the window shows (showNotice).

#include "app/forms.h"
#include "model/change.h"
#include "model/document.h"
#include "model/session.h"

#include "model/line.h"
#include "platform/services.h"
#include "platform/numbers.h"
#include "model/pricing.h"
#include "workspace/views.h"
#include "model/workitems.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

namespace {

// The lines as a change leaves them, without a copy of the document: the
// rows it writes, each the document's row with the change's whole rows and
// cells written on it in est::apply's order; every other row is the
// document's as it stands. A change that deletes lines or puts them in
// another order moves every row below: its lines are the line store with
// the change applied to it (the store alone).
class LinesAfter {
public:
    LinesAfter(const est::Document &doc, const est::Change &c) : doc_(doc), size_(int(doc.lines().size())) {
        if (!c.removedLines.empty() || !c.lineOrder.empty()) {
            est::Document moved = est::copyOf(doc, est::copied::Lines);
            est::Change lines;
            lines.removedLines = c.removedLines;
            lines.lineOrder = c.lineOrder;
            lines.lineRows = c.lineRows;
            lines.lines = c.lines;
            lines.lineCount = c.lineCount;
            lines.lineGridRows = c.lineGridRows;
            est::apply(moved, lines);
            est::Loaded left = est::storesOf(std::move(moved));
            whole_ = std::move(left.lines);
            size_ = int(whole_->size());
            count_ = std::min<int>(left.lineCount, size_ - 1);
            return;
        }
        for (const est::RowWrite &w : c.lineRows) {
            if (w.row < 1) continue;
            growTo(w.row + 1);
            QStringList &r = row(w.row);
            for (int col = 0; col < r.size(); ++col) r[col] = col < w.cells.size() ? w.cells[col] : QString();
        }
        for (const est::CellWrite &w : c.lines) {
            if (w.row < 1 || w.col < 0 || w.col >= line::ColumnCount) continue;
            growTo(w.row + 1);
            QStringList &r = row(w.row);
            if (w.col < r.size() && r.at(w.col) != w.text) r[w.col] = w.text;
        }
        if (c.lineGridRows) {
            const int rows = std::max(0, *c.lineGridRows);
            if (rows < size_) {
                size_ = rows;
                rows_.erase(rows_.lower_bound(rows), rows_.end());
            } else {
                growTo(rows);
            }
        }
        count_ = std::min(c.lineCount.value_or(doc.lineCount()), size_ - 1);
    }

    int count() const { return count_; }
    // Row r (1..count) as the change leaves it, to be read and written.
    QStringList &row(int r) {
        if (whole_) return (*whole_)[size_t(r)];
        auto it = rows_.find(r);
        if (it == rows_.end()) {
            QStringList cells = r < int(doc_.lines().size()) ? doc_.lines()[size_t(r)] : QStringList(line::ColumnCount);
            if (grown_ && cells.size() < line::ColumnCount) cells.resize(line::ColumnCount);
            it = rows_.emplace(r, std::move(cells)).first;
        }
        return it->second;
    }

    // Runs `f` on the whole line store as the change leaves it: the
    // document's rows with the rows the change writes in their places, in a
    // store of its own. Its rows share their cells with the document's
    // (implicit sharing): no cell is copied, and the document is not written.
    template <class F>
    auto withLines(F f) const {
        if (whole_) return f(std::as_const(*whole_));
        model::Rows store = doc_.lines();
        if (store.size() < size_t(size_)) store.resize(size_t(size_), QStringList(line::ColumnCount));
        for (const auto &[r, cells] : rows_)
            if (r < size_) store[size_t(r)] = cells;
        return f(std::as_const(store));
    }

private:
    // The store grown to `rows` rows: every row short of the full width takes it.
    void growTo(int rows) {
        if (size_ >= rows) return;
        size_ = rows;
        grown_ = true;
        for (auto &[r, cells] : rows_)
            if (cells.size() < line::ColumnCount) cells.resize(line::ColumnCount);
    }

    const est::Document &doc_;
    int size_ = 0;
    int count_ = 0;
    bool grown_ = false;
    std::map<int, QStringList> rows_;  // the rows written, by row
    std::optional<model::Rows> whole_; // the store, for a change that deletes or moves lines
};

} // namespace

bool TForm1::refusesFigures(const est::Change &c) {
    // Only what a change writes can take a figure beyond bounds: a change
    // that deletes lines and writes nothing leaves no figure larger.
    if (!c.writesFigures) return false;
    const bool itemsMoved = !c.removedItems.empty() || !c.itemOrder.empty() || !c.itemRows.empty();
    if (c.lineRows.empty() && c.lines.empty() && c.items.empty() && !itemsMoved && c.settings.empty() &&
        c.header.empty())
        return false;
    // The work items as the change leaves them (the pricing may write their
    // defaults into them), and the header and the settings where it writes them.
    const bool itemsWritten = c.changesItems();
    const bool headerWritten = !c.header.empty() || !c.settings.empty();
    est::Document rest =
        est::copyOf(doc, est::copied::Items | (headerWritten ? est::copied::HeaderAndSettings : 0u));
    if (itemsWritten || headerWritten) {
        est::Change part;
        if (itemsWritten) {
            part.removedItems = c.removedItems;
            part.itemOrder = c.itemOrder;
            part.itemRows = c.itemRows;
            part.items = c.items;
            part.itemCount = c.itemCount;
            part.itemGridRows = c.itemGridRows;
            part.itemTitles = c.itemTitles;
        }
        if (headerWritten) {
            part.header = c.header;
            part.settings = c.settings;
        }
        est::apply(rest, part);
    }
    est::Loaded left = est::storesOf(std::move(rest));
    model::Rows &items = left.items;
    const est::Header &header = headerWritten ? left.header : doc.header();
    const est::Settings &docSettings = headerWritten ? left.settings : doc.settings();

    LinesAfter lines(doc, c);
    const int count = lines.count();
    // The rows written, in order; a work item's painting rate reaches the
    // pricing of every line.
    const bool everyLine = itemsMoved || std::any_of(c.items.begin(), c.items.end(), [](const est::CellWrite &w) {
                               return w.col == WorkItem::PaintSubmit;
                           });
    std::vector<int> written;
    if (everyLine) {
        for (int r = 1; r <= count; ++r) written.push_back(r);
    } else {
        for (const est::RowWrite &w : c.lineRows) written.push_back(w.row);
        for (const est::CellWrite &w : c.lines) written.push_back(w.row);
        std::sort(written.begin(), written.end());
        written.erase(std::unique(written.begin(), written.end()), written.end());
    }

    // Each line written, priced as the recalculation would price it.
    const pricing::Settings settings = pricingSettings();
    pricing::Step step(doc.header().stepA);
    const pricing::ItemRows itemRows{&items, tree_count};
    for (int r : written) {
        if (r < 1 || r > count) continue;
        QStringList &cells = lines.row(r);
        const int bad = pricing::pricedBeyondBounds(cells, settings, step, itemRows, &pricingTexts);
        if (bad >= 0) {
            const QString no = cells.value(line::No).trimmed();
            ui::svc().beep();
            ui::svc().showMessage(pricing::lineBeyondBoundsMessage(cells, no.isEmpty() ? r : no.toInt(), bad));
            return true;
        }
    }

    // The totals of the sheet those lines build.
    const QString total = lines.withLines(
        [&](const model::Rows &all) { return sheetFiguresBeyondBounds(all, count, items, header, docSettings); });
    if (total.isEmpty()) return false;
    ui::svc().beep();
    ui::svc().showMessage(total);
    return true;
}

namespace {

// The steps that follow a change, as the main window runs them: by name
// (TForm1::runStep), so that they can be watched or held off.
class WindowSteps : public est::Steps {
public:
    WindowSteps(TForm1 &f, const est::After &a) : f_(f), a_(a) {}
    // Each cell through the keypad's cell step, which reprices after it.
    void writeCells(est::Session &, const std::vector<est::CellWrite> &cells) override {
        for (const est::CellWrite &w : cells) {
            f_.keypadCell = w;
            f_.runStep(TForm1::Step::CellRecalc);
        }
    }
    void reprice(est::Session &) override { f_.recalculate(); }
    // The sheet where it is shown, else the per-item view where it is shown;
    // or the views the change chose.
    void sheet(est::Session &) override {
        switch (a_.refresh) {
        case est::Refresh::Shown:
            if (f_.StringGrid6->visible()) f_.rebuildSheet();
            else if (f_.StringGrid5->visible()) f_.Button11Click();
            break;
        case est::Refresh::Chosen:
            if (a_.rebuildItemView) {
                f_.showWholeView();
                f_.showItemView();
            }
            if (a_.rebuildSheet) f_.rebuildSheet();
            break;
        case est::Refresh::None: break;
        }
    }

private:
    TForm1 &f_;
    const est::After &a_;
};

} // namespace

bool TForm1::applyChange(const est::Change &c, bool figuresChecked) {
    return applyChange(c, est::After(), figuresChecked);
}

bool TForm1::applyChange(const est::Change &c, const est::After &a, bool figuresChecked) {
    if (!figuresChecked && refusesFigures(c)) return false;

    lineTopBeforeChange = StringGrid1->topRow();
    saveAfterChange = a.save;
    const bool eachCell = a.recalc == est::Recalc::EachCell;
    est::Followup after;
    after.cells = eachCell ? est::LineCells::LeaveToCaller : est::LineCells::Write;
    after.reprice = a.recalc == est::Recalc::Always           ? est::Reprice::Always
                    : a.recalc == est::Recalc::IfLinesChanged ? est::Reprice::IfLinesWritten
                                                              : est::Reprice::Never;
    after.repriceLast = a.recalcLast;
    after.sheet = a.refresh != est::Refresh::None;
    WindowSteps steps(*this, a);
    session.change(c, after, &steps);
    saveAfterChange = est::SaveButton::Keep;
    return true;
}

namespace {

// A change written through the session as a plain write (see showNotice).
template <class C>
est::Applied plainWriteOf(TForm1 &f, C &&c, bool headerShown) {
    // A write may run inside another's notice (a box shown runs its click).
    struct Restore {
        TForm1 &f;
        const est::Change *change;
        bool shown;
        ~Restore() {
            f.plainWrite = change;
            f.plainWriteShown = shown;
        }
    } restore{f, f.plainWrite, f.plainWriteShown};
    f.plainWrite = &c;
    f.plainWriteShown = headerShown;
    return f.session.apply(std::forward<C>(c));
}

} // namespace

est::Applied TForm1::writeDocument(const est::Change &c, bool headerShown) { return plainWriteOf(*this, c, headerShown); }

est::Applied TForm1::writeDocument(est::Change &&c, bool headerShown) {
    return plainWriteOf(*this, std::move(c), headerShown);
}

namespace {

// A change written by writeDocument, shown: the grids whose rows it wrote,
// its header fields and the copper factor.
void showPlainWrite(TForm1 &f, const est::Notice &n) {
    if (n.lines || n.lineRows || n.change->lineTitles) f.StringGrid1->rowsChanged();
    if (n.items) f.StringGrid7->rowsChanged();
    if (n.conditions) f.StringGrid8->rowsChanged();
    if (!f.plainWriteShown) f.showHeader(n.header);
    for (const est::SettingWrite &w : n.change->settings)
        if (w.field == est::SettingField::Curitu) {
            f.showCopperFactor();
            break;
        }
}

} // namespace

// What the session applied, shown.
void TForm1::showNotice(const est::Notice &n) {
    switch (n.step) {
    case est::Notice::Step::Apply: {
        if (n.change && n.change == plainWrite) {
            showPlainWrite(*this, n);
            break;
        }
        ui::StringGrid &g1 = *StringGrid1;
        g1.rowsChanged();
        if (n.lineRows) g1.setTopRow(std::max(1, lineTopBeforeChange));
        // The line count, once shown, follows every change of it.
        if (n.lineCount && lineCountShown) showLineCount();
        showHeader(n.header);
        if (n.change) {
            switch (saveAfterChange) {
            case est::SaveButton::WithMark:
                if (n.change->marksUnsaved) Button2->setEnabled(true);
                break;
            case est::SaveButton::Keep: break;
            case est::SaveButton::Enable: Button2->setEnabled(true); break;
            case est::SaveButton::Disable: Button2->setEnabled(false); break;
            }
        }
        if (n.items) StringGrid7->rowsChanged();
        if (n.conditions) StringGrid8->rowsChanged();
        break;
    }
    case est::Notice::Step::Reprice:
        // The step text given its default is shown; the grids follow the pass.
        showHeader(n.header);
        StringGrid1->rowsChanged();
        StringGrid7->rowsChanged();
        break;
    case est::Notice::Step::Load:
        // The header came field by field as the file gives it, each shown as
        // it was written; the stores come whole.
        StringGrid1->rowsChanged();
        StringGrid7->rowsChanged();
        StringGrid8->rowsChanged();
        break;
    case est::Notice::Step::Sheet:
    case est::Notice::Step::Save: break;
    }
}

namespace {

// The handler each step runs, in the order of TForm1::Step.
struct StepHandler {
    TForm1::Step step;
    void (TForm1::*run)();
};
using S = TForm1::Step;
constexpr StepHandler kStepHandlers[] = {
    {S::Recalc, &TForm1::Button75Click},
    {S::CellRecalc, &TForm1::Button51Click},
    {S::WholeView, &TForm1::Button12Click},
    {S::ItemView, &TForm1::Button11Click},
    {S::Sheet, &TForm1::Button16Click},
    {S::MergeRows, &TForm1::Button72Click},
    {S::RollUp, &TForm1::Button93Click},
    {S::FinalPass, &TForm1::Button84Click},
    {S::SocialInsurance, &TForm1::Button122Click},
    {S::Subtotals, &TForm1::Button145Click},
    {S::SealPreview, &TForm1::Button163Click},
    {S::SealFontSizes, &TForm1::Button168Click},
    {S::SealNameFit, &TForm1::Button167Click},
    {S::NetRate, &TForm1::Button126Click},
    {S::CopperBase, &TForm1::Button161Click},
    {S::ReadReferenceValues, &TForm1::Button80Click},
    {S::ReadMenu, &TForm1::Button17Click},
    {S::Save, &TForm1::Button2Click},
};

constexpr bool inStepOrder() {
    for (size_t i = 0; i < std::size(kStepHandlers); ++i)
        if (size_t(kStepHandlers[i].step) != i) return false;
    return std::size(kStepHandlers) == size_t(S::Save) + 1;
}
static_assert(inStepOrder());

} // namespace

void TForm1::runStep(Step step) {
    if (step == Step::Sheet && sheetBuildHeld) return;
    void (TForm1::*handler)() = kStepHandlers[size_t(step)].run;
    if (stepProbe) stepProbe(step, [this, handler] { (this->*handler)(); });
    else (this->*handler)();
}
