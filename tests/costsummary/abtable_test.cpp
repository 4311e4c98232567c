// The A/B summary table: the build from the estimate sheet, the merge by
// group, the counters and the fit flags.

#include "costsummary/abtable.h"
#include "kit/sheet.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

using namespace ab;

namespace {

// A sheet row: codes C, O, D, E, the name, quantity, unit price, compressed and submitted amounts.
QStringList sheetRow(const QString &c, const QString &o, const QString &d, const QString &e, const QString &name,
                     const QString &qty = {}, const QString &price = {}, const QString &comp = {},
                     const QString &subm = {}) {
    // The empty fifth value keeps a place between code E and the name; without it the name and the
    // figures would each move one cell to the left. Arguments left out become blank cells.
    return kit::sheetLine({c, o, d, e, {}, name, qty, price, comp, subm});
}

// The blank sheet supplies the header as row 0, so the first row passed in is row 1. Each menu
// text spells out its own place, with the column doubled: column 2, row 10 reads "M4-10", which
// shows in a result where a group name was taken from.
BuildIn input(std::vector<QStringList> rows) {
    BuildIn in;
    in.sheet = kit::blankSheet(1);
    for (auto &r : rows) in.sheet.push_back(r);
    in.extraNames = {QStringLiteral("運搬費"), QString(), QString(), QString()};
    in.labourName = QStringLiteral("労 務 費");
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 20; ++r) in.menu[size_t(col)][size_t(r)] = QStringLiteral("M%1-%2").arg(col * 2).arg(r);
    return in;
}

// Skips the header row, so entry 0 of the list is row 1 of the table.
QStringList column(const Rows &rows, int col) {
    QStringList out;
    for (size_t r = 1; r < rows.size(); ++r) out << rows[r][col];
    return out;
}

} // namespace

