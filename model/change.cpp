// Rules that build changes (see change.h).

#include "model/change.h"

#include <algorithm>

namespace est {

void appendCellChanges(std::vector<CellWrite> &out, const std::vector<QStringList> &before,
                       const std::vector<QStringList> &after, int first, int last) {
    // Limits `last` to rows that both stores have, so added or removed rows give no writes.
    last = std::min({last, int(before.size()) - 1, int(after.size()) - 1});
    for (int r = std::max(first, 0); r <= last; ++r) {
        const QStringList &a = before[size_t(r)], &b = after[size_t(r)];
        if (a == b) continue;
        // Only the cells of the new row are walked: a cell that it lacks gives no write. A new
        // cell past the old row's end is compared with "", so an empty one gives none either.
        for (int col = 0; col < b.size(); ++col)
            if (a.value(col) != b.at(col)) out.push_back({col, r, b.at(col)});
    }
}

Change cellChanges(const std::vector<QStringList> &before, const std::vector<QStringList> &after, int count) {
    Change c;
    // Starts at 1 to pass over the titles; row `count` is included.
    appendCellChanges(c.lines, before, after, 1, count);
    return c;
}

void appendWrite(std::vector<CellWrite> &out, const std::vector<QStringList> &rows, int col, int row,
                 const QString &text) {
    if (row < 0 || size_t(row) >= rows.size() || col < 0) return;
    const QStringList &r = rows[size_t(row)];
    if (col < r.size() && r.at(col) != text) out.push_back({col, row, text});
}

Change lineDeletions(const std::vector<int> &rows, int count, int gridRows) {
    Change c;
    // Rows given in ascending order come out descending, {2, 5} as {5, 2}, so one removal does not
    // shift those still to come.
    c.removedLines.assign(rows.rbegin(), rows.rend());
    int left = count;
    for (int row : rows)
        if (row < gridRows) --left;
    c.lineGridRows = left + 2;
    c.marksUnsaved = true;
    return c;
}

After lineDeletionAfter(const Change &deletion) {
    After a = After::nothing();
    // The grid keeps one empty row after the lines left, and the titles.
    if (deletion.lineGridRows == 2) a.save = SaveButton::Disable;
    return a;
}

Change lineDeletion(int row, int count, int gridRows) { return lineDeletions({row}, count, gridRows); }

} // namespace est
