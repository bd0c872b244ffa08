/*
 * Runs the launcher window: it shows a chosen character, keeps five application slots for each of
 * six characters in the settings store, and saves its position and character on exit. Form_Load
 * reads the stored character, fills its slots through LoadSlots and SetSlot, and restores the
 * window position. The mouse pointer doubles as a busy flag: while it is not Default, character
 * buttons ignore presses. Slot edits go through a StoreBatch, and CommitSlots reloads the slots
 * when the write fails. frmMenu stays off screen and only carries the popup menu that deletes a
 * slot or exits.
 */
#include "launcher/form1.h"

#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>

#include "window_helpers/window_helpers.h"
#include "launcher/mdl_anime.h"
#include "launcher/mdl_launch.h"
#include "launcher/module1.h"
#include "platform/shell/shell.h"
#include "platform/store/settings.h"
#include "platform/store/store_batch.h"
#include "platform/time/clock.h"
#include "platform/time/random.h"

namespace portelle {

using namespace mdlAnime;
using platform::MousePointer;
namespace Screen = platform::Screen;

namespace {

constexpr const char* kCharacterSection = "ShowPicture";
constexpr const char* kCharacterKey = "intShowChar";

// Holds only the window position; the slots and the character go to the store named by
// Module1::kStoreTitle.
std::filesystem::path SettingsFile() { return platform::App::Path() / "moraRun.ini"; }

void Window(Form1& form, int mode) {
    clocks::SaveRestoreWindowPosition(form, mode, SettingsFile(), kWindowWidth, kWindowHeight);
}

}  // namespace

// Trims spaces, accepts one leading '+', and needs from_chars to consume the whole rest, so " +3 "
// gives 3 while "6", "-1", "3x" or all spaces give 0.
int StoredCharacter(const std::string& value) {
    std::size_t b = value.find_first_not_of(' '), e = value.find_last_not_of(' ');
    if (b == std::string::npos) return 0;
    int n = 0;
    const char* first = value.data() + b;
    // One past the last non-space, so trailing spaces never reach from_chars.
    const char* last = value.data() + e + 1;
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last || n < 0 || n >= kCharacterCount) return 0;
    return n;
}

// Connects each control's events to its handler; array events pass the element's index through.
Form1::Form1() : Form(Form1Def()) {
    picDownCanvas.MouseDown = [this](const platform::MouseEvent& e) { picDownCanvas_MouseDown(e); };
    imgChengeButton.MouseDown = [this](int i, const platform::MouseEvent& e) { imgChengeButton_MouseDown(i, e); };
    imgChengeButton.MouseUp = [this](int i, const platform::MouseEvent& e) { imgChengeButton_MouseUp(i, e); };
    imgEnd.MouseDown = [this](const platform::MouseEvent& e) { imgEnd_MouseDown(e); };
    imgEnd.MouseUp = [this](const platform::MouseEvent& e) { imgEnd_MouseUp(e); };
    TimerDownEye.Timer = [this] { TimerDownEye_Timer(); };
    picButton.MouseDown = [this](int i, const platform::MouseEvent& e) { picButton_MouseDown(i, e); };
    picButton.MouseUp = [this](int i, const platform::MouseEvent& e) { picButton_MouseUp(i, e); };
    picButton.DblClick = [this](int i) { picButton_DblClick(i); };
    picButton.DragDrop = [this](int i, platform::Control& source, int x, int y) { picButton_DragDrop(i, source, x, y); };
    picButton.OLEDragDrop = [this](int i, const platform::DataObject& data, const platform::MouseEvent& at) {
        picButton_OLEDragDrop(i, data, at);
    };
}

// ---------------------------------------------------------------- start and end

void Form1::Form_Load() {
    mdlLaunch::InitLauncherVoices();
    intShowChar = 0;
    const std::string stored = platform::GetSetting(Module1::kStoreTitle, kCharacterSection, kCharacterKey);
    // An empty stored value keeps character 0 without parsing.
    if (!stored.empty()) intShowChar = std::int16_t(StoredCharacter(stored));
    LoadSlots(intShowChar);
    ShowCharacterFrame(picDownCanvas, picDown[intShowChar], 0, 120, kNormalPose, 120);
    // Clears every button's picture and then shows the pressed picture on the current one, which
    // marks the chosen character.
    for (int i = 0; i < kCharacterCount; ++i) imgChengeButton[i].SetPicture({});
    imgChengeButton[intShowChar].SetPicture(imgChengeButtonUp[intShowChar].GetPicture());
    Window(*this, clocks::kRestorePosition);
}

void Form1::Form_QueryUnload(int& cancel, platform::UnloadMode mode) {
    (void)cancel, (void)mode;
    // The cancel flag is never set, so closing always saves the character and the window position
    // and then ends the program.
    platform::SaveSetting(Module1::kStoreTitle, kCharacterSection, kCharacterKey, std::to_string(intShowChar));
    Window(*this, clocks::kSavePosition);
    platform::End();
}

