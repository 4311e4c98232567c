#include "output/excel.h"

#include "output/cellnumber.h"
#include "model/line.h"
#include "platform/formula.h"
#include "platform/cp932.h"
#include "platform/numbers.h"
#include "model/conditions.h"
#include "model/workitems.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace out {

using namespace xls;
using sheet::cellAt;

namespace {

void tick(const Progress &step) {
    if (step) step();
}

// Zero margins and centring; no fit-to-page scaling, so the manual page
// breaks lay the pages out at 100 %.
void zeroMargins(PageSetup &p) { p.marginTop = p.marginBottom = p.marginLeft = p.marginRight = 0; }

void centred(PageSetup &p) {
    zeroMargins(p);
    p.centerHorizontally = p.centerVertically = true;
}

void widths(Sheet &s, std::initializer_list<double> list) {
    int c = 0;
    for (double w : list) s.setColumnWidth(c++, w);
}

// Blank or a single blank, and the full-width blank the cover also treats as none.
bool noText(const QString &t) { return txt::isBlank(t) || t == u"　"; }

// Fraction of the number a cell holds, 0 for an empty cell; throws
// txt::ConvertError when the cell holds something else.
double fraction(const sheet::Cell &v) {
    if (blankCell(v)) return 0;
    const double x = figureOf(v);
    return x - std::trunc(x);
}

// A figure of the sheet into a workbook cell: a number when its text is a
// plain decimal (the number the sheet holds for it), else its text as a
// string, as Sheet::setNumericText decides.
void setFigure(Sheet &s, int row, int col, const sheet::Cell &v) {
    if (v.hasNumber()) {
        const QString t = v.text();
        if (xls::isPlainDecimal(t)) s.setNumber(row, col, v.number());
        else s.setString(row, col, t);
        return;
    }
    s.setNumericText(row, col, v.text());
}

const QString kHash = QStringLiteral("#,###");
const QString kHash1 = QStringLiteral("#,###.#");
const QString kAngle = QStringLiteral("<#,###>");

// The "1,000" example gives a number the separator format.
const QString kThousands = QStringLiteral("#,##0");

} // namespace

void readHeader(EstimateBookInput &in, const est::Header &h) {
    in.estimateNo = h.number;
    in.client = h.client;
    in.honorific = h.honorific;
    in.era = h.era;
    in.year = h.year;
    in.month = h.month;
    in.day = h.day;
    in.greeting = h.greeting;
    in.company = {h.company, h.branch, h.position, h.representative};
    in.amountCaption = h.amountTitle;
    in.address = h.address;
    in.project1 = h.project;
    in.project2 = h.projectLine2;
    in.tel = h.phone;
    in.fax = h.fax;
    in.texts = {h.period, h.payment, h.validity, h.otherTerms, h.otherTerms2};
    in.staff1 = h.salesStaff;
    in.staff2 = h.estimatorStaff;
    in.taxShown = h.taxShown;
    in.noSpareStaff = h.noSpareStaffBox;
    in.decimals = h.fractionalQuantity;
    in.socialNote = h.socialInsurance && h.socialNote == 1;
    in.pagePerItem = h.pagePerItem;
    in.composite = h.composite;
    in.clientSupplied = h.clientSupplied;
    in.noWrap = h.noWrap;
}

int grandTotalRow(const sheet::Rows &rows) {
    int g = 0;
    for (int r = 1; r < int(rows.size()); ++r)
        if (cellAt(rows, sheet::Name, r) == sheet::kGrandTotal) g = r;
    return g;
}

