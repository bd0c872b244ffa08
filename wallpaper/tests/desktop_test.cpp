// The wallpaper changer as a user meets it: the real program on a real X display (Xvfb with
// openbox, and tint2 as taskbar and notification area), driven with xdotool and looked at
// through screenshots of the root window.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"
#include "testing/wait_until.h"

#include <QImage>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testing_support::Screenshot;
using testing_support::Shell;
using testing_support::WindowGeometry;

struct Window {
    std::string id;
    WindowGeometry g;
};

// The program's visible windows (the tray icon, the menu, the main window).
std::vector<Window> ProgramWindows() {
    std::vector<Window> out;
    std::istringstream ids(Shell("xdotool search --onlyvisible --class '^murivex$' 2>/dev/null"));
    std::string id;
    while (std::getline(ids, id))
        if (!id.empty()) out.push_back({id, testing_support::GetWindowGeometry(id)});
    return out;
}

template <class Pred>
std::optional<Window> WaitForWindow(Pred pred, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        for (const Window& w : ProgramWindows())
            if (pred(w.g)) return w;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

// True once no window of the program matches (or none did), within the limit.
template <class Pred>
bool WaitGone(Pred pred, std::chrono::milliseconds limit = 10000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        bool any = false;
        for (const Window& w : ProgramWindows()) any = any || pred(w.g);
        if (!any) return true;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The window once the window manager has placed it (its geometry stays the same for a while).
Window Settled(Window w) {
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(100ms);
        const WindowGeometry g = testing_support::GetWindowGeometry(w.id);
        if (g.x == w.g.x && g.y == w.g.y && g.height == w.g.height) break;
        w.g = g;
    }
    return w;
}

bool IsTrayIcon(const WindowGeometry& g) { return g.width <= 32 && g.height <= 32 && g.y > 600; }
bool IsMainWindow(const WindowGeometry& g) { return g.width == 638; }

void ClickAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 sleep 0.1 mouseup 1");
}

// Pixels of a screenshot's rectangle that differ from a colour by more than a little.
int Differing(const QImage& shot, int x0, int y0, int w, int h, QRgb colour) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const QRgb p = shot.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) + std::abs(qBlue(p) - qBlue(colour)) > 24;
        }
    return n;
}

const QRgb kOrange = qRgb(230, 150, 60);
const QRgb kGreen = qRgb(60, 170, 90);

