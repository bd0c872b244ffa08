// The saver frame under the headless backend: the virtual clock, a fake desktop, a recording
// sound sink, and the small test scene.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/desktop.h"
#include "platform/forms/harness.h"
#include "platform/gfx/raster.h"
#include "platform/saver/saver.h"
#include "platform/sound/mci.h"
#include "platform/sound/sink.h"
#include "platform/store/settings.h"
#include "saver/frame/scene.h"
#include "saver/frame/tests/test_scene.h"
#include "platform/sound/wav.h"
#include "platform/time/random.h"
#include <fstream>
#include "voice/voice.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace saver_frame;
using modSaverStart::StartKind;
using Result = Harness::Result;

namespace {

// Gives each test its own state. SetUp builds a temp folder, resets the saver, desktop, forms and
// scene, installs the recording sink and MCI trace, then makes a Harness. TearDown takes these
// down again. Tests that loop over cases call TearDown then SetUp themselves, so every case starts
// from the same state.
class FrameTest : public ::testing::Test {
protected:
    // The order matters: the settings folder and app path point into the new folder before the
    // profile and forms are used. Fresh() comes last, so the harness is built after every hook is
    // in place.
    void SetUp() override {
        // The process id keeps test processes apart. remove_all first clears anything left by an
        // earlier process that had the same id.
        dir = fs::temp_directory_path() / ("saver-frame-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        SetSettingsFolder(dir / "config");
        App::SetPath(dir);
        saver::ResetForTests();
        desktop::fake::Reset();
        // (300, 200) is the pointer place the saver remembers at its start. The pointer tests move
        // it away from here, or treat it as the stale report.
        desktop::fake::SetCursorPos({300, 200});
        NewFormsForTests();
        test_scene::NewBufferForTests();
        // Cleared so that the saver's load is shown to set it: the saver test expects dir +
        // "/taviwav/" by picture load.
        mdlClnVoice::VoiceFolder.clear();
        test_scene::InstallPictures();
        test_scene::Trace.clear();
        test_scene::Stories = 0;
        test_scene::Steps = 12;
        SetProfile(test_scene::MakeProfile());
        SetSoundSink(&sink);
        MciCloseAll();
        // Every MCI command string is kept in order, so a test can require exactly {"stop
        // wavefiles", "close wavefiles"} or none at all.
        SetMciTrace([this](const MciTraceEntry& e) { mci.push_back(e.command); });
        // The voice code's waits pump events through this handler. That is how a key pressed
        // during PlayWave reaches the saver and ends it.
        mdlClnVoice::SetDoEventsHandler([] { DoEvents(); });
        Fresh();
    }
    // The harness goes first, so no scheduled step runs while hooks are being removed. The sink is
    // unset before the member it points to is destroyed, and the folder is removed last.
    void TearDown() override {
        harness.reset();
        mdlClnVoice::SetDoEventsHandler(nullptr);
        SetMciTrace(nullptr);
        MciCloseAll();
        SetSoundSink(nullptr);
        saver::ResetForTests();
        SetSettingsFolder({});
        App::SetPath({});
        fs::remove_all(dir);
    }
    // Starts Main with this command line as the harness's first step.
    Harness& Start(std::string commandLine) {
        // The command line is captured by value because the step runs later, inside Run, after
        // this call has returned.
        return H().Do([commandLine] { modSaverStart::Main(commandLine); });
    }
    // Returns the trace entries after the first entry equal to mark, and an empty list when the
    // mark is absent. For example, with trace {"load", "story 1", "step 0", "step 1"} and mark
    // "story 1" it returns {"step 0", "step 1"}.
    std::vector<std::string> StepsAfter(const std::string& mark) const {
        const auto& t = test_scene::Trace;
        auto it = std::find(t.begin(), t.end(), mark);
        return it == t.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, t.end());
    }

    // Dereferences the optional without a check. SetUp always calls Fresh, so a harness exists in
    // every test.
    Harness& H() { return *harness; }
    // Resets before emplace, so the old harness is gone before the new one is built. References
    // from an earlier H() or Fresh() no longer point at a live harness.
    Harness& Fresh() {
        harness.reset();
        harness.emplace();
        return *harness;
    }

    fs::path dir;
    // Kept in an optional so Fresh can rebuild it in place and TearDown can drop it before the
    // hooks go.
    std::optional<Harness> harness;
    // Installed by address in SetUp, so it must outlive its installation; TearDown uninstalls it.
    RecordingSink sink;
    std::vector<std::string> mci;
};

// Pins the rules ReadHandle keeps. Whitespace is skipped before and between digits ("\t1 2\n3"
// gives 123). A sign may have spaces after it ("- 9" gives -9). Reading stops at the first other
// character ("12ab34" gives 12, "0x10" gives 0). A value outside int32 gives 0 rather than a
// clamped number.
TEST(HandleReader, ReadsLikeTheRunTimesNumericPrefix) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"", 0},           {" 1234", 1234},     {"1234", 1234},           {":1234", 0},
        {"\t1 2\n3", 123}, {"  -56", -56},      {"+78", 78},              {"12ab34", 12},
        {"- 9", -9},       {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"2147483648", 0}, {"99999999999999999999", 0}, {"0x10", 0},      {" \t\n", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(modSaverStart::ReadHandle(c.text), c.value) << '"' << c.text << '"';
}

