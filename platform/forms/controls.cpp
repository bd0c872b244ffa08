// The standard controls: the model (values, events with the run time's rules) and their Qt
// widgets. The model is the truth: a program change updates the widget with its signals blocked,
// and a user's change read from the widget goes through the same setters, so every Change and
// Click comes from one place.

#include "platform/forms/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>

#include "platform/forms/internal.h"

namespace platform {

using detail::RT;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QColor QC(Color c) { return QColor(c.r, c.g, c.b); }

// Routes the keys of a control's widget through the form (KeyDown, KeyPress, default and
// cancel buttons) before the widget does its own work with them, and follows the focus.
class KeyFilter : public QObject {
public:
    KeyFilter(StandardControl* c, QObject* parent) : QObject(parent), control(c) {}
    StandardControl* control;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The control is null once DestroyWidget has detached this filter; the filter itself stays
        // alive as the widget's child until the widget's deferred deletion runs, so late events
        // are let through untouched.
        if (!control) return false;
        // Clicking or tabbing into the widget makes the form's active control follow Qt's focus;
        // returning false still lets the widget take the focus itself.
        if (e->type() == QEvent::FocusIn) {
            Form& f = control->Parent();
            if (f.ActiveControl() != control) f.SetFocusTo(control);
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        bool eat = false;
        StandardControl* c = control;
        detail::FromQt([&] {
            Form& f = c->Parent();
            // Life is captured before any handler runs, so a handler that unloads and reloads the
            // form is still noticed as a different life below.
            const std::uint64_t life = f.Life();
            eat = f.DispatchKeyDown(detail::KeyCodeFromQt(k->key()), detail::ShiftFromQt(k->modifiers()), true);
            // Unloaded (or loaded afresh) by a handler: the rest of the key is nobody's.
            auto gone = [&] { return !control || !f.IsLoaded() || f.Life() != life; };
            // KeyDown goes first, and a handled key never reaches KeyPress or the widget;
            // returning true from the filter stops Qt from delivering it.
            if (eat || gone()) {
                eat = true;
                return;
            }
            const bool list = c->Kind() == ControlKind::ComboBox;
            // One key event can carry several characters, as with composed input, so each one is
            // dispatched as its own KeyPress and the form is checked again before each.
            for (char32_t ch : k->text().toStdU32String()) {
                if (gone()) {
                    eat = true;
                    return;
                }
                // Control characters other than Backspace (8) get no KeyPress here; Return's
                // carriage return, for example, is handled through KeyDown only.
                if (ch < 0x20 && ch != 8) continue;
                if (f.DispatchKeyPress(ch, true)) eat = true;
                // A list-only box never jumps to an item by a typed letter.
                if (list && ch >= 0x20) eat = true;
            }
        });
        return eat;
    }
};

}  // namespace

// ---------------------------------------------------------------- StandardControl

void StandardControl::Apply(const ControlDef& def) {
    // Appearance comes from the definition; the kind-specific fields are filled by each subclass's
    // Apply after this call.
    Control::Apply(def);
    backColor_ = def.backColor;
    // White counts as no colour of its own: a control defined as white takes its face colour from
    // its container or form (see FaceColor).
    ownBack_ = !(def.backColor == kWhite);
    foreColor_ = def.foreColor;
    // A zero or negative size falls back to 12 pixels.
    fontPixels_ = def.fontPixels > 0 ? def.fontPixels : 12;
    bold_ = def.bold;
}

// Only the appearance is copied here; CopyStandardControl copies captions, items and ranges
// through the setters.
void StandardControl::CopyFrom(const StandardControl& first) {
    backColor_ = first.backColor_;
    ownBack_ = first.ownBack_;
    foreColor_ = first.foreColor_;
    fontPixels_ = first.fontPixels_;
    bold_ = first.bold_;
}

// Resolution order is the control's own colour, then the face of an enclosing Frame (recursively,
// so nested frames chain), then the form's back colour; containers of other kinds are passed over
// straight to the form.
Color StandardControl::FaceColor() const {
    if (ownBack_) return backColor_;
    if (Control* k = Container(); k && k->Kind() == ControlKind::Frame)
        return static_cast<const StandardControl*>(k)->FaceColor();
    return form_->BackColor();
}

void StandardControl::SetForeColor(Color c) {
    EnsureLoaded();
    foreColor_ = c;
    ApplyPalette();
}

void StandardControl::SetBackColor(Color c) {
    EnsureLoaded();
    backColor_ = c;
    ownBack_ = true;
    ApplyPalette();
}

