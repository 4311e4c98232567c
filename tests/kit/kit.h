#pragma once
// The test kit: starts the program in-process for one test.
//
//   kit::App app;                         // shipped data, 2025-07-07, 1920x1080
//   kit::App app({.today = QDate(2019, 1, 1), .screen = {1280, 1024}});
//   app.script.answer("終了前に保存しますか？", ui::mbNo);   // the next dialog with that text
//   app.script.onModal("TForm2", [](ui::Form &f) { ...; return ui::mrOk; });
//   app.script.onSave("/tmp/x.kas");                          // the next save dialog
//
// Every dialog, modal form, file dialog, popup and error must be expected by
// the test; one it did not expect fails the test and is answered with Cancel
// (or nothing), so no test ever blocks. Every text shown, beep, sound,
// clipboard text and every document given to the desktop to open is
// recorded in app.script.
//
// What tests build on it: kit/estimate.h (work items and lines in the
// grids), kit/sheet.h (blank sheets, sheet rows, a count of sheet builds),
// kit/forms/controls.h (a window's controls read by the names the file
// tables use; the fuzz target links it too) and below kit::shippedCopy (a
// program folder to change before a start).
// The kit's model half, kit/model/, needs no window and links the rules
// only: kit/model/lines.h and kit/model/builders.h (lines, work items and
// documents by named columns) and kit/model/estimate_gen.h (a generated estimate file of any
// size); the rules tests and the benchmarks build on it alone.

#include "app/forms.h"
#include "platform/services.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace kit {

class Script : public ui::Services {
public:
    // --- what the test expects, in order of arrival
    // The next message, dialog or message box whose text contains `fragment`
    // is answered with `button` (ui::mbYes, ui::mbNo, ui::mbCancel, ui::mbOK).
    void answer(const QString &fragment, int button = ui::mbOK);
    // The next modal showing of the window class runs `action`, which plays the
    // user; its return value is the modal result.
    void onModal(const QString &className, std::function<int(ui::Form &)> action);
    // The next open / save dialog returns this path; an empty path cancels.
    void onOpen(const QString &path);
    void onSave(const QString &path);
    void onFolder(const QString &path);
    // The next popup menu returns the item of that name ("" = none chosen).
    void onPopup(const QString &itemName);
    // The next print dialog chooses a PDF file at that resolution; an empty
    // path cancels the dialog.
    void onPrint(const QString &pdfPath, int dpi = 1200);
    // The next error message containing `fragment`.
    void expectError(const QString &fragment);
    // Fails the test for every expectation not met; called by ~App.
    void verifyDone();

    // --- what happened
    QStringList shown;          // every text of a message, dialog, box or error
    QStringList errors;         // errors only
    QStringList dialogCaptions; // caption of each message box
    int beeps = 0;
    QStringList sounds;
    QString clipboard;
    QImage clipboardImage;
    QStringList modalsShown;   // class names
    QStringList dialogFolders; // the folder each open / save dialog opened in
    int waits = 0;
    int printDialogs = 0;
    QStringList documentsOpened; // paths given to the desktop to open
    bool desktopOpens = true;    // what openDocument answers

    // --- injected environment
    QDate date{2025, 7, 7};
    QSize screen{1920, 1080};
    double os = 0;

    // ui::Services
    void showMessage(const QString &text) override;
    int messageDlg(const QString &text, ui::DlgType type, const QList<int> &buttons) override;
    int messageBox(const QString &text, const QString &caption, ui::MsgButtons b, ui::MsgIcon icon) override;
    bool openFile(ui::FileDialog &dlg) override;
    bool saveFile(ui::FileDialog &dlg) override;
    bool selectFolder(const QString &title, QString &dir) override;
    int showModal(ui::Form &form) override;
    ui::MenuItem *popup(ui::PopupMenu &menu, int x, int y) override;
    std::unique_ptr<prn::Printer> choosePrinter() override;
    void showError(const QString &text) override;
    void clipboardClear() override {
        clipboard.clear();
        clipboardImage = QImage();
    }
    void clipboardSetText(const QString &t) override { clipboard = t; }
    QString clipboardText() override { return clipboard; }
    void clipboardSetImage(const QImage &img) override { clipboardImage = img; }
    void beep() override { ++beeps; }
    void playSound(const QString &path) override { sounds << path; }
    QDate today() override { return date; }
    QSize screenSize() override { return screen; }
    double osVersion() override { return os; }
    void wait(int) override { ++waits; }
    bool openDocument(const QString &path) override {
        documentsOpened << path;
        return desktopOpens;
    }

private:
    int takeAnswer(const QString &text, int fallback);
    struct Answer {
        QString fragment;
        int button;
    };
    struct Modal {
        QString cls;
        std::function<int(ui::Form &)> action;
    };
    std::deque<Answer> answers_;
    std::deque<Modal> modals_;
    std::deque<QString> opens_, saves_, folders_, popups_, errorsExpected_;
    std::deque<std::pair<QString, int>> prints_;
};

struct Options {
    QDate today{2025, 7, 7};
    QSize screen{1920, 1080};
    double os = 0;    // Windows version; 0 = not readable
    QStringList args; // the command line
    QString folder;   // a fixture folder copied as the program folder ("" = shipped data)
    // Runs before the windows are created (e.g. to expect start-up dialogs).
    std::function<void(Script &)> before;
};

class App {
public:
    App() : App(Options{}) {}
    explicit App(const Options &o);
    ~App();
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    Script script;
    // The program folder of this test (a fresh copy), ending with "/".
    QString folder() const { return folder_; }
    QString path(const QString &name) const { return folder_ + name; }
    // Runs queued work of the event loop (popup commands, timers).
    void processEvents();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
};

// Runs `body` in a child process (a fork of the test) whose files may not grow
// past `limit` bytes, with SIGXFSZ ignored: a write meets the error of a full
// disk. Returns the child's exit code, which is body's result (128 + signal
// when the child was killed).
// With AtLimit::Killed the signal ends the child instead, in the middle of
// the write, as a kill or a power cut during a save would (no core dump).
enum class AtLimit { WriteFails, Killed };
int inChildWithFileLimit(long limit, const std::function<int()> &body, AtLimit at = AtLimit::WriteFails);

// A fresh temporary folder for files a test writes.
QString tempDir();
// The bytes of a file ("" when it cannot be read).
QByteArray fileBytes(const QString &path);
// Writes `bytes` as the whole file; a file that cannot be written fails the test.
void writeFileBytes(const QString &path, const QByteArray &bytes);
// Copies every file below `from` to the same place below `to` (folders made
// as needed), each readable and writable by its owner.
void copyTree(const QString &from, const QString &to);
// A fresh copy of the shipped program folder, ending with "/", for a test to
// change before a start: kit::App app({.folder = dir}).
QString shippedCopy();
// The folder of the test fixtures (tests/fixtures/).
QString fixtures();

} // namespace kit
