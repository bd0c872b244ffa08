// Drops from another program on a real X display (Xvfb with openbox): our own XDND source
// (testing/xdnd_drop) drags files or text onto a live form's picture box.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "live_support.h"
#include "platform/forms/file_drop.h"
#include "platform/forms/forms.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;
using live_support::PumpFor;
using live_support::PumpUntil;

// Created in the environment's SetUp and destroyed in its TearDown, so the application outlives
// every fixture's form.
std::unique_ptr<Application> g_app;

class LiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The argument count and vector are static because the application object may keep
        // referring to them after SetUp returns.
        static int argc = 1;
        static char name[] = "platform_forms_drop_desktop_tests";
        static char* argv[] = {name, nullptr};
        g_app = std::make_unique<Application>(argc, argv, "ドロップ");
    }
    void TearDown() override { g_app.reset(); }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new LiveEnvironment);

// Only the two picButton members set Manual drop mode; picPlain leaves it unset and must refuse
// the drops aimed at it.
const FormDef kDropDef = {
    .caption = "drop target",
    .border = BorderStyle::FixedSingle,
    .left = 200,
    .top = 150,
    .width = 240,
    .height = 120,
    .controls =
        {
            {.name = "picButton", .index = 0, .left = 20, .top = 20, .width = 32, .height = 32,
             .backColor = {255, 255, 0}, .oleDropMode = OleDropMode::Manual},
            {.name = "picButton", .index = 1, .left = 70, .top = 20, .width = 32, .height = 32,
             .backColor = {0, 255, 255}, .oleDropMode = OleDropMode::Manual},
            {.name = "picPlain", .left = 150, .top = 20, .width = 32, .height = 32, .backColor = {255, 0, 255}},
        },
};

class frmDrop : public Form {
public:
    frmDrop() : Form(kDropDef) {
        // Each drop is recorded with its member index, and with a file list only when the data
        // carries files. The point is relative to the box: a drop at form (80, 32) on
        // picButton(1), whose corner is (70, 20), records (10, 12).
        picButton.OLEDragDrop = [this](int index, const DataObject& data, const MouseEvent& at) {
            drops.push_back({index, data.HasFiles() ? data.Files() : std::vector<std::string>{}, data.Text(), at.x,
                             at.y});
        };
        // Records index -1 so that any drop reaching picPlain shows up in drops; the refusal test
        // expects none.
        picPlain.OLEDragDrop = [this](const DataObject&, const MouseEvent&) { drops.push_back({-1, {}, {}, 0, 0}); };
    }
    ControlArray<PictureBox> picButton{this, "picButton"};
    PictureBox picPlain{this, "picPlain"};
    struct Drop {
        int index;
        std::vector<std::string> files;
        std::string text;
        int x, y;
    };
    std::vector<Drop> drops;
};

class FileDropDesktopTest : public ::testing::Test {
protected:
    // The form is shown and pumped for a while so that its window exists on the display before the
    // drag source targets its handle.
    FileDropDesktopTest() {
        form.Show();
        PumpFor(300ms);
    }
    ~FileDropDesktopTest() override {
        form.Unload();
        PumpFor(100ms);
    }
    // Runs the drag source against the form's window while the program pumps; its exit status.
    int DropWith(int x, int y, const std::vector<std::string>& args) {
        QProcess p;
        // The drag source targets the form's window handle, and the coordinates are points inside
        // that window.
        p.start("sh", {"-c", QString::fromStdString(testing_support::XdndDropCommand(
                                 std::to_string(form.Hwnd()), x, y, args))});
        EXPECT_TRUE(p.waitForStarted(5000));
        // The loop keeps pumping events while the child runs, because the form must answer the
        // drag handshake; a blocking wait would stall it.
        PumpUntil([&] { return p.state() == QProcess::NotRunning; }, 15s);
        output = p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
        // A crashed or killed source yields -1, distinct from any exit code it returns.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    frmDrop form;
    std::string output;
};

TEST_F(FileDropDesktopTest, FilesDroppedOnAPictureBoxArriveAsLocalPaths) {
    QTemporaryDir dir;
    // The space, the non-ASCII name and the percent sign check that paths arrive as plain local
    // paths, not in URI-escaped form.
    const std::string a = dir.path().toStdString() + "/ドロップ テスト.txt";
    const std::string b = dir.path().toStdString() + "/second%file.exe";
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    ASSERT_EQ(DropWith(70 + 10, 20 + 12, {a, b}), 0) << output;
    ASSERT_TRUE(PumpUntil([&] { return !form.drops.empty(); }, 2s));
    ASSERT_EQ(form.drops.size(), 1u);
    EXPECT_EQ(form.drops[0].index, 1);
    EXPECT_EQ(form.drops[0].files, (std::vector<std::string>{a, b}));
    EXPECT_EQ(form.drops[0].x, 10);
    EXPECT_EQ(form.drops[0].y, 12);
    live_support::Screenshot().save(SUITE_BINARY_DIR "/file-drop-desktop.png");
}

TEST_F(FileDropDesktopTest, TextAndWebAddressesHaveNoFileList) {
    // (25, 25) lies inside picButton(0), which spans 20 to 52 on both axes.
    ASSERT_EQ(DropWith(25, 25, {"--text", "こんにちは"}), 0) << output;
    ASSERT_EQ(DropWith(25, 25, {"--uri", "https://example.org/page"}), 0) << output;
    ASSERT_TRUE(PumpUntil([&] { return form.drops.size() == 2; }, 2s));
    EXPECT_EQ(form.drops[0].index, 0);
    EXPECT_TRUE(form.drops[0].files.empty());
    EXPECT_EQ(form.drops[0].text, "こんにちは");
    EXPECT_TRUE(form.drops[1].files.empty());
}

TEST_F(FileDropDesktopTest, ABoxThatTakesNoDropsRefusesThem) {
    // The bare desktop (the blocking form, for programs in a process of their own).
    EXPECT_EQ(testing_support::XdndDrop(std::to_string(form.Hwnd()), -150, -100, {"/etc/hostname"}), 3);
    // (160, 30) is inside picPlain, which has no drop mode, so the source is expected to exit with
    // status 4.
    EXPECT_EQ(DropWith(160, 30, {"/etc/hostname"}), 4) << output;
    form.picButton[0].SetEnabled(false);
    EXPECT_EQ(DropWith(25, 25, {"/etc/hostname"}), 4) << output;
    form.picButton[1].SetOLEDropMode(OleDropMode::None);
    EXPECT_EQ(DropWith(75, 25, {"/etc/hostname"}), 4) << output;
    // Pumping once more lets any late drop event arrive before checking that none was recorded.
    PumpFor(100ms);
    EXPECT_TRUE(form.drops.empty());
}

}  // namespace
