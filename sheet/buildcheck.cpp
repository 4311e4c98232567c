/*
 * Checks, before a sheet build, the settings typed as text that must read as numbers, and words
 * the messages for a build that cannot be made. The check goes through the settings in a fixed
 * order and stops at the first that fails, returning its label for the bad-setting message; an
 * empty label lets the build go on.
 */
#include "sheet/buildcheck.h"

#include "platform/numbers.h"

namespace sheet {

namespace {

bool reads(const FigureText &s) { return s.readsTrimmed(); }

const char *const kCircled[4] = {"①", "②", "③", "④"};

} // namespace

bool taxRateRead(const TotalsIn &in) { return !in.composite && !in.rounding.manual(); }

QString unreadableSetting(const BuildSettings &s) {
    const TotalsIn &in = s.totals;
    for (int i = 0; i < 4; ++i) {
        // An extra cost counts only with a name, and only where one of its two values is filled:
        // "5x" as percent fails beside an empty amount, but is not looked at beside "1000".
        if (isEmptyCell(in.extraName[size_t(i)])) continue;
        const FigureText &percent = in.extraPercent[size_t(i)];
        const FigureText &amount = in.extraAmount[size_t(i)];
        const QString line = QStringLiteral("その他経費") + QString::fromUtf8(kCircled[i]);
        if (!percent.blank() && amount.blank() && !reads(percent)) return line + QStringLiteral("の％");
        if (percent.blank() && !amount.blank() && !reads(amount)) return line + QStringLiteral("の円");
    }
    if (!in.siteHidden && !in.siteTyped.blank() && !reads(in.siteTyped)) return QStringLiteral("現場雑費(円)");
    if (!in.overheadHidden && !in.overheadTyped.blank() && !reads(in.overheadTyped))
        return QStringLiteral("諸経費(円)");
    if (taxRateRead(in)) {
        if (!in.rounding.reads()) return QStringLiteral("総額の丸め");
        if (!in.taxRate.blank() && !in.taxRate.reads()) return QStringLiteral("消費税率");
    }
    // Zero is refused too, because the whole build divides the grid height by this value.
    if (!reads(s.rowHeight) || !(s.rowHeight.trimmedReal() > 0)) return QStringLiteral("見積画面のセル高さ");
    if (!reads(s.netRate)) return QStringLiteral("NET提示率");
    if (s.socialShown && !s.socialRate.blank() && !reads(s.socialRate))
        return QStringLiteral("社会保険料相当額の率");
    return QString();
}

QString badSettingMessage(const QString &label) {
    return QStringLiteral("見積書を作成できません。設定の「") + label +
           QStringLiteral("」が数値ではありません。設定を直してから見積書表示をやり直してください。");
}

QString badValueMessage(const QString &detail) {
    return QStringLiteral("見積書を作成できません。数値でない値があります。\n") + detail;
}

} // namespace sheet
