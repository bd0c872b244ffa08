#pragma once
// Helpers of the live (X11) tests of the forms run time, which run the run time in the test's
// own process: pumping events as a program's idle loop does, and shell commands that must run
// while the test pumps. Screenshots and other commands: testing/desktop_session.h.

#include <QProcess>
#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/forms/application.h"
#include "testing/desktop_session.h"

namespace live_support {

using testing_support::Screenshot;
using testing_support::Shell;

// Pumps events like a program's idle loop until pred() holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        platform::DoEvents();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    platform::DoEvents();
    return pred();
}

inline void PumpFor(std::chrono::milliseconds t) {
    PumpUntil([] { return false; }, t);
}

// Starts a shell command in the background (xdotool scripts that must run while we pump).
inline void Background(const std::string& command) {
    QProcess::startDetached("sh", {"-c", QString::fromStdString(command)});
}

}  // namespace live_support
