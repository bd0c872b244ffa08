#pragma once
// Forms and the controls of this run time: picture box, image, label, timer and menu items (the
// standard controls, buttons to scroll bars, are in platform/forms/controls.h).
//
// A program's form is a class derived from Form. Its controls are members named as the
// program's window definition names them, constructed with the form and their name; the form's
// definition (caption, border, size, background, and every control's place, size, picture and
// initial state) is one declarative FormDef table beside the form's code. Loading the form
// applies the table; unloading it throws all run-time state away, so a form shown again starts
// afresh from its table (forms "created anew at each opening"). As in the original run time,
// setting a property of an unloaded form or of one of its controls loads the form first.
//
//   class frmSample : public platform::Form {
//   public:
//       frmSample() : Form(kFrmSampleDef) { tmrTick.Timer = [this] { tmrTick_Timer(); }; }
//       platform::PictureBox picStage{this, "picStage"};
//       platform::ControlArray<platform::Image> imgButton{this, "imgButton"};
//       platform::TimerControl tmrTick{this, "tmrTick"};
//   private:
//       void Form_Load() override;
//       void tmrTick_Timer();
//   };
//
// Every size and position is in pixels. Events are std::function members on the controls
// (for control arrays: on the array, with the index first) and virtual Form_* members on the
// form; they run on the UI thread when the program pumps events.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/events.h"
#include "platform/gfx/color.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/region.h"

class QWidget;

namespace platform {

class Form;
class Menu;
class ControlArrayBase;
class DataObject;  // platform/forms/file_drop.h

using WindowHandle = std::uintptr_t;  // the X window id (live), a synthetic id (headless)

enum class ControlKind {
    PictureBox, Image, Label, Timer, Menu,
    // The standard controls (platform/forms/controls.h).
    CommandButton, CheckBox, OptionButton, Frame, TextBox, ComboBox, VScrollBar
};
enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };
enum class Alignment { Left = 0, Right = 1, Center = 2 };
// Control::Drag: stop without a drop, start dragging, drop where the pointer is.
enum class DragAction { Cancel = 0, Begin = 1, End = 2 };
// Whether a picture box takes drops from other programs (platform/forms/file_drop.h).
enum class OleDropMode { None = 0, Manual = 1 };

// One control of a window definition. index -1: a single control; 0, 1, ...: a member of the
// control array of that name. Pictures are named resources (see SetPictureSource).
struct ControlDef {
    std::string name;
    int index = -1;
    ControlKind kind = ControlKind::PictureBox;
    int left = 0, top = 0, width = 0, height = 0;
    std::string picture;
    bool visible = true;
    bool enabled = true;
    bool autoRedraw = false;       // picture box: persistent image
    std::string caption;           // label
    int interval = 0;              // timer, ms
    Color backColor{255, 255, 255};
    Color foreColor{0, 0, 0};
    bool transparent = false;      // label: no background
    Alignment alignment = Alignment::Left;
    int fontPixels = 12;           // label text, IPAPGothic
    bool bold = false;
    bool stretch = false;          // image: stretch the picture to the control's size
    // The standard controls (platform/forms/controls.h). Places are relative to the container.
    std::string container;         // the frame holding the control; empty: the form
    int containerIndex = -1;       // when that frame is a member of a control array
    bool isDefault = false;        // command button: clicked by Enter
    bool cancel = false;           // command button: clicked by Escape
    int value = 0;                 // check box 0/1/2, option button 0/1, scroll bar value
    int min = 0, max = 32767;      // scroll bar: the value at the top and at the bottom
    int smallChange = 1, largeChange = 1;
    std::string text;              // text box
    bool multiLine = false;        // text box
    int maxLength = 0;             // text box, characters; 0: no limit
    std::vector<std::string> list; // combo box items
    int listIndex = -1;            // combo box selection
    bool border = true;            // frame: etched border and caption
    std::string toolTipText;
    int tabIndex = -1;             // focus order; -1: table order after the numbered ones
    // Picture box: FixedSingle draws a sunken border of two pixels inside Width x Height; the
    // canvas and the controls placed in the box take the inner size.
    BorderStyle borderStyle = BorderStyle::None;
    OleDropMode oleDropMode = OleDropMode::None;  // picture box: takes files dropped from other programs
};

