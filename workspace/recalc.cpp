// The recalculation of every estimate line (Button75), the single-cell write
// with repricing (Button51) and the duplicate-price check (Button112).

#include "app/forms.h"
#include "catalog/estimate_line.h"
#include "platform/text.h"
#include "workspace/pricing.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

// What a pass reads from outside the lines. Two passes with equal inputs
// price an unchanged line identically.
struct Inputs {
    const void *grid = nullptr;
    int st1count = 0;
    int treeCount = 0;
    pricing::Settings settings;
    QString step;
    QStringList paintRates;   // StringGrid7 column 9, every row

    bool operator==(const Inputs &o) const
    {
        return grid == o.grid && st1count == o.st1count && treeCount == o.treeCount &&
               settings.roumutanka == o.settings.roumutanka && settings.zatuzaihi == o.settings.zatuzaihi &&
               settings.Curitu == o.settings.Curitu && settings.curituText == o.settings.curituText &&
               settings.fractionalQuantity == o.settings.fractionalQuantity &&
               settings.manualCopper == o.settings.manualCopper && step == o.step && paintRates == o.paintRates;
    }
};

// Lines known to stand at the result of a pass. A line is skipped by the
// single-cell repricing only when its row still shares its storage with the
// copy taken after it was last priced (any write to it detaches it) and that
// pricing changed nothing (so a further pass would change nothing either).
struct Settled {
    bool valid = false;
    Inputs inputs;
    std::vector<QStringList> copy;   // index = row
    std::vector<char> settled;
};
Settled settledLines;

bool sameStorage(const QStringList &a, const QStringList &b)
{
    return a.size() == b.size() && !a.isEmpty() && a.constData() == b.constData();
}


Inputs currentInputs(TForm1 &f)
{
    Inputs in;
    in.grid = f.StringGrid1;
    in.st1count = f.st1count;
    in.treeCount = f.tree_count;
    in.settings.roumutanka = f.roumutanka;
    in.settings.zatuzaihi = f.zatuzaihi;
    in.settings.Curitu = f.Curitu;
    in.settings.curituText = f.Label171->caption();
    in.settings.fractionalQuantity = f.CheckBox7->checked();
    in.settings.manualCopper = Form6 && Form6->CheckBox1->checked();
    in.step = f.ComboBox42->text();
    const auto &items = f.StringGrid7->rows();
    in.paintRates.reserve(qsizetype(items.size()));
    for (const QStringList &row : items)
        in.paintRates.append(row.value(9));
    return in;
}