// The pressed picture shows only while the button is held; releasing it clears the picture and
// unloads the window.
void Form1::imgEnd_MouseDown(const platform::MouseEvent&) { imgEnd.SetPicture(imgEndBuffer.GetPicture()); }

void Form1::imgEnd_MouseUp(const platform::MouseEvent&) {
    imgEnd.SetPicture({});
    Unload();
}

// ---------------------------------------------------------------- window drag

void Form1::Form_MouseDown(const platform::MouseEvent& e) {
    if (e.button == platform::kLeftButton) clocks::DragWindow(*this);
}

void Form1::picDownCanvas_MouseDown(const platform::MouseEvent& e) {
    if (e.button == platform::kLeftButton) clocks::DragWindow(*this);
}

// ---------------------------------------------------------------- blinking

void Form1::TimerDownEye_Timer() {
    // Stays disabled during the blink, because ProcessEvents and Pause could otherwise let the
    // timer fire again partway through.
    TimerDownEye.SetEnabled(false);
    platform::Randomize();
    ShowCharacterFrame(picDownCanvas, picDown[intShowChar], 0, 120, kEyesClosed, 120);
    ProcessEvents();
    WaitBlink(10);
    ShowCharacterFrame(picDownCanvas, picDown[intShowChar], 0, 120, kNormalPose, 120);
    ProcessEvents();
    Pause(100);
    // 5000 to 16000 ms, in the single precision of the original arithmetic.
    const float r = float(platform::Rnd());
    // For example, r = 0.5 gives (5.5 + 5) * 1000 = 10500 ms until the next blink.
    TimerDownEye.SetInterval(int(std::nearbyint((r * 11.0f + 5.0f) * 1000.0f)));
    TimerDownEye.SetEnabled(true);
}

// ---------------------------------------------------------------- character buttons

void Form1::imgChengeButton_MouseDown(int index, const platform::MouseEvent&) {
    // During a change, imgChengeButton_MouseUp leaves the pointer as Hourglass, so presses made
    // while it pumps events do nothing.
    if (Screen::GetMousePointer() != MousePointer::Default) return;  // a change is running
    for (int i = 0; i < kCharacterCount; ++i) imgChengeButton[i].SetPicture({});
    imgChengeButton[index].SetPicture(imgChengeButtonUp[index].GetPicture());
}

void Form1::imgChengeButton_MouseUp(int index, const platform::MouseEvent&) {
    if (Screen::GetMousePointer() != MousePointer::Default || index == intShowChar) return;
    Screen::SetMousePointer(MousePointer::Hourglass);
    // Must be set before LoadSlots, because SetSlot stores each path under intShowChar, not under
    // the character passed in.
    intShowChar = std::int16_t(index);
    LoadSlots(index);
    ShowCharacterFrame(picDownCanvas, picDown[index], 0, 120, kNormalPose, 120);
    ProcessEvents();
    Pause(250);
    ShowCharacterFrame(picDownCanvas, picDown[index], 0, 120, kEyesClosed, 120);
    ProcessEvents();
    Pause(150);
    ShowCharacterFrame(picDownCanvas, picDown[index], 0, 120, kNormalPose, 120);
    Pause(250);
    ProcessEvents();
    mdlLaunch::PlayChangeVoice(index);
    Screen::SetMousePointer(MousePointer::Default);
}

// ---------------------------------------------------------------- slots

void Form1::LoadSlots(int character) {
    // Each slot is blanked first, so a slot with no stored path keeps no icon, path or tooltip
    // from the previous character. Stored keys are the slot numbers "0" to "4".
    for (int s = 0; s < kSlotCount; ++s) {
        picButton[s].Cls();
        picButton[s].Refresh();
        Module1::Slot(character, s).clear();
        const std::string v = platform::GetSetting(Module1::kStoreTitle, Module1::SlotSection(character), std::to_string(s));
        // SetSlot redraws the icon and also writes the same path back to the store.
        if (!v.empty())
            SetSlot(v, s);
        else
            picButton[s].SetToolTipText("");
    }
}

void Form1::SetSlot(const std::string& path, int index) {
    platform::StoreBatch batch(platform::SettingsFile(Module1::kStoreTitle));
    try {
        platform::PictureBox& button = picButton[index];
        Module1::DrawSlotIcon(path, button);
        button.SetToolTipText(Module1::GetFileTitleText(path));
        // The table and the store change only after the icon and title were drawn; if drawing
        // throws, the slot keeps its old path.
        Module1::Slot(intShowChar, index) = path;
        platform::SaveSetting(Module1::kStoreTitle, Module1::SlotSection(intShowChar), std::to_string(index), path);
    } catch (const platform::EndRequest&) {
        // A request to end the program must pass through, not be shown as an error.
        throw;
    } catch (const std::bad_alloc&) {
        platform::MsgBox("メモリが不足しています。7", platform::kExclamation, kTitle);
    } catch (const std::exception& e) {
        platform::MsgBox(std::string(e.what()) + "5", platform::kExclamation, kTitle);
    }
    // Runs even after a caught error, so whatever the batch holds is still committed.
    CommitSlots(batch);
}

