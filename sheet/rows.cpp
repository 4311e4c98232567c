#include "sheet/rows.h"

#include "platform/text.h"

#include <cmath>

namespace sheet {

bool isEmptyCell(const QString &s) { return txt::isBlank(s); }

QString sectionTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

bool isSectionTag(const QString &cell) { return cell.startsWith(kSectionPrefix); }

namespace {
thread_local SpareRows *spares = nullptr; // the one in use, if any
} // namespace

SpareRows::SpareRows(Rows &&old) : rows_(std::move(old)), outer_(spares) {
    // Only arrays of exactly the row size that nothing else shares serve.
    size_t kept = 0;
    for (QStringList &r : rows_) {
        if (r.size() != ColumnCount || !r.isDetached()) continue;
        for (QString &c : r) c = QString();
        if (&r != &rows_[kept]) rows_[kept].swap(r);
        ++kept;
    }
    rows_.resize(kept);
    spares = this;
}

SpareRows::~SpareRows() { spares = outer_; }

bool SpareRows::take(QStringList &row) {
    if (rows_.empty()) return false;
    row.swap(rows_.back());
    rows_.pop_back();
    return true;
}

QStringList &rowAt(Rows &rows, int row) {
    if (row >= int(rows.size())) rows.resize(size_t(row) + 1);
    QStringList &r = rows[size_t(row)];
    if (r.size() < ColumnCount) {
        if (r.capacity() < ColumnCount && !(r.isEmpty() && spares && spares->take(r)))
            r.reserve(ColumnCount); // growing by resize alone leaves room for ~40 cells
        r.resize(ColumnCount);
    }
    return r;
}

void setCellAt(Rows &rows, int col, int row, const QString &s) {
    if (row < 0 || col < 0) return;
    QStringList &r = rowAt(rows, row);
    if (r.size() <= col) r.resize(col + 1);
    r[col] = s;
}

int findRow(const Rows &rows, int col, const QString &text) {
    for (int r = 1; r < int(rows.size()); ++r)
        if (cellAt(rows, col, r) == text) return r;
    return -1;
}

QString amountText(double v) { return txt::realToStr(v); }


} // namespace sheet
