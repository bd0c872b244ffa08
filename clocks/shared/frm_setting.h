#pragma once
// frmSetting: the clock's modal dialog "設定". It sets the alarm (AM/PM, hour, minute, once or
// every day) or a countdown in minutes, the heroines on the stage, the scene period, the
// heroine of the character window and whether the clock stays on top.
//
// The few things that differ between the clocks that use this dialog (the period list, how
// many heroines the stage needs, the message when there are fewer, the always-on-top rule on
// Cancel) are gathered in one SettingVariant.

#include <array>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

namespace clocks {

struct SettingVariant {
    const char* title;                        // the program's title: caption of most messages
    std::array<const char*, 4> repeatList;    // cmbCharTime, one text per RepeatIndex
    int minHeroines;                          // OK needs at least this many ticked heroines
    const char* tooFewHeroines;               // ... or shows this message
    bool cancelRestoresTopMost;               // Cancel puts the stored always-on-top choice back
};

class frmSetting : public platform::Form {
public:
    explicit frmSetting(const SettingVariant& variant);

    platform::Frame Frame1{this, "Frame1"};
    platform::CheckBox chkAlerm{this, "chkAlerm"};
    platform::OptionButton OptAP{this, "OptAP"};
    platform::OptionButton OptPM{this, "OptPM"};
    platform::TextBox txtHour{this, "txtHour"};
    platform::VScrollBar VSHour{this, "VSHour"};
    platform::Label lblArame{this, "lblArame"};
    platform::TextBox TxtMinute{this, "TxtMinute"};
    platform::VScrollBar VSMinute{this, "VSMinute"};
    platform::Label Label1{this, "Label1"};
    platform::Frame Frame3{this, "Frame3"};
    platform::ControlArray<platform::OptionButton> optEve{this, "optEve"};
    platform::Frame Frame2{this, "Frame2"};
    platform::TextBox txtTimer{this, "txtTimer"};
    platform::VScrollBar VSTimer{this, "VSTimer"};
    platform::Label Label2{this, "Label2"};
    platform::CommandButton cmdOK{this, "cmdOK"};
    platform::CommandButton cmdCancel{this, "cmdCancel"};
    platform::Frame Frame4{this, "Frame4"};
    platform::ControlArray<platform::CheckBox> chkChar{this, "chkChar"};
    platform::Label Label3{this, "Label3"};
    platform::ComboBox cmbCharTime{this, "cmbCharTime"};
    platform::Label Label4{this, "Label4"};
    platform::ComboBox Combo1{this, "Combo1"};
    platform::CheckBox chkTopMost{this, "chkTopMost"};

protected:
    void Form_Load() override;

private:
    void chkAlerm_Click();
    void cmdOK_Click();
    // The settings of the dialog applied and written; false when a check stopped it.
    bool ApplySettings();
    void cmdCancel_Click();
    void txtHour_Change();
    void TxtMinute_Change();
    void txtTimer_Change();
    void VSHour_Change();
    void VSMinute_Change();
    void VSTimer_Change();
    void Combo1_KeyPress(int& keyAscii);

    // Enables the alarm's or the countdown's controls after chkAlerm.
    void ShowMode();
    // The shared rule of the three boxes.
    void BoxChange(platform::TextBox& box, platform::VScrollBar& bar, bool refillEmpty, int low, int high,
                   const char* rangeMessage);
    // The range check of OK: false (after the box's range message) when a box that OK uses holds
    // a number outside its range.
    bool BoxesInRange();

    const SettingVariant& variant_;
};

}  // namespace clocks
