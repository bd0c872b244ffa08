#pragma once
// Runs a piece of code that might block or read without end (a reader given a FIFO or a link to
// /dev/zero) in a child process, and gives its result only when it came back within the time
// limit. The test process itself can never hang or run out of memory this way.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace testing_support {

// The child's exit status (0 to 255) of `body`, or nothing when it took longer than `limit` or
// died. The child may use at most `memoryLimit` bytes of address space.
inline std::optional<int> RunBounded(std::chrono::milliseconds limit, const std::function<int()>& body,
                                     rlim_t memoryLimit = rlim_t(4) << 30) {
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        const rlimit as{memoryLimit, memoryLimit};
        ::setrlimit(RLIMIT_AS, &as);
        int code = 255;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code & 0xff);
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace testing_support
