// The CD player as a user meets it: the real program with the demo disc on a real X display
// (Xvfb with openbox), driven with xdotool and looked at through screenshots.

#include <gtest/gtest.h>

#include "cd_player/tests/player_folder.h"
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

using testing_support::Screenshot;
using testing_support::Shell;
using testing_support::WaitUntil;

constexpr int kLeft = 100, kTop = 80;

// The w x h rectangle of a screenshot at window pixels (x, y).
QImage Area(const QImage& shot, int x, int y, int w, int h) { return shot.copy(kLeft + x, kTop + y, w, h); }

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
int Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return n;
}

void ClickAt(int x, int y) {
    Shell("xdotool mousemove " + std::to_string(kLeft + x) + " " + std::to_string(kTop + y) +
          " mousedown 1 sleep 0.1 mouseup 1");
}

class PlayerDesktopTest : public ::testing::Test {
protected:
    std::string Ini() {
        std::ifstream in(suite / "vinoreo" / "CD_Set.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    vinoreo_testing::PlayerFolder folder{"vinoreo-desktop"};
    const fs::path& suite = folder.suite;
    const fs::path& exe = folder.exe;
};

TEST_F(PlayerDesktopTest, PlaysTheDemoDiscWithDancersAndEjectsIt) {
    const QImage emptyStage = QImage(VINOREO_STAGE_PNG).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(emptyStage.isNull());
    testing_support::ProgramProcess player(exe);
    const std::string id = testing_support::FindWindowByClass("^vinoreo$");
    ASSERT_FALSE(id.empty()) << "the player's window did not appear";

    // The disc is open and stopped: the two dancers rest on the stage.
    QImage idle;
    EXPECT_TRUE(WaitUntil(
        [&] {
            idle = Screenshot();
            return Differences(Area(idle, 10, 110, 210, 120), emptyStage) > 1000;
        },
        15s))
        << "no dancers at rest";
    const auto g = testing_support::GetWindowGeometry(id);
    EXPECT_EQ(g.x, kLeft);
    EXPECT_EQ(g.y, kTop);
    EXPECT_EQ(g.width, 232);
    EXPECT_EQ(g.height, 304);

    // Play: the time moves (twice), and the stage dances (it changes, and leaves the pose at
    // rest). One screenshot a look, while the demo disc's short tracks play.
    const QImage stopped = Screenshot();
    const QImage rest = Area(idle, 10, 110, 210, 120);
    ClickAt(16 + 60, 256 + 8);  // play
    QImage playing, previousTime = Area(stopped, 130, 40, 80, 32), previousStage = rest;
    int timeChanges = 0;
    bool moved = false, left = false;
    WaitUntil(
        [&] {
            const QImage shot = Screenshot();
            const QImage time = Area(shot, 130, 40, 80, 32), stage = Area(shot, 10, 110, 210, 120);
            if (time != previousTime) {
                ++timeChanges;
                if (playing.isNull()) playing = shot;
            }
            previousTime = time;
            moved = moved || (stage != previousStage && previousStage != rest);
            left = left || stage != rest;
            previousStage = stage;
            return timeChanges >= 2 && moved && left;
        },
        20s);
    if (!playing.isNull())
        playing.save(QString::fromStdString((fs::temp_directory_path() / "vinoreo-playing.png").string()));
    EXPECT_GE(timeChanges, 2) << "the time did not move";
    EXPECT_TRUE(moved && left) << "the stage does not dance";

    ClickAt(184 + 16, 272 + 8);  // eject: the tray opens, the stage is emptied once the dance in progress ends
    QImage ejected;
    EXPECT_TRUE(WaitUntil(
        [&] {
            ejected = Screenshot();
            return Differences(Area(ejected, 10, 110, 210, 120), emptyStage) == 0;
        },
        15s))
        << "the stage is not empty after eject";
    ejected.save(QString::fromStdString((fs::temp_directory_path() / "vinoreo-ejected.png").string()));

    ClickAt(201 + 11, 8 + 8);  // close
    EXPECT_EQ(player.WaitExit(10s), 0);
    EXPECT_NE(Ini().find("Left=100"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("PlayMode=0"), std::string::npos) << Ini();
}

// The session's end closes the window as the close key does: the place and the mode are saved.
TEST_F(PlayerDesktopTest, SessionEndSavesThePlaceAndMode) {
    std::ofstream(suite / "vinoreo" / "CD_Set.ini") << "[Setting]\r\nLeft=140\r\nTop=90\r\n";
    testing_support::ProgramProcess player(exe);
    const std::string id = testing_support::FindWindowByClass("^vinoreo$");
    ASSERT_FALSE(id.empty());
    // Once the disc is open (the dancers at rest), a click on repeat one lights it up.
    const QImage emptyStage = QImage(VINOREO_STAGE_PNG).convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(WaitUntil(
        [&] { return Differences(Screenshot().copy(140 + 10, 90 + 110, 210, 120), emptyStage) > 1000; }, 15s))
        << "no dancers at rest";
    auto button = [] { return Screenshot().copy(140 + 152, 90 + 88, 64, 20); };
    const QImage unlit = button();
    Shell("xdotool mousemove " + std::to_string(140 + 152 + 30) + " " + std::to_string(90 + 88 + 10) +
          " mousedown 1 sleep 0.1 mouseup 1");  // repeat one
    EXPECT_TRUE(WaitUntil([&] { return button() != unlit; }, 15s)) << "repeat one did not light up";
    player.Signal(SIGTERM);
    EXPECT_EQ(player.WaitExit(5s), 0);
    EXPECT_NE(Ini().find("Left=140"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("Top=90"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("PlayMode=3"), std::string::npos) << Ini();
}

}  // namespace
