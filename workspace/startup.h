#pragma once
// Rules of the main window's start-up: the Japanese era date and the window
// size. Plain functions; TForm1::FormCreate and the tests call them.

#include <QDate>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace startup {

// The year of the era: the calendar year minus 2018, whatever the era name;
// year 1 is written "元" (2019 gives "元", 2025 gives "7").
QString eraYear(const QDate &d);
// The date as the toolbar shows it: era name, era year, "年", month, "月",
// day, "日", month and day without leading zeros ("令和7年7月7日").
QString eraDate(const QString &era, const QDate &d);

// The width the main window is designed for.
inline constexpr int kDesignWidth = 1580;
// The window's width without the setting "起動時に画面幅で表示" (CheckBox2):
// the designed width, or the screen's on a screen narrower than that, so
// that nothing of the window lies beyond the screen.
int designWidth(const QSize &screen);
// The window's size at start-up, before the layout's own bounds: the
// designed width (see designWidth), or the screen's width when fullWidth
// (the setting CheckBox2) is set; screen height / 1.38 high, plus 25 from
// Windows 6.2 on, rounded half to even.
QSize startSize(const QSize &screen, bool fullWidth, double osVersion);

// Where the installation is set up for the client cost-sheet mode: the line
// "ClientCostSheet=1" in the file "sekisan.ini" of the program folder. Off
// when the file or the line is missing.
bool clientCostSheetMode(const QString &programFolder);

// The texts of the credit label on the toolbar.
QString creditLong();
QString creditShort();

// ---- designed columns of the grids ------------------------------------------------
// One width a column; 0 hides it.

// The two line grids (StringGrid1, StringGrid5), line::ColumnCount columns: the
// whole view shows the row number and the base rates of a copper line, the
// per-item view hides them.
QList<int> lineGridWidths(bool wholeView);
// The material menu grid (StringGrid2) of the given width: four name columns
// of 180 and four button columns of 46, each with an equal share of what the
// grid has beyond 920, rounded half to even; the ninth column hidden.
QList<int> menuGridWidths(int gridWidth);
// The material list grid (StringGrid3) of the given width: the 18 shown
// columns with an equal share of what the grid has beyond 1410, rounded half
// to even, each at least its `least` (missing: 0); the spare column hidden.
QList<int> materialListWidths(int gridWidth, const QList<int> &least = {});
// The estimate sheet grid (StringGrid6), sheet::ColumnCount columns: widths
// (-1 is the grid's default width) and the texts of row 0.
QList<int> sheetGridWidths();
QStringList sheetGridHeaders();
// The work-item grid (StringGrid7): the level and numbered-name columns, the
// name as typed and the previous name are shown.
QList<int> workItemGridWidths();

} // namespace startup
