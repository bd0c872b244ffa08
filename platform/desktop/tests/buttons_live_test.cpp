// The left button's physical state from the X server (run under scripts/with-desktop.sh):
// xdotool presses and releases the pointer's button.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/desktop/buttons.h"

namespace {

using platform::desktop::GetAsyncKeyState;
using platform::desktop::kVkLButton;
using platform::desktop::kVkRButton;

bool Eventually(bool want) {
    for (int i = 0; i < 100; ++i) {
        if ((GetAsyncKeyState(kVkLButton) < 0) == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ButtonsLiveTest, TheLeftButtonIsDownBetweenPressAndRelease) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "run under scripts/with-desktop.sh";
    EXPECT_TRUE(Eventually(false));
    ASSERT_EQ(std::system("xdotool mousemove 300 300 mousedown 1"), 0);
    EXPECT_TRUE(Eventually(true));
    EXPECT_EQ(GetAsyncKeyState(kVkRButton), 0);
    ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
    EXPECT_TRUE(Eventually(false));
}

}  // namespace
