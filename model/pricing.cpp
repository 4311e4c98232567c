#include "model/pricing.h"

#include "model/line.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/workitems.h"
#include "model/money.h"

#include <cmath>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace pricing {

namespace {

using namespace line;

// "" or only blanks, as txt::isBlank.
inline bool blank(const QString &s) {
    if (s.isEmpty()) return true;
    if (s.constData()[0] != u' ') return false;
    return txt::isBlank(s);
}

using txt::equalText;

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


// Whether s is the text of w as std::to_chars writes it: an optional '-',
// digits without leading zeros. Read from the cell rather than comparing it
// with w written out, since most cells stand as they are.
bool isTextOf(const QString &s, long long w) {
    const qsizetype n = s.size();
    if (n == 0 || n > 17) return false; // |w| < 1e15: at most 15 digits
    const QChar *p = s.constData();
    qsizetype i = 0;
    const bool negative = p[0] == u'-';
    if (negative != (w < 0)) return false;
    if (negative) i = 1;
    if (i == n || (p[i] == u'0' && n - i > 1)) return false;
    unsigned long long m = 0;
    for (; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u < u'0' || u > u'9') return false;
        m = m * 10 + (u - u'0');
    }
    return m == (negative ? 0ull - static_cast<unsigned long long>(w) : static_cast<unsigned long long>(w));
}

// The entry of the shared text of v, as putNumber would write it, when the
// texts hold it; null otherwise.
[[gnu::always_inline]] inline const NumberTexts::Entry *sharedText(NumberTexts *texts, double v) {
    if (!texts) return nullptr;
    quint64 bits;
    if (std::fabs(v) < 1e15 && double(static_cast<long long>(v)) == v) {
        const auto &e = texts->whole(v, bits);
        return e.holds(bits) ? &e : nullptr;
    }
    const auto &e = texts->fraction(v, bits);
    return e.holds(bits) ? &e : nullptr;
}

// Writes v into cell c in the shortest general form, as txt::realToStr
// writes it, through the shared number texts when given; returns whether the
// cell's text changed, and when it did, the figure of the new text into
// `*written` (when given).
bool putNumber(QStringList &cells, int c, double v, NumberTexts *texts, est::CellNumber *written) {
    const QString &cur = cells.at(c);
    quint64 bits;
    char buf[40];
    if (std::fabs(v) < 1e15) {
        // Whole numbers below 1e15 (every rounded amount, and 0) are
        // written as the integers they are.
        const long long w = static_cast<long long>(v);
        if (double(w) == v) {
            if (isTextOf(cur, w)) return false;
            const est::CellNumber number = est::numberCell(double(w)); // -0 is written "0"
            if (written) *written = number;
            auto text = [&] {
                return QString::fromLatin1(buf, int(std::to_chars(buf, buf + sizeof buf, w).ptr - buf));
            };
            if (!texts) {
                cells[c] = text();
                return true;
            }
            auto &e = texts->whole(v, bits);
            if (!e.holds(bits)) {
                e.text = text();
                e.bits = bits;
                e.figure = number;
            }
            cells[c] = e.text;
            return true;
        }
    }
    NumberTexts::Entry *e = texts ? &texts->fraction(v, bits) : nullptr;
    if (!e || !e->holds(bits)) {
        const int n = txt::generalForm(v, buf);
        if (n < 0) { // not finite
            const QString s = txt::realToStr(v);
            if (cur == s) return false;
            cells[c] = s;
            if (written) *written = est::readCellNumber(s);
            return true;
        }
        if (!e) {
            if (cur == QLatin1String(buf, n)) return false;
            cells[c] = QString::fromLatin1(buf, n);
            if (written) {
                double read = 0;
                const auto [end, ec] = std::from_chars(buf, buf + n, read, std::chars_format::general);
                *written =
                    ec == std::errc() && end == buf + n ? est::numberCell(read) : est::readCellNumber(cells.at(c));
            }
            return true;
        }
        // A cell's own string is kept only when it owns its characters.
        if (cur.data_ptr().isMutable() && cur == QLatin1String(buf, n)) e->text = cur;
        else e->text = QString::fromLatin1(buf, n);
        e->bits = bits;
        // The text keeps 15 digits: its number is what it reads, not v
        // (read from the characters written, as txt::parseReal reads them).
        double read = 0;
        const auto [end, ec] = std::from_chars(buf, buf + n, read, std::chars_format::general);
        e->figure = ec == std::errc() && end == buf + n ? est::numberCell(read) : est::readCellNumber(e->text);
    }
    if (equalText(cur, e->text)) return false;
    cells[c] = e->text;
    if (written) *written = e->figure;
    return true;
}

