// The settings dialog under the headless backend and the virtual clock: opened from the clock's
// settings button, typed into, and closed with OK, Cancel or the close box.

#include <gtest/gtest.h>

#include "testing/program_folder.h"

#include <array>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "clocks/shared/clock_state.h"
#include "clocks/tessavel/program.h"
#include "platform/forms/harness.h"
#include "platform/store/file_io.h"
#include "platform/store/ini.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace tessavel;

namespace {

// The prompt expected whenever a box gets anything but plain digits. The cases "3a", "x" and the
// full-width "ａ" all raise it, with the exclamation style, and never together with a range prompt.
constexpr const char* kDigitsMessage = "入力できる値は 0 ～ 9 までの半角文字だけです。";
// The range prompts for the hour, minute and countdown boxes. TextBoxes raises them with 0 or 13,
// 75 and 99999, and each comes with the information style.
constexpr const char* kHourRange = "入力できる値は 1 ～ 12 までです。";
constexpr const char* kMinuteRange = "入力できる値は 0 ～ 59 までです。";
constexpr const char* kTimerRange = "入力できる値は 1 ～ 999 までです。";

// Builds a time of day on one fixed day. This is the same day that OkArmsTheAlarm stores in
// AlarmLastDay, so an alarm marked as fired that day counts as fired today under the harness's
// clock.
LocalDateTime At(int h, int m, int s) { return {2026, 12, 14, h, m, s, 0, 2}; }

// Each test gets its own program folder with "Tessaro.ini", which Read, Write, Ini, IniText and
// SetWritable work on. The base is built before h, so the file exists before the harness starts
// its virtual clock at 9:01:00.
class SettingTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    SettingTest() : ProgramFolder("Tessaro.ini"), h(At(9, 1, 0)) {}
    ~SettingTest() override {
        // Leaves no picture source set for the next test.
        SetPictureSource(nullptr);
    }

    void Start() {
        // Queues Main() and runs the harness until Finished. A false result fails the test, but
        // only leaves the lambda, so the following ASSERT_EQ still reports the harness's problem.
        h.Do([] { ASSERT_TRUE(Main()); });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    }
    // The settings button: press and release. The dialog's modal loop takes the steps after it.
    void Open(Program& p) { h.MouseDown(p.clock.imgTimerAlarmButton, 0).MouseUp(); }
    // The user replaces a box's whole text at once (as a paste over a selection does).
    void Replace(TextBox& box, std::string text) {
        // The text is captured by value because the step runs later, inside the dialog's modal
        // loop, after Replace has returned. The box is captured by reference because the form
        // outlives the run.
        h.Do([&box, text] { box.TextFromUser(text, int(text.size())); });
    }
    // Queues one OK answer for each message box expected next. The count must match the boxes that
    // actually come up.
    void Answer(int messages) {
        for (int i = 0; i < messages; ++i) h.AnswerMsgBox(MsgBoxResult::OK);
    }
    // Returns the prompts shown from index `from` on. The harness keeps every box since Start, so
    // a case compares only its own messages against a count taken just before it.
    std::vector<std::string> Prompts(std::size_t from = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < h.MessageBoxes().size(); ++i) out.push_back(h.MessageBoxes()[i].prompt);
        return out;
    }
    // Runs every queued step until the harness reports Finished, and prints h.Problem() if it
    // stops in any other way.
    void RunFinished() { ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem(); }

    // The harness drives all forms, message boxes and time. Steps added by Do, Click, Type and
    // similar calls take effect only when Run is called.
    Harness h;
};

TEST_F(SettingTest, FirstOpeningAfterAFreshStart) {
    Program p;
    Start();
    frmSetting& d = p.setting;
    Open(p);
    Harness::FormState s;
    // The starting values are the opposite of the expected ones, so a lambda that never ran makes
    // the checks below fail instead of pass.
    bool alarmControls = true, timerControls = false, frame1 = false;
    // The state is read inside a step so it runs while the modal dialog is open. After CloseBox
    // the form is unloaded and these values could no longer be seen.
    h.Do([&] {
        s = Harness::State(d);
        alarmControls = Harness::TakesInput(d.txtHour) || Harness::TakesInput(d.VSMinute) ||
                        Harness::TakesInput(d.OptAP) || Harness::TakesInput(d.optEve[1]);
        timerControls = Harness::TakesInput(d.txtTimer) && Harness::TakesInput(d.VSTimer);
        frame1 = Harness::TakesInput(d.chkAlerm);
        EXPECT_TRUE(d.OptAP.Value());
        EXPECT_FALSE(d.OptPM.Value());
        EXPECT_EQ(d.txtHour.Text(), "01");
        EXPECT_EQ(d.VSHour.Value(), 1);
        EXPECT_EQ(d.TxtMinute.Text(), "00");
        EXPECT_EQ(d.VSMinute.Value(), 0);
        EXPECT_TRUE(d.optEve[0].Value());
        EXPECT_EQ(d.chkAlerm.Value(), 0);
        EXPECT_EQ(d.txtTimer.Text(), "0");
        EXPECT_EQ(d.VSTimer.Value(), 0);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(d.chkChar[i].Value(), 1) << i;
        EXPECT_EQ(d.cmbCharTime.Text(), "６０分毎");
        EXPECT_EQ(d.Combo1.ListIndex(), 0);
        EXPECT_EQ(d.Combo1.Text(), "ヴァルドペルノ");
        EXPECT_EQ(d.chkTopMost.Value(), 0);
    });
    // Nothing has run yet: CloseBox is the last queued step, and RunFinished then plays the
    // opening, the reading and the closing in order.
    h.CloseBox(d);
    RunFinished();
    EXPECT_EQ(s.caption, "設定");
    EXPECT_TRUE(s.visible && s.modal);
    EXPECT_FALSE(s.inTaskbar);
    EXPECT_EQ(s.width, 343);
    EXPECT_EQ(s.height, 285);
    EXPECT_FALSE(alarmControls);  // countdown mode
    EXPECT_TRUE(timerControls);
    EXPECT_TRUE(frame1);          // the check box in Frame1's caption always takes input
    EXPECT_TRUE(h.MessageBoxes().empty());
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Read("Setting", "Event"), "<absent>");  // the close box saves nothing
}

