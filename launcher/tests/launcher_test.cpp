// The launcher on the headless run time and the virtual clock: start and end, blinking, the
// character change, the slots (drops, the file dialog, drags between slots, the menu) and the
// launch with its voice, with a fake shell that records what would be started.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "launcher/form1.h"
#include "launcher/mdl_launch.h"
#include "launcher/module1.h"
#include "launcher/program.h"
#include "launcher/trace.h"
#include "platform/forms/harness.h"
#include "platform/shell/shell.h"
#include "platform/sound/mci.h"
#include "platform/sound/mci_waveaudio.h"
#include "platform/sound/sink.h"
#include "platform/store/file_io.h"
#include "platform/store/settings.h"
#include "platform/time/random.h"
#include "testing/program_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace portelle;
using platform::Color;
using platform::Harness;
using Lines = std::vector<std::string>;

// The slots' background, the same as in SlotDef. Blank compares every pixel of a slot against it.
constexpr Color kSlotBack{0xc8, 0xc6, 0xae};

// Frame k of character c's strip: one plain colour.
Color FrameColour(int c, int k) { return Color{std::uint8_t(30 + 40 * c), std::uint8_t(20 + 60 * k), 99}; }

// Supplies test pictures by name. Each strip frame is one flat colour from FrameColour, so one
// canvas pixel tells which character and frame are shown. Any other name gives no picture.
std::optional<platform::Picture> TestPicture(const std::string& name) {
    if (name.rfind("Form1.picDown#", 0) == 0) {
        // Reads a single trailing digit, which covers the indices 0 to 5.
        const int c = name.back() - '0';
        platform::Picture p(480, 120);
        // Frame k fills x from 120k to 120k + 119. Frame 2 of character 1 covers x 240..359 in
        // colour (70, 140, 99).
        for (int k = 0; k < 4; ++k)
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 120; ++x) p.SetPixel(120 * k + x, y, FrameColour(c, k));
        return p;
    }
    if (name.rfind("Form1.imgChengeButtonUp#", 0) == 0)
        return platform::Picture(50, 18, Color{200, std::uint8_t(10 * (name.back() - '0')), 0});
    if (name == "Form1.imgEndBuffer") return platform::Picture(24, 24, Color{255, 0, 0});
    if (name == "Form1") return platform::Picture(228, 204, Color{240, 240, 240});
    return std::nullopt;
}

class LauncherTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    // Settings, sound and shell are redirected to test objects before any Program exists. Voices
    // 0594 to 0605 are each written 400 ms long, so every change and launch voice can play.
    LauncherTest() : ProgramFolder("moraRun.ini", "WAV") {
        platform::SetSettingsFolder(folder / "config");
        platform::SetSoundSink(&sink);
        platform::SetShellBackend(&shell);
        for (int v = 594; v <= 605; ++v) VoiceWav(v, 400);
        fs::create_directories(folder / "files");
        a = File("a.txt");
        b = File("b.txt");
        c = File("c.txt");
        tool = File("tool");
        // Only tool is executable. The file dialog test relies on a.txt being refused as an
        // application.
        fs::permissions(tool, fs::perms::owner_all);
    }
    ~LauncherTest() override {
        // The program is destroyed first, while the redirected backends still exist. Then every
        // global hook goes back to its default, so the next test does not inherit this one's
        // settings, sink, shell, picture or random source.
        program.reset();
        platform::MciCloseAll();
        platform::App::SetPrevInstance(false);
        platform::SetPictureSource(nullptr);
        platform::SetRandomSource(nullptr);
        platform::SetSoundSink(nullptr);
        platform::SetShellBackend(nullptr);
        platform::SetSettingsFolder({});
        platform::Screen::SetMousePointer(platform::MousePointer::Default);
        SetTrace(nullptr);
    }

    // A voice "WAV/NNNN.WAV" of the given length.
    void VoiceWav(int number, std::int64_t ms) {
        // Voice writes NNNN.wav. The rename gives the upper-case .WAV name that VoiceFile builds,
        // which matters on a case-sensitive file system.
        Voice(number, ms);
        char name[16];
        // %04d pads 600 to "0600".
        std::snprintf(name, sizeof name, "%04d", number);
        fs::rename(folder / "WAV" / (std::string(name) + ".wav"), folder / "WAV" / (std::string(name) + ".WAV"));
    }
    std::string File(const std::string& name) {
        const fs::path p = folder / "files" / name;
        std::ofstream(p) << name;
        return p.string();
    }
    static std::string Stored(int character, int slot) {
        // "<absent>" tells a missing key apart from an empty stored path.
        return platform::GetSetting("ランチャー", "IconPath" + std::to_string(character), std::to_string(slot), "<absent>");
    }
    static void Store(int character, int slot, const std::string& path) {
        platform::SaveSetting("ランチャー", "IconPath" + std::to_string(character), std::to_string(slot), path);
    }

    void Start(bool blinking = false) {
        // The Program must exist before the picture source is set, because its constructor
        // installs the launcher's own source, which this call replaces. The blink timer is then
        // switched off unless asked for, so no blink enters a trace by chance.
        program = std::make_unique<Program>();
        platform::SetPictureSource(TestPicture);
        h.Do([] { ASSERT_TRUE(Main()); });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        if (!blinking) Form().TimerDownEye.SetEnabled(false);
    }
    void RunScript() { ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem(); }
    void Record() {
        // Each traced step is stored with the virtual clock time and the mouse pointer at that
        // moment, so trace, times and pointers stay index-aligned.
        trace.clear();
        times.clear();
        pointers.clear();
        SetTrace([this](const std::string& e) {
            trace.push_back(e);
            times.push_back(h.Clock().MonotonicMs());
            pointers.push_back(platform::Screen::GetMousePointer());
        });
    }
    Form1& Form() { return program->form; }
    // (60, 60) lies inside any frame, so this pixel identifies the shown frame by its FrameColour.
    Color Shown() { return *Form().picDownCanvas.Canvas().GetPixel(60, 60); }
    bool Blank(int slot) {
        const auto& p = Form().picButton[slot].Canvas();
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                if (p.GetPixel(x, y) != kSlotBack) return false;
        return true;
    }
    std::string Tip(int slot) { return Form().picButton[slot].ToolTipText(); }
    // Returns the time of the nth matching entry, counting from 0. nth counts down only on
    // matches, so nth = 1 finds the second equal entry.
    std::int64_t TimeOf(const std::string& entry, int nth = 0) {
        for (std::size_t i = 0; i < trace.size(); ++i)
            if (trace[i] == entry && nth-- == 0) return times[i];
        ADD_FAILURE() << "no " << entry;
        return -1;
    }

    // sink records each played voice with its start and length. shell collects the commands the
    // launcher asks it to start.
    platform::RecordingSink sink;
    platform::FakeShell shell;
    Harness h;
    std::unique_ptr<Program> program;
    Lines trace;
    std::vector<std::int64_t> times;
    std::vector<platform::MousePointer> pointers;
    std::string a, b, c, tool;
};

