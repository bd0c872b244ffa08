// Every program of the suite against the window system it finds: with no X server it says so in
// one line and ends with status 1 (no abort, no core dump); told to use Wayland, as a Wayland
// session tells Qt programs, it still starts on the X display and shows its window.

#include <gtest/gtest.h>

#include "testing/desktop_session.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Program {
    std::string id;
    std::vector<std::string> args;
};
const std::vector<Program> kPrograms = {
    {"tessavel", {}}, {"lumasol", {}},      {"vinoreo", {}},      {"diarvo", {}},       {"portelle", {}},
    {"murivex", {}},  {"mirevane", {}},     {"kendrilo", {"/s"}}, {"yumorin", {"/s"}},  {"pestivo", {"/s"}},
    {"codrixa", {"/s"}}, {"carapino", {"/s"}}, {"fikkaro", {"/s"}},
};

class XDisplayTest : public ::testing::Test {
protected:
    XDisplayTest() {
        home = fs::temp_directory_path() / ("x-display-" + std::to_string(getpid()));
        fs::remove_all(home);
        // A private runtime and settings folder: no instance lock or saver password of the user's.
        fs::create_directories(home / "runtime");
        fs::create_directories(home / "config");
        fs::permissions(home / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    }
    ~XDisplayTest() override { fs::remove_all(home); }

    // A copy of the program in a folder of its own: its settings files are written beside it.
    fs::path Copy(const std::string& id) {
        const fs::path exe = home / id / id;
        fs::create_directories(exe.parent_path());
        fs::copy_file(fs::path(SUITE_BINARY_DIR) / "suite" / id / id, exe, fs::copy_options::overwrite_existing);
        return exe;
    }

    fs::path home;
};

// The program run to its end under `env`, bounded: what it wrote to both streams and its status.
std::pair<std::string, std::string> RunToEnd(const fs::path& exe, const std::vector<std::string>& args,
                                               const std::string& env) {
    std::string command = "ulimit -c 0; cd '" + exe.parent_path().string() + "' && env " + env +
                          " timeout -s KILL 20 ./" + exe.filename().string();
    for (const auto& a : args) command += " " + a;
    const std::string out = testing_support::Shell(command + " 2>&1; echo \"status=$?\"");
    const auto at = out.rfind("status=");
    if (at == std::string::npos) return {out, ""};
    std::string status = out.substr(at + 7);
    status.erase(status.find_last_not_of("\n") + 1);
    return {out.substr(0, at), status};
}

TEST_F(XDisplayTest, EveryProgramNeedsX11AndTakesItWhateverTheSessionSays) {
    const std::string wayland = "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-none-" + std::to_string(getpid());
    const struct {
        const char* name;
        std::string env;
    } noDisplay[] = {
        {"no DISPLAY", "-u DISPLAY -u WAYLAND_DISPLAY"},
        {"an X display nobody answers, Wayland asked for", "DISPLAY=:4093 " + wayland},
    };
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.id);
        const fs::path exe = Copy(p.id);
        for (const auto& c : noDisplay) {
            SCOPED_TRACE(c.name);
            auto [output, status] = RunToEnd(exe, p.args, c.env);
            EXPECT_EQ(status, "1") << output;
            // One line, naming what the program needs.
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
            EXPECT_NE(output.find(p.id + ": "), std::string::npos) << output;
            EXPECT_NE(output.find("needs an X11 display"), std::string::npos) << output;
        }

        // The session asks for Wayland: the program starts on the X display all the same.
        testing_support::ProgramProcess program(exe, p.args,
                                                {{"QT_QPA_PLATFORM", "wayland"},
                                                 {"WAYLAND_DISPLAY", "wayland-none-" + std::to_string(getpid())}});
        EXPECT_FALSE(testing_support::FindWindowByClass("^" + p.id + "$", 10s).empty())
            << "no window shown on the X display";
        EXPECT_FALSE(program.WaitExit(0ms).has_value()) << "the program ended";
        program.Signal(SIGKILL);
        program.WaitExit(5s);
    }
}

}  // namespace
