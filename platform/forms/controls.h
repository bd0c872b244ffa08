#pragma once
// The standard controls: command button, check box, option button, frame, text box, list-only
// combo box and vertical scroll bar. Real Qt widgets at the pixel places of the window
// definition, in IPAPGothic at 12 px (bold where the definition says), inside the form or inside
// the frame named as their container.
//
// The rules the programs rely on:
// - Change (text box, scroll bar) fires only when the value really changes, also when the
//   program changes it, so two controls that set each other settle. Handlers nest: a Change
//   handler that sets another control's value runs that control's Change before it goes on.
// - Setting a check box's or option button's Value, or a combo box's ListIndex, to a new value
//   fires Click, as a click by the user does.
// - Option buttons form one group per container (form or frame): selecting one clears the rest.
// - A disabled or hidden frame takes the input of everything inside it.
// - After a program change of a text box's text the caret stands at its end.
// - A list-only combo box never selects an item by a typed letter; typed keys reach KeyPress.
// - A scroll bar's top value (Min) may be larger than its bottom value (Max): the up arrow then
//   raises the value. Change fires on an arrow, a page step and the release of the thumb, never
//   while the thumb is dragged.

#include <string>
#include <vector>

#include "platform/forms/form.h"

class QObject;

namespace platform {

// A control made of one Qt widget that takes keys and the focus.
class StandardControl : public Control {
public:
    void DestroyWidget() override;
    bool TakesFocus() const override { return true; }
    Color BackColor() const { return backColor_; }
    Color ForeColor() const { return foreColor_; }
    void SetForeColor(Color c);
    void SetBackColor(Color c);
    void Apply(const ControlDef& def) override;
    // Run-time internals: a member loaded at run time copies the array's first member.
    virtual void CopyFrom(const StandardControl& first);

protected:
    using Control::Control;
    Color FaceColor() const;  // own background, or the container's
    // Font, colours, tooltip, place and state on a freshly made widget; key routing.
    void Adopt(QWidget* w);
    virtual void ApplyPalette();
    Color backColor_{255, 255, 255}, foreColor_{0, 0, 0};
    bool ownBack_ = false;  // white (the default) in the definition: the container's colour
    int fontPixels_ = 12;
    bool bold_ = false;
    QObject* filter_ = nullptr;
};

class CommandButton : public StandardControl {
public:
    CommandButton(Form* form, std::string name) : CommandButton(form, std::move(name), -1, nullptr) {}
    CommandButton(Form* form, std::string name, int index, ControlArrayBase* array);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Default() const { return default_; }
    bool Cancel() const { return cancel_; }
    bool IsDefaultButton() const override { return default_; }
    bool IsCancelButton() const override { return cancel_; }
    std::string AccessCaption() const override { return caption_; }

    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;
    void UserClick() override;
    void UserKey(int keyCode, int shift) override;

private:
    std::string caption_;
    bool default_ = false, cancel_ = false;
};

// Value: 0 clear, 1 ticked, 2 greyed.
class CheckBox : public StandardControl {
public:
    CheckBox(Form* form, std::string name) : CheckBox(form, std::move(name), -1, nullptr) {}
    CheckBox(Form* form, std::string name, int index, ControlArrayBase* array);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int Value() const { return value_; }
    bool SetValue(int value);  // false (nothing changes) outside 0..2; Click on a change

    std::string AccessCaption() const override { return caption_; }
    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;
    void UserClick() override;
    void UserKey(int keyCode, int shift) override;

private:
    void Sync();
    std::string caption_;
    int value_ = 0;
};

class OptionButton : public StandardControl {
public:
    OptionButton(Form* form, std::string name) : OptionButton(form, std::move(name), -1, nullptr) {}
    OptionButton(Form* form, std::string name, int index, ControlArrayBase* array);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Value() const { return value_; }
    // True selects this option, clears the others of its container and fires Click when it was
    // not selected; false just clears it.
    void SetValue(bool on);

    std::string AccessCaption() const override { return caption_; }
    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;
    void UserClick() override;
    void UserKey(int keyCode, int shift) override;

private:
    void Sync();
    std::string caption_;
    bool value_ = false;
};

// A frame: a container with an etched border and its caption, or without either.
class Frame : public StandardControl {
public:
    Frame(Form* form, std::string name) : Frame(form, std::move(name), -1, nullptr) {}
    Frame(Form* form, std::string name, int index, ControlArrayBase* array);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Border() const { return border_; }
    bool TakesFocus() const override { return false; }

    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;

private:
    friend class FrameWidget;
    std::string caption_;
    bool border_ = true;
};

class TextBox : public StandardControl {
public:
    TextBox(Form* form, std::string name) : TextBox(form, std::move(name), -1, nullptr) {}
    TextBox(Form* form, std::string name, int index, ControlArrayBase* array);

