// Pricing through the main window: Button75 (every line), Button51 (one
// cell), Button112 (duplicate prices).

#include "catalog/copper.h"
#include "model/line.h"
#include "platform/numbers.h"
#include "model/pricing.h"
#include "pricing_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace line;
using namespace pricingcells;

#include "app/forms.h"
#include "kit/document.h"
#include "kit/kit.h"
#include "kit/estimate.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <random>

namespace {

// The shipped program folder, with an empty material menu when none is
// shipped yet (the start-up reads it).
kit::Options programFolder() {
    static const QString dir = [] {
        const QString to = kit::shippedCopy();
        if (!QFileInfo::exists(to + QStringLiteral("ｺｰﾄﾞ.DATA"))) {
            QFile menu(to + QStringLiteral("ｺｰﾄﾞ.DATA"));
            menu.open(QIODevice::WriteOnly);
        }
        return to;
    }();
    kit::Options o;
    o.folder = dir;
    return o;
}

// Work items "1.A", "2.B" ... at level 1 with their rates; column 9 (painting
// submission rate) as given.
void workItems(TForm1 &f, const QStringList &paintRates) {
    QStringList names;
    for (int i = 0; i < paintRates.size(); ++i) names << QString::number(i + 1) + "." + QChar(u'A' + i);
    kit::items(f, names);
    for (int i = 0; i < paintRates.size(); ++i) {
        f.StringGrid7->setCell(7, i + 1, QString(QChar(u'A' + i)));
        f.StringGrid7->setCell(9, i + 1, paintRates[i]);
    }
}

// Lines of work item 1 in rows 1..n, numbered in code and input order.
// The document's lines made `rows` in one change that nothing follows, as
// an undo would put them back: the rows that differ written whole.
void putRows(TForm1 &f, const model::Rows &rows) {
    est::Change c;
    c.lineGridRows = int(rows.size());
    for (size_t r = 1; r < rows.size(); ++r)
        if (r >= f.doc.lines().size() || rows[r] != f.doc.lines()[r]) c.lineRow(int(r), rows[r]);
    c.writesFigures = false;
    f.applyChange(c, est::After::nothing(), true);
}

void putLines(TForm1 &f, const std::vector<Cells> &lines) {
    const int n = int(lines.size());
    f.StringGrid1->setRowCount(std::max(31, n + 2));
    for (int i = 0; i < n; ++i) {
        Cells c = lines[size_t(i)];
        c.emplace(No, QString::number(i + 1));
        c.emplace(Item, "1.A");
        c.emplace(ItemCode, "1");
        c.emplace(ItemRow, "1");
        c.emplace(InputNo, QString::number(i + 1));
        f.StringGrid1->setRowCells(i + 1, makeLine(c));
    }
    kit::lineCount(f, n);
}

void settings(TForm1 &f, double roumutanka, double zatuzaihi, const QString &step) {
    f.writeSettings({{est::SettingField::roumutanka, roumutanka}, {est::SettingField::zatuzaihi, zatuzaihi}});
    f.ComboBox42->setText(step);
}

void expectRow(TForm1 &f, int r, const Cells &want, const char *what) {
    for (const auto &[c, s] : want)
        EXPECT_EQ(f.StringGrid1->cell(c, r).toStdString(), s.toStdString())
            << what << ", row " << r << ", column " << c;
}

// The window's settings as the pricing reads them.
pricing::Settings windowSettings(TForm1 &f) {
    pricing::Settings s;
    s.roumutanka = f.roumutanka;
    s.zatuzaihi = f.zatuzaihi;
    s.Curitu = f.Curitu;
    s.curituText = copper::factorText(f.Curitu);
    s.fractionalQuantity = f.CheckBox7->checked();
    s.manualCopper = Form6->CheckBox1->checked();
    return s;
}

// What a full pass of the pricing rule gives over copies of the window's
// lines 1..st1count and work items, under its settings.
struct FullPass {
    std::vector<QStringList> rows, items;
    QString step;
    bool threw = false; // a cell that should hold a number did not
};
FullPass fullPass(TForm1 &f) {
    FullPass out{f.StringGrid1->rows(), f.StringGrid7->rows(), {}, false};
    for (auto &r : out.rows) r.detach();
    for (auto &r : out.items) r.detach();
    const pricing::Settings s = windowSettings(f);
    pricing::Step step(f.ComboBox42->text());
    pricing::ItemRows items{&out.items, f.tree_count};
    try {
        for (int r = 1; r <= f.st1count; ++r) pricing::priceLine(out.rows[size_t(r)], s, step, items);
    } catch (const txt::ConvertError &) {
        out.threw = true;
    }
    out.step = step.text();
    return out;
}

} // namespace

