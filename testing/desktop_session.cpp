#include "testing/desktop_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace testing_support {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

QImage Screenshot() {
    const std::string file = fs::temp_directory_path() / ("suite-shot-" + std::to_string(getpid()) + ".png");
    Shell("import -window root " + file);
    QImage image(QString::fromStdString(file));
    fs::remove(file);
    return image.convertToFormat(QImage::Format_RGB32);
}

ProgramProcess::ProgramProcess(const fs::path& exe, std::vector<std::string> args,
                               std::map<std::string, std::string> env) {
    pid_ = fork();
    if (pid_ == 0) {
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (chdir(exe.parent_path().c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
}

ProgramProcess::~ProgramProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<int> ProgramProcess::WaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && !exited_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

void ProgramProcess::Signal(int signal) {
    if (pid_ > 0 && !exited_) kill(pid_, signal);
}

std::string FindWindowByClass(const std::string& classRegex, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::string id = Shell("xdotool search --onlyvisible --class '" + classRegex + "' 2>/dev/null | head -n 1");
        if (!id.empty()) return id.substr(0, id.find('\n'));
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return {};
}

WindowGeometry GetWindowGeometry(const std::string& windowId) {
    WindowGeometry g;
    std::istringstream in(Shell("xdotool getwindowgeometry --shell " + windowId));
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int v = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = v;
        if (key == "Y") g.y = v;
        if (key == "WIDTH") g.width = v;
        if (key == "HEIGHT") g.height = v;
    }
    return g;
}

std::string XdndDropCommand(const std::string& windowId, int x, int y, const std::vector<std::string>& args) {
    auto quote = [](const std::string& a) {
        std::string q = "'";
        for (char ch : a) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        return q + "'";
    };
    std::string command = quote(XDND_DROP_EXE) + " --window " + quote(windowId) + " --at " + std::to_string(x) +
                          "," + std::to_string(y);
    for (const auto& a : args) command += " " + quote(a);
    return command;
}

int XdndDrop(const std::string& windowId, int x, int y, const std::vector<std::string>& args) {
    const int status = std::system((XdndDropCommand(windowId, x, y, args) + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
