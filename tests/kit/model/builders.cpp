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
    est::Loaded built = doc_;
    built.lines.resize(built.lines.size() + size_t(spareLines_), QStringList(line::ColumnCount));
    built.items.resize(built.items.size() + size_t(spareItems_), QStringList(WorkItem::Columns));
    return est::documentOf(std::move(built)); // every line with its revision
}

void write(model::Rows *lines, model::Rows *items, const est::Change &change) {
    est::Loaded stores;
    if (lines) stores.lines = std::move(*lines);
    if (items) stores.items = std::move(*items);
    est::Document d = est::documentOf(std::move(stores));
    est::apply(d, change);
    est::Loaded written = est::storesOf(std::move(d));
    if (lines) *lines = std::move(written.lines);
    if (items) *items = std::move(written.items);
}

void write(est::Document &d, const std::vector<est::HeaderWrite> &header,
           const std::vector<est::SettingWrite> &settings) {
    est::Change c;
    c.header = header;
    c.settings = settings;
    est::apply(d, c);
}

} // namespace kit