// One pass over lines 1..st1count. `reuse`: skip the lines that are known to
// stand priced under the same inputs; the result is the same as pricing all.
void pricingPass(TForm1 &f, bool reuse)
{
    const Inputs before = currentInputs(f);
    std::vector<QStringList> &rows = f.StringGrid1->rows();
    const int last = std::min<int>(f.st1count, int(rows.size()) - 1);
    if (last < 1)
        return;

    Settled &cache = settledLines;
    const bool skip = reuse && cache.valid && cache.inputs == before;
    if (!skip) {
        cache.copy.assign(size_t(last) + 1, QStringList());
        cache.settled.assign(size_t(last) + 1, 0);
    }
    cache.valid = false;

    pricing::Step step(before.step);
    pricing::ItemRows items{&f.StringGrid7->rows(), f.tree_count};

    auto finish = [&] {
        if (step.rewritten())
            f.ComboBox42->setText(step.text());
        f.StringGrid1->cellsChanged();
        f.StringGrid7->cellsChanged();
    };
    try {
        for (int r = 1; r <= last; ++r) {
            QStringList &row = rows[size_t(r)];
            if (skip && cache.settled[size_t(r)] && sameStorage(row, cache.copy[size_t(r)]))
                continue;
            cache.settled[size_t(r)] = 0;
            const bool changed = pricing::priceLine(row, before.settings, step, items);
            cache.copy[size_t(r)] = row;
            cache.settled[size_t(r)] = !changed;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    cache.inputs = currentInputs(f);
    cache.valid = true;
}

} // namespace

void TForm1::Button75Click()
{
    pricingPass(*this, false);
}

void TForm1::Button51Click()
{
    bool rowOk = false, colOk = false;
    const int r = rafu1.toInt(&rowOk);
    const int c = rafu2.toInt(&colOk);
    // Only a line row takes the value; the header row never does.
    if (rowOk && colOk && r >= 1)
        StringGrid1->setCell(c, r, Form3->Edit1->text());
    pricingPass(*this, true);
}

namespace {

struct PriceConflict {
    int i, j;
};

// One sequence of a group: its lines in order, their price numbers, and
// for each place the next place with another price.
struct Run {
    std::vector<int> line, price, next;
    void add(int l, int p) { line.push_back(l); price.push_back(p); }
    void link()
    {
        const int m = int(line.size());
        next.assign(size_t(m), m);
        for (int q = m - 2; q >= 0; --q)
            next[size_t(q)] = price[size_t(q + 1)] != price[size_t(q)] ? q + 1 : next[size_t(q + 1)];
    }
    // Calls out(line) for each line from place q on whose price is not p.
    template <class Out> void others(int q, int p, Out out) const
    {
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

// Pairs i < j of the same material with different unit prices, in the order
// of a scan over all pairs. Lump-sum pairs (both "式") and labour and
// earthwork lines are exempt. The lines are grouped by material key, and a
// line meets the other prices of its group by skipping whole runs of its own
// price: the cost grows with the lines and the conflicts, not with the pairs.
std::vector<PriceConflict> priceConflicts(const std::vector<QStringList> &lines)
{
    const int n = int(lines.size());
    auto exempt = [&](int a) {
        const QString &c = lines[size_t(a)].at(line::C);
        return line::isLabour(c) || line::isEarthwork(c);
    };
    auto lump = [&](int a) { return lines[size_t(a)].at(line::Unit) == line::kLumpSum; };

    struct Group {
        Run all, priced;   // every line; the lines that are not lump sums
    };
    std::vector<Group> groups;
    QHash<QString, int> groupOf, priceOf;
    auto number = [](QHash<QString, int> &numbers, const QString &text) {
        auto it = numbers.constFind(text);
        if (it == numbers.cend())
            it = numbers.insert(text, int(numbers.size()));
        return *it;
    };
    // place: in the group's `all`; pricedAfter: the first place in `priced` after the line
    const size_t count = static_cast<size_t>(n);
    std::vector<int> group(count, -1), price(count), place(count), pricedAfter(count);
    for (int k = 0; k < n; ++k) {
        if (exempt(k))
            continue;
        const int g = number(groupOf, line::materialKey(lines[size_t(k)]));
        if (g == int(groups.size()))
            groups.emplace_back();
        price[size_t(k)] = number(priceOf, line::normalizedCell(lines[size_t(k)].at(line::Price)));
        Group &gr = groups[size_t(g)];
        group[size_t(k)] = g;
        place[size_t(k)] = int(gr.all.line.size());
        pricedAfter[size_t(k)] = int(gr.priced.line.size());
        gr.all.add(k, price[size_t(k)]);
        if (!lump(k))
            gr.priced.add(k, price[size_t(k)]);
    }
    for (Group &g : groups) {
        g.all.link();
        g.priced.link();
    }

    std::vector<PriceConflict> out;
    for (int a = 0; a < n; ++a) {
        if (group[size_t(a)] < 0)
            continue;
        const Group &g = groups[size_t(group[size_t(a)])];
        auto conflict = [&](int b) { out.push_back({a + 1, b + 1}); };
        // A lump sum meets only the lines that are not.
        if (lump(a))
            g.priced.others(pricedAfter[size_t(a)], price[size_t(a)], conflict);
        else
            g.all.others(place[size_t(a)] + 1, price[size_t(a)], conflict);
    }
    return out;
}

std::vector<QStringList> lineSnapshot(TForm1 &f)
{
    std::vector<QStringList> lines;
    const int last = std::min(f.st1count, f.StringGrid1->rowCount() - 1);
    for (int r = 1; r <= last; ++r) {
        QStringList cells = f.StringGrid1->rowCells(r);
        while (cells.size() < line::ColumnCount)
            cells.append(QString());
        lines.push_back(cells);
    }
    return lines;
}

} // namespace

void TForm1::Button112Click()
{
    if (priceConflicts(lineSnapshot(*this)).empty())
        return;
    // Show the whole view once, in code order, and report the rows as it
    // shows them; the next "全体表示" keeps code order.
    Button12->setCaption(QStringLiteral("コード順"));
    Button12->click();
    Button12->setCaption(QStringLiteral("コード順"));

    const std::vector<QStringList> lines = lineSnapshot(*this);
    for (const PriceConflict &c : priceConflicts(lines)) {
        const QStringList &lj = lines[size_t(c.j - 1)];
        const QString text = QStringLiteral("※同名の材料で単価違いがありました。※修正はしますが確認はお願いします。") +
                             QString::number(c.i) + QStringLiteral("行目と") + QString::number(c.j) +
                             QStringLiteral("行目の  ") + lj.at(line::Name) + u' ' + lj.at(line::Spec1);
        ui::svc().messageDlg(text, ui::DlgType::Warning, {ui::mbYes});
        Button112->tag = c.i;
    }
}
