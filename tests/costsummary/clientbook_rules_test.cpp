// The cells of the client cost workbook: blocks by major code, spaced and
// packed placement, cable rows, fixed rows, the NET amount and the blocks
// that did not fit.

#include "costsummary/clientbook.h"
#include "platform/numbers.h"

#include <gtest/gtest.h>

using namespace cost;

namespace {

// The amounts come as estimated, compressed, submitted, the last two the other way round from the
// columns they fill in the workbook. All other columns stay empty.
QStringList tableRow(const QString &code1, const QString &group, const QString &est, const QString &comp,
                     const QString &subm) {
    QStringList r(ab::ColumnCount);
    r[ab::Code1] = code1;
    r[ab::GroupName] = group;
    r[ab::Estimated] = est;
    r[ab::Compressed] = comp;
    r[ab::Submitted] = subm;
    return r;
}

ClientIn input(std::vector<QStringList> rows) {
    ClientIn in;
    // Row 0 is kept apart from the data, so the rows passed in start at index 1.
    in.table.push_back(QStringList(ab::ColumnCount));
    for (auto &r : rows) in.table.push_back(r);
    // The counts are taken from the finished table, so this has to follow the last row added.
    ab::count(in.table, in.counts);
    // A text that looks like a formula, to show that user input reaches the workbook as text.
    in.estimateNo = QStringLiteral("=1+1");
    in.project1 = QStringLiteral("新築");
    in.project2 = QStringLiteral("工事");
    in.client = QStringLiteral("ABC");
    in.era = QStringLiteral("令和");
    in.year = QStringLiteral("7");
    in.month = QStringLiteral("4");
    in.day = QStringLiteral("1");
    in.netRate = QStringLiteral("100");
    // The same rate as netRate, as a number; the two have to agree.
    in.netPercent = 100;
    in.sougoukei = 1234567;
    return in;
}

// The last change made to a cell, or nullptr.
const CellChange *last(const ClientPlan &p, const QString &ref, CellChange::Kind kind) {
    const CellChange *found = nullptr;
    // The reference must be equal, so a change to a range such as L6:U58 is not found under one of
    // its cells. The result points into the plan, which has to outlive it.
    for (const CellChange &c : p.changes)
        if (c.ref == ref && c.kind == kind) found = &c;
    return found;
}

// Rows of column col that received a text.
std::vector<int> rowsWritten(const ClientPlan &p, const QString &col) {
    std::vector<int> out;
    // The character after the column letters must be a digit, which keeps AE10 out of column A.
    // Rows come in the order of writing, unsorted.
    for (const CellChange &c : p.changes)
        if (c.kind == CellChange::Text && c.ref.startsWith(col) && c.ref.mid(col.size())[0].isDigit())
            out.push_back(c.ref.mid(col.size()).toInt());
    return out;
}

} // namespace

