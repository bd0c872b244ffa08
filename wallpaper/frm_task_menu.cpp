/*
 * Wires the tray popup's items and prepares the hidden tray window. Opening restores the main
 * window, re-marks its menus from the settings and refreshes the bonus thumbnails; the three
 * check-mark arrays pass this window's own marks to the shared click handlers.
 */
#include "wallpaper/frm_task_menu.h"

#include "wallpaper/catalogue.h"
#include "wallpaper/desk_paper.h"
#include "wallpaper/pictures.h"
#include "wallpaper/program.h"

namespace murivex {

extern const platform::FormDef kFrmTaskMenuDef;

frmTaskMenu::frmTaskMenu() : Form(kFrmTaskMenuDef) {
    mnuTaskOpenForm.Click = [this] {
        frmMain& main = MainWindow();
        RestoreFromTray(main, mnuTaskMain);
        ApplySettingsToMenus(main.Marks());
        CheckBonusWallPapers([&main](int i, const platform::Picture& pic) { main.imgWallPapers[i].SetPicture(pic); });
    };
    mnuTaskExit.Click = [] { ExitChanger(); };
    mnuTimer.Click = [this](int i) { mnuTimer_Click(Marks(), i); };
    mnuSize.Click = [this](int i) { mnuSize_Click(Marks(), i); };
    mnuPosition.Click = [this](int i) { mnuPosition_Click(Marks(), i); };
}

void frmTaskMenu::Form_Load() {
    auto icon = platform::LoadNamedPicture(ChangerPicture("frmTaskMenu.Icon"));
    // Without the named picture a solid 16x16 square stands in, so the tray still gets an icon.
    icon_ = icon ? *icon : platform::Picture(16, 16, platform::Color{0x1c, 0x24, 0x44});
    ApplySettingsToMenus(Marks());
}

}  // namespace murivex