// Writes cells only when their text changes, so that an unchanged line is
// never touched (and never detached from copies that share it). `changed`
// tells whether the line ends different from how it came in: the cells that
// one pass may write twice (the rates, the estimated amount, the submitted
// unit price and amount) are compared at the end.
struct Writer {
    QStringList &cells;
    NumberTexts *texts;
    est::LineNumbers *figures; // kept beside the cells, when given
    bool changed = false;
    const QString in21 = cells.at(CompRate), in22 = cells.at(SubmRate), in29 = cells.at(Estimated),
                  in31 = cells.at(SubmUnitPrice), in32 = cells.at(Submitted);
    // The cells, once one is written: the line no longer shares them then.
    QString *own = nullptr;

    const QString &at(int c) const { return cells.at(c); }
    QString &cell(int c) {
        if (!own) own = cells.data();
        return own[c];
    }

    static bool rewritable(int c) {
        return c == CompRate || c == SubmRate || c == Estimated || c == SubmUnitPrice || c == Submitted;
    }

    // The figure of a number cell, kept or read from its text.
    est::CellNumber figure(int c) const { return figures ? figures->of(c) : est::readCellNumber(cells.at(c)); }
    // A number cell as a number: `def` when empty or a blank; text that is
    // no number throws with the standard message.
    double numberOr(int c, double def) const { return est::cellNumberOr(figure(c), cells.at(c), def); }
    // A number cell that is never blank here (its default written before).
    double number(int c) const { return est::cellNumber(figure(c), cells.at(c)); }
    // Whether a number cell is empty or blanks (told without reading it).
    bool blankCell(int c) const { return figures ? figures->of(c).state == est::CellNumber::Blank : blank(cells.at(c)); }
    void written(int c, const est::CellNumber &f) {
        if (figures) figures->setColumn(c, f);
    }

    // Each returns whether it wrote the cell; `f`, when given, is the
    // figure of `s`.
    bool text(int c, const QString &s, const est::CellNumber *f = nullptr) {
        if (equalText(cells.at(c), s)) return false;
        cells[c] = s;
        if (figures) written(c, f ? *f : est::readCellNumber(s));
        if (!rewritable(c)) changed = true;
        return true;
    }

    // The shortest general form, as txt::realToStr writes it.
    [[gnu::always_inline]] bool num(int c, double v) {
        // Mostly the text of v is at hand, and the cell empty (a line not
        // priced yet) or holding that very text (a line priced before).
        if (const NumberTexts::Entry *e = sharedText(texts, v)) {
            const QString &cur = cells.at(c), &t = e->text;
            if (equalText(cur, t)) return false;
            if (cur.isEmpty()) {
                QString shared = t;
                cell(c).swap(shared);
                written(c, e->figure);
                if (!rewritable(c)) changed = true;
                return true;
            }
        }
        return numAnyCell(c, v);
    }
    [[gnu::noinline]] bool numAnyCell(int c, double v) {
        est::CellNumber f;
        if (!putNumber(cells, c, v, texts, figures ? &f : nullptr)) return false;
        written(c, f);
        if (!rewritable(c)) changed = true;
        return true;
    }

    bool put(int c, const QString &s) {
        cells[c] = s;
        if (!rewritable(c)) changed = true;
        return true;
    }

    // "" or a blank gets the default text, of figure `f`.
    void fillBlank(int c, const QString &def, const est::CellNumber &f) {
        if (blankCell(c)) text(c, def, &f);
    }

    bool finish() {
        return changed || !equalText(cells.at(CompRate), in21) || !equalText(cells.at(SubmRate), in22) ||
               !equalText(cells.at(Estimated), in29) || !equalText(cells.at(SubmUnitPrice), in31) ||
               !equalText(cells.at(Submitted), in32);
    }
};

const QString k0 = QStringLiteral("0");
const QString k1 = QStringLiteral("1");
const QString k100 = QStringLiteral("100");
constexpr est::CellNumber kFigure0{0, est::CellNumber::Number}, kFigure100{100, est::CellNumber::Number};

