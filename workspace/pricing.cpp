#include "workspace/pricing.h"

#include "catalog/estimate_line.h"
#include "platform/text.h"
#include "workspace/workitems.h"

#include <QHash>
#include <cmath>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace pricing {

namespace {

using namespace line;

// "" or only blanks, as txt::isBlank.
inline bool blank(const QString &s) {
    if (s.isEmpty()) return true;
    if (s.constData()[0] != u' ') return false;
    return txt::isBlank(s);
}

// A whole-number cell as txt::toInt reads it; plain digits directly.
qint64 toWhole(const QString &s) {
    const qsizetype n = s.size();
    if (n > 0 && n <= 9) {
        const QChar *d = s.constData();
        qint64 v = 0;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t u = d[i].unicode();
            if (u < u'0' || u > u'9') break;
            v = v * 10 + (u - u'0');
        }
        if (i == n) return v;
    }
    return txt::toInt(s);
}

// Column 2 as a code (line::codeNumber), plain digits directly.
int codeOf(const QString &c) {
    if (blank(c)) return 0;
    const qsizetype n = c.size();
    if (n <= 9) {
        int v = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = c.constData()[i].unicode();
            if (u < u'0' || u > u'9') return codeNumber(c);
            v = v * 10 + (u - u'0');
        }
        return v;
    }
    return codeNumber(c);
}


// Writes cells only when their text changes, so that an unchanged line is
// never touched (and never detached from copies that share it). `changed`
// tells whether the line ends different from how it came in: the cells that
// one pass may write twice (the rates, the estimated amount, the submitted
// unit price and amount) are compared at the end.
struct Writer {
    QStringList &cells;
    bool changed = false;
    const QString in21 = cells.at(CompRate), in22 = cells.at(SubmRate), in29 = cells.at(Estimated),
                  in31 = cells.at(SubmUnitPrice), in32 = cells.at(Submitted);

    const QString &at(int c) const { return cells.at(c); }

    static bool rewritable(int c) {
        return c == CompRate || c == SubmRate || c == Estimated || c == SubmUnitPrice || c == Submitted;
    }

    void text(int c, const QString &s) {
        if (cells.at(c) != s) {
            cells[c] = s;
            if (!rewritable(c)) changed = true;
        }
    }

    // The shortest general form, as txt::realToStr writes it; whole numbers
    // below 1e15 (every rounded amount) take a fast path with the same text.
    void num(int c, double v) {
        if (v == std::trunc(v) && std::fabs(v) < 1e15) {
            char buf[24];
            const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
            const int n = int(res.ptr - buf);
            if (!sameAscii(cells.at(c), buf, n)) {
                cells[c] = QString::fromLatin1(buf, n);
                if (!rewritable(c)) changed = true;
            }
            return;
        }
        char buf[40];
        const int n = txt::generalForm(v, buf);
        if (n < 0) {
            text(c, txt::realToStr(v));
        } else if (!sameAscii(cells.at(c), buf, n)) {
            cells[c] = QString::fromLatin1(buf, n);
            if (!rewritable(c)) changed = true;
        }
    }

    // "" or a blank gets the default text.
    void fillBlank(int c, const QString &def) {
        if (blank(cells.at(c))) text(c, def);
    }

    bool finish() {
        return changed || cells.at(CompRate) != in21 || cells.at(SubmRate) != in22 || cells.at(Estimated) != in29 ||
               cells.at(SubmUnitPrice) != in31 || cells.at(Submitted) != in32;
    }

    static bool sameAscii(const QString &s, const char *b, int n) { return s == QLatin1String(b, n); }
};

const QString k0 = QStringLiteral("0");
const QString k1 = QStringLiteral("1");
const QString k100 = QStringLiteral("100");