TEST(ClientBook, RowsGoToTheirBlocksWithTheirCells) {
    // The first row has no code and takes no place in the blocks: the first named group still
    // lands on row 6.
    ClientIn in = input({tableRow("", "", "", "", ""), tableRow("101", "受変電", "1000", "800", "900"),
                         tableRow("101", "受変電2", "10", "8", "9"), tableRow("102", "分電盤", "", "5", "6"),
                         tableRow("146", "CV・CVT", "300", "200", "250"), tableRow("146", "VVFｹｰﾌﾞﾙ", "30", "20", "25"),
                         tableRow("150", "鋼材", "7", "7", "7"), tableRow("200", "労 務 費", "5000", "4000", "4500"),
                         tableRow("301", "運搬", "50", "40", "45"), tableRow("450", "雑", "1", "1", "1"),
                         tableRow("500", "運搬費", "80", "70", "80"), tableRow("601", "現場雑費", "800", "700", "800"),
                         tableRow("160", "その他", "1", "1", "1")});
    const ClientPlan p = clientPlan(in);
    EXPECT_TRUE(p.incomplete.isEmpty());
    // The order of the clear and the white fill of U6:U58.
    ASSERT_GE(p.changes.size(), 4u);
    EXPECT_EQ(p.changes[2].ref, "L6:U58");
    EXPECT_EQ(p.changes[3].kind, CellChange::Fill);
    // Changes take effect in order, so the white fill has to come before the cable colours or it
    // would cover them.
    EXPECT_EQ(p.changes[3].rgb, kWhite);

    // A1 spaced and grouped: one code's rows together, an empty row between codes.
    EXPECT_EQ(rowsWritten(p, "A"), (std::vector<int>{6, 7, 9}));
    // Code 101 fills rows 6 and 7 and row 8 stays empty, which puts 102 on row 9.
    EXPECT_EQ(last(p, "B9", CellChange::Number)->number, 102);
    EXPECT_EQ(last(p, "C6", CellChange::Number)->number, 1000);
    EXPECT_EQ(last(p, "E6", CellChange::Number)->number, 900);
    EXPECT_EQ(last(p, "G6", CellChange::Number)->number, 800);
    // The compressed amount is written twice, to G and to I; the ratio in H is taken from I.
    EXPECT_EQ(last(p, "I6", CellChange::Number)->number, 800);
    EXPECT_EQ(last(p, "H6", CellChange::Formula)->text, "=I6/C6");
    EXPECT_EQ(last(p, "H9", CellChange::Formula), nullptr); // no estimated amount
    // B block spaced, cable rows coloured, noted and summed.
    EXPECT_EQ(rowsWritten(p, "L"), (std::vector<int>{6, 8, 10}));
    // Name and note of a cable row have opposite colours: turquoise beside yellow on row 6, the
    // reverse on row 8.
    EXPECT_EQ(last(p, "U6", CellChange::Fill)->rgb, kTurquoise);
    EXPECT_EQ(last(p, "U8", CellChange::Fill)->rgb, kYellow);
    EXPECT_EQ(last(p, "L8", CellChange::Fill)->rgb, kTurquoise);
    EXPECT_EQ(last(p, "L6", CellChange::Fill)->rgb, kYellow);
    // Steel is no cable, so beyond the white fill of the range it gets no colour, and T10 is left
    // out of the sum in T60.
    EXPECT_EQ(last(p, "U10", CellChange::Fill), nullptr);
    EXPECT_EQ(last(p, "T60", CellChange::Formula)->text, "=T6+T8");
    EXPECT_EQ(last(p, "S6", CellChange::Formula)->text, "=T6/R6");
    // Labour, the 300 and 400 blocks and the fixed expense rows.
    EXPECT_EQ(last(p, "W6", CellChange::Number)->number, 5000);
    // For labour this cell is a product of two other cells, not the row's compressed amount of
    // 4000.
    EXPECT_EQ(last(p, "AG6", CellChange::Formula)->text, "=AQ7*AQ8");
    EXPECT_EQ(last(p, "V6", CellChange::Text), nullptr); // the file's label stays
    EXPECT_EQ(last(p, "V10", CellChange::Text)->text, "運搬");
    EXPECT_EQ(last(p, "AE10", CellChange::Formula)->text, "=AG10/AD10");
    EXPECT_EQ(last(p, "V33", CellChange::Text)->text, "雑"); // codes 400..499
    EXPECT_EQ(last(p, "V36", CellChange::Text)->text, "運搬費");
    // Here the ratio divides by W, on row 10 by AD.
    EXPECT_EQ(last(p, "AE36", CellChange::Formula)->text, "=AG36/W36");
    EXPECT_EQ(last(p, "AD37", CellChange::Number)->number, 700);
    EXPECT_EQ(last(p, "V37", CellChange::Text)->text, "現場雑費");
    // Header, NET amount and the cells after the rows; user texts stay texts.
    EXPECT_EQ(last(p, "M1", CellChange::Text)->text, "=1+1");
    EXPECT_EQ(last(p, "M2", CellChange::Text)->text, "新築工事");
    EXPECT_EQ(last(p, "U1", CellChange::Text)->text, "令和7年4月1日");
    EXPECT_EQ(last(p, "W53", CellChange::Number)->number, 1230);
    EXPECT_EQ(last(p, "AQ8", CellChange::Number)->number, 18000);
    EXPECT_EQ(last(p, "C60", CellChange::Formula)->text, "=SUM(C59+C37)");
    // For a copy, ref is the target and text names the source cell.
    EXPECT_EQ(last(p, "W52", CellChange::Copy)->text, "AA51");
    EXPECT_EQ(p.changes.back().ref, "AR27");
}

