// Opening files by argument vector, the application filter, titles and icons.

#include "platform/shell/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/shell/desktop_entry.h"
#include "testing/bounded_call.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, holding a "sub folder" whose name contains a blank so
// that paths with spaces are exercised.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        // The process id and the test name keep concurrent runs and different tests apart; the
        // remove_all clears what an earlier run under the same name left behind.
        dir = fs::path(::testing::TempDir()) / ("shell-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "sub folder");
    }
    ~ShellTest() override {
        // A test's FakeShell is a local of the test body and is gone by now, so the backend is
        // reset before the next test can reach it.
        SetShellBackend(nullptr);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(dir, ec);
    }
    // Mode 0755 gives the owner read, write and execute, and everyone else read and execute.
    fs::path File(const std::string& name, const std::string& text, bool executable = false) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        if (executable) ::chmod(p.c_str(), 0755);
        return p;
    }
    static QApplication& App() {
        static int argc = 1;
        static char arg0[] = "shell_test";
        static char* argv[] = {arg0, nullptr};
        // Created once per process and never deleted; argc and argv are static because
        // QApplication keeps referring to them for its whole life.
        static QApplication* app = new QApplication(argc, argv);
        return *app;
    }
    fs::path dir;
};

TEST_F(ShellTest, CommandByKindOfFile) {
    const fs::path program = File("tool", "#!/bin/sh\n", true);
    const fs::path entry = File("editor.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", true);
    // A name starting with "-n" checks that the path follows "--" and cannot be read by gio as an
    // option.
    const fs::path text = File("-n notes.txt", "text");
    // An executable whose name only contains ".desktop" is run directly, as any program is.
    const fs::path plainEntryName = File("readme.desktop.txt", "text", true);
    const fs::path work = "/work/folder";
    struct Case {
        fs::path file;
        std::vector<std::string> argv;
    };
    const std::vector<Case> cases = {
        {program, {program.string()}},
        // An executable desktop entry is still launched, never run as a script.
        {entry, {"gio", "launch", "--", entry.string()}},
        {text, {"gio", "open", "--", text.string()}},
        {plainEntryName, {plainEntryName.string()}},
        {dir / "sub folder", {"gio", "open", "--", (dir / "sub folder").string()}},
        {dir / "missing", {"gio", "open", "--", (dir / "missing").string()}},
        {dir / "missing.desktop", {"gio", "open", "--", (dir / "missing.desktop").string()}},
    };
    for (const auto& c : cases) {
        const ShellCommand cmd = OpenCommand(c.file, work);
        EXPECT_EQ(cmd.argv, c.argv) << c.file;
        EXPECT_EQ(cmd.workingFolder, work);
    }
    // A relative path is made absolute against the current folder.
    const fs::path here = fs::current_path();
    // The checks below use EXPECT, not ASSERT, so a failure does not skip restoring the current
    // folder.
    fs::current_path(dir);
    EXPECT_EQ(OpenCommand("tool", work).argv, std::vector<std::string>{program.string()});
    EXPECT_EQ(OpenCommand("-n notes.txt", work).argv,
              (std::vector<std::string>{"gio", "open", "--", text.string()}));
    fs::current_path(here);
}

TEST_F(ShellTest, FakeShellRecordsWhatWouldStart) {
    FakeShell fake;
    SetShellBackend(&fake);
    const fs::path entry = File("a.desktop", "[Desktop Entry]\n");
    // The working folder is passed through as given, even though the folder is never created.
    ShellOpen(entry, "/opt/suite/portelle");
    ShellOpen(dir / "gone.txt", dir);
    ASSERT_EQ(fake.started.size(), 2u);
    EXPECT_EQ(fake.started[0], (ShellCommand{{"gio", "launch", "--", entry.string()}, "/opt/suite/portelle"}));
    EXPECT_EQ(fake.started[1].argv.back(), (dir / "gone.txt").string());
    EXPECT_EQ(fake.started[1].workingFolder, dir);
}

