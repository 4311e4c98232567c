#pragma once
// A window's controls read by name, as the file tables name them: for the
// tests and the fuzz target, which compare what a window shows with what a
// file holds. Links the program (sekisan_core) only, no test framework.

#include <QString>
#include <QStringList>

namespace ui {
class Form;
}

namespace kit {

// The text of the control of that name; empty when the window has none.
QString controlText(const ui::Form &form, const QString &name);
// The tick of the check box or radio button of that name; false for any other.
bool controlChecked(const ui::Form &form, const QString &name);
// The controls of the main window that show the header fields the estimate
// file keeps, in the order of its cells (the era's typed field after the era).
QStringList estimateControls();
// The same for the lines of the settings files, in line order.
QStringList settingsControls();
// The controls that the estimate and settings file tables name and the
// window lacks.
QStringList missingControls(const ui::Form &form);

} // namespace kit
