/*
 * Turns the A/B summary table, its counters and the estimate's header into an ordered list of cell
 * changes for the client workbook, without touching a workbook itself. readHeader supplies the
 * header texts and the net rate, and clientPlan then clears the target ranges, places each table
 * row by its major code and adds the fixed cells and sum formulas. Clears come ahead of the rows
 * they make room for, so the list has to be applied in its order. A block whose fit flag is 0 gets
 * no rows and is named in the plan's incomplete list.
 */
#include "costsummary/clientbook.h"

#include "platform/numbers.h"
#include "sheet/net.h"

namespace cost {

namespace {

QString n(int r) { return QString::number(r); }

// Collects the changes in call order; the helpers differ only in which fields of CellChange they
// fill.
class Plan {
public:
    std::vector<CellChange> out;
    void clear(const QString &ref) { out.push_back({CellChange::Clear, ref, 0, {}, 0}); }
    void number(const QString &ref, double v) { out.push_back({CellChange::Number, ref, v, {}, 0}); }
    // An empty text becomes a Clear, so an earlier content of the cell does not stay behind.
    void text(const QString &ref, const QString &t, bool fit = false) {
        if (t.isEmpty()) clear(ref);
        else out.push_back({CellChange::Text, ref, 0, t, 0, fit});
    }
    // A text of a block row: the name column is narrow.
    void rowText(const QString &ref, const QString &t) { text(ref, t, true); }
    void formula(const QString &ref, const QString &f) { out.push_back({CellChange::Formula, ref, 0, f, 0}); }
    void fill(const QString &ref, unsigned rgb) { out.push_back({CellChange::Fill, ref, 0, {}, rgb}); }
    void copy(const QString &ref, const QString &from) { out.push_back({CellChange::Copy, ref, 0, from, 0}); }
    // A figure of the table: its number, or the text as it stands when it
    // carries none (a text of the table that reads as a number is one).
    void figure(const QString &ref, const sheet::Cell &c) {
        // The kept number goes first; a text "1200" still becomes the number 1200, so formulas can
        // use it, and a text that is no number goes in as a fitted text.
        if (c.hasNumber()) return number(ref, c.number());
        const QString t = c.text();
        if (txt::isBlank(t)) clear(ref);
        else if (const auto v = txt::parseReal(t)) number(ref, *v);
        else rowText(ref, t);
    }
};

// The first five kinds fill rows from a moving or counted start, Fixed codes have their own rows,
// and None takes no row.
enum Block { A1, A2, B, Labour300, Block400, Fixed, None };

} // namespace

double netThousands(double sougoukei, const QString &rateText) {
    return sheet::netAmount(sougoukei, rateText) / 1000.0;
}

double netThousands(double sougoukei, double ratePercent) { return sheet::netAmount(sougoukei, ratePercent) / 1000.0; }

QString clientFileName(const QString &project1, const QString &project2) {
    return QStringLiteral("原価集計表【") + project1 + project2 + QStringLiteral("】");
}

// Sets only what the header gives; the table, the counters and sougoukei must come from the
// caller.
void readHeader(ClientIn &in, const est::Header &h) {
    in.estimateNo = h.number;
    in.project1 = h.project;
    in.project2 = h.projectLine2;
    in.client = h.client;
    in.era = h.era;
    in.year = h.year;
    in.month = h.month;
    in.day = h.day;
    in.netRate = h.netRate;
    // Stays empty when the rate is no number; clientPlan then throws with the text kept in
    // netRate.
    in.netPercent = est::figure(h, est::HeaderField::netRate).real;
}

// Expects counts that belong to the same table, because spacing and the fit test rest on them and
// not on the rows met. A bad net rate throws before any change is collected, a bad major code in
// the middle of the rows; neither yields a plan.
ClientPlan clientPlan(const ClientIn &in) {
    if (!in.netPercent) throw txt::realError(in.netRate);
    const double net = netThousands(in.sougoukei, *in.netPercent);
    Plan p;
    for (const char *r : {"A6:K36", "A38:K58", "L6:U58"}) p.clear(QString::fromLatin1(r));
    // Resets the fill before the rows, since cable rows colour their U cells later.
    p.fill(QStringLiteral("U6:U58"), kWhite);
    for (const char *r : {"V10:AG26", "W29:AG30", "W33:AD39", "AE37:AF39", "AG33:AG39"})
        p.clear(QString::fromLatin1(r));
    p.text(QStringLiteral("M1"), in.estimateNo);
    p.text(QStringLiteral("M2"), in.project1 + in.project2);
    p.text(QStringLiteral("U1"),
           in.era + in.year + QStringLiteral("年") + in.month + QStringLiteral("月") + in.day + QStringLiteral("日"));
    p.number(QStringLiteral("W53"), net);

    const auto &fit = in.counts.fit;
    // A block is spaced when every second row is enough: 16 rows from 6 end at 36, 11 from 38 at
    // 58, 27 from 6 at 58, and 9 from 10 at 26, the last rows of the cleared ranges.
    const bool a1Spaced = in.counts.a1 <= 16, a2Spaced = in.counts.a2 <= 11, bSpaced = in.counts.b1 <= 27,
               c300Spaced = in.counts.c1 <= 9;
    int nextA1 = 6, nextA2 = 38, nextB = 6, next300 = 10, next400 = 33;
    int lastA1Code = -1;
    QString cables;
    // Static because col returns a reference to it for columns past the end of a short row.
    static const sheet::Cell none;
    for (size_t i = 1; i < in.table.size(); ++i) {
        const sheet::Row &row = in.table[i];
        auto col = [&](int c) -> const sheet::Cell & { return c < row.size() ? row[c] : none; };
        // Rows without a major code are passed over before codeOf has to read one.
        if (txt::isBlank(col(ab::Code1).text())) continue;
        const int code = int(ab::codeOf(col(ab::Code1)));
        const QString name = col(ab::GroupName).text();
        const sheet::Cell &est = col(ab::Estimated), &comp = col(ab::Compressed), &subm = col(ab::Submitted);
        const bool hasEstimate = !est.isEmpty();

        Block block = None;
        int flag = -1;
        // The tests run upwards, so each range starts where the one before ended: 119 is A1, 120
        // is A2, 146 is B. A code in no range, such as 250, stays None.
        if (code < 120) block = A1, flag = 0;
        else if (code <= 139) block = A2, flag = 1;
        else if (code <= 159) block = B, flag = 2;
        else if (code >= 300 && code <= 399) block = Labour300, flag = 3;
        else if (code >= 400 && code <= 499) block = Block400, flag = 4;
        else if (code == 200 || code == 201 || code == 210 || code == 211 || code == 500 || code == 601 ||
                 code == 602 || code == 603)
            block = Fixed;
        if (code == 500) flag = 8;
        else if (code >= 601 && code <= 603) flag = 5 + (code - 601);
        // Codes 200, 201, 210 and 211 keep flag -1 and are written whatever the fit flags say.
        if (block == None || (flag >= 0 && !fit[size_t(flag)])) continue;

        if (block == A1 || block == A2 || block == B) {
            // Left blocks A..I, right block L..T: name, code, estimated, submitted,
            // compressed twice, and the ratio of the last two.
            static const char *leftCols[] = {"A", "B", "C", "E", "G", "I", "H"};
            static const char *rightCols[] = {"L", "M", "N", "P", "R", "T", "S"};
            const char *const *cols = block == B ? rightCols : leftCols;
            auto at = [&](int i, int r) { return QString::fromLatin1(cols[i]) + n(r); };
            int &next = block == A1 ? nextA1 : block == A2 ? nextA2 : nextB;
            const bool spaced = block == A1 ? a1Spaced : block == A2 ? a2Spaced : bSpaced;
            // Equal codes stand directly under each other: codes 101, 101, 102 take rows 6, 7 and
            // 9. This relies on equal codes being neighbours in the table, and on the step of two,
            // as with a step of one it would overwrite the row before.
            if (block == A1 && a1Spaced && code == lastA1Code) --next;
            const int r = next;
            p.rowText(at(0, r), name);
            p.number(at(1, r), code);
            p.figure(at(2, r), est);
            p.figure(at(3, r), subm);
            p.figure(at(4, r), comp);
            p.figure(at(5, r), comp);
            // The left blocks divide by the estimated column ("=I6/C6"), the right block by the
            // first compressed column ("=T6/R6").
            if (hasEstimate)
                p.formula(at(6, r), QLatin1Char('=') + at(5, r) + QLatin1Char('/') + at(block == B ? 4 : 2, r));
            if (block == B && code == 146) {
                // Cables: marked, with the supplier's note, and summed in T60.
                const bool wire = name == QStringLiteral("電線") || name == QStringLiteral("VVFｹｰﾌﾞﾙ");
                p.fill(QStringLiteral("L") + n(r), wire ? kTurquoise : kYellow);
                p.fill(QStringLiteral("U") + n(r), name == QStringLiteral("CV・CVT") ? kTurquoise : kYellow);
                p.rowText(QStringLiteral("U") + n(r), QStringLiteral("電線商社見積"));
                // Grows into a formula such as "=T10+T12", written once after the loop.
                cables += (cables.isEmpty() ? QStringLiteral("=T") : QStringLiteral("+T")) + n(r);
            }
            next += spaced ? 2 : 1;
            if (block == A1) lastA1Code = code;
        } else if (block == Labour300 || block == Block400) {
            int &next = block == Labour300 ? next300 : next400;
            const int r = next;
            p.rowText(QStringLiteral("V") + n(r), name);
            p.figure(QStringLiteral("W") + n(r), est);
            p.figure(QStringLiteral("AA") + n(r), subm);
            p.figure(QStringLiteral("AD") + n(r), comp);
            p.figure(QStringLiteral("AG") + n(r), comp);
            if (hasEstimate) p.formula(QStringLiteral("AE") + n(r), QStringLiteral("=AG%1/AD%1").arg(r));
            // Codes 400 to 499 always step by one; three rows fill 33 to 35, ahead of row 36 used
            // by code 500.
            next += block == Labour300 && c300Spaced ? 2 : 1;
        } else if (code == 200 || code == 201 || code == 210 || code == 211) {
            // The labour rows keep the file's own labels in column V.
            const int k = code == 200 ? 0 : code == 201 ? 1 : code == 210 ? 2 : 3;
            const int r = 6 + k;
            p.figure(QStringLiteral("W") + n(r), est);
            p.figure(QStringLiteral("AA") + n(r), subm);
            p.figure(QStringLiteral("AD") + n(r), comp);
            if (hasEstimate) p.formula(QStringLiteral("AE") + n(r), QStringLiteral("=AG%1/AD%1").arg(r));
            // AG is a product of two AQ cells, three rows further down per code: AQ7*AQ8 for 200,
            // AQ16*AQ17 for 211.
            p.formula(QStringLiteral("AG") + n(r), QStringLiteral("=AQ%1*AQ%2").arg(7 + 3 * k).arg(8 + 3 * k));
        } else {
            const int r = code == 500 ? 36 : 37 + (code - 601);
            p.rowText(QStringLiteral("V") + n(r), name);
            p.figure(QStringLiteral("W") + n(r), est);
            p.figure(QStringLiteral("AA") + n(r), subm);
            p.figure(QStringLiteral("AD") + n(r), comp);
            if (r == 36 && hasEstimate) p.formula(QStringLiteral("AE36"), QStringLiteral("=AG36/W36"));
        }
    }

    for (const char *c : {"AM7", "AM8", "AP7"}) p.number(QString::fromLatin1(c), 100);
    p.number(QStringLiteral("AQ8"), 18000);
    p.clear(QStringLiteral("Y1"));
    p.text(QStringLiteral("B2"), in.client);
    for (const char *c : {"D3", "D4", "U3", "U4", "AH2"}) p.clear(QString::fromLatin1(c));
    // Without cable rows the cell is cleared, so no sum of an earlier content remains.
    if (cables.isEmpty()) p.clear(QStringLiteral("T60"));
    else p.formula(QStringLiteral("T60"), cables);
    for (const char *c : {"C", "E", "G", "I"}) {
        const QString col = QString::fromLatin1(c);
        // Rows 37 and 59 lie outside the ranges cleared above, so what the workbook holds there
        // feeds these sums.
        p.formula(col + QStringLiteral("60"),
                  QStringLiteral("=SUM(") + col + QStringLiteral("59+") + col + QStringLiteral("37)"));
    }
    p.copy(QStringLiteral("W52"), QStringLiteral("AA51"));
    p.clear(QStringLiteral("AR27"));

    ClientPlan plan;
    plan.changes = std::move(p.out);
    // In the order of the fit flags, so the index must match the flag numbers chosen in the loop
    // (500 is 8, 601 is 5).
    const char *blocks[9] = {"機器 (A1)", "装置 (A2)", "材料 (B)",         "労務・経費", "400番台",
                             "現場雑費",  "諸経費",    "社会保険料相当額", "その他経費"};
    for (size_t f = 0; f < 9; ++f)
        if (!fit[f]) plan.incomplete << QString::fromUtf8(blocks[f]);
    return plan;
}

} // namespace cost