// ---------------------------------------------------------------- start and end

TEST_F(LauncherTest, StartShowsStoredCharacterItsSlotsAndPlace) {
    // The stored intShowChar under ShowPicture chooses the character at start.
    platform::SaveSetting("ランチャー", "ShowPicture", "intShowChar", "3");
    Store(3, 1, a);
    // A path whose file no longer exists still loads as a slot.
    Store(3, 4, (folder / "files" / "gone.txt").string());
    Store(0, 1, b);
    Write("Setting", "Left", "40");
    Write("Setting", "Top", "30");
    Start();
    EXPECT_EQ(Form().intShowChar, 3);
    EXPECT_EQ(Shown(), FrameColour(3, 0));
    for (int i = 0; i < kCharacterCount; ++i)
        EXPECT_EQ(Form().imgChengeButton[i].GetPicture().Width(), i == 3 ? 50 : 0) << i;
    EXPECT_EQ(Form().imgChengeButton[3].GetPicture(), Form().imgChengeButtonUp[3].GetPicture());
    EXPECT_EQ(Tip(1), "a.txt");
    EXPECT_FALSE(Blank(1));  // its icon
    // A file deleted since: its title, no icon.
    EXPECT_EQ(Tip(4), "gone.txt");
    EXPECT_TRUE(Blank(4));
    EXPECT_EQ(Tip(0), "");
    EXPECT_TRUE(Blank(0));
    EXPECT_EQ(Module1::Slot(3, 1), a);
    // The table holds only the shown character's slots, so character 0's stored b is not in it.
    EXPECT_EQ(Module1::Slot(0, 1), "");
    const auto w = Harness::State(Form());
    EXPECT_TRUE(w.visible);
    EXPECT_FALSE(w.inTaskbar);
    EXPECT_EQ(w.caption, "ランチャー");
    EXPECT_EQ(w.left, 40);
    EXPECT_EQ(w.top, 30);
    EXPECT_EQ(w.width, 228);
    EXPECT_EQ(w.height, 204);
}

