#include "sheet/summary.h"

#include "model/line.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/workitems.h"
#include "model/money.h"

#include <QHash>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace sheet {

namespace {

const QString kOne = QStringLiteral("1");
const QString k0 = QStringLiteral("0");
// The same as cells whose numbers are known.
const Cell kOneCell = Cell::typed(kOne, 1);
const Cell k0Cell = Cell::typed(k0, 0);

double rhe(double v) { return txt::roundHalfEven(v); }
double pct(double a, double q) { return a * (q / 100.0); }
Cell num(double v) { return Cell::amount(v); }

QString itemCell(const model::Rows &items, int col, int row) { return workitems::cellAt(items, col, row); }

// The numbers of the lines' cells are read where they are met: most are
// plain digits, read inline (txt::plainDigits).

// txt::toReal of the trimmed text: "0", the commonest amount, without
// reading it, and no trimmed copy where there is nothing to trim.
double trimmedReal(const QString &s) {
    if (s.size() == 1 && s.front() == u'0') return 0;
    if (qint64 w; txt::plainDigits(s, w)) return double(w);
    if (!s.isEmpty() && !s.front().isSpace() && !s.back().isSpace()) return txt::toReal(s);
    return txt::toReal(s.trimmed());
}

// A cost cell of a line: empty counts 0.
double costCell(const QString &s) {
    if (qint64 w; txt::plainDigits(s, w)) return double(w);
    return cellValue(s);
}
// The number of a category code.
int codeNumber(const QString &s) {
    if (qint64 w; txt::plainDigits(s, w)) return int(w);
    return int(txt::toInt(s.trimmed()));
}

} // namespace

void writeSummaryRows(Rows &sheet, model::Rows &items, int treeCount, const est::ItemNumbers *numbers) {
    // A work item's cell with the number the document keeps for it.
    auto typed = [&](int col, int r, const QString &text) {
        if (!numbers || size_t(r) >= items.size()) return Cell(text);
        const est::CellNumber n = numbers[size_t(r)].of(col);
        return n.state == est::CellNumber::Number ? Cell::typed(text, n.value) : Cell(text);
    };
    for (int r = 1; r <= treeCount; ++r) {
        const QString level = itemCell(items, WorkItem::Level, r);
        if (isEmptyCell(level)) continue;
        const QString name = itemCell(items, WorkItem::Name, r);
        const Cell levelCell = typed(WorkItem::Level, r, level);
        const int lv = int(wholeOf(levelCell));
        RowWriter w(sheet, r);
        w.set(Link, name.left(1));
        w.set(C, levelCell);
        w.set(Name, QString(std::max(0, lv - 1), QLatin1Char(' ')) + name);
        w.set(ItemLink, name);
        if (r > 1) {
            const Cell &above = cellAt(sheet, C, r - 1);
            if (!isEmptyCell(above) && wholeOf(above) < lv) writeCell(sheet, ItemLink, r - 1, QString());
        }
        const bool noQuantity = isEmptyCell(itemCell(items, WorkItem::SheetQuantity, r));
        if (noQuantity) workitems::setCellAt(items, WorkItem::SheetQuantity, r, kOne);
        if (isEmptyCell(itemCell(items, WorkItem::SheetUnit, r)))
            workitems::setCellAt(items, WorkItem::SheetUnit, r, kLumpUnit);
        w.set(Qty, noQuantity ? kOneCell : typed(WorkItem::SheetQuantity, r, itemCell(items, WorkItem::SheetQuantity, r)));
        w.set(Unit, itemCell(items, WorkItem::SheetUnit, r));
    }
}

int summaryEndRow(int treeCount, int extraLinesInUse, bool socialRow, bool siteHidden, bool overheadHidden) {
    return treeCount + extraLinesInUse + (socialRow ? 1 : 0) + 8 - (siteHidden ? 1 : 0) - (overheadHidden ? 1 : 0);
}

double roundCostRow(double x) { return x > 0 ? rhe(money::toStep(x, money::kItemCostRows)) : x; }

