#include "platform/store/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct RoundTrip {
    const char* utf8;
    std::string cp932;
};

TEST(Encoding, ConvertsBothWays) {
    const RoundTrip cases[] = {
        {"PlayMode=2", "PlayMode=2"},
        {"ヴィノレオ", "\x83\x94\x83\x42\x83\x6d\x83\x8c\x83\x49"},
        {"ｷｬﾝｾﾙ", "\xb7\xac\xdd\xbe\xd9"},  // half-width katakana are single bytes
        {"ゾ表", "\x83\x5d\x95\x5c"},              // second bytes look like ']' and '\'
        {"C:\\壁紙\\QV_05S.bmp", "C:\\\x95\xc7\x8e\x86\\QV_05S.bmp"},
        {"～", "\x81\x60"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
    }
}

TEST(Encoding, ReplacesWhatCannotBeConverted) {
    EXPECT_EQ(Utf8ToCp932("café 😀!"), "caf? ?!");
    EXPECT_EQ(Utf8ToCp932("a\xff\xc3z"), "a??z");  // malformed UTF-8, byte by byte
    EXPECT_EQ(Cp932ToUtf8("a\x81"), "a?");          // lone lead byte at the end
    EXPECT_EQ(Cp932ToUtf8("\x81 b"), "? b");        // lead byte without a second byte
    EXPECT_EQ(Cp932ToUtf8(std::string("x\0y", 3)), std::string("x\0y", 3));
}

TEST(Encoding, CutNeverSplitsADoubleByteCharacter) {
    const std::string sjis = "a\x83\x5d\x83\x41" "b";  // "aゾアb"
    struct Case {
        std::size_t max;
        std::size_t expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 6}, {100, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(Cp932Cut(sjis, c.max).size(), c.expected);
    }
    // Half-width katakana (0xA1-0xDF) are whole characters of one byte.
    EXPECT_EQ(Cp932Cut("\xb7\xac\xdd", 2).size(), 2u);
}

}  // namespace
}  // namespace platform
