// The standard controls under the headless backend: Change and Click rules, nesting, scroll
// bars with inverted ranges, default and cancel buttons, option groups per frame, frames that
// disable their contents, the list-only combo box, the text box's caret, and the file dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <QWidget>

#include "platform/forms/harness.h"
#include "sample_dialog.h"

namespace {

using namespace platform;
using sample::frmDialog;
using Action = VScrollBar::Action;

class ControlsTest : public ::testing::Test {
protected:
    void Open() {
        h.Do([&] { dlg.Show(); });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        dlg.log.clear();
    }
    Harness h;
    frmDialog dlg;
};

TEST_F(ControlsTest, LoadAppliesTheDefinitionInsideFrames) {
    Open();
    EXPECT_EQ(dlg.vsHour.Value(), 12);
    EXPECT_EQ(dlg.txtMinute.Text(), "0");
    EXPECT_EQ(dlg.chkAlarm.Value(), 1);
    EXPECT_TRUE(dlg.optAM.Value());
    EXPECT_TRUE(dlg.optEvery[0].Value());
    EXPECT_EQ(dlg.cmbRepeat.Text(), "６０分毎");
    EXPECT_EQ(dlg.cmbWho.ListIndex(), -1);
    EXPECT_EQ(dlg.cmbWho.ToolTipText(), "キャラクター");
    // Places are relative to the container; Frame3 lies inside Frame1.
    EXPECT_EQ(dlg.ControlOrigin(&dlg.optEvery[1]).x, 8 + 15 + 73);
    EXPECT_EQ(dlg.ControlOrigin(&dlg.optEvery[1]).y, 4 + 48 + 1);
    EXPECT_EQ(dlg.HitTest(8 + 15 + 73 + 5, 4 + 48 + 1 + 5), &dlg.optEvery[1]);
    // The alarm mode disabled the countdown's frame at load; the first control in focus order
    // that takes input has the focus.
    EXPECT_FALSE(Harness::TakesInput(dlg.txtCount));
    EXPECT_EQ(dlg.ActiveControl(), &dlg.chkAlarm);
    // The snapshot shows the real widgets: the memo box's white field, the light face of the
    // name check boxes, the form's grey.
    Picture shot = Harness::Snapshot(dlg);
    EXPECT_EQ(shot.GetPixel(7 + 100, 268 + 40), kWhite);
    EXPECT_EQ(shot.GetPixel(8 + 3 + 150, 75 + 16 + 6), (Color{224, 224, 224}));
    EXPECT_EQ(shot.GetPixel(330, 320), (Color{0xc0, 0xc0, 0xc0}));
    // A member loaded at run time copies the first one, in the same frame, clear and hidden.
    h.Do([&] { ASSERT_TRUE(dlg.chkName.Load(5)); dlg.chkName[5].SetTop(96); dlg.chkName[5].SetVisible(true); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.chkName[5].Caption(), "ヴァルドペルノ");
    EXPECT_EQ(dlg.chkName[5].Value(), 0);
    EXPECT_EQ(dlg.chkName[5].Container(), &dlg.Frame4);
    ASSERT_NE(dlg.chkName[5].Widget(), nullptr);
    EXPECT_EQ(dlg.chkName[5].Widget()->parentWidget(), dlg.Frame4.Widget());
}

TEST_F(ControlsTest, ChangeAndClickOnlyOnRealChange) {
    Open();
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"text twice", [&] { dlg.txtCount.SetText("5"); dlg.txtCount.SetText("5"); }, {"txtCount 5"}},
        {"bar twice", [&] { dlg.vsCount.SetValue(9); dlg.vsCount.SetValue(9); }, {"vsCount 9"}},
        {"check box twice", [&] { dlg.chkName[1].SetValue(1); dlg.chkName[1].SetValue(1); }, {"chkName 1"}},
        {"option twice", [&] { dlg.optPM.SetValue(true); dlg.optPM.SetValue(true); }, {"optPM"}},
        {"list index twice", [&] { dlg.cmbWho.SetListIndex(2); dlg.cmbWho.SetListIndex(2); }, {"cmbWho 2"}},
        {"refused values", [&] {
             EXPECT_FALSE(dlg.vsCount.SetValue(1004));
             EXPECT_FALSE(dlg.vsCount.SetValue(-1));
             EXPECT_FALSE(dlg.chkName[1].SetValue(3));
             EXPECT_FALSE(dlg.cmbWho.SetListIndex(5));
         }, {}},
    };
    for (const auto& c : cases) {
        dlg.log.clear();
        h.Do(c.set);
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << c.what;
        EXPECT_EQ(dlg.log, c.log) << c.what;
    }
    EXPECT_EQ(dlg.vsCount.Value(), 9);
    EXPECT_EQ(dlg.cmbWho.ListIndex(), 2);
}

