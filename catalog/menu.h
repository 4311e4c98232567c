#pragma once
// Material menu ("ｺｰﾄﾞ.DATA") and material button sets ("A" + code + ".ini"):
// the file records and the rules of a category press, as plain functions.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace catalog {

using Rows = std::vector<QStringList>;

// Columns of the menu grid and of the button grid.
constexpr int kMenuCols = 9;
constexpr int kButtonCols = 3;
constexpr int kButtonCount = 20;

// Name of the menu file in the program folder.
QString menuFileName();
// "A" + code + ".ini".
QString buttonSetName(const QString &code);
// Stem of the category's fallback list: the code, or code + "_1" for the ten
// categories that carry the suffix.
QString fallbackStem(const QString &code);
// The caption of the built-in first button of a category, if it has one.
std::optional<QString> builtinFirstButton(const QString &code);

// The code column of the pair a menu column belongs to (1, 3, 5 or 7);
// -1 outside the columns 0 to 7.
int menuCodeColumn(int col);

// A path to a file named relative to a folder as it may come from a Windows
// copy: "\" separates folders, and a component that does not exist as written
// is matched without regard to case. The path as written when nothing matches.
// A name that is absolute, has a drive or a ".." part, or leads out of the
// folder through a link throws txt::FileError before anything is read or written.
QString resolveFile(const QString &folder, const QString &name);

// A file of comma-text lines read into rows of n cells (missing cells "").
// Throws txt::FileError when it cannot be read.
Rows readRows(const QString &path, int n);
// The comma-text lines of rows (every cell of each row).
QStringList rowLines(const Rows &rows);

// The header line of a button set written by this program.
QStringList buttonSetHeader();
// A button set with no buttons: the header and twenty free slots (" ").
Rows emptyButtonSet();
// Reads a button set for a category: one row a line. A missing or unreadable
// file gives the empty set, so that the category never shows the buttons of
// the one before. Then the built-in first button is applied where button 1 is
// a free slot.
Rows loadButtonSet(const QString &path, const QString &code, bool *readOk = nullptr);
// Applies the built-in first button to a set (row 1 := caption, code + ".txt", "1")
// when the code has one and cell (0, 1) is " ". Returns true when applied.
bool applyBuiltinFirstButton(Rows &set, const QString &code);

} // namespace catalog
