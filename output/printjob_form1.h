#pragma once
// The print job's snapshot of the main window, the print options form and
// the NET amount form (output/printjob_form1.cpp).

#include "output/printjob.h"

class TForm1;

namespace out {

// The sheet, the conditions list, the fields and the settings the pages
// read, as they stand now: the one place where the print reads controls.
PrintInput printInput(const TForm1 &f);

} // namespace out
