#include "model/header.h"

#include <QHash>

namespace est {

namespace {

std::vector<HeaderControl> buildControls() {
    std::vector<HeaderControl> t;
#define TEXT(f, control)                                                                                               \
    t.push_back({HeaderField::f, HeaderKind::Text, QStringLiteral(control), 0, &Header::f, nullptr, nullptr});
#define CHECK(f, control)                                                                                              \
    t.push_back({HeaderField::f, HeaderKind::Check, QStringLiteral(control), 0, nullptr, &Header::f, nullptr});
#define CHOICE(f, first, second)                                                                                       \
    t.push_back({HeaderField::f, HeaderKind::Choice, QStringLiteral(first), 0, nullptr, nullptr, &Header::f});      \
    t.push_back({HeaderField::f, HeaderKind::Choice, QStringLiteral(second), 1, nullptr, nullptr, &Header::f});
#include "model/header_fields.def"
#undef TEXT
#undef CHECK
#undef CHOICE
    return t;
}

struct Index {
    QHash<QString, const HeaderControl *> byName;
    std::vector<const HeaderControl *> byField;
};

const Index &index() {
    static const Index idx = [] {
        Index i;
        for (const HeaderControl &c : headerControls()) {
            i.byName.insert(c.control, &c);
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

const HeaderControl &headerControl(HeaderField field) { return *index().byField[size_t(field)]; }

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
    case HeaderKind::Text: h.*c.text = w.text; break;
    case HeaderKind::Check: h.*c.flag = w.flag; break;
    case HeaderKind::Choice: h.*c.choice = w.choice; break;
    }
}

} // namespace est