// One menu item. level 0 is a title of the menu bar (or a popup menu), 1 its items, and so on;
// items follow their parent in the table. Caption "-" is a separator; "&" marks the access key.
struct MenuDef {
    std::string name;
    int index = -1;
    std::string caption;
    int level = 0;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
};

struct FormDef {
    std::string caption;
    BorderStyle border = BorderStyle::Sizable;
    bool showInTaskbar = true;
    // Left and Top: the window's top-left corner, the frame of a form with a border included.
    // Width and Height: the client area.
    int left = 0, top = 0, width = 0, height = 0;
    // The program reads and sets Width and Height of the whole window, title bar and borders
    // included as the window manager draws them (the frame is asked for at load), while the
    // client area keeps the size given here.
    bool outerSize = false;
    std::string picture;                           // background, drawn at the top left
    Color backColor{0xc0, 0xc0, 0xc0};
    bool autoRedraw = false;
    bool keyPreview = false;
    std::vector<ControlDef> controls;
    std::vector<MenuDef> menus;
};

// Where the pictures named in window definitions come from. The default looks for a Qt resource
// ":/<name>", then a file of that name in the program's folder. A missing picture gives none.
using PictureSource = std::function<std::optional<Picture>(const std::string& name)>;
void SetPictureSource(PictureSource source);  // also forgets the size source below
std::optional<Picture> LoadNamedPicture(const std::string& name);
// The sizes of the pictures the source gives, where they are known without decoding (a
// program's own pictures are listed with their sizes). With it, an image control decodes its
// picture only when it is shown or read, as a picture box always does; without it (nothing, or
// nothing for a name), an image decodes its picture when its form loads.
using PictureSizeSource = std::function<std::optional<std::pair<int, int>>(const std::string& name)>;  // width, height
void SetPictureSizeSource(PictureSizeSource source);

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    int Index() const { return index_; }  // -1 for a single control
    ControlKind Kind() const { return kind_; }
    Form& Parent() const { return *form_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { Move(v, top_, width_, height_); }
    void SetTop(int v) { Move(left_, v, width_, height_); }
    void SetWidth(int v) { Move(left_, top_, v, height_); }
    void SetHeight(int v) { Move(left_, top_, width_, v); }
    virtual void Move(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // True when the point (relative to the control) takes the mouse: inside and in its region.
    bool HitTest(int x, int y) const;

    // The container holding the control: a frame or a picture box (nullptr: the form). A control
    // takes input only while it and every container around it are visible and enabled; it is
    // drawn above its container and clipped by its inner area.
    Control* Container() const;
    bool EffectivelyEnabled() const;
    bool EffectivelyVisible() const;

    const std::string& ToolTipText() const { return toolTip_; }
    void SetToolTipText(std::string text);

    // Keyboard focus (controls that take it: buttons, check and option boxes, text and combo
    // boxes, scroll bars).
    virtual bool TakesFocus() const { return false; }
    void SetFocus();
    int TabIndex() const { return tabIndex_; }

    // Drag and drop between controls. Begin, called from a MouseDown handler (any button) while
    // the button is held, drags this control: an outline of its size follows the pointer, the
    // control (or the form) under the pointer gets DragOver with Enter, Over and Leave, and the
    // release of that button gives DragDrop to the control (or form) under the pointer, with
    // this control as the source; released over the source itself, the source gets DragDrop
    // with itself as the source. The press that started the drag gives no MouseUp and no Click;
    // a release outside the form, or Cancel, drops nothing. End drops where the pointer is now.
    void Drag(DragAction action = DragAction::Begin);
    // The pointer shown over the control, and everywhere while the control is dragged.
    MousePointer GetMousePointer() const { return pointer_; }
    void SetMousePointer(MousePointer pointer);

    std::function<void(const MouseEvent&)> MouseDown, MouseUp, MouseMove;
    std::function<void()> Click, DblClick;
    // A dragged control dropped here or moving over this control; x and y relative to it.
    std::function<void(Control& source, int x, int y)> DragDrop;
    std::function<void(Control& source, int x, int y, DragState state)> DragOver;
    // Keys typed while the control has the focus. KeyDown: the key code (0 discards the key);
    // KeyPress: the typed character's code (0 discards it). Change: the value really changed.
    std::function<void(int& keyCode, int shift)> KeyDown;
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void()> Change;

    // Run-time internals.
    QWidget* Widget() const { return widget_; }
    virtual void Apply(const ControlDef& def);
    virtual void CreateWidget(QWidget* parent);
    virtual void DestroyWidget();
    void FireMouseDown(const MouseEvent& e);
    void FireMouseUp(const MouseEvent& e);
    void FireMouseMove(const MouseEvent& e);
    void FireClick();
    void FireDblClick();
    void FireKeyDown(int& keyCode, int shift);
    void FireKeyPress(int& keyAscii);
    void FireChange();
    void FireDragDrop(Control& source, int x, int y);
    void FireDragOver(Control& source, int x, int y, DragState state);
    // The standard controls' parts in the form's key rules: the default and cancel buttons,
    // and the caption whose "&" marks the access key.
    virtual bool IsDefaultButton() const { return false; }
    virtual bool IsCancelButton() const { return false; }
    virtual std::string AccessCaption() const { return {}; }
    // The widget the controls placed in this one are made in (containers only).
    virtual QWidget* ChildHost() const { return widget_; }
    // The offset of the inner area (the border's width), where contained controls are placed.
    virtual int InnerOffset() const { return 0; }
    bool IsContainer() const { return kind_ == ControlKind::Frame || kind_ == ControlKind::PictureBox; }
    // A left click by the user (after MouseUp): toggles a check box, selects an option, ...
    virtual void UserClick() { FireClick(); }
    // Headless: the editing or stepping a key does to the focused control.
    virtual void UserKey(int keyCode, int shift) { (void)keyCode, (void)shift; }
    // Headless: a typed character that KeyPress let through.
    virtual void UserChar(char32_t ch) { (void)ch; }
    const std::string& ContainerName() const { return container_; }
    int ContainerIndex() const { return containerIndex_; }

protected:
    Control(Form* form, std::string name, int index, ControlArrayBase* array, ControlKind kind);
    void SyncGeometry();
    void EnsureLoaded();  // touching a control of an unloaded form loads the form first

    Form* form_;
    std::string name_;
    int index_ = -1;
    ControlArrayBase* array_ = nullptr;
    ControlKind kind_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true;
    std::optional<Region> region_;
    QWidget* widget_ = nullptr;
    std::string container_;
    int containerIndex_ = -1;
    std::string toolTip_;
    int tabIndex_ = -1;
    MousePointer pointer_ = MousePointer::Default;

    friend class Form;
    friend class ControlArrayBase;
};

// A picture box: a control with its own window, a background picture and a persistent image
// (Canvas) that drawing goes to; Refresh shows it at once.
class PictureBox : public Control {
public:
    PictureBox(Form* form, std::string name) : PictureBox(form, std::move(name), -1, nullptr) {}
    PictureBox(Form* form, std::string name, int index, ControlArrayBase* array);

    // The drawing surface, the inner size of the control: the background colour and picture,
    // plus whatever the program drew since the last Cls.
    Picture& Canvas() { MakeCanvas(); dirty_ = true; return canvas_; }
    const Picture& Canvas() const { MakeCanvas(); return canvas_; }
    const Picture& GetPicture() const { DecodePicture(); return picture_; }
    void SetPicture(const Picture& picture);  // new background; the canvas starts afresh from it
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }
    Color BackColor() const { return backColor_; }
    void SetBackColor(Color c);
    void Cls();      // back to the background colour and picture
    void Refresh();  // shows the canvas now, also from inside a handler that blocks

    // The shape: only the inside is drawn and takes the mouse (a press outside goes to the
    // window below). std::nullopt: the whole rectangle. The region is clipped to the control.
    void SetRegion(std::optional<Region> region);
    const std::optional<Region>& GetRegion() const { return region_; }

    // The box's own window (made native on first use, e.g. to be placed in a foreign window).
    WindowHandle Hwnd() const;

    // Width and Height are the outer size, border included; the inner size is what the canvas
    // and the controls placed in the box get. Mouse positions are relative to the inner area.
    BorderStyle GetBorderStyle() const { return borderStyle_; }
    int BorderSize() const { return borderStyle_ == BorderStyle::None ? 0 : 2; }
    int InnerWidth() const { return std::max(0, width_ - 2 * BorderSize()); }
    int InnerHeight() const { return std::max(0, height_ - 2 * BorderSize()); }

    void Move(int left, int top, int width, int height) override;
    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;
    void DestroyWidget() override;
    QWidget* ChildHost() const override { return host_ ? host_ : widget_; }
    int InnerOffset() const override { return BorderSize(); }

    // Drops from other programs (platform/forms/file_drop.h): with Manual the box takes them
    // and OLEDragDrop runs with what was dropped and where (button: the buttons held).
    OleDropMode OLEDropMode() const { return oleDropMode_; }
    void SetOLEDropMode(OleDropMode mode);
    std::function<void(const DataObject& data, const MouseEvent& at)> OLEDragDrop;
    // Run-time internals: a drop by the user; false when the box takes none now.
    bool UserDrop(const DataObject& data, const MouseEvent& at);

private:
    OleDropMode oleDropMode_ = OleDropMode::None;
    void ResetCanvas();
    // The picture of the definition is decoded, and the canvas made from the background colour
    // and the picture, when first used (shown, drawn into or read), not when the form loads:
    // most picture boxes of a window are hidden picture sources that the program reads later,
    // if at all, and decoding them all would keep the window from the screen meanwhile.
    void DecodePicture() const;
    void MakeCanvas() const;
    BorderStyle borderStyle_ = BorderStyle::None;
    QWidget* host_ = nullptr;  // the inner area, inside the border
    mutable std::string pendingPicture_;  // the definition's picture, not decoded yet
    mutable bool canvasPending_ = false;  // the canvas is the fresh one of this size, not made yet
    int pendingWidth_ = 0, pendingHeight_ = 0;
    mutable Picture picture_;
    mutable Picture canvas_;
    Color backColor_{255, 255, 255};
    bool autoRedraw_ = false;

public:
    bool dirty_ = false;  // drawn into since the last paint
};

