// The scripts on the virtual clock, with a fake voice of a given number of polls and injected
// random numbers; the popup menu's change of set and its greeting rule.

#include "mascot/tests/mascot_fixture.h"

#include <filesystem>

#include "mascot/follow.h"
#include "voice/voice.h"

using namespace mirevane;
using namespace mascot_test;
using platform::Harness;
using Lines = std::vector<std::string>;

namespace {

// Each test plays scripts through the harness on its virtual clock and compares the entries of the
// trace that Record collects.
class ScriptTest : public MascotTest {
protected:
    // Each test starts from a started program whose timers are stopped, so only the scripts the
    // test starts itself appear in the trace.
    void SetUp() override {
        Start();
        StopTimers();
    }
    // Plays one script and returns its trace.
    Lines Play(int s, int action, std::int16_t skip, int polls) {
        // The fake voice answers "poll playing" this many times and then "poll silent": with 2 the
        // greeting below traces two playing polls and one silent one.
        voice.polls = polls;
        // Clears any voice left open by an earlier Play, so each call starts from a closed voice.
        voice.open = false;
        // Starts a fresh trace; the loop over cases compares each play's frames on its own, which
        // relies on this.
        Record();
        // The work runs inside the harness, and Run then advances the virtual clock through the
        // script's pauses and waits until nothing is left.
        h.Do([&] {
            CurrentMascot = std::int16_t(s);
            SetMascotWindowStyle(s);
            PlayAction(s, action, skip);
        });
        EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        return trace;
    }
    // The right button at 30, 30 on the region buffer opens the popup menu; tests call menu.Load
    // first.
    void RightClick() { h.MouseDown(program->form.picRgnBuffer, platform::kRightButton, 30, 30); }
};

TEST_F(ScriptTest, Set0GreetingStepByStep) {
    const std::int64_t start = h.Clock().MonotonicMs();
    const Lines expected = {
        "style 0", "action 0,1", "show 3", "wait 5", "show 5", "pause 250", "voice 0227.wav",
        "show 6", "pause 150", "show 5", "pause 150", "poll playing",
        "show 6", "pause 150", "show 5", "pause 150", "poll playing",
        "show 6", "pause 150", "show 5", "pause 150", "poll silent",
        "show 3", "wait 10"};
    EXPECT_EQ(Play(0, 1, 0, 2), expected);
    // "wait n" lasts n * 100 ms and each "pause" its own ms: wait 5 (500) + pause 250 + three lip
    // cycles of 150 + 150 (900) + wait 10 (1000) = 2650 ms.
    EXPECT_EQ(h.Clock().MonotonicMs() - start, 500 + 250 + 3 * 300 + 1000);
}

TEST_F(ScriptTest, FramesAndVoicesOfEachScript) {
    // A fixed draw of 0.5 makes every random part of the scripts repeat exactly, so the frame
    // lists can be compared.
    platform::SetRandomSource([] { return 0.5; });
    struct Case {
        int set, action, skip, polls;
        Lines frames;
    };
    // Sets 3 and 4 are played with skip -1; all others use 0. polls sets how long each voice keeps
    // playing.
    const std::vector<Case> cases = {
        {0, 0, 0, 1, {"action 0,0", "show 0", "show 1", "show 2", "show 1"}},
        {0, 2, 0, 1, {"action 0,2", "show 3", "voice 0228.wav", "show 4", "show 3", "show 4", "show 3", "show 5"}},
        {0, 4, 0, 0,
         {"action 0,4", "show 3", "voice 0230.wav", "show 4", "show 3", "show 3", "show 5", "show 3", "show 5",
          "show 3"}},
        {1, 0, 0, 1, {"action 1,0", "show 0"}},
        {1, 2, 0, 3, {"action 1,2", "show 0", "show 3", "show 4", "voice 0239.wav", "show 5", "show 0"}},
        {1, 3, 0, 3, {"action 1,3", "show 0", "voice 0241.wav"}},
        {2, 0, 0, 0,
         {"action 2,0", "show 0", "show 1", "show 2", "show 1", "show 0", "show 2", "show 1", "show 0", "show 2",
          "show 1", "show 0"}},
        {2, 1, 0, 1,
         {"action 2,1", "show 1", "show 2", "show 1", "show 2", "show 1", "show 2", "show 1", "show 2", "show 1",
          "show 2", "show 1", "show 2", "show 1", "show 2", "show 1", "show 2", "show 1", "show 2", "show 1",
          "show 2", "show 3", "show 4", "show 5", "show 2", "show 1", "show 0", "voice 0236.wav"}},
        {2, 3, 0, 0, {"action 2,3"}},
        {3, 0, -1, 2,
         {"action 3,0", "voice 0233.wav", "show 3", "show 4", "show 5", "voice 0234.wav", "show 6", "show 5"}},
        {4, 0, -1, 1,
         {"action 4,0", "voice 0243.wav", "show 0", "show 2", "show 0", "show 2", "show 0", "voice 0244.wav",
          "show 0", "show 1", "show 0", "show 1", "show 0", "voice 0243a.wav", "show 0", "show 2", "show 0",
          "show 2", "show 0", "voice 0243b.wav", "show 0", "show 2", "show 0", "show 2", "show 0",
          "voice 0245.wav", "show 3", "show 3"}},
    };
    for (const Case& c : cases) {
        Play(c.set, c.action, std::int16_t(c.skip), c.polls);
        EXPECT_EQ(Frames(), c.frames) << "set " << c.set << " action " << c.action;
    }
    // Set 2's action 1: the sound call comes after the ten alternations, and set 2 waits
    // random 31, 20 = 35 pauses of 100 ms in action 0.
    Play(2, 1, 0, 0);
    // The sound call is traced as "wave", separately from the "voice" entries of the other
    // scripts, and happens exactly once.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "wave 0238.wav"), 1);
    // Index 42 = two leading entries + twenty shows, each followed by its pause.
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "wave 0238.wav") - trace.begin(), 2 + 20 * 2);
    Play(2, 0, 0, 0);
    // With the draw at 0.5, random 31, 20 gives 31 + 0.5 * 20 = 35, traced as one wait of 35
    // hundred-ms steps.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "wait 35"), trace.end());
}