// A cell as a number, read as txt::toReal reads it. Plain decimals ("1234",
// "0.35") are read here directly; anything else goes to txt::toReal, which
// also gives the standard message for text that is no number.
double toNumber(const QString &s) {
    const qsizetype n = s.size();
    if (n > 0 && n <= 24) {
        char buf[24];
        const QChar *d = s.constData();
        bool digitsOnly = true;
        int points = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = d[i].unicode();
            if (u >= u'0' && u <= u'9') {
                buf[i] = char(u);
            } else if (u == u'.' && points == 0 && i > 0 && i + 1 < n) {
                buf[i] = '.';
                ++points;
                digitsOnly = false;
            } else {
                return txt::toReal(s);
            }
        }
        if (digitsOnly && n <= 15) {
            long long v = 0;
            for (qsizetype i = 0; i < n; ++i) v = v * 10 + (buf[i] - '0');
            return double(v); // exact below 2^53, as from_chars reads it
        }
        double v = 0;
        const auto res = std::from_chars(buf, buf + n, v, std::chars_format::general);
        if (res.ec == std::errc() && res.ptr == buf + n) return v;
    }
    return txt::toReal(s);
}

// A number cell: `def` when empty or a blank.
double numberOr(const QString &s, double def) { return blank(s) ? def : toNumber(s); }

// The work item's row as an integer; a row that holds no work item counts as 0.
int itemRow(const QString &s, const ItemRows &items) {
    if (blank(s)) return 0;
    const qint64 r = toWhole(s);
    if (r < 1 || r > items.treeCount || !items.rows || r >= qint64(items.rows->size())) return 0;
    return int(r);
}

// Column 2 reads as a code without error (a whole number, or empty).
bool codeReadable(const QString &c) {
    if (blank(c)) return true;
    if (c.size() <= 9 && std::all_of(c.begin(), c.end(), [](QChar u) { return u >= u'0' && u <= u'9'; })) return true;
    const std::optional<qint64> v = txt::parseInt(c);
    return v && *v >= -2147483647 - 1 && *v <= 2147483647;
}

} // namespace

double Step::take() {
    if (value_) return *value_;
    if (blank(text_) || text_ == k0) {
        text_ = k1;
        rewritten_ = true;
    }
    const std::optional<double> v = txt::parseReal(text_);
    value_ = (v && *v > 0) ? *v : 1.0;
    return *value_;
}

bool readsAsNumber(const QString &cell) {
    if (blank(cell)) return true;
    try {
        (void)toNumber(cell);
        return true;
    } catch (const txt::ConvertError &) {
        return false;
    }
}

int unreadableCell(const QStringList &cells) {
    static constexpr int kNumbers[] = {Qty,           Price,        LabourFactor, SupplyRate,
                                       AccessoryRate, MountingRate, PaintingUnit, CeilingFactor,
                                       CompRate,      SubmRate,     BaseComp,     BaseSubm};
    auto at = [&](int c) { return c < cells.size() ? cells[c] : QString(); };
    try {
        if (!blank(at(C))) (void)codeOf(at(C));
    } catch (const txt::ConvertError &) {
        return C;
    }
    // A number of 1e15 or more is beyond the 15 digits of a cell; products of
    // such numbers overflow into cells that no longer read as numbers.
    for (const int c : kNumbers)
        if (!readsAsNumber(at(c)) || (!blank(at(c)) && !(std::fabs(toNumber(at(c))) < 1e15))) return c;
    try {
        if (!blank(at(ItemRow))) (void)toWhole(at(ItemRow));
    } catch (const txt::ConvertError &) {
        return ItemRow;
    }
    return -1;
}

double stepRound(double su, double d) {
    if (!(d > 0) || su < d) return su;
    return txt::roundHalfEven(txt::stepRound(su, d));
}

