// The forms run time under the headless backend: the sample form driven by scripts on the
// virtual clock.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/forms/harness.h"
#include "sample_form.h"

namespace {

using namespace platform;
using sample::frmPlain;
using sample::frmSample;

class FormsTest : public ::testing::Test {
protected:
    FormsTest() { sample::InstallSamplePictures(); }
    ~FormsTest() override { SetPictureSource(nullptr); }

    int Count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

    Harness h;
    frmSample form;
};

TEST_F(FormsTest, LoadAppliesTheDefinitionAndShowDrawsIt) {
    h.Do([&] { form.Show(); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();

    auto s = Harness::State(form);
    EXPECT_TRUE(s.loaded);
    EXPECT_TRUE(s.visible);
    EXPECT_FALSE(s.inTaskbar);
    EXPECT_EQ(s.left, 100);
    EXPECT_EQ(s.top, 100);
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.height, 200);
    ASSERT_TRUE(s.region);
    EXPECT_FALSE(s.region->Contains(2, 2));      // the cut corner
    EXPECT_TRUE(s.region->Contains(199, 199));
    EXPECT_FALSE(form.imgButton[1].Visible());
    EXPECT_EQ(form.imgButton[1].Width(), 20);   // an image takes its picture's size
    EXPECT_EQ(form.events, (std::vector<std::string>{"Load", "Activate"}));

    Picture shot = Harness::Snapshot(form);
    ASSERT_EQ(shot.Width(), 200);
    EXPECT_EQ(shot.GetPixel(100, 20), sample::kBack);
    EXPECT_EQ(shot.GetPixel(100, 110), sample::kStage);  // the stage
    EXPECT_EQ(shot.GetPixel(41, 61), sample::kBack);     // outside the stage's region
}

TEST_F(FormsTest, TimersTickOnlyWhilePumpingAndNeverReenter) {
    int nested = 0, depth = 0, maxDepth = 0;
    h.Do([&] { form.Show(); }).Advance(1000);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(form.ticks, 10);

    // A handler that blocks with Sleep: no tick meanwhile, and the ticks that fell in it are
    // dropped, not queued.
    form.onTick = [&] {
        if (form.ticks == 11) platform::Sleep(450);
    };
    h.Advance(1000);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(form.ticks, 10 + 1 + 5);  // one tick, a 450 ms block, then the rest of the second

    // DoEvents inside the handler: other work runs, the same timer does not re-enter.
    frmPlain other;
    form.onTick = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        for (int i = 0; i < 5; ++i) {
            platform::Sleep(100);
            DoEvents();
            ++nested;
        }
        --depth;
    };
    h.Do([&] { other.Show(); }).Advance(2000);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GT(other.ticks, 4);  // the other form's timer ticked inside the DoEvents
}

TEST_F(FormsTest, TimerDisabledAndReenabledInsideItsOwnHandler) {
    form.onTick = [&] {
        form.tmrTick.SetEnabled(false);
        if (form.ticks < 3) form.tmrTick.SetEnabled(true);
    };
    h.Do([&] { form.Show(); }).Advance(2000);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(form.ticks, 3);
    EXPECT_FALSE(form.tmrTick.Enabled());
}

TEST_F(FormsTest, MouseRulesOfTheRunTime) {
    form.dragOnPress = false;
    h.Do([&] { form.Show(); })
        // Released outside: MouseUp still to the pressed control, no Click.
        .MouseDown(form.picStage, kLeftButton, 60, 50)
        .MouseUp(kLeftButton, 500, 500, /*inside=*/false)
        // Right button: MouseDown and MouseUp, never Click.
        .MouseDown(form.picStage, kRightButton, 60, 50)
        .MouseUp(kRightButton, 60, 50)
        .DblClick(form.picStage, 60, 50)
        .Click(form.imgButton, 0);
    ASSERT_EQ(h.Run(), Harness::Result::Stuck);  // the stage's Click opens a message box
    std::vector<std::string> expected = {"Load", "Activate", "picStage MouseDown 1", "picStage MouseUp 1",
                                         "picStage MouseDown 2", "picStage MouseUp 2",
                                         "picStage MouseDown 1", "picStage MouseUp 1", "picStage Click"};
    EXPECT_EQ(form.events, expected);
    EXPECT_NE(h.Problem().find("message box"), std::string::npos);
}

TEST_F(FormsTest, DoubleClickAndImageButton) {
    form.dragOnPress = false;
    h.Do([&] { form.Show(); })
        .DblClick(form.picStage, 60, 50)
        .AnswerMsgBox(MsgBoxResult::OK)  // the Click of the first press
        .MouseDown(form.imgButton, 0)
        .Do([&] { EXPECT_EQ(form.imgButton[0].GetPicture().GetPixel(0, 0), sample::kPressed); })
        .MouseUp();
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    std::vector<std::string> expected = {"Load", "Activate", "picStage MouseDown 1", "picStage MouseUp 1",
                                         "picStage Click", "picStage DblClick", "picStage MouseUp 1",
                                         "imgButton MouseDown 0", "imgButton MouseUp 0"};
    EXPECT_EQ(form.events, expected);
    EXPECT_TRUE(form.imgButton[0].GetPicture().IsNull());
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "ステージ");
    EXPECT_EQ(h.MessageBoxes()[0].style, kInformation);
    EXPECT_EQ(Screen::GetMousePointer(), MousePointer::Default);
}

