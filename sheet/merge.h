#pragma once
// Like-row merge of the breakdown: neighbouring rows with the same name,
// specification and remark and the same unit price become one row with the
// summed quantities and amounts (marked "*" in column 9); neighbouring like
// rows with different prices show their construction class after the
// specification, unless the classes are shown already.

#include "sheet/rows.h"

namespace sheet {

// Identity of a row: columns 7, 8 and 21 joined.
// A merged row keeps the line number of its first line in column 1 and
// names all its lines in column 22, their numbers separated by blanks
// ("3 4 7"), so that a rate given to the row reaches every line behind it.
QString likeRowKey(const Rows &rows, int row);

// Merges from firstRow (the first line row of the first work item) to the
// last row. classShown: CheckBox1 (the build appended the class already).
// Never adds rows; merged-away rows leave empty rows at the end. Throws on a
// cell that is no number or a merged quantity of 0; rows merged before stay
// merged and the failing pair is left as it was.
void mergeLikeRows(Rows &rows, int firstRow, bool classShown);

} // namespace sheet
