// Two dress-up clocks of one user, with no runtime folder named by the session: the instance lock
// then lies in the user's settings folder, and the second clock ends at once, silently.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testing_support::ProgramProcess;
using testing_support::Shell;

int VisibleClockWindows() {
    std::istringstream ids(Shell("xdotool search --onlyvisible --class '^tessavel$' 2>/dev/null"));
    int n = 0;
    for (std::string line; std::getline(ids, line);) n += !line.empty();
    return n;
}

TEST(ClockInstanceTest, SecondClockEndsSilentlyWithTheLockInTheSettingsFolder) {
    const fs::path folder = fs::temp_directory_path() / ("tessavel-instance-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path exe = folder / "tessavel";
    fs::copy_file(TESSAVEL_EXE, exe);
    std::ofstream(folder / "Tessaro.ini") << "[Setting]\r\nLeft=100\r\nTop=80\r\nEvent=9\r\n";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

    {
        ProgramProcess first(exe);
        ASSERT_FALSE(testing_support::FindWindowByClass("^tessavel$", 15000ms).empty())
            << "the first clock did not appear";
        EXPECT_TRUE(fs::is_regular_file(folder / "config/pomurika" /
                                        ("pomurika-" + std::to_string(getuid()) + "-tessavel.lock")));

        ProgramProcess second(exe);
        EXPECT_EQ(second.WaitExit(15000ms), std::optional<int>(0)) << "the second clock did not end by itself";
        EXPECT_EQ(VisibleClockWindows(), 1) << "a second window (or a message box) came up";
        EXPECT_FALSE(first.WaitExit(0ms)) << "the first clock ended";
        first.Signal(SIGTERM);
        EXPECT_TRUE(first.WaitExit(10000ms));
    }
    // With the first one gone, the lock is free again.
    ProgramProcess again(exe);
    EXPECT_FALSE(testing_support::FindWindowByClass("^tessavel$", 15000ms).empty()) << "the clock did not start again";
    again.Signal(SIGTERM);
    again.WaitExit(10000ms);
    fs::remove_all(folder);
}

}  // namespace
