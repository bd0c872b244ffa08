/*
 * Builds the hidden form that carries the clock's popup menu and wires its three items: speaking
 * the time, switching always-on-top and closing the clock window. ShowPopupMenu loads the form the
 * first time it is needed, moves it to the screen's bottom-right corner, makes the top item
 * visible and pops it up from the clock window.
 */
#include "clocks/shared/frm_menu.h"

#include "clocks/shared/clock_host.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_voice.h"
#include "clocks/shared/clock_window.h"
#include "platform/forms/msgbox.h"

namespace clocks {

namespace {

platform::FormDef MakeDef() {
    platform::FormDef f;
    f.caption = "";
    f.border = platform::BorderStyle::FixedDialog;
    f.showInTaskbar = false;
    f.width = 298;
    f.height = 95;
    f.menus = {
        {"mnuPopUp", -1, "PopUp Menu", 0, false, true, false},
        {"mnuVoiceTime", -1, "時報(&T)", 1, false, true, true},
        {"mnuTopMost", -1, "常に手前に表示(&U)", 1, false, true, true},
        {"mnuBar0", -1, "-", 1, false, true, true},
        {"mnuQuit", -1, "終了(&E)", 1, false, true, true},
    };
    return f;
}

const platform::FormDef& Def() {
    static const platform::FormDef def = MakeDef();
    return def;
}

}  // namespace

frmMenu::frmMenu() : Form(Def()) {
    mnuVoiceTime.Click = [this] { mnuVoiceTime_Click(); };
    mnuTopMost.Click = [this] { mnuTopMost_Click(); };
    mnuQuit.Click = [this] { mnuQuit_Click(); };
}

void frmMenu::Form_Load() {
    mnuTopMost.SetChecked(TopMostSetting);
    // Hidden at load so the form shows no menu bar; ShowPopupMenu makes it visible again just
    // before popping it up.
    mnuPopUp.SetVisible(false);
}

void frmMenu::mnuVoiceTime_Click() { SpeakTime(CurrentHeroine); }

void frmMenu::mnuTopMost_Click() {
    // The new setting is the opposite of the current check mark: a ticked item turns always-on-top
    // off.
    TopMostSetting = !mnuTopMost.Checked();
    const bool stored = SetAlwaysOnTop(*Host().window, TopMostSetting, false);
    mnuTopMost.SetChecked(TopMostSetting);
    // The clock stays in its new band for this run; a choice that could not be stored is said.
    if (!stored) platform::SaveFailedMessage(platform::kOkOnly, Variant().title);
}

void frmMenu::mnuQuit_Click() { Host().window->Unload(); }

void ShowPopupMenu() {
    frmMenu& menu = *Host().menu;
    if (!menu.IsLoaded()) menu.Load();
    // The form's top-left goes to the screen's width and height, the bottom-right corner, outside
    // the visible screen.
    menu.Move(platform::Screen::Width(), platform::Screen::Height(), menu.Width(), menu.Height());
    menu.mnuPopUp.SetVisible(true);
    Host().window->PopupMenu(menu.mnuPopUp);
}

}  // namespace clocks
