#pragma once
// The main window: the stock pane of the 33 wallpapers, the pane of the in-use list's 33 slots,
// the trash, the buttons and the menus; hidden while the program lives in the tray, whose icon's
// messages it receives in its MouseMove.

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "wallpaper/menu_window.h"

namespace murivex {

inline constexpr int kMainClientWidth = 638;
inline constexpr int kMainClientHeight = 445;
inline constexpr int kThumbWidth = 128;
inline constexpr int kThumbHeight = 96;
inline constexpr int kSlotPitch = 106;

class frmMain : public platform::Form {
public:
    frmMain();

    platform::PictureBox picLeftBase{this, "picLeftBase"};
    platform::PictureBox picLeftView{this, "picLeftView"};
    platform::ControlArray<platform::Image> imgWallPapers{this, "imgWallPapers"};
    platform::VScrollBar vscLeft{this, "vscLeft"};
    platform::PictureBox picRightBase{this, "picRightBase"};
    platform::PictureBox picRightView{this, "picRightView"};
    platform::ControlArray<platform::Image> imgSetWallPaper{this, "imgSetWallPaper"};
    platform::VScrollBar vscRight{this, "vscRight"};
    platform::Label Label1{this, "Label1"};
    platform::Image imgTrash{this, "imgTrash"};
    platform::Image imgTrashOff{this, "imgTrashOff"};
    platform::Image imgTrashOn{this, "imgTrashOn"};
    platform::Image imgTemp{this, "imgTemp"};
    platform::Image imgBuffer{this, "imgBuffer"};
    platform::CommandButton cmdClear{this, "cmdClear"};
    platform::CommandButton cmdOK{this, "cmdOK"};
    platform::TimerControl tmrChenge{this, "tmrChenge"};

    platform::Menu mnuTimerTop{this, "mnuTimerTop"};
    platform::ControlArray<platform::Menu> mnuTimer{this, "mnuTimer"};
    platform::Menu mnuSizeTop{this, "mnuSizeTop"};
    platform::ControlArray<platform::Menu> mnuSize{this, "mnuSize"};
    platform::Menu mnuPositionTop{this, "mnuPositionTop"};
    platform::ControlArray<platform::Menu> mnuPosition{this, "mnuPosition"};
    platform::Menu mnuMove{this, "mnuMove"};
    platform::Menu mnuSffull{this, "mnuSffull"};
    platform::Menu mnuTumeru{this, "mnuTumeru"};
    platform::Menu mnubar4{this, "mnubar4"};
    platform::Menu mnuMoveAll{this, "mnuMoveAll"};
    platform::Menu mnuAllDelete{this, "mnuAllDelete"};

    MenuWindow Marks() { return {mnuTimer, mnuSize, mnuPosition}; }

    // Places the panes and loads the stock thumbnails; a thumbnail that cannot be loaded leaves
    // an empty place (its message box shows once per layout).
    void LayoutPanes();
    // Slot i shows the thumbnail of its list entry, or nothing.
    void ShowSlot(int slot);
    void ShowAllSlots();
    // The picture the stock pane shows for wallpaper `index`.
    const platform::Picture& StockPicture(int index) const;

private:
    void Form_Load() override;
    void Form_MouseMove(const platform::MouseEvent& e) override;
    void Form_QueryUnload(int& cancel, platform::UnloadMode mode) override;
    void Form_Unload(int& cancel) override;

    void ChangeAtStart();
    void imgWallPapers_MouseDown(int index);
    void imgWallPapers_DragDrop(int index, platform::Control& source);
    void imgSetWallPaper_MouseDown(int index);
    void imgSetWallPaper_DragDrop(int index, platform::Control& source);
    void imgTrash_DragOver(platform::Control& source, platform::DragState state);
    void imgTrash_DragDrop(platform::Control& source);
    void mnuSffull_Click();
    void mnuTumeru_Click();
    void mnuMoveAll_Click();
    void mnuAllDelete_Click();
    void cmdOK_Click();
    void cmdClear_Click();
    void tmrChenge_Timer();
    void DrawSlotFrames();
    bool IsSlot(const platform::Control& c) const;
    bool IsStock(const platform::Control& c) const;
};

}  // namespace murivex