// ---- 鏡 -----------------------------------------------------------------------------
void buildCover(Sheet &s, const EstimateBookInput &in, const Progress &step) {
    PageSetup &p = s.pageSetup();
    centred(p);
    p.colBreaks = {16}; // before column P
    p.rowBreaks = {37};

    widths(s, {9.89, 1.89, 1.89, 9.89, 9.89, 5.22, 5.89, 5.89, 1.89, 9.89, 6.89, 1.89, 1.89, 6.89, 2});
    s.setRowHeight(0, 57.6);
    s.setRowHeight(1, 22.2);
    s.setRowHeight(2, 4.8);
    s.setRowHeight(3, 22.8);
    s.setRowHeight(4, 22.8);
    s.setRowHeight(5, 4.8);
    for (int r = 6; r <= 34; ++r) {
        s.setRowHeight(r, 22.8);
        tick(step);
    }
    for (const char *block : {"A1:N1",   "L2:N2",   "K4:N4",   "A7:F7",   "A8:F8",   "J9:N9",   "B10:F10", "I11:N11",
                              "A12:H12", "J12:N12", "B13:H13", "J13:N13", "A14:B14", "A14:F14", "A15:B15", "A15:F15",
                              "J15:N15", "A16:F16", "K16:L16", "M16:N16", "A17:H17", "A18:H18", "B21:F21", "I21:L21",
                              "M21:N21", "B24:F24", "J24:K24", "B25:F25", "J17:J19", "K17:L19", "M17:N19"})
        s.range(QString::fromLatin1(block)).merge();
    s.range("A1:N25").setFontName(kMincho);
    tick(step);

    auto put = [&](const char *a1, const QString &text, double size) -> Range {
        Range r = s.range(QString::fromLatin1(a1));
        r.setFontSize(size);
        s.setString(QString::fromLatin1(a1), text);
        return r;
    };
    put("A1", QStringLiteral("　御　見　積　書　"), 22)
        .setUnderline(Underline::Single)
        .setHAlign(HCenterAcross)
        .setVAlign(VBottom);
    put("L2", noText(in.estimateNo) ? QStringLiteral(" No.           ") : QStringLiteral("No.") + in.estimateNo, 11)
        .setUnderline(Underline::Single)
        .setVAlign(VBottom)
        .setShrink();
    put("K4",
        in.era + in.year + QStringLiteral("年 ") + in.month + QStringLiteral("月 ") + in.day + QStringLiteral("日"), 11)
        .setHAlign(HRight)
        .setVAlign(VBottom);
    put("A5", in.client + u' ' + in.honorific, 16).setBold().setUnderline(Underline::Single);
    // The greeting over two lines of 22 characters; a longer greeting keeps
    // its rest on the second line, wrapped there at size 9 (a line of A:F
    // holds 24 full-width characters), the row growing when it needs more
    // than the two lines it has.
    const QString &g = in.greeting;
    put("A7", g.left(22), 10).setVAlign(VBottom);
    const QString rest = g.size() > 22 ? g.mid(22) : QString();
    Range a8 = put("A8", rest, 10).setVAlign(VBottom);
    if (rest.size() > 22) {
        a8.setFontSize(9).setWrap();
        const int lines = (txt::cp932Length(rest) + 47) / 48;
        if (lines > 2) s.setRowHeight(7, lines * 11.4);
    }
    put("N7", in.company[0], 16).setBold().setHAlign(HRight);
    put("N8", in.company[1], 14).setHAlign(HRight);
    put("J9", in.company[2] + u' ' + in.company[3], 11).setHAlign(HRight);
    put("A10", in.amountCaption + u' ', 16).setBold().setHAlign(HRight);
    put("B10", sheet::groupThousands(in.sougoukei) + (in.taxShown ? QStringLiteral(" (税込)") : QString()), 16)
        .setBold()
        .setHAlign(HJustify);
    s.range("A10:F10").setBorder(EdgeBottom);
    put("I11", in.address, 11).setHAlign(HRight).setShrink();
    put("A12", QStringLiteral("工  事  名 　") + in.project1, 11)
        .setUnderline(Underline::Single)
        .setHAlign(HJustify)
        .setVAlign(VBottom);
    put("B13", in.project2.isEmpty() ? QString() : u' ' + in.project2, 11)
        .setUnderline(Underline::Single)
        .setHAlign(HJustify)
        .setVAlign(VBottom)
        .setShrink();
    put("J12", QStringLiteral(" 電　話 ") + in.tel, 10).setHAlign(HRight);
    put("J13", QStringLiteral(" ＦＡＸ ") + in.fax, 10).setHAlign(HRight);
    tick(step);

    const char *textCells[] = {"A14", "A15", "A16", "A17", "A18"};
    const char *textLines[] = {"A14:G14", "A15:G15", "A16:G16", "A17:G17", "A18:G18"};
    for (int i = 0; i < 5; ++i) {
        QString text = in.texts[size_t(i)];
        if (in.taxShown && i == 3) text = QStringLiteral("その他の条件");
        if (in.taxShown && i == 4) text.clear();
        Range r = put(textCells[i], text, 9).setHAlign(HJustify).setVAlign(VBottom);
        if (i == 4) r.setShrink();
        s.range(QString::fromLatin1(textLines[i])).setBorder(EdgeBottom, LineContinuous, WeightHairline);
    }

    put("K16", in.staff1, 10).setHAlign(HCenter).setVAlign(VCenter);
    put("M16", in.staff2, 10).setHAlign(HCenter).setVAlign(VCenter);
    auto hair = [&](const char *block, Edge e) {
        s.range(QString::fromLatin1(block)).setBorder(e, LineContinuous, WeightHairline);
    };
    if (!in.noSpareStaff) {
        hair("J16:N16", EdgeTop);
        hair("J16:N16", EdgeBottom);
        hair("J16", EdgeLeft);
        hair("J16:N16", EdgeRight);
        hair("J19:N19", EdgeBottom);
        hair("J17:J19", EdgeRight);
        hair("J17:J19", EdgeLeft);
    } else {
        hair("K16:N16", EdgeTop);
        hair("K16:N16", EdgeBottom);
        hair("K16", EdgeLeft);
        hair("K16:N16", EdgeRight);
        hair("K19:N19", EdgeBottom);
        hair("K17:K19", EdgeLeft);
    }
    hair("M17:M19", EdgeLeft);
    hair("N17:N19", EdgeRight);

    for (auto [a1, text] : {std::pair{"A21", "No."},
                            {"B21", "件               名"},
                            {"G21", "数 量"},
                            {"H21", "単 位"},
                            {"I21", "金          額"},
                            {"M21", "備   考"}})
        put(a1, QString::fromUtf8(text), 10).setHAlign(HCenter).setVAlign(VCenter);
    for (auto [a1, text] :
         {std::pair{"B24", "内 訳 明 細 は 別 紙 の 通 り"}, {"G24", "１"}, {"H24", "式"}, {"I24", "￥"}})
        put(a1, QString::fromUtf8(text), 11).setHAlign(HCenter).setVAlign(VCenter);
    s.range("J24").setNumberFormat(kThousands).setFontSize(11).setHAlign(HRight).setVAlign(VCenter);
    s.setNumber("J24", in.sougoukei);
    tick(step);

    hair("A22:N35", EdgeTop);
    hair("B21:B35", EdgeLeft);
    hair("G21:I35", EdgeLeft);
    hair("M21:M35", EdgeLeft);
    s.range("A21:A35").setBorder(EdgeLeft);
    s.range("N21:N35").setBorder(EdgeRight);
    s.range("A21:N21").setBorder(EdgeTop);
    s.range("A35:N35").setBorder(EdgeBottom);
}

