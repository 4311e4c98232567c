// The sheet utilities: labour totals, the sum of a selected range and the
// switch of the compressed-amount columns.

#include "kit/kit.h"
#include "model/money.h"
#include "sheet/utilities.h"

#include <gtest/gtest.h>

namespace {

// A sheet of 60 rows with the cells given: {row, col, text}.
struct Cell {
    // Row comes first here, while setCell takes the column first; fillSheet swaps them.
    int row, col;
    QString text;
};
void fillSheet(TForm1 &f, const std::vector<Cell> &cells) {
    f.StringGrid6->setRowCount(60);
    // Clears what an earlier call left, from row 1 on; row 0 is not touched.
    for (int r = 1; r < 60; ++r) f.StringGrid6->clearRow(r);
    for (const Cell &c : cells) f.StringGrid6->setCell(c.col, c.row, c.text);
}

} // namespace

TEST(SheetUtilities, LabourTotalRounding) {
    struct Case {
        double in, out;
    };
    // The step grows with the amount and halves go up: 250 becomes 300 by 100s, 750 becomes 1000
    // by 500s, 1500 becomes 2000 by 1000s. Amounts below 100, negative ones included, stay as they
    // are.
    const Case cases[] = {
        {12345, 12000}, {100, 100},   {99, 99},     {99.5, 99.5},       {0, 0},
        {-250, -250},   {250, 300},   {450, 500},   {149.9, 100},       {749, 500},
        {750, 1000},    {1499, 1000}, {1500, 2000}, {1234567, 1235000}, {1e12 + 499, 1e12},
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(money::toStep(c.in, money::kLabourTotals), c.out) << c.in;
}

TEST(SheetUtilities, LabourTotalsMessageFromTheMenu) {
    kit::App app;
    TForm1 &f = *Form1;
    f.Edit52->setText(QStringLiteral("電気工事費"));
    // NET is 10000 + 2345 = 12345, shown as 12,000, and the submitted side 50 + 50 = 100. Labour
    // names match whatever the spacing, the name in Edit52 counts too, and blank cells add
    // nothing; the material row stays out.
    fillSheet(f, {
                     {40, 7, QStringLiteral("電 工 費")},
                     {40, 17, "10000"},
                     {40, 20, "50"},
                     {45, 7, QStringLiteral("労　務　費")},
                     {45, 17, "2345"},
                     {45, 20, " "},
                     {50, 7, QStringLiteral("電気工事費")},
                     {50, 17, ""},
                     {50, 20, "50"},
                     {52, 7, QStringLiteral("材料")},
                     {52, 17, "999999"},
                     {52, 20, "999999"},
                     {59, 7, QStringLiteral("電工費")},
                     {59, 17, "0"},
                     {59, 20, "0"},
                 });
    // The answer has to be queued before the click that opens the message.
    app.script.answer(QStringLiteral("電気工事費：NET \\12,000  提出 \\100 です。"), ui::mbYes);
    f.N45->click();
    EXPECT_EQ(app.script.shown.last(), QStringLiteral("電気工事費：NET \\12,000  提出 \\100 です。"));

    // No labour rows: both totals 0.
    fillSheet(f, {});
    app.script.answer(QStringLiteral("電気工事費：NET \\0  提出 \\0 です。"), ui::mbYes);
    f.Button123->click();
}

TEST(SheetUtilities, LabourTotalsEndSilentlyOnABadCell) {
    kit::App app;
    TForm1 &f = *Form1;
    fillSheet(f, {{40, 7, QStringLiteral("労 務 費")}, {40, 17, "abc"}, {40, 20, "100"}});
    const auto shown = app.script.shown.size();
    f.N45->click();
    // One unreadable amount suppresses the whole message, so no partial total is ever shown.
    EXPECT_EQ(app.script.shown.size(), shown);
    EXPECT_TRUE(app.script.errors.isEmpty());
}

TEST(SheetUtilities, SelectionSum) {
    kit::App app;
    TForm1 &f = *Form1;
    // Rows 12 to 15 add up to 1234.567, shown as 1,234.57; the 999 in row 16 lies just outside and
    // would reveal a range taken one row too far.
    fillSheet(f, {{12, 20, "1000"},
                  {13, 20, ""},
                  {14, 20, "234.5"},
                  {15, 20, "0.067"},
                  {16, 20, "999"},
                  {12, 17, "0.5"},
                  {13, 17, "-0.5"},
                  {20, 11, "x"}});
    const QString msg = QStringLiteral("足し算結果は 1,234.57 になります");
    for (auto [a, b] : {std::pair{12, 15}, std::pair{15, 12}}) { // dragged down or up
        // nx6 is the column, ny6 and uy6 are the two ends of the selection, in either order.
        f.nx6 = 20;
        f.ny6 = a;
        f.uy6 = b;
        app.script.answer(msg, ui::mbYes);
        f.N41->click();
        EXPECT_EQ(app.script.shown.last(), msg);
    }
    // A sum of 0 shows 0; a half shows .5.
    f.nx6 = 17, f.ny6 = 13, f.uy6 = 13;
    app.script.answer(QStringLiteral("足し算結果は .5 になります"), ui::mbYes);
    f.nx6 = 17, f.ny6 = 12, f.uy6 = 12;
    f.N41->click();
    // 0.5 and -0.5 cancel out.
    f.ny6 = 12, f.uy6 = 13;
    app.script.answer(QStringLiteral("足し算結果は 0 になります"), ui::mbYes);
    f.N41->click();

    // A column outside the four: nothing at all.
    const auto shown = app.script.shown.size();
    f.nx6 = 18, f.ny6 = 12, f.uy6 = 15;
    f.N41->click();
    EXPECT_EQ(app.script.shown.size(), shown);

    // A cell that is no number, one blank included, ends with the conversion error.
    f.nx6 = 11, f.ny6 = 19, f.uy6 = 21;
    // Rows 19 and 21 are empty and pass; the "x" between them raises the error.
    app.script.expectError("x");
    ui::dispatch([&] { f.N41->click(); });
    // An empty cell counted as 0 in this range before, but a single blank does not, unlike in the
    // labour totals.
    f.StringGrid6->setCell(20, 13, " ");
    f.nx6 = 20, f.ny6 = 12, f.uy6 = 15;
    app.script.expectError("' '");
    ui::dispatch([&] { f.N41->click(); });
    // The two additions are the error messages; no sum appeared beside them.
    EXPECT_EQ(app.script.shown.size(), shown + 2);
}

// The radio buttons and CheckBox25 describe the same state and must stay in step, whether the
// change comes from the buttons or from the box.
TEST(SheetUtilities, CompressedAmountSwitch) {
    kit::App app;
    TForm1 &f = *Form1;
    f.Button53->click(); // OPEN
    EXPECT_TRUE(f.RadioButton5->checked());
    EXPECT_TRUE(f.CheckBox25->checked());
    f.Button154->click(); // CLOSE
    EXPECT_TRUE(f.RadioButton6->checked());
    EXPECT_FALSE(f.RadioButton5->checked());
    EXPECT_FALSE(f.CheckBox25->checked());
    // Already hidden: only the focus moves.
    f.Edit52->setFocus();
    f.Button154->click();
    // The focus was put on Edit52 first, so this proves that the click moved it.
    EXPECT_TRUE(f.Button55->focused());
    EXPECT_TRUE(f.RadioButton6->checked());
    EXPECT_FALSE(f.CheckBox25->checked());
    // Ticking the settings box shows them at once.
    f.CheckBox25->setChecked(true);
    EXPECT_TRUE(f.RadioButton5->checked());
}
