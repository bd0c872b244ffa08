#pragma once
// frmWright: the modal dialog in which the user edits the entry of one date: the note, the
// mark colour, the birthday notice and the anniversary. Created anew at every opening.

#include <string>

#include "platform/forms/forms.h"
#include "platform/store/store_batch.h"

namespace diarvo {

class frmWright : public platform::Form {
public:
    frmWright();

    platform::TextBox txtMemo{this, "txtMemo"};
    platform::Label Label1{this, "Label1"};
    platform::ControlArray<platform::OptionButton> optCircle{this, "optCircle"};
    platform::CheckBox chkBirth{this, "chkBirth"};
    platform::CheckBox chkKinenbi{this, "chkKinenbi"};
    platform::CommandButton cmdCancel{this, "cmdCancel"};
    platform::CommandButton cmdOK{this, "cmdOK"};

    // The section of the date being edited, "yyyy/mm/dd"; set by the caller before loading.
    std::string strClickDay;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
};

const platform::FormDef& FrmWrightDef();

// The message when a note holds a character the settings file cannot keep.
inline constexpr const char* kNoteNotStorable = "保存できない文字が含まれています。";
// The description of the error when the settings file cannot be written.
inline constexpr const char* kWriteFailed = platform::kPathFileAccessError;

}  // namespace diarvo