TEST_F(ScriptTest, RandomPartsAndReseeds) {
    platform::SetRandomSource([] { return 0.0; });
    // Reseeds are counted as a difference, since earlier calls in the process have already added
    // to the count.
    const int seeds = platform::RandomizeCount();
    Play(3, 2, 0, 0);  // any action: R = 2, so 3 passes with k = 5 rests of 1 s before each voice
    // One reseed when the script starts, then one before each of the two voices in each of the
    // three passes: 1 + 6 = 7.
    EXPECT_EQ(platform::RandomizeCount() - seeds, 1 + 3 * 2);
    // Three passes × two voices × five rests of "wait 10" (1 s) = 30.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "wait 10"), 3 * 2 * 5);
    Lines voices;
    for (auto& e : trace)
        if (e.rfind("voice", 0) == 0) voices.push_back(e);
    EXPECT_EQ(voices, (Lines{"voice 0231.wav", "voice 0232.wav", "voice 0231.wav", "voice 0232.wav",
                             "voice 0231.wav", "voice 0232.wav", "voice 0233.wav", "voice 0234.wav"}));
    // Set 4 rests 8 seconds (random 9, 7 = 7, plus one) on frame 0 before its first voice.
    const std::int64_t start = h.Clock().MonotonicMs();
    Play(4, 0, 0, 0);
    // 8 s of rest as 100 ms pauses is 80, plus 20 more later in the script, 100 in all.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "pause 100"), 8 * 10 + 20);
    // At least the 8 s rest plus the 2 s of the other twenty pauses, so 10000 ms.
    EXPECT_GE(h.Clock().MonotonicMs() - start, 8000 + 2000);
    // The largest draw: random 3, 235 stays below 238.
    platform::SetRandomSource([] { return 0.99999999999; });
    // A draw just below 1 gives 3 + 234 = 237: random 3, 235 yields 235 values from 3, so 238 is
    // never reached.
    EXPECT_EQ(RandomBetween(3, 235), 237);
}

