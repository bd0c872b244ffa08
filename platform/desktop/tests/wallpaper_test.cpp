// The desktop wallpaper on the fake desktop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "platform/desktop/wallpaper.h"
#include "platform/forms/harness.h"
#include "platform/store/settings.h"

namespace fs = std::filesystem;
namespace desktop = platform::desktop;
namespace fake = platform::desktop::fake;
using Call = fake::WallpaperCall;

namespace {

// Returns "<absent>" when no value is stored, so a test can tell a missing value from one stored
// as an empty string, as EmptyPathRemoves does after removal.
std::string Stored(const char* value) {
    return platform::RegQueryString("Control Panel\\desktop", value).value_or("<absent>");
}

// Each test gets a folder named by the process id, with settings pointed into it and the fake
// wallpaper state reset on both construction and destruction, so recorded calls and the shown
// picture never carry over from one test to the next.
class WallpaperTest : public ::testing::Test {
protected:
    WallpaperTest() {
        dir = fs::temp_directory_path() / ("wallpaper-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "image");
        platform::SetSettingsFolder(dir / "config");
        fake::ResetWallpaper();
        // Two valid 32x24 pictures, plus a file that starts like a BMP but holds no picture, for
        // the unreadable case.
        QImage img(32, 24, QImage::Format_RGB32);
        img.fill(Qt::blue);
        img.save(QString::fromStdString(Picture("QV_05S.bmp")), "BMP");
        img.save(QString::fromStdString(Picture("QV_05L.bmp")), "BMP");
        std::ofstream(Picture("broken.bmp")) << "BM not a picture";
    }
    ~WallpaperTest() override {
        fake::ResetWallpaper();
        platform::SetSettingsFolder({});
        fs::remove_all(dir);
    }
    std::string Picture(const char* name) const { return (dir / "image" / name).string(); }

    platform::Harness h;  // the headless backend
    fs::path dir;
};

// Only a value of exactly "1" tiles: " 1", "2", "0" and "" all centre. The expected calls are the
// first centred set, then one per loop value, so six in all, with just the "1" entry tiled.
TEST_F(WallpaperTest, SetsCentredOrTiledAsStoredAndKeepsWallPaperInStep) {
    const std::string s = Picture("QV_05S.bmp"), l = Picture("QV_05L.bmp");
    EXPECT_EQ(desktop::GetDeskWallpaper(), "");  // a bare root
    EXPECT_TRUE(desktop::SetDeskWallpaper(s));   // no "TileWallPaper": centred
    EXPECT_EQ(desktop::GetDeskWallpaper(), s);
    EXPECT_EQ(Stored("WallPaper"), s);
    EXPECT_EQ(fake::RootPicture(), s);
    EXPECT_FALSE(fake::RootTiled());

    for (const char* tile : {"1", "0", "2", " 1", ""}) {
        platform::RegSetString("Control Panel\\desktop", "TileWallPaper", tile);
        EXPECT_TRUE(desktop::SetDeskWallpaper(l));
        EXPECT_EQ(fake::RootTiled(), std::string(tile) == "1") << '"' << tile << '"';
    }
    EXPECT_EQ(fake::WallpaperCalls(), (std::vector<Call>{{s, false}, {l, true}, {l, false}, {l, false},
                                                         {l, false}, {l, false}}));
    EXPECT_EQ(desktop::GetDeskWallpaper(), l);
}

// The bad paths are a file with bad contents, an absent file and a directory. Each still adds a
// call, because FakeSet records before reading: one good call plus three bad ones make four.
TEST_F(WallpaperTest, UnreadableFileChangesNothing) {
    const std::string s = Picture("QV_05S.bmp");
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));
    for (const std::string& bad : {Picture("broken.bmp"), Picture("missing.bmp"), (dir / "image").string()}) {
        EXPECT_FALSE(desktop::SetDeskWallpaper(bad)) << bad;
        EXPECT_EQ(desktop::GetDeskWallpaper(), s);
        EXPECT_EQ(Stored("WallPaper"), s);
    }
    EXPECT_EQ(fake::WallpaperCalls().size(), 4u);  // every call is recorded
    EXPECT_EQ(fake::RootPicture(), s);
}

// Removal records the tile setting as it stands ("1", so true) even though the fake root ends bare
// and untiled.
TEST_F(WallpaperTest, EmptyPathRemoves) {
    ASSERT_TRUE(desktop::SetDeskWallpaper(Picture("QV_05S.bmp")));
    platform::RegSetString("Control Panel\\desktop", "TileWallPaper", "1");
    EXPECT_TRUE(desktop::SetDeskWallpaper(""));
    EXPECT_EQ(fake::RootPicture(), "");
    EXPECT_EQ(desktop::GetDeskWallpaper(), "");
    EXPECT_EQ(Stored("WallPaper"), "");
    EXPECT_EQ(Stored("TileWallPaper"), "1");  // the placement stays for the next one
    EXPECT_EQ(fake::WallpaperCalls().back(), (Call{"", true}));
}

// GetDeskWallpaper reports the stored "WallPaper" only while the fake root shows a picture.
// ClearWallpaperCalls empties the log but leaves the shown picture as it was.
TEST_F(WallpaperTest, NewSessionOrForeignWallpaperReadsEmpty) {
    const std::string s = Picture("QV_05S.bmp");
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));
    fake::ClearWallpaperCalls();
    EXPECT_EQ(fake::RootPicture(), s);
    EXPECT_TRUE(fake::WallpaperCalls().empty());

    // MakeRootBare clears only the shown picture; the recorded calls and the stored value stay.
    fake::MakeRootBare();  // "WallPaper" is still stored, but the desktop is blank
    EXPECT_EQ(Stored("WallPaper"), s);
    EXPECT_EQ(desktop::GetDeskWallpaper(), "");
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));
    EXPECT_EQ(desktop::GetDeskWallpaper(), s);

    // The reset empties the call log and the root, while "WallPaper" stays stored, so the read is
    // empty.
    fake::ResetWallpaper();
    EXPECT_TRUE(fake::WallpaperCalls().empty());
    EXPECT_EQ(desktop::GetDeskWallpaper(), "");
}

}  // namespace
