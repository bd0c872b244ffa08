// The bath saver as a user meets it: the real program on a real X display (Xvfb with openbox),
// looked at through screenshots; "/s" ended with a key, "/p" inside a window of the test.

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

const QString kPictures = YUMORIN_PICTURES;

TEST(YumorinDesktop, FullScreenShowsTheBathWithPerunoSlidingInAndAKeyEndsIt) {
    PrivateHome home;
    const QImage bath(kPictures + "/frmImageBuffer.picBG.png");
    ASSERT_FALSE(bath.isNull());
    ProgramProcess saver(YUMORIN_EXE, {"/s"}, home.Env());
    // The first 3.2 seconds: ペルノ slides in from the right; the left of the bath stays empty.
    QImage shot;
    int sampled = 0, tiles = 0;
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(200ms);
        shot = Screenshot();
        tiles = Matching(shot, bath, 110, 120, 300, 230, 0, 0, &sampled);
        if (tiles > sampled * 9 / 10) break;
    }
    shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "yumorin-s.png").string()));
    EXPECT_GT(tiles, sampled * 9 / 10) << "the bath does not show in the scene box";
    // Black around the scene box: the saver covers the screen.
    EXPECT_EQ(CountNear(shot, 0, 0, 640, 118, QColor(0, 0, 0), 8), CountPixels(shot, 0, 0, 640, 118));
    EXPECT_EQ(CountNear(shot, 0, 362, 640, 118, QColor(0, 0, 0), 8), CountPixels(shot, 0, 362, 640, 118));
    EXPECT_EQ(CountNear(shot, 0, 120, 108, 240, QColor(0, 0, 0), 8), CountPixels(shot, 0, 120, 108, 240));
    EXPECT_EQ(CountNear(shot, 532, 120, 108, 240, QColor(0, 0, 0), 8), CountPixels(shot, 532, 120, 108, 240));
    // ペルノ's pink hair somewhere at the right of the bath once she is in.
    int hair = 0;
    testing_support::WaitUntil(
        [&] {
            shot = Screenshot();
            return (hair = CountNear(shot, 420, 200, 110, 80, QColor(0xf0, 0x6a, 0x9a), 40)) > 20;
        },
        15s, 200ms);
    shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "yumorin-s2.png").string()));
    EXPECT_GT(hair, 20) << "ペルノ is not in the bath";
    ExpectAKeyEndsIt(saver);
}

TEST(YumorinDesktop, PreviewAdoptsTheStillInsideTheGivenWindowAndEndsWithIt) {
    ExpectPreviewInsideTheWindowEndingWithIt(YUMORIN_EXE, kPictures + "/frmPreview.picPreview_0.png", "VIVUDIZ1", "yumorin-p.png");
}

}  // namespace