// An image: a windowless control showing a picture (none by default). Without Stretch it takes
// the size of a picture given to it.
class Image : public Control {
public:
    Image(Form* form, std::string name) : Image(form, std::move(name), -1, nullptr) {}
    Image(Form* form, std::string name, int index, ControlArrayBase* array);

    const Picture& GetPicture() const;
    void SetPicture(const Picture& picture);  // a null picture clears it
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;

private:
    mutable std::string pendingPicture_;  // the definition's picture, not decoded yet
    mutable Picture picture_;
    bool stretch_ = false;
};

// A label: windowless text, in IPAPGothic, wrapped at the control's width.
class Label : public Control {
public:
    Label(Form* form, std::string name) : Label(form, std::move(name), -1, nullptr) {}
    Label(Form* form, std::string name, int index, ControlArrayBase* array);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    Color ForeColor() const { return foreColor_; }
    void SetForeColor(Color c);
    Color BackColor() const { return backColor_; }
    void SetBackColor(Color c);
    bool Transparent() const { return transparent_; }

    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;

private:
    friend class LabelWidget;
    std::string caption_;
    Color foreColor_{0, 0, 0}, backColor_{255, 255, 255};
    bool transparent_ = false;
    Alignment alignment_ = Alignment::Left;
    int fontPixels_ = 12;
    bool bold_ = false;
};

