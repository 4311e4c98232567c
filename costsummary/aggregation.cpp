#include "costsummary/aggregation.h"

#include "model/line.h"
#include "platform/numbers.h"
#include "platform/rounding.h"

#include <array>

namespace cost {

namespace {

QStringList parts(std::initializer_list<const char *> l) {
    QStringList out;
    for (const char *s : l) out << QString::fromLatin1(s);
    return out;
}

// "01".."12" and the like.
QStringList twoDigits(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QString::asprintf("%02d", i);
    return out;
}

CostRowRule left(const char *code, int row, int mounting) {
    CostRowRule r;
    r.code = QString::fromLatin1(code);
    r.block = Block::Left;
    r.row = row;
    r.mountingRow = mounting;
    return r;
}

CostRowRule right(const char *code, int row, int mounting = 0, int accessory = 0) {
    CostRowRule r;
    r.code = QString::fromLatin1(code);
    r.block = Block::Right;
    r.row = row;
    r.mountingRow = mounting;
    r.accessoryRow = accessory;
    return r;
}

CostRowRule withSecond(CostRowRule r, QStringList second) {
    r.second = std::move(second);
    return r;
}

std::vector<CostRowRule> makeRules() {
    std::vector<CostRowRule> t;
    // Left block: devices and equipment.
    t.push_back(left("101", 7, 6));
    t.push_back(left("102", 8, 6));
    t.push_back(left("103", 9, 6));
    t.push_back(left("104", 11, 6));
    t.push_back(left("105", 13, 6));
    t.push_back(left("106", 15, 6));
    t.push_back(left("107", 30, 7)); // any other second part
    for (int i = 1; i <= 12; ++i)    // lighting fixtures A..L
        t.push_back(withSecond(left("107", 17 + i, 0), twoDigits(i, i)));
    t.push_back(left("108", 10, 6));
    t.push_back(left("109", 14, 7));
    t.push_back(left("110", 16, 7));
    t.push_back(left("111", 6, 7));
    t.push_back(left("112", 17, 6));
    for (const char *c : {"113", "114", "115", "116", "117", "118", "119"}) t.push_back(left(c, 30, 6));
    t.push_back(withSecond(left("120", 32, 56), parts({"01"})));
    t.push_back(withSecond(left("120", 33, 56), parts({"02"})));
    t.push_back(left("121", 37, 56));
    t.push_back(left("122", 36, 56));
    t.push_back(left("123", 38, 56));
    t.push_back(withSecond(left("124", 40, 56), parts({"01"})));
    t.push_back(withSecond(left("124", 41, 56), parts({"02"})));
    t.push_back(left("125", 34, 56));
    t.push_back(left("126", 42, 56));
    t.push_back(left("127", 35, 56));
    t.push_back(left("128", 43, 56));
    t.push_back(left("129", 44, 56));
    t.push_back(left("130", 45, 56));

    // Right block: materials.
    t.push_back(withSecond(right("140", 10, 12, 11), parts({"01", "02", "03", "07", "08"})));
    t.push_back(withSecond(right("140", 13, 15, 14), parts({"04", "05", "06"})));
    t.push_back(withSecond(right("140", 30, 32, 31), parts({"10"})));
    {
        CostRowRule r = withSecond(right("140", 31, 32, 31), parts({"10"}));
        r.third = parts({"02", "03"});
        t.push_back(r);
    }
    t.push_back(right("141", 11));
    t.push_back(right("142", 18));
    t.push_back(right("143", 21));
    t.push_back(right("144", 24));
    t.push_back(right("145", 20));
    t.push_back(right("146", 43)); // general entry
    t.push_back(withSecond(right("146", 38, 0, 39), parts({"01"})));
    t.push_back(withSecond(right("146", 40, 42, 41), parts({"02"})));
    t.push_back(withSecond(right("146", 43, 45, 44), parts({"03", "04", "05", "06"})));
    t.push_back(withSecond(right("146", 46, 48, 47), parts({"07"})));
    t.push_back(withSecond(right("146", 49, 51, 50), twoDigits(8, 15)));
    t.push_back(right("147", 52));
    t.push_back(right("148", 9));
    t.push_back(withSecond(right("148", 8), parts({"02"})));
    t.push_back(right("149", 34)); // general entry
    t.push_back(withSecond(right("149", 35), parts({"01"})));
    t.push_back(withSecond(right("149", 36), parts({"02"})));
    t.push_back(withSecond(right("149", 55), parts({"04"})));
    t.push_back(withSecond(right("149", 33), parts({"06"})));
    t.push_back(withSecond(right("149", 37), parts({"08"})));
    t.push_back(right("150", 53));
    for (const char *c : {"151", "152", "153", "154", "155"}) t.push_back(right(c, 10));
    for (const char *c : {"156", "157", "158"}) t.push_back(right(c, 55));
    t.push_back(right("159", 57));

    // Expense block: labour and expenses. A code 301 line that no fixed
    // entry takes goes to the next other-expense row.
    {
        CostRowRule r;
        r.code = QStringLiteral("301");
        r.block = Block::Expense;
        r.row = 0;
        t.push_back(r);
        // Fourth part "01".."12" with third part "01": the fixed rows.
        const int fixedRows[12] = {13, 16, 17, 10, 11, 14, 21, 18, 19, 20, 33, 6};
        for (int i = 0; i < 12; ++i) {
            CostRowRule f = r;
            f.third = parts({"01"});
            f.fourth = twoDigits(i + 1, i + 1);
            f.row = fixedRows[i];
            f.nameInV = true;
            t.push_back(f);
        }
    }
    {
        CostRowRule r;
        r.code = QStringLiteral("302");
        r.block = Block::Expense;
        r.row = 12;
        t.push_back(r);
    }
    return t;
}

bool holds(const QStringList &allowed, const QString &part) { return allowed.isEmpty() || allowed.contains(part); }

// The number of a category code of three ASCII digits, -1 for any other text:
// every code of the table has three digits, so no other text meets a rule.
int codeNumber(const QString &c) {
    if (c.size() != 3) return -1;
    int n = 0;
    for (QChar ch : c) {
        if (ch < u'0' || ch > u'9') return -1;
        n = n * 10 + (ch.unicode() - u'0');
    }
    return n;
}

// The rules of each code number in table order: a line meets only the rules
// of its own code, so testing these alone gives the route of the whole table.
const std::vector<std::vector<const CostRowRule *>> &rulesByCode() {
    static const std::vector<std::vector<const CostRowRule *>> byCode = [] {
        std::vector<std::vector<const CostRowRule *>> t(1000);
        for (const CostRowRule &rule : costRowRules()) {
            const int n = codeNumber(rule.code);
            Q_ASSERT(n >= 0);
            if (n >= 0) t[size_t(n)].push_back(&rule);
        }
        return t;
    }();
    return byCode;
}

// An amount of the line as txt::cellReal reads its text (blank: 0; no number
// throws txt::ConvertError): the number the document keeps, where it keeps one.
double amount(const CostLine &l, int col, const QString &text) {
    if (l.numbers) return est::cellNumberOr(l.numbers->of(col), text, 0);
    return txt::cellReal(text);
}

bool hasAmount(const CostLine &l) {
    const std::pair<int, const QString *> amounts[] = {
        {line::Labour, &l.labour},         {line::Accessory, &l.accessory},   {line::Mounting, &l.mounting},
        {line::Painting, &l.painting},     {line::Ceiling, &l.ceiling},       {line::Estimated, &l.estimated},
        {line::Compressed, &l.compressed}, {line::Submitted, &l.submitted},   {line::Consumables, &l.consumables}};
    for (const auto &[col, text] : amounts)
        if (amount(l, col, *text) != 0) return true;
    return false;
}

// The cells that the sums write: the target columns of the three blocks and
// the item labels of column V, rows 0..59.
enum Col { C, E, G, N, P, R, V, W, AA, AD, kCols };
constexpr int kRows = 60;
const char *const kColNames[kCols] = {"C", "E", "G", "N", "P", "R", "V", "W", "AA", "AD"};

// The running sums by cell, kept in fixed arrays while the lines are added
// and written into the figures once at the end, in the order in which each
// cell was first written. A cell that the figures held before is read from
// them when the sums first need it.
class Sums {
public:
    explicit Sums(Figures &fig) : fig_(fig) {}

