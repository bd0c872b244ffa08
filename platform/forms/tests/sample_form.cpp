/*
 * Defines four sample forms and the handlers of three of them. InstallSamplePictures supplies the
 * pictures that kFrmSampleDef names by file name. In frmSample, the events vector, the counters
 * and the option flags let a test steer the handlers and read back what ran. frmBox routes its
 * keys, background clicks and OK button through Close, which can ask first and can show the box
 * again. The menu-bar form and the plain form are definitions here, with their classes in the
 * header.
 */
#include "sample_form.h"

namespace sample {

using namespace platform;

void InstallSamplePictures() {
    // The source maps the two known names to solid pictures of the sample colours. Any other name,
    // such as the sample/none.bmp of imgMissing, yields nullopt.
    SetPictureSource([](const std::string& name) -> std::optional<Picture> {
        if (name == "sample/back.bmp") return Picture(200, 200, kBack);
        if (name == "sample/button_pressed.bmp") return Picture(20, 10, kPressed);
        return std::nullopt;  // a missing picture: the control shows none
    });
}

// Member 1 of imgButton is hidden and only holds the pressed picture; member 0 starts with none.
// mnuPopUp is hidden, and its level-1 items below it are reached through PopupMenu.
const FormDef kFrmSampleDef = {
    .caption = "サンプル",
    .border = BorderStyle::None,
    .showInTaskbar = false,
    .left = 100, .top = 100, .width = 200, .height = 200,
    .picture = "sample/back.bmp",
    .autoRedraw = true,
    .keyPreview = true,
    .controls = {
        {.name = "picStage", .kind = ControlKind::PictureBox, .left = 40, .top = 60, .width = 120, .height = 100,
         .autoRedraw = true, .backColor = kStage},
        {.name = "imgButton", .index = 0, .kind = ControlKind::Image, .left = 170, .top = 10, .width = 20, .height = 10},
        {.name = "imgButton", .index = 1, .kind = ControlKind::Image, .picture = "sample/button_pressed.bmp",
         .visible = false},
        {.name = "lblTicks", .kind = ControlKind::Label, .left = 40, .top = 170, .width = 120, .height = 14,
         .caption = "0", .foreColor = {255, 255, 255}, .transparent = true},
        {.name = "tmrTick", .kind = ControlKind::Timer, .interval = 100},
        {.name = "imgMissing", .kind = ControlKind::Image, .picture = "sample/none.bmp"},
    },
    .menus = {
        {.name = "mnuPopUp", .caption = "PopUp Menu", .level = 0, .visible = false},
        {.name = "mnuTick", .caption = "時計(&T)", .level = 1, .checked = true},
        {.name = "mnuBar0", .caption = "-", .level = 1},
        {.name = "mnuHidden", .caption = "隠し(&H)", .level = 1, .visible = false},
        {.name = "mnuQuit", .caption = "終了(&E)", .level = 1},
    },
};

frmSample::frmSample() : Form(kFrmSampleDef) {
    // The image-array handlers get the index of the member under the mouse.
    imgButton.MouseDown = [this](int i, const MouseEvent& e) { imgButton_MouseDown(i, e); };
    imgButton.MouseUp = [this](int i, const MouseEvent& e) { imgButton_MouseUp(i, e); };
    picStage.Click = [this] { picStage_Click(); };
    picStage.DblClick = [this] { picStage_DblClick(); };
    picStage.MouseDown = [this](const MouseEvent& e) { events.push_back("picStage MouseDown " + std::to_string(e.button)); };
    picStage.MouseUp = [this](const MouseEvent& e) { events.push_back("picStage MouseUp " + std::to_string(e.button)); };
    tmrTick.Timer = [this] { tmrTick_Timer(); };
    mnuTick.Click = [this] { mnuTick_Click(); };
    mnuQuit.Click = [this] { mnuQuit_Click(); };
}

Region frmSample::Outline() {
    // The polygon runs from (0,30) to (30,0) across the top-left corner, so that corner of the
    // 200×200 window is cut off.
    const Region::Point points[] = {{0, 30}, {0, 200}, {200, 200}, {200, 0}, {30, 0}};
    return Region::FromPolygon(points, Region::FillMode::Alternate);
}

void frmSample::Form_Load() {
    // Loads are counted and ticks start again from zero, so a form loaded a second time counts
    // afresh. The window region is set again on each load.
    ++loads;
    ticks = 0;
    events.push_back("Load");
    SetRegion(Outline());
    // The stage: a round window of its own.
    const Region::Point stage[] = {{20, 0}, {100, 0}, {120, 20}, {120, 80}, {100, 100}, {20, 100}, {0, 80}, {0, 20}};
    picStage.SetRegion(Region::FromPolygon(stage, Region::FillMode::Alternate));
}

void frmSample::Form_Activate() {
    events.push_back("Activate");
    // This lets a test end the run from inside Activate.
    if (endOnActivate) End();
}

void frmSample::Form_QueryUnload(int& cancel, UnloadMode mode) {
    // The unload mode is logged as its integer. Setting cancel to 1 keeps the form, and End runs
    // only when nothing has cancelled the unload.
    events.push_back("QueryUnload " + std::to_string(int(mode)));
    if (cancelUnload) cancel = 1;
    if (endOnQueryUnload && !cancel) End();
}

void frmSample::Form_MouseDown(const MouseEvent& e) {
    events.push_back("MouseDown " + std::to_string(e.button));
    if (e.button == kLeftButton && dragOnPress) {
        // The difference in ticks records how many timer ticks ran while DragMove was in progress.
        const int before = ticks;
        DragMove();
        events.push_back("dragged, ticks " + std::to_string(ticks - before));
    }
    if (e.button == kRightButton) {
        // The popup item is made visible before it is shown, because the definition hides it.
        mnuPopUp.SetVisible(true);
        PopupMenu(mnuPopUp);
    }
}

void frmSample::Form_MouseUp(const MouseEvent& e) { events.push_back("MouseUp " + std::to_string(e.button)); }
void frmSample::Form_Click() { events.push_back("Click"); }

void frmSample::Form_KeyDown(int& keyCode, int shift) {
    events.push_back("KeyDown " + std::to_string(keyCode) + " " + std::to_string(shift));
}

void frmSample::imgButton_MouseDown(int index, const MouseEvent&) {
    events.push_back("imgButton MouseDown " + std::to_string(index));
    // While the button is pressed, member 0 shows member 1's hidden picture. MouseUp clears it
    // with an empty Picture.
    imgButton[0].SetPicture(imgButton[1].GetPicture());
}

void frmSample::imgButton_MouseUp(int index, const MouseEvent&) {
    events.push_back("imgButton MouseUp " + std::to_string(index));
    imgButton[0].SetPicture(Picture());
}

void frmSample::picStage_Click() {
    events.push_back("picStage Click");
    // The hourglass pointer stays up while the modal message box is open and is reset after MsgBox
    // returns.
    Screen::SetMousePointer(MousePointer::Hourglass);
    MsgBox("ステージ", kInformation);
    Screen::SetMousePointer(MousePointer::Default);
}

void frmSample::picStage_DblClick() { events.push_back("picStage DblClick"); }

void frmSample::tmrTick_Timer() {
    ++ticks;
    lblTicks.SetCaption(std::to_string(ticks));
    // A bar on the stage, one pixel per tick.
    Picture& stage = picStage.Canvas();
    // Taking ticks modulo the canvas width wraps x around. With the 120-pixel stage, tick 125
    // draws at x 5, on row 50.
    stage.SetPixel(ticks % stage.Width(), 50, kWhite);
    if (onTick) onTick();
}

void frmSample::mnuTick_Click() {
    events.push_back("mnuTick Click");
    // The check mark toggles, and the timer follows it: unchecking stops the ticks.
    mnuTick.SetChecked(!mnuTick.Checked());
    tmrTick.SetEnabled(mnuTick.Checked());
}

void frmSample::mnuQuit_Click() {
    events.push_back("mnuQuit Click");
    // This unloads only this form, unlike End.
    Unload();
}

// The plain form has only a 250 ms timer, which frmPlain counts in ticks.
const FormDef kFrmPlainDef = {
    .caption = "Plain",
    .border = BorderStyle::FixedDialog,
    .left = 50, .top = 50, .width = 300, .height = 300,
    .backColor = {240, 240, 0},
    .controls = {{.name = "tmrPlain", .kind = ControlKind::Timer, .interval = 250}},
};

}  // namespace sample