TEST(Recalculation, EveryLineOfTheGrid) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {""});
    settings(f, 20000, 3, "10");
    putLines(f, {
                    workedExample(),
                    base({{C, "150"}, {Qty, "2"}, {Price, "1000"}, {MountingRate, "10"}, {PaintingUnit, "10"}}),
                    copperLine(),
                });

    f.Button75->click();
    expectRow(f, 1,
              {{Labour, "30000"},
               {Accessory, "147"},
               {Estimated, "3702"},
               {Compressed, "2962"},
               {SubmUnitPrice, "990"},
               {Submitted, "2970"},
               {SubmRate, "80.226904376013"}},
              "worked example");
    expectRow(f, 2, {{Mounting, "200"}, {Painting, "20"}, {Consumables, "66"}, {Submitted, "2000"}}, "code 150");
    expectRow(f, 3,
              {{BaseComp, "90"}, {BaseSubm, "80"}, {CopperFactor, "1"}, {Compressed, "1800"}, {Submitted, "1600"}},
              "copper");
    EXPECT_EQ(f.StringGrid7->cell(9, 1), "100"); // the item's empty painting rate
    EXPECT_EQ(f.ComboBox42->text(), "10");
    EXPECT_EQ(f.kidou, 0);

    // A new copper-base factor re-rates the copper line only.
    f.writeSettings({{est::SettingField::Curitu, 1.1}});
    f.showCopperFactor();
    f.Button75->click();
    expectRow(f, 3,
              {{CompRate, "99"}, {SubmRate, "88"}, {CopperFactor, "1.1"}, {Compressed, "1980"}, {Submitted, "1760"}},
              "copper at 1.1");
    expectRow(f, 1, {{SubmUnitPrice, "990"}, {Submitted, "2970"}}, "worked example, second pass");

    // Decimals in quantities; the manual copper switch.
    f.StringGrid1->setCell(Qty, 2, "2.5");
    Form6->CheckBox1->setChecked(true);
    f.CheckBox7->setChecked(true);
    f.StringGrid1->setCell(CompRate, 3, "50");
    f.Button75->click();
    expectRow(f, 2, {{CorrQty, "2.5"}, {Mounting, "250"}, {Estimated, "2500"}, {Consumables, "82.5"}},
              "2.5 of code 150");
    expectRow(f, 3, {{CompRate, "50"}, {Compressed, "1000"}, {CopperFactor, "1.1"}}, "manual copper");
}

TEST(Recalculation, StepSettingAndEmptyEstimate) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "0");
    kit::lineCount(f, 0);
    f.Button75->click();
    EXPECT_EQ(f.ComboBox42->text(), "0"); // no line, nothing changes

    putLines(f, {base({{Price, "1234"}, {SubmRate, "80"}})});
    f.Button75->click();
    EXPECT_EQ(f.ComboBox42->text(), "1");
    expectRow(f, 1, {{SubmUnitPrice, "987"}, {SubmRate, "79.9837925445705"}}, "step 1");

    f.ComboBox42->setText("-100"); // taken as 1, left as typed
    f.StringGrid1->setCell(SubmRate, 1, "80");
    f.Button75->click();
    EXPECT_EQ(f.ComboBox42->text(), "-100");
    expectRow(f, 1, {{SubmUnitPrice, "987"}}, "step -100");
}

TEST(Recalculation, BadCellStopsAtItsLine) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    putLines(
        f, {base({{Qty, "2"}, {Price, "100"}}), base({{Qty, "3"}, {Price, "x1"}}), base({{Qty, "4"}, {Price, "100"}})});
    f.StringGrid1->setCell(Labour, 2, "old");
    f.StringGrid1->setCell(CorrQty, 3, "old");
    EXPECT_THROW(f.Button75->click(), txt::ConvertError);
    expectRow(f, 1, {{CorrQty, "2"}, {Estimated, "200"}}, "before");
    expectRow(f, 2, {{CorrQty, "3"}, {Labour, "old"}}, "failing");
    expectRow(f, 3, {{CorrQty, "old"}, {Estimated, ""}}, "after");

    // Shown as the standard message when it runs from the event loop.
    app.script.expectError("'x1' は有効な数値ではありません。");
    ui::dispatch([&] { f.Button75->click(); });
}

TEST(Recalculation, SingleCellWriteThroughTheKeypadValue) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    putLines(f, {base({{Qty, "3"}, {Price, "1234"}, {SubmRate, "80"}}), base({{Qty, "1"}, {Price, "500"}})});
    f.Button75->click();
    expectRow(f, 1, {{SubmUnitPrice, "990"}}, "before");

    f.keypadCell = est::CellWrite{SubmRate, 1, "50"};
    f.Button51->click();
    // 1234 x 50% = 617 -> 620 at step 10, 3 x 620
    expectRow(f, 1, {{SubmUnitPrice, "620"}, {Submitted, "1860"}, {SubmRate, "50.2431118314425"}}, "rate 50");
    EXPECT_EQ(f.kidou, 0);

    // The text goes in unchecked; the header row never takes it.
    f.keypadCell = est::CellWrite{Qty, 2, "abc"};
    EXPECT_THROW(f.Button51->click(), txt::ConvertError);
    EXPECT_EQ(f.StringGrid1->cell(Qty, 2), "abc");
    f.keypadCell = est::CellWrite{Qty, 0, "9"};
    f.StringGrid1->setCell(Qty, 2, "2");
    f.Button51->click();
    EXPECT_EQ(f.StringGrid1->cell(0, 0), "No.");
    expectRow(f, 2, {{Submitted, "1000"}}, "repriced all the same");
}