TEST_F(LauncherTest, StoredCharacterOutsideRangeOrNoNumberStartsWithFirst) {
    // Only whole numbers 0 to 5 are accepted, with surrounding spaces allowed. Anything else gives
    // 0, including an overflowing number, a fraction or trailing letters.
    const std::vector<std::pair<std::string, int>> cases = {
        {"0", 0}, {"5", 5}, {"2", 2}, {" 4 ", 4}, {"6", 0}, {"-1", 0}, {"abc", 0},
        {"2x", 0}, {"", 0}, {"99999999999999999999", 0}, {"1.5", 0}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(StoredCharacter(text), expected) << text;
    // 9 is out of range, so start falls back to character 0.
    platform::SaveSetting("ランチャー", "ShowPicture", "intShowChar", "9");
    Start();
    EXPECT_EQ(Form().intShowChar, 0);
    EXPECT_EQ(Shown(), FrameColour(0, 0));
}

// A second instance shows its message and ends, leaving the first one's settings alone.
TEST_F(LauncherTest, SecondInstanceShowsMessageAndSavesNothing) {
    platform::SaveSetting("ランチャー", "ShowPicture", "intShowChar", "2");
    // Makes Main see another running copy.
    platform::App::SetPrevInstance(true);
    program = std::make_unique<Program>();
    platform::SetPictureSource(TestPicture);
    h.Do([] { EXPECT_FALSE(Main()); }).AnswerMsgBox(platform::MsgBoxResult::OK);
    RunScript();
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "このアプリケーションはすでに起動されています。");
    EXPECT_EQ(h.MessageBoxes()[0].title, "ランチャー");
    EXPECT_EQ(h.MessageBoxes()[0].style, 0);
    // Nothing is loaded, the stored character is unchanged, and no ini file is written.
    EXPECT_FALSE(Form().IsLoaded());
    EXPECT_EQ(platform::GetSetting("ランチャー", "ShowPicture", "intShowChar"), "2");
    EXPECT_FALSE(fs::exists(Ini()));
}

// The close button: the chosen character and the window's place are saved, the program ends.
TEST_F(LauncherTest, CloseSavesCharacterAndPlace) {
    Start();
    // Character 4 is chosen first, so the saved value differs from the start value 0.
    h.Click(Form().imgChengeButton, 4);
    RunScript();
    // The window is moved so the saved Left and Top differ from the start place. The press alone
    // already shows the close image's pressed look.
    h.Do([&] { Form().Move(70, 50, 228, 204); }).MouseDown(Form().imgEnd);
    RunScript();
    EXPECT_EQ(Form().imgEnd.GetPicture(), Form().imgEndBuffer.GetPicture());  // pressed look
    h.MouseUp();
    // Releasing on the close image ends the program, so Run reports Ended rather than Finished.
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_EQ(platform::GetSetting("ランチャー", "ShowPicture", "intShowChar"), "4");
    EXPECT_EQ(Read("Setting", "Left"), "70");
    EXPECT_EQ(Read("Setting", "Top"), "50");
}

// ---------------------------------------------------------------- blinking

TEST_F(LauncherTest, BlinkIntervalsAndFrames) {
    // Start(true) leaves the blink timer running.
    Start(true);
    Record();
    const std::int64_t start = h.Clock().MonotonicMs();
    // r = 0, 0.5 and just below 1 give 5000, 10500 and 16000 ms to the next blink.
    const std::vector<std::pair<double, int>> cases = {{0.0, 5000}, {0.5, 10500}, {0.99999994, 16000}};
    std::size_t next = 0;
    // The random source answers the cases in order and repeats the last one once they run out.
    platform::SetRandomSource([&] { return cases[std::min(next++, cases.size() - 1)].first; });
    // 4999 ms leaves the 5000 ms timer one millisecond short.
    h.Advance(4999);
    RunScript();
    EXPECT_TRUE(trace.empty()) << "blinked before 5000 ms";
    h.Advance(1);
    RunScript();
    // A blink is the eyes-closed frame, ten rounds of events and 100 ms sleep, the normal frame,
    // and one more 100 ms pause: 1100 ms in all.
    const Lines blink = {"frame 0,120", "events", "events", "sleep 100", "events", "sleep 100", "events",
                         "sleep 100", "events", "sleep 100", "events", "sleep 100", "events", "sleep 100",
                         "events", "sleep 100", "events", "sleep 100", "events", "sleep 100", "events",
                         "sleep 100", "frame 0,0", "events", "sleep 100"};
    EXPECT_EQ(trace, blink);
    EXPECT_EQ(times.front(), start + 5000);
    EXPECT_EQ(Shown(), FrameColour(0, 0));
    std::int64_t blinkStart = times.front();
    // Each case's interval was set by the blink before it. The first blink drew r = 0, giving
    // 5000, so advancing 1100 + interval covers the blink and the wait.
    for (const auto& [r, interval] : cases) {
        EXPECT_EQ(Form().TimerDownEye.Interval(), interval) << r;
        Record();
        h.Advance(1100 + interval);
        RunScript();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.front(), "frame 0,120");
        // The blink lasts 1.1 s; the interval runs from its end.
        EXPECT_EQ(times.front() - blinkStart, 1100 + interval) << r;
        blinkStart = times.front();
    }
    EXPECT_GE(platform::RandomizeCount(), 4);
}

// ---------------------------------------------------------------- the character change