// A timer of the run time. Its Timer event runs only while the program pumps events; overdue
// ticks coalesce into one; while its handler runs its own ticks are dropped. Enabling it (from
// disabled), or setting the interval, starts the interval afresh. Interval 0 stops it.
class TimerControl : public Control {
public:
    TimerControl(Form* form, std::string name) : TimerControl(form, std::move(name), -1, nullptr) {}
    TimerControl(Form* form, std::string name, int index, ControlArrayBase* array);
    ~TimerControl() override;

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    void SetEnabled(bool enabled) override;

    std::function<void()> Timer;

    // Run-time internals.
    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget*) override {}
    void DestroyWidget() override;
    void FireTimer();
    std::int64_t due = 0;     // monotonic ms of the next tick
    std::int64_t anchor = 0;  // ticks fall on anchor + k * interval
    bool running = false;
    void Reschedule();

private:
    int interval_ = 0;
};

// A menu item (or a menu title, or the title of a popup menu).
class Menu : public Control {
public:
    Menu(Form* form, std::string name) : Menu(form, std::move(name), -1, nullptr) {}
    Menu(Form* form, std::string name, int index, ControlArrayBase* array);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool on) { EnsureLoaded(), checked_ = on; }
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    bool IsSeparator() const { return caption_ == "-"; }
    int Level() const { return level_; }
    // The items directly below this one, in table order (run-time array members included).
    std::vector<Menu*> Items() const;

    void Apply(const ControlDef&) override {}
    void ApplyMenu(const MenuDef& def);
    void CreateWidget(QWidget*) override {}

