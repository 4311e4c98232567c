#pragma once
// The client cost workbook "見積原価集計表": which cells of its sheet
// "原価集計表" the A/B summary table and the registration fields fill. The
// rule returns the changes as a list; the handler applies them to the file
// in place, so that everything else of the client's workbook stays as it is.

#include "costsummary/abtable.h"
#include "model/header.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace cost {

struct CellChange {
    // Copy: the value that the cell named in `text` holds once the changes
    // before it are made (a copy, not a reference).
    enum Kind { Clear, Number, Text, Formula, Fill, Copy };
    Kind kind;
    QString ref; // cell or range
    double number = 0;
    QString text;     // Text: a literal string; Formula: "=..."
    unsigned rgb = 0; // Fill
    bool fit = false; // Text: shrinks to fit its cell where the cell's format does not wrap it
};

struct ClientIn {
    ab::Rows table;                // the A/B table after the merge (StringGrid9), its figures as numbers
    ab::Counts counts;             // a1 .. h1 and the fit flags
    QString estimateNo;            // Edit28
    QString project1, project2;    // Edit22, Edit60
    QString client;                // Edit29
    QString era, year, month, day; // Label56, Edit25, Edit26, Edit27
    QString netRate;               // Edit56
    std::optional<double> netPercent; // the number Edit56 read (none: no number)
    double sougoukei = 0;
};

// Fills the header's fields of `in` from the estimate's header; the table,
// the counts and the total stay.
void readHeader(ClientIn &in, const est::Header &h);

struct ClientPlan {
    std::vector<CellChange> changes; // in the order they are made
    // Blocks that took none of their rows because there were more than fit.
    QStringList incomplete;
};

// The fixed colours of the client workbook (the spreadsheet's colour
// numbers 2, 34 and 36).
constexpr unsigned kWhite = 0xFFFFFF, kTurquoise = 0xCCFFFF, kYellow = 0xFFFF99;

// The NET presentation amount in thousand yen: the grand total times the
// rate, rounded to its graded step from 100 yen on, divided by 1000 (an
// amount below 100 keeps its fraction). Throws txt::ConvertError when the
// rate is no number.
double netThousands(double sougoukei, const QString &rateText);
double netThousands(double sougoukei, double ratePercent);

// The changes, in order. Rows whose major code is blank are passed over; a
// major code that is no whole number, or a NET rate that is no number,
// throws txt::ConvertError.
ClientPlan clientPlan(const ClientIn &in);

// The proposed name of the saved workbook.
QString clientFileName(const QString &project1, const QString &project2);

} // namespace cost
