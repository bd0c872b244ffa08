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

// The whole screen, as 32-bit pixels, read in one request where the screen allows it.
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
// mapped; empty when none appears within the limit (a loaded machine may take seconds to start a
// program).
std::string FindWindowByClass(const std::string& classRegex,
                              std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry GetWindowGeometry(const std::string& windowId);

// A top-level window as the window manager shows it, read through xcb: its frame (the
// geometry of the window's ancestor that is a child of the root; the window itself where
// nothing frames it), its client area's place and size on the screen, and the frame's widths
// that the window manager announces (_NET_FRAME_EXTENTS left, right, top, bottom; zeros where
// it announces none).
struct FramedWindow {
    WindowGeometry frame, client;
    int extents[4] = {0, 0, 0, 0};
};
std::optional<FramedWindow> GetFramedWindow(unsigned long windowId);

// Moves the frame that holds a top-level window to (x, y) as some compositors move an X
// window (weston): the frame alone, with no ConfigureNotify for the window's client. False
// where nothing frames the window.
bool MoveFrameUntold(unsigned long windowId, int x, int y);

// Our XDND drag source (testing/xdnd_drop): the command that drops onto the point (x, y) of a
// window's inside, and the drop itself for a program running in another process. args: local
// files, or "--uri" and URIs, or "--text" and a text. Returns the tool's exit status (0 the
// target took the drop, 3 nothing takes drops there, 4 refused, 5 no answer in time).
std::string XdndDropCommand(const std::string& windowId, int x, int y, const std::vector<std::string>& args);
int XdndDrop(const std::string& windowId, int x, int y, const std::vector<std::string>& args);

}  // namespace testing_support
