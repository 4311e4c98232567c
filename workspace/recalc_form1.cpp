// The recalculation of every estimate line (Button75), the single-cell write
// with repricing (Button51) and the duplicate-price check (Button112).

#include "app/forms.h"
#include "catalog/estimate_line.h"
#include "platform/text.h"
#include "sheet/rows.h"
#include "workspace/pricing.h"
#include "workspace/workitems.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace recalc {

// What a pass reads from outside the lines. Two passes with equal inputs
// price an unchanged line identically.
struct Inputs {
    int st1count = 0;
    int treeCount = 0;
    pricing::Settings settings;
    QString step;
    QStringList paintRates; // StringGrid7's painting submission rates, every row

    bool operator==(const Inputs &o) const {
        return st1count == o.st1count && treeCount == o.treeCount && settings.roumutanka == o.settings.roumutanka &&
               settings.zatuzaihi == o.settings.zatuzaihi && settings.Curitu == o.settings.Curitu &&
               settings.curituText == o.settings.curituText &&
               settings.fractionalQuantity == o.settings.fractionalQuantity &&
               settings.manualCopper == o.settings.manualCopper && step == o.step && paintRates == o.paintRates;
    }
};

} // namespace recalc

// Lines known to stand at the result of a pass, kept by the main window: a
// copy of each line that the last pass priced without changing it, found by
// the line's storage. A line still sharing its storage with such a copy has
// not been written since (any write detaches it), wherever it has moved, and
// under the same inputs a further pricing would change nothing either.
struct TForm1::RecalcCache {
    bool valid = false;
    recalc::Inputs inputs;
    std::unordered_map<const QString *, QStringList> settled;
};

namespace {

using recalc::Inputs;

Inputs currentInputs(TForm1 &f) {
    Inputs in;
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
    for (const QStringList &row : items) in.paintRates.append(row.value(WorkItem::PaintSubmit));
    return in;
}

// One pass over lines 1..st1count. The lines known to stand priced under the
// same inputs are skipped; the result is the same as pricing all.
void pricingPass(TForm1 &f) {
    const Inputs before = currentInputs(f);
    std::vector<QStringList> &rows = f.StringGrid1->rows();
    const int last = std::min<int>(f.st1count, int(rows.size()) - 1);
    if (last < 1) return;

    if (!f.recalcCache) f.recalcCache = std::make_shared<TForm1::RecalcCache>();
    TForm1::RecalcCache &cache = *f.recalcCache;
    const bool skip = cache.valid && cache.inputs == before;
    // Let go of the copies that cannot be used, so that the pricing writes
    // into the lines in place rather than into fresh copies of them.
    if (!skip) cache.settled.clear();
    cache.valid = false;
    std::unordered_map<const QString *, QStringList> settled;
    settled.reserve(size_t(last));

    pricing::Step step(before.step);
    pricing::ItemRows items{&f.StringGrid7->rows(), f.tree_count};

    auto finish = [&] {
        if (step.rewritten()) f.ComboBox42->setText(step.text());
        f.StringGrid1->cellsChanged();
        f.StringGrid7->cellsChanged();
    };
    try {
        for (int r = 1; r <= last; ++r) {
            sheet::prefetchAhead(rows, r, last);
            QStringList &row = rows[size_t(r)];
            if (row.isEmpty()) {
                pricing::priceLine(row, before.settings, step, items);
                continue;
            }
            if (settled.count(row.constData())) continue; // a second line sharing the storage of a settled one
            if (auto it = cache.settled.find(row.constData()); it != cache.settled.end()) {
                if (it->second.size() == row.size()) {
                    settled.insert(cache.settled.extract(it));
                    continue;
                }
                cache.settled.erase(it);
            }
            if (!pricing::priceLine(row, before.settings, step, items)) settled.emplace(row.constData(), row);
        }
    } catch (...) {
        finish();
        throw;
    }
    cache.settled = std::move(settled);
    finish();
    cache.inputs = currentInputs(f);
    cache.valid = true;
}

} // namespace

// A line that shares its storage with the copy taken when it was last priced,
// under the same inputs, and that pricing changed nothing, would come out the
// same again: it is skipped.
void TForm1::Button75Click() { pricingPass(*this); }

void TForm1::Button51Click() {
    bool rowOk = false, colOk = false;
    const int r = rafu1.toInt(&rowOk);
    const int c = rafu2.toInt(&colOk);
    // Only a line row takes the value; the header row never does.
    if (rowOk && colOk && r >= 1) StringGrid1->setCell(c, r, Form3->Edit1->text());
    pricingPass(*this);
}

namespace {

std::vector<QStringList> lineSnapshot(TForm1 &f) {
    std::vector<QStringList> lines;
    const int last = std::min(f.st1count, f.StringGrid1->rowCount() - 1);
    for (int r = 1; r <= last; ++r) {
        QStringList cells = f.StringGrid1->rowCells(r);
        while (cells.size() < line::ColumnCount) cells.append(QString());
        lines.push_back(cells);
    }
    return lines;
}

} // namespace

void TForm1::Button112Click() {
    if (pricing::priceConflicts(lineSnapshot(*this)).empty()) return;
    // Show the whole view once, in code order, and report the rows as it
    // shows them; the next "全体表示" keeps code order.
    Button12->setCaption(QStringLiteral("コード順"));
    Button12->click();
    Button12->setCaption(QStringLiteral("コード順"));

    const std::vector<QStringList> lines = lineSnapshot(*this);
    for (const pricing::PriceConflict &c : pricing::priceConflicts(lines)) {
        const QStringList &lj = lines[size_t(c.j - 1)];
        const QString text = QStringLiteral("※同名の材料で単価違いがありました。※修正はしますが確認はお願いします。") +
                             QString::number(c.i) + QStringLiteral("行目と") + QString::number(c.j) +
                             QStringLiteral("行目の  ") + lj.at(line::Name) + u' ' + lj.at(line::Spec1);
        ui::svc().messageDlg(text, ui::DlgType::Warning, {ui::mbYes});
        Button112->tag = c.i;
    }
}
