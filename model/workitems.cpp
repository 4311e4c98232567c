#include "model/workitems.h"

#include "platform/numbers.h"

#include <QHash>
#include <algorithm>

namespace WorkItem {

QStringList headers() {
    return {QStringLiteral("No."),
            QStringLiteral("項目(階層1)"),
            QStringLiteral("項目(階層2)"),
            QStringLiteral("項目(階層3)"),
            QStringLiteral("項目(階層4)"),
            QStringLiteral("項目名"),
            QString(),
            QString(),
            QStringLiteral("塗装費圧縮率"),
            QStringLiteral("塗装費提出率"),
            QStringLiteral("天開口圧縮率"),
            QStringLiteral("天開口提出率"),
            QStringLiteral("労務費圧縮率"),
            QStringLiteral("労務費提出率"),
            QStringLiteral("雑材消耗品圧縮率"),
            QStringLiteral("雑材消耗品提出率"),
            QStringLiteral("未登録品No."),
            QStringLiteral("書換え前の項目名仮置き場"),
            QString(),
            QString(),
            QString()};
}

QStringList newItem(const QString &plainName, int row) {
    QStringList c;
    for (int i = 0; i < Columns; ++i) c << QString();
    c[Level] = QStringLiteral("1");
    c[Level1] = plainName;
    c[PlainName] = plainName;
    for (int i = PaintCompress; i <= ConsumablesSubmit; ++i) c[i] = QStringLiteral("100");
    c[UnregisteredNo] = QStringLiteral("1");
    c[Code] = QString::number(row);
    return c;
}

} // namespace WorkItem

