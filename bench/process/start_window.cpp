// The yardstick of the program's start-up: a Qt Widgets program with one main
// window of 1024x768 holding one label, shown, that ends the first time its
// event loop is about to wait, as start_driver does. Prints the milliseconds
// from main() to then.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>

int main(int argc, char **argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1024, 768);
    w.setCentralWidget(new QLabel(QStringLiteral("見積"), &w));
    w.show();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app, [&] {
        static bool done = false;
        if (done) return;
        done = true;
        std::printf("first idle %.2f ms after main(), main window shown\n", clock.nsecsElapsed() / 1e6);
        app.exit(0);
    });
    return app.exec();
}
