#pragma once
// Saving a workbook model as an .xlsx file (libxlsxwriter) and reading one back
// (libzip + pugixml; what the program's own files hold: cells with their types,
// formulas and stored results, the formats of the model, merges, column widths,
// hidden columns, row heights, page set-up and manual page breaks).

#include "platform/workbook.h"

namespace xls {

// Writes every cell once with its final format, formulas with the result the
// model holds (run xls::recalc first). Throws txt::FileError
// "ファイル <path> に書き込めません。" when the file cannot be written.
void writeXlsx(const Workbook &wb, const QString &path);

// The format as the file keeps it and readXlsx gives it back: a cell that
// wraps or justifies its text does not also shrink it (the file cannot hold
// both), and the workbook's default font name and size read as "" and 0.
Format asWritten(const Workbook &wb, Format f);

// Reads an .xlsx file into a model. Throws txt::FileError
// "ファイル <path> を開けません。" when it cannot be read.
Workbook readXlsx(const QString &path);

} // namespace xls
