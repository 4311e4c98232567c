// The like-row merge of the sheet ("st6:同名称の合同") alone, on a breakdown
// of 10,000 and of 100,000 line rows: work items of 400 line rows under a
// heading, whose lines of one material stand together in runs of 1 to 6 like
// rows (about every other row merges away, as in a large estimate), now and
// then followed by the same material at another price. The time per row is
// to stay the same at both sizes.

#include "platform/numbers.h"
#include "sheet/merge.h"

#include <benchmark/benchmark.h>

namespace {

using namespace sheet;

// The breakdown before the merge: row 1 the first heading, the line rows
// from row 2, rows of nothing below.
Rows breakdown(int lines) {
    const int perItem = 400;
    const int runs[] = {1, 2, 1, 3, 1, 1, 2, 4, 1, 2, 6, 1};
    Rows rows(1, Row(ColumnCount));
    auto add = [&rows]() -> Row & {
        rows.emplace_back(ColumnCount);
        return rows.back();
    };
    int material = 0, run = 0, left = 0;
    for (int k = 0; k < lines; ++k) {
        if (k % perItem == 0) add()[Name] = QStringLiteral("%1.電灯設備").arg(k / perItem + 1);
        if (left == 0) {
            ++material;
            left = runs[run++ % std::size(runs)];
        }
        --left;
        // Every 25th material follows its like rows at another price.
        const int priceOf = material % 25 == 0 && left == 0 ? material + 1 : material;
        const double price = 50 + (priceOf * 7919) % 20000;
        const double qty = k % 4 == 0 ? 0.5 + k % 37 : 1 + k % 200;
        const double comp = qty * price * 0.9, subm = qty * price * 0.85;
        Row &r = add();
        r[Link] = QString::number(k + 1);
        r[C] = QString::number(101 + material % 39);
        r[Name] = QStringLiteral("ＶＶＦケーブル");
        r[Spec] = QStringLiteral("2.0-2C No.%1").arg(material);
        r[ConstClass] = material % 3 == 0 ? QStringLiteral("A") : QString();
        r[Qty] = r[EnteredQty] = txt::realToStr(qty);
        r[Unit] = QStringLiteral("m");
        r[Price] = txt::realToStr(price);
        r[CompRate] = QStringLiteral("90");
        r[CompUnitPrice] = txt::realToStr(price * 0.9);
        r[CompAmount] = txt::realToStr(comp);
        r[SubmRate] = QStringLiteral("85");
        r[SubmUnitPrice] = txt::realToStr(price * 0.85);
        r[SubmAmount] = txt::realToStr(subm);
        r[Remark] = material % 10 == 0 ? QStringLiteral("撤去") : QString();
    }
    for (int k = 0; k < 100; ++k) add();
    return rows;
}

void BM_MergeLikeRows(benchmark::State &state) {
    const Rows before = breakdown(int(state.range(0)));
    Rows rows;
    for (auto _ : state) {
        state.PauseTiming();
        rows = before;
        rows.data(); // a store of their own, as the document's sheet has
        state.ResumeTiming();
        mergeLikeRows(rows, 2, false);
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        rows.clear();
        state.ResumeTiming();
    }
    int merged = 0;
    rows = before;
    mergeLikeRows(rows, 2, false);
    for (const Row &r : rows) merged += r.value(MergeMark) == kMergeMark;
    int gone = 0;
    for (size_t r = rows.size(); r-- > 0 && textsOf(rows[r]).join(QString()).isEmpty();) ++gone;
    state.counters["rows"] = double(before.size());
    state.counters["merges"] = gone - 100;
    state.counters["mergedRows"] = merged;
    state.counters["perRow"] = benchmark::Counter(double(before.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_MergeLikeRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