void StandardControl::ApplyPalette() {
    if (!widget_) return;
    QPalette p = widget_->palette();
    // Text boxes and combo boxes draw their editing area in Base, which always takes backColor_
    // even when ownBack_ is false, while Window gets the inherited face.
    const bool field = kind_ == ControlKind::TextBox || kind_ == ControlKind::ComboBox;
    const QColor face = QC(FaceColor());
    p.setColor(QPalette::Window, face);
    // Text takes the control's colour while it is enabled and the system's grey when disabled.
    const QColor grey(128, 128, 128);
    auto setText = [&](QPalette::ColorRole role) {
        p.setColor(QPalette::Active, role, QC(foreColor_));
        p.setColor(QPalette::Inactive, role, QC(foreColor_));
        p.setColor(QPalette::Disabled, role, grey);
    };
    if (field) {
        p.setColor(QPalette::Base, QC(backColor_));
        setText(QPalette::Text);
    } else if (kind_ != ControlKind::VScrollBar) {
        setText(QPalette::WindowText);
        setText(QPalette::ButtonText);
        // Check and option boxes fill their background with the Button role.
        if (kind_ != ControlKind::CommandButton || ownBack_) p.setColor(QPalette::Button, face);
    }
    widget_->setPalette(p);
    // Only these kinds paint their own background; without auto-fill they would show the parent's
    // colour rather than the palette's Window colour.
    widget_->setAutoFillBackground(kind_ == ControlKind::CheckBox || kind_ == ControlKind::OptionButton ||
                                   kind_ == ControlKind::Frame);
    widget_->update();
}

// Every CreateWidget calls this after building the widget, so font, tool tip, palette, focus
// policy, geometry, enabled and visible state all come from the model in one place.
void StandardControl::Adopt(QWidget* w) {
    widget_ = w;
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(fontPixels_);
    font.setBold(bold_);
    w->setFont(font);
    if (!toolTip_.empty()) w->setToolTip(Q(toolTip_));
    ApplyPalette();
    // Only focusable controls get a KeyFilter; it is parented to the widget, so Qt deletes it
    // along with the widget.
    if (TakesFocus()) {
        w->setFocusPolicy(Qt::StrongFocus);
        filter_ = new KeyFilter(this, w);
        w->installEventFilter(filter_);
    } else {
        w->setFocusPolicy(Qt::NoFocus);
    }
    SyncGeometry();
    w->setEnabled(enabled_);
    w->setVisible(visible_);
}

// Signals are disconnected first so that no lambda capturing this can run against a control whose
// widget is gone.
void StandardControl::DestroyWidget() {
    if (!widget_) return;
    if (filter_) static_cast<KeyFilter*>(filter_)->control = nullptr;
    filter_ = nullptr;
    QObject::disconnect(widget_, nullptr, nullptr, nullptr);
    // Focus is dropped if it sits in this widget or one of its children, so it does not stay in a
    // widget that is about to be hidden.
    if (QWidget* fw = QApplication::focusWidget(); fw && (fw == widget_ || widget_->isAncestorOf(fw))) fw->clearFocus();
    widget_->hide();
    // Deletion is deferred to the event loop, so this can be called from inside one of the
    // widget's own signal handlers without freeing the object that is running it.
    widget_->deleteLater();
    widget_ = nullptr;
}

namespace detail {
// Both controls must be of the same kind, because each branch casts the destination to the
// source's type; values such as check state, text or list index are not copied.
void CopyStandardControl(const Control& from, Control& to) {
    auto& s = static_cast<const StandardControl&>(from);
    auto& d = static_cast<StandardControl&>(to);
    d.CopyFrom(s);
    switch (from.Kind()) {
        case ControlKind::CommandButton:
            static_cast<CommandButton&>(d).SetCaption(static_cast<const CommandButton&>(s).Caption());
            break;
        case ControlKind::CheckBox:
            static_cast<CheckBox&>(d).SetCaption(static_cast<const CheckBox&>(s).Caption());
            break;
        case ControlKind::OptionButton:
            static_cast<OptionButton&>(d).SetCaption(static_cast<const OptionButton&>(s).Caption());
            break;
        case ControlKind::Frame: static_cast<Frame&>(d).SetCaption(static_cast<const Frame&>(s).Caption()); break;
        case ControlKind::ComboBox: {
            auto& c = static_cast<const ComboBox&>(s);
            // Items are appended to whatever the destination already holds.
            for (int i = 0; i < c.ListCount(); ++i) static_cast<ComboBox&>(d).AddItem(c.List(i));
            break;
        }
        case ControlKind::VScrollBar: {
            auto& v = static_cast<const VScrollBar&>(s);
            auto& w = static_cast<VScrollBar&>(d);
            w.SetMin(v.Min());
            w.SetMax(v.Max());
            w.SetSmallChange(v.SmallChange());
            w.SetLargeChange(v.LargeChange());
            break;
        }
        default: break;
    }
}
}  // namespace detail

