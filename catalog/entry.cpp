#include "catalog/entry.h"

#include "platform/cp932.h"
#include "platform/numbers.h"
#include "platform/rounding.h"

namespace entry {

TwoLines splitTwoLines(const QString &text, bool split) {
    if (!split || txt::cp932Length(text) <= 27) return {text, QString()};
    return {text.left(14), text.mid(14)};
}

std::optional<QString> submittedPriceText(const QString &price, const QString &rate) {
    if (txt::isBlank(price) || txt::isBlank(rate)) return std::nullopt;
    double v = txt::roundHalfAway(txt::toReal(price) * txt::toReal(rate) / 100);
    return QStringLiteral("提出単価：") + txt::realToStr(v);
}

static double listValue(const QString &s) { return s.isEmpty() ? 0.0 : txt::toReal(s); }

Earthwork earthwork(const QString &width, const QString &depth, const QString &length, const QString &unitCost) {
    Earthwork e;
    // The volume is priced as it is shown (15 digits), so that 0.36 m3 costs
    // exactly 0.36 times the unit cost.
    e.volume = txt::toReal(txt::realToStr(listValue(width) * listValue(depth) * listValue(length)));
    e.price = txt::roundHalfEven(e.volume * listValue(unitCost));
    return e;
}

QStringList earthworkWidths() {
    return {"0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1",   "1.5",
            "1.6", "1.7", "1.8", "1.9", "2.0", "2.5", "3.0", "3.5", "4.0"};
}

QStringList earthworkDepths() {
    QStringList l;
    for (int i = 3; i <= 9; ++i) l << QStringLiteral("0.%1").arg(i);
    for (int i = 10; i <= 20; ++i) l << QStringLiteral("%1.%2").arg(i / 10).arg(i % 10);
    l << "2.5"
      << "3.0"
      << "4.0"
      << "5.0";
    return l;
}

QStringList earthworkLengths() {
    QStringList l;
    for (int i = 1; i <= 100; ++i) l << QString::number(i);
    for (int i = 105; i <= 200; i += 5) l << QString::number(i);
    l << "250"
      << "300";
    return l;
}

QStringList earthworkUnitCosts() {
    QStringList l;
    for (int i = 3000; i <= 20000; i += 1000) l << QString::number(i);
    return l;
}

Suggestions nameSuggestions(const QString &c, const QString &o) {
    static const struct {
        const char *c;
        QStringList more;
    } byCode[] = {
        {"101", {"キュービクル", "高圧受電盤", "高圧電灯配電盤", "高圧動力配電盤"}},
        {"102", {"分　電　盤", "ホーム分電盤", "テナント盤", "開閉器盤"}},
        {"103", {"動　力　盤", "動力制御盤", "警　報　盤", "操　作　盤"}},
        {"104", {"高圧気中開閉器", "ＰＡＳ", "ＬＢＳ", "高圧カットアウトスイッチ"}},
        {"105", {"油入変圧器", "モールド変圧器"}},
        {"106", {"発　電　機", "非常用発電機"}},
        {"108", {"端　子　盤", "保安器収納盤", "接地端子盤"}},
        {"109", {"高圧コンデンサー", "進相コンデンサー", "直列リアクトル"}},
        {"110", {"蓄　電　池", "バッテリー", "ＣＶＣＦ", "直流電源盤"}},
        {"121", {"親　時　計", "子　時　計", "太陽電池時計"}},
        {"122", {"Ａ　Ｍ　Ｐ", "ア　ン　プ", "アッテネーター", "スピーカー"}},
        {"123", {"インターホン親機", "インターホン子機", "玄関ドアホン", "ドアホン"}},
        {"124", {"アンテナ", "アンテナマスト", "混合器", "直列ユニット"}},
        {"125", {"電話交換機", "電　話　機", "モジュラジャック"}},
    };
    Suggestions s;
    for (const auto &r : byCode)
        if (c == QLatin1String(r.c)) s.more = r.more;
    if (c == "107") {
        if (o == "01") s.first = QStringLiteral("照明器具");
        else if (o == "02") s.first = QStringLiteral("誘　導　灯");
        else if (o == "03") s.first = QStringLiteral("非　常　灯");
    } else if (c == "120" && o == "01") {
        s.more = {"自火報受信機", "複合型受信機", "受信機", "発信機"};
    } else if (c == "140") {
        if (o == "04") s.more = {"合成樹脂電線管"};
        else if (o == "09") s.more = {"プリカチューブ", "防水プリカチューブ"};
        else if (o == "10") s.more = {"エフレックス", "ベルマウス", "直線接続材料"};
        else if (QStringList{"01", "02", "03", "05", "06", "07", "08"}.contains(o)) s.more = {"電線管"};
    }
    return s;
}

void setEntry(QStringList &items, int i, const QString &text) {
    if (i >= 0 && i < items.size()) items[i] = text;
    else items.append(text);
}

QString shortest(const QString &number) { return txt::realToStr(txt::toReal(number)); }

} // namespace entry
