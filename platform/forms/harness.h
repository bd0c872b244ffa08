#pragma once
// The headless backend's test harness: builds a program's forms on the virtual clock and runs
// every loop of the program (the top level, DoEvents, modal forms, message boxes, popup menus,
// window drags) from a script queued by the test, instead of waiting for a user. Nothing sleeps
// for real. Afterwards a test reads back every form's geometry, region, visibility, band and
// picture.
//
//   platform::Harness h;
//   frmSample form;
//   h.Do([&] { form.Show(); }).Advance(1000).Click(form.picStage).AnswerMsgBox(MsgBoxResult::OK);
//   EXPECT_EQ(h.Run(), platform::Harness::Result::Finished);

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_dialog.h"
#include "platform/forms/file_drop.h"
#include "platform/time/clock.h"

namespace platform {

class Harness {
public:
    // One harness at a time. Starts the virtual clock at `start` and `startTick`. End guards
    // still registered when the harness goes run then, as at a program's normal return.
    explicit Harness(LocalDateTime start = {}, std::uint32_t startTick = 0);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    VirtualClock& Clock() { return clock_; }

    // The screen's size (1024x768 unless set). The program's folder and the previous-instance
    // flag are set through App::SetPath and App::SetPrevInstance.
    void SetScreenSize(int width, int height);
    // The window system stops saying where the program's windows are (Form::LearnPlace fails).
    void SetPlacesUnknown(bool unknown);

    // ---- The script. Each call queues one step; Run executes them in order.
    Harness& Do(std::function<void()> action);  // program code, as if from an event
    // Mouse input addressed to a control or a form; positions relative to it.
    Harness& MouseDown(Control& c, int button = kLeftButton, int x = 1, int y = 1, int shift = 0);
    Harness& MouseDown(Form& f, int button = kLeftButton, int x = 1, int y = 1, int shift = 0);
    // Releases the button over the control that took the press; inside: whether the pointer is
    // over that control at the release.
    Harness& MouseUp(int button = kLeftButton, int x = 1, int y = 1, bool inside = true, int shift = 0);
    Harness& MouseMove(Control& c, int buttons = 0, int x = 1, int y = 1);
    Harness& MouseMove(Form& f, int buttons = 0, int x = 1, int y = 1);
    Harness& Click(Control& c, int x = 1, int y = 1);   // left press and release inside
    Harness& Click(Form& f, int x = 1, int y = 1);
    Harness& DblClick(Control& c, int x = 1, int y = 1);  // a full double click
    // The same, to a member of a control array, looked up when the step runs (members exist
    // only while their form is loaded).
    Harness& MouseDown(ControlArrayBase& a, int index, int button = kLeftButton, int x = 1, int y = 1);
    Harness& Click(ControlArrayBase& a, int index, int x = 1, int y = 1);
    // A press at (x, y) of the form's client area, given to whatever takes the mouse there (a
    // control, the form, or, outside the form's region, nothing of the program).
    Harness& PressAt(Form& f, int x, int y, int button = kLeftButton);
    // A key for the control that has the focus (or the form itself): KeyDown, then Enter and
    // Escape click the default and cancel buttons, Tab moves the focus, Alt+letter presses the
    // control of that access key, and the focused control does the key's own work (editing,
    // scrolling, stepping through a list).
    Harness& KeyDown(Form& f, int keyCode, int shift = 0);
    // ---- The standard controls. Each gives the control the focus first, as a user would.
    // The same key, to this control.
    Harness& PressKey(Control& c, int keyCode, int shift = 0);
    // Typed characters (UTF-8; Japanese text as an input method commits it): KeyPress for
    // each, which may discard it, then the text box inserts it at the caret (replacing the
    // selection) with a Change per character. Other controls only get KeyPress.
    Harness& Type(Control& c, std::string text);
    Harness& SelectAll(TextBox& t);  // the user selects the whole text
    // A scroll bar's arrow or page step; the thumb dragged and released at `value`.
    Harness& Scroll(VScrollBar& bar, VScrollBar::Action action);
    Harness& DragThumb(VScrollBar& bar, int value);
    // The user picks item `index` from a combo box's list.
    Harness& ChooseItem(ComboBox& box, int index);
    // The next file-open dialog returns `path` (empty: Cancel). With a must-exist flag a name
    // that does not exist is refused, as the dialog refuses it, and the next answer is taken;
    // so is a file that the dialog's accept test refuses.
    Harness& AnswerFileDialog(std::string path);
    // Dropped from another program onto a picture box (its OLEDragDrop runs when the box takes
    // drops, platform/forms/file_drop.h): local files as a file manager drops them, text, or
    // any data (a raw text/uri-list). x, y: the place in the box.
    Harness& DropFiles(Control& c, std::vector<std::string> paths, int x = 1, int y = 1);
    Harness& DropText(Control& c, std::string text, int x = 1, int y = 1);
    Harness& Drop(Control& c, DataObject data, int x = 1, int y = 1);
    Harness& Drop(ControlArrayBase& a, int index, DataObject data, int x = 1, int y = 1);
    // While a window drag runs: the pointer moves by (dx, dy); ReleaseDrag ends the drag.
    Harness& DragBy(int dx, int dy);
    Harness& ReleaseDrag();
    // Control drags (begun by the program's MouseDown handler with Control::Drag): with the
    // button still held the pointer moves onto a control, at (x, y) of it, or onto a place of
    // a form's client area (outside it: off the form); Drop releases the button there. Without
    // a drag they move the pointer of the press, or release it, as a user would.
    Harness& HoverOn(Control& c, int x = 1, int y = 1);
    Harness& HoverOn(ControlArrayBase& a, int index, int x = 1, int y = 1);
    Harness& HoverAt(Form& f, int x, int y);
    Harness& DropOn(Control& c, int x = 1, int y = 1);
    Harness& DropOn(ControlArrayBase& a, int index, int x = 1, int y = 1);
    Harness& DropAt(Form& f, int x, int y);
    // A press on `source` with `button`, the pointer onto `target`, and the release there.
    Harness& DragDrop(Control& source, Control& target, int button = kLeftButton);
    Harness& DragDrop(ControlArrayBase& a, int from, ControlArrayBase& b, int to, int button = kLeftButton);
    Harness& Advance(std::int64_t ms);           // time passes; due timers tick on the way
    Harness& AnswerMsgBox(MsgBoxResult answer);  // the next message box gets this answer
    Harness& ChooseMenu(Menu& item);             // the next popup menu: choose this item
    Harness& DismissMenu();                      // the next popup menu: close it, no choice
    Harness& CloseBox(Form& f);                  // the user closes the window (UserClose)
    // The notification-area icon (form, id) of platform/forms/tray.h: a press of `button` (the
    // left one gives the form 513, others nothing); a double click (513, then 515).
    Harness& TrayPress(Form& form, int id = 1, int button = kLeftButton);
    Harness& TrayDblClick(Form& form, int id = 1);
    Harness& SessionEnd();                       // the session ends (SIGTERM, logout)
    // The next step waits until the monotonic virtual time reaches `ms`; until then DoEvents
    // (and every loop) passes it by, so a program that never returns to the top level (a
    // saver's scene loop pacing itself with Sleep) still gets the input when its time comes.
    Harness& At(std::int64_t ms);

