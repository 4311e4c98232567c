// Rules behind the mouse and the painting of the estimate sheet.

#include "sheet/sheetmouse.h"

#include "workspace/views.h"

#include "platform/formats.h"

namespace sheetmouse {

namespace {
// A column outside the row reads as empty text, so the rules below can ask for fixed columns of a
// short or empty row without checking its size first.
QString at(const sheet::Row &r, int c) { return c >= 0 && c < r.size() ? r[c].text() : QString(); }
QString at(const QStringList &r, int c) { return c >= 0 && c < r.size() ? r[c] : QString(); }

bool isGroupAddOn(const QString &name) {
    return name == QStringLiteral("同上付属品") || name == QStringLiteral("盤取付材料") ||
           name == QStringLiteral("機器取付材料") || name == QStringLiteral("同上支持材");
}
} // namespace

// The row's kind is settled before its number is read: column 0 must hold a key not starting with
// "A", or column 7 one of the four add-on names. Column 1 must then parse as a whole number above
// 0; blank or other text gives 0, which lineRowOf in turn answers with 0.
int lineNoOf(const sheet::Row &sheetRow, int row, int lastSummaryRow) {
    if (row <= lastSummaryRow) return 0;
    const QString key = at(sheetRow, 0).trimmed();
    const bool lineRow = !key.isEmpty() && !key.startsWith(QLatin1Char('A'));
    if (!lineRow && !isGroupAddOn(at(sheetRow, 7))) return 0;
    bool ok = false;
    const int no = at(sheetRow, 1).trimmed().toInt(&ok);
    return ok && no > 0 ? no : 0;
}

int lineRowOf(const Rows &lines, int count, int no) {
    if (no <= 0) return 0;
    // Both limits are needed, since count may exceed the rows actually stored.
    for (int r = 1; r <= count && r < int(lines.size()); ++r) {
        bool ok = false;
        if (at(lines[size_t(r)], 0).trimmed().toInt(&ok) == no && ok) return r;
    }
    return 0;
}

std::vector<int> likeLines(const Rows &lines, int count, const QString &key) {
    std::vector<int> out;
    for (int r = 1; r <= count && r < int(lines.size()); ++r) {
        const QStringList &l = lines[size_t(r)];
        // The key is compared with what views::dragKey builds, so callers must pass a key made the
        // same way.
        if (at(l, 11) != QStringLiteral("式") && views::dragKey(l) == key) out.push_back(r);
    }
    return out;
}

int batchRateColumn(int selCol, int pressCol, int pressRow, int leftReleaseCol, int releaseRow) {
    if (selCol != 15 && selCol != 18) return -1;
    // A drag upwards counts as well, since the rows only have to differ: column 15 pressed in row
    // 12 and released in row 8 gives 21.
    if (pressCol != leftReleaseCol || pressRow == releaseRow) return -1;
    return selCol == 15 ? 21 : 22;
}

bool sumEnabled(int pressCol, int pressRow, int releaseRow) {
    return (pressCol == 11 || pressCol == 14 || pressCol == 17 || pressCol == 20) && pressRow != releaseRow;
}

int markerTop(int y, int gridTop, int gridHeight, int defaultRowHeight, int markerHeight) {
    // With a row height of 20, a marker height of 30 and a grid height of 500, y from 30 to 458
    // moves the marker; with the grid's top at 100, y = 30 gives 150.
    if (y >= defaultRowHeight + markerHeight - 20 && y <= gridHeight - 42) return gridTop + y + 20;
    return -1;
}

Paint paintCell(const sheet::Row &sheetRow, int col, int row, int treeCount, bool showCompressed) {
    Paint p;
    static const sheet::Cell none;
    const sheet::Cell &cell = col >= 0 && col < sheetRow.size() ? sheetRow[col] : none;
    // A figure of the amount columns is painted from its number.
    const bool figureColumn = col >= 11 && col <= 20 && col != 13;
    const QString s = cell.isFigure() && figureColumn ? QString() : cell.text();
    // Titles return here, before the column rules below could colour them or format them as
    // numbers.
    if (row == 0) {
        p.text = s;
        p.foreground = kWhite;
        p.align = 2;
        p.pointSize = 10;
        return p;
    }
    const bool summaryItem = row >= 1 && row <= treeCount;
    // An item row with an empty column 2 counts as a sub-level too.
    const bool subLevel = summaryItem && at(sheetRow, 2) != QStringLiteral("1");

    // The first matching range wins, and other columns keep the grid's colour. White text
    // disappears on the white background StringGrid6DrawCell sets below the title, which hides
    // columns 15 to 17 while showCompressed is off.
    if (col >= 0 && col <= 6) p.foreground = kRed;
    else if (col >= 15 && col <= 17) p.foreground = showCompressed ? kSheetBlue : kWhite;
    else if (col == 21 || col == 23) p.foreground = kSheetBlue;
    else if (col == 20 && subLevel) p.foreground = kSilver;

    switch (col) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 13:
        p.text = s;
        p.align = 2;
        break;
    case 10:
        p.text = s;
        p.align = 1;
        break;
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        p.align = 1;
        // Sub-level amounts appear in angle brackets; a zero or text that is no number is painted
        // empty.
        if (col == 20 && subLevel) {
            bool ok = cell.hasNumber();
            const double v = ok ? cell.number() : s.trimmed().toDouble(&ok);
            p.text = ok && v != 0 ? txt::formatFloat(QStringLiteral("<#,###.##>"), v) : QString();
        } else {
            // A cell with no text reads as no number: painted empty.
            p.text = cell.hasNumber() ? txt::formatHash2(cell.number()) : s.isEmpty() ? QString() : txt::formatHash2(s);
        }
        break;
    default: p.text = s; break;
    }
    return p;
}

} // namespace sheetmouse
