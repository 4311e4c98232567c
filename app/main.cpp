#include "app/forms.h"
#include "app/program.h"
#include "platform/system.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    sys::initApplication(app);
    // The desktop shows the windows with the program's menu entry and icon:
    // the program names its desktop file, and its windows carry the icon's
    // sizes built into it (packaging/package.cmake).
    QGuiApplication::setDesktopFileName(QStringLiteral(SEKISAN_APP_ID));
    QIcon icon;
    for (QDirIterator it(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        icon.addFile(it.next());
    app.setWindowIcon(icon);
    QStringList args = app.arguments().mid(1);
    program::createWindows(args);
    app.setQuitOnLastWindowClosed(false);
    Form1->onClosed = [&app] { app.quit(); };
    return app.exec();
}
