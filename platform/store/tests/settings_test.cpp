/*
 * Tests the per-application settings and the registry-style strings, both stored as INI files
 * under a settings folder that the fixture points into a temporary folder. Each application has
 * its own UTF-8 file with LF line ends under settings/, while the registry strings share
 * registry.ini in the folder itself. Names match case-blind, any value survives storage, names
 * that INI syntax cannot hold are refused, and write failures keep earlier values readable.
 */
#include "platform/store/settings.h"

#include "platform/store/tests/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

class Settings : public ::testing::Test {
protected:
    // The subfolder does not exist yet, so the first save has to create it. In TearDown an empty
    // path brings back the default folder, so later tests do not write into a removed folder.
    void SetUp() override { SetSettingsFolder(folder.path() / "pomurika"); }
    void TearDown() override { SetSettingsFolder({}); }
    TempFolder folder;
};

TEST_F(Settings, SaveGetDelete) {
    EXPECT_EQ(GetSetting("ランチャー", "ShowPicture", "intShowChar", "0"), "0");
    SaveSetting("ランチャー", "ShowPicture", "intShowChar", "3");
    SaveSetting("ランチャー", "IconPath3", "0", "/usr/bin/xterm");
    SaveSetting("ランチャー", "IconPath3", "0", "/usr/bin/xclock");
    EXPECT_EQ(GetSetting("ランチャー", "ShowPicture", "intShowChar", "0"), "3");
    EXPECT_EQ(GetSetting("ランチャー", "iconpath3", "0"), "/usr/bin/xclock");
    EXPECT_EQ(GetSetting("other", "IconPath3", "0", "none"), "none");  // per application

    // The expected bytes below show that deleting the only key of IconPath3 keeps its empty
    // header, and that a delete for an application without a file creates none.
    DeleteSetting("ランチャー", "IconPath3", "0");
    DeleteSetting("ランチャー", "IconPath3", "0");  // already gone: nothing happens
    DeleteSetting("absent", "IconPath3", "0");
    EXPECT_EQ(GetSetting("ランチャー", "IconPath3", "0"), "");
    EXPECT_EQ(GetSetting("ランチャー", "ShowPicture", "intShowChar"), "3");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "pomurika/settings/absent.ini"));

    // A plain UTF-8 INI file a user can read.
    EXPECT_EQ(ReadBytes(folder.path() / "pomurika/settings/ランチャー.ini"),
              "[ShowPicture]\nintShowChar=3\n[IconPath3]\n");
}

// Saving next after each value checks that line breaks, quotes and backslashes are stored so the
// value stays on its own line; the NUL needs the explicit length 10.
TEST_F(Settings, AnyValueRoundTrips) {
    const std::string values[] = {
        "",
        "/home/user/My Programs/ゲーム.exe",
        "line\nbreak\r\n",
        "  blanks at both ends\t",
        "\"quoted\"",
        "\"",
        "back\\slash \\x41 \\n",
        std::string("nul\0inside", 10),
        "\x01\x7f",
    };
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        SaveSetting("app", "S", "k", v);
        SaveSetting("app", "S", "next", "after");
        EXPECT_EQ(GetSetting("app", "S", "k", "default"), v);
        EXPECT_EQ(GetSetting("app", "S", "next"), "after");  // nothing leaked into other lines
    }
}

// Each pair holds a ']', an '=', a leading ';' or '[', a line break, or an empty name; all three
// calls refuse it and no app.ini appears.
TEST_F(Settings, NamesThatCannotBeStoredAreRefused) {
    const std::pair<const char*, const char*> names[] = {
        {"S]", "k"}, {"S", "k=v"}, {"S", ";k"}, {"S", "[k"}, {"S\n[T]", "k"}, {"S", ""}, {"", "k"},
    };
    for (const auto& [section, key] : names) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        SaveSetting("app", section, key, "v");
        EXPECT_EQ(GetSetting("app", section, key, "default"), "default");
        EXPECT_FALSE(RegSetString(section, key, "v"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "pomurika/settings/app.ini"));
}

TEST_F(Settings, RegistryValues) {
    EXPECT_EQ(RegQueryString("Control Panel\\desktop", "TileWallPaper"), std::nullopt);
    EXPECT_TRUE(RegSetString("Control Panel\\desktop", "TileWallPaper", "1"));
    EXPECT_TRUE(RegSetString("Control Panel\\desktop", "WallPaper", ""));
    EXPECT_EQ(RegQueryString("control panel\\Desktop", "tilewallpaper"), "1");
    EXPECT_EQ(RegQueryString("Control Panel\\desktop", "WallPaper"), "");  // present, empty
    EXPECT_TRUE(RegSetString("Control Panel\\desktop", "WallPaper", "/home/u/image/QV_05L.bmp"));
    EXPECT_EQ(RegQueryString("Control Panel\\desktop", "WallPaper"), "/home/u/image/QV_05L.bmp");
    EXPECT_EQ(RegQueryString("Control Panel\\desktop", "WallpaperStyle"), std::nullopt);
}

// The registry value is saved before the folder becomes read-only. The new application's save then
// fails because settings/ cannot be created there, and the old registry value is still read back.
TEST_F(Settings, UnwritableFolderFailsQuietly) {
    std::filesystem::create_directory(folder.path() / "pomurika");
    RegSetString("Control Panel\\desktop", "TileWallPaper", "0");
    ::chmod((folder.path() / "pomurika").c_str(), 0555);
    EXPECT_FALSE(RegSetString("Control Panel\\desktop", "TileWallPaper", "1"));
    SaveSetting("app", "S", "k", "v");
    EXPECT_EQ(GetSetting("app", "S", "k", "none"), "none");
    EXPECT_EQ(RegQueryString("Control Panel\\desktop", "TileWallPaper"), "0");
}

// The variable is saved and restored because the process environment outlives the test.
TEST(SettingsFolder, FollowsXdgConfigHome) {
    TempFolder folder;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    SetSettingsFolder({});
    EXPECT_EQ(SettingsFolder(), folder.path() / "pomurika");
    EXPECT_TRUE(RegSetString("Control Panel\\desktop", "TileWallPaper", "1"));
    EXPECT_EQ(ReadBytes(folder.path() / "pomurika/registry.ini"),
              "[Control Panel\\desktop]\nTileWallPaper=1\n");
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace platform
