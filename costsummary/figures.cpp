/*
 * Keeps the figures by address in a map and remembers separately the sequence in which the
 * addresses first appeared. The setters go through at(), which creates a missing cell; the readers
 * go through find(), which does not, so reading leaves order() unchanged. The kind of a cell
 * decides which of its value fields counts.
 */
#include "costsummary/figures.h"

#include "output/cellnumber.h"
#include "platform/numbers.h"

namespace cost {

double Fig::number() const {
    switch (kind) {
    case Int: return double(i);
    case Real: return r;
    case Text: return txt::cellReal(text);
    case Blank: break;
    }
    return 0;
}

QString Fig::valueText() const {
    switch (kind) {
    case Int: return txt::intToStr(i);
    case Real: return txt::realToStr(r);
    case Text: return text;
    case Blank: break;
    }
    return QString();
}

Fig &Figures::at(const QString &a) {
    auto it = cells_.find(a);
    if (it == cells_.end()) {
        // The address is recorded only when its cell is created, so a second write changes the
        // value but keeps its place.
        order_.push_back(a);
        it = cells_.emplace(a, Fig{}).first;
    }
    return it->second;
}

const Fig *Figures::find(const QString &a) const {
    auto it = cells_.find(a);
    return it == cells_.end() ? nullptr : &it->second;
}

double Figures::number(const QString &a) const {
    const Fig *f = find(a);
    return f ? f->number() : 0;
}

QString Figures::text(const QString &a) const {
    const Fig *f = find(a);
    return f ? f->valueText() : QString();
}

void Figures::setInt(const QString &a, qint64 v, NumFmt fmt) {
    Fig &f = at(a);
    f.kind = Fig::Int;
    f.i = v;
    f.fmt = fmt;
}

void Figures::setReal(const QString &a, double v, NumFmt fmt) {
    Fig &f = at(a);
    f.kind = Fig::Real;
    f.r = v;
    f.fmt = fmt;
}

void Figures::setText(const QString &a, const QString &t) {
    Fig &f = at(a);
    // An empty text makes the cell blank, so number() returns 0 instead of parsing it.
    f.kind = t.isEmpty() ? Fig::Blank : Fig::Text;
    f.text = t;
}

void Figures::setSheetFigure(const QString &a, const sheet::Cell &c, NumFmt fmt) {
    Fig &f = at(a);
    f.fmt = fmt;
    if (out::blankCell(c)) {
        f.kind = Fig::Blank;
        f.text.clear();
    } else if (const auto v = out::numberOf(c)) {
        f.kind = Fig::Real;
        f.r = *v;
    } else {
        f.kind = Fig::Text;
        f.text = c.text();
    }
}

} // namespace cost