// ---- 総括表 ---------------------------------------------------------------------------
namespace {

// One ruled table of 36 rows (a heading row h and 35 rows), columns first..last.
void ruledTable(Sheet &s, int h, int first, int last) {
    // h is 0-based here.
    s.range(h, first, h, last).setBorder(EdgeTop);
    s.range(h + 1, first, h + 35, last).setBorder(EdgeTop, LineContinuous, WeightHairline);
    s.range(h + 35, first, h + 35, last).setBorder(EdgeBottom);
    s.range(h, first, h + 35, last).setBorder(EdgeLeft);
    s.range(h, last, h + 35, last).setBorder(EdgeRight);
}

void headings(Sheet &s, int h, int first, std::initializer_list<const char *> texts) {
    int c = first;
    for (const char *t : texts) {
        s.range(h, c, h, c).setFontSize(10).setHAlign(HCenter).setVAlign(VCenter);
        s.setString(h, c, QString::fromUtf8(t));
        ++c;
    }
}

} // namespace

int buildSummary(Sheet &s, const EstimateBookInput &in, const Progress &step) {
    const sheet::Rows &rows = in.sheet;
    auto cell = [&](int col, int row) { return cellAt(rows, col, row).text(); };
    centred(s.pageSetup());
    s.pageSetup().colBreaks = {9}; // before column I
    widths(s, {1, 38.56, 6.67, 4.22, 12, 12.22, 13, 1});

    const int g = grandTotalRow(rows);
    const int pages = std::max(1, (g + 33) / 34);
    for (int k = 1; k < pages; ++k) s.pageSetup().rowBreaks.push_back(38 * k + 1);
    tick(step);
    for (int r = 0; r < 38 * pages; ++r) s.setRowHeight(r, 21.75);
    s.range(0, 1, 38 * pages - 1, 6).setFontName(kMincho);
    tick(step);
    for (int k = 1; k <= pages; ++k) {
        const int h = 38 * k - 37; // 0-based heading row (row 38k - 36)
        headings(s, h, 1, {"工 事 区 分 ／ 工 種 名 称", "数量", "単位", "単価", "金額", "備考"});
        ruledTable(s, h, 1, 6);
    }
    tick(step);

    std::vector<int> placed(size_t(g) + 1, -1); // sheet row -> 0-based Excel row
    for (int i = 1; i <= g; ++i) {
        const int j = i - 1;
        const int x = 38 * (j / 34) + 2 + j % 34; // 0-based: rows 3 .. 36 of each page
        placed[size_t(i)] = x;
        s.range(x, 1, x, 1).setShrink();
        s.setString(x, 1, cell(sheet::Name, i));
        if (in.socialNote && i + 2 <= g && cell(sheet::Name, i + 2) == sheet::kGrandTotal &&
            !txt::isBlank(cell(sheet::Spec, i))) {
            // The note goes on a row without a label: this one, or the row above
            // (the reserved row when the tax row stands here).
            int target = -1;
            if (txt::isBlank(cell(sheet::Name, i))) target = x;
            else if (i > 1 && txt::isBlank(cell(sheet::Name, i - 1))) target = placed[size_t(i - 1)];
            if (target >= 0) {
                s.range(target, 1, target, 1).setShrink().setFontSize(9).setHAlign(HCenter);
                s.setString(target, 1, cell(sheet::Spec, i));
            }
        }
        // Quantity and unit price.
        auto numberN = [&](int col, int xc) {
            const sheet::Cell &v = cellAt(rows, col, i);
            const double f = in.decimals ? fraction(v) : 0;
            Range r = s.range(x, xc, x, xc);
            if (in.decimals) r.setNumberFormat(kHash1);
            if (f == 0) r.setNumberFormat(kHash);
            setFigure(s, x, xc, v);
            r.setShrink();
        };
        numberN(sheet::Qty, 2);
        s.range(x, 3, x, 3).setHAlign(HCenter);
        s.setString(x, 3, cell(sheet::Unit, i));
        numberN(sheet::SubmUnitPrice, 4);
        // Amount: first-level items and the total rows at size 10, deeper items
        // at size 8 in angle brackets.
        {
            const sheet::Cell &v = cellAt(rows, sheet::SubmAmount, i);
            const double f = in.decimals ? fraction(v) : 0;
            Range r = s.range(x, 5, x, 5);
            if (in.decimals) r.setNumberFormat(kHash1);
            if (f == 0) r.setNumberFormat(kAngle);
            r.setFontSize(8);
            const QString level = cell(sheet::C, i);
            if (level == u"1" || txt::isBlank(level)) {
                r.setFontSize(10);
                if (f == 0) r.setNumberFormat(kHash);
            }
            setFigure(s, x, 5, v);
            r.setShrink();
        }
        const QString remark = cell(sheet::Remark, i);
        if (remark != sheet::kManualValue) {
            s.range(x, 6, x, 6).setShrink();
            s.setString(x, 6, remark);
        }
    }
    tick(step);
    return g;
}