namespace {

// The Spec1/Spec2 text of a line row: Spec1, a blank and Spec2 (no Spec2
// where it is " "), with the construction class in <> after it when classes
// are shown; its parts into `out`, their number returned.
int specParts(const QString &spec1, const QString &spec2, const QString &cls, bool classShown, QStringView out[6]) {
    static const QString blank = QStringLiteral(" "), open = QStringLiteral("<"), close = QStringLiteral(">");
    int n = 0;
    out[n++] = spec1;
    out[n++] = blank;
    if (classShown || spec2 != blank) out[n++] = spec2;
    if (classShown && !isEmptyCell(cls)) {
        out[n++] = open;
        out[n++] = cls;
        out[n++] = close;
    }
    return n;
}

// A hash of a text's characters, carried on from `h` (FNV-1a).
quint64 textHash(const QString &s, quint64 h) {
    for (const QChar c : s) h = (h ^ c.unicode()) * 0x100000001b3ull;
    return h;
}

// The Spec texts of the line rows, made in one piece. Kept by the texts they
// were made of, read as characters (lines of one material mostly share them,
// and the very same texts are known equal without reading them), so that
// their rows share one text.
class SpecTexts {
public:
    const QString &text(const QString &spec1, const QString &spec2, const QString &shownClass, bool classShown) {
        // A class not shown is no part of the text: lines of one material in
        // different classes share it.
        static const QString none;
        const QString &cls = classShown ? shownClass : none;
        // Each part's size goes in too: the parts "ab" "c" and "a" "bc" differ.
        quint64 h = classShown ? 1 : 2;
        for (const QString *part : {&spec1, &spec2, &cls})
            h = (textHash(*part, h) ^ quint64(part->size())) * 0x9E3779B97F4A7C15ull;
        Entry &e = entries_[size_t(h >> (64 - kBits))];
        if (e.used && e.hash == h && e.classShown == classShown && equalText(e.spec1, spec1) &&
            equalText(e.spec2, spec2) && equalText(e.cls, cls))
            return e.text;
        QStringView parts[6];
        const int n = specParts(spec1, spec2, cls, classShown, parts);
        qsizetype size = 0;
        for (int i = 0; i < n; ++i) size += parts[i].size();
        QString t;
        t.reserve(size);
        for (int i = 0; i < n; ++i) t.append(parts[i]);
        e = {h, spec1, spec2, cls, classShown, true, std::move(t)};
        return e.text;
    }

private:
    struct Entry {
        quint64 hash = 0;
        QString spec1, spec2, cls;
        bool classShown = false;
        bool used = false;
        QString text;
    };
    // An estimate has some thousand specifications: most of them stay.
    static constexpr int kBits = 11;
    std::vector<Entry> entries_ = std::vector<Entry>(size_t(1) << kBits);
};

struct Item {
    int q = 0;
    QString name;
    int heading = 0;
    double labour = 0, painting = 0, ceiling = 0, consumables = 0;
    double compTotal = 0, submTotal = 0;
    double compLines = 0, submLines = 0;
    int rowsWritten = 0;
    bool labourOrExpense = false;
    bool placeholders = false;
    int ph1 = 0, ph2 = 0, redirect = 0;
    int consumablesRow = 0;
};

class Breakdown {
public:
    Breakdown(Rows &s, const model::Rows &items, const model::Rows &lines, int lineCount, BreakdownOptions &o,
              BreakdownResult &out, const est::LineNumbers *numbers, const est::ItemNumbers *itemNumbers)
        : s_(s), items_(items), lines_(lines), numbers_(numbers), itemNumbers_(itemNumbers), n_(lineCount), opt_(o),
          out_(out) {}