TEST_F(SettingTest, LoadAbsorbsStoredValues) {
    // One stored file and what the dialog shows for it. The file field holds section, key and
    // value triples; repeat is cmbCharTime's ListIndex; messages are the prompts raised while the
    // dialog loads.
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 3>> file;
        const char* hour;
        int hourBar;
        const char* minute;
        int repeat;
        bool am, everyDay, alarm, top;
        std::vector<std::string> messages;
    };
    // Traced outcomes: a stored Hour of "20" shows "12" with its bar at 12, and Minute "75" shows
    // "00". An Event of "abc" or "7" leaves the list with no item (-1), while a missing Event
    // gives index 3. An Enabled of "01" does not turn the alarm on.
    const Case cases[] = {
        {"alarm stored", {{"Alerm", "Hour", "07"}, {"Alerm", "Minute", "5"}, {"Alerm", "AMPM", "False"},
                          {"Alerm", "Eve", "True"}, {"Alerm", "Enabled", "1"}, {"Setting", "Event", "1"},
                          {"Setting", "ZOrder", "-1"}},
         "07", 7, "05", 1, false, true, true, true, {}},
        {"hour 00 complains at once", {{"Alerm", "Hour", "00"}}, "00", 0, "00", 3, true, false, false, false,
         {kHourRange}},
        {"hour the bar cannot take", {{"Alerm", "Hour", "20"}, {"Alerm", "Minute", "75"}}, "12", 12, "00", 3, true,
         false, false, false, {}},
        {"not numbers", {{"Alerm", "Hour", "x"}, {"Setting", "Event", "abc"}, {"Alerm", "AMPM", "true"},
                         {"Alerm", "Enabled", "01"}},
         "12", 12, "00", -1, false, false, false, false, {}},
        {"period out of the list", {{"Setting", "Event", "7"}}, "01", 1, "00", -1, true, false, false, false, {}},
    };
    // Each case starts from nothing: its own file, a new Program and a new Start. At the end the
    // clock is unloaded and the harness run, so no form of one case is left for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first so that keys from the previous case cannot add to this one.
        fs::remove(Ini());
        for (const auto& [section, key, value] : c.file) Write(section, key, value);
        Program p;
        Start();
        frmSetting& d = p.setting;
        const std::size_t before = h.MessageBoxes().size();
        Open(p);
        // Messages raised while loading, such as the hour prompt for a stored "00", must be
        // answered before the dialog can be read.
        Answer(int(c.messages.size()));
        h.Do([&] {
            EXPECT_EQ(d.txtHour.Text(), c.hour);
            EXPECT_EQ(d.VSHour.Value(), c.hourBar);
            EXPECT_EQ(d.TxtMinute.Text(), c.minute);
            EXPECT_EQ(d.cmbCharTime.ListIndex(), c.repeat);
            EXPECT_EQ(d.OptAP.Value(), c.am);
            EXPECT_EQ(d.OptPM.Value(), !c.am);
            EXPECT_EQ(d.optEve[1].Value(), c.everyDay);
            EXPECT_EQ(d.optEve[0].Value(), !c.everyDay);
            EXPECT_EQ(d.chkAlerm.Value(), c.alarm ? 1 : 0);
            // The hour box takes input only in alarm mode and the countdown box only outside it,
            // so both checks follow the stored Enabled.
            EXPECT_EQ(Harness::TakesInput(d.txtHour), c.alarm);
            EXPECT_EQ(Harness::TakesInput(d.txtTimer), !c.alarm);
            EXPECT_EQ(d.chkTopMost.Value(), c.top ? 1 : 0);
        });
        h.CloseBox(d);
        RunFinished();
        EXPECT_EQ(Prompts(before), c.messages);
        // The result of this Run is not checked; it only drains the harness before the next
        // Program is built.
        h.Do([&] { p.clock.Unload(); });
        h.Run();
    }
}

