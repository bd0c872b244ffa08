// Who may read what the store writes: a private file and its temporary file are the user's alone
// at every write, other files keep their modes, and the store's folders are made for the user
// alone.

#include "platform/store/file_io.h"
#include "platform/store/settings.h"
#include "platform/store/store_batch.h"

#include "platform/store/tests/temp_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// With no umask at all, whatever mode a file is created with shows as it is.
class NoUmask {
public:
    NoUmask() : saved_(::umask(0)) {}
    ~NoUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// The modes of each write's temporary file, seen while it is written (the store's write hook
// runs while it exists), and of the file itself at that moment.
class WriteWatch {
public:
    WriteWatch() {
        SetStoreWriteHook([this](const fs::path& file) {
            temporaryModes.push_back(ModeOf(TemporaryFileFor(file)));
            return true;
        });
    }
    ~WriteWatch() { SetStoreWriteHook({}); }
    std::vector<unsigned> temporaryModes;
};

class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override { SetSettingsFolder(folder.path() / "pomurika"); }
    void TearDown() override { SetSettingsFolder({}); }
    fs::path File(const char* application) { return SettingsFile(application); }
    TempFolder folder;
    NoUmask noUmask;
};

TEST_F(FileAccessTest, PrivateFileAndItsTemporaryFileAreNeverWiderThan0600) {
    // An existing world-readable file, and a world-readable leftover temporary file of a crash.
    const fs::path file = File("secret");
    ASSERT_TRUE(MakeFolders(file.parent_path()));
    WriteBytes(file, "[Other]\nkey=kept\n");
    ::chmod(file.c_str(), 0644);
    WriteBytes(TemporaryFileFor(file), "half of an old write");
    ::chmod(TemporaryFileFor(file).c_str(), 0666);

    WriteWatch watch;
    EXPECT_TRUE(SaveSetting("secret", "Password", "Crypt", "$y$first", FileAccess::Private));
    EXPECT_EQ(ModeOf(file), 0600u) << "a wider file is narrowed at its next write";
    EXPECT_TRUE(SaveSetting("secret", "Password", "Crypt", "$y$second", FileAccess::Private));
    EXPECT_EQ(ModeOf(file), 0600u);
    // A write that does not ask for privacy keeps the file as private as it is.
    EXPECT_TRUE(SaveSetting("secret", "Other", "key", "changed"));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_TRUE(DeleteSetting("secret", "Password", "Crypt", FileAccess::Private));
    EXPECT_EQ(ModeOf(file), 0600u);
    {
        StoreBatch batch(file);
        SaveSetting("secret", "Other", "key", "in a batch");
        SaveSetting("secret", "Password", "Crypt", "$y$third", FileAccess::Private);
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ReadBytes(file), "[Other]\nkey=in a batch\n[Password]\nCrypt=$y$third\n");
    EXPECT_FALSE(fs::exists(TemporaryFileFor(file)));
    EXPECT_EQ(watch.temporaryModes, std::vector<unsigned>(5, 0600u));

    // Created by a private write: 0600 from the start, whatever the umask lets through.
    const fs::path fresh = File("fresh secret");
    EXPECT_TRUE(SaveSetting("fresh secret", "Password", "Crypt", "$y$x", FileAccess::Private));
    EXPECT_EQ(ModeOf(fresh), 0600u);
    EXPECT_EQ(watch.temporaryModes.back(), 0600u);
}

TEST_F(FileAccessTest, OtherFilesKeepTheirModes) {
    WriteWatch watch;
    // A new file gets the usual mode: here, with no umask, 0666.
    EXPECT_TRUE(SaveSetting("plain", "S", "k", "1"));
    EXPECT_EQ(ModeOf(File("plain")), 0666u);
    for (unsigned mode : {0644u, 0640u, 0604u, 0600u}) {
        SCOPED_TRACE(mode);
        ::chmod(File("plain").c_str(), mode);
        EXPECT_TRUE(SaveSetting("plain", "S", "k", std::to_string(mode)));
        EXPECT_EQ(ModeOf(File("plain")), mode);
        // The new text is no more readable while it is written than the file it replaces.
        EXPECT_EQ(watch.temporaryModes.back(), 0600u);
    }
    // The profile files beside the programs and the registry-style values too.
    const fs::path ini = folder.path() / "Tessaro.ini";
    WriteBytes(ini, "[Setting]\r\nLeft=1\r\n");
    ::chmod(ini.c_str(), 0664);
    EXPECT_TRUE(ReplaceFileAtomically(ini, "[Setting]\r\nLeft=2\r\n"));
    EXPECT_EQ(ModeOf(ini), 0664u);
    EXPECT_TRUE(RegSetString("Control Panel\\desktop", "WallPaper", "/a.bmp"));
    ::chmod((folder.path() / "pomurika/registry.ini").c_str(), 0644);
    EXPECT_TRUE(RegSetString("Control Panel\\desktop", "WallPaper", "/b.bmp"));
    EXPECT_EQ(ModeOf(folder.path() / "pomurika/registry.ini"), 0644u);
}

TEST_F(FileAccessTest, FoldersAreMadeForTheUserAloneAndExistingOnesKeepTheirModes) {
    // Every folder the store makes on the way, with no umask to narrow them.
    SetSettingsFolder(folder.path() / "home/.config/pomurika");
    EXPECT_TRUE(SaveSetting("app", "S", "k", "v"));
    for (const char* made : {"home", "home/.config", "home/.config/pomurika", "home/.config/pomurika/settings"})
        EXPECT_EQ(ModeOf(folder.path() / made), 0700u) << made;
    // Folders that exist keep theirs.
    fs::create_directories(folder.path() / "shared/pomurika/settings");
    ::chmod((folder.path() / "shared/pomurika").c_str(), 0755);
    ::chmod((folder.path() / "shared/pomurika/settings").c_str(), 0775);
    SetSettingsFolder(folder.path() / "shared/pomurika");
    EXPECT_TRUE(SaveSetting("app", "S", "k", "v", FileAccess::Private));
    EXPECT_EQ(ModeOf(folder.path() / "shared/pomurika"), 0755u);
    EXPECT_EQ(ModeOf(folder.path() / "shared/pomurika/settings"), 0775u);
    EXPECT_EQ(ModeOf(folder.path() / "shared/pomurika/settings/app.ini"), 0600u);
}

TEST(UserSettingsFolder, OnlyWhereTheUserHasAHome) {
    // Where the environment names no folder: the account's home folder, where it has one (the
    // lock's test runs a program with a password database of its own, with and without).
    std::optional<fs::path> account;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        account = fs::path(pw->pw_dir) / ".config/pomurika";
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<fs::path> folder;
    };
    const Case cases[] = {
        {"/x/config", "/home/u", fs::path("/x/config/pomurika")},
        {nullptr, "/home/u", fs::path("/home/u/.config/pomurika")},
        {"relative", "/home/u", fs::path("/home/u/.config/pomurika")},
        {nullptr, nullptr, account},
        {nullptr, "", account},
        {"relative", "also/relative", account},
    };
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> xdg = savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    auto put = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    for (const Case& c : cases) {
        put("XDG_CONFIG_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(UserSettingsFolder(), c.folder) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    // A folder set for the store is the user's.
    SetSettingsFolder("/tests/pomurika");
    EXPECT_EQ(UserSettingsFolder(), fs::path("/tests/pomurika"));
    SetSettingsFolder({});
    put("XDG_CONFIG_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
}  // namespace platform
