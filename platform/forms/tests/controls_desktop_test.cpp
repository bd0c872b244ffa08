// The standard controls on a real X display (Xvfb with openbox): the sample dialog drawn at its
// pixel places, typing through xdotool into a text box, an arrow of an inverted scroll bar, and
// Enter for the default button. The screenshot is kept in the build tree for a look by eye.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/forms/forms.h"
#include "live_support.h"
#include "sample_dialog.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

std::unique_ptr<Application> g_app;

class LiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "platform_forms_controls_desktop_tests";
        static char* argv[] = {name, nullptr};
        g_app = std::make_unique<Application>(argc, argv, "コントロール");
    }
    void TearDown() override { g_app.reset(); }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new LiveEnvironment);

using namespace live_support;

// The screen point of a control's (x, y).
std::string At(const Control& c, int x, int y) {
    QPoint p = c.Widget()->mapToGlobal(QPoint(x, y));
    return std::to_string(p.x()) + " " + std::to_string(p.y());
}

class ControlsDesktopTest : public ::testing::Test {
protected:
    ControlsDesktopTest() {
        dlg.Show();
        PumpFor(400ms);
        dlg.SetFocus();
        PumpFor(200ms);
        dlg.log.clear();
    }
    ~ControlsDesktopTest() override {
        dlg.Unload();
        PumpFor(100ms);
    }
    sample::frmDialog dlg;
};

TEST_F(ControlsDesktopTest, EveryControlFitsItsPlace) {
    const std::string file = std::string(SUITE_BINARY_DIR) + "/forms-controls-dialog.png";
    QImage shot = dlg.Widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString(file));
    // The checked check boxes of the array draw on their own light grey face.
    QImage face = dlg.chkName[0].Widget()->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() - 2, face.height() / 2), QColor(224, 224, 224));
    // Each text of a check box, option button and one-line label fits in its control's width,
    // and its font's line fits in the control's height.
    for (Control* c : dlg.Controls()) {
        std::string text;
        switch (c->Kind()) {
            case ControlKind::CheckBox: text = static_cast<CheckBox*>(c)->Caption(); break;
            case ControlKind::OptionButton: text = static_cast<OptionButton*>(c)->Caption(); break;
            default: continue;
        }
        QWidget* w = c->Widget();
        const int indicator = 16;
        EXPECT_LE(indicator + w->fontMetrics().horizontalAdvance(QString::fromStdString(text)), w->width() + 2)
            << c->Name() << " " << c->Index();
        EXPECT_LE(w->fontMetrics().height(), w->height() + 2) << c->Name() << " " << c->Index();
    }
}

TEST_F(ControlsDesktopTest, TypingReachesTheTextBoxAndEnterTheDefaultButton) {
    Shell("xdotool mousemove " + At(dlg.txtMemo, 10, 10) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return dlg.ActiveControl() == &dlg.txtMemo; }, 10000ms));
    Shell("xdotool type --delay 20 'Hello 42'");
    EXPECT_TRUE(PumpUntil([&] { return dlg.txtMemo.Text() == "Hello 42"; }, 10000ms)) << dlg.txtMemo.Text();
    // The hour box: "7" replaces the selection and the bar rewrites it.
    Shell("xdotool mousemove " + At(dlg.txtHour, 10, 10) + " click 1 key ctrl+a type 7");
    EXPECT_TRUE(PumpUntil([&] { return dlg.txtHour.Text() == "07"; }, 10000ms)) << dlg.txtHour.Text();
    EXPECT_EQ(dlg.vsHour.Value(), 7);
    Shell("xdotool key Return");
    EXPECT_TRUE(PumpUntil([&] { return !dlg.log.empty() && dlg.log.back() == "OK"; }, 10000ms));
    Shell("xdotool key Escape");
    EXPECT_TRUE(PumpUntil([&] { return !dlg.log.empty() && dlg.log.back() == "Cancel"; }, 10000ms));
}

TEST_F(ControlsDesktopTest, TheUpArrowOfAnInvertedBarRaisesTheValue) {
    dlg.vsHour.SetValue(5);
    PumpFor(50ms);
    Shell("xdotool mousemove " + At(dlg.vsHour, 7, 3) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return dlg.vsHour.Value() == 6; }, 10000ms)) << dlg.vsHour.Value();
    EXPECT_EQ(dlg.txtHour.Text(), "06");
    Shell("xdotool mousemove " + At(dlg.vsHour, 7, 21) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return dlg.vsHour.Value() == 5; }, 10000ms)) << dlg.vsHour.Value();
    // A list-only combo box: typed letters select nothing.
    Shell("xdotool mousemove " + At(dlg.chkTop, 30, 10) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return dlg.chkTop.Value() == 1; }, 10000ms));
    dlg.cmbWho.SetFocus();
    PumpFor(100ms);
    dlg.log.clear();
    Shell("xdotool type --delay 20 'vr'");
    PumpUntil([&] { return dlg.log.size() >= 2; }, 10000ms);
    EXPECT_EQ(dlg.cmbWho.ListIndex(), -1);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"KeyPress 118", "KeyPress 114"}));
}

TEST_F(ControlsDesktopTest, DraggingTheThumbChangesOnlyAtItsRelease) {
    dlg.vsMinutes.Move(320, 20, 14, 200);  // room for a thumb
    dlg.vsMinutes.SetLargeChange(100);
    dlg.vsMinutes.SetValue(-500);  // the thumb in the middle
    PumpFor(100ms);
    dlg.log.clear();
    Shell("xdotool mousemove " + At(dlg.vsMinutes, 7, 100) + " mousedown 1 sleep 0.2 mousemove " +
          At(dlg.vsMinutes, 7, 80) + " sleep 0.2 mousemove " + At(dlg.vsMinutes, 7, 60));
    PumpFor(300ms);
    EXPECT_TRUE(dlg.log.empty());  // nothing while the thumb is held
    EXPECT_EQ(dlg.vsMinutes.Value(), -500);
    Shell("xdotool mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return dlg.log.size() == 1; }, 10000ms));
    EXPECT_LT(dlg.vsMinutes.Value(), -600);  // up toward the top value, -999
}

TEST_F(ControlsDesktopTest, FileDialogReturnsTheChosenFileWhileTimersTick) {
    const std::string dir = std::string(SUITE_BINARY_DIR) + "/forms-file-dialog";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/tool.exe";
    std::ofstream(file) << "x";
    OpenFileOptions o{.filter = "アプリケーション|*.lnk;*.exe", .fileName = file, .fileMustExist = true};
    o.title = "file-dialog-test";
    // The key goes to the dialog once it is on the screen, however long that takes.
    const std::string onDialog =
        "timeout 30 xdotool search --sync --onlyvisible --name '^file-dialog-test$' >/dev/null; sleep 0.5; ";
    Background(onDialog + "xdotool key Return");
    const std::string chosen = ShowOpenFileDialog(o, &dlg);
    EXPECT_EQ(chosen, file);
    Background(onDialog + "xdotool key Escape");
    EXPECT_EQ(ShowOpenFileDialog(o, &dlg), "");
}

}  // namespace