// The three pricing operations are hidden buttons that other operations click.
TEST(Recalculation, HiddenOperationButtons) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    const struct {
        ui::Button *b;
        const char *caption;
    } ops[] = {{f.Button75, "StringGrid1の再計算"},
               {f.Button51, "提出率変更の再計算"},
               {f.Button112, "同名で単価が違うのをチェック"}};
    for (const auto &op : ops) {
        EXPECT_EQ(op.b->caption().toStdString(), op.caption);
        EXPECT_FALSE(op.b->visible()) << op.caption;
        EXPECT_TRUE(bool(op.b->onClick)) << op.caption;
    }
}

// Single-cell writes skip lines that cannot change; after every write the
// grid must equal what full passes over every line give.
TEST(Recalculation, SingleCellWritesAndRecalculationsEqualFullPasses) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"", "80", " "});
    settings(f, 18000, 3, "10");
    std::mt19937 rng(4);
    auto pick = [&](std::initializer_list<const char *> l) { return QString(*(l.begin() + rng() % l.size())); };
    std::vector<Cells> lines;
    for (int i = 0; i < 150; ++i)
        lines.push_back(base({{C, pick({"101", "120", "146", "150", "301", "302", ""})},
                              {Kind, pick({"通常品", "通常品", "撤去", "撤去再取付", "移設", ""})},
                              {Qty, pick({"1", "3", "2.5", "", "10"})},
                              {Price, pick({"1234", "1040", "15", "0", "98765", "7"})},
                              {AccessoryRate, pick({"0", "5", "", "10"})},
                              {MountingRate, pick({"0", "20", " "})},
                              {PaintingUnit, pick({"0", "30", ""})},
                              {SubmRate, pick({"80", "100", "", "95"})},
                              {CompRate, pick({"80", "100", " "})},
                              {LabourFactor, pick({"0", "0.5", "1.25"})}}));
    putLines(f, lines);
    for (int i = 1; i <= 150; ++i) f.StringGrid1->setCell(ItemRow, i, pick({"1", "2", "3", "0", "7"}));

    // The reference: full passes of the pricing rule over copies of the cells.
    std::vector<QStringList> ref, refItems;
    QString refStep;
    auto snapshotRef = [&] {
        ref = f.StringGrid1->rows();
        refItems = f.StringGrid7->rows();
        refStep = f.ComboBox42->text();
        for (auto &r : ref) r.detach();
        for (auto &r : refItems) r.detach();
    };
    auto fullPass = [&] {
        const pricing::Settings s = windowSettings(f);
        pricing::Step step(refStep);
        pricing::ItemRows items{&refItems, f.tree_count};
        for (int r = 1; r <= f.st1count; ++r) pricing::priceLine(ref[size_t(r)], s, step, items);
        refStep = step.text();
    };

    f.Button75->click();
    snapshotRef();
    const std::vector<std::pair<int, std::vector<const char *>>> writes = {{Qty, {"3", "", "2.5", "0"}},
                                                                           {Price, {"1040", "15", "7", " "}},
                                                                           {SubmRate, {"95", "", "120"}},
                                                                           {CompRate, {"80", " "}},
                                                                           {AccessoryRate, {"5", ""}},
                                                                           {MountingRate, {"20", "0"}},
                                                                           {Kind, {"撤去", "通常品", "移設"}},
                                                                           {C, {"146", "101", "150"}},
                                                                           {BaseComp, {"120", ""}},
                                                                           {PaintingUnit, {"7", ""}},
                                                                           {ItemRow, {"1", "3", "9"}}};
    for (int k = 0; k < 300; ++k) {
        // Now and then something outside the written cell changes first.
        switch (rng() % 12) {
        case 0: f.writeSettings({{est::SettingField::roumutanka, (rng() % 2) ? 18000 : 21000}}); break;
        case 1:
            f.writeSettings({{est::SettingField::Curitu, 1.2}});
            f.showCopperFactor();
            break;
        case 2: f.CheckBox7->setChecked(!f.CheckBox7->checked()); break;
        case 3: f.StringGrid7->setCell(9, 1 + int(rng() % 3), pick({"", "50", "100"})); break;
        case 4: f.ComboBox42->setText(pick({"10", "100", "0", "1"})); break;
        case 5: f.StringGrid1->swapRows(1 + int(rng() % 150), 1 + int(rng() % 150)); break;
        case 6: f.StringGrid1->setCell(Price, 1 + int(rng() % 150), "333"); break;
        case 7: Form6->CheckBox1->setChecked(!Form6->CheckBox1->checked()); break;
        default: break;
        }
        snapshotRef();
        const int r = 1 + int(rng() % 150);
        const auto &[c, options] = writes[rng() % writes.size()];
        const QString v = options[rng() % options.size()];
        ref[size_t(r)][c] = v;
        fullPass();

        if (k % 3 == 0) {
            // Written into the document with nothing following, then
            // every line recalculated: the lines it skips must come out as if
            // priced again.
            model::Rows written = f.doc.lines();
            written[size_t(r)][c] = v;
            putRows(f, written);
            f.Button75->click();
        } else {
            f.keypadCell = est::CellWrite{c, r, v};
            f.Button51->click();
        }
        ASSERT_EQ(f.ComboBox42->text(), refStep) << "write " << k;
        for (int i = 1; i <= 150; ++i)
            ASSERT_EQ(f.StringGrid1->rowCells(i), ref[size_t(i)]) << "write " << k << ", row " << i;
        for (int i = 0; i < f.StringGrid7->rowCount(); ++i)
            ASSERT_EQ(f.StringGrid7->rowCells(i), refItems[size_t(i)]) << "write " << k << ", item " << i;
    }
}