TEST_F(FormsTest, PressesFollowTheShapes) {
    form.dragOnPress = false;
    h.Do([&] { form.Show(); })
        .PressAt(form, 3, 3)      // the form's cut corner: goes to the window below
        .PressAt(form, 41, 61)    // the stage's cut corner: the form takes it
        .MouseUp()
        .PressAt(form, 100, 110)  // the stage
        .MouseUp(kLeftButton, 60, 50, false);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    std::vector<std::string> expected = {"Load", "Activate", "MouseDown 1", "MouseUp 1", "Click",
                                         "picStage MouseDown 1", "picStage MouseUp 1"};
    EXPECT_EQ(form.events, expected);
    ASSERT_EQ(h.Dropped().size(), 1u);

    // Moves without a button go to what is under the pointer; with a button held, to the
    // control that took the press. A popup menu takes the release of the press that opened it.
    h.MouseMove(form, 0, 7, 7)
        .MouseDown(form.picStage, kLeftButton, 3, 3)
        .MouseMove(form, kLeftButton, 150, 150)
        .MouseUp(kLeftButton, 150, 150, false)
        .MouseDown(form, kRightButton, 10, 10)
        .DismissMenu()
        .MouseUp(kRightButton, 10, 10);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.moves, 1);
    EXPECT_EQ(form.lastMoveButtons, 0);
    EXPECT_EQ(form.events.back(), "MouseDown 2");
    EXPECT_EQ(h.Dropped().back(), "release without a press");
}

TEST_F(FormsTest, DragMovesTheWindowWithTimersTickingAndSwallowsTheRelease) {
    h.Do([&] { form.Show(); })
        .MouseDown(form, kLeftButton, 100, 100)
        .DragBy(30, 10)
        .Advance(500)
        .DragBy(-5, 40)
        .ReleaseDrag()
        .Click(form.imgButton, 0);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.Left(), 125);
    EXPECT_EQ(form.Top(), 150);
    EXPECT_EQ(form.ticks, 5);
    std::vector<std::string> expected = {"Load", "Activate", "MouseDown 1", "dragged, ticks 5", "imgButton MouseDown 0",
                                         "imgButton MouseUp 0"};
    EXPECT_EQ(form.events, expected);
}

TEST_F(FormsTest, ModalFormKeepsOwnerTimersAndBlocksOwnerInput) {
    frmPlain dialog;
    int ticksWhenClosed = -1;
    h.Do([&] {
         form.Show();
         dialog.Show(ShowMode::Modal, &form);
         ticksWhenClosed = form.ticks;
     })
        .Advance(1000)
        .Click(form.imgButton, 0)  // the owner takes no input meanwhile
        .Do([&] { EXPECT_TRUE(Harness::State(dialog).modal); })
        .CloseBox(dialog);  // a close during the modal loop
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(ticksWhenClosed, 10);
    EXPECT_EQ(dialog.ticks, 4);
    EXPECT_FALSE(dialog.IsLoaded());
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"Load", "QueryUnload 0"}));
    EXPECT_EQ(Count(form.events, "imgButton MouseDown 0"), 0);
    EXPECT_EQ(h.Dropped().size(), 1u);
}

TEST_F(FormsTest, MessageBoxKeepsTimersTicking) {
    MsgBoxResult answer{};
    h.Do([&] {
         form.Show();
         answer = MsgBox("はい?", kYesNo | kQuestion, "題");
     })
        .Advance(700)
        .AnswerMsgBox(MsgBoxResult::No);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(answer, MsgBoxResult::No);
    EXPECT_EQ(form.ticks, 7);
    EXPECT_EQ(h.MessageBoxes()[0].title, "題");
}

