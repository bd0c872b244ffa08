/*
 * Lays out the sample dialog as a FormDef and gives its controls their behaviour. The constructor
 * points each event slot either at a member handler or at a lambda that appends a line to log. The
 * hour and minute handlers keep each text box and its scroll bar in step: each handler writes to
 * the other control, which can raise that control's Change from inside the running one. The hour
 * handlers log both a start and an end line, so the log shows this nesting. Form_Load runs the
 * alarm handler once, so the enabled state of the controls matches the alarm box's starting value.
 */
#include "sample_dialog.h"

#include <cstdio>

namespace sample {

using namespace platform;

namespace {
// This is the back colour shared by the chkName check boxes.
constexpr Color kLight{224, 224, 224};
// Builds member i of the chkName array inside Frame4, stacked 16 pixels apart. Member 0 sits at
// top 16 and member 4 at top 80.
ControlDef Name(int i, const char* caption) {
    return {.name = "chkName", .index = i, .kind = ControlKind::CheckBox, .left = 3, .top = 16 + 16 * i,
            .width = 157, .height = 13, .caption = caption, .backColor = kLight, .container = "Frame4"};
}
}  // namespace

// The two optEvery entries and the chkName entries share a name and differ by .index. They form
// the arrays that frmDialog's ControlArray members of the same names refer to.
const FormDef kFrmDialogDef = {
    .caption = "設定",
    .border = BorderStyle::FixedDialog,
    .showInTaskbar = false,
    .left = 200, .top = 150, .width = 343, .height = 330,
    .controls = {
        {.name = "Frame1", .kind = ControlKind::Frame, .left = 8, .top = 4, .width = 216, .height = 68,
         .caption = "アラーム　　　"},
        {.name = "chkAlarm", .kind = ControlKind::CheckBox, .left = 61, .top = 0, .width = 17, .height = 13,
         .container = "Frame1", .value = 1},
        {.name = "optAM", .kind = ControlKind::OptionButton, .left = 15, .top = 13, .width = 38, .height = 12,
         .caption = "AM", .container = "Frame1", .value = 1},
        {.name = "optPM", .kind = ControlKind::OptionButton, .left = 15, .top = 30, .width = 38, .height = 12,
         .caption = "PM", .container = "Frame1"},
        {.name = "txtHour", .kind = ControlKind::TextBox, .left = 63, .top = 18, .width = 33, .height = 21,
         .container = "Frame1"},
        {.name = "vsHour", .kind = ControlKind::VScrollBar, .left = 96, .top = 17, .width = 14, .height = 24,
         .container = "Frame1", .value = 12, .min = 16, .max = 0},
        {.name = "lblHour", .kind = ControlKind::Label, .left = 116, .top = 26, .width = 14, .height = 13,
         .caption = "時", .transparent = true, .container = "Frame1"},
        {.name = "txtMinute", .kind = ControlKind::TextBox, .left = 136, .top = 18, .width = 33, .height = 21,
         .container = "Frame1", .text = "0"},
        {.name = "vsMinute", .kind = ControlKind::VScrollBar, .left = 170, .top = 17, .width = 14, .height = 24,
         .container = "Frame1", .value = 0, .min = 63, .max = 0},
        {.name = "lblMinute", .kind = ControlKind::Label, .left = 188, .top = 27, .width = 14, .height = 13,
         .caption = "分", .transparent = true, .container = "Frame1"},
        {.name = "Frame3", .kind = ControlKind::Frame, .left = 15, .top = 48, .width = 140, .height = 13,
         .container = "Frame1", .border = false},
        {.name = "optEvery", .index = 0, .kind = ControlKind::OptionButton, .left = 0, .top = 1, .width = 63,
         .height = 12, .caption = "１回だけ", .container = "Frame3", .value = 1},
        {.name = "optEvery", .index = 1, .kind = ControlKind::OptionButton, .left = 73, .top = 1, .width = 63,
         .height = 12, .caption = "毎日", .container = "Frame3"},
        {.name = "Frame2", .kind = ControlKind::Frame, .left = 229, .top = 4, .width = 109, .height = 51,
         .caption = "タイマー"},
        {.name = "txtCount", .kind = ControlKind::TextBox, .left = 13, .top = 19, .width = 33, .height = 21,
         .container = "Frame2", .text = "0"},
        {.name = "vsCount", .kind = ControlKind::VScrollBar, .left = 48, .top = 18, .width = 14, .height = 24,
         .container = "Frame2", .min = 1003, .max = 0},
        {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 249, .top = 65, .width = 89, .height = 22,
         .caption = "OK(&O)", .isDefault = true},
        {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 249, .top = 93, .width = 89, .height = 22,
         .caption = "ｷｬﾝｾﾙ", .cancel = true},
        {.name = "Frame4", .kind = ControlKind::Frame, .left = 8, .top = 75, .width = 215, .height = 101,
         .caption = "登場キャラクター"},
        Name(0, "ヴァルドペルノ"), Name(1, "ロスカティミ"), Name(2, "コルネザビナ"), Name(3, "フィッカ・ポゥ"),
        Name(4, "ベルガユリス"),
        {.name = "lblRepeat", .kind = ControlKind::Label, .left = 8, .top = 182, .width = 94, .height = 25,
         .caption = "アニメーションの繰り返し時", .transparent = true},
        {.name = "cmbRepeat", .kind = ControlKind::ComboBox, .left = 125, .top = 181, .width = 99, .height = 20,
         .list = {"　４分毎", "１２分毎", "２０分毎", "６０分毎"}, .listIndex = 3},
        {.name = "lblWho", .kind = ControlKind::Label, .left = 8, .top = 211, .width = 97, .height = 35,
         .caption = "アラーム、タイマーのキャラクター", .transparent = true},
        {.name = "cmbWho", .kind = ControlKind::ComboBox, .left = 125, .top = 212, .width = 99, .height = 20,
         .list = {"ヴァルドペルノ", "ロスカティミ", "コルネザビナ", "フィッカ・ポゥ", "ベルガユリス"},
         .toolTipText = "キャラクター"},
        {.name = "chkTop", .kind = ControlKind::CheckBox, .left = 9, .top = 245, .width = 215, .height = 21,
         .caption = "常に手前に表示"},
        {.name = "txtMemo", .kind = ControlKind::TextBox, .left = 7, .top = 268, .width = 258, .height = 59,
         .multiLine = true, .maxLength = 50},
        {.name = "vsMinutes", .kind = ControlKind::VScrollBar, .left = 300, .top = 268, .width = 14, .height = 20,
         .value = -1, .min = -999, .max = -1},
    },
};

namespace {
// Pads a value to two digits with a leading zero: 7 gives "07" and 12 gives "12". The 16-byte
// buffer holds any int.
std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}
// Accepts only ASCII digits. An empty string also passes, so callers test for emptiness
// themselves.
bool Digits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

// The array handlers receive the index of the member that raised the event.
frmDialog::frmDialog() : Form(kFrmDialogDef) {
    txtHour.Change = [this] { txtHour_Change(); };
    vsHour.Change = [this] { vsHour_Change(); };
    txtMinute.Change = [this] { txtMinute_Change(); };
    vsMinute.Change = [this] { vsMinute_Change(); };
    chkAlarm.Click = [this] { chkAlarm_Click(); };
    cmdOK.Click = [this] { log.push_back("OK"); };
    cmdCancel.Click = [this] { log.push_back("Cancel"); };
    optAM.Click = [this] { log.push_back("optAM"); };
    optPM.Click = [this] { log.push_back("optPM"); };
    optEvery.Click = [this](int i) { log.push_back("optEvery " + std::to_string(i)); };
    chkName.Click = [this](int i) { log.push_back("chkName " + std::to_string(i)); };
    cmbWho.Click = [this] { log.push_back("cmbWho " + std::to_string(cmbWho.ListIndex())); };
    // k is passed by reference, so setting it to 0 drops the key. With discardKeys left at its
    // default, every key typed into cmbWho is logged and then dropped.
    cmbWho.KeyPress = [this](int& k) {
        log.push_back("KeyPress " + std::to_string(k));
        if (discardKeys) k = 0;
    };
    txtCount.Change = [this] { log.push_back("txtCount " + txtCount.Text()); };
    vsCount.Change = [this] { log.push_back("vsCount " + std::to_string(vsCount.Value())); };
    vsMinutes.Change = [this] { log.push_back("vsMinutes " + std::to_string(vsMinutes.Value())); };
}

void frmDialog::Form_Load() {
    chkAlarm_Click();
}

// The hour box and its bar: the box takes 1..12; the bar rewrites the box with two digits.
void frmDialog::txtHour_Change() {
    log.push_back("txtHour " + txtHour.Text());
    const std::string t = txtHour.Text();
    // Allowing at most five digits keeps stoi within int, since the largest such value is 99999.
    if (!t.empty() && Digits(t) && t.size() < 6) {
        const int n = std::stoi(t);
        // An out-of-range number stays in the box after the message, and the bar is left
        // unchanged.
        if (n < 1 || n > 12) {
            MsgBox("入力できる値は 1 ～ 12 までです。", kInformation);
        } else {
            // Moving the bar can raise vsHour_Change, which rewrites the box with two digits. For
            // example, typing "7" becomes "07", and that nested Change appears in log between this
            // handler's start and end lines.
            vsHour.SetValue(n);
        }
    } else if (!t.empty()) {
        // Text with non-digits, such as "1a", is wiped. The Change this raises sees empty text and
        // only logs.
        txtHour.SetText("");
    }
    log.push_back("txtHour end " + txtHour.Text());
}

void frmDialog::vsHour_Change() {
    log.push_back("vsHour " + std::to_string(vsHour.Value()));
    const int v = vsHour.Value();
    // Values above 12 are clamped; for example, 16 sets the bar to 12 and the box to "12". Values
    // below 1 leave the box as it is.
    if (v > 12) {
        vsHour.SetValue(12);
        txtHour.SetText("12");
    } else if (v >= 1) {
        txtHour.SetText(TwoDigits(v));
    }
    log.push_back("vsHour end " + std::to_string(vsHour.Value()));
}

void frmDialog::txtMinute_Change() {
    // An emptied box shows "0" again. Clearing non-digit text below therefore ends with "0"
    // through the nested Change.
    if (txtMinute.Text().empty()) {
        txtMinute.SetText("0");
        return;
    }
    const std::string t = txtMinute.Text();
    if (!Digits(t)) {
        txtMinute.SetText("");
        return;
    }
    // The length test runs first, so text such as "123456" gets the message without being
    // converted.
    if (t.size() > 5 || std::stoi(t) > 59) {
        MsgBox("入力できる値は 0 ～ 59 までです。", kInformation);
        return;
    }
    // The bar's Change writes the value back with two digits, so "5" becomes "05". The box's
    // Change for "05" then sets the bar to 5 again.
    vsMinute.SetValue(std::stoi(t));
}

void frmDialog::vsMinute_Change() {
    // Above 59 the bar is clamped and the box shows "59". Otherwise the box shows the bar's value
    // with two digits.
    if (vsMinute.Value() > 59) {
        vsMinute.SetValue(59);
        txtMinute.SetText("59");
    } else {
        txtMinute.SetText(TwoDigits(vsMinute.Value()));
    }
}

void frmDialog::chkAlarm_Click() {
    // When the alarm box is checked, the six time controls are enabled and Frame2 is disabled;
    // when it is unchecked, the reverse holds.
    const bool on = chkAlarm.Value() == 1;
    for (Control* c : std::initializer_list<Control*>{&txtHour, &txtMinute, &vsHour, &vsMinute, &optAM, &optPM})
        c->SetEnabled(on);
    Frame2.SetEnabled(!on);
}

}  // namespace sample
