/*
 * Builds the settings dialog from one form definition per SettingVariant, fills its controls from
 * the stored settings at load, and keeps each of the three number boxes in step with its scroll
 * bar in both directions. chkAlerm switches the dialog between the alarm's controls and the
 * countdown's through ShowMode. OK opens a store batch, runs ApplySettings, which checks the boxes
 * and heroines, sets the clock's shared state and puts each key, and then commits the batch.
 * Cancel closes without writing, and for some variants first puts the stored always-on-top state
 * back.
 */
#include "clocks/shared/frm_setting.h"

#include <cstdio>
#include <optional>

#include "window_helpers/tick_deadline.h"
#include "clocks/shared/clock_display.h"
#include "clocks/shared/clock_host.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_window.h"
#include "platform/forms/msgbox.h"
#include "platform/store/store_batch.h"
#include "platform/time/convert.h"

namespace clocks {

using platform::ControlDef;
using platform::ControlKind;
using platform::MsgBox;

namespace {

constexpr const char* kHourRange = "入力できる値は 1 ～ 12 までです。";
constexpr const char* kMinuteRange = "入力できる値は 0 ～ 59 までです。";
constexpr const char* kTimerRange = "入力できる値は 1 ～ 999 までです。";
constexpr const char* kSetMinute = "分を設定してください。";
constexpr const char* kSetHour = "時間を設定してください。";
constexpr const char* kHeroineCaption = "ポムリカ";
// Index i is the heroine's index throughout the dialog: chkChar[i] takes name i as caption, and
// Combo1 lists the same names in the same order, so its ListIndex is what becomes AlarmHeroine.
constexpr const char* kHeroineNames[kHeroineCount] = {"ヴァルドペルノ", "ロスカティミ", "コルネザビナ",
                                                      "フィッカ・ポゥ", "ベルガユリス"};
constexpr platform::Color kHeroineBack{224, 224, 224};

// Stacks the heroine boxes 16 units apart inside Frame4: box 0 at top 16, box 4 at top 80.
ControlDef HeroineBox(int i) {
    return {.name = "chkChar", .index = i, .kind = ControlKind::CheckBox, .left = 3, .top = 16 + 16 * i,
            .width = 157, .height = 13, .caption = kHeroineNames[i], .backColor = kHeroineBack,
            .container = "Frame4"};
}

// Only cmbCharTime's list comes from the variant. Each scroll bar's min is set past the range its
// box accepts (16 for hours, 63 for minutes, 1003 for the countdown), which is why the bar
// handlers below pull values back to 12, 59 and 999.
platform::FormDef MakeDef(const SettingVariant& v) {
    platform::FormDef f{
        .caption = "設定",
        .border = platform::BorderStyle::FixedDialog,
        .showInTaskbar = false,
        .width = 343,
        .height = 285,
        .outerSize = true,  // centred on the screen with its frame
        .controls = {
            {.name = "Frame1", .kind = ControlKind::Frame, .left = 8, .top = 4, .width = 216, .height = 68,
             .caption = "アラーム　　　"},
            {.name = "chkAlerm", .kind = ControlKind::CheckBox, .left = 61, .top = 0, .width = 17, .height = 13,
             .container = "Frame1", .value = 1},
            {.name = "OptAP", .kind = ControlKind::OptionButton, .left = 15, .top = 13, .width = 38, .height = 12,
             .caption = "AM", .container = "Frame1", .value = 1},
            {.name = "OptPM", .kind = ControlKind::OptionButton, .left = 15, .top = 30, .width = 38, .height = 12,
             .caption = "PM", .container = "Frame1"},
            {.name = "txtHour", .kind = ControlKind::TextBox, .left = 63, .top = 18, .width = 33, .height = 21,
             .container = "Frame1"},
            {.name = "VSHour", .kind = ControlKind::VScrollBar, .left = 96, .top = 17, .width = 14, .height = 24,
             .container = "Frame1", .value = 12, .min = 16, .max = 0},
            {.name = "lblArame", .kind = ControlKind::Label, .left = 116, .top = 26, .width = 14, .height = 13,
             .caption = "時", .transparent = true, .container = "Frame1"},
            {.name = "TxtMinute", .kind = ControlKind::TextBox, .left = 136, .top = 18, .width = 33, .height = 21,
             .container = "Frame1", .text = "0"},
            {.name = "VSMinute", .kind = ControlKind::VScrollBar, .left = 170, .top = 17, .width = 14, .height = 24,
             .container = "Frame1", .value = 0, .min = 63, .max = 0},
            {.name = "Label1", .kind = ControlKind::Label, .left = 188, .top = 27, .width = 14, .height = 13,
             .caption = "分", .transparent = true, .container = "Frame1"},
            {.name = "Frame3", .kind = ControlKind::Frame, .left = 15, .top = 48, .width = 140, .height = 13,
             .container = "Frame1", .border = false},
            {.name = "optEve", .index = 0, .kind = ControlKind::OptionButton, .left = 0, .top = 1, .width = 63,
             .height = 12, .caption = "１回だけ", .container = "Frame3", .value = 1},
            {.name = "optEve", .index = 1, .kind = ControlKind::OptionButton, .left = 73, .top = 1, .width = 63,
             .height = 12, .caption = "毎日", .container = "Frame3"},
            {.name = "Frame2", .kind = ControlKind::Frame, .left = 229, .top = 4, .width = 109, .height = 51,
             .caption = "タイマー"},
            {.name = "txtTimer", .kind = ControlKind::TextBox, .left = 13, .top = 19, .width = 33, .height = 21,
             .container = "Frame2", .text = "0"},
            {.name = "VSTimer", .kind = ControlKind::VScrollBar, .left = 48, .top = 18, .width = 14, .height = 24,
             .container = "Frame2", .value = 0, .min = 1003, .max = 0},
            {.name = "Label2", .kind = ControlKind::Label, .left = 70, .top = 28, .width = 14, .height = 13,
             .caption = "分", .transparent = true, .container = "Frame2"},
            {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 249, .top = 65, .width = 89, .height = 22,
             .caption = "OK", .isDefault = true},
            {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 249, .top = 93, .width = 89,
             .height = 22, .caption = "ｷｬﾝｾﾙ", .cancel = true},
            {.name = "Frame4", .kind = ControlKind::Frame, .left = 8, .top = 75, .width = 215, .height = 101,
             .caption = "登場キャラクター"},
            HeroineBox(0), HeroineBox(1), HeroineBox(2), HeroineBox(3), HeroineBox(4),
            {.name = "Label3", .kind = ControlKind::Label, .left = 8, .top = 182, .width = 94, .height = 25,
             .caption = "アニメーションの繰り返し時", .transparent = true},
            {.name = "cmbCharTime", .kind = ControlKind::ComboBox, .left = 125, .top = 181, .width = 99,
             .height = 20, .list = {v.repeatList.begin(), v.repeatList.end()}},
            {.name = "Label4", .kind = ControlKind::Label, .left = 8, .top = 211, .width = 97, .height = 35,
             .caption = "アラーム、タイマーのキャラクター", .transparent = true},
            {.name = "Combo1", .kind = ControlKind::ComboBox, .left = 125, .top = 212, .width = 99, .height = 20,
             .list = {std::begin(kHeroineNames), std::end(kHeroineNames)}},
            {.name = "chkTopMost", .kind = ControlKind::CheckBox, .left = 9, .top = 245, .width = 215,
             .height = 21, .caption = "常に手前に表示"},
        },
    };
    return f;
}

// Keyed by the variant's address, so the variant must live as long as the program. Each definition
// sits behind a unique_ptr, so references already handed out stay valid when the vector grows and
// moves its elements.
const platform::FormDef& DefFor(const SettingVariant& v) {
    // One definition per variant, made at its first use and kept for the program's lifetime.
    static std::vector<std::pair<const SettingVariant*, std::unique_ptr<platform::FormDef>>> defs;
    for (auto& [key, def] : defs)
        if (key == &v) return *def;
    defs.emplace_back(&v, std::make_unique<platform::FormDef>(MakeDef(v)));
    return *defs.back().second;
}

// The number of a box's text of digits only; nothing for an empty text or any other character.
// Numbers too long for an int come back as a value above every range.
std::optional<long> DigitsValue(const std::string& text) {
    // Capping at every digit keeps n from overflowing: "12345678" reaches 1234567 at the seventh
    // digit, is capped to 1000000 and stays there, far above 999. Leading zeros fall away: "007"
    // gives 7.
    if (text.empty()) return std::nullopt;
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        if (n > 1000000) n = 1000000;
    }
    return n;
}

// The value with at least two digits: 7 is "07", 120 stays "120".
std::string TwoDigits(long v) {
    char buf[24];
    // The format pads with zeros only up to width two; wider values are written whole.
    std::snprintf(buf, sizeof buf, "%02ld", v);
    return buf;
}

// These texts are what the file holds for booleans; Form_Load reads them back through ToBoolean,
// except AMPM, which it compares with "True" literally.
const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

// Only a reference to the variant is kept, so the variant must outlive the dialog.
frmSetting::frmSetting(const SettingVariant& variant) : Form(DefFor(variant)), variant_(variant) {
    chkAlerm.Click = [this] { chkAlerm_Click(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    txtHour.Change = [this] { txtHour_Change(); };
    TxtMinute.Change = [this] { TxtMinute_Change(); };
    txtTimer.Change = [this] { txtTimer_Change(); };
    VSHour.Change = [this] { VSHour_Change(); };
    VSMinute.Change = [this] { VSMinute_Change(); };
    VSTimer.Change = [this] { VSTimer_Change(); };
    Combo1.KeyPress = [this](int& k) { Combo1_KeyPress(k); };
}

// Each bar gets its stored value before its box is filled from the bar, so the box shows where the
// bar ended: a stored Hour of "7" gives "07", and an Hour that is not a number leaves the bar at
// its defined 12 and the box at "12".
void frmSetting::Form_Load() {
    // The dialog stands in the middle of the screen, its frame included.
    Move((platform::Screen::Width() - Width()) / 2, (platform::Screen::Height() - Height()) / 2, Width(), Height());

    // Each step that cannot take its stored value leaves its controls as they were.
    txtTimer.SetText("");
    chkTopMost.SetValue(platform::ToBoolean(GetIniValue("Setting", "ZOrder", "False")) ? 1 : 0);
    // Only 0 to 3 are taken, one per entry of the variant's four-entry repeatList; any other
    // stored value leaves the list's selection as it was.
    if (auto event = ToInteger(GetIniValue("Setting", "Event", "3")); event && *event >= 0 && *event <= 3)
        cmbCharTime.SetListIndex(*event);
    for (int i = 0; i < kHeroineCount; ++i)
        chkChar[i].SetValue(platform::ToBoolean(GetIniValue("Setting", "Char" + std::to_string(i), "False")) ? 1 : 0);
    // Only the exact text "True" selects AM; any other stored text selects PM.
    if (GetIniValue("Alerm", "AMPM", "True") == "True") {
        OptAP.SetValue(true);
    } else {
        OptPM.SetValue(true);
    }
    if (auto hour = ToInteger(GetIniValue("Alerm", "Hour", "01"))) VSHour.SetValue(*hour);
    txtHour.SetText(TwoDigits(VSHour.Value()));
    if (auto minute = ToInteger(GetIniValue("Alerm", "Minute", "00"))) VSMinute.SetValue(*minute);
    TxtMinute.SetText(TwoDigits(VSMinute.Value()));
    // The countdown is not restored from the file: its bar starts at 0 on every load.
    VSTimer.SetValue(0);
    if (platform::ToBoolean(GetIniValue("Alerm", "Eve", "False"))) optEve[1].SetValue(true);
    // Only "1" ticks the alarm box; any other text leaves it clear, and ShowMode then enables the
    // countdown controls.
    chkAlerm.SetValue(GetIniValue("Alerm", "Enabled", "0") == "1" ? 1 : 0);
    // Must come after chkAlerm is set so the enabled controls match the loaded mode.
    ShowMode();
    // The character window's heroine starts at the first name on every load; AlarmHeroine is not
    // read back here.
    Combo1.SetListIndex(0);
}

void frmSetting::chkAlerm_Click() { ShowMode(); }

// The two groups are never enabled together: with chkAlerm ticked the hour, minute, AM/PM and
// once/daily controls are on and Frame2 with the countdown box and bar is off, and the other way
// round when it is clear.
void frmSetting::ShowMode() {
    const bool alarm = chkAlerm.Value() == 1;
    for (platform::Control* c : {static_cast<platform::Control*>(&txtHour), static_cast<platform::Control*>(&TxtMinute),
                                 static_cast<platform::Control*>(&VSHour), static_cast<platform::Control*>(&VSMinute),
                                 static_cast<platform::Control*>(&OptAP), static_cast<platform::Control*>(&OptPM)})
        c->SetEnabled(alarm);
    optEve[0].SetEnabled(alarm);
    optEve[1].SetEnabled(alarm);
    Frame2.SetEnabled(!alarm);
    txtTimer.SetEnabled(!alarm);
    VSTimer.SetEnabled(!alarm);
}

// Typed text passes CheckDigitsOnly and then DigitsValue; only a number inside low..high reaches
// the bar. For the minute box, "75" shows the range message and leaves box and bar as they are; an
// emptied box is refilled with "0" and its bar set to 0.
void frmSetting::BoxChange(platform::TextBox& box, platform::VScrollBar& bar, bool refillEmpty, int low, int high,
                           const char* rangeMessage) {
    if (refillEmpty && box.Text().empty()) box.SetText("0");
    const std::string filtered = CheckDigitsOnly(box.Text());
    const std::optional<long> n = DigitsValue(filtered);
    if (n && (*n < low || *n > high)) {
        // The box keeps what was typed and the bar its value.
        MsgBox(rangeMessage, platform::kInformation, variant_.title);
        return;
    }
    box.SetText(filtered);
    if (n) bar.SetValue(int(*n));
}

// The hour box is not refilled when emptied, so it can stay empty; ApplySettings then takes it as
// no hour given.
void frmSetting::txtHour_Change() { BoxChange(txtHour, VSHour, false, 1, 12, kHourRange); }
void frmSetting::TxtMinute_Change() { BoxChange(TxtMinute, VSMinute, true, 0, 59, kMinuteRange); }
void frmSetting::txtTimer_Change() { BoxChange(txtTimer, VSTimer, true, 0, 999, kTimerRange); }

// The box follows the bar, padded to two digits: value 9 shows "09".
void frmSetting::VSHour_Change() {
    const int v = VSHour.Value();
    if (v == 0) return;  // below 1 the bar changes nothing
    // The bar can go past 12, up to its defined 16, so it is pulled back and the box shows 12.
    if (v > 12) {
        VSHour.SetValue(12);
        txtHour.SetText("12");
        return;
    }
    txtHour.SetText(TwoDigits(v));
}

void frmSetting::VSMinute_Change() {
    const int v = VSMinute.Value();
    // Same rule for minutes: the bar reaches up to 63, and anything above 59 is pulled back to 59.
    if (v > 59) {
        VSMinute.SetValue(59);
        TxtMinute.SetText("59");
        return;
    }
    TxtMinute.SetText(TwoDigits(v));
}

void frmSetting::VSTimer_Change() {
    const int v = VSTimer.Value();
    // The bar reaches up to 1003; anything above 999 is pulled back to 999.
    if (v > 999) {
        VSTimer.SetValue(999);
        txtTimer.SetText("999");
        return;
    }
    // The countdown box also gets two digits: 5 minutes shows "05".
    txtTimer.SetText(TwoDigits(v));
}

// Every typed key is dropped, so Combo1 changes only by choosing from its list and its ListIndex
// stays an index into the heroine names.
void frmSetting::Combo1_KeyPress(int& keyAscii) { keyAscii = 0; }

// A box counts only in the mode that uses it, and the minute box counts in both. A text with any
// non-digit fails as well, because DigitsValue returns nothing for it: in countdown mode "1000" or
// "1a" in txtTimer both show the countdown range message and return false.
bool frmSetting::BoxesInRange() {
    struct Check {
        const platform::TextBox& box;
        bool used;
        int low, high;
        const char* message;
    };
    const bool alarm = chkAlerm.Value() == 1;
    const Check checks[] = {
        {txtHour, alarm, 1, 12, kHourRange},
        {TxtMinute, true, 0, 59, kMinuteRange},  // saved in both modes
        {txtTimer, !alarm, 0, 999, kTimerRange},
    };
    for (const Check& c : checks) {
        if (!c.used || c.box.Text().empty()) continue;  // an empty box has its own message below
        const std::optional<long> n = DigitsValue(c.box.Text());
        if (!n || *n < c.low || *n > c.high) {
            MsgBox(c.message, platform::kInformation, variant_.title);
            return false;
        }
    }
    return true;
}

void frmSetting::cmdOK_Click() {
    // What this press writes reaches the file in one rewrite, also when a check stops it
    // half-way (what was written before the check stays written).
    platform::StoreBatch batch(Settings().File());
    const bool applied = ApplySettings();
    // saved is the result of the single rewrite; it is looked at only when the settings were
    // applied.
    const bool saved = batch.Commit();
    // A check that stops OK answers with its own message only and keeps the dialog open; the
    // next OK writes every key again and tells then whether it could.
    if (!applied) return;
    if (!saved) {
        // The file keeps its old values, but the clock already runs with the new ones and
        // keeps them for this run: say once that they were not saved, then close as usual.
        platform::SaveFailedMessage(platform::kOkOnly, variant_.title);
    }
    Unload();
}

// Works in a fixed order: range check, scene period, heroines, the mode's own values, then the
// values common to both modes. Each step sets the shared state and puts its key at once, so a
// check that stops later leaves earlier steps applied, for example Event written and RepeatIndex
// changed when too few heroines are ticked.
bool frmSetting::ApplySettings() {
    // A box holding a number its bar cannot stand for is refused before anything is applied.
    if (!BoxesInRange()) return false;

    const std::string repeat = cmbCharTime.Text();
    // A text matching no entry leaves RepeatIndex as it was; with equal entries the last match
    // wins.
    for (int i = 0; i < int(variant_.repeatList.size()); ++i)
        if (repeat == variant_.repeatList[i]) RepeatIndex = std::int16_t(i);
    PutIniValue("Setting", "Event", std::to_string(RepeatIndex));

    int ticked = 0;
    for (int i = 0; i < kHeroineCount; ++i)
        if (chkChar[i].Value() == 1) ++ticked;
    // Checked before HeroineEnabled changes, so a refused selection leaves the stage's heroines as
    // they were.
    if (ticked < variant_.minHeroines) {
        MsgBox(variant_.tooFewHeroines, platform::kExclamation, kHeroineCaption);
        return false;
    }
    for (int i = 0; i < kHeroineCount; ++i) {
        HeroineEnabled[i] = chkChar[i].Value() == 1;
        PutIniValue("Setting", "Char" + std::to_string(i), BoolText(HeroineEnabled[i]));
    }
    ClockHost& host = Host();
    host.pickCharacter(true);

    const bool alarm = chkAlerm.Value() == 1;
    if (alarm) {
        CharacterWindowMode = 0;
        // Four cases: hour and minute given stores the hour; an hour alone asks for the minute; no
        // hour with a minute other than 0 asks for the hour; no hour with the minute 0 or empty
        // stops without a message. An emptied minute box is refilled with "0", so it ends in the
        // last case.
        const bool hour = !txtHour.Text().empty(), minute = !TxtMinute.Text().empty();
        if (hour && minute) {
            // BoxesInRange has already accepted this non-empty box, so its digits give 1 to 12
            // here; "7" is stored as "07".
            const std::string hourText = TwoDigits(DigitsValue(txtHour.Text()).value_or(0));
            PutIniValue("Alerm", "Hour", hourText);
            AlarmHour = hourText;
            (*host.imgAlarmTimer)[0].SetPicture((*host.imgAlarmTimer)[2].GetPicture());
        } else if (hour) {
            MsgBox(kSetMinute, platform::kInformation, variant_.title);
            return false;
        } else if (DigitsValue(TxtMinute.Text()).value_or(0) != 0) {
            MsgBox(kSetHour, platform::kInformation, variant_.title);
            return false;
        } else {
            return false;
        }
    } else {
        CharacterWindowMode = 1;
        // Cleared first, so a countdown of 0 minutes stops a running one without starting another.
        TimerDeadline = clocks::kNoDeadline;
        if (txtTimer.Text().empty()) {
            MsgBox(kSetMinute, platform::kInformation, variant_.title);
            return false;
        }
        const long minutes = DigitsValue(txtTimer.Text()).value_or(0);
        if (minutes > 0) {
            // Minutes become milliseconds in 64 bits: the largest accepted value, 999, gives
            // 59,940,000 ms.
            TimerDeadline = clocks::DeadlineAfter(std::int64_t(minutes) * 60000);
            host.tmrTimer->SetEnabled(true);
            (*host.imgAlarmTimer)[0].SetPicture((*host.imgAlarmTimer)[1].GetPicture());
        }
    }

    // Set in shared state only; this dialog never puts it in the file.
    AlarmHeroine = std::int16_t(Combo1.ListIndex());
    PutIniValue("Alerm", "Enabled", alarm ? "1" : "0");
    // OptAP's value gives "True" for AM and "False" for PM, the text Form_Load compares with.
    AlarmAmPm = BoolText(OptAP.Value());
    PutIniValue("Alerm", "AMPM", AlarmAmPm);
    AlarmMinute = TwoDigits(DigitsValue(TxtMinute.Text()).value_or(0));
    PutIniValue("Alerm", "Minute", AlarmMinute);
    AlarmArmed = alarm ? "1" : "0";
    // tmrAlerm runs only in alarm mode; AlarmLastDay is emptied each time OK applies, in either
    // mode.
    host.tmrAlerm->SetEnabled(AlarmArmed == "1");
    AlarmLastDay.clear();
    AlarmEveryDay = optEve[1].Value();
    PutIniValue("Alerm", "Eve", BoolText(AlarmEveryDay));
    const bool onTop = chkTopMost.Value() == 1;
    PutIniValue("Setting", "ZOrder", BoolText(onTop));
    // Applies the choice to the window at once; the ZOrder key above already holds it.
    SetAlwaysOnTop(*host.window, onTop, false);
    return true;
}

void frmSetting::cmdCancel_Click() {
    // Writes nothing the dialog shows; only the stored ZOrder is read back into TopMostSetting
    // before the window is put back.
    if (variant_.cancelRestoresTopMost) {
        TopMostSetting = platform::ToBoolean(GetIniValue("Setting", "ZOrder", "False"));
        // Back in its band without writing the file, whichever rule the clock writes ZOrder by.
        clocks::SetAlwaysOnTop(*Host().window, TopMostSetting, false, Settings().File(),
                               clocks::ZOrderSaveRule::WhenSave);
    }
    Unload();
}

}  // namespace clocks
