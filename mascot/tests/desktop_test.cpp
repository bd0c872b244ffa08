// The mascot on a real X display, with openbox and tint2 (a dock window with a strut) and with
// icewm (its own taskbar inside its frames): it rides the active window's frame, sits on the
// taskbar when nothing is active or the ridden window closes, gives the foreground back after a
// click, shows each frame's silhouette, and snaps back after a drag.

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "platform/gfx/picture.h"
#include "testing/desktop_session.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ProgramProcess;
using testing_support::Shell;

namespace {

// The mascot's own strip of a set, as the build drew it.
platform::Picture Strip(int set) {
    const fs::path file = fs::path(SUITE_BINARY_DIR) / "assets" / "pictures" / "mirevane" /
                          ("Form1.picChar_" + std::to_string(set) + ".png");
    return platform::Picture::Load(file).value_or(platform::Picture{});
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

// The client area's place on the screen and its size (xwininfo's absolute corner).
Geometry WindowGeometry(const std::string& id) {
    std::istringstream in(Shell("xwininfo -id " + id + " 2>/dev/null"));
    Geometry g;
    std::string line;
    auto value = [&](const char* key, int& out) {
        auto at = line.find(key);
        if (at != std::string::npos) out = std::stoi(line.substr(at + std::string(key).size()));
    };
    while (std::getline(in, line)) {
        value("Absolute upper-left X:", g.x);
        value("Absolute upper-left Y:", g.y);
        value("Width:", g.w);
        value("Height:", g.h);
    }
    return g;
}

// Left, right, top, bottom of the frame openbox draws around a window.
std::array<int, 4> FrameExtents(const std::string& id) {
    std::string out = Shell("xprop -id " + id + " _NET_FRAME_EXTENTS");
    std::array<int, 4> e{};
    auto eq = out.find('=');
    if (eq == std::string::npos) return e;
    std::istringstream in(out.substr(eq + 1));
    char comma;
    in >> e[0] >> comma >> e[1] >> comma >> e[2] >> comma >> e[3];
    return e;
}

std::string ActiveWindow() {
    std::string s = Shell("xdotool getactivewindow 2>/dev/null");
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

class MascotDesktopTest : public ::testing::Test {
protected:
    MascotDesktopTest() {
        folder = fs::temp_directory_path() / ("mirevane-desktop-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(MIREVANE_EXE, folder / "mirevane");
    }
    ~MascotDesktopTest() override {
        mascot.reset();
        windows.clear();
        fs::remove_all(folder);
    }

    // An ordinary window of another program at (x, y).
    std::string OpenWindow(const std::string& name, int x, int y) {
        windows.push_back(std::make_unique<ProgramProcess>(
            "/usr/bin/xmessage",
            std::vector<std::string>{"-name", name, "-geometry", "300x150+" + std::to_string(x) + "+" + std::to_string(y),
                                     "window " + name}));
        std::string id = testing_support::FindWindowByClass("Xmessage");
        std::string found;
        WaitFor([&] {
            found = Shell("xdotool search --onlyvisible --classname '^" + name + "$' 2>/dev/null | head -n 1");
            return !found.empty();
        }, 15000ms);
        while (!found.empty() && found.back() == '\n') found.pop_back();
        return found;
    }
    void StartMascot() {
        // A runtime folder of its own: its one-instance lock does not meet the mascot of a test
        // running beside this one on another display.
        const fs::path runtime = folder / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        mascot = std::make_unique<ProgramProcess>(folder / "mirevane", std::vector<std::string>{},
                                                  std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime.string()}});
        ASSERT_TRUE(WaitFor([&] {
            id = Shell("xdotool search --onlyvisible --class '^mirevane$' 2>/dev/null | head -n 1");
            while (!id.empty() && id.back() == '\n') id.pop_back();
            return !id.empty();
        }, 20000ms));
    }
    Geometry Mascot() { return WindowGeometry(id); }
    // Where the mascot sits on window `w`: the frame's left, 60 above the frame's top.
    std::pair<int, int> PlaceOn(const std::string& w) {
        Geometry g = WindowGeometry(w);
        auto e = FrameExtents(w);
        return {g.x - e[0], g.y - e[2] - 60};
    }
    bool SitsAt(std::pair<int, int> place, std::chrono::milliseconds limit = 6000ms) {
        return WaitFor([&] {
            Geometry g = Mascot();
            return g.x == place.first && g.y == place.second;
        }, limit);
    }
    // The popup menu is on the screen: a window of the program's beside the figure's.
    bool MenuOpen() {
        std::istringstream ids(Shell("xdotool search --onlyvisible --class '^mirevane$' 2>/dev/null"));
        for (std::string w; ids >> w;) {
            if (w == id) continue;
            const Geometry g = WindowGeometry(w);
            if (g.x >= 0 && g.y >= 0 && g.w > 0) return true;
        }
        return false;
    }
    // A right click on the figure and, once the menu is open, `keys`. The figure may still be
    // on its way when the press comes, or the menu may come late on a loaded machine and miss
    // the keys: then the menu (if any) is closed, and the user tries again, as the test does
    // until `done`.
    bool ChooseFromMenu(const std::string& keys, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Geometry g = Mascot();
            Shell("xdotool mousemove " + std::to_string(g.x + g.w / 2) + " " + std::to_string(g.y + 57) + " click 3");
            if (WaitFor([&] { return MenuOpen(); }, 10000ms)) Shell("xdotool key " + keys);
            if (WaitFor(done, 3000ms)) return true;
            Shell("xdotool key Escape");
            WaitFor([&] { return !MenuOpen(); }, 3000ms);
        }
        return false;
    }
    // The taskbar's right end, 60 above its top: the taskbar lies below the work area.
    std::pair<int, int> TaskbarPlace() {
        std::istringstream in(Shell("xprop -root _NET_WORKAREA | sed 's/.*= //; s/,/ /g'"));
        int x = 0, y = 0, w = 0, h = 0;
        in >> x >> y >> w >> h;
        return {x + w - 60, y + h - 60};
    }
    fs::path folder;
    std::vector<std::unique_ptr<ProgramProcess>> windows;
    std::unique_ptr<ProgramProcess> mascot;
    std::string id;
};

TEST_F(MascotDesktopTest, RidesTheActiveWindowThenTheTaskbar) {
    const std::string a = OpenWindow("winA", 100, 200);
    const std::string b = OpenWindow("winB", 500, 350);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    StartMascot();
    for (int round = 0; round < 2; ++round)
        for (const std::string& w : {a, b}) {
            Shell("xdotool windowactivate --sync " + w);
            EXPECT_TRUE(SitsAt(PlaceOn(w))) << "on " << w << ": at " << Mascot().x << "," << Mascot().y;
            EXPECT_EQ(ActiveWindow(), w) << "the mascot never keeps the focus";
        }
    // A topmost window out of the taskbar.
    const std::string state = Shell("xprop -id " + id + " _NET_WM_STATE");
    EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
    // The region files lie beside the program.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(folder / "crd5.dt3"); }, 2000ms));
    EXPECT_TRUE(fs::exists(folder / "crd1.dt6"));
    // Nothing active: the right end of the taskbar, 60 above its top.
    windows.clear();
    EXPECT_TRUE(SitsAt(TaskbarPlace(), 6000ms)) << Mascot().x << "," << Mascot().y;
    QImage shot = testing_support::Screenshot();
    shot.save(QString::fromStdString((fs::path(SUITE_BINARY_DIR) / "mascot-on-taskbar.png").string()));
}

TEST_F(MascotDesktopTest, GoesToTheTaskbarWhenTheRiddenWindowCloses) {
    const std::string a = OpenWindow("winA", 200, 300);
    ASSERT_FALSE(a.empty());
    StartMascot();
    // The window manager never gives the figure the focus of its own accord: its input hint
    // says no and it offers no WM_TAKE_FOCUS.
    const std::string hints = Shell("xprop -id " + id + " WM_HINTS WM_PROTOCOLS");
    EXPECT_NE(hints.find("Client accepts input or input focus: False"), std::string::npos) << hints;
    EXPECT_EQ(hints.find("WM_TAKE_FOCUS"), std::string::npos) << hints;
    Shell("xdotool windowactivate --sync " + a);
    ASSERT_TRUE(SitsAt(PlaceOn(a)));
    // The ridden window closes: whatever the window manager makes of the focus, the figure goes
    // to the taskbar, within the longest wait without events (2 s) and a tick, and a margin for
    // a loaded machine.
    windows.clear();
    EXPECT_TRUE(SitsAt(TaskbarPlace(), 8000ms)) << Mascot().x << "," << Mascot().y << " active " << ActiveWindow()
                                                << " mascot " << id;
    EXPECT_NE(ActiveWindow(), id);
}

TEST_F(MascotDesktopTest, ClickGivesTheForegroundBackAndDragSnapsBack) {
    const std::string a = OpenWindow("winA", 200, 300);
    StartMascot();
    Shell("xdotool windowactivate --sync " + a);
    const auto place = PlaceOn(a);
    ASSERT_TRUE(SitsAt(place));
    // A click on the figure (on the ledge, solid in every frame) makes it the foreground window.
    const fs::path spyLog = folder / "active.log";
    auto spy = std::make_unique<ProgramProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "exec xprop -root -spy _NET_ACTIVE_WINDOW >'" + spyLog.string() + "'"});
    // xprop writes the value it finds at its start: it watches from then on.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(spyLog) && fs::file_size(spyLog) > 0; }, 10000ms));
    Shell("xdotool mousemove " + std::to_string(place.first + 30) + " " + std::to_string(place.second + 57) +
          " click 1");
    const auto clicked = std::chrono::steady_clock::now();
    auto activeIds = [&] {
        std::ifstream in(spyLog);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(id));
    EXPECT_TRUE(WaitFor([&] { return activeIds().find(hex) != std::string::npos; }, 6000ms)) << activeIds();
    // Back at the first tick once the program takes events again: a script's wait holds them
    // for up to 2 s.
    // (On a loaded machine that tick comes later still; how soon is measured by hand.)
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == a; }, 6000ms))
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked).count();
    EXPECT_TRUE(SitsAt(place, 6000ms));
    spy.reset();

    // A drag: while the button is held the figure stays where it is dragged. The program takes
    // the press only between two frames (a script's wait holds events for up to 2 s), so the
    // pointer moves on in steps for longer than that.
    const int x0 = place.first + 30, y0 = place.second + 57;
    Geometry held;
    std::string seen;
    // A press that the program takes only after the pointer has moved on starts no move of the
    // window manager's; the user would try again, and so does the test.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Shell("xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1");
        for (int i = 1; i <= 15; ++i) {
            std::this_thread::sleep_for(200ms);
            Shell("xdotool mousemove " + std::to_string(x0 + 10 * i) + " " + std::to_string(y0 + 5 * i));
            seen += std::to_string(Mascot().x) + " ";
        }
        std::this_thread::sleep_for(500ms);
        held = Mascot();
        if (held.x > place.first + 20) break;
        Shell("xdotool mouseup 1");
        ASSERT_TRUE(SitsAt(place, 6000ms));
    }
    EXPECT_GT(held.x, place.first + 20) << seen;
    EXPECT_GT(held.y - place.second, 0);
    // Back at the first tick after the program took the release.
    Shell("xdotool mouseup 1");
    EXPECT_TRUE(SitsAt(place, 6000ms)) << Mascot().x << "," << Mascot().y << " active " << ActiveWindow()
                                       << " ridden " << a << " mascot " << id;
}

