#include "wallpaper/program.h"

#include "platform/desktop/foreground.h"
#include "platform/desktop/tray_area.h"
#include "platform/forms/application.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/popup.h"
#include "platform/forms/tray.h"
#include "wallpaper/catalogue.h"
#include "wallpaper/desk_paper.h"
#include "wallpaper/in_use_list.h"
#include "wallpaper/state.h"
#include "wallpaper/timed_change.h"
#include "wallpaper/tray_place.h"

namespace murivex {

namespace {

Program* g_program = nullptr;
bool g_noTrayReported = false;

struct Hourglass {
    Hourglass() { platform::Screen::SetMousePointer(platform::MousePointer::Hourglass); }
    ~Hourglass() { platform::Screen::SetMousePointer(platform::MousePointer::Default); }
};

platform::TrayIconData TrayRecord() {
    frmTaskMenu& menu = TaskMenuWindow();
    menu.Load();  // its Load marks its menu and takes the icon
    return {&MainWindow(), 1, menu.Icon(), kTrayTip};
}

}  // namespace

Program::Program() {
    ResetState();
    g_noTrayReported = false;
    g_program = this;
}

Program::~Program() {
    platform::NotifyIcon(platform::TrayAction::Delete, {&main, 1, {}, {}});
    g_program = nullptr;
}

frmMain& MainWindow() { return g_program->main; }
frmTaskMenu& TaskMenuWindow() { return g_program->taskMenu; }
frmSetting& SettingWindow() { return g_program->setting; }

bool Main() {
    if (platform::App::PrevInstance()) return false;
    MainWindow().Load();
    return true;
}

void HideToTray(frmMain& window) {
    const bool tray = platform::IsTrayAvailable();
    if (tray) {
        window.Hide();
    } else if (!window.Visible()) {
        window.Show();
    }
    if (!tray && !g_noTrayReported) {
        // The icon is kept and docks when a notification area appears; until then the window
        // is the only way to the program.
        g_noTrayReported = true;
        platform::MsgBox("通知領域が見つからないため、ウィンドウを表示したままにします。", platform::kInformation, kTitle);
    }
    platform::NotifyIcon(platform::TrayAction::Add, TrayRecord());
    WindowShown = 0;
    if (TimedChangeOn()) {
        if (Deadline == clocks::kNoDeadline) Deadline = MakeDeadline(0, GetChangeMinutes(), 0);
        window.tmrChenge.SetEnabled(true);
    }
}

void RestoreFromTray(frmMain& window, platform::Menu& taskMain) {
    platform::NotifyIcon(platform::TrayAction::Delete, {&window, 1, {}, {}});
    taskMain.SetVisible(false);
    WindowShown = 1;
    window.tmrChenge.SetEnabled(false);
    window.Show();
}

void ShowTrayMenu(frmTaskMenu& window, int, platform::Menu& taskMain) {
    taskMain.SetVisible(true);
    const TrayMenuPlace place = PlaceTrayMenu(platform::desktop::GetTaskbarRect(), platform::desktop::GetNotificationAreaRect(),
                                              platform::Screen::Width(), platform::Screen::Height());
    platform::PopupMenuAt(window, taskMain, place.anchor, place.flags, place.exclude);
}

void ExitChanger() {
    platform::NotifyIcon(platform::TrayAction::Delete, {&MainWindow(), 1, {}, {}});
    StoreSlotList(SetList);  // on the way out: the file keeps the old list whole if this fails
    platform::End();
}

void ShowMinutesDialog() { SettingWindow().Show(platform::ShowMode::Modal); }

bool SetChangeMinutes(int minutes) {
    frmMain& main = MainWindow();
    if (minutes < 0) {
        const bool stored = PutIniValue("Setting", "Timer", "");
        main.tmrChenge.SetEnabled(false);
        return stored;
    }
    const bool stored = PutIniValue("Setting", "Timer", std::to_string(minutes));
    Deadline = MakeDeadline(0, minutes, 0);
    main.tmrChenge.SetEnabled(true);
    return stored;
}

// A choice the user made that could not be stored is not passed over in silence: the timed
// change reads its settings from the file, so it would not follow the marks.
void mnuTimer_Click(MenuWindow window, int index) {
    if (!SetChangeMode(window, index)) platform::SaveFailedMessage(platform::kOkOnly, kTitle);
    if (index == 2) ShowMinutesDialog();
}

void mnuSize_Click(MenuWindow window, int index) {
    bool stored;
    {
        Hourglass busy;
        stored = SetPaperSize(window, index);
    }
    if (!stored) platform::SaveFailedMessage(platform::kOkOnly, kTitle);
}

void mnuPosition_Click(MenuWindow window, int index) {
    Hourglass busy;
    SetPositionMode(window, index);
}

}  // namespace murivex
