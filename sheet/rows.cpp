#include "sheet/rows.h"

#include "platform/numbers.h"

#include <bit>
#include <cmath>

namespace sheet {

QString sectionTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

QString summaryTag(int itemRow) { return kSectionPrefix + QString::number(itemRow); }

namespace {
// Hash of a key's characters: the low bits choose a slot, the high ones tell
// most other keys of the slot apart without reading their rows.
quint64 keyHash(const QString &key) {
    const quint64 h = textHash(key);
    return (h ^ (h >> 29)) * 0x9E3779B97F4A7C15ull;
}
// Every cell of a row emptied.
void emptyCells(QStringList &row) {
    for (QString &c : row) c = QString();
}
} // namespace

SpareRows::SpareRows(Rows &&old) : rows_(std::move(old)) {
    if (!rows_.empty()) __builtin_prefetch(rows_.front().constData());
}

SpareRows::~SpareRows() = default;

bool SpareRows::serves(size_t i) const {
    const QStringList &r = rows_[i];
    return r.size() == ColumnCount && r.isDetached();
}

void SpareRows::handOut(size_t i, QStringList &row) {
    row.swap(rows_[i]);
    while (cursor_ < rows_.size() && rows_[cursor_].isEmpty()) ++cursor_;
}

bool SpareRows::missNear() {
    if (table_) return true;
    // A row may be missing for good (a line new since, a section gone): the
    // table is made when they miss more than that, or from the start.
    if (++misses_ < kMisses + hits_ / 8) return false;
    makeTable();
    return true;
}

void SpareRows::makeTable() {
    table_ = true;
    size_t n = 16;
    while (n < 2 * rows_.size()) n *= 2;
    slots_.resize(n);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (i + 8 < rows_.size()) __builtin_prefetch(rows_[i + 8].constData());
        if (!serves(i)) continue;
        const QString &key = rows_[i].at(RowKey);
        // A row of no key, or of a key another row holds already, is taken
        // by any row.
        const int found = key.isEmpty() ? 0 : findKey(key, true);
        if (found >= 0) plain_.push_back(int(i));
        else slots_[size_t(-found - 2)] = {quint32(keyHash(key) >> 32), int(i) + 1};
    }
}

int SpareRows::findKey(const QString &key, bool forInsert) const {
    const quint64 h = keyHash(key);
    const quint32 tag = quint32(h >> 32);
    const size_t mask = slots_.size() - 1;
    size_t s = size_t(h) & mask;
    for (; slots_[s].row; s = (s + 1) & mask) {
        if (slots_[s].tag != tag) continue;
        // A row taken already reads as none.
        const QStringList &r = rows_[size_t(slots_[s].row - 1)];
        if (!r.isEmpty() && sameCell(r.at(RowKey), key)) return slots_[s].row - 1;
    }
    return forInsert ? -2 - int(s) : -1;
}

bool SpareRows::take(QStringList &row) {
    QStringList *from = nullptr;
    if (!table_) {
        // A row of no key near the cursor: the rows a sheet built again
        // grows from nothing lie among those it takes back.
        for (size_t i = cursor_; i < rows_.size() && i < cursor_ + kNear; ++i)
            if (serves(i) && rows_[i].at(RowKey).isEmpty()) {
                emptyCells(rows_[i]);
                handOut(i, row);
                return true;
            }
        if (!missNear()) return false;
    }
    // Rows no key finds first, then any left, from the top: a sheet built
    // again in the same order has taken back the rows above by then.
    while (!from && nextPlain_ < plain_.size()) {
        QStringList &r = rows_[size_t(plain_[nextPlain_++])];
        if (!r.isEmpty()) from = &r;
    }
    while (!from && nextAny_ < rows_.size()) {
        const size_t i = nextAny_++;
        if (serves(i)) from = &rows_[i];
    }
    if (!from) return false;
    // The texts the next ones let go, on their way meanwhile.
    if (nextPlain_ + 1 < plain_.size()) prefetchCells(rows_[size_t(plain_[nextPlain_ + 1])]);
    if (nextPlain_ < plain_.size()) prefetchTexts(rows_[size_t(plain_[nextPlain_])]);
    emptyCells(*from);
    handOut(size_t(from - rows_.data()), row);
    return true;
}

bool SpareRows::takeBack(const QString &key, QStringList &row) {
    if (key.isEmpty()) return false;
    size_t j = size_t(-1);
    if (!table_) {
        for (size_t i = cursor_; i < rows_.size() && i < cursor_ + kNear; ++i)
            if (!rows_[i].isEmpty() && sameCell(rows_[i].at(RowKey), key) && serves(i)) {
                j = i;
                break;
            }
        if (j == size_t(-1) && !missNear()) return false;
    }
    if (j == size_t(-1)) {
        // A sheet built again in the same order takes back the row after the
        // last one; any other is looked up.
        j = lastBack_ + 1;
        if (j >= rows_.size() || rows_[j].isEmpty() || !sameCell(rows_[j].at(RowKey), key) || !serves(j)) {
            const int found = findKey(key, false);
            if (found < 0) return false;
            j = size_t(found);
        }
    }
    if (j >= cursor_) cursor_ = j + 1;
    ++hits_;
    handOut(j, row);
    lastBack_ = j;
    // The rows likely taken back next, on their way meanwhile.
    if (j + 3 < rows_.size()) prefetchCells(rows_[j + 3]);
    return true;
}

RowWriter::RowWriter(Rows &rows, int row, const QString &key, SpareRows *spares) {
    if (row >= int(rows.size())) rows.resize(size_t(row) + 1);
    QStringList &r = rows[size_t(row)];
    takenBack_ = r.isEmpty() && spares && spares->takeBack(key, r);
    d_ = rowAt(rows, row, spares).data();
}

RowWriter::~RowWriter() {
    if (!takenBack_) return;
    for (quint32 rest = ~written_ & ((1u << ColumnCount) - 1); rest; rest &= rest - 1) {
        QString &c = d_[std::countr_zero(rest)];
        if (!c.isNull()) c = QString();
    }
}

QStringList &rowAt(Rows &rows, int row, SpareRows *spares) {
    if (row >= int(rows.size())) rows.resize(size_t(row) + 1);
    QStringList &r = rows[size_t(row)];
    if (r.size() < ColumnCount) {
        if (r.capacity() < ColumnCount && !(r.isEmpty() && spares && spares->take(r)))
            r.reserve(ColumnCount); // growing by resize alone leaves room for ~40 cells
        r.resize(ColumnCount);
    }
    return r;
}

void writeCell(Rows &rows, int col, int row, const QString &s, SpareRows *spares) {
    if (row < 0 || col < 0) return;
    QStringList &r = rowAt(rows, row, spares);
    if (r.size() <= col) r.resize(col + 1);
    r[col] = s;
}

int findRow(const Rows &rows, int col, const QString &text) {
    for (int r = 1; r < int(rows.size()); ++r)
        if (cellAt(rows, col, r) == text) return r;
    return -1;
}

bool showsNothing(const Rows &rows, int row) {
    for (int col : {Name, Spec, Qty, Unit, SubmUnitPrice, SubmAmount, Remark})
        if (!txt::isBlank(cellAt(rows, col, row))) return false;
    return true;
}

QString amountText(double v) { return txt::realToStr(v); }


} // namespace sheet
