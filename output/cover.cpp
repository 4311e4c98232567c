// The cover page of the estimate or the invoice: title, number, date, client,
// company and address blocks, the total with the tax, the greeting, the
// project name, the terms or the bank account, the staff boxes with the seal
// and a one-row table that refers to the following pages.

#include "output/printjob.h"
#include "output/seal.h"
#include "platform/cp932.h"
#include "platform/formats.h"
#include "sheet/rows.h"

namespace out {

namespace {

QString repeated(const QString &s, int n) { return n > 0 ? s.repeated(n) : QString(); }

const QString kFull = QStringLiteral("　");

} // namespace

void coverPage(draw::Drawing &d, const PrintInput &in, PrintOutput &out) {
    const Controls &c = in.c;
    const bool estimate = in.mode != 2;
    const bool noAmounts = c.on("TForm5.CheckBox5");
    const bool taxShown = c.on("CheckBox14");
    const bool noCompany = c.on("CheckBox21");
    auto off = [&](int n) { return c.combo(n); };
    auto size = [&](int n) { return c.combo(n); };
    int lastOffset = 0; // the bank-account lines take the offset applied last

    // 1. Title.
    d.size(B + 10);
    d.style(draw::Underline);
    d.text(1860 + off(18), 470, estimate ? QStringLiteral(" 御 見 積 書 ") : QStringLiteral("   請 求 書   "));
    // 2. Number; an empty one runs the underline over a blank field.
    d.size(B);
    d.style(draw::Underline);
    const QString number = c.text("Edit28");
    d.text(3770, 820, QStringLiteral(" No.") + number + QStringLiteral(" "));
    if (number.isEmpty() || number == QStringLiteral(" ") || number == kFull)
        d.text(3770, 820, QStringLiteral(" No.           "));
    // 3. Date, moved by its length in bytes.
    d.style(draw::Plain);
    const QString year = estimate ? c.text("Edit25") : c.text("TForm5.Edit3");
    const QString month = estimate ? c.text("Edit26") : c.text("TForm5.Edit4");
    const QString day = estimate ? c.text("Edit27") : c.text("TForm5.Edit5");
    const QString date = c.text("Label56") + " " + year + QStringLiteral(" 年 ") + month + QStringLiteral(" 月 ") +
                         day + QStringLiteral(" 日");
    const int bytes = txt::cp932Length(date);
    const int shift = bytes == 19 ? 35 : bytes == 21 ? -35 : bytes == 22 ? -70 : 0;
    d.text(3680 + shift, 1050, date);
    // 4. Client.
    d.size(size(48));
    d.style(draw::Bold);
    d.style(draw::Underline);
    d.text(220, 1200, " " + c.text("Edit29") + " " + c.text("ComboBox1") + " ");
    // 5. Company block.
    if (!noCompany) {
        d.size(size(2) + 2);
        d.style(draw::Bold);
        d.text(3100 + off(19), 1400, c.text("Edit2"));
        d.size(size(3) + 2);
        d.style(draw::Plain);
        d.text(3830 + off(20), 1600, c.text("Edit3"));
        d.size(size(5) + 2);
        d.text(3720 + off(22), 1800, c.text("Edit5"));
        d.size(size(4) + 2);
        d.text(3080 + off(21), 1810, c.text("Edit4"));
    }
    // 6. NET line.
    if (c.on("TForm5.CheckBox6")) {
        d.fontColor(draw::Red);
        d.size(size(5) + 2);
        out.netText = QStringLiteral("NET \\") + c.text("TForm7.Edit1") + QStringLiteral("-");
        out.netDrawn = true;
        lastOffset = off(22);
        d.text(1820 + lastOffset, 1750, out.netText);
        d.fontColor(draw::Black);
    }
    // 7. Amount block.
    if (estimate) {
        if (in.sougoukei != 0) {
            d.size(B + 5);
            d.style(draw::Bold);
            const QString total = sheet::groupThousands(in.sougoukei);
            const QString title = c.text("Edit31");
            if (noAmounts) d.text(220, 1940, title);
            else
                d.text(220, 1940,
                       title + " " + total + (taxShown ? QStringLiteral(" (税込)　 ") : QStringLiteral(" －　 ")));
            d.penWidth(8);
            d.line(220, 2080, 1800, 2080);
            if (taxShown) {
                d.size(B - 1);
                d.style(draw::Plain);
                d.text(720, 2120,
                       QStringLiteral("消費税額 ") + sheet::groupThousands(in.syouhizeigaku) + QStringLiteral("－　"));
            }
        }
    } else {
        d.size(B + 1);
        d.style(draw::Bold);
        if (!noAmounts)
            d.text(220, 1940, c.text("Edit31") + " " + c.text("TForm5.Edit9") + QStringLiteral("－ (税込) 　"));
        d.penWidth(8);
        d.line(220, 2080, 1800, 2080);
        if (!noAmounts) {
            d.size(B - 1);
            d.style(draw::Plain);
            d.text(720, 2120, QStringLiteral("消費税額 ") + c.text("TForm5.Edit6") + QStringLiteral("－　"));
        }
    }
    // 8. Address block.
    if (!noCompany) {
        d.size(size(6) + 2);
        d.style(draw::Plain);
        d.text(2980 + off(23), 2150, c.text("Edit6"));
        d.size(size(7) + 1);
        d.text(3630 + off(24), 2350, QStringLiteral("電  話 ") + c.text("Edit7"));
        d.size(size(8) + 1);
        lastOffset = off(25);
        d.text(3630 + lastOffset, 2500, QStringLiteral("ＦＡＸ ") + c.text("Edit8"));
    }
    // 9. Greeting, in two lines of 22 characters.
    if (estimate) {
        d.size(size(17) + 1);
        const QString g = c.text("Edit30");
        QString line1 = g, line2;
        if (g.size() > 22) {
            line1 = g.left(22);
            line2 = g.mid(22, 22);
            line2 += repeated(kFull, 22 - int(line2.size()));
        } else {
            line2 = repeated(kFull, int(g.size()));
        }
        d.text(580 + off(34), 1400, line1);
        d.text(580 + off(34), 1500, line2);
    }
    // 10. Project name.
    d.size(B + 1);
    d.style(draw::Underline);
    d.text(220, 2350, QStringLiteral(" 工 事 名　") + c.text("Edit22"));
    if (!c.text("Edit60").isEmpty()) d.text(670, 2500, " " + c.text("Edit60") + " ");
    // 11. Terms, or the bank account.
    d.style(draw::Plain);
    if (estimate) {
        QString line4 = c.text("Edit14"), line5 = c.text("Edit15");
        if (taxShown) {
            line4 = QStringLiteral("その他の条件") + repeated(kFull, 21);
            line5 = repeated(kFull, 6) + repeated(" ", 5) + repeated(kFull, 8) + repeated(" ", 15) + kFull +
                    repeated(" ", 2) + kFull;
        }
        d.size(size(11) + 1);
        d.text(220 + off(28), 2700, c.text("Edit11"));
        d.size(size(12) + 1);
        d.text(220 + off(29), 2880, c.text("Edit12"));
        d.size(size(13) + 1);
        d.text(220 + off(30), 3060, c.text("Edit13"));
        d.size(size(14) + 1);
        d.text(220 + off(31), 3240, line4);
        d.size(size(14) + 1);
        d.text(220 + off(31), 3420, line5);
        d.penWidth(2);
        for (int k = 0; k <= 4; ++k) d.line(220, 2780 + k * 178, 2520, 2780 + k * 178);
    } else {
        const int x = 220 + lastOffset;
        d.text(x, 2880, QStringLiteral("口座名義"));
        d.style(draw::Underline);
        d.text(x, 3060, c.text("Edit10") + QStringLiteral("   "));
        d.style(draw::Plain);
        d.text(x, 3240, QStringLiteral("振 込 先"));
        d.style(draw::Underline);
        d.text(x, 3420, c.text("Edit9") + QStringLiteral("   "));
    }
    // 12. Staff box titles.
    d.size(size(15) + 2);
    d.style(draw::Plain);
    d.text(3670 + off(32), 2950, c.text("Edit16"));
    d.size(size(16) + 2);
    d.text(4184 + off(33), 2950, estimate ? c.text("Edit17") : QStringLiteral("請求担当"));
    // 13. Seal.
    if (c.on("CheckBox24"))
        seal::paperSeal(
            d, {c.text("Edit61"), c.text("ComboBox47"), c.text("Label173"), c.text("Label174"), c.text("Label167")});
    // 14. Staff boxes.
    d.penWidth(2);
    d.brushClear();
    if (!c.on("CheckBox19")) {
        d.rect(3080, 2900, 4622, 3640);
        d.line(3080, 3090, 4622, 3090);
        d.rect(3594, 2900, 4108, 3640);
    } else {
        d.rect(3594, 2900, 4622, 3640);
        d.line(3594, 3090, 4622, 3090);
        d.line(4108, 2900, 4108, 3640);
    }
    // 15. Table heading.
    d.size(B);
    d.text(380, 3880, QStringLiteral("No."));
    d.text(1180, 3880, QStringLiteral("件　　　　名"));
    d.text(2280, 3880, QStringLiteral("数量"));
    d.text(2580, 3880, QStringLiteral("単位"));
    d.text(3170, 3880, QStringLiteral("金　　　額"));
    d.text(4140, 3880, QStringLiteral("備　考"));
    // 16. Table row.
    d.size(B - 1);
    if (estimate) {
        d.text(900, 4575, QStringLiteral("内訳明細は別紙の通り"));
    } else {
        d.text(900, 4575, QStringLiteral("工事金額"));
        d.text(1900, 4575, QStringLiteral("1"));
    }
    d.text(2405, 4575, QStringLiteral(" 1"));
    d.text(2620, 4575, QStringLiteral("式"));
    // 17. Table frame: 16 rows of 172.
    d.penWidth(5);
    d.rect(220, 3840, 4620, 6592);
    d.penWidth(0);
    if (estimate) {
        for (int k = 1; k <= 16; ++k) d.line(220, 3840 + k * 172, 4620, 3840 + k * 172);
    } else {
        d.line(220, 4012, 4620, 4012);
    }
    for (int x : {700, 2220, 2520, 2820, 3940}) d.line(x, 3840, x, 6592);
    // 18. Table amount.
    if (!noAmounts)
        d.text(3290, 4575,
               QStringLiteral("￥") + (estimate ? txt::FormatAmount(in.sougoukei) : c.text("TForm5.Edit1")));
}

} // namespace out
