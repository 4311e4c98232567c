// The conditions pages ("条件書"): the marked conditions on one page, or, with
// more than 35, the marked rows 1 to 35 on a first page and those of rows 36
// to 45 on a second page of exclusions.

#include "output/printjob.h"
#include "model/conditions.h"

namespace out {

namespace {

// The marked rows among rows from..to, one a table row from the first.
void entries(draw::Drawing &d, const PrintInput &in, int from, int to) {
    int k = 0;
    for (int r = from; r <= to; ++r) {
        const conditions::ConditionItem item = conditions::itemAt(in.conditions, r);
        if (!item.applies()) continue;
        ++k;
        d.text(270, 490 + 171 * k, QStringLiteral("■ ") + item.text);
    }
}

void foot(draw::Drawing &d, const PrintInput &in, int size, const QString &label) {
    d.size(size);
    d.style(draw::Bold);
    d.text(1900, 6626, in.cover.company.text);
    d.style(draw::Plain);
    d.text(4000, 6626, label);
}

// Rules at the thinnest pen, the outer frame at pen width 1.
void splitTable(draw::Drawing &d) {
    d.penWidth(0);
    d.line(1383, 450, 1383, 621);
    for (int i = 1; i <= 35; ++i) d.line(220, 450 + 171 * i, 4620, 450 + 171 * i);
    d.penWidth(1);
    d.line(220, 6606, 4620, 6606);
    d.line(220, 450, 4620, 450);
    d.line(220, 450, 220, 6606);
    d.line(4620, 450, 4620, 6606);
}

} // namespace

void conditionsPages(draw::Drawing &d, const PrintInput &in) {
    int marked = 0;
    for (size_t r = 1; r < in.conditions.size(); ++r)
        if (conditions::itemAt(in.conditions, int(r)).applies()) ++marked;
    d.face(draw::kMincho);
    d.size(B - 1);
    d.text(570, 490, QStringLiteral("見積条件項目"));
    d.text(1420, 490, documentTitle(in));
    d.size(B - 1);
    if (marked <= 35) {
        entries(d, in, 1, conditions::kCount);
        foot(d, in, B - 2, QStringLiteral("条件書 - 1 / 1"));
        d.penWidth(5);
        d.rect(220, 450, 4620, 6606);
        d.penWidth(0);
        for (int i = 1; i <= 36; ++i) d.line(220, 450 + 171 * i, 4620, 450 + 171 * i);
        d.line(1383, 450, 1383, 621);
        return;
    }
    entries(d, in, 1, 35);
    foot(d, in, B - 4, QStringLiteral("条件書 - 1 / 2"));
    splitTable(d);
    d.newPage();
    d.face(draw::kMincho);
    d.size(B - 3);
    d.text(570, 490, QStringLiteral("見積除外項目"));
    d.text(1420, 490, QStringLiteral("※下記項目は別途とし、本見積書に含みません。"));
    d.size(B - 4);
    entries(d, in, 36, conditions::kCount);
    foot(d, in, B - 4, QStringLiteral("条件書 - 2 / 2"));
    splitTable(d);
}

} // namespace out
