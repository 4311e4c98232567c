// libFuzzer target for reading files and for the whole open of an estimate.
//
// Every input is the bytes of a file. It is read as an estimate file, a
// settings file and the reference values, and its lines as the rows of a
// material list, a button set and the material menu: a reader returns a value
// or an error. Then the input is opened in the running program as the user
// opens a file ("開く"): the file is read and checked, applied, the lines are
// recalculated and the estimate sheet is built.
//   - a file the check refuses (cells that do not read, or figures beyond 15
//     digits) shows one error and leaves the window as it was;
//   - a file the check accepts opens without an error escaping the open, with
//     every line of the file in the line grid but those without a work item
//     (an empty, blank or "無し" work-item cell), which the whole view drops;
//     a line without a number is kept and numbered like every other, and the
//     lines are numbered 1..count; saved again, it passes the check again
//     (when a line is left to save).
// Any other outcome, a crash or a sanitizer report stops the run.
// Built and run by tests/files/fuzz/run.sh (make fuzz); every build replays
// it on the cases it found, kept in found/ (replay.cpp).
#include "app/forms.h"
#include "app/program.h"
#include "model/line.h"
#include "files/estimate_file.h"
#include "files/open_save_form1.h"
#include "kit/forms/controls.h"
#include "kit/document.h"
#include "files/settings_file.h"
#include "platform/quiet_services.h"
#include "platform/system.h"
#include "platform/commatext.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

void fail(const char *what, const QString &detail = QString()) {
    std::fprintf(stderr, "open_fuzz: %s %s\n", what, detail.toLocal8Bit().constData());
    std::fflush(stderr);
    __builtin_trap();
}

// Answers every question as a user who goes on: Yes to discarding unsaved
// work, the fuzzed file in the open dialog, cancel everywhere else.
class Quiet : public ui::QuietServices {
public:
    QString openPath;
    QStringList errors, messages;

    void showMessage(const QString &t) override { messages << t; }
    int messageDlg(const QString &t, ui::DlgType, const QList<int> &b) override {
        messages << t;
        return b.contains(ui::mbYes) ? ui::mbYes : ui::mbOK;
    }
    int messageBox(const QString &t, const QString &c, ui::MsgButtons b, ui::MsgIcon i) override {
        messages << t;
        return QuietServices::messageBox(t, c, b, i);
    }
    bool openFile(ui::FileDialog &d) override {
        d.fileName = openPath;
        return !openPath.isEmpty();
    }
    void showError(const QString &t) override { errors << t; }
};

Quiet *quiet = nullptr;
QString inputPath, savedPath;