// The switch letter works with '/' or '-' in either case. An empty line and /c open the settings,
// even with a handle attached. Unknown text starts the saver. /a opens the password change only
// with a separate number, not a colon one. /p needs a live window, and the number may be attached
// ("-P<n>").
TEST_F(FrameTest, CommandLinesChooseWhatOpens) {
    const auto live = desktop::fake::AddWindow("Display", {10, 10, 162, 122});
    const auto stale = desktop::fake::AddWindow("gone", {0, 0, 10, 10});
    // The destroyed window's handle is a real number that no longer names a window, so "/p" with
    // it must quit rather than preview.
    desktop::fake::DestroyWindow(stale);
    struct Case {
        std::string line;
        StartKind kind;
    } cases[] = {
        {"", StartKind::Settings},
        {"/c", StartKind::Settings},
        {"-C", StartKind::Settings},
        {"/c:1234", StartKind::Settings},
        {"/s", StartKind::Saver},
        {"-S", StartKind::Saver},
        {"xyz", StartKind::Saver},
        {"/a", StartKind::Saver},
        {"/A:77", StartKind::Saver},
        {"/a 77", StartKind::ChangePassword},
        {"/p 0", StartKind::Quit},
        {"/p " + std::to_string(stale), StartKind::Quit},
        {"/p " + std::to_string(live), StartKind::Preview},
        {"-P" + std::to_string(live), StartKind::Preview},
    };
    for (const auto& c : cases) EXPECT_EQ(modSaverStart::Decide(c.line).kind, c.kind) << '"' << c.line << '"';
    // Besides the kind, Decide returns the number read after the switch.
    EXPECT_EQ(modSaverStart::Decide("/a 77").handle, 77);
}

// The prompt answers an empty old password and a matching new one, once. Main then returns
// normally, so the run is Finished rather than Ended, and no form stays loaded.
TEST_F(FrameTest, PasswordSwitchOpensTheChangeDialogAndReturns) {
    int asked = 0;
    saver::SetChangePrompt([&] {
        ++asked;
        return std::optional<saver::PasswordChange>({"", "neko", "neko"});
    });
    Start("/a 77");
    // Finished here and CheckPassword below together show that the change was stored without any
    // saver window.
    EXPECT_EQ(H().Run(), Result::Finished);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(saver::CheckPassword("neko"));
    EXPECT_TRUE(H().LoadedForms().empty());
}

TEST_F(FrameTest, SaverLoadsInOrderAndRunsTheSceneUntilAKey) {
    desktop::fake::SetCursorPos({1000, 700});
    // The switch moves the pointer, as a real mode change may: the remembered place is the new one.
    saver::SetDisplayAnswer([](saver::DisplayMode, int) {
        // The pointer is moved inside the display answer, so the remembered place of (320, 240)
        // shows it is taken after the switch, not from the (1000, 700) before it.
        desktop::fake::SetCursorPos({320, 240});
        return saver::DISP_CHANGE_SUCCESSFUL;
    });
    bool seenAtPictureLoad = false;
    test_scene::Trace.clear();
    // This check runs in the middle of the scene. It fails the test if the saver's window, display
    // mode, buffer sizes or voice folder are not in place by then.
    Start("/s").At(3000).Do([&] {
        auto& f = SaverForm();
        EXPECT_EQ(f.Caption(), "TESTSCR1");
        EXPECT_TRUE(f.Visible());
        EXPECT_TRUE(f.TopMost());
        EXPECT_FALSE(f.ShowInTaskbar());
        EXPECT_EQ(f.Width(), 640);
        EXPECT_EQ(f.Height(), 480);
        EXPECT_EQ(f.RememberedCursor.x, 320);
        EXPECT_EQ(f.RememberedCursor.y, 240);
        EXPECT_TRUE(saver::ScreenSaverRunning());
        EXPECT_TRUE(saver::InputMethodDetached());
        EXPECT_EQ(saver::CursorCount(), -1);
        EXPECT_EQ(saver::LogicalMode(), (saver::DisplayMode{640, 480}));
        EXPECT_EQ(saver::ScreenWidth(), 640);
        EXPECT_EQ(ImageBuffer().picOffScreen.Width(), 680);
        EXPECT_EQ(ImageBuffer().picOffScreen.Height(), 480);
        EXPECT_EQ(mdlClnVoice::VoiceFolder, dir.string() + "/taviwav/");
        seenAtPictureLoad = true;
    });
    // Control with its mask alone is enough input to end a saver without a password.
    H().At(3000).KeyDown(SaverForm(), key::Control, kCtrlMask);
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
    EXPECT_TRUE(seenAtPictureLoad);
    ASSERT_GE(test_scene::Trace.size(), 2u);
    EXPECT_EQ(test_scene::Trace[0], "picture form load: shown topmost 640x480 cursor hidden no voice folder");
    EXPECT_EQ(test_scene::Trace[1], "story 1");
    EXPECT_GE(test_scene::Stories, 2);  // 12 x 40 ms + 500 ms per story
    // Ended: everything put back, the voice stopped and closed.
    EXPECT_FALSE(saver::LogicalMode());
    EXPECT_FALSE(saver::ScreenSaverRunning());
    // Ending restores the screen and repaints the desktop once.
    EXPECT_EQ(saver::DesktopRepaints(), 1);
    EXPECT_EQ(mci, (std::vector<std::string>{"stop wavefiles", "close wavefiles"}));
    const auto& req = saver::DisplayRequests();
    // There are three requests: the switch with CDS_FULLSCREEN, a second one with no flags, and at
    // the end a restore that carries no mode.
    ASSERT_EQ(req.size(), 3u);
    EXPECT_EQ(req[0].flags, saver::CDS_FULLSCREEN);
    EXPECT_EQ(req[1].flags, 0);
    EXPECT_FALSE(req[2].mode);
}