bool priceLine(QStringList &cells, const Settings &s, Step &step, const ItemRows &items) {
    while (cells.size() < ColumnCount) cells.append(QString());
    Writer w{cells};
    const bool removal = w.at(Kind) == kRemoval;
    const bool reinstall = w.at(Kind) == kRemoveReinstall;
    const bool normal = w.at(Kind) == kNormal;

    // 1. quantity and supply rate
    const double Q = numberOr(w.at(Qty), 0);
    const double S = numberOr(w.at(SupplyRate), 100);
    // 2. corrected quantity
    double QC = Q * (S / 100);
    if (!s.fractionalQuantity) QC = txt::roundHalfAway(QC);
    w.num(CorrQty, QC);
    // 3. unit price; removals count no material
    double P = numberOr(w.at(Price), 0);
    if (removal || reinstall) P = 0;
    // 4. row of the work item
    const int R = itemRow(w.at(ItemRow), items);
    // 5. labour factor
    double F = numberOr(w.at(LabourFactor), 0);
    if (removal) F = F * 0.2;
    else if (reinstall) F = F * 1.6;
    // 6. labour
    w.num(Labour, QC * s.roumutanka * F);

    // 7. compression and submission rates
    double CR = 0, SR = 0;
    if (!isCopper(w.at(C)) || s.manualCopper) {
        w.fillBlank(CompRate, k100);
        w.fillBlank(SubmRate, k100);
        CR = toNumber(w.at(CompRate));
        SR = toNumber(w.at(SubmRate));
    } else {
        // Copper-priced cable: the base rates are fixed at the first pass, the
        // shown rates always follow them and the copper-base factor.
        w.fillBlank(CompRate, k100);
        if (blank(w.at(BaseComp))) {
            const QString typed = w.at(CompRate);
            w.text(BaseComp, typed);
        }
        CR = txt::roundHalfEven(toNumber(w.at(BaseComp)) * s.Curitu);
        w.num(CompRate, CR);
        w.fillBlank(SubmRate, k100);
        if (blank(w.at(BaseSubm))) {
            const QString typed = w.at(SubmRate);
            w.text(BaseSubm, typed);
        }
        SR = txt::roundHalfEven(toNumber(w.at(BaseSubm)) * s.Curitu);
        w.num(SubmRate, SR);
        w.text(CopperFactor, s.curituText);
    }

    // 8. consumables base: the three truncated unit amounts
    double B = 0;
    // 9. accessories
    w.fillBlank(AccessoryRate, k0);
    const double A = toNumber(w.at(AccessoryRate));
    const double uA = txt::truncate(P * (A / 100) * (SR / 100));
    B = B + uA;
    double amount = uA * QC;
    if (amount > 0 && amount < 20) amount = 20;
    w.num(Accessory, amount);
    // 10. mounting materials
    w.fillBlank(MountingRate, k0);
    const double M = toNumber(w.at(MountingRate));
    const double uM = txt::truncate(P * (M / 100) * (SR / 100));
    B = B + uM;
    amount = uM * QC;
    if (amount > 0 && amount < 200) amount = 200;
    w.num(Mounting, amount);
    // 11. painting. The line carries its painting cost before any rate: the
    // sheet's painting row applies the work item's compression and submission
    // rates to the item's sum once. The item's submission rate gets its
    // default here.
    w.fillBlank(PaintingUnit, k0);
    const double T = toNumber(w.at(PaintingUnit));
    if (R != 0) {
        QStringList &item = (*items.rows)[R];
        if (item.size() > WorkItem::PaintSubmit && blank(item.at(WorkItem::PaintSubmit))) {
            item[WorkItem::PaintSubmit] = k100;
            w.changed = true;
        }
    }
    w.num(Painting, txt::roundHalfEven(QC * T));
    // 12. ceiling openings
    if (blank(w.at(CeilingFactor)) || w.at(CeilingFactor) == k0) w.text(CeilingFactor, k0);
    const double Cf = toNumber(w.at(CeilingFactor));
    amount = txt::roundHalfEven(QC * s.roumutanka * Cf);
    if (amount > 0 && amount < 200) amount = 200;
    w.num(Ceiling, amount);
    // 13. estimated amount
    double E = txt::roundHalfEven(QC * P);
    B = B + txt::truncate(P * (SR / 100));
    // A line of another kind gets "0" once its material amount is dropped;
    // the amount in between is seen only when reading the category code for
    // the consumables fails.
    if (normal || !codeReadable(w.at(C))) w.num(Estimated, E);
    // 14. consumables of B materials (conduit, cable)
    const int code = codeOf(w.at(C));
    if (isBMaterial(code)) w.num(Consumables, txt::truncate(B * (s.zatuzaihi / 100) * (S / 100)) * QC);
    // 15. only a normal item has a material amount; the costs above stay
    if (!normal) {
        E = 0;
        P = 0;
        w.text(Estimated, k0);
    }
    // 16. compressed amount
    w.num(Compressed, txt::roundHalfAway(E * (CR / 100)));
    // 17. submitted unit price
    double SU = txt::roundHalfAway(P * (SR / 100));
    w.num(SubmUnitPrice, SU);
    // 18. submitted amount
    w.num(Submitted, txt::roundHalfAway(SU * QC));
    // 19. A-material step rounding
    const bool stepRewritten = step.rewritten();
    const double D = step.take();
    if (step.rewritten() != stepRewritten) w.changed = true;
    // Column 2 is read again as for the consumables (it has not changed since).
    if (isAMaterial(code) && SU >= D) {
        SU = stepRound(SU, D);
        w.num(SubmUnitPrice, SU);
        w.num(Submitted, toNumber(w.at(CorrQty)) * SU);
        w.num(SubmRate, SU / P * 100);
    }
    return w.finish();
}

