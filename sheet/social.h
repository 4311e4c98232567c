#pragma once
// The social-insurance equivalent: a percentage of the labour-related
// compressed amounts of the sheet, carved out of the overhead (or the site
// expenses when the overhead row is hidden) and shown as its own summary row,
// or only noted as included.

#include "sheet/figuretext.h"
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
    FigureText rateText;         // Edit57, shown in column 18 as typed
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

// The social-insurance pass of the sheet build, as the settings choose it
// (RadioButton3: its own row, RadioButton4: the note only). The rate is read
// as the pass reads it: empty or " " counts as "0". An error ends the pass.
struct SocialPassIn {
    int8_t mode = 0;             // socialNote: 0 its own row, 1 the note only, else nothing
    FigureText rateText;         // Edit57
    bool siteHidden = false;     // CheckBox3
    bool overheadHidden = false; // CheckBox4
    bool taxShown = false;       // CheckBox14
};
struct SocialPassOut {
    bool rateZeroed = false; // the rate was empty or " ": it is to read "0"
    SocialOutcome outcome = SocialOutcome::Nothing; // of its own row
    bool switchedOff = false; // neither row shown: the equivalent is to be shown no more (CheckBox20)
    bool noteChosen = false;  // the amount did not fit: the note only, from now on (RadioButton4)
    // The notice of an amount that did not fit (Panel94: Label149, Label151); empty when none.
    QString notice, amountNotice;
};
SocialPassOut socialPass(Rows &rows, const SocialPassIn &in);
// The note alone ("←計算できない時は含む表示だけ").
void socialNotePass(Rows &rows, const FigureText &rateText, SocialPassOut &out);

} // namespace sheet