    void run(int treeCount, int start) {
        p_ = start;
        // The lines of each item name, in line order, found once for all items.
        // Lines of one item mostly follow one another: a line of the same
        // item name as the line before is not looked up again.
        std::vector<int> *own = nullptr;
        const QString *ownName = nullptr;
        for (int i = 1; i <= n_; ++i) {
            const QString &name = L(line::Item, i);
            if (!own || !equalText(name, *ownName)) {
                own = &linesOf_[name]; // stands until the next item is looked up
                ownName = &name;
            }
            own->push_back(i);
        }
        for (int q = 1; q <= treeCount; ++q) item(q, treeCount);
    }

private:
    Rows &s_;
    const model::Rows &items_;
    const model::Rows &lines_;
    const est::LineNumbers *numbers_; // one per row of lines_, or none
    const est::ItemNumbers *itemNumbers_; // one per row of items_, or none
    int n_;
    BreakdownOptions &opt_;
    BreakdownResult &out_;
    int p_ = 0;
    int prevCode_ = 0, curCode_ = 0;
    double accessory_ = 0, mounting_ = 0;
    int lastLineCode_ = 0;
    Item it_;
    QHash<QString, std::vector<int>> linesOf_;
    SpecTexts specs_;

    // What a line's kind says, read once for a run of lines of the same kind.
    struct LineKind {
        bool annotation = false, normal = false, noCost = false;
    };
    QString lastKindText_;
    LineKind lastKind_;
    bool lastKindRead_ = false;
    LineKind kindOf(const QString &kind) {
        if (!lastKindRead_ || !equalText(kind, lastKindText_)) {
            lastKind_ = {kind == line::kAnnotation, kind == line::kNormal,
                         kind == line::kBuildingWork || kind == line::kSeparate};
            lastKindText_ = kind;
            lastKindRead_ = true;
        }
        return lastKind_;
    }

    const QString &L(int col, int row) const { return cellAt(lines_, col, row); }
    // The number kept for the cell, unreadable when none is kept.
    est::CellNumber keptNumber(int col, int row) const {
        const int slot = est::LineNumbers::slotOf(col);
        if (!numbers_ || row < 0 || size_t(row) >= lines_.size() || slot < 0)
            return {0, est::CellNumber::Unreadable};
        return numbers_[size_t(row)].at(slot);
    }
    // A cost cell of line row `row` (empty counts 0), as costCell reads its text.
    double cost(int row, int col, const QString &text) const {
        const est::CellNumber n = keptNumber(col, row);
        if (n.state == est::CellNumber::Number) return n.value;
        if (n.state == est::CellNumber::Blank) return 0; // "" or blanks
        return costCell(text);
    }
    const Cell &S(int col, int row) const { return cellAt(s_, col, row); }
    void put(int col, int row, const Cell &v) { writeCell(s_, col, row, v); }
    // A rate of the current work item as a number, as its text reads trimmed:
    // the number the document keeps, where it keeps one.
    est::CellNumber itemNumber(int col) const {
        const int slot = est::ItemNumbers::slotOf(col);
        if (!itemNumbers_ || slot < 0 || it_.q < 0 || size_t(it_.q) >= items_.size())
            return {0, est::CellNumber::Unreadable};
        return itemNumbers_[size_t(it_.q)].at(slot);
    }
    // A cell of the current work item, with the number the document keeps for it.
    Cell itemTyped(int col) const {
        const QString &text = itemCell(items_, col, it_.q);
        if (const est::CellNumber n = itemNumber(col); n.state == est::CellNumber::Number) return Cell::typed(text, n.value);
        return Cell(text);
    }
    double itemRate(int col) const {
        if (const est::CellNumber n = itemNumber(col); n.state == est::CellNumber::Number) return n.value;
        return txt::toReal(itemCell(items_, col, it_.q).trimmed());
    }

    void item(int q, int treeCount) {
        p_ += q == 1 ? 1 : 2;
        it_ = Item();
        it_.q = q;
        it_.name = itemCell(items_, WorkItem::Name, q);
        it_.heading = p_;
        accessory_ = mounting_ = 0;
        {
            RowWriter w(s_, p_);
            w.set(Name, it_.name);
            w.set(ItemLink, it_.name);
            w.set(RowKey, Cell::section(q));
            if (q == treeCount) w.set(Serial, kEndMarkHeading);
        }

        // Its lines, the end of its lines, then the row after that when it names the item.
        const auto own = linesOf_.constFind(it_.name);
        if (own != linesOf_.cend()) {
            const std::vector<int> &v = *own;
            for (size_t k = 0; k < v.size(); ++k) {
                visit(v[k], false);
            }
        }
        visit(n_ + 1, true);
        if (L(line::Item, n_ + 2) == it_.name) visit(n_ + 2, false);
        if (!opt_.composite) costRows();
        itemEnd(q, treeCount);
    }

