// The tray icon and popup menus on a real X display (Xvfb, openbox and tint2 with its systray):
// the icon docks into the taskbar's notification area, a click and a double click reach the
// form's MouseMove as 513 and 515, the right button gives nothing, and a menu opens at a given
// point right-aligned. The screenshots are kept in the build tree for a look by eye.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/desktop/foreground.h"
#include "platform/desktop/tray_area.h"
#include "platform/forms/forms.h"
#include "testing/desktop_session.h"
#include "tray_forms.h"

namespace {

using namespace platform;
using namespace tray_sample;
using namespace std::chrono_literals;
using Rect = Region::Rect;

std::unique_ptr<Application> g_app;

class LiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "platform_tray_desktop_tests";
        static char* argv[] = {name, nullptr};
        g_app = std::make_unique<Application>(argc, argv, "トレイ");
    }
    void TearDown() override { g_app.reset(); }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new LiveEnvironment);

bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        DoEvents();
        if (pred()) return true;
        std::this_thread::sleep_for(5ms);
    }
    DoEvents();
    return pred();
}
void PumpFor(std::chrono::milliseconds t) { PumpUntil([] { return false; }, t); }

std::string Xdo(const std::string& args) { return testing_support::Shell("xdotool " + args); }

void SaveScreenshot(const char* name) {
    testing_support::Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/" + name));
}

TEST(TrayDesktopTest, IconDocksInTint2AndClicksReachTheForm) {
    ASSERT_TRUE(PumpUntil([] { return IsTrayAvailable(); }, 5s)) << "tint2 shows no systray";
    frmTrayMain main;
    main.Load();
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(NotifyIcon(TrayAction::Add, {&main, 1, TrayPicture(), "ポムリカチェンジャー"}));
    const auto added = std::chrono::steady_clock::now() - t0;
    std::printf("adding the tray icon: %.2f ms\n", std::chrono::duration<double, std::milli>(added).count());

    std::optional<Rect> icon;
    ASSERT_TRUE(PumpUntil([&] { return bool(icon = TrayIconRect(main, 1)); }, 5s)) << "the icon never docked";
    PumpFor(300ms);
    icon = TrayIconRect(main, 1);
    ASSERT_TRUE(icon);
    auto bar = desktop::GetTaskbarRect();
    ASSERT_TRUE(bar);
    EXPECT_GE(icon->left, bar->left);
    EXPECT_LE(icon->right, bar->right);
    EXPECT_GE(icon->top, bar->top);
    EXPECT_LE(icon->bottom, bar->bottom);
    // The notification area: the docked icons, inside the taskbar and around our icon.
    auto area = desktop::GetNotificationAreaRect();
    ASSERT_TRUE(area);
    EXPECT_LE(area->left, icon->left);
    EXPECT_GE(area->right, icon->right);
    EXPECT_LT(area->Width(), bar->Width());
    EXPECT_GE(area->top, bar->top);

    // The picture is there: the blue middle of the icon.
    QColor mid;
    PumpUntil([&] {
        mid = testing_support::Screenshot().pixelColor((icon->left + icon->right) / 2, (icon->top + icon->bottom) / 2);
        return mid.blue() > 150 && mid.red() < 80;
    }, 10s);
    SaveScreenshot("tray_icon.png");
    EXPECT_GT(mid.blue(), 150) << mid.name().toStdString();
    EXPECT_LT(mid.red(), 80) << mid.name().toStdString();

    const std::string at = std::to_string((icon->left + icon->right) / 2) + " " + std::to_string((icon->top + icon->bottom) / 2);
    Xdo("mousemove " + at + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return !main.messages.empty(); }, 10s));
    PumpFor(600ms);  // past the double-click time
    EXPECT_EQ(main.messages, (std::vector<int>{513}));

    main.messages.clear();
    Xdo("mousemove " + at + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(PumpUntil([&] { return main.messages.size() >= 2; }, 10s)) << main.messages.size();
    PumpFor(600ms);
    EXPECT_EQ(main.messages, (std::vector<int>{513, 515}));

    main.messages.clear();
    Xdo("mousemove " + at + " click 3 sleep 0.1 click 2");
    PumpFor(600ms);
    EXPECT_TRUE(main.messages.empty());

    // A new picture (an 8x8 one, scaled to the icon's size) replaces the old one in place.
    ASSERT_TRUE(NotifyIcon(TrayAction::Modify, {&main, 1, Picture(8, 8, Color{220, 30, 30}), "赤"}));
    QColor now;
    EXPECT_TRUE(PumpUntil([&] {
        now = testing_support::Screenshot().pixelColor((icon->left + icon->right) / 2, (icon->top + icon->bottom) / 2);
        return now.red() > 150 && now.blue() < 80;
    }, 10s)) << now.name().toStdString();

    ASSERT_TRUE(NotifyIcon(TrayAction::Delete, {&main, 1, {}, {}}));
    EXPECT_FALSE(TrayIconRect(main, 1));
    main.Unload();
}

TEST(TrayDesktopTest, MenuOpensAtAPointRightAlignedOwnedByAHiddenForm) {
    frmTrayMenu menu;
    menu.Load();
    menu.mnuTaskMain.SetVisible(true);
    int opened = 0;
    menu.mnuTaskOpenForm.Click = [&] { ++opened; };
    QRect seen;
    // Looks at the open menu, then chooses its first item with the keyboard.
    QTimer::singleShot(500, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            seen = popup->geometry();
            SaveScreenshot("tray_menu.png");
        }
        Xdo("key Down Return");
    });
    // As for a notification area at (600, 700)-(700, 768) on a taskbar at the bottom.
    const Rect exclude{600, 700, 1024, 768};
    PopupMenuAt(menu, menu.mnuTaskMain, {700, 768}, kPopupRightAlign | kPopupVertical, exclude);
    ASSERT_FALSE(seen.isEmpty()) << "no menu opened";
    EXPECT_EQ(seen.right() + 1, 700);
    EXPECT_EQ(seen.bottom() + 1, 700);  // above the rectangle it keeps clear of
    EXPECT_FALSE(menu.Visible());
    EXPECT_EQ(opened, 1);
    menu.Unload();
}

}  // namespace