    enum class Result { Finished, Ended, Stuck };
    // Runs the script. Finished: every step ran and the program is back at its top level.
    // Ended: the program called End. Stuck: a loop of the program wanted a step of a kind the
    // script did not have next (see Problem()).
    Result Run();
    bool HasEnded() const { return ended_; }
    // The mouse buttons held down now (kLeftButton | ...): from a scripted press to its release
    // (a click is pressed and released in one step).
    int ButtonsDown() const { return buttonsDown_; }
    const std::string& Problem() const { return problem_; }

    // ---- Read-back.
    struct FormState {
        bool loaded = false, visible = false, topMost = false, modal = false, inTaskbar = true;
        int left = 0, top = 0, width = 0, height = 0;
        std::optional<Region> region;
        std::string caption;
    };
    static FormState State(const Form& f);
    // The client area as it would be on the screen now: background, canvas and every visible
    // control (regions applied: outside a control's region the form shows through).
    static Picture Snapshot(const Form& f);
    std::vector<const Form*> LoadedForms() const;

    struct MsgBoxRecord {
        std::string prompt, title;
        int style = 0;
        MsgBoxResult answer = MsgBoxResult::OK;
    };
    const std::vector<MsgBoxRecord>& MessageBoxes() const { return msgBoxes_; }
    struct PopupRecord {
        std::string menu;
        std::vector<std::string> items;  // visible items: caption, "[x]" prefix when checked,
                                         // "(disabled)" suffix when disabled
        std::optional<std::string> chosen;
        // A menu popped up at a screen point (platform/forms/popup.h): the owner form's caption,
        // the anchor, the alignment flags and the rectangle to keep clear of.
        std::string owner;
        std::optional<Region::Point> anchor;
        int flags = 0;
        std::optional<Region::Rect> exclude;
    };
    const std::vector<PopupRecord>& Popups() const { return popups_; }
    struct FileDialogRecord {
        OpenFileOptions options;
        std::string answer;
        std::vector<std::string> refused;
    };
    const std::vector<FileDialogRecord>& FileDialogs() const { return fileDialogs_; }
    // Whether the control takes input now: it and every frame around it visible and enabled.
    static bool TakesInput(const Control& c) { return c.EffectivelyVisible() && c.EffectivelyEnabled(); }
    // Inputs the program could not take (to a form behind a modal one, outside a region ...).
    const std::vector<std::string>& Dropped() const { return dropped_; }

    // ---- Used by the run time (not by tests).
    struct Step;
    static Harness* Current();
    // Runs steps until done() is true; `kind` names the loop for Problem(). Throws when the
    // script runs out first.
    void RunNested(const std::function<bool()>& done, const char* kind);
    // DoEvents: runs the steps that are due and are input (not Advance, not answers).
    void PumpPending();
    // When the next step is input given a time (At): that time.
    std::optional<std::int64_t> NextInputAt() const;
    MsgBoxResult TakeMsgBoxAnswer(std::string_view prompt, std::string_view title, int style);
    Menu* TakePopupChoice(Menu& menu, const PopupRecord* placement = nullptr);
    std::string TakeFileDialogAnswer(const OpenFileOptions& options);
    void RunDrag(Form& f);
    void DeliverDue();

private:
    bool ExecuteStep(Step& s);
    Harness& PointerStep(std::function<Control*()> control, Form* form, int x, int y, bool release);
    Harness& ControlInput(Control& c, std::function<void(Control&)> action);
    Harness& ControlInput(ControlArrayBase& a, int index, std::function<void(Control&)> action);
    std::function<void(Control&)> DropAction(DataObject data, int x, int y);
    bool IsInput(const Step& s) const;
    Harness& Push(Step s);

    VirtualClock clock_;
    std::deque<std::unique_ptr<Step>> steps_;
    std::optional<std::int64_t> pendingAt_;
    bool ended_ = false;
    int buttonsDown_ = 0;
    std::string problem_;
    std::vector<MsgBoxRecord> msgBoxes_;
    std::vector<PopupRecord> popups_;
    std::vector<FileDialogRecord> fileDialogs_;
    std::vector<std::string> dropped_;
    std::unique_ptr<class Application> app_;
};

}  // namespace platform
