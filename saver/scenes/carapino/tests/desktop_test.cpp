// The turtle saver as a user meets it: the real program on a real X display (Xvfb with openbox),
// looked at through screenshots; "/s" ended with a key, a second "/s" ending at once, "/p"
// inside a window of the test.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "saver/frame/tests/saver_desktop.h"
#include "testing/desktop_session.h"

using namespace std::chrono_literals;
using namespace saver_desktop;
using testing_support::ProgramProcess;
using testing_support::Screenshot;
using testing_support::Shell;

namespace {

const QString kPictures = CARAPINO_PICTURES;

// The logical rows (of the 640x480 screen) holding anything but black, and how many pixels of a
// clear colour (the figures) the screen shows.
struct Rows {
    int first = -1, last = -1, colourful = 0;
};
Rows DrawnRows(const QImage& shot) {
    const double sx = shot.width() / 640.0, sy = shot.height() / 480.0;
    Rows r;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const QRgb c = shot.pixel(int((x + 0.5) * sx), int((y + 0.5) * sy));
            const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
            if (hi <= 8) continue;
            if (hi - lo > 40) ++r.colourful;
            if (r.first < 0) r.first = y;
            r.last = y;
        }
    return r;
}

int Windows(const std::string& title) {
    std::istringstream ids(Shell("xdotool search --name '^" + title + "$' 2>/dev/null"));
    int n = 0;
    for (std::string id; ids >> id;) ++n;
    return n;
}

TEST(CarapinoDesktop, FullScreenShowsTheStripOnBlackASecondStartEndsAndAKeyEndsIt) {
    PrivateHome home;
    ProgramProcess saver(CARAPINO_EXE, {"/s"}, home.Env());
    // モルネ and the turtle walk into view within the first seven seconds, wherever the strip lies.
    QImage shot;
    Rows rows;
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(250ms);
        shot = Screenshot();
        rows = DrawnRows(shot);
        if (rows.colourful > 1500) break;
    }
    shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "carapino-s.png").string()));
    EXPECT_GT(rows.colourful, 1500) << "no figures on the screen";
    // Everything drawn lies inside one band of 120 rows (the strip); the rest of the screen is black.
    EXPECT_GE(rows.first, 0);
    EXPECT_LE(rows.last - rows.first, 119);
    // A second start finds the running saver and ends at once, showing nothing.
    EXPECT_EQ(Windows("TAVISCR3"), 1);
    ProgramProcess second(CARAPINO_EXE, {"/s"}, home.Env());
    const auto secondStatus = second.WaitExit(10s);
    ASSERT_TRUE(secondStatus.has_value()) << "the second start did not end";
    EXPECT_EQ(*secondStatus, 0);
    EXPECT_EQ(Windows("TAVISCR3"), 1);
    ExpectAKeyEndsIt(saver);
}

TEST(CarapinoDesktop, PreviewShowsTheStillInsideTheGivenWindowAndEndsWithIt) {
    ExpectPreviewInsideTheWindowEndingWithIt(CARAPINO_EXE, kPictures + "/frmPreview.picPreview_0.png", "TAVISCR3", "carapino-p.png");
}

}  // namespace
