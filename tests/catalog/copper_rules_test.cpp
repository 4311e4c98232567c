// The copper-base factor, called directly.

#include "catalog/copper.h"
#include "platform/numbers.h"
#include "platform/rounding.h"

#include <gtest/gtest.h>

TEST(CopperFactor, ByBase) {
    struct Case {
        const char *base;
        const char *factor;
    };
    const Case cases[] = {
        {"2000", "2.4"}, {"1500", "1.9"},   {"1499", "1.799"}, {"1400", "1.7"}, {"1300", "1.6"},
        {"1200", "1.5"}, {"1199", "1.399"}, {"1100", "1.3"},   {"1000", "1.2"}, {"900", "1.1"},
        {"800", "1"},    {"700", "0.9"},    {"500", "0.7"},    {"", "0.3"},     {" ", "0.3"}, // empty counts as 100
    };
    for (const Case &c : cases)
        EXPECT_EQ(copper::factorText(copper::factor(copper::baseOf(c.base))), c.factor) << c.base;
    // The factor is the number shown: 25 x 1.3 is a tie that rounds to even.
    EXPECT_EQ(txt::roundHalfEven(25 * copper::factor(1100)), 32);
    EXPECT_FALSE(copper::usableBase("").has_value());
    EXPECT_FALSE(copper::usableBase("0").has_value());
    EXPECT_FALSE(copper::usableBase("-5").has_value());
    EXPECT_EQ(copper::usableBase("1500"), 1500.0);
    EXPECT_THROW(copper::usableBase("abc"), txt::ConvertError);
}
