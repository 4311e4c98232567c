#include "files/settings_file.h"

#include "platform/numbers.h"

namespace files::kxt {

namespace {

std::vector<SettingLine> buildLines() {
    std::vector<SettingLine> t;
    auto add = [&](const QString &control, Form form, const char *label, const QString &def = QString(),
                   bool blankToo = false, bool zeroToo = false) {
        t.push_back({int(t.size()), control, form, def, blankToo, zeroToo, QString::fromUtf8(label)});
    };
    auto run = [&](const char *prefix, int first, int last, Form form, const char *label) {
        for (int k = first; k <= last; ++k) add(QString::fromUtf8(prefix) + QString::number(k), form, label);
    };
    run("Edit", 2, 5, Form::Text, "会社情報"); // 0 .. 3
    add("Edit6", Form::Text, "住所");          // 4
    add("Edit7", Form::Text, "ＴＥＬ");
    add("Edit8", Form::Text, "ＦＡＸ");
    add("Edit9", Form::Text, "請求先");
    add("Edit10", Form::Text, "口座名義");       // 8
    run("Edit", 11, 17, Form::Text, "印刷文書"); // 9 .. 15
    add("Edit18", Form::Text, "雑材消耗品率");   // 16
    add("Edit19", Form::Text, "現場雑費率");
    add("Edit20", Form::Text, "諸経費率");
    add("Edit21", Form::Text, "労務単価");                       // 19
    add("Edit30", Form::Text, "印刷文書－8");                    // 20
    add("CheckBox1", Form::Flag, "施工区分毎に材料表示");        // 21
    add("ComboBox1", Form::Text, "敬称");                        // 22
    run("ComboBox", 2, 10, Form::Text, "会社情報の文字サイズ");  // 23 .. 31
    run("ComboBox", 11, 17, Form::Text, "印刷文書の文字サイズ"); // 32 .. 38
    add("ComboBox18", Form::Text, "見積書表題の位置");           // 39
    run("ComboBox", 19, 27, Form::Text, "会社情報の位置");       // 40 .. 48
    run("ComboBox", 28, 34, Form::Text, "印刷文書の位置");       // 49 .. 55
    add("ComboBox36", Form::Text, "登録画面のセル高さ");         // 56
    add("ComboBox37", Form::Text, "見積画面のセル高さ");
    add("ComboBox38", Form::Text, "内訳書の文字サイズ調整"); // 58
    add("CheckBox2", Form::Flag, "起動時に画面幅で表示");    // 59
    for (int row = 0; row < 4; ++row) {                      // 60 .. 71
        add("Edit" + QString::number(32 + row), Form::Text, "その他経費の名称");
        add("Edit" + QString::number(36 + row), Form::Text, "その他経費(％)");
        add("Edit" + QString::number(40 + row), Form::Text, "その他経費(円)");
    }
    run("CheckBox", 3, 6, Form::Flag, "表示設定");        // 72 .. 75
    add(QString(), Form::Reserved, "予備");               // 76
    run("Edit", 45, 49, Form::Text, "客先(提出先)");      // 77 .. 81
    add("CheckBox7", Form::Flag, "数量を小数点まで表示"); // 82
    add("CheckBox8", Form::Flag, "複合単価で計算");
    add("CheckBox9", Form::Flag, "会社名を見積書下部へ印刷");                // 84
    add("Edit50", Form::Text, "材料データーフォルダ");                       // 85
    add("ComboBox41", Form::Text, "材料選択画面のセル高さ");                 // 86
    add("ComboBox42", Form::Text, "Ａ材の丸め", "1", true);                  // 87
    add("Edit52", Form::Text, "労務名称", QStringLiteral("労 務 費"), true); // 88
    run("CheckBox", 10, 12, Form::Flag, "自動丸めしない");                   // 89 .. 91
    add("Edit51", Form::Text, "消費税率", "8");                              // 92
    add("CheckBox13", Form::Flag, "諸経費を自動丸め");                       // 93
    add("CheckBox14", Form::Flag, "消費税を表示");
    add("CheckBox16", Form::Flag, "項目選択で項目別表示へ移動");  // 95
    add("Edit31", Form::Text, "金額表題", QStringLiteral(" 金")); // 96
    add("CheckBox17", Form::Flag, "材料と労務経費を分けて表示");  // 97
    add("CheckBox18", Form::Flag, "労務費以外は御支給品");
    add("CheckBox19", Form::Flag, "担当の予備枠は表示しない");
    add("CheckBox20", Form::Flag, "社会保険料相当額を表示");                       // 100
    add("Edit57", Form::Text, "社会保険料率", "15.5");                             // 101
    add("Edit56", Form::Text, "ＮＥＴ提示率", "100");                              // 102
    add("CheckBox21", Form::Flag, "会社名・住所・電話番号は印刷しない");           // 103
    add("RadioButton3", Form::Radio34, "社会保険料相当額の表示");                  // 104
    add(QString(), Form::Reserved, "予備");                                        // 105
    add("Label56", Form::Text, "元号", QStringLiteral("令和"));                    // 106
    add("CheckBox22", Form::Flag, "材料の小計を表示");                             // 107 (empty or " " unticks)
    add("ComboBox39", Form::Text, "ディスプレイの拡大縮小率", "100", false, true); // 108
    add("CheckBox23", Form::Flag, "品名や規格を折り返さない");                     // 109 (empty or " " unticks)
    add("CheckBox24", Form::Flag, "印鑑を印刷");                                   // 110
    add("Edit61", Form::Text, "印鑑名", QStringLiteral("積算"), false, true);      // 111
    add("Label173", Form::Text, "印鑑の円の高さ", "15", false, true);
    add("Label174", Form::Text, "印鑑の円の横幅", "15", false, true);
    add("Label167", Form::Text, "印鑑の文字間隔", "13", false, true);
    add("ComboBox47", Form::Text, "印鑑の文字サイズ", "9", false, true); // 115
    add("ComboBox48", Form::Text, "提出先の印字サイズ", "14", true);     // 116
    add("CheckBox25", Form::Inverted, "圧縮金額を表示");                 // 117
    add("Edit62", Form::Text, "設定銅ベース", "800", true);              // 118
    return t;
}

} // namespace

const std::vector<SettingLine> &lines() {
    static const std::vector<SettingLine> t = buildLines();
    return t;
}

QStringList controlNames() {
    QStringList names;
    for (const SettingLine &l : lines()) {
        if (l.control.isEmpty()) continue;
        names << l.control;
        if (l.form == Form::Radio34) names << QStringLiteral("RadioButton4");
        if (l.line == 106) names << QStringLiteral("Edit59");
    }
    return names;
}

QStringList collect(const Source &s, int count) {
    QStringList out;
    out.reserve(count);
    for (const SettingLine &l : lines()) {
        if (l.line >= count) break;
        switch (l.form) {
        case Form::Text: out << s.text(l.control); break;
        case Form::Flag:
        case Form::Radio34: out << (s.checked(l.control) ? QStringLiteral("1") : QStringLiteral("0")); break;
        case Form::Inverted: out << (s.checked(l.control) ? QStringLiteral("0") : QStringLiteral("1")); break;
        case Form::Reserved: out << QString(); break;
        }
    }
    return out;
}

QString placeOf(int line) {
    if (line < 0 || line >= int(lines().size())) return QStringLiteral("%1行目").arg(line + 1);
    return QStringLiteral("%1行目 (%2)").arg(line + 1).arg(lines()[size_t(line)].label);
}

Parsed<Rates> readRates(const QStringList &texts, int firstLine) {
    Rates r;
    double *fields[4] = {&r.zatuzaihi, &r.genbazatupiritu, &r.syokeihiritu, &r.roumutanka};
    for (int k = 0; k < 4; ++k) {
        const QString v = k < texts.size() ? texts[k] : QString();
        const bool whole = k > 0;
        std::optional<double> num;
        if (whole) {
            if (auto i = txt::parseInt(v)) num = double(*i);
        } else num = txt::parseReal(v);
        if (!num) {
            const QString &label = lines()[size_t(16 + k)].label;
            if (firstLine < 0)
                return ParseError{-1, -1, conversionMessage(v, whole) + QStringLiteral("\n(%1)").arg(label)};
            return ParseError{firstLine + k, -1,
                              conversionMessage(v, whole) +
                                  QStringLiteral("\n(%1行目: %2)").arg(firstLine + k + 1).arg(label)};
        }
        *fields[k] = *num;
    }
    return r;
}

Parsed<Settings> parse(const QStringList &fileLines, int count) {
    Settings s;
    auto lineAt = [&](int k) { return k < fileLines.size() ? fileLines[k] : QString(); };
    {
        auto rates = readRates({lineAt(16), lineAt(17), lineAt(18), lineAt(19)}, 16);
        if (auto *err = std::get_if<ParseError>(&rates)) return *err;
        s.rates = std::get<Rates>(rates);
    }
    for (const SettingLine &l : lines()) {
        if (l.line >= count) break;
        const QString v = lineAt(l.line);
        switch (l.form) {
        case Form::Reserved: break;
        case Form::Text: {
            QString value = v;
            if (!l.def.isEmpty() && (v.isEmpty() || (l.blankToo && v == u" ") || (l.zeroToo && v == u"0")))
                value = l.def;
            s.actions.push_back(Action::setText(l.control, value));
            if (l.line == 85) s.dataFolder = value;
            if (l.line == 88) s.labourName = value;
            if (l.line == 106) {
                s.era = value;
                s.actions.push_back(Action::setText(QStringLiteral("Edit59"), value));
                s.actions.push_back(Action::setStr(Field::Gengou, value));
            }
            break;
        }
        case Form::Flag:
            if (v == u"1") s.actions.push_back(Action::check(l.control, true));
            else if (v == u"0" || ((l.line == 107 || l.line == 109) && (v.isEmpty() || v == u" ")))
                s.actions.push_back(Action::check(l.control, false));
            break;
        case Form::Inverted:
            if (v == u"0" || v == u" " || v.isEmpty()) s.actions.push_back(Action::check(l.control, true));
            else if (v == u"1") s.actions.push_back(Action::check(l.control, false));
            break;
        case Form::Radio34:
            if (v == u"1") s.actions.push_back(Action::radio(QStringLiteral("RadioButton3")));
            else if (v == u"0") s.actions.push_back(Action::radio(QStringLiteral("RadioButton4")));
            break;
        }
    }
    return s;
}

} // namespace files::kxt