namespace workitems {

using namespace WorkItem;

int levelOf(const Rows &rows, int row, int emptyAs) {
    const QString s = cellAt(rows, Level, row);
    if (s.isEmpty()) return emptyAs;
    return int(txt::toInt(s));
}

QString position(const std::array<int, 4> &counters, int level) {
    QStringList parts;
    for (int i = 0; i < std::clamp(level, 1, 4); ++i) parts << QString::number(counters[size_t(i)]);
    return parts.join(QLatin1Char('-'));
}

QString numberedName(const std::array<int, 4> &counters, int level, const QString &plainName) {
    return position(counters, level) + QLatin1Char('.') + plainName;
}

int lastRow(int rowCount) { return std::min(rowCount - 1, Capacity); }

void numberItems(const Rows &items, int rowCount, est::Change &c, Slots *before) {
    const int last = lastRow(rowCount);
    if (before)
        for (int r = 1; r <= last; ++r) (*before)[size_t(r - 1)] = cellAt(items, Name, r);
    std::array<int, 4> n{0, 0, 0, 0};
    for (int r = 1; r <= last; ++r) {
        if (cellAt(items, Level, r).isEmpty()) continue;
        const int L = levelOf(items, r);
        if (L < 1 || L > 4) continue; // only "1" .. "4" are levels
        n[size_t(L - 1)] += 1;
        for (int k = L; k < 4; ++k) n[size_t(k)] = 0;
        // Each row's writes read only its own level and plain name, which no write changes.
        const QString name = numberedName(n, L, cellAt(items, PlainName, r));
        est::appendWrite(c.items, items, Name, r, name);
        est::appendWrite(c.items, items, L, r, name);
    }
}

est::Change recordNames(const Rows &items, int treeCount, Slots &oldNames) {
    est::Change c;
    const int last = std::min(treeCount, Capacity);
    for (int r = 1; r <= last; ++r) {
        const QString &name = cellAt(items, Name, r);
        est::appendWrite(c.items, items, PreviousName, r, name);
        // A row the store does not hold keeps no name.
        const bool held = size_t(r) < items.size() && PreviousName < items[size_t(r)].size();
        oldNames[size_t(r - 1)] = held ? name : QString();
    }
    return c;
}

namespace {

// The level change and the level pass in place, on the caller's copy of the items.
void setLevelIn(Rows &items, int row, int to) {
    const int from = levelOf(items, row, 1);
    if (from == to) return;
    if (from >= 1 && from <= 4) {
        setCellAt(items, to, row, cellAt(items, from, row));
        setCellAt(items, from, row, QString());
    }
    setCellAt(items, Level, row, QString::number(to));
}

void levelPassIn(Rows &items, int rowCount) {
    const int last = lastRow(rowCount);
    for (int r = 1; r <= last; ++r) {
        const int A = levelOf(items, r, 1);
        const int B = levelOf(items, r + 1, 1);
        const int D = B - A;
        if (D == 1) {
            for (int x : {r, r + 1})
                if (cellAt(items, LineCount, x) == QLatin1String(" ")) setCellAt(items, LineCount, x, QString());
            if (!cellAt(items, LineCount, r).isEmpty() && !cellAt(items, LineCount, r + 1).isEmpty())
                setLevelIn(items, r + 1, A);
        } else if (D > 1) {
            setLevelIn(items, r + 1, A);
        }
    }
}

// What `pass` changes in a copy of the items (a few hundred rows at most),
// appended to `c`; also what it changed before it threw.
template <typename Pass>
void itemChanges(const Rows &items, est::Change &c, Pass pass) {
    Rows after = items;
    try {
        pass(after);
    } catch (...) {
        est::appendCellChanges(c.items, items, after, 1, int(items.size()) - 1);
        throw;
    }
    est::appendCellChanges(c.items, items, after, 1, int(items.size()) - 1);
}

// The last item row r (first .. last) whose cell of one of `cols` holds a
// text, by that text: a line takes what the last matching row gives it.
QHash<QString, int> lastRowByText(const Rows &items, int first, int last, std::initializer_list<int> cols) {
    QHash<QString, int> rows;
    rows.reserve(std::max(0, last - first + 1) * qsizetype(cols.size()));
    for (int r = first; r <= last; ++r)
        for (int c : cols) rows.insert(cellAt(items, c, r), r);
    return rows;
}

} // namespace

est::Change levelChange(const Rows &items, int row, int to) {
    est::Change c;
    itemChanges(items, c, [&](Rows &after) { setLevelIn(after, row, to); });
    return c;
}

void levelPass(const Rows &items, int rowCount, est::Change &c) {
    itemChanges(items, c, [&](Rows &after) { levelPassIn(after, rowCount); });
}

est::Change namesByCode(const Rows &lines, int lineCount, const Rows &items, int treeCount) {
    est::Change c;
    const int lastItem = std::min(treeCount, int(items.size()) - 1);
    const QHash<QString, int> byCode = lastRowByText(items, 1, lastItem, {Code});
    for (int i = 1; i <= lineCount && i < int(lines.size()); ++i) {
        const QString &code = cellAt(lines, ItemLink::ItemCode, i);
        if (isEmptyOrOneBlank(code)) continue;
        const auto r = byCode.constFind(code);
        if (r != byCode.cend()) est::appendWrite(c.lines, lines, ItemLink::ItemName, i, cellAt(items, Name, *r));
    }
    return c;
}

est::Change renumberCodes(const Rows &items, int treeCount) {
    est::Change c;
    for (int r = 1; r <= treeCount; ++r) est::appendWrite(c.items, items, Code, r, QString::number(r));
    return c;
}

est::Change codesByName(const Rows &lines, int lineRows, const Rows &items, int treeCount) {
    est::Change c;
    const int lastItem = std::min(treeCount, int(items.size()) - 1);
    const QHash<QString, int> byName = lastRowByText(items, 1, lastItem, {Name});
    for (int i = 1; i < lineRows && i < int(lines.size()); ++i) {
        const QString &name = cellAt(lines, ItemLink::ItemName, i);
        if (isEmptyOrOneBlank(name)) continue; // a line without item takes no code
        const auto r = byName.constFind(name);
        if (r != byName.cend()) est::appendWrite(c.lines, lines, ItemLink::ItemCode, i, cellAt(items, Code, *r));
    }
    return c;
}

est::Change rowsByName(const Rows &lines, int lineCount, const Rows &items, int rowCount) {
    est::Change c;
    const int last = std::min(lastRow(rowCount), int(items.size()) - 1);
    const QHash<QString, int> byName = lastRowByText(items, 1, last, {Level1, Level2, Level3, Level4});
    // The text of each item row is made once, and the lines of the item
    // share it; lines of one item mostly follow each other, so the row of the
    // name before is tried first.
    std::vector<QString> rowText(size_t(std::max(last, 0)) + 1);
    QString previous;
    int previousRow = 0; // 0: not found
    static const QString none;
    for (int i = 1; i <= lineCount && i < int(lines.size()); ++i) {
        const QStringList &l = lines[size_t(i)];
        const QString &name = ItemLink::ItemName < l.size() ? l.at(ItemLink::ItemName) : none;
        if (isEmptyOrOneBlank(name)) continue; // an empty name would match every empty row
        if (previous.isNull() || name != previous) {
            const auto r = byName.constFind(name);
            previous = name;
            previousRow = r != byName.cend() ? *r : 0;
        }
        if (previousRow == 0) continue;
        QString &text = rowText[size_t(previousRow)];
        if (text.isNull()) text = QString::number(previousRow);
        est::appendWrite(c.lines, lines, ItemLink::ItemRow, i, text);
    }
    return c;
}

QString relabel(const QString &label, const Rows &items, int treeCount, const Slots &oldNames) {
    const int last = std::min(treeCount, Capacity);
    for (int r = 1; r <= last; ++r)
        if (label == oldNames[size_t(r - 1)]) return cellAt(items, Name, r);
    return label;
}

int rowOfName(const Rows &items, int treeCount, const QString &name) {
    for (int r = 1; r <= treeCount; ++r)
        if (cellAt(items, Name, r) == name) return r;
    return 0;
}

bool hasLines(const Rows &items, int row) { return !cellAt(items, LineCount, row).isEmpty(); }

std::vector<int> treeDepths(const Rows &items, int treeCount) {
    // Parent references by level; a higher node forgets the deeper ones so a
    // child never hangs under an item of an earlier group.
    std::vector<int> depth;
    int d[4] = {-1, -1, -1, -1}; // depth of the last node taken as parent for level k+1
    for (int r = 1; r <= treeCount; ++r) {
        const QString lv = cellAt(items, Level, r);
        int here = 0;
        if (lv == QLatin1String("1")) {
            here = 0;
            d[0] = 0;
            d[1] = d[2] = -1;
        } else if (lv == QLatin1String("2")) {
            here = d[0] >= 0 ? d[0] + 1 : 0;
            d[1] = here;
            d[2] = -1;
        } else if (lv == QLatin1String("3")) {
            here = d[1] >= 0 ? d[1] + 1 : 0;
            d[2] = here;
        } else if (lv == QLatin1String("4")) {
            here = d[2] >= 0 ? d[2] + 1 : 0;
        }
        depth.push_back(here);
    }
    return depth;
}

} // namespace workitems
