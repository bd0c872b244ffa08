#pragma once
// frmMenu: a form never shown as a window; it only carries the clock's popup menu.

#include "platform/forms/forms.h"

namespace clocks {

class frmMenu : public platform::Form {
public:
    frmMenu();

    platform::Menu mnuPopUp{this, "mnuPopUp"};
    platform::Menu mnuVoiceTime{this, "mnuVoiceTime"};
    platform::Menu mnuTopMost{this, "mnuTopMost"};
    platform::Menu mnuBar0{this, "mnuBar0"};
    platform::Menu mnuQuit{this, "mnuQuit"};

protected:
    void Form_Load() override;

private:
    void mnuVoiceTime_Click();
    void mnuTopMost_Click();
    void mnuQuit_Click();
};

// Pops the clock's popup menu up at the pointer (loading its form at the first time).
void ShowPopupMenu();

}  // namespace clocks
