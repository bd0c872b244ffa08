// The hacking saver as a user meets it: the real program with "/s" on a real X display (Xvfb
// with openbox), looked at through screenshots and ended with a key.

#include <gtest/gtest.h>

#include "saver/frame/tests/saver_desktop.h"
#include "testing/desktop_session.h"
#include "testing/wait_until.h"

#include <QColor>
#include <QImage>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testing_support::Screenshot;

bool Near(QRgb a, const QColor& b, int tolerance = 24) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Pixels near a colour inside a rectangle of the logical 640x480 screen, on a screenshot of a
// screen that the saver's logical mode scales to fill.
int CountNear(const QImage& shot, int x, int y, int w, int h, const QColor& c, int tolerance) {
    const double sx = shot.width() / 640.0, sy = shot.height() / 480.0;
    int n = 0;
    for (int py = int(y * sy); py < int((y + h) * sy); ++py)
        for (int px = int(x * sx); px < int((x + w) * sx); ++px)
            if (Near(shot.pixel(px, py), c, tolerance)) ++n;
    return n;
}

TEST(CodrixaDesktop, TheSceneFillsTheScreenAndAKeyEndsIt) {
    const fs::path home = fs::temp_directory_path() / ("codrixa-home-" + std::to_string(getpid()));
    fs::create_directories(home / ".config");
    {
        // A private home: no saver password of the user's applies.
        testing_support::ProgramProcess saver(CODRIXA_EXE, {"/s"},
                                              {{"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / ".config").string()}});
        // Black around the scene box (the scene box is 360x260 at (140, 110)); the background,
        // the lit window between the figures and the wooden wall; the figures, フィッカ's orange
        // hair at the left, ルッカ's beret at the right.
        auto black = [](const QImage& shot) {
            return CountNear(shot, 10, 10, 100, 400, QColor(0, 0, 0), 4) ==
                   CountNear(shot, 10, 10, 100, 400, QColor(0, 0, 0), 255);
        };
        auto window = [](const QImage& shot) {
            return CountNear(shot, 140 + 160, 110 + 72, 40, 40, QColor(0xf0, 0xd8, 0x90), 16);
        };
        auto wall = [](const QImage& shot) {
            return CountNear(shot, 140 + 140, 110 + 150, 20, 60, QColor(0xa0, 0x7c, 0x58), 16) +
                   CountNear(shot, 140 + 140, 110 + 150, 20, 60, QColor(0x94, 0x72, 0x50), 16);
        };
        auto hair = [](const QImage& shot) {
            return CountNear(shot, 140 + 70, 110 + 130, 60, 50, QColor(0xff, 0x9a, 0x30), 20);
        };
        auto beret = [](const QImage& shot) {
            return CountNear(shot, 140 + 230, 110 + 130, 60, 20, QColor(0xa8, 0x30, 0x48), 20);
        };
        QImage shot;
        testing_support::WaitUntil(
            [&] {
                shot = Screenshot();
                return !shot.isNull() && black(shot) && window(shot) > 200 && wall(shot) > 500 && hair(shot) > 150 &&
                       beret(shot) > 100;
            },
            20s, 250ms);
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(black(shot)) << "the saver does not cover the screen in black";
        EXPECT_GT(window(shot), 200);
        EXPECT_GT(wall(shot), 500);
        EXPECT_GT(hair(shot), 150);
        EXPECT_GT(beret(shot), 100);
        saver_desktop::ExpectAKeyEndsIt(saver);
    }
    fs::remove_all(home);
}

}  // namespace
