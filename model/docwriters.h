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
// new pricing revision.
void lineWritten(Document &doc, int row);

} // namespace est
