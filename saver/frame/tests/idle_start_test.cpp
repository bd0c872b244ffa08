// A saver started by the desktop when it is idle, exactly as the README tells the user to set it
// up: its recipe lines are read from the README and run from the build tree (where the suite is
// laid out in ./suite as ./run lays it out beside the checkout), with the idle time shortened to
// xautolock's shortest, one minute. The saver must not come before the idle time, must cover
// the screen after it, and must end on a key with status 0 while xautolock keeps running.

#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "saver/frame/tests/saver_desktop.h"
#include "testing/desktop_session.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Screenshot;
using testing_support::Shell;

namespace {

const fs::path kBuildDir = SUITE_BINARY_DIR;
const fs::path kReadme = fs::path(SUITE_SOURCE_DIR) / "README.md";
const fs::path kSaver = kBuildDir / "suite" / "kendrilo" / "kendrilo";
const std::string kSaverKey = "TAVISCR2";

// The README's recipe: its indented command lines that start with "xset " or "xautolock ".
std::vector<std::string> RecipeLines() {
    std::ifstream in(kReadme);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("    xset ", 0) == 0 || line.rfind("    xautolock ", 0) == 0) lines.push_back(line.substr(4));
    }
    return lines;
}

// Starts a shell line in `dir` with extra environment; the process is the command itself (exec).
pid_t StartLine(const std::string& line, const fs::path& dir, const std::map<std::string, std::string>& env) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const std::string command = "exec " + line;
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    const auto close = all.rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    pid_t ppid = 0;
    std::istringstream(all.substr(close + 1)) >> state >> ppid;
    return ppid;
}

// The process running `exe` that descends from `ancestor`; 0 when there is none.
pid_t DescendantRunning(pid_t ancestor, const fs::path& exe) {
    std::error_code ec;
    const fs::path want = fs::canonical(exe, ec);
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code e2;
        if (fs::read_symlink(entry.path() / "exe", e2) != want || e2) continue;
        const pid_t pid = std::stoi(name);
        for (pid_t p = ParentOf(pid); p > 1; p = ParentOf(p))
            if (p == ancestor) return pid;
    }
    return 0;
}

// The exit status of a process that is not our child (xautolock's): the process is traced for
// its exit event only; every other stop is let through with its signal.
std::future<int> WatchExit(pid_t pid) {
    std::promise<int> promise;
    auto result = promise.get_future();
    std::thread([pid, promise = std::move(promise)]() mutable {
        if (::ptrace(PTRACE_SEIZE, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT)) != 0) {
            promise.set_value(-1);
            return;
        }
        for (;;) {
            int status = 0;
            if (::waitpid(pid, &status, __WALL) != pid) {
                promise.set_value(-1);
                return;
            }
            if (!WIFSTOPPED(status)) {
                promise.set_value(-1);
                return;
            }
            const int event = status >> 16;
            if (event == PTRACE_EVENT_EXIT) {
                unsigned long code = 0;
                ::ptrace(PTRACE_GETEVENTMSG, pid, nullptr, &code);
                const int exit = int(code);
                promise.set_value(WIFEXITED(exit) ? WEXITSTATUS(exit) : 128 + WTERMSIG(exit));
                ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
                return;
            }
            const long signal = event == 0 ? WSTOPSIG(status) : 0;
            ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(signal));
        }
    }).detach();
    return result;
}

// Share in thousandths of the sampled pixels that differ between two screenshots.
int Differing(const QImage& a, const QImage& b) {
    int n = 0, sampled = 0;
    for (int y = 0; y < a.height() && y < b.height(); y += 8)
        for (int x = 0; x < a.width() && x < b.width(); x += 8) {
            ++sampled;
            n += !saver_desktop::Near(a.pixel(x, y), QColor(b.pixel(x, y)), 8);
        }
    return sampled ? n * 1000 / sampled : 0;
}

TEST(SaverIdleStart, TheReadmeRecipeStartsTheSaverAfterTheIdleTimeAndAKeyEndsIt) {
    ASSERT_TRUE(fs::exists(kSaver)) << kSaver;
    const std::vector<std::string> recipe = RecipeLines();
    ASSERT_EQ(recipe.size(), 2u) << "the README's recipe is not two lines (xset, xautolock)";
    ASSERT_EQ(recipe[0], "xset s off");
    const std::string ten = " -time 10 ";
    std::string line = recipe[1];
    ASSERT_NE(line.find(ten), std::string::npos) << line;
    line.replace(line.find(ten), ten.size(), " -time 1 ");
    ASSERT_EQ(line.back(), '&') << line;  // started in the background
    line.pop_back();

    saver_desktop::PrivateHome home;  // no password of the user's applies
    const QImage desktop = Screenshot();
    ASSERT_EQ(Shell(recipe[0] + " >/dev/null 2>&1; echo $?"), "0\n");
    const auto start = std::chrono::steady_clock::now();
    const pid_t xautolock = StartLine(line, kBuildDir, home.Env());
    ASSERT_GT(xautolock, 0);
    struct Stop {
        pid_t pid;
        ~Stop() {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    } stop{xautolock};

    // Nothing before the idle time; the saver's window once it has passed.
    pid_t saver = 0;
    std::string window;
    while (std::chrono::steady_clock::now() - start < 120s && window.empty()) {
        std::this_thread::sleep_for(500ms);
        if (!saver) saver = DescendantRunning(xautolock, kSaver);
        if (saver) {
            window = Shell("xdotool search --onlyvisible --name '^" + kSaverKey + "$' 2>/dev/null | head -n 1");
            if (!window.empty()) window.pop_back();
        }
    }
    const auto after = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    ASSERT_NE(saver, 0) << "xautolock did not start the saver within two minutes";
    ASSERT_FALSE(window.empty()) << "the saver shows no window titled " << kSaverKey;
    EXPECT_GE(after.count(), 55) << "the saver came before the idle time";
    std::future<int> ended = WatchExit(saver);

    const auto g = testing_support::GetWindowGeometry(window);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
    QImage shot;
    for (int i = 0; i < 80; ++i) {  // up to 20 s
        std::this_thread::sleep_for(250ms);
        shot = Screenshot();
        if (Differing(shot, desktop) > 900) break;
    }
    shot.save(QString::fromStdString((fs::temp_directory_path() / "saver-idle-start.png").string()));
    EXPECT_GT(Differing(shot, desktop), 900) << "the saver does not cover the desktop";

    Shell("xdotool key x");
    ASSERT_EQ(ended.wait_for(10s), std::future_status::ready) << "a key did not end the saver";
    EXPECT_EQ(ended.get(), 0);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(::waitpid(xautolock, nullptr, WNOHANG), 0) << "xautolock ended with the saver";
    EXPECT_EQ(DescendantRunning(xautolock, kSaver), 0);
}

}  // namespace
