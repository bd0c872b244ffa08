// The launcher as a user meets it: the real program on a real X display (Xvfb with openbox). A
// file manager's drop (our XDND source) fills a slot; a double click on the slot starts the
// program named in it, once.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"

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
    std::this_thread::sleep_for(800ms);
    const auto g = testing_support::GetWindowGeometry(id);
    EXPECT_EQ(g.x, kLeft);
    EXPECT_EQ(g.y, kTop);
    EXPECT_EQ(g.width, 228);
    EXPECT_EQ(g.height, 204);
    const QImage before = Screenshot().copy(kLeft + 16, kTop + 34, 32, 32);

    // Slot 0 is at (16, 34) of the window, 32 x 32.
    ASSERT_EQ(testing_support::XdndDrop(id, 16 + 16, 34 + 16, {marker.string()}), 0);
    std::this_thread::sleep_for(500ms);
    const fs::path store = suite / "config" / "pomurika" / "settings" / "ランチャー.ini";
    EXPECT_NE(ReadFile(store).find(marker.string()), std::string::npos) << ReadFile(store);
    const QImage shot = Screenshot();
    shot.save(QString::fromStdString((fs::temp_directory_path() / "portelle-filled.png").string()));
    EXPECT_NE(shot.copy(kLeft + 16, kTop + 34, 32, 32), before) << "no icon on the slot";
    EXPECT_FALSE(fs::exists(runs)) << "the drop started the program";

    Shell("xdotool mousemove " + std::to_string(kLeft + 32) + " " + std::to_string(kTop + 50) +
          " click --repeat 2 --delay 80 1");
    // The launch: poses, the (missing) voice, the opening, and the rest of the performance.
    for (int i = 0; i < 100 && !fs::exists(runs); ++i) std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(3000ms);
    EXPECT_EQ(ReadFile(runs), (suite / "portelle").string() + "|0\n") << "started other than once";

    Shell("xdotool mousemove " + std::to_string(kLeft + 212) + " " + std::to_string(kTop + 12) +
          " mousedown 1 sleep 0.1 mouseup 1");  // close
    EXPECT_EQ(launcher.WaitExit(5s), 0);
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
    std::this_thread::sleep_for(800ms);
    ASSERT_EQ(testing_support::XdndDrop(id, 16 + 16, 34 + 16, {program.string()}), 0);
    std::this_thread::sleep_for(500ms);

    // Another window takes the focus; the pointer rests away from the launcher.
    Shell("xdotool mousemove 700 600");
    const std::string other = Shell("xmessage -geometry +600+500 other >/dev/null 2>&1 & echo $!");
    Shell("xdotool search --sync --class xmessage windowactivate --sync 2>/dev/null");
    std::this_thread::sleep_for(500ms);
    const std::string active = Shell("xdotool getactivewindow 2>/dev/null");
    ASSERT_EQ(active.find(id), std::string::npos) << "the launcher is still the active window";
    const int before = VisibleWindows(launcher.Pid());

    Shell("xdotool mousemove " + std::to_string(kLeft + 30) + " " + std::to_string(kTop + 48) + " sleep 0.1 mousemove " +
          std::to_string(kLeft + 32) + " " + std::to_string(kTop + 50));
    int during = before;
    for (int i = 0; i < 30 && during <= before; ++i) {
        std::this_thread::sleep_for(100ms);
        during = VisibleWindows(launcher.Pid());
    }
    Screenshot().save(QString::fromStdString((fs::temp_directory_path() / "portelle-tooltip.png").string()));
    EXPECT_EQ(during, before + 1) << "no tooltip over the slot of the inactive launcher";
    if (const int pid = std::atoi(other.c_str()); pid > 0) ::kill(pid, SIGTERM);
}

}  // namespace
