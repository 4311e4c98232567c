#pragma once
// Small estimates for tests: work items in StringGrid7 and lines in
// StringGrid1, written straight into the grids as a loaded estimate would
// leave them.
//
//   kit::items(f, {"1.電灯", "2.動力"});
//   kit::lines(f, {{.item = "1.電灯", .name = "照明器具", .qty = "2"},
//                  {.item = "2.動力", .name = "分電盤", .itemRow = 2}});
//   kit::current(f, "1.電灯", 1);

#include "app/forms.h"
#include "kit/document.h"
#include "kit/model/lines.h"
#include "model/line.h"

#include <QStringList>
#include <vector>

namespace kit {

// A line; the cells not named take these values.
struct Line {
    QString item;  // numbered work item name (column 1)
    QString name;  // column 7
    int input = 0; // column 45 (0: the row number)
    QString price = "100";
    QString unit = "ケ";
    QString spec1 = "";
    QString spec2 = "";
    QString factor = "0.5";
    QString C = "101", O = "01", D = "01", E = "01", serial = "0000";
    QString kind = "通常品";
    QString qty = "1";
    int itemRow = 1; // column 44
};

// The cells of line number `no`: supply and rates 100, no extras, not priced yet.
inline QStringList lineCells(const Line &l, int no) {
    return LineBuilder()
        .no(no)
        .item(l.item)
        .code(l.C, l.O, l.D, l.E)
        .serial(l.serial)
        .name(l.name)
        .spec1(l.spec1)
        .spec2(l.spec2)
        .qty(l.qty)
        .unit(l.unit)
        .price(l.price)
        .kind(l.kind)
        .labourFactor(l.factor)
        .supplyRate("100")
        .accessoryRate("0")
        .mountingRate("0")
        .paintingUnit("0")
        .ceilingFactor("0")
        .compRate("100")
        .submRate("100")
        .itemCode(QString::number(l.itemRow))
        .itemRow(l.itemRow)
        .inputNo(l.input ? l.input : no);
}

// Work items in rows 1..n at level 1, named as given ("1.電灯", "2.動力" ...),
// the rates of their cost rows 100, the code their row.
inline void items(TForm1 &f, const QStringList &names) {
    f.StringGrid7->setRowCount(std::max(30, int(names.size()) + 2));
    for (int i = 0; i < names.size(); ++i) {
        const int r = i + 1;
        f.StringGrid7->setCell(0, r, "1"); // level
        f.StringGrid7->setCell(5, r, names[i]);
        for (int c = 8; c <= 15; ++c) f.StringGrid7->setCell(c, r, "100"); // rates
        f.StringGrid7->setCell(18, r, QString::number(r));                 // code
    }
    kit::itemCount(f, int(names.size()));
}

// The lines in rows 1..n of StringGrid1, numbered 1..n; the rows below cleared.
inline void lines(TForm1 &f, const std::vector<Line> &ls) {
    const int n = int(ls.size());
    f.StringGrid1->setRowCount(std::max(35, n + 2));
    for (int r = 1; r < f.StringGrid1->rowCount(); ++r) f.StringGrid1->clearRow(r);
    for (int i = 0; i < n; ++i) f.StringGrid1->setRowCells(i + 1, lineCells(ls[size_t(i)], i + 1));
    kit::lineCount(f, n);
}

// Makes the work item `name` in row `row` the current one ("" and 0: none).
inline void current(TForm1 &f, const QString &name, int row) {
    f.koumokumei = name;
    f.showItemLabel(name);
    f.labelItemRow = row;
    f.nodrow = row;
}

// Column c of rows 1..n of a grid.
inline QStringList column(ui::StringGrid *g, int c, int n) {
    QStringList out;
    for (int r = 1; r <= n; ++r) out << g->cell(c, r);
    return out;
}

} // namespace kit