    const std::string& Text() const { return text_; }
    // A new text (cut at MaxLength) puts the caret at its end and fires Change; the same text
    // changes nothing.
    void SetText(std::string text);
    int MaxLength() const { return maxLength_; }
    bool MultiLine() const { return multiLine_; }
    // Caret and selection in characters.
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelStart(int start);
    void SetSelLength(int length);

    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;
    void UserClick() override;
    void UserKey(int keyCode, int shift) override;
    void UserChar(char32_t ch) override;
    void CopyFrom(const StandardControl& first) override;
    // The user's edit (live: read from the widget; headless: made by the run time).
    void TextFromUser(std::string text, int caret);

private:
    void Sync();
    void SyncSelection();
    std::string text_;
    bool multiLine_ = false;
    int maxLength_ = 0;
    int selStart_ = 0, selLength_ = 0;
};

// A drop-down list the user cannot type into.
class ComboBox : public StandardControl {
public:
    ComboBox(Form* form, std::string name) : ComboBox(form, std::move(name), -1, nullptr) {}
    ComboBox(Form* form, std::string name, int index, ControlArrayBase* array);

    int ListIndex() const { return listIndex_; }
    // -1 (no selection) .. ListCount()-1; false and nothing changes outside. Click on a change.
    bool SetListIndex(int index);
    int ListCount() const { return int(list_.size()); }
    std::string List(int index) const;  // empty outside the list
    std::string Text() const { return List(listIndex_); }
    void AddItem(std::string item);
    void Clear();

    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;
    void UserKey(int keyCode, int shift) override;
    void UserClick() override;  // opens the list: Click comes only with a new selection

private:
    void Sync();
    std::vector<std::string> list_;
    int listIndex_ = -1;
};

class VScrollBar : public StandardControl {
public:
    VScrollBar(Form* form, std::string name) : VScrollBar(form, std::move(name), -1, nullptr) {}
    VScrollBar(Form* form, std::string name, int index, ControlArrayBase* array);

    int Value() const { return value_; }
    // Outside the range between Min and Max: false, and the value stays (the run time's
    // "invalid property value"). Change on a real change.
    bool SetValue(int value);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int v);  // the value keeps within the new range (Change when it moves)
    void SetMax(int v);
    int SmallChange() const { return small_; }
    int LargeChange() const { return large_; }
    void SetSmallChange(int v) { small_ = v < 1 ? 1 : v; }
    void SetLargeChange(int v) { large_ = v < 1 ? 1 : v; }

    enum class Action { LineUp, LineDown, PageUp, PageDown };
    // The user's arrows and page steps: toward Min (up) or Max (down), stopping at the ends.
    void UserScroll(Action a);
    // The user released the thumb at `value` (clamped to the range).
    void UserThumb(int value);

    void Apply(const ControlDef& def) override;
    void CreateWidget(QWidget* parent) override;
    void UserKey(int keyCode, int shift) override;
    void UserClick() override;  // a scroll bar has no Click

    // Run-time internals: a step counted from Min toward Max, 0 .. |Max - Min|.
    int Position() const;
    void SetFromPosition(int pos);

private:
    void Sync();
    void Clamp();
    int value_ = 0, min_ = 0, max_ = 32767, small_ = 1, large_ = 1;
};

template <> constexpr ControlKind KindOf<CommandButton>() { return ControlKind::CommandButton; }
template <> constexpr ControlKind KindOf<CheckBox>() { return ControlKind::CheckBox; }
template <> constexpr ControlKind KindOf<OptionButton>() { return ControlKind::OptionButton; }
template <> constexpr ControlKind KindOf<Frame>() { return ControlKind::Frame; }
template <> constexpr ControlKind KindOf<TextBox>() { return ControlKind::TextBox; }
template <> constexpr ControlKind KindOf<ComboBox>() { return ControlKind::ComboBox; }
template <> constexpr ControlKind KindOf<VScrollBar>() { return ControlKind::VScrollBar; }

}  // namespace platform
