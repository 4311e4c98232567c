#include "workspace/views.h"

#include "platform/text.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace views {

using namespace line;

namespace {

QString joined(const QStringList &l, std::initializer_list<int> cols) {
    qsizetype n = 0;
    for (int c : cols)
        if (c < l.size()) n += l.at(c).size();
    QString s;
    s.reserve(n);
    for (int c : cols)
        if (c < l.size()) s += l.at(c);
    return s;
}
QString joinedKey(const QStringList &l, std::initializer_list<int> cols) {
    QString s;
    for (int c : cols) s += normalizedCell(at(l, c));
    return s;
}

// The locale order of txt::compareText, as sort keys: a sort of many lines
// compares each pair many times, and a key comparison is a byte compare.
const QCollator &collator() {
    thread_local const QCollator c = [] {
        QCollator k(QLocale(QLocale::Japanese, QLocale::Japan));
        k.setCaseSensitivity(Qt::CaseInsensitive);
        k.setNumericMode(false);
        k.setIgnorePunctuation(false);
        return k;
    }();
    return c;
}

// Sort keys of the code-order keys met lately: the views sort the same lines
// again and again (every switch sorts twice), and making a key costs more
// than the rest of the sort.
QCollatorSortKey sortKeyOf(const QString &k) {
    thread_local QHash<QString, QCollatorSortKey> cache;
    auto it = cache.constFind(k);
    if (it != cache.constEnd()) return *it;
    if (cache.size() > 50000) cache.clear();
    return *cache.insert(k, collator().sortKey(k));
}

qint64 inputNumberOr0(const QStringList &line) {
    const QString s = at(line, InputNo);
    if (txt::isBlank(s)) return 0;
    return txt::parseInt(s).value_or(0);
}

} // namespace

QString codeOrderKey(const QStringList &l) {
    return joined(l, {C, O, D, E, Serial, Name, Spec1, Item, Spec2, Qty, ConstClass, Kind});
}

qint64 inputNumber(const QStringList &line) {
    const QString s = at(line, InputNo);
    if (txt::isBlank(s)) return 0;
    return txt::toInt(s);
}

void sortCodeOrder(Rows &rows, int count) {
    count = std::min<int>(count, int(rows.size()) - 1);
    if (count < 1) return;
    struct Entry {
        QCollatorSortKey sortKey;
        QString key;
        qint64 input;
        QString whole;
        QStringList line;
    };
    std::vector<Entry> e;
    e.reserve(count);
    for (int r = 1; r <= count; ++r) {
        QString k = codeOrderKey(rows[r]);
        e.push_back(Entry{sortKeyOf(k), k, inputNumberOr0(rows[r]), QString(), std::move(rows[r])});
    }
    std::vector<int> idx(count);
    std::iota(idx.begin(), idx.end(), 0);
    auto wholeOf = [&](int i) -> const QString & {
        if (e[i].whole.isNull()) e[i].whole = e[i].line.join(QChar(0x1f)) + QChar(0x1f);
        return e[i].whole;
    };
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
        if (int c = e[a].sortKey.compare(e[b].sortKey)) return c < 0;
        if (int c = QString::compare(e[a].key, e[b].key, Qt::CaseSensitive)) return c < 0;
        if (e[a].input != e[b].input) return e[a].input < e[b].input;
        return QString::compare(wholeOf(a), wholeOf(b), Qt::CaseSensitive) < 0;
    });
    for (int i = 0; i < count; ++i) {
        QStringList &l = rows[i + 1];
        l = std::move(e[idx[i]].line);
        if (l.size() > No) {
            const QString no = QString::number(i + 1);
            if (l.at(No) != no) l[No] = no; // an unchanged line keeps its storage
        }
        if (l.size() > Unit && l[Unit].startsWith(QLatin1Char(' '))) l[Unit].remove(0, 1);
    }
}