TEST_F(ControlsTest, TextBoxAndScrollBarSettleWithNestedChanges) {
    Open();
    // "7" into the box while the bar stands at 12: the bar moves to 7 and, nested inside the
    // box's Change, rewrites the box as "07"; that nested Change finds the bar at 7 and stops.
    h.SelectAll(dlg.txtHour).Type(dlg.txtHour, "7");
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(dlg.txtHour.Text(), "07");
    EXPECT_EQ(dlg.vsHour.Value(), 7);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"txtHour 7", "vsHour 7", "txtHour 07", "txtHour end 07",
                                                 "vsHour end 7", "txtHour end 07"}));
    // The same number again with the bar already there: the bar does not change, so the box
    // keeps what was typed.
    dlg.log.clear();
    h.SelectAll(dlg.txtHour).Type(dlg.txtHour, "7");
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.txtHour.Text(), "7");
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"txtHour 7", "txtHour end 7"}));
    // A number out of range: the message, the box keeps it, the bar keeps its value.
    h.SelectAll(dlg.txtMinute).Type(dlg.txtMinute, "75").AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    // The first key made "7", which the bar rewrote as "07"; the second key then made "075".
    EXPECT_EQ(dlg.txtMinute.Text(), "075");
    EXPECT_EQ(dlg.vsMinute.Value(), 7);
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "入力できる値は 0 ～ 59 までです。");
    // Emptied by the user: the box refills itself with "0" (nested Change), the bar follows.
    h.SelectAll(dlg.txtMinute).PressKey(dlg.txtMinute, key::Back);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(dlg.txtMinute.Text(), "00");
    EXPECT_EQ(dlg.vsMinute.Value(), 0);
}

TEST_F(ControlsTest, InvertedScrollBarArrowsRaiseTheValue) {
    Open();
    struct Case {
        VScrollBar* bar;
        int start;
        std::function<void()> act;
        int expected;
        std::string text;  // the paired box afterwards ("" : not checked)
    };
    const std::vector<Case> cases = {
        {&dlg.vsHour, 5, [&] { h.Scroll(dlg.vsHour, Action::LineUp); }, 6, "06"},
        {&dlg.vsHour, 5, [&] { h.Scroll(dlg.vsHour, Action::LineDown); }, 4, "04"},
        {&dlg.vsHour, 12, [&] { h.Scroll(dlg.vsHour, Action::LineUp); }, 12, "12"},  // set back from 13
        {&dlg.vsHour, 1, [&] { h.Scroll(dlg.vsHour, Action::LineDown); }, 0, "01"},  // 0 changes nothing
        {&dlg.vsHour, 16, [&] { h.PressKey(dlg.vsHour, key::Up); }, 12, "12"},
        {&dlg.vsMinute, 0, [&] { h.Scroll(dlg.vsMinute, Action::LineDown); }, 0, ""},  // stops at the bottom
        {&dlg.vsMinute, 30, [&] { h.DragThumb(dlg.vsMinute, 45); }, 45, "45"},
        {&dlg.vsMinute, 30, [&] { h.DragThumb(dlg.vsMinute, 99); }, 59, "59"},  // clamped to 63, set back
        // A negative range: the top is -999, so the up arrow moves toward it.
        {&dlg.vsMinutes, -1, [&] { h.Scroll(dlg.vsMinutes, Action::LineUp); }, -2, ""},
        {&dlg.vsMinutes, -1, [&] { h.Scroll(dlg.vsMinutes, Action::LineDown); }, -1, ""},
    };
    for (const auto& c : cases) {
        h.Do([&] { c.bar->SetValue(c.start); });
        c.act();
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(c.bar->Value(), c.expected) << c.bar->Name() << " from " << c.start;
        TextBox* box = c.bar == &dlg.vsHour ? &dlg.txtHour : &dlg.txtMinute;
        if (!c.text.empty()) {
            EXPECT_EQ(box->Text(), c.text) << c.bar->Name() << " from " << c.start;
        }
    }
    // The bottom arrow at the bottom fires no Change.
    dlg.log.clear();
    h.Scroll(dlg.vsMinutes, Action::LineDown);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_TRUE(dlg.log.empty());
}