TEST_F(SettingTest, TextBoxes) {
    // Written before Start, so every opening of the dialog loads alarm mode.
    Write("Alerm", "Enabled", "1");  // the alarm's boxes take input
    struct Case {
        const char* name;
        // Member pointers let one table drive all three box and bar pairs through d.*c.box and
        // d.*c.bar.
        TextBox frmSetting::*box;
        VScrollBar frmSetting::*bar;
        const char* typed;
        const char* text;
        int value;
        std::vector<std::string> messages;
    };
    // Twenty digits is more than a signed 64-bit integer holds. The case expects the text kept,
    // the bar left at 1 and only the range prompt.
    const char* twenty = "12345678901234567890";
    // A single digit is padded to two ("7" becomes "07", "5" becomes "05"). An out-of-range value
    // keeps its text but leaves the bar where it was: 1 for the hour, 0 for the minute and
    // countdown. A bad character resets the text to "0", or to "" for the hour. An emptied minute
    // becomes "0" with no message.
    const Case cases[] = {
        {"minute 7", &frmSetting::TxtMinute, &frmSetting::VSMinute, "7", "07", 7, {}},
        {"minute 75", &frmSetting::TxtMinute, &frmSetting::VSMinute, "75", "75", 0, {kMinuteRange}},
        {"minute letter", &frmSetting::TxtMinute, &frmSetting::VSMinute, "3a", "0", 0, {kDigitsMessage}},
        {"minute emptied", &frmSetting::TxtMinute, &frmSetting::VSMinute, "", "0", 0, {}},
        {"minute many digits", &frmSetting::TxtMinute, &frmSetting::VSMinute, "99999", "99999", 0, {kMinuteRange}},
        {"hour 7", &frmSetting::txtHour, &frmSetting::VSHour, "7", "07", 7, {}},
        {"hour 0", &frmSetting::txtHour, &frmSetting::VSHour, "0", "0", 1, {kHourRange}},
        {"hour 13", &frmSetting::txtHour, &frmSetting::VSHour, "13", "13", 1, {kHourRange}},
        {"hour letter", &frmSetting::txtHour, &frmSetting::VSHour, "x", "", 1, {kDigitsMessage}},
        {"hour 20 digits", &frmSetting::txtHour, &frmSetting::VSHour, twenty, twenty, 1, {kHourRange}},
        {"countdown 5", &frmSetting::txtTimer, &frmSetting::VSTimer, "5", "05", 5, {}},
        {"countdown 120", &frmSetting::txtTimer, &frmSetting::VSTimer, "120", "120", 120, {}},
        {"countdown 999", &frmSetting::txtTimer, &frmSetting::VSTimer, "999", "999", 999, {}},
        {"countdown letter", &frmSetting::txtTimer, &frmSetting::VSTimer, "ａ", "0", 0, {kDigitsMessage}},
        {"countdown 99999", &frmSetting::txtTimer, &frmSetting::VSTimer, "99999", "99999", 0, {kTimerRange}},
    };
    // One Program serves every case. Each case ends with the close box, which saves nothing, so
    // each new opening loads the same stored values.
    Program p;
    Start();
    frmSetting& d = p.setting;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = h.MessageBoxes().size();
        Open(p);
        Replace(d.*c.box, c.typed);
        Answer(int(c.messages.size()));
        std::string text;
        int value = -1;
        // Read while the dialog is still open, before the queued close box unloads it.
        h.Do([&] {
            text = (d.*c.box).Text();
            value = (d.*c.bar).Value();
        });
        h.CloseBox(d);
        RunFinished();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(Prompts(before), c.messages);
        // Every message from these boxes carries the program's title. Only the digits prompt uses
        // the exclamation style; the range prompts use information.
        for (std::size_t i = before; i < h.MessageBoxes().size(); ++i) {
            const auto& m = h.MessageBoxes()[i];
            EXPECT_EQ(m.title, "テッサベル");
            EXPECT_EQ(m.style, m.prompt == kDigitsMessage ? kExclamation : kInformation);
        }
    }

    // Typed key by key over a selected box: "7" becomes "07" with its bar.
    Open(p);
    // This path differs from Replace: the selection is replaced by one typed key, and padding and
    // the bar follow just as they do for a paste.
    h.SelectAll(d.TxtMinute).Type(d.TxtMinute, "7");
    std::string typed;
    h.Do([&] { typed = d.TxtMinute.Text() + "/" + std::to_string(d.VSMinute.Value()); });
    h.CloseBox(d);
    RunFinished();
    EXPECT_EQ(typed, "07/7");
}

