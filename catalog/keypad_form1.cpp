// The main window's side of the keypad: a number asked for the estimate.

#include "app/forms.h"
#include "model/change.h"

QString TForm1::keypadNumber(bool decimalPoint) {
    const TForm3::Entered e = Form3->enterNumber(decimalPoint);
    // A value registered for the estimate marks it unsaved.
    if (e.registered) {
        est::Change mark;
        mark.marksUnsaved = true;
        est::After after;
        after.refresh = est::Refresh::None;
        applyChange(mark, after);
    }
    return e.number;
}