// ---------------------------------------------------------------- CommandButton

CommandButton::CommandButton(Form* form, std::string name, int index, ControlArrayBase* array)
    : StandardControl(form, std::move(name), index, array, ControlKind::CommandButton) {
    // Only a stand-alone control (no index and no array) registers itself with the form here.
    if (index < 0 && !array) form_->Register(this);
}

void CommandButton::Apply(const ControlDef& def) {
    StandardControl::Apply(def);
    caption_ = def.caption;
    default_ = def.isDefault;
    cancel_ = def.cancel;
}

void CommandButton::SetCaption(std::string caption) {
    EnsureLoaded();
    caption_ = std::move(caption);
    if (widget_) static_cast<QPushButton*>(widget_)->setText(Q(caption_));
}

void CommandButton::CreateWidget(QWidget* parent) {
    DestroyWidget();
    auto* b = new QPushButton(Q(caption_), parent);
    // autoDefault is turned off so that focus alone never makes a button the default; only the
    // definition's flag does, and Enter and Esc are routed by the form through the KeyFilter.
    b->setAutoDefault(false);
    b->setDefault(default_);
    Adopt(b);
    QObject::connect(b, &QPushButton::clicked, [this] {
        detail::FromQt([this] {
            // While the form refuses input, a click is dropped entirely, with no focus change and
            // no Click.
            if (!form_->AcceptsInput()) return;
            UserClick();
            detail::FlushDrawing();
        });
    });
}

// Focus moves before Click fires, so a Click handler already sees this button as the active
// control.
void CommandButton::UserClick() {
    if (form_->ActiveControl() != this) form_->SetFocusTo(this);
    FireClick();
}

void CommandButton::UserKey(int keyCode, int) {
    if (keyCode == key::Space) UserClick();
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Form* form, std::string name, int index, ControlArrayBase* array)
    : StandardControl(form, std::move(name), index, array, ControlKind::CheckBox) {
    if (index < 0 && !array) form_->Register(this);
}

void CheckBox::Apply(const ControlDef& def) {
    StandardControl::Apply(def);
    caption_ = def.caption;
    // Values above 2 become 2 and negative ones become 0; 2 is the grayed, partly checked state.
    value_ = std::clamp(def.value, 0, 2);
}

void CheckBox::SetCaption(std::string caption) {
    EnsureLoaded();
    caption_ = std::move(caption);
    if (widget_) static_cast<QCheckBox*>(widget_)->setText(Q(caption_));
}

void CheckBox::Sync() {
    if (!widget_) return;
    auto* b = static_cast<QCheckBox*>(widget_);
    QSignalBlocker block(b);
    // Tri-state is on only while the value is 2, so a user's click in Qt can never cycle into the
    // grayed state.
    b->setTristate(value_ == 2);
    b->setCheckState(value_ == 2 ? Qt::PartiallyChecked : value_ == 1 ? Qt::Checked : Qt::Unchecked);
}

// Out-of-range values are refused with false; setting the current value again succeeds without a
// Click, while any real change, even one made by the program, fires Click.
bool CheckBox::SetValue(int value) {
    EnsureLoaded();
    if (value < 0 || value > 2) return false;
    if (value == value_) return true;
    value_ = value;
    Sync();
    FireClick();
    return true;
}

void CheckBox::CreateWidget(QWidget* parent) {
    DestroyWidget();
    auto* b = new QCheckBox(Q(caption_), parent);
    Adopt(b);
    Sync();
    QObject::connect(b, &QCheckBox::clicked, [this] {
        detail::FromQt([this] {
            if (form_->AcceptsInput()) UserClick();
            // Qt has already toggled its box by the time clicked arrives; this Sync puts it back
            // to the model's state, which matters when input was refused.
            Sync();
            detail::FlushDrawing();
        });
    });
}

void CheckBox::UserClick() {
    if (form_->ActiveControl() != this) form_->SetFocusTo(this);
    // 1 goes to 0; both 0 and 2 go to 1. For example, clicking a grayed box checks it.
    SetValue(value_ == 1 ? 0 : 1);
}

