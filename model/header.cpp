/*
 * Ties each header field to the controls that show it and keeps a figure's parsed numbers beside
 * its text. One table, built from model/header_fields.def on first use, holds the controls; an
 * index points into it by control name and by field. Values enter through write(), which picks the
 * member by the control's kind and parses a figure's text there. The readers then take the kept
 * number and return to the text only for an error message. Comparing two headers ignores the kept
 * numbers, so figuresAgree() is the check that they still match the texts.
 */
#include "model/header.h"

#include "platform/numbers.h"

#include <QHash>

namespace est {

namespace {

// Expands the same list as the HeaderField enum, so the rows come in the enum's order; index()
// relies on that. Each row sets only the member pointer of its kind and leaves the other two null.
std::vector<HeaderControl> buildControls() {
    std::vector<HeaderControl> t;
#define TEXT(f, control)                                                                                               \
    t.push_back({HeaderField::f, HeaderKind::Text, QStringLiteral(control), 0, &Header::f, nullptr, nullptr});
#define CHECK(f, control)                                                                                              \
    t.push_back({HeaderField::f, HeaderKind::Check, QStringLiteral(control), 0, nullptr, &Header::f, nullptr});
// One field gives two rows, for the values 0 and 1; the value -1 (neither button) has no row.
#define CHOICE(f, first, second)                                                                                       \
    t.push_back({HeaderField::f, HeaderKind::Choice, QStringLiteral(first), 0, nullptr, nullptr, &Header::f});      \
    t.push_back({HeaderField::f, HeaderKind::Choice, QStringLiteral(second), 1, nullptr, nullptr, &Header::f});
#include "model/header_fields.def"
#undef TEXT
#undef CHECK
#undef CHOICE
    return t;
}

// The pointers stay good because the table they point into is never changed once built.
struct Index {
    QHash<QString, const HeaderControl *> byName;
    std::vector<const HeaderControl *> byField;
};

const Index &index() {
    static const Index idx = [] {
        Index i;
        for (const HeaderControl &c : headerControls()) {
            i.byName.insert(c.control, &c);
            // Keeps the first control of a field only. Fields arrive in enum order from 0, so each
            // push lands at the field's own number: field 5 is pushed when the size is 5, and a
            // second control of field 5 then finds size 6 and is skipped.
            if (size_t(c.field) >= i.byField.size()) i.byField.push_back(&c);
        }
        return i;
    }();
    return idx;
}

} // namespace

const std::vector<HeaderControl> &headerControls() {
    static const std::vector<HeaderControl> t = buildControls();
    return t;
}

const HeaderControl *headerControl(QStringView name) { return index().byName.value(name.toString()); }

// There is no range check: `field` has to be an enumerator of the list.
const HeaderControl &headerControl(HeaderField field) { return *index().byField[size_t(field)]; }

namespace {

// The place of a figure field among HeaderFigures::of; -1 for another field.
int figureIndex(HeaderField field) {
    using H = HeaderField;
    // Each number is a slot of HeaderFigures::of, so they must stay distinct and below
    // HeaderFigures::Count (0..20 for 21 slots). The tax rate has a slot here and a money::TaxRate
    // besides; the rounding has no slot and is kept only as a money::TotalRounding.
    switch (field) {
    case H::consumablesRate: return 0;
    case H::siteRate: return 1;
    case H::overheadRate: return 2;
    case H::labourPrice: return 3;
    case H::siteTyped: return 4;
    case H::overheadTyped: return 5;
    case H::extra1Percent: return 6;
    case H::extra1Amount: return 7;
    case H::extra2Percent: return 8;
    case H::extra2Amount: return 9;
    case H::extra3Percent: return 10;
    case H::extra3Amount: return 11;
    case H::extra4Percent: return 12;
    case H::extra4Amount: return 13;
    case H::taxRate: return 14;
    case H::socialRate: return 15;
    case H::netRate: return 16;
    case H::stepA: return 17;
    case H::copperBase: return 18;
    case H::invoiceAmount: return 19;
    case H::rowHeightSheet: return 20;
    default: return -1;
    }
}

// Stands for a field without a slot: blank and with no number, so cellReal() gives 0 for it.
const Figure kNoFigure{};

} // namespace

Figure figureOf(const QString &text) {
    Figure f;
    f.real = txt::parseReal(text);
    f.whole = txt::parseInt(text);
    f.blank = txt::isBlank(text);
    const QString trimmed = text.trimmed();
    // Parses a second time only when trimming cut something: "12" reuses `real`, while " 12" (3
    // characters against 2) is read again as "12".
    f.trimmedReal = trimmed.size() == text.size() ? f.real : txt::parseReal(trimmed);
    return f;
}

std::optional<HeaderField> figuresAgree(const Header &h) {
    for (const HeaderControl &c : headerControls()) {
        if (c.kind != HeaderKind::Text) continue;
        const QString &text = h.*c.text;
        // Parses the text afresh and compares all four parts of the figure, so a number written
        // without its text, or a text without its number, shows up here.
        if (const int i = figureIndex(c.field); i >= 0 && !(h.figures.of[size_t(i)] == figureOf(text))) return c.field;
    }
    if (h.figures.tax.text() != h.taxRate) return HeaderField::taxRate;
    if (h.figures.rounding.text() != h.rounding) return HeaderField::rounding;
    return std::nullopt;
}

bool isFigure(HeaderField field) { return figureIndex(field) >= 0; }

const Figure &figure(const Header &h, HeaderField field) {
    const int i = figureIndex(field);
    // Both branches are lasting objects, so no copy is made; the reference lives as long as `h`.
    return i < 0 ? kNoFigure : h.figures.of[size_t(i)];
}

// The field has to be a Text field, since the error message takes its text through the control's
// text pointer. toInt() asks the same.
double toReal(const Header &h, HeaderField field) {
    const Figure &f = figure(h, field);
    if (f.real) return *f.real;
    throw txt::realError(h.*headerControl(field).text);
}

qint64 toInt(const Header &h, HeaderField field) {
    const Figure &f = figure(h, field);
    if (f.whole) return *f.whole;
    throw txt::intError(h.*headerControl(field).text);
}

// Blank is tested first, so a blank text gives 0 whatever its parse gave; a text that is neither
// blank nor a number still throws.
double cellReal(const Header &h, HeaderField field) { return figure(h, field).blank ? 0.0 : toReal(h, field); }

const money::TaxRate &taxRate(const Header &h) { return h.figures.tax; }

const money::TotalRounding &totalRounding(const Header &h) { return h.figures.rounding; }

// `i` is not checked: it must be 0..3, here and in extraAmount().
HeaderField extraPercent(int i) {
    constexpr HeaderField f[4] = {HeaderField::extra1Percent, HeaderField::extra2Percent, HeaderField::extra3Percent,
                                  HeaderField::extra4Percent};
    return f[i];
}

HeaderField extraAmount(int i) {
    constexpr HeaderField f[4] = {HeaderField::extra1Amount, HeaderField::extra2Amount, HeaderField::extra3Amount,
                                  HeaderField::extra4Amount};
    return f[i];
}

// Leaves HeaderWrite::figure unset, so write() reads a figure's numbers from the text again.
HeaderWrite headerWrite(const Header &from, HeaderField field) {
    const HeaderControl &c = headerControl(field);
    HeaderWrite w{field, {}, false, 0};
    switch (c.kind) {
    case HeaderKind::Text: w.text = from.*c.text; break;
    case HeaderKind::Check: w.flag = from.*c.flag; break;
    case HeaderKind::Choice: w.choice = from.*c.choice; break;
    }
    return w;
}

void write(Header &h, const HeaderWrite &w) {
    const HeaderControl &c = headerControl(w.field);
    switch (c.kind) {
    case HeaderKind::Text:
        h.*c.text = w.text;
        // A figure handed over is taken as given, without reading the text; it must equal
        // figureOf(w.text), or figuresAgree() will name the field.
        if (const int i = figureIndex(w.field); i >= 0) h.figures.of[size_t(i)] = w.figure ? *w.figure : figureOf(w.text);
        // The tax rate is kept in two forms, and both must be renewed with the text: its slot
        // above and this one.
        if (w.field == HeaderField::taxRate) h.figures.tax = money::TaxRate(w.text);
        if (w.field == HeaderField::rounding) h.figures.rounding = money::TotalRounding(w.text);
        break;
    case HeaderKind::Check: h.*c.flag = w.flag; break;
    case HeaderKind::Choice: h.*c.choice = w.choice; break;
    }
}

} // namespace est
