// The social-insurance equivalent: base, amount, the line carved out of the
// overhead or the site expenses, the note, and the notice when it cannot be
// carved out.

#include "kit/kit.h"
#include "kit/sheet.h"
#include "sheet/social.h"

#include <gtest/gtest.h>

using namespace sheet;

namespace {

// Checks the social-insurance figure from the labour base up to the form's button. build() turns a
// Layout into a bare sheet, socialBase and socialAmount derive the figure, and writeSocialLine or
// writeSocialNote puts it on the sheet; the Button122 tests load the same sheets into Form1
// through sheetInto. Layout's defaults give 200000 x 15.52 % = 31040, rounded to 31000, so the
// default overhead of 180000 drops to 149000. Places of the line and the note are counted upwards
// from the grand total that build() returns, because the rows above it shift with the layout.
struct Layout {
    bool site = true, overhead = true, tax = false;
    QString siteAmount = "60000", overheadAmount = "180000";
    QString labourBase = "200000";
};

// Summary rows as the build leaves them with the row reserved, and one
// labour row coded "301" in the breakdown. Returns the grand-total row.
int build(Rows &s, const Layout &l) {
    s = kit::blankSheet(24);
    // p is the next summary row. With the defaults the site expenses land on 4, the overhead on 5,
    // the reserved row is 6 and the grand total 8; a tax row on 7 pushes the total to 9.
    int p = 1;
    writeCell(s, Name, p++, "1.電灯");
    writeCell(s, Name, p, kDirectCost);
    p += 2;
    if (l.site) {
        writeCell(s, Name, p, kSiteExpenses);
        writeCell(s, SubmAmount, p++, l.siteAmount);
    }
    if (l.overhead) {
        writeCell(s, Name, p, kOverhead);
        writeCell(s, SubmAmount, p++, l.overheadAmount);
    }
    ++p; // reserved
    if (l.tax) {
        writeCell(s, Name, p, kTax);
        writeCell(s, SubmAmount, p++, "99999");
    }
    // Leaves one blank row above the grand total, so the reserved row is total - 2, or total - 3
    // when the tax row lies between.
    ++p;
    writeCell(s, Name, p, kGrandTotal);
    writeCell(s, SubmAmount, p, "1230000");
    const int total = p;
    // The breakdown repeats the item name below the total; the labour row under it is the one that
    // gives socialBase its figure.
    writeCell(s, Name, p + 2, "1.電灯");
    writeCell(s, Name, p + 3, "労 務 費");
    writeCell(s, C, p + 3, "301");
    writeCell(s, CompAmount, p + 3, l.labourBase);
    return total;
}

} // namespace