// The rows go in out of order to show the sort. Estimated is quantity times price where there is a
// quantity, as 3 x 1000 = 3000; the steel rows with quantity 0 and the labour row take the
// compressed amount, and the two expense rows the submitted one. Blank D and E codes count as 01,
// so 107 with 09 gets the key 107090101.
TEST(ABTable, BuildTakesCostAndExpenseRowsSortedByCode) {
    BuildIn in = input({
        sheetRow("107", "02", "01", "01", "LED", "3", "1000", "2500", "2800"),
        sheetRow("107", "09", "", "", "非常灯", "2", "500", "900", "950"),
        sheetRow("101", "01", "01", "01", "キュービクル", "1", "1.5", "1", "2"),
        sheetRow("146", "12", "07", "01", "TEL", "1.5", "101", "120", "140"),
        sheetRow("301", "99", "01", "12", "労 務 費", "", "", "5000", "6000"),
        sheetRow("150", "01", "01", "01", "L鋼", "0", "100", "5000", "5200"),
        sheetRow("150", "01", "01", "01", "C鋼", "0", "100", "", "300"),
        sheetRow("999", "01", "01", "01", "捨"),
        sheetRow("", "", "", "", "現場雑費", "", "", "700", "800"),
        sheetRow("", "", "", "", "運搬費", "", "", "70", "80"),
        sheetRow("102", "", "", "", "片方だけ"),
    });
    Counts c;
    Rows t = build(in, c);
    ASSERT_EQ(t.size(), 11u); // the header and ten rows
    // Nine rows have a key and one is blank; neither 999 nor 102 appears. The labour row entered
    // as 301 is filed under 200. The two steel rows share a key and keep their sheet order, which
    // the 5000 and the blank under Estimated confirm.
    EXPECT_EQ(column(t, Key4), (QStringList{"101010101", "107020101", "107090101", "146120701", "150010101",
                                            "150010101", "200990112", "500010101",
                                            "6019901"
                                            "01",
                                            ""}));
    EXPECT_EQ(column(t, Kind), (QStringList{"A1", "A1", "A1", "B", "B", "B", "C", "", "d1", ""}));
    // The run number counts on within a major code and starts over at the next: 01 and 02 for the
    // two 107 rows, then 01 for 146.
    EXPECT_EQ(column(t, RunNo), (QStringList{"01", "01", "02", "01", "01", "02", "01", "01", "01", ""}));
    EXPECT_EQ(column(t, GroupName), (QStringList{"キュービクル", "照明器具2", "照明器具", "電話ｹｰﾌﾞﾙ", "M4-10", "M4-10",
                                                 "労 務 費", "運搬費", "現場雑費", ""}));
    EXPECT_EQ(column(t, Estimated), (QStringList{"1.5", "3000", "1000", "151.5", "5000", "", "5000", "80", "800", ""}));
    EXPECT_EQ(t[0][17], "機器:3");
    EXPECT_EQ(t[0][19], "Ｂ材:3");
    EXPECT_EQ(t[0][20], "労務:0"); // code 200 is not counted with 300..399
    EXPECT_EQ(c.h1, 1);
    EXPECT_EQ(c.e1, 1);
    EXPECT_EQ(c.fit, (std::array<int, 9>{1, 1, 1, 1, 1, 1, 1, 1, 1}));

    // Rows join when the first seven digits of their keys agree. The blank row now sorts to the
    // front, which puts the joined steel row at index 6.
    merge(t, c);
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(column(t, Key3), (QStringList{"", "1010101", "1070201", "1070901", "1461207", "1500101", "2009901",
                                            "5000101", "6019901"}));
    // The two steel rows became one with the sums of both.
    EXPECT_EQ(t[6][GroupName], "M4-10");
    // A blank amount adds nothing, so 5000 and blank stay 5000, while the submitted amounts give
    // 5200 + 300 = 5500.
    EXPECT_EQ(t[6][Estimated], "5000");
    EXPECT_EQ(t[6][Compressed], "5000");
    EXPECT_EQ(t[6][Submitted], "5500");
    // A merged row can stand for several items, so the cells that describe a single item are
    // emptied in every row below the header.
    for (const auto &r : t) {
        if (&r == &t[0]) continue;
        EXPECT_TRUE(r[Kind].isEmpty() && r[RunNo].isEmpty() && r[ItemName].isEmpty() && r[Code2].isEmpty());
    }
    // The estimated total is 1.5 + 3000 + 1000 + 151.5 + 5000 + 5000 + 80 + 800. The material
    // counter in the header is taken afresh after the merge and drops from 3 to 2.
    EXPECT_EQ(t[0][EstimatedTotal], "15033");
    EXPECT_EQ(t[0][SubmittedTotal], "16272");
    EXPECT_EQ(t[0][19], "Ｂ材:2");
}

TEST(ABTable, FitFlagsFollowTheCountsAtTheirLimits) {
    struct Case {
        const char *code;
        int fits, overflows, flag;
    };
    // Each code is tried with the last number of rows that fits and with one more. Codes 400 and
    // 450 share flag 4, whereas 601, 602 and 603 have a flag each.
    const Case cases[] = {{"101", 31, 32, 0}, {"120", 21, 22, 1}, {"140", 53, 54, 2}, {"301", 17, 18, 3},
                          {"400", 3, 4, 4},   {"450", 3, 4, 4},   {"601", 1, 2, 5},   {"602", 1, 2, 6},
                          {"603", 1, 2, 7},   {"500", 1, 2, 8}};
    for (const Case &cs : cases) {
        for (int n : {cs.fits, cs.overflows}) {
            Rows rows = kit::blankSheet(1);
            for (int i = 0; i < n; ++i) {
                QStringList r(ColumnCount);
                r[Code1] = QString::fromLatin1(cs.code);
                rows.push_back(r);
            }
            rows.push_back(QStringList(ColumnCount)); // an emptied row counts nothing
            Counts c;
            count(rows, c);
            // Only the flag of the code's own group may fall to 0, and only past its limit: 32
            // rows of 101 clear flag 0 and leave the other eight at 1.
            for (int f = 0; f < 9; ++f)
                EXPECT_EQ(c.fit[size_t(f)], f == cs.flag && n == cs.overflows ? 0 : 1) << cs.code << " " << n;
        }
    }
}

