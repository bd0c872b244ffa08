#pragma once
// Form1: the mascot window, a borderless topmost tool window cut to the figure, and frmMenu,
// the hidden form that carries its popup menu.

#include "platform/forms/forms.h"

namespace mirevane {

class Form1 : public platform::Form {
public:
    Form1();

    platform::ControlArray<platform::PictureBox> picChar{this, "picChar"};
    platform::PictureBox picRgnBuffer{this, "picRgnBuffer"};
    platform::TimerControl ActiveWindowTimer{this, "ActiveWindowTimer"};
    platform::TimerControl Timer1{this, "Timer1"};

    // True while the user drags the figure with the left button.
    bool Dragging() const { return dragging_; }

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, platform::UnloadMode mode) override;

private:
    void picRgnBuffer_MouseDown(const platform::MouseEvent& e);
    bool dragging_ = false;
};

class frmMenu : public platform::Form {
public:
    frmMenu();

    platform::Menu menu{this, "menu"};
    platform::ControlArray<platform::Menu> mnuMascotLoad{this, "mnuMascotLoad"};
    platform::Menu mnuBar1{this, "mnuBar1"};
    platform::Menu mnuExit{this, "mnuExit"};

private:
    void mnuMascotLoad_Click(int index);
    void mnuExit_Click();
};

const platform::FormDef& Form1Def();
const platform::FormDef& FrmMenuDef();

// The program's two forms (made by Program).
Form1& MascotWindow();
frmMenu& MenuForm();

}  // namespace mirevane
