/*
 * Turns the rows of the estimate sheet into a cost table ordered by code, and can then condense
 * that table to one row per group. build collects the rows, sorts them, and in a second pass
 * numbers, names and counts them. merge works on such a finished table, because it groups by the
 * names and codes that build filled in. Row 0 is kept apart for captions, counters and totals, so
 * it is written only after counting. The counters and their fit flags are made afresh by build,
 * count and merge alike.
 */
#include "costsummary/abtable.h"

#include "platform/numbers.h"
#include "sheet/rows.h"

#include <QRegularExpression>
#include <algorithm>

namespace ab {

namespace {

using sheet::Cell;
using sheet::cellAt;
using sheet::Row;

Row emptyRow() { return Row(ColumnCount); }

// Two digits below 10, plain decimal from 10 on.
QString runNumber(int k) { return k < 10 ? QString::asprintf("%02d", k) : QString::number(k); }

bool blank(const QString &s) { return s.isEmpty() || s == QLatin1String(" "); }

QString u(const char *s) { return QString::fromUtf8(s); }

// The group name of a row by its major code (the own name is the item name).
QString groupName(const BuildIn &in, int code1, const Row &row) {
    // Some codes let the item name decide, so the caller must have filled ItemName and the four
    // code cells before asking for the group.
    const QString own = row[ItemName].text();
    const QString c12 = row[Code1].text() + row[Code2].text();
    const QString c123 = c12 + row[Code3].text();
    const QString c1234 = c123 + row[Code4].text();
    // The column is halved to pick the list: 0, 2 and 4 give lists 0, 1 and 2. The row is not
    // range-checked here, and the calls below reach row 18 of the first list and row 19 of the
    // other two.
    auto menu = [&](int col, int r) { return in.menu[size_t(col / 2)][size_t(r)]; };
    switch (code1) {
    case 101: return own == u("キュービクル") ? own : menu(0, 0);
    case 102:
        if (c1234 == QLatin1String("102010111")) return u("各 戸 盤");
        if (c1234 == QLatin1String("102010112")) return u("ホーム分電盤");
        return menu(0, 1);
    case 103: return menu(0, 2);
    case 104: return own == u("高圧気中開閉器") ? own : menu(0, 3);
    case 105: return menu(0, 4);
    case 106: return menu(0, 5);
    case 107: {
        static const std::vector<std::pair<const char *, const char *>> names = {
            {"10701", "照明器具1"}, {"10702", "照明器具2"}, {"10703", "照明器具3"},
            {"10704", "照明器具4"}, {"10705", "照明器具5"}, {"10706", "照明器具6"},
            {"10707", "非常照明"},  {"10708", "誘導灯"},    {"10710", "換気扇"}};
        // A second code without an entry, such as 10709, falls through to the general name below.
        for (const auto &[k, v] : names)
            if (c12 == QLatin1String(k)) return u(v);
        return u("照明器具");
    }
    case 108: return menu(0, 7);
    case 109: return u("ｺﾝﾃﾞﾝｻｰ,ﾘｱｸﾄﾙ");
    case 141: return menu(4, 1);
    case 142: return c12 == QLatin1String("14201") ? u("ボックス類") : u("プルボックス");
    case 143: return c12 == QLatin1String("14302") ? u("ﾚｰｽｳｪｲ") : menu(4, 3);
    case 145: return menu(4, 5);
    case 146: {
        // Must come before the table: 1461207 also begins with 14612 and would otherwise take that
        // entry's name.
        if (c123 == QLatin1String("1461207")) return u("電話ｹｰﾌﾞﾙ");
        static const std::vector<std::pair<const char *, const char *>> names = {
            {"14601", "電線"},      {"14602", "VVFｹｰﾌﾞﾙ"},  {"14603", "CV・CVT"},      {"14604", "CVVｹｰﾌﾞﾙ"},
            {"14605", "高圧ｹｰﾌﾞﾙ"}, {"14606", "VCTｹｰﾌﾞﾙ"},  {"14607", "耐火ｹｰﾌﾞﾙ"},    {"14609", "AEｹｰﾌﾞﾙ"},
            {"14610", "耐熱ｹｰﾌﾞﾙ"}, {"14611", "同軸ｹｰﾌﾞﾙ"}, {"14612", "光・LANｹｰﾌﾞﾙ"}, {"14613", "計装用ｹｰﾌﾞﾙ"},
            {"14615", "ﾏｲｸｹｰﾌﾞﾙ"}};
        for (const auto &[k, v] : names)
            if (c12 == QLatin1String(k)) return u(v);
        return u("弱電ｹｰﾌﾞﾙ");
    }
    case 147: return u("端末処理材");
    case 159:
        if (own == u("同上付属品")) return u("付 属 品");
        if (own == u("同上支持材")) return u("支 持 材");
        if (own == u("雑材消耗品費")) return u("雑材消耗品");
        return menu(4, 19);
    case 200:
    case 201:
    case 210:
    case 211: return in.labourName;
    case 302: return u("土工費");
    default: break;
    }
    // Codes not settled by the switch map by offset: 110 gives row 9 of the first list, 120 row 0
    // of the second, 150 row 10 of the third. What is left, such as 140 or the expense codes from
    // 500 on, keeps its own name.
    if (code1 >= 110 && code1 <= 119) return menu(0, code1 - 101);
    if (code1 >= 120 && code1 <= 139) return menu(2, code1 - 120);
    if (code1 >= 150 && code1 <= 158) return menu(4, code1 - 140);
    return own;
}

// The captions go in by index, so their order must be that of the table's first eight columns. The
// counters are printed as they stand, so counting has to be finished before the call.
void header(Row &row0, const Counts &c) {
    const char *texts[] = {"種別", "種別数", "機器名称", "品名", "code1", "code2", "code3", "code4"};
    for (int i = 0; i < 8; ++i) row0[i] = u(texts[i]);
    row0[Estimated] = u("積算金額");
    row0[Compressed] = u("圧縮金額");
    row0[Submitted] = u("提出金額");
    row0[CountA1] = u("機器:") + QString::number(c.a1);
    row0[CountA2] = u("装置:") + QString::number(c.a2);
    row0[CountB] = u("Ｂ材:") + QString::number(c.b1);
    row0[CountLabour] = u("労務:") + QString::number(c.c1);
}

// A code outside these ranges, such as 200, adds to no counter.
void countCode(int code1, Counts &c) {
    if (code1 < 120) ++c.a1;
    else if (code1 <= 139) ++c.a2;
    else if (code1 <= 159) ++c.b1;
    else if (code1 >= 300 && code1 <= 399) ++c.c1;
    else if (code1 >= 400 && code1 <= 499) ++c.d1;
    else if (code1 == 500) ++c.h1;
    else if (code1 == 601) ++c.e1;
    else if (code1 == 602) ++c.f1;
    else if (code1 == 603) ++c.g1;
}

void setFlags(Counts &c) {
    // The two arrays pair up by position, so a counter and its limit must move together. A limit
    // is inclusive: 31 in the first counter still fits, 32 does not.
    const int counts[9] = {c.a1, c.a2, c.b1, c.c1, c.d1, c.e1, c.f1, c.g1, c.h1};
    const int limits[9] = {31, 21, 53, 17, 3, 1, 1, 1, 1};
    for (int i = 0; i < 9; ++i) c.fit[size_t(i)] = counts[i] <= limits[i] ? 1 : 0;
}

int majorCode(const QString &s) { return int(txt::toInt(s)); }

// The exact product of a row as a figure: the text made, with the number it
// reads as (a text that reads as no number is kept as it stands).
Cell productCell(const QString &product) {
    if (const std::optional<double> v = txt::parseReal(product)) return Cell::typed(product, *v);
    return Cell(product);
}

// A sum of the merge, in the table's amount form.
Cell sumCell(double v) { return Cell::amount(v); }

} // namespace

// A number carried by the cell wins; the text is parsed only where there is none.
double figureOf(const sheet::Cell &c) { return c.hasNumber() ? c.number() : txt::cellReal(c.text()); }

qint64 codeOf(const sheet::Cell &c) { return c.hasNumber() ? qint64(c.number()) : txt::toInt(c.text()); }

// Multiplies as whole numbers to avoid binary rounding. For "1.25" and "0.4" the digits 125 and 04
// give 500 with three decimals; padded to "0500" and split, that is "0" and "500", and without
// trailing zeros "0.5".
QString exactProduct(const QString &a, const QString &b) {
    const double x = txt::cellReal(a), y = txt::cellReal(b);
    // Text in another form, such as "1,200", "+5" or ".5", does not match and is multiplied as
    // doubles.
    static const QRegularExpression plain(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d+))?$"));
    const auto ma = plain.match(a), mb = plain.match(b);
    if (!ma.hasMatch() || !mb.hasMatch()) return txt::realToStr(x * y);
    const QString da = ma.captured(2) + ma.captured(3), db = mb.captured(2) + mb.captured(3);
    // Eighteen digits are sure to fit a 64-bit integer, and the product of two such numbers stays
    // below 10^36, within 128 bits.
    if (da.size() > 18 || db.size() > 18) return txt::realToStr(x * y);
    const __int128 p = __int128(da.toLongLong()) * __int128(db.toLongLong());
    const int scale = int(ma.captured(3).size() + mb.captured(3).size());
    // A zero product gets no minus sign, so "-0" times "5" gives "0".
    const bool negative = (ma.captured(1) == QLatin1String("-")) != (mb.captured(1) == QLatin1String("-")) && p != 0;
    // Digits of the product, then the point put back and trailing zeros dropped.
    QString digits;
    // The signs were split off before, so the value is not negative and each remainder is a digit.
    // The loop runs at least once, which gives zero its "0".
    __int128 v = p;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    while (digits.size() <= scale) digits.prepend(QLatin1Char('0'));
    QString intPart = digits.left(digits.size() - scale), frac = digits.mid(digits.size() - scale);
    while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + intPart +
           (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
}

// The order matters: build gives the names the second codes 01 to 04 by position.
std::array<QString, 4> extraNames(const est::Header &h) {
    return {h.extra1Name, h.extra2Name, h.extra3Name, h.extra4Name};
}

// Needed before build, which recognises expense and labour rows by comparing their names with
// these.
void readHeader(BuildIn &in, const est::Header &h) {
    in.extraNames = extraNames(h);
    in.labourName = h.labourName;
}

Rows build(const BuildIn &in, Counts &counts) {
    Rows rows;
    rows.push_back(emptyRow());
    Rows data;
    const auto &sh = in.sheet;
    for (int r = 1; r < int(sh.size()); ++r) {
        const QString c = cellAt(sh, sheet::C, r).text(), o = cellAt(sh, sheet::O, r).text();
        const QString name = cellAt(sh, sheet::Name, r).text();
        // A sheet row with only one of C and O filled meets neither branch and gives no table row.
        if (c.isEmpty() && o.isEmpty()) {
            // Expense rows, by name.
            struct Take {
                QString name;
                const char *kind, *c1, *c2;
            };
            std::vector<Take> takes;
            const char *extraCode2[4] = {"01", "02", "03", "04"};
            // An unused name is left out, since an empty one would match every sheet row without
            // codes and name.
            for (size_t i = 0; i < 4; ++i)
                if (!in.extraNames[i].isEmpty()) takes.push_back({in.extraNames[i], "", "500", extraCode2[i]});
            takes.push_back({u("現場雑費"), "d1", "601", "99"});
            takes.push_back({u("諸経費"), "d2", "602", "99"});
            takes.push_back({u("社会保険料相当額"), "d2", "603", "99"});
            // The loop goes on after a match, so a name listed twice gives a row for each entry.
            for (const Take &t : takes) {
                if (name != t.name) continue;
                Row row = emptyRow();
                row[Kind] = QString::fromLatin1(t.kind);
                row[ItemName] = row[GroupName] = name;
                const QString c1 = QString::fromLatin1(t.c1), c2 = QString::fromLatin1(t.c2), c3 = QStringLiteral("01");
                row[Code1] = c1;
                row[Code2] = c2;
                row[Code3] = row[Code4] = c3;
                // For example 601, 99 and 01 give the third-level key 6019901 and the fourth-level
                // key 601990101.
                row[Key3] = c1 + c2 + c3;
                row[Key4] = c1 + c2 + c3 + c3;
                // The sheet's figures, with their numbers.
                row[Estimated] = row[Submitted] = cellAt(sh, sheet::SubmAmount, r);
                row[Compressed] = cellAt(sh, sheet::CompAmount, r);
                data.push_back(row);
            }
        } else if (!c.isEmpty() && !o.isEmpty()) {
            Row row = emptyRow();
            row[ItemName] = row[GroupName] = name;
            // A line bearing the labour name goes under 200 whatever its own code, which also
            // gives it that name as its group.
            const QString c1 = name == in.labourName ? QStringLiteral("200") : c;
            const QString d = cellAt(sh, sheet::D, r).text(), e = cellAt(sh, sheet::E, r).text();
            // Missing third and fourth codes become 01, so the keys keep all their parts.
            const QString c3 = d.isEmpty() ? QStringLiteral("01") : d, c4 = e.isEmpty() ? QStringLiteral("01") : e;
            row[Code1] = c1;
            row[Code2] = o;
            row[Code3] = c3;
            row[Code4] = c4;
            row[Key3] = c1 + o + c3;
            row[Key4] = c1 + o + c3 + c4;
            row[Estimated] =
                productCell(exactProduct(cellAt(sh, sheet::Qty, r).text(), cellAt(sh, sheet::Price, r).text()));
            // The sheet's figures, with their numbers.
            row[Compressed] = cellAt(sh, sheet::CompAmount, r);
            row[Submitted] = cellAt(sh, sheet::SubmAmount, r);
            // A line whose quantity times price is zero but whose compressed amount is not takes
            // that amount as its estimate.
            if (row[Estimated] == QStringLiteral("0") && row[Compressed] != QStringLiteral("0"))
                row[Estimated] = row[Compressed];
            data.push_back(row);
        }
    }
    // The table keeps at least one row below the captions; its blank code makes the pass below
    // skip it.
    if (data.empty()) data.push_back(emptyRow());
    // Must precede the numbering, which compares a row only with the one before it. Being stable,
    // the sort leaves lines with equal codes in sheet order.
    std::stable_sort(data.begin(), data.end(),
                     [](const Row &x, const Row &y) { return x[Key4].written() < y[Key4].written(); });

    counts = Counts{};
    int previous = 0;
    for (Row &row : data) {
        const QString code = row[Code1].text();
        if (blank(code)) continue;
        const int code1 = majorCode(code);
        // The major code read once: the workbook takes its number.
        row[Code1] = Cell::typed(code, code1);
        // The run number restarts when the major code changes: 101, 101, 103 are numbered 01, 02,
        // 01.
        counts.k = code1 != previous ? 1 : counts.k + 1;
        row[RunNo] = runNumber(counts.k);
        countCode(code1, counts);
        // Codes from 400 on keep the kind they were collected with, such as d1 or d2 of the
        // expense rows.
        if (code1 < 120) row[Kind] = QStringLiteral("A1");
        else if (code1 <= 139) row[Kind] = QStringLiteral("A2");
        else if (code1 <= 159) row[Kind] = QStringLiteral("B");
        else if (code1 <= 399) row[Kind] = QStringLiteral("C");
        previous = code1;
        // The row is emptied but not removed, so the table keeps its length.
        if (code1 > 700) {
            row = emptyRow();
            continue;
        }
        row[GroupName] = groupName(in, code1, row);
    }
    rows.insert(rows.end(), data.begin(), data.end());
    header(rows[0], counts);
    setFlags(counts);
    return rows;
}

// Recounts a table from its code cells alone, so it also suits rows that have been merged; the run
// counter is left at its reset value.
void count(const Rows &rows, Counts &counts) {
    counts = Counts{};
    for (size_t r = 1; r < rows.size(); ++r)
        if (const Cell &code = rows[r][Code1]; !blank(code.text())) countCode(int(codeOf(code)), counts);
    setFlags(counts);
}

// Needs row 0 to be present. The first row of a group takes up the figures of its partners:
// estimates of 100, 250 and 50 leave one row with 400.
void merge(Rows &rows, Counts &counts) {
    // Sorts as text behind keys such as 6039901, so the absorbed rows gather at the end, where
    // they are cut off.
    static const QString kGone = QStringLiteral("9999999");
    const int last = int(rows.size()) - 1;
    // The group name is part of the key, so rows that share both codes but were named apart, as
    // with 102010111 and 102010112, stay separate.
    auto key = [&](int r) {
        const Row &x = rows[size_t(r)];
        return x[GroupName].text() + x[Code1].text() + x[Code2].text();
    };
    for (int i = 1; i <= last; ++i) {
        // Taken before the second code is cleared below, since the key is built from it. Absorbed
        // rows yield an empty key and are passed over.
        const QString k = key(i);
        Row &ri = rows[size_t(i)];
        double sums[3] = {figureOf(ri[Estimated]), figureOf(ri[Compressed]), figureOf(ri[Submitted])};
        for (int c : {Kind, RunNo, ItemName, Code2, Code3, Code4}) ri[c].clear();
        if (k.isEmpty()) continue;
        for (int j = 1; j <= last; ++j) {
            if (j == i || key(j) != k) continue;
            Row &rj = rows[size_t(j)];
            sums[0] += figureOf(rj[Estimated]);
            sums[1] += figureOf(rj[Compressed]);
            sums[2] += figureOf(rj[Submitted]);
            // The sums reach the cells only when a partner is found, so a row standing alone keeps
            // its original figures.
            ri[Estimated] = sumCell(sums[0]);
            ri[Compressed] = sumCell(sums[1]);
            ri[Submitted] = sumCell(sums[2]);
            rj = emptyRow();
            rj[Key3] = kGone;
        }
    }
    std::stable_sort(rows.begin() + 1, rows.end(),
                     [](const Row &x, const Row &y) { return x[Key3].text() < y[Key3].text(); });
    double totals[3] = {0, 0, 0};
    // Becomes the index of the first absorbed row, or stays at the table's size when nothing was
    // merged.
    size_t cut = rows.size();
    for (size_t r = 1; r < rows.size(); ++r) {
        totals[0] += figureOf(rows[r][Estimated]);
        totals[1] += figureOf(rows[r][Compressed]);
        totals[2] += figureOf(rows[r][Submitted]);
        if (rows[r][Key3] == kGone && cut == rows.size()) cut = r;
    }
    rows.resize(cut);
    rows[0][EstimatedTotal] = sumCell(totals[0]);
    rows[0][CompressedTotal] = sumCell(totals[1]);
    rows[0][SubmittedTotal] = sumCell(totals[2]);
    // From here the counters and fit flags speak of groups, no longer of single items, and the
    // captions are rewritten to match.
    count(rows, counts);
    header(rows[0], counts);
}

} // namespace ab
