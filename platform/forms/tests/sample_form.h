#pragma once
// A small sample form in the style of the suite's programs (not a program of the suite): a
// borderless 200x200 window with a cut corner, a stage picture box with a rounded region, a
// two-member image array used as a button, a label, a 100 ms timer and a popup menu.

#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace sample {

inline constexpr platform::Color kBack{200, 40, 40};
inline constexpr platform::Color kStage{40, 40, 200};
inline constexpr platform::Color kPressed{40, 200, 40};

// Pictures of the definitions, drawn here (programs compile theirs in as resources).
void InstallSamplePictures();

extern const platform::FormDef kFrmSampleDef;

class frmSample : public platform::Form {
public:
    frmSample();

    platform::PictureBox picStage{this, "picStage"};
    platform::ControlArray<platform::Image> imgButton{this, "imgButton"};
    platform::Label lblTicks{this, "lblTicks"};
    platform::TimerControl tmrTick{this, "tmrTick"};
    platform::Menu mnuPopUp{this, "mnuPopUp"};
    platform::Menu mnuTick{this, "mnuTick"};
    platform::Menu mnuBar0{this, "mnuBar0"};
    platform::Menu mnuHidden{this, "mnuHidden"};
    platform::Menu mnuQuit{this, "mnuQuit"};

    // What happened, in order, for the tests.
    std::vector<std::string> events;
    int ticks = 0;
    int loads = 0;
    int moves = 0, lastMoveButtons = -1;
    bool dragOnPress = true;   // a left press on the background drags the window
    bool cancelUnload = false;
    bool endOnQueryUnload = false;
    bool endOnActivate = false;
    std::function<void()> onTick;  // extra work in the tick (tests)

    // The outline: the top-left corner cut on a 30-pixel diagonal.
    static platform::Region Outline();

private:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, platform::UnloadMode mode) override;
    void Form_MouseDown(const platform::MouseEvent& e) override;
    void Form_MouseUp(const platform::MouseEvent& e) override;
    void Form_MouseMove(const platform::MouseEvent& e) override {
        ++moves;
        lastMoveButtons = e.button;
    }
    void Form_Click() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void imgButton_MouseDown(int index, const platform::MouseEvent& e);
    void imgButton_MouseUp(int index, const platform::MouseEvent& e);
    void picStage_Click();
    void picStage_DblClick();
    void tmrTick_Timer();
    void mnuTick_Click();
    void mnuQuit_Click();
};

// A plain titled form with one timer, for modal and layering tests.
extern const platform::FormDef kFrmPlainDef;
class frmPlain : public platform::Form {
public:
    frmPlain() : Form(kFrmPlainDef) {
        tmrPlain.Timer = [this] { ++ticks; };
    }
    platform::TimerControl tmrPlain{this, "tmrPlain"};
    int ticks = 0, downs = 0, clicks = 0;
    std::vector<std::string> events;
    std::function<void()> onLoad;

private:
    void Form_Load() override {
        events.push_back("Load");
        if (onLoad) onLoad();
    }
    void Form_MouseDown(const platform::MouseEvent&) override { ++downs; }
    void Form_Click() override { ++clicks; }
    void Form_QueryUnload(int&, platform::UnloadMode mode) override {
        events.push_back("QueryUnload " + std::to_string(int(mode)));
    }
};

}  // namespace sample

namespace sample {

// A titled form with a menu bar.
extern const platform::FormDef kFrmMenuBarDef;
class frmMenuBar : public platform::Form {
public:
    frmMenuBar() : Form(kFrmMenuBarDef) {
        mnuFile.Click = [this] { events.push_back("mnuFile Click"); };
        mnuOpen.Click = [this] { events.push_back("mnuOpen Click"); };
        Label1.MouseDown = [this](const platform::MouseEvent& e) {
            events.push_back("Label1 MouseDown " + std::to_string(e.x) + "," + std::to_string(e.y));
        };
    }
    platform::Menu mnuFile{this, "mnuFile"};
    platform::Menu mnuOpen{this, "mnuOpen"};
    platform::Menu mnuHelp{this, "mnuHelp"};
    platform::Label Label1{this, "Label1"};
    std::vector<std::string> events;

private:
    void Form_MouseDown(const platform::MouseEvent& e) override {
        events.push_back("MouseDown " + std::to_string(e.x) + "," + std::to_string(e.y));
    }
};

}  // namespace sample

namespace sample {

// A small box that closes itself: with keyPreview its KeyDown unloads it on Return, Escape and
// Space (as a settings box with one OK button does), and so do a click on its background and a
// click of its OK button, which is also the default and the cancel button. Options: ask in a
// message box first, or show the box afresh right after unloading it. Every event is logged.
extern const platform::FormDef kFrmBoxDef;
class frmBox : public platform::Form {
public:
    frmBox();
    platform::CommandButton cmdOK{this, "cmdOK"};
    std::vector<std::string> events;
    bool closeItself = true;  // its KeyDown and MouseUp close the box (else only the button does)
    bool askFirst = false;    // a message box before closing
    bool reopen = false;      // shown afresh at once after closing

    void Close();

private:
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_KeyPress(int& keyAscii) override;
    void Form_MouseUp(const platform::MouseEvent& e) override;
    void Form_Click() override { events.push_back("Click"); }
    void Form_Unload(int&) override { events.push_back("Unload"); }
};

}  // namespace sample
