#pragma once
// One change to the open estimate, as a rule returns it.
//
// A rule that corrects the estimate (a value typed into the estimate sheet, a
// rate given to a range of lines ...) does not touch the grids or the
// settings panel. It returns an est::Change: the cells of the estimate lines
// (StringGrid1) and of the work items (StringGrid7) to write, the document
// settings to set, and whether the change marks the estimate unsaved. One
// function of the main window, TForm1::applyChange (change_form1.cpp),
// writes it and then does what follows every change, in this order:
//   1. the line cells, the work-item cells and the settings are written;
//   2. `kidou` := 1 and the save button is enabled when `marksUnsaved`;
//   3. the recalculation of every line (Button75Click) runs when lines changed;
//   4. the estimate sheet is rebuilt (Button16Click) while it is shown;
//      otherwise the per-item view is filled again while it is shown (the
//      whole-lines view shows StringGrid1 itself).
// A handler builds the change, hands it over and does nothing of the above
// itself. Settings are named by the enum below, never by a control's name.
//
// Qt Core only: rules include this header.

#include <QString>
#include <vector>

namespace est {

// The document settings a change may set (controls of the settings panel and
// main-window fields, as the estimate file keeps them).
enum class Setting {
    Edit23,     // typed site-expense amount (現場雑費, yen; empty: computed)
    Edit24,     // typed overhead amount (諸経費, yen; empty: computed)
    ComboBox35, // grand-total rounding mode ("丸め自動", a step, "手動計算")
    Edit36,     // percentage of extra expense line 1 .. 4
    Edit37,
    Edit38,
    Edit39,
    Edit40, // yen amount of extra expense line 1 .. 4
    Edit41,
    Edit42,
    Edit43,
    Sonota1, // sonota[0] .. sonota[3]: compressed factor (%) of extra line 1 .. 4;
    Sonota2, // the text must be a number
    Sonota3,
    Sonota4,
};

// Extra expense line i (0..3).
inline Setting extraPercent(int i) { return Setting(int(Setting::Edit36) + i); }
inline Setting extraAmount(int i) { return Setting(int(Setting::Edit40) + i); }
inline Setting extraFactor(int i) { return Setting(int(Setting::Sonota1) + i); }

// One cell: column and row of its grid, and the new text.
struct CellWrite {
    int col = 0;
    int row = 0;
    QString text;
    bool operator==(const CellWrite &) const = default;
};

struct SettingWrite {
    Setting setting;
    QString text;
    bool operator==(const SettingWrite &) const = default;
};

struct Change {
    std::vector<CellWrite> lines;       // StringGrid1 (EstimateLine cells), in order
    std::vector<CellWrite> items;       // StringGrid7 (WorkItem cells), in order
    std::vector<SettingWrite> settings; // in order
    bool marksUnsaved = false;          // sets kidou

    Change &line(int col, int row, const QString &text) {
        lines.push_back({col, row, text});
        return *this;
    }
    Change &item(int col, int row, const QString &text) {
        items.push_back({col, row, text});
        return *this;
    }
    Change &set(Setting s, const QString &text) {
        settings.push_back({s, text});
        return *this;
    }
    bool empty() const { return lines.empty() && items.empty() && settings.empty() && !marksUnsaved; }
};

} // namespace est