// 1000 + 2000 + 300 = 3300. The rows of 50000, 70000 and 9 stay out, two of them despite code 301,
// and an empty or blank amount adds nothing.
TEST(SocialInsurance, BaseRowsAndAmount) {
    Rows s = kit::blankSheet(12);
    auto put = [&](int r, const QString &code, const QString &name, const QString &a17) {
        writeCell(s, C, r, code);
        writeCell(s, Name, r, name);
        writeCell(s, CompAmount, r, a17);
    };
    put(1, "301", "労 務 費", "1000");
    put(2, "301", "仮設リース費", "50000"); // never counts
    put(3, "", "配線工事", "2000");         // counts without code
    put(4, "302", "残土処分", "70000");
    put(5, "159", "機器取付調整費", "300");
    put(6, "301", "天井開口費", " ");
    put(7, "", "立合試験費", "");
    put(8, "301", "高所作業車費", "9");
    EXPECT_EQ(socialBase(s), 3300);
    // Text that is no number must throw instead of counting as 0, unlike the blank in row 6.
    put(9, "301", "x", "abc");
    EXPECT_ANY_THROW(socialBase(s));

    struct Case {
        double base, rate, amount;
    };
    // Amounts from 100 up are rounded to 100 yen, so 31040 becomes 31000; below that the fraction
    // survives, as in 995 x 10 % = 99.5.
    const Case cases[] = {
        {200000, 15.52, 31000},  {79547, 15.52, 12300}, // 12,345.69 to 100 yen
        {80000, 15.4375, 12400},                        // 12,350: the half goes up
        {1000, 10, 100},         {995, 10, 99.5},       {0, 15.52, 0}, {1000, 0, 0},
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(socialAmount(c.base, c.rate), c.amount) << c.base << " " << c.rate;
}

TEST(SocialInsurance, LineCarvedOutOfTheOverheadOrTheSiteExpenses) {
    struct Case {
        const char *what;
        Layout layout;
        SocialOutcome outcome;
        // 0 means that no line may appear at all.
        int lineOffset;         // rows above the grand total
        QString site, overhead; // afterwards
    };
    Layout plain;
    Layout tax;
    tax.tax = true;
    Layout noOverhead;
    noOverhead.overhead = false;
    Layout small;
    // Covering the 31000 is not enough: 31500 would keep only 500 and is refused, just as the
    // 31999 of the site expenses below, which would keep 999.
    small.overheadAmount = "31500";
    Layout smallSite;
    smallSite.overhead = false;
    smallSite.siteAmount = "31999";
    Layout neither;
    neither.site = neither.overhead = false;
    Layout smallOverheadBigSite;
    // The site expenses could easily bear the amount here, but a shown overhead is the only row
    // considered, so the outcome is still a refusal.
    smallOverheadBigSite.overheadAmount = "1000";
    smallOverheadBigSite.siteAmount = "900000";
    const Case cases[] = {
        {"overhead", plain, SocialOutcome::Line, 2, "60000", "149000"},
        {"with the tax row", tax, SocialOutcome::Line, 3, "60000", "149000"},
        {"overhead hidden: site expenses", noOverhead, SocialOutcome::Line, 2, "29000", ""},
        {"overhead too small", small, SocialOutcome::TooSmallOverhead, 0, "60000", "31500"},
        {"site expenses too small", smallSite, SocialOutcome::TooSmallSite, 0, "31999", ""},
        {"both hidden", neither, SocialOutcome::BothHidden, 0, "", ""},
        {"never the site expenses as fallback", smallOverheadBigSite, SocialOutcome::TooSmallOverhead, 0, "900000",
         "1000"},
    };
    for (const Case &c : cases) {
        Rows s;
        const int total = build(s, c.layout);
        SocialLineIn in;
        in.amount = socialAmount(socialBase(s), 15.52);
        in.rateText = "15.52";
        // These flags have to match the rows build() wrote, so they come from the same layout.
        in.siteHidden = !c.layout.site;
        in.overheadHidden = !c.layout.overhead;
        in.taxShown = c.layout.tax;
        EXPECT_EQ(writeSocialLine(s, in), c.outcome) << c.what;
        const int site = findRow(s, Name, kSiteExpenses), overhead = findRow(s, Name, kOverhead);
        EXPECT_EQ(site > 0 ? cellAt(s, SubmAmount, site).text() : QString(), c.site) << c.what;
        EXPECT_EQ(overhead > 0 ? cellAt(s, SubmAmount, overhead).text() : QString(), c.overhead) << c.what;
        // The line only moves money out of another row, so the grand total must not change.
        EXPECT_EQ(cellAt(s, SubmAmount, total), "1230000") << c.what;
        const int line = findRow(s, Name, kSocialLine);
        if (c.lineOffset == 0) {
            EXPECT_EQ(line, -1) << c.what;
            // Without a line, findRow gave -1, which is no row to read cells from.
            continue;
        }
        EXPECT_EQ(line, total - c.lineOffset) << c.what;
        EXPECT_EQ(cellAt(s, Qty, line), "1");
        EXPECT_EQ(cellAt(s, Unit, line), "式");
        EXPECT_EQ(cellAt(s, SubmRate, line), "15.52");
        EXPECT_EQ(cellAt(s, SubmAmount, line), "31000");
        // The line is booked on the submission side only.
        EXPECT_EQ(cellAt(s, CompAmount, line), "");
        // With tax shown, total - 2 is the tax row; the line belongs one row higher and must not
        // overwrite it.
        if (c.layout.tax) EXPECT_EQ(cellAt(s, SubmAmount, total - 2), "99999");
    }
}

TEST(SocialInsurance, NothingIsCarvedWithoutItsRow) {
    // No reserved row free (or no grand total): the overhead keeps its amount.
    Rows s;
    const int total = build(s, Layout{});
    // Occupies the reserved row, which is total - 2 in the default layout. The check for a place
    // has to come before the deduction, or the overhead would lose 31000 that no line shows.
    writeCell(s, Name, total - 2, "something");
    SocialLineIn in;
    in.amount = 31000;
    in.rateText = "15.52";
    EXPECT_EQ(writeSocialLine(s, in), SocialOutcome::Nothing);
    EXPECT_EQ(cellAt(s, SubmAmount, findRow(s, Name, kOverhead)), "180000");
    writeCell(s, Name, total, "");
    EXPECT_EQ(writeSocialLine(s, in), SocialOutcome::Nothing);
    EXPECT_EQ(cellAt(s, SubmAmount, findRow(s, Name, kOverhead)), "180000");
}

// The note goes into Spec, so with tax shown it shares the tax row and that row keeps its name.
// Unlike the line, it stays at total - 2 in both layouts.
TEST(SocialInsurance, NoteOnTheSecondRowAboveTheGrandTotal) {
    for (bool tax : {false, true}) {
        Rows s;
        Layout l;
        l.tax = tax;
        const int total = build(s, l);
        EXPECT_TRUE(writeSocialNote(s, 31000));
        EXPECT_EQ(cellAt(s, Spec, total - 2), "※社会保険料相当額( \\31,000 )含む");
        EXPECT_EQ(cellAt(s, Name, total - 2), tax ? kTax : QString());
        // An amount of 0 is reported as no note written.
        EXPECT_FALSE(writeSocialNote(s, 0));
    }
}

namespace {

void sheetInto(TForm1 &f, const Layout &l, int &total) {
    Rows s;
    total = build(s, l);
    f.StringGrid6->setRowCount(int(s.size()));
    kit::sheetRows(f, s);
    // CheckBox3 and CheckBox4 hide their rows, hence the negation; CheckBox14 shows the tax row.
    f.CheckBox3->setChecked(!l.site);
    f.CheckBox4->setChecked(!l.overhead);
    f.CheckBox14->setChecked(l.tax);
}

} // namespace

// The three clicks share one form, and the mode carries over: the refusal in the second step
// selects RadioButton4, which is why the third writes a note without choosing it.
TEST(SocialInsurance, Button122LineModeAndTheNotice) {
    kit::App app;
    TForm1 &f = *Form1;
    int total = 0;
    sheetInto(f, Layout{}, total);
    f.Edit57->setText("15.52");
    f.RadioButton3->setChecked(true);
    f.Button122->click();
    EXPECT_EQ(f.StringGrid6->cell(Name, total - 2), "社会保険料相当額");
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, total - 2), "31000");
    // The row is looked up in the document's sheet and read from the grid, so both must agree on
    // row numbers.
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, findRow(f.doc.sheet().rows, Name, kOverhead)), "149000");
    EXPECT_FALSE(f.Panel94->visible());

    // An overhead too small: the notice, note mode from now on, the note.
    Layout small;
    small.overheadAmount = "31500";
    sheetInto(f, small, total);
    f.Button122->click();
    EXPECT_TRUE(f.Panel94->visible());
    EXPECT_EQ(f.Label149->caption(), "社会保険料相当額が諸経費より大きいので自動計算できません。");
    EXPECT_EQ(f.Label151->caption(), "社会保険料相当額は \\31000 です。");
    EXPECT_TRUE(f.RadioButton4->checked());
    EXPECT_FALSE(f.RadioButton3->checked());
    EXPECT_EQ(f.StringGrid6->cell(Spec, total - 2), "※社会保険料相当額( \\31,000 )含む");
    EXPECT_EQ(f.StringGrid6->cell(Name, total - 2), "");
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, findRow(f.doc.sheet().rows, Name, kOverhead)), "31500");

    // Note mode on a fresh sheet: the note only; the notice stays until closed.
    sheetInto(f, Layout{}, total);
    f.Button122->click();
    EXPECT_EQ(f.StringGrid6->cell(Spec, total - 2), "※社会保険料相当額( \\31,000 )含む");
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, findRow(f.doc.sheet().rows, Name, kOverhead)), "180000");
    EXPECT_TRUE(f.Panel94->visible());
    f.Button129->click();
    EXPECT_FALSE(f.Panel94->visible());
    EXPECT_TRUE(app.script.errors.isEmpty());
}