void copyTree(const QString &from, const QString &to) {
    QDir src(from);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString dst = to + "/" + src.relativeFilePath(f);
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(f, dst);
        QFile(dst).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

// What an open changes, to compare before and after a refused file.
QStringList windowState() {
    TForm1 &f = *Form1;
    QStringList s;
    for (ui::StringGrid *g : {f.StringGrid1, f.StringGrid7, f.StringGrid8})
        for (int r = 0; r < g->rowCount(); ++r) s << g->rowCells(r).join(u'\x1f');
    for (const QString &n : kit::estimateControls())
        s << n + u'=' + kit::controlText(f, n) + QChar(kit::controlChecked(f, n) ? u'+' : u'-');
    s << f.caption() << QString::number(f.tree_count) << QString::number(f.st1count) << QString::number(f.kidou)
      << QString::number(f.verj) << QString::number(f.Curitu) << f.Filename;
    return s;
}

// Every event, not only mouse events, passes the grids' header filters.
void sendPlainEventsToHeaders() {
    for (QHeaderView *h : Form1->window()->findChildren<QHeaderView *>()) {
        QEvent leave(QEvent::Leave), polish(QEvent::Polish);
        QCoreApplication::sendEvent(h->viewport(), &leave);
        QCoreApplication::sendEvent(h->viewport(), &polish);
    }
}

// What the open leaves of a line as the user entered it: its work item, codes,
// name, specifications, quantity, unit, price and rates. The open numbers the
// line (column 0), renumbers its input order (45), links it to its work item
// (40, 44), prices it (the derived columns and the rates' defaults) and takes
// the leading blanks off its unit.
QString enteredCells(const QStringList &l) {
    QStringList cells;
    for (int c = line::Item; c <= line::SupplyRate; ++c) {
        QString cell = l.value(c);
        if (c == line::Unit)
            while (cell.startsWith(u' ')) cell.remove(0, 1);
        cells << cell;
    }
    return cells.join(u'\x1f');
}

// The lines of the file the open keeps, in a fixed order: every line whose
// work-item cell holds a name, whatever its number.
QStringList keptLines(const std::vector<QStringList> &lines) {
    QStringList kept;
    for (const QStringList &l : lines) {
        const QString item = l.value(line::Item);
        if (!txt::isBlank(item) && item != QStringLiteral("無し")) kept << enteredCells(l);
    }
    kept.sort();
    return kept;
}

QStringList linesInGrid() {
    QStringList shown;
    for (int r = 1; r <= Form1->st1count; ++r) shown << enteredCells(Form1->StringGrid1->rowCells(r));
    shown.sort();
    return shown;
}

// The lines' numbers are 1..st1count, each once, whichever order is shown.
bool numberedInOrder() {
    const int n = Form1->st1count;
    std::vector<bool> seen(size_t(n) + 1, false);
    for (int r = 1; r <= n; ++r) {
        const auto no = txt::parseInt(Form1->StringGrid1->cell(line::No, r));
        if (!no || *no < 1 || *no > n || seen[size_t(*no)]) return false;
        seen[size_t(*no)] = true;
    }
    return true;
}

void checkReaders(const QStringList &lines, bool ended) {
    auto estimate = files::kas::parse(lines, ended);
    if (auto *e = std::get_if<files::kas::Estimate>(&estimate)) {
        if (e->treeCount > e->itemRows || e->itemRows > files::kas::MaxItems || int(e->items.size()) != e->itemRows)
            fail("estimate record out of bounds");
        for (const QStringList &l : e->lines)
            if (l.size() != files::kas::Cells) fail("line of the wrong width");
        (void)files::kas::currentItemRow(e->items, e->treeCount);
    }
    (void)files::kxt::parse(lines, files::kxt::SettingsLines);
    (void)files::kxt::parse(lines, files::kxt::ReferenceLines);
    for (const QString &l : lines)
        for (int n : {19, 3, 9})
            if (txt::readCommaText(l, n).size() != n) fail("comma text of the wrong width");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SEKISAN_HOME", "");
    static QApplication app(*argc, *argv);
    sys::initApplication(app);
    static QTemporaryDir dir;
    copyTree(sys::shippedData(), dir.path());
    sys::setProgramFolder(dir.path() + "/");
    inputPath = dir.path() + "/fuzzed.kas";
    savedPath = dir.path() + "/saved.kas";
    quiet = new Quiet;
    ui::setServices(quiet);
    program::createWindows({});
    sendPlainEventsToHeaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = txt::decodeText(bytes);
    const bool ended = text.isEmpty() || text.back() == u'\n' || text.back() == u'\r';
    const QStringList lines = txt::splitLines(text);
    checkReaders(lines, ended);

    {
        QFile f(inputPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write the input");
        f.write(bytes);
    }
    const auto parsed = files::kas::parse(lines, ended);
    kit::setUnsaved(*Form1, true); // the open asks first
    const QStringList before = windowState();
    // The check: the file's cells, then the figures its lines and the sheet
    // would come to (at most 15 digits), priced as the window would price them.
    QString refusal;
    if (const auto *err = std::get_if<files::ParseError>(&parsed)) refusal = err->message;
    else {
        try {
            files::refuseFigures(*Form1, std::get<files::kas::Estimate>(parsed), inputPath);
        } catch (const std::exception &e) {
            refusal = QString::fromUtf8(e.what());
        }
        if (windowState() != before) fail("the check of the figures changed the window");
    }
    quiet->errors.clear();
    quiet->messages.clear();
    quiet->openPath = inputPath;
    ui::dispatch([] { Form1->Button1->click(); });

    if (!refusal.isEmpty()) {
        if (quiet->errors.size() != 1) fail("a refused file did not show one error", refusal);
        if (windowState() != before) fail("a refused file changed the window", refusal);
        return 0;
    }
    const auto &est = std::get<files::kas::Estimate>(parsed);
    if (!quiet->errors.isEmpty()) fail("an accepted file failed to open", quiet->errors.join(u'\n'));
    const QStringList kept = keptLines(est.lines), shown = linesInGrid();
    if (shown.size() != kept.size()) fail("lines lost in the open", QString::number(kept.size() - shown.size()));
    if (shown != kept) fail("lines changed in the open");
    if (!numberedInOrder()) fail("lines numbered wrongly in the open");
    if (Form1->kidou != 0) fail("the open left the unsaved mark");

    // What a save writes (with "?" for what CP932 cannot hold) opens again.
    // Without a line left there is nothing to save: the save only beeps.
    if (Form1->st1count == 0) return 0;
    std::vector<QStringList> rows = files::kas::composeCells(files::estimateSnapshot(*Form1));
    for (QStringList &r : rows)
        for (QString &c : r) c = files::encodableText(c);
    txt::writeLines(savedPath, files::kas::joinCells(rows));
    bool savedEnded = false;
    const QStringList savedLines = txt::readLines(savedPath, &savedEnded);
    const auto again = files::kas::parse(savedLines, savedEnded);
    if (const auto *err = std::get_if<files::ParseError>(&again))
        fail("a saved estimate does not open again", err->message);
    return 0;
}
