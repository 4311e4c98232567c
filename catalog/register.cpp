// The register of the line entry form as rules (see register.h).

#include "catalog/register.h"

#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/workitems.h"

namespace reg {

namespace {

// A row outside the grid and a column outside the row both read as empty, so callers can pass row
// numbers without checking them first. In lines() a missing counter row therefore reads as blank
// and counts as 0.
QString cell(const Rows &rows, int col, int row) {
    if (row < 0 || row >= int(rows.size())) return QString();
    return rows[size_t(row)].value(col);
}

QString orDefault(const QString &s, const char *dflt) { return txt::isBlank(s) ? QString::fromLatin1(dflt) : s; }

QString priceText(const QString &s) { return txt::isBlank(s) ? QStringLiteral("0") : s; }

// The register's refresh: the per-item view through the whole view, else the
// sheet, then every line repriced.
void registerEnding(est::After &c, bool itemViewShown, bool sheetShown) {
    c.recalc = est::Recalc::Always;
    c.recalcLast = true;
    c.refresh = est::Refresh::Chosen;
    c.rebuildItemView = itemViewShown;
    c.rebuildSheet = sheetShown && !itemViewShown;
}

} // namespace

// Names are compared exactly, the spaces inside the painting name included. The order decides when
// labourName equals a fixed name: painting and ceiling win over it, while it wins over
// consumables.
std::optional<RateRow> rateRow(const QString &name, const QString &labourName) {
    if (name == QStringLiteral("塗 装 費")) return RateRow::Painting;
    if (name == QStringLiteral("天井開口費")) return RateRow::Ceiling;
    if (name == labourName) return RateRow::Labour;
    if (name == QStringLiteral("雑材消耗品費")) return RateRow::Consumables;
    return std::nullopt;
}

int compressionColumn(RateRow r) {
    switch (r) {
    case RateRow::Painting: return WorkItem::PaintCompress;
    case RateRow::Ceiling: return WorkItem::CeilingCompress;
    case RateRow::Labour: return WorkItem::LabourCompress;
    case RateRow::Consumables: return WorkItem::ConsumablesCompress;
    }
    return WorkItem::PaintCompress;
}

// Relies on each submission column of WorkItem directly following its compression column.
// Reordering those columns would send the submission rate to the wrong cell.
int submissionColumn(RateRow r) { return compressionColumn(r) + 1; }

RatesWritten rates(std::optional<RateRow> r, const QString &compression, const QString &submission,
                   const std::vector<int> &rows, bool itemViewShown, bool sheetShown) {
    RatesWritten out;
    est::Change &c = out.change;
    // Without a cost row the change stays empty, but the ending below is still set, so the refresh
    // and the repricing are requested all the same.
    if (r)
        for (int row : rows) {
            c.item(compressionColumn(*r), row, compression);
            c.item(submissionColumn(*r), row, submission);
        }
    registerEnding(out.after, itemViewShown, sheetShown);
    return out;
}

bool mayMerge(const Entry &e) {
    // lines() also asks this before passing prices on, so an entry that may not merge leaves all
    // other lines as they are.
    return e.form.value(line::Kind) != line::kAnnotation && !e.edit && !line::isEarthwork(e.form.value(line::C));
}

std::optional<int> likeLineOfItem(const Entry &e, const Estimate &m) {
    if (!mayMerge(e)) return std::nullopt;
    const Rows &g1 = *m.lines;
    // Row 0 is no line, so the search starts at 1. It stops at the end of the grid even if the
    // count is larger, and the first like line wins when there are several.
    for (int r = 1; r <= m.count && r < int(g1.size()); ++r) {
        if (g1[size_t(r)].value(line::Item) != e.item) continue;
        if (line::likeLines(e.form, g1[size_t(r)])) return r;
    }
    return std::nullopt;
}

// The estimate is only read here and the writes collect in a local change. A ConvertError on the
// way therefore leaves nothing half written.
Registered lines(const Entry &e, const Estimate &m) {
    const Rows &g1 = *m.lines;
    const Rows &g7 = *m.items;
    const QStringList &f = e.form;
    const bool annotation = f.value(line::Kind) == line::kAnnotation;
    const bool serialCounted = f.value(line::Serial) != line::kCatalogSerial;
    qint64 counter = 0;
    // The counter is read only when the serial needs it, so an unreadable counter cannot stop a
    // line that carries the catalog serial.
    if (serialCounted) {
        const QString cnt = cell(g7, WorkItem::UnregisteredNo, m.nodrow);
        counter = txt::isBlank(cnt) ? 0 : txt::toInt(cnt);
    }

    Registered out;
    est::Change &c = out.change;
    int target = e.insert ? m.count + 1 : e.editRow;
    QString quantity = f.value(line::Qty);
    bool newLine = e.insert;
    if (mayMerge(e)) {
        if (const std::optional<int> like = likeLineOfItem(e, m)) {
            target = *like;
            // Both quantities are added as whole numbers: 3 entered onto a line holding 5 gives 8.
            // The form checks both texts beforehand, so that the user gets a message instead of an
            // exception.
            quantity = txt::intToStr(txt::toInt(cell(g1, line::Qty, target)) + txt::toInt(quantity));
            // A merged insert keeps the number of the line it joins and raises neither the line
            // count nor the serial counter.
            newLine = false;
        }
        if (f.value(line::Unit) != line::kLumpSum) {
            for (int r = 1; r <= m.count; ++r) {
                // Lines of the entry's own item are left out here; the one it merges into gets the
                // whole entry further down.
                if (cell(g1, line::Item, r) == e.item) continue;
                if (line::isLabour(cell(g1, line::C, r))) continue;
                if (r >= int(g1.size()) || !line::likeLines(f, g1[size_t(r)])) continue;
                // Like lines elsewhere take unit, price and rates, but their quantity is their own
                // and stays.
                c.line(line::Unit, r, f.value(line::Unit));
                c.line(line::Price, r, priceText(f.value(line::Price)));
                for (int col :
                     {line::ConstClass, line::Kind, line::LabourFactor, line::SupplyRate, line::AccessoryRate,
                      line::MountingRate, line::PaintingUnit, line::CeilingFactor, line::CompRate, line::SubmRate})
                    c.line(col, r, f.value(col));
            }
        }
    }
    out.target = target;

    // A new line is numbered by its row, while an existing one keeps the number it has. An input
    // number of "0" is replaced by this number below.
    const QString number = newLine ? QString::number(target) : cell(g1, line::No, target);
    if (newLine) c.line(line::No, target, number);
    c.line(line::InputNo, target, e.inputNo == QStringLiteral("0") ? number : e.inputNo);
    c.line(line::Item, target, e.item);
    // The first work item with the entry's name supplies the code. If none matches, the line's
    // code is written as empty.
    QString itemCode;
    for (int r = 1; r <= m.treeCount; ++r)
        if (cell(g7, WorkItem::Name, r) == e.item) {
            itemCode = cell(g7, WorkItem::Code, r);
            break;
        }
    c.line(line::ItemCode, target, itemCode);
    for (int col : {line::C, line::O, line::D, line::E, line::Serial}) c.line(col, target, f.value(col));
    // Written even when no line is added: a blank counter then becomes "0", while a new line moves
    // 7 to 8.
    if (serialCounted) c.item(WorkItem::UnregisteredNo, m.nodrow, txt::intToStr(counter + (newLine ? 1 : 0)));
    for (int col : {line::Name, line::Spec1, line::Spec2}) c.line(col, target, f.value(col));
    if (!annotation && !m.decimals) quantity = txt::realToStr(txt::toReal(quantity));
    // On the estimate sheet the quantity typed is the corrected quantity.
    if (m.sheetShown && !annotation) {
        // With 10 typed and a supply rate of 80, 10 / 0.8 gives 12.5, stored as 13 when decimals
        // are off. A blank rate counts as 100 and leaves the quantity alone; the form turns a rate
        // of 0 away before this division.
        double q = txt::toReal(quantity) / (txt::toReal(orDefault(f.value(line::SupplyRate), "100")) / 100);
        if (!m.decimals) q = txt::roundHalfAway(q);
        quantity = txt::realToStr(q);
    }
    c.line(line::Qty, target, quantity);
    c.line(line::Unit, target, f.value(line::Unit));
    c.line(line::Price, target, priceText(f.value(line::Price)));
    for (int col : {line::ConstClass, line::Kind, line::LabourFactor, line::AccessoryRate, line::MountingRate,
                    line::PaintingUnit, line::CeilingFactor})
        c.line(col, target, f.value(col));
    c.line(line::SupplyRate, target, orDefault(f.value(line::SupplyRate), "100"));
    c.line(line::CompRate, target, orDefault(f.value(line::CompRate), "100"));
    c.line(line::SubmRate, target, orDefault(f.value(line::SubmRate), "100"));
    c.line(line::ItemRow, target, e.itemRow);

    c.lineCount = m.count + (newLine ? 1 : 0);
    // A new row the grid does not have yet would lose the line; an insert
    // above row 2 leaves one more row after it.
    int rows = std::max(m.gridRows, target + 1);
    // With 12 lines in a grid of 13 rows, an insert goes to row 13, needs 14 rows and ends with
    // 15.
    if (e.insert && target > 2) ++rows;
    c.lineGridRows = rows;
    c.marksUnsaved = true;
    out.after.save = target == 1 ? est::SaveButton::Enable : est::SaveButton::Keep;
    registerEnding(out.after, m.itemViewShown, m.sheetShown);
    return out;
}

} // namespace reg
