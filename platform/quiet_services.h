#pragma once
// A services object for runs without a user (benchmarks, fuzzing): no dialog
// is shown, every question gets its first safe answer (OK, or No where there
// is a No), file and folder dialogs and modal forms are cancelled, and the
// desktop (clipboard, sound, waits) is left alone. Override what a run needs.

#include "platform/printer.h"
#include "platform/services.h"

namespace ui {

class QuietServices : public Services {
public:
    std::unique_ptr<prn::Printer> choosePrinter() override { return nullptr; } // no printer: printing is refused
    void showMessage(const QString &) override {}
    int messageDlg(const QString &, DlgType, const QList<int> &b) override { return b.contains(mbNo) ? mbNo : mbOK; }
    int messageBox(const QString &, const QString &, MsgButtons b, MsgIcon) override {
        return b == MsgButtons::OK ? mbOK : b == MsgButtons::OKCancel ? mbCancel : mbNo;
    }
    bool openFile(FileDialog &) override { return false; }
    bool saveFile(FileDialog &) override { return false; }
    bool selectFolder(const QString &, QString &) override { return false; }
    int showModal(Form &) override { return mrCancel; }
    MenuItem *popup(PopupMenu &, int, int) override { return nullptr; }
    void showError(const QString &) override {}
    void clipboardClear() override {}
    void clipboardSetText(const QString &) override {}
    QString clipboardText() override { return {}; }
    void clipboardSetImage(const QImage &) override {}
    void beep() override {}
    void playSound(const QString &) override {}
    QDate today() override { return QDate(2025, 7, 7); }
    QSize screenSize() override { return QSize(1920, 1080); }
    double osVersion() override { return 0; }
    void wait(int) override {}
};

} // namespace ui
