/*
 * Converts between the comma-text lines of an estimate file and the estimate in memory. One table
 * of header cells drives both directions: composeCells fills each cell by its rule, and parseLines
 * applies the same rule in reverse, recording header and setting writes as an ordered list of
 * actions. The header is read before the work items and the estimate lines, because its counts
 * tell where the items end, and the first refused cell ends the read with a ParseError.
 * figureBeyondBounds prices copies of the parsed lines with the file's own settings.
 * openedDocument replays the actions and moves the lines into the document, which leaves the
 * Estimate without them.
 */
#include "files/estimate_file.h"

#include "model/line.h"
#include "platform/commatext.h"
#include "platform/numbers.h"
#include "model/pricing.h"
#include "model/workitems.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace files::kas {

namespace {

// Taken when the greeting's cell holds a single blank; a cell with the None mark gives an empty
// greeting instead.
const QString kGreeting = QStringLiteral("下記の通り御見積申上げますから何卒御注文仰付の程を御願い申上げます。");
const QString kBlank = QStringLiteral(" ");
// The full-width space U+3000, which some rules count as blank beside the ordinary one.
const QString kWideBlank = QString(QChar(0x3000));
// The cells of a line that keep a figure (est::LineNumbers), as bits.
constexpr quint64 kLineFigureCells = [] {
    quint64 bits = 0;
    // Column c becomes bit c, so column 10 adds 1024.
    for (int c : est::LineNumberColumns::kColumns) bits |= quint64(1) << c;
    return bits;
}();
// Columns are kept as bits of a quint64 here and in the masks of refusedCell; a shift by 64 or
// more would be undefined.
static_assert(Cells <= 64);

// The order of the entries matters: parseLines walks them as listed and its actions keep that
// order. The cells of line C must stay behind those of A and B, since the conditions marker goes
// in before the first of them.
std::vector<HeaderCell> buildTable() {
    using H = est::HeaderField;
    std::vector<HeaderCell> t;
    // A cell of a header field.
    // (The rates are settings too: `setting` is the one the cell's number sets.)
    auto add = [&](int line, int cell, H field, Rule rule, const QString &def, const char *label,
                   Field setting = Field::Zatuzaihi) {
        // A cell that sets no figure carries Zatuzaihi as a mere filler; parseLines looks at the
        // setting only under the rules that write one.
        t.push_back({line, cell, est::headerControl(field).control, rule, def, QString::fromUtf8(label), setting, 0,
                     field});
    };
    // A cell of a setting that no control shows, or of no field.
    auto addSetting = [&](int line, int cell, Rule rule, const QString &def, const char *label,
                          Field field = Field::Zatuzaihi, int index = 0) {
        // These entries have no header field, so they must not use a rule for which parseLines
        // dereferences h.header, such as Text or CheckStrict.
        t.push_back({line, cell, QString(), rule, def, QString::fromUtf8(label), field, index, std::nullopt});
    };
    // Cells of header fields one after the other, labelled "<label>1" ...
    auto addRun = [&](int line, int firstCell, std::initializer_list<H> fields, Rule rule, const char *label) {
        // k counts both the cell and the label from the first field: the run from cell 9 of line A
        // has seven fields, fills cells 9 to 15 and is labelled 1 to 7.
        int k = 0;
        for (H f : fields) {
            t.push_back({line, firstCell + k, est::headerControl(f).control, rule, QString(),
                         QString::fromUtf8(label) + QString::number(k + 1), Field::Zatuzaihi, 0, f});
            ++k;
        }
    };

    // ---- header A
    addRun(LineA, 0, {H::company, H::branch, H::position, H::representative}, Rule::Text, "会社情報－");
    add(LineA, 4, H::address, Rule::Text, {}, "住所");
    add(LineA, 5, H::phone, Rule::Text, {}, "ＴＥＬ");
    add(LineA, 6, H::fax, Rule::Text, {}, "ＦＡＸ");
    add(LineA, 7, H::bank, Rule::Text, {}, "請求先");
    add(LineA, 8, H::accountHolder, Rule::Text, {}, "口座名義");
    addRun(LineA, 9,
           {H::period, H::payment, H::validity, H::otherTerms, H::otherTerms2, H::salesStaff, H::estimatorStaff},
           Rule::Text, "印刷文書－");
    // No default here, so a blank cell leaves the setting untouched; the "0" of the next two rates
    // makes a blank cell write 0.
    add(LineA, 16, H::consumablesRate, Rule::RateReal, {}, "雑材消耗品率", Field::Zatuzaihi);
    add(LineA, 17, H::siteRate, Rule::RateInt, "0", "現場雑費率", Field::Genbazatupiritu);
    add(LineA, 18, H::overheadRate, Rule::RateInt, "0", "諸経費率", Field::Syokeihiritu);
    add(LineA, 19, H::labourPrice, Rule::RateInt, {}, "労務単価", Field::Roumutanka);
    add(LineA, 20, H::project, Rule::Text, {}, "工事名称");
    addSetting(LineA, 21, Rule::TreeCount, {}, "工事項目の数", Field::TreeCount);
    add(LineA, 22, H::classShown, Rule::CheckStrict, {}, "施工区分毎に材料表示");
    add(LineA, 23, H::honorific, Rule::Text, {}, "敬称");
    addRun(LineA, 24,
           {H::companySize, H::branchSize, H::positionSize, H::representativeSize, H::addressSize, H::phoneSize,
            H::faxSize, H::bankSize, H::accountHolderSize},
           Rule::Text, "会社情報の文字サイズ");
    addRun(LineA, 33, {H::periodSize, H::paymentSize, H::validitySize, H::otherTermsSize}, Rule::Text,
           "印刷文書の文字サイズ");
    add(LineA, 37, H::salesStaffSize, Rule::Text, {}, "印刷文書－6の文字サイズ");
    add(LineA, 38, H::estimatorStaffSize, Rule::Text, {}, "印刷文書－7の文字サイズ");
    add(LineA, 39, H::greetingSize, Rule::Text, {}, "印刷文書－8の文字サイズ");
    add(LineA, 40, H::titleOffset, Rule::Text, {}, "見積書表題の位置");
    add(LineA, 41, H::noRoundLabour, Rule::CheckStrict, {}, "労務費を自動丸めしない");
    add(LineA, 42, H::noRoundPainting, Rule::CheckStrict, {}, "塗装費を自動丸めしない");
    add(LineA, 43, H::noRoundCeiling, Rule::CheckStrict, {}, "天井開口費を自動丸めしない");
    // Cells 44 and 45 of line A carry column titles of the line grid: they are written from its
    // row 0 and skipped on reading.
    addSetting(LineA, 44, Rule::Title, {}, "項目No.");
    addSetting(LineA, 45, Rule::Title, {}, "入力No.");

    // ---- header B
    addRun(LineB, 0,
           {H::companyOffset, H::branchOffset, H::positionOffset, H::representativeOffset, H::addressOffset,
            H::phoneOffset, H::faxOffset, H::bankOffset, H::accountHolderOffset},
           Rule::Text, "会社情報の位置");
    addRun(LineB, 9, {H::periodOffset, H::paymentOffset, H::validityOffset, H::otherTermsOffset}, Rule::Text,
           "印刷文書の位置");
    add(LineB, 13, H::salesStaffOffset, Rule::Text, {}, "印刷文書－6の位置");
    add(LineB, 14, H::estimatorStaffOffset, Rule::Text, {}, "印刷文書－7の位置");
    add(LineB, 15, H::greetingOffset, Rule::Text, {}, "印刷文書－8の位置");
    add(LineB, 16, H::year, Rule::Text, {}, "年");
    add(LineB, 17, H::month, Rule::Text, {}, "月");
    add(LineB, 18, H::day, Rule::Text, {}, "日");
    add(LineB, 19, H::number, Rule::TextBlankWide, {}, "No.");
    add(LineB, 20, H::client, Rule::Text, {}, "提出先");
    add(LineB, 21, H::rounding, Rule::Text, {}, "総額の丸め");
    add(LineB, 22, H::breakdownSizeAdjust, Rule::TextMissBlank, "0", "内訳書の文字サイズ調整");
    add(LineB, 23, H::siteTyped, Rule::TextBlankEmpty, {}, "現場雑費(円)");
    add(LineB, 24, H::overheadTyped, Rule::TextBlankEmpty, {}, "諸経費(円)");
    // Three cells for each extra expense, from cell 25 on: row 3 with k = 2 gives 25 + 9 + 2 = 36,
    // the last before the hidden flags at 37.
    const H extras[4][3] = {{H::extra1Name, H::extra1Percent, H::extra1Amount},
                            {H::extra2Name, H::extra2Percent, H::extra2Amount},
                            {H::extra3Name, H::extra3Percent, H::extra3Amount},
                            {H::extra4Name, H::extra4Percent, H::extra4Amount}};
    for (int row = 0; row < 4; ++row) {
        const QString n = QString::number(row + 1);
        const char *what[3] = {"の名称", "(％)", "(円)"};
        for (int k = 0; k < 3; ++k) {
            const H f = extras[row][k];
            t.push_back({LineB, 25 + row * 3 + k, est::headerControl(f).control, Rule::TextBlankEmpty, {},
                         "その他経費" + n + QString::fromUtf8(what[k]), Field::Zatuzaihi, 0, f});
        }
    }
    add(LineB, 37, H::siteHidden, Rule::CheckStrict, {}, "現場雑費を表示しない");
    add(LineB, 38, H::overheadHidden, Rule::CheckStrict, {}, "諸経費を表示しない");
    add(LineB, 39, H::showParents, Rule::CheckStrict, {}, "内訳に上位階層も表示");
    add(LineB, 40, H::pagePerItem, Rule::CheckStrict, {}, "項目毎に印刷ページを分ける");
    add(LineB, 41, H::labourName, Rule::TextBlank, QStringLiteral("労 務 費"), "労務名称");
    // The index k tells the four rates apart, since they share one Field; they take cells 42 to
    // 45.
    for (int k = 0; k < 4; ++k)
        t.push_back({LineB, 42 + k, QString(), Rule::Sonota, QStringLiteral("100"),
                     "その他経費" + QString::number(k + 1) + "の圧縮率", Field::Sonota, k, std::nullopt});

    // ---- header C
    add(LineC, 0, H::taxRate, Rule::TextMissBlank, QStringLiteral("8"), "消費税率");
    add(LineC, 1, H::invoiceAmount, Rule::Text, {}, "請求金額");
    add(LineC, 2, H::overheadAutoRound, Rule::CheckClears, {}, "諸経費を自動丸め");
    add(LineC, 3, H::taxShown, Rule::CheckClears, {}, "消費税を表示");
    add(LineC, 4, H::itemOpensView, Rule::CheckClears, {}, "項目選択で項目別表示へ移動");
    add(LineC, 5, H::greeting, Rule::TextNone, kGreeting, "印刷文書－8");
    add(LineC, 6, H::amountTitle, Rule::TextNone, QStringLiteral(" 金"), "金額表題");
    add(LineC, 7, H::split, Rule::CheckClears, {}, "材料と労務経費を分けて表示");
    addSetting(LineC, 8, Rule::ItemRows, QString::number(DefaultItemRows), "工事項目の行数", Field::ItemRows);
    add(LineC, 9, H::clientSupplied, Rule::CheckClears, {}, "労務費以外は御支給品");
    addSetting(LineC, 10, Rule::Seikyu5, {}, "請求金額の丸め", Field::Seikyu5);
    addSetting(LineC, 11, Rule::Verj, {}, "書式番号", Field::Verj);
    add(LineC, 12, H::noSpareStaffBox, Rule::CheckClears, {}, "担当の予備枠は表示しない");
    add(LineC, 13, H::socialInsurance, Rule::CheckClears, {}, "社会保険料相当額を表示");
    add(LineC, 14, H::socialRate, Rule::TextNoneZero, QStringLiteral("0"), "社会保険料率");
    add(LineC, 15, H::netRate, Rule::TextNet, QStringLiteral("100"), "ＮＥＴ提示率");
    add(LineC, 16, H::noCompany, Rule::CheckClears, {}, "会社名・住所・電話番号は印刷しない");
    add(LineC, 17, H::fractionalQuantity, Rule::CheckClears, {}, "数量を小数点まで表示");
    add(LineC, 18, H::socialNote, Rule::Radio34, {}, "社会保険料相当額の表示");
    add(LineC, 19, H::era, Rule::Era, QStringLiteral("平成"), "元号");
    add(LineC, 20, H::projectLine2, Rule::TextBlankWide, {}, "工事名称(2)");
    add(LineC, 21, H::stepA, Rule::Text, {}, "Ａ材の丸め");
    add(LineC, 22, H::subtotals, Rule::CheckClears, {}, "材料の小計を表示");
    add(LineC, 23, H::noWrap, Rule::CheckClears, {}, "品名や規格を折り返さない");
    add(LineC, 24, H::sealPrinted, Rule::CheckClears, {}, "印鑑を印刷");
    add(LineC, 25, H::sealName, Rule::TextSeal, QStringLiteral("積算"), "印鑑名");
    add(LineC, 26, H::sealHeight, Rule::TextSeal, QStringLiteral("15"), "印鑑の円の高さ");
    add(LineC, 27, H::sealWidth, Rule::TextSeal, QStringLiteral("15"), "印鑑の円の横幅");
    add(LineC, 28, H::sealSpacing, Rule::TextSeal, QStringLiteral("13"), "印鑑の文字間隔");
    add(LineC, 29, H::sealFontSize, Rule::TextSeal, QStringLiteral("9"), "印鑑の文字サイズ");
    add(LineC, 30, H::clientSize, Rule::TextMissBlank, QStringLiteral("14"), "提出先の印字サイズ");
    addSetting(LineC, 31, Rule::Curitu, QStringLiteral("1"), "銅ベース掛率", Field::Curitu);
    add(LineC, 32, H::copperBase, Rule::Text, {}, "設定銅ベース");
    addSetting(LineC, 33, Rule::CopperFlag, QStringLiteral("0"), "銅ベースの手動調整", Field::CopperManual);
    // The rest of line C is entered too, written as empty cells and ignored on reading.
    for (int c = 34; c < Cells; ++c) addSetting(LineC, c, Rule::Empty, {}, "");
    return t;
}

const QHash<int, const HeaderCell *> &cellIndex() {
    static const QHash<int, const HeaderCell *> idx = [] {
        QHash<int, const HeaderCell *> h;
        for (const HeaderCell &c : headerCells()) h.insert(c.line * 100 + c.cell, &c);
        return h;
    }();
    return idx;
}

// Gives an empty text for a null grid, a row outside it or a column past the row's end, so that
// short grids can be written without checks. The column must not be negative.
QString at(const std::vector<QStringList> *rows, int row, int col) {
    if (!rows || row < 0 || row >= int(rows->size())) return QString();
    const QStringList &r = (*rows)[row];
    return col < r.size() ? r[col] : QString();
}

QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

ParseError numberError(int line, int cell, const QString &v, bool whole, const QString &place) {
    return ParseError{line, cell,
                      conversionMessage(v, whole) +
                          QStringLiteral("\n(%1行目 %2番目: %3)").arg(line + 1).arg(cell + 1).arg(place)};
}

// A cell read as a whole number: blank, plain digits, or what txt::toInt reads.
bool wholeOrBlank(const QString &s) {
    // A quick way for the common case: nine digits reach 999,999,999 at most, which fits in 32
    // bits, so nothing needs converting to know that the text is a whole number.
    if (!s.isEmpty() && s.size() <= 9 &&
        std::all_of(s.begin(), s.end(), [](QChar u) { return u >= u'0' && u <= u'9'; }))
        return true;
    return txt::isBlank(s) || txt::parseInt(s).has_value();
}

} // namespace

