// The sword saver as a user meets it: the real program on a real X display (Xvfb with openbox),
// looked at through screenshots; "/s" shows wallpaper 0, the scene runs, a key ends it; "/p"
// shows the still inside a window of the test.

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

const QString kPictures = KENDRILO_PICTURES;

// How much of the logical rectangle (x, y, w, h) of the screen matches the picture at the same
// place, sampled every fourth logical pixel: the share in thousandths.
int Matching(const QImage& shot, const QImage& picture, int x, int y, int w, int h) {
    const double sx = shot.width() / 640.0, sy = shot.height() / 480.0;
    int n = 0, sampled = 0;
    for (int j = 0; j < h; j += 4)
        for (int i = 0; i < w; i += 4) {
            ++sampled;
            n += Near(shot.pixel(int((x + i + 0.5) * sx), int((y + j + 0.5) * sy)), picture.pixel(x + i, y + j), 8);
        }
    return sampled ? n * 1000 / sampled : 0;
}

void Keep(const QImage& shot, const char* name) {
    shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / name).string()));
}

TEST(KendriloDesktop, FullScreenShowsWallpaperZeroThenTheSceneRunsAndAKeyEndsIt) {
    PrivateHome home;
    const QImage wall0(kPictures + "/frmImageBuffer.picScreenBuffer_0.png");
    const QImage wall1(kPictures + "/frmImageBuffer.picScreenBuffer_1.png");
    ASSERT_FALSE(wall0.isNull());
    ASSERT_FALSE(wall1.isNull());
    ProgramProcess saver(KENDRILO_EXE, {"/s"}, home.Env());
    // Before the first scene: wallpaper 0 over the whole screen.
    QImage shot;
    int same = 0;
    for (int i = 0; i < 75 && same < 990; ++i) {  // up to 15 s for the start
        std::this_thread::sleep_for(200ms);
        shot = Screenshot();
        same = Matching(shot, wall0, 0, 0, 640, 480);
    }
    Keep(shot, "kendrilo-s-wallpaper.png");
    EXPECT_GE(same, 990) << "wallpaper 0 does not fill the screen";
    // The scene: she walks in from the right over wallpaper 0 (about 2 s with her swing, while
    // she is in the right half of the band she stands in, rows 320-440, and the top is still
    // wallpaper 0; she says her words and is cut left of it); then after the cut the top left
    // shows wallpaper 1 while the lower right still shows wallpaper 0.
    bool walking = false, cut = false;
    const auto deadline = std::chrono::steady_clock::now() + 25s;
    while (std::chrono::steady_clock::now() < deadline && !cut) {
        std::this_thread::sleep_for(100ms);
        shot = Screenshot();
        const int band = Matching(shot, wall0, 320, 320, 320, 120);
        if (!walking && band < 985 && Matching(shot, wall0, 0, 0, 640, 300) > 990) {
            walking = true;
            Keep(shot, "kendrilo-s-walk.png");
        }
        if (Matching(shot, wall1, 0, 0, 300, 200) > 990 && Matching(shot, wall0, 500, 380, 140, 100) > 990) {
            cut = true;
            Keep(shot, "kendrilo-s-cut.png");
        }
    }
    EXPECT_TRUE(walking) << "she was not seen walking in over wallpaper 0";
    EXPECT_TRUE(cut) << "the cut did not show wallpaper 1 at the top left";
    // The fall: wallpaper 1 fills the screen.
    same = 0;
    for (int i = 0; i < 60 && same < 990; ++i) {
        std::this_thread::sleep_for(200ms);
        shot = Screenshot();
        same = Matching(shot, wall1, 0, 0, 640, 480);
    }
    Keep(shot, "kendrilo-s-next.png");
    EXPECT_GE(same, 990) << "wallpaper 1 does not fill the screen after the fall";
    ExpectAKeyEndsIt(saver);
}

TEST(KendriloDesktop, PreviewShowsTheStillInsideTheGivenWindowAndEndsWithIt) {
    ExpectPreviewInsideTheWindowEndingWithIt(KENDRILO_EXE, kPictures + "/frmPreview.picPreview_0.png", "TAVISCR2", "kendrilo-p.png");
}

}  // namespace
