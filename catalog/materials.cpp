/*
 * Reads, writes and edits material lists as plain rows, so the main window copies its grid into
 * Rows, calls in here and puts the result back. Row 0 holds the headers in memory but not in the
 * file: readMaterialList adds it, materialListLines leaves it out, and propagatePrice starts at
 * row 1. propagatePrice and pasteText change the caller's rows in place, while materialCellLook
 * returns a look and leaves the stored cell alone.
 */
#include "catalog/materials.h"

#include "platform/commatext.h"
#include "platform/formats.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace catalog {

const QStringList &materialHeaders() {
    static const QStringList h = {
        "C",    "O",      "D",      "E",        "品名",   "規格１",   "規格２", "単位 ",  "単価 ", "施工区分",
        "歩掛", "補給率", "付属率", "取付材率", "塗装費", "天井歩掛", "圧縮率", "提出率", "予備",
    };
    return h;
}

QString unregisteredName() { return QStringLiteral("未登録品"); }

Rows readMaterialList(const QString &path) {
    Rows rows = readRows(path, kMaterialCols);
    rows.insert(rows.begin(), materialHeaders());
    // Only the first data row is tested, and the headers are already in, hence index 1. With an
    // empty code the row stays.
    if (rows.size() > 1 && !rows[1][mcC].isEmpty() && txt::isBlank(rows[1][mcName])) rows.erase(rows.begin() + 1);
    return rows;
}

QStringList materialListLines(const Rows &rows) {
    QStringList out;
    for (size_t r = 1; r < rows.size(); ++r) {
        QStringList cells = rows[r];
        while (cells.size() < kMaterialCols) cells << QString();
        while (cells.size() > kMaterialCols) cells.removeLast();
        out << txt::commaText(cells);
    }
    return out;
}

MaterialCellLook materialCellLook(int col, int row, const QString &cell) {
    MaterialCellLook look{0, cell};
    if (row == 0) {
        look.align = 2;
        return look;
    }
    switch (col) {
    case mcUnit:
    case mcCompress:
    case mcSubmit: look.align = 2; break;
    case mcPrice:
    case mcPainting:
        look.align = 1;
        look.text = txt::formatHash2(cell);
        break;
    case mcFactor:
    case mcSupply:
    case mcAccessory:
    case mcMounting:
    case mcCeiling: look.align = 1; break;
    default: break;
    }
    return look;
}

int propagatePrice(Rows &rows, int ref) {
    if (ref < 1 || ref >= int(rows.size())) return 0;
    // A copy, since the loop writes into the same rows. A reference row of class 撤去 still hands
    // out its price, though it is not counted itself.
    const QStringList refRow = rows[ref];
    int changed = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        QStringList &row = rows[r];
        if (row.value(mcSpec1) == refRow.value(mcSpec1) && row.value(mcSpec2) == refRow.value(mcSpec2) &&
            row.value(mcUnit) == refRow.value(mcUnit) && row.value(mcClass) != QStringLiteral("撤去")) {
            row[mcPrice] = refRow.value(mcPrice);
            ++changed;
        }
    }
    return changed;
}

QString copyText(const Rows &rows, int left, int top, int right, int bottom) {
    QString out;
    for (int r = top; r <= bottom; ++r) {
        QStringList fields;
        for (int c = left; c <= right; ++c) fields << (r >= 0 && r < int(rows.size()) ? rows[r].value(c) : QString());
        out += fields.join('\t') + QStringLiteral("\r\n");
    }
    return out;
}

void pasteText(Rows &rows, const QString &text, int col, int row, int colCount) {
    const QStringList lines = txt::splitLines(text);
    int r = row;
    for (const QString &line : lines) {
        // Lines that would land above row 0 are skipped: starting at row -1, the second line goes
        // to row 0.
        if (r < 0) {
            ++r;
            continue;
        }
        while (r >= int(rows.size())) {
            QStringList empty;
            for (int i = 0; i < colCount; ++i) empty << QString();
            rows.push_back(empty);
        }
        const QStringList fields = line.split('\t');
        for (int i = 0; i < fields.size(); ++i) {
            int c = col + i;
            // With 19 columns and col 17, four fields fill cells 17 and 18 and the rest are
            // dropped.
            if (c >= colCount) break;
            if (c < 0) continue;
            while (rows[r].size() < colCount) rows[r] << QString();
            rows[r][c] = fields[i];
        }
        ++r;
    }
}

QString unregisteredSerial(int nodrow, const QString &counter) {
    // Row 12 with counter "3" gives "123" and then "0123"; a blank counter adds nothing, so row 7
    // gives "0007". Longer results are not cut.
    QString s = QString::number(nodrow) + (txt::isBlank(counter) ? QString() : counter.trimmed());
    if (s.size() < 4) s = s.rightJustified(4, QLatin1Char('0'));
    return s;
}

} // namespace catalog
