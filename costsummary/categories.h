#pragma once
// The category rows of the cost summary sheet: the name and the code text of
// each row of the left block (columns A, B: devices and equipment) and of the
// right block (columns L, M: materials), rows 6 to 59. The texts are for the
// reader of the sheet; the sums choose their rows by the category rules.

#include <QString>
#include <vector>

namespace cost {

struct CategoryRow {
    int row;
    const char *a; // left name; nullptr: not written
    const char *b; // left code
    const char *l; // right name
    const char *m; // right code
};

// Rows 6..59 in ascending order (UTF-8 texts).
const std::vector<CategoryRow> &categoryRows();

} // namespace cost
