// The recalculation of every estimate line (Button75), the single-cell write
// with repricing (Button51) and the duplicate-price check (Button112).

#include "app/forms.h"
#include "catalog/copper.h"
#include "model/line.h"
#include "platform/numbers.h"
#include "model/sheetrow.h"
#include "model/pricing.h"
#include "model/reprice.h"

#include "model/document.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

// What the main window keeps of its recalculations and duplicate-price checks.
struct TForm1::RecalcCache {
    // The revisions of the lines of the last duplicate-price check that found
    // no conflict, sorted. unconflicted: there is such a check.
    bool unconflicted = false;
    std::vector<uint64_t> checkedRevisions;
};

namespace {

// The recalculation: the session prices the document's lines under the
// window's settings and step, and the window shows what the pass wrote from
// the session's notice (TForm1::showNotice).
void pricingPass(TForm1 &f) {
    est::PricingInputs in;
    in.settings = f.pricingSettings();
    in.step = f.doc.header().stepA;
    in.texts = &f.pricingTexts;
    const est::RepriceResult done = f.session.reprice(in);
    if (done.ran && done.error) std::rethrow_exception(done.error);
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
    s.curituText = copper::factorText(Curitu);
    s.fractionalQuantity = doc.header().fractionalQuantity;
    s.manualCopper = doc.settings().copperManual;
    return s;
}

void TForm1::Button51Click() {
    // Only a line row takes the value; the header row never does.
    if (keypadCell && keypadCell->row >= 1 && keypadCell->row < int(doc.lines().size())) {
        est::Change cell;
        cell.lines.push_back(*keypadCell);
        writeDocument(cell);
    }
    pricingPass(*this);
}

namespace {

std::vector<QStringList> lineSnapshot(TForm1 &f) {
    std::vector<QStringList> lines;
    const int last = std::min(f.st1count, int(f.doc.lines().size()) - 1);
    for (int r = 1; r <= last; ++r) {
        QStringList cells = f.doc.lines()[size_t(r)];
        while (cells.size() < line::ColumnCount) cells.append(QString());
        lines.push_back(cells);
    }
    return lines;
}

// The lines' revisions in line order; none when a line has no revision.
std::vector<uint64_t> lineRevisions(TForm1 &f) {
    const int last = std::min(f.st1count, int(f.doc.lines().size()) - 1);
    std::vector<uint64_t> revs;
    revs.reserve(size_t(std::max(0, last)));
    for (int r = 1; r <= last; ++r) {
        const uint64_t rev = est::lineRevision(f.doc, r);
        if (rev == 0) return {};
        revs.push_back(rev);
    }
    return revs;
}

// The same, sorted.
std::vector<uint64_t> sortedRevisions(TForm1 &f) {
    std::vector<uint64_t> revs = lineRevisions(f);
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
    const int last = std::min(f.st1count, int(f.doc.lines().size()) - 1);
    if (last < 1) return false;
    // The lines mostly stand in the order their revisions were drawn: each
    // is first looked for just after the one before, then by halves.
    auto next = checked.begin();
    for (int r = 1; r <= last; ++r) {
        const uint64_t revision = est::lineRevision(f.doc, r);
        if (next != checked.end() && *next == revision) {
            ++next;
            continue;
        }
        const auto at = std::lower_bound(checked.begin(), checked.end(), revision);
        if (at == checked.end() || *at != revision) return false;
        next = at + 1;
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

bool TForm1::linesKnownFreeOfPriceConflicts() { return unchangedSinceUnconflicted(*this); }

void TForm1::noteLinesFreeOfPriceConflicts() { noteUnconflicted(*this); }

void TForm1::Button112Click() {
    std::vector<QStringList> lines;
    std::vector<pricing::PriceConflict> conflicts = lineConflicts(*this, lines);
    if (conflicts.empty()) return;
    reportPriceConflicts(std::move(lines), std::move(conflicts));
}

void TForm1::reportPriceConflicts(std::vector<QStringList> lines, std::vector<pricing::PriceConflict> conflicts) {
    if (recalcCache) {
        recalcCache->unconflicted = false;
        recalcCache->checkedRevisions.clear();
    }
    // The lines as checked: those standing now.
    const std::vector<uint64_t> checked = lineRevisions(*this);
    // Show the whole view once, in code order, and report the rows as it
    // shows them; the next "全体表示" keeps code order.
    offerWholeView(WholeNext::Code);
    showWholeView();
    offerWholeView(WholeNext::Code);

    // The view mostly leaves the lines in the order they stood, each with
    // the revision it had: then the conflicts are the ones found.
    std::vector<QStringList> shown = lineSnapshot(*this);
    if (checked.empty() || lineRevisions(*this) != checked) conflicts = pricing::priceConflicts(shown);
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
