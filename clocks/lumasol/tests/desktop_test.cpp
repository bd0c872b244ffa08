// The bath clock as a user meets it, beside the dress-up clock: both real programs on a real X
// display (Xvfb with openbox), looked at through screenshots.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"
#include "testing/wait_until.h"

#include <QImage>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testing_support::GetWindowGeometry;
using testing_support::Screenshot;
using testing_support::Shell;
using testing_support::ProgramProcess;

class BathClockDesktopTest : public ::testing::Test {
protected:
    BathClockDesktopTest() {
        folder = fs::temp_directory_path() / ("lumasol-desktop-" + std::to_string(getpid()));
        fs::remove_all(folder);
        for (const char* id : {"lumasol", "tessavel"}) fs::create_directories(folder / id);
        bath = folder / "lumasol" / "lumasol";
        dressUp = folder / "tessavel" / "tessavel";
        fs::copy_file(LUMASOL_EXE, bath);
        fs::copy_file(TESSAVEL_EXE, dressUp);
        // No scene: a scene holds the program's events for seconds.
        std::ofstream(folder / "lumasol" / "Lumaro.ini") << "[Setting]\r\nLeft=100\r\nTop=80\r\nEvent=9\r\n";
        std::ofstream(folder / "tessavel" / "Tessaro.ini") << "[Setting]\r\nLeft=400\r\nTop=80\r\nEvent=9\r\n";
        fs::create_directories(folder / "runtime");
        setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    }
    ~BathClockDesktopTest() override { fs::remove_all(folder); }
    std::string Ini() {
        std::ifstream in(folder / "lumasol" / "Lumaro.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folder, bath, dressUp;
};

TEST_F(BathClockDesktopTest, BothClocksSideBySideEachWithItsOutline) {
    QImage before = Screenshot();
    ASSERT_FALSE(before.isNull());
    ProgramProcess bathClock(bath);
    std::string bathId = testing_support::FindWindowByClass("^lumasol$");
    ASSERT_FALSE(bathId.empty()) << "the bath clock's window did not appear";
    ProgramProcess dressUpClock(dressUp);
    std::string dressUpId = testing_support::FindWindowByClass("^tessavel$");
    ASSERT_FALSE(dressUpId.empty()) << "the dress-up clock's window did not appear";

    // Both drawn: the bath clock's cut corners show the desktop and inside them it is drawn; the
    // dress-up clock's cut top-left corner shows the desktop and its inside is drawn.
    const int probes[][2] = {{3, 3}, {226, 3}, {3, 166}, {226, 166}, {115, 100}, {20, 20}};
    auto drawn = [&](const QImage& shot) {
        int n = 0;
        for (auto [x, y] : probes) n += shot.pixel(100 + x, 80 + y) != before.pixel(100 + x, 80 + y);
        return n;
    };
    QImage shot;
    testing_support::WaitUntil(
        [&] {
            shot = Screenshot();
            return drawn(shot) >= 5 && shot.pixel(400 + 100, 80 + 100) != before.pixel(400 + 100, 80 + 100);
        },
        15s);

    testing_support::WindowGeometry g = GetWindowGeometry(bathId);
    EXPECT_EQ(g.x, 100);
    EXPECT_EQ(g.y, 80);
    EXPECT_EQ(g.width, 230);
    EXPECT_EQ(g.height, 170);
    g = GetWindowGeometry(dressUpId);
    EXPECT_EQ(g.x, 400);
    EXPECT_EQ(g.width, 196);

    EXPECT_EQ(shot.pixel(100 + 0, 80 + 0), before.pixel(100 + 0, 80 + 0));
    EXPECT_EQ(shot.pixel(100 + 229, 80 + 169), before.pixel(100 + 229, 80 + 169));
    EXPECT_GE(drawn(shot), 5) << "the bath clock is not drawn inside its outline";
    // The dress-up clock's cut top-left corner shows the desktop.
    EXPECT_EQ(shot.pixel(400 + 1, 80 + 1), before.pixel(400 + 1, 80 + 1));
    EXPECT_NE(shot.pixel(400 + 100, 80 + 100), before.pixel(400 + 100, 80 + 100));

    // A press on the lower-left half of the exit button's square drags the bath clock, by
    // (20, 20). The window follows the pointer from where the program took the press: on a
    // loaded machine it may take it only on the way, and the window then moves by less.
    Shell("xdotool mousemove 289 120 mousedown 1 sleep 0.2 mousemove 300 130 sleep 0.1 mousemove 309 140 "
          "sleep 0.3 mouseup 1");
    testing_support::WaitUntil(
        [&] {
            const testing_support::WindowGeometry now = GetWindowGeometry(bathId);
            const bool settled = (now.x != 100 || now.y != 80) && now.x == g.x && now.y == g.y;
            g = now;
            return settled;
        },
        10s, 300ms);
    EXPECT_GT(g.x, 100);
    EXPECT_LE(g.x, 120);
    EXPECT_GT(g.y, 80);
    EXPECT_LE(g.y, 100);
    // A press and release on its upper-right half ends the program, which saves its place.
    Shell("xdotool mousemove " + std::to_string(g.x + 219) + " " + std::to_string(g.y + 10) +
          " mousedown 1 sleep 0.2 mouseup 1");
    EXPECT_EQ(bathClock.WaitExit(15s), 0);
    EXPECT_NE(Ini().find("Left=" + std::to_string(g.x) + "\r\n"), std::string::npos) << Ini();
    dressUpClock.Signal(SIGTERM);
    EXPECT_EQ(dressUpClock.WaitExit(15s), 0);
}

}  // namespace