TEST_F(MascotDesktopTest, MenuChangesTheSetWithoutTakingTheFocus) {
    const std::string a = OpenWindow("winA", 250, 300);
    StartMascot();
    Shell("xdotool windowactivate --sync " + a);
    const auto place = PlaceOn(a);
    ASSERT_TRUE(SitsAt(place));
    // The third entry: ザビナ, 120 wide. The window hides and comes back without the focus.
    EXPECT_TRUE(ChooseFromMenu("Down Down Down Return", [&] { return Mascot().w == 120; })) << Mascot().w;
    EXPECT_TRUE(SitsAt(place));
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == a; }, 2500ms));
    // Quit from the menu: the program ends.
    std::optional<int> exit;
    EXPECT_TRUE(ChooseFromMenu("Up Return", [&] { return (exit = mascot->WaitExit(0ms)).has_value(); }));
    EXPECT_EQ(exit, 0);
}

TEST_F(MascotDesktopTest, SilhouetteMatchesTheFramePixels) {
    const std::string a = OpenWindow("winA", 300, 300);
    StartMascot();
    Shell("xdotool windowactivate --sync " + a);
    const auto place = PlaceOn(a);
    ASSERT_TRUE(SitsAt(place));
    Shell("xdotool mousemove 900 100");
    const platform::Picture strip = Strip(0);
    ASSERT_FALSE(strip.IsNull());
    const platform::Color kKey = *strip.GetPixel(0, 0);
    // Some frame of set 0 is on the screen, cut exactly to its figure: every pixel inside the
    // figure is the frame's, and no background pixel of the strip shows.
    bool matched = false;
    for (int attempt = 0; attempt < 20 && !matched; ++attempt) {
        QImage shot = testing_support::Screenshot();
        for (int k = 0; k < 7 && !matched; ++k) {
            bool same = true;
            for (int y = 0; y < 60 && same; ++y)
                for (int x = 0; x < 60 && same; ++x) {
                    const int sx = place.first + x, sy = place.second + y;
                    const auto want = *strip.GetPixel(k * 60 + x, y);
                    const QRgb got = shot.pixel(sx, sy);
                    const platform::Color c{uint8_t(qRed(got)), uint8_t(qGreen(got)), uint8_t(qBlue(got))};
                    if (want == kKey ? c == kKey : c != want) same = false;
                }
            if (same) {
                matched = true;
                shot.copy(place.first - 20, place.second - 20, 100, 100)
                    .scaled(400, 400)
                    .save(QString::fromStdString((fs::path(SUITE_BINARY_DIR) / "mascot-silhouette.png").string()));
            }
        }
        if (!matched) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(matched);
}

}  // namespace
