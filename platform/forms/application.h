#pragma once
// The program as a whole: start, the top-level event loop, DoEvents, End, the previous-instance
// flag, the screen and its pointer shape, session end.
//
// One UI thread. Programs create one Application at the start of main(), show their first form
// and call Run(). Everything else (forms, timers, message boxes) lives on the same thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

enum class Backend { Live, Headless };

// Thrown by End() under the headless backend only; the harness catches it. Programs never catch
// it (catch (...) in program code must rethrow it: use IsEndRequest).
struct EndRequest {};

class Application {
public:
    // Live: sets QT_ENABLE_HIGHDPI_SCALING=0, forces the xcb platform whatever QT_QPA_PLATFORM
    // says, ends the process with one line on standard error and status 1 when no X server
    // answers, creates the Qt application, takes the per-user instance lock and installs the
    // session-end handlers. Headless: used by the test harness (platform/forms/harness.h), never
    // by programs.
    Application(int& argc, char** argv, std::string title, Backend backend = Backend::Live);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The top-level event loop: runs until End, or until no form is loaded any more. Returns the
    // process's exit status.
    int Run();
};

// App: the program's own properties.
namespace App {
std::filesystem::path Path();   // the folder of the executable
const std::string& Title();
void SetTitle(std::string title);
// True when another instance of this program runs for this user (a lock held by the process,
// released when it dies).
bool PrevInstance();
// For tests under the headless backend: the program's folder (its settings files) and the
// previous-instance flag as a second start would see it. An empty path restores the default.
void SetPath(std::filesystem::path folder);
void SetPrevInstance(bool running);
}  // namespace App

enum class MousePointer { Default = 0, Hourglass = 11, NoDrop = 12 };

// Screen: size of the screen in pixels, and the pointer shape shown over every window of the
// program while a handler works.
namespace Screen {
int Width();
int Height();
// A logical screen size (a saver's "640x480" mode) that Width/Height report instead of the real
// one until cleared (0, 0).
void SetLogicalSize(int width, int height);
// The real screen's size, whatever logical size is set.
int PhysicalWidth();
int PhysicalHeight();
void SetMousePointer(MousePointer pointer);
MousePointer GetMousePointer();
}  // namespace Screen

// Delivers pending input, paints, activations and due timers, then returns. May nest.
void DoEvents();

// Waits until something arrives (input, a window event, a due timer) or `ms` have passed,
// without waking meanwhile, then delivers what is pending as DoEvents does. Returns early when
// something came; a caller waiting for a state of its own checks it again and waits on.
void WaitForEvents(std::int64_t ms);

// Ends the program from any depth: runs the end guards (newest first, each once) and exits the
// process at once. Under the headless backend it throws EndRequest to the harness instead.
[[noreturn]] void End();

// Registers something that must happen however the program ends (End, a signal, a normal
// return): restoring the display mode, clearing the saver flag. Returns an id for RemoveEndGuard.
int AddEndGuard(std::function<void()> guard);
void RemoveEndGuard(int id);

bool IsHeadless();

}  // namespace platform
