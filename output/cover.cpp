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

// A count of zero or less gives an empty string, so a caller can pass the difference of two
// lengths without checking it first.
QString repeated(const QString &s, int n) { return n > 0 ? s.repeated(n) : QString(); }

// The full-width blank. It pads lines to a width in full characters, and a number made of just
// this character counts as empty.
const QString kFull = QStringLiteral("　");

} // namespace

// The blocks are drawn from top to bottom on one drawing whose size, style, colour and pen stay
// set until the next call changes them. Several texts set only what differs from the text before,
// so moving a block can change how its neighbours look. Besides drawing, the function reports the
// NET line through `out`.
void coverPage(draw::Drawing &d, const PrintInput &in, PrintOutput &out) {
    const PrintHeader &h = in.header;
    const CoverTexts &t = in.cover;
    const PrintChoices &choices = in.choices;
    // Mode 2 is the invoice; every other value prints the estimate. The estimate takes its date
    // from the header and its total from `sougoukei`, while the invoice takes date, total, tax and
    // table amount from the choices.
    const bool estimate = in.mode != 2;
    const bool noAmounts = choices.noAmounts;
    const bool taxShown = in.options.taxShown;
    const bool noCompany = in.options.noCompany;
    int lastOffset = 0; // the bank-account lines take the offset applied last

    // 1. Title.
    d.size(B + 10);
    d.style(draw::Underline);
    d.text(1860 + t.titleOffset.value(), 470,
           estimate ? QStringLiteral(" 御 見 積 書 ") : QStringLiteral("   請 求 書   "));
    // 2. Number; an empty one runs the underline over a blank field.
    d.size(B);
    d.style(draw::Underline);
    const QString number = h.number;
    d.text(3770, 820, QStringLiteral(" No.") + number + QStringLiteral(" "));
    // Just three values count as empty: no text, one blank and one full-width blank. Two blanks
    // would print as a number.
    if (number.isEmpty() || number == QStringLiteral(" ") || number == kFull)
        d.text(3770, 820, QStringLiteral(" No.           "));
    // 3. Date, moved by its length in bytes.
    d.style(draw::Plain);
    const QString year = estimate ? h.year : choices.year;
    const QString month = estimate ? h.month : choices.month;
    const QString day = estimate ? h.day : choices.day;
    const QString date =
        h.era + " " + year + QStringLiteral(" 年 ") + month + QStringLiteral(" 月 ") + day + QStringLiteral(" 日");
    const int bytes = txt::cp932Length(date);
    // A longer date starts further left, 35 units a byte, with 20 bytes as the unmoved case. With
    // a two-character era the fixed parts take 16 bytes, so year 6, month 4, day 1 gives 19 bytes
    // and x = 3715, and three two-digit parts give 22 bytes and x = 3610. Other lengths are not
    // moved.
    const int shift = bytes == 19 ? 35 : bytes == 21 ? -35 : bytes == 22 ? -70 : 0;
    d.text(3680 + shift, 1050, date);
    // 4. Client.
    d.size(h.clientSize.value());
    d.style(draw::Bold);
    d.style(draw::Underline);
    d.text(220, 1200, " " + h.client + " " + h.honorific + " ");
    // 5. Company block.
    if (!noCompany) {
        d.size(t.company.size.value() + 2);
        d.style(draw::Bold);
        d.text(3100 + t.company.offset.value(), 1400, t.company.text);
        d.size(t.branch.size.value() + 2);
        d.style(draw::Plain);
        d.text(3830 + t.branch.offset.value(), 1600, t.branch.text);
        d.size(t.representative.size.value() + 2);
        d.text(3720 + t.representative.offset.value(), 1800, t.representative.text);
        d.size(t.position.size.value() + 2);
        d.text(3080 + t.position.offset.value(), 1810, t.position.text);
    }
    // 6. NET line.
    if (choices.net) {
        d.fontColor(draw::Red);
        d.size(t.representative.size.value() + 2);
        // The NET line borrows size and offset from the representative's text, even when the
        // company block is left out. Text and flag are set in `out` only here, so without the NET
        // choice both keep what the caller put there.
        out.netText = QStringLiteral("NET \\") + in.netAmount + QStringLiteral("-");
        out.netDrawn = true;
        lastOffset = t.representative.offset.value();
        d.text(1820 + lastOffset, 1750, out.netText);
        // Back to black, because no later block sets a font colour and the rest of the page would
        // otherwise follow in red.
        d.fontColor(draw::Black);
    }
    // 7. Amount block.
    if (estimate) {
        // A total of exactly 0 drops the whole block: title, rule and tax line. A negative total
        // still prints.
        if (in.sougoukei != 0) {
            d.size(B + 5);
            d.style(draw::Bold);
            const QString total = sheet::groupThousands(in.sougoukei);
            const QString title = t.amountTitle;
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
        // Without amounts the invoice loses the title too and keeps just the rule, whereas the
        // estimate still prints its title.
        if (!noAmounts)
            d.text(220, 1940,
                   t.amountTitle + " " + txt::invoiceAmountText(choices.total) + QStringLiteral("－ (税込) 　"));
        d.penWidth(8);
        d.line(220, 2080, 1800, 2080);
        if (!noAmounts) {
            d.size(B - 1);
            d.style(draw::Plain);
            d.text(720, 2120, QStringLiteral("消費税額 ") + txt::invoiceTaxText(choices.tax) + QStringLiteral("－　"));
        }
    }
    // 8. Address block.
    if (!noCompany) {
        d.size(t.address.size.value() + 2);
        d.style(draw::Plain);
        d.text(2980 + t.address.offset.value(), 2150, t.address.text);
        d.size(t.phone.size.value() + 1);
        d.text(3630 + t.phone.offset.value(), 2350, QStringLiteral("電  話 ") + t.phone.text);
        d.size(t.fax.size.value() + 1);
        // This replaces an offset left by the NET line; the invoice's bank-account lines read it
        // further down.
        lastOffset = t.fax.offset.value();
        d.text(3630 + lastOffset, 2500, QStringLiteral("ＦＡＸ ") + t.fax.text);
    }
    // 9. Greeting, in two lines of 22 characters.
    if (estimate) {
        d.size(t.greeting.size.value() + 1);
        const QString g = t.greeting.text;
        QString line1 = g, line2;
        // A greeting of 30 characters gives 22 on the first line and 8 on the second, padded with
        // 14 full-width blanks. Characters after the 44th are not printed.
        if (g.size() > 22) {
            line1 = g.left(22);
            line2 = g.mid(22, 22);
            line2 += repeated(kFull, 22 - int(line2.size()));
        } else {
            // A short greeting still gets a second line, made of as many full-width blanks as it
            // has characters.
            line2 = repeated(kFull, int(g.size()));
        }
        d.text(580 + t.greeting.offset.value(), 1400, line1);
        d.text(580 + t.greeting.offset.value(), 1500, line2);
    }
    // 10. Project name.
    d.size(B + 1);
    d.style(draw::Underline);
    d.text(220, 2350, QStringLiteral(" 工 事 名　") + h.project);
    if (!h.projectLine2.isEmpty()) d.text(670, 2500, " " + h.projectLine2 + " ");
    // 11. Terms, or the bank account.
    d.style(draw::Plain);
    if (estimate) {
        QString line4 = t.otherTerms.text, line5 = t.otherTerms2;
        // With the tax shown, the stored other terms are not printed: a bare label and a line of
        // blanks take their place, at the same size and offset.
        if (taxShown) {
            line4 = QStringLiteral("その他の条件") + repeated(kFull, 21);
            line5 = repeated(kFull, 6) + repeated(" ", 5) + repeated(kFull, 8) + repeated(" ", 15) + kFull +
                    repeated(" ", 2) + kFull;
        }
        d.size(t.period.size.value() + 1);
        d.text(220 + t.period.offset.value(), 2700, t.period.text);
        d.size(t.payment.size.value() + 1);
        d.text(220 + t.payment.offset.value(), 2880, t.payment.text);
        d.size(t.validity.size.value() + 1);
        d.text(220 + t.validity.offset.value(), 3060, t.validity.text);
        d.size(t.otherTerms.size.value() + 1);
        d.text(220 + t.otherTerms.offset.value(), 3240, line4);
        d.size(t.otherTerms.size.value() + 1);
        d.text(220 + t.otherTerms.offset.value(), 3420, line5);
        d.penWidth(2);
        // The rules step by 178 and the texts by 180, so the gap from text to rule narrows from 80
        // on the first line to 72 on the fifth.
        for (int k = 0; k <= 4; ++k) d.line(220, 2780 + k * 178, 2520, 2780 + k * 178);
    } else {
        // The offset is the fax line's when the company blocks are drawn, else the
        // representative's if the NET line was drawn, else 0.
        const int x = 220 + lastOffset;
        d.text(x, 2880, QStringLiteral("口座名義"));
        d.style(draw::Underline);
        d.text(x, 3060, t.accountHolder + QStringLiteral("   "));
        d.style(draw::Plain);
        d.text(x, 3240, QStringLiteral("振 込 先"));
        d.style(draw::Underline);
        d.text(x, 3420, t.bank + QStringLiteral("   "));
    }
    // 12. Staff box titles.
    d.size(t.salesStaff.size.value() + 2);
    d.style(draw::Plain);
    d.text(3670 + t.salesStaff.offset.value(), 2950, t.salesStaff.text);
    d.size(t.estimatorStaff.size.value() + 2);
    // The invoice replaces only the wording; size and offset still come from the estimator's
    // title.
    d.text(4184 + t.estimatorStaff.offset.value(), 2950, estimate ? t.estimatorStaff.text : QStringLiteral("請求担当"));
    // 13. Seal.
    if (in.options.sealPrinted) seal::paperSeal(d, t.sealPaper);
    // 14. Staff boxes.
    d.penWidth(2);
    // The boxes come after their titles, so a filled rectangle would cover them.
    d.brushClear();
    // Each box is 514 wide. The spare one is the leftmost, from 3080 to 3594; without it the other
    // two keep their places, so the titles need no shift.
    if (!in.options.noSpareStaffBox) {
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
    // The row's texts at 4575 stand in the band from 4528 to 4700, the fourth row under the
    // heading.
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
        // The 16th rule falls on the frame's bottom edge, 3840 + 16 * 172 = 6592. The invoice has
        // only the rule under the heading.
        for (int k = 1; k <= 16; ++k) d.line(220, 3840 + k * 172, 4620, 3840 + k * 172);
    } else {
        d.line(220, 4012, 4620, 4012);
    }
    // These column edges must fit the x positions of the headings and the row texts, which are set
    // separately.
    for (int x : {700, 2220, 2520, 2820, 3940}) d.line(x, 3840, x, 6592);
    // 18. Table amount.
    if (!noAmounts)
        d.text(3290, 4575,
               QStringLiteral("￥") +
                   (estimate ? txt::FormatAmount(in.sougoukei) : txt::invoiceAmountText(choices.amount)));
}

} // namespace out