void CheckBox::UserKey(int keyCode, int) {
    if (keyCode == key::Space) UserClick();
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(Form* form, std::string name, int index, ControlArrayBase* array)
    : StandardControl(form, std::move(name), index, array, ControlKind::OptionButton) {
    if (index < 0 && !array) form_->Register(this);
}

void OptionButton::Apply(const ControlDef& def) {
    StandardControl::Apply(def);
    caption_ = def.caption;
    // Any nonzero value selects the option.
    value_ = def.value != 0;
}

void OptionButton::SetCaption(std::string caption) {
    EnsureLoaded();
    caption_ = std::move(caption);
    if (widget_) static_cast<QRadioButton*>(widget_)->setText(Q(caption_));
}

void OptionButton::Sync() {
    if (!widget_) return;
    auto* b = static_cast<QRadioButton*>(widget_);
    QSignalBlocker block(b);
    b->setChecked(value_);
}

void OptionButton::SetValue(bool on) {
    EnsureLoaded();
    // Clearing an option fires no Click and does not select any other option in the group.
    if (!on) {
        value_ = false;
        Sync();
        return;
    }
    // Selecting an option that is already on does nothing and fires no Click.
    if (value_) return;
    // One selected option per container.
    for (Control* c : form_->Controls()) {
        if (c == this || c->Kind() != ControlKind::OptionButton) continue;
        // The group is every option button with the same container name and container index; the
        // others are cleared silently, and only this one fires Click.
        if (c->ContainerName() != container_ || c->ContainerIndex() != containerIndex_) continue;
        auto* o = static_cast<OptionButton*>(c);
        o->value_ = false;
        o->Sync();
    }
    value_ = true;
    Sync();
    FireClick();
}

void OptionButton::CreateWidget(QWidget* parent) {
    DestroyWidget();
    auto* b = new QRadioButton(Q(caption_), parent);
    b->setAutoExclusive(false);  // the groups are the run time's
    Adopt(b);
    Sync();
    QObject::connect(b, &QRadioButton::clicked, [this] {
        detail::FromQt([this] {
            if (form_->AcceptsInput()) UserClick();
            // Sync restores the radio's checked state when the click was refused or when the
            // option was already on.
            Sync();
            detail::FlushDrawing();
        });
    });
}

void OptionButton::UserClick() {
    if (form_->ActiveControl() != this) form_->SetFocusTo(this);
    SetValue(true);
}

void OptionButton::UserKey(int keyCode, int) {
    if (keyCode == key::Space) UserClick();
}

// ---------------------------------------------------------------- Frame

class FrameWidget : public QWidget {
public:
    FrameWidget(Frame* f, QWidget* parent) : QWidget(parent), frame(f) {}
    Frame* frame;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!frame || !frame->border_) return;
        QPainter p(this);
        const QFontMetrics fm(font());
        // Half the font height puts the border's top line through the middle of the caption.
        const int mid = fm.height() / 2;
        // An etched rectangle: a dark line with a light one below and right of it.
        const QRect r = rect().adjusted(0, mid, -2, -2);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(r);
        p.setPen(QColor(255, 255, 255));
        p.drawRect(r.translated(1, 1));
        if (frame->caption_.empty()) return;
        const QString text = Q(frame->caption_);
        const int w = fm.horizontalAdvance(text) + 2;
        // The caption box starts 7 pixels in and is clipped to the frame: a 40-pixel caption gives
        // w = 42, and in a 30-pixel-wide frame the box shrinks to min(42, 22) = 22.
        const QRect tr(7, 0, std::min(w, width() - 8), fm.height());
        // The box is filled with the face colour so the border line does not show through the
        // caption.
        p.fillRect(tr, palette().color(QPalette::Window));
        p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128));
        p.drawText(tr.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
    }
};

Frame::Frame(Form* form, std::string name, int index, ControlArrayBase* array)
    : StandardControl(form, std::move(name), index, array, ControlKind::Frame) {
    if (index < 0 && !array) form_->Register(this);
}

void Frame::Apply(const ControlDef& def) {
    StandardControl::Apply(def);
    caption_ = def.caption;
    border_ = def.border;
}

void Frame::SetCaption(std::string caption) {
    EnsureLoaded();
    caption_ = std::move(caption);
    if (widget_) widget_->update();
}

void Frame::CreateWidget(QWidget* parent) {
    DestroyWidget();
    Adopt(new FrameWidget(this, parent));
}

