#pragma once
// The Excel export's workbooks, built from a snapshot of the estimate: the
// estimate workbook (sheets 鏡, 総括表, 内訳書, 条件書) from the estimate sheet,
// the conditions list and the document settings, and the basis list
// 積算根拠一覧表 from the estimate lines. Pure functions that fill a workbook
// model (platform/workbook.h); the handler of the export button saves it.

#include "model/cellnumbers.h"
#include "model/header.h"
#include "platform/workbook.h"
#include "sheet/rows.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

namespace out {

// What the estimate workbook reads: the built sheet, the conditions list and
// the document's header (its fields named by the controls that show them;
// readHeader fills them).
struct EstimateBookInput {
    sheet::Rows sheet; // the estimate sheet (doc.sheet), row 0 = headers
    int irow1 = 0, irow2 = 0;
    double sougoukei = 0;
    std::vector<QStringList> conditions; // StringGrid8, row 0 = headers

    QString estimateNo;             // Edit28
    QString client;                 // Edit29
    QString honorific;              // ComboBox1
    QString era;                    // Label56
    QString year, month, day;       // Edit25, Edit26, Edit27
    QString greeting;               // Edit30
    std::array<QString, 4> company; // Edit2 .. Edit5
    QString amountCaption;          // Edit31
    QString address;                // Edit6
    QString project1, project2;     // Edit22, Edit60
    QString tel, fax;               // Edit7, Edit8
    std::array<QString, 5> texts;   // Edit11 .. Edit15
    QString staff1, staff2;         // Edit16, Edit17

    bool taxShown = false;       // CheckBox14 "・消費税を表示させる。"
    bool noSpareStaff = false;   // CheckBox19 "・担当の予備枠は表示させない"
    bool decimals = false;       // CheckBox7 "・数量を小数点まで表示して計算する"
    bool socialNote = false;     // CheckBox20 and RadioButton4: the social-insurance note
    bool pagePerItem = false;    // CheckBox6 "・項目毎に印刷ページを分ける"
    bool composite = false;      // CheckBox8 "・複合単価で計算させる"
    bool clientSupplied = false; // CheckBox18 "・労務費以外は御支給品で表示する"
    bool noWrap = false;         // CheckBox23 "・品名や規格を折り返し印刷させない"
};

// Fills the header's fields and options of `in` from the estimate's header;
// the sheet and the conditions stay.
void readHeader(EstimateBookInput &in, const est::Header &h);

// Called at each step of the progress display.
using Progress = std::function<void()>;

inline const QString kMincho = QStringLiteral("ＭＳ 明朝");

void buildCover(xls::Sheet &s, const EstimateBookInput &in, const Progress &step = {});
// Returns the grand-total row of the estimate sheet (0 when there is none).
int buildSummary(xls::Sheet &s, const EstimateBookInput &in, const Progress &step = {});
// The pages run out with the breakdown rows up to irow2: only pages that hold
// one of them are laid out, numbered in order. Returns their number.
int buildBreakdown(xls::Sheet &s, const EstimateBookInput &in, int grandTotalRow, const Progress &step = {});
void buildConditions(xls::Sheet &s, const EstimateBookInput &in, const Progress &step = {});
// The four sheets in their order, formulas computed. Throws txt::ConvertError
// when a number the workbook needs is not one.
xls::Workbook buildEstimateBook(const EstimateBookInput &in, const Progress &step = {});

// The grand-total row: the last row whose name is "総　合　計", 0 when none.
int grandTotalRow(const sheet::Rows &rows);

// What the basis list reads: StringGrid1 rows 0 .. st1count and StringGrid7.
struct BasisListInput {
    std::vector<QStringList> lines;
    std::vector<QStringList> items;
    // The numbers the document keeps for them, one for each row; without them
    // (another count of rows) the texts are read.
    std::vector<est::LineNumbers> lineNumbers;
    std::vector<est::ItemNumbers> itemNumbers;
};
// The list on sheet 積算根拠一覧表, then the empty sheets Sheet2 to Sheet4;
// progress(k) after line row k.
xls::Workbook buildBasisList(const BasisListInput &in, const std::function<void(int)> &progress = {});

// The file the user confirmed, with ".xlsx" added when it has another ending.
QString workbookPath(const QString &chosen);
// The basis list's file name: "積算根拠一覧表-yyyyMMdd-HHmmss.xlsx".
QString basisListName(const QDateTime &now);

} // namespace out
