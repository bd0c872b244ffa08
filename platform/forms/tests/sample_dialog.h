#pragma once
// A sample dialog of every standard control (not a program of the suite): two framed groups
// with option buttons, text boxes paired with vertical scroll bars that update each other, a
// borderless inner frame, check boxes (one an array), list-only combo boxes, a multi-line text
// box, and OK/Cancel buttons. Its handlers log what ran, with nesting, for the tests.

#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace sample {

extern const platform::FormDef kFrmDialogDef;

class frmDialog : public platform::Form {
public:
    frmDialog();

    platform::Frame Frame1{this, "Frame1"};
    platform::CheckBox chkAlarm{this, "chkAlarm"};
    platform::OptionButton optAM{this, "optAM"};
    platform::OptionButton optPM{this, "optPM"};
    platform::TextBox txtHour{this, "txtHour"};
    platform::VScrollBar vsHour{this, "vsHour"};
    platform::Label lblHour{this, "lblHour"};
    platform::TextBox txtMinute{this, "txtMinute"};
    platform::VScrollBar vsMinute{this, "vsMinute"};
    platform::Label lblMinute{this, "lblMinute"};
    platform::Frame Frame3{this, "Frame3"};
    platform::ControlArray<platform::OptionButton> optEvery{this, "optEvery"};
    platform::Frame Frame2{this, "Frame2"};
    platform::TextBox txtCount{this, "txtCount"};
    platform::VScrollBar vsCount{this, "vsCount"};
    platform::CommandButton cmdOK{this, "cmdOK"};
    platform::CommandButton cmdCancel{this, "cmdCancel"};
    platform::Frame Frame4{this, "Frame4"};
    platform::ControlArray<platform::CheckBox> chkName{this, "chkName"};
    platform::Label lblRepeat{this, "lblRepeat"};
    platform::ComboBox cmbRepeat{this, "cmbRepeat"};
    platform::Label lblWho{this, "lblWho"};
    platform::ComboBox cmbWho{this, "cmbWho"};
    platform::CheckBox chkTop{this, "chkTop"};
    platform::TextBox txtMemo{this, "txtMemo"};
    platform::VScrollBar vsMinutes{this, "vsMinutes"};

    std::vector<std::string> log;
    bool discardKeys = true;  // cmbWho drops every typed key

private:
    void Form_Load() override;
    void txtHour_Change();
    void vsHour_Change();
    void txtMinute_Change();
    void vsMinute_Change();
    void chkAlarm_Click();
};

}  // namespace sample