// ---------------------------------------------------------------- TextBox

namespace {
// The model keeps line breaks as CR LF; Qt's editor as LF.
QString ToWidget(const std::string& s) {
    QString q = Q(s);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}
std::string FromWidget(QString q) {
    // Qt's paragraph separator (U+2029) becomes LF, and any CR LF is reduced to LF before every LF
    // is widened, so "a\r\nb" comes back as "a\r\nb" and never as "a\r\r\nb".
    q.replace(QChar(0x2029), QChar('\n'));
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return q.toStdString();
}
// The length is counted in UTF-16 units, the same units QString uses for left, mid and the
// selection, so a character outside the BMP counts as 2.
int Length(const std::string& s) { return int(Q(s).size()); }
}  // namespace

TextBox::TextBox(Form* form, std::string name, int index, ControlArrayBase* array)
    : StandardControl(form, std::move(name), index, array, ControlKind::TextBox) {
    if (index < 0 && !array) form_->Register(this);
}

void TextBox::Apply(const ControlDef& def) {
    StandardControl::Apply(def);
    multiLine_ = def.multiLine;
    // A negative limit becomes 0, which means no limit.
    maxLength_ = std::max(0, def.maxLength);
    text_ = def.text;
    if (maxLength_ > 0 && Length(text_) > maxLength_) text_ = Q(text_).left(maxLength_).toStdString();
    selStart_ = 0;
    selLength_ = 0;
}

void TextBox::CopyFrom(const StandardControl& first) {
    StandardControl::CopyFrom(first);
    const auto& t = static_cast<const TextBox&>(first);
    multiLine_ = t.multiLine_;
    maxLength_ = t.maxLength_;
}

void TextBox::Sync() {
    if (!widget_) return;
    // With signals blocked, the program's own update does not come back in through textChanged and
    // fire a second Change.
    QSignalBlocker block(widget_);
    if (multiLine_) {
        auto* e = static_cast<QPlainTextEdit*>(widget_);
        e->setPlainText(ToWidget(text_));
    } else {
        static_cast<QLineEdit*>(widget_)->setText(Q(text_));
    }
    SyncSelection();
}

