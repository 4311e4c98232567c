#include "app/forms.h"
#include "app/program.h"
#include "platform/system.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    sys::initApplication(app);
    QStringList args = app.arguments().mid(1);
    program::createWindows(args);
    app.setQuitOnLastWindowClosed(false);
    Form1->onClosed = [&app] { app.quit(); };
    return app.exec();
}
