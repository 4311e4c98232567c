// The sheet popup's copy text and the rates behind the automatic rows.

#include "sheet/popup.h"

#include "model/line.h"

#include <algorithm>

namespace sheetpopup {

bool isCopiedColumn(int col) { return col == 7 || col == 8 || col == 11 || (col >= 13 && col <= 21); }

QString copyText(const sheet::Rows &sheet, int c1, int r1, int c2, int r2, bool withTitle) {
    const int cFrom = std::min(c1, c2), cTo = std::max(c1, c2);
    const int rFrom = std::min(r1, r2), rTo = std::max(r1, r2);
    auto lineOf = [&](int r) {
        QString out;
        const sheet::Row empty;
        // A row number outside the sheet reads as an empty row, so the range still yields a line
        // for it.
        const sheet::Row &row = r >= 0 && r < int(sheet.size()) ? sheet[size_t(r)] : empty;
        for (int c = cFrom; c <= cTo; ++c) {
            if (!isCopiedColumn(c)) continue;
            out += row.value(c).text();
            // The test is against the end of the range, not the last copied column: columns 7 to 9
            // put a tab after both 7 and 8, columns 7 to 8 only after 7.
            if (c != cTo) out += QLatin1Char('\t');
        }
        return out + QStringLiteral("\r\n");
    };
    QString text;
    if (withTitle) text += lineOf(0);
    for (int r = rFrom; r <= rTo; ++r) text += lineOf(r);
    return text;
}

// Names are compared exactly, blanks included, which is why the painting row is listed in two
// spellings.
RateClear rateClearFor(const QString &rowName) {
    if (rowName == QStringLiteral("同上付属品")) return {RateClear::Group, line::AccessoryRate};
    if (rowName == QStringLiteral("盤取付材料") || rowName == QStringLiteral("機器取付材料") ||
        rowName == QStringLiteral("同上支持材"))
        return {RateClear::Group, line::MountingRate};
    if (rowName == QStringLiteral("塗 装 費") || rowName == QStringLiteral("塗装費"))
        return {RateClear::Item, line::PaintingUnit};
    if (rowName == QStringLiteral("天井開口費")) return {RateClear::Item, line::CeilingFactor};
    return {};
}

int clearRates(Rows &lines, int count, const RateClear &rc, const QStringList &of, const QString &item) {
    // A row name that rateClearFor does not know arrives with scope None and changes nothing.
    if (rc.scope == RateClear::None || rc.column < 0) return 0;
    int changed = 0;
    // The count is capped at the stored rows: a count of 10 with 6 rows stops at row 5.
    const int last = std::min(count, int(lines.size()) - 1);
    for (int r = 1; r <= last; ++r) {
        QStringList &l = lines[size_t(r)];
        bool hit = false;
        if (rc.scope == RateClear::Group)
            hit = l.value(line::C) == of.value(line::C) && l.value(line::Item) == of.value(line::Item);
        else hit = l.value(line::Item) == item;
        // value() above accepts a row that is too short, but indexing does not, so a line without
        // the column is passed over uncounted.
        if (!hit || rc.column >= l.size()) continue;
        l[rc.column].clear();
        // A matching line counts even if its cell was already empty.
        ++changed;
    }
    return changed;
}

} // namespace sheetpopup
