#pragma once
// The columns of the estimate sheet (StringGrid6, 24 text cells a row) and the
// labels and marks its rows carry. Row 0 holds the headers; data rows start
// at 1. The rules that build and read the sheet are in sheet/.

#include <QString>

namespace sheet {

// ---- columns ------------------------------------------------------------------
enum Col : int {
    RowKey = 0,         // "Row": "A"+item row on a heading; input number on a line row
    Link = 1,           // "No.": line's row in StringGrid1; item row on per-item rows
    C = 2,              // "C": category code; the level on a summary item row
    O = 3,              // "O"
    D = 4,              // "D"
    E = 5,              // "E"
    Serial = 6,         // "-": serial; end markers "*1*", "*2*"
    Name = 7,           // "品  名": name or label; "xxx" on a placeholder
    Spec = 8,           // "規  格"
    MergeMark = 9,      // "*" on merged rows
    ConstClass = 10,    // "施工区分"
    Qty = 11,           // "数量": corrected quantity / item quantity / "1"
    EnteredQty = 12,    // "数量" (hidden): quantity as entered
    Unit = 13,          // "単位"
    Price = 14,         // "単価"
    CompRate = 15,      // "圧縮率"
    CompUnitPrice = 16, // "圧縮単価"
    CompAmount = 17,    // "圧縮金額"
    SubmRate = 18,      // "提出率"; on total rows the rate or factor used
    SubmUnitPrice = 19, // "提出単価"
    SubmAmount = 20,    // "提出金額"
    Remark = 21,        // "備　考"
    Work = 22,          // "作業用スペース": merge work marker
    ItemLink = 23,      // numbered item name of the row's work item
};
constexpr int ColumnCount = 24;

// ---- labels and marks ------------------------------------------------------------
inline const QString kDirectCost = QStringLiteral("直接工事費");
inline const QString kSiteExpenses = QStringLiteral("現場雑費");
inline const QString kOverhead = QStringLiteral("諸経費");
inline const QString kTax = QStringLiteral("消費税");
inline const QString kGrandTotal = QStringLiteral("総　合　計");
inline const QString kItemTotal = QStringLiteral("合　　計");
inline const QString kSubtotal = QStringLiteral("小　　計");
inline const QString kPlaceholder = QStringLiteral("xxx");
inline const QString kEndMarkHeading = QStringLiteral("*1*");      // column 6, last item's heading
inline const QString kEndMarkTotal = QStringLiteral("*2*");        // column 6, last item's total
inline const QString kMergeMark = QStringLiteral("*");             // column 9
inline const QString kWorkMark = QStringLiteral("kiv*");           // column 22
inline const QString kManualValue = QStringLiteral("※手動入力値"); // column 21
inline const QString kClientSupplied = QStringLiteral("御支給品"); // column 21
inline const QString kSectionPrefix = QStringLiteral("A");         // column 0

// Automatic cost rows.
inline const QString kPainting = QStringLiteral("塗 装 費");
inline const QString kCeiling = QStringLiteral("天井開口費");
inline const QString kConsumables = QStringLiteral("雑材消耗品費");
inline const QString kDefaultLabourName = QStringLiteral("労 務 費"); // Edit52's default
inline const QString kGroupAccessory = QStringLiteral("同上付属品");
inline const QString kMountBoard = QStringLiteral("盤取付材料");
inline const QString kMountDevice = QStringLiteral("機器取付材料");
inline const QString kMountSupport = QStringLiteral("同上支持材");
inline const QString kLumpUnit = QStringLiteral("式");
inline const QString kCodeLabour = QStringLiteral("301"); // labour and expenses
inline const QString kCodeExpense = QStringLiteral("302");

} // namespace sheet
