// TForm1::applyChange: the one place that writes a change to the open
// estimate (see workspace/change.h for the order of its steps).

#include "app/forms.h"
#include "workspace/change.h"

#include "platform/text.h"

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

} // namespace

void TForm1::applyChange(const est::Change &c) {
    using est::Setting;
    // Numbers first: a bad one ends the change before anything is written.
    std::array<std::optional<double>, 4> factors;
    for (const est::SettingWrite &s : c.settings) {
        const int i = int(s.setting) - int(Setting::Sonota1);
        if (i >= 0 && i < 4) factors[size_t(i)] = txt::toReal(s.text.trimmed());
    }

    writeCells(*StringGrid1, c.lines);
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

    if (c.marksUnsaved) {
        kidou = 1;
        Button2->setEnabled(true);
    }
    if (!c.lines.empty()) Button75->click();
    if (!c.items.empty()) StringGrid7->cellsChanged();
    if (StringGrid6->visible()) Button16->click();
    else if (StringGrid5->visible()) Button11Click();
}
