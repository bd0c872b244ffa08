#pragma once
// The one way desktop and sound tests wait for what they check: look again and again until the
// state has come, up to a deadline, never one look after a fixed sleep. A busy machine makes the
// state come later; it never makes such a test fail.

#include <chrono>
#include <thread>

namespace testing_support {

// Calls `done` until it returns true or `limit` has passed (once more at the deadline); whether it
// held.
template <class Done>
bool WaitUntil(Done&& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(interval);
    }
}

}  // namespace testing_support