// ---- 内訳書 ---------------------------------------------------------------------------
int buildBreakdown(Sheet &s, const EstimateBookInput &in, int g, const Progress &step) {
    const sheet::Rows &rows = in.sheet;
    auto cell = [&](int col, int row) { return cellAt(rows, col, row).text(); };
    auto blank = [&](int col, int row) { return blankCell(cellAt(rows, col, row)); };
    centred(s.pageSetup());
    widths(s, {1, 22, 22, 4.5, 4.5, 11, 11, 9, 1});
    tick(step);

    // The number rule of quantities, unit prices and amounts.
    auto number = [&](int x, int xc, const sheet::Cell &v) {
        Range r = s.range(x, xc, x, xc);
        r.setFontSize(10);
        const double f = in.decimals ? fraction(v) : 0;
        r.setNumberFormat(in.decimals && f != 0 ? kHash1 : kHash);
        setFigure(s, x, xc, v);
        r.setShrink();
    };
    // Name and specification: long texts (over 28 bytes) wrap after their
    // 14th character at size 8, unless wrapping is switched off.
    auto text = [&](int x, int xc, const QString &v) {
        Range r = s.range(x, xc, x, xc);
        r.setFontSize(10);
        // (14 characters take 28 bytes at the most.)
        const bool wrap = !in.noWrap && v.size() > 14 && txt::cp932Length(v) >= 29;
        if (!wrap) {
            r.setShrink();
            s.setString(x, xc, v);
        } else {
            r.setWrap().setFontSize(8);
            s.setString(x, xc, v.left(14) + u'\n' + v.mid(14));
        }
    };
    auto writeLine = [&](int x, int R) {
        const QString remark = cell(sheet::Remark, R);
        const bool hasRemark = !txt::isBlank(remark);
        if (!blank(sheet::Link, R) && blank(sheet::Qty, R) && blank(sheet::Unit, R)) {
            // A title row (a comment line): name and specification over B:C.
            s.range(x, 1, x, 2).mergeAcross();
            s.range(x, 1, x, 1).setFontSize(10).setShrink();
            s.setString(x, 1, cell(sheet::Name, R) + cell(sheet::Spec, R));
        } else {
            text(x, 1, cell(sheet::Name, R));
            text(x, 2, cell(sheet::Spec, R));
            s.range(x, 2, x, 2).setShrink();
        }
        number(x, 3, cellAt(rows, sheet::Qty, R));
        s.range(x, 4, x, 4).setFontSize(10).setHAlign(HCenter).setShrink();
        s.setString(x, 4, cell(sheet::Unit, R));
        const bool remarkOnly = sheet::readsZero(cellAt(rows, sheet::SubmAmount, R)) && hasRemark;
        if (!remarkOnly) {
            if (cell(sheet::Qty, R) != u"1") number(x, 5, cellAt(rows, sheet::SubmUnitPrice, R));
            number(x, 6, cellAt(rows, sheet::SubmAmount, R));
            if (in.clientSupplied && hasRemark) s.setString(x, 6, remark);
        }
        s.range(x, 7, x, 7).setFontSize(10);
        if (hasRemark) {
            const int rc = in.composite ? 7 : 6;
            Range r = s.range(x, rc, x, rc);
            if (!in.composite) r.setHAlign(HRight);
            s.setString(x, rc, remark);
            r.setShrink();
        }
    };

    // The pages first: the sheet row written on each line of a page, the
    // lines from the first on (a page ended early leaves the rest empty).
    int sr = g + (in.taxShown ? 2 : 3) - 1; // the sheet row before the first one exported
    const int lastRow = std::max(in.irow2, 0);
    auto holdsRow = [&](int R) { return R <= lastRow && !sheet::showsNothing(rows, R); };
    std::vector<std::vector<int>> layout;
    // Every page takes at least one row, so the pages run out with the rows;
    // only pages that hold a row of the breakdown are kept.
    while (sr < lastRow) {
        std::vector<int> page;
        for (int line = 1; line <= 35; ++line) {
            ++sr;
            int R = sr;
            if (line == 35 && !blank(sheet::Name, R) && blank(sheet::SubmAmount, R)) {
                --sr; // a heading or title moves to the next page
                break;
            }
            if (in.pagePerItem) {
                if (line >= 2 && cell(sheet::Name, R - 1) == sheet::kItemTotal) {
                    ++sr;
                    break;
                }
                if (line == 1 && cell(sheet::Name, R - 1) == sheet::kItemTotal) {
                    sr += 2;
                    R = sr;
                }
            }
            while (R < int(rows.size()) && blank(sheet::Remark, R) &&
                   (sheet::readsZero(cellAt(rows, sheet::SubmRate, R)) || sheet::readsZero(cellAt(rows, sheet::SubmAmount, R))))
                R = ++sr;
            page.push_back(R);
        }
        if (std::any_of(page.begin(), page.end(), holdsRow)) layout.push_back(std::move(page));
    }
    const int pages = int(layout.size());
    for (int p = 1; p <= pages; ++p) {
        const int h = 37 * p - 36; // 0-based heading row (row 37p - 35)
        headings(s, h, 1, {"品　　名", "規　　格", "数量", "単位", "単価", "金額", "備考"});
        ruledTable(s, h, 1, 7);
        int x = h;
        for (int R : layout[size_t(p - 1)]) writeLine(++x, R);
    }
    for (int p = 1; p <= pages; ++p) s.pageSetup().rowBreaks.push_back(37 * p + 1);
    for (int r = 0; r < 74 * pages; ++r) s.setRowHeight(r, 21.75);
    if (pages > 0) s.range(0, 1, 74 * pages - 1, 6).setFontName(kMincho);
    tick(step);
    tick(step);
    return pages;
}