    void visit(int i, bool end) {
        const RowCells l(lines_, i);
        // Code group end.
        if (!opt_.composite && !kindOf(l[line::Kind]).annotation && (end || S(C, p_) != l[line::C]))
            groupEnd();
        // Lines folded into the per-item rows.
        bool folded = false;
        double subm = 0;
        if (!end) {
            const QString &nm = l[line::Name];
            subm = cost(i, line::Submitted, l[line::Submitted]);
            if (equalText(nm, kPainting)) {
                it_.painting += subm;
                it_.labourOrExpense = true;
                folded = true;
            } else if (equalText(nm, kCeiling)) {
                it_.ceiling += subm;
                it_.labourOrExpense = true;
                folded = true;
            } else if (equalText(nm, kConsumables)) {
                it_.consumables += opt_.clientSupplied ? 0 : subm;
                folded = true;
            } else if (!isEmptyCell(opt_.labourName) && equalText(nm, opt_.labourName)) {
                it_.labour += subm;
                folded = true;
            }
        }
        if (opt_.split) splitPoint(i, end);
        if (!end && !folded) lineRow(i, l, subm);
    }

    void addOnRow(const QString &code1, const QString &code2, const QString &label, double sum) {
        ++p_;
        const double amount = opt_.clientSupplied ? 0 : sum;
        const Cell text = num(amount);
        {
            // Cells the row does not name keep what it held.
            RowWriter w(s_, p_);
            w.set(Link, S(Link, p_ - 1));
            w.set(C, code1);
            w.set(O, code2);
            w.set(Name, label);
            w.set(ItemLink, it_.name);
            w.set(Qty, kOneCell);
            w.set(Unit, kLumpUnit);
            w.set(CompAmount, text);
            w.set(SubmAmount, text);
        }
        it_.compLines += amount;
        it_.submLines += amount;
        ++it_.rowsWritten;
    }

    void groupEnd() {
        if (accessory_ != 0) {
            const QString code = S(C, p_) == QStringLiteral("140") ? QStringLiteral("141") : QStringLiteral("159");
            addOnRow(code, QStringLiteral("01"), kGroupAccessory, accessory_);
            accessory_ = 0;
        }
        if (mounting_ != 0) {
            const int c = lastLineCode_;
            QString label;
            if (c < 105) label = kMountBoard;
            if (c > 102 && c < 140) label = kMountDevice;
            if (c > 139) label = kMountSupport;
            addOnRow(QStringLiteral("159"), QStringLiteral("02"), label, mounting_);
            mounting_ = 0;
        }
    }

    void splitPoint(int i, bool end) {
        const QString above = S(C, p_ - 1).text();
        if (!isEmptyCell(above)) prevCode_ = int(txt::toInt(above.trimmed()));
        const QString &code = L(line::C, i);
        if (!end && !isEmptyCell(code)) curCode_ = int(txt::toInt(code.trimmed()));
        if (curCode_ > 300) it_.labourOrExpense = true;
        if (!it_.placeholders && (end || (prevCode_ < 300 && curCode_ > 300))) {
            ++p_;
            put(Name, p_, kPlaceholder);
            it_.ph1 = p_;
            ++p_;
            if (opt_.subtotals) {
                put(Name, p_, kSubtotal);
                ++p_;
            }
            ++p_;
            put(Name, p_, kPlaceholder);
            it_.ph2 = p_;
            it_.placeholders = true;
        }
    }

