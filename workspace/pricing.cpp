#include "workspace/pricing.h"

#include "catalog/estimate_line.h"
#include "platform/text.h"

#include <cmath>
#include <charconv>
#include <cstdio>

namespace pricing {

namespace {

using namespace line;

// Writes cells only when their text changes, so that an unchanged line is
// never touched (and never detached from copies that share it). `changed`
// tells whether the line ends different from how it came in: the cells that
// one pass may write twice (21, 22, 29, 31, 32) are compared at the end.
struct Writer {
    QStringList &cells;
    bool changed = false;
    const QString in21 = cells.at(CompRate), in22 = cells.at(SubmRate), in29 = cells.at(Estimated),
                  in31 = cells.at(SubmUnitPrice), in32 = cells.at(Submitted);

    const QString &at(int c) const { return cells.at(c); }

    static bool rewritable(int c)
    {
        return c == CompRate || c == SubmRate || c == Estimated || c == SubmUnitPrice || c == Submitted;
    }

    void text(int c, const QString &s)
    {
        if (cells.at(c) != s) {
            cells[c] = s;
            if (!rewritable(c))
                changed = true;
        }
    }

    // The shortest general form, as txt::realToStr writes it; whole numbers
    // below 1e15 (every rounded amount) take a fast path with the same text.
    void num(int c, double v)
    {
        if (v == std::trunc(v) && std::fabs(v) < 1e15) {
            char buf[24];
            const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
            const int n = int(res.ptr - buf);
            if (!sameAscii(cells.at(c), buf, n)) {
                cells[c] = QString::fromLatin1(buf, n);
                if (!rewritable(c))
                    changed = true;
            }
            return;
        }
        text(c, txt::realToStr(v));
    }

    // "" or a blank gets the default text.
    void fillBlank(int c, const QString &def)
    {
        if (txt::isBlank(cells.at(c)))
            text(c, def);
    }

    bool finish()
    {
        return changed || cells.at(CompRate) != in21 || cells.at(SubmRate) != in22 || cells.at(Estimated) != in29 ||
               cells.at(SubmUnitPrice) != in31 || cells.at(Submitted) != in32;
    }

    static bool sameAscii(const QString &s, const char *b, int n)
    {
        if (s.size() != n)
            return false;
        const QChar *d = s.constData();
        for (int i = 0; i < n; ++i)
            if (d[i].unicode() != char16_t(b[i]))
                return false;
        return true;
    }
};

const QString k0 = QStringLiteral("0");
const QString k1 = QStringLiteral("1");
const QString k100 = QStringLiteral("100");

// A cell as a number, read as txt::toReal reads it. Plain decimals ("1234",
// "0.35") are read here directly; anything else goes to txt::toReal, which
// also gives the standard message for text that is no number.
double toNumber(const QString &s)
{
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
            for (qsizetype i = 0; i < n; ++i)
                v = v * 10 + (buf[i] - '0');
            return double(v);   // exact below 2^53, as from_chars reads it
        }
        double v = 0;
        const auto res = std::from_chars(buf, buf + n, v, std::chars_format::general);
        if (res.ec == std::errc() && res.ptr == buf + n)
            return v;
    }
    return txt::toReal(s);
}

// A number cell: `def` when empty or a blank.
double numberOr(const QString &s, double def)
{
    return txt::isBlank(s) ? def : toNumber(s);
}

// The work item's row as an integer; a row that holds no work item counts as 0.
int itemRow(const QString &s, const ItemRows &items)
{
    if (txt::isBlank(s))
        return 0;
    const qint64 r = txt::toInt(s);
    if (r < 1 || r > items.treeCount || !items.rows || r >= qint64(items.rows->size()))
        return 0;
    return int(r);
}

// Column 2 reads as a code without error (a whole number, or empty).
bool codeReadable(const QString &c)
{
    if (txt::isBlank(c))
        return true;
    const std::optional<qint64> v = txt::parseInt(c);
    return v && *v >= -2147483647 - 1 && *v <= 2147483647;
}

} // namespace

double Step::take()
{
    if (value_)
        return *value_;
    if (txt::isBlank(text_) || text_ == k0) {
        text_ = k1;
        rewritten_ = true;
    }
    const std::optional<double> v = txt::parseReal(text_);
    value_ = (v && *v > 0) ? *v : 1.0;
    return *value_;
}

