/*
 * Builds the cost summary sheet cell by cell in a workbook model and returns it in three variants:
 * the filled summary, the blank form and the client template. All three start from the same sheet
 * setup and share the header, grid and labour labels; the template is the blank form with formats,
 * formulas and labels added. Layout goes in first through a small writer that only adds formats,
 * then formulas, then figures, so a later step can overwrite a cell of an earlier one. The two
 * variants that hold formulas are recalculated last, when their inputs are in place.
 */
#include "costsummary/costsheet.h"

#include "costsummary/categories.h"
#include "costsummary/formulas.h"
#include "platform/formula.h"

#include <algorithm>

namespace cost {

namespace {

const QString kFont = QStringLiteral("ＭＳ 明朝");
// The leading @ selects the variant of a Windows font whose glyphs are turned for vertical text;
// labourLabels combines it with a cell orientation of -90.
const QString kVerticalFont = QStringLiteral("@ＭＳ 明朝");
const QString kThousands = QStringLiteral("#,##0");
const QString kTwoDecimals = QStringLiteral("#,##0.00");
// Expects a fraction: 0.85 shows as 85%. Cells that hold whole percentages, such as 100, need
// another format (see the labour block of clientTemplate).
const QString kPercent = QStringLiteral("0%");

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
QString n(int r) { return QString::number(r); }

// One label: text and format of a cell or a merged range.
struct Label {
    const char *range;
    const char *text; // nullptr: nothing written
    // 0 leaves the font size of the cell as it stands.
    double size = 0;
    int align = 0; // 0: not set
    bool wrap = false;
    bool shrink = false;
    bool merge = false;
};

// Holds a reference to the sheet and does not own it, so the sheet must outlive the writer.
class Writer {
public:
    explicit Writer(xls::Sheet &s) : s(s) {}
    xls::Sheet &s;