// ---------------------------------------------------------------------------
// Duplicate prices

namespace {

const QString kWarning = QStringLiteral("※同名の材料で単価違いがありました。※修正はしますが確認はお願いします。");

} // namespace

TEST(DuplicatePrices, EveryConflictingPairIsReported) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    putLines(f, {cable("100", {{Qty, "1"}}), cable("200", {{Qty, "2"}}), cable("100", {{Qty, "3"}})});
    app.script.answer(kWarning + "1行目と2行目の  VVF 2.0-3C", ui::mbYes);
    app.script.answer(kWarning + "2行目と3行目の  VVF 2.0-3C", ui::mbYes);
    f.priceConflictRow = 0;
    f.Button112->click();
    EXPECT_EQ(f.priceConflictRow, 2);
    EXPECT_EQ(app.script.shown.size(), 2);
    // The whole view is shown in code order, the rows named as it shows them.
    EXPECT_EQ(f.buttonsw, 1);
    EXPECT_EQ(f.Label18->caption(), "全体表示中(コード順)");
    EXPECT_EQ(f.StringGrid1->cell(Price, 2), "200");
    // No price was changed.
    EXPECT_EQ(f.StringGrid1->cell(Price, 1), "100");
    EXPECT_EQ(f.StringGrid1->cell(Price, 3), "100");
}

// Runs of one price, lump sums among them, an exempt line and a second
// material in between: the warnings are exactly those of a scan over every
// pair of the lines as the whole view shows them, in the order of that scan.
TEST(DuplicatePrices, MixedRunsGiveTheWarningsOfAScanOverEveryPair) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    const char *prices[] = {"100", "100", "200", "100", "300", "200", "200",
                            "100", "100", "300", "100", "200", "100", "100"};
    std::vector<Cells> lines;
    for (int k = 0; k < 14; ++k) {
        Cells over = {{Qty, QString::number(k + 1)}};
        if (k % 4 == 1 || k == 6) over[Unit] = "式";
        if (k == 9) over[C] = "301";
        if (k % 5 == 3) over[Name] = "VVR";
        lines.push_back(cable(prices[k], over));
    }
    putLines(f, lines);
    auto pairs = [&] {
        QStringList texts;
        const int n = f.st1count;
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                auto at = [&](int c, int r) { return f.StringGrid1->cell(c, r); };
                if (line::materialKey(f.StringGrid1->rowCells(i)) != line::materialKey(f.StringGrid1->rowCells(j)))
                    continue;
                if ((at(Unit, i) == "式" && at(Unit, j) == "式") || at(C, i) == "301" || at(C, j) == "301") continue;
                if (at(Price, i) != at(Price, j))
                    texts << kWarning + QString::number(i) + "行目と" + QString::number(j) + "行目の  " + at(Name, j) +
                                 " " + at(Spec1, j);
            }
        return texts;
    };
    const int count = int(pairs().size()); // the pairs, whatever the order of the lines
    ASSERT_GT(count, 10);
    for (int k = 0; k < count; ++k) app.script.answer(kWarning, ui::mbYes);
    f.priceConflictRow = 0;
    f.Button112->click();
    const QStringList expected = pairs();
    EXPECT_EQ(app.script.shown, expected);
    EXPECT_EQ(f.priceConflictRow, expected.last().section(kWarning, 1).section("行目と", 0, 0).toInt());
}

TEST(DuplicatePrices, NoLinesOrOneLine) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    kit::lineCount(f, 0);
    f.priceConflictRow = 0;
    f.Button112->click();
    putLines(f, {cable("100")});
    f.Button112->click();
    EXPECT_EQ(f.priceConflictRow, 0);
    EXPECT_TRUE(app.script.shown.isEmpty());
    EXPECT_EQ(f.buttonsw, 0); // no conflict, no view switch
}

