// The program's start-up with no estimate named: the windows made as
// app/main.cpp makes them, then the process ends the first time its event
// loop is about to wait (the main window shown and painted). Prints the
// milliseconds from main() to then; bench/process/run.sh times it against
// start_window, a bare main window with one label.
#include "app/forms.h"
#include "app/program.h"
#include "bench/program.h"
#include "platform/system.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    sys::initApplication(app);
    bench::Unattended services;
    ui::setServices(&services);
    program::createWindows({});
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app, [&] {
        static bool done = false;
        if (done) return;
        done = true;
        std::printf("first idle %.2f ms after main(), main window %s\n", clock.nsecsElapsed() / 1e6,
                    Form1->visible() ? "shown" : "not shown");
        app.exit(Form1->visible() ? 0 : 1);
    });
    const int rc = app.exec();
    ui::setServices(nullptr);
    return rc;
}
