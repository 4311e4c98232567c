// The conditions list and its reference file.

#include "model/conditions.h"

#include "platform/commatext.h"
#include "platform/textfile.h"

namespace conditions {

namespace {

// A row outside the store or a column the row lacks reads as "", so callers can walk all 45 rows
// of a short grid.
QString at(const Rows &rows, int r, int c) {
    if (r < 0 || r >= int(rows.size())) return QString();
    return rows[size_t(r)].value(c);
}

// Cells the store does not hold are skipped and nothing is grown; `c` must not be negative, as
// only its upper end is checked.
void put(Rows &rows, int r, int c, const QString &s) {
    if (r < 0 || r >= int(rows.size())) return;
    QStringList &row = rows[size_t(r)];
    if (c < row.size()) row[c] = s;
}

// Row 0 holds no condition: 46 stored rows give 45, 10 give 9, and an empty store gives -1, so
// loops from 1 do not run.
int lastRow(const Rows &rows) { return std::min(kCount, int(rows.size()) - 1); }

} // namespace

ConditionItem itemAt(const Rows &rows, int r) {
    return {at(rows, r, kNumberCol), at(rows, r, kMarkCol), at(rows, r, kTextCol)};
}

// The result has 45 entries even for a short grid; row r is at index r - 1.
std::vector<ConditionItem> items(const Rows &rows) {
    std::vector<ConditionItem> out;
    for (int r = 1; r <= kCount; ++r) out.push_back(itemAt(rows, r));
    return out;
}

QString clickedMark(const QString &cell) {
    if (cell == mark()) return QString();
    if (cell.isEmpty() || cell == QStringLiteral(" ")) return mark();
    return cell;
}

bool canSave(const Rows &rows) {
    for (int r = 1; r <= kCount - 1; ++r)
        if (!at(rows, r, kTextCol).isEmpty()) return true;
    return false;
}

void clearMarks(Rows &rows) {
    for (int r = 1; r <= lastRow(rows); ++r) put(rows, r, kMarkCol, QStringLiteral(" "));
}

void clearAll(Rows &rows) {
    for (int r = 1; r <= lastRow(rows); ++r) {
        put(rows, r, kMarkCol, QStringLiteral(" "));
        put(rows, r, kTextCol, QStringLiteral(" "));
    }
}

QStringList ConditionsFile::lines(const Rows &rows) {
    QStringList out;
    for (int r = 1; r <= kCount; ++r)
        out << txt::commaText({at(rows, r, kNumberCol), at(rows, r, kMarkCol), at(rows, r, kTextCol)});
    return out;
}

void ConditionsFile::save(const QString &path, const Rows &rows) {
    txt::writeLines(path, lines(rows), QStringLiteral("条件書の行"));
}

int ConditionsFile::apply(const QStringList &lines, Rows &rows) {
    // The shortest side decides: 30 lines into 46 grid rows fill rows 1..30.
    const int n = std::min({kCount, int(lines.size()), int(rows.size()) - 1});
    for (int k = 1; k <= n; ++k) {
        const QStringList cells = txt::readCommaText(lines[k - 1], 3);
        // Cells the line lacks are written as "", so no old text stays in the row.
        for (int c = 0; c < 3; ++c) put(rows, k, c, cells.value(c));
    }
    // An empty store makes n -1, reported as 0 rows filled.
    return std::max(0, n);
}

void ConditionsFile::load(const QString &path, Rows &rows) {
    const QStringList ls = txt::readLines(path);
    const int filled = apply(ls, rows);
    // The grid limits `filled` too, so fewer than 46 stored rows also end here, with the rows
    // already filled kept.
    if (filled < kCount)
        throw txt::FileError((QStringLiteral("ファイル ") + path + QStringLiteral(" の条件は ") +
                              QString::number(filled) + QStringLiteral(" 行しかありません（45 行が必要です）。"))
                                 .toStdString());
}

} // namespace conditions