TEST(SocialInsurance, Button122RatesAndHiddenRows) {
    kit::App app;
    TForm1 &f = *Form1;
    int total = 0;
    f.RadioButton3->setChecked(true);

    // An empty rate becomes "0": nothing is written.
    sheetInto(f, Layout{}, total);
    f.Edit57->setText(" ");
    f.Button122->click();
    // The blank rate is normalised in the edit field itself, not just in the calculation.
    EXPECT_EQ(f.Edit57->text(), "0");
    EXPECT_EQ(findRow(f.doc.sheet().rows, Name, kSocialLine), -1);

    // A rate that is no number: silently nothing.
    f.Edit57->setText("abc");
    f.Button122->click();
    EXPECT_EQ(findRow(f.doc.sheet().rows, Name, kSocialLine), -1);
    EXPECT_EQ(f.StringGrid6->cell(SubmAmount, findRow(f.doc.sheet().rows, Name, kOverhead)), "180000");

    // Both rows hidden: the option is switched off.
    Layout neither;
    neither.site = neither.overhead = false;
    sheetInto(f, neither, total);
    f.Edit57->setText("15.52");
    f.CheckBox20->setChecked(true);
    f.Button122->click();
    EXPECT_FALSE(f.CheckBox20->checked());
    // The caption offers to show the amount again, in step with the cleared check box; it is
    // checked only if the menu item exists.
    if (auto *n43 = f.findAs<ui::MenuItem>("N43")) EXPECT_EQ(n43->caption(), "社会保険料相当額を表示する");
    EXPECT_EQ(findRow(f.doc.sheet().rows, Name, kSocialLine), -1);
    EXPECT_TRUE(app.script.errors.isEmpty());
}

TEST(SocialInsurance, N43TogglesTheOptionAndRebuilds) {
    kit::App app;
    TForm1 &f = *Form1;
    int builds = 0;
    // Counts the runs of the sheet step, so that a toggle without a rebuild fails the test.
    kit::onStep(f, TForm1::Step::Sheet, [&](const kit::Run &) { ++builds; });
    // Compared with the starting state, so the test does not depend on the default.
    const bool before = f.CheckBox20->checked();
    f.N43Click();
    EXPECT_EQ(f.CheckBox20->checked(), !before);
    f.N43Click();
    EXPECT_EQ(f.CheckBox20->checked(), before);
    EXPECT_EQ(builds, 2);
}