// ---- 条件書 ---------------------------------------------------------------------------
void buildConditions(Sheet &s, const EstimateBookInput &in, const Progress &step) {
    QStringList marked;
    for (size_t r = 1; r < in.conditions.size(); ++r)
        if (const conditions::ConditionItem item = conditions::itemAt(in.conditions, int(r)); item.applies())
            marked << item.text;
    zeroMargins(s.pageSetup());
    widths(s, {3, 1.5, 85});
    // The first page holds 33 conditions; the second page and its frame come
    // whenever there are more.
    const int pages = marked.size() > 33 ? 2 : 1;
    if (pages == 2) s.pageSetup().rowBreaks = {38};
    tick(step);
    for (int r = 0; r < 70 * pages; ++r) s.setRowHeight(r, 21.75);
    s.range(0, 1, 70 * pages - 1, 6).setFontName(kMincho);
    tick(step);
    for (int page = 0; page < pages; ++page) {
        const int t = page == 0 ? 1 : 38; // 0-based title row (rows 2 and 39)
        s.range(t, 2, t, 2).setFontSize(11).setHAlign(HJustify).setVAlign(VCenter);
        s.setString(t, 2, QStringLiteral("見積条件項目　／　") + in.project1 + in.project2);
        s.range(t, 1, t, 2).setBorder(EdgeTop, LineContinuous, WeightThin);
        s.range(t + 1, 1, t + 34, 2).setBorder(EdgeTop, LineContinuous, WeightHairline);
        s.range(t + 34, 1, t + 34, 2).setBorder(EdgeBottom);
        s.range(t, 1, t + 34, 1).setBorder(EdgeLeft);
        s.range(t, 2, t + 34, 2).setBorder(EdgeRight);
    }
    tick(step);
    int row = 2; // 1-based
    for (const QString &c : marked) {
        ++row;
        if (row == 36) row = 40;
        s.range(row - 1, 2, row - 1, 2).setFontSize(10).setHAlign(HJustify).setVAlign(VCenter);
        s.setString(row - 1, 2, QStringLiteral("    ■ ") + c);
    }
    tick(step);
}

