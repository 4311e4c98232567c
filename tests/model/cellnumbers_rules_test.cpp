// The numbers kept beside the cells of the lines and work items: every
// writer keeps them as the cells read, and the repricing reads them.

#include "kit/model/builders.h"
#include "model/cellnumbers.h"
#include "model/document.h"
#include "model/line.h"
#include "model/reprice.h"
#include "model/workitems.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace line;

// Eight lines under two work items: devices, conduit, copper cable; typed
// forms a number cell can hold ("1.50", " ", "").
est::Document estimate() {
    // The code is picked by k % 4, so k = 5 takes "141" and k = 8 takes "101".
    const char *codes[] = {"101", "141", "146", "120"};
    return kit::DocumentBuilder()
        .items(2)
        .spread(8,
                [&](kit::LineBuilder &l, int k) {
                    // The remainders mix the forms of the cells from line to line. For k = 6 the
                    // quantity is "1.50", the price 1000 + 37 * 6 = "1222", the labour factor a
                    // single space, and the ceiling factor and submission rate are empty.
                    l.code(codes[k % 4], "01")
                        .name(QStringLiteral("材料%1").arg(k))
                        .qty(k % 3 ? QString::number(k) : QStringLiteral("1.50"))
                        .unit("m")
                        .price(QString::number(1000 + 37 * k))
                        .kind("通常品")
                        .labourFactor(k % 2 ? "0.35" : " ")
                        .ceilingFactor(k % 4 == 0 ? "0.2" : "")
                        .compRate("90")
                        .submRate(k % 2 ? "85" : "");
                })
        .spareLines(2)
        .spareItems(1)
        .build();
}

// Only the labour price varies between calls; with the other inputs fixed, a repricing at 25000
// after one at 20000 differs in nothing but labour.
est::PricingInputs inputs(double labour = 20000) {
    est::PricingInputs in;
    in.settings.roumutanka = labour;
    in.settings.zatuzaihi = 3;
    in.step = QStringLiteral("10");
    return in;
}

// Turns the result into text so that a failed comparison prints the store, row and column that
// disagree instead of an unreadable optional.
QString where(const std::optional<est::NumberDisagreement> &d) {
    if (!d) return QStringLiteral("agree");
    return QStringLiteral("%1 row %2 column %3").arg(d->items ? "item" : "line").arg(d->row).arg(d->col);
}

TEST(CellNumbers, EveryWriterKeepsThemAsTheCellsRead) {
    // One document and one memory go through all the steps, so the row numbers in a step mean the
    // rows as the steps before left them. Adding, removing or moving a step changes what the later
    // ones touch.
    est::Document doc;
    est::RepriceMemory memory;
    // Wraps a function that fills a change into the signature of Step::run. The filler is captured
    // by value because the returned function is called long after change() has ended.
    auto change = [&](auto fill) {
        return [fill](est::Document &d, est::RepriceMemory &) {
            est::Change c;
            fill(c);
            est::apply(d, c);
        };
    };
    struct Step {
        const char *what;
        std::function<void(est::Document &, est::RepriceMemory &)> run;
    };
    const Step steps[] = {
        {"load", [](est::Document &d, est::RepriceMemory &) { est::replace(d, estimate()); }},
        {"reprice", [](est::Document &d, est::RepriceMemory &m) { est::reprice(d, inputs(), m); }},
        {"cells", change([](est::Change &c) {
             // The texts differ in kind: a plain number, one with a trailing zero, a blank, a
             // word, and one with an exponent. The name is a text column, written in the same
             // change.
             c.line(Qty, 2, "7");
             c.line(Price, 3, "1.50");
             c.line(SupplyRate, 4, " ");
             c.line(LabourFactor, 5, "abc");
             c.line(Name, 6, "名前だけ");
             c.line(Labour, 7, "1e3");
         })},
        {"a cell past the rows", change([](est::Change &c) { c.line(Qty, 12, "3"); })},
        {"row", change([](est::Change &c) {
             c.lineRow(1, kit::LineBuilder().code("101").name("新").qty("4").price("250").kind("通常品").cells());
         })},
        {"a line deleted", change([](est::Change &c) { c.removedLines = {2}; })},
        {"lines deleted together", change([](est::Change &c) { c.removedLines = {6, 3}; })},
        {"order", change([](est::Change &c) { c.lineOrder = {4, 3, 2, 1}; })},
        {"count and rows", change([](est::Change &c) {
             c.lineCount = 4;
             c.lineGridRows = 9;
         })},
        {"titles", change([](est::Change &c) { c.lineTitles = line::loadedHeaders(); })},
        {"work items", change([](est::Change &c) {
             c.item(WorkItem::PaintSubmit, 1, " ");
             c.item(WorkItem::LabourCompress, 2, "x");
             c.itemOrder = {2, 1};
         })},
        {"a work item deleted", change([](est::Change &c) { c.removedItems = {1}; })},
        {"a work item row", change([](est::Change &c) {
             c.itemRow(2, kit::ItemBuilder().level("1").plainName("新").rates("95").cells());
         })},
        {"mended and repriced", [](est::Document &d, est::RepriceMemory &m) {
             // The "abc" typed into row 5 is still among the lines: the deletion of row 2 brings
             // it to row 4, the deletion of 6 and 3 to row 3, and the new order to row 2. Each
             // labour factor is therefore made readable before a repricing that must end without
             // an error.
             est::Change c;
             for (int r = 1; r <= d.lineCount(); ++r) c.line(LabourFactor, r, "0.1");
             est::apply(d, c);
             EXPECT_FALSE(est::reprice(d, inputs(), m).error);
         }},
        {"labour repriced", [](est::Document &d, est::RepriceMemory &m) {
             // Works against the memory of the step before. The count above zero proves that
             // labour really was repriced, so the check after this step covers numbers written on
             // that path.
             EXPECT_GT(est::reprice(d, inputs(25000), m).labourRepriced, 0);
         }},
        {"a load again", [](est::Document &d, est::RepriceMemory &m) {
             est::replace(d, estimate());
             // The old memory belongs to the document just replaced, so the new one is priced from
             // an empty memory.
             m = est::RepriceMemory();
             est::reprice(d, inputs(), m);
         }},
    };
    for (const Step &s : steps) {
        // The numbers are compared after each step, not once at the end, so the message names the
        // writer that left them apart.
        s.run(doc, memory);
        EXPECT_EQ(where(est::numbersAgree(doc)), "agree") << "after: " << s.what;
    }

    // A cell written past the writers (a load whose numbers are not its
    // cells') is caught.
    est::Loaded past = est::storesOf(std::move(doc));
    // Only the text changes; the number kept for the cell travels along as it was, and so the two
    // differ.
    past.lines[2][Qty] = QStringLiteral("9");
    est::replace(doc, std::move(past));
    const std::optional<est::NumberDisagreement> d = est::numbersAgree(doc);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->items);
    EXPECT_EQ(d->row, 2);
    EXPECT_EQ(d->col, int(Qty));
}