TEST_F(ScriptTest, MissingVoiceEndsEveryLoopAtItsFirstPoll) {
    // Opening a voice in this list fails; 0230 is set 0's action 4 voice, 0242 set 1's.
    voice.missing = {"0230.wav", "0242.wav"};
    Play(0, 4, 0, 5);
    EXPECT_EQ(Frames(), (Lines{"action 0,4", "show 3", "voice 0230.wav", "open failed", "show 4", "show 3",
                               "show 3", "show 5", "show 3", "show 5", "show 3"}));
    Play(1, 4, 0, 5);
    // With the voice failed, set 1's action 4 polls once, hears silence and ends its lip loop at
    // once, despite polls = 5.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "poll silent"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "poll playing"), 0);
}

TEST_F(ScriptTest, IdleBehaviourStringsScriptsTogether) {
    platform::SetRandomSource([] { return 0.0; });
    Record();
    h.Do([&] {
        CurrentMascot = 0;
        SetMascotWindowStyle(0);
        // With every draw at 0, the idle behaviour plays action 0 three times and then action 1,
        // and leaves Timer1 enabled when it returns.
        RunIdleBehaviour(0);
        EXPECT_TRUE(program->form.Timer1.Enabled());
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    Lines actions;
    for (auto& e : trace)
        if (e.rfind("action", 0) == 0) actions.push_back(e);
    EXPECT_EQ(actions, (Lines{"action 0,0", "action 0,0", "action 0,0", "action 0,1"}));
}

TEST_F(ScriptTest, ChangeOfSetMidScriptWhileTheVoicePlays) {
    voice.polls = 100;
    Record();
    const std::int64_t t = h.Clock().MonotonicMs();
    h.Do([&] { PlayAction(0, 4, 0); });
    program->menu.Load();
    // At 600 ms set 0's action 4 has shown frames 4 and 3 and is polling its 100-poll voice when
    // the menu opens.
    h.At(t + 600);
    RightClick();
    h.ChooseMenu(program->menu.mnuMascotLoad[1]);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    // The new greeting finds the alias busy: its voice fails, which ends the old voice too;
    // the old script stops at its next check.
    EXPECT_EQ(Frames(), (Lines{"action 0,4", "show 3", "voice 0230.wav", "show 4", "show 3", "set 1",
                               "action 1,4", "show 0", "voice 0242.wav", "open failed", "ended"}));
    EXPECT_EQ(CurrentMascot, 1);
    EXPECT_EQ(MenuChoice, 1);
    EXPECT_TRUE(program->form.Timer1.Enabled());
    EXPECT_TRUE(program->form.ActiveWindowTimer.Enabled());
    auto s = Window();
    EXPECT_TRUE(s.visible);
    // Set 1 is 60 × 60 and is placed at 964, 678.
    EXPECT_EQ((std::array{s.left, s.top, s.width, s.height}), (std::array{964, 678, 60, 60}));
    ASSERT_EQ(h.Popups().size(), 1u);
    EXPECT_EQ(h.Popups()[0].items.front(), "ペルノ");
}

TEST_F(ScriptTest, MenuGreetingRule) {
    struct Row {
        const char* name;
        int choose;  // -1: the menu closes without a choice
        bool greeting;
        int set;
    };
    // The rows run in order on one program, and each row's expected greeting depends on what the
    // rows before it chose or dismissed.
    const std::vector<Row> rows = {
        {"closed right after start: set 0 greets again", -1, true, 0},
        {"the set already shown", 0, false, 0},
        {"closed after that: still nothing", -1, false, 0},
        {"another set", 4, true, 4},
        {"closed after a change: greets again", -1, true, 4},
        {"the set already shown once more", 4, false, 4},
    };
    // With zero polls every voice is silent at its first poll, so each greeting ends quickly.
    voice.polls = 0;
    for (const Row& row : rows) {
        Record();
        program->menu.Load();
        RightClick();
        if (row.choose < 0) {
            h.DismissMenu();
        } else {
            h.ChooseMenu(program->menu.mnuMascotLoad[row.choose]);
        }
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << row.name << ": " << h.Problem();
        // Set 4 greets with action 0; every other set greets with action 1.
        const bool greeted = std::find(trace.begin(), trace.end(), "action " + std::to_string(row.set) +
                                           (row.set == 4 ? ",0" : ",1")) != trace.end();
        EXPECT_EQ(greeted, row.greeting) << row.name;
        EXPECT_EQ(CurrentMascot, row.set) << row.name;
        EXPECT_TRUE(program->form.Timer1.Enabled()) << row.name;
        EXPECT_TRUE(program->form.ActiveWindowTimer.Enabled()) << row.name;
        // Choosing or dismissing unloads the menu.
        EXPECT_FALSE(program->menu.IsLoaded()) << row.name;
        // Sets 0 and 1 have 60-pixel windows; sets 2 and up have 120-pixel ones.
        EXPECT_EQ(Window().width, row.set < 2 ? 60 : 120) << row.name;
        // The menu re-enables both timers, so they are stopped again before the next row clicks.
        StopTimers();
    }
}

TEST_F(ScriptTest, QuitStopsTheVoiceAndDropsTheRegions) {
    Record();
    program->menu.Load();
    RightClick();
    h.ChooseMenu(program->menu.mnuExit);
    // Exit ends the program, so Run reports Ended rather than Finished.
    EXPECT_EQ(h.Run(), Harness::Result::Ended) << h.Problem();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "stop voice"), trace.end());
    // After the end no frame region of any set is left.
    for (auto& m : Mascots)
        for (auto& r : m.frameRegions) EXPECT_FALSE(r);
}