xls::Workbook buildEstimateBook(const EstimateBookInput &in, const Progress &step) {
    Workbook wb;
    Sheet &cover = wb.addSheet(QStringLiteral("鏡"));
    Sheet &summary = wb.addSheet(QStringLiteral("総括表"));
    Sheet &breakdown = wb.addSheet(QStringLiteral("内訳書"));
    Sheet &conditions = wb.addSheet(QStringLiteral("条件書"));
    buildCover(cover, in, step);
    const int g = buildSummary(summary, in, step);
    buildBreakdown(breakdown, in, g, step);
    buildConditions(conditions, in, step);
    recalc(wb);
    return wb;
}

// ---- 積算根拠一覧表 -----------------------------------------------------------------------
namespace {

enum class Kind { Text, Number, Code, Rate, Formula, None };
struct BasisColumn {
    double width; // -1 = the default width
    Kind kind;
    int source;                    // EstimateLine column; WorkItem column for a rate
    bool thousands;                // the "1,000" example first
    const char *heading = nullptr; // rate and formula columns
    const char *formula = nullptr; // "=X%1*(Y%1/100)"
};

const BasisColumn kBasis[] = {
    {12, Kind::Text, line::Item, false}, // A 工事項目
    {8, Kind::Code, line::C, false},     // B code as text
    {0, Kind::None, 0, false},
    {0, Kind::None, 0, false},
    {0, Kind::None, 0, false},
    {0, Kind::None, 0, false},
    {16, Kind::Text, line::Name, false},             // G 品名
    {16, Kind::Text, line::Spec1, false},            // H 規格１
    {6, Kind::Text, line::Spec2, false},             // I 規格２
    {5, Kind::Number, line::Qty, false},             // J 数量
    {5, Kind::Text, line::Unit, false},              // K 単位
    {8.63, Kind::Number, line::Price, true},         // L 単価
    {6.5, Kind::Text, line::ConstClass, false},      // M 施工区分
    {6.5, Kind::Text, line::Kind, false},            // N 品種区分
    {4.63, Kind::Number, line::LabourFactor, false}, // O 歩掛
    {5, Kind::Number, line::SupplyRate, false},      // P 補給率
    {5, Kind::Number, line::AccessoryRate, false},   // Q 付属率
    {6.5, Kind::Number, line::MountingRate, true},   // R 取付材率
    {5, Kind::Number, line::PaintingUnit, true},     // S 塗装費
    {6.5, Kind::Number, line::CeilingFactor, false}, // T 天井歩掛
    {8, Kind::Number, line::CompRate, false},        // U 圧縮率
    {8.5, Kind::Number, line::SubmRate, false},      // V 提出率
    {6.3, Kind::Number, line::CorrQty, false},       // W 補正数量
    {6.3, Kind::Number, line::Labour, true},         // X 労務費
    {7.6, Kind::Rate, WorkItem::LabourSubmit, false, "労務費提出率"},
    {8, Kind::Formula, 0, true, "提出労務費", "=X%1*(Y%1/100)"},
    {8, Kind::Number, line::Accessory, true}, // AA 付属品費
    {8, Kind::Number, line::Mounting, true},  // AB 取付材費
    {10, Kind::Number, line::Painting, true}, // AC 積算塗装費
    {8.5, Kind::Rate, WorkItem::PaintSubmit, false, "塗装費提出率"},
    {9, Kind::Formula, 0, true, "提出塗装費", "=AC%1*(AD%1/100)"},
    {9, Kind::Number, line::Ceiling, true}, // AF 天井開口費
    {9, Kind::Rate, WorkItem::CeilingSubmit, false, "天井開口費提出率"},
    {9, Kind::Formula, 0, true, "提出天井開口費", "=AF%1*(AG%1/100)"},
    {9, Kind::Number, line::Estimated, true},        // AI 積算金額
    {12, Kind::Number, line::Compressed, true},      // AJ 圧縮金額
    {10.5, Kind::Number, line::SubmUnitPrice, true}, // AK 提出単価
    {-1, Kind::Number, line::Submitted, true},       // AL 提出金額
    {-1, Kind::Number, line::Consumables, true},     // AM 雑材消耗品費
    {-1, Kind::Rate, WorkItem::ConsumablesSubmit, false, "雑材消耗品費提出率"},
    {-1, Kind::Formula, 0, true, "提出雑材消耗品費", "=AM%1*(AN%1/100)"},
};
constexpr int kBasisColumns = int(std::size(kBasis));

// The row of the line's work item (its item row names it); nothing when it
// is empty, no whole number or no row of the items.
std::optional<qint64> itemRowOf(const BasisListInput &in, const QStringList &cells) {
    const QString ref = cells.value(line::ItemRow);
    if (txt::isBlank(ref)) return std::nullopt;
    const auto row = txt::parseInt(ref.trimmed());
    if (!row || *row < 0 || *row >= qint64(in.items.size())) return std::nullopt;
    return row;
}

// A submission rate of the line's work item (row `row`); nothing when there
// is no item or the rate is empty or no number.
std::optional<double> itemRate(const BasisListInput &in, std::optional<qint64> row, int itemCol) {
    if (!row) return std::nullopt;
    if (in.itemNumbers.size() == in.items.size() && est::ItemNumbers::kept(itemCol)) {
        // The number the document keeps; a rate with blanks about it is read trimmed.
        const est::CellNumber n = in.itemNumbers[size_t(*row)].of(itemCol);
        if (n.state == est::CellNumber::Number) return n.value;
        if (n.state == est::CellNumber::Blank) return std::nullopt;
    }
    const QString rate = in.items[size_t(*row)].value(itemCol);
    if (txt::isBlank(rate)) return std::nullopt;
    return txt::parseReal(rate.trimmed());
}

} // namespace

