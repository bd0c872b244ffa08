// The dress-up clock as a user meets it: the real program on a real X display (Xvfb with
// openbox), driven with xdotool and looked at through screenshots.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"
#include "testing/wait_until.h"

#include <QImage>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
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

using testing_support::GetWindowGeometry;
using testing_support::Screenshot;
using testing_support::Shell;
using ClockProcess = testing_support::ProgramProcess;
using testing_support::WaitUntil;

// The clock's window id, once it is mapped.
std::string FindWindow() { return testing_support::FindWindowByClass("^tessavel$"); }

testing_support::WindowGeometry ClientArea(const std::string& id);

class ClockDesktopTest : public ::testing::Test {
protected:
    ClockDesktopTest() {
        folder = fs::temp_directory_path() / ("tessavel-desktop-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        exe = folder / "tessavel";
        fs::copy_file(TESSAVEL_EXE, exe);
        // No scene: a scene holds every event of the program for seconds.
        std::ofstream(folder / "Tessaro.ini") << "[Setting]\r\nLeft=100\r\nTop=80\r\nEvent=9\r\n";
        // A private runtime folder: the instance lock of the clocks started here is not the one
        // of a clock the user (or another test) runs.
        fs::create_directories(folder / "runtime");
        fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    }
    ~ClockDesktopTest() override { fs::remove_all(folder); }
    // Whether the clock at (100, 80) came to be drawn inside its outline over the desktop as it
    // was (`desktop`): the cut top-left corner shows the desktop, the other corners and the inside
    // the clock.
    static bool WaitDrawn(const QImage& desktop) {
        return WaitUntil(
            [&] {
                const QImage shot = Screenshot();
                if (shot.pixel(100 + 1, 80 + 1) != desktop.pixel(100 + 1, 80 + 1) ||
                    shot.pixel(100 + 2, 80 + 0) != desktop.pixel(100 + 2, 80 + 0))
                    return false;
                int changed = 0;
                const int probes[][2] = {{195, 0}, {0, 209}, {195, 209}, {100, 100}, {20, 100}, {150, 180}};
                for (auto [x, y] : probes) changed += shot.pixel(100 + x, 80 + y) != desktop.pixel(100 + x, 80 + y);
                return changed >= 5;
            },
            15s);
    }
    // Waits until the window `id` stands at (x, y); its geometry then.
    static testing_support::WindowGeometry WaitPlaced(const std::string& id, int x, int y) {
        testing_support::WindowGeometry g;
        WaitUntil([&] { g = GetWindowGeometry(id); return g.x == x && g.y == y; }, 10s);
        return g;
    }
    // Waits until the window `id` has left (x, y) and then stays where it is for a while; its
    // geometry then.
    static testing_support::WindowGeometry WaitMovedFrom(const std::string& id, int x, int y) {
        testing_support::WindowGeometry g = GetWindowGeometry(id);
        WaitUntil(
            [&] {
                const testing_support::WindowGeometry now = GetWindowGeometry(id);
                const bool settled = (now.x != x || now.y != y) && now.x == g.x && now.y == g.y;
                g = now;
                return settled;
            },
            10s, 300ms);
        return g;
    }
    std::string Ini() {
        std::ifstream in(folder / "Tessaro.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folder, exe;
};

TEST_F(ClockDesktopTest, ShapedWindowDragsAndKeepsItsPlace) {
    QImage before = Screenshot();
    ASSERT_FALSE(before.isNull());
    testing_support::WindowGeometry placed;  // where the drag left the window
    {
        ClockProcess clock(exe);
        std::string id = FindWindow();
        ASSERT_FALSE(id.empty()) << "the clock window did not appear";
        // The outline: the cut top-left corner shows the desktop as it was; the other corners
        // and the inside are the clock (once its first tick has drawn the digits).
        EXPECT_TRUE(WaitDrawn(before)) << "the clock is not drawn inside its outline";
        testing_support::WindowGeometry g = GetWindowGeometry(id);
        EXPECT_EQ(g.x, 100);
        EXPECT_EQ(g.y, 80);
        EXPECT_EQ(g.width, 196);
        EXPECT_EQ(g.height, 210);

        // Drag by the top strip's background with the left button, by (50, 40). The window follows
        // the pointer from where the program took the press: on a loaded machine it may take it
        // only on the way, and the window then moves by less.
        Shell("xdotool mousemove 200 135 mousedown 1 sleep 0.2 mousemove 220 150 sleep 0.1 mousemove 250 175 "
            "sleep 0.3 mouseup 1");
        g = WaitMovedFrom(id, 100, 80);
        EXPECT_GT(g.x, 100);
        EXPECT_LE(g.x, 150);
        EXPECT_GT(g.y, 80);
        EXPECT_LE(g.y, 120);
        placed = g;

        // A second start ends at once and leaves the first where it is.
        std::string iniBefore = Ini();
        ClockProcess second(exe);
        EXPECT_EQ(second.WaitExit(15s), 0);
        EXPECT_EQ(Ini(), iniBefore);

        // The exit button (pressed and released) saves the place and ends the program.
        Shell("xdotool mousemove " + std::to_string(g.x + 180) + " " + std::to_string(g.y + 12) +
              " mousedown 1 sleep 0.2 mouseup 1");
        EXPECT_EQ(clock.WaitExit(15s), 0);
    }
    EXPECT_NE(Ini().find("Left=" + std::to_string(placed.x) + "\r\n"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("Top=" + std::to_string(placed.y) + "\r\n"), std::string::npos) << Ini();

    ClockProcess again(exe);
    std::string id = FindWindow();
    ASSERT_FALSE(id.empty());
    testing_support::WindowGeometry g = WaitPlaced(id, placed.x, placed.y);
    EXPECT_EQ(g.x, placed.x);
    EXPECT_EQ(g.y, placed.y);
    // The session's end asks the window to close: the place is saved again.
    again.Signal(SIGTERM);
    EXPECT_EQ(again.WaitExit(15s), 0);
}

// The place saved is where the window really is, also when the window manager moved it without
// telling the program (weston moves an X window's frame alone); a window dragged to the screen's
// corner saves 0, 0.
TEST_F(ClockDesktopTest, SavesThePlaceTheWindowReallyHas) {
    {
        ClockProcess clock(exe);
        std::string id = FindWindow();
        ASSERT_FALSE(id.empty());
        WaitPlaced(id, 100, 80);
        // The program may still be placing its window when the test first sees it (the frame's
        // extents come after the map, and the place is kept inside them): the frame is moved
        // until it stays where it was moved, over two looks 300 ms apart.
        auto stays = [&] {
            return WaitUntil(
                [&, seen = 0]() mutable {
                    const testing_support::WindowGeometry g = GetWindowGeometry(id);
                    seen = g.x == 310 && g.y == 220 ? seen + 1 : 0;
                    return seen >= 2;
                },
                3s, 300ms);
        };
        bool moved = false;
        for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
            ASSERT_TRUE(testing_support::MoveFrameUntold(std::stoul(id), 310, 220));
            moved = stays();
        }
        ASSERT_TRUE(moved) << "the frame did not stay where it was moved";
        clock.Signal(SIGTERM);
        EXPECT_EQ(clock.WaitExit(5s), 0);
    }
    EXPECT_NE(Ini().find("Left=310"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("Top=220"), std::string::npos) << Ini();

    std::ofstream(folder / "Tessaro.ini") << "[Setting]\r\nLeft=100\r\nTop=80\r\nEvent=9\r\n";
    ClockProcess clock(exe);
    std::string id = FindWindow();
    ASSERT_FALSE(id.empty());
    Shell("xdotool mousemove 200 135 mousedown 1 sleep 0.2 mousemove 150 100 sleep 0.1 mousemove 100 55 "
          "sleep 0.3 mouseup 1");
    auto corner = [&] {
        auto w = testing_support::GetFramedWindow(std::stoul(id));
        return w ? std::pair(w->client.x, w->client.y) : std::pair(-1, -1);
    };
    for (auto end = std::chrono::steady_clock::now() + 5s;
         corner() != std::pair(0, 0) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(corner(), std::pair(0, 0));
    clock.Signal(SIGTERM);
    EXPECT_EQ(clock.WaitExit(5s), 0);
    EXPECT_NE(Ini().find("Left=0\r\n"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("Top=0\r\n"), std::string::npos) << Ini();
}

// The alarm of the current minute fires at once: the character window shows itself over the
// right part of the clock and goes again three seconds after its (here silent) presentation.
TEST_F(ClockDesktopTest, AlarmShowsTheCharacterWindowBesideTheClock) {
    std::time_t now = std::time(nullptr);
    if (std::localtime(&now)->tm_sec >= 50) {
        std::this_thread::sleep_for(std::chrono::seconds(61 - std::localtime(&now)->tm_sec));
        now = std::time(nullptr);
    }
    const std::tm t = *std::localtime(&now);
    char alarm[160];
    std::snprintf(alarm, sizeof alarm,
                  "[Setting]\r\nLeft=100\r\nTop=80\r\nEvent=9\r\n[Alerm]\r\nEnabled=1\r\nAMPM=%s\r\nHour=%02d\r\n"
                  "Minute=%02d\r\nEve=False\r\n",
                  t.tm_hour < 12 ? "True" : "False", t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, t.tm_min);
    std::ofstream(folder / "Tessaro.ini", std::ios::trunc) << alarm;

    ClockProcess clock(exe);
    ASSERT_FALSE(FindWindow().empty());
    // How long the window showed, counted from the start of the last look that did not find it
    // to the end of the first that found it gone: never shorter than it was, however slowly a
    // loaded machine looks.
    std::string id;
    auto lastMiss = std::chrono::steady_clock::now();
    WaitUntil(
        [&] {
            const auto look = std::chrono::steady_clock::now();
            id = Shell("xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1");
            if (id.empty()) lastMiss = look;
            return !id.empty();
        },
        15s, 20ms);
    ASSERT_FALSE(id.empty()) << "the character window did not appear";
    id = id.substr(0, id.find('\n'));
    const auto shown = lastMiss;
    testing_support::WindowGeometry g = GetWindowGeometry(id);
    EXPECT_EQ(g.x, 156);
    EXPECT_EQ(g.y, 80);
    EXPECT_EQ(g.width, 208);
    EXPECT_EQ(g.height, 248);

    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() - shown < 8s) {
        gone = Shell("xdotool search --onlyvisible --name '^Form1$' 2>/dev/null").empty();
        if (!gone) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(gone);
    EXPECT_GE(std::chrono::steady_clock::now() - shown, 2500ms) << "the window went before its three seconds";
    // The handler disarms the once-only alarm right after the window has gone.
    WaitUntil([&] { return Ini().find("Enabled=0") != std::string::npos; }, 10s, 20ms);
    EXPECT_NE(Ini().find("Enabled=0"), std::string::npos) << Ini();
    EXPECT_FALSE(FindWindow().empty()) << "the clock stays";
    clock.Signal(SIGTERM);
    EXPECT_EQ(clock.WaitExit(15s), 0);
}

// The settings dialog on the real display: typed into with the keyboard, closed with OK. A
// countdown of one minute brings the character window about a minute later (here its voice is
// missing, so the window comes at once where the voice would start, ten seconds before the end).
TEST_F(ClockDesktopTest, SettingDialogStartsACountdown) {
    const QImage desktop = Screenshot();
    ClockProcess clock(exe);
    ASSERT_FALSE(FindWindow().empty());
    ASSERT_TRUE(WaitDrawn(desktop)) << "the clock is not drawn";
    Shell("xdotool mousemove 250 97 mousedown 1 sleep 0.2 mouseup 1");  // the settings button
    std::string dialog;
    WaitUntil([&] { return !(dialog = Shell("xdotool search --onlyvisible --name '^設定$' 2>/dev/null | head -n 1")).empty(); },
              15s);
    ASSERT_FALSE(dialog.empty()) << "the settings dialog did not appear";
    dialog = dialog.substr(0, dialog.find('\n'));
    // The whole window, its frame included, in the middle of the screen, once the window
    // manager has framed and placed it.
    int screenWidth = 0, screenHeight = 0;
    std::sscanf(Shell("xdotool getdisplaygeometry").c_str(), "%d %d", &screenWidth, &screenHeight);
    std::optional<testing_support::FramedWindow> framed;
    WaitUntil(
        [&] {
            framed = testing_support::GetFramedWindow(std::stoul(dialog));
            return framed && framed->frame.height > 285 &&
                   framed->frame.x == (screenWidth - framed->frame.width) / 2 &&
                   framed->frame.y == (screenHeight - framed->frame.height) / 2;
        },
        10s);
    // The client area's place on the screen, as the X server has it (under a frame of the
    // window manager xdotool's figure is off by the frame).
    const testing_support::WindowGeometry g = ClientArea(dialog);
    EXPECT_EQ(g.width, 343);
    EXPECT_EQ(g.height, 285);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->frame.x, (screenWidth - framed->frame.width) / 2);
    EXPECT_EQ(framed->frame.y, (screenHeight - framed->frame.height) / 2);
    EXPECT_GT(framed->frame.height, 285) << "no frame";

    // The countdown box (fresh settings: countdown mode): select its "0", type 1, press OK.
    char keys[256];
    std::snprintf(keys, sizeof keys, "xdotool mousemove %d %d click 1 sleep 0.2 key ctrl+a sleep 0.1 type 1",
                  g.x + 229 + 13 + 16, g.y + 4 + 19 + 10);
    Shell(keys);
    std::this_thread::sleep_for(300ms);
    std::snprintf(keys, sizeof keys, "xdotool mousemove %d %d click 1", g.x + 249 + 44, g.y + 65 + 11);
    Shell(keys);
    const auto ok = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitUntil([] { return Shell("xdotool search --onlyvisible --name '^設定$' 2>/dev/null").empty(); }, 10s))
        << "OK closes it";
    // The handler disarms the once-only alarm right after the window has gone.
    WaitUntil([&] { return Ini().find("Enabled=0") != std::string::npos; }, 10s, 20ms);
    EXPECT_NE(Ini().find("Enabled=0"), std::string::npos) << Ini();

    std::string character;
    while (character.empty() && std::chrono::steady_clock::now() - ok < 75s) {
        character = Shell("xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1");
        if (character.empty()) std::this_thread::sleep_for(200ms);
    }
    ASSERT_FALSE(character.empty()) << "the character window did not appear";
    const auto after = std::chrono::steady_clock::now() - ok;
    EXPECT_GE(after, 45s);
    EXPECT_LE(after, 65s);
    clock.Signal(SIGTERM);
    EXPECT_EQ(clock.WaitExit(15s), 0);
}

// The visible windows titled exactly `title`, newest last.
std::vector<std::string> WindowsNamed(const std::string& title) {
    std::vector<std::string> out;
    std::istringstream ids(Shell("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null"));
    for (std::string id; std::getline(ids, id);)
        if (!id.empty()) out.push_back(id);
    return out;
}

// The first window that `find` gives within the limit; empty when none came.
template <class Find>
std::string WaitFor(Find find, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (std::string id = find(); !id.empty() || std::chrono::steady_clock::now() >= end) return id;
        std::this_thread::sleep_for(50ms);
    }
}

// A window's client area on the screen, as the X server has it (xdotool's figure is off by the
// window manager's frame).
testing_support::WindowGeometry ClientArea(const std::string& id) {
    testing_support::WindowGeometry g;
    std::istringstream info(Shell("xwininfo -id " + id));
    for (std::string line; std::getline(info, line);) {
        std::sscanf(line.c_str(), " Absolute upper-left X: %d", &g.x);
        std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &g.y);
        std::sscanf(line.c_str(), " Width: %d", &g.width);
        std::sscanf(line.c_str(), " Height: %d", &g.height);
    }
    return g;
}

// Pixels that differ between two screenshots inside a rectangle.
int Changed(const QImage& a, const QImage& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// In a folder that cannot be written (the folder and its settings file without any write
// permission, which the store refuses also for root) the settings' OK shows the save message
// over the dialog; answered, the dialog closes and the clock runs with what was entered: on
// top, the countdown's indicator, and the character window when the countdown of one minute
// ends. The file stays as it was.
TEST_F(ClockDesktopTest, SettingOkInAFolderThatCannotBeWritten) {
    std::ofstream(folder / "Tessaro.ini", std::ios::trunc)
        << "[Setting]\r\nLeft=100\r\nTop=80\r\nEvent=9\r\nChar0=True\r\nChar1=True\r\nChar2=True\r\n"
           "Char3=True\r\nChar4=True\r\n";
    const std::string stored = Ini();
    ::chmod((folder / "Tessaro.ini").c_str(), 0444);
    ::chmod(folder.c_str(), 0555);
    struct WritableAgain {
        fs::path folder;
        ~WritableAgain() { ::chmod(folder.c_str(), 0755); }
    } writableAgain{folder};

    const QImage desktop = Screenshot();
    ClockProcess clock(exe);
    const std::string id = FindWindow();
    ASSERT_FALSE(id.empty()) << "the clock window did not appear";
    ASSERT_TRUE(WaitDrawn(desktop)) << "the clock is not drawn";
    const QImage before = Screenshot();
    Shell("xdotool mousemove 250 97 mousedown 1 sleep 0.2 mouseup 1");  // the settings button
    const std::string dialog = WaitFor([] {
        const auto ids = WindowsNamed("設定");
        return ids.empty() ? std::string() : ids.front();
    }, 15s);
    ASSERT_FALSE(dialog.empty()) << "the settings dialog did not appear";
    // Once the window manager has placed it (the frame around it).
    WaitUntil([&] { auto f = testing_support::GetFramedWindow(std::stoul(dialog)); return f && f->frame.height > 285; },
              10s);
    const testing_support::WindowGeometry g = ClientArea(dialog);
    ASSERT_EQ(g.width, 343);

    // A countdown of one minute, always on top; OK.
    char keys[256];
    std::snprintf(keys, sizeof keys, "xdotool mousemove %d %d click 1 sleep 0.2 key ctrl+a sleep 0.1 type 1",
                  g.x + 229 + 13 + 16, g.y + 4 + 19 + 10);
    Shell(keys);
    std::snprintf(keys, sizeof keys, "xdotool mousemove %d %d click 1", g.x + 9 + 7, g.y + 245 + 10);
    Shell(keys);
    std::this_thread::sleep_for(300ms);
    std::snprintf(keys, sizeof keys, "xdotool mousemove %d %d click 1", g.x + 249 + 44, g.y + 65 + 11);
    Shell(keys);
    const auto ok = std::chrono::steady_clock::now();

    // The message: a box titled with the program's title, over the dialog, which is still there.
    auto messageBox = [&] {
        for (const std::string& w : WindowsNamed("テッサベル"))
            if (w != id) return w;
        return std::string();
    };
    const std::string box = WaitFor(messageBox, 10s);
    ASSERT_FALSE(box.empty()) << "no message box";
    Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/tessavel_not_saved.png"));
    EXPECT_FALSE(WindowsNamed("設定").empty()) << "the dialog closed before the message";
    EXPECT_NE(Shell("xprop -id " + box + " WM_TRANSIENT_FOR"), "") << "the box belongs to no window";
    Shell("xdotool windowactivate --sync " + box + " sleep 0.2 key --clearmodifiers Return");

    // Answered: the box and the dialog go, and no second message comes.
    const auto answered = std::chrono::steady_clock::now();
    while ((!WindowsNamed("設定").empty() || !messageBox().empty()) &&
           std::chrono::steady_clock::now() - answered < 10s)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(WindowsNamed("設定").empty()) << "the dialog stayed open";
    EXPECT_TRUE(messageBox().empty()) << "the message stayed";
    std::this_thread::sleep_for(1000ms);
    EXPECT_TRUE(messageBox().empty()) << "a second message";

    // The clock runs with the new values.
    EXPECT_NE(Shell("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos)
        << "the clock is not on top";
    EXPECT_TRUE(WaitUntil([&] { return Changed(before, Screenshot(), 100 + 19, 80 + 12, 28, 15) > 20; }, 10s))
        << "no countdown indicator";
    std::string character;
    while (character.empty() && std::chrono::steady_clock::now() - ok < 75s) {
        character = Shell("xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1");
        if (character.empty()) std::this_thread::sleep_for(200ms);
    }
    ASSERT_FALSE(character.empty()) << "the countdown brought no character window";
    const auto after = std::chrono::steady_clock::now() - ok;
    EXPECT_GE(after, 45s);
    EXPECT_LE(after, 65s);
    clock.Signal(SIGTERM);
    EXPECT_EQ(clock.WaitExit(15s), 0);
    EXPECT_EQ(Ini(), stored);
}

}  // namespace
