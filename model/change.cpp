// Rules that build changes (see change.h).

#include "model/change.h"

#include <algorithm>

namespace est {

Change cellChanges(const std::vector<QStringList> &before, const std::vector<QStringList> &after, int count) {
    Change c;
    const int last = std::min({count, int(before.size()) - 1, int(after.size()) - 1});
    for (int r = 1; r <= last; ++r) {
        const QStringList &a = before[size_t(r)], &b = after[size_t(r)];
        if (a == b) continue;
        for (int col = 0; col < b.size(); ++col)
            if (a.value(col) != b.at(col)) c.line(col, r, b.at(col));
    }
    return c;
}

Change lineDeletion(int row, int count, int gridRows) {
    Change c;
    c.removedLines = {row};
    // A row the grid does not hold deletes nothing.
    const int left = row < gridRows ? count - 1 : count;
    c.lineGridRows = left + 2;
    c.marksUnsaved = true;
    c.save = left == 0 ? SaveButton::Disable : SaveButton::Keep;
    c.recalc = Recalc::Never;
    c.refresh = Refresh::None;
    return c;
}

} // namespace est
