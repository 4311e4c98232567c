#pragma once
// The glue between the file records and the main window: the files read
// into the document's header, whose controls show it, and are written from
// it.

#include "files/estimate_file.h"
#include "files/settings_file.h"
#include "model/document.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TForm1;

namespace files {

// Before a save writes anything: a character CP932 cannot hold is shown with
// its place; the user may save with "?" in its place (true) or cancel (false).
bool confirmEncodable(std::vector<QStringList> &rows, const std::function<QString(int row, int col)> &place);

// What the estimate writer reads of the main window.
kas::Snapshot estimateSnapshot(TForm1 &f);
// Reads and checks a whole estimate file; throws the error to show.
kas::Estimate readEstimateFile(const QString &path);
// The lines of an estimate file that passes the open's checks of the file
// and of its lines (readEstimateFile, then the figures its lines price to
// under its own settings, kas::figureBeyondBounds), for a reader that takes
// lines over from it (the stock form); throws the open's error.
QStringList readCheckedLines(const QString &path);
// The document an estimate read gives, made off-window as its load makes
// it: the header and the settings the file sets over the window's (`splitOff`:
// the open switches the split off first), the work items in the store the
// load writes them into, the lines priced as the load prices them (`priced`,
// row 0 empty, with their `numbers`, kas::figureBeyondBounds).
est::Document openedDocument(TForm1 &f, const kas::Estimate &est, std::vector<QStringList> &&priced,
                             std::vector<est::LineNumbers> &&numbers, bool splitOff);
// An estimate read as its load is to take it: the document it gives, and
// how its lines were priced.
struct OpenedEstimate {
    est::Document doc;
    kas::PricingPass pricing;
};
// The estimate read from `path` as its load is to take it, with its whole
// sheet built once (TForm1::openedSheetBeyondBounds: the builds of the open
// show it); refused (std::runtime_error, with the path) when a line or that
// sheet holds a figure beyond bounds, which leaves the open estimate as it is.
OpenedEstimate checkedDocument(TForm1 &f, const kas::Estimate &est, const QString &path, bool splitOff);
// The same check alone: nothing of it is kept.
void refuseFigures(TForm1 &f, const kas::Estimate &est, const QString &path);
// Checks the lines of a settings file (the first `count`); throws the error to show.
kxt::Settings parseSettingsLines(const QStringList &lines, int count, const QString &path);

// The load of an estimate that was read and checked, in its fixed order; it
// ends with a sheet build. BuiltAgain::Yes: the caller builds the sheet again
// at once, which replaces most of what this build would write.
enum class BuiltAgain { No, Yes };
// What the load tells when the view it shows dropped `count` lines that name
// no work item: "工事項目が無い明細が <count> 行あったので削除しました。"
QString droppedLinesMessage(int count);
// `opened`: the estimate as the check made it (checkedDocument): the load
// takes its lines, priced, and the recalculation that follows reprices only
// what the check's pricing does not leave standing.
void loadEstimate(TForm1 &f, kas::Estimate est, BuiltAgain again = BuiltAgain::No, OpenedEstimate *opened = nullptr);
// The application of a settings file that was read and checked.
void applySettings(TForm1 &f, const kxt::Settings &s);
// Collects `count` lines, checks the rates and the characters, writes them and
// derives the working fields; false when the user cancelled.
bool writeSettings(TForm1 &f, const QString &path, int count);
// "***保存しました***" for one second, then the recalculation.
void savedNotice(TForm1 &f);

} // namespace files
