// The foreground services on the fake desktop.

#include <gtest/gtest.h>

#include "platform/desktop/foreground.h"
#include "platform/forms/harness.h"

namespace desktop = platform::desktop;
namespace fake = platform::desktop::fake;

namespace {

class ForegroundTest : public ::testing::Test {
protected:
    ForegroundTest() { fake::Reset(); }
    ~ForegroundTest() override { fake::Reset(); }
    platform::Harness h;  // the headless backend
};

TEST_F(ForegroundTest, ActiveWindowDeadIdsAndVanishingWindows) {
    EXPECT_EQ(desktop::GetForegroundWindow(), 0u);
    auto w = fake::AddWindow("editor", {10, 20, 110, 220});
    fake::SetForeground(w);
    EXPECT_EQ(desktop::GetForegroundWindow(), w);
    fake::SetForeground(0x5555555);  // an id the window manager kept after the window died
    EXPECT_EQ(desktop::GetForegroundWindow(), 0u);
    fake::SetForeground(w);
    fake::VanishAfterForegroundQuery(w);
    EXPECT_EQ(desktop::GetForegroundWindow(), w);
    EXPECT_EQ(desktop::GetWindowText(w, 128), "");
    EXPECT_FALSE(desktop::GetWindowFrameRect(w));
    EXPECT_EQ(desktop::GetForegroundWindow(), 0u);
}

TEST_F(ForegroundTest, TitlesAreCutAtACharacterBoundary) {
    struct Case {
        std::string title;
        std::size_t buffer;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"abc", 128, "abc"},
        {"abcdef", 4, "abc"},
        {"あいう", 7, "あい"},   // 9 bytes; 6 fit
        {"あいう", 9, "あい"},   // 8 bytes fit: the third character is not split
        {"あいう", 10, "あいう"},
        {"xあ", 3, "x"},
        {"abc", 1, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        auto w = fake::AddWindow(c.title, {0, 0, 10, 10});
        EXPECT_EQ(desktop::GetWindowText(w, c.buffer), c.expected) << c.title << " " << c.buffer;
    }
    EXPECT_EQ(desktop::GetWindowText(0x4444444, 128), "");
}

TEST_F(ForegroundTest, FrameDesktopAndTaskbar) {
    auto w = fake::AddWindow("editor", {100, 200, 500, 600});
    fake::SetFrameExtents(w, 2, 3, 20, 4);
    EXPECT_EQ(desktop::GetWindowFrameRect(w), (desktop::Rect{98, 180, 503, 604}));
    EXPECT_EQ(desktop::GetWindowRect(w), (desktop::Rect{100, 200, 500, 600}));
    EXPECT_FALSE(desktop::IsDesktopWindow(w));
    fake::SetWindowType(w, fake::WindowType::Desktop);
    EXPECT_TRUE(desktop::IsDesktopWindow(w));

    EXPECT_EQ(desktop::FindTaskbar(), 0u);
    EXPECT_FALSE(desktop::GetTaskbarRect());
    // A dock without a strut is no taskbar; a top one serves until a bottom one comes.
    auto panel = fake::AddWindow("panel", {0, 0, 50, 50});
    fake::SetWindowType(panel, fake::WindowType::Dock);
    EXPECT_EQ(desktop::FindTaskbar(), 0u);
    auto top = fake::AddTaskbar({0, 0, 1024, 24}, 't');
    EXPECT_EQ(desktop::FindTaskbar(), top);
    auto bottom = fake::AddTaskbar({0, 740, 1024, 768});
    EXPECT_EQ(desktop::FindTaskbar(), bottom);
    EXPECT_EQ(desktop::GetTaskbarRect(), (desktop::Rect{0, 740, 1024, 768}));
}

TEST_F(ForegroundTest, WithoutADockTheTaskbarIsTheStripOutsideTheWorkArea) {
    // A window manager that draws its taskbar inside its own frames: no dock window, only the
    // work area it leaves (the screen is 1024 x 768).
    struct Case {
        std::optional<desktop::Rect> work;
        std::optional<desktop::Rect> taskbar;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {desktop::Rect{0, 0, 1024, 768}, std::nullopt},
        {desktop::Rect{0, 0, 1024, 742}, desktop::Rect{0, 742, 1024, 768}},
        {desktop::Rect{0, 30, 1024, 742}, desktop::Rect{0, 742, 1024, 768}},  // the bottom one first
        {desktop::Rect{0, 30, 1024, 768}, desktop::Rect{0, 0, 1024, 30}},
        {desktop::Rect{48, 0, 1024, 768}, desktop::Rect{0, 0, 48, 768}},
        {desktop::Rect{0, 0, 980, 768}, desktop::Rect{980, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        fake::SetWorkArea(c.work);
        EXPECT_EQ(desktop::FindTaskbar(), 0u);
        EXPECT_EQ(desktop::GetTaskbarRect(), c.taskbar) << (c.work ? c.work->top : -1);
    }
    // A dock window, where there is one, is the taskbar.
    fake::SetWorkArea(desktop::Rect{0, 0, 1024, 742});
    fake::AddTaskbar({0, 0, 1024, 24}, 't');
    EXPECT_EQ(desktop::GetTaskbarRect(), (desktop::Rect{0, 0, 1024, 24}));
}

}  // namespace