// Built at the first call and kept for the whole run, so references and pointers to its entries
// stay valid.
const std::vector<HeaderCell> &headerCells() {
    static const std::vector<HeaderCell> t = buildTable();
    return t;
}

QStringList cellsOf(const QString &textLine) { return txt::readCommaText(textLine, Cells); }

// ---------------------------------------------------------------------------
// Writing

// The text and the tick of the cell's header field ("" and false without one).
static QString fieldText(const HeaderCell &h, const Snapshot &s) {
    // Both a missing header in the snapshot and a cell without a field end here, so the member
    // pointer below is used only with an object behind it.
    if (!s.header || !h.header) return QString();
    const est::HeaderControl &c = est::headerControl(*h.header);
    return c.text ? s.header->*c.text : QString();
}
static bool fieldTicked(const HeaderCell &h, const Snapshot &s) {
    if (!s.header || !h.header) return false;
    const est::HeaderControl &c = est::headerControl(*h.header);
    // A control with a flag is answered by it; only one without looks at its choice, and one with
    // neither counts as not ticked.
    if (c.flag) return s.header->*c.flag;
    // The choice is ticked when its first button is checked.
    return c.choice && s.header->*c.choice == 0;
}

// Gives the text that goes into one header cell. It is the counterpart of the switch in
// parseLines: a change to how a rule is written here needs the matching change there.
static QString headerValue(const HeaderCell &h, const Snapshot &s) {
    switch (h.rule) {
    case Rule::Empty: return QString();
    case Rule::Title: return at(s.lines, 0, h.cell);
    case Rule::Text:
    case Rule::TextBlankEmpty:
    case Rule::TextBlankWide:
    case Rule::TextMissBlank:
    case Rule::TextBlank:
    case Rule::TextSeal:
    case Rule::RateReal:
    case Rule::RateInt:
    case Rule::Era: return fieldText(h, s);
    // An empty field is written as the None mark. The read turns the mark back into an empty text
    // under TextNone but into the default under TextNoneZero, so an emptied social insurance rate
    // comes back as "0".
    case Rule::TextNone:
    case Rule::TextNoneZero: {
        const QString v = fieldText(h, s);
        return v.isEmpty() ? None : v;
    }
    // An empty rate is written as "100", the same default the read takes for an empty or blank
    // cell.
    case Rule::TextNet: {
        const QString v = fieldText(h, s);
        return v.isEmpty() ? QStringLiteral("100") : v;
    }
    case Rule::CheckStrict:
    case Rule::CheckClears:
    case Rule::Radio34: return flag(fieldTicked(h, s));
    case Rule::TreeCount: return txt::intToStr(s.treeCount);
    case Rule::Sonota: return txt::realToStr(s.sonota[h.index]);
    case Rule::ItemRows: return txt::intToStr(s.itemRows);
    case Rule::Seikyu5: return txt::intToStr(s.seikyu5);
    case Rule::Verj: return txt::realToStr(s.verj);
    case Rule::Curitu: return txt::realToStr(s.curitu);
    case Rule::CopperFlag: return flag(s.copperManual);
    }
    return QString();
}

