// The tray icon, popup menus at a screen point and the notification area on the fake desktop.

#include <gtest/gtest.h>

#include "platform/desktop/foreground.h"
#include "platform/desktop/tray_area.h"
#include "platform/forms/harness.h"
#include "tray_forms.h"

namespace {

using namespace platform;
using namespace tray_sample;
namespace desktop = platform::desktop;
using Rect = Region::Rect;

class TrayTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps icons, recorded calls, taskbars and areas from one test out of
    // the next.
    TrayTest() { desktop::fake::Reset(); }
    ~TrayTest() override { desktop::fake::Reset(); }

    // Every call names the same form and id 1, so Modify and Delete reach the icon an earlier Add
    // made; only the tooltip differs.
    TrayIconData Icon(std::string tip = "ポムリカチェンジャー") { return {&main, 1, TrayPicture(), std::move(tip)}; }

    Harness h;
    frmTrayMain main;
    frmTrayMenu menu;
};

TEST_F(TrayTest, AddChangeDeleteAreRecordedAndRefusedWhereTheyMakeNoSense) {
    // The flags start opposite to what is expected, so a Do that never ran fails the checks below.
    bool added = false, twice = true, changed = false, deleted = false, again = true, unloaded = true;
    h.Do([&] {
        main.Load();
        added = NotifyIcon(TrayAction::Add, Icon());
        twice = NotifyIcon(TrayAction::Add, Icon());
        changed = NotifyIcon(TrayAction::Modify, Icon("別の説明"));
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    // The second Add was refused, so one icon remains, and Modify replaced its tooltip in place.
    ASSERT_EQ(fake::TrayIcons().size(), 1u);
    EXPECT_EQ(fake::TrayIcons()[0].tooltip, "別の説明");
    h.Do([&] {
        deleted = NotifyIcon(TrayAction::Delete, Icon());
        again = NotifyIcon(TrayAction::Delete, Icon());
        unloaded = NotifyIcon(TrayAction::Add, {&menu, 1, TrayPicture(), "x"});  // menu form not loaded
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(added);
    EXPECT_FALSE(twice);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(again);
    EXPECT_FALSE(unloaded);
    EXPECT_TRUE(fake::TrayIcons().empty());
    const auto& calls = fake::TrayCalls();
    // Refused calls are recorded too: Add, Add again, Modify, Delete, Delete again and the Add on
    // the unloaded form make six.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].action, TrayAction::Add);
    // The form is recorded by its caption.
    EXPECT_EQ(calls[0].form, "トレイ");
    EXPECT_EQ(calls[0].id, 1);
    EXPECT_EQ(calls[0].iconWidth, 16);
    EXPECT_EQ(calls[0].iconHeight, 16);
    EXPECT_EQ(calls[0].tooltip, "ポムリカチェンジャー");
    EXPECT_EQ(calls[2].action, TrayAction::Modify);
    EXPECT_EQ(calls[3].action, TrayAction::Delete);
    // The Add on the form that was never loaded.
    EXPECT_FALSE(calls[5].result);
}

TEST_F(TrayTest, IconMessagesReachTheHiddenFormsMouseMoveAsX) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> input;
        std::vector<int> expected;
    };
    // Only the left button reaches the form; a double click gives the press (513) and then the
    // double click (515).
    const Case cases[] = {
        {"left press", [&](Harness& hh) { hh.TrayPress(main); }, {513}},
        {"double click", [&](Harness& hh) { hh.TrayDblClick(main); }, {513, 515}},
        {"right press", [&](Harness& hh) { hh.TrayPress(main, 1, kRightButton); }, {}},
        {"middle press", [&](Harness& hh) { hh.TrayPress(main, 1, kMiddleButton); }, {}},
        {"another id", [&](Harness& hh) { hh.TrayPress(main, 2); }, {}},
    };
    h.Do([&] {
        main.Load();
        NotifyIcon(TrayAction::Add, Icon());
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    for (const Case& c : cases) {
        main.messages.clear();
        c.input(h);
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << c.name << ": " << h.Problem();
        EXPECT_EQ(main.messages, c.expected) << c.name;
        // The messages arrive without the form being shown.
        EXPECT_FALSE(main.Visible());
    }
    // Only the press on id 2 is dropped, as no icon has that id; right and middle presses reach an
    // icon but make no message.
    EXPECT_EQ(h.Dropped().size(), 1u);  // the press on an icon that is not there
    // Deleted: no more messages.
    main.messages.clear();
    // After Delete the double click finds no icon and the form hears nothing.
    h.Do([&] { NotifyIcon(TrayAction::Delete, Icon()); }).TrayDblClick(main);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_TRUE(main.messages.empty());
}

// The program's way: 513 opens the menu beside the notification area; a double click's 515
// arrives while that menu is open, opens the window and removes the icon.
TEST_F(TrayTest, TrayMenuOpensAtTheNotificationAreaAndTheDoubleClickFollowsInOrder) {
    // A 1024 x 768 screen with a 30-pixel taskbar at the bottom and its notification area at the
    // right end.
    h.SetScreenSize(1024, 768);
    desktop::fake::AddTaskbar({0, 738, 1024, 768}, 'b');
    desktop::fake::SetNotificationArea(Rect{900, 738, 1024, 768});
    main.onMessage = [&](int x) {
        if (x == kTrayLeftDown) {
            menu.mnuTaskMain.SetVisible(true);
            Rect n = desktop::GetNotificationAreaRect().value_or(Rect{});
            // With the area {900, 738, 1024, 768} the anchor is its bottom-right corner (1024,
            // 768), and the rectangle kept clear runs from the area's top-left to the screen
            // corner.
            PopupMenuAt(menu, menu.mnuTaskMain, {n.right, n.bottom}, kPopupVertical | kPopupRightAlign,
                        Rect{n.left, n.top, 1024, 768});
        } else if (x == kTrayLeftDblClk) {
            NotifyIcon(TrayAction::Delete, Icon());
            main.Show();
        }
    };
    menu.mnuTaskOpenForm.Click = [&] { main.messages.push_back(-1); };
    std::optional<Rect> iconRect;
    h.Do([&] {
        menu.Load();
        main.Load();
        NotifyIcon(TrayAction::Add, Icon());
        iconRect = TrayIconRect(main, 1);
    })
        .TrayDblClick(main)
        .DismissMenu();
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(main.messages, (std::vector<int>{513, 515}));
    EXPECT_TRUE(main.Visible());
    EXPECT_FALSE(menu.Visible());
    EXPECT_TRUE(fake::TrayIcons().empty());
    ASSERT_TRUE(iconRect);
    // A 16 x 16 icon at the area's left, centred in the 30-pixel strip: 738 + (30 - 16) / 2 = 745,
    // and 745 + 16 = 761.
    EXPECT_EQ(*iconRect, (Rect{900, 745, 916, 761}));
    // One popup only: the 515 arrives while the menu opened by 513 is still open, and DismissMenu
    // then closes it without a choice.
    ASSERT_EQ(h.Popups().size(), 1u);
    const auto& p = h.Popups()[0];
    EXPECT_EQ(p.owner, "トレイメニュー");
    EXPECT_EQ(p.menu, "mnuTaskMain");
    EXPECT_EQ(p.items, (std::vector<std::string>{"開く", "-", "終了"}));
    ASSERT_TRUE(p.anchor);
    EXPECT_EQ(p.anchor->x, 1024);
    EXPECT_EQ(p.anchor->y, 768);
    // 0x8 for right alignment and 0x40 for vertical, as the placement cases below use them.
    EXPECT_EQ(p.flags, 0x48);
    EXPECT_EQ(p.exclude, (Rect{900, 738, 1024, 768}));
    EXPECT_FALSE(p.chosen);

    // A single press and a choice: the item's Click runs before the popup returns.
    main.messages.clear();
    // The icon was deleted by the double click above, so it is added again before the press.
    h.Do([&] { NotifyIcon(TrayAction::Add, Icon()); }).TrayPress(main).ChooseMenu(menu.mnuTaskOpenForm);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    // The chosen item's Click runs inside the popup call, so -1 comes right after the 513 that
    // opened the menu.
    EXPECT_EQ(main.messages, (std::vector<int>{513, -1}));
    EXPECT_EQ(h.Popups().back().chosen, "開く");
}

TEST_F(TrayTest, PopupPlacementByAlignmentAndExclusion) {
    const Rect screen{0, 0, 1024, 768};
    struct Case {
        const char* name;
        Region::Point anchor;
        int flags;
        std::optional<Rect> exclude;
        // For example the bottom case: right aligned, 1024 - 120 = 904; kept vertically clear of
        // the rectangle, it sits above it, 738 - 80 = 658.
        Rect expected;  // a 120 x 80 menu
    };
    // Sideways example: the anchor (100, 100) lies inside {90, 90, 200, 200}, so the menu starts
    // at the rectangle's right, 200 to 320; at the right edge, where 1024 + 120 would overflow, it
    // goes to the left, 900 - 120 = 780.
    const Case cases[] = {
        // The tray menu for a taskbar at each edge (notification area N, exclusion beside it).
        {"bottom", {1024, 768}, 0x48, Rect{900, 738, 1024, 768}, {904, 658, 1024, 738}},
        {"top", {1024, 0}, 0x48, Rect{900, 0, 1024, 30}, {904, 30, 1024, 110}},
        {"right", {1024, 768}, 0x48, Rect{994, 600, 1024, 768}, {904, 520, 1024, 600}},
        {"left", {0, 768}, 0x40, Rect{0, 600, 30, 768}, {0, 520, 120, 600}},
        {"no taskbar found", {0, 0}, 0x40, Rect{0, 0, 0, 0}, {0, 0, 120, 80}},
        // Alignment alone, and flips at the screen's edges.
        {"left aligned", {10, 10}, 0, std::nullopt, {10, 10, 130, 90}},
        {"right aligned", {500, 10}, 0x8, std::nullopt, {380, 10, 500, 90}},
        {"left aligned at the right edge", {1000, 10}, 0, std::nullopt, {880, 10, 1000, 90}},
        {"right aligned at the left edge", {50, 10}, 0x8, std::nullopt, {50, 10, 170, 90}},
        {"at the bottom edge", {10, 740}, 0, std::nullopt, {10, 660, 130, 740}},
        // Without the vertical flag the menu moves sideways out of the rectangle.
        {"horizontal exclusion", {100, 100}, 0, Rect{90, 90, 200, 200}, {200, 100, 320, 180}},
        {"horizontal exclusion at the right edge", {950, 100}, 0, Rect{900, 90, 1024, 200}, {780, 100, 900, 180}},
    };
    // The screen is passed in, so placement is checked apart from the harness's screen size.
    for (const Case& c : cases)
        EXPECT_EQ(PlacePopup(c.anchor, c.flags, c.exclude, 120, 80, screen), c.expected) << c.name;
}

TEST_F(TrayTest, NotificationAreaFromTheTrayElseTheTaskbar) {
    EXPECT_FALSE(desktop::GetNotificationAreaRect());
    // The tray counts as available even before any taskbar or area exists.
    EXPECT_TRUE(IsTrayAvailable());
    desktop::fake::AddTaskbar({0, 738, 1024, 768}, 'b');
    // With a taskbar but no notification area, the whole taskbar serves.
    EXPECT_EQ(desktop::GetNotificationAreaRect(), (Rect{0, 738, 1024, 768}));
    desktop::fake::SetNotificationArea(Rect{950, 740, 1020, 766});
    EXPECT_EQ(desktop::GetNotificationAreaRect(), (Rect{950, 740, 1020, 766}));
    // Icons laid out in the area; none without a tray.
    h.Do([&] {
        main.Load();
        menu.Load();
        NotifyIcon(TrayAction::Add, Icon());
        NotifyIcon(TrayAction::Add, {&menu, 7, TrayPicture(), "b"});
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    // Icons are laid out from the area's left in the order they were added, 16 pixels apart,
    // centred in its 26-pixel height: 740 + 5 = 745.
    EXPECT_EQ(TrayIconRect(main, 1), (Rect{950, 745, 966, 761}));
    EXPECT_EQ(TrayIconRect(menu, 7), (Rect{966, 745, 982, 761}));
    // Ids belong to their form: the menu form has id 7, not 1.
    EXPECT_FALSE(TrayIconRect(menu, 1));
    fake::SetTrayAvailable(false);
    EXPECT_FALSE(IsTrayAvailable());
    // Without a tray no icon has a rectangle, although the icons are still recorded.
    EXPECT_FALSE(TrayIconRect(main, 1));
    // The icon goes with its form.
    h.Do([&] { menu.Unload(); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    // Unloading the menu form removed its icon, and only main's remains.
    EXPECT_EQ(fake::TrayIcons().size(), 1u);
}

}  // namespace
