// The nuisance saver as a user meets it: the real program on a real X display (Xvfb with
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

const QString kPictures = PESTIVO_PICTURES;

TEST(PestivoDesktop, FullScreenShowsTheRoomWithThePairAndAKeyEndsIt) {
    PrivateHome home;
    const QImage room(kPictures + "/frmImageBuffer.picBG.png");
    const QImage pair(kPictures + "/frmImageBuffer.picChar_1.png");
    ASSERT_FALSE(room.isNull());
    ASSERT_FALSE(pair.isNull());
    ProgramProcess saver(PESTIVO_EXE, {"/s"}, home.Env());
    // The first 4.6 seconds: the pair studying alone in the room.
    QImage shot;
    int sampled = 0, walls = 0;
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(200ms);
        shot = Screenshot();
        walls = Matching(shot, room, 130, 125, 380, 100, 0, 0, &sampled);
        if (walls > sampled * 9 / 10) break;
    }
    shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "pestivo-s.png").string()));
    EXPECT_GT(walls, sampled * 9 / 10) << "the room does not show in the scene box";
    // The table's quilt at the bottom of the pair's frame, in the first or second writing pose.
    int quilt0 = Matching(shot, pair, 130 + 100 + 30, 125 + 110 + 90, 120, 28, 30, 90, &sampled);
    int quilt1 = Matching(shot, pair, 130 + 100 + 30, 125 + 110 + 90, 120, 28, 180 + 30, 90, &sampled);
    EXPECT_GT(std::max(quilt0, quilt1), sampled * 9 / 10) << "the pair's table does not show";
    // Black around the scene box: the saver covers the screen.
    EXPECT_EQ(CountNear(shot, 0, 0, 640, 120, QColor(0, 0, 0), 8), CountPixels(shot, 0, 0, 640, 120));
    EXPECT_EQ(CountNear(shot, 0, 360, 640, 120, QColor(0, 0, 0), 8), CountPixels(shot, 0, 360, 640, 120));
    EXPECT_EQ(CountNear(shot, 0, 125, 125, 230, QColor(0, 0, 0), 8), CountPixels(shot, 0, 125, 125, 230));
    ExpectAKeyEndsIt(saver);
}

TEST(PestivoDesktop, PreviewShowsTheStillInsideTheGivenWindowAndEndsWithIt) {
    ExpectPreviewInsideTheWindowEndingWithIt(PESTIVO_EXE, kPictures + "/frmPreview.picPreview_0.png", "TAVISCR5", "pestivo-p.png");
}

}  // namespace