TEST_F(FormsTest, PopupMenuShowsItsItemsAndRunsTheChoice) {
    form.dragOnPress = false;
    h.Do([&] { form.Show(); })
        .MouseDown(form, kRightButton)
        .ChooseMenu(form.mnuTick)
        .MouseUp(kRightButton)
        .Advance(1000);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.Popups().size(), 1u);
    EXPECT_EQ(h.Popups()[0].items, (std::vector<std::string>{"[x]時計(&T)", "-", "終了(&E)"}));
    EXPECT_EQ(h.Popups()[0].chosen, "時計(&T)");
    EXPECT_FALSE(form.mnuTick.Checked());
    EXPECT_EQ(form.ticks, 0);  // the timer was switched off by the menu
}

TEST_F(FormsTest, EndFromInsideMenusAndMessageBoxesReachesTheHarness) {
    int guards = 0;
    AddEndGuard([&] { ++guards; });
    form.endOnQueryUnload = true;
    form.dragOnPress = false;
    h.Do([&] { form.Show(); }).MouseDown(form, kRightButton).ChooseMenu(form.mnuQuit);
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_EQ(guards, 1);
    EXPECT_EQ(form.events.back(), "QueryUnload 1");
}

TEST_F(FormsTest, EndInsideActivateReachesTheHarness) {
    form.endOnActivate = true;
    h.Do([&] { form.Show(); }).Advance(1000);
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_EQ(form.ticks, 0);
}

TEST_F(FormsTest, EndInsideAMessageBoxFromATimer) {
    form.onTick = [&] {
        if (form.ticks == 3) End();
    };
    h.Do([&] {
         form.Show();
         MsgBox("待って");
     })
        .Advance(10000);
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_EQ(form.ticks, 3);
}

TEST_F(FormsTest, UnloadInsideNestedDoEventsAndQueryUnloadRules) {
    form.onTick = [&] {
        for (int i = 0; i < 10 && form.IsLoaded(); ++i) {
            platform::Sleep(50);
            DoEvents();
        }
    };
    h.Do([&] { form.Show(); })
        .At(250)
        .CloseBox(form);  // delivered by the DoEvents inside the tick
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.events.back(), "QueryUnload 0");

    // Cancel keeps it; the session's end gives its own reason.
    form.cancelUnload = true;
    h.Do([&] { form.Show(); }).SessionEnd().CloseBox(form);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(Count(form.events, "QueryUnload 2"), 1);
}