double stepRound(double su, double d)
{
    if (!(d > 0) || su < d)
        return su;
    // The remainder in (0, d]: an exact multiple leaves d.
    double r = std::fmod(su, d);
    if (r == 0)
        r = d;
    const double adj = r < d / 2 ? -r : d - r;
    return txt::roundHalfEven(su + adj);
}

bool priceLine(QStringList &cells, const Settings &s, Step &step, const ItemRows &items)
{
    while (cells.size() < ColumnCount)
        cells.append(QString());
    Writer w{cells};
    const bool removal = w.at(Kind) == kRemoval;
    const bool reinstall = w.at(Kind) == kRemoveReinstall;
    const bool normal = w.at(Kind) == kNormal;

    // 1. quantity and supply rate
    const double Q = numberOr(w.at(Qty), 0);
    const double S = numberOr(w.at(SupplyRate), 100);
    // 2. corrected quantity
    double QC = Q * (S / 100);
    if (!s.fractionalQuantity)
        QC = txt::roundHalfAway(QC);
    w.num(CorrQty, QC);
    // 3. unit price; removals count no material
    double P = numberOr(w.at(Price), 0);
    if (removal || reinstall)
        P = 0;
    // 4. row of the work item
    const int R = itemRow(w.at(ItemRow), items);
    // 5. labour factor
    double F = numberOr(w.at(LabourFactor), 0);
    if (removal)
        F = F * 0.2;
    else if (reinstall)
        F = F * 1.6;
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
        if (txt::isBlank(w.at(BaseComp))) {
            const QString typed = w.at(CompRate);
            w.text(BaseComp, typed);
        }
        CR = txt::roundHalfEven(toNumber(w.at(BaseComp)) * s.Curitu);
        w.num(CompRate, CR);
        w.fillBlank(SubmRate, k100);
        if (txt::isBlank(w.at(BaseSubm))) {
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
    if (amount > 0 && amount < 20)
        amount = 20;
    w.num(Accessory, amount);
    // 10. mounting materials
    w.fillBlank(MountingRate, k0);
    const double M = toNumber(w.at(MountingRate));
    const double uM = txt::truncate(P * (M / 100) * (SR / 100));
    B = B + uM;
    amount = uM * QC;
    if (amount > 0 && amount < 200)
        amount = 200;
    w.num(Mounting, amount);
    // 11. painting, at the work item's painting submission rate
    w.fillBlank(PaintingUnit, k0);
    const double T = toNumber(w.at(PaintingUnit));
    double PR = 100;
    if (R != 0) {
        QStringList &item = (*items.rows)[R];
        if (item.size() > 9) {
            if (txt::isBlank(item.at(9))) {
                item[9] = k100;
                w.changed = true;
            }
            PR = toNumber(item.at(9));
        }
    }
    w.num(Painting, txt::roundHalfEven((QC * T) * (PR / 100)));
    // 12. ceiling openings
    if (txt::isBlank(w.at(CeilingFactor)) || w.at(CeilingFactor) == k0)
        w.text(CeilingFactor, k0);
    const double Cf = toNumber(w.at(CeilingFactor));
    amount = txt::roundHalfEven(QC * s.roumutanka * Cf);
    if (amount > 0 && amount < 200)
        amount = 200;
    w.num(Ceiling, amount);
    // 13. estimated amount
    double E = txt::roundHalfEven(QC * P);
    B = B + txt::truncate(P * (SR / 100));
    // A line of another kind gets "0" at step 15; the amount in between is
    // seen only when reading the code fails at step 14.
    if (normal || !codeReadable(w.at(C)))
        w.num(Estimated, E);
    // 14. consumables of B materials (conduit, cable)
    const int code = codeNumber(w.at(C));
    if (isBMaterial(code))
        w.num(Consumables, txt::truncate(B * (s.zatuzaihi / 100) * (S / 100)) * QC);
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
    if (step.rewritten() != stepRewritten)
        w.changed = true;
    if (isAMaterial(codeNumber(w.at(C))) && SU >= D) {
        SU = stepRound(SU, D);
        w.num(SubmUnitPrice, SU);
        w.num(Submitted, toNumber(w.at(CorrQty)) * SU);
        w.num(SubmRate, SU / P * 100);
    }
    return w.finish();
}

} // namespace pricing