// The stored Hour of 12 puts the hour bar at its top from the start. LineUp raises a bar's value
// and LineDown lowers it.
TEST_F(SettingTest, ScrollBarLimits) {
    Write("Alerm", "Enabled", "1");
    Write("Alerm", "Hour", "12");
    Program p;
    Start();
    frmSetting& d = p.setting;
    std::vector<std::string> seen;
    // Records each step as "text/bar" for the hour, minute and countdown, in that order.
    auto look = [&] {
        h.Do([&] {
            seen.push_back(d.txtHour.Text() + "/" + std::to_string(d.VSHour.Value()) + " " + d.TxtMinute.Text() +
                           "/" + std::to_string(d.VSMinute.Value()) + " " + d.txtTimer.Text() + "/" +
                           std::to_string(d.VSTimer.Value()));
        });
    };
    Open(p);
    // Traces: dragging the hour to 15 leaves 12, and dragging the minute to 61 gives 59. After
    // dragging the countdown to 1002 and pressing LineDown, it ends at 998. Dragging to 998 and
    // pressing LineUp twice passes 1000 and is set back to 999.
    h.Scroll(d.VSHour, VScrollBar::Action::LineUp);  // up at 12: 13, set back
    look();
    h.DragThumb(d.VSHour, 15).DragThumb(d.VSMinute, 61);
    look();
    h.Scroll(d.VSMinute, VScrollBar::Action::LineUp);  // 60 back to 59
    look();
    h.DragThumb(d.VSHour, 1).Scroll(d.VSHour, VScrollBar::Action::LineDown);  // to 0: the box keeps "01"
    look();
    // The click on chkAlerm leaves alarm mode so that the countdown bar takes input.
    h.Click(d.chkAlerm).DragThumb(d.VSTimer, 1002).Scroll(d.VSTimer, VScrollBar::Action::LineDown);
    look();
    h.DragThumb(d.VSTimer, 998).Scroll(d.VSTimer, VScrollBar::Action::LineUp).Scroll(d.VSTimer, VScrollBar::Action::LineUp);
    look();
    h.CloseBox(d);
    RunFinished();
    EXPECT_EQ(seen, (std::vector<std::string>{"12/12 00/0 0/0", "12/12 59/59 0/0", "12/12 59/59 0/0",
                                              "01/0 59/59 0/0", "01/0 59/59 998/998", "01/0 59/59 999/999"}));
    // Limits reached by the bars are held back quietly, unlike typed values, which raise prompts.
    EXPECT_TRUE(h.MessageBoxes().empty());
}

TEST_F(SettingTest, OkArmsTheAlarm) {
    Program p;
    Start();
    frmSetting& d = p.setting;
    // These values are set before opening so the checks below can show what OK clears.
    // AlarmLastDay must come back empty.
    AlarmLastDay = "2026/12/14";  // fired today already
    ScenePlayed = {true, true, true, true, true};
    Open(p);
    // Turns on alarm mode, PM, every day and always-on-top, and switches off heroine 0, whose
    // Char0 is then stored as "False".
    h.Click(d.chkAlerm).Click(d.OptPM).Click(d.optEve, 1).Click(d.chkTopMost).Click(d.chkChar, 0);
    h.SelectAll(d.txtHour).Type(d.txtHour, "7");
    Replace(d.TxtMinute, "30");
    // Period index 1 is saved as Event "1". Character index 2 becomes AlarmHeroine.
    h.ChooseItem(d.cmbCharTime, 1).ChooseItem(d.Combo1, 2);
    h.Click(d.cmdOK);
    RunFinished();
    EXPECT_TRUE(h.MessageBoxes().empty());
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Read("Setting", "Event"), "1");
    EXPECT_EQ(Read("Setting", "Char0"), "False");
    EXPECT_EQ(Read("Setting", "Char4"), "True");
    EXPECT_EQ(Read("Alerm", "Hour"), "07");
    EXPECT_EQ(Read("Alerm", "Minute"), "30");
    EXPECT_EQ(Read("Alerm", "AMPM"), "False");
    EXPECT_EQ(Read("Alerm", "Eve"), "True");
    EXPECT_EQ(Read("Alerm", "Enabled"), "1");
    EXPECT_EQ(Read("Setting", "ZOrder"), "True");
    EXPECT_EQ(RepeatIndex, 1);
    EXPECT_EQ(HeroineEnabled, (std::array<bool, 5>{false, true, true, true, true}));
    // Heroine 0 was switched off, and the current heroine is not her.
    EXPECT_NE(CurrentHeroine, 0);
    EXPECT_EQ((std::array{AlarmHour, AlarmMinute, AlarmAmPm, AlarmArmed}),
              (std::array<std::string, 4>{"07", "30", "False", "1"}));
    EXPECT_TRUE(AlarmEveryDay);
    EXPECT_TRUE(AlarmLastDay.empty());
    EXPECT_EQ(AlarmHeroine, 2);
    EXPECT_EQ(CharacterWindowMode, 0);
    EXPECT_EQ(TimerDeadline, clocks::kNoDeadline);
    EXPECT_TRUE(p.clock.tmrAlerm.Enabled());
    // The indicator shows the same picture as imgAlarmTimer[2] when the alarm is armed, and the
    // same as imgAlarmTimer[1] when a countdown runs, as the later tests check.
    EXPECT_EQ(p.clock.imgAlarmTimer[0].GetPicture(), p.clock.imgAlarmTimer[2].GetPicture());
    EXPECT_TRUE(Harness::State(p.clock).topMost);
    EXPECT_FALSE(TopMostSetting);  // the popup menu's choice is left as it was

    // The next opening shows what was saved, with the character list back at its first name.
    Open(p);
    // The list is back at index 0 even though AlarmHeroine stays 2.
    h.Do([&] {
        EXPECT_EQ(d.txtHour.Text(), "07");
        EXPECT_EQ(d.TxtMinute.Text(), "30");
        EXPECT_TRUE(d.OptPM.Value());
        EXPECT_EQ(d.chkChar[0].Value(), 0);
        EXPECT_EQ(d.Combo1.ListIndex(), 0);
    });
    h.CloseBox(d);
    RunFinished();
}

