#pragma once
// The cost summary workbooks as workbook models: the cost review's sheet
// "原価集計表" (frame, category rows, formulas, the sums of the lines and the
// figures of the estimate sheet, every formula with its result), the blank
// cost summary workbook, and the client cost workbook that the installation
// ships as its template.

#include "costsummary/aggregation.h"
#include "costsummary/sheetfigures.h"
#include "model/header.h"
#include "platform/workbook.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace cost {

// The registration fields of the header.
struct Header {
    QString estimateNo;            // Edit28
    QString client;                // Edit29
    QString project1, project2;    // Edit22, Edit60
    QString era, year, month, day; // Label56, Edit25, Edit26, Edit27
    QString date() const;          // era + year + "年" + month + "月" + day + "日"
};

// Those fields of the estimate's header.
Header headerOf(const est::Header &h);

struct CostSheetIn {
    Header header;
    std::vector<CostLine> lines; // StringGrid1 rows 1..st1count
    SheetFiguresIn sheet;        // the estimate sheet (doc.sheet) and the fields it needs
};

struct CostSheetOut {
    xls::Workbook wb;
    // Category codes of lines that no rule placed; their amounts stand in row 58.
    QStringList unmatchedCodes;
};

// The cost summary workbook of an estimate. `step` is called once for every
// step of the build: 264 + 3 x the lines + irow2 times. Throws
// txt::ConvertError on a cell that is no number; nothing is kept then.
CostSheetOut costSummary(const CostSheetIn &in, const std::function<void()> &step = {});

// The blank cost summary workbook under the header of the estimate.
xls::Workbook blankCostSummary(const Header &h);

// The client cost workbook of a fresh installation: the blank form with the
// blocks, subtotals, totals and labour block the client writer fills.
xls::Workbook clientTemplate();

// The names of the sheets.
inline const QString kCostSheet = QStringLiteral("原価集計表");

} // namespace cost
