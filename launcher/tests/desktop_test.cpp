// The launcher as a user meets it: the real program on a real X display (Xvfb with openbox). A
// file manager's drop (our XDND source) fills a slot; a double click on the slot starts the
// program named in it, once.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"
#include "testing/wait_until.h"

#include <QImage>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testing_support::Screenshot;
using testing_support::Shell;
using testing_support::WaitUntil;

constexpr int kLeft = 100, kTop = 80;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LauncherDesktopTest : public ::testing::Test {
protected:
    LauncherDesktopTest() {
        suite = fs::temp_directory_path() / ("portelle-desktop-" + std::to_string(getpid()));
        fs::remove_all(suite);
        fs::create_directories(suite / "portelle" / "WAV");
        exe = suite / "portelle" / "portelle";
        fs::copy_file(PORTELLE_EXE, exe);
        std::ofstream(suite / "portelle" / "moraRun.ini") << "[Setting]\r\nLeft=" << kLeft << "\r\nTop=" << kTop << "\r\n";
        // Private runtime and settings folders: no instance lock or slots of the user's.
        for (const char* d : {"runtime", "config"}) fs::create_directories(suite / d);
        fs::permissions(suite / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (suite / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (suite / "config").c_str(), 1);
    }
    ~LauncherDesktopTest() override { fs::remove_all(suite); }
    // Drops a file onto slot 0 (at (16, 34) of the window, 32 x 32), again until the launcher,
    // once it is ready, takes it; then waits until the slot is stored.
    void DropOntoSlot0(const std::string& id, const fs::path& file) {
        ASSERT_TRUE(WaitUntil([&] { return testing_support::XdndDrop(id, 16 + 16, 34 + 16, {file.string()}) == 0; },
                              15s, 200ms))
            << "the launcher did not take the drop";
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(Store()).find(file.string()) != std::string::npos; }, 10s))
            << ReadFile(Store());
    }
    fs::path Store() const { return suite / "config" / "pomurika" / "settings" / "ランチャー.ini"; }
    fs::path suite, exe;
};

TEST_F(LauncherDesktopTest, DroppedProgramStartsOnceOnDoubleClick) {
    // The marker program notes each start: its working folder and its arguments.
    fs::create_directories(suite / "bin");
    const fs::path marker = suite / "bin" / "marker program";
    const fs::path runs = suite / "runs.txt";
    std::ofstream(marker) << "#!/bin/sh\necho \"$(pwd)|$#\" >> '" << runs.string() << "'\n";
    fs::permissions(marker, fs::perms::owner_all);

    testing_support::ProgramProcess launcher(exe);
    const std::string id = testing_support::FindWindowByClass("^portelle$");
    ASSERT_FALSE(id.empty()) << "the launcher's window did not appear";
    testing_support::WindowGeometry g;
    WaitUntil(
        [&] {
            g = testing_support::GetWindowGeometry(id);
            return g.x == kLeft && g.y == kTop && g.width == 228 && g.height == 204;
        },
        10s);
    EXPECT_EQ(g.x, kLeft);
    EXPECT_EQ(g.y, kTop);
    EXPECT_EQ(g.width, 228);
    EXPECT_EQ(g.height, 204);
    // The empty slot as drawn: the same in two looks in a row.
    auto slot = [] { return Screenshot().copy(kLeft + 16, kTop + 34, 32, 32); };
    QImage before = slot();
    WaitUntil(
        [&] {
            QImage again = slot();
            const bool same = again == before;
            before = std::move(again);
            return same;
        },
        10s, 300ms);

    DropOntoSlot0(id, marker);
    const fs::path store = Store();
    QImage shot;
    EXPECT_TRUE(WaitUntil(
        [&] {
            shot = Screenshot();
            return shot.copy(kLeft + 16, kTop + 34, 32, 32) != before;
        },
        10s))
        << "no icon on the slot";
    shot.save(QString::fromStdString((fs::temp_directory_path() / "portelle-filled.png").string()));
    EXPECT_FALSE(fs::exists(runs)) << "the drop started the program";

    Shell("xdotool mousemove " + std::to_string(kLeft + 32) + " " + std::to_string(kTop + 50) +
          " click --repeat 2 --delay 80 1");
    // The launch: poses, the (missing) voice, the opening, and the rest of the performance.
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(runs); }, 15s)) << "the program did not start";
    std::this_thread::sleep_for(3000ms);  // and no second start follows
    EXPECT_EQ(ReadFile(runs), (suite / "portelle").string() + "|0\n") << "started other than once";

    Shell("xdotool mousemove " + std::to_string(kLeft + 212) + " " + std::to_string(kTop + 12) +
          " mousedown 1 sleep 0.1 mouseup 1");  // close
    EXPECT_EQ(launcher.WaitExit(15s), 0);
    EXPECT_NE(ReadFile(suite / "portelle" / "moraRun.ini").find("Left=100"), std::string::npos);
    EXPECT_NE(ReadFile(store).find("intShowChar=0"), std::string::npos) << ReadFile(store);
}

// The visible windows of the launcher's process: its own, and a tooltip while one shows.
int VisibleWindows(pid_t pid) {
    const std::string out = Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    return int(std::count(out.begin(), out.end(), '\n'));
}

// A slot's tooltip (the file's title) shows while the launcher is not the active window.
TEST_F(LauncherDesktopTest, ASlotsTooltipShowsWhileTheWindowIsInactive) {
    fs::create_directories(suite / "bin");
    const fs::path program = suite / "bin" / "tip program";
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);

    testing_support::ProgramProcess launcher(exe);
    const std::string id = testing_support::FindWindowByClass("^portelle$");
    ASSERT_FALSE(id.empty()) << "the launcher's window did not appear";
    DropOntoSlot0(id, program);

    // Another window takes the focus; the pointer rests away from the launcher.
    Shell("xdotool mousemove 700 600");
    const std::string other = Shell("xmessage -geometry +600+500 other >/dev/null 2>&1 & echo $!");
    Shell("timeout 20 xdotool search --sync --class xmessage windowactivate --sync 2>/dev/null");
    std::string active;
    WaitUntil([&] { return (active = Shell("xdotool getactivewindow 2>/dev/null")).find(id) == std::string::npos; }, 10s);
    ASSERT_EQ(active.find(id), std::string::npos) << "the launcher is still the active window";
    const int before = VisibleWindows(launcher.Pid());

    // The pointer comes to rest over the slot; where no tooltip has come after a while (a loaded
    // machine may have missed the rest), it comes again, as a user's would.
    auto hover = [] {
        Shell("xdotool mousemove " + std::to_string(kLeft + 30) + " " + std::to_string(kTop + 48) +
              " sleep 0.1 mousemove " + std::to_string(kLeft + 32) + " " + std::to_string(kTop + 50));
    };
    hover();
    int during = before, looks = 0;
    WaitUntil(
        [&] {
            if ((during = VisibleWindows(launcher.Pid())) > before) return true;
            if (++looks % 40 == 0) hover();  // every 4 s
            return false;
        },
        20s, 100ms);
    Screenshot().save(QString::fromStdString((fs::temp_directory_path() / "portelle-tooltip.png").string()));
    EXPECT_EQ(during, before + 1) << "no tooltip over the slot of the inactive launcher";
    if (const int pid = std::atoi(other.c_str()); pid > 0) ::kill(pid, SIGTERM);
}

}  // namespace
