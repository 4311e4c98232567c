// The end of the program: what ran during the session is torn down in order.
#include "kit/estimate.h"
#include "kit/kit.h"

#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(ProgramExit, EndsWithStatusZeroAfterTheSaveSound) {
    // The program runs in a child process of its own, where the real sound
    // service plays the save sound; the child then ends as the program does,
    // through every static destructor.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                kit::App app;
                kit::items(*Form1, {"1.電灯"});
                kit::lines(*Form1, {{.item = "1.電灯", .name = "照明器具"}});
                app.script.onSave(kit::tempDir() + "a.kas");
                Form1->Button2Click();
                if (app.script.sounds.size() != 1 || !QFileInfo::exists(app.script.sounds[0])) std::_Exit(3);
                ui::realServices().playSound(app.script.sounds[0]);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