TEST_F(ControlsTest, DefaultCancelAndAccessKeys) {
    Open();
    struct Case {
        Control* focus;
        int key, shift;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {&dlg.txtHour, key::Return, 0, {"OK"}},
        {&dlg.txtHour, key::Escape, 0, {"Cancel"}},
        {&dlg.cmdCancel, key::Return, 0, {"Cancel"}},  // Enter presses the focused button
        {&dlg.cmdCancel, key::Space, 0, {"Cancel"}},
        {&dlg.txtHour, 'O', kAltMask, {"OK"}},         // "OK(&O)"
        {&dlg.chkName[0], key::Space, 0, {"chkName 0"}},
    };
    for (const auto& c : cases) {
        dlg.log.clear();
        h.PressKey(*c.focus, c.key, c.shift);
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(dlg.log, c.log) << c.focus->Name() << " key " << c.key;
    }
    // A disabled default button takes no Enter.
    dlg.log.clear();
    h.Do([&] { dlg.cmdOK.SetEnabled(false); }).PressKey(dlg.txtHour, key::Return);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_TRUE(dlg.log.empty());
}

TEST_F(ControlsTest, OptionGroupsArePerContainer) {
    Open();
    h.Click(dlg.optPM);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(dlg.optAM.Value());
    EXPECT_TRUE(dlg.optPM.Value());
    EXPECT_TRUE(dlg.optEvery[0].Value());  // another frame, another group
    h.Do([&] { dlg.optEvery[1].SetValue(true); }).Click(dlg.optPM);  // clicking the selected one
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_FALSE(dlg.optEvery[0].Value());
    EXPECT_TRUE(dlg.optPM.Value());
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"optPM", "optEvery 1"}));
    EXPECT_EQ(dlg.ActiveControl(), &dlg.optPM);
}

TEST_F(ControlsTest, FrameDisablingTakesTheInputOfItsContents) {
    Open();
    // Alarm mode: the countdown frame is disabled, its box keeps its own Enabled.
    EXPECT_FALSE(dlg.Frame2.Enabled());
    EXPECT_TRUE(dlg.txtCount.Enabled());
    h.Type(dlg.txtCount, "5").Click(dlg.vsCount).PressAt(dlg, 229 + 20, 4 + 25).MouseUp();
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.txtCount.Text(), "0");
    EXPECT_EQ(h.Dropped().size(), 2u);
    EXPECT_EQ(dlg.ActiveControl(), &dlg.chkAlarm);  // the press went to the form, not the box
    // Tab skips what the frame holds.
    h.PressKey(dlg.txtMinute, key::Tab);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.ActiveControl(), &dlg.vsMinute);
    h.PressKey(dlg.vsMinute, key::Tab);  // Frame3's options are in the disabled set too
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.ActiveControl(), &dlg.optEvery[0]);
    // The check box switches the mode: now the frame's contents take input.
    h.Click(dlg.chkAlarm).Type(dlg.txtCount, "5");
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.chkAlarm.Value(), 0);
    EXPECT_FALSE(Harness::TakesInput(dlg.txtHour));
    EXPECT_EQ(dlg.txtCount.Text(), "50");  // the definition's "0" has the caret at its start
}