private:
    std::string caption_;
    bool checked_ = false;
    int level_ = 0;
    int order_ = 0;  // place in the menu table
    friend class Form;
    friend class ControlArrayBase;
};

// A control array: members indexed as declared; members loaded at run time copy the lowest
// member's properties and start invisible. Events carry the member's index.
class ControlArrayBase {
public:
    ControlArrayBase(Form* form, std::string name, ControlKind kind);
    virtual ~ControlArrayBase();
    ControlArrayBase(const ControlArrayBase&) = delete;
    ControlArrayBase& operator=(const ControlArrayBase&) = delete;

    const std::string& Name() const { return name_; }
    ControlKind Kind() const { return kind_; }
    bool Exists(int index) const { return items_.count(index) != 0; }
    int Count() const { return int(items_.size()); }
    int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
    int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
    Control* At(int index) const;  // nullptr when absent
    std::vector<int> Indices() const;

    // Creates member `index` at run time (false when it exists or no member exists to copy).
    bool Load(int index);
    // Removes a member created at run time (members of the definition stay).
    bool Unload(int index);

    std::function<void(int, const MouseEvent&)> MouseDown, MouseUp, MouseMove;
    std::function<void(int)> Click, DblClick, Timer, Change;
    std::function<void(int, int& keyCode, int shift)> KeyDown;
    std::function<void(int, int& keyAscii)> KeyPress;
    std::function<void(int, Control& source, int x, int y)> DragDrop;
    std::function<void(int, Control& source, int x, int y, DragState state)> DragOver;
    std::function<void(int, const DataObject& data, const MouseEvent& at)> OLEDragDrop;  // picture boxes

    // Run-time internals.
    Control& CreateFromDef(const ControlDef& def);
    void Clear();
    Form& Parent() const { return *form_; }

protected:
    virtual std::unique_ptr<Control> Make(int index) = 0;
    Form* form_;
    std::string name_;
    ControlKind kind_;
    std::map<int, std::unique_ptr<Control>> items_;
    std::map<int, bool> fromDef_;
};

template <class T>
constexpr ControlKind KindOf();
template <> constexpr ControlKind KindOf<PictureBox>() { return ControlKind::PictureBox; }
template <> constexpr ControlKind KindOf<Image>() { return ControlKind::Image; }
template <> constexpr ControlKind KindOf<Label>() { return ControlKind::Label; }
template <> constexpr ControlKind KindOf<TimerControl>() { return ControlKind::Timer; }
template <> constexpr ControlKind KindOf<Menu>() { return ControlKind::Menu; }

