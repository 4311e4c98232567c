// The summary pages ("大項目") and the breakdown pages ("内訳") of the sheet:
// 35-row tables with their headings, frame and foot line. Texts of number
// columns are padded on the left to a fixed width, so they right-align in a
// face whose half-width characters share one width.

#include "output/cellnumber.h"
#include "output/printjob.h"
#include "platform/cp932.h"
#include "platform/formats.h"
#include "platform/numbers.h"
#include "sheet/rows.h"

#include <algorithm>
#include <cmath>

namespace out {

namespace {

const sheet::Cell &at(const PrintInput &in, int col, int row) { return sheet::cellAt(in.sheet, col, row); }
QString cell(const PrintInput &in, int col, int row) { return at(in, col, row).text(); }
bool blank(const QString &s) { return txt::isBlank(s); }
int bytes(const QString &s) { return txt::cp932Length(s); }
int slotY(int s) { return 665 + 171 * (s - 1); }

bool emptyRow(const PrintInput &in, int r) { return sheet::showsNothing(in.sheet, r); }

// The 36 rules and the outer frame of a page table.
void tableRules(draw::Drawing &d) {
    d.penWidth(5);
    d.rect(220, 450, 4620, 6606);
    d.penWidth(0);
    for (int i = 1; i <= 36; ++i) d.line(220, 450 + 171 * i, 4620, 450 + 171 * i);
}

// The headings: the page's own first columns, then the number columns.
void headings(draw::Drawing &d, std::initializer_list<std::pair<int, QString>> first) {
    d.size(B - 1);
    for (const auto &[x, t] : first) d.text(x, 498, t);
    d.text(2583, 498, QStringLiteral("数量"));
    d.text(2808, 498, QStringLiteral("単位"));
    d.text(3134, 498, QStringLiteral("単  価"));
    d.text(3698, 498, QStringLiteral("金　額"));
    d.text(4228, 498, QStringLiteral("備　考"));
}

// The vertical rules of the number columns; the first one's place differs
// by a little between the two kinds of page.
void columnRules(draw::Drawing &d, int quantityX) {
    for (int x : {quantityX, 2792, 2995, 3550, 4100}) d.line(x, 450, x, 6606);
}

void footLine(draw::Drawing &d, const PrintInput &in, const QString &label) {
    d.size(B - 2);
    if (in.options.companyAtFoot) {
        d.style(draw::Bold);
        d.text(1900, 6626, in.cover.company.text);
    }
    d.style(draw::Plain);
    d.text(4080, 6626, label);
}

// ---- summary ------------------------------------------------------------------

void summaryRow(draw::Drawing &d, const PrintInput &in, int r, int y) {
    const bool noAmounts = in.choices.noAmounts;
    const QString remark = cell(in, sheet::Remark, r);
    if (!blank(remark) && remark != sheet::kManualValue) {
        d.size(B - 1);
        const int n = int(remark.size());
        d.text(4140, y, (n <= 7 ? QString(16 - 2 * n, QChar(' ')) : QString()) + remark);
    }
    const sheet::Cell &amount = at(in, sheet::SubmAmount, r);
    if (!blankCell(amount) && !noAmounts) {
        d.size(B - 1);
        d.text(3530, y, txt::FormatAmount(figureOf(amount)));
    }
    const QString qty = cell(in, sheet::Qty, r);
    const sheet::Cell &price = at(in, sheet::SubmUnitPrice, r);
    if (!blankCell(price) && qty != QStringLiteral("1") && !noAmounts) {
        d.size(B - 1);
        d.text(2870, y, txt::FormatAmount(figureOf(price)));
    }
    const QString unit = cell(in, sheet::Unit, r);
    d.size(B - 1);
    d.text(bytes(unit) < 4 ? 2850 : 2810, y, unit);
    if (!blank(qty)) {
        const bool small = bytes(qty) > 4;
        d.size(small ? B - 2 : B - 1);
        d.text(small ? 2290 : 2227, y, txt::FormatCount(figureOf(at(in, sheet::Qty, r))));
    }
    const QString name = cell(in, sheet::Name, r);
    const int L = bytes(name);
    d.size(L > 71 ? B - 5 : L > 70 ? B - 4 : L > 54 ? B - 3 : L > 49 ? B - 2 : B - 1);
    d.text(255, y, name);
    if (name == sheet::kGrandTotal) d.text(480, y + 171, QStringLiteral("  ") + cell(in, sheet::Spec, r - 1));
}

// The social-insurance note (note-only mode) stands in the 規格 cell of
// the row two above the grand total. It is printed on a row without a label:
// that row, or the one above it (the free row before the tax row when the
// tax row stands there). Returns the row, 0 for none.
int socialNoteRow(const PrintInput &in, QString &note) {
    if (!in.options.socialInsurance || !in.options.socialNoteOnly) return 0;
    int total = 0;
    for (int r = 1; r <= in.irow1 && !total; ++r)
        if (cell(in, sheet::Name, r) == sheet::kGrandTotal) total = r;
    const int r = total - 2;
    if (r < 1 || blank(cell(in, sheet::Spec, r))) return 0;
    note = QStringLiteral("　") + cell(in, sheet::Spec, r);
    if (blank(cell(in, sheet::Name, r))) return r;
    if (r > 1 && blank(cell(in, sheet::Name, r - 1))) return r - 1;
    return 0;
}

// ---- breakdown ----------------------------------------------------------------

// The rows are told apart by their figures' numbers and their texts'
// blanks, without writing a figure's text.
bool hiddenRow(const PrintInput &in, int r) {
    if (in.options.suppliedShown) return false;
    return sheet::readsZero(at(in, sheet::SubmRate, r)) ||
           (sheet::readsZero(at(in, sheet::SubmAmount, r)) && blankCell(at(in, sheet::Remark, r)));
}

bool remarkOnlyRow(const PrintInput &in, int r) {
    return !hiddenRow(in, r) && sheet::readsZero(at(in, sheet::SubmAmount, r)) && !blankCell(at(in, sheet::Remark, r));
}

bool titleRow(const PrintInput &in, int r) {
    return !blankCell(at(in, sheet::Link, r)) && blankCell(at(in, sheet::Qty, r)) && blankCell(at(in, sheet::Unit, r));
}

bool blankSpecText(const QString &s) {
    static const QStringList blanks{"", " ", "  ", "   ", "　", "　　", "　　　"};
    return blanks.contains(s);
}

// The vertical shift of a one-line text at its size.
int lift(int size) {
    if (size == B - 2) return 8;
    if (size == B - 3) return 10;
    if (size == B - 4) return 20;
    return 0;
}

// One line at the size, or two at B - 2: the first 14 characters and the rest.
void fitted(draw::Drawing &d, int x, int y, const QString &s, int size, bool wrap) {
    if (wrap) {
        d.size(B - 2);
        d.text(x, y - 40, s.left(14));
        d.text(x, y + 40, s.mid(14));
    } else {
        d.size(size);
        d.text(x, y + lift(size), s);
    }
}

// A money cell: at B - 1, or B - 2 and moved when its text has 10 bytes or
// more; nothing when it reads 0.
void money(draw::Drawing &d, const sheet::Cell &v, int x, int y, int smallX, int smallDy) {
    const QString t = txt::FormatAmount(figureOf(v));
    if (t.trimmed() == QStringLiteral("0")) return;
    if (bytes(v.text()) >= 10) {
        d.size(B - 2);
        d.text(smallX, y + smallDy, t);
    } else {
        d.size(B - 1);
        d.text(x, y, t);
    }
}

void breakdownRow(draw::Drawing &d, const PrintInput &in, int r, int s, int y) {
    const bool noAmounts = in.choices.noAmounts;
    const bool shrink = in.options.noWrap;
    const bool remarkOnly = remarkOnlyRow(in, r);
    const bool title = titleRow(in, r);
    const sheet::Cell &amount = at(in, sheet::SubmAmount, r);
    const QString remark = cell(in, sheet::Remark, r);
    const QString qty = cell(in, sheet::Qty, r);
    const QString unit = cell(in, sheet::Unit, r);
    // 1. Amount.
    if (!remarkOnly && !blankCell(amount) && !noAmounts) money(d, amount, 3530, y, 3580, 3);
    // 2. Remark: before the amount's right rule, or in 備考 with composite prices.
    if (!blank(remark)) {
        d.size(B - 2);
        if (in.options.remarksAside) {
            d.text(4140, y, remark);
        } else {
            const int n = int(remark.size());
            d.text(3240, y, (n <= 10 ? QString(11 - n, QChar(0x3000)) : QString()) + remark);
        }
    }
    // 3. Unit price.
    const sheet::Cell &price = at(in, sheet::SubmUnitPrice, r);
    if (!remarkOnly && !blankCell(price) && !noAmounts && qty != QStringLiteral("1")) money(d, price, 2980, y, 3030, 0);
    // 4. Unit.
    d.size(B - 1);
    d.text(bytes(unit) < 4 ? 2850 : 2810, y, unit);
    // 5. Quantity.
    if (!blank(qty)) {
        const bool small = bytes(qty) > 4;
        d.size(small ? B - 2 : B - 1);
        d.text(small ? 2284 : 2220, y, txt::FormatQuantity(figureOf(at(in, sheet::Qty, r))));
    }
    // 6. Specification.
    const QString spec = title ? QString() : cell(in, sheet::Spec, r);
    {
        const int L = bytes(spec);
        int size = B - 1;
        bool wrap = false;
        if (shrink) {
            if (L >= 27 && L <= 32) size = B - 3;
            else if (L >= 33) size = B - 4;
        } else if (L >= 29) {
            wrap = true;
        } else if (L == 28) {
            size = B - 2;
        }
        d.face(draw::kMincho);
        if (!title) fitted(d, 1405, y, spec, size, wrap);
        else d.size(size);
    }
    const bool blankSpec = blankSpecText(spec);
    // 7. The divider between name and specification.
    d.line(1383, y - 45, 1383, y + 126);
    // 8. Name.
    QString name = cell(in, sheet::Name, r);
    int size = B - 1;
    bool wrap = false;
    if (title) {
        name += cell(in, sheet::Spec, r);
        const int L = bytes(name);
        size = L > 71 ? B - 7 : L > 70 ? B - 6 : L > 56 ? B - 5 : B - 1;
    } else {
        const int L = bytes(name);
        if (shrink) {
            if (L >= 24 && L <= 26) size = B - 2;
            else if (L >= 27 && L <= 32) size = B - 3;
            else if (L >= 33) size = B - 4;
        } else if (!blankSpec) {
            if (L == 28) size = B - 2;
            else if (L >= 27) wrap = true;
        }
        if (blank(qty) && blank(unit) && blankCell(amount)) wrap = false;
    }
    if (s == 1 && (blankCell(amount) || blank(cell(in, sheet::Spec, r)))) {
        size = B - 1;
        wrap = false;
    }
    if (blankSpec) d.brushSolid(draw::White);
    fitted(d, 255, y, name, size, wrap);
    if (blankSpec) d.brushClear();
}

} // namespace

void summaryPages(draw::Drawing &d, const PrintInput &in, bool afterCover) {
    // The pages end with the last row that prints: the empty row after the
    // grand total opens no page of its own.
    int last = in.irow1;
    while (last > 0 && emptyRow(in, last)) --last;
    const int n = std::max(1, (last + 34) / 35);
    QString note;
    const int noteRow = socialNoteRow(in, note);
    int cursor = 1;
    for (int j = 1; j <= n; ++j) {
        if (j > 1 || afterCover) d.newPage();
        for (int s = 1; s <= 35; ++s) {
            if (cursor > in.irow1) break;
            summaryRow(d, in, cursor, slotY(s));
            if (cursor == noteRow) d.text(280, slotY(s), note); // in the row's name font
            ++cursor;
        }
        headings(d, {{708, QStringLiteral("工 事 区 分／工 事 名 称")}});
        tableRules(d);
        columnRules(d, 2546);
        footLine(d, in, QStringLiteral("大項目 - %1 / %2").arg(j).arg(n));
    }
}

std::vector<BreakdownPage> breakdownLayout(const PrintInput &in) {
    const bool perItem = in.options.pagePerItem;
    auto name = [&](int r) { return cell(in, sheet::Name, r); };
    auto amount = [&](int r) -> const sheet::Cell & { return at(in, sheet::SubmAmount, r); };
    // A breakdown row with something to print.
    auto printed = [&](int r) { return r > in.irow1 && r <= in.irow2 && !emptyRow(in, r); };
    std::vector<BreakdownPage> pages;
    int c = in.irow1;
    // Every page takes at least one row, so the pages run out with the rows.
    for (int j = 1; c < in.irow2; ++j) {
        BreakdownPage p;
        for (int s = 1; s <= 35; ++s) {
            if (j > 1 && s == 1) {
                if (blank(name(c + 1)) && blank(name(c + 2))) {
                    c += 2;
                    continue;
                }
                if (blank(name(c + 1)) && blankCell(amount(c + 1))) {
                    c += 1;
                    continue;
                }
            }
            if (s == 35 && !blank(name(c + 1)) && blankCell(amount(c + 1))) continue;
            if (perItem) {
                if (p.ended) continue;
                if (name(c) == sheet::kItemTotal) {
                    c += 2;
                    p.ended = true;
                    p.tailStart = slotY(s) - 60;
                    continue;
                }
            }
            ++c;
            if (!hiddenRow(in, c)) p.rows[s] = c;
        }
        if (std::any_of(std::begin(p.rows), std::end(p.rows), printed)) pages.push_back(p);
    }
    return pages;
}

void breakdownPages(draw::Drawing &d, const PrintInput &in, const std::vector<BreakdownPage> &pages) {
    const int n = int(pages.size());
    for (int j = 1; j <= n; ++j) {
        const BreakdownPage &p = pages[size_t(j - 1)];
        for (int s = 1; s <= 35; ++s)
            if (p.rows[s]) breakdownRow(d, in, p.rows[s], s, slotY(s));
        headings(d, {{628, QStringLiteral("品　　名")}, {1793, QStringLiteral("規　　格")}});
        tableRules(d);
        d.line(1383, 450, 1383, 621);
        if (p.ended) d.line(1383, p.tailStart, 1383, 6606);
        columnRules(d, 2548);
        footLine(d, in, QStringLiteral("内訳 - %1 / %2").arg(j).arg(n));
        if (j < n) d.newPage();
    }
}

} // namespace out
