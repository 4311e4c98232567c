#pragma once
// Work items and documents for the rules tests and the benchmarks, built by
// named columns on Qt Core only: no window, no application object. A cell
// not named stays empty; the lines are kit/model/lines.h.
//
//   QStringList w = kit::ItemBuilder().level("1").name("1.電灯").rates("100").code("1").cells();
//   est::Document d = kit::DocumentBuilder().items(2).spread(10, [](kit::LineBuilder &l, int k) {
//       l.name(QStringLiteral("L%1").arg(k));
//   }).build();

#include "kit/model/lines.h"
#include "model/document.h"
#include "model/workitems.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kit {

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
    est::Loaded doc_{.lines = model::Rows(1, QStringList(line::ColumnCount)),
                     .items = model::Rows(1, QStringList(WorkItem::Columns))};
    int spareLines_ = 0, spareItems_ = 0;
};

// A change written into plain stores of lines and work items (either may be
// null), as the document's writer (est::apply) writes it: for the rules
// tests and benchmarks that keep their stores apart from a document.
void write(model::Rows *lines, model::Rows *items, const est::Change &change);
// Fields of the header and settings written into `d` as the program writes
// them (est::apply of a change that holds them, in order).
void write(est::Document &d, const std::vector<est::HeaderWrite> &header,
           const std::vector<est::SettingWrite> &settings = {});

} // namespace kit
