/*
 * Works out the social insurance amount from the sheet's rows and shows it in the summary tail,
 * either as a line of its own or as a note. The base is summed from the compressed amounts,
 * multiplied by the rate and rounded; the result is then written into the same rows. As a line,
 * the amount is taken out of the overhead or the site expenses, so the submitted amounts still add
 * up to the same sum. When that row is too small, the pass falls back to the note and hands back
 * messages for the user. Nothing is kept between calls: the rows and the outcome structure carry
 * everything.
 */
#include "sheet/social.h"

#include "platform/numbers.h"
#include "platform/rounding.h"
#include "model/money.h"

namespace sheet {

namespace {

// These rows count towards the base even when their code is not kCodeLabour. Names are compared
// whole, so each spelling needs its own entry.
const QStringList &countedNames() {
    static const QStringList names{QStringLiteral("取付調整費"), QStringLiteral("機器取付調整費"),
                                   QStringLiteral("立会試験費"), QStringLiteral("立合試験費"),
                                   QStringLiteral("配線工事"),   QStringLiteral("配線工事費")};
    return names;
}

// Consulted only for rows coded kCodeLabour, which would otherwise count.
const QStringList &excludedNames() {
    static const QStringList names{QStringLiteral("高所作業車費"), QStringLiteral("仮設リース費"),
                                   QStringLiteral("リース費"), QStringLiteral("仮設費")};
    return names;
}

// Whether `name` is one of `names` (lengths compared first: most rows
// differ in length from every name).
bool oneOf(const QStringList &names, const QString &name) {
    for (const QString &n : names)
        if (equalText(n, name)) return true;
    return false;
}

// Searches upwards from the bottom and stops before row 0; -1 means the name was not found.
int lastRowNamed(const Rows &rows, const QString &name) {
    for (int r = int(rows.size()) - 1; r >= 1; --r)
        if (cellAt(rows, Name, r) == name) return r;
    return -1;
}

} // namespace

bool isSocialBaseRow(const Rows &rows, int row) {
    const QString &name = cellAt(rows, Name, row);
    // No name is both counted and excluded: a row of another code is only
    // looked up among the counted names.
    if (!equalText(cellAt(rows, C, row), kCodeLabour)) return oneOf(countedNames(), name);
    // A labour row counts unless its name is excluded, so one without a name counts too.
    return !oneOf(excludedNames(), name);
}

double socialBase(const Rows &rows) {
    double base = 0;
    for (int r = 1; r < int(rows.size()); ++r) {
        // Only CompAmount is read, while the line is carved out of SubmAmount; the base therefore
        // stays the same after writeSocialLine has run.
        if (isSocialBaseRow(rows, r)) base += cellValue(cellAt(rows, CompAmount, r));
    }
    return base;
}

double socialAmount(double base, double ratePercent) {
    // The rate is a percentage: a base of 1,000,000 at 15 gives 150,000 before rounding.
    return money::toStep(base * ratePercent * 0.01, money::kSocialInsurance);
}

SocialOutcome writeSocialLine(Rows &rows, const SocialLineIn &in) {
    const int site = findRow(rows, Name, kSiteExpenses);
    const int overhead = findRow(rows, Name, kOverhead);
    const int total = findRow(rows, Name, kGrandTotal);
    // Written as a negation so that NaN is turned away along with zero and negative amounts. It
    // comes before the hidden test, so without an amount BothHidden is not reported.
    if (!(in.amount > 0)) return SocialOutcome::Nothing;
    if (in.siteHidden && in.overheadHidden) return SocialOutcome::BothHidden;

    // The row it is carved out of: the overhead whenever that row is shown.
    int from = -1;
    SocialOutcome tooSmall = SocialOutcome::TooSmallOverhead;
    if (!in.overheadHidden) from = overhead;
    else {
        from = site;
        tooSmall = SocialOutcome::TooSmallSite;
    }
    // The reserved row must be there and free before anything is carved out:
    // an amount taken from the overhead without its line would be lost.
    const int reserved = total - 2 - (in.taxShown ? 1 : 0);
    // With the grand total in row 40, the reserved row is 38, or 37 when the tax is shown. A row
    // that was not found fails the tests against 1.
    if (from < 1 || total < 1 || reserved < 1 || reserved == from || !isEmptyCell(cellAt(rows, Name, reserved)))
        return SocialOutcome::Nothing;

    // A lone space is replaced by an empty cell before the value is read, and stays replaced even
    // if the amount then proves too small.
    if (cellAt(rows, SubmAmount, from) == QLatin1String(" ")) writeCell(rows, SubmAmount, from, QString());
    const double v = cellValue(cellAt(rows, SubmAmount, from));
    // At least 1000 must remain: taking 49,000 from 50,000 passes, taking 49,001 does not.
    if (v - in.amount < 1000) return tooSmall;
    writeCell(rows, SubmAmount, from, amount(v - in.amount));

    // Once named, the reserved row is no longer free, so a repeat call with the same settings on
    // these rows returns Nothing instead of subtracting twice.
    writeCell(rows, Name, reserved, kSocialLine);
    writeCell(rows, Qty, reserved, oneCell());
    writeCell(rows, Unit, reserved, kLumpUnit);
    writeCell(rows, SubmRate, reserved, in.rateText.cell());
    writeCell(rows, SubmAmount, reserved, amount(in.amount));
    return SocialOutcome::Line;
}

bool writeSocialNote(Rows &rows, double amount) {
    const int total = lastRowNamed(rows, kGrandTotal);
    // A missing total gives -1 and fails the row test as well. The note goes two rows above the
    // last grand total, whether or not the tax is shown.
    if (!(amount > 0) || total - 2 < 1) return false;
    writeCell(rows, Spec, total - 2,
              QStringLiteral("※社会保険料相当額( \\") + groupThousands(amount) + QStringLiteral(" )含む"));
    return true;
}

namespace {

// The rate as the pass reads it: "" or " " as "0".
FigureText readRate(const FigureText &rate, SocialPassOut &out) {
    if (!rate.text.isEmpty() && rate.text != QLatin1String(" ")) return rate;
    // Tells the caller that a blank rate was taken as zero.
    out.rateZeroed = true;
    est::Figure zero;
    zero.real = zero.trimmedReal = 0;
    zero.whole = 0;
    zero.blank = false;
    return FigureText(QStringLiteral("0"), zero);
}

} // namespace

// An exception ends the pass quietly without reaching the caller; rateZeroed keeps whatever was
// set before it.
void socialNotePass(Rows &rows, const FigureText &rateText, SocialPassOut &out) {
    try {
        const FigureText rate = readRate(rateText, out);
        writeSocialNote(rows, socialAmount(socialBase(rows), rate.real()));
    } catch (...) {}
}

SocialPassOut socialPass(Rows &rows, const SocialPassIn &in) {
    SocialPassOut out;
    if (in.mode == 1) {
        socialNotePass(rows, in.rateText, out);
        return out;
    }
    if (in.mode != 0) return out;
    // Declared outside the try because the notice and the fallback below still need both values.
    double amount = 0;
    FigureText rate = in.rateText;
    try {
        rate = readRate(in.rateText, out);
        amount = socialAmount(socialBase(rows), rate.real());
        SocialLineIn line;
        line.amount = amount;
        line.rateText = rate;
        line.siteHidden = in.siteHidden;
        line.overheadHidden = in.overheadHidden;
        line.taxShown = in.taxShown;
        out.outcome = writeSocialLine(rows, line);
    } catch (...) {
        out.outcome = SocialOutcome::Nothing;
    }
    switch (out.outcome) {
    // Only the flag is set here; writeSocialLine returned before changing a row.
    case SocialOutcome::BothHidden: out.switchedOff = true; break;
    case SocialOutcome::TooSmallOverhead:
    case SocialOutcome::TooSmallSite:
        out.notice = out.outcome == SocialOutcome::TooSmallOverhead
                         ? QStringLiteral("社会保険料相当額が諸経費より大きいので自動計算できません。")
                         : QStringLiteral("社会保険料相当額が現場雑費より大きいので自動計算できません。");
        out.amountNotice = QStringLiteral("社会保険料相当額は \\") + amountText(amount) + QStringLiteral(" です。");
        out.noteChosen = true;
        // The rate has already been through readRate, so a blank one arrives as "0" and is not
        // flagged again. The amount is recalculated from the unchanged base and matches the one in
        // the notice.
        socialNotePass(rows, rate, out);
        break;
    default: break;
    }
    return out;
}

} // namespace sheet
