#pragma once
// The print job's snapshot of the main window, the print options form and
// the NET amount form (output/printjob_form1.cpp).

#include "output/printjob.h"

class TForm1;

namespace out {

// The sheet, the conditions list and the header of the document, the choices
// the print options form returned, and the NET amount form's amount, as they
// stand now.
PrintInput printInput(const TForm1 &f, const PrintChoices &choices);
// The same with the choices the print options form last returned (the
// form's defaults before it has returned any).
PrintInput printInput(const TForm1 &f);

} // namespace out
