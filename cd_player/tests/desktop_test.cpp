// The CD player as a user meets it: the real program with the demo disc on a real X display
// (Xvfb with openbox), driven with xdotool and looked at through screenshots.

#include <gtest/gtest.h>

#include "cd_player/tests/player_folder.h"
#include "testing/desktop_session.h"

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
    std::this_thread::sleep_for(1500ms);
    const auto g = testing_support::GetWindowGeometry(id);
    EXPECT_EQ(g.x, kLeft);
    EXPECT_EQ(g.y, kTop);
    EXPECT_EQ(g.width, 232);
    EXPECT_EQ(g.height, 304);

    // The disc is open and stopped: the two dancers rest on the stage.
    const QImage idle = Screenshot();
    EXPECT_GT(Differences(Area(idle, 10, 110, 210, 120), emptyStage), 1000) << "no dancers at rest";

    ClickAt(16 + 60, 256 + 8);  // play
    std::this_thread::sleep_for(1000ms);
    const QImage first = Screenshot();
    std::this_thread::sleep_for(300ms);
    const QImage between = Screenshot();
    std::this_thread::sleep_for(1700ms);
    const QImage second = Screenshot();
    first.save(QString::fromStdString((fs::temp_directory_path() / "vinoreo-playing.png").string()));
    EXPECT_GT(Differences(Area(first, 130, 40, 80, 32), Area(second, 130, 40, 80, 32)), 0) << "the time did not move";
    const QImage stages[] = {Area(first, 10, 110, 210, 120), Area(between, 10, 110, 210, 120),
                             Area(second, 10, 110, 210, 120)};
    EXPECT_TRUE(stages[0] != stages[1] || stages[1] != stages[2]) << "the stage does not dance";
    EXPECT_NE(stages[0], Area(idle, 10, 110, 210, 120));

    ClickAt(184 + 16, 272 + 8);  // eject: the tray opens, the stage is emptied
    std::this_thread::sleep_for(3000ms);  // the dance in progress ends first
    const QImage ejected = Screenshot();
    ejected.save(QString::fromStdString((fs::temp_directory_path() / "vinoreo-ejected.png").string()));
    EXPECT_EQ(Differences(Area(ejected, 10, 110, 210, 120), emptyStage), 0) << "the stage is not empty after eject";

    ClickAt(201 + 11, 8 + 8);  // close
    EXPECT_EQ(player.WaitExit(5s), 0);
    EXPECT_NE(Ini().find("Left=100"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("PlayMode=0"), std::string::npos) << Ini();
}

// The session's end closes the window as the close key does: the place and the mode are saved.
TEST_F(PlayerDesktopTest, SessionEndSavesThePlaceAndMode) {
    std::ofstream(suite / "vinoreo" / "CD_Set.ini") << "[Setting]\r\nLeft=140\r\nTop=90\r\n";
    testing_support::ProgramProcess player(exe);
    const std::string id = testing_support::FindWindowByClass("^vinoreo$");
    ASSERT_FALSE(id.empty());
    std::this_thread::sleep_for(800ms);
    Shell("xdotool mousemove " + std::to_string(140 + 152 + 30) + " " + std::to_string(90 + 88 + 10) +
          " mousedown 1 sleep 0.1 mouseup 1");  // repeat one
    std::this_thread::sleep_for(500ms);
    player.Signal(SIGTERM);
    EXPECT_EQ(player.WaitExit(5s), 0);
    EXPECT_NE(Ini().find("Left=140"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("Top=90"), std::string::npos) << Ini();
    EXPECT_NE(Ini().find("PlayMode=3"), std::string::npos) << Ini();
}

}  // namespace
