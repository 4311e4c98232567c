#pragma once
// The social-insurance equivalent: a percentage of the labour-related
// compressed amounts of the sheet, carved out of the overhead (or the site
// expenses when the overhead row is hidden) and shown as its own summary row,
// or only noted as included.

#include "sheet/rows.h"

namespace sheet {

inline const QString kSocialLine = QStringLiteral("社会保険料相当額");

// Whether a row counts towards the base: code "301" or one of the fitting and
// wiring names, never one of the lease and temporary names.
bool isSocialBaseRow(const Rows &rows, int row);
// Sum of column 17 of the base rows (empty or " " adds nothing); throws on a
// cell that is no number.
double socialBase(const Rows &rows);
// base x rate x 0.01, to 100 yen from 100 upwards (halves up; exactly 100
// stays), unrounded below 100.
double socialAmount(double base, double ratePercent);

enum class SocialOutcome {
    Nothing,          // no amount, or the rows it needs are missing
    Line,             // carved out and written on the reserved row
    TooSmallOverhead, // the overhead cannot carry it (remainder under 1,000)
    TooSmallSite,     // the site expenses cannot carry it
    BothHidden,       // neither row shown: the option is to be switched off
};

struct SocialLineIn {
    double amount = 0;
    QString rateText;            // Edit57, shown in column 18
    bool siteHidden = false;     // CheckBox3
    bool overheadHidden = false; // CheckBox4
    bool taxShown = false;       // CheckBox14
};

// Line mode. Carves the amount out and fills the reserved row; changes
// nothing for the other outcomes.
SocialOutcome writeSocialLine(Rows &rows, const SocialLineIn &in);

// Note mode: "※社会保険料相当額( \" + amount with separators + " )含む" in
// column 8 of the second row above the last grand-total row. False when
// nothing was written.
bool writeSocialNote(Rows &rows, double amount);

} // namespace sheet