// The recalculation skips the lines that stand priced, or writes only their
// labour cells when only the labour unit price changed. Whatever changed in
// between (a setting, the step, a work item, the lines' cells, order or
// number, a bad cell, the lines put back as they were), the grid, the work
// items and the step must equal what a full pass gives.
TEST(Recalculation, EveryChangeBetweenPassesGivesTheFullResult) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100", "80", "100"});
    settings(f, 18000, 3, "10");
    std::mt19937 rng(21);
    auto pick = [&](std::initializer_list<const char *> l) { return QString(*(l.begin() + rng() % l.size())); };
    auto randomLine = [&] {
        return base({{C, pick({"101", "120", "141", "146", "150", "301", "302", ""})},
                     {Kind, pick({"通常品", "通常品", "撤去", "撤去再取付", "移設"})},
                     {Qty, pick({"1", "3", "2.5", "", "10", "7"})},
                     {SupplyRate, pick({"100", "105", ""})},
                     {Price, pick({"1234", "1040", "15", "0", "98765", "7"})},
                     {AccessoryRate, pick({"0", "5", ""})},
                     {MountingRate, pick({"0", "20"})},
                     {PaintingUnit, pick({"0", "30"})},
                     {CeilingFactor, pick({"0", "", "0.1", "0.004"})},
                     {SubmRate, pick({"80", "100", "", "95"})},
                     {CompRate, pick({"80", "100"})},
                     {LabourFactor, pick({"0", "0.5", "1.25", "0.35"})}});
    };
    std::vector<Cells> lines;
    for (int i = 0; i < 120; ++i) lines.push_back(randomLine());
    putLines(f, lines);
    const model::Rows &rows = f.doc.lines();
    for (int i = 1; i <= 120; ++i) f.StringGrid1->setCell(ItemRow, i, pick({"1", "2", "3", "0"}));
    std::vector<QStringList> earlier = rows; // put back now and then

    auto anyLine = [&] { return 1 + int(rng() % unsigned(f.st1count)); };
    for (int k = 0; k < 400; ++k) {
        std::string what;
        for (int n = 0; n < (k % 5 == 0 ? 2 : 1); ++n) {
            switch (rng() % 16) {
            case 0:
            case 1:
            case 2:
                f.writeSettings({{est::SettingField::roumutanka, pick({"18000", "21000", "0", "20000.5"}).toDouble()}});
                what += " labour price";
                break;
            case 3:
                f.writeSettings({{est::SettingField::zatuzaihi, pick({"3", "5", "0"}).toDouble()}});
                what += " consumables";
                break;
            case 4:
                f.writeSettings({{est::SettingField::Curitu, (rng() % 2) ? 1.2 : 1}});
                f.showCopperFactor();
                what += " copper base";
                break;
            case 5: f.CheckBox7->setChecked(!f.CheckBox7->checked()), what += " fraction"; break;
            case 6: Form6->CheckBox1->setChecked(!Form6->CheckBox1->checked()), what += " manual copper"; break;
            case 7: f.ComboBox42->setText(pick({"10", "100", "0", "", "1"})), what += " step"; break;
            case 8:
                f.StringGrid7->setCell(9, 1 + int(rng() % 3), pick({"", "50", "100"}));
                kit::itemCount(f, 2 + int(rng() % 2));
                what += " work item";
                break;
            case 9: kit::lineCount(f, 100 + int(rng() % 21)), what += " line count"; break;
            case 10: f.StringGrid1->swapRows(anyLine(), anyLine()), what += " move"; break;
            case 11: {
                // A copy of a line inserted (sharing its storage), the last row out.
                const int from = anyLine(), to = anyLine();
                model::Rows next = rows;
                const QStringList copy = next[size_t(from)];
                next.insert(next.begin() + to, copy);
                next.pop_back();
                putRows(f, next);
                what += " insert";
                break;
            }
            case 12: {
                model::Rows next = rows;
                next.erase(next.begin() + anyLine());
                next.emplace_back();
                putRows(f, next);
                what += " delete";
                break;
            }
            case 13: {
                const int c = int(rng() % 3);
                f.StringGrid1->setCell(c == 0   ? Qty
                                       : c == 1 ? LabourFactor
                                                : CeilingFactor,
                                       anyLine(), pick({"2", "0.5", "0", "4"}));
                what += " edit";
                break;
            }
            case 14:
                if (rng() % 2) {
                    putRows(f, earlier); // an undo: the lines as they were

                    what += " undo";
                } else {
                    earlier = rows;
                }
                break;
            case 15: f.StringGrid1->setCell(Qty, anyLine(), "x"), what += " bad cell"; break;
            }
        }

        // The reference: a full pass over copies of everything.
        const FullPass full = fullPass(f);
        const std::vector<QStringList> &ref = full.rows, &refItems = full.items;
        const bool refThrew = full.threw;
        bool threw = false;
        try {
            f.Button75->click();
        } catch (const txt::ConvertError &) {
            threw = true;
        }
        ASSERT_EQ(threw, refThrew) << "pass " << k << what;
        ASSERT_EQ(f.ComboBox42->text(), full.step) << "pass " << k << what;
        for (size_t i = 1; i < rows.size(); ++i) ASSERT_EQ(rows[i], ref[i]) << "pass " << k << what << ", row " << i;
        for (int i = 0; i < f.StringGrid7->rowCount(); ++i)
            ASSERT_EQ(f.StringGrid7->rowCells(i), refItems[size_t(i)]) << "pass " << k << what << ", item " << i;
        if (threw) {
            // Mended before the next pass.
            for (int r = 1; r <= f.st1count; ++r)
                if (rows[size_t(r)].value(Qty) == "x") f.StringGrid1->setCell(Qty, r, "3");
            for (auto &r : earlier)
                if (r.value(Qty) == "x") r[Qty] = "3";
        }
    }
}

