// The left button's physical state under the headless harness: a hold loop inside a press
// handler, pacing itself with Sleep and DoEvents as the programs' hold-to-repeat buttons do,
// sees the button down until the scripted release comes due.

#include <gtest/gtest.h>

#include "platform/desktop/buttons.h"
#include "platform/forms/harness.h"
#include "platform/forms/tests/sample_form.h"

namespace {

using namespace platform;
using desktop::GetAsyncKeyState;
using desktop::kVkLButton;
using desktop::kVkRButton;

class ButtonsTest : public ::testing::Test {
protected:
    ButtonsTest() {
        sample::InstallSamplePictures();
        form.dragOnPress = false;
        // One pass at once, then another every 100 ms while the left button is held.
        form.picStage.MouseDown = [this](const MouseEvent&) {
            do {
                ++passes;
                platform::Sleep(100);
                DoEvents();
            } while (GetAsyncKeyState(kVkLButton) < 0);
        };
    }
    ~ButtonsTest() override { SetPictureSource(nullptr); }

    Harness h;
    sample::frmSample form;
    int passes = 0;
};

TEST_F(ButtonsTest, AHoldLoopRunsUntilTheReleaseComesDue) {
    h.Do([&] { form.Show(); })
        .Do([&] { EXPECT_EQ(GetAsyncKeyState(kVkLButton), 0); })
        .MouseDown(form.picStage, kLeftButton, 60, 50)
        .At(1000)
        .MouseUp(kLeftButton, 500, 500, /*inside=*/false)  // no Click, no message box
        .Do([&] { EXPECT_EQ(GetAsyncKeyState(kVkLButton), 0); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(passes, 10);
}

TEST_F(ButtonsTest, AClickIsReleasedBeforeItsHandlerLooksAndOtherButtonsAreTheirOwn) {
    h.Do([&] { form.Show(); })
        .Click(form.picStage, 60, 50)
        .MouseDown(form, kRightButton, 10, 10)
        .Do([&] {
            EXPECT_LT(GetAsyncKeyState(kVkRButton), 0);
            EXPECT_EQ(GetAsyncKeyState(kVkLButton), 0);
            EXPECT_EQ(GetAsyncKeyState(0x41), 0);  // a key, not a button
        })
        .MouseUp(kRightButton, 10, 10)
        .Do([&] { EXPECT_EQ(GetAsyncKeyState(kVkRButton), 0); })
        .AnswerMsgBox(MsgBoxResult::OK);  // the sample's stage opens one on Click
    h.Run();
    EXPECT_EQ(passes, 1);
}

}  // namespace