TEST_F(LauncherTest, CharacterChangeTraceAndItsVoice) {
    Store(3, 0, a);
    Start();
    Record();
    const std::int64_t start = h.Clock().MonotonicMs();
    // A press alone on button 3 starts the change, and the button takes its chosen look at once.
    h.MouseDown(Form().imgChengeButton, 3);
    RunScript();
    EXPECT_EQ(Form().imgChengeButton[3].GetPicture(), Form().imgChengeButtonUp[3].GetPicture());
    EXPECT_EQ(Form().imgChengeButton[0].GetPicture().Width(), 0);
    // A press on another button while the change speaks does nothing.
    h.MouseUp().At(start + 700).Click(Form().imgChengeButton, 1);
    RunScript();
    // The change shows the normal, eyes-closed and normal frames with 250 + 150 + 250 = 650 ms of
    // pauses, then character 3's voice 0595.
    const Lines expected = {"frame 3,0", "events", "sleep 250", "frame 3,120", "events", "sleep 150",
                            "frame 3,0", "sleep 250", "events", "voice 0595.WAV", "voice end"};
    EXPECT_EQ(trace, expected);
    // Entry 9 is the voice entry. The pointer there is the hourglass set by PlayChangeVoice.
    EXPECT_EQ(pointers[9], platform::MousePointer::Hourglass);
    EXPECT_EQ(platform::Screen::GetMousePointer(), platform::MousePointer::Default);
    EXPECT_EQ(Form().intShowChar, 3);
    EXPECT_EQ(Shown(), FrameColour(3, 0));
    EXPECT_EQ(Form().imgChengeButton[1].GetPicture().Width(), 0);
    EXPECT_EQ(Tip(0), "a.txt");  // the new character's slots
    const auto played = sink.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].name.find("WAV/0595.WAV"), std::string::npos) << played[0].name;
    EXPECT_EQ(played[0].startMs, start + 650);
    // The voice routine returns only after the voice's end on the virtual clock.
    EXPECT_GE(h.Clock().MonotonicMs(), played[0].EndMs());

    // The button of the character shown: nothing happens.
    Record();
    // Clicking the character already shown traces nothing and plays no voice.
    h.Click(Form().imgChengeButton, 3);
    RunScript();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(sink.Played().size(), 1u);
}

// ---------------------------------------------------------------- slots

TEST_F(LauncherTest, DragBetweenSlots) {
    Store(0, 0, a);
    Store(0, 1, b);
    Start();
    struct Case {
        const char* what;
        int from, to;
        std::vector<std::string> after;  // slots 0..2
        int launches;
    };
    // The cases run in order on the same slots, each starting from the previous result: a, b, ""
    // becomes "", b, a, then "", a, b.
    const std::vector<Case> cases = {
        {"move onto an empty slot", 0, 2, {"", b, a}, 0},
        {"swap two filled slots", 1, 2, {"", a, b}, 0},
        {"drop on itself launches once", 1, 1, {"", a, b}, 1},
        {"an empty slot drags nothing", 0, 1, {"", a, b}, 0},
    };
    for (const auto& k : cases) {
        shell.started.clear();
        // DragDrop presses on the source slot and releases on the target. On the same slot this is
        // the click that launches.
        h.DragDrop(Form().picButton, k.from, Form().picButton, k.to);
        RunScript();
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(Module1::Slot(0, s), k.after[s]) << k.what << " slot " << s;
            // A slot emptied by a move loses its stored key rather than keeping an empty value.
            EXPECT_EQ(Stored(0, s), k.after[s].empty() ? "<absent>" : k.after[s]) << k.what << " slot " << s;
            EXPECT_EQ(Tip(s), k.after[s].empty() ? "" : fs::path(k.after[s]).filename().string()) << k.what;
            EXPECT_EQ(Blank(s), k.after[s].empty()) << k.what << " slot " << s;
        }
        EXPECT_EQ(int(shell.started.size()), k.launches) << k.what;
    }
}

// Over the window's background a dragged slot shows the no-drop pointer; dropped there, nothing
// happens.
TEST_F(LauncherTest, DragOverBackgroundShowsNoDrop) {
    Store(0, 0, a);
    Start();
    auto& source = Form().picButton[0];
    // While a slot is dragged, the background gives the source the no-drop pointer. Over another
    // slot the pointer is Default again.
    h.MouseDown(Form().picButton, 0).HoverAt(Form(), 150, 20).Do([&] {
        EXPECT_EQ(source.GetMousePointer(), platform::MousePointer::NoDrop);
    });
    h.HoverOn(Form().picButton, 3).Do([&] { EXPECT_EQ(source.GetMousePointer(), platform::MousePointer::Default); });
    h.HoverAt(Form(), 150, 20).DropAt(Form(), 150, 20);
    RunScript();
    EXPECT_EQ(Module1::Slot(0, 0), a);
    EXPECT_EQ(Stored(0, 0), a);
    EXPECT_TRUE(shell.started.empty());
    // A click on an empty slot starts nothing and drags nothing.
    h.Click(Form().picButton, 4);
    RunScript();
    EXPECT_TRUE(shell.started.empty());
    // No drag source remains after a click on an empty slot.
    EXPECT_EQ(Form().DragSource(), nullptr);
}

