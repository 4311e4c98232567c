// The rules of the main window's layout, called directly.

#include "workspace/layout.h"

#include <gtest/gtest.h>

TEST(Layout, BoundsAndRowHeightRules) {
    EXPECT_EQ(layout::bounds({1000, 700}, {1920, 1080}), QSize(1280, 700));
    EXPECT_EQ(layout::bounds({1580, 783}, {1920, 1080}), QSize(1580, 783));
    EXPECT_EQ(layout::bounds({1580, 900}, {1024, 768}), QSize(1024, 768));
    EXPECT_EQ(layout::bounds({900, 500}, {1280, 800}), QSize(1280, 500));
    EXPECT_EQ(layout::rowHeight("24"), 24);
    EXPECT_EQ(layout::rowHeight(" 30"), 30);
    for (const char *bad : {"", " ", "abc", "24.5", "0", "-3", "２４"})
        EXPECT_FALSE(layout::rowHeight(QString::fromUtf8(bad)).has_value()) << bad;
    // 1484-pixel sheet: spare 40.5, halves to even.
    EXPECT_EQ(layout::sheetAmountWidths(1484), (std::array<int, 6>{110, 110, 126, 110, 126, 114}));
    EXPECT_EQ(layout::sheetAmountWidths(1241), (std::array<int, 6>{70, 70, 85, 70, 85, 74}));
    // 900 pixels: spare -56.8; each column keeps the width its figures need.
    EXPECT_EQ(layout::sheetAmountWidths(900, {60, 10, 80, 60, 80, 40}), (std::array<int, 6>{60, 13, 80, 60, 80, 40}));
}