    // Formats are only ever added: a size or alignment of 0 or a false flag leaves what an earlier
    // call set, so a cell cannot be reset through here. A null text leaves the content alone,
    // while a pointer to an empty string writes that empty string. The text goes into the top left
    // cell of the range, the one a merged range shows.
    void label(const QString &range, const QString *text, double size, int align, bool wrap, bool shrink, bool merge) {
        xls::Range r = s.range(range);
        if (merge) r.merge();
        if (size > 0) r.setFontSize(size);
        if (align) r.setHAlign(align);
        if (wrap) r.setWrap();
        if (shrink) r.setShrink();
        if (text) s.setString(xls::refName(r.firstRow(), r.firstCol()), *text);
    }
    // Keeps the difference between a null text and "": the first formats the range only, the
    // second also writes an empty string. Texts are read as UTF-8, ranges as Latin-1.
    void labels(std::initializer_list<Label> ls) {
        for (const Label &l : ls) {
            const QString t = l.text ? QString::fromUtf8(l.text) : QString();
            label(QString::fromLatin1(l.range), l.text ? &t : nullptr, l.size, l.align, l.wrap, l.shrink, l.merge);
        }
    }
    void text(const QString &cell, const QString &t) { s.setString(cell, t); }
    // Makes one merge per row, both end rows included: "J", "K", 5, 59 gives J5:K5, J6:K6 and so
    // on to J59:K59, not one large block.
    void mergeRows(const char *from, const char *to, int r1, int r2) {
        for (int r = r1; r <= r2; ++r)
            s.range(QString::fromLatin1(from) + n(r), QString::fromLatin1(to) + n(r)).merge();
    }
};

// The column widths of the cost summary sheet, A to AQ.
const double kWidths[43] = {10,  4,   11,  4.5, 11, 4.5, 11, 4.5, 11, 4,   4,      // A..K
                            10,  4,   11,  4.5, 11, 4.5, 11, 4.5, 11, 8,           // L..U
                            10,  1.5, 7.5, 4,   1,  9,   4,  1,   9,  2.5, 2.5, 9, // V..AG
                            2.5, 2.5, 5.5, 1,   5,  3,   3,  3.5, 3,  6};          // AH..AQ

// The run of blanks before the unit is part of the cell text. These headings are written with
// wrapping on, so the length of the run affects where the unit lands in its narrow cell.
const QString kHeadEstimated = QStringLiteral("積算金額") + blanks(18) + QStringLiteral("[円]");
const QString kHeadSubmitted = QStringLiteral("提出時金額") + blanks(16) + QStringLiteral("[円]");
const QString kHeadOrder = QStringLiteral("受注時金額") + blanks(16) + QStringLiteral("[円]");
const QString kHeadCompressed = QStringLiteral("圧縮時金額") + blanks(16) + QStringLiteral("[円]");
const QString kHeadRate = QStringLiteral("提出掛率[％]");
const QString kHeadCompRate = QStringLiteral("圧縮掛率[％]");
const QString kManDays = QStringLiteral("工数") + blanks(6) + QStringLiteral("[人工]");

// The sheet's header of rows 1 to 4. The blank form differs in a few
// formats and in the estimate number box.
void header(Writer &w, const Header &h, bool blankForm) {
    w.labels({{"A1:K1", "　見　積　原　価　集　計　表　", 16, 7, false, false, true}});
    if (blankForm) w.labels({{"L1", "見積No.", 11, 7, false, true, false}});
    else w.labels({{"L1", "見積No.", 10, 0, false, false, false}});
    // The two project lines are joined with nothing between them, so a separator has to be part of
    // the fields themselves.
    const QString no = h.estimateNo, date = h.date(), client = h.client, project = h.project1 + h.project2;
    w.label(QStringLiteral("M1:O1"), &no, 0, blankForm ? 7 : 0, false, false, true);
    w.labels({{"S1:T1", "見積作成日", 0, blankForm ? 7 : 0, false, false, true}});
    // The filled summary writes the date into U1 alone here; profitLabels merges U1:V1 for it
    // later. The blank form never runs profitLabels and so merges at once.
    if (blankForm) w.label(QStringLiteral("U1:V1"), &date, 0, 7, false, true, true);
    else w.label(QStringLiteral("U1"), &date, 0, 0, false, false, false);
    w.labels({{"W1:X1", "工事番号", 0, 7, false, false, true},
              {"Y1:AG1", nullptr, 0, blankForm ? 7 : 0, false, false, true},
              {"AH1:AK1", "延床面積or距離", 0, 7, false, blankForm, true},
              {"AL1:AP1", nullptr, 0, 4, false, false, true},
              {"AQ1", "[㎡]", 0, 7, false, false, false},
              {"A2", "提 出 先", 0, 7, false, false, false}});
    w.label(QStringLiteral("B2:K2"), &client, 0, 6, false, false, true);
    w.labels({{"L2", "工事名称", 0, 7, false, false, false}});
    w.label(QStringLiteral("M2:V2"), &project, 0, 6, false, false, true);
    // The filled summary gets no text here because profitLabels writes its own shorter label into
    // W2 afterwards. The merge and alignment set here remain in force for that label.
    w.labels({{"W2:X4", blankForm ? "階　　数" : nullptr, 0, 7, false, false, true},
              {"Y2:AA4", nullptr, 0, 7, false, false, true},
              {"AB2:AC2", "地　上", 0, 7, false, false, true},
              {"AB3:AC3", "地　下", 0, 7, false, false, true},
              {"AB4:AC4", "塔　屋", 0, 7, false, false, true},
              {"AE2:AF2", "階", 0, 7, false, false, true},
              {"AE3:AF3", "階", 0, 7, false, false, true},
              {"AE4:AF4", "階", 0, 7, false, false, true},
              {"AG2", "用　　途", 0, 7, false, true, false},
              {"AG3", "Ｔｒ総容量", 0, 7, false, true, false},
              {"AG4", "非常用発電機", 0, 7, false, true, false},
              {"AH2:AQ2", nullptr, 0, 0, false, false, true},
              {"AH3:AK3", nullptr, 0, 0, false, false, true},
              {"AH4:AK4", nullptr, 0, 0, false, false, true},
              {"AL3:AM3", "住宅戸数", 0, 7, false, false, true},
              {"AL4:AM4", nullptr, 0, 0, false, false, true},
              {"AN3:AQ3", nullptr, 0, 0, false, false, true},
              {"AN4:AQ4", nullptr, 0, 0, false, false, true},
              {"A3:A4", "工　　期", 0, 7, false, false, true},
              {"B3:C3", "着　工", 0, 7, false, false, true},
              {"B4:C4", "竣　工", 0, 7, false, false, true},
              {"D3:H3", nullptr, 0, 0, false, false, true},
              {"D4:H4", nullptr, 0, 0, false, false, true},
              {"I3:I4", "実工期", 0, 7, false, false, true},
              {"J3:J4", nullptr, 0, 7, false, false, true},
              {"K3:K4", "ヶ月", 0, 7, false, false, true},
              {"L3:L4", "工事場所", 0, 7, false, false, true},
              {"M3:R4", nullptr, 0, 0, false, false, true},
              {"S3:T3", "施　　主", 0, 7, false, false, true},
              {"S4:T4", "設計事務所", 0, 7, false, false, true},
              {"U3:V3", nullptr, 0, 0, false, false, true},
              {"U4:V4", nullptr, 0, 0, false, false, true}});
}

// The merged pairs of every row and the row-5 headings of both blocks.
void gridAndHeadings(Writer &w) {
    // Column K only widens column J in these rows, which is why the heading letters below run from
    // J straight to L.
    w.mergeRows("J", "K", 5, 59);
    // AA, AD and AG stay single columns between these pairs. An amount of the right-hand block
    // therefore sits in W, AA, AD or AG, and formulas must address a pair by its first column.
    for (int r = 5; r <= 54; ++r)
        for (const auto &[a, b] :
             {std::pair{"W", "X"}, std::pair{"Y", "Z"}, std::pair{"AB", "AC"}, std::pair{"AE", "AF"}})
            w.s.range(QString::fromLatin1(a) + n(r), QString::fromLatin1(b) + n(r)).merge();
    // Ends at row 51 because row 52 belongs to the wider merge AB52:AI52 below.
    w.mergeRows("AH", "AI", 41, 51);
    w.mergeRows("AK", "AL", 6, 17);
    w.mergeRows("AN", "AO", 6, 17);
    // Spans the pairs AB:AC and AE:AF of row 52 that the loop above has merged one by one, so it
    // follows the loop.
    w.s.range(QStringLiteral("AB52:AI52")).merge();

    w.labels({{"AH5:AQ5", "労務費内訳", 0, 7, false, false, true}});
    // Both blocks have the same ten headings, matched to the column letters by position: i = 3
    // puts the rate heading into D5 and O5. The letters, heads and sizes must keep the same length
    // and order.
    for (const char *cols : {"ABCDEFGHIJ", "LMNOPQRSTU"}) {
        const QString heads[10] = {QStringLiteral("品　　名"),
                                   QStringLiteral("コード"),
                                   kHeadEstimated,
                                   kHeadRate,
                                   kHeadSubmitted,
                                   kHeadCompRate,
                                   kHeadOrder,
                                   kHeadCompRate,
                                   kHeadCompressed,
                                   QStringLiteral("メーカー名")};
        const double sizes[10] = {0, 0, 7, 6, 7, 6, 7, 6, 7, 9};
        // The amount and rate headings, indexes 2 to 8, wrap; the code heading, index 1, shrinks
        // instead; size 0 keeps the default font size.
        for (int i = 0; i < 10; ++i)
            w.label(QString(QLatin1Char(cols[i])) + QStringLiteral("5"), &heads[i], sizes[i], 7, i >= 2 && i <= 8,
                    i == 1, false);
    }
}

void labourLabels(Writer &w) {
    // The font is set after the label so that it replaces the sheet font that newBook gave the
    // whole grid.
    auto vertical = [&](const char *range, const char *text) {
        const QString t = QString::fromUtf8(text);
        w.label(QString::fromLatin1(range), &t, 8, 7, false, false, true);
        w.s.range(QString::fromLatin1(range)).setFontName(kVerticalFont).setOrientation(-90);
    };
    w.labels({{"V5", "項　　目", 0, 7, false, false, false}});
    vertical("AH6:AH11", "電工費");
    vertical("AI6:AI8", "昼　間");
    vertical("AI9:AI11", "夜　間");
    w.labels({{"V6", "電工費(昼間)", 0, 7, false, true, false},
              {"V7", "電工費(夜間)", 0, 7, false, true, false},
              {"V8", "計装工費(昼間)", 0, 7, false, true, false},
              {"V9", "計装工費(夜間)", 0, 7, false, true, false}});
    // These are the middle rows of the four groups of three: a heading row, the man-days and the
    // unit price, for example 6, 7 and 8.
    for (const char *c : {"AJ7", "AJ10", "AJ13", "AJ16"})
        w.label(QString::fromLatin1(c), &kManDays, 6, 7, true, false, false);
    vertical("AH12:AH17", "計装工費");
    vertical("AI12:AI14", "昼　間");
    vertical("AI15:AI17", "夜　間");
}

// The headings of the labour tables and of the four tables of the item block.
void itemHeadings(Writer &w) {
    // The qPrintable buffers live until the end of the whole statement, which is long enough
    // because labels converts them before it returns. Do not move these entries into a stored
    // list.
    for (int r : {6, 9, 12, 15})
        w.labels({{qPrintable(QStringLiteral("AK%1").arg(r)), "積算時", 8, 7, true, false, false},
                  {qPrintable(QStringLiteral("AM%1").arg(r)), "圧縮　［％］", 6, 7, true, false, false},
                  {qPrintable(QStringLiteral("AN%1").arg(r)), "受注時", 8, 7, true, false, false},
                  {qPrintable(QStringLiteral("AP%1").arg(r)), "調整　［％］", 6, 7, true, false, false},
                  {qPrintable(QStringLiteral("AQ%1").arg(r)), "調整後", 8, 7, true, false, false}});
    // The same heading line is repeated above the sections that start at rows 5, 28, 32 and 41.
    // Only row 5 has the longer texts in its last rate and amount columns, since adjustments are
    // entered there as well as compression.
    for (int r : {5, 28, 32, 41}) {
        const bool top = r == 5;
        const QString e5 = QStringLiteral("圧縮掛率") + blanks(11) + QStringLiteral("or調整[％]");
        const QString g5 = QStringLiteral("圧縮金額or") + blanks(7) + QStringLiteral("調整金額[円]");
        w.label(QStringLiteral("W%1:X%1").arg(r), &kHeadEstimated, 8, 7, true, false, true);
        w.label(QStringLiteral("Y%1:Z%1").arg(r), &kHeadRate, 7, 7, true, false, true);
        w.label(QStringLiteral("AA%1").arg(r), &kHeadSubmitted, 8, 7, true, false, false);
        w.label(QStringLiteral("AB%1:AC%1").arg(r), &kHeadCompRate, 7, 7, true, false, true);
        w.label(QStringLiteral("AD%1").arg(r), &kHeadOrder, 8, 7, true, false, false);
        w.label(QStringLiteral("AE%1:AF%1").arg(r), top ? &e5 : &kHeadCompRate, top ? 8 : 7, 7, true, false, true);
        w.label(QStringLiteral("AG%1").arg(r), top ? &g5 : &kHeadCompressed, 8, 7, true, false, false);
    }
}

// The item labels of column V, the subtotal labels and the headings.
void itemBlock(Writer &w) {
    itemHeadings(w);
    w.labels({{"AH18:AQ18", "備　　　考", 0, 7, false, false, true}});
    const QString subtotal = QStringLiteral("小　　計");
    // Writes the text alone, so these cells keep whatever format they have.
    for (const char *c : {"A31", "A59", "L59"}) w.text(QString::fromLatin1(c), subtotal);
    struct V {
        int row;
        const char *text;
        bool shrink;
    };
    // Starts at row 10 because labourLabels has filled V5 to V9. Rows 23 to 26 and row 39 get no
    // label here. Rows 28, 32 and 41 name the column again, next to the headings that itemHeadings
    // repeats in those rows.
    const V vs[] = {
        {10, "撤去処分費", false}, {11, "塗装費", false},      {12, "土工費", false},      {13, "斫り工費", false},
        {14, "天井開口費", true},  {15, "搬入据付費", true},   {16, "高所作業車費", true}, {17, "リース費", true},
        {18, "搬入据付費", true},  {19, "建柱費", true},       {20, "運搬費", true},       {21, "耐圧試験費", true},
        {22, "その他", true},      {27, "小　　計", false},    {28, "項　　目", false},    {29, "施工費", false},
        {30, "施工経費", false},   {31, "小　　計", false},    {32, "項　　目", false},    {33, "申請手続費", true},
        {34, "試験調整費", true},  {35, "ＣＡＤ費用", true},   {36, "現場管理費", true},   {37, "現場雑費", true},
        {38, "諸経費", true},      {40, "小　　計", false},    {41, "項　　目", true},     {42, "1.機器類", true},
        {43, "2.装置類", true},    {44, "3.一般材料", true},   {45, "4.ＪＶ工事", true},   {46, "5.設計", true},
        {47, "6.雑工事", true},    {48, "7.協力班工事", true}, {49, "8.施工労務費", true}, {50, "9.現場管理費", true},
        {51, "合計(原価)", true}};
    for (const V &v : vs) {
        const QString t = QString::fromUtf8(v.text);
        w.label(QStringLiteral("V") + n(v.row), &t, 0, 0, false, v.shrink, false);
    }
    const QString submitted = QStringLiteral("提出金額") + blanks(7) + QStringLiteral("[千円]");
    const QString decided = QStringLiteral("決定金額") + blanks(7) + QStringLiteral("[千円]");
    w.label(QStringLiteral("V52"), &submitted, 7, 7, true, false, false);
    w.label(QStringLiteral("V53:V54"), &decided, 7, 7, true, false, true);
    // The box V56:W59 is merged and formatted without text and stays empty for the approval named
    // above it.
    w.labels({{"V55:W55", "事業部長", 8, 7, true, false, true}, {"V56:W59", nullptr, 8, 7, false, false, true}});
}

void remarks(Writer &w) {
    w.labels(
        {{"AH41:AI41", "比率[％]", 7, 7, true, false, true}, {"AJ41:AQ41", "備　　　考", 0, 7, false, false, true}});
    // A real empty string, not a null pointer, so that label writes the cells as well as
    // formatting them.
    const QString empty;
    for (int r = 42; r <= 52; ++r) w.label(QStringLiteral("AJ%1:AQ%1").arg(r), &empty, 8, 6, true, false, true);
}

void profitLabels(Writer &w) {
    w.labels({{"Y52:Z52", "利益率", 7, 7, false, false, true},
              {"Y53:Z53", "m2単価", 7, 7, false, false, true},
              {"Y54:Z54", "戸数単価", 7, 7, false, false, true},
              {"AB53:AC53", "粗利益額 [千円]", 7, 7, true, false, true},
              {"AB54:AC54", "粗利益立 [％]", 7, 7, true, false, true},
              {"AE53:AF53", "粗利益額 [千円]", 7, 7, true, false, true},
              {"AE54:AF54", "粗利益立 [％]", 7, 7, true, false, true},
              {"AH53:AK54", "銅ベース", 8, 7, true, false, true},
              {"AL53:AO53", "積算時[万円/t]", 7, 7, true, false, true},
              {"AL54:AO54", "受注時[万円/t]", 7, 7, true, false, true},
              {"X55:Y55", "営業部(課)長", 8, 7, false, false, true},
              {"Z55:AC55", "", 8, 7, false, false, true},
              {"AD55:AE55", "資材部(課)長", 8, 7, false, false, true},
              {"AF55:AG55", "工事管理部(課)長", 8, 7, false, false, true},
              {"AH55:AK55", "所長･ｸﾞﾙｰﾌﾟ長", 8, 7, false, false, true},
              {"AL55:AN55", "工事主任", 8, 7, false, false, true},
              {"AO55:AQ55", "積算担当", 8, 7, false, false, true}});
    // Plain merges without text. M1:R1 widens the estimate number box M1:O1 made by header, and
    // U1:V1 gives the date its second column.
    for (const char *r : {"X56:Y59", "Z56:AC59", "AD56:AE59", "AF56:AG59", "AH56:AK59", "AL56:AN59", "AO56:AQ59",
                          "AH27:AQ27", "M1:R1", "U1:V1"})
        w.s.range(QString::fromLatin1(r)).merge();
    // Fills the box W2:X4 that header left empty in the filled summary. Alignment 0 keeps the one
    // set there.
    w.labels({{"W2", "階数", 10, 0, false, false, false}});
}

void categoryCells(Writer &w) {
    for (const CategoryRow &c : categoryRows()) {
        const QString r = n(c.row);
        // A category row without a name in one block leaves that cell untouched, including any
        // label written earlier.
        auto name = [&](const char *col, const char *text) {
            if (!text) return;
            const QString t = QString::fromUtf8(text);
            w.label(QString::fromLatin1(col) + r, &t, 10, 0, false, true, false);
        };
        // Unlike a name, a null code is not skipped: it becomes an empty string and the cell is
        // still formatted.
        auto code = [&](const char *col, const char *text) {
            const QString t = QString::fromUtf8(text);
            const QString cell = QString::fromLatin1(col) + r;
            const bool dash = t == QLatin1String("-");
            // B27 to B29 keep their default alignment; the M codes of the same rows are aligned
            // like the others.
            const bool uncentred = col[0] == 'B' && c.row >= 27 && c.row <= 29;
            // A lone dash is not set to shrink, and M58 has a font one size smaller than the other
            // codes.
            w.label(cell, &t, cell == QLatin1String("M58") ? 8 : 9, uncentred ? 0 : 7, false, !dash, false);
        };
        name("A", c.a);
        code("B", c.b);
        name("L", c.l);
        code("M", c.m);
    }
}

// Merges first, then formats, then writes the formula into the cell itself. A style sets only what
// its case lists: LabourRate and Rate share the percent format, but LabourRate keeps the font size
// and alignment already there, and ShareTotal leaves the number format alone.
void formulaCells(xls::Sheet &s, const std::vector<FormulaCell> &cells) {
    for (const FormulaCell &f : cells) {
        if (!f.merge.isEmpty()) s.range(f.merge).merge();
        xls::Range r = s.range(f.cell);
        switch (f.style) {
        case CellStyle::Rate: r.setFontSize(10).setHAlign(7).setShrink().setNumberFormat(kPercent); break;
        case CellStyle::Subtotal: r.setFontSize(10).setShrink().setNumberFormat(kThousands); break;
        case CellStyle::LabourRate: r.setShrink().setNumberFormat(kPercent); break;
        case CellStyle::Amount: r.setFontSize(11).setNumberFormat(kThousands); break;
        case CellStyle::BlockRate: r.setFontSize(11).setHAlign(7).setShrink().setNumberFormat(kPercent); break;
        case CellStyle::ShareTotal: r.setFontSize(11).setHAlign(7).setShrink(); break;
        case CellStyle::ProfitRate: r.setFontSize(11).setNumberFormat(kPercent); break;
        case CellStyle::Plain11: r.setFontSize(11); break;
        }
        s.setFormula(f.cell, f.formula);
    }
}

void lines(xls::Sheet &s) {
    using namespace xls;
    // The order matters throughout: general lines first, then the outer frame, then hairlines over
    // the inner edges, and the removals last. Moving the general lines down would undo the others.
    s.range(QStringLiteral("A1:AQ59")).setBorder(EdgeLeft).setBorder(EdgeTop);
    s.range(QStringLiteral("Y2")).setBorder(EdgeDiagonalDown);
    s.range(QStringLiteral("A1:A59")).setBorder(EdgeLeft);
    s.range(QStringLiteral("AQ1:AQ59")).setBorder(EdgeRight);
    s.range(QStringLiteral("A59:AQ59")).setBorder(EdgeBottom);
    auto hair = [&](Edge e, std::initializer_list<const char *> ranges) {
        for (const char *r : ranges) s.range(QString::fromLatin1(r)).setBorder(e, LineContinuous, WeightHairline);
    };
    hair(EdgeLeft, {"B2:B59", "D5:J59", "B3:J4", "M2:M59", "O5:U59", "U1", "U3:U4", "Y1:Y51", "AA5:AA54", "AB5:AG51",
                    "AD53:AD54", "AG53:AG54", "AH41:AH51"});
    hair(EdgeTop, {"B4", "S4:V4", "AD54:AG54", "AJ42:AQ51"});
    hair(EdgeLeft, {"AJ6:AQ17", "AH53:AQ54"});
    hair(EdgeTop, {"AJ7:AQ8", "AJ10:AQ11", "AJ13:AQ14", "AJ16:AQ17"});
    // Clears the area below the remarks heading AH18:AQ18, so that it reads as one open field. The
    // note on unmatched codes in AH19 is written there.
    s.range(QStringLiteral("AH20:AQ40")).setBorder(EdgeTop, LineNone);
    s.range(QStringLiteral("AI19:AQ40")).setBorder(EdgeLeft, LineNone);
}

void pageSetup(xls::Sheet &s) {
    xls::PageSetup &p = s.pageSetup();
    // Matches the 43 columns and 59 rows that newBook prepares, scaled onto one page. The blank
    // form does not come through here and sets its own page.
    p.printArea = QStringLiteral("A1:AQ59");
    p.marginTop = 45;
    p.marginBottom = 0;
    p.marginLeft = 50;
    p.marginRight = 0;
    p.marginHeader = 0;
    p.marginFooter = 0;
    p.fitTall = 1;
    p.fitWide = 1;
    p.orientation = xls::PageSetup::Landscape;
    p.paper = 1;
}

// The workbook with its three sheets and the sheet-wide settings.
xls::Sheet &newBook(xls::Workbook &wb, const QString &second, const QString &third, const double *widths) {
    // This reference is used after two more sheets are added and is handed to the caller, so the
    // workbook must keep its sheets in place while it grows.
    xls::Sheet &s = wb.addSheet(kCostSheet);
    wb.addSheet(second);
    wb.addSheet(third);
    // The font comes before any label, so later font changes stand. Columns and rows are counted
    // from 0 below: row index 58 is row 59, and widths must hold 43 entries.
    s.range(QStringLiteral("A1:AQ59")).setFontName(kFont);
    for (int c = 0; c < 43; ++c) s.setColumnWidth(c, widths[c]);
    for (int r = 0; r < 59; ++r) s.setRowHeight(r, 19.5);
    return s;
}

// A figure of the sums or of the estimate sheet into its cell.
void figure(xls::Sheet &s, const QString &cell, const Fig &f) {
    xls::Range r = s.range(cell);
    // A figure without a font size, shrink flag or number format keeps what the layout or formula
    // step gave its cell.
    if (f.fontSize) r.setFontSize(f.fontSize);
    if (f.shrink) r.setShrink();
    if (f.fmt == NumFmt::Thousands) r.setNumberFormat(kThousands);
    else if (f.fmt == NumFmt::TwoDecimals) r.setNumberFormat(kTwoDecimals);
    switch (f.kind) {
    // Writes an empty string, which replaces a label or formula that an earlier step put into the
    // cell.
    case Fig::Blank: s.setString(cell, QString()); break;
    case Fig::Int: s.setNumber(cell, double(f.i)); break;
    case Fig::Real: s.setNumber(cell, f.r); break;
    case Fig::Text: s.setString(cell, f.text); break; // a literal, whatever it begins with
    }
}

} // namespace

// Only copies the fields. The two project lines stay separate here and are joined when the sheet
// header is written.
Header headerOf(const est::Header &h) {
    Header c;
    c.estimateNo = h.number;
    c.client = h.client;
    c.project1 = h.project;
    c.project2 = h.projectLine2;
    c.era = h.era;
    c.year = h.year;
    c.month = h.month;
    c.day = h.day;
    return c;
}

// Parts are joined unchecked: "令和", "6", "4" and "1" give "令和6年4月1日". With all parts empty the
// three unit characters remain, "年月日", which leaves a form to be filled in by hand.
QString Header::date() const {
    return era + year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
}

// The figures must follow the layout and both sets of formulas, because a figure for the same cell
// replaces what stands there. An empty step function is allowed.
CostSheetOut costSummary(const CostSheetIn &in, const std::function<void()> &step) {
    // The counts passed in below are fixed and do not follow the cells written. They add up to 261
    // calls, besides those that aggregate and addSheetFigures make with the same function.
    auto advance = [&](int times) {
        if (step)
            for (int i = 0; i < times; ++i) step();
    };
    CostSheetOut out;
    xls::Sheet &s = newBook(out.wb, QStringLiteral("Sheet2"), QStringLiteral("Sheet3"), kWidths);
    Writer w(s);
    // Layout, totals, remarks, profit and approval, category rows, row formulas, lines and page.
    header(w, in.header, false);
    gridAndHeadings(w);
    labourLabels(w);
    itemBlock(w);
    advance(138);
    formulaCells(s, totalsFormulas());
    advance(8);
    remarks(w);
    advance(13);
    profitLabels(w);
    advance(4);
    categoryCells(w);
    advance(15);
    formulaCells(s, rowFormulas());
    advance(78);
    lines(s);
    pageSetup(s);
    advance(4);

    // The sums of the lines and the figures of the estimate sheet.
    Figures fig;
    // Fills fig first; addSheetFigures then adds to the same object, and nothing reaches the sheet
    // until both are done.
    const AggregateResult agg = aggregate(in.lines, fig, step);
    addSheetFigures(in.sheet, fig, step);
    for (const QString &m : fig.merges) s.range(m).merge();
    // The result of find is used without a test, so a name that order returns must have a figure
    // in fig.
    for (const QString &cell : fig.order()) figure(s, cell, *fig.find(cell));
    out.unmatchedCodes = agg.unmatchedCodes;
    if (!agg.unmatchedCodes.isEmpty()) {
        QStringList codes;
        for (const QString &c : agg.unmatchedCodes) codes << (c.trimmed().isEmpty() ? QStringLiteral("(空白)") : c);
        s.setString(
            QStringLiteral("AH19"),
            QStringLiteral("分類外のコード %1 は消耗雑材料 (159-3) に計上").arg(codes.join(QStringLiteral(", "))));
    }
    // Comes after the last write, since a figure entered later would leave the sums computed from
    // old values.
    xls::recalc(out.wb);
    advance(1);
    return out;
}

// Writes no formulas, lines or category rows, so it needs no recalculation; clientTemplate relies
// on it for the base of its sheet.
xls::Workbook blankCostSummary(const Header &h) {
    // Columns D, F, H, O, Q, S are 4 wide and AJ 5 in the blank form.
    double widths[43];
    // Works on a copy because costSummary uses the shared widths unchanged.
    std::copy(std::begin(kWidths), std::end(kWidths), widths);
    for (int c : {3, 5, 7, 14, 16, 18}) widths[c] = 4;
    widths[35] = 5;
    xls::Workbook wb;
    xls::Sheet &s =
        newBook(wb, QStringLiteral("現場管理費内訳表(WEBｺﾋﾟｰ付)"), QStringLiteral("社会保険料相当額 内訳 "), widths);
    // Index 59 is row 60, one below the rows newBook sets. clientTemplate puts its grand total
    // there.
    s.setRowHeight(59, 18);
    xls::PageSetup &p = s.pageSetup();
    p.colBreaks = {44};
    p.rowBreaks = {62};
    p.fitTall = 1;
    p.fitWide = 1;
    p.paper = 8;
    p.orientation = xls::PageSetup::Landscape;
    Writer w(s);
    header(w, h, true);
    gridAndHeadings(w);
    labourLabels(w);
    return wb;
}

xls::Workbook clientTemplate() {
    // The empty header leaves the number, client and project cells blank. Sheet 0 is the cost
    // sheet, as newBook adds it first.
    xls::Workbook wb = blankCostSummary(Header{});
    xls::Sheet &s = wb.sheetAt(0);
    Writer w(s);
    // Amount and rate formats of the blocks.
    for (const char *r : {"C6:I60", "N6:T60", "W6:AD40", "AG6:AG40", "W42:AG51", "W52:W53", "AK8:AQ8", "AK11:AQ11",
                          "AK14:AQ14", "AK17:AQ17"})
        s.range(QString::fromLatin1(r)).setNumberFormat(kThousands).setShrink();
    for (const char *r :
         {"D6:D58", "F6:F58", "H6:H58", "O6:O58", "Q6:Q58", "S6:S58", "Y6:Y40", "AB6:AB40", "AE6:AE40", "AA52"})
        s.range(QString::fromLatin1(r)).setNumberFormat(kPercent).setShrink();
    for (const char *r : {"AK7:AQ7", "AK10:AQ10", "AK13:AQ13", "AK16:AQ16"})
        s.range(QString::fromLatin1(r)).setNumberFormat(kTwoDecimals).setShrink();
    // These cells hold whole percentages such as 100, which the formulas divide by 100, so a
    // percent format would show 10000%. They lie inside the ranges formatted above and so must
    // follow them.
    for (const char *r :
         {"AM7:AM8", "AP7:AP8", "AM10:AM11", "AP10:AP11", "AM13:AM14", "AP13:AP14", "AM16:AM17", "AP16:AP17"})
        s.range(QString::fromLatin1(r)).setNumberFormat(QStringLiteral("0"));

    // Subtotals of the A1 block (rows 6..36), the A2 block (38..58) and the B block (6..58).
    const QString subtotal = QStringLiteral("小　　計");
    for (const char *c : {"A37", "A59", "L59", "V27", "V31", "V40"}) w.text(QString::fromLatin1(c), subtotal);
    w.text(QStringLiteral("A60"), QStringLiteral("合　　計"));
    w.text(QStringLiteral("R60"), QStringLiteral("ケーブル計"));
    // For column C this gives C37 =SUM(C6:C36), C59 =SUM(C38:C58) and C60 as the sum of both. The
    // second range starts below row 37, so the first subtotal is not counted twice.
    for (const char *c : {"C", "E", "G", "I"}) {
        const QString col = QString::fromLatin1(c);
        s.setFormula(col + QStringLiteral("37"), QStringLiteral("=SUM(%1%2:%1%3)").arg(col, n(6), n(36)));
        s.setFormula(col + QStringLiteral("59"), QStringLiteral("=SUM(%1%2:%1%3)").arg(col, n(38), n(58)));
        s.setFormula(col + QStringLiteral("60"),
                     QStringLiteral("=SUM(") + col + QStringLiteral("59+") + col + QStringLiteral("37)"));
    }
    for (const char *c : {"N", "P", "R", "T"}) {
        const QString col = QString::fromLatin1(c);
        s.setFormula(col + QStringLiteral("59"), QStringLiteral("=SUM(%1%2:%1%3)").arg(col, n(6), n(58)));
    }
    // The expense block: labour rows 6..9, labour and expenses 10..26, construction
    // 29..30, the 400 block 33..35 and the expense rows 36..39.
    const struct {
        int row;
        const char *text;
    } items[] = {{29, "施工費"},   {30, "施工経費"}, {36, "現場管理費"},
                 {37, "現場雑費"}, {38, "諸経費"},   {39, "社会保険料相当額"}};
    for (const auto &i : items) w.text(QStringLiteral("V") + n(i.row), QString::fromUtf8(i.text));
    // Each entry is the subtotal row, then the first and last row it adds: W27 =SUM(W6:W26).
    // Heading rows 28 and 32 and the subtotals themselves stay outside the ranges; a row inserted
    // here means changing these numbers.
    const int parts[3][3] = {{27, 6, 26}, {31, 29, 30}, {40, 33, 39}};
    for (const auto &p : parts)
        for (const char *c : {"W", "AA", "AD", "AG"})
            s.setFormula(QString::fromLatin1(c) + n(p[0]),
                         QStringLiteral("=SUM(%1%2:%1%3)").arg(QString::fromLatin1(c), n(p[1]), n(p[2])));

    // The labour block: man-days from the estimated labour, rates in percent,
    // the adjusted man-days and unit price that the labour rows multiply.
    for (int k = 0; k < 4; ++k) {
        // k = 0 gives rows 7 and 8 and reads labour row W6; k = 3 gives rows 16 and 17 and reads
        // W9.
        const int days = 7 + 3 * k, price = 8 + 3 * k;
        s.setNumber(QStringLiteral("AK") + n(price), 18000);
        for (const char *c : {"AM", "AP"}) {
            s.setNumber(QString::fromLatin1(c) + n(days), 100);
            s.setNumber(QString::fromLatin1(c) + n(price), 100);
        }
        // A plain number, not a formula, unlike the adjusted man-days in the row above it.
        s.setNumber(QStringLiteral("AQ") + n(price), 18000);
        // With W6 = 90000 and AK8 = 18000, AK7 is 5; a rate of 90 in AM7 then makes AN7 4.5, and
        // 100 in AP7 keeps AQ7 at 4.5. A unit price of 0 gives 0 man-days instead of a division
        // error.
        s.setFormula(QStringLiteral("AK") + n(days),
                     QStringLiteral("=IF(AK%1=0,0,ROUND(W%2/AK%1,2))").arg(n(price), n(6 + k)));
        s.setFormula(QStringLiteral("AN") + n(days), QStringLiteral("=ROUND(AK%1*AM%1/100,2)").arg(n(days)));
        s.setFormula(QStringLiteral("AN") + n(price), QStringLiteral("=ROUND(AK%1*AM%1/100,0)").arg(n(price)));
        s.setFormula(QStringLiteral("AQ") + n(days), QStringLiteral("=ROUND(AN%1*AP%1/100,2)").arg(n(days)));
    }
    // The blank form has no item headings, so they are added here.
    itemHeadings(w);

    // The totals in thousand yen and the profit figures.
    const struct {
        int row;
        const char *text;
        // The source cells stand in the order of valueCols: estimate, submission, order,
        // compression. Each points to a subtotal of the blocks above, so moving a subtotal row
        // means changing it here too.
        const char *src[4];
    } totals[] = {
        {42, "1.機器類", {"C37", "E37", "G37", "I37"}},        {43, "2.装置類", {"C59", "E59", "G59", "I59"}},
        {44, "3.一般材料", {"N59", "P59", "R59", "T59"}},      {48, "7.協力班工事", {"W27", "AA27", "AD27", "AG27"}},
        {49, "8.施工労務費", {"W31", "AA31", "AD31", "AG31"}}, {50, "9.現場管理費", {"W40", "AA40", "AD40", "AG40"}}};
    const char *valueCols[4] = {"W", "AA", "AD", "AG"};
    w.text(QStringLiteral("V41"), QStringLiteral("項　　目"));
    for (const auto &t : totals) {
        w.text(QStringLiteral("V") + n(t.row), QString::fromUtf8(t.text));
        for (int c = 0; c < 4; ++c)
            s.setFormula(QString::fromLatin1(valueCols[c]) + n(t.row),
                         QStringLiteral("=ROUND(%1/1000,0)").arg(QString::fromLatin1(t.src[c])));
    }
    w.text(QStringLiteral("V51"), QStringLiteral("合計(原価)"));
    // Adds the rounded rows, so it can differ from the rounded sum: three rows of 1400 yen give 1
    // + 1 + 1 = 3, not 4. Rows 45 to 47 get no formula here but lie in the range, so a value
    // entered there counts.
    for (const char *c : {"W", "AA", "AD", "AG"})
        s.setFormula(QString::fromLatin1(c) + QStringLiteral("51"),
                     QStringLiteral("=SUM(%1%2:%1%3)").arg(QString::fromLatin1(c), n(42), n(50)));
    w.labels({{"V52", "提出金額       [千円]", 7, 7, true, false, false},
              {"V53:V54", "決定金額       [千円]", 7, 7, true, false, true},
              {"Y52:Z52", "利益率", 7, 7, false, false, true}});
    // One minus the share of cost in the submitted amount, both in thousand yen: AD51 = 800 and
    // W52 = 1000 give 0.2, shown as 20%. While W52 is empty or 0 the cell stays blank instead of
    // showing a division error.
    s.setFormula(QStringLiteral("AA52"), QStringLiteral("=IF(W52=0,\"\",1-(AD51/W52))"));
    // The name columns are narrow: a longer name or label shrinks, never shows cut.
    for (const char *r : {"A6:A60", "L6:L60", "V6:V51"}) s.range(QString::fromLatin1(r)).setShrink();
    // Drawn down to row 60, one row further than in the filled summary, to take in the grand
    // total.
    s.range(QStringLiteral("A1:AQ60")).setBorder(xls::EdgeLeft).setBorder(xls::EdgeTop);
    s.range(QStringLiteral("A60:AQ60")).setBorder(xls::EdgeBottom);
    s.range(QStringLiteral("AQ1:AQ60")).setBorder(xls::EdgeRight);
    xls::recalc(wb);
    return wb;
}

} // namespace cost