template <class T>
class ControlArray : public ControlArrayBase {
public:
    ControlArray(Form* form, std::string name) : ControlArrayBase(form, std::move(name), KindOf<T>()) {}
    // The member with this index; it must exist (check with Exists).
    T& operator[](int index) const { return static_cast<T&>(*At(index)); }

protected:
    std::unique_ptr<Control> Make(int index) override {
        return std::make_unique<T>(form_, name_, index, this);
    }
};

enum class ShowMode { Modeless = 0, Modal = 1 };

class Form {
public:
    explicit Form(const FormDef& def);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Loading creates the window (hidden) from the definition and runs Form_Load.
    void Load();
    bool IsLoaded() const { return loaded_; }
    // Changes at every load and unload: an input that began before a change no longer belongs
    // to the form (its window is gone, or is a new one).
    std::uint64_t Life() const { return life_; }
    // Asks Form_QueryUnload (which may cancel), runs Form_Unload, then destroys the window and
    // its run-time state. True when the form is unloaded afterwards.
    bool Unload(UnloadMode mode = UnloadMode::Code);

    // Shows the window (loading it first). Returns once the window is on the screen (waiting at
    // most 500 ms, on window-system events only). Modal: returns when the form is hidden or
    // unloaded; meanwhile the other forms take no input and every timer keeps ticking.
    void Show(ShowMode mode = ShowMode::Modeless, Form* owner = nullptr);
    void Hide();
    bool Visible() const { return visible_; }
    // Makes the form the active window.
    void SetFocus();

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    // The window's top-left corner on the screen: for a form with a border, the corner of the
    // frame the window manager draws around it (no frame counts until the window manager has
    // told it, and without one). Left and Top follow the window wherever it is moved (by the
    // user, the window manager or another program).
    int Left() const { return left_; }
    int Top() const { return top_; }
    // Left and Top taken from where the window system has the shown window now, asked of the X
    // server: a window manager may move a window without telling the program (weston's moves
    // the frame and sends nothing). A hidden window keeps the place the program gave it. False
    // when the window system does not answer: Left and Top are then only the last place the
    // program set or heard of, not known to be the window's.
    bool LearnPlace();
    // The client area; for a form with an outer size, the whole window with its frame.
    int Width() const { return width_ + (outerSize_ ? frameLeft_ + frameRight_ : 0); }
    int Height() const { return height_ + (outerSize_ ? frameTop_ + frameBottom_ : 0); }
    void SetLeft(int v) { Move(v, top_, Width(), Height()); }
    void SetTop(int v) { Move(left_, v, Width(), Height()); }
    void SetWidth(int v) { Move(left_, top_, v, Height()); }
    void SetHeight(int v) { Move(left_, top_, Width(), v); }
    void Move(int left, int top, int width, int height);

