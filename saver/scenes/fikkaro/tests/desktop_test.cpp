// The falling-heroine saver as a user meets it: the real program on a real X display (Xvfb with
// openbox), looked at through screenshots; "/s" ended with a key, "/p" inside a window of the test.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "saver/frame/tests/saver_desktop.h"
#include "testing/desktop_session.h"

using namespace std::chrono_literals;
using namespace saver_desktop;
using testing_support::ProgramProcess;
using testing_support::Screenshot;

namespace {

// Pixels of a clear colour (not black, not grey) in a rectangle of the logical screen.
int Colourful(const QImage& shot, int x, int y, int w, int h) {
    const double sx = shot.width() / 640.0, sy = shot.height() / 480.0;
    int n = 0;
    for (int py = int(y * sy); py < int((y + h) * sy) && py < shot.height(); ++py)
        for (int px = int(x * sx); px < int((x + w) * sx) && px < shot.width(); ++px) {
            const QRgb c = shot.pixel(px, py);
            const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
            if (hi - lo > 60) ++n;
        }
    return n;
}

TEST(FikkaroDesktop, FullScreenShowsHerOnBlackAndAKeyEndsIt) {
    PrivateHome home;
    ProgramProcess saver(FIKKARO_EXE, {"/s"}, home.Env());
    // The first second is black; then she drops in or bounces across.
    QImage shot;
    bool seen = false;
    for (int i = 0; i < 40 && !seen; ++i) {
        std::this_thread::sleep_for(250ms);
        shot = Screenshot();
        ASSERT_FALSE(shot.isNull());
        seen = Colourful(shot, 0, 0, 640, 480) > 800;
    }
    ASSERT_TRUE(seen) << "フィッカ never showed";
    shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "fikkaro-s.png").string()));
    // The saver covers the screen: apart from the figure (at most 100x120 of the logical screen,
    // drawn twice at a touch of the bounce), everything is black.
    const int all = CountPixels(shot, 0, 0, 640, 480);
    EXPECT_GT(CountNear(shot, 0, 0, 640, 480, QColor(0, 0, 0), 8), all - 2 * CountPixels(shot, 0, 0, 100, 120));
    ExpectAKeyEndsIt(saver);
}

TEST(FikkaroDesktop, PreviewShowsTheStillInsideTheGivenWindowAndEndsWithIt) {
    ExpectPreviewInsideTheWindowEndingWithIt(FIKKARO_EXE, FIKKARO_PREVIEW_PNG, "TAVISCR4", "fikkaro-p.png");
}

}  // namespace