// The old key of a moved slot is gone at once (not at the end of the program).
TEST_F(LauncherTest, MoveDeletesOldKeyAtOnce) {
    Store(0, 3, a);
    Start();
    h.DragDrop(Form().picButton, 3, Form().picButton, 0)
        .Do([&] {
            EXPECT_EQ(Stored(0, 3), "<absent>");
            EXPECT_EQ(Stored(0, 0), a);
        });
    RunScript();
}

TEST_F(LauncherTest, DropsFromFileManager) {
    Start();
    // Of several dropped files only the first in the data object's order is taken. That is b here,
    // not the first by name.
    h.Drop(Form().picButton, 3, platform::DataObject::FromFiles({b, a, c}));
    RunScript();
    EXPECT_EQ(Module1::Slot(0, 3), b);  // the first of the three
    EXPECT_EQ(Stored(0, 3), b);
    EXPECT_EQ(Tip(3), "b.txt");
    // Text, or addresses that are no local files: nothing, and no message.
    h.Drop(Form().picButton, 3, platform::DataObject::FromText("/etc/passwd"))
        .Drop(Form().picButton, 2, platform::DataObject("https://example.org/x.txt\r\n", "https://example.org/x.txt"));
    RunScript();
    EXPECT_EQ(Module1::Slot(0, 3), b);
    EXPECT_EQ(Module1::Slot(0, 2), "");
    EXPECT_EQ(Stored(0, 2), "<absent>");
    EXPECT_TRUE(h.MessageBoxes().empty());
    // A long path with odd characters is kept whole.
    fs::path deep = folder / "files";
    // Seven folder levels ('d' to 'j') of 200 characters each make a path of over 1400 characters.
    for (char d = 'd'; d < 'k'; ++d) deep /= std::string(200, d);
    // Spaces, quotes, an ampersand, a dollar and a semicolon, which a command shell treats
    // specially, must come through the store and the tooltip unchanged.
    deep /= "名前 with \"quotes\" & $x;.txt";
    fs::create_directories(deep.parent_path());
    std::ofstream(deep) << "x";
    h.Drop(Form().picButton, 4, platform::DataObject::FromFiles({deep.string()}));
    RunScript();
    EXPECT_EQ(Stored(0, 4), deep.string());
    EXPECT_EQ(Tip(4), deep.filename().string());
}

// A swap or a move of two slots is one write of the store: when the k-th file write fails
// (a kill or a full disk at that moment), the store holds the old pair or the new one, never
// the same program twice; a failed write says so and the slots show what the store holds.
TEST_F(LauncherTest, SwapAndMoveAreWholeOrNotDone) {
    Start();
    struct Case {
        const char* what;
        std::string before1;  // slot 1 before; slot 0 holds a
        std::string after0, after1;
    };
    // In the swap, slot 1 holds b and ends with a while slot 0 ends with b. In the move, slot 1 is
    // empty, so a moves and slot 0 empties.
    const Case cases[] = {{"swap", b, b, a}, {"move", "", "", a}};
    for (const Case& c : cases) {
        // The hook fails the write whose count equals k, counting from 1. So k = 0 fails nothing,
        // and k = 1 fails the single write the operation makes. k = 2 and 3 would fail later
        // writes that never come.
        for (int k = 0; k <= 3; ++k) {
            SCOPED_TRACE(std::string(c.what) + " failing write " + std::to_string(k));
            Store(0, 0, a);
            if (c.before1.empty())
                platform::DeleteSetting("ランチャー", "IconPath0", "1");
            else
                Store(0, 1, c.before1);
            // Reloads character 0's slots from the store, so the table and buttons match the keys
            // just written.
            h.Do([&] { Form().LoadSlots(0); });
            RunScript();
            int writes = 0;
            platform::SetStoreWriteHook([&](const fs::path&) { return ++writes != k; });
            const std::size_t boxes = h.MessageBoxes().size();
            h.DragDrop(Form().picButton, 0, Form().picButton, 1);
            // Only the failing write raises a message box, which the harness answers with OK.
            if (k == 1) h.AnswerMsgBox(platform::MsgBoxResult::OK);
            RunScript();
            platform::SetStoreWriteHook({});
            const bool failed = k == 1;
            // On failure both slots keep their old paths; otherwise they hold the case's result.
            const std::string want0 = failed ? a : c.after0, want1 = failed ? c.before1 : c.after1;
            EXPECT_EQ(Stored(0, 0), want0.empty() ? "<absent>" : want0);
            EXPECT_EQ(Stored(0, 1), want1.empty() ? "<absent>" : want1);
            EXPECT_EQ(Module1::Slot(0, 0), want0);
            EXPECT_EQ(Module1::Slot(0, 1), want1);
            EXPECT_EQ(Tip(0), want0.empty() ? "" : fs::path(want0).filename().string());
            ASSERT_EQ(h.MessageBoxes().size(), boxes + (failed ? 1 : 0));
            if (failed) {
                EXPECT_EQ(h.MessageBoxes().back().prompt, "パス/ファイル アクセス エラーです。75");
                EXPECT_EQ(h.MessageBoxes().back().title, "ランチャー");
                EXPECT_EQ(h.MessageBoxes().back().style, platform::kExclamation);
            }
        }
    }
}

