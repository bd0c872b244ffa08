#include "mascot/form1.h"

#include "mascot/actions.h"
#include "mascot/follow.h"
#include "mascot/mascot_table.h"
#include "mascot/regions.h"
#include "mascot/trace.h"
#include "platform/desktop/desktop.h"
#include "platform/forms/application.h"

namespace mirevane {

Form1::Form1() : Form(Form1Def()) {
    ActiveWindowTimer.Timer = [] { FollowActiveWindow(); };
    // No idle behaviour starts while the user holds the figure: it would run inside the drag,
    // and the drag could end only when the whole behaviour had (seconds later, minutes on a
    // busy machine), with the figure left where it was dropped all that time. The timer stays
    // on, so the behaviour starts at its first tick after the release.
    Timer1.Timer = [this] {
        if (dragging_) return;
        RunIdleBehaviour(CurrentMascot);
    };
    picRgnBuffer.MouseDown = [this](const platform::MouseEvent& e) { picRgnBuffer_MouseDown(e); };
}

void Form1::Form_Load() {
    CurrentMascot = 0;
    SetMascotWindowStyle(CurrentMascot);
    const std::filesystem::path folder = platform::App::Path();
    const platform::Picture none;
    for (int s = 0; s < kMascotCount; ++s)
        LoadMascotRegions(
            s, [&]() -> const platform::Picture& { return picChar.Exists(s) ? picChar[s].GetPicture() : none; },
            folder, picRgnBuffer.BackColor());
    FollowActiveWindow();
    Show();
    ActiveWindowTimer.SetEnabled(true);
    PlayGreeting();
    Timer1.SetEnabled(true);
}

void Form1::Form_QueryUnload(int& cancel, platform::UnloadMode mode) {
    (void)cancel;
    (void)mode;
    DeleteMascotRegions();
    if (Voices().stopVoice) Voices().stopVoice();
    Trace("end");
    platform::End();
}

void Form1::picRgnBuffer_MouseDown(const platform::MouseEvent& e) {
    if (e.button == platform::kLeftButton) {
        // The window follows the pointer until the button is released; following leaves it
        // alone meanwhile and puts it back at its next tick.
        dragging_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{dragging_};
        DragMove();
        return;
    }
    if (e.button != platform::kRightButton) return;
    ActiveWindowTimer.SetEnabled(false);
    Timer1.SetEnabled(false);
    frmMenu& menuForm = MenuForm();
    menuForm.Load();
    // Far outside the screen: its window is never seen.
    menuForm.Move(-3333, -33333, menuForm.Width(), menuForm.Height());
    PopupMenu(menuForm.menu);
    menuForm.Unload();
    if (MenuChoice != -1) PlayGreeting();
    Timer1.SetEnabled(true);
    ActiveWindowTimer.SetEnabled(true);
}

frmMenu::frmMenu() : Form(FrmMenuDef()) {
    mnuMascotLoad.Click = [this](int index) { mnuMascotLoad_Click(index); };
    mnuExit.Click = [this] { mnuExit_Click(); };
}

void frmMenu::mnuMascotLoad_Click(int index) {
    MenuChoice = -1;
    if (index == CurrentMascot) return;
    Form1& form = MascotWindow();
    form.Hide();
    form.picRgnBuffer.Cls();
    form.picRgnBuffer.Refresh();
    CurrentMascot = std::int16_t(index);
    Trace("set " + std::to_string(index));
    SetMascotWindowStyle(CurrentMascot);
    platform::desktop::SetForegroundWindow(LastFollowedWindow);
    FollowActiveWindow();
    form.ActiveWindowTimer.SetEnabled(true);
    form.Show();
    MenuChoice = std::int16_t(index);
}

void frmMenu::mnuExit_Click() {
    MascotWindow().Unload();
    Unload();
    platform::End();
}

}  // namespace mirevane
