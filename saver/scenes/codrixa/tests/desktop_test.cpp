// The hacking saver as a user meets it: the real program with "/s" on a real X display (Xvfb
// with openbox), looked at through screenshots and ended with a key.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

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
    const std::string file = fs::temp_directory_path() / ("codrixa-shot-" + std::to_string(getpid()) + ".png");
    Shell("import -window root " + file);
    QImage image(QString::fromStdString(file));
    fs::remove(file);
    return image.convertToFormat(QImage::Format_RGB32);
}

class SaverProcess {
public:
    SaverProcess(const fs::path& exe, const fs::path& home, const char* sw) {
        pid_ = fork();
        if (pid_ == 0) {
            // A private home: no saver password of the user's applies.
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
            if (chdir(exe.parent_path().c_str()) != 0) _exit(126);
            execl(exe.c_str(), exe.c_str(), sw, nullptr);
            _exit(127);
        }
    }
    ~SaverProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::optional<int> WaitExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

bool Near(QRgb a, const QColor& b, int tolerance = 24) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Pixels near a colour inside a rectangle of the logical 640x480 screen, on a screenshot of a
// screen that the saver's logical mode scales to fill.
int CountNear(const QImage& shot, int x, int y, int w, int h, const QColor& c, int tolerance) {
    const double sx = shot.width() / 640.0, sy = shot.height() / 480.0;
    int n = 0;
    for (int py = int(y * sy); py < int((y + h) * sy); ++py)
        for (int px = int(x * sx); px < int((x + w) * sx); ++px)
            if (Near(shot.pixel(px, py), c, tolerance)) ++n;
    return n;
}

TEST(CodrixaDesktop, TheSceneFillsTheScreenAndAKeyEndsIt) {
    const fs::path home = fs::temp_directory_path() / ("codrixa-home-" + std::to_string(getpid()));
    fs::create_directories(home / ".config");
    {
        SaverProcess saver(CODRIXA_EXE, home, "/s");
        std::this_thread::sleep_for(4s);
        const QImage shot = Screenshot();
        ASSERT_FALSE(shot.isNull());
        // Black around the scene box (the scene box is 360x260 at (140, 110)).
        EXPECT_EQ(CountNear(shot, 10, 10, 100, 400, QColor(0, 0, 0), 4),
                  CountNear(shot, 10, 10, 100, 400, QColor(0, 0, 0), 255))
            << "the saver does not cover the screen in black";
        // The background: the lit window between the figures and the wooden wall.
        EXPECT_GT(CountNear(shot, 140 + 160, 110 + 72, 40, 40, QColor(0xf0, 0xd8, 0x90), 16), 200);
        EXPECT_GT(CountNear(shot, 140 + 140, 110 + 150, 20, 60, QColor(0xa0, 0x7c, 0x58), 16) +
                      CountNear(shot, 140 + 140, 110 + 150, 20, 60, QColor(0x94, 0x72, 0x50), 16),
                  500);
        // The figures: フィッカ's orange hair at the left, ルッカ's beret at the right.
        EXPECT_GT(CountNear(shot, 140 + 70, 110 + 130, 60, 50, QColor(0xff, 0x9a, 0x30), 20), 150);
        EXPECT_GT(CountNear(shot, 140 + 230, 110 + 130, 60, 20, QColor(0xa8, 0x30, 0x48), 20), 100);
        Shell("xdotool key x");
        const auto status = saver.WaitExit(10s);
        ASSERT_TRUE(status.has_value()) << "a key did not end the saver";
        EXPECT_EQ(*status, 0);
    }
    fs::remove_all(home);
}

}  // namespace
