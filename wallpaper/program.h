#pragma once
// The wallpaper changer's windows, one set per process, its start and its ending.

#include "wallpaper/frm_main.h"
#include "wallpaper/frm_setting.h"
#include "wallpaper/frm_task_menu.h"

namespace murivex {

// Holds the program's windows for its lifetime (a test makes one per run).
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    frmMain main;
    frmTaskMenu taskMenu;
    frmSetting setting;
};

frmMain& MainWindow();
frmTaskMenu& TaskMenuWindow();
frmSetting& SettingWindow();

// The start: false (the program ends at once, silently) when another instance runs; otherwise
// loads the main window, whose Load shows it or puts the program into the tray.
bool Main();

// Hides the main window and puts the icon into the tray; without a notification area the
// window stays open (said once). Starts the timed change when it is on.
void HideToTray(frmMain& window);
// Takes the icon out of the tray and shows the window; the timed change stops.
void RestoreFromTray(frmMain& window, platform::Menu& taskMain);
// The tray menu beside the notification area.
void ShowTrayMenu(frmTaskMenu& window, int popupPosition, platform::Menu& taskMain);
// Removes the icon, stores the in-use list and ends the program.
[[noreturn]] void ExitChanger();

// The minutes dialog, modal.
void ShowMinutesDialog();

}  // namespace murivex

namespace murivex {

// The check-mark items' clicks, alike in the main window and the tray menu.
void mnuTimer_Click(MenuWindow window, int index);
void mnuSize_Click(MenuWindow window, int index);
void mnuPosition_Click(MenuWindow window, int index);

}  // namespace murivex