// OK writes its keys in one rewrite of "Tessaro.ini": with the k-th file write failing (a kill
// or a full disk at that moment) the file holds the old settings or the new ones. A failed
// write says so once, while the dialog is still open; then the dialog closes, and the clock
// runs with what was entered either way.
TEST_F(SettingTest, OkStoresAllOrNothing) {
    Program p;
    Start();
    frmSetting& d = p.setting;
    using Keys = std::array<std::string, 6>;
    // Reads the six keys that OK rewrites. A missing key reads as "<absent>".
    auto stored = [&] {
        return Keys{Read("Setting", "Event"), Read("Setting", "Char0"), Read("Setting", "ZOrder"),
                    Read("Alerm", "Enabled"), Read("Alerm", "Hour"), Read("Alerm", "Minute")};
    };
    // before matches what the loop writes at the start of each round; after is what the edits
    // below make OK store.
    const Keys before = {"3", "True", "False", "0", "12", "00"}, after = {"1", "False", "True", "1", "07", "30"};
    // With k = 0 the hook never fails, because the counter starts at 1. With k = 1 the first write
    // after opening fails. With k = 2 or 3 only a later write would fail; OK's save is the first
    // write, so the file still ends up with the new values and no message comes.
    for (int k = 0; k <= 3; ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        // Written straight to the file with no hook set, so every round starts from before,
        // including the rounds after one where OK saved after.
        for (int i = 0; i < 5; ++i) WritePrivateProfileString("Setting", "Char" + std::to_string(i), "True", Ini());
        WritePrivateProfileString("Setting", "Event", "3", Ini());
        WritePrivateProfileString("Setting", "ZOrder", "False", Ini());
        WritePrivateProfileString("Alerm", "Enabled", "0", Ini());
        WritePrivateProfileString("Alerm", "Hour", "12", Ini());
        WritePrivateProfileString("Alerm", "Minute", "00", Ini());
        int writes = 0;
        const std::size_t boxes = h.MessageBoxes().size();
        Open(p);
        // Installed inside a step, so it is active only after the dialog has loaded. It captures
        // writes by reference, so it is cleared at the end of the round, before writes goes out of
        // scope.
        h.Do([&] { SetStoreWriteHook([&](const std::filesystem::path&) { return ++writes != k; }); });
        h.Click(d.chkAlerm).Click(d.chkTopMost).Click(d.chkChar, 0);
        h.SelectAll(d.txtHour).Type(d.txtHour, "7");
        Replace(d.TxtMinute, "30");
        h.ChooseItem(d.cmbCharTime, 1);
        h.Click(d.cmdOK);
        bool openDuringMessage = false;
        // Only the first failing write raises the message. The dialog is checked still loaded
        // while the message is up, and then the message is answered.
        if (k == 1) h.Do([&] { openDuringMessage = d.IsLoaded(); }).AnswerMsgBox(MsgBoxResult::OK);
        RunFinished();
        SetStoreWriteHook({});
        EXPECT_TRUE(stored() == before || stored() == after);
        EXPECT_EQ(stored() == before, k == 1);
        // Exactly one extra box when the save failed, and none otherwise.
        ASSERT_EQ(h.MessageBoxes().size(), boxes + (k == 1 ? 1 : 0));
        if (k == 1) {
            EXPECT_EQ(h.MessageBoxes().back().prompt, "パス/ファイル アクセス エラーです。75");
            EXPECT_EQ(h.MessageBoxes().back().title, "テッサベル");
            EXPECT_TRUE(openDuringMessage);
        }
        EXPECT_FALSE(d.IsLoaded());
        EXPECT_TRUE(p.clock.tmrAlerm.Enabled());
        EXPECT_EQ(AlarmHour, "07");
        EXPECT_EQ(AlarmMinute, "30");
        EXPECT_EQ(RepeatIndex, 1);
        EXPECT_FALSE(HeroineEnabled[0]);
        EXPECT_TRUE(Harness::State(p.clock).topMost);
    }
}

