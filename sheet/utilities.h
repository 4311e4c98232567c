#pragma once
// Small tools over the finished estimate sheet (StringGrid6), which they
// never change: the labour totals, the sum of a selected column range and the
// texts they show. Plain functions over the grid's row store; the handlers in
// utilities_form1.cpp call them.

#include "model/sheetrow.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace sheetutil {

using Rows = std::vector<QStringList>;

// Sheet columns read here.
constexpr int kNameCol = 7, kQtyCol = 11, kPriceCol = 14, kCompAmountCol = 17, kSubmAmountCol = 20;

// True when a sheet row's name (column 7) is a labour row: one of the usual
// labour names or the labour name of the settings.
bool isLabourRow(const QString &name, const QString &labourName);

struct LabourTotals {
    double net = 0;       // column 17 (圧縮金額)
    double submitted = 0; // column 20 (提出金額)
};
// Sums of the labour rows among rows 1..last. Empty or blank cells add
// nothing; a counted cell that is no number throws txt::ConvertError.
LabourTotals labourTotals(const sheet::Rows &rows, const QString &labourName);
// The message of the totals: name + "：NET \" + net + "  提出 \" + submitted + " です。",
// both rounded and grouped in thousands.
QString labourMessage(const QString &labourName, const LabourTotals &t);

// The columns a selection may be summed in: 11, 14, 17, 20.
bool isSummableColumn(int col);
// Sum of the non-empty cells of column col in the rows from the smaller to
// the larger of r1 and r2; a cell that is no number (one blank included)
// throws txt::ConvertError.
double selectionSum(const sheet::Rows &rows, int col, int r1, int r2);
// "足し算結果は " + the sum as "#,###.##" ("0" when that is empty) + " になります".
QString selectionSumMessage(double sum);

} // namespace sheetutil