// The recalculation keeps the lines it priced while its inputs stay, also
// those it no longer meets (written since, deleted, past the line count). Lines
// put back as they were (an undo: storage and all) after such passes, and
// after a changed input, come out as a full pass gives, and so do the passes
// after them; many writes in between let the kept lines go.
TEST(Recalculation, LinesPutBackAfterPassesThatDidNotMeetThem) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100", "80"});
    const std::vector<Cells> lines = {
        workedExample(),
        copperLine(),
        cable("120", {{Qty, "25"}}),
        base({{C, "150"}, {Qty, "2"}, {Price, "1000"}, {MountingRate, "10"}, {CeilingFactor, "0.1"}}),
        base({{C, "301"}, {Qty, "3"}, {LabourFactor, "1.25"}, {Kind, kRemoval}}),
        cable("130", {{Qty, "7"}, {LabourFactor, "0.35"}, {SupplyRate, "105"}}),
        base({{Qty, "4"}, {Price, "2345"}, {LabourFactor, "0.5"}, {Kind, kRemoveReinstall}}),
        workedExample(),
    };
    const model::Rows &rows = f.doc.lines();
    auto expectFullPass = [&](const std::string &what) {
        const FullPass full = fullPass(f);
        const std::vector<QStringList> &ref = full.rows, &refItems = full.items;
        f.Button75->click();
        ASSERT_EQ(f.ComboBox42->text(), full.step) << what;
        for (size_t i = 1; i < rows.size(); ++i) ASSERT_EQ(rows[i], ref[i]) << what << ", row " << i;
        for (int i = 0; i < f.StringGrid7->rowCount(); ++i)
            ASSERT_EQ(f.StringGrid7->rowCells(i), refItems[size_t(i)]) << what << ", item " << i;
    };
    auto set = [&](est::SettingField field, double v) { f.writeSettings({{field, v}}); };
    const struct {
        const char *name;
        int writes; // single-cell writes between the undo point and the undo
        std::function<void()> change;
    } cases[] = {
        {"nothing else", 3, [] {}},
        {"labour price", 3, [&] { set(est::SettingField::roumutanka, 21000); }},
        {"labour price to 0", 1, [&] { set(est::SettingField::roumutanka, 0); }},
        {"consumables rate", 3, [&] { set(est::SettingField::zatuzaihi, 5); }},
        {"copper factor", 2,
         [&] {
             f.writeSettings({{est::SettingField::Curitu, 1.2}});
             f.showCopperFactor();
         }},
        {"step", 2, [&] { f.ComboBox42->setText("100"); }},
        {"work item's painting rate", 2, [&] { f.StringGrid7->setCell(9, 2, ""); }},
        {"fewer lines", 2, [&] { kit::lineCount(f, 5); }},
        {"many writes", 150, [] {}},
        {"many writes, labour price", 150, [&] { set(est::SettingField::roumutanka, 19000); }},
    };
    for (const auto &c : cases) {
        settings(f, 20000, 3, "10");
        f.writeSettings({{est::SettingField::Curitu, 1}});
        f.showCopperFactor();
        f.StringGrid7->setCell(9, 2, "80");
        putLines(f, lines);
        f.Button75->click();
        const std::vector<QStringList> earlier = rows;
        auto write = [&](int writes) {
            for (int k = 0; k < writes; ++k) {
                f.keypadCell = est::CellWrite{k % 3 ? Qty : Price, 1 + k % 8, QString::number(k % 3 ? 2 + k % 5 : 1000 + k)};
                f.Button51->click();
            }
        };
        const std::string name = c.name;
        write(c.writes);
        // A line deleted, a copy of another put in (sharing its storage).
        model::Rows next = rows;
        next.erase(next.begin() + 3);
        next.insert(next.begin() + 6, next[2]);
        putRows(f, next);
        f.Button75->click();
        c.change();
        putRows(f, earlier);
        expectFullPass(name + ", put back");
        kit::lineCount(f, int(lines.size()));
        write(2);
        f.writeSettings({{est::SettingField::roumutanka, 22000}});
        expectFullPass(name + ", then a new labour price");
        putRows(f, earlier);
        expectFullPass(name + ", put back again");
        f.StringGrid1->setCell(LabourFactor, 4, "0.7");
        f.writeSettings({{est::SettingField::zatuzaihi, 4}});
        expectFullPass(name + ", then a factor and the consumables rate");
    }
}

