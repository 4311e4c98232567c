// The rules of the settings panel, called directly.

#include "workspace/settings.h"

#include <gtest/gtest.h>

// The result ends in exactly one separator however many the chosen text had: "/home/a/data///"
// gives "/home/a/data/". Nothing but separators, or no text, gives "/".
TEST(Settings, FolderSettingEndsInOneSeparator) {
    struct {
        const char *chosen, *setting;
    } rows[] = {
        {"/home/a/data", "/home/a/data/"},
        {"/home/a/data/", "/home/a/data/"},
        {"/home/a/data///", "/home/a/data/"},
        {"/", "/"},
        {"//", "/"},
        {"", "/"},
    };
    for (auto &r : rows) EXPECT_EQ(settings::folderSetting(QString::fromUtf8(r.chosen)), r.setting) << r.chosen;
}
