/*
 * Tests the number conversions: Int floors, while CLng and CInt round half to even and saturate at
 * their type's limits. ToBoolean accepts words and numbers, ToNumber accepts a whole text or gives
 * nothing, Val reads a numeric prefix, and NumberText formats numbers as text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/time/convert.h"

using namespace platform;

// Half-way values round to the even neighbour, e.g. 2.5 to 2, 3.5 to 4 and -2.5 to -2. Values
// beyond the int32 range saturate, and NaN gives 0.
TEST(Convert, IntFloorsAndCLngRoundsHalfToEven) {
    struct Case { double x; double floor; std::int32_t rounded; };
    const Case cases[] = {
        {2.5, 2, 2}, {3.5, 3, 4}, {-2.5, -3, -2}, {-0.5, -1, 0}, {0.49999, 0, 0},
        {1e12, 1e12, INT32_MAX}, {-1e12, -1e12, INT32_MIN}, {NAN, NAN, 0},
    };
    for (const auto& c : cases) {
        // NaN never compares equal, so it is checked with isnan instead.
        if (std::isnan(c.x)) {
            EXPECT_TRUE(std::isnan(Int(c.x)));
        } else {
            EXPECT_EQ(Int(c.x), c.floor) << c.x;
        }
        EXPECT_EQ(CLng(c.x), c.rounded) << c.x;
    }
    // CInt saturates at the 16-bit limit; -6.5 rounds to the even -6.
    EXPECT_EQ(CInt(40000), INT16_MAX);
    EXPECT_EQ(CInt(-6.5), -6);
}

TEST(Convert, BooleanTable) {
    struct Case { const char* text; bool value; };
    // True and False match in any case and with blanks around them. Numeric texts are true when
    // nonzero, &H0 is zero, and any other text is false.
    const Case cases[] = {
        {"True", true}, {"TRUE", true}, {" true ", true}, {"False", false}, {"fAlSe", false},
        {"1", true}, {"-1", true}, {"0", false}, {"0.0", false}, {"2.5", true}, {"&H0", false},
        {"", false}, {"yes", false}, {"Truex", false}, {"1a", false}, {"\x82\xa0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ToBoolean(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(BoolText(true), "True");
    EXPECT_EQ(BoolText(false), "False");
}

TEST(Convert, TextToNumberNeverThrows) {
    EXPECT_EQ(ToNumber(" 42 "), 42.0);
    EXPECT_EQ(ToNumber("-3.5"), -3.5);
    EXPECT_EQ(ToNumber("+7"), 7.0);
    EXPECT_EQ(ToNumber("&H1F"), 31.0);
    EXPECT_EQ(ToNumber("1e3"), 1000.0);
    // Empty text, grouping commas, trailing letters, a doubled sign, overflow ("1e999"), a bare
    // &H, and the words nan and inf all give no value.
    for (const char* bad : {"", " ", "abc", "1,000", "12abc", "--1", "1e999", "&H", "&Hxyz", "nan", "inf"}) {
        EXPECT_FALSE(ToNumber(bad).has_value()) << bad;
    }
    // Val skips embedded blanks, so "  12 34abc" reads as 1234, and text without a numeric prefix
    // gives 0.
    EXPECT_EQ(Val("  12 34abc"), 1234.0);
    EXPECT_EQ(Val("abc"), 0.0);
    EXPECT_EQ(Val("-1.5e2x"), -150.0);
    EXPECT_EQ(Val("&HFF"), 255.0);
    EXPECT_EQ(NumberText(3), "3");
    // Negative zero is written without its sign.
    EXPECT_EQ(NumberText(-0.0), "0");
    EXPECT_EQ(NumberText(0.25), "0.25");
}
