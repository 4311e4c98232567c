#pragma once
// The sheet build handed to a session (est::Session::setSheetBuild): the
// build of the sheet from the document's lines, work items, header and
// settings (sheet::build), and what it makes as the session applies it in
// one change: the rows with their ends and totals, the work items' cells the
// build fills in, the grand-total step put back, what the user is told.
// The later passes of the sheet (merge, roll-up, the final pass ...) are not
// run here.
//
// Qt Core only.

#include "model/session.h"

#include <QStringList>

namespace sheet {

// The build, the sheet's row 0 being `titles`.
est::SheetBuild sessionBuild(QStringList titles);

} // namespace sheet