TEST(ClientBook, PackedBlocksAndBlocksThatDoNotFit) {
    std::vector<QStringList> rows;
    for (int i = 0; i < 17; ++i) rows.push_back(tableRow("101", QStringLiteral("a%1").arg(i), "1", "1", "1"));
    // Rows 38 to 58 are 21 places, so 22 rows are one too many even when packed.
    for (int i = 0; i < 22; ++i) rows.push_back(tableRow("120", QStringLiteral("b%1").arg(i), "1", "1", "1"));
    for (int i = 0; i < 10; ++i) rows.push_back(tableRow("301", QStringLiteral("c%1").arg(i), "1", "1", "1"));
    rows.push_back(tableRow("500", "x", "1", "1", "1"));
    rows.push_back(tableRow("500", "y", "1", "1", "1"));
    ClientIn in = input(rows);
    const ClientPlan p = clientPlan(in);
    std::vector<int> a1;
    for (int r = 6; r <= 22; ++r) a1.push_back(r);
    const std::vector<int> a = rowsWritten(p, "A");
    // A block that does not fit is left wholly empty and reported, not filled as far as it goes.
    // The same holds for the two rows of code 500.
    EXPECT_EQ(a, a1); // A2 left empty: no row 38..58
    std::vector<int> v300;
    for (int r = 10; r <= 19; ++r) v300.push_back(r);
    std::vector<int> v = rowsWritten(p, "V");
    EXPECT_EQ(v, v300); // packed, and nothing on row 36
    EXPECT_EQ(p.incomplete, (QStringList{"装置 (A2)", "その他経費"}));
    // With no cable rows there is nothing to sum, and the cell is cleared instead of getting a
    // formula.
    EXPECT_EQ(last(p, "T60", CellChange::Clear)->ref, "T60");
}

TEST(ClientBook, NetAmountInThousands) {
    // The rounding step grows with the amount: 0.155 becomes 0.16, 1.05 becomes 1.1, 105 becomes
    // 110 and 1234.567 becomes 1230. 105 goes up, where halves to even would give 100. The rate is
    // a percentage: 200000 at 50 is 100 thousand.
    const struct {
        double total;
        const char *rate;
        double expect;
    } cases[] = {{1234567, "100", 1230}, {155, "100", 0.16},   {1050, "100", 1.1},   {100, "100", 0.1},
                 {1000, "100", 1},       {150000, "100", 150}, {105000, "100", 110}, {80, "100", 0.08},
                 {0, "100", 0},          {200000, "50", 100}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(netThousands(c.total, QString::fromLatin1(c.rate)), c.expect) << c.total;
    // An empty rate is an error, not a rate of zero.
    EXPECT_THROW(netThousands(1000, QString()), txt::ConvertError);
    EXPECT_THROW(clientPlan(input({tableRow("1x", "a", "1", "1", "1")})), txt::ConvertError);
    // The plan takes the rate as the header's field read it when it was written.
    for (const char *rate : {"50", " 80 ", "", "abc"}) {
        est::Header h;
        est::write(h, {est::HeaderField::netRate, QString::fromLatin1(rate)});
        ClientIn in = input({});
        // input has set the rate to 100 in both forms, so a form that readHeader left alone would
        // show up below.
        readHeader(in, h);
        EXPECT_EQ(in.netRate, QString::fromLatin1(rate));
        const std::optional<double> v = txt::parseReal(QString::fromLatin1(rate));
        // Both sides are empty when the text is no number, so this one check covers good and bad
        // rates.
        EXPECT_EQ(in.netPercent, v) << rate;
        // The temporary plan lives until the end of the full expression, long enough to read the
        // number through the pointer.
        if (v) EXPECT_DOUBLE_EQ(last(clientPlan(in), "W53", CellChange::Number)->number, netThousands(1234567, *v));
        else EXPECT_THROW(clientPlan(in), txt::ConvertError) << rate;
    }
}
