#pragma once
// The sheet build handed to a session (est::Session::setSheetBuild): the
// whole sheet of the document (sheet::build, every pass), and what it makes
// as the session applies it in one change: the rows with their ends, pages
// and totals, the work items' cells the build fills in, the header fields it
// leaves (the grand-total step put back, the invoice amount, the
// social-insurance switches), what the user is told.
//
// Qt Core only.

#include "model/session.h"

#include <QStringList>

namespace sheet {

// The build, the sheet's row 0 being `titles`.
est::SheetBuild sessionBuild(QStringList titles);

} // namespace sheet
