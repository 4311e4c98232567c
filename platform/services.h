#pragma once
// Everything the program asks of the user or the desktop goes through one
// service object: dialogs, modal forms, errors, clipboard, sound, clock,
// screen. The real implementation talks to Qt; tests install a scripted double
// so that no test ever blocks.

#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace prn {
class Printer;
}

namespace ui {

class Form;
class PopupMenu;
class MenuItem;
class FileDialog;

enum class DlgType { Warning, Error, Information, Confirmation, Custom };
// Buttons and results. Results use the same values as the buttons.
enum DlgButton : int { mbNone = 0, mbOK = 1, mbCancel = 2, mbYes = 6, mbNo = 7 };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Warning, Error };
// Modal results of forms.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class Services {
public:
    virtual ~Services() = default;

    // A plain message with OK.
    virtual void showMessage(const QString &text) = 0;
    // Message dialog of a type with the given buttons (mbYes, mbYes|mbNo ...); returns the button.
    virtual int messageDlg(const QString &text, DlgType type, const QList<int> &buttons) = 0;
    // Message box with caption and icon; returns mbOK, mbYes, mbNo or mbCancel.
    virtual int messageBox(const QString &text, const QString &caption, MsgButtons buttons, MsgIcon icon) = 0;
    // File dialogs: fill dlg.fileName and return true, or return false when cancelled.
    virtual bool openFile(FileDialog &dlg) = 0;
    virtual bool saveFile(FileDialog &dlg) = 0;
    // Folder dialog: returns true and sets dir when a folder was chosen.
    virtual bool selectFolder(const QString &title, QString &dir) = 0;
    // Runs a form modally and returns its modal result.
    virtual int showModal(Form &form) = 0;
    // Shows a popup menu at a screen point; returns the chosen item or nullptr.
    virtual MenuItem *popup(PopupMenu &menu, int x, int y) = 0;
    // The print dialog: the printer the user chose (a printer or a PDF file),
    // or nullptr when cancelled. The caller sets the page up.
    virtual std::unique_ptr<prn::Printer> choosePrinter() = 0;
    // The standard message of an error that ended a handler.
    virtual void showError(const QString &text) = 0;

    // Clipboard.
    virtual void clipboardClear() = 0;
    virtual void clipboardSetText(const QString &text) = 0;
    virtual QString clipboardText() = 0;
    virtual void clipboardSetImage(const QImage &image) = 0;

    // Sound: the system beep; a WAV file played without waiting (missing: silent).
    virtual void beep() = 0;
    virtual void playSound(const QString &path) = 0;

    // Clock, screen and operating system.
    virtual QDate today() = 0;
    virtual QSize screenSize() = 0;
    // major.minor of the Windows version; 0 when it cannot be read.
    virtual double osVersion() = 0;
    // A timed wait (the one-second notice); processes events meanwhile.
    virtual void wait(int ms) = 0;

    // Opens a saved document (a workbook) in the desktop's program for its
    // type and leaves it to the user; false when the desktop cannot open it.
    virtual bool openDocument(const QString &path) { return false; }
};

Services &svc();
// Installs a service object (tests); nullptr restores the real one.
void setServices(Services *s);
Services &realServices();

// Runs a handler as the event loop does: an exception that escapes it is shown
// with the standard error message and ends only that handler.
void dispatch(const std::function<void()> &handler);
// The standard text for an exception.
QString errorText(const std::exception &e);

} // namespace ui