// A file dropped on a slot, or chosen in the dialog, while the store cannot be written: the
// message, and the slot stays as it was (the next start would show it so).
TEST_F(LauncherTest, FilledSlotThatCannotBeStoredSaysSoAndStaysAsItWas) {
    Store(0, 2, a);
    Start();
    // Every store write fails until the hook is cleared.
    platform::SetStoreWriteHook([](const fs::path&) { return false; });  // a full disk
    h.Drop(Form().picButton, 2, platform::DataObject::FromFiles({b})).AnswerMsgBox(platform::MsgBoxResult::OK);
    h.Drop(Form().picButton, 3, platform::DataObject::FromFiles({c})).AnswerMsgBox(platform::MsgBoxResult::OK);
    RunScript();
    platform::SetStoreWriteHook({});
    ASSERT_EQ(h.MessageBoxes().size(), 2u);
    for (const auto& box : h.MessageBoxes()) {
        EXPECT_EQ(box.prompt, "パス/ファイル アクセス エラーです。75");
        EXPECT_EQ(box.title, "ランチャー");
    }
    // Slot 2 keeps a rather than b, and slot 3 stays empty and blank.
    EXPECT_EQ(Stored(0, 2), a);
    EXPECT_EQ(Module1::Slot(0, 2), a);
    EXPECT_EQ(Tip(2), "a.txt");
    EXPECT_EQ(Stored(0, 3), "<absent>");
    EXPECT_EQ(Module1::Slot(0, 3), "");
    EXPECT_TRUE(Blank(3));
    EXPECT_EQ(Tip(3), "");
}

TEST_F(LauncherTest, MenuDeleteItemOnlyOnFilledSlot) {
    Store(0, 1, a);
    Start();
    // A right-click on empty slot 2 opens the menu with the delete item disabled, and dismissing
    // it changes nothing. On filled slot 1 the enabled item empties the slot.
    h.MouseDown(Form().picButton, 2, platform::kRightButton).DismissMenu();
    h.MouseDown(Form().picButton, 1, platform::kRightButton).ChooseMenu(program->menu.mnuDelete);
    RunScript();
    ASSERT_EQ(h.Popups().size(), 2u);
    // The harness marks a disabled item with "(disabled)".
    EXPECT_EQ(h.Popups()[0].items, (Lines{"削除(&D)(disabled)", "-", "終了(&E)"}));
    EXPECT_EQ(h.Popups()[1].items, (Lines{"削除(&D)", "-", "終了(&E)"}));
    EXPECT_EQ(Module1::Slot(0, 1), "");
    EXPECT_EQ(Stored(0, 1), "<absent>");
    EXPECT_TRUE(Blank(1));
    EXPECT_EQ(Tip(1), "");
    EXPECT_FALSE(program->menu.Visible());
    // Its end item closes the program as the close button does.
    h.MouseDown(Form().picButton, 0, platform::kRightButton).ChooseMenu(program->menu.mnuExit);
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_EQ(platform::GetSetting("ランチャー", "ShowPicture", "intShowChar"), "0");
}

TEST_F(LauncherTest, CharactersKeepTheirOwnSlots) {
    Start();
    // The first drop belongs to character 0. After the change click the second belongs to
    // character 1, in the same slot number.
    h.Drop(Form().picButton, 2, platform::DataObject::FromFiles({a}));
    h.Click(Form().imgChengeButton, 1);
    h.Drop(Form().picButton, 2, platform::DataObject::FromFiles({b}));
    RunScript();
    EXPECT_EQ(Stored(0, 2), a);
    EXPECT_EQ(Stored(1, 2), b);
    // No other character gets a slot 2 key.
    for (int ch = 2; ch < kCharacterCount; ++ch) EXPECT_EQ(Stored(ch, 2), "<absent>") << ch;
    EXPECT_EQ(Tip(2), "b.txt");
    h.Click(Form().imgChengeButton, 0);
    RunScript();
    EXPECT_EQ(Tip(2), "a.txt");
    EXPECT_EQ(Module1::Slot(0, 2), a);
}

TEST_F(LauncherTest, DoubleClickOnEmptySlotOpensApplicationDialog) {
    Start();
    // Cancel leaves the slot empty; a plain text file is not an application.
    h.DblClick(Form().picButton[0]).AnswerFileDialog("");
    h.DblClick(Form().picButton[0]).AnswerFileDialog(a).AnswerFileDialog(tool);
    RunScript();
    ASSERT_EQ(h.FileDialogs().size(), 2u);
    const auto& options = h.FileDialogs()[0].options;
    // The * pattern lists every file. Non-applications are refused separately, as the refused list
    // shows.
    EXPECT_EQ(options.filter, "アプリケーション|*");
    EXPECT_TRUE(options.fileMustExist);
    EXPECT_TRUE(options.pathMustExist);
    EXPECT_EQ(options.title, "");
    EXPECT_EQ(options.fileName, "");
    EXPECT_EQ(h.FileDialogs()[1].refused, (Lines{a}));
    EXPECT_EQ(Module1::Slot(0, 0), tool);
    EXPECT_EQ(Stored(0, 0), tool);
    // Filling a slot through the dialog does not launch it.
    EXPECT_TRUE(shell.started.empty());
}