// An empty step gets its default from the first line priced, also when no
// line is a device line (none reads the step's value) and the lines stand
// priced from the pass before.
TEST(Recalculation, EmptyStepGetsItsDefaultWithoutDeviceLines) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 3, "10");
    putLines(f, {cable("120"), cable("130", {{C, "150"}})});
    f.Button75->click();
    f.ComboBox42->setText("");
    f.Button75->click();
    EXPECT_EQ(f.ComboBox42->text(), "1");
    f.ComboBox42->setText("0");
    f.writeSettings({{est::SettingField::roumutanka, 21000}});
    f.Button75->click();
    EXPECT_EQ(f.ComboBox42->text(), "1");
    expectRow(f, 1, {{Labour, "630"}}, "new labour price"); // 1 x 21000 x 0.03
}

// A check that found no conflict is not run again over lines that hold the
// cells it saw; every change that may give a conflict is seen by the next
// check: a price typed into the grid or written through the keypad, a line put
// in, a specification or code changed, on lines priced or never priced.
TEST(DuplicatePrices, TheNextCheckSeesEveryChange) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 0, "10");
    // Eight lines of one cable at 100, four of another at 120.
    std::vector<Cells> lines;
    for (int k = 0; k < 12; ++k)
        lines.push_back(
            cable(k % 3 ? "100" : "120", {{Qty, QString::number(k + 1)}, {Spec1, k % 3 ? "2.0-3C" : "1.6-2C"}}));
    auto expectWarnings = [&](int n, const char *what) {
        for (int k = 0; k < n; ++k) app.script.answer(kWarning, ui::mbYes);
        app.script.shown.clear();
        f.priceConflictRow = 0;
        f.Button112->click();
        EXPECT_EQ(app.script.shown.size(), n) << what;
    };
    auto fresh = [&] {
        putLines(f, lines);
        f.Button75->click();
        expectWarnings(0, "fresh");
        expectWarnings(0, "again");
    };

    putLines(f, lines); // never priced
    expectWarnings(0, "never priced");
    f.StringGrid1->setCell(Price, 2, "105");
    expectWarnings(7, "never priced, price typed");

    fresh();
    f.StringGrid1->setCell(Price, 2, "105"); // typed, not yet priced
    expectWarnings(7, "price typed");

    fresh();
    f.StringGrid1->setCell(Price, 2, "100"); // the same price typed again, not priced
    expectWarnings(0, "same price typed");
    f.StringGrid1->setCell(Price, 2, "105");
    expectWarnings(7, "then another");

    fresh();
    // Written twice, priced each time: the second storage of the line may
    // well be the first one's, let go in between.
    f.StringGrid1->setCell(Price, 2, "105");
    f.Button75->click();
    f.StringGrid1->setCell(Price, 2, "106");
    f.Button75->click();
    expectWarnings(7, "price written twice");

    fresh();
    f.keypadCell = est::CellWrite{Price, 5, "99"};
    f.Button51->click();
    expectWarnings(7, "price through the keypad");

    fresh();
    f.StringGrid1->swapRows(1, 12);
    {
        model::Rows next = f.doc.lines();
        next[4] = next[12]; // a copy of a line: the same cells
        putRows(f, next);
    }
    f.Button75->click();
    expectWarnings(0, "lines moved and copied");
    f.StringGrid1->setRowCells(
        3, makeLine(
               cable("130", {{No, "3"}, {Item, "1.A"}, {ItemCode, "1"}, {ItemRow, "1"}, {InputNo, "3"}, {Qty, "3"}})));
    expectWarnings(7, "line put in");

    fresh();
    f.StringGrid1->setCell(Spec1, 1, "2.0-3C"); // a line at 120 becomes the cable at 100
    expectWarnings(8, "specification changed");

    fresh();
    f.StringGrid1->setCell(C, 2, "301");
    f.Button75->click();
    expectWarnings(0, "exempt");
    f.StringGrid1->setCell(C, 2, "141");
    f.StringGrid1->setCell(Price, 2, "101");
    expectWarnings(7, "no longer exempt");

    // A priced line that the check saw otherwise, put back as it was (an
    // undo: storage and all).
    fresh();
    f.StringGrid1->setCell(Price, 2, "105");
    f.Button75->click();
    const std::vector<QStringList> undo = f.StringGrid1->rows();
    f.StringGrid1->setCell(Spec1, 2, "3.5-2C");
    expectWarnings(0, "another material");
    putRows(f, undo);
    expectWarnings(7, "put back");
}

// ---------------------------------------------------------------------------
// Lines repriced after every way of editing them

