#include "kit/model/builders.h"

namespace kit {

DocumentBuilder &DocumentBuilder::item(const ItemBuilder &w) {
    doc_.items.push_back(w.cells());
    ++doc_.itemCount;
    return *this;
}

DocumentBuilder &DocumentBuilder::items(int m) {
    for (int i = 0; i < m; ++i) {
        const QString k = QString::number(doc_.itemCount + 1);
        item(ItemBuilder().level("1").name(k + ".工事" + k).rates("100").code(k));
    }
    return *this;
}

DocumentBuilder &DocumentBuilder::line(const LineBuilder &l) {
    doc_.lines.push_back(l.cells());
    ++doc_.lineCount;
    return *this;
}

DocumentBuilder &DocumentBuilder::lines(int n, const std::function<void(LineBuilder &, int)> &fill) {
    for (int k = 1; k <= n; ++k) {
        LineBuilder l;
        l.no(doc_.lineCount + 1);
        if (fill) fill(l, k);
        line(l);
    }
    return *this;
}

DocumentBuilder &DocumentBuilder::spread(int n, const std::function<void(LineBuilder &, int)> &fill) {
    return lines(n, [&](LineBuilder &l, int k) {
        l.inputNo(doc_.lineCount + 1);
        if (doc_.itemCount > 0) {
            const int row = 1 + (k - 1) % doc_.itemCount;
            const QStringList &w = doc_.items[size_t(row)];
            l.item(w[WorkItem::Name]).itemCode(w[WorkItem::Code]).itemRow(row);
        }
        if (fill) fill(l, k);
    });
}

DocumentBuilder &DocumentBuilder::spareLines(int n) {
    spareLines_ += n;
    return *this;
}

DocumentBuilder &DocumentBuilder::spareItems(int n) {
    spareItems_ += n;
    return *this;
}

est::Document DocumentBuilder::build() const {
    est::Document d = doc_, built;
    built.lines = std::move(d.lines);
    built.items = std::move(d.items);
    built.lines.resize(built.lines.size() + size_t(spareLines_), QStringList(line::ColumnCount));
    built.items.resize(built.items.size() + size_t(spareItems_), QStringList(WorkItem::Columns));
    built.lineCount = d.lineCount;
    built.itemCount = d.itemCount;
    est::replace(d, std::move(built)); // every line with its revision
    return d;
}

void write(model::Rows *lines, model::Rows *items, const est::Change &change) {
    est::Document d;
    if (lines) d.lines = std::move(*lines);
    if (items) d.items = std::move(*items);
    est::apply(d, change);
    if (lines) *lines = std::move(d.lines);
    if (items) *items = std::move(d.items);
}

} // namespace kit