    // A line's row. subm: its submitted amount, as the caller read it. The
    // row is written cell by cell into its place (cells the line leaves
    // alone keep what the row held).
    void lineRow(int i, const RowCells &l, double subm) {
        ++p_;
        ++it_.rowsWritten;
        RowWriter w(s_, p_);
        const QString &kind = l[line::Kind];
        const LineKind is = kindOf(kind);
        w.set(RowKey, l[line::InputNo]);
        w.set(Link, l[line::No]);
        w.set(ItemLink, l[line::Item]);
        // The code columns and the name stand where the line has them.
        static_assert(int(C) == int(line::C) && int(Name) == int(line::Name));
        for (int c = C; c <= Name; ++c) w.set(c, l[c]);
        const bool annotation = is.annotation;
        if (annotation) opt_.classShown = false, out_.annotationMet = true;
        w.set(Spec, specs_.text(l[line::Spec1], l[line::Spec2], l[line::ConstClass], opt_.classShown));
        if (annotation) return;

        const bool normal = is.normal;
        const QString &code = l[line::C];
        const bool zeroSubmitted = opt_.clientSupplied && code != kCodeLabour && code != kCodeExpense;
        // Cell `col` of the line into the sheet's column `to`, with its number
        // when the document keeps one.
        const est::LineNumbers *kept = numbers_ && size_t(i) < lines_.size() ? &numbers_[size_t(i)] : nullptr;
        auto fromLineTo = [&](int to, int col) {
            const QString &text = l[col];
            if (const int slot = est::LineNumbers::slotOf(col); kept && slot >= 0) {
                if (const est::CellNumber n = kept->at(slot); n.state == est::CellNumber::Number)
                    return w.setTyped(to, text, n.value);
            }
            w.set(to, text);
        };
        w.set(ConstClass, l[line::ConstClass]);
        fromLineTo(Qty, line::CorrQty);
        fromLineTo(EnteredQty, line::Qty);
        w.set(Unit, l[line::Unit]);
        if (normal) fromLineTo(Price, line::Price);
        else w.set(Price, k0Cell);
        fromLineTo(CompRate, line::CompRate);
        // An amount of the line read as trimmedReal reads its text: the kept
        // number serves where the text has no blank about it to trim.
        auto amountOf = [&](int col) {
            const QString &text = l[col];
            auto noBlank = [](QChar c) { return char16_t(c.unicode() - u'0') < 10 || !c.isSpace(); };
            if (const int slot = est::LineNumbers::slotOf(col);
                kept && slot >= 0 && !text.isEmpty() && noBlank(text.front()) && noBlank(text.back())) {
                if (const est::CellNumber n = kept->at(slot); n.state == est::CellNumber::Number) return n.value;
            }
            return trimmedReal(text);
        };
        const double comp = amountOf(line::Compressed);
        const double qty = amountOf(line::CorrQty);
        if (normal) {
            // A line of quantity 0 has no unit price to show.
            w.set(CompUnitPrice, num(qty == 0 ? 0 : comp / qty));
            fromLineTo(CompAmount, line::Compressed);
            if (zeroSubmitted) {
                w.set(SubmRate, k0Cell);
                w.set(SubmUnitPrice, k0Cell);
                w.set(SubmAmount, k0Cell);
            } else {
                fromLineTo(SubmRate, line::SubmRate);
                fromLineTo(SubmUnitPrice, line::SubmUnitPrice);
                fromLineTo(SubmAmount, line::Submitted);
            }
        } else {
            w.set(CompUnitPrice, k0Cell);
            w.set(CompAmount, k0Cell);
            if (zeroSubmitted) w.set(SubmRate, k0Cell);
            else fromLineTo(SubmRate, line::SubmRate);
            w.set(SubmUnitPrice, k0Cell);
            w.set(SubmAmount, k0Cell);
            w.set(Remark, kind);
        }
        it_.compLines += normal ? comp : 0.0;
        it_.submLines += normal && !zeroSubmitted ? subm : 0.0;
        if (!isEmptyCell(code)) lastLineCode_ = codeNumber(code);

        const bool noCost = is.noCost;
        // A cost cell of the line as cost() reads it.
        auto value = [&](int col) {
            if (noCost) return 0.0;
            if (const int slot = est::LineNumbers::slotOf(col); kept && slot >= 0) {
                const est::CellNumber n = kept->at(slot);
                if (n.state == est::CellNumber::Number) return n.value;
                if (n.state == est::CellNumber::Blank) return 0.0;
            }
            return costCell(l[col]);
        };
        auto rateOf = [&](int col) {
            const est::CellNumber n = itemNumber(col);
            if (n.state == est::CellNumber::Number) return n.value;
            if (n.state == est::CellNumber::Blank) return 100.0;
            const QString c = itemCell(items_, col, it_.q);
            return isEmptyCell(c) ? 100.0 : txt::toReal(c.trimmed());
        };
        double composite = 0;
        const double labour = value(line::Labour);
        it_.labour = rhe(it_.labour + labour);
        if (opt_.composite) composite = rhe(composite + pct(labour, rateOf(WorkItem::LabourSubmit)));
        const double acc = value(line::Accessory);
        accessory_ = rhe(accessory_ + acc);
        if (opt_.composite) composite += acc;
        const double mount = value(line::Mounting);
        mounting_ = rhe(mounting_ + mount);
        if (opt_.composite) composite += mount;
        const double paint = value(line::Painting);
        it_.painting = rhe(it_.painting + paint);
        if (opt_.composite) composite = rhe(composite + pct(paint, rateOf(WorkItem::PaintSubmit)));
        const double ceil = value(line::Ceiling);
        it_.ceiling = rhe(it_.ceiling + ceil);
        if (opt_.composite) composite = rhe(composite + pct(ceil, rateOf(WorkItem::CeilingSubmit)));
        const double cons = value(line::Consumables);
        it_.consumables = rhe(it_.consumables + cons);
        if (opt_.composite) {
            composite = rhe(composite + pct(cons, rateOf(WorkItem::ConsumablesSubmit)));
            composite = rhe(composite + value(line::Submitted));
            w.set(SubmAmount, num(composite));
            w.set(SubmUnitPrice, num(qty == 0 ? 0 : rhe(composite / qty)));
            it_.submTotal += composite;
        }
    }

