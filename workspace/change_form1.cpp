// TForm1::applyChange: the one place that writes a change to the open
// estimate (see workspace/change.h for the order of its steps).

#include "app/forms.h"
#include "workspace/change.h"

#include "catalog/estimate_line.h"
#include "platform/services.h"
#include "platform/numbers.h"
#include "workspace/pricing.h"
#include "workspace/views.h"
#include "workspace/workitems.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

void writeCells(ui::StringGrid &g, const std::vector<est::CellWrite> &cells) {
    for (const est::CellWrite &w : cells) {
        if (w.row < 1 || w.col < 0 || w.col >= g.colCount()) continue;
        if (w.row >= g.rowCount()) g.setRowCount(w.row + 1);
        g.setCell(w.col, w.row, w.text);
    }
}

// The cells a change writes into rows (a copy of a grid's), as writeCells does.
void writeCopy(std::vector<QStringList> &rows, const std::vector<est::CellWrite> &cells, int cols) {
    for (const est::CellWrite &w : cells) {
        if (w.row < 1 || w.col < 0 || w.col >= cols) continue;
        if (w.row >= int(rows.size())) rows.resize(size_t(w.row + 1));
        QStringList &r = rows[size_t(w.row)];
        while (r.size() <= w.col) r.append(QString());
        r[w.col] = w.text;
    }
}

} // namespace

bool TForm1::refusesFigures(const est::Change &c) {
    // Only what a change writes can take a figure beyond bounds: a change
    // that deletes lines and writes nothing leaves no figure larger.
    if (c.lineRows.empty() && c.lines.empty() && c.items.empty() && c.settings.empty()) return false;
    // The lines and work items as the change leaves them, on copies.
    std::vector<QStringList> lines = StringGrid1->rows();
    int count = st1count;
    for (int row : c.removedLines) count = views::deleteLine(lines, row, count);
    std::vector<char> written;
    auto mark = [&](int row) {
        if (row < 1) return;
        if (row >= int(written.size())) written.resize(size_t(row + 1));
        written[size_t(row)] = 1;
    };
    for (const est::RowWrite &w : c.lineRows) {
        if (w.row < 1) continue;
        if (w.row >= int(lines.size())) lines.resize(size_t(w.row + 1));
        lines[size_t(w.row)] = w.cells;
        mark(w.row);
    }
    writeCopy(lines, c.lines, StringGrid1->colCount());
    for (const est::CellWrite &w : c.lines) mark(w.row);
    if (c.lineCount) count = *c.lineCount;
    count = std::min(count, int(lines.size()) - 1);
    std::vector<QStringList> items = StringGrid7->rows();
    writeCopy(items, c.items, StringGrid7->colCount());
    // A work item's painting rate reaches the pricing of its lines.
    const bool everyLine = std::any_of(c.items.begin(), c.items.end(),
                                       [](const est::CellWrite &w) { return w.col == WorkItem::PaintSubmit; });

    // Each line written, priced as the recalculation would price it.
    const pricing::Settings settings = pricingSettings();
    pricing::Step step(ComboBox42->text());
    const pricing::ItemRows itemRows{&items, tree_count};
    for (int r = 1; r <= count; ++r) {
        if (!everyLine && (r >= int(written.size()) || !written[size_t(r)])) continue;
        QStringList cells = lines[size_t(r)];
        const int bad = pricing::pricedBeyondBounds(cells, settings, step, itemRows);
        if (bad >= 0) {
            const QString no = cells.value(line::No).trimmed();
            ui::svc().beep();
            ui::svc().showMessage(pricing::lineBeyondBoundsMessage(cells, no.isEmpty() ? r : no.toInt(), bad));
            return true;
        }
        lines[size_t(r)] = std::move(cells);
    }

    // The totals of the sheet those lines build.
    const QString total = sheetFiguresBeyondBounds(lines, count, items, c.settings);
    if (total.isEmpty()) return false;
    ui::svc().beep();
    ui::svc().showMessage(total);
    return true;
}

