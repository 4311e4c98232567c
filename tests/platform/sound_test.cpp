// The real sound service, in a child process of its own: it skips a file that
// is not there, plays the shipped sound as often as asked, and the process
// still ends with status 0 through every static destructor (the service with
// its sound context is one of them).
#include "platform/services.h"

#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(Sound, PlaysTheShippedSoundAgainAndEndsWithStatusZero) {
    const QString sound = QStringLiteral(SEKISAN_SOURCE_DATA "/SW06.wav");
    ASSERT_TRUE(QFileInfo::exists(sound));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ui::Services &real = ui::realServices();
            real.playSound(QStringLiteral(SEKISAN_SOURCE_DATA "/no-such-sound.wav"));
            real.playSound(sound);
            real.playSound(sound);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