    // Background picture and the persistent image, as for a picture box.
    Picture& Canvas() { MakeCanvas(); dirty_ = true; return canvas_; }
    const Picture& Canvas() const { MakeCanvas(); return canvas_; }
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(const Picture& picture);
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }
    void Cls();
    void Refresh();

    // The window's shape: only the inside is drawn and takes the mouse. nullopt: the rectangle.
    void SetRegion(std::optional<Region> region);
    const std::optional<Region>& GetRegion() const { return region_; }

    // Always on top: changes only the band; the window is neither activated, moved nor sized.
    void SetTopMost(bool on);
    bool TopMost() const { return topMost_; }

    bool KeyPreview() const { return keyPreview_; }
    BorderStyle Border() const { return border_; }
    bool ShowInTaskbar() const { return showInTaskbar_; }
    bool IsModal() const { return modal_; }

    // Pops a menu up as this form's popup menu, at the pointer or at (x, y) of the form's client
    // area, keeping clear of `exclude` (screen pixels) when given. Returns when the menu closes,
    // after the chosen item's Click has run.
    void PopupMenu(Menu& menu, std::optional<Region::Point> at = std::nullopt,
                   std::optional<Region::Rect> exclude = std::nullopt);

    // The platform side of dragging a borderless window: called from a MouseDown handler while
    // the button is held; the window follows the pointer until the button is released, then the
    // call returns. Timers keep ticking meanwhile. The press that started it gets no MouseUp
    // and no Click.
    void DragMove();

    WindowHandle Hwnd() const;

    // A message of the form's notification-area icon (platform/forms/tray.h): MouseMove with the
    // message number as x, also while the form is hidden or a menu or message box is open.
    void DeliverTrayMessage(int message);

    // The control that has the keyboard focus (nullptr: the form itself).
    Control* ActiveControl() const { return focus_; }

    // A titled form whose definition has visible top-level menus has a menu bar above its
    // client area (Left/Top are the window's, Width/Height the client area's).
    bool HasMenuBar() const;

    // Run-time internals.
    int ClientTop() const { return clientTop_; }  // the menu bar's height in the window
    void RebuildMenuBar();
    const FormDef& Definition() const { return def_; }
    QWidget* Widget() const { return widget_; }
    const std::vector<Control*>& Controls() const { return controls_; }  // loaded, table order
    Control* FindControl(const std::string& name, int index = -1) const;
    void Register(Control* c);
    void Unregister(Control* c);
    void Register(ControlArrayBase* a);
    void Unregister(ControlArrayBase* a);
    void AddRuntimeControl(Control* c);
    void RemoveRuntimeControl(Control* c);
    bool AcceptsInput() const;
    // Mouse and key dispatch with the run time's rules (target nullptr: the form itself).
    void DispatchMouseDown(Control* target, const MouseEvent& e);
    void DispatchMouseUp(const MouseEvent& e, bool inside);
    void DispatchMouseMove(Control* target, const MouseEvent& e);
    void DispatchDblClick(Control* target, const MouseEvent& e);
    // A key for the focused control (or the form): KeyDown (the form's first with KeyPreview),
    // then Enter clicks the default button and Escape the cancel button, Alt with a letter the
    // control of that access key, Tab moves the focus. native: the Qt widget does the key's own
    // work (live); otherwise the run time does (headless). True when the key was used up.
    bool DispatchKeyDown(int keyCode, int shift, bool native = false);
    // A typed character for the focused control: KeyPress, then (not native) its insertion.
    // True when KeyPress discarded it.
    bool DispatchKeyPress(char32_t ch, bool native = false);
    void SetFocusTo(Control* c);   // nullptr: the form
    std::vector<Control*> TabOrder() const;  // focusable controls in focus order
    Region::Point ControlOrigin(const Control* c) const;  // in the client area
    QWidget* ParentWidgetFor(const Control* c) const;
    void DispatchActivate();
    Control* PressTarget() const { return pressTarget_; }
    bool HasPress() const { return pressed_; }
    // The topmost control taking the mouse at (x, y) of the client area, looked for inside the
    // containers it falls in; nullptr: the form.
    Control* HitTest(int x, int y) const;
    // Control drags (drag_drop.cpp). Positions in the client area.
    Control* DragSource() const { return dragSource_; }
    Region::Point DragPointer() const { return {dragX_, dragY_}; }
    void BeginControlDrag(Control& source);
    void ControlDragMoved(int x, int y);
    void ControlDragReleased(int x, int y);
    void CancelControlDrag();
    // Where the outline of the dragged control stands now (client area).
    std::optional<Region::Rect> DragOutline() const;
    // The pointer's place in the client area for an event relative to the press target.
    Region::Point PressToClient(const MouseEvent& e) const;
    void SyncDragPointer();
    // Left and Top from where the window really is (moved by the user, the window manager or
    // another client).
    void SyncPositionFromWindow();
    // The window system reports that the window moved.
    void WindowMoved();
    // The window manager set or changed the frame around the window: read it again.
    void TakeFrameFromWindow();
    void MarkDragged() { pressDragged_ = true; }
    // A nested loop (popup menu, message box, modal form) took the pointer: the release of a
    // press made before it never comes back to this form.
    void ForgetPress() {
        CancelControlDrag();
        pressed_ = false;
        pressTarget_ = nullptr;
    }
    bool activationPending = false;
    bool dirty_ = false;
    // Where set, shows the canvas in place of a repaint of the whole window (Refresh, and the
    // repaint after drawing): the saver window scales and sends only what changed.
    std::function<void()> repaintHook;
    Color BackColor() const { return backColor_; }

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(int& cancel, UnloadMode mode) { (void)cancel; (void)mode; }
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_MouseDown(const MouseEvent&) {}
    virtual void Form_MouseUp(const MouseEvent&) {}
    virtual void Form_MouseMove(const MouseEvent&) {}
    virtual void Form_Click() {}
    virtual void Form_DblClick() {}
    // A dragged control dropped on the form's background or moving over it (client area).
    virtual void Form_DragDrop(Control& source, int x, int y) { (void)source, (void)x, (void)y; }
    virtual void Form_DragOver(Control& source, int x, int y, DragState state) {
        (void)source, (void)x, (void)y, (void)state;
    }
    virtual void Form_KeyDown(int& keyCode, int shift) { (void)keyCode; (void)shift; }
    // A typed character, before the focused control's KeyPress with KeyPreview (0 discards it).
    virtual void Form_KeyPress(int& keyAscii) { (void)keyAscii; }