// The live shell starts the program detached, in the working folder, with the user's own
// environment (not the variables the run time set for itself after start).
TEST_F(ShellTest, LiveShellStartsProgramInWorkingFolder) {
    // Only when the variable was absent at start can the child be expected to see it unset; the
    // "0" set next exists only in this process's environment after start.
    const bool scalingAtStart = std::getenv("QT_ENABLE_HIGHDPI_SCALING") != nullptr;
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    const fs::path out = dir / "out.txt";
    // The name's blanks, single quotes and "$x" break any command line built without quoting. The
    // script writes to a .tmp file and renames it, so the poll below never reads a half-written
    // file.
    const fs::path marker = File("marker 'quoted' $x", "#!/bin/sh\n{ pwd; echo \"$#\"; echo \"${QT_ENABLE_HIGHDPI_SCALING-unset}\"; } > '" +
                                                           out.string() + ".tmp' && mv '" + out.string() + ".tmp' '" +
                                                           out.string() + "'\n",
                                 true);
    ShellOpen(marker, dir / "sub folder");
    // The program runs detached, so the test polls for up to 500 × 10 ms = 5 s.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(out));
    std::ifstream in(out);
    std::string cwd, argc, scaling;
    std::getline(in, cwd);
    std::getline(in, argc);
    std::getline(in, scaling);
    EXPECT_EQ(cwd, (dir / "sub folder").string());
    // "0" means the program was started with no arguments.
    EXPECT_EQ(argc, "0");
    if (!scalingAtStart) {
        EXPECT_EQ(scaling, "unset");
        ::unsetenv("QT_ENABLE_HIGHDPI_SCALING");
    }
}

TEST_F(ShellTest, ApplicationFilter) {
    // An executable file or a desktop entry counts as an application, whatever its text.
    EXPECT_TRUE(IsApplicationFile(File("run", "#!/bin/sh\n", true)));
    EXPECT_TRUE(IsApplicationFile(File("app.desktop", "[Desktop Entry]\n")));
    EXPECT_FALSE(IsApplicationFile(File("notes.txt", "text")));
    EXPECT_FALSE(IsApplicationFile(dir / "sub folder"));  // folders have the x bit
    // A missing file is never an application, even with a .desktop name.
    EXPECT_FALSE(IsApplicationFile(dir / "missing.desktop"));
    EXPECT_FALSE(IsApplicationFile(dir / "missing"));
}

TEST_F(ShellTest, Titles) {
    const fs::path entry = File("org.example.Edit.desktop",
                                "# comment\n[Desktop Entry]\nName=Editor\nName[ja]=エディタ\nIcon=accessories-text-editor\n"
                                "[Desktop Action new]\nName=New window\n");
    // For locale ja_JP.UTF-8, Name[ja] is chosen when no Name[ja_JP] exists; the next check shows
    // Name[ja_JP] wins over Name[ja].
    EXPECT_EQ(ParseDesktopEntry("[Desktop Entry]\nName=Editor\nName[ja]=エディタ\n", "ja_JP.UTF-8").name, "エディタ");
    EXPECT_EQ(ParseDesktopEntry("[Desktop Entry]\nName=Editor\nName[ja_JP]=編集\nName[ja]=エディタ\n", "ja_JP.UTF-8").name,
              "編集");
    EXPECT_EQ(ParseDesktopEntry("[Desktop Entry]\nName=Editor\nName[ja]=エディタ\n", "C").name, "Editor");
    // A Name in another group is ignored; the CRLF line and the blanks around "=" still parse, and
    // the name stays empty.
    EXPECT_EQ(ParseDesktopEntry("[Other]\nName=No\n[Desktop Entry]\r\nIcon = x \r\n", "").name, "");
    // The leading comment line is skipped, and the Name under [Desktop Action new] does not
    // replace the entry's own.
    EXPECT_EQ(ReadDesktopEntry(entry, "C").icon, "accessories-text-editor");
    EXPECT_EQ(ReadDesktopEntry(entry, "C").name, "Editor");

    EXPECT_EQ(FileTitle(File("report 2026.txt", "x")), "report 2026.txt");
    EXPECT_EQ(FileTitle(dir / "deleted.exe"), "deleted.exe");
    EXPECT_EQ(FileTitle(dir / "deleted.desktop"), "deleted.desktop");  // a missing entry: its file name
    // An entry without a Name is titled by its file name.
    EXPECT_EQ(FileTitle(File("unnamed.desktop", "[Desktop Entry]\n")), "unnamed.desktop");
    // The trailing slash is dropped from the title.
    EXPECT_EQ(FileTitle(dir / "sub folder/"), "sub folder");
}

