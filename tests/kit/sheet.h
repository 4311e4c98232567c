#pragma once
// Sheets for tests: blank rows for the sheet rules, sheet rows from their
// cells, rows written into the estimate sheet (StringGrid6) as a build leaves
// them, and a count of the sheet builds a handler asks for.
//
//   sheet::Rows s = kit::blankSheet(20);
//   QStringList r = kit::sheetLine({.c = "101", .name = "照明器具", .subm = "1000"});
//   kit::sheetRows(f, s);
//   kit::sheetRow(f, 14, {{sheet::Name, "a"}, {sheet::SubmAmount, "5000"}});
//   kit::SheetBuilds builds(f); ... EXPECT_EQ(builds.runs, 1);

#include "app/forms.h"
#include "kit/steps.h"
#include "model/change.h"
#include "sheet/rows.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace kit {

// `rows` rows of empty cells, row 0 included.
inline sheet::Rows blankSheet(int rows) { return sheet::Rows(size_t(rows), QStringList(sheet::ColumnCount)); }

// A sheet row of a material: its codes, name and figures; the other cells empty.
struct SheetLine {
    QString c, o, d, e, serial, name, qty, price, comp, subm;
};
inline QStringList sheetLine(const SheetLine &l) {
    using namespace sheet;
    QStringList r(ColumnCount);
    r[C] = l.c;
    r[O] = l.o;
    r[D] = l.d;
    r[E] = l.e;
    r[Serial] = l.serial;
    r[Name] = l.name;
    r[Qty] = l.qty;
    r[Price] = l.price;
    r[CompAmount] = l.comp;
    r[SubmAmount] = l.subm;
    return r;
}

// Row `r` of the estimate sheet cleared and given the cells {column, text};
// the sheet grows to hold it.
inline void sheetRow(TForm1 &f, int r, std::initializer_list<std::pair<int, QString>> cells) {
    if (f.StringGrid6->rowCount() <= r) f.StringGrid6->setRowCount(r + 5);
    f.StringGrid6->clearRow(r);
    for (auto &[c, t] : cells) f.StringGrid6->setCell(c, r, t);
}

// The estimate sheet's rows set to `rows`: the sheet written through est::apply.
inline void sheetRows(TForm1 &f, sheet::Rows rows) {
    auto s = std::make_shared<est::Sheet>(f.doc.sheet());
    s->rows = std::move(rows);
    est::Change c;
    c.sheet = std::move(s);
    f.writeDocument(c);
    f.StringGrid6->rowsChanged();
}

// Counts the sheet builds ("見積書表示", Button16) instead of running them.
struct SheetBuilds {
    int runs = 0;
    explicit SheetBuilds(TForm1 &f) {
        onStep(f, TForm1::Step::Sheet, [this](const Run &) { ++runs; });
    }
};

} // namespace kit
