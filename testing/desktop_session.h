#pragma once
// Test support for desktop tests: the suite's real programs started as processes on the test's
// X display (scripts/with-desktop.sh), driven with xdotool and looked at through screenshots.

#include <QImage>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Runs a shell command and returns what it printed.
std::string Shell(const std::string& command);

// The whole screen, as 32-bit pixels.
QImage Screenshot();

// A program of the suite, started in its own folder with the given arguments and extra
// environment; killed when the object goes unless it has ended.
class ProgramProcess {
public:
    ProgramProcess(const std::filesystem::path& exe, std::vector<std::string> args = {},
                   std::map<std::string, std::string> env = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Waits at most `limit` for the process to end: its exit status (128 + signal when killed).
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    void Signal(int signal);
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The id of the first visible window whose class matches the regular expression, once it is
// mapped; empty when none appears within the limit.
std::string FindWindowByClass(const std::string& classRegex,
                              std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry GetWindowGeometry(const std::string& windowId);

}  // namespace testing_support