    // Reads the cell back, adds a line's figure, rounds to whole yen (halves to even).
    qint64 added(Col c, int row, double figure) { return txt::roundHalfEvenInt(number(c, row) + figure); }
    void setInt(Col c, int row, qint64 v) {
        Slot &s = touch(c, row);
        s.i = v;
        s.num = double(v);
        s.loaded = s.valued = true;
    }
    // Adds into a cell; writes when `always` or when the sum is not 0.
    void accumulate(Col c, int row, double figure, bool always) {
        const qint64 sum = added(c, row, figure);
        if (always || sum != 0) setInt(c, row, sum);
    }
    void shrink(Col c, int row) { touch(c, row).shrink = true; }
    void setLabel(int row, const QString &t) {
        touch(V, row);
        labels_[size_t(row)] = t;
    }
    // Appends "+" and a name to a label written before.
    void appendLabel(int row, const QString &name) {
        touch(V, row);
        labels_[size_t(row)] += QLatin1Char('+');
        labels_[size_t(row)] += name;
    }

    void writeOut() {
        for (const auto &cell : order_) {
            const Slot &s = slots_[cell.first][size_t(cell.second)];
            const QString a = addr(kColNames[cell.first], cell.second);
            Fig &f = fig_.at(a);
            if (s.shrink) f.shrink = true;
            if (cell.first == V) fig_.setText(a, labels_[size_t(cell.second)]);
            else if (s.valued) fig_.setInt(a, s.i);
        }
    }

private:
    struct Slot {
        double num = 0; // the value read back
        qint64 i = 0;   // the sum written
        bool loaded = false, touched = false, valued = false, shrink = false;
    };
    Figures &fig_;
    Slot slots_[kCols][kRows];
    QString labels_[kRows];
    std::vector<std::pair<Col, int>> order_;

