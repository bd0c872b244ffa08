// The CD player as a user hears it: the real program with the demo disc on a real X display and
// a real sound server (scripts/with-sound.sh or scripts/with-pipewire.sh around
// scripts/with-desktop.sh), pressed with xdotool, what comes out of the sink recorded from its
// monitor.

#include <gtest/gtest.h>

#include <QImage>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <thread>

#include "cd_player/tests/player_folder.h"
#include "testing/desktop_session.h"
#include "testing/sound_capture.h"
#include "testing/wait_until.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

namespace {

using testing_support::MonitorRecorder;
using testing_support::Screenshot;
using testing_support::Shell;

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
int Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
    return n;
}

class PlayerSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* monitor = std::getenv("SUITE_SOUND_MONITOR");
        if (!monitor || !std::getenv("PULSE_SERVER") || !std::getenv("DISPLAY"))
            GTEST_SKIP() << "run under scripts/with-sound.sh (or with-pipewire.sh) and scripts/with-desktop.sh";
        monitor_ = monitor;
        folder_ = std::make_unique<vinoreo_testing::PlayerFolder>("vinoreo-sound");
        suite_ = folder_->suite;
        exe_ = folder_->exe;
    }

    // Presses the left button over a point of the window, holds it 0.1 s and lets it go; returns
    // when the press had been sent (the moment it reached the display lies before that).
    Steady::time_point Press(int x, int y) {
        Shell("xdotool mousemove " + std::to_string(left_ + x) + " " + std::to_string(top_ + y) + " mousedown 1");
        const auto pressed = Steady::now();
        std::this_thread::sleep_for(100ms);
        Shell("xdotool mouseup 1");
        return pressed;
    }

    std::string monitor_;
    std::unique_ptr<vinoreo_testing::PlayerFolder> folder_;
    fs::path suite_, exe_;
    int left_ = 0, top_ = 0;
};

// Play, then next and previous, each pressed while a track sounds: after each of them the sound
// is cut and comes back with the new track. It comes back after the track change's 0.3 s pause
// and a little more; the bound of 3 s holds on a loaded machine and still fails a player that
// waits for the end of the track or for a time-out. How soon it comes back is measured by
// scripts/measure-vinoreo.sh.
TEST_F(PlayerSoundTest, NextAndPreviousSoundAgainSoonAfterThePress) {
    const QImage emptyStage = QImage(VINOREO_STAGE_PNG).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(emptyStage.isNull());
    testing_support::ProgramProcess player(exe_);
    const std::string id = testing_support::FindWindowByClass("^vinoreo$");
    ASSERT_FALSE(id.empty()) << "the player's window did not appear";
    const auto g = testing_support::GetWindowGeometry(id);
    left_ = g.x;
    top_ = g.y;
    // The disc is open once the dancers rest on the stage.
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] { return Differences(Screenshot().copy(left_ + 10, top_ + 110, 210, 120), emptyStage) >= 1000; }, 15s))
        << "the demo disc was not opened";

    MonitorRecorder recorder(monitor_);
    // Sound again after the press: the recording so far, looked at again until it holds it.
    auto soundsAgain = [&](Steady::time_point press) {
        return testing_support::WaitUntil(
            [&] { return testing_support::SoundAgainAfter(recorder, recorder.Samples(), press).has_value(); }, 15s);
    };
    Press(16 + 60, 256 + 8);  // play: track 1
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] { return testing_support::FindSound(recorder.Samples()).startMs >= 0; }, 15s))
        << "no sound after play";
    std::this_thread::sleep_for(500ms);  // well into the track
    const auto next = Press(136 + 20, 272 + 8);  // track 2
    ASSERT_TRUE(soundsAgain(next)) << "no sound after next";
    std::this_thread::sleep_for(500ms);
    const auto previous = Press(16 + 20, 272 + 8);  // track 1
    ASSERT_TRUE(soundsAgain(previous)) << "no sound after previous";
    const auto samples = recorder.Stop();

    const auto afterNext = testing_support::SoundAgainAfter(recorder, samples, next);
    const auto afterPrevious = testing_support::SoundAgainAfter(recorder, samples, previous);
    ASSERT_TRUE(afterNext) << "no sound after next";
    ASSERT_TRUE(afterPrevious) << "no sound after previous";
    std::printf("press to sound: next %lld ms, previous %lld ms\n", static_cast<long long>(afterNext->count()),
                static_cast<long long>(afterPrevious->count()));
    EXPECT_LE(*afterNext, 3000ms);
    EXPECT_LE(*afterPrevious, 3000ms);
}

}  // namespace