namespace {

// One sequence of a group: its lines in order, their price numbers, and
// for each place the next place with another price.
struct Run {
    std::vector<int> line, price, next;
    void add(int l, int p) {
        line.push_back(l);
        price.push_back(p);
    }
    void link() {
        const int m = int(line.size());
        next.assign(size_t(m), m);
        for (int q = m - 2; q >= 0; --q)
            next[size_t(q)] = price[size_t(q + 1)] != price[size_t(q)] ? q + 1 : next[size_t(q + 1)];
    }
    // Calls out(line) for each line from place q on whose price is not p.
    template <class Out>
    void others(int q, int p, Out out) const {
        const int m = int(line.size());
        while (q < m) {
            if (price[size_t(q)] == p) {
                q = next[size_t(q)];
                continue;
            }
            out(line[size_t(q)]);
            ++q;
        }
    }
};

} // namespace

// The lines are grouped by material key, and a
// line meets the other prices of its group by skipping whole runs of its own
// price: the cost grows with the lines and the conflicts, not with the pairs.
std::vector<PriceConflict> priceConflicts(const std::vector<QStringList> &lines) {
    const int n = int(lines.size());
    auto exempt = [&](int a) {
        const QString &c = lines[size_t(a)].at(line::C);
        return line::isLabour(c) || line::isEarthwork(c);
    };
    auto lump = [&](int a) { return lines[size_t(a)].at(line::Unit) == line::kLumpSum; };

    struct Group {
        Run all, priced; // every line; the lines that are not lump sums
    };
    std::vector<Group> groups;
    QHash<QString, int> groupOf, priceOf;
    auto number = [](QHash<QString, int> &numbers, const QString &text) {
        auto it = numbers.constFind(text);
        if (it == numbers.cend()) it = numbers.insert(text, int(numbers.size()));
        return *it;
    };
    // place: in the group's `all`; pricedAfter: the first place in `priced` after the line
    const size_t count = static_cast<size_t>(n);
    std::vector<int> group(count, -1), price(count), place(count), pricedAfter(count);
    QString key;
    for (int k = 0; k < n; ++k) {
        if (exempt(k)) continue;
        line::materialKeyInto(lines[size_t(k)], key);
        const int g = number(groupOf, key);
        if (g == int(groups.size())) groups.emplace_back();
        price[size_t(k)] = number(priceOf, line::normalizedCell(lines[size_t(k)].at(line::Price)));
        Group &gr = groups[size_t(g)];
        group[size_t(k)] = g;
        place[size_t(k)] = int(gr.all.line.size());
        pricedAfter[size_t(k)] = int(gr.priced.line.size());
        gr.all.add(k, price[size_t(k)]);
        if (!lump(k)) gr.priced.add(k, price[size_t(k)]);
    }
    for (Group &g : groups) {
        g.all.link();
        g.priced.link();
    }

    std::vector<PriceConflict> out;
    for (int a = 0; a < n; ++a) {
        if (group[size_t(a)] < 0) continue;
        const Group &g = groups[size_t(group[size_t(a)])];
        auto conflict = [&](int b) { out.push_back({a + 1, b + 1}); };
        // A lump sum meets only the lines that are not.
        if (lump(a)) g.priced.others(pricedAfter[size_t(a)], price[size_t(a)], conflict);
        else g.all.others(place[size_t(a)] + 1, price[size_t(a)], conflict);
    }
    return out;
}

} // namespace pricing