private:
    void EnsureLoaded() {
        if (!loaded_) Load();
    }
    void ApplyDefinition();
    void CreateWindow();
    void DestroyWindow();
    void ResetCanvas();
    void ApplyWindowFlags();
    void ApplyFrameHints();
    void LearnFrame(bool ask);
    void SetFrame(int left, int right, int top, int bottom);
    void PlaceWindow();
    void TakeWindowMoves();
    void CreateControlWidgets(Control* container, int depth);
    Control* HitIn(const Control* container, int x, int y, int depth) const;
    void DragOverTarget(Control* target, bool form, int x, int y, DragState state);
    void ForgetControl(Control* c);

    const FormDef& def_;
    std::vector<Control*> members_;           // single controls declared as members
    std::vector<ControlArrayBase*> arrays_;
    std::vector<Control*> controls_;          // every loaded control, table order
    std::string caption_;
    BorderStyle border_ = BorderStyle::Sizable;
    bool showInTaskbar_ = true;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;  // the window's corner, the client area's size
    bool outerSize_ = false;
    // The frame around a form with a border (its left, right, top and bottom widths), as the
    // window manager reports it; zero until it has, and for a borderless form.
    int frameLeft_ = 0, frameRight_ = 0, frameTop_ = 0, frameBottom_ = 0;
    // Where the program last put the client area on the screen; true while it does.
    int placedX_ = 0, placedY_ = 0;
    bool placing_ = false;
    // The canvas is made from the background colour and picture when first shown or drawn
    // into: a window that takes another picture while it loads would otherwise make it twice.
    void MakeCanvas() const;
    Picture picture_;
    mutable Picture canvas_;
    mutable bool canvasPending_ = false;
    Color backColor_{0xc0, 0xc0, 0xc0};
    bool autoRedraw_ = false, keyPreview_ = false;
    std::optional<Region> region_;
    bool topMost_ = false;
    bool loaded_ = false, visible_ = false, modal_ = false, unloading_ = false;
    QWidget* widget_ = nullptr;
    QWidget* menuBar_ = nullptr;
    int clientTop_ = 0;
    Control* pressTarget_ = nullptr;
    Control* focus_ = nullptr;
    bool pressed_ = false, pressDragged_ = false, pressIsDouble_ = false;
    int pressButton_ = 0;
    int pressX_ = 0, pressY_ = 0;  // the press's place in the client area
    std::uint64_t serial_ = 0;
    std::uint64_t life_ = 0;
    // The control drag under way: its source, what the pointer is over (a control, the form, or
    // nothing outside the form), the pointer and where it grabbed the source.
    Control* dragSource_ = nullptr;
    Control* dragOver_ = nullptr;
    bool dragOverForm_ = false, dragOverAny_ = false;
    int dragX_ = 0, dragY_ = 0, dragGrabX_ = 0, dragGrabY_ = 0;
    QWidget* dragOutline_ = nullptr;
    friend class Harness;
};

}  // namespace platform