namespace sample {

// mnuHelp is a hidden top-level menu. Only mnuFile and its item mnuOpen are defined as visible.
const platform::FormDef kFrmMenuBarDef = {
    .caption = "メニュー",
    .border = platform::BorderStyle::FixedSingle,
    .showInTaskbar = false,  // as the wallpaper changer's window with its menu bar
    .left = 300, .top = 200, .width = 240, .height = 120,
    .backColor = {0, 160, 160},
    .controls = {{.name = "Label1", .kind = platform::ControlKind::Label, .left = 10, .top = 10, .width = 100,
                  .height = 20, .caption = "ラベル", .backColor = {255, 255, 255}}},
    .menus = {
        {.name = "mnuFile", .caption = "ファイル(&F)", .level = 0},
        {.name = "mnuOpen", .caption = "開く(&O)", .level = 1},
        {.name = "mnuHelp", .caption = "ヘルプ(&H)", .level = 0, .visible = false},
    },
};

}  // namespace sample

#include "platform/forms/msgbox.h"

namespace sample {

// cmdOK is both the default and the cancel button, and keyPreview passes keys to the form's
// KeyDown first.
const platform::FormDef kFrmBoxDef = {
    .caption = "ボックス",
    .border = BorderStyle::FixedDialog,
    .showInTaskbar = false,
    .left = 300, .top = 200, .width = 160, .height = 80,
    .keyPreview = true,
    .controls = {{.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 24, .top = 40, .width = 110,
                  .height = 24, .caption = "OK", .isDefault = true, .cancel = true}},
};

frmBox::frmBox() : Form(kFrmBoxDef) {
    // Clicking the button closes the box even when closeItself is false.
    cmdOK.Click = [this] {
        events.push_back("cmdOK Click");
        Close();
    };
}

void frmBox::Close() {
    // When askFirst is set, the message box's result is logged as an integer before the unload.
    if (askFirst) events.push_back("MsgBox " + std::to_string(int(MsgBox("閉じます。", kOkOnly | kInformation))));
    Unload();
    // With reopen set, the box is shown again right after it unloads, so Unload and the new show
    // happen in a single call.
    if (reopen) Show();
}

void frmBox::Form_KeyDown(int& keyCode, int) {
    events.push_back("KeyDown " + std::to_string(keyCode));
    // Return, Escape and Space close the box; other keys are only logged.
    if (closeItself && (keyCode == key::Return || keyCode == key::Escape || keyCode == key::Space)) Close();
}

void frmBox::Form_KeyPress(int& keyAscii) { events.push_back("KeyPress " + std::to_string(keyAscii)); }

void frmBox::Form_MouseUp(const MouseEvent&) {
    events.push_back("MouseUp");
    // A mouse-up on the background closes the box in the same way, through Close.
    if (closeItself) Close();
}

}  // namespace sample
