#include "kit/model/estimate_gen.h"

#include "files/estimate_file.h"
#include "platform/commatext.h"
#include "platform/textfile.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace gen {

namespace {

namespace kas = files::kas;

// Devices, conduit and cable, copper-priced cable, labour, earthwork; lump sums among them.
// Each: codes C, O, D, E, name, spec 1, spec 2, unit, price, construction class,
// labour factor, supply rate, accessory, mounting, painting, ceiling factor.
const char *const kMaterials[] = {
    "101,01,01,02,LED照明器具,埋込形 40W,,台,12000,,0.4,100,5,3,0,0.1",
    "102,01,02,01,ダウンライト,φ100,白,台,6800,,0.3,100,5,0,0,0.15",
    "103,01,01,01,コンセント,2P15A×2,,個,450,,0.15,100,0,0,0,0",
    "104,02,01,01,スイッチ,片切,3路,個,380,,0.12,100,0,0,0,0",
    "110,05,01,01,分電盤,L-1,主幹100A,面,250000,,2,100,0,0,0,0",
    "120,01,01,01,仮設電気工事,,,式,80000,,0,100,0,0,0,0",
    "130,01,01,01,接地工事,D種,,箇所,4500,,0.3,100,0,0,0,0.2",
    "140,01,01,01,ＶＶＦケーブル,2.0-3C,,m,150,露出,0.03,110,0,0,0,0",
    "140,01,01,02,ＶＶＦケーブル,1.6-2C,,m,95,隠蔽,0.025,110,0,0,0,0",
    "145,03,01,01,ＰＦ管,22,,m,120,,0.04,105,10,5,30,0",
    "150,01,01,01,アウトレットボックス,中四角,浅形,個,90,,0.05,100,0,0,0,0",
    "159,01,01,01,支持金物,,,式,30000,,0,100,0,0,0,0",
    "146,01,01,01,ＣＶＴケーブル,38sq,,m,3500,,0.05,105,0,0,0,0",
    "146,01,02,01,ＣＶケーブル,5.5sq-3C,,m,680,,0.035,105,0,0,0,0",
    "301,01,01,01,配線器具結線,,,式,0,,0.5,100,0,0,0,0",
    "301,02,01,01,試験調整費,,,人,25000,,0,100,0,0,0,0",
    "302,01,01,01,掘削,,,m3,3200,,0.2,100,0,0,0,0",
    "302,01,02,01,埋戻し,,,m3,1800,,0.1,100,0,0,0,0",
};
// The line cell of each of a material's fields.
constexpr int kMaterialCells[] = {2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 18, 19, 20};
constexpr int kMaterialCount = int(sizeof kMaterials / sizeof kMaterials[0]);

const char *const kQuantities[] = {"1", "2", "3", "5", "10", "12", "25", "50", "0.5", "1.5", "100", "7", "0.25"};
constexpr int kQuantityCount = int(sizeof kQuantities / sizeof kQuantities[0]);

// Levels of a run of ten items; an item is a parent when the next one is deeper.
const int kLevels[] = {1, 2, 2, 3, 3, 4, 4, 2, 1, 1};
const char *const kPlainNames[] = {"電灯設備工事", "幹線設備", "電灯設備",       "照明器具",     "配線設備",
                                   "屋内配線",     "屋外配線", "コンセント設備", "動力設備工事", "弱電設備工事"};

struct Item {
    int level = 1;
    QString name, plain;
    bool parent = false;
    int lines = 0;
};

std::vector<Item> itemTree(int count) {
    std::vector<Item> items(size_t(std::clamp(count, 1, kas::MaxItems)));
    int counters[5] = {0, 0, 0, 0, 0};
    for (size_t k = 0; k < items.size(); ++k) {
        Item &it = items[k];
        it.level = kLevels[k % 10];
        ++counters[it.level];
        for (int l = it.level + 1; l <= 4; ++l) counters[l] = 0;
        QStringList numbers;
        for (int l = 1; l <= it.level; ++l) numbers << QString::number(std::max(1, counters[l]));
        it.plain = QString::fromUtf8(kPlainNames[k % 10]);
        it.name = numbers.join(u'-') + u'.' + it.plain;
    }
    for (size_t k = 0; k + 1 < items.size(); ++k) items[k].parent = items[k + 1].level > items[k].level;
    return items;
}

// The cell of rule `rule` (or of control `control`) in the header lines.
void setHeader(std::vector<QStringList> &header, const QString &control, kas::Rule rule, const QString &value) {
    for (const kas::HeaderCell &h : kas::headerCells())
        if ((!control.isEmpty() && h.control == control) || (control.isEmpty() && h.rule == rule))
            header[size_t(h.line)][h.cell] = value;
}

} // namespace

