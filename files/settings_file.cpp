/*
 * Maps the numbered lines of a settings file to fields of the estimate's header and back. One
 * table, built once, gives each line its form, default and field; collect walks it to write texts
 * from a header, and parse walks it to fill a new header and the list of actions. A row's index in
 * the table is its line number, and several steps here rely on that by testing fixed numbers. The
 * four rates take a stricter path of their own, which parse runs before it sets a field, so a bad
 * rate ends the read early.
 */
#include "files/settings_file.h"

#include "platform/numbers.h"

namespace files::kxt {

namespace {

// The order of the calls is the file format. An entry put in the middle would move each later
// line, and with it the numbers 16 to 19, 85, 88, 106, 107 and 109 that the functions below test
// directly. The numbers at the line ends help to check the count after a change.
std::vector<SettingLine> buildLines() {
    using H = est::HeaderField;
    std::vector<SettingLine> t;
    // Without a field the line gets an empty control name and no header field, so whoever walks
    // the table must look at the form before using `header`.
    auto add = [&](std::optional<H> field, Form form, const char *label, const QString &def = QString(),
                   bool blankToo = false, bool zeroToo = false) {
        t.push_back({int(t.size()), field ? est::headerControl(*field).control : QString(), form, def, blankToo,
                     zeroToo, QString::fromUtf8(label), field});
    };
    auto run = [&](std::initializer_list<H> fields, Form form, const char *label) {
        for (H f : fields) add(f, form, label);
    };
    run({H::company, H::branch, H::position, H::representative}, Form::Text, "会社情報"); // 0 .. 3
    add(H::address, Form::Text, "住所");                                                  // 4
    add(H::phone, Form::Text, "ＴＥＬ");
    add(H::fax, Form::Text, "ＦＡＸ");
    add(H::bank, Form::Text, "請求先");
    add(H::accountHolder, Form::Text, "口座名義"); // 8
    run({H::period, H::payment, H::validity, H::otherTerms, H::otherTerms2, H::salesStaff, H::estimatorStaff},
        Form::Text, "印刷文書");                        // 9 .. 15
    add(H::consumablesRate, Form::Text, "雑材消耗品率"); // 16
    add(H::siteRate, Form::Text, "現場雑費率");
    add(H::overheadRate, Form::Text, "諸経費率");
    add(H::labourPrice, Form::Text, "労務単価");        // 19
    add(H::greeting, Form::Text, "印刷文書－8");        // 20
    add(H::classShown, Form::Flag, "施工区分毎に材料表示"); // 21
    add(H::honorific, Form::Text, "敬称");                 // 22
    run({H::companySize, H::branchSize, H::positionSize, H::representativeSize, H::addressSize, H::phoneSize,
         H::faxSize, H::bankSize, H::accountHolderSize},
        Form::Text, "会社情報の文字サイズ"); // 23 .. 31
    run({H::periodSize, H::paymentSize, H::validitySize, H::otherTermsSize, H::salesStaffSize,
         H::estimatorStaffSize, H::greetingSize},
        Form::Text, "印刷文書の文字サイズ");          // 32 .. 38
    add(H::titleOffset, Form::Text, "見積書表題の位置"); // 39
    run({H::companyOffset, H::branchOffset, H::positionOffset, H::representativeOffset, H::addressOffset,
         H::phoneOffset, H::faxOffset, H::bankOffset, H::accountHolderOffset},
        Form::Text, "会社情報の位置"); // 40 .. 48
    run({H::periodOffset, H::paymentOffset, H::validityOffset, H::otherTermsOffset, H::salesStaffOffset,
         H::estimatorStaffOffset, H::greetingOffset},
        Form::Text, "印刷文書の位置");                  // 49 .. 55
    add(H::rowHeightLines, Form::Text, "登録画面のセル高さ"); // 56
    add(H::rowHeightSheet, Form::Text, "見積画面のセル高さ");
    add(H::breakdownSizeAdjust, Form::Text, "内訳書の文字サイズ調整"); // 58
    add(H::screenWidthAtStart, Form::Flag, "起動時に画面幅で表示");   // 59
    const H extras[4][3] = {{H::extra1Name, H::extra1Percent, H::extra1Amount},
                            {H::extra2Name, H::extra2Percent, H::extra2Amount},
                            {H::extra3Name, H::extra3Percent, H::extra3Amount},
                            {H::extra4Name, H::extra4Percent, H::extra4Amount}};
    // A cell's line is 60 + 3 * row + column: extra3Percent is 60 + 6 + 1 = 67.
    for (const auto &row : extras) { // 60 .. 71
        add(row[0], Form::Text, "その他経費の名称");
        add(row[1], Form::Text, "その他経費(％)");
        add(row[2], Form::Text, "その他経費(円)");
    }
    run({H::siteHidden, H::overheadHidden, H::showParents, H::pagePerItem}, Form::Flag, "表示設定"); // 72 .. 75
    add(std::nullopt, Form::Reserved, "予備");                                                      // 76
    run({H::client1, H::client2, H::client3, H::client4, H::client5}, Form::Text, "客先(提出先)");   // 77 .. 81
    add(H::fractionalQuantity, Form::Flag, "数量を小数点まで表示");                                  // 82
    add(H::composite, Form::Flag, "複合単価で計算");
    add(H::companyAtFoot, Form::Flag, "会社名を見積書下部へ印刷");                     // 84
    add(H::dataFolder, Form::Text, "材料データーフォルダ");                            // 85
    add(H::rowHeightMaterials, Form::Text, "材料選択画面のセル高さ");                  // 86
    add(H::stepA, Form::Text, "Ａ材の丸め", "1", true);                                // 87
    add(H::labourName, Form::Text, "労務名称", QStringLiteral("労 務 費"), true);       // 88
    run({H::noRoundLabour, H::noRoundPainting, H::noRoundCeiling}, Form::Flag, "自動丸めしない"); // 89 .. 91
    // Only an empty or lacking line reads as 8 here; "0" is kept, so a rate of zero survives a
    // save and a load.
    add(H::taxRate, Form::Text, "消費税率", "8");                                      // 92
    add(H::overheadAutoRound, Form::Flag, "諸経費を自動丸め");                         // 93
    add(H::taxShown, Form::Flag, "消費税を表示");
    add(H::itemOpensView, Form::Flag, "項目選択で項目別表示へ移動"); // 95
    add(H::amountTitle, Form::Text, "金額表題", QStringLiteral(" 金")); // 96
    add(H::split, Form::Flag, "材料と労務経費を分けて表示");           // 97
    add(H::clientSupplied, Form::Flag, "労務費以外は御支給品");
    add(H::noSpareStaffBox, Form::Flag, "担当の予備枠は表示しない");
    add(H::socialInsurance, Form::Flag, "社会保険料相当額を表示");                        // 100
    add(H::socialRate, Form::Text, "社会保険料率", "15.5");                               // 101
    add(H::netRate, Form::Text, "ＮＥＴ提示率", "100");                                   // 102
    add(H::noCompany, Form::Flag, "会社名・住所・電話番号は印刷しない");                  // 103
    // The last line of a settings file; what follows is read and written only with the longer
    // count of the reference values.
    add(H::socialNote, Form::Radio34, "社会保険料相当額の表示");                          // 104
    add(std::nullopt, Form::Reserved, "予備");                                            // 105
    add(H::era, Form::Text, "元号", QStringLiteral("令和"));                              // 106
    add(H::subtotals, Form::Flag, "材料の小計を表示");                                    // 107 (empty or " " unticks)
    add(H::displayScale, Form::Text, "ディスプレイの拡大縮小率", "100", false, true);     // 108
    add(H::noWrap, Form::Flag, "品名や規格を折り返さない");                               // 109 (empty or " " unticks)
    add(H::sealPrinted, Form::Flag, "印鑑を印刷");                                        // 110
    add(H::sealName, Form::Text, "印鑑名", QStringLiteral("積算"), false, true);          // 111
    add(H::sealHeight, Form::Text, "印鑑の円の高さ", "15", false, true);
    add(H::sealWidth, Form::Text, "印鑑の円の横幅", "15", false, true);
    add(H::sealSpacing, Form::Text, "印鑑の文字間隔", "13", false, true);
    add(H::sealFontSize, Form::Text, "印鑑の文字サイズ", "9", false, true); // 115
    add(H::clientSize, Form::Text, "提出先の印字サイズ", "14", true);       // 116
    add(H::compressedShown, Form::Inverted, "圧縮金額を表示");              // 117
    add(H::copperBase, Form::Text, "設定銅ベース", "800", true);            // 118
    return t;
}

} // namespace

const std::vector<SettingLine> &lines() {
    // Built at the first call and never changed after, so the reference handed out stays good.
    static const std::vector<SettingLine> t = buildLines();
    return t;
}

// Gives one text for each table line below `count`; a count past the table's end gives no more
// than the table holds. Without a header a Text line gives "", a Flag line "0" and an Inverted
// line "1".
QStringList collect(const Source &s, int count) {
    // The text and the tick of a line's field (a choice is ticked when its
    // first button is checked).
    auto text = [&](const SettingLine &l) {
        // Needs a line with a header field; the switch below keeps reserved lines away from both
        // helpers.
        const est::HeaderControl &c = est::headerControl(*l.header);
        return s.header && c.text ? s.header->*c.text : QString();
    };
    auto ticked = [&](const SettingLine &l) {
        const est::HeaderControl &c = est::headerControl(*l.header);
        if (!s.header) return false;
        // A control with neither a flag nor a choice counts as not ticked.
        return c.flag ? s.header->*c.flag : c.choice && s.header->*c.choice == 0;
    };
    QStringList out;
    out.reserve(count);
    for (const SettingLine &l : lines()) {
        if (l.line >= count) break;
        switch (l.form) {
        case Form::Text: out << text(l); break;
        case Form::Flag:
        case Form::Radio34: out << (ticked(l) ? QStringLiteral("1") : QStringLiteral("0")); break;
        case Form::Inverted: out << (ticked(l) ? QStringLiteral("0") : QStringLiteral("1")); break;
        // An entry must still go out, or each later value would land one line too early.
        case Form::Reserved: out << QString(); break;
        }
    }
    return out;
}

QString placeOf(int line) {
    if (line < 0 || line >= int(lines().size())) return QStringLiteral("%1行目").arg(line + 1);
    return QStringLiteral("%1行目 (%2)").arg(line + 1).arg(lines()[size_t(line)].label);
}

namespace {

// The four rates from their texts and the numbers they read (none: no number).
Parsed<Rates> ratesRead(const QString (&texts)[4], const std::optional<double> (&nums)[4], int firstLine) {
    // Filled one rate at a time, but the first failure returns the error instead, so a half-filled
    // set never reaches the caller.
    Rates r;
    double *fields[4] = {&r.zatuzaihi, &r.genbazatupiritu, &r.syokeihiritu, &r.roumutanka};
    for (int k = 0; k < 4; ++k) {
        const QString &v = texts[k];
        const bool whole = k > 0;
        const std::optional<double> &num = nums[k];
        if (!num) {
            const QString &label = lines()[size_t(16 + k)].label;
            // A negative `firstLine` means the rates do not come from a file: the error then
            // carries no line and the message names the label alone.
            if (firstLine < 0)
                return ParseError{-1, -1, conversionMessage(v, whole) + QStringLiteral("\n(%1)").arg(label)};
            // The error keeps the line counted from 0, the message shows it from 1: with
            // `firstLine` 16 and k 2 that is 18 and 19.
            return ParseError{firstLine + k, -1,
                              conversionMessage(v, whole) +
                                  QStringLiteral("\n(%1行目: %2)").arg(firstLine + k + 1).arg(label)};
        }
        if (figureBeyondBounds(*num)) {
            const QString &label = lines()[size_t(16 + k)].label;
            if (firstLine < 0) return ParseError{-1, -1, figureBeyondBoundsMessage(label)};
            return ParseError{firstLine + k, -1,
                              figureBeyondBoundsMessage(label) +
                                  QStringLiteral("\n(%1行目: %2)").arg(firstLine + k + 1).arg(label)};
        }
        *fields[k] = *num;
    }
    return r;
}

} // namespace

// A list shorter than four is filled up with empty texts. A text that does not parse leaves its
// number unset, which ratesRead turns into the error.
Parsed<Rates> readRates(const QStringList &texts, int firstLine) {
    QString t[4];
    std::optional<double> n[4];
    for (int k = 0; k < 4; ++k) {
        t[k] = k < texts.size() ? texts[k] : QString();
        if (k == 0) n[k] = txt::parseReal(t[k]);
        else if (auto i = txt::parseInt(t[k])) n[k] = double(*i);
    }
    return ratesRead(t, n, firstLine);
}

// Parses nothing: the numbers come from the header's kept figures, and the texts serve only the
// error messages.
Parsed<Rates> readRates(const est::Header &h) {
    using H = est::HeaderField;
    const H fields[4] = {H::consumablesRate, H::siteRate, H::overheadRate, H::labourPrice};
    QString t[4];
    std::optional<double> n[4];
    for (int k = 0; k < 4; ++k) {
        // Each of the four fields must have a text member, as the pointer is used without a test.
        t[k] = h.*est::headerControl(fields[k]).text;
        const est::Figure &f = est::figure(h, fields[k]);
        if (k == 0) n[k] = f.real;
        else if (f.whole) n[k] = double(*f.whole);
    }
    return ratesRead(t, n, -1);
}

// Returns either the whole result or the first error; what was set before an error is dropped with
// the local Settings. Lines from `count` on are not applied even when the file has them.
Parsed<Settings> parse(const QStringList &fileLines, int count) {
    Settings s;
    // The program writes no NUL: a file that holds one is damaged.
    for (qsizetype k = 0; k < fileLines.size(); ++k)
        if (fileLines[k].contains(QChar(u'\0'))) return ParseError{int(k), -1, nulMessage(int(k))};
    auto lineAt = [&](int k) { return k < fileLines.size() ? fileLines[k] : QString(); };
    {
        // Passing 16 as the first line makes errors point at the true place in the file. The loop
        // below still sets the same four lines as header texts.
        auto rates = readRates({lineAt(16), lineAt(17), lineAt(18), lineAt(19)}, 16);
        if (auto *err = std::get_if<ParseError>(&rates)) return *err;
        s.rates = std::get<Rates>(rates);
    }
    // A field of the header takes `text` (or `ticked`, or `choice`).
    auto setField = [&](est::HeaderField field, const QString &text, bool ticked = false, int8_t choice = 0) {
        setHeaderField(s.header, s.actions, field, text, ticked, choice);
    };
    for (const SettingLine &l : lines()) {
        // With 105 the era, the seal and the other reference lines are never reached, so `era`
        // stays empty.
        if (l.line >= count) break;
        const QString v = lineAt(l.line);
        switch (l.form) {
        // Has no header field, so it must not reach setField.
        case Form::Reserved: break;
        case Form::Text: {
            QString value = v;
            if (!l.def.isEmpty() && (v.isEmpty() || (l.blankToo && v == u" ") || (l.zeroToo && v == u"0")))
                value = l.def;
            // A figure that is not finite or passes 15 digits would reach the
            // sheet as "INF" or a 16-digit amount.
            if (holdsFigure(*l.header) && figureBeyondBounds(value))
                return ParseError{l.line, -1,
                                  figureBeyondBoundsMessage(l.label) +
                                      QStringLiteral("\n(%1行目: %2)").arg(l.line + 1).arg(l.label)};
            setField(*l.header, value);
            if (l.line == 85) s.dataFolder = value;
            if (l.line == 88) s.labourName = value;
            // The era goes to two header fields and also to a setting of its own.
            if (l.line == 106) {
                s.era = value;
                setField(est::HeaderField::eraTyped, value);
                s.actions.push_back(Action::setStr(Field::Gengou, value));
            }
            break;
        }
        case Form::Flag:
            if (v == u"1") setField(*l.header, {}, true);
            else if (v == u"0" || ((l.line == 107 || l.line == 109) && (v.isEmpty() || v == u" ")))
                setField(*l.header, {}, false);
            break;
        case Form::Inverted:
            // An empty or lacking line ticks here, the opposite of the flags above.
            if (v == u"0" || v == u" " || v.isEmpty()) setField(*l.header, {}, true);
            else if (v == u"1") setField(*l.header, {}, false);
            break;
        case Form::Radio34:
            // "1" checks the first button, "0" the second.
            if (v == u"1") setField(*l.header, {}, false, 0);
            else if (v == u"0") setField(*l.header, {}, false, 1);
            break;
        }
    }
    return s;
}

} // namespace files::kxt