    // One per-item row at p (or at a placeholder's row).
    int costRow(const QString &c2, const QString &c3, const QString &c4, const QString &c5, const QString &label,
                int compCol, int submCol, bool labourRow, bool consumablesRow) {
        if (opt_.split && labourRow && !isEmptyCell(S(Name, p_))) ++p_;
        ++p_;
        int row = p_;
        if (opt_.split && it_.placeholders && (labourRow || consumablesRow)) {
            row = labourRow ? it_.ph2 : it_.ph1;
            ++it_.redirect;
        }
        put(Link, row, Cell::whole(it_.q));
        ++it_.rowsWritten;
        if (!consumablesRow) it_.labourOrExpense = true;
        put(C, row, c2);
        put(O, row, c3);
        put(D, row, c4);
        put(E, row, c5);
        put(Name, row, label);
        put(ItemLink, row, it_.name);
        put(Qty, row, kOneCell);
        put(Unit, row, kLumpUnit);
        put(CompRate, row, itemTyped(compCol));
        put(SubmRate, row, itemTyped(submCol));
        return row;
    }

    void costRows() {
        struct Kind {
            double sum;
            QString code5;
            QString label;
            int comp, subm;
            bool noRound;
        };
        const Kind rows[3] = {
            {it_.painting, QStringLiteral("05"), kPainting, WorkItem::PaintCompress, WorkItem::PaintSubmit,
             opt_.noRoundPainting},
            {it_.ceiling, QStringLiteral("06"), kCeiling, WorkItem::CeilingCompress, WorkItem::CeilingSubmit,
             opt_.noRoundCeiling},
            {it_.labour, QStringLiteral("12"), opt_.labourName, WorkItem::LabourCompress, WorkItem::LabourSubmit,
             opt_.noRoundLabour},
        };
        for (int k = 0; k < 3; ++k) {
            const Kind &c = rows[k];
            if (c.sum == 0) continue;
            const bool labour = k == 2;
            const int row = costRow(kCodeLabour, QStringLiteral("99"), QStringLiteral("01"), c.code5, c.label, c.comp,
                                    c.subm, labour, false);
            double compAmount = pct(c.sum, itemRate(c.comp));
            if (labour) compAmount = rhe(compAmount);
            put(CompAmount, row, num(compAmount));
            it_.compTotal = rhe(it_.compTotal + compAmount);
            double x = pct(c.sum, itemRate(c.subm));
            if (!c.noRound) x = roundCostRow(x);
            put(SubmAmount, row, num(x));
            it_.submTotal = rhe(it_.submTotal + x);
        }
        if (it_.consumables > 0) {
            const int row = costRow(QStringLiteral("159"), QStringLiteral("03"), QString(), QString(), kConsumables,
                                    WorkItem::ConsumablesCompress, WorkItem::ConsumablesSubmit, false, true);
            const double compAmount = rhe(pct(it_.consumables, itemRate(WorkItem::ConsumablesCompress)));
            put(CompAmount, row, num(compAmount));
            it_.compTotal = rhe(it_.compTotal + compAmount);
            const double rate = opt_.clientSupplied ? 0 : itemRate(WorkItem::ConsumablesSubmit);
            double x = std::fabs(rhe(pct(it_.consumables, rate)));
            put(SubmAmount, row, num(x));
            it_.submLines += x;
            it_.consumablesRow = row;
        }
    }

