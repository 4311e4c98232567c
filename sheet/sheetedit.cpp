// Rules behind the double-click on the estimate sheet.

#include "sheet/sheetedit.h"

#include "model/line.h"
#include "platform/numbers.h"
#include "sheet/sheetmouse.h"
#include "sheet/totals.h"
#include "workspace/views.h"

#include <algorithm>
#include <set>

namespace sheetedit {

namespace {

using sheet::cellAt;
using sheet::isEmptyCell;

// A bad text comes back as an empty optional, which lets callers answer with a Refusal.
std::optional<double> number(const QString &s) { return txt::parseReal(s.trimmed()); }

Refusal notANumber(const QString &s) { return {QStringLiteral("数値ではありません: ") + s}; }

const Refusal kZeroDivide{QStringLiteral("0 では割れません")};

} // namespace

// ---- summary item rows -----------------------------------------------------------

std::variant<std::monostate, est::Change, Refusal> itemQuantity(int row, const QString &entered) {
    if (entered.isEmpty()) return std::monostate{};
    const auto v = number(entered);
    if (!v) return notANumber(entered);
    est::Change c;
    // The parsed number serves only for the checks; the text is stored as entered. Testing the
    // number rather than the text makes "0.00" a "1" too.
    c.item(19, row, *v == 0 ? QStringLiteral("1") : entered);
    c.marksUnsaved = true;
    return c;
}

est::Change itemUnit(int row, const QString &unit) {
    est::Change c;
    c.item(20, row, unit);
    c.marksUnsaved = true;
    return c;
}

int sectionHeading(const Rows &sheet, int treeCount, const QString &tag) {
    int found = 0;
    // An empty tag would otherwise match the rows whose column 0 is empty.
    if (tag.isEmpty()) return 0;
    for (int r = std::max(treeCount + 2, 1); r < int(sheet.size()); ++r)
        if (cellAt(sheet, sheet::RowKey, r) == tag) found = r;
    return found;
}

int summaryScrollTop(int heading, int visibleRows, int rowCount) {
    // With 100 rows and 30 visible, lim is 73: a heading at 50 goes to the top, one at 80 gives
    // 73, and none found gives 30. In a grid shorter than the view lim can drop below 1, hence the
    // lower bound.
    const int f = heading > 0 ? heading : visibleRows;
    const int lim = rowCount - visibleRows + 3;
    return std::max(1, f < lim ? f : lim);
}

// ---- settings panel ------------------------------------------------------------------

Field settingsField(const QString &rowName, int col, const QString (&names)[4], const QString (&percents)[4]) {
    // Extra expense names are tried before the fixed labels, and the first match wins. In column
    // 18 a name whose percentage is empty is passed over, so a later line of the same name can
    // still match; column 17 asks for the name alone.
    static const Field fields[4] = {Field::Edit36, Field::Edit37, Field::Edit38, Field::Edit39};
    if (col == 18)
        for (int i = 0; i < 4; ++i)
            if (!isEmptyCell(names[i]) && rowName == names[i] && !isEmptyCell(percents[i])) return fields[i];
    if (col == 17)
        for (int i = 0; i < 4; ++i)
            if (!isEmptyCell(names[i]) && rowName == names[i]) return fields[i];
    if (col == 18 && rowName == sheet::kSiteExpenses) return Field::Edit19;
    if (col == 18 && rowName == sheet::kOverhead) return Field::Edit20;
    return Field::None;
}

// ---- per-item automatic rows ------------------------------------------------------------

std::optional<ItemRateEntry> itemRateEntry(const QString &rowName, int col, const QString &labourName) {
    if (col != 17 && col != 20) return std::nullopt;
    const bool subm = col == 20;
    // Item columns come in pairs, the compressed rate at base and the submitted one after it: 8/9
    // painting, 10/11 ceiling, 12/13 labour, 14/15 consumables. A painting row clicked in column
    // 20 thus gives rate column 18 and item column 9. An empty labourName must not match, or
    // unnamed rows would count as labour.
    int base = -1;
    bool labour = true;
    if (rowName == sheet::kPainting) base = 8;
    else if (rowName == sheet::kCeiling) base = 10;
    else if (!isEmptyCell(labourName) && rowName == labourName) base = 12;
    else if (rowName == sheet::kConsumables) base = 14, labour = false;
    if (base < 0) return std::nullopt;
    return ItemRateEntry{subm ? 18 : 15, base + (subm ? 1 : 0), labour};
}

std::variant<double, Refusal> amountPerRate(const QString &amount, const QString &rate) {
    const auto a = number(amount), q = number(rate);
    // Zero is refused on both sides: a zero rate cannot divide here, and a zero amount would give
    // k = 0, by which itemRateFromAmount divides. For example, 12000 at rate 8 gives k = 1500, and
    // an entered 15000 then becomes rate 10.
    if (!a || !q || *a == 0 || *q == 0)
        return Refusal{QStringLiteral("金額または率が 0 か空欄なので、率に換算できません。")};
    return *a / *q;
}

std::variant<double, Refusal> itemAmountPerRate(const ItemRateEntry &e, const QString &amount, const QString &rate,
                                                const QString &compAmount, const QString &compRate) {
    auto k = amountPerRate(amount, rate);
    // The shown amount must be usable first; a refusal there stands even when the compressed pair
    // would do. Otherwise the compressed pair replaces k, say 12400 / 8 = 1550 instead of a
    // rounded 13000 / 8 = 1625, and the shown k stays if that pair is refused.
    if (std::holds_alternative<double>(k) && e.rateCol == 18 && e.labour) {
        const auto beforeRounding = amountPerRate(compAmount, compRate);
        if (std::holds_alternative<double>(beforeRounding)) k = beforeRounding;
    }
    return k;
}

int itemRowOf(const QString &link) {
    const auto n = txt::parseInt(link.trimmed());
    // Zero, negative numbers and texts that are no whole number also fall back to item 1.
    return n && *n >= 1 ? int(*n) : 1;
}

std::variant<std::monostate, est::Change, Refusal> itemRateFromAmount(int itemRow, int itemCol, double k,
                                                                      const QString &entered) {
    if (entered.isEmpty()) return std::monostate{};
    const auto v = number(entered);
    if (!v) return notANumber(entered);
    if (k == 0) return kZeroDivide;
    est::Change c;
    c.item(itemCol, itemRow, txt::realToStr(*v / k));
    c.marksUnsaved = true;
    return c;
}

// ---- automatic rows with column 1 --------------------------------------------------------

std::optional<QString> groupAddOnMessage(const QString &rowName) {
    if (rowName == sheet::kGroupAccessory) return QStringLiteral("材料表示へ戻って付属率を変更してください！");
    if (rowName == sheet::kMountBoard || rowName == sheet::kMountDevice || rowName == sheet::kMountSupport)
        return QStringLiteral("材料表示へ戻って取付材率を変更してください！");
    return std::nullopt;
}

bool isPerItemRow(const QString &rowName, const QString &labourName) {
    return rowName == sheet::kPainting || rowName == sheet::kCeiling || rowName == sheet::kConsumables ||
           (!isEmptyCell(labourName) && rowName == labourName);
}

std::optional<int> rateModeFocus(const QString &rowName, int col, const QString &labourName) {
    if (col != 15 && col != 18) return std::nullopt;
    // Each row kind owns two codes, column 15 the odd one and column 18 the next: the labour row
    // gives 39 or 40. Base 0 means no row matched.
    int base = 0;
    if (rowName == sheet::kPainting) base = 35;
    else if (rowName == sheet::kCeiling) base = 37;
    else if (!isEmptyCell(labourName) && rowName == labourName) base = 39;
    else if (rowName == sheet::kConsumables) base = 41;
    if (base == 0) return std::nullopt;
    return base + (col == 18 ? 1 : 0);
}

// ---- summary tail -----------------------------------------------------------------------

std::optional<TailEntry> tailEntry(const QString &rowName, int col, const QString (&names)[4]) {
    // The fixed labels come first, so in column 20 an extra line bearing one of these names is not
    // reached; in column 18 it is.
    if (col == 20 && rowName == sheet::kSiteExpenses) return TailEntry{TailEntry::Site};
    if (col == 20 && rowName == sheet::kOverhead) return TailEntry{TailEntry::Overhead};
    if (col != 20 && col != 18) return std::nullopt;
    int line = -1;
    // No break here: of several lines with the same name the last one is taken, unlike in
    // settingsField.
    for (int i = 0; i < 4; ++i)
        if (!isEmptyCell(names[i]) && names[i] == rowName) line = i;
    if (line < 0) return std::nullopt;
    return TailEntry{col == 20 ? TailEntry::ExtraAmount : TailEntry::ExtraFactor, line};
}

std::variant<std::monostate, est::Change, Refusal> tailChange(const TailEntry &e, const QString &entered) {
    if (entered.isEmpty()) return std::monostate{};
    const auto v = number(entered);
    if (!v) return notANumber(entered);
    est::Change c;
    c.marksUnsaved = true;
    using H = est::HeaderField;
    switch (e.kind) {
    case TailEntry::Site:
    case TailEntry::Overhead:
        // Only the exact text "0" clears the typed amount; "0.0" is kept as typed. The rounding
        // mode turns manual in both cases.
        c.set(e.kind == TailEntry::Site ? H::siteTyped : H::overheadTyped,
              entered == QStringLiteral("0") ? QString() : entered);
        c.set(H::rounding, sheet::kRoundManual);
        break;
    case TailEntry::ExtraAmount:
        c.set(est::extraAmount(e.line), entered);
        // An amount entered directly replaces the percentage, so the two are not left set side by
        // side.
        c.set(est::extraPercent(e.line), QString());
        break;
    // The factor is stored as the parsed number, the amounts above as text.
    case TailEntry::ExtraFactor: c.set(est::extraFactor(e.line), *v); break;
    }
    return c;
}

// ---- line rows ------------------------------------------------------------------------------

std::optional<LineEntry> lineEntry(int col) {
    switch (col) {
    case 7: return LineEntry{LineEntry::EntryForm, line::Name};
    case 8: return LineEntry{LineEntry::EntryForm, line::Spec1};
    case 11: return LineEntry{LineEntry::EntryForm, line::Qty};
    case 13: return LineEntry{LineEntry::EntryForm, line::Unit};
    case 14: return LineEntry{LineEntry::EntryForm, line::Price};
    case 21: return LineEntry{LineEntry::EntryForm, line::CompRate};
    // Rate, unit price and amount of one side all edit the same line rate; lineRate makes the
    // conversion from the column clicked.
    case 15:
    case 16:
    case 17: return LineEntry{LineEntry::Calculator, line::CompRate};
    case 18:
    case 19:
    case 20: return LineEntry{LineEntry::Calculator, line::SubmRate};
    default: return std::nullopt;
    }
}

std::variant<QString, Refusal> lineRate(int col, const QString &entered, const QString &price, const QString &qty) {
    const auto v = number(entered);
    if (!v) return notANumber(entered);
    // A rate needs neither price nor quantity, so it returns before those checks, with its text
    // unchanged.
    if (col == 15 || col == 18) return entered;
    const double p = txt::parseReal(price.trimmed()).value_or(0);
    if (p == 0) return Refusal{QStringLiteral("単価が 0 か空欄なので、率に換算できません。")};
    // At price 500 an entered unit price of 400 gives 80. Quantity is checked only after this, so
    // a blank one does not block a unit price.
    if (col == 16 || col == 19) return txt::realToStr(*v / p * 100);
    const double q = txt::parseReal(qty.trimmed()).value_or(0);
    if (q == 0) return Refusal{QStringLiteral("数量が 0 か空欄なので、率に換算できません。")};
    // With quantity 10 and price 500, an amount of 4000 gives 4000 / 10 / 500 x 100 = 80.
    return txt::realToStr(*v / q / p * 100);
}

std::vector<int> linesBehind(const Rows &sheet, int row, int lastSummaryRow, const model::Rows &lines, int count) {
    std::vector<int> out;
    if (row < 0 || row >= int(sheet.size())) return out;
    const sheet::Row &cells = sheet[size_t(row)];
    const int first = sheetmouse::lineNoOf(cells, row, lastSummaryRow);
    if (first == 0) return out;
    // A merged row lists its line numbers in the Work cell, separated by spaces, and that list
    // replaces the single number. These are line numbers, not grid rows, so each goes through
    // lineRowOf; "3 7 3" yields the rows of 3 and 7 once each, in listed order.
    QStringList numbers{QString::number(first)};
    if (cellAt(sheet, sheet::MergeMark, row) == sheet::kMergeMark && !cellAt(sheet, sheet::Work, row).isEmpty())
        numbers = cellAt(sheet, sheet::Work, row).text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &n : numbers) {
        const int L = sheetmouse::lineRowOf(lines, count, int(txt::parseInt(n).value_or(0)));
        if (L > 0 && std::find(out.begin(), out.end(), L) == out.end()) out.push_back(L);
    }
    return out;
}