// A saver with no password, fed one kind of input at 700 ms. End is queued at 5000 ms as a
// fallback, so an end before 5000 means the input ended it. A move event with the pointer still at
// (300, 200) ends nothing. A one-pixel move, any key (Shift alone too) and each mouse button all
// end it.
TEST_F(FrameTest, WhatInputOpensTheCheck) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> input;
        bool ends;
    } cases[] = {
        {"move, same place", [](Harness& h) { h.MouseMove(SaverForm(), 0, 5, 5); }, false},
        {"move by one pixel",
         [](Harness& h) {
             // The real pointer is moved before the event. The event's window coordinates alone do
             // not count: "move, same place" also sends an event, but leaves the pointer at (300,
             // 200).
             h.Do([] { desktop::fake::SetCursorPos({301, 200}); }).At(700).MouseMove(SaverForm(), 0, 6, 5);
         },
         true},
        {"shift alone", [](Harness& h) { h.KeyDown(SaverForm(), key::Shift, kShiftMask); }, true},
        {"a letter", [](Harness& h) { h.KeyDown(SaverForm(), 'A'); }, true},
        {"left button", [](Harness& h) { h.MouseDown(SaverForm(), kLeftButton); }, true},
        {"right button", [](Harness& h) { h.MouseDown(SaverForm(), kRightButton); }, true},
        {"middle button", [](Harness& h) { h.MouseDown(SaverForm(), kMiddleButton); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Run inside one TEST_F, so each case gets a clean saver and desktop. gtest still calls
        // TearDown once more after the test.
        TearDown();
        SetUp();
        {
            Harness& local = Fresh();  // a fresh run for each input
            local.Do([] { modSaverStart::Main("/s"); }).At(700);
            c.input(local);
            // Afterwards the scene goes on to a mark that only a running saver reaches.
            local.At(5000).Do([] { End(); });
            EXPECT_EQ(local.Run(), Result::Ended) << local.Problem();
            // End is queued at exactly 5000 ms, so only an input-caused end leaves the clock below
            // it.
            const bool endedByInput = local.Clock().MonotonicMs() < 5000;
            EXPECT_EQ(endedByInput, c.ends);
        }
    }
}

// The pointer's place is taken again as the pointer first enters the shown window: a display
// server's stale report of it before then is no move; after it, one pixel is.
TEST_F(FrameTest, ThePointerPlaceIsTakenAgainAsItFirstEntersTheWindow) {
    // The saver starts with the pointer reported at (300, 200). At 700 ms the window-entry notice
    // gives the real (500, 400), and the saver takes that place again. A move there differs from
    // the stale place yet ends nothing. A one-pixel move after it ends the saver. A second entry
    // at (500, 401) does not retake the place, so it counts as a one-pixel move.
    struct Case {
        const char* what;
        std::function<void(Harness&)> after;  // after the pointer entered at (500, 400)
        bool ends;
    } cases[] = {
        {"the real place differs from the stale one", [](Harness& h) { h.MouseMove(SaverForm(), 0, 500, 400); },
         false},
        {"then a move by one pixel",
         [](Harness& h) {
             h.Do([] { desktop::fake::SetCursorPos({501, 400}); }).At(800).MouseMove(SaverForm(), 0, 501, 400);
         },
         true},
        {"a later entry takes no new place",
         [](Harness& h) {
             h.Do([] {
                  desktop::fake::SetCursorPos({500, 401});
                  saver::SaverWindowEntered(500, 401);
              })
                 .At(800)
                 .MouseMove(SaverForm(), 0, 500, 401);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Harness& local = Fresh();
        // At the start the pointer is reported at (300, 200); it really is at (500, 400).
        local.Do([] { modSaverStart::Main("/s"); }).At(700).Do([] {
            desktop::fake::SetCursorPos({500, 400});
            saver::SaverWindowEntered(500, 400);
        });
        // Only a time mark: each case's steps are queued after it.
        local.At(750);
        c.after(local);
        local.At(5000).Do([] { End(); });
        EXPECT_EQ(local.Run(), Result::Ended) << local.Problem();
        EXPECT_EQ(local.Clock().MonotonicMs() < 5000, c.ends);
    }
}

// A close request from outside is input: it asks for the password as a key does, and never ends
// the saver by itself.
TEST_F(FrameTest, ACloseRequestAsksForThePasswordAsAKeyDoes) {
    // Without a password the close request ends the saver before 5000 ms and no prompt is shown.
    // With one, the prompt is shown once and cancelled, and the saver stays loaded with the cursor
    // hidden again.
    for (const bool password : {false, true}) {
        SCOPED_TRACE(password ? "with a password, cancelled" : "without a password");
        TearDown();
        SetUp();
        if (password) {
            ASSERT_TRUE(saver::SetPassword("sakura"));
        }
        int asked = 0;
        saver::SetPasswordPrompt([&]() -> std::optional<std::string> {
            ++asked;
            return std::nullopt;
        });
        Harness& local = Fresh();
        local.Do([] { modSaverStart::Main("/s"); }).At(700).CloseBox(SaverForm()).At(5000).Do([] { End(); });
        EXPECT_EQ(local.Run(), Result::Ended) << local.Problem();
        EXPECT_EQ(local.Clock().MonotonicMs() < 5000, !password);  // no password: it ends at once
        EXPECT_EQ(asked, password ? 1 : 0);
        if (password) {
            EXPECT_TRUE(SaverForm().IsLoaded());
            EXPECT_EQ(saver::CursorCount(), -1);
        }
    }
}

// With 12 steps of 40 ms, a key at 20 ms is taken during the second picture's drawing. The trace
// holds step 0 and step 1 and nothing after, so the end leaves from inside that drawing call.
TEST_F(FrameTest, TheEndComesInsideDrawingWaitOrPlayWaveWithNoFurtherStep) {
    // In a drawing call: the key falls into the Sleep after the first picture; the next
    // DrawBackground takes it.
    Start("/s").At(20).KeyDown(SaverForm(), 'X');
    EXPECT_EQ(H().Run(), Result::Ended);
    EXPECT_EQ(StepsAfter("story 1"), (std::vector<std::string>{"step 0", "step 1"}));
}

// The story draws one 40 ms picture, then waits in tenths of a second that end at 140, 240 and 340
// ms. The key at 250 ms is noticed at the event processing after the tenth ending at 340, so the
// clock stops there and no second story starts.
TEST_F(FrameTest, TheEndComesInsideWait) {
    test_scene::Steps = 1;  // one picture (40 ms), then Wait 5
    Start("/s").At(250).KeyDown(SaverForm(), 'X');
    EXPECT_EQ(H().Run(), Result::Ended);
    EXPECT_EQ(test_scene::Stories, 1);
    EXPECT_EQ(H().Clock().MonotonicMs(), 340);  // the Wait's third tenth
}

// Under SceneOnly nothing pumps events before the scene, so PlayWave's pumping is the first to see
// the key at 0 ms. The end leaves from inside the call: "after" is never recorded.
TEST_F(FrameTest, TheEndComesInsidePlayWave) {
    std::vector<std::string> trace;
    SaverProfile p = test_scene::MakeProfile();
    p.loop = SceneLoop::SceneOnly;  // no event processing before the scene: PlayWave's is the first
    p.runScene = [&] {
        trace.push_back("before");
        mdlClnVoice::PlayWave(mdlClnVoice::VoiceFolder + "0500.wav", 1);
        trace.push_back("after");
    };
    SetProfile(p);
    Start("/s").At(0).KeyDown(SaverForm(), 'X');
    EXPECT_EQ(H().Run(), Result::Ended);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
}

// The password is "sakura". The first check comes from a real pointer move to (350, 260) at 300 ms
// and gets "sakra", so it is refused. The saver goes on with the new place remembered, input
// grabbed and the cursor hidden. A later move event without a pointer change asks nothing. The
// left button at 2000 ms brings the second check, which gets the right word and ends the saver.
TEST_F(FrameTest, ARefusedPasswordGoesOnAndARightOneEnds) {
    ASSERT_TRUE(saver::SetPassword("sakura"));
    std::vector<std::string> answers{"sakra", "sakura"};
    int asked = 0;
    int cursorDuringCheck = 99;
    saver::SetPasswordPrompt([&]() -> std::optional<std::string> {
        cursorDuringCheck = saver::CursorCount();
        return answers.at(asked++);
    });
    Start("/s")
        .At(300)
        .Do([] { desktop::fake::SetCursorPos({350, 260}); })
        .At(300)
        .MouseMove(SaverForm(), 0, 50, 60)
        .At(300)
        .Do([&] {
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(saver::CursorCount(), -1);
            EXPECT_EQ(SaverForm().RememberedCursor.x, 350);  // the new place is remembered
            EXPECT_TRUE(saver::ScreenSaverRunning());
            EXPECT_TRUE(saver::InputGrabbed());
        })
        .At(300)
        .MouseMove(SaverForm(), 0, 50, 60)  // no move since: nothing
        .At(2000)
        .MouseDown(SaverForm(), kLeftButton);
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
    EXPECT_EQ(asked, 2);
    // The prompt saw a count of 0, while outside the dialog it is -1.
    EXPECT_EQ(cursorDuringCheck, 0);  // the cursor shows while the dialog is open
    EXPECT_EQ(saver::PasswordMessages(), std::vector<std::string>{"パスワードが違います。"});
    EXPECT_GE(H().Clock().MonotonicMs(), 2000);
    // A refused password leaves the voice alone: stop and close come only when the saver ends.
    EXPECT_EQ(mci, (std::vector<std::string>{"stop wavefiles", "close wavefiles"}));  // only at the end
}

// The prompt pumps events itself, so key B is delivered while the first check is still open. asked
// stays at 1, so a check in progress starts no second one. After the cancel the cursor is hidden
// again.
TEST_F(FrameTest, InputWhileTheDialogIsOpenOpensNoSecondCheck) {
    ASSERT_TRUE(saver::SetPassword("sakura"));
    int asked = 0;
    saver::SetPasswordPrompt([&]() -> std::optional<std::string> {
        ++asked;
        DoEvents();  // the dialog's own loop: the second key arrives while it is open
        return std::nullopt;
    });
    Start("/s").At(300).KeyDown(SaverForm(), 'A').At(300).KeyDown(SaverForm(), 'B').At(1000).Do([] { End(); });
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(saver::CursorCount(), -1);
}

// The answer lambda returns `first` for a request with flags and `second` for one without. Modes 1
// to 3 switch with a flagged request and then an unflagged one. A nonzero first answer shows the
// message and restores. A failing second answer restores without a message. Modes 0, 4 and -2 make
// no request. Mode -1 only restores.
TEST_F(FrameTest, SetDisplayModeResults) {
    struct Case {
        const char* what;
        int mode;
        int first, second;            // the display's answers
        std::vector<int> flags;       // the requests: flags, -9 for a restore
        std::optional<std::string> message;
        bool on;
    } cases[] = {
        {"switch", 1, 0, 0, {4, 0}, std::nullopt, true},
        {"restart needed", 1, 1, 0, {4, -9}, "再起動の必要があります。処理を中止します。", false},
        {"failed", 1, -1, 0, {4, -9}, "画面モードの切り換えに失敗しました。処理を中止します。", false},
        {"bad mode", 2, -2, 0, {4, -9}, "画面モードの切り換えに失敗しました。処理を中止します。", false},
        {"second call fails", 3, 0, -1, {4, 0, -9}, std::nullopt, false},
        {"zero", 0, 0, 0, {}, std::nullopt, false},
        {"four", 4, 0, 0, {}, std::nullopt, false},
        {"minus two", -2, 0, 0, {}, std::nullopt, false},
        {"restore", -1, 0, 0, {-9}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        saver::ResetForTests();
        // c is captured by reference. The answer is used only inside this case's run, while c is
        // alive.
        saver::SetDisplayAnswer([&](saver::DisplayMode, int flags) { return flags ? c.first : c.second; });
        Harness& local = Fresh();
        local.Do([&] { mdlDisplaySetting::SetDisplayMode(c.mode); });
        if (c.message) local.AnswerMsgBox(MsgBoxResult::OK);
        EXPECT_EQ(local.Run(), Result::Finished) << local.Problem();
        std::vector<int> flags;
        // A request without a mode is a restore, written as -9 so it can sit in the same list as
        // the flags.
        for (const auto& r : saver::DisplayRequests()) flags.push_back(r.mode ? r.flags : -9);
        EXPECT_EQ(flags, c.flags);
        ASSERT_EQ(local.MessageBoxes().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(local.MessageBoxes()[0].prompt, *c.message);
            EXPECT_EQ(local.MessageBoxes()[0].title, "テストセーバー");
            EXPECT_EQ(local.MessageBoxes()[0].style, kExclamation);
        }
        EXPECT_EQ(saver::LogicalMode().has_value(), c.on);
        // Only the explicit restore (mode -1) repaints the desktop. Restores after a failed switch
        // do not.
        EXPECT_EQ(saver::DesktopRepaints(), c.mode == -1 ? 1 : 0);
    }
}

// After a failed switch a single message box is answered. The saver still opens at the real screen
// width and its scene runs.
TEST_F(FrameTest, AFailedSwitchIsReportedAndTheSaverRunsAtTheRealSize) {
    saver::SetDisplayAnswer([](saver::DisplayMode, int) { return saver::DISP_CHANGE_FAILED; });
    Start("/s").AnswerMsgBox(MsgBoxResult::OK).At(1000).KeyDown(SaverForm(), 'Q');
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
    ASSERT_EQ(H().MessageBoxes().size(), 1u);
    EXPECT_EQ(SaverForm().Width(), Screen::Width());
    EXPECT_GE(test_scene::Stories, 1);
}

TEST_F(FrameTest, WaitCountsTenthsAndProcessesEventsAfterEachOrBefore) {
    struct Case {
        double count;
        bool eventsFirst;
        std::int64_t ms;
    } cases[] = {{0, false, 0}, {-3, false, 0}, {1, false, 100}, {2.5, false, 200}, {20, false, 2000}, {3, true, 300}};
    // Wait counts whole tenths of a second: 2.5 waits 200 ms, 20 waits 2000 ms, and 0 or -3 waits
    // nothing. Processing events before each tenth instead of after does not change the time (3
    // gives 300 ms).
    for (const auto& c : cases) {
        SaverProfile p = test_scene::MakeProfile();
        p.waitEventsFirst = c.eventsFirst;
        SetProfile(p);
        Harness& local = Fresh();
        std::int64_t start = 0;
        local.Do([&] {
            start = local.Clock().MonotonicMs();
            mdlDisplaySetting::Wait(c.count);
        });
        EXPECT_EQ(local.Run(), Result::Finished);
        EXPECT_EQ(local.Clock().MonotonicMs() - start, c.ms) << c.count;
    }
}

// The arguments are DrawSprite(x, y, width, height, sheet, frame). Frame 1 of sheet 0 is columns 2
// and 3 of the 4-by-2 strip. Where the mask is black the strip pixel is copied. Where it is white
// the background is combined with the inverted strip pixel, so a white strip pixel leaves the
// background as it was.
TEST_F(FrameTest, DrawSpriteCombinesMaskAndStripBitExactlyAndClips) {
    // A 4x2 fixture: sheet 0 has two frames of 2x2.
    const Color bg{0x12, 0x34, 0x56}, white{255, 255, 255}, black{0, 0, 0}, red{200, 10, 20};
    H().Do([&] {
        auto& ib = ImageBuffer();
        ib.Load();
        Picture strip(4, 2, white), mask(4, 2, white);
        // Frame 1: mask black at (0,0) with a white strip pixel, black at (1,0) with red; mask
        // white at (0,1) with a white strip pixel, white at (1,1) with red.
        mask.SetPixel(2, 0, black);
        mask.SetPixel(3, 0, black);
        strip.SetPixel(3, 0, red);
        strip.SetPixel(3, 1, red);
        ib.picChar[0].SetPicture(strip);
        ib.picCharMask[0].SetPicture(mask);
        // This shrinks the off-screen picture to 6 by 4, so the right and bottom edges are in
        // reach for the clipping checks.
        ib.picOffScreen.Move(0, 0, 6, 4);
        ib.picOffScreen.Canvas().Fill(bg);
        // The frame lands on (1..2, 1..2), so (0,0) and (3,1) must keep the background.
        mdlCharAnime::DrawSprite(1, 1, 2, 2, 0, 1);
        const Picture& off = std::as_const(ib.picOffScreen).Canvas();
        EXPECT_EQ(off.GetPixel(1, 1), white);  // mask black: the strip as it is, white included
        EXPECT_EQ(off.GetPixel(2, 1), red);
        EXPECT_EQ(off.GetPixel(1, 2), bg);     // mask white, strip white: background exactly
        // ~bg ^ red equals bg ^ ~red, the expected value for mask white over a red strip pixel.
        const Color x{std::uint8_t(~bg.r ^ red.r), std::uint8_t(~bg.g ^ red.g), std::uint8_t(~bg.b ^ red.b)};
        EXPECT_EQ(off.GetPixel(2, 2), x);      // mask white, strip red: background XOR NOT red
        EXPECT_EQ(off.GetPixel(0, 0), bg);
        EXPECT_EQ(off.GetPixel(3, 1), bg);
        // Partly and wholly outside, negative places included: only the visible part, no fault.
        ib.picOffScreen.Canvas().Fill(bg);
        // At (-1, -1) only the frame's pixel (1,1), mask white over red, lands inside, at (0,0).
        mdlCharAnime::DrawSprite(-1, -1, 2, 2, 0, 1);
        EXPECT_EQ(off.GetPixel(0, 0), x);  // only the frame's bottom-right pixel shows
        // At (5, 3) only the frame's top-left pixel, mask black over white, falls inside the
        // 6-by-4 picture.
        mdlCharAnime::DrawSprite(5, 3, 2, 2, 0, 1);
        EXPECT_EQ(off.GetPixel(5, 3), white);
        mdlCharAnime::DrawSprite(-100, 50, 2, 2, 0, 1);
        // These calls must draw nothing and raise nothing; the run must still finish.
        mdlCharAnime::DrawSprite(0, 0, 2, 2, 0, 7);   // a frame past the strip
        mdlCharAnime::DrawSprite(0, 0, 2, 2, 9, 0);   // no such sheet
        mdlCharAnime::DrawSprite(0, 0, -2, 2, 0, 0);  // a negative size
    });
    EXPECT_EQ(H().Run(), Result::Finished) << H().Problem();
}

// The scene box spans (140, 110) to (499, 369) on the 640-by-480 window. That is 360 by 260,
// placed at (640 − 360) / 2 and (480 − 260) / 2. The pixels just outside the box stay black.
TEST_F(FrameTest, PresentSceneShowsTheSceneBoxOnTheSaverWindow) {
    test_scene::Steps = 1;
    Start("/s").At(30).Do([] {
        const Picture& c = std::as_const(SaverForm()).Canvas();
        EXPECT_EQ(c.GetPixel(139, 200), (Color{0, 0, 0}));
        EXPECT_EQ(c.GetPixel(140, 110), test_scene::Background().GetPixel(0, 0));
        EXPECT_EQ(c.GetPixel(499, 369), test_scene::Background().GetPixel(359, 259));
        EXPECT_EQ(c.GetPixel(500, 369), (Color{0, 0, 0}));
    }).At(30).KeyDown(SaverForm(), 'X');
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
}

// The parent is 152 wide. The preview picture is made to its size, made a child of it and shows
// the preview still, while the form itself stays hidden. Destroying the parent at 1000 ms ends the
// run within the next 100 ms advance, so the clock reads 1100.
TEST_F(FrameTest, PreviewEmbedsTheStillAndEndsWhenItsWindowGoes) {
    const auto parent = desktop::fake::AddWindow("preview", {100, 100, 252, 212});
    Start("/p " + std::to_string(parent)).Advance(1000).Do([&] {
        auto& f = PreviewForm();
        EXPECT_TRUE(f.IsLoaded());
        EXPECT_FALSE(f.Visible());
        EXPECT_EQ(f.Caption(), "テストセーバー　Preview");
        ASSERT_TRUE(f.picPreview.Exists(1));
        EXPECT_EQ(f.picPreview[1].Width(), 152);
        EXPECT_EQ(f.picPreview[1].Height(), 113);
        EXPECT_TRUE(f.picPreview[1].Visible());
        EXPECT_EQ(desktop::fake::ParentOf(f.PreviewPictureWindow), parent);
        EXPECT_EQ(std::as_const(f.picPreview[1]).Canvas().GetPixel(5, 5),
                  test_scene::PreviewStill().GetPixel(5, 5));
        EXPECT_FALSE(saver::LogicalMode());  // no saver in preview mode
        desktop::fake::DestroyWindow(parent);
    }).Advance(100);
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
    EXPECT_EQ(H().Clock().MonotonicMs(), 1100);
}

// With the design box adopted, no second picture is created. Picture 0 takes the parent's width of
// 150 and becomes its child.
TEST_F(FrameTest, PreviewCanAdoptTheDesignBox) {
    SaverProfile p = test_scene::MakeProfile();
    p.previewAdoptsDesignBox = true;
    SetProfile(p);
    const auto parent = desktop::fake::AddWindow("preview", {0, 0, 150, 110});
    Start("/p " + std::to_string(parent)).Do([parent] {
        EXPECT_FALSE(PreviewForm().picPreview.Exists(1));
        EXPECT_EQ(PreviewForm().picPreview[0].Width(), 150);
        EXPECT_EQ(desktop::fake::ParentOf(PreviewForm().PreviewPictureWindow), parent);
    });
    EXPECT_EQ(H().Run(), Result::Finished) << H().Problem();
}

TEST_F(FrameTest, SettingsBoxIsCentredAndClosesWithOk) {
    Start("").Do([] {
        auto& f = SettingForm();
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.Caption(), "設定");
        // The box is 159 by 73, matching the probe windows added in the next test.
        EXPECT_EQ(f.Left(), (Screen::Width() - 159) / 2);
        EXPECT_EQ(f.Top(), (Screen::Height() - 73) / 2);
        EXPECT_EQ(f.Label1.Caption(), "設定はありません");
    }).Click(SettingForm().Command1);
    EXPECT_EQ(H().Run(), Result::Finished) << H().Problem();
    EXPECT_TRUE(H().LoadedForms().empty());
}

TEST_F(FrameTest, SettingsProbeBringsAnotherBoxForwardInstead) {
    const auto owner = desktop::fake::AddWindow("owner", {0, 0, 10, 10});
    // Only this window carries the settings form class and an owner. The expected foreground is
    // that owner, and no settings form is loaded.
    desktop::fake::AddWindow("設定", {0, 0, 159, 73}, std::string(modSaverStart::kOtherFormClass), owner);
    desktop::fake::AddWindow("設定", {0, 0, 159, 73}, "another class");
    Start("/c");
    EXPECT_EQ(H().Run(), Result::Finished);
    EXPECT_TRUE(H().LoadedForms().empty());
    EXPECT_EQ(desktop::fake::Foreground(), owner);
}

// A window already titled with this saver's caption, TESTSCR1, makes the new start show nothing
// and leave the display mode alone. The run still finishes normally.
TEST_F(FrameTest, ASecondSaverStartFindsTheFirstAndShowsNothing) {
    desktop::fake::AddWindow("TESTSCR2", {0, 0, 640, 480});  // another saver of the suite
    desktop::fake::AddWindow("TESTSCR1", {0, 0, 640, 480});
    Start("/s");
    EXPECT_EQ(H().Run(), Result::Finished);
    EXPECT_TRUE(H().LoadedForms().empty());
    EXPECT_FALSE(saver::LogicalMode());

    SaverProfile p = test_scene::MakeProfile();
    // With endWhenRunning set, the same situation ends the run instead (Ended rather than
    // Finished).
    p.endWhenRunning = true;
    SetProfile(p);
    Harness& local = Fresh();
    local.Do([] { modSaverStart::Main("/s"); });
    EXPECT_EQ(local.Run(), Result::Ended);
}

// An end of session at 500 ms undoes the mode switch and the running flag, just as a key does.
TEST_F(FrameTest, SessionEndPutsTheScreenBack) {
    Start("/s").At(500).SessionEnd();
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
    EXPECT_FALSE(saver::LogicalMode());
    EXPECT_FALSE(saver::ScreenSaverRunning());
}

// Under SceneLoop::None the load returns after calling afterLoad once and no story runs. With
// stopVoiceAtEnd off, the key ends the saver without any MCI command.
TEST_F(FrameTest, TimerDrivenSaverReturnsFromItsLoad) {
    SaverProfile p = test_scene::MakeProfile();
    p.loop = SceneLoop::None;
    p.stopVoiceAtEnd = false;
    int afterLoad = 0;
    p.afterLoad = [&] { ++afterLoad; };
    SetProfile(p);
    Start("/s").Do([] { EXPECT_TRUE(SaverForm().Visible()); }).Advance(1000).KeyDown(SaverForm(), 'K');
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
    EXPECT_EQ(afterLoad, 1);
    EXPECT_EQ(test_scene::Stories, 0);
    EXPECT_TRUE(mci.empty());  // no voice stop
}

// The scene services on a loaded saver window (a saver without a loop, so that the script's
// steps run between them), each told to the scene observer with its time.
TEST_F(FrameTest, SceneServicesDoWhatTheySayAndAreTraced) {
    SaverProfile p = test_scene::MakeProfile();
    p.loop = SceneLoop::None;
    SetProfile(p);
    std::vector<SceneCall> trace;
    SetSceneObserver([&](const SceneCall& c) { trace.push_back(c); });
    fs::create_directories(dir / "taviwav");
    {
        // The tone is 400 ms long, as the clock jump after the synchronous PlayWave of it below
        // shows.
        const auto bytes = EncodeWav(MakeTone({1, 22050, 16}, 440, 400));
        std::ofstream(dir / "taviwav" / "0501.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const Color red{200, 20, 20}, black{0, 0, 0};
    Start("/s").Do([&] {
        auto& off = ImageBuffer().picOffScreen;
        off.Canvas().Fill(red);
        scene::ClearOffScreen();
        EXPECT_EQ(std::as_const(off).Canvas().GetPixel(5, 5), black);
        BitBlt(off.Canvas(), 10, 20, 50, 40, Picture(50, 40, red), 0, 0, RasterOp::SrcCopy);
        // A part of the off-screen picture at a place of the window.
        scene::PresentAt(10, 20, 50, 40, 300, 200);
        const Picture& w = std::as_const(SaverForm()).Canvas();
        EXPECT_EQ(w.GetPixel(300, 200), red);
        EXPECT_EQ(w.GetPixel(349, 239), red);
        EXPECT_EQ(w.GetPixel(299, 200), black);
        EXPECT_EQ(w.GetPixel(350, 239), black);
        // Copies a 4-by-4 part of the given picture to (2, 2) on the window, covering (5, 5).
        scene::CopyToWindow(Picture(8, 8, Color{1, 2, 3}), 0, 0, 4, 4, 2, 2);
        EXPECT_EQ(w.GetPixel(5, 5), (Color{1, 2, 3}));
        scene::ClearWindow();
        EXPECT_EQ(std::as_const(SaverForm()).Canvas().GetPixel(300, 200), black);
        // Sounds never fall back on the default sound: a missing file is silent and a
        // synchronous call for it takes no time.
        const std::int64_t t0 = CurrentClock().MonotonicMs();
        scene::PlayWave("0599.wav", 0);
        EXPECT_EQ(CurrentClock().MonotonicMs(), t0);
        EXPECT_TRUE(sink.Played().empty());
        scene::PlayWave("0501.wav", 0);
        EXPECT_EQ(CurrentClock().MonotonicMs(), t0 + 400);
        // A voice waited for: a poll at once, a sleep to its end and the poll that finds it over;
        // the hook at each poll that found it playing.
        scene::PlayVoice("0501.wav");
        int polls = 0;
        // The voice plays from t0 + 400 for 400 ms. One poll finds it playing and runs the hook, a
        // sleep reaches its end, and a second poll finds it over. That makes two VoicePoll entries
        // and a clock of t0 + 800.
        scene::WaitVoiceSilent(scene::VoiceWait::Frozen, [&] { ++polls; });
        EXPECT_EQ(polls, 1);
        EXPECT_EQ(CurrentClock().MonotonicMs(), t0 + 800);
        scene::StopVoice();
        const int reseeds = RandomizeCount();
        scene::Randomize();
        EXPECT_EQ(RandomizeCount(), reseeds + 1);
        TimerControl timer(&SaverForm(), "tmrTest");
        scene::SetTimerInterval(timer, 2500);
        EXPECT_EQ(timer.Interval(), 2500);
        scene::Pause(30);
        mdlDisplaySetting::Wait(2);
    }).Do([] { End(); });
    EXPECT_EQ(H().Run(), Result::Ended) << H().Problem();
    SetSceneObserver(nullptr);

    using K = SceneCall::Kind;
    // Poll entries are left out here because their number depends on the voice timing; they are
    // counted separately below.
    std::vector<K> kinds;
    for (const auto& c : trace)
        if (c.kind != K::VoicePoll) kinds.push_back(c.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::ClearOffScreen, K::Present, K::WindowCopy, K::Clear, K::PlayWave, K::PlayWave,
                                     K::PlayVoice, K::StopVoice, K::Reseed, K::TimerInterval, K::Sleep, K::Wait}));
    const auto present = std::find_if(trace.begin(), trace.end(), [](auto& c) { return c.kind == K::Present; });
    EXPECT_EQ(std::tie(present->srcX, present->srcY, present->width, present->height, present->x, present->y),
              std::make_tuple(10, 20, 50, 40, 300, 200));
    const auto wave = std::find_if(trace.begin(), trace.end(), [](auto& c) { return c.kind == K::PlayWave; });
    // The missing file is still reported, with the voice folder's full path and amount 0.
    EXPECT_EQ(wave->file, (dir / "taviwav" / "0599.wav").string());
    EXPECT_EQ(wave->amount, 0);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](auto& c) { return c.kind == K::VoicePoll; }), 2);
    EXPECT_EQ(trace.back().amount, 2);
    // The Wait's entry comes 30 ms after the Pause's, the length of the Pause, and it carries the
    // count 2 that was passed to Wait.
    EXPECT_EQ(trace.back().ms - trace[trace.size() - 2].ms, 30);
}

}  // namespace