bool TForm1::applyChange(const est::Change &c, bool figuresChecked) {
    using est::Setting;
    // Numbers first: a bad one ends the change before anything is written.
    std::array<std::optional<double>, 4> factors;
    for (const est::SettingWrite &s : c.settings) {
        const int i = int(s.setting) - int(Setting::Sonota1);
        if (i >= 0 && i < 4) factors[size_t(i)] = txt::toReal(s.text.trimmed());
    }

    if (!figuresChecked && refusesFigures(c)) return false;

    ui::StringGrid &g1 = *StringGrid1;
    const bool linesChanged = c.changesLines();
    if (!c.removedLines.empty()) {
        for (int row : c.removedLines) st1count = views::deleteLine(g1.rows(), row, st1count);
        g1.cellsChanged();
    }
    for (const est::RowWrite &w : c.lineRows) {
        if (w.row < 1) continue;
        if (w.row >= g1.rowCount()) g1.setRowCount(w.row + 1);
        g1.setRowCells(w.row, w.cells);
    }
    if (c.recalc == est::Recalc::EachCell) {
        for (const est::CellWrite &w : c.lines) {
            Form3->Edit1->setText(w.text);
            rafu1 = w.row;
            rafu2 = w.col;
            runStep(Step::CellRecalc);
        }
    } else {
        writeCells(g1, c.lines);
    }
    if (c.lineCount) st1count = *c.lineCount;
    // The line count, once shown, follows every change of it.
    if ((c.lineCount || !c.removedLines.empty()) && !Label164->caption().isEmpty()) showLineCount();
    if (c.lineGridRows) {
        const int top = g1.topRow();
        g1.setRowCount(*c.lineGridRows);
        g1.setTopRow(std::max(1, top));
    }
    writeCells(*StringGrid7, c.items);
    ui::Edit *percents[4] = {Edit36, Edit37, Edit38, Edit39};
    ui::Edit *amounts[4] = {Edit40, Edit41, Edit42, Edit43};
    for (const est::SettingWrite &s : c.settings) {
        const int k = int(s.setting);
        switch (s.setting) {
        case Setting::Edit23: Edit23->setText(s.text); break;
        case Setting::Edit24: Edit24->setText(s.text); break;
        case Setting::ComboBox35: ComboBox35->setText(s.text); break;
        case Setting::Edit36:
        case Setting::Edit37:
        case Setting::Edit38:
        case Setting::Edit39: percents[k - int(Setting::Edit36)]->setText(s.text); break;
        case Setting::Edit40:
        case Setting::Edit41:
        case Setting::Edit42:
        case Setting::Edit43: amounts[k - int(Setting::Edit40)]->setText(s.text); break;
        case Setting::Sonota1:
        case Setting::Sonota2:
        case Setting::Sonota3:
        case Setting::Sonota4:
            sonota[size_t(k - int(Setting::Sonota1))] = *factors[size_t(k - int(Setting::Sonota1))];
            break;
        }
    }

    if (c.marksUnsaved) kidou = 1;
    switch (c.save) {
    case est::SaveButton::WithMark:
        if (c.marksUnsaved) Button2->setEnabled(true);
        break;
    case est::SaveButton::Keep: break;
    case est::SaveButton::Enable: Button2->setEnabled(true); break;
    case est::SaveButton::Disable: Button2->setEnabled(false); break;
    }
    if (!c.items.empty()) StringGrid7->cellsChanged();

    const bool recalc = c.recalc == est::Recalc::Always || (c.recalc == est::Recalc::IfLinesChanged && linesChanged);
    if (recalc && !c.recalcLast) recalculate();
    switch (c.refresh) {
    case est::Refresh::Shown:
        if (StringGrid6->visible()) rebuildSheet();
        else if (StringGrid5->visible()) Button11Click();
        break;
    case est::Refresh::Chosen:
        if (c.rebuildItemView) {
            showWholeView();
            showItemView();
        }
        if (c.rebuildSheet) rebuildSheet();
        break;
    case est::Refresh::None: break;
    }
    if (recalc && c.recalcLast) recalculate();
    return true;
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