// In a folder that cannot be written (an install the user cannot write to) OK still applies
// what was entered: the save message once, while the dialog is still open, then the dialog
// closes and the clock runs on with the new values; the file stays as it was.
TEST_F(SettingTest, OkInAFolderThatCannotBeWrittenRunsOnWithTheNewValues) {
    // The same prompt as in the failed write of OkStoresAllOrNothing.
    constexpr const char* kNotSaved = "パス/ファイル アクセス エラーです。75";
    Program p;
    Start();
    frmSetting& d = p.setting;
    // The file as it was after loading, compared byte for byte at the end.
    const std::string file = IniText();
    // Set after Start, so loading reads normally and only OK's save meets the locked folder.
    SetWritable(false);

    // A countdown of 3 minutes, heroine 0 off the stage, every 12 minutes, always on top.
    std::size_t before = h.MessageBoxes().size();
    Open(p);
    h.Click(d.chkChar, 0).ChooseItem(d.cmbCharTime, 1).Click(d.chkTopMost);
    // Three minutes: the deadline checked below is now + 3 × 60000 = now + 180000 ms on the
    // virtual clock.
    Replace(d.txtTimer, "3");
    std::int64_t now = 0;
    bool openDuringMessage = false;
    // now is taken in the step just before the OK click. No virtual time passes between them, so
    // the deadline is exact.
    h.Do([&] { now = h.Clock().MonotonicMs(); }).Click(d.cmdOK);
    h.Do([&] { openDuringMessage = d.IsLoaded(); }).AnswerMsgBox(MsgBoxResult::OK);
    RunFinished();
    EXPECT_EQ(Prompts(before), std::vector<std::string>{kNotSaved});
    EXPECT_EQ(h.MessageBoxes().back().title, "テッサベル");
    EXPECT_TRUE(openDuringMessage);
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(TimerDeadline, now + 180000);
    EXPECT_TRUE(p.clock.tmrTimer.Enabled());
    EXPECT_EQ(p.clock.imgAlarmTimer[0].GetPicture(), p.clock.imgAlarmTimer[1].GetPicture());
    EXPECT_EQ(RepeatIndex, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(HeroineEnabled[i], i != 0) << i;
    EXPECT_TRUE(Harness::State(p.clock).topMost);

    // An alarm at 7:30 PM every day: armed beside the running countdown. (The dialog opens
    // with what the file holds.)
    before = h.MessageBoxes().size();
    // The file still holds the settings from before the first OK, and chkAlerm switches this
    // opening to alarm mode.
    Open(p);
    h.Click(d.chkAlerm).Click(d.OptPM).Click(d.optEve, 1);
    h.SelectAll(d.txtHour).Type(d.txtHour, "7");
    Replace(d.TxtMinute, "30");
    h.Click(d.cmdOK).AnswerMsgBox(MsgBoxResult::OK);
    RunFinished();
    EXPECT_EQ(Prompts(before), std::vector<std::string>{kNotSaved});
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(p.clock.tmrAlerm.Enabled());
    EXPECT_EQ(AlarmArmed, "1");
    EXPECT_EQ(AlarmHour, "07");
    EXPECT_EQ(AlarmMinute, "30");
    EXPECT_EQ(AlarmAmPm, "False");
    EXPECT_TRUE(AlarmEveryDay);
    // Alarm mode sets CharacterWindowMode back to 0, while the deadline from the first part stays
    // as it was.
    EXPECT_EQ(CharacterWindowMode, 0);
    EXPECT_EQ(TimerDeadline, now + 180000);
    EXPECT_EQ(IniText(), file);
}

TEST_F(SettingTest, OkStartsOrEndsTheCountdown) {
    // The stored alarm is armed by Start itself, as the assertion below checks.
    Write("Alerm", "Enabled", "1");
    Write("Alerm", "Hour", "03");
    Program p;
    Start();
    frmSetting& d = p.setting;
    ASSERT_TRUE(p.clock.tmrAlerm.Enabled());

    // Countdown of 3 minutes: the alarm ends, the deadline lies 3 minutes ahead.
    Open(p);
    // Starting from the stored alarm mode, this click switches the dialog to countdown.
    h.Click(d.chkAlerm);
    Replace(d.txtTimer, "3");
    std::int64_t now = 0;
    h.Do([&] { now = h.Clock().MonotonicMs(); }).Click(d.cmdOK);
    RunFinished();
    EXPECT_EQ(TimerDeadline, now + 180000);
    EXPECT_TRUE(p.clock.tmrTimer.Enabled());
    EXPECT_FALSE(p.clock.tmrAlerm.Enabled());
    EXPECT_EQ(p.clock.imgAlarmTimer[0].GetPicture(), p.clock.imgAlarmTimer[1].GetPicture());
    // A countdown sets CharacterWindowMode to 1; alarm mode sets it to 0, as checked at the end.
    EXPECT_EQ(CharacterWindowMode, 1);
    EXPECT_EQ(AlarmArmed, "0");
    EXPECT_EQ(Read("Alerm", "Enabled"), "0");
    EXPECT_EQ(Read("Alerm", "Hour"), "03");     // the hour is saved in alarm mode only
    EXPECT_EQ(Read("Alerm", "Minute"), "00");   // the minute always

    // Countdown of 0: the running countdown ends and the indicator keeps its picture.
    Open(p);
    // This opening loads countdown mode from the file, with the countdown box at "0", so OK alone
    // ends the running countdown.
    h.Click(d.cmdOK);
    RunFinished();
    EXPECT_EQ(TimerDeadline, clocks::kNoDeadline);
    EXPECT_EQ(p.clock.imgAlarmTimer[0].GetPicture(), p.clock.imgAlarmTimer[1].GetPicture());
    EXPECT_FALSE(d.IsLoaded());

    // Alarm mode leaves a running countdown alone.
    Open(p);
    // A two-minute countdown is started here. The next opening switches to alarm mode, and the
    // countdown keeps running.
    Replace(d.txtTimer, "2");
    h.Click(d.cmdOK);
    Open(p);
    h.Click(d.chkAlerm).Click(d.cmdOK);
    RunFinished();
    EXPECT_NE(TimerDeadline, clocks::kNoDeadline);
    EXPECT_TRUE(p.clock.tmrTimer.Enabled());
    EXPECT_TRUE(p.clock.tmrAlerm.Enabled());
    EXPECT_EQ(CharacterWindowMode, 0);
}

TEST_F(SettingTest, RefusedOk) {
    struct Case {
        const char* name;
        std::function<void(Harness&, frmSetting&)> edit;
        int editMessages;                   // the first of the messages come while editing
        std::vector<std::string> messages;  // ... the others on OK
        const char* event;                  // "Event" after OK ("<absent>": nothing written)
    };
    // Returns an edit that replaces a box's whole text. The member pointer and the text are copied
    // because the edit runs after this call has returned.
    auto replace = [](TextBox frmSetting::*box, std::string text) {
        return [box, text](Harness& h, frmSetting& d) {
            h.Do([&d, box, text] { (d.*box).TextFromUser(text, int(text.size())); });
        };
    };
    auto alarm = [](Harness& h, frmSetting& d) { h.Click(d.chkAlerm); };
    // Chains two edits so they run in order: a first, then b.
    auto both = [](auto a, auto b) { return [a, b](Harness& h, frmSetting& d) { a(h, d); b(h, d); }; };
    // In "one heroine" only heroine 0 is left, and the check for at least two heroines refuses OK.
    // Even so, the writable folder ends with Event "0". An empty hour refuses OK silently when the
    // minute is 0, and with its own prompt when the minute is 5; both store Event "3". A bad hour,
    // minute or countdown value raises its prompt while editing and again on OK, and then nothing
    // is written.
    const Case cases[] = {
        {"one heroine",
         [](Harness& h, frmSetting& d) {
             for (int i = 1; i < 5; ++i) h.Click(d.chkChar, i);
             h.ChooseItem(d.cmbCharTime, 0);
         },
         0, {"登場キャラクターを２人以上設定してください。"}, "0"},
        {"hour empty, minute 0", both(alarm, replace(&frmSetting::txtHour, "")), 0, {}, "3"},
        {"hour empty, minute 5", both(both(alarm, replace(&frmSetting::txtHour, "")),
                                      replace(&frmSetting::TxtMinute, "5")),
         0, {"時間を設定してください。"}, "3"},
        {"hour 0", both(alarm, replace(&frmSetting::txtHour, "0")), 1, {kHourRange, kHourRange}, "<absent>"},
        {"minute 75", replace(&frmSetting::TxtMinute, "75"), 1, {kMinuteRange, kMinuteRange}, "<absent>"},
        {"countdown 1000", replace(&frmSetting::txtTimer, "1000"), 1, {kTimerRange, kTimerRange}, "<absent>"},
    };
    // Each case in a writable folder, then in one that cannot be written, where a refusal is
    // the same: its own message only.
    const int count = int(std::size(cases));
    // The runs from 0 to count−1 use the writable folder; the runs from count to 2·count−1 repeat
    // the same cases in the locked one.
    for (int run = 0; run < 2 * count; ++run) {
        const Case& c = cases[run % count];
        const bool writable = run < count;
        SCOPED_TRACE(std::string(c.name) + (writable ? "" : ", folder not writable"));
        // The folder is made writable first so the old file can be removed and the program starts
        // clean. The case's own writability is set only after Start.
        SetWritable(true);
        fs::remove(Ini());
        Program p;
        Start();
        SetWritable(writable);
        frmSetting& d = p.setting;
        const std::size_t before = h.MessageBoxes().size();
        Open(p);
        c.edit(h, d);
        Answer(c.editMessages);
        h.Click(d.cmdOK);
        Answer(int(c.messages.size()) - c.editMessages);
        bool open = false;
        h.Do([&] { open = d.IsLoaded(); });
        h.CloseBox(d);
        RunFinished();
        // The dialog stays open after every refusal, which is why the close box is needed to end
        // the run.
        EXPECT_TRUE(open);
        EXPECT_EQ(Prompts(before), c.messages);
        // The prompt about needing two or more heroines has a title of its own, unlike the box
        // prompts, and uses the exclamation style.
        if (!c.messages.empty() && c.messages.back() == "登場キャラクターを２人以上設定してください。") {
            EXPECT_EQ(h.MessageBoxes().back().title, "ポムリカ");
            EXPECT_EQ(h.MessageBoxes().back().style, kExclamation);
        }
        EXPECT_EQ(Read("Setting", "Event"), writable ? c.event : "<absent>");
        // A refused OK neither arms the alarm nor starts a countdown, and leaves the heroine keys
        // unwritten.
        EXPECT_EQ(Read("Alerm", "Enabled"), "<absent>");
        EXPECT_EQ(Read("Setting", "Char1"), "True");
        EXPECT_FALSE(p.clock.tmrAlerm.Enabled());
        EXPECT_EQ(TimerDeadline, clocks::kNoDeadline);
        // The clock is unloaded and the harness run, so the next run builds a fresh Program.
        h.Do([&] { p.clock.Unload(); });
        h.Run();
    }
}

TEST_F(SettingTest, CancelAndCloseBoxForAlwaysOnTop) {
    Write("Setting", "ZOrder", "True");
    Program p;
    Start();
    frmSetting& d = p.setting;
    ASSERT_TRUE(Harness::State(p.clock).topMost);

    // The button takes the clock out of the topmost band; Cancel puts the stored choice back
    // and saves nothing, whatever was changed.
    Open(p);
    // Starts true so the check below fails if the step never ran.
    bool onTopWhileOpen = true;
    h.Do([&] { onTopWhileOpen = Harness::State(p.clock).topMost; });
    // Both the always-on-top choice and the mode are changed before Cancel, to show that neither
    // is kept.
    h.Click(d.chkTopMost).Click(d.chkAlerm).Click(d.cmdCancel);
    RunFinished();
    EXPECT_FALSE(onTopWhileOpen);
    EXPECT_TRUE(Harness::State(p.clock).topMost);
    EXPECT_TRUE(TopMostSetting);
    EXPECT_EQ(Read("Setting", "ZOrder"), "True");
    EXPECT_EQ(Read("Alerm", "Enabled"), "<absent>");

    // Escape is Cancel.
    Open(p);
    // Escape restores the topmost state just as the Cancel button does.
    h.KeyDown(d, key::Escape);
    RunFinished();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(Harness::State(p.clock).topMost);

    // The close box only closes.
    Open(p);
    // Unlike Cancel, the close box leaves the clock outside the topmost band, even though ZOrder
    // still reads "True".
    h.CloseBox(d);
    RunFinished();
    EXPECT_FALSE(Harness::State(p.clock).topMost);
    EXPECT_EQ(Read("Setting", "ZOrder"), "True");
}

TEST_F(SettingTest, CharacterListTakesNoTypedKeys) {
    Program p;
    Start();
    frmSetting& d = p.setting;
    Open(p);
    // After choosing index 3, the letter key must not move the selection and Up steps to 2. The OK
    // that follows stores 2 as AlarmHeroine.
    h.ChooseItem(d.Combo1, 3).Type(d.Combo1, "b").PressKey(d.Combo1, key::Up);
    int index = -1;
    h.Do([&] { index = d.Combo1.ListIndex(); }).Click(d.cmdOK);
    RunFinished();
    EXPECT_EQ(index, 2);  // the letter changed nothing; the arrow key stepped up
    EXPECT_EQ(AlarmHeroine, 2);
}

TEST_F(SettingTest, CountdownEndsWhileTheDialogIsOpen) {
    Write("Setting", "Event", "9");  // no scenes
    Program p;
    Start();
    frmSetting& d = p.setting;
    Open(p);
    // A one-minute countdown, so it ends 60000 ms after OK.
    Replace(d.txtTimer, "1");
    h.Click(d.cmdOK);
    Open(p);  // the countdown's check keeps ticking behind the open dialog
    std::vector<std::string> seen;
    auto look = [&] {
        h.Do([&] {
            seen.push_back(std::string(p.clock.tmrTimer.Enabled() ? "running" : "ended") +
                           (p.clock.imgAlarmTimer[0].GetPicture().IsNull() ? " no indicator" : " indicator") +
                           (d.IsLoaded() ? " open" : " closed"));
        });
    };
    // Advanced right after the reopening. 49000 ms is still short of the minute, so the countdown
    // is still running.
    h.Advance(49000);  // the voice starts ten seconds before the end
    look();
    // 49000 + 11000 = 60000, the full minute: the countdown ends, its indicator is cleared, and
    // the dialog stays open.
    h.Advance(11000);
    look();
    h.CloseBox(d);
    RunFinished();
    EXPECT_EQ(seen, (std::vector<std::string>{"running indicator open", "ended no indicator open"}));
}

}  // namespace
