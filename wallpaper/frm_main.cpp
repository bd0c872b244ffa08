/*
 * Runs the main window. The constructor routes each control's events to its handler. Form_Load
 * builds the paths and panes, reads every slot of SetList through GetSlotIndex and starts the
 * change that the stored mode asks for. SetList holds one stock index per slot, or -1 for an empty
 * slot. Drags between the stock pane, the slots and the trash edit it, and ShowSlot keeps the slot
 * pictures in step. The move commands rework the whole list in memory, and OK packs and stores it.
 * The timer applies the list's next wallpaper each time Deadline passes, keeping its place in
 * NextPos.
 */
#include "wallpaper/frm_main.h"

#include <string>

#include "platform/forms/msgbox.h"
#include "platform/forms/tray.h"
#include "platform/store/store_batch.h"
#include "platform/time/random.h"
#include "wallpaper/catalogue.h"
#include "wallpaper/desk_paper.h"
#include "wallpaper/in_use_list.h"
#include "wallpaper/program.h"
#include "wallpaper/state.h"
#include "wallpaper/timed_change.h"

namespace murivex {

// Built by MakeMainDef in frm_main_def.cpp; the constructor hands it to Form.
extern const platform::FormDef kFrmMainDef;

using platform::Control;
using platform::DragState;
using platform::MouseEvent;

namespace {
// The pointer shows the hourglass over the program's windows while a handler works.
struct Hourglass {
    // The destructor puts the default pointer back, so a handler that returns early still restores
    // it.
    Hourglass() { platform::Screen::SetMousePointer(platform::MousePointer::Hourglass); }
    ~Hourglass() { platform::Screen::SetMousePointer(platform::MousePointer::Default); }
};
// StockPicture returns a reference, so the empty picture for a missing stock element must outlive
// the call.
const platform::Picture kNoPicture;
}  // namespace

frmMain::frmMain() : Form(kFrmMainDef) {
    imgWallPapers.MouseDown = [this](int i, const MouseEvent&) { imgWallPapers_MouseDown(i); };
    imgWallPapers.DragDrop = [this](int i, Control& source, int, int) { imgWallPapers_DragDrop(i, source); };
    imgSetWallPaper.MouseDown = [this](int i, const MouseEvent&) { imgSetWallPaper_MouseDown(i); };
    imgSetWallPaper.DragDrop = [this](int i, Control& source, int, int) { imgSetWallPaper_DragDrop(i, source); };
    imgTrash.DragOver = [this](Control& source, int, int, DragState state) { imgTrash_DragOver(source, state); };
    imgTrash.DragDrop = [this](Control& source, int, int) { imgTrash_DragDrop(source); };
    // The view moves up by the bar's value: one small change of 106 lifts it by one row of
    // thumbnails, the row pitch LayoutPanes uses.
    vscLeft.Change = [this] { picLeftView.SetTop(-vscLeft.Value()); };
    vscRight.Change = [this] { picRightView.SetTop(-vscRight.Value()); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdClear.Click = [this] { cmdClear_Click(); };
    tmrChenge.Timer = [this] { tmrChenge_Timer(); };
    // Marks() gathers this window's three menu arrays at each click, so these handlers set the
    // marks of the main window's own menus.
    mnuTimer.Click = [this](int i) { mnuTimer_Click(Marks(), i); };
    mnuSize.Click = [this](int i) { mnuSize_Click(Marks(), i); };
    mnuPosition.Click = [this](int i) { mnuPosition_Click(Marks(), i); };
    mnuSffull.Click = [this] { mnuSffull_Click(); };
    mnuTumeru.Click = [this] { mnuTumeru_Click(); };
    mnuMoveAll.Click = [this] { mnuMoveAll_Click(); };
    mnuAllDelete.Click = [this] { mnuAllDelete_Click(); };
}

void frmMain::Form_Load() {
    NextPos = 0;
    // The generator is seeded once, at start: the change at start and the shuffle draw from it.
    platform::Randomize();
    // LayoutPanes loads the thumbnails from WallPaperPaths, so the paths must be built first.
    BuildWallPaperPaths();
    LayoutPanes();
    // Comes after LayoutPanes, which creates the stock elements from 1 onward that the callback
    // sets pictures on.
    CheckBonusWallPapers([this](int i, const platform::Picture& pic) { imgWallPapers[i].SetPicture(pic); });
    ApplySettingsToMenus(Marks());

    bool any = false;
    for (int i = 0; i < kWallPapers; ++i) {
        // Elements from 1 onward are the ones loaded in LayoutPanes; element 0 stays as the window
        // definition sets it.
        if (i >= 1) {
            imgWallPapers[i].SetVisible(true);
            imgSetWallPaper[i].SetVisible(true);
        }
        SetList[std::size_t(i)] = GetSlotIndex(i);
        ShowSlot(i);
        any = any || SetList[std::size_t(i)] != -1;
    }
    // With every slot empty there is nothing to change to: the mode falls back to 0 and the timer
    // stops, whatever mode was stored.
    if (!any) {
        SetChangeMode(Marks(), 0);
        tmrChenge.SetEnabled(false);
    } else {
        // The modes are the indices of the change menu's items.
        switch (GetChangeMode()) {
            case 1:
                ChangeAtStart();
                break;
            case 2:
                // With no minutes stored, mode 2 leaves the timer off, as the window definition
                // creates it.
                if (const int m = GetChangeMinutes(); m > 0) {
                    Deadline = MakeDeadline(0, m, 0);
                    NextPos = 0;
                    tmrChenge.SetEnabled(true);
                }
                break;
            default:
                tmrChenge.SetEnabled(false);
                break;
        }
    }

    // An absent FR reads as "0", and every start stores "1", so only such a start opens the window
    // and later starts go straight to the tray.
    if (GetIniValue("Setting", "FR", "0") == "0") {
        ApplySettingsToMenus(Marks());
        RestoreFromTray(*this, TaskMenuWindow().mnuTaskMain);
    } else {
        HideToTray(*this);
    }
    PutIniValue("Setting", "FR", "1");
}

void frmMain::ChangeAtStart() {
    Hourglass busy;
    const std::vector<std::int16_t> filled = FilledWallPapers(SetList);
    // Form_Load calls this only when some slot holds an entry; the draw picks one of the filled
    // entries.
    const int j = platform::RandomBelow(int(filled.size()));
    ApplyWallPaper(PaperPath(filled[std::size_t(j)], GetPaperSize()));
}

void frmMain::LayoutPanes() {
    picLeftView.Move(0, 0, 424, 1176);
    picRightView.Move(0, 0, 148, 3508);
    // Border sizes are outer minus inner size; the base is then sized so that its inner area holds
    // the view and the 14-pixel bar side by side, 424 + 14 by 328.
    const int bw = picLeftBase.Width() - picLeftBase.InnerWidth();
    const int bh = picLeftBase.Height() - picLeftBase.InnerHeight();
    picLeftBase.Move(picLeftBase.Left(), picLeftBase.Top(), 424 + 14 + bw, 328 + bh);
    vscLeft.Move(424, 0, 14, picLeftBase.InnerHeight());
    // The right pane sits 10 pixels right of the left one, with the same top and border.
    picRightBase.Move(picLeftBase.Left() + picLeftBase.Width() + 10, picLeftBase.Top(), 148 + 14 + bw, 328 + bh);
    imgTrash.Move(0, 368, 64, 48);
    imgTrash.SetPicture(imgTrashOff.GetPicture());
    // Both buttons are right-aligned to the right pane, Clear 10 pixels under it and OK just below
    // Clear. Clear's left uses OK's width, which the definition makes equal (117).
    cmdClear.Move(picRightBase.Left() + picRightBase.Width() - cmdOK.Width(), picRightBase.Top() + picRightBase.Height() + 10,
                  cmdClear.Width(), cmdClear.Height());
    cmdOK.Move(picRightBase.Left() + picRightBase.Width() - cmdOK.Width(), cmdClear.Top() + cmdClear.Height(), cmdOK.Width(),
               cmdOK.Height());
    Label1.SetLeft(picRightBase.Left());
    vscRight.Move(148, 0, 14, picRightBase.InnerHeight());
    // A small change moves one row (106) and a large one three rows (318), which fits the 328-high
    // visible area. Each maximum is view height minus 328: 1176 − 328 = 848 and 3508 − 328 = 3180;
    // 1176 is eleven rows of three thumbnails plus the 10-pixel margin.
    vscLeft.SetSmallChange(106);
    vscLeft.SetLargeChange(318);
    vscLeft.SetMax(848);
    vscRight.SetSmallChange(106);
    vscRight.SetLargeChange(318);
    vscRight.SetMax(3180);
    // Element 0 comes from the definition; the rest are created here, before anything moves or
    // shows them.
    for (int i = 1; i < kWallPapers; ++i) {
        imgWallPapers.Load(i);
        imgSetWallPaper.Load(i);
    }
    bool reported = false;
    for (int i = 0; i < kWallPapers; ++i) {
        // Three columns 138 apart and rows 106 apart, from a 10-pixel margin: wallpaper 4 lands at
        // (148, 116).
        imgWallPapers[i].Move((i % 3) * 138 + 10, (i / 3) * 106 + 10, kThumbWidth, kThumbHeight);
        auto pic = platform::Picture::Load(WallPaperPaths[std::size_t(i)][0], kThumbnailLimits);
        imgWallPapers[i].SetPicture(pic ? *pic : platform::Picture());
        if (!pic && !reported) {
            // The place stays empty and the layout goes on; the box shows once per layout.
            reported = true;
            platform::MsgBox("53ファイルが見つかりません。", platform::kOkOnly, kTitle);
        }
    }
    // The slots form one column at kSlotPitch: slot 2 sits at y 222.
    for (int i = 0; i < kWallPapers; ++i) imgSetWallPaper[i].Move(10, i * kSlotPitch + 10, kThumbWidth, kThumbHeight);
    DrawSlotFrames();
}

// A thin frame around every slot, so that an empty slot shows where it is.
void frmMain::DrawSlotFrames() {
    // Each frame lies one pixel outside its thumbnail: slot 0's thumbnail covers x 10–137 and y
    // 10–105, and its frame runs x 9–138 and y 9–106.
    platform::Picture& canvas = picRightView.Canvas();
    const platform::Color frame{0x5a, 0x66, 0x90};
    for (int i = 0; i < kWallPapers; ++i) {
        const int x0 = 9, y0 = i * kSlotPitch + 9, x1 = x0 + kThumbWidth + 1, y1 = y0 + kThumbHeight + 1;
        for (int x = x0; x <= x1; ++x) canvas.SetPixel(x, y0, frame), canvas.SetPixel(x, y1, frame);
        for (int y = y0; y <= y1; ++y) canvas.SetPixel(x0, y, frame), canvas.SetPixel(x1, y, frame);
    }
    // Refresh makes the pixels set on the canvas show.
    picRightView.Refresh();
}

const platform::Picture& frmMain::StockPicture(int index) const {
    // Exists guards stock elements that were never loaded.
    return imgWallPapers.Exists(index) ? imgWallPapers[index].GetPicture() : kNoPicture;
}

void frmMain::ShowSlot(int slot) {
    const int v = SetList[std::size_t(slot)];
    // A slot shows the stock element's current picture, so a bonus picture set on the stock pane
    // carries over.
    imgSetWallPaper[slot].SetPicture(v == -1 ? platform::Picture() : StockPicture(v));
}

void frmMain::ShowAllSlots() {
    for (int i = 0; i < kWallPapers; ++i) ShowSlot(i);
}

// A drag source is recognised by its parent window and control-array name; its Index() then gives
// the slot or stock number.
bool frmMain::IsSlot(const Control& c) const { return &c.Parent() == this && c.Name() == "imgSetWallPaper"; }
bool frmMain::IsStock(const Control& c) const { return &c.Parent() == this && c.Name() == "imgWallPapers"; }

// ---- Tray messages and closing.

void frmMain::Form_MouseMove(const MouseEvent& e) {
    frmTaskMenu& menu = TaskMenuWindow();
    // The tray icon's messages arrive as the x of a mouse move.
    switch (e.x) {
        case platform::kTrayLeftDown:
            // The tray menu window carries marks of its own; they are brought in line with the
            // stored settings before the popup shows.
            ApplySettingsToMenus(menu.Marks());
            ShowTrayMenu(menu, 0, menu.mnuTaskMain);
            break;
        case platform::kTrayLeftDblClk:
            ApplySettingsToMenus(Marks());
            RestoreFromTray(*this, menu.mnuTaskMain);
            CheckBonusWallPapers([this](int i, const platform::Picture& pic) { imgWallPapers[i].SetPicture(pic); });
            break;
        default:
            break;
    }
}

void frmMain::Form_QueryUnload(int& cancel, platform::UnloadMode mode) {
    switch (mode) {
        case platform::UnloadMode::UserClose:
            // Without a notification area the window cannot go to the tray, and no menu of it
            // has an exit: closing it ends the program as the tray menu's exit does.
            if (!platform::IsTrayAvailable()) {
                ExitChanger();
                break;
            }
            // Cancelling the close keeps the window, and with it the program, alive in the tray.
            cancel = 1;
            HideToTray(*this);
            break;
        case platform::UnloadMode::SessionEnd:
        case platform::UnloadMode::TaskList:
            // Falls into default, which adds nothing; cancel is left as passed, so the unload goes
            // on.
            ExitChanger();
        default:
            break;
    }
}

// Any unload that is not cancelled ends the whole program.
void frmMain::Form_Unload(int&) { platform::End(); }

// ---- Dragging and dropping.

void frmMain::imgWallPapers_MouseDown(int index) {
    // A locked bonus wallpaper cannot be dragged, so it reaches neither a slot nor the
    // apply-by-drop.
    if (IsLockedBonus(index, BonusUnlocked)) return;
    imgWallPapers[index].Drag(platform::DragAction::Begin);
}

void frmMain::imgSetWallPaper_MouseDown(int index) { imgSetWallPaper[index].Drag(platform::DragAction::Begin); }

void frmMain::imgSetWallPaper_DragDrop(int index, Control& source) {
    const auto i = std::size_t(index);
    if (IsSlot(source)) {
        const auto j = std::size_t(source.Index());
        // Dropping an empty slot onto another leaves both as they were.
        if (SetList[j] == -1) return;  // an empty slot carries nothing
        if (j == i) {
            Hourglass busy;
            ApplyWallPaper(PaperPath(SetList[i], GetPaperSize()));
            return;
        }
        // Entries and pictures are swapped without reloading; imgTemp holds one picture during the
        // exchange and is emptied afterwards.
        std::swap(SetList[i], SetList[j]);
        imgTemp.SetPicture(imgSetWallPaper[index].GetPicture());
        imgSetWallPaper[index].SetPicture(imgSetWallPaper[int(j)].GetPicture());
        imgSetWallPaper[int(j)].SetPicture(imgTemp.GetPicture());
        imgTemp.SetPicture(platform::Picture());
    } else if (IsStock(source)) {
        // A stock drop replaces whatever the slot held; none of these edits is stored until OK.
        SetList[i] = std::int16_t(source.Index());
        ShowSlot(index);
    }
}

void frmMain::imgWallPapers_DragDrop(int index, Control& source) {
    // Only a stock thumbnail dropped back onto itself applies its wallpaper.
    if (!IsStock(source) || source.Index() != index || IsLockedBonus(index, BonusUnlocked)) return;
    Hourglass busy;
    ApplyWallPaper(PaperPath(index, GetPaperSize()));
}

void frmMain::imgTrash_DragOver(Control& source, DragState state) {
    if (!IsSlot(source)) return;
    // The trash reacts only to slots, as only slots can be dropped there.
    if (state == DragState::Enter) imgTrash.SetPicture(imgTrashOn.GetPicture());
    if (state == DragState::Leave) imgTrash.SetPicture(imgTrashOff.GetPicture());
}

void frmMain::imgTrash_DragDrop(Control& source) {
    if (!IsSlot(source)) return;
    const int j = source.Index();
    SetList[std::size_t(j)] = -1;
    ShowSlot(j);
    // Unlike the other edits, the trash stores the emptied slot at once.
    PutSlotIndex(j, -1);
    // The drop ends the drag over the trash, so it shows the Off picture again.
    imgTrash.SetPicture(imgTrashOff.GetPicture());
}

// ---- The list commands and the buttons.

void frmMain::mnuSffull_Click() {
    // The move commands change only the list in memory and redraw every slot; OK stores it.
    ShuffleList(SetList, BonusUnlocked);
    ShowAllSlots();
}

void frmMain::mnuTumeru_Click() {
    PackList(SetList);
    ShowAllSlots();
}

void frmMain::mnuMoveAll_Click() {
    MoveAllList(SetList, BonusUnlocked);
    ShowAllSlots();
}

void frmMain::mnuAllDelete_Click() {
    SetList.fill(-1);
    ShowAllSlots();
}

void frmMain::cmdOK_Click() {
    // The list is packed and redrawn before storing, so the pane shows what is stored.
    PackList(SetList);
    ShowAllSlots();
    if (!StoreSlotList(SetList)) {
        // The file keeps the old list. The list as arranged holds for this run (the timed
        // change walks it, and the program's end stores it once more): say once that it was
        // not stored, then go to the tray as usual.
        platform::SaveFailedMessage(platform::kOkOnly, kTitle);
    }
    // The timed change restarts from the first slot with a fresh deadline, since the list's order
    // may have changed.
    if (TimedChangeOn()) {
        Deadline = MakeDeadline(0, GetChangeMinutes(), 0);
        NextPos = 0;
        tmrChenge.SetEnabled(true);
    }
    HideToTray(*this);
}

void frmMain::cmdClear_Click() {
    Hourglass busy;
    RemoveWallPaper();
}

// ---- The timed change.

void frmMain::tmrChenge_Timer() {
    // The timer ticks every 1000 ms, as the definition sets. Ticks return here until Deadline is
    // reached, and every tick returns while the mode is not 2 or the minutes are zero.
    const int m = GetChangeMinutes();
    if (GetChangeMode() != 2 || m == 0 || !clocks::IsDeadlineReached(Deadline)) return;
    const auto next = NextTimedWallPaper(SetList, NextPos);
    // When NextTimedWallPaper yields nothing, the timer stops.
    if (!next) {
        tmrChenge.SetEnabled(false);
        return;
    }
    ApplyWallPaper(PaperPath(*next, GetPaperSize()));
    Deadline = MakeDeadline(0, m, 0);
}

}  // namespace murivex
