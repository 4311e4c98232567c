#pragma once
// Estimate lines for the tests and the benchmarks, built by named columns on
// Qt Core only; a cell not named stays empty. Work items and documents are
// in kit/model/builders.h.
//
//   QStringList l = kit::LineBuilder().no(1).item("1.工事1").code("101", "01")
//                       .name("分電盤").qty("2").unit("面").price("1000").cells();

#include "model/line.h"

#include <QString>
#include <QStringList>
#include <map>

namespace kit {

// A row of `Width` empty cells, written by column; Self names the setters' result.
template <class Self, int Width>
class RowBuilder {
public:
    Self &set(int col, const QString &s) {
        cells_[col] = s;
        return static_cast<Self &>(*this);
    }
    const QStringList &cells() const { return cells_; }
    operator QStringList() const { return cells_; }

private:
    QStringList cells_ = QStringList(Width);
};

// The cells of one estimate line (line::ColumnCount of them).
class LineBuilder : public RowBuilder<LineBuilder, line::ColumnCount> {
public:
    LineBuilder() = default;
    // The cells given by column, the rest empty.
    explicit LineBuilder(const std::map<int, QString> &cells) {
        for (const auto &[c, s] : cells) set(c, s);
    }
    LineBuilder &no(int n) { return set(line::No, QString::number(n)); }
    LineBuilder &item(const QString &s) { return set(line::Item, s); }
    // The four parts of the category code; a part not given is left empty.
    LineBuilder &code(const QString &c, const QString &o = {}, const QString &d = {}, const QString &e = {}) {
        return set(line::C, c).set(line::O, o).set(line::D, d).set(line::E, e);
    }
    LineBuilder &serial(const QString &s) { return set(line::Serial, s); }
    LineBuilder &name(const QString &s) { return set(line::Name, s); }
    LineBuilder &spec1(const QString &s) { return set(line::Spec1, s); }
    LineBuilder &spec2(const QString &s) { return set(line::Spec2, s); }
    LineBuilder &qty(const QString &s) { return set(line::Qty, s); }
    LineBuilder &unit(const QString &s) { return set(line::Unit, s); }
    LineBuilder &price(const QString &s) { return set(line::Price, s); }
    LineBuilder &constClass(const QString &s) { return set(line::ConstClass, s); }
    LineBuilder &kind(const QString &s) { return set(line::Kind, s); }
    LineBuilder &labourFactor(const QString &s) { return set(line::LabourFactor, s); }
    LineBuilder &supplyRate(const QString &s) { return set(line::SupplyRate, s); }
    LineBuilder &accessoryRate(const QString &s) { return set(line::AccessoryRate, s); }
    LineBuilder &mountingRate(const QString &s) { return set(line::MountingRate, s); }
    LineBuilder &paintingUnit(const QString &s) { return set(line::PaintingUnit, s); }
    LineBuilder &ceilingFactor(const QString &s) { return set(line::CeilingFactor, s); }
    LineBuilder &compRate(const QString &s) { return set(line::CompRate, s); }
    LineBuilder &submRate(const QString &s) { return set(line::SubmRate, s); }
    LineBuilder &itemCode(const QString &s) { return set(line::ItemCode, s); }
    LineBuilder &itemRow(int r) { return set(line::ItemRow, QString::number(r)); }
    LineBuilder &inputNo(int n) { return set(line::InputNo, QString::number(n)); }
};

} // namespace kit