// Lays out the rows in file order: the leading lines, then itemRows work items, then lineCount
// estimate lines. Each row gets the full number of cells, also where the grid behind it is
// shorter.
std::vector<QStringList> composeCells(const Snapshot &s) {
    const int n = s.itemRows, count = s.lineCount;
    std::vector<QStringList> rows;
    rows.reserve(size_t(FirstItemLine + n + count));
    const QStringList empty46 = [] {
        QStringList l;
        for (int c = 0; c < Cells; ++c) l << QString();
        return l;
    }();
    for (int k = 0; k < FirstItemLine; ++k) rows.push_back(empty46);
    // The table addresses rows directly, so the leading rows must exist before this loop, at full
    // width.
    for (const HeaderCell &h : headerCells()) rows[h.line][h.cell] = headerValue(h, s);
    for (int k = 0; k < Conditions; ++k) {
        // Row 0 of the conditions grid is its heading, so condition k stands in row k + 1, with
        // its mark in column 1 and its text in column 2.
        rows[LineMarks][k] = at(s.conditions, k + 1, 1);
        rows[LineTexts][k] = at(s.conditions, k + 1, 2);
    }
    for (int r = 1; r <= n; ++r) {
        QStringList row = empty46;
        for (int c = 0; c < ItemCells; ++c) {
            const QString v = at(s.items, r, c);
            // Empty cells of a work item are stored as the None mark, which parseLines turns back
            // into empty texts.
            row[c] = v.isEmpty() ? None : v;
        }
        rows.push_back(std::move(row));
    }
    // Row 0 of the line grid holds the titles and is not written as a line; its cells 44 and 45 go
    // out with line A.
    for (int i = 1; i <= count; ++i) {
        QStringList row = empty46;
        // A line count beyond the grid yields rows of empty cells, so the number of rows still
        // agrees with the counts. Columns past Cells are left out.
        if (s.lines && i < int(s.lines->size())) {
            const QStringList &src = (*s.lines)[i];
            for (int c = 0; c < Cells && c < src.size(); ++c) row[c] = src[c];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList joinCells(const std::vector<QStringList> &rows) {
    QStringList out;
    out.reserve(qsizetype(rows.size()));
    for (const QStringList &r : rows) out << txt::commaText(r);
    return out;
}

// A title's position is its column number, so an entry added or removed in the middle would name
// the wrong column in messages from placeOf.
static const QStringList &lineTitlesForPlaces() {
    static const QStringList t = {
        "No.",          "工事項目",     "C",        "O",          "D",          "E",        "-",        "品名",
        "規格１",       "規格２",       "数量",     "単位",       "単価",       "施工区分", "品種区分", "歩掛",
        "補給率",       "付属率",       "取付材率", "塗装費",     "天井歩掛",   "圧縮率",   "提出率",   "補正数量",
        "労務費",       "付属品費",     "取付材費", "積算塗装費", "天井開口費", "積算金額", "圧縮金額", "提出単価",
        "提出金額",     "雑材消耗品費", "34列",     "35列",       "36列",       "37列",     "38列",     "39列",
        "項目固有番号", "基圧縮率",     "基提出率", "43列",       "項目No.",    "入力No."};
    return t;
}

QString placeOf(int row, int col, int itemRows) {
    if (row == LineA || row == LineB || row == LineC) {
        // The hash gives a null pointer for a cell it doesn't hold; the column number then serves
        // as the name.
        const HeaderCell *h = cellIndex().value(row * 100 + col);
        return QStringLiteral("見積書設定 (%1)").arg(h ? h->label : QString::number(col + 1));
    }
    if (row == LineMarks) return QStringLiteral("条件書 No.%1 の適用").arg(col + 1);
    if (row == LineTexts) return QStringLiteral("条件書 No.%1").arg(col + 1);
    if (row == LineSeparator) return QStringLiteral("区切り行");
    if (row < FirstItemLine + itemRows) return QStringLiteral("工事項目 %1行目").arg(row - LineSeparator);
    const QStringList &t = lineTitlesForPlaces();
    return QStringLiteral("明細 %1行目 %2")
        .arg(row - LineSeparator - itemRows)
        .arg(col >= 0 && col < t.size() ? t[col] : QString());
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// True for exactly one ordinary space. An empty cell is not blank in this sense, and several rules
// of parseLines treat the two differently.
bool isBlank1(const QString &v) { return v == kBlank; }

// The guard's refusal of a figure of the header beyond bounds.
ParseError figureError(const HeaderCell &h) {
    return ParseError{h.line, h.cell,
                      figureBeyondBoundsMessage(h.label) +
                          QStringLiteral("\n(%1行目 %2番目)").arg(h.line + 1).arg(h.cell + 1)};
}

} // namespace

// Returns the index counted from 0 of the first line that holds a NUL, or -1 when there is none.
int firstLineWithNul(const std::vector<QStringView> &textLines) {
    for (size_t k = 0; k < textLines.size(); ++k)
        if (textLines[k].contains(QChar(u'\0'))) return int(k);
    return -1;
}

// The views point into the strings of textLines, which must stay unchanged until parseLines
// returns.
Parsed<Estimate> parse(const QStringList &textLines, bool lastLineEnded) {
    return parseLines(std::vector<QStringView>(textLines.begin(), textLines.end()), lastLineEnded);
}

// Reads a whole file or refuses it: the result is either the complete Estimate or the first error
// met. Damage to the file as a whole is looked for first, so that a cut or overwritten file is
// reported as such and not as some odd cell.
Parsed<Estimate> parseLines(const std::vector<QStringView> &textLines, bool lastLineEnded) {
    Estimate e;
    const int lineCount = int(textLines.size());
    // The program writes no NUL: a file that holds one is damaged (a block
    // of zero bytes written over it), and the cells after a NUL would be lost.
    if (const int bad = firstLineWithNul(textLines); bad >= 0)
        return ParseError{bad, -1, nulMessage(bad)};
    // Every line the program writes ends with its line break: a file whose
    // last line lacks it was cut short.
    if (!lastLineEnded && lineCount > 0)
        return ParseError{
            lineCount - 1, -1,
            QStringLiteral("ファイルが途中で切れています。最後の行 (%1行目) に改行がありません。").arg(lineCount)};
    auto lineCells = [&](int k) {
        // A line past the end of the file is read as an empty one. The loops below can then
        // address the cells of a short file, and later checks report what is missing.
        return txt::readCommaText(k < lineCount ? textLines[size_t(k)] : QStringView(), Cells);
    };
    const QStringList a = lineCells(LineA), b = lineCells(LineB), marks = lineCells(LineMarks),
                      texts = lineCells(LineTexts), c = lineCells(LineC);
    // Any line other than A and B is taken as C, which holds as long as the table has entries for
    // these three lines only.
    auto cellsOfLine = [&](int line) -> const QStringList & { return line == LineA ? a : line == LineB ? b : c; };

    // A field of the header takes `text` (or `ticked`, or `choice`).
    auto setField = [&](est::HeaderField field, const QString &text, bool ticked = false, int8_t choice = 0) {
        setHeaderField(e.header, e.actions, field, text, ticked, choice);
    };
    bool conditionsDone = false;
    for (const HeaderCell &h : headerCells()) {
        // The marker goes in once, ahead of the first cell of line C, so that a replay of the
        // actions meets the conditions between header lines B and C.
        if (h.line == LineC && !conditionsDone) {
            e.actions.push_back(Action::marker(Action::Conditions));
            conditionsDone = true;
        }
        // Indexed without a check, so each of the three header lines must have been split into
        // Cells cells.
        const QString v = cellsOfLine(h.line)[h.cell];
        auto &acts = e.actions;
        switch (h.rule) {
        case Rule::Empty:
        case Rule::Title: break;
        case Rule::Text: setField(*h.header, v); break;
        case Rule::TextBlankEmpty: setField(*h.header, isBlank1(v) ? QString() : v); break;
        case Rule::TextBlankWide:
            setField(*h.header, isBlank1(v) || v == kWideBlank ? QString() : v);
            // The number cell shares this rule, hence the test of the field: only the second
            // project line is followed by the caption marker.
            if (h.header == est::HeaderField::projectLine2) acts.push_back(Action::marker(Action::Caption));
            break;
        case Rule::TextMissBlank:
        case Rule::TextNet: setField(*h.header, v.isEmpty() || isBlank1(v) ? h.def : v); break;
        // Only a single blank brings the default; an empty cell stays an empty text. For the
        // labour name " " becomes "労 務 費", while "" remains "".
        case Rule::TextBlank: setField(*h.header, isBlank1(v) ? h.def : v); break;
        // Three cases: the None mark gives an empty text, a single blank the default, and anything
        // else, an empty cell included, is taken as it stands.
        case Rule::TextNone: setField(*h.header, v == None ? QString() : isBlank1(v) ? h.def : v); break;
        case Rule::TextNoneZero: setField(*h.header, v == None || isBlank1(v) ? h.def : v); break;
        case Rule::TextSeal:
            // "0" counts as missing here too: a seal height of "0" is read as "15".
            setField(*h.header, v.isEmpty() || v == u"0" || isBlank1(v) || v == kWideBlank ? h.def : v);
            break;
        case Rule::CheckStrict:
            // Anything but "1" and "0", a blank included, records no write, so the box keeps the
            // state it had before the file was opened.
            if (v == u"1" || v == u"0") setField(*h.header, {}, v == u"1");
            break;
        case Rule::CheckClears:
            // Unlike CheckStrict, a single blank clears the box as "0" does. An empty cell still
            // leaves it as it was.
            if (v == u"1") setField(*h.header, {}, true);
            else if (v == u"0" || isBlank1(v)) setField(*h.header, {}, false);
            break;
        case Rule::Radio34:
            // "1" checks the first button, a missing, blank or "0" cell the second.
            if (v == u"1") setField(*h.header, {}, false, 0);
            else if (v.isEmpty() || isBlank1(v) || v == u"0") setField(*h.header, {}, false, 1);
            break;
        case Rule::Era:
            // The era is kept twice: as the file has it, and with the default put in for an empty,
            // blank or "0" cell.
            setField(est::HeaderField::eraTyped, v);
            setField(*h.header, v.isEmpty() || isBlank1(v) || v == u"0" ? h.def : v);
            break;
        case Rule::RateReal:
        case Rule::RateInt: {
            const bool whole = h.rule == Rule::RateInt;
            if (v.isEmpty() || isBlank1(v)) {
                // An estimate saved with the field left empty: the site-expense
                // and overhead rates read as 0, the others keep what they are.
                if (!h.def.isEmpty()) {
                    setField(*h.header, h.def);
                    acts.push_back(Action::set(h.field, txt::toReal(h.def)));
                }
                break;
            }
            std::optional<double> num;
            if (whole) {
                // A whole rate goes through parseInt, so a text that only parseReal can read is
                // refused for it.
                if (auto i = txt::parseInt(v)) num = double(*i);
            } else num = txt::parseReal(v);
            if (!num) return numberError(h.line, h.cell, v, whole, h.label);
            setField(*h.header, v);
            // The text goes to the header and the number to the setting. The setting must be
            // pushed last, because the bounds check after the switch looks at the last action.
            acts.push_back(Action::set(h.field, *num));
            break;
        }
        case Rule::TreeCount:
        case Rule::ItemRows: {
            QString s = v;
            // Only the number of item rows has a fallback, DefaultItemRows. A blank tree count
            // goes on to parseInt as it is.
            if (h.rule == Rule::ItemRows && (s.isEmpty() || isBlank1(s))) s = h.def;
            const auto i = txt::parseInt(s);
            if (!i) return numberError(h.line, h.cell, s, true, h.label);
            // The test for a leading minus also catches "-0", which as a number is 0 and would
            // pass the range check.
            if (*i < 0 || *i > MaxItems || s.startsWith(u'-'))
                return ParseError{
                    h.line, h.cell,
                    QStringLiteral("%1 (%2) が正しくありません。工事項目は %3 までです。\n(%4行目 %5番目)")
                        .arg(h.label, s)
                        .arg(MaxItems)
                        .arg(h.line + 1)
                        .arg(h.cell + 1)};
            if (h.rule == Rule::TreeCount) e.treeCount = int(*i);
            else e.itemRows = int(*i);
            acts.push_back(Action::set(h.field, double(*i)));
            break;
        }
        case Rule::Sonota:
        case Rule::Verj:
        case Rule::Curitu: {
            QString s = v;
            // A single blank gives 100 for an extra expense rate, 1 for the copper factor and 0
            // for the format number, whose table entry has no default. An empty cell is replaced
            // only for the copper factor; for the others it goes to parseReal.
            if (isBlank1(s)) s = h.rule == Rule::Verj ? QStringLiteral("0") : h.def;
            else if (h.rule == Rule::Curitu && s.isEmpty()) s = h.def;
            const auto r = txt::parseReal(s);
            if (!r) return numberError(h.line, h.cell, s, false, h.label);
            acts.push_back(Action::set(h.field, *r, h.index));
            break;
        }
        case Rule::Seikyu5:
            // Other texts record no action, so the setting keeps its value.
            if (v == u"1") acts.push_back(Action::set(h.field, 1));
            else if (v == u"0" || isBlank1(v)) acts.push_back(Action::set(h.field, 0));
            break;
        case Rule::CopperFlag: {
            // An empty or blank flag counts as "0"; any text other than "0" and "1" leaves the
            // setting alone.
            const QString s = v.isEmpty() || isBlank1(v) ? h.def : v;
            if (s == u"0" || s == u"1") acts.push_back(Action::set(h.field, s == u"1" ? 1 : 0));
            break;
        }
        }
        // A figure of the header or a factor that is not finite or passes 15
        // digits would reach the sheet as "INF" or a 16-digit amount.
        if (h.header && holdsFigure(*h.header) &&
            files::figureBeyondBounds(e.header.*est::headerControl(*h.header).text))
            return figureError(h);
        // The last action is the one this cell has just pushed. A blank rate without a default
        // pushes none; the check may then see the previous rate again, which passed at its own
        // cell.
        if ((h.rule == Rule::Sonota || h.rule == Rule::Curitu || h.rule == Rule::RateReal ||
             h.rule == Rule::RateInt) &&
            !acts.empty() && acts.back().kind == Action::SetField && files::figureBeyondBounds(acts.back().number))
            return figureError(h);
    }
    // This must wait until the loop is done, since one count stands on line A and the other on
    // line C. With it passed, the item loop below reaches every item that the tree count promises.
    // The error points at the cell of the tree count.
    if (e.treeCount > e.itemRows)
        return ParseError{LineA, 21,
                          QStringLiteral("工事項目の数 (%1) が工事項目の行数 (%2) を超えています。")
                              .arg(e.treeCount)
                              .arg(e.itemRows)};

    for (int k = 0; k < Conditions; ++k) e.conditions[k] = {marks[k], texts[k]};

    // Work items: lines 6 .. N+5.
    // The work items and lines repeat their names, codes, rates and prices;
    // each line's number (and its input number, mostly the same) is a text
    // of its own: up to 9999 one of one to four characters, from 10000 on a
    // longer one; and so are most of its amounts, longer texts too. The pool
    // makes room at once for one text of each kind a line, besides a few
    // hundred others.
    const qsizetype numbered = std::max(0, lineCount - FirstItemLine);
    // With 5,000 lines after the header the pool gets room for 5,256 texts of either kind; with
    // 20,000 it is 10,255 short ones and 20,256 longer ones.
    txt::TextPool pool(std::min<qsizetype>(numbered, 9999) + 256, numbered + 256);
    e.items.reserve(size_t(e.itemRows));
    for (int r = 1; r <= e.itemRows; ++r) {
        const int line = LineSeparator + r;
        const QStringList cells =
            txt::readCommaText(line < lineCount ? textLines[size_t(line)] : QStringView(), ItemCells, pool);
        QStringList row;
        row.reserve(ItemCells);
        // Undoes composeCells, which writes the None mark for an empty cell.
        for (int col = 0; col < ItemCells; ++col) row << (cells[col] == None ? QString() : cells[col]);
        const QString level = row[WorkItem::Level];
        // A level may be missing here, as spare rows past the tree count have none, but one that
        // is given must be a whole number from 1 to 4 in any row.
        if (!level.isEmpty() && !isBlank1(level)) {
            const auto l = txt::parseInt(level);
            if (!l)
                return numberError(line, WorkItem::Level, level, true, QStringLiteral("工事項目 %1行目の階層").arg(r));
            if (*l < 1 || *l > 4)
                return ParseError{line, WorkItem::Level,
                                  QStringLiteral("工事項目 %1行目の階層 (%2) が正しくありません。").arg(r).arg(level)};
        }
        const QString count = row[WorkItem::LineCount];
        if (!count.isEmpty() && !isBlank1(count)) {
            const auto n = txt::parseInt(count);
            if (!n)
                return numberError(line, WorkItem::LineCount, count, true,
                                   QStringLiteral("工事項目 %1行目の明細数").arg(r));
            // As with the counts of the header, "-0" is refused by its sign.
            if (*n < 0 || count.startsWith(u'-'))
                return ParseError{
                    line, WorkItem::LineCount,
                    QStringLiteral("工事項目 %1行目の明細数 (%2) が正しくありません。").arg(r).arg(count)};
        }
        // Items within the tree count must have a level. A line missing from the file was read as
        // empty cells, so this is also where a file cut inside its work items shows itself.
        if (r <= e.treeCount) {
            if (level.isEmpty() || isBlank1(level))
                return ParseError{
                    line, WorkItem::Level,
                    QStringLiteral(
                        "ファイルが途中で切れています。工事項目の数は %1 ですが、%2行目の工事項目がありません。")
                        .arg(e.treeCount)
                        .arg(r)};
            // The rates of a work item, as the pricing and the sheet read them.
            for (int col = WorkItem::PaintCompress; col <= WorkItem::ConsumablesSubmit; ++col) {
                const QString v = row[col];
                if (txt::isBlank(v)) continue;
                // Spaces around a rate are dropped before it is read, and a rate of blanks only
                // was skipped above.
                const auto rate = txt::parseReal(v.trimmed());
                // PaintSubmit must in addition pass readsAsNumber with its text untrimmed, so that
                // column can refuse a text which another rate column accepts.
                if (!rate || (col == WorkItem::PaintSubmit && !pricing::readsAsNumber(v)))
                    return numberError(line, col, v, false, QStringLiteral("工事項目 %1行目の率").arg(r));
                if (!pricing::withinBounds(*rate))
                    return ParseError{
                        line, col,
                        QStringLiteral("'%1' は大きすぎる数値です。\n(%2行目 %3番目: 工事項目 %4行目の率)")
                            .arg(v)
                            .arg(line + 1)
                            .arg(col + 1)
                            .arg(r)};
            }
        }
        e.items.push_back(std::move(row));
    }

    // Catches a file cut among the spare item rows, which the level check lets through: 50 item
    // rows need at least FirstItemLine + 50 lines. The error points at cell 8 of line C, which
    // holds the number of item rows.
    if (lineCount < FirstItemLine + e.itemRows)
        return ParseError{
            LineC, 8,
            QStringLiteral(
                "ファイルが途中で切れています。工事項目の行数は %1 ですが、ファイルには %2 行しかありません。")
                .arg(e.itemRows)
                .arg(std::max(0, lineCount - FirstItemLine))};

    // Estimate lines: every later line that has a cell at all.
    const int first = FirstItemLine + e.itemRows;
    if (first < lineCount) e.lines.reserve(size_t(lineCount - first));
    for (int k = first; k < lineCount; ++k) {
        // A blank cell is an empty one.
        txt::CellForms forms;
        // Asks the reader to give the figures of these columns along with the texts, so that they
        // needn't be converted a second time.
        forms.figuresOf = kLineFigureCells;
        QStringList cells = txt::readGridRow(textLines[size_t(k)], Cells, pool, &forms);
        // A line without cells is skipped, so from there on the line numbers of the file and of
        // the estimate differ.
        if (cells.isEmpty()) continue;
        // Every cell that the recalculation reads as a number must be one, and
        // the input number, which the input-order sort reads, a whole one.
        // The numbers are read once, here (once for each text the pool
        // holds): the document keeps them.
        est::LineNumbers numbers;
        for (int s = 0; s < est::LineNumbers::Count; ++s) {
            const size_t c = size_t(est::LineNumbers::columnOf(s));
            // Slot s of the numbers belongs to column c of the line; forms is indexed by column,
            // LineNumbers by slot.
            numbers.set(s, {forms.values[c], est::CellNumber::State(forms.figures[c])});
        }
        if (const int bad = refusedCell(cells, numbers, forms.wholes, forms.decimals); bad >= 0) {
            // The place counts the lines kept so far, as the grid will number them, whereas k is
            // the line of the file. The message gives both.
            const QString place = placeOf(FirstItemLine + e.itemRows + int(e.lines.size()), bad, e.itemRows);
            return ParseError{k, bad,
                              refusedCellMessage(cells, bad) +
                                  QStringLiteral("\n(%1行目 %2番目: %3)").arg(k + 1).arg(bad + 1).arg(place)};
        }
        e.lines.push_back(std::move(cells));
        // Pushed together with the cells, so both lists have the same length; figureBeyondBounds
        // and loadedDocument rely on that to pair them.
        e.lineNumbers.push_back(numbers);
    }
    // An estimate is saved with at least one line.
    if (e.lines.empty())
        return ParseError{lineCount, -1,
                          QStringLiteral("ファイルに明細がありません。ファイルが途中で切れている可能性があります。")};
    return e;
}

// Returns the first column found unfit, or -1. The masks have bit c set for a column already known
// to be a decimal or a whole number.
int refusedCell(const QStringList &cells, quint64 decimals, quint64 wholes) {
    // Every cell that the recalculation reads as a number must be one, and
    // the input number, which the input-order sort reads, a whole one
    // (plain numbers, the commonest cells, are known to be so as read).
    const int bad = pricing::unreadableCell(cells, decimals, wholes);
    if (bad >= 0) return bad;
    // Bit InputNo of wholes tells that the cell was already seen to be whole, and then the text is
    // not examined again. A row too short to have an input number passes.
    if (!(wholes >> line::InputNo & 1) && cells.size() > line::InputNo && !wholeOrBlank(cells.at(line::InputNo)))
        return line::InputNo;
    return -1;
}

// The same check with the line's numbers already read. The two masks come in the opposite order
// here, wholes before decimals, and as both are quint64 the compiler won't notice a swap.
int refusedCell(const QStringList &cells, const est::LineNumbers &numbers, quint64 wholes, quint64 decimals) {
    const int bad = pricing::unreadableCell(cells, numbers, decimals, wholes);
    if (bad >= 0) return bad;
    if (!(wholes >> line::InputNo & 1) && cells.size() > line::InputNo && !wholeOrBlank(cells.at(line::InputNo)))
        return line::InputNo;
    return -1;
}

QString refusedCellMessage(const QStringList &cells, int bad) {
    const QString v = cells.value(bad);
    // These three columns must hold whole numbers, and the message says so; the other columns take
    // decimals.
    const bool whole = bad == line::C || bad == line::ItemRow || bad == line::InputNo;
    // A cell that reads as a number and was refused all the same can only have been too large.
    if (!whole && pricing::readsAsNumber(v)) return QStringLiteral("'%1' は大きすぎる数値です。").arg(v);
    return conversionMessage(v, whole);
}

// Prices a copy of each line in turn and stops at the first whose figures pass the bounds. The
// output arguments may be null; they are filled as the loop goes, so after an error they hold only
// part of the lines. priced has an empty row 0 before the lines, numbers has not: line i is
// priced[i + 1] but numbers[i].
std::optional<ParseError> figureBeyondBounds(const Estimate &e, std::vector<QStringList> *priced,
                                             pricing::NumberTexts *texts, std::vector<est::LineNumbers> *numbers,
                                             PricingPass *pass) {
    // The settings of the file that the recalculation prices its lines with.
    pricing::Settings s;
    s.manualCopper = false;
    QString step = QStringLiteral("10");
    // The actions are gone through in file order, so a later write of the same setting wins.
    for (const Action &a : e.actions) {
        if (a.kind == Action::SetField) {
            switch (a.field) {
            case Field::Roumutanka: s.roumutanka = a.number; break;
            case Field::Zatuzaihi: s.zatuzaihi = a.number; break;
            case Field::Curitu: s.Curitu = a.number; break;
            case Field::CopperManual: s.manualCopper = a.number != 0; break;
            default: break;
            }
        } else if (a.kind == Action::Header && a.header == est::HeaderField::fractionalQuantity) {
            // A header action only names its field; the value itself is taken from e.header.
            s.fractionalQuantity = e.header.fractionalQuantity;
        } else if (a.kind == Action::Header && a.header == est::HeaderField::stepA) {
            step = e.header.stepA;
        }
    }
    // Must follow the loop, since the text is made from the factor the file has set.
    s.curituText = txt::realToStr(s.Curitu);
    // Rows as the work-item grid holds them: row 0 the titles.
    std::vector<QStringList> items;
    items.reserve(e.items.size() + 1);
    // The empty title row moves each work item to the index of its number, so item 1 is items[1].
    items.emplace_back();
    items.insert(items.end(), e.items.begin(), e.items.end());
    // One Step serves all the lines and is handed on to each; its text after the last line goes
    // into the pass.
    pricing::Step steps(step);
    const pricing::ItemRows rows{&items, e.treeCount};
    if (priced) {
        priced->clear();
        priced->reserve(e.lines.size() + 1);
        priced->emplace_back();
    }
    if (numbers) {
        numbers->clear();
        numbers->reserve(e.lines.size());
    }
    if (pass) {
        pass->settings = s;
        pass->itemCount = e.treeCount;
        pass->lines.clear();
        pass->lines.reserve(e.lines.size());
    }
    // If the lists don't match in length, the numbers of each line are read anew from its cells.
    const bool numbered = e.lineNumbers.size() == e.lines.size();
    for (size_t i = 0; i < e.lines.size(); ++i) {
        // A copy, because the priced cells are what the caller gets in priced, while the Estimate
        // stays as read.
        QStringList cells = e.lines[i];
        est::LineNumbers figures = numbered ? e.lineNumbers[i] : est::LineNumbers(cells);
        bool settles = false;
        pricing::Priced read;
        const int bad = pricing::pricedBeyondBounds(cells, s, steps, rows, texts, &figures, &settles, &read);
        // Pushed even when the line doesn't settle, as an empty entry, so that pass->lines keeps
        // one entry for each line gone through.
        if (pass) pass->lines.push_back(settles ? std::optional<pricing::Priced>(read) : std::nullopt);
        if (bad >= 0)
            return ParseError{-1, bad, pricing::lineBeyondBoundsMessage(cells, int(i) + 1, bad)};
        if (priced) priced->push_back(std::move(cells));
        if (numbers) numbers->push_back(figures);
    }
    if (pass) pass->step = steps.text();
    return std::nullopt;
}

// The titles of row 0 of the line grid. The list covers columns 0 to 33; it is padded to Cells
// first, because the assignments after it address columns beyond that.
QStringList loadedLineTitles() {
    QStringList t = {"No.",        "工事項目", "C",        "O",        "D",        "E",           "-",
                     "品名",       "規格１",   "規格２",   "数量",     "単位",     "単価",        "施工区分",
                     "品種区分",   "歩掛",     "補給率",   "付属率",   "取付材率", "塗装費",      "天井歩掛",
                     "圧縮率",     "提出率",   "補正数量", "労務費",   "付属品費", "取付材費",    "積算塗装費",
                     "天井開口費", "積算金額", "圧縮金額", "提出単価", "提出金額", "雑材消耗品費"};
    while (t.size() < Cells) t << QString();
    t[line::ItemCode] = QStringLiteral("項目固有番号");
    t[line::BaseComp] = QStringLiteral("基圧縮率");
    t[line::BaseSubm] = QStringLiteral("基提出率");
    t[line::ItemRow] = QStringLiteral("項目No.");
    t[line::InputNo] = QStringLiteral("入力No.");
    return t;
}

// Builds the document's grids and takes the lines out of the Estimate, so it can be called only
// once for each. The caller sizes items, with row 0 for the titles; work items that find no row
// there are left out.
est::Loaded loadedDocument(Estimate &e, model::Rows items, int itemCount) {
    est::Loaded d;
    for (int r = 1; r <= e.itemRows && r < int(items.size()); ++r) {
        QStringList row = e.items[size_t(r - 1)];
        while (row.size() < WorkItem::Columns) row << QString();
        // The previous name starts out equal to the name. The row was padded just before, so both
        // columns exist.
        row[WorkItem::PreviousName] = row[WorkItem::Name];
        QStringList &cells = items[size_t(r)];
        // The width of the grid decides: extra cells of the item are dropped, and missing ones
        // become empty.
        for (int c = 0; c < cells.size(); ++c) cells[c] = row.value(c);
    }
    d.items = std::move(items);
    d.itemCount = itemCount;

    // Taken before the lines are moved out, and used below for the line count and to match the
    // numbers.
    const int count = int(e.lines.size());
    d.lines.reserve(size_t(count) + 36);
    d.lines.push_back(loadedLineTitles());
    for (QStringList &line : e.lines) {
        QStringList row = std::move(line); // the document keeps the only copy
        while (row.size() < line::ColumnCount) row << QString();
        while (row.size() > line::ColumnCount) row.removeLast();
        d.lines.push_back(std::move(row));
    }
    // Adds 35 empty rows behind the lines. With the title row that makes 36 more than the count,
    // as reserved above: 100 lines give 136 rows, while lineCount stays 100.
    for (int i = 0; i < 35; ++i) d.lines.emplace_back(line::ColumnCount);
    d.lineCount = count;
    // The numbers the read checked come along; without them the document
    // reads its own (est::replace).
    if (e.lineNumbers.size() == size_t(count)) {
        d.lineNumbers.reserve(d.lines.size());
        // The numbers run parallel to the grid: an entry for the title row first, then the lines,
        // and the resize adds entries for the 35 empty rows.
        d.lineNumbers.emplace_back(d.lines.front());
        d.lineNumbers.insert(d.lineNumbers.end(), e.lineNumbers.begin(), e.lineNumbers.end());
        d.lineNumbers.resize(d.lines.size());
    }
    // Swapping with a temporary gives the memory back at once, which clear() would not do.
    std::vector<QStringList>().swap(e.lines);
    std::vector<est::LineNumbers>().swap(e.lineNumbers);
    // The work items' numbers are read here, once, as the lines' were.
    d.itemNumbers.reserve(d.items.size());
    for (const QStringList &row : d.items) d.itemNumbers.emplace_back(row);
    return d;
}

// Replays the actions over the header and settings passed in, so whatever the file left untouched
// keeps the caller's value. The conditions and caption markers have no effect here. The lines are
// moved out of e.
est::Loaded openedDocument(Estimate &e, est::Header header, est::Settings settings) {
    int itemCount = 0, itemRows = DefaultItemRows;
    for (const Action &a : e.actions) {
        if (a.kind == Action::Header) {
            est::write(header, est::headerWrite(e.header, a.header));
        } else if (a.kind == Action::SetField && a.field == Field::TreeCount) {
            // The two counts are kept aside rather than written as settings, as they size and fill
            // the work-item grid below.
            itemCount = int(a.number);
        } else if (a.kind == Action::SetField && a.field == Field::ItemRows) {
            itemRows = int(a.number);
        } else if (a.kind == Action::SetField && a.field != Field::Gengou) {
            // A setting for which settingWrite gives nothing is passed over.
            if (const std::optional<est::SettingWrite> w = settingWrite(a)) est::write(settings, *w);
        }
    }
    // Row 0 is the heading; each condition has its number, mark and text in columns 0 to 2, the
    // layout that composeCells reads.
    model::Rows conditions(size_t(Conditions) + 1, QStringList(3));
    for (int k = 0; k < Conditions; ++k) {
        QStringList &row = conditions[size_t(k) + 1];
        row[0] = QString::number(k + 1);
        row[1] = e.conditions[size_t(k)][0];
        row[2] = e.conditions[size_t(k)][1];
    }
    // One row more than the item rows, for the titles; a negative count is taken as 0.
    est::Loaded d = loadedDocument(e, model::Rows(size_t(std::max(0, itemRows)) + 1, QStringList(WorkItem::Columns)),
                                     itemCount);
    d.header = std::move(header);
    d.settings = std::move(settings);
    d.conditions = std::move(conditions);
    return d;
}

// Picks the work item to start on, counted from 1, or 0 if there is none. The items come without a
// title row, so item 1 is items[0].
int currentItemRow(const std::vector<QStringList> &items, int treeCount) {
    auto cell = [&](int row, int col) -> QString {
        if (row < 1 || row > int(items.size())) return QString();
        const QStringList &r = items[size_t(row - 1)];
        return col < r.size() ? r[col] : QString();
    };
    // Empty, blank and unreadable cells and rows past the end all count as 0, so the look at the
    // next row below needs no check of its own.
    auto whole = [&](int row, int col) -> qint64 {
        const QString v = cell(row, col);
        if (v.isEmpty() || isBlank1(v)) return 0;
        return txt::parseInt(v).value_or(0);
    };
    const int rows = int(items.size());
    const int level = WorkItem::Level;
    // The first item is at the top level and has nothing beneath it, because the next one is
    // missing or at the top level as well.
    if (whole(1, level) == 1 && (whole(2, level) == 0 || whole(2, level) == 1)) return 1;
    // Otherwise the first item from the second on that has estimate lines is taken.
    for (int r = 2; r <= rows; ++r)
        if (whole(r, WorkItem::LineCount) != 0) return r;
    // Without any lines, it is the first item with no deeper one after it: for the levels 1, 2, 3,
    // 2 that is item 3, since 2 <= 3. The last item of the tree ends the search in any case.
    for (int r = 1; r <= treeCount && r <= rows; ++r)
        if (whole(r + 1, level) <= whole(r, level) || r == treeCount) return r;
    return 0;
}

} // namespace files::kas