TEST_F(ShellTest, IconDrawnOnlyForExistingFile) {
    App();
    const Color back{0xc8, 0xc6, 0xae};
    for (const fs::path& file : {File("notes.txt", "text"), File("run", "#!/bin/sh\n", true),
                                 File("odd.zzqq", "\x01\x02"), File("e.desktop", "[Desktop Entry]\nIcon=/nonexistent.png\n")}) {
        Picture p(40, 40, back);
        ASSERT_TRUE(DrawFileIcon(p, 4, 4, file)) << file;
        int changed = 0, outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // The icon drawn at (4, 4) must stay inside the 32 × 32 square x, y in [4, 36);
                // more than 50 changed pixels inside, none outside.
                const bool in = x >= 4 && x < 36 && y >= 4 && y < 36;
                if (p.GetPixel(x, y) != std::optional<Color>(back)) (in ? changed : outside)++;
            }
        EXPECT_GT(changed, 50) << file;
        EXPECT_EQ(outside, 0) << file;
    }
    // Special files are shown without being read.
    ASSERT_EQ(::mkfifo((dir / "pipe.desktop").c_str(), 0600), 0);
    Picture pipe(32, 32, back);
    EXPECT_TRUE(DrawFileIcon(pipe, 0, 0, dir / "pipe.desktop"));
    EXPECT_EQ(FileTitle(dir / "pipe.desktop"), "pipe.desktop");
    Picture p(32, 32, back);
    EXPECT_FALSE(DrawFileIcon(p, 0, 0, dir / "missing.txt"));
    // A missing file draws nothing: DrawFileIcon returns false and the picture is unchanged.
    EXPECT_EQ(p, Picture(32, 32, back));
}

// An entry's icon file from outside: a FIFO, a link to a device, an oversized or a crafted
// picture is never waited on or read without end; the slot shows an application's icon instead.
TEST_F(ShellTest, OddIconFilesOfAnEntryAreNeverWaitedOn) {
    App();
    const Color back{0xc8, 0xc6, 0xae};
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    fs::create_symlink(dir / "fifo.png", dir / "to-fifo.png");
    // A link to /dev/zero would give bytes without end to a reader.
    fs::create_symlink("/dev/zero", dir / "zero.png");
    std::ofstream(dir / "huge.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    // 64 << 20 = 67,108,864 bytes, of which only the PNG signature is written.
    fs::resize_file(dir / "huge.png", std::size_t(64) << 20);
    // A PNG header that claims 50000 x 50000 pixels.
    std::ofstream(dir / "crafted.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xc3\x50\0\0\xc3\x50\x08\x02\0\0\0\0\0\0\0", 33);
    for (const char* icon : {"fifo.png", "to-fifo.png", "zero.png", "huge.png", "crafted.png"}) {
        const fs::path entry = File(std::string(icon) + ".desktop", "[Desktop Entry]\nName=X\nIcon=" + (dir / icon).string() + "\n");
        // RunBounded limits each draw to 2 s. 0 is expected: 1 means DrawFileIcon failed, 2 that
        // 50 or fewer pixels changed, and anything else (including no value) fails the check.
        const auto result = testing_support::RunBounded(std::chrono::seconds(2), [&] {
            Picture p(32, 32, back);
            if (!DrawFileIcon(p, 0, 0, entry)) return 1;
            int changed = 0;
            for (auto px : p.Pixels()) changed += px != back.Pixel();
            return changed > 50 ? 0 : 2;
        });
        EXPECT_EQ(result, std::optional<int>(0)) << icon;
    }
    // The entry itself as a FIFO behind a link: its title is the file name.
    fs::create_symlink(dir / "fifo.png", dir / "link.desktop");
    const auto title = testing_support::RunBounded(std::chrono::seconds(2), [&] {
        return FileTitle(dir / "link.desktop") == "link.desktop" ? 0 : 1;
    });
    EXPECT_EQ(title, std::optional<int>(0));
}

}  // namespace
}  // namespace platform
