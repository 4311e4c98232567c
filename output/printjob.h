#pragma once
// The printed estimate or invoice as drawing commands: a snapshot of the
// sheet, the conditions list and the settings goes in, the pages come out in
// layout units (1/600 inch from the top-left of the printable area). The
// parts follow in a fixed order, each starting on a page of its own: cover,
// summary pages, breakdown pages, conditions pages.

#include "platform/canvas.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace out {

// The base font size in points; the pages give sizes as B plus or minus a step.
constexpr int B = 11;

// The texts of the controls the pages read, by name: the main window's
// ("Edit29", "ComboBox48", "CheckBox9") and, prefixed by their window, those
// of the print options form ("TForm5.Edit3") and the NET amount form
// ("TForm7.Edit1"); the ticked check and radio boxes by the same names.
struct Controls {
    QHash<QString, QString> texts;
    QSet<QString> ticked;
    QString text(const QString &name) const { return texts.value(name); }
    bool on(const QString &name) const { return ticked.contains(name); }
    // The text as a whole number; throws txt::ConvertError when it is none.
    int whole(const QString &name) const;
    // Combo box number n read as a whole number (a size or an offset).
    int combo(int n) const { return whole(QStringLiteral("ComboBox%1").arg(n)); }
};

struct PrintInput {
    int mode = 1; // 1 estimate, 2 invoice
    Controls c;
    std::vector<QStringList> sheet; // the sheet's rows, row 0 the headers
    int irow1 = 0, irow2 = 0;
    double sougoukei = 0, syouhizeigaku = 0;
    std::vector<QStringList> conditions; // the conditions list's rows
};

struct PrintOutput {
    draw::Drawing drawing;
    bool failed = false;   // a drawing step stopped; what came before stays
    bool netDrawn = false; // the cover drew the NET line
    QString netText;       // that line: "NET \" + amount + "-"
};

// The document title: the project name and its second line.
QString documentTitle(const PrintInput &in);

// The chosen parts in their order with the page breaks between them. An
// error of a step (a size box that is no number ...) ends the drawing there
// and sets failed; the commands before it stay.
PrintOutput buildDocument(const PrintInput &in);

// The breakdown's layout: the sheet row on each of the 35 slots of every
// page (0: empty slot), and where a page ended after an item's total in the
// page-per-item layout.
struct BreakdownPage {
    int rows[36] = {}; // rows[s], s = 1..35
    bool ended = false;
    int tailStart = 0; // y from which the name divider runs on
};

// The parts, each appended to d.
void coverPage(draw::Drawing &d, const PrintInput &in, PrintOutput &out);
// Starts a new page before every summary page but the first when no cover
// came before it.
void summaryPages(draw::Drawing &d, const PrintInput &in, bool afterCover);
void breakdownPages(draw::Drawing &d, const PrintInput &in, const std::vector<BreakdownPage> &pages);
void conditionsPages(draw::Drawing &d, const PrintInput &in);

// The pages cover every row up to irow2, and only pages that hold a row to
// print are kept (none when the breakdown has no rows); they are numbered as
// they are printed.
std::vector<BreakdownPage> breakdownLayout(const PrintInput &in);

} // namespace out