xls::Workbook buildBasisList(const BasisListInput &in, const std::function<void(int)> &progress) {
    Workbook wb;
    Sheet &s = wb.addSheet(QStringLiteral("積算根拠一覧表"));
    for (int c = 0; c < kBasisColumns; ++c)
        if (kBasis[c].width >= 0) s.setColumnWidth(c, kBasis[c].width);
    // Every cell: size 10, shrink to fit, and the separator format of the
    // "1,000" example where the column has it; one shared format a column.
    std::vector<int> columnFormat;
    std::vector<QStringList> formulaParts; // a formula column's text around its two row numbers
    for (const BasisColumn &col : kBasis) {
        Format f;
        f.fontSize = 10;
        f.shrink = true;
        if (col.thousands) f.numberFormat = kThousands;
        columnFormat.push_back(wb.intern(f));
        formulaParts.push_back(col.formula ? QString::fromLatin1(col.formula).split(QStringLiteral("%1")) : QStringList());
    }
    const bool lineNumbers = in.lineNumbers.size() == in.lines.size();
    for (int k = 0; k < int(in.lines.size()); ++k) {
        const QStringList &cells = in.lines[size_t(k)];
        const std::optional<qint64> itemRow = k == 0 ? std::nullopt : itemRowOf(in, cells);
        const int x = k; // 0-based row of sheet row k + 1
        const QString row = QString::number(x + 1);
        s.at(x, kBasisColumns - 1); // the row's cells made at once
        for (int c = 0; c < kBasisColumns; ++c) {
            const BasisColumn &col = kBasis[c];
            s.at(x, c).fmt = columnFormat[size_t(c)];
            switch (col.kind) {
            case Kind::None: break;
            case Kind::Text: s.setString(x, c, cells.value(col.source)); break;
            case Kind::Number:
                if (k == 0) {
                    s.setString(x, c, cells.value(col.source));
                } else {
                    // The number the document keeps; the text decides whether
                    // it is one (a plain decimal) or a string.
                    const QString t = cells.value(col.source);
                    const est::CellNumber n =
                        lineNumbers && est::LineNumbers::kept(col.source) ? in.lineNumbers[size_t(k)].of(col.source)
                                                                          : est::CellNumber{0, est::CellNumber::Unreadable};
                    if (n.state == est::CellNumber::Number && xls::isPlainDecimal(t)) s.setNumber(x, c, n.value);
                    else s.setNumericText(x, c, t);
                }
                break;
            case Kind::Code:
                s.setString(x, c,
                            cells.value(line::C) % cells.value(line::O) % cells.value(line::D) % cells.value(line::E) %
                                cells.value(line::Serial));
                break;
            case Kind::Rate:
                if (k == 0) s.setString(x, c, QString::fromUtf8(col.heading));
                else if (const auto rate = itemRate(in, itemRow, col.source)) s.setNumber(x, c, *rate);
                break;
            case Kind::Formula:
                if (k == 0) s.setString(x, c, QString::fromUtf8(col.heading));
                else {
                    const QStringList &p = formulaParts[size_t(c)];
                    s.setFormula(x, c, p[0] % row % p[1] % row % p[2]);
                }
                break;
            }
        }
        if (progress) progress(k);
    }
    // The other sheets of a new workbook, empty under their default names.
    for (int i = 2; i <= 4; ++i) wb.addSheet(QStringLiteral("Sheet%1").arg(i));
    recalc(wb);
    return wb;
}

QString workbookPath(const QString &chosen) {
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) return chosen;
    return chosen + QStringLiteral(".xlsx");
}

QString basisListName(const QDateTime &now) {
    return QStringLiteral("積算根拠一覧表-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".xlsx");
}

} // namespace out