TEST_F(FormsTest, FormsLoadedAnewStartFromTheirTable) {
    h.Do([&] {
         form.Show();
         ASSERT_TRUE(form.imgButton.Load(5));
         form.Move(10, 20, 200, 200);
         form.SetTopMost(true);
     })
        .Advance(300)
        .Do([&] { form.Unload(); })
        .Do([&] { form.Show(); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.loads, 2);
    EXPECT_EQ(form.ticks, 0);
    EXPECT_FALSE(form.imgButton.Exists(5));
    auto s = Harness::State(form);
    EXPECT_EQ(s.left, 100);
    EXPECT_FALSE(s.topMost);
    EXPECT_TRUE(s.region);
}

TEST_F(FormsTest, ControlArrayMembersAtRunTime) {
    h.Do([&] { form.Show(); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_TRUE(form.imgButton.Load(3));
    EXPECT_FALSE(form.imgButton.Load(3));
    EXPECT_FALSE(form.imgButton[3].Visible());
    EXPECT_EQ(form.imgButton[3].Left(), 170);
    EXPECT_EQ(form.imgButton.UBound(), 3);
    EXPECT_FALSE(form.imgButton.Unload(0));  // members of the definition stay
    EXPECT_TRUE(form.imgButton.Unload(3));
    EXPECT_EQ(form.imgButton.Count(), 2);
}

TEST_F(FormsTest, ALoopThatNeverReturnsGetsTimedInputThroughDoEvents) {
    // A saver-like loop: Sleep, DoEvents, for ever; a key at 5 s ends it.
    form.dragOnPress = false;
    int rounds = 0;
    h.Do([&] {
         form.Show();
         for (;;) {
             DoEvents();
             if (!form.events.empty() && form.events.back().rfind("KeyDown", 0) == 0) End();
             platform::Sleep(100);
             ++rounds;
         }
     })
        .At(5000)
        .KeyDown(form, key::Shift, kShiftMask);
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_EQ(rounds, 50);
    EXPECT_EQ(form.events.back(), "KeyDown 16 1");
    EXPECT_EQ(form.ticks, 50);  // one due tick at each DoEvents, none inside Sleep
}

TEST_F(FormsTest, RefreshShowsTheCanvas) {
    h.Do([&] {
        form.Show();
        form.picStage.Canvas().Fill(kWhite);
        form.picStage.Refresh();
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(Harness::Snapshot(form).GetPixel(100, 110), kWhite);
    form.picStage.Cls();
    EXPECT_EQ(Harness::Snapshot(form).GetPixel(100, 110), sample::kStage);
}

TEST_F(FormsTest, ScreenSizes) {
    EXPECT_EQ(Screen::Width(), 1024);
    h.SetScreenSize(1280, 1024);
    EXPECT_EQ(Screen::Height(), 1024);
    Screen::SetLogicalSize(640, 480);
    EXPECT_EQ(Screen::Width(), 640);
    EXPECT_EQ(Screen::Height(), 480);
    Screen::SetLogicalSize(0, 0);
    EXPECT_EQ(Screen::Width(), 1280);
}

TEST_F(FormsTest, MenuBarChoices) {
    sample::frmMenuBar bar;
    h.Do([&] { bar.Show(); }).ChooseMenu(bar.mnuOpen).MouseDown(bar, kLeftButton, 5, 5);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(bar.HasMenuBar());
    EXPECT_EQ(bar.events, (std::vector<std::string>{"mnuFile Click", "mnuOpen Click", "MouseDown 5,5"}));
    // A hidden title offers nothing.
    bar.mnuFile.SetVisible(false);
    h.ChooseMenu(bar.mnuOpen);
    EXPECT_EQ(h.Run(), Harness::Result::Stuck);
}

}  // namespace

namespace {

// A box closed by a key or a click inside its own handler is unloaded and gets nothing more of
// that input: no KeyPress, no Click of its default button, no Click after the MouseUp; also
// when a message box was answered first, and when the handler shows the box afresh at once (the
// fresh box is not the window the input was for).
TEST(ClosingTest, ABoxClosedInsideItsHandlerGetsNothingMoreOfThatInput) {
    const int kClick = -1, kButton = -2;
    for (int input : {int(key::Return), int(key::Escape), int(key::Space), kClick, kButton}) {
        for (int option = 0; option < 3; ++option) {
            SCOPED_TRACE("input " + std::to_string(input) + ", option " + std::to_string(option));
            Harness h;
            sample::frmBox box;
            box.askFirst = option == 1;
            box.reopen = option == 2;
            h.Do([&] { box.Show(); });
            if (input == kClick)
                h.Click(box, 5, 5);
            else if (input == kButton)
                h.Click(box.cmdOK);
            else
                h.KeyDown(box, input);
            if (box.askFirst) h.AnswerMsgBox(MsgBoxResult::OK);
            ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
            std::vector<std::string> want{input == kClick    ? "MouseUp"
                                          : input == kButton ? "cmdOK Click"
                                                             : "KeyDown " + std::to_string(input)};
            if (box.askFirst) want.push_back("MsgBox 1");
            want.push_back("Unload");
            EXPECT_EQ(box.events, want);
            EXPECT_EQ(box.IsLoaded(), box.reopen);
        }
    }
}

// A modal dialog closed by its cancel button (Escape), its default button (Return), the focused
// button (Space) or a click: the modal Show returns once, with the dialog unloaded.
TEST(ClosingTest, AModalDialogClosesByEveryKeyAndByAClick) {
    for (int input : {int(key::Return), int(key::Escape), int(key::Space), 0}) {
        SCOPED_TRACE("input " + std::to_string(input));
        Harness h;
        sample::frmBox box;
        box.closeItself = false;
        int returned = 0;
        h.Do([&] {
            box.Show(ShowMode::Modal);
            ++returned;
        });
        if (input)
            h.KeyDown(box, input);
        else
            h.Click(box.cmdOK);
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(returned, 1);
        EXPECT_FALSE(box.IsLoaded());
        const std::string first = input ? "KeyDown " + std::to_string(input) : "cmdOK Click";
        std::vector<std::string> want{first};
        if (input) want.push_back("cmdOK Click");
        want.push_back("Unload");
        EXPECT_EQ(box.events, want);
    }
}

}  // namespace
