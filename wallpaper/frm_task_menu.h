#pragma once
// The hidden window that carries the tray icon's picture and the tray popup menu.

#include "platform/forms/forms.h"
#include "wallpaper/menu_window.h"

namespace murivex {

class frmTaskMenu : public platform::Form {
public:
    frmTaskMenu();

    platform::Menu mnuTaskMain{this, "mnuTaskMain"};
    platform::Menu mnuTaskOpenForm{this, "mnuTaskOpenForm"};
    platform::Menu mnuTaskBar0{this, "mnuTaskBar0"};
    platform::ControlArray<platform::Menu> mnuTimer{this, "mnuTimer"};
    platform::Menu mnuBar1{this, "mnuBar1"};
    platform::ControlArray<platform::Menu> mnuSize{this, "mnuSize"};
    platform::Menu mnuBar2{this, "mnuBar2"};
    platform::ControlArray<platform::Menu> mnuPosition{this, "mnuPosition"};
    platform::Menu mnuTaskBar3{this, "mnuTaskBar3"};
    platform::Menu mnuTaskExit{this, "mnuTaskExit"};

    MenuWindow Marks() { return {mnuTimer, mnuSize, mnuPosition}; }
    // The 16x16 icon of the tray.
    const platform::Picture& Icon() const { return icon_; }

private:
    void Form_Load() override;
    platform::Picture icon_;
};

}  // namespace murivex