    void itemEnd(int q, int treeCount) {
        if (!opt_.composite) {
            it_.compTotal = rhe(it_.compTotal + it_.compLines);
            it_.submTotal = it_.submTotal + it_.submLines;
        }
        if (opt_.split && it_.placeholders) p_ -= it_.redirect;
        p_ += 2;
        if (opt_.split && it_.placeholders && isEmptyCell(S(Name, p_ - 2))) --p_;
        if (opt_.split && !it_.labourOrExpense) --p_;
        if (it_.submTotal != 0) {
            if (opt_.subtotals && opt_.split && !isEmptyCell(S(Name, p_ - 2))) {
                if (it_.labourOrExpense) put(Name, p_ - 1, kSubtotal);
                ++p_;
            }
            put(Name, p_, kItemTotal);
            put(ItemLink, p_, it_.name);
            put(CompAmount, p_, num(it_.compTotal));
            put(SubmAmount, p_, num(it_.submTotal));
            put(CompUnitPrice, q, num(it_.compTotal));
            const double qty = realOf(S(Qty, q));
            const double product = qty * it_.compTotal;
            put(CompAmount, q, num(product));
            it_.compTotal = product;
            if (S(Qty, q) == kOne) put(CompUnitPrice, q, QString());
            if (q == treeCount) put(Serial, p_, kEndMarkTotal);
        }
        out_.directComp = rhe(out_.directComp + it_.compTotal);
        out_.breakdownEnd = p_;

        double d = 0;
        const double c = it_.consumablesRow ? realOf(S(SubmAmount, it_.consumablesRow)) : 0;
        if (c >= 100) {
            d = money::stepDifference(it_.submTotal, money::kItemCostRows.stepOf(c));
            put(SubmAmount, it_.consumablesRow, num(c + d));
        }
        const double total = rhe(it_.submTotal + d);
        put(SubmAmount, p_, num(total));
        put(SubmUnitPrice, q, num(total));
        const double qty = realOf(S(Qty, q));
        const double amount = qty * total;
        put(SubmAmount, q, num(amount));
        if (S(Qty, q) == kOne) put(SubmUnitPrice, q, QString());
        out_.directSubm = rhe(out_.directSubm + amount);

        if (!opt_.showParents && it_.rowsWritten == 0 && amount == 0) {
            // The section goes: the next heading takes its row.
            const int last = std::max({p_, it_.ph2, it_.heading});
            for (int r = it_.heading; r <= last && r < int(s_.size()); ++r) {
                const Cell marker = S(Serial, r);
                s_[size_t(r)] = Row();
                if (marker == kEndMarkHeading) put(Serial, r, marker);
                else writeCell(s_, ItemLink, r, QString());
            }
            p_ = it_.heading - 3;
        }
        ++p_;
    }
};

} // namespace

void writeBreakdown(Rows &sheet, const model::Rows &items, int treeCount, const model::Rows &lines, int lineCount,
                    BreakdownOptions opt, BreakdownResult &out, const est::LineNumbers *numbers,
                    const est::ItemNumbers *itemNumbers) {
    Breakdown b(sheet, items, lines, lineCount, opt, out, numbers, itemNumbers);
    b.run(treeCount, out.summaryEnd);
}

} // namespace sheet