void sortInputOrder(Rows &rows, int count) {
    count = std::min<int>(count, int(rows.size()) - 1);
    if (count < 1) return;
    std::vector<std::pair<qint64, int>> k;
    k.reserve(count);
    for (int r = 1; r <= count; ++r) k.emplace_back(inputNumber(rows[r]), r); // may throw: nothing moved yet
    std::stable_sort(k.begin(), k.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QStringList> sorted;
    sorted.reserve(count);
    for (const auto &p : k) sorted.push_back(std::move(rows[p.second]));
    for (int i = 0; i < count; ++i) {
        rows[i + 1] = std::move(sorted[i]);
        if (rows[i + 1].size() > InputNo) {
            const QString no = QString::number(i + 1);
            if (rows[i + 1].at(InputNo) != no) rows[i + 1][InputNo] = no; // an unchanged line keeps its storage
        }
    }
}

int deleteLine(Rows &rows, int row, int count) {
    const int last = int(rows.size()) - 1;
    if (row < 1 || row > count || row > last) return count;
    for (int r = row; r <= last; ++r) {
        QStringList &dst = rows[r];
        for (int c = 1; c < dst.size(); ++c) dst[c] = r < last ? at(rows[r + 1], c) : QString();
    }
    if (count <= last && rows[count].size() > No) rows[count][No].clear();
    return count - 1;
}

bool holdsNumber(const QString &s) { return txt::parseInt(s.trimmed()).has_value(); }

std::vector<int> linesWithoutItem(const Rows &rows, int count) {
    std::vector<int> out;
    count = std::min<int>(count, int(rows.size()) - 1);
    for (int r = 1; r <= count; ++r)
        if (holdsNumber(at(rows[r], No)) && txt::isBlank(at(rows[r], Item))) out.push_back(r);
    return out;
}

int countLines(Rows &rows) {
    auto empty = [](const QString &s) { return txt::isBlank(s) || s == QStringLiteral("無し"); };
    int n = 0;
    for (int r = 1; r < int(rows.size()); ++r) {
        QStringList &l = rows[r];
        if (empty(at(l, No)) || empty(at(l, Item))) {
            for (auto &c : l) c.clear();
            continue;
        }
        ++n;
        if (n != r) std::swap(rows[n], l);
    }
    return n;
}

QString rangeText(const Rows &rows, int c1, int r1, int c2, int r2) {
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    QStringList lines;
    for (int r = r1; r <= r2; ++r) {
        QStringList cells;
        const QStringList empty;
        const QStringList &l = (r >= 0 && r < int(rows.size())) ? rows[r] : empty;
        for (int c = c1; c <= c2; ++c) cells << at(l, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString priceKey(const QStringList &l) { return joinedKey(l, {C, O, D, Name, Spec1, Spec2}); }
QString rateKey(const QStringList &l) {
    return joinedKey(l, {C, O, D, E, Serial, Name, Spec1, Spec2, ConstClass, Kind});
}
QString dragKey(const QStringList &l) {
    return joinedKey(l, {C, O, D, E, Serial, Name, Spec1, Spec2, ConstClass, Kind, LabourFactor});
}
bool isLumpSum(const QStringList &l) { return at(l, Unit).trimmed() == kLumpSum; }

Look cellLook(int col, int row, const QString &cell, bool inputOrder) {
    Look k;
    k.text = cell;
    if (row == 0) {
        k.align = 2;
        return k;
    }
    // Column 34, unused by line rows, takes the look of the derived columns before it.
    constexpr int derivedEnd = Consumables + 1;
    if (col == No) k.color = 0x0000FF;
    else if ((col >= Item && col <= Serial) || (col >= CorrQty && col <= derivedEnd) || col == InputNo)
        k.color = 0xFF0000;
    else if (inputOrder) k.color = 0x269720;

    if (col == No || (col >= C && col <= E) || col == Spec2 || col == Unit || col == ConstClass || col == Kind ||
        col == InputNo)
        k.align = 2;
    else if (col == Qty || col == Price || (col >= LabourFactor && col <= ItemRow)) k.align = 1;
    else k.align = 0;

    const bool formatted = col == Qty || col == Price || col == SupplyRate || col == AccessoryRate ||
                           col == PaintingUnit || col == CompRate || col == SubmRate ||
                           (col >= Labour && col <= derivedEnd);
    if (formatted) k.text = txt::formatHash2(cell);
    return k;
}

} // namespace views