// A cell as a number, read as txt::parseReal reads it; nullopt when it is no
// number. Plain whole numbers of up to 15 digits, the commonest cells, are
// read here directly (exact below 2^53).
std::optional<double> readNumber(const QString &s) {
    if (qint64 v; txt::plainDigits(s, v)) return double(v);
    return txt::parseReal(s);
}

// The work item's row as an integer; a row that holds no work item counts as 0.
int itemRow(const QString &s, const ItemRows &items) {
    if (blank(s)) return 0;
    const qint64 r = toWhole(s);
    if (r < 1 || r > items.treeCount || !items.rows || r >= qint64(items.rows->size())) return 0;
    return int(r);
}

// A cell that toWhole reads without error.
bool isWhole(const QString &s) {
    const qsizetype n = s.size();
    if (n > 0 && n <= 9 && std::all_of(s.begin(), s.end(), [](QChar u) { return u >= u'0' && u <= u'9'; })) return true;
    return txt::parseInt(s).has_value();
}

// Column 2 reads as a code without error (a whole number, or empty).
bool codeReadable(const QString &c) {
    if (blank(c)) return true;
    if (c.size() <= 9 && std::all_of(c.begin(), c.end(), [](QChar u) { return u >= u'0' && u <= u'9'; })) return true;
    const std::optional<qint64> v = txt::parseInt(c);
    return v && *v >= -2147483647 - 1 && *v <= 2147483647;
}

