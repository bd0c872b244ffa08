/*
 * Runs the dialog for the minutes of the timed change. Form_Load stops the main window's timer and
 * shows the stored minutes. The text box checks its text as it changes, and the scroll bar writes
 * its value into the text. OK stores the minutes and sets accepted_ before unloading, so
 * Form_Unload, which restarts the timer after a cancel, leaves it as OK set it.
 */
#include "wallpaper/frm_setting.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/forms/msgbox.h"
#include "wallpaper/program.h"
#include "wallpaper/state.h"
#include "wallpaper/timed_change.h"

namespace murivex {

extern const platform::FormDef kFrmSettingDef;

namespace {
constexpr const char* kRangeMessage = "入力できる値は 1 ～ 999 までです。";

// Pads to two digits: 7 gives "07", while 123 stays "123".
std::string AtLeastTwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The value of a text of digits; nothing for an empty text, -1 beyond what a 16-bit number holds.
long DigitsValue(const std::string& digits) {
    // More than five digits, or a value above 32767, gives -1: "40000" gives -1.
    if (digits.size() > 5) return -1;
    const long v = std::strtol(digits.c_str(), nullptr, 10);
    return v > 32767 ? -1 : v;
}
}  // namespace

std::string CheckDigitsOnly(const platform::TextBox& box) {
    const std::string& text = box.Text();
    if (text.empty()) return text;
    for (unsigned char c : text) {
        // 48 to 57 are the ASCII digits; any other byte empties the result, and the caller then
        // clears the box.
        if (c < 48 || c > 57) {
            platform::MsgBox("入力できる値は 0 ～ 9 までの半角文字だけです。", platform::kExclamation, kTitle);
            return {};
        }
    }
    return text;
}

frmSetting::frmSetting() : Form(kFrmSettingDef) {
    txtTimer.Change = [this] { txtTimer_Change(); };
    vscTimer.Change = [this] { vscTimer_Change(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmSetting::Form_Load() {
    accepted_ = false;
    MainWindow().tmrChenge.SetEnabled(false);
    int m = GetChangeMinutes();
    if (m <= 0) {
        txtTimer.SetText("01");
        m = 1;
    }
    txtTimer.SetText(AtLeastTwoDigits(m));
}

void frmSetting::txtTimer_Change() {
    const std::string s = CheckDigitsOnly(txtTimer);
    if (s.empty()) {
        txtTimer.SetText("");
        return;
    }
    const long v = DigitsValue(s);
    // Values from 1 to 999 pass quietly; 0 or 1000 brings the message, but the text stays.
    if (v >= 1 && v <= 999) return;
    platform::MsgBox(kRangeMessage, platform::kInformation, kTitle);
}

void frmSetting::vscTimer_Change() { txtTimer.SetText(AtLeastTwoDigits(std::abs(vscTimer.Value()))); }

void frmSetting::cmdOK_Click() {
    const std::string text = txtTimer.Text();
    const long v = text.empty() ? -1 : DigitsValue(text);
    if (v < 0) {
        // No number can be formed: the dialog stays open.
        platform::MsgBox(kRangeMessage, platform::kInformation, kTitle);
        return;
    }
    if (!SetChangeMinutes(int(v))) platform::SaveFailedMessage(platform::kOkOnly, kTitle);
    if (WindowShown == 0) MainWindow().tmrChenge.SetEnabled(true);
    accepted_ = true;
    Unload();
}

void frmSetting::cmdCancel_Click() { Unload(); }

// Cancel and the close box: the timed change runs again exactly when it would in the tray.
void frmSetting::Form_Unload(int&) {
    if (accepted_) return;
    frmMain& main = MainWindow();
    const bool on = WindowShown == 0 && TimedChangeOn();
    // A deadline that is still pending is kept; only a missing one is made afresh.
    if (on && Deadline == clocks::kNoDeadline) Deadline = MakeDeadline(0, GetChangeMinutes(), 0);
    main.tmrChenge.SetEnabled(on);
}

}  // namespace murivex