TEST_F(ControlsTest, ListOnlyComboTakesKeysButNeverSelectsByLetter) {
    Open();
    h.Type(dlg.cmbWho, "aロ");
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.cmbWho.ListIndex(), -1);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"KeyPress 97", "KeyPress " + std::to_string(0x30ed)}));
    // Not discarded: still no jump to an item.
    dlg.discardKeys = false;
    dlg.log.clear();
    h.Click(dlg.cmbWho).Type(dlg.cmbWho, "v").PressKey(dlg.cmbWho, key::Down).PressKey(dlg.cmbWho, key::Down)
        .ChooseItem(dlg.cmbWho, 4).PressKey(dlg.cmbWho, key::Down);
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"KeyPress 118", "cmbWho 0", "cmbWho 1", "cmbWho 4"}));
}

TEST_F(ControlsTest, TextBoxCaretMaxLengthAndJapanese) {
    Open();
    h.Do([&] { dlg.txtMemo.SetText("予定"); }).Type(dlg.txtMemo, "です");
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.txtMemo.Text(), "予定です");  // typed at the end, where the caret stood
    EXPECT_EQ(dlg.txtMemo.SelStart(), 4);
    // Enter goes to the default button even in a multi-line box; at most 50 characters.
    h.PressKey(dlg.txtMemo, key::Return).Type(dlg.txtMemo, std::string(60, 'x'));
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.log.front(), "OK");
    EXPECT_EQ(dlg.txtMemo.Text(), "予定です" + std::string(46, 'x'));
    h.Do([&] { dlg.txtMemo.SetText(std::string(80, 'y')); });
    ASSERT_EQ(h.Run(), Harness::Result::Finished);
    EXPECT_EQ(dlg.txtMemo.Text(), std::string(50, 'y'));
    EXPECT_EQ(dlg.txtMemo.SelStart(), 50);
}

TEST_F(ControlsTest, EndFromAChangeHandlerReachesTheHarness) {
    Open();
    dlg.txtCount.Change = [] { End(); };
    h.Click(dlg.chkAlarm).Type(dlg.txtCount, "3").Do([] { ADD_FAILURE() << "ran after End"; });
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
}

TEST_F(ControlsTest, FileDialogAnswersFromTheScript) {
    const auto dir = std::filesystem::temp_directory_path() / ("forms-file-dialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto real = dir / "tool.exe";
    std::ofstream(real) << "x";
    std::vector<std::string> chosen;
    OpenFileOptions o{.filter = "アプリケーション|*.lnk;*.exe", .fileMustExist = true, .pathMustExist = true};
    h.Do([&] {
         chosen.push_back(ShowOpenFileDialog(o));
         chosen.push_back(ShowOpenFileDialog(o));
     })
        .AnswerFileDialog((dir / "missing.exe").string())
        .AnswerFileDialog(real.string())
        .AnswerFileDialog("");
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(chosen, (std::vector<std::string>{real.string(), ""}));
    ASSERT_EQ(h.FileDialogs().size(), 2u);
    EXPECT_EQ(h.FileDialogs()[0].refused, (std::vector<std::string>{(dir / "missing.exe").string()}));
    EXPECT_EQ(h.FileDialogs()[0].options.filter, "アプリケーション|*.lnk;*.exe");
    std::filesystem::remove_all(dir);
}

}  // namespace