// Steps of the rule that the repricing of the labour cells shares.
// The corrected quantity QC: the quantity with its supply rate S (percent,
// read after the quantity), whole unless fractional quantities are kept.
double correctedQuantity(const Writer &w, double &S, const Settings &s) {
    const double Q = w.numberOr(Qty, 0);
    S = w.numberOr(SupplyRate, 100);
    double QC = Q * (S / 100);
    if (!s.fractionalQuantity) QC = txt::roundHalfAway(QC);
    return QC;
}
// The labour factor F of the line's kind.
double labourFactor(const Writer &w) {
    const double F = w.numberOr(LabourFactor, 0);
    if (equalText(w.at(Kind), kRemoval)) return F * 0.2;
    if (equalText(w.at(Kind), kRemoveReinstall)) return F * 1.6;
    return F;
}
double labour(const Priced &b, const Settings &s) { return b.QC * s.roumutanka * b.F; }
// The ceiling-opening amount, at least 200 when above 0.
double ceiling(const Priced &b, const Settings &s) {
    const double amount = txt::roundHalfEven(b.QC * s.roumutanka * b.Cf);
    return amount > 0 && amount < 200 ? 200 : amount;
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

bool readsAsNumber(const QString &cell) { return blank(cell) || readNumber(cell).has_value(); }

namespace {
// The cells of a line the pricing reads as numbers.
constexpr int kNumbers[] = {Qty,          Price,         LabourFactor, SupplyRate, AccessoryRate, MountingRate,
                            PaintingUnit, CeilingFactor, CompRate,     SubmRate,   BaseComp,      BaseSubm};
} // namespace

int unreadableCell(const QStringList &cells) {
    static const QString none;
    auto at = [&](int c) -> const QString & { return c < cells.size() ? cells.at(c) : none; };
    if (!codeReadable(at(C))) return C;
    // A number of 1e15 or more is beyond the 15 digits of a cell; products of
    // such numbers overflow into cells that no longer read as numbers.
    for (const int c : kNumbers) {
        const QString &cell = at(c);
        if (blank(cell)) continue;
        const std::optional<double> v = readNumber(cell);
        if (!v || !withinBounds(*v)) return c;
    }
    const QString &row = at(ItemRow);
    if (!blank(row) && !isWhole(row)) return ItemRow;
    return -1;
}

int unreadableCell(const QStringList &cells, quint64 decimals, quint64 wholes) {
    // A plain decimal has at most 9 digits before its point: it reads as a
    // number below 1e15; a plain whole number reads as a code and a row.
    static constexpr quint64 kDecimals = [] {
        quint64 m = 0;
        for (const int c : kNumbers) m |= quint64(1) << c;
        return m;
    }();
    static constexpr quint64 kWholes = quint64(1) << C | quint64(1) << ItemRow;
    if ((decimals & kDecimals) == kDecimals && (wholes & kWholes) == kWholes) return -1;
    return unreadableCell(cells);
}

int unreadableCell(const QStringList &cells, const est::LineNumbers &numbers) {
    static const QString none;
    auto at = [&](int c) -> const QString & { return c < cells.size() ? cells.at(c) : none; };
    if (!codeReadable(at(C))) return C;
    for (const int c : kNumbers) {
        const est::CellNumber n = numbers.of(c);
        if (n.state == est::CellNumber::Unreadable || (n.state == est::CellNumber::Number && !withinBounds(n.value)))
            return c;
    }
    const QString &row = at(ItemRow);
    if (!blank(row) && !isWhole(row)) return ItemRow;
    return -1;
}


bool tooShortToExceedBounds(const QString &cell) {
    if (cell.size() > 15) return false;
    for (const QChar ch : cell) {
        const char16_t c = ch.unicode();
        if ((c < u'0' || c > u'9') && c != u'.' && c != u',' && c != u'-' && c != u'+' && c != u' ') return false;
    }
    return true;
}

int cellBeyondBounds(const QStringList &cells) {
    const qsizetype n = std::min<qsizetype>(cells.size(), ColumnCount);
    for (const int c : kNumbers) {
        if (c >= n || tooShortToExceedBounds(cells.at(c))) continue; // blank too
        const std::optional<double> v = readNumber(cells.at(c));
        if (v && !withinBounds(*v)) return c;
    }
    for (int c = CorrQty; c <= Consumables && c < n; ++c) {
        if (blank(cells.at(c))) continue;
        const std::optional<double> v = readNumber(cells.at(c));
        if (!v || !withinBounds(*v)) return c;
    }
    return -1;
}

int cellBeyondBounds(const QStringList &cells, const est::LineNumbers &numbers) {
    for (const int c : kNumbers) {
        const est::CellNumber n = numbers.of(c);
        if (n.state == est::CellNumber::Number && !withinBounds(n.value)) return c;
    }
    for (int c = CorrQty; c <= Consumables; ++c) {
        const est::CellNumber n = numbers.of(c);
        if (n.state == est::CellNumber::Unreadable || (n.state == est::CellNumber::Number && !withinBounds(n.value)))
            return c;
    }
    return -1;
}

int pricedBeyondBounds(QStringList &cells, const Settings &s, Step &step, const ItemRows &items, NumberTexts *texts,
                       est::LineNumbers *numbers, bool *settles, Priced *priced) {
    try {
        priceLine(cells, s, step, items, settles, priced, texts, numbers);
    } catch (const txt::ConvertError &) {
        if (settles) *settles = false;
    }
    return numbers ? cellBeyondBounds(cells, *numbers) : cellBeyondBounds(cells);
}

QString beyondBoundsText(const QString &where, const QString &what) {
    return QStringLiteral("%1の%2が15桁を超えます。\n金額は15桁までです。数量・単価・率を確かめてください。")
        .arg(where, what);
}

QString lineBeyondBoundsMessage(const QStringList &cells, int row, int col) {
    static const QStringList titles = line::headers();
    const QString name = cells.value(Name).trimmed();
    const QString where = name.isEmpty() ? QStringLiteral("明細 %1行目").arg(row)
                                         : QStringLiteral("明細 %1行目「%2」").arg(row).arg(name);
    return beyondBoundsText(where, titles.value(col));
}

bool priceLine(QStringList &cells, const Settings &s, Step &step, const ItemRows &items, bool *settles, Priced *priced,
               NumberTexts *texts, est::LineNumbers *figures) {
    while (cells.size() < ColumnCount) cells.append(QString());
    if (settles) *settles = true;
    Writer w{cells, texts, figures};
    const bool removal = equalText(w.at(Kind), kRemoval);
    const bool reinstall = equalText(w.at(Kind), kRemoveReinstall);
    const bool normal = equalText(w.at(Kind), kNormal);

    // 1. quantity and supply rate, 2. corrected quantity
    Priced b;
    double S;
    const double QC = b.QC = correctedQuantity(w, S, s);
    w.num(CorrQty, QC);
    // 3. unit price; removals count no material
    double P = w.numberOr(Price, 0);
    if (removal || reinstall) P = 0;
    // 4. row of the work item
    const int R = itemRow(w.at(ItemRow), items);
    // 5. labour factor, 6. labour
    b.F = labourFactor(w);
    w.num(Labour, labour(b, s));

    // 7. compression and submission rates
    double CR = 0, SR = 0;
    if (!isCopper(w.at(C)) || s.manualCopper) {
        w.fillBlank(CompRate, k100, kFigure100);
        w.fillBlank(SubmRate, k100, kFigure100);
        CR = w.number(CompRate);
        SR = w.number(SubmRate);
    } else {
        // Copper-priced cable: the base rates are fixed at the first pass, the
        // shown rates always follow them and the copper-base factor.
        w.fillBlank(CompRate, k100, kFigure100);
        if (w.blankCell(BaseComp)) {
            const QString typed = w.at(CompRate);
            const est::CellNumber f = w.figure(CompRate);
            w.text(BaseComp, typed, &f);
        }
        CR = txt::roundHalfEven(w.number(BaseComp) * s.Curitu);
        w.num(CompRate, CR);
        w.fillBlank(SubmRate, k100, kFigure100);
        if (w.blankCell(BaseSubm)) {
            const QString typed = w.at(SubmRate);
            const est::CellNumber f = w.figure(SubmRate);
            w.text(BaseSubm, typed, &f);
        }
        SR = txt::roundHalfEven(w.number(BaseSubm) * s.Curitu);
        w.num(SubmRate, SR);
        w.text(CopperFactor, s.curituText);
    }

    // 8. consumables base: the three truncated unit amounts
    double B = 0;
    // 9. accessories
    w.fillBlank(AccessoryRate, k0, kFigure0);
    const double A = w.number(AccessoryRate);
    const double uA = txt::truncate(P * (A / 100) * (SR / 100));
    B = B + uA;
    double amount = uA * QC;
    if (amount > 0 && amount < 20) amount = 20;
    w.num(Accessory, amount);
    // 10. mounting materials
    w.fillBlank(MountingRate, k0, kFigure0);
    const double M = w.number(MountingRate);
    const double uM = txt::truncate(P * (M / 100) * (SR / 100));
    B = B + uM;
    amount = uM * QC;
    if (amount > 0 && amount < 200) amount = 200;
    w.num(Mounting, amount);
    // 11. painting. The line carries its painting cost before any rate: the
    // sheet's painting row applies the work item's compression and submission
    // rates to the item's sum once. The item's submission rate gets its
    // default here.
    w.fillBlank(PaintingUnit, k0, kFigure0);
    const double T = w.number(PaintingUnit);
    if (R != 0) {
        QStringList &item = (*items.rows)[R];
        if (item.size() > WorkItem::PaintSubmit && blank(item.at(WorkItem::PaintSubmit))) {
            item[WorkItem::PaintSubmit] = k100;
            if (items.numbers && size_t(R) < items.numbers->size())
                (*items.numbers)[size_t(R)].setColumn(WorkItem::PaintSubmit, kFigure100);
            w.changed = true;
        }
    }
    w.num(Painting, txt::roundHalfEven(QC * T));
    // 12. ceiling openings
    if (w.blankCell(CeilingFactor) || equalText(w.at(CeilingFactor), k0))
        w.text(CeilingFactor, k0, &kFigure0);
    b.Cf = w.number(CeilingFactor);
    w.num(Ceiling, ceiling(b, s));
    // 13. estimated amount
    double E = txt::roundHalfEven(QC * P);
    B = B + txt::truncate(P * (SR / 100));
    // A line of another kind gets "0" once its material amount is dropped;
    // the amount in between is seen only when reading the category code for
    // the consumables fails.
    if (normal || !codeReadable(w.at(C))) w.num(Estimated, E);
    // 14. consumables of B materials (conduit, cable)
    const int code = codeOf(w.at(C));
    if (isCopper(w.at(C))) b.reads |= ReadsCopper;
    if (isBMaterial(code)) b.reads |= ReadsConsumablesRate;
    if (isAMaterial(code)) b.reads |= ReadsStep;
    if (priced) *priced = b;
    if (isBMaterial(code)) w.num(Consumables, txt::truncate(B * (s.zatuzaihi / 100) * (S / 100)) * QC);
    // 15. only a normal item has a material amount; the costs above stay
    if (!normal) {
        E = 0;
        P = 0;
        w.text(Estimated, k0, &kFigure0);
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
        SU = money::toChosenStep(SU, D);
        w.num(SubmUnitPrice, SU);
        w.num(Submitted, w.number(CorrQty) * SU);
        // The submission rate read above is replaced: a further pricing reads
        // the new one.
        if (w.num(SubmRate, SU / P * 100) && settles) *settles = false;
    }
    return w.finish();
}

bool pricedColumn(int col) {
    static constexpr quint64 kPriced = [] {
        quint64 m = quint64(1) << C | quint64(1) << Qty | quint64(1) << Price | quint64(1) << Kind;
        for (int c = LabourFactor; c <= Consumables; ++c) m |= quint64(1) << c;
        for (int c = BaseComp; c <= ItemRow; ++c) m |= quint64(1) << c;
        return m;
    }();
    return col >= 0 && col < 64 && (kPriced >> col & 1);
}

namespace {

// A labour cell holds the text of its amount under the settings the line was
// priced with: the same amount has the same text.
bool sameAmount(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

void priceLabour(QStringList &cells, const Priced &priced, const Settings &was, const Settings &s, NumberTexts *texts,
                 est::LineNumbers *figures) {
    const double l = labour(priced, s), c = ceiling(priced, s);
    est::CellNumber f;
    est::CellNumber *kept = figures ? &f : nullptr;
    if (!sameAmount(l, labour(priced, was)) && putNumber(cells, Labour, l, texts, kept) && figures)
        figures->setColumn(Labour, f);
    if (!sameAmount(c, ceiling(priced, was)) && putNumber(cells, Ceiling, c, texts, kept) && figures)
        figures->setColumn(Ceiling, f);
}

bool labourStays(const Priced &priced, const Settings &was, const Settings &s) {
    return sameAmount(labour(priced, s), labour(priced, was)) && sameAmount(ceiling(priced, s), ceiling(priced, was));
}

namespace {

// The groups' sequences of lines, one group after another in one array:
// each line with its price number, and for each place the next place of its
// group with another price.
class Runs {
public:
    explicit Runs(int groups) : start_(size_t(groups) + 1, 0) {}
    // First count the lines of each group, then lay out, then add them in order.
    void count(int g) { ++start_[size_t(g) + 1]; }
    void layout() {
        for (size_t g = 1; g < start_.size(); ++g) start_[g] += start_[g - 1];
        fill_.assign(start_.begin(), start_.end() - 1);
        line_.resize(size_t(start_.back()));
        price_.resize(line_.size());
    }
    // Adds line l of price p to group g; returns its place in the group.
    int add(int g, int l, int p) {
        const int at = fill_[size_t(g)]++;
        line_[size_t(at)] = l;
        price_[size_t(at)] = p;
        return at - start_[size_t(g)];
    }
    // The number of lines added to group g so far.
    int added(int g) const { return fill_[size_t(g)] - start_[size_t(g)]; }
    void link() {
        next_.resize(line_.size());
        for (size_t g = 0; g + 1 < start_.size(); ++g) {
            const int b = start_[g], m = start_[g + 1];
            if (b == m) continue;
            next_[size_t(m - 1)] = m;
            for (int q = m - 2; q >= b; --q)
                next_[size_t(q)] = price_[size_t(q + 1)] != price_[size_t(q)] ? q + 1 : next_[size_t(q + 1)];
        }
    }
    // Calls out(line) for each line of group g from place q on whose price is not p.
    template <class Out>
    void others(int g, int q, int p, Out out) const {
        const int m = start_[size_t(g) + 1];
        q += start_[size_t(g)];
        while (q < m) {
            if (price_[size_t(q)] == p) {
                q = next_[size_t(q)];
                continue;
            }
            out(line_[size_t(q)]);
            ++q;
        }
    }

private:
    std::vector<int> start_, fill_; // group -> its first place; the next place to fill
    std::vector<int> line_, price_, next_;
};

// Numbers distinct values in the order they first appear. A value is given by
// its hash and a test of equality with the line that first had it. The table
// grows with the distinct hashes, mostly far fewer than the lines.
class Numbering {
public:
    explicit Numbering(size_t expected) {
        first_.reserve(expected);
        next_.reserve(expected);
        grow(256);
    }
    template <class Same>
    int number(quint64 hash, int line, Same same) {
        const int id = int(first_.size());
        const size_t mask = slots_.size() - 1;
        size_t i = slotOf(hash);
        for (; slots_[i].last >= 0; i = (i + 1) & mask) {
            if (slots_[i].hash != hash) continue;
            for (int k = slots_[i].last; k >= 0; k = next_[size_t(k)])
                if (same(first_[size_t(k)])) return k;
            next_.push_back(slots_[i].last); // another value of the same hash
            slots_[i].last = id;
            first_.push_back(line);
            return id;
        }
        slots_[i] = {hash, id};
        next_.push_back(-1);
        first_.push_back(line);
        if (2 * ++used_ > slots_.size()) grow(2 * slots_.size());
        return id;
    }

private:
    struct Slot {
        quint64 hash = 0;
        int last = -1; // the last value of that hash
    };
    size_t slotOf(quint64 hash) const { return size_t((hash * 0x9E3779B97F4A7C15ull) >> shift_); }
    void grow(size_t size) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(size, Slot{});
        shift_ = 64 - std::countr_zero(size);
        for (const Slot &o : old) {
            if (o.last < 0) continue;
            size_t i = slotOf(o.hash);
            while (slots_[i].last >= 0) i = (i + 1) & (size - 1);
            slots_[i] = o;
        }
    }
    std::vector<Slot> slots_; // open addressing
    size_t used_ = 0;
    int shift_ = 0;
    std::vector<int> first_, next_; // value -> its first line, the value before of the same hash
};

// FNV-1a of a cell, "" for an empty one.
quint64 cellHash(const QString &s) {
    quint64 h = 0xcbf29ce484222325ull;
    if (!blank(s))
        for (QChar u : s) h = (h ^ u.unicode()) * 0x100000001b3ull;
    return h;
}

bool sameCell(const QString &a, const QString &b) { return equalText(a, b) || (blank(a) && blank(b)); }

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
    auto lump = [&](int a) { return equalText(lines[size_t(a)].at(line::Unit), line::kLumpSum); };

    const size_t count = static_cast<size_t>(n);
    Numbering groupOf(count), priceOf(count);
    // place: in the group's lines; pricedAfter: the first place among the
    // group's lines that are not lump sums after the line
    std::vector<int> group(count, -1), price(count), place(count), pricedAfter(count);
    std::vector<char> lumpSum(count);
    int groups = 0;
    for (int k = 0; k < n; ++k) {
        if (exempt(k)) continue;
        const QStringList &l = lines[size_t(k)];
        const int g = groupOf.number(line::materialKeyHash(l), k,
                                     [&](int first) { return line::sameMaterialKey(lines[size_t(first)], l); });
        groups = std::max(groups, g + 1);
        const QString &p = l.at(line::Price);
        price[size_t(k)] = priceOf.number(cellHash(p), k,
                                          [&](int first) { return sameCell(lines[size_t(first)].at(line::Price), p); });
        group[size_t(k)] = g;
        lumpSum[size_t(k)] = lump(k);
    }
    Runs all(groups), priced(groups); // every line; the lines that are not lump sums
    for (int k = 0; k < n; ++k) {
        if (group[size_t(k)] < 0) continue;
        all.count(group[size_t(k)]);
        if (!lumpSum[size_t(k)]) priced.count(group[size_t(k)]);
    }
    all.layout();
    priced.layout();
    for (int k = 0; k < n; ++k) {
        const int g = group[size_t(k)];
        if (g < 0) continue;
        place[size_t(k)] = all.add(g, k, price[size_t(k)]);
        pricedAfter[size_t(k)] = priced.added(g);
        if (!lumpSum[size_t(k)]) priced.add(g, k, price[size_t(k)]);
    }
    all.link();
    priced.link();

    std::vector<PriceConflict> out;
    for (int a = 0; a < n; ++a) {
        const int g = group[size_t(a)];
        if (g < 0) continue;
        auto conflict = [&](int b) { out.push_back({a + 1, b + 1}); };
        // A lump sum meets only the lines that are not.
        if (lumpSum[size_t(a)]) priced.others(g, pricedAfter[size_t(a)], price[size_t(a)], conflict);
        else all.others(g, place[size_t(a)] + 1, price[size_t(a)], conflict);
    }
    return out;
}

} // namespace pricing
