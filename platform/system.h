#pragma once
// The program's place on disk and its start-up set-up.
//
// The program folder holds the files kept beside the program (reference
// values, material menu, conditions, tax rate, sound, workbook template). An
// installed program cannot write beside itself, so it is a per-user folder
// (under the XDG data home) that the first start fills from the shipped data;
// SEKISAN_HOME names another folder (tests, a portable copy). The material
// data folder is the program folder's "data/" unless the settings name one.

#include <QString>

class QApplication;

namespace sys {

// Program folder, ending with "/".
QString programFolder();
void setProgramFolder(const QString &folder);
// The shipped data folder: SEKISAN_DATA, else share/sekisan/data beside the
// executable's bin/ folder (an installed program: always this one), else, for
// a program run from its build tree, the source tree's data/.
QString shippedData();
// Copies every shipped file that the folder lacks; existing files stay.
void fillFromShipped(const QString &folder);
// The executable's full path (kept in the main window's strFileName; the
// program folder itself is the per-user folder above).
QString executablePath();
// The material data folder for a setting: only an existing absolute folder
// is used; empty, a relative name, a Windows path or anything that is no
// folder gives the program folder's "data/". Ends with "/".
QString materialFolder(const QString &setting);
// The same, for a setting being applied: a path (a setting with "/", "\" or
// ":") that cannot be used is named in a notice before the program folder's
// own is taken.
QString useMaterialFolder(const QString &setting);

// The folder last used for a kind of file ("kas", "kxt" ...), kept in the
// program's settings "sekisan.ini" in the program folder; the user's
// documents folder when none was used yet or it is gone.
QString rememberedFolder(const QString &kind);
void rememberFolder(const QString &kind, const QString &folder);

// Translations, fonts (the Windows font names mapped to the IPA fonts).
void initApplication(QApplication &app);

} // namespace sys