class ChangerDesktopTest : public ::testing::Test {
protected:
    ChangerDesktopTest() {
        suite = fs::temp_directory_path() / ("murivex-desktop-" + std::to_string(getpid()));
        fs::remove_all(suite);
        folder = suite / "murivex";
        fs::create_directories(folder / "image");
        exe = folder / "murivex";
        fs::copy_file(MURIVEX_EXE, exe);
        // The thumbnails and the three sizes of wallpaper 5: plain pictures of our own (the
        // drawings are the pictures' business).
        for (int n = 1; n <= 33; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "QV_%02d.bmp", n);
            QImage thumb(128, 96, QImage::Format_RGB32);
            thumb.fill(qRgb(40 + 5 * n, 80, 160));
            thumb.save(QString::fromStdString((folder / "image" / name).string()), "BMP");
        }
        Paint(kOrange);
        for (const char* d : {"runtime", "config/pomurika"}) fs::create_directories(suite / d);
        fs::permissions(suite / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (suite / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (suite / "config").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
    }
    ~ChangerDesktopTest() override { fs::remove_all(suite); }
    void Ini(const std::string& text) { std::ofstream(folder / "ch.ini", std::ios::binary) << text; }
    void Registry(const std::string& text) { std::ofstream(suite / "config/pomurika/registry.ini", std::ios::binary) << text; }
    std::string Wallpaper(const char* name) const { return (folder / "image" / name).string(); }
    // The three sizes of wallpaper 5 in one colour, with a darker band across the middle.
    void Paint(QRgb colour) const {
        const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
        const char* names[] = {"QV_05S.bmp", "QV_05M.bmp", "QV_05L.bmp"};
        for (int i = 0; i < 3; ++i) {
            QImage paper(sizes[i][0], sizes[i][1], QImage::Format_RGB32);
            paper.fill(colour);
            for (int y = sizes[i][1] / 2; y < sizes[i][1] / 2 + 40; ++y)
                for (int x = 0; x < sizes[i][0]; ++x) paper.setPixel(x, y, qRgb(60, 40, 20));
            paper.save(QString::fromStdString(Wallpaper(names[i])), "BMP");
        }
    }
    fs::path suite, folder, exe;
};


TEST_F(ChangerDesktopTest, AStartWithTheStoredPathOnABareRootShowsThePicture) {
    Ini("[Setting]\r\nFR=1\r\nChange=1\r\nPaperSize=2\r\n[Index]\r\n0=4\r\n");
    Registry("[Control Panel\\desktop]\nWallPaper=" + Wallpaper("QV_05L.bmp") + "\nTileWallPaper=0\n");
    // The first test of the display: the root is bare (black).
    EXPECT_EQ(Screenshot().pixel(20, 20) & 0xffffff, 0u);
    Paint(kGreen);
    testing_support::ProgramProcess changer(exe);
    ASSERT_TRUE(WaitForWindow(IsTrayIcon, 10s));
    const QImage picture = QImage(QString::fromStdString(Wallpaper("QV_05L.bmp"))).convertToFormat(QImage::Format_RGB32);
    QImage shot;
    const auto end = std::chrono::steady_clock::now() + 10s;
    do {
        std::this_thread::sleep_for(100ms);
        shot = Screenshot();
    } while ((shot.pixel(20, 20) & 0xffffff) != (picture.pixel(20, 20) & 0xffffff) && std::chrono::steady_clock::now() < end);
    EXPECT_EQ(shot.pixel(20, 20) & 0xffffff, picture.pixel(20, 20) & 0xffffff);
    EXPECT_EQ(shot.pixel(500, 300) & 0xffffff, picture.pixel(500, 300) & 0xffffff);
}

TEST_F(ChangerDesktopTest, ASlotDroppedOnItselfChangesTheRoot) {
    Ini("[Setting]\r\nFR=0\r\nPaperSize=2\r\n[Index]\r\n0=4\r\n");
    testing_support::ProgramProcess changer(exe);
    auto main = WaitForWindow(IsMainWindow, 10s);
    ASSERT_TRUE(main);
    main = Settled(*main);
    const QImage before = Screenshot();
    EXPECT_GT(Differing(before, 0, 0, 150, 100, kOrange), 10000) << "orange before the drop";
    // Slot 0 of the in-use pane: the window's client area starts below its menu bar.
    const int menuBar = main->g.height - 445;
    Shell("xdotool mousemove --window " + main->id + " " + std::to_string(462 + 2 + 10 + 64) + " " +
          std::to_string(menuBar + 25 + 2 + 10 + 48) + " mousedown 1 sleep 0.1 mouseup 1");
    QImage after;
    const auto end = std::chrono::steady_clock::now() + 10s;
    do {
        std::this_thread::sleep_for(100ms);
        after = Screenshot();
    } while (Differing(after, 0, 0, 150, 100, kOrange) > 100 && std::chrono::steady_clock::now() < end);
    after.save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/murivex_root.png"));
    const QImage picture = QImage(QString::fromStdString(Wallpaper("QV_05L.bmp"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    EXPECT_LT(Differing(after, 0, 0, 150, 100, kOrange), 100) << "the root did not change";
    EXPECT_EQ(after.pixel(20, 20) & 0xffffff, picture.pixel(20, 20) & 0xffffff);
    EXPECT_EQ(after.pixel(20, 400) & 0xffffff, picture.pixel(20, 400) & 0xffffff);  // the band
}

// The drop-downs of the window's menu bar open attached under it, whatever frame the window
// manager draws (a window out of the taskbar: icewm told Qt its place a title bar too low).
TEST_F(ChangerDesktopTest, TheMenuBarsDropDownsOpenUnderTheMenuBar) {
    Ini("[Setting]\r\nFR=0\r\n[Index]\r\n0=4\r\n");
    testing_support::ProgramProcess changer(exe);
    auto main = WaitForWindow(IsMainWindow, 10s);
    ASSERT_TRUE(main) << "the window did not show";
    main = Settled(*main);
    const auto window = testing_support::GetFramedWindow(std::stoul(main->id));
    ASSERT_TRUE(window);
    const int barTop = window->client.y, barBottom = window->client.y + window->client.height - 445;
    ASSERT_GT(barBottom - barTop, 10) << "no menu bar";
    ClickAt(window->client.x + 20, (barTop + barBottom) / 2);
    // The four titles one after the other (the arrow key moves along the bar).
    std::string previous;
    for (int title = 0; title < 4; ++title) {
        SCOPED_TRACE(title);
        std::optional<Window> list;
        const auto end = std::chrono::steady_clock::now() + 5s;
        do {
            for (const Window& w : ProgramWindows())
                if (w.id != main->id && w.id != previous && w.g.width > 40 && w.g.height > 30) list = w;
            if (!list) std::this_thread::sleep_for(50ms);
        } while (!list && std::chrono::steady_clock::now() < end);
        ASSERT_TRUE(list) << "no drop-down";
        std::this_thread::sleep_for(100ms);
        const auto placed = testing_support::GetFramedWindow(std::stoul(list->id));
        ASSERT_TRUE(placed);
        if (title == 0) {
            const char* wm = std::getenv("SUITE_DESKTOP_WM");
            Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/murivex_drop_down_" +
                                                     (wm ? wm : "openbox") + ".png"));
        }
        EXPECT_NEAR(placed->client.y, barBottom, 2) << "the menu bar ends at " << barBottom;
        EXPECT_GE(placed->client.x, window->client.x);
        EXPECT_LT(placed->client.x, window->client.x + 300);
        previous = list->id;
        Shell("xdotool key Right");
    }
    Shell("xdotool key Escape");
}

TEST_F(ChangerDesktopTest, TrayIconMenuWindowAndBackToTheTray) {
    Ini("[Setting]\r\nFR=1\r\nChange=0\r\n[Index]\r\n0=4\r\n");
    const auto t0 = std::chrono::steady_clock::now();
    testing_support::ProgramProcess changer(exe);
    const auto icon = WaitForWindow(IsTrayIcon, 10s);
    ASSERT_TRUE(icon) << "no tray icon";
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("start to the tray icon: %.0f ms\n", ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(WaitGone(IsMainWindow, 100ms)) << "the window shows at a later start";

    // A left click opens the menu beside the icon, above the taskbar at the bottom.
    const int cx = icon->g.x + icon->g.width / 2, cy = icon->g.y + icon->g.height / 2;
    ClickAt(cx, cy);
    const auto menu = WaitForWindow([](const WindowGeometry& g) { return g.height > 100 && g.width < 400; }, 10s);
    ASSERT_TRUE(menu) << "no menu opened";
    Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/murivex_tray_menu.png"));
    EXPECT_LE(menu->g.y + menu->g.height, icon->g.y);  // above the taskbar
    EXPECT_GE(menu->g.x + menu->g.width, icon->g.x);   // beside the notification area
    EXPECT_LE(menu->g.x, icon->g.x + icon->g.width + 200);

    // 開く: the window shows and the icon goes.
    Shell("xdotool key Down Return");
    auto main = WaitForWindow(IsMainWindow, 10s);
    ASSERT_TRUE(main) << "開く showed no window";
    main = Settled(*main);
    Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/murivex_window.png"));
    EXPECT_TRUE(WaitGone(IsTrayIcon)) << "the icon stayed";

    // The close box: back to the tray.
    Shell("xdotool windowactivate --sync " + main->id + " key --window " + main->id + " alt+F4");
    EXPECT_TRUE(WaitForWindow(IsTrayIcon, 10s)) << "the icon did not come back";
    EXPECT_TRUE(WaitGone(IsMainWindow)) << "the window stayed";
    EXPECT_FALSE(changer.WaitExit(100ms));
}

// Which desktop the runner started: a notification area (tint2, or icewm's own) or none.
bool DesktopHasTray() {
    const char* wm = std::getenv("SUITE_DESKTOP_WM");
    const char* taskbar = std::getenv("SUITE_DESKTOP_TASKBAR");
    return (wm && std::string(wm) == "icewm") || (taskbar && std::string(taskbar) == "1");
}

// A double click on the icon: its first press opens the tray menu, whose grab takes the second
// press; that press still opens the window.
TEST_F(ChangerDesktopTest, ADoubleClickOnTheIconOpensTheWindow) {
    if (!DesktopHasTray()) GTEST_SKIP() << "needs a notification area";
    Ini("[Setting]\r\nFR=1\r\nChange=0\r\n[Index]\r\n0=4\r\n");
    testing_support::ProgramProcess changer(exe);
    auto icon = WaitForWindow(IsTrayIcon, 10s);
    ASSERT_TRUE(icon) << "no tray icon";
    icon = Settled(*icon);  // the tray may still move it when an earlier program's icon goes
    const int cx = icon->g.x + icon->g.width / 2, cy = icon->g.y + icon->g.height / 2;
    // The pointer comes onto the icon from elsewhere, as a user's does.
    Shell("xdotool mousemove 10 10 sleep 0.2 mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
          " sleep 0.3 click --repeat 2 --delay 120 1");
    const auto main = WaitForWindow(IsMainWindow, 10s);
    Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/murivex_double_click.png"));
    ASSERT_TRUE(main) << "a double click on the icon showed no window";
    EXPECT_TRUE(WaitGone(IsTrayIcon)) << "the icon stayed";
    EXPECT_TRUE(WaitGone([](const WindowGeometry& g) { return g.height > 100 && g.width < 400; }, 2000ms))
        << "the tray menu stayed open";
    EXPECT_FALSE(changer.WaitExit(100ms));
}

// The window comes back where the user left it, however often it goes to the tray and is
// opened again by a double click on the icon (the first press of which opens the tray menu).
TEST_F(ChangerDesktopTest, TheWindowReopensWhereItWasLeft) {
    if (!DesktopHasTray()) GTEST_SKIP() << "needs a notification area";
    Ini("[Setting]\r\nFR=0\r\nChange=0\r\n[Index]\r\n0=4\r\n");
    testing_support::ProgramProcess changer(exe);
    auto main = WaitForWindow(IsMainWindow, 10s);
    ASSERT_TRUE(main) << "the first run showed no window";
    main = Settled(*main);
    const unsigned long id = std::stoul(main->id);
    auto frame = testing_support::GetFramedWindow(id);
    ASSERT_TRUE(frame);
    // The user drags the window by its title bar until its frame stands at (1000, 500).
    const int targetX = 1000, targetY = 500;
    const int grabX = frame->frame.x + 40, grabY = frame->frame.y + std::max(frame->extents[2] / 2, 4);
    Shell("xdotool mousemove " + std::to_string(grabX) + " " + std::to_string(grabY) + " mousedown 1 sleep 0.2 mousemove " +
          std::to_string(grabX + 20) + " " + std::to_string(grabY + 20) + " sleep 0.2 mousemove " +
          std::to_string(targetX + 40) + " " + std::to_string(grabY + targetY - frame->frame.y) + " sleep 0.3 mouseup 1");
    auto frameAt = [&](int x, int y, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::optional<testing_support::FramedWindow> f;
        do {
            f = testing_support::GetFramedWindow(id);
            if (f && f->frame.x == x && f->frame.y == y) return f;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < end);
        return f;
    };
    frame = frameAt(targetX, targetY, 5s);
    ASSERT_TRUE(frame && frame->frame.x == targetX && frame->frame.y == targetY)
        << "the drag left the frame at " << (frame ? frame->frame.x : -1) << "," << (frame ? frame->frame.y : -1);

    constexpr int kRounds = 20;
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Its close box, at the right end of the title bar.
        ClickAt(frame->frame.x + frame->frame.width - frame->extents[1] - 8, frame->frame.y + frame->extents[2] / 2);
        if (!WaitGone(IsMainWindow))
            Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/murivex_reopen.png"));
        ASSERT_TRUE(WaitGone(IsMainWindow, 100ms)) << "round " << round << ": the window stayed";
        auto icon = WaitForWindow(IsTrayIcon, 10s);
        ASSERT_TRUE(icon) << "round " << round << ": no tray icon";
        icon = Settled(*icon);
        const int cx = icon->g.x + icon->g.width / 2, cy = icon->g.y + icon->g.height / 2;
        Shell("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " sleep 0.2 click --repeat 2 --delay 120 1");
        const auto shown = WaitForWindow(IsMainWindow, 10s);
        ASSERT_TRUE(shown) << "round " << round << ": a double click on the icon showed no window";
        ASSERT_EQ(shown->id, main->id);
        frame = frameAt(targetX, targetY, 3s);
        if (!frame || frame->frame.x != targetX || frame->frame.y != targetY) {
            ++wrong;
            ADD_FAILURE() << "round " << round << ": the frame came back at " << (frame ? frame->frame.x : -1) << ","
                          << (frame ? frame->frame.y : -1);
            // Put it back for the next round.
            Shell("xdotool windowmove " + main->id + " " + std::to_string(targetX + frame->extents[0]) + " " +
                  std::to_string(targetY + frame->extents[2]));
            frame = frameAt(targetX, targetY, 3s);
        }
        // The tray menu that the first press opened is closed again.
        EXPECT_TRUE(WaitGone([](const WindowGeometry& g) { return g.height > 100 && g.width < 400; }, 2000ms))
            << "round " << round << ": the tray menu stayed open";
    }
    std::printf("the window came back elsewhere in %d of %d double clicks\n", wrong, kRounds);
    EXPECT_FALSE(changer.WaitExit(100ms));
}

// Without a notification area the window stays; its close box then ends the program as the
// tray menu's exit does, storing the in-use list.
TEST_F(ChangerDesktopTest, WithoutATrayTheCloseBoxEndsTheProgram) {
    if (DesktopHasTray()) GTEST_SKIP() << "needs a desktop without a notification area";
    Ini("[Setting]\r\nFR=1\r\nChange=0\r\n[Index]\r\n0=4\r\n2=7\r\n");
    testing_support::ProgramProcess changer(exe);
    // The window stays, with its one message about the missing notification area (a box titled
    // with the program's title), answered with Return.
    std::string box;
    testing_support::WaitUntil(
        [&] {
            std::istringstream ids(Shell("xdotool search --onlyvisible --name '^ムリベクス$' 2>/dev/null"));
            for (std::string id; std::getline(ids, id);)
                if (!id.empty() && !IsMainWindow(testing_support::GetWindowGeometry(id))) box = id;
            return !box.empty();
        },
        15s);
    ASSERT_FALSE(box.empty()) << "no message about the missing notification area";
    Shell("xdotool windowactivate --sync " + box + " sleep 0.2 key --clearmodifiers Return");
    auto main = WaitForWindow(IsMainWindow, 10s);
    ASSERT_TRUE(main) << "the window did not stay";
    main = Settled(*main);
    Shell("xdotool windowactivate --sync " + main->id + " key --window " + main->id + " alt+F4");
    const auto status = changer.WaitExit(10s);
    ASSERT_TRUE(status) << "the close box did not end the program";
    EXPECT_EQ(*status, 0);
    std::ifstream in(folder / "ch.ini", std::ios::binary);
    const std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(ini.find("2=7"), std::string::npos) << ini;
}

// In a folder that cannot be written (the program's folder and "ch.ini" without any write
// permission, which the store refuses also for root) OK shows the save message over the window;
// answered, the window goes to the tray, and the timed change (時間で変更, one minute) sets the
// list's wallpaper a minute after OK. "ch.ini" stays as it was.
TEST_F(ChangerDesktopTest, OkInAFolderThatCannotBeWrittenGoesToTheTray) {
    if (!DesktopHasTray()) GTEST_SKIP() << "needs a notification area";
    // A first run (the window shows) in mode 2 with one minute; wallpaper 5 in a colour no
    // other test leaves on the root.
    Ini("[Setting]\r\nFR=0\r\nChange=2\r\nTimer=1\r\nPaperSize=2\r\n[Index]\r\n0=4\r\n");
    const QRgb kPurple = qRgb(190, 60, 200);
    Paint(kPurple);
    std::ifstream in(folder / "ch.ini", std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::permissions(folder / "ch.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    struct WritableAgain {
        fs::path folder;
        ~WritableAgain() { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); }
    } writableAgain{folder};

    testing_support::ProgramProcess changer(exe);
    auto main = WaitForWindow(IsMainWindow, 10s);
    ASSERT_TRUE(main) << "the window did not show";
    main = Settled(*main);
    EXPECT_GT(Differing(Screenshot(), 0, 0, 150, 100, kPurple), 10000) << "the root shows the wallpaper already";

    // OK, at the window's bottom right (its client area starts below the menu bar).
    const int menuBar = main->g.height - 445;
    Shell("xdotool mousemove --window " + main->id + " " + std::to_string(511 + 58) + " " +
          std::to_string(menuBar + 398 + 15) + " sleep 0.2 click 1");
    const auto ok = std::chrono::steady_clock::now();
    // The message: a box titled with the program's title over the window, which is still shown.
    auto messageBox = [&] {
        std::istringstream ids(Shell("xdotool search --onlyvisible --name '^ムリベクス$' 2>/dev/null"));
        for (std::string id; std::getline(ids, id);)
            if (!id.empty() && !IsMainWindow(testing_support::GetWindowGeometry(id))) return id;
        return std::string();
    };
    std::string box;
    while ((box = messageBox()).empty() && std::chrono::steady_clock::now() - ok < 10s)
        std::this_thread::sleep_for(50ms);
    ASSERT_FALSE(box.empty()) << "no message box";
    std::this_thread::sleep_for(300ms);
    Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/murivex_not_saved.png"));
    EXPECT_TRUE(WaitForWindow(IsMainWindow, 100ms)) << "the window went before the message";
    Shell("xdotool windowactivate --sync " + box + " sleep 0.2 key --clearmodifiers Return");
    const auto answered = std::chrono::steady_clock::now();

    // Answered: the window goes to the tray, and no second message comes.
    EXPECT_TRUE(WaitGone(IsMainWindow)) << "the window stayed";
    EXPECT_TRUE(WaitForWindow(IsTrayIcon, 10s)) << "no tray icon";
    std::this_thread::sleep_for(1000ms);
    EXPECT_TRUE(messageBox().empty()) << "a second message, or the first stayed";

    // The timed change: wallpaper 5 on the root a minute after OK went on past the message.
    QImage shot;
    do {
        std::this_thread::sleep_for(250ms);
        shot = Screenshot();
    } while (Differing(shot, 0, 0, 150, 100, kPurple) > 100 && std::chrono::steady_clock::now() - answered < 80s);
    const auto after = std::chrono::steady_clock::now() - answered;
    EXPECT_LT(Differing(shot, 0, 0, 150, 100, kPurple), 100) << "the timed change set no wallpaper";
    EXPECT_GE(after, 55s);
    EXPECT_LE(after, 70s);
    EXPECT_FALSE(changer.WaitExit(100ms));
    std::ifstream again(folder / "ch.ini", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), stored);
}

}  // namespace