bool Form1::CommitSlots(platform::StoreBatch& batch) {
    if (batch.Commit()) return true;
    platform::SaveFailedMessage(platform::kExclamation, kTitle);
    // LoadSlots calls SetSlot, which commits again; while the store keeps failing, this guard
    // stops the reload from recursing without end.
    if (!reloadingSlots_) {
        reloadingSlots_ = true;
        LoadSlots(intShowChar);
        reloadingSlots_ = false;
    }
    return false;
}

void Form1::picButton_MouseDown(int index, const platform::MouseEvent& e) {
    if (e.button == platform::kRightButton) {
        frmMenu& menuForm = MenuForm();
        menuForm.Load();
        // Remembers which slot the menu belongs to, for mnuDelete_Click.
        menuForm.intDeleteFlag = std::int16_t(index);
        // Outside the screen: the form only carries the menu.
        menuForm.Move(Screen::Width(), Screen::Height(), menuForm.Width(), menuForm.Height());
        menuForm.mnuDelete.SetEnabled(!Module1::Slot(intShowChar, index).empty());
        PopupMenu(menuForm.menu);
        return;
    }
    // A filled slot starts a drag on a press that is not a right click; a release on the same slot
    // arrives as a drop on itself and launches it.
    if (!Module1::Slot(intShowChar, index).empty()) picButton[index].Drag(platform::DragAction::Begin);
}

void Form1::picButton_MouseUp(int index, const platform::MouseEvent& e) {
    (void)index;
    if (e.button == platform::kRightButton && MenuForm().IsLoaded()) MenuForm().Hide();
}

void Form1::picButton_DblClick(int index) {
    // A filled slot was started by the first click of the double click (its drop on itself);
    // the second click starts nothing more.
    if (!Module1::Slot(intShowChar, index).empty()) return;
    platform::OpenFileOptions options;
    options.filter = platform::kApplicationFilter;
    options.accept = [](const std::string& path) { return platform::IsApplicationFile(path); };
    options.fileMustExist = true;
    options.pathMustExist = true;
    const std::string chosen = platform::ShowOpenFileDialog(options, this);
    // An empty or all-space answer, as from a cancelled dialog, changes nothing.
    if (chosen.find_last_not_of(' ') != std::string::npos) SetSlot(chosen, index);
}

void Form1::picButton_DragDrop(int index, platform::Control& source, int, int) {
    source.SetMousePointer(MousePointer::Default);
    // Drops from controls other than the slot array are ignored.
    if (source.Name() != "picButton") return;
    const int s = source.Index();
    const std::string a = Module1::Slot(intShowChar, s);
    const std::string b = Module1::Slot(intShowChar, index);
    if (s != index) {
        // Dragging an empty slot onto another changes nothing.
        if (a.empty()) return;
        // Both slots change in one write of the store: a swap or a move is whole or not done.
        platform::StoreBatch batch(platform::SettingsFile(Module1::kStoreTitle));
        if (!b.empty()) {
            SetSlot(a, index);
            // A swap: each slot gets the other's path.
            SetSlot(b, s);
        } else {
            SetSlot(a, index);
            // A move onto an empty slot: the source slot is cleared.
            Module1::ClearSlot(picButton[s], intShowChar);
        }
        CommitSlots(batch);
        return;
    }
    mdlLaunch::LaunchSlot(*this, a, intShowChar);  // pressed and released on the same slot
}

void Form1::picButton_OLEDragDrop(int index, const platform::DataObject& data, const platform::MouseEvent&) {
    if (!data.HasFiles()) return;
    // Only the first of several dropped files is used.
    SetSlot(data.Files().front(), index);
}

void Form1::Form_DragOver(platform::Control& source, int, int, platform::DragState state) {
    // Over the form background the drag shows NoDrop, and leaving restores the pointer, so only
    // slots look like drop targets.
    if (state == platform::DragState::Enter) source.SetMousePointer(MousePointer::NoDrop);
    if (state == platform::DragState::Leave) source.SetMousePointer(MousePointer::Default);
}

// A drop on the background does nothing.
void Form1::Form_DragDrop(platform::Control&, int, int) {}

// ---------------------------------------------------------------- the slots' menu

frmMenu::frmMenu() : Form(FrmMenuDef()) {
    mnuDelete.Click = [this] { mnuDelete_Click(); };
    mnuExit.Click = [this] { mnuExit_Click(); };
}

void frmMenu::mnuDelete_Click() {
    Form1& form = MainWindow();
    // Bounds check before intDeleteFlag indexes the slot array.
    if (intDeleteFlag >= 0 && intDeleteFlag < kSlotCount) {
        platform::StoreBatch batch(platform::SettingsFile(Module1::kStoreTitle));
        Module1::ClearSlot(form.picButton[intDeleteFlag], form.intShowChar);
        form.CommitSlots(batch);
    }
    Hide();
}

// Unloading the main window goes through Form_QueryUnload, which saves and ends the program.
void frmMenu::mnuExit_Click() { MainWindow().Unload(); }

}  // namespace portelle
