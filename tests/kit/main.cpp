// The main of every test binary: headless Qt before the application exists
// (test discovery runs the binaries without a display).
#include "platform/system.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SEKISAN_HOME", "");
    QApplication app(argc, argv);
    sys::initApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