TEST_F(ScriptTest, QuitFromTheMenuWhileAScriptSpeaks) {
    // Set 0's action 4 is moving its lips to a long voice when the menu opens over it.
    voice.polls = 100;
    Record();
    const std::int64_t t = h.Clock().MonotonicMs();
    h.Do([&] {
        PlayAction(0, 4, 0);
        // PlayAction must never return here once the program has ended; if it does, the test
        // fails.
        ADD_FAILURE() << "the script went on after the end";
    });
    program->menu.Load();
    h.At(t + 600);
    RightClick();
    h.ChooseMenu(program->menu.mnuExit);
    ASSERT_EQ(h.Run(), Harness::Result::Ended) << h.Problem();
    // The voice is stopped, the regions are gone and nothing of the script follows the end.
    const auto voiceAt = std::find(trace.begin(), trace.end(), "voice 0230.wav");
    const auto stopAt = std::find(trace.begin(), trace.end(), "stop voice");
    ASSERT_NE(voiceAt, trace.end());
    ASSERT_NE(stopAt, trace.end());
    // The voice started before the quit stopped it.
    EXPECT_LT(voiceAt, stopAt);
    EXPECT_FALSE(voice.open);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "end");
    // "end" is traced exactly once and is the last entry, so no later step of the interrupted
    // script was traced.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "end"), 1);
    for (auto& m : Mascots)
        for (auto& r : m.frameRegions) EXPECT_FALSE(r);
}

}  // namespace

namespace {

// Every voice the scripts play lies in the voice folder beside the program in the build tree.
TEST(MascotVoicesTest, EveryVoiceOfTheScriptsIsThere) {
    // The wav folder is resolved from the build tree's suite folder, not the working directory.
    const std::filesystem::path wav = std::filesystem::path(SUITE_BINARY_DIR) / "suite" / "mirevane" / "wav";
    std::vector<std::string> names = {"0243a.wav", "0243b.wav"};
    // The scripts use numbers 227 to 245, named by mdlClnVoice::VoiceFileName, plus the two
    // lettered variants of 0243.
    for (int n = 227; n <= 245; ++n) names.push_back(mdlClnVoice::VoiceFileName(n));
    for (const auto& name : names) EXPECT_TRUE(std::filesystem::exists(wav / name)) << name;
}

}  // namespace