// One double click on a filled slot starts it once: its first click's drop on itself starts it,
// the double click adds nothing.
TEST_F(LauncherTest, DoubleClickOnFilledSlotLaunchesOnce) {
    Store(0, 2, tool);
    Start();
    h.DblClick(Form().picButton[2]);
    RunScript();
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].argv, (Lines{tool}));
    // The shell runs in the program folder, the App::Path given by OpenWithShell.
    EXPECT_EQ(shell.started[0].workingFolder, folder);
    EXPECT_TRUE(h.FileDialogs().empty());
}

// ---------------------------------------------------------------- launching

const Lines kPosesBeforeVoice = {"frame 0,240", "events", "sleep 150", "frame 0,360", "events",
                                 "sleep 100", "frame 0,240", "sleep 150", "events"};
// After the open there are 1000 + 250 + 100 + 250 = 1600 ms of pauses back to the normal frame,
// then the shown character's frame.
const Lines kPosesAfterOpen = {"frame 0,360", "events", "sleep 1000", "frame 0,0",  "events", "sleep 250",
                               "frame 0,120", "sleep 100", "events", "frame 0,0", "sleep 250", "events"};

TEST_F(LauncherTest, LaunchTrace) {
    Store(0, 1, a);
    Start();
    Record();
    const std::int64_t start = h.Clock().MonotonicMs();
    h.Click(Form().picButton, 1);  // pressed and released on the slot
    RunScript();
    Lines expected = kPosesBeforeVoice;
    expected.insert(expected.end(), {"voice 0600.WAV", "voice end", "open " + a});
    expected.insert(expected.end(), kPosesAfterOpen.begin(), kPosesAfterOpen.end());
    EXPECT_EQ(trace, expected);
    ASSERT_EQ(shell.started.size(), 1u);
    // The command is gio open -- path. The -- keeps a path that starts with '-' from being read as
    // an option.
    EXPECT_EQ(shell.started[0], (platform::ShellCommand{{"gio", "open", "--", a}, folder}));
    const auto played = sink.Played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].name.find("WAV/0600.WAV"), std::string::npos);
    // 150 + 100 + 150 = 400 ms of poses come before the voice starts.
    EXPECT_EQ(played[0].startMs, start + 400);
    // The file opens once the voice has ended (polled every 10 ms).
    const std::int64_t opened = TimeOf("open " + a);
    EXPECT_GE(opened, played[0].EndMs());
    // The open follows the voice's end within two poll steps of 10 ms.
    EXPECT_LT(opened, played[0].EndMs() + 2 * mdlLaunch::kVoicePollMs);
    EXPECT_EQ(h.Clock().MonotonicMs() - opened, 1000 + 250 + 100 + 250);
    EXPECT_EQ(Shown(), FrameColour(0, 0));
}

TEST_F(LauncherTest, LaunchVoicesOfEachCharacter) {
    // Voice numbers by character index, in the same order as ChangeVoices and LaunchVoices.
    const int launch[kCharacterCount] = {600, 602, 604, 601, 603, 605};
    const int change[kCharacterCount] = {594, 596, 598, 595, 597, 599};
    Start();
    for (int ch = 1; ch < kCharacterCount; ++ch) {
        sink.Clear();
        // The change voice plays first, then the launch voice of the slot just filled. Character 0
        // is skipped because clicking the shown character plays nothing.
        h.Click(Form().imgChengeButton, ch).Drop(Form().picButton, 0, platform::DataObject::FromFiles({a}));
        h.Click(Form().picButton, 0);
        RunScript();
        const auto played = sink.Played();
        ASSERT_EQ(played.size(), 2u) << ch;
        // "0" + 596 rebuilds the four-digit file name "0596".
        EXPECT_NE(played[0].name.find("0" + std::to_string(change[ch]) + ".WAV"), std::string::npos) << ch;
        EXPECT_NE(played[1].name.find("0" + std::to_string(launch[ch]) + ".WAV"), std::string::npos) << ch;
    }
}

