#pragma once
// Lines, work items and documents for the rules tests and the benchmarks,
// built by named columns on Qt Core only: no window, no application object.
// A cell not named stays empty.
//
//   QStringList l = kit::LineBuilder().no(1).item("1.工事1").code("101", "01")
//                       .name("分電盤").qty("2").unit("面").price("1000").cells();
//   QStringList w = kit::ItemBuilder().level("1").name("1.電灯").rates("100").code("1").cells();
//   est::Document d = kit::DocumentBuilder().items(2).spread(10, [](kit::LineBuilder &l, int k) {
//       l.name(QStringLiteral("L%1").arg(k));
//   }).build();

#include "model/document.h"
#include "model/line.h"
#include "model/workitems.h"

#include <QString>
#include <QStringList>
#include <functional>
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
    explicit LineBuilder(const std::map<int, QString> &cells);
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

// The cells of one work item (WorkItem::Columns of them).
class ItemBuilder : public RowBuilder<ItemBuilder, WorkItem::Columns> {
public:
    ItemBuilder &level(const QString &s) { return set(WorkItem::Level, s); }
    ItemBuilder &name(const QString &s) { return set(WorkItem::Name, s); } // numbered name
    ItemBuilder &lineCount(const QString &s) { return set(WorkItem::LineCount, s); }
    ItemBuilder &plainName(const QString &s) { return set(WorkItem::PlainName, s); }
    // The eight rates of the automatic cost rows (columns 8..15).
    ItemBuilder &rates(const QString &s) {
        for (int c = WorkItem::PaintCompress; c <= WorkItem::ConsumablesSubmit; ++c) set(c, s);
        return *this;
    }
    ItemBuilder &code(const QString &s) { return set(WorkItem::Code, s); }
};

// A document: row 0 of both stores empty, the work items and lines in the
// order given, then the spare empty rows asked for.
class DocumentBuilder {
public:
    DocumentBuilder &item(const ItemBuilder &w);
    // `m` level-1 work items: item k named "k.工事k", its rates 100, its code k.
    DocumentBuilder &items(int m);
    DocumentBuilder &line(const LineBuilder &l);
    // `n` lines after those given, numbered in column 0; `fill` writes the
    // other cells of line k (1..n).
    DocumentBuilder &lines(int n, const std::function<void(LineBuilder &, int)> &fill = {});
    // `n` lines under the work items made so far, in turn (line k under item
    // 1 + (k - 1) % items): numbered in columns 0 and 45 and linked to their
    // item by its numbered name, code and row; `fill` writes the other cells.
    DocumentBuilder &spread(int n, const std::function<void(LineBuilder &, int)> &fill = {});
    DocumentBuilder &spareLines(int n);
    DocumentBuilder &spareItems(int n);

    est::Document build() const;

private:
    est::Document doc_{model::Rows(1, QStringList(line::ColumnCount)),
                       model::Rows(1, QStringList(WorkItem::Columns))};
    int spareLines_ = 0, spareItems_ = 0;
};

} // namespace kit