est::Change rangeRate(const Rows &sheet, int lastSummaryRow, const model::Rows &lines, int count, int first, int last, int col,
                      const QString &value) {
    est::Change c;
    c.marksUnsaved = true;
    // Rows of the range can share lines or like lines; the set lets each line enter the change
    // once. The value is written as given, without a check.
    std::set<int> written;
    auto write = [&](int L) {
        if (written.insert(L).second) c.line(col, L, value);
    };
    for (int r = std::max(first, 0); r <= last && r < int(sheet.size()); ++r) {
        for (int L : linesBehind(sheet, r, lastSummaryRow, lines, count)) {
            // The line itself is written first, so it gets the rate whether or not likeLines
            // returns it.
            write(L);
            const QString key = views::dragKey(lines[size_t(L)]);
            for (int k : sheetmouse::likeLines(lines, count, key)) write(k);
        }
    }
    return c;
}

est::Change likeLinesFollow(const model::Rows &lines, int count, int L, int lineCol) {
    est::Change c;
    // Both early returns leave the change without writes and come before it is marked unsaved.
    if (lineCol != line::Price && lineCol != line::CompRate && lineCol != line::SubmRate) return c;
    if (L < 1 || L >= int(lines.size())) return c;
    c.marksUnsaved = true;
    const QStringList &src = lines[size_t(L)];
    for (int q : sheetmouse::likeLines(lines, count, views::dragKey(src))) {
        if (q == L) continue;
        // The price is copied even when it is empty. In the columns below only a single blank is
        // held back: an empty source cell is copied and clears the like line's cell.
        c.line(line::Price, q, src.value(line::Price));
        for (int j = line::LabourFactor; j <= line::SubmRate; ++j)
            if (src.value(j) != QStringLiteral(" ")) c.line(j, q, src.value(j));
    }
    return c;
}

} // namespace sheetedit
