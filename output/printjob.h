#pragma once
// The printed estimate or invoice as drawing commands: a snapshot of the
// sheet, the conditions list and the settings goes in, the pages come out in
// layout units (1/600 inch from the top-left of the printable area). The
// parts follow in a fixed order, each starting on a page of its own: cover,
// summary pages, breakdown pages, conditions pages.

#include "model/header.h"
#include "model/sheetrow.h"
#include "output/seal.h"
#include "platform/canvas.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace out {

// The base font size in points; the pages give sizes as B plus or minus a step.
constexpr int B = 11;

// The text of a size or an offset box of the print settings, read as a whole
// number where the pages use it: value() throws txt::ConvertError when it is
// none, so a box that holds no number stops the drawing where it is read.
struct BoxNumber {
    QString text;
    int value() const;
};

// A text of the cover with the size and the offset boxes beside it.
struct CoverLine {
    QString text;
    BoxNumber size, offset;
};

// The estimate's header on the registration screen.
struct PrintHeader {
    QString client;           // Edit29
    QString honorific;        // ComboBox1: 御中, 様 or 殿 after the client
    BoxNumber clientSize;     // ComboBox48: the client's font size
    QString project;          // Edit22: the project name
    QString projectLine2;     // Edit60: its second line
    QString era;              // Label56: the era of the date
    QString year, month, day; // Edit25, Edit26, Edit27: the estimate's date
    QString number;           // Edit28: the estimate's number
};

// The cover's texts on the print settings page, with their size and offset
// boxes (the size box to the left of the offset box), and the seal's page.
struct CoverTexts {
    BoxNumber titleOffset;    // ComboBox18: the title's offset
    CoverLine company;        // Edit2, ComboBox2, ComboBox19; also the foot of the pages
    CoverLine branch;         // Edit3, ComboBox3, ComboBox20
    CoverLine position;       // Edit4, ComboBox4, ComboBox21: the representative's title
    CoverLine representative; // Edit5, ComboBox5, ComboBox22; the NET line takes its boxes
    CoverLine address;        // Edit6, ComboBox6, ComboBox23
    CoverLine phone;          // Edit7, ComboBox7, ComboBox24
    CoverLine fax;            // Edit8, ComboBox8, ComboBox25
    QString bank;             // Edit9: the invoice's bank account
    QString accountHolder;    // Edit10: the name of that account
    CoverLine period;         // Edit11, ComboBox11, ComboBox28: the first line of the terms
    CoverLine payment;        // Edit12, ComboBox12, ComboBox29
    CoverLine validity;       // Edit13, ComboBox13, ComboBox30
    CoverLine otherTerms;     // Edit14, ComboBox14, ComboBox31
    QString otherTerms2;      // Edit15: the line below, in the boxes of Edit14
    CoverLine salesStaff;     // Edit16, ComboBox15, ComboBox32: the first staff box's title
    CoverLine estimatorStaff; // Edit17, ComboBox16, ComboBox33: the second's, on an estimate
    CoverLine greeting;       // Edit30, ComboBox17, ComboBox34
    QString amountTitle;      // Edit31: before the total
    seal::Paper sealPaper;    // Edit61, ComboBox47, Label173, Label174, Label167
};

// The ticks of the settings pages the pages follow.
struct PageOptions {
    bool pagePerItem = false;     // CheckBox6: a breakdown page ends after each item's total
    bool remarksAside = false;    // CheckBox8 (composite unit prices): the breakdown's remark in 備考
    bool companyAtFoot = false;   // CheckBox9: the company name on the foot of the table pages
    bool taxShown = false;        // CheckBox14: the cover shows the tax
    bool suppliedShown = false;   // CheckBox18: the breakdown hides no row of rate or amount 0
    bool noSpareStaffBox = false; // CheckBox19
    bool socialInsurance = false; // CheckBox20: the social-insurance amount shown ...
    bool socialNoteOnly = false;  // RadioButton4: ... as a note only
    bool noCompany = false;       // CheckBox21: no company, address or telephone block
    bool noWrap = false;          // CheckBox23: names and specifications shrink instead of wrapping
    bool sealPrinted = false;     // CheckBox24
};

// The print options form's choices (TForm5).
struct PrintChoices {
    bool cover = false;      // CheckBox1 表紙
    bool summary = false;    // CheckBox2 大項目
    bool breakdown = false;  // CheckBox3 内訳
    bool conditions = false; // CheckBox4 条件書
    bool noAmounts = false;  // CheckBox5 金抜き印刷
    bool net = false;        // CheckBox6 ＮＥＴ印刷
    // The invoice panel's date as typed, and its figures as its last
    // recalculation found them (formatted where they are printed).
    QString year, month, day; // Edit3, Edit4, Edit5: the invoice's date
    double amount = 0;        // Edit1: the amount before the tax, rounded
    double tax = 0;           // Edit6
    double total = 0;         // Edit9: the amount with the tax
    bool operator==(const PrintChoices &) const = default;
};

// What the print options form closed with: the document chosen (0 none, 1 the
// estimate, 2 the invoice) and its choices as they stood.
struct PrintRequest {
    int mode = 0;
    PrintChoices choices;
};

struct PrintInput {
    int mode = 1; // 1 estimate, 2 invoice
    PrintHeader header;
    CoverTexts cover;
    PageOptions options;
    PrintChoices choices;
    QString netAmount;              // the NET amount form's Edit1 (TForm7)
    sheet::Rows sheet; // the sheet's rows, row 0 the headers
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

// Fills the header, the cover's texts and the page options from the
// estimate's header; the rest of `in` stays.
void readHeader(PrintInput &in, const est::Header &h);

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
