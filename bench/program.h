#pragma once
// The program without a user, for the benchmarks: services whose open dialog
// answers a given path, whose save and folder dialogs are cancelled and whose
// messages are printed to stderr and answered with their first button; and
// one in-process program for all benchmarks of a run.
#include "app/program.h"
#include "platform/form.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "platform/system.h"

#include <QApplication>
#include <QList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace bench {

// The desktop's services, with the open dialog answered by the given path and
// every other dialog answered without a user.
class Unattended : public ui::Services {
public:
    explicit Unattended(QString path = {}) : path_(std::move(path)) {}
    void setPath(const QString &p) { path_ = p; }
    ui::Services &real = ui::realServices();
    void showMessage(const QString &t) override { std::fprintf(stderr, "message: %s\n", qPrintable(t)); }
    int messageDlg(const QString &t, ui::DlgType, const QList<int> &b) override {
        std::fprintf(stderr, "dialog: %s\n", qPrintable(t));
        return b.value(0, ui::mbOK);
    }
    int messageBox(const QString &t, const QString &, ui::MsgButtons, ui::MsgIcon) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
        return ui::mbNo;
    }
    bool openFile(ui::FileDialog &d) override {
        d.fileName = path_;
        return true;
    }
    bool saveFile(ui::FileDialog &) override { return false; }
    bool selectFolder(const QString &, QString &) override { return false; }
    int showModal(ui::Form &f) override {
        std::fprintf(stderr, "modal: %s\n", qPrintable(f.className()));
        return ui::mrCancel;
    }
    ui::MenuItem *popup(ui::PopupMenu &, int, int) override { return nullptr; }
    std::unique_ptr<prn::Printer> choosePrinter() override { return nullptr; }
    void showError(const QString &t) override { std::fprintf(stderr, "error: %s\n", qPrintable(t)); }
    void clipboardClear() override {}
    void clipboardSetText(const QString &) override {}
    QString clipboardText() override { return {}; }
    void clipboardSetImage(const QImage &) override {}
    void beep() override {}
    void playSound(const QString &) override {}
    QDate today() override { return real.today(); }
    QSize screenSize() override { return real.screenSize(); }
    double osVersion() override { return real.osVersion(); }
    void wait(int) override {}

private:
    QString path_;
};


// Starts the program once (offscreen, a fresh program folder, these
// services) and returns its services; the windows live until the process ends.
inline Unattended &startProgram() {
    static Unattended *services = nullptr;
    if (!services) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "sekisan_bench";
        static char *argv[] = {name, nullptr};
        static QApplication *app = new QApplication(argc, argv);
        sys::initApplication(*app);
        static QTemporaryDir *home = new QTemporaryDir;
        sys::setProgramFolder(home->path() + "/");
        sys::fillFromShipped(home->path() + "/");
        services = new Unattended;
        ui::setServices(services);
        program::createWindows({});
        std::atexit([] {
            program::destroyWindows();
            ui::setServices(nullptr);
            delete home;
        });
    }
    return *services;
}

} // namespace bench
