#pragma once
// For the document's own writers in model/ only: the repricing pass, which
// writes the derived cells of the lines it prices in place (est::reprice).
// Nothing outside model/ writes the document other than through apply() and
// replace().
//
// Qt Core only.

#include "model/document.h"

namespace est {

// Line row `row` was written in place: it takes a new revision, and the same
// new pricing revision. The writer of the cells keeps their numbers
// (doc.lineNumbers) itself, as it writes them.
void lineWritten(Document &doc, int row);

// The kept numbers follow the rows of the lines and the work items: rows
// added take the numbers of their cells, rows gone lose theirs.
void followNumbers(Document &doc);

} // namespace est
