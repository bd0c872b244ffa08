// The file that holds the saver password's hash is the user's alone, at every write.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/saver/saver.h"
#include "platform/store/file_io.h"
#include "platform/store/settings.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::saver;

namespace {

unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class PasswordFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("saver-password-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        SetSettingsFolder(dir / "pomurika");
        savedUmask = ::umask(0);  // nothing hides a mode that is too wide
        SetStoreWriteHook([this](const fs::path& file) {
            if (file.filename() == "Screen Saver.ini") temporaryModes.push_back(ModeOf(TemporaryFileFor(file)));
            return true;
        });
    }
    void TearDown() override {
        SetStoreWriteHook({});
        ::umask(savedUmask);
        SetSettingsFolder({});
        fs::remove_all(dir);
    }
    fs::path dir;
    mode_t savedUmask = 0;
    std::vector<unsigned> temporaryModes;  // seen while each write's temporary file exists
};

TEST_F(PasswordFile, SetChangeAndRemovalLeaveNothingWiderThan0600) {
    const fs::path file = SettingsFile("Screen Saver");
    ASSERT_EQ(file, dir / "pomurika/settings/Screen Saver.ini");
    ASSERT_TRUE(SetPassword("first"));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(dir / "pomurika"), 0700u);
    EXPECT_EQ(ModeOf(dir / "pomurika/settings"), 0700u);

    // A file left world-readable (by an earlier version) is narrowed at its next write.
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(SetPassword("second"));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_TRUE(CheckPassword("second"));

    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(SetPassword(""));
    EXPECT_FALSE(PasswordSet());
    EXPECT_EQ(ModeOf(file), 0600u);

    EXPECT_EQ(temporaryModes, std::vector<unsigned>(3, 0600u));
    EXPECT_FALSE(fs::exists(TemporaryFileFor(file)));
}

}  // namespace