// Without its voice the launch keeps its poses and pauses, and opens right after the third pose.
TEST_F(LauncherTest, LaunchWithoutVoiceOpensAfterPoses) {
    // With 0600.WAV removed, the MCI open fails and the voice step takes no time.
    fs::remove(folder / "WAV" / "0600.WAV");
    Store(0, 0, (folder / "files" / "deleted.txt").string());
    Start();
    Record();
    const std::int64_t start = h.Clock().MonotonicMs();
    h.Click(Form().picButton, 0);
    RunScript();
    Lines expected = kPosesBeforeVoice;
    expected.insert(expected.end(), {"voice 0600.WAV", "voice end", "open " + (folder / "files" / "deleted.txt").string()});
    expected.insert(expected.end(), kPosesAfterOpen.begin(), kPosesAfterOpen.end());
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(times[10] - start, 400);  // the open
    // The whole launch is 400 ms of poses before the open and 1600 ms after it.
    EXPECT_EQ(h.Clock().MonotonicMs() - start, 400 + 1600);
    EXPECT_TRUE(sink.Played().empty());
    EXPECT_TRUE(h.MessageBoxes().empty());
    // A deleted file is still handed to the shell, which fails silently.
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].argv[1], "open");
}

// A character changed during a launch: the launch comes to rest on the new character.
TEST_F(LauncherTest, CharacterChangeDuringLaunchEndsOnNewCharacter) {
    Store(0, 0, a);
    Start();
    const std::int64_t start = h.Clock().MonotonicMs();
    // The change click at +500 falls while the launch voice plays, from 400 to 800 ms. The launch
    // must still end on character 2's normal frame.
    h.Click(Form().picButton, 0).At(start + 500).Click(Form().imgChengeButton, 2);
    RunScript();
    EXPECT_EQ(Form().intShowChar, 2);
    EXPECT_EQ(Shown(), FrameColour(2, 0));
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].argv.back(), a);
    // The pointer is back to Default after both the change voice and the launch.
    EXPECT_EQ(platform::Screen::GetMousePointer(), platform::MousePointer::Default);
}

// ---------------------------------------------------------------- the voice protocol

// A waveaudio device whose status query fails.
class BrokenStatusDriver : public platform::MciDriver {
public:
    std::string_view Type() const override { return "waveaudio"; }
    // Once registered, this driver answers PlayVoiceAndWait's "type waveaudio" open.
    std::unique_ptr<platform::MciDevice> Open(const platform::MciOpenRequest&, std::uint32_t& error) override {
        struct Device : platform::MciDevice {
            std::uint32_t Execute(const platform::MciCommand& c, std::string&) override {
                // Every status query fails with a hardware error, while open, play, stop and close
                // succeed.
                return c.verb == "status" ? platform::kMciHardware : platform::kMciOk;
            }
        };
        error = 0;
        return std::make_unique<Device>();
    }
};

TEST_F(LauncherTest, VoiceProtocol) {
    // A 30 ms voice polled every 10 ms reports "playing" three times before "stopped".
    VoiceWav(600, 30);
    struct Case {
        const char* what;
        std::string number;
        bool brokenStatus;
        Lines commands;
    };
    const std::string open = "type waveaudio alias wavefiles";
    // 0999 has no file, so the open fails and only the error-text lookup and the close follow.
    const std::vector<Case> cases = {
        {"normal", "0600", false,
         {"open", "play wavefiles", "status wavefiles mode=playing", "status wavefiles mode=playing",
          "status wavefiles mode=playing", "status wavefiles mode=stopped", "stop wavefiles", "close wavefiles"}},
        {"open fails: close only", "0999", false, {"open!", "error text", "close wavefiles"}},
        {"status fails: close", "0600", true,
         {"open", "play wavefiles", "status wavefiles mode!", "error text", "close wavefiles"}},
    };
    for (const auto& k : cases) {
        // For this case the driver replaces the waveaudio driver. The normal one is registered
        // again after the case.
        if (k.brokenStatus) platform::RegisterMciDriver(std::make_shared<BrokenStatusDriver>());
        Lines commands;
        // Each MCI command is reduced to a short tag. Open and status are marked by success or
        // '!', and a successful status carries its reply.
        platform::SetMciTrace([&](const platform::MciTraceEntry& e) {
            if (e.errorText) {
                commands.push_back("error text");
            } else if (e.command.rfind("open", 0) == 0) {
                EXPECT_EQ(e.command, "open \"" + (folder / "WAV" / (k.number + ".WAV")).string() + "\" " + open);
                commands.push_back(e.result == 0 ? "open" : "open!");
            } else if (e.command.rfind("status", 0) == 0) {
                commands.push_back(e.command + (e.result == 0 ? "=" + e.reply : "!"));
            } else {
                commands.push_back(e.command);
            }
        });
        h.Do([&] {
            // InitLauncherVoices sets VoiceFolder, which VoiceFile needs.
            mdlLaunch::InitLauncherVoices();
            mdlLaunch::PlayVoiceAndWait(mdlLaunch::VoiceFile(k.number));
        });
        RunScript();
        platform::SetMciTrace(nullptr);
        if (k.brokenStatus) platform::RegisterMciDriver(platform::MakeWaveAudioDriver());
        EXPECT_EQ(commands, k.commands) << k.what;
    }
}

}  // namespace