void TextBox::SyncSelection() {
    if (!widget_) return;
    QSignalBlocker block(widget_);
    // Widget positions count a line break as one character, the model's as two.
    const QString before = ToWidget(Q(text_).left(selStart_).toStdString());
    const QString sel = ToWidget(Q(text_).mid(selStart_, selLength_).toStdString());
    if (multiLine_) {
        auto* e = static_cast<QPlainTextEdit*>(widget_);
        QTextCursor c = e->textCursor();
        c.setPosition(int(before.size()));
        c.setPosition(int(before.size() + sel.size()), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    } else {
        auto* e = static_cast<QLineEdit*>(widget_);
        // A single-line text is given to the widget unconverted, so model positions are used as
        // they stand.
        if (selLength_ > 0)
            e->setSelection(selStart_, selLength_);
        else
            e->setCursorPosition(selStart_);
    }
}

// The text is cut to the limit before comparing, so a text that truncates to the current one fires
// nothing; any real change puts the caret at the end and fires Change.
void TextBox::SetText(std::string text) {
    EnsureLoaded();
    if (maxLength_ > 0 && Length(text) > maxLength_) text = Q(text).left(maxLength_).toStdString();
    if (text == text_) return;
    text_ = std::move(text);
    selStart_ = Length(text_);  // the caret stands at the end
    selLength_ = 0;
    Sync();
    FireChange();
}

void TextBox::SetSelStart(int start) {
    EnsureLoaded();
    // For example, with a 5-unit text, SetSelStart(9) puts the caret at 5 and clears the
    // selection.
    selStart_ = std::clamp(start, 0, Length(text_));
    selLength_ = 0;
    SyncSelection();
}

void TextBox::SetSelLength(int length) {
    EnsureLoaded();
    // Length is limited to what remains after the start: a 5-unit text with its start at 3 gives
    // SetSelLength(10) a length of 2.
    selLength_ = std::clamp(length, 0, Length(text_) - selStart_);
    SyncSelection();
}

// The widget already shows the user's text, so this only records it and does not Sync; a caret
// beyond the cut text is pulled back. The selection is updated even when the text is unchanged,
// but Change fires only on a real change.
void TextBox::TextFromUser(std::string text, int caret) {
    if (maxLength_ > 0 && Length(text) > maxLength_) {
        text = Q(text).left(maxLength_).toStdString();
        caret = std::min(caret, maxLength_);
    }
    selStart_ = std::clamp(caret, 0, Length(text));
    selLength_ = 0;
    if (text == text_) return;
    text_ = std::move(text);
    FireChange();
}

void TextBox::CreateWidget(QWidget* parent) {
    DestroyWidget();
    if (multiLine_) {
        auto* e = new QPlainTextEdit(parent);
        e->setTabChangesFocus(true);
        e->setFrameShape(QFrame::StyledPanel);
        e->document()->setDocumentMargin(1);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Adopt(e);
        Sync();
        QObject::connect(e, &QPlainTextEdit::textChanged, [this, e] {
            detail::FromQt([this, e] {
                std::string t = FromWidget(e->toPlainText());
                // The caret is measured on the widget's text and converted back, so every line
                // break before it counts as two model units.
                const QString before = e->toPlainText().left(e->textCursor().position());
                const int caret = Length(FromWidget(before));
                const bool cut = maxLength_ > 0 && Length(t) > maxLength_;
                TextFromUser(std::move(t), caret);
                // QPlainTextEdit has no length limit of its own, so an over-long edit is pushed
                // back to the widget as the truncated model text.
                if (cut) Sync();
                detail::FlushDrawing();
            });
        });
    } else {
        auto* e = new QLineEdit(parent);
        e->setTextMargins(0, 0, 0, 0);
        // A single-line field lets Qt enforce the limit as well, so it never has to be cut back
        // afterwards.
        if (maxLength_ > 0) e->setMaxLength(maxLength_);
        Adopt(e);
        Sync();
        // textEdited fires for user edits only, not for setText, so this handler never sees the
        // model's own updates.
        QObject::connect(e, &QLineEdit::textEdited, [this, e](const QString& t) {
            detail::FromQt([this, e, t] {
                TextFromUser(t.toStdString(), e->cursorPosition());
                detail::FlushDrawing();
            });
        });
        // The selection is tracked here without firing any event; during a Sync the blocker keeps
        // this from running.
        QObject::connect(e, &QLineEdit::cursorPositionChanged, [this, e](int, int pos) {
            if (e->hasSelectedText()) {
                selStart_ = e->selectionStart();
                selLength_ = int(e->selectedText().size());
            } else {
                selStart_ = pos;
                selLength_ = 0;
            }
        });
    }
}

void TextBox::UserClick() {
    if (form_->ActiveControl() != this) form_->SetFocusTo(this);
    FireClick();
}

void TextBox::UserChar(char32_t ch) {
    QString q = Q(text_);
    // A carriage return is inserted as the model's CR LF pair, which takes two units against the
    // limit.
    QString ins = ch == 13 ? QStringLiteral("\r\n") : QString::fromUcs4(&ch, 1);
    if (ch == 8) {  // Backspace
        UserKey(key::Back, 0);
        return;
    }
    if (ch == 13 && !multiLine_) return;
    if (ch < 0x20 && ch != 13) return;
    // keep is what is left once the selection has been replaced: with a limit of 5, "abcd" and no
    // selection, inserting CR LF needs 4 + 2 = 6 units and is refused.
    const int keep = int(q.size()) - selLength_;
    if (maxLength_ > 0 && keep + int(ins.size()) > maxLength_) return;  // full: the key is refused
    q.replace(selStart_, selLength_, ins);
    // The caret lands after the inserted text; the Sync after it is needed because this path,
    // unlike typing in the widget, did not change the widget itself.
    TextFromUser(q.toStdString(), selStart_ + int(ins.size()));
    Sync();
}

void TextBox::UserKey(int keyCode, int) {
    QString q = Q(text_);
    const int n = int(q.size());
    switch (keyCode) {
        case key::Back:
            if (selLength_ > 0) {
                q.remove(selStart_, selLength_);
                TextFromUser(q.toStdString(), selStart_);
            } else if (selStart_ > 0) {
                int from = selStart_ - 1;
                // A line break is deleted as a whole: in "a\r\nb" with the caret at 3, from starts
                // at 2, sees "\r\n" at 1 and moves to 1, so both units go.
                if (from > 0 && q.mid(from - 1, 2) == QStringLiteral("\r\n")) --from;
                q.remove(from, selStart_ - from);
                TextFromUser(q.toStdString(), from);
            }
            break;
        case key::Delete:
            if (selLength_ > 0) {
                q.remove(selStart_, selLength_);
            } else if (selStart_ < n) {
                // Forward delete likewise removes a CR LF pair at the caret as a single unit.
                q.remove(selStart_, q.mid(selStart_, 2) == QStringLiteral("\r\n") ? 2 : 1);
            }
            TextFromUser(q.toStdString(), selStart_);
            break;
        case key::Left: selStart_ = std::max(0, selStart_ - 1), selLength_ = 0; break;
        // With a selection, Right collapses it to its end; without one, it moves one unit, never
        // past the end.
        case key::Right: selStart_ = std::min(n, selStart_ + selLength_ + (selLength_ ? 0 : 1)), selLength_ = 0; break;
        case key::Home: selStart_ = 0, selLength_ = 0; break;
        case key::End: selStart_ = n, selLength_ = 0; break;
        case key::Return:
            if (multiLine_) UserChar(13);
            // Return returns at once because UserChar already synced the widget; on a single-line
            // box it does nothing.
            return;
        default: return;
    }
    Sync();
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Form* form, std::string name, int index, ControlArrayBase* array)
    : StandardControl(form, std::move(name), index, array, ControlKind::ComboBox) {
    if (index < 0 && !array) form_->Register(this);
}

void ComboBox::Apply(const ControlDef& def) {
    StandardControl::Apply(def);
    list_ = def.list;
    // An index outside the list becomes -1, meaning no item is selected.
    listIndex_ = def.listIndex >= 0 && def.listIndex < int(list_.size()) ? def.listIndex : -1;
}

// An out-of-range index returns an empty string rather than failing.
std::string ComboBox::List(int index) const {
    if (index < 0 || index >= int(list_.size())) return {};
    return list_[std::size_t(index)];
}

void ComboBox::Sync() {
    if (!widget_) return;
    auto* b = static_cast<QComboBox*>(widget_);
    QSignalBlocker block(b);
    // Items are rebuilt only when the counts differ; AddItem keeps the widget in step one item at
    // a time, and Clear empties the model so the counts differ.
    if (b->count() != int(list_.size())) {
        b->clear();
        for (const auto& item : list_) b->addItem(Q(item));
    }
    b->setCurrentIndex(listIndex_);
}

// -1 (no selection) is accepted; a real change fires Click, as a user's pick does.
bool ComboBox::SetListIndex(int index) {
    EnsureLoaded();
    if (index < -1 || index >= int(list_.size())) return false;
    if (index == listIndex_) return true;
    listIndex_ = index;
    Sync();
    FireClick();
    return true;
}

void ComboBox::AddItem(std::string item) {
    EnsureLoaded();
    list_.push_back(std::move(item));
    if (widget_) {
        // Adding to a QComboBox can move its current index, and the blocker keeps that reaction
        // from reaching SetListIndex.
        QSignalBlocker block(widget_);
        static_cast<QComboBox*>(widget_)->addItem(Q(list_.back()));
    }
}

void ComboBox::Clear() {
    EnsureLoaded();
    list_.clear();
    listIndex_ = -1;
    Sync();
}

void ComboBox::CreateWidget(QWidget* parent) {
    DestroyWidget();
    auto* b = new QComboBox(parent);
    b->setEditable(false);
    Adopt(b);
    Sync();
    QObject::connect(b, &QComboBox::currentIndexChanged, [this](int i) {
        detail::FromQt([this, i] {
            if (form_->AcceptsInput()) SetListIndex(i);
            // Sync puts the widget back to the model's index when input was refused or the index
            // was out of range.
            Sync();
            detail::FlushDrawing();
        });
    });
}

void ComboBox::UserClick() {
    if (form_->ActiveControl() != this) form_->SetFocusTo(this);
}

void ComboBox::UserKey(int keyCode, int) {
    const int n = int(list_.size());
    if (n == 0) return;
    switch (keyCode) {
        case key::Up:
        // From no selection (-1), both Up and Down select item 0: max(0, -2) = 0 and min(n - 1, 0)
        // = 0.
        case key::Left: SetListIndex(std::max(0, listIndex_ - 1)); break;
        case key::Down:
        case key::Right: SetListIndex(std::min(n - 1, listIndex_ + 1)); break;
        case key::Home: SetListIndex(0); break;
        case key::End: SetListIndex(n - 1); break;
        default: break;
    }
}

// ---------------------------------------------------------------- VScrollBar

VScrollBar::VScrollBar(Form* form, std::string name, int index, ControlArrayBase* array)
    : StandardControl(form, std::move(name), index, array, ControlKind::VScrollBar) {
    if (index < 0 && !array) form_->Register(this);
}

void VScrollBar::Apply(const ControlDef& def) {
    StandardControl::Apply(def);
    min_ = def.min;
    max_ = def.max;
    // Step sizes are at least 1, so a scroll step always moves.
    small_ = std::max(1, def.smallChange);
    large_ = std::max(1, def.largeChange);
    value_ = def.value;
    // min may be larger than max for a reversed bar; a value outside either order of the range is
    // reset to min.
    if (value_ < std::min(min_, max_) || value_ > std::max(min_, max_)) value_ = min_;
}

// Position is the distance from min in the widget's 0..span scale: with min 10, max 0 and value 7
// it is 3.
int VScrollBar::Position() const { return max_ >= min_ ? value_ - min_ : min_ - value_; }

void VScrollBar::SetFromPosition(int pos) {
    // The position is clamped to 0..span and mapped back onto the value, so the direction of the
    // range is hidden from the caller.
    const int span = std::abs(max_ - min_);
    pos = std::clamp(pos, 0, span);
    SetValue(max_ >= min_ ? min_ + pos : min_ - pos);
    Sync();  // a refused or unchanged position puts the thumb back
}

void VScrollBar::Sync() {
    if (!widget_) return;
    auto* b = static_cast<QScrollBar*>(widget_);
    QSignalBlocker block(b);
    // Qt needs a range with its low end first, so the widget always runs from 0 to span and the
    // model's direction is applied through Position.
    b->setRange(0, std::abs(max_ - min_));
    b->setSingleStep(small_);
    b->setPageStep(large_);
    b->setValue(Position());
}

// Values outside the range are refused with false, and Change fires only on a real change.
bool VScrollBar::SetValue(int value) {
    EnsureLoaded();
    if (value < std::min(min_, max_) || value > std::max(min_, max_)) return false;
    if (value == value_) return true;
    value_ = value;
    Sync();
    FireChange();
    return true;
}

// The first Sync gives the widget the new range even when the value still fits; for example, with
// value 80, changing the max from 100 to 50 clamps the value to 50 and fires Change.
void VScrollBar::Clamp() {
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    const int v = std::clamp(value_, lo, hi);
    Sync();
    if (v != value_) {
        value_ = v;
        Sync();
        FireChange();
    }
}

void VScrollBar::SetMin(int v) {
    EnsureLoaded();
    min_ = v;
    Clamp();
}

void VScrollBar::SetMax(int v) {
    EnsureLoaded();
    max_ = v;
    Clamp();
}

void VScrollBar::UserScroll(Action a) {
    int pos = Position();
    switch (a) {
        // Steps work in position space, so LineDown always moves away from min: with min 10, max 0
        // and value 7 (position 3), a small change of 1 gives position 4 and value 6.
        case Action::LineUp: pos -= small_; break;
        case Action::LineDown: pos += small_; break;
        case Action::PageUp: pos -= large_; break;
        case Action::PageDown: pos += large_; break;
    }
    SetFromPosition(pos);
}

void VScrollBar::UserThumb(int value) {
    // The thumb reports a value rather than a position; it is clamped to the range instead of
    // being refused.
    SetValue(std::clamp(value, std::min(min_, max_), std::max(min_, max_)));
}

void VScrollBar::CreateWidget(QWidget* parent) {
    DestroyWidget();
    auto* b = new QScrollBar(Qt::Vertical, parent);
    b->setTracking(false);  // no value while the thumb is dragged: Change comes at its release
    Adopt(b);
    Sync();
    // With tracking off, this fires on arrow and page steps and when a drag is released; a refused
    // or unaccepted move is undone by the Sync.
    QObject::connect(b, &QScrollBar::valueChanged, [this](int pos) {
        detail::FromQt([this, pos] {
            if (form_->AcceptsInput())
                SetFromPosition(pos);
            else
                Sync();
            detail::FlushDrawing();
        });
    });
}

void VScrollBar::UserClick() {
    // The scroll bar's Click is not fired here; only the form's focus moves to it.
    if (form_->ActiveControl() != this) form_->SetFocusTo(this);
}

void VScrollBar::UserKey(int keyCode, int) {
    switch (keyCode) {
        // Up and PageUp move toward min and Down and PageDown toward max, through the same
        // position steps as the arrows and track.
        case key::Up: UserScroll(Action::LineUp); break;
        case key::Down: UserScroll(Action::LineDown); break;
        case key::PageUp: UserScroll(Action::PageUp); break;
        case key::PageDown: UserScroll(Action::PageDown); break;
        default: break;
    }
}

}  // namespace platform
