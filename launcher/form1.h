#pragma once
// Form1: the launcher's window, a small borderless window with the blinking character, the six
// character buttons, the five slots of the chosen character and the close button; and frmMenu,
// the hidden form that carries the slots' popup menu.

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"
#include "platform/store/store_batch.h"

namespace portelle {

inline constexpr const char* kTitle = "ランチャー";
inline constexpr const char* kAlreadyRunning = "このアプリケーションはすでに起動されています。";
inline constexpr int kWindowWidth = 228;
inline constexpr int kWindowHeight = 204;
inline constexpr int kCharacterCount = 6;
inline constexpr int kSlotCount = 5;

class Form1 : public platform::Form {
public:
    Form1();

    platform::ControlArray<platform::PictureBox> picButton{this, "picButton"};
    platform::ControlArray<platform::Image> imgChengeButton{this, "imgChengeButton"};
    platform::ControlArray<platform::Image> imgChengeButtonUp{this, "imgChengeButtonUp"};
    platform::PictureBox picDownCanvas{this, "picDownCanvas"};
    platform::ControlArray<platform::PictureBox> picDown{this, "picDown"};
    platform::Image imgEnd{this, "imgEnd"};
    platform::Image imgEndBuffer{this, "imgEndBuffer"};
    platform::TimerControl TimerDownEye{this, "TimerDownEye"};

    // The chosen character, 0..5.
    std::int16_t intShowChar = 0;

    // Empties the five slots and fills them from the character's stored paths.
    void LoadSlots(int character);
    // Shows the file's icon and title on slot `index` and keeps its path for the current
    // character, in the slot table and in the store.
    void SetSlot(const std::string& path, int index);
    // Ends a change of the slots made inside the batch: writes it to the store at once. When
    // the store cannot be written, shows the run-time error and puts the slots back as the
    // store still holds them; false then.
    bool CommitSlots(platform::StoreBatch& batch);

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, platform::UnloadMode mode) override;
    void Form_MouseDown(const platform::MouseEvent& e) override;
    void Form_DragDrop(platform::Control& source, int x, int y) override;
    void Form_DragOver(platform::Control& source, int x, int y, platform::DragState state) override;

private:
    void picDownCanvas_MouseDown(const platform::MouseEvent& e);
    void imgChengeButton_MouseDown(int index, const platform::MouseEvent& e);
    void imgChengeButton_MouseUp(int index, const platform::MouseEvent& e);
    void imgEnd_MouseDown(const platform::MouseEvent& e);
    void imgEnd_MouseUp(const platform::MouseEvent& e);
    void TimerDownEye_Timer();
    void picButton_MouseDown(int index, const platform::MouseEvent& e);
    void picButton_MouseUp(int index, const platform::MouseEvent& e);
    void picButton_DblClick(int index);
    void picButton_DragDrop(int index, platform::Control& source, int x, int y);
    void picButton_OLEDragDrop(int index, const platform::DataObject& data, const platform::MouseEvent& at);

    bool reloadingSlots_ = false;
};

class frmMenu : public platform::Form {
public:
    frmMenu();

    platform::Menu menu{this, "menu"};
    platform::Menu mnuDelete{this, "mnuDelete"};
    platform::Menu mnubar1{this, "mnubar1"};
    platform::Menu mnuExit{this, "mnuExit"};

    // The slot whose menu is open.
    std::int16_t intDeleteFlag = 0;

private:
    void mnuDelete_Click();
    void mnuExit_Click();
};

const platform::FormDef& Form1Def();
const platform::FormDef& FrmMenuDef();

// The program's two forms (program.cpp).
Form1& MainWindow();
frmMenu& MenuForm();

// The stored character as start-up takes it: a number from 0 to 5; anything else (a
// hand-edited store) gives character 0.
int StoredCharacter(const std::string& value);

}  // namespace portelle
