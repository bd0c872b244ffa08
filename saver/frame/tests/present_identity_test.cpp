// What a running saver shows on a large screen (Xvfb at the size the test is run with) is
// exactly its 640x480 picture scaled whole by the full-frame scaler, at every moment looked at,
// however the window was brought up to date.
//
// The pictures a saver's story shows are known from a run of its scene under the headless
// backend (their fingerprints). Screenshots of the real program are read back into 640x480
// pictures through the scaler's pixel map; each must be one of the story's pictures, and the
// screenshot must equal that picture scaled by the full-frame scaler, pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QImage>

#include "platform/saver/saver.h"
#include "saver/frame/tests/saver_desktop.h"
#include "saver/frame/tests/scene_testing.h"
#include "saver/scenes/codrixa/scene.h"
#include "saver/scenes/yumorin/scene.h"
#include "testing/desktop_session.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// The story's headless run makes no windows on the test's display (its saver window would be
// found by the real saver's single-instance probe); the real saver is told to use the display.
const bool kOffscreen = ::setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0;

std::uint64_t Fingerprint(const Picture& p) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t px : p.Pixels()) {
        h ^= px;
        h *= 1099511628211ull;
    }
    return h;
}

Picture FromShot(const QImage& shot) {
    Picture p(shot.width(), shot.height());
    for (int y = 0; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) p.Row(y)[x] = row[x] | 0xff000000u;
    }
    return p;
}

// The screen pixel that shows each logical column and row: read from the full-frame scaler.
struct PixelMap {
    std::vector<int> column, row;
};
PixelMap MapOf(int screenW, int screenH) {
    Picture probe(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) probe.Row(y)[x] = 0xff000000u | std::uint32_t((y + 1) << 11) | std::uint32_t(x);
    Picture screen(screenW, screenH);
    saver::PresentScaled(probe, screen);
    PixelMap m{std::vector<int>(640, -1), std::vector<int>(480, -1)};
    const saver::Box b = saver::FitBox(640, 480, screenW, screenH);
    for (int x = b.x; x < b.x + b.width; ++x) {
        const std::uint32_t v = screen.Row(b.y + b.height / 2)[x] & 0xffffff;
        if (v && m.column[v & 0x7ff] < 0) m.column[v & 0x7ff] = x;
    }
    for (int y = b.y; y < b.y + b.height; ++y) {
        const std::uint32_t v = screen.Row(y)[b.x + b.width / 2] & 0xffffff;
        if (v && m.row[(v >> 11) - 1] < 0) m.row[(v >> 11) - 1] = y;
    }
    return m;
}

class PresentIdentity : public saver_testing::SaverSceneTest {
protected:
    // The fingerprints of every picture the saver window holds during the first `ms` of the
    // story under the headless backend.
    std::set<std::uint64_t> StoryPictures(std::int64_t ms) {
        std::set<std::uint64_t> seen;
        saver_frame::SetSceneObserver([&](const saver_frame::SceneCall&) {
            seen.insert(Fingerprint(std::as_const(saver_frame::SaverForm()).Canvas()));
        });
        Run(ms);
        saver_frame::SetSceneObserver(nullptr);
        return seen;
    }

    // Screenshots of the real saver from 2 s on; each read back, compared with the full-frame
    // scaling of what it shows and found in the story. The story is run afterwards for as long
    // as the saver had run by the last look (and a second more): on a loaded machine the looks
    // take seconds each, and the saver, whose ticks come late there, is never further on.
    // `minimum`: how many pictures the story has at least.
    void ExpectScreensAreTheStoryScaledWhole(const std::string& exe, std::size_t minimum) {
        saver_desktop::PrivateHome home;
        auto env = home.Env();
        env["QT_QPA_PLATFORM"] = "xcb";
        const auto started = std::chrono::steady_clock::now();
        testing_support::ProgramProcess saver(exe, {"/s"}, env);
        // From its window on (a loaded machine may take seconds to show it), 2 s into the story.
        ASSERT_FALSE(testing_support::FindWindowByClass("^" + std::filesystem::path(exe).filename().string() + "$", 20s).empty())
            << "the saver's window did not appear";
        std::this_thread::sleep_for(2s);
        int changedPictures = 0;
        std::uint64_t last = 0;
        std::vector<std::pair<std::uint64_t, Picture>> looks;
        // Five screenshots 400 ms apart; more (up to twelve) while the screen has not changed yet,
        // as a slow machine may catch one long still of the story in five.
        for (int i = 0; i < 12 && (i < 5 || changedPictures < 2); ++i, std::this_thread::sleep_for(400ms)) {
            const QImage shot = testing_support::Screenshot();
            ASSERT_FALSE(shot.isNull());
            const PixelMap map = MapOf(shot.width(), shot.height());
            Picture logical(640, 480);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    ASSERT_GE(map.column[x], 0);
                    ASSERT_GE(map.row[y], 0);
                    logical.Row(y)[x] = shot.pixel(map.column[x], map.row[y]) | 0xff000000u;
                }
            Picture whole(shot.width(), shot.height());
            saver::PresentScaled(logical, whole);
            EXPECT_TRUE(whole == FromShot(shot)) << "screenshot " << i << " is not a picture scaled whole";
            const std::uint64_t f = Fingerprint(logical);
            looks.emplace_back(f, std::move(logical));
            if (f != last) ++changedPictures;
            last = f;
        }
        const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        const std::set<std::uint64_t> story = StoryPictures(std::max<std::int64_t>(6000, ran.count() + 1000));
        ASSERT_GE(story.size(), minimum);
        int found = 0;
        for (std::size_t i = 0; i < looks.size(); ++i) {
            if (story.contains(looks[i].first)) {
                ++found;
                continue;
            }
            const Picture& p = looks[i].second;  // kept for a look
            QImage(reinterpret_cast<const uchar*>(p.Pixels().data()), p.Width(), p.Height(), QImage::Format_RGB32)
                .save(QString::fromStdString(
                    (std::filesystem::temp_directory_path() / ("present-identity-" + std::to_string(i) + ".png")).string()));
        }
        // A screenshot may fall between the pieces of one present; the others show the story.
        EXPECT_GE(found, int(looks.size()) - 1) << "the screen shows pictures the story never had (" << ran.count()
                                    << " ms after the start)";
        EXPECT_GE(changedPictures, 2) << "the screen did not change while looked at";
    }
};

TEST_F(PresentIdentity, CodrixaTypingAtThisScreenSize) {
    ASSERT_TRUE(kOffscreen);
    Use({codrixa::InstallPictures, codrixa::MakeProfile, codrixa::NewBufferForTests});
    ExpectScreensAreTheStoryScaledWhole(CODRIXA_EXE, 3);
}

TEST_F(PresentIdentity, YumorinSlidingInAtThisScreenSize) {
    Use({yumorin::InstallPictures, yumorin::MakeProfile, yumorin::NewBufferForTests});
    ExpectScreensAreTheStoryScaledWhole(YUMORIN_EXE, 50);
}

}  // namespace