namespace {

// Takes the text of an edit back key by key and types `text` in its place.
void typeInto(ui::Control *edit, const QString &text) {
    ASSERT_NE(edit, nullptr);
    QWidget *w = edit->widget();
    w->setFocus();
    QTest::keyClick(w, Qt::Key_End);
    for (qsizetype n = edit->text().size(); n > 0; --n) QTest::keyClick(w, Qt::Key_Backspace);
    QTest::keyClicks(w, text);
}

void pressLeftDrag(ui::StringGrid *g, int col, int fromRow, int toRow) {
    g->userPress(ui::MouseButton::Left, col, fromRow);
    g->userMove(col, toRow);
    g->userRelease(ui::MouseButton::Left, col, toRow);
}

} // namespace

// A line the user edits, whichever way, is priced again with its edit: the
// lines then stand as a full pass over them gives, and the cell that follows
// the edit holds its new figure. The recalculation ran by the edit itself:
// the test runs none after it.
TEST(Recalculation, EveryWayOfEditingALineRepricesIt) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    struct Case {
        const char *what;
        std::function<void()> edit;
        int row, col; // a derived cell of an edited line that must change
    };
    const Case cases[] = {
        {"a quantity typed into the entry form of a double-clicked line",
         [&] {
             app.script.onModal("TForm2", [](ui::Form &form) {
                 typeInto(form.find("Edit9"), "7");
                 form.find("Button14")->click(); // "登録"
                 return ui::mrOk;
             });
             f.StringGrid1->userDoubleClick(Qty, 2);
         },
         2, Labour},
        {"a submission rate dragged over lines, keyed into the calculator",
         [&] {
             app.script.onModal("Tdentakukun", [](ui::Form &calc) {
                 for (const char *key : {"Button79", "Button107"}) calc.find(key)->click(); // "1", "0"
                 calc.find("Button1")->click();                                             // "入力"
                 return ui::mrOk;
             });
             pressLeftDrag(f.StringGrid1, SubmRate, 1, 3);
         },
         3, Submitted},
        {"a compression rate dragged over lines, pasted into the calculator",
         [&] {
             app.script.onModal("Tdentakukun", [](ui::Form &calc) {
                 calc.find("Edit1")->setText("55"); // the text to paste
                 calc.find("Button116")->click();   // "貼付"
                 calc.find("Button1")->click();   // "入力"
                 return ui::mrOk;
             });
             pressLeftDrag(f.StringGrid1, CompRate, 4, 5);
         },
         5, Compressed},
        {"a change handed to the window",
         [&] { f.applyChange(est::Change().line(Price, 4, "2500")); }, 4, Estimated},
        {"a cell written through the keypad's path",
         [&] {
             f.keypadCell = est::CellWrite{Qty, 1, "12"};
             f.runStep(TForm1::Step::CellRecalc);
         },
         1, Labour},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        workItems(f, {"100"});
        settings(f, 20000, 3, "10");
        putLines(f, {workedExample(), cable("120", {{Qty, "25"}}), workedExample(),
                     base({{Qty, "2"}, {Price, "1000"}, {LabourFactor, "0.5"}, {CompRate, "90"}}),
                     cable("130", {{Qty, "7"}, {CompRate, "90"}})});
        kit::current(f, "1.A", 1);
        f.Button12->click(); // the whole view, every line priced
        const QString before = f.StringGrid1->cell(k.col, k.row);
        k.edit();
        EXPECT_NE(f.StringGrid1->cell(k.col, k.row), before) << "the edit reached no figure";
        const FullPass full = fullPass(f);
        for (int r = 1; r <= f.st1count; ++r)
            EXPECT_EQ(f.StringGrid1->rowCells(r), full.rows[size_t(r)]) << "row " << r << " stands unpriced";
    }
}

// A labour unit price typed into the settings panel and applied reprices
// every line, also lines the recalculation found priced just before.
TEST(Recalculation, ALabourPriceFromTheSettingsPanelRepricesEveryLine) {
    kit::App app(programFolder());
    TForm1 &f = *Form1;
    workItems(f, {"100"});
    settings(f, 20000, 3, "10");
    putLines(f, {workedExample(), cable("120", {{Qty, "25"}}), workedExample(),
                 cable("130", {{Qty, "7"}, {LabourFactor, "0.35"}})});
    f.Button75->click();
    f.Button75->click();
    std::vector<QString> labour;
    for (int r = 1; r <= f.st1count; ++r) labour.push_back(f.StringGrid1->cell(Labour, r));

    f.Button46->click(); // the settings panel
    typeInto(f.Edit21, "25000");
    f.Button73->click(); // applied, the panel closes
    EXPECT_EQ(f.roumutanka, 25000);
    const FullPass full = fullPass(f);
    for (int r = 1; r <= f.st1count; ++r) {
        EXPECT_NE(f.StringGrid1->cell(Labour, r), labour[size_t(r - 1)]) << "row " << r;
        EXPECT_EQ(f.StringGrid1->rowCells(r), full.rows[size_t(r)]) << "row " << r;
    }
    expectRow(f, 1, {{Labour, "37500"}}, "worked example"); // 3 x 0.5 x 25000
}