    double number(Col c, int row) {
        Slot &s = slots_[c][size_t(row)];
        if (!s.loaded) {
            s.num = fig_.number(addr(kColNames[c], row));
            s.loaded = true;
        }
        return s.num;
    }
    Slot &touch(Col c, int row) {
        Q_ASSERT(row >= 0 && row < kRows);
        Slot &s = slots_[c][size_t(row)];
        if (!s.touched) firstWrite(s, c, row);
        return s;
    }
    Q_NEVER_INLINE void firstWrite(Slot &s, Col c, int row) {
        s.touched = true;
        order_.emplace_back(c, row);
    }
};

} // namespace

const std::vector<CostRowRule> &costRowRules() {
    static const std::vector<CostRowRule> rules = makeRules();
    return rules;
}

Route route(const QString &c, const QString &o, const QString &d, const QString &e) {
    Route r;
    const int code = codeNumber(c);
    if (code < 0) return r;
    for (const CostRowRule *rule : rulesByCode()[size_t(code)]) {
        if (!holds(rule->second, o) || !holds(rule->third, d) || !holds(rule->fourth, e)) continue;
        r.matched = true;
        r.block = rule->block;
        r.row = rule->row;
        r.nameInV = rule->nameInV;
        if (rule->mountingRow) r.mountingRow = rule->mountingRow;
        if (rule->accessoryRow) r.accessoryRow = rule->accessoryRow;
    }
    return r;
}

QStringList targetCells(Block b, int row) {
    switch (b) {
    case Block::Left: return {addr("C", row), addr("E", row), addr("G", row)};
    case Block::Right: return {addr("N", row), addr("P", row), addr("R", row)};
    case Block::Expense: break;
    }
    return {addr("W", row), addr("AA", row), addr("AD", row)};
}

namespace {

// The three target columns of a block.
std::array<Col, 3> targetCols(Block b) {
    switch (b) {
    case Block::Left: return {C, E, G};
    case Block::Right: return {N, P, R};
    case Block::Expense: break;
    }
    return {W, AA, AD};
}

void addLines(const std::vector<CostLine> &lines, Sums &sums, AggregateResult &res,
              const std::function<void()> &step) {
    auto advance = [&] {
        if (step) step();
    };
    for (const CostLine &l : lines) {
        advance();
        Route r = route(l.c, l.o, l.d, l.e);
        if (r.block == Block::Expense && r.row == 0) {
            // Other expenses: rows 22..26 one line each, then all into row 26
            // with the names joined by "+".
            if (res.nextOtherRow >= 27) {
                r.row = 26;
                sums.shrink(V, 26);
                sums.appendLabel(26, l.name);
            } else {
                r.row = res.nextOtherRow;
                sums.shrink(V, r.row);
                sums.setLabel(r.row, l.name);
            }
            ++res.nextOtherRow;
        } else if (r.nameInV) {
            sums.setLabel(r.row, l.name);
        }
        if (!r.matched && hasAmount(l) && !res.unmatchedCodes.contains(l.c)) res.unmatchedCodes << l.c;
        advance();

        const std::array<Col, 3> t = targetCols(r.block);
        sums.accumulate(t[0], r.row, amount(l, line::Estimated, l.estimated), true);
        sums.accumulate(t[1], r.row, amount(l, line::Submitted, l.submitted), true);
        sums.accumulate(t[2], r.row, amount(l, line::Compressed, l.compressed), true);

        // The accessory and mounting rows keep one total in N, P and R alike.
        const qint64 acc = sums.added(N, r.accessoryRow, amount(l, line::Accessory, l.accessory));
        if (acc != 0)
            for (Col c : {N, P, R}) sums.setInt(c, r.accessoryRow, acc);
        sums.accumulate(N, 58, amount(l, line::Consumables, l.consumables), false);
        sums.accumulate(W, 11, amount(l, line::Painting, l.painting), false);
        sums.accumulate(W, 14, amount(l, line::Ceiling, l.ceiling), false);
        advance();
        const qint64 mnt = sums.added(N, r.mountingRow, amount(l, line::Mounting, l.mounting));
        if (mnt != 0)
            for (Col c : {N, P, R}) sums.setInt(c, r.mountingRow, mnt);
        sums.shrink(W, 6);
        sums.accumulate(W, 6, amount(l, line::Labour, l.labour), true);
    }
}

} // namespace

AggregateResult aggregate(const std::vector<CostLine> &lines, Figures &fig, const std::function<void()> &step) {
    AggregateResult res;
    Sums sums(fig);
    try {
        addLines(lines, sums, res, step);
    } catch (...) {
        sums.writeOut(); // what was added before the failing line stays
        throw;
    }
    sums.writeOut();
    return res;
}

} // namespace cost
