#pragma once
// The minutes dialog "設定": how many minutes between two timed changes.

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"

namespace murivex {

class frmSetting : public platform::Form {
public:
    frmSetting();

    platform::Label Label1{this, "Label1"};
    platform::TextBox txtTimer{this, "txtTimer"};
    platform::VScrollBar vscTimer{this, "vscTimer"};
    platform::Label Label2{this, "Label2"};
    platform::CommandButton cmdOK{this, "cmdOK"};
    platform::CommandButton cmdCancel{this, "cmdCancel"};

private:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void txtTimer_Change();
    void vscTimer_Change();
    void cmdOK_Click();
    void cmdCancel_Click();
    bool accepted_ = false;
};

// The dialog's digit check: the text, or an empty text after a warning at its first character
// that is no half-width digit.
std::string CheckDigitsOnly(const platform::TextBox& box);

}  // namespace murivex