TEST(ABTable, AnEmptySheetGivesOneEmptyRowAndBadCodesStop) {
    Counts c;
    // A leftover count from earlier use, which the build must reset rather than add to.
    c.h1 = 5;
    Rows t = build(input({}), c);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1], QStringList(ColumnCount));
    merge(t, c);
    EXPECT_EQ(t[0][EstimatedTotal], "0");
    EXPECT_EQ(t[0][17], "機器:0");
    EXPECT_EQ(c.h1, 0);
    EXPECT_EQ(c.fit, (std::array<int, 9>{1, 1, 1, 1, 1, 1, 1, 1, 1}));

    // A code or a quantity that is not a number ends the build with an exception instead of being
    // read as zero.
    EXPECT_THROW(build(input({sheetRow("1A1", "01", "01", "01", "x")}), c), txt::ConvertError);
    EXPECT_THROW(build(input({sheetRow("101", "01", "01", "01", "x", "abc", "1")}), c), txt::ConvertError);
}

TEST(ABTable, ProductsOfDecimalsAreExact) {
    // In binary doubles 0.1 x 3 comes out slightly above 0.3, so the product has to be worked out
    // in decimal. A blank factor counts as zero, trailing zeros are dropped (2.50 x 4 is "10"),
    // zero carries no minus sign, and large results are written in full without an exponent.
    const char *cases[][3] = {{"1.5", "1234.5", "1851.75"},
                              {"0.1", "3", "0.3"},
                              {"3", "0.1", "0.3"},
                              {"", "100", "0"},
                              {" ", "100", "0"},
                              {"-2", "0.25", "-0.5"},
                              {"100000", "99999", "9999900000"},
                              {"2.50", "4", "10"},
                              {"0", "-5", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(exactProduct(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])), c[2]) << c[0] << "*" << c[1];
}

// The table's figures are numbers from the build on, made where they are
// written: the sheet's amounts taken with their numbers, the products, the
// sums of the merge and its totals; the major code as the number read.
TEST(ABTable, FiguresAreNumbersFromTheBuildOn) {
    BuildIn in = input({
        sheetRow("146", "02", "01", "01", "VVF", "2.5", "80"),
        sheetRow("146", "02", "01", "01", "VVF", "0.5", "99.99"),
        sheetRow("", "", "", "", "現場雑費"),
    });
    struct Amounts {
        int row;
        double comp, subm;
    };
    // Row numbers start at 1 because row 0 is the header. The amounts are set as number cells
    // here, since sheetRow can pass only text.
    for (const Amounts &a : {Amounts{1, 150, 160}, Amounts{2, 40.5, 49.995}, Amounts{3, 700, 800}}) {
        in.sheet[size_t(a.row)][sheet::CompAmount] = sheet::Cell::amount(a.comp);
        in.sheet[size_t(a.row)][sheet::SubmAmount] = sheet::Cell::amount(a.subm);
    }
    Counts c;
    Rows t = build(in, c);
    ASSERT_EQ(t.size(), 4u);
    for (size_t r = 1; r < t.size(); ++r) {
        EXPECT_TRUE(t[r][Code1].hasNumber()) << r;
        for (int col : {Estimated, Compressed, Submitted}) EXPECT_TRUE(t[r][col].hasNumber()) << r << " " << col;
    }
    EXPECT_EQ(t[1][Estimated].number(), 200);
    EXPECT_EQ(t[2][Estimated].number(), 49.995);
    EXPECT_EQ(t[2][Estimated], "49.995");
    EXPECT_EQ(t[3][Estimated].number(), 800); // the expense row's submitted amount

    // The two cable rows share a key and become row 1: 200 + 49.995 = 249.995 estimated and 160 +
    // 49.995 = 209.995 submitted. The compressed total also takes in the expense row, 150 + 40.5 +
    // 700 = 890.5.
    merge(t, c);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[1][Estimated].hasNumber());
    EXPECT_EQ(t[1][Estimated], "249.995");
    EXPECT_EQ(t[1][Submitted], "209.995");
    for (int col : {EstimatedTotal, CompressedTotal, SubmittedTotal}) EXPECT_TRUE(t[0][col].hasNumber()) << col;
    EXPECT_EQ(t[0][CompressedTotal], "890.5");
}