QStringList estimateFile(const EstimateShape &shape) {
    std::vector<Item> items = itemTree(shape.items);
    std::vector<int> leaves;
    for (size_t k = 0; k < items.size(); ++k)
        if (!items[k].parent) leaves.push_back(int(k));
    const int lineCount = std::max(1, shape.lines);

    // Lines in runs per item, every fifth one in another item.
    std::vector<int> lineItem(size_t(lineCount) + 1);
    const int run = std::max(1, lineCount / int(leaves.size()));
    for (int i = 1; i <= lineCount; ++i) {
        const int leaf = i % 5 == 0 ? i % int(leaves.size()) : ((i - 1) / run) % int(leaves.size());
        lineItem[size_t(i)] = leaves[size_t(leaf)];
        ++items[size_t(leaves[size_t(leaf)])].lines;
    }

    const QStringList source = txt::readLines(shape.headerFile);
    std::vector<QStringList> header;
    for (int k = 0; k < kas::FirstItemLine; ++k) header.push_back(kas::cellsOf(source.value(k)));
    const int itemRows = std::min(int(items.size()) + 2, kas::MaxItems);
    setHeader(header, {}, kas::Rule::TreeCount, QString::number(items.size()));
    setHeader(header, {}, kas::Rule::ItemRows, QString::number(itemRows));
    setHeader(header, QStringLiteral("CheckBox20"), {}, QStringLiteral("1")); // social-insurance line
    setHeader(header, QStringLiteral("CheckBox22"), {}, QStringLiteral("1")); // material subtotals
    setHeader(header, QStringLiteral("Edit22"), {}, QStringLiteral("大規模改修"));

    QStringList out;
    for (const QStringList &h : header) out << txt::commaText(h);
    for (int r = 1; r <= itemRows; ++r) {
        QStringList row(kas::Cells);
        for (int c = 0; c < kas::ItemCells; ++c) row[c] = kas::None;
        if (r <= int(items.size())) {
            const Item &it = items[size_t(r - 1)];
            row[0] = QString::number(it.level);
            row[it.level] = it.name;
            row[5] = it.name;
            if (it.lines > 0) row[6] = QString::number(it.lines);
            row[7] = it.plain;
            for (int c = 8; c <= 15; ++c) row[c] = QStringLiteral("100");
            if (r % 4 == 0) row[8] = row[12] = QStringLiteral("95");
            if (r % 6 == 0) row[9] = row[13] = QStringLiteral("90");
            row[16] = QStringLiteral("1");
            row[17] = it.name;
            row[18] = QString::number(r);
            row[19] = r % 7 == 0 ? QStringLiteral("2") : QStringLiteral("1");
            row[20] = r % 7 == 0 ? QStringLiteral("組") : QStringLiteral("式");
        }
        for (int c = kas::ItemCells; c < kas::Cells; ++c) row[c] = QString();
        out << txt::commaText(row);
    }

    const QStringList kinds = {QStringLiteral("移設"),       QStringLiteral("撤去"),     QStringLiteral("結線のみ"),
                               QStringLiteral("撤去再取付"), QStringLiteral("建築工事"), QStringLiteral("御支給品"),
                               QStringLiteral("別途")};
    for (int i = 1; i <= lineCount; ++i) {
        const int itemRow = lineItem[size_t(i)] + 1;
        const Item &it = items[size_t(itemRow - 1)];
        QStringList r(kas::Cells);
        r[0] = QString::number(i);
        r[1] = it.name;
        if (i % 23 == 0) {
            r[7] = QStringLiteral("※注釈 ") + QString::number(i) + QStringLiteral(" 既設配管を再利用");
            r[14] = QStringLiteral("注釈行");
            r[16] = r[21] = r[22] = QStringLiteral("100");
        } else {
            const QStringList m = QString::fromUtf8(kMaterials[(i * 7 + itemRow) % kMaterialCount]).split(u',');
            for (int k = 0; k < int(std::size(kMaterialCells)); ++k) r[kMaterialCells[k]] = m[k];
            r[6] = QStringLiteral("0000");
            r[10] = QString::fromUtf8(kQuantities[(i * 5) % kQuantityCount]);
            r[14] = i % 11 == 0 ? kinds[(i / 11) % kinds.size()] : QStringLiteral("通常品");
            r[21] = i % 13 == 0 ? QStringLiteral("95") : QStringLiteral("100");
            r[22] = i % 17 == 0 ? QStringLiteral("90") : QStringLiteral("100");
        }
        r[40] = QString::number(itemRow);
        r[44] = QString::number(itemRow);
        r[45] = QString::number(i);
        out << txt::commaText(r);
    }
    return out;
}

void writeEstimate(const QString &path, const EstimateShape &shape) { txt::writeLines(path, estimateFile(shape)); }

} // namespace gen