TEST(CellNumbers, TheRepricingReadsTheKeptNumbers) {
    est::Document doc;
    est::replace(doc, estimate());
    est::RepriceMemory memory;
    est::reprice(doc, inputs(), memory);

    // The quantity typed reaches the pricing through its number.
    est::Change c;
    c.line(Qty, 1, "3");
    c.line(Price, 1, "2000");
    est::apply(doc, c);
    EXPECT_EQ(est::lineNumber(doc, 1, Qty), 3);
    est::reprice(doc, inputs(), memory);
    // 3 * 2000 = 6000, checked as the cell's text and as the number kept beside it, since the
    // pricing writes both.
    EXPECT_EQ(doc.lines()[1][Estimated], "6000");
    EXPECT_EQ(est::lineNumber(doc, 1, Estimated), 6000);

    // The pricing reads the number kept, not the text: a number kept apart
    // from its text (as no writer leaves one: a load given numbers that are
    // not its cells') prices the line.
    {
        est::Loaded apart = est::storesOf(std::move(doc));
        // The text of the quantity stays "3" while its number becomes 5.
        apart.lineNumbers[1].setColumn(Qty, est::numberCell(5));
        est::load(doc, std::move(apart));
    }
    est::Change touch;
    touch.line(Price, 1, "2001");
    est::apply(doc, touch);
    est::reprice(doc, inputs(), memory);
    EXPECT_EQ(doc.lines()[1][Estimated], "10005");

    // A blank number reads as the reader's default; one that is no number
    // fails as reading its text fails.
    est::Change bad;
    bad.line(Qty, 2, "  ");
    bad.line(Qty, 3, "1,5");
    est::apply(doc, bad);
    // One blank cell is read with two defaults, which shows that the value comes from the caller
    // and is not stored as zero.
    EXPECT_EQ(est::lineNumber(doc, 2, Qty, 0), 0);
    EXPECT_EQ(est::lineNumber(doc, 2, Qty, 100), 100);
    EXPECT_EQ(est::lineCellNumber(doc, 3, Qty).state, est::CellNumber::Unreadable);
    // The message matters as well as the type, so the exception is caught by hand. The failure
    // line is reached only when nothing was thrown.
    try {
        est::lineNumber(doc, 3, Qty);
        ADD_FAILURE() << "no error";
    } catch (const txt::ConvertError &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QString::fromStdString(txt::realError("1,5").what()));
    }
    // The repricing does not throw: it hands the exception back in the result with the row where
    // it stopped. Row 2 with its blank quantity does not stop it; row 3 does.
    const est::RepriceResult r = est::reprice(doc, inputs(), memory);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.stoppedAt, 3);
    try {
        std::rethrow_exception(r.error);
    } catch (const txt::ConvertError &e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("'1,5' は有効な数値ではありません。"));
    }
}

} // namespace
