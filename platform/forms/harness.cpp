// The headless backend's harness: the script, the virtual clock and the read-back.

#include "platform/forms/harness.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "platform/forms/internal.h"
#include "platform/forms/tray.h"

namespace platform {

using detail::RT;

namespace {

// Thrown when a loop of the program wants a step the script does not have.
struct ScriptStuck {};

// Set by the constructor to the newest harness and cleared to null by any harness's destructor.
// Current() returns it.
Harness* g_current = nullptr;

}  // namespace

// One scripted action. Kind decides which fields are read. Key reuses button as the key code, Move
// reuses it as a button mask, DragBy reuses x and y as deltas, and FileAnswer reads text. Control
// and form are raw pointers, so they must outlive the script.
struct Harness::Step {
    enum Kind {
        Do, Down, Up, Move, Click, DblClick, PressAt, Key, DragBy, ReleaseDrag, Advance, Answer, Choose,
        Dismiss, Close, Session, Input, FileAnswer
    } kind = Do;
    std::function<void()> action;
    std::function<void(Control&)> input;
    std::string text;
    Control* control = nullptr;
    Form* form = nullptr;
    Menu* menu = nullptr;
    // When set, the target control is looked up from array and index only when the step runs, so a
    // member loaded after scripting still works.
    ControlArrayBase* array = nullptr;
    int index = -1;
    int button = kLeftButton, x = 0, y = 0, shift = 0;
    bool inside = true;
    std::int64_t ms = 0;
    MsgBoxResult answer = MsgBoxResult::OK;
    // Monotonic time in ms that the clock is advanced to before the step runs. It is filled from
    // At() by Push.
    std::optional<std::int64_t> at;
};

// Argc and argv are static because Qt requires both to stay valid for the whole life of the
// application object. After the application exists, the virtual clock is installed, this harness
// is published through g_current and RT().harness, and the tray state is reset.
Harness::Harness(LocalDateTime start, std::uint32_t startTick) : clock_(start, startTick) {
    static int argc = 1;
    static char name[] = "harness";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<Application>(argc, argv, "harness", Backend::Headless);
    SetCurrentClock(&clock_);
    g_current = this;
    RT().harness = this;
    fake::ResetTray();
}

// Undoes the constructor in reverse: it detaches from the runtime, destroys the application, then
// removes the clock. Finally it delivers pending DeferredDelete events so that objects scheduled
// with deleteLater are destroyed now.
Harness::~Harness() {
    RT().harness = nullptr;
    g_current = nullptr;
    app_.reset();
    SetCurrentClock(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Harness* Harness::Current() { return g_current; }

void Harness::SetPlacesUnknown(bool unknown) { RT().placesUnknown = unknown; }

void Harness::SetScreenSize(int width, int height) {
    RT().screenWidth = width;
    RT().screenHeight = height;
}

// Attaches any pending At() time to this step only. For example, At(500).Click(a).Click(b) gives
// the first click at = 500 and leaves the second without a time.
Harness& Harness::Push(Step s) {
    if (pendingAt_) {
        s.at = pendingAt_;
        pendingAt_.reset();
    }
    steps_.push_back(std::make_unique<Step>(std::move(s)));
    return *this;
}

Harness& Harness::Do(std::function<void()> action) {
    Step s;
    s.kind = Step::Do;
    s.action = std::move(action);
    return Push(std::move(s));
}

// The form comes from the control's parent, so at run time both the form and the control must take
// input.
Harness& Harness::MouseDown(Control& c, int button, int x, int y, int shift) {
    Step s;
    s.kind = Step::Down;
    s.control = &c;
    s.form = &c.Parent();
    s.button = button, s.x = x, s.y = y, s.shift = shift;
    return Push(std::move(s));
}

Harness& Harness::MouseDown(Form& f, int button, int x, int y, int shift) {
    Step s;
    s.kind = Step::Down;
    s.form = &f;
    s.button = button, s.x = x, s.y = y, s.shift = shift;
    return Push(std::move(s));
}

// Names no target. At run time the release goes to whichever loaded form reports a press. If none
// does, it is dropped.
Harness& Harness::MouseUp(int button, int x, int y, bool inside, int shift) {
    Step s;
    s.kind = Step::Up;
    s.button = button, s.x = x, s.y = y, s.shift = shift, s.inside = inside;
    return Push(std::move(s));
}

// Here buttons is a mask of the held buttons, stored in the step's button field.
Harness& Harness::MouseMove(Control& c, int buttons, int x, int y) {
    Step s;
    s.kind = Step::Move;
    s.control = &c;
    s.form = &c.Parent();
    s.button = buttons, s.x = x, s.y = y;
    return Push(std::move(s));
}

Harness& Harness::MouseMove(Form& f, int buttons, int x, int y) {
    Step s;
    s.kind = Step::Move;
    s.form = &f;
    s.button = buttons, s.x = x, s.y = y;
    return Push(std::move(s));
}

Harness& Harness::Click(Control& c, int x, int y) {
    Step s;
    s.kind = Step::Click;
    s.control = &c;
    s.form = &c.Parent();
    s.x = x, s.y = y;
    return Push(std::move(s));
}

Harness& Harness::Click(Form& f, int x, int y) {
    Step s;
    s.kind = Step::Click;
    s.form = &f;
    s.x = x, s.y = y;
    return Push(std::move(s));
}

// Only the array and index are stored. The member is resolved when the step runs, and the step is
// dropped if that member is not loaded.
Harness& Harness::MouseDown(ControlArrayBase& a, int index, int button, int x, int y) {
    Step s;
    s.kind = Step::Down;
    s.array = &a;
    s.index = index;
    s.form = &a.Parent();
    s.button = button, s.x = x, s.y = y;
    return Push(std::move(s));
}

Harness& Harness::Click(ControlArrayBase& a, int index, int x, int y) {
    Step s;
    s.kind = Step::Click;
    s.array = &a;
    s.index = index;
    s.form = &a.Parent();
    s.x = x, s.y = y;
    return Push(std::move(s));
}

Harness& Harness::DblClick(Control& c, int x, int y) {
    Step s;
    s.kind = Step::DblClick;
    s.control = &c;
    s.form = &c.Parent();
    s.x = x, s.y = y;
    return Push(std::move(s));
}

Harness& Harness::PressAt(Form& f, int x, int y, int button) {
    Step s;
    s.kind = Step::PressAt;
    s.form = &f;
    s.x = x, s.y = y, s.button = button;
    return Push(std::move(s));
}

Harness& Harness::KeyDown(Form& f, int keyCode, int shift) {
    Step s;
    s.kind = Step::Key;
    s.form = &f;
    s.button = keyCode, s.shift = shift;
    return Push(std::move(s));
}

// The action runs only if, at that moment, the form accepts input and the control takes input.
// Otherwise the step is recorded as dropped.
Harness& Harness::ControlInput(Control& c, std::function<void(Control&)> action) {
    Step s;
    s.kind = Step::Input;
    s.control = &c;
    s.form = &c.Parent();
    s.input = std::move(action);
    return Push(std::move(s));
}

Harness& Harness::ControlInput(ControlArrayBase& a, int index, std::function<void(Control&)> action) {
    Step s;
    s.kind = Step::Input;
    s.array = &a;
    s.index = index;
    s.form = &a.Parent();
    s.input = std::move(action);
    return Push(std::move(s));
}

Harness& Harness::PressKey(Control& c, int keyCode, int shift) {
    return ControlInput(c, [keyCode, shift](Control& k) {
        k.SetFocus();
        k.Parent().DispatchKeyDown(keyCode, shift);
    });
}

// The UTF-8 text is converted to UTF-32 so that each code point becomes one key press. Typing
// stops early if the form unloads or focus leaves the control, for example when a handler moves
// focus.
Harness& Harness::Type(Control& c, std::string text) {
    return ControlInput(c, [text = std::move(text)](Control& k) {
        k.SetFocus();
        for (char32_t ch : QString::fromStdString(text).toStdU32String()) {
            if (!k.Parent().IsLoaded() || k.Parent().ActiveControl() != &k) break;
            k.Parent().DispatchKeyPress(ch);
        }
    });
}

// Focuses the box first, then sets a selection from position 0 with a length of 1 << 30.
Harness& Harness::SelectAll(TextBox& t) {
    return ControlInput(t, [&t](Control&) {
        t.SetFocus();
        t.SetSelStart(0);
        t.SetSelLength(1 << 30);
    });
}

// Drawing is flushed after the scroll so that read-backs taken after this step see the bar's new
// state.
Harness& Harness::Scroll(VScrollBar& bar, VScrollBar::Action action) {
    return ControlInput(bar, [&bar, action](Control&) {
        bar.SetFocus();
        bar.UserScroll(action);
        detail::FlushDrawing();
    });
}

Harness& Harness::DragThumb(VScrollBar& bar, int value) {
    return ControlInput(bar, [&bar, value](Control&) {
        bar.SetFocus();
        bar.UserThumb(value);
        detail::FlushDrawing();
    });
}

// An index outside 0..ListCount()-1 changes nothing, but the box still receives focus.
Harness& Harness::ChooseItem(ComboBox& box, int index) {
    return ControlInput(box, [&box, index](Control&) {
        box.SetFocus();
        if (index >= 0 && index < box.ListCount()) box.SetListIndex(index);
        detail::FlushDrawing();
    });
}

// At run time an empty path is returned without the dialog's checks. A non-empty path that fails
// them is recorded as refused, and the dialog waits for the next answer.
Harness& Harness::AnswerFileDialog(std::string path) {
    Step s;
    s.kind = Step::FileAnswer;
    s.text = std::move(path);
    return Push(std::move(s));
}

// Only consumed inside RunDrag. If reached by ExecuteStep it is dropped.
Harness& Harness::DragBy(int dx, int dy) {
    Step s;
    s.kind = Step::DragBy;
    s.x = dx, s.y = dy;
    return Push(std::move(s));
}

Harness& Harness::ReleaseDrag() {
    Step s;
    s.kind = Step::ReleaseDrag;
    return Push(std::move(s));
}

// Moves the virtual clock forward by ms, delivering each timer at its own due time on the way.
Harness& Harness::Advance(std::int64_t ms) {
    Step s;
    s.kind = Step::Advance;
    s.ms = ms;
    return Push(std::move(s));
}

Harness& Harness::AnswerMsgBox(MsgBoxResult answer) {
    Step s;
    s.kind = Step::Answer;
    s.answer = answer;
    return Push(std::move(s));
}

Harness& Harness::ChooseMenu(Menu& item) {
    Step s;
    s.kind = Step::Choose;
    s.menu = &item;
    return Push(std::move(s));
}

Harness& Harness::DismissMenu() {
    Step s;
    s.kind = Step::Dismiss;
    return Push(std::move(s));
}

Harness& Harness::CloseBox(Form& f) {
    Step s;
    s.kind = Step::Close;
    s.form = &f;
    return Push(std::move(s));
}

Harness& Harness::SessionEnd() {
    Step s;
    s.kind = Step::Session;
    return Push(std::move(s));
}

// Applies to the next pushed step only.
Harness& Harness::At(std::int64_t ms) {
    pendingAt_ = ms;
    return *this;
}

// ---------------------------------------------------------------- running

void Harness::DeliverDue() {
    // Paint and deferred deletes of Qt; no program code runs there.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Runs before activation and timers, so a pending end request is raised before any further
    // program code runs in this pass.
    detail::RaisePendingEnd();
    // Iterates a copy because an Activate handler may load or unload forms. Each form is checked
    // again against the live list before it is activated.
    auto forms = RT().loadedForms;
    for (Form* f : forms) {
        auto& now = RT().loadedForms;
        if (f->activationPending && std::find(now.begin(), now.end(), f) != now.end() && f->AcceptsInput())
            f->DispatchActivate();
    }
    // Timers come last, after activations have settled.
    detail::DeliverDueTimers();
}

namespace {
// Example: the clock is at 100, the target is 1000, and idle timers are due at 300 and 700. The
// clock stops at 300 and delivers, then recomputes (a timer may have rescheduled itself), then
// stops at 700, then reaches 1000. With no timer due before the target, it jumps straight there.
void AdvanceTo(VirtualClock& clock, std::int64_t target, Harness& h) {
    // Time moves to each due tick in turn, so every timer sees the time it was due at.
    while (clock.MonotonicMs() < target) {
        std::int64_t next = target;
        for (auto* t : RT().timers)
            if (!t->running && t->due > clock.MonotonicMs()) next = std::min(next, t->due);
        clock.Advance(next - clock.MonotonicMs());
        h.DeliverDue();
    }
}
}  // namespace

// Non-input steps are those consumed only by a nested loop (answers, menu choices, drag steps) or
// time advances. PumpPending and NextInputAt use this test to take only input steps.
bool Harness::IsInput(const Step& s) const {
    switch (s.kind) {
        case Step::Advance:
        case Step::Answer:
        case Step::FileAnswer:
        case Step::Choose:
        case Step::Dismiss:
        case Step::DragBy:
        case Step::ReleaseDrag: return false;
        default: return true;
    }
}

// Every path that returns gives true. Refused input is appended to dropped_, while a step that
// needs an open dialog or menu sets problem_ and throws ScriptStuck.
bool Harness::ExecuteStep(Step& s) {
    auto drop = [&](const std::string& why) { dropped_.push_back(why); };
    auto mouse = [&](int button) {
        MouseEvent e;
        e.button = button;
        e.shift = s.shift;
        e.x = s.x;
        e.y = s.y;
        return e;
    };
    if (s.array) {
        s.control = s.array->At(s.index);
        if (!s.control) {
            drop("input to a member of " + s.array->Name() + " that is not loaded");
            return true;
        }
    }
    // Checks the form first, then the control. A null form counts as a form that takes no input.
    auto takes = [&]() {
        if (!s.form || !s.form->AcceptsInput()) {
            drop("input to a form that takes none");
            return false;
        }
        if (s.control && !TakesInput(*s.control)) {
            drop("input to a hidden or disabled control " + s.control->Name());
            return false;
        }
        return true;
    };
    switch (s.kind) {
        case Step::Do: s.action(); break;
        case Step::Down:
            // The button is down for whatever the press runs, even when nothing takes it.
            buttonsDown_ |= s.button;
            if (takes()) s.form->DispatchMouseDown(s.control, mouse(s.button));
            break;
        case Step::Up: {
            // Cleared before the release is dispatched, so the handlers see the button already up.
            buttonsDown_ &= ~s.button;
            Form* pressed = nullptr;
            // If several loaded forms report a press, the last one in load order receives the
            // release.
            for (Form* f : RT().loadedForms)
                if (f->HasPress()) pressed = f;
            if (pressed)
                pressed->DispatchMouseUp(mouse(s.button), s.inside);
            else
                drop("release without a press");
            break;
        }
        case Step::Move:
            if (takes()) s.form->DispatchMouseMove(s.control, mouse(s.button));
            break;
        // The release is sent only if the press left a press pending, since a handler may unload
        // the form or end the press.
        case Step::Click:
            if (takes()) {
                s.form->DispatchMouseDown(s.control, mouse(kLeftButton));
                if (s.form->HasPress()) s.form->DispatchMouseUp(mouse(kLeftButton), true);
            }
            break;
        case Step::DblClick:
            if (takes()) {
                // A handler that unloads the form ends the double click for it.
                const std::uint64_t life = s.form->Life();
                s.form->DispatchMouseDown(s.control, mouse(kLeftButton));
                if (s.form->HasPress()) s.form->DispatchMouseUp(mouse(kLeftButton), true);
                if (s.form->AcceptsInput() && s.form->Life() == life)
                    s.form->DispatchDblClick(s.control, mouse(kLeftButton));
                // Ends any press left after the DblClick handler, mirroring the second release of
                // a real double click.
                if (s.form->HasPress()) s.form->DispatchMouseUp(mouse(kLeftButton), true);
            }
            break;
        // Coordinates are form-relative. A press outside the form's bounds or its region is
        // dropped. Otherwise the hit control receives control-relative coordinates: a press at
        // (50,40) over a control whose origin is (30,20) arrives as (20,20). With no control hit,
        // the form itself gets the press.
        case Step::PressAt: {
            buttonsDown_ |= s.button;
            if (!takes()) break;
            const auto& r = s.form->GetRegion();
            if (s.x < 0 || s.y < 0 || s.x >= s.form->Width() || s.y >= s.form->Height() ||
                (r && !r->Contains(s.x, s.y))) {
                drop("press outside the window's shape: it goes to the window below");
                break;
            }
            Control* c = s.form->HitTest(s.x, s.y);
            MouseEvent e = mouse(s.button);
            if (c) {
                auto o = s.form->ControlOrigin(c);
                e.x -= o.x, e.y -= o.y;
            }
            s.form->DispatchMouseDown(c, e);
            break;
        }
        case Step::Key:
            if (takes()) s.form->DispatchKeyDown(s.button, s.shift);
            break;
        case Step::Close:
            if (takes()) s.form->Unload(UnloadMode::UserClose);
            break;
        case Step::Session: detail::SessionEnd(); break;
        case Step::Input:
            if (takes()) s.input(*s.control);
            break;
        case Step::Advance: AdvanceTo(clock_, clock_.MonotonicMs() + s.ms, *this); break;
        case Step::DragBy:
        case Step::ReleaseDrag: drop("drag step outside a window drag"); break;
        case Step::Choose:
            // Outside a popup menu: a choice from a form's menu bar.
            if (Form* f = &s.menu->Parent(); f->HasMenuBar() && f->AcceptsInput()) {
                std::function<bool(Menu&)> offers = [&](Menu& parent) {
                    for (Menu* item : parent.Items()) {
                        if (!item->Visible() || !item->Enabled()) continue;
                        if (item == s.menu || offers(*item)) return true;
                    }
                    return false;
                };
                for (Control* c : f->Controls()) {
                    if (c->Kind() != ControlKind::Menu) continue;
                    auto* title = static_cast<Menu*>(c);
                    if (title->Level() != 0 || !title->Visible() || !title->Enabled() || !offers(*title)) continue;
                    // The title's click fires before the item's, in the order of opening the bar
                    // menu and then picking from it.
                    title->FireClick();
                    s.menu->FireClick();
                    return true;
                }
            }
            problem_ = "a menu choice that no open menu or menu bar offers: " + s.menu->Name();
            throw ScriptStuck{};
        case Step::Answer:
        case Step::FileAnswer:
        case Step::Dismiss:
            problem_ = "an answer to a message box, file dialog or menu that was not open";
            throw ScriptStuck{};
    }
    return true;
}

// The Depth guard decrements loopDepth even when ScriptStuck or an end request propagates out of
// the loop. Steps are taken until done() holds.
void Harness::RunNested(const std::function<bool()>& done, const char* kind) {
    ++RT().loopDepth;
    struct Depth {
        ~Depth() { --RT().loopDepth; }
    } depth;
    DeliverDue();
    while (!done()) {
        if (steps_.empty()) {
            problem_ = std::string("the script ran out inside a ") + kind;
            throw ScriptStuck{};
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (step->at) AdvanceTo(clock_, *step->at, *this);
        // If moving the clock to the step's time already satisfied done(), the step is put back so
        // that the enclosing loop runs it instead.
        if (done()) {
            steps_.push_front(std::move(step));
            break;
        }
        ExecuteStep(*step);
        DeliverDue();
    }
}

// Runs only input steps whose at time has already been reached. It stops at the first step without
// a time, one in the future, or one that is not input.
void Harness::PumpPending() {
    DeliverDue();
    while (!steps_.empty() && steps_.front()->at && *steps_.front()->at <= clock_.MonotonicMs() &&
           IsInput(*steps_.front())) {
        auto step = std::move(steps_.front());
        steps_.pop_front();
        ExecuteStep(*step);
        DeliverDue();
    }
}

// Returns nothing when the front step is not input. Otherwise it returns its time, which may
// itself be empty.
std::optional<std::int64_t> Harness::NextInputAt() const {
    if (steps_.empty() || !IsInput(*steps_.front())) return std::nullopt;
    return steps_.front()->at;
}

// The box is recorded with OK as a placeholder, then overwritten with the scripted answer. Other
// steps before the Answer still run, but a menu choice or dismissal makes the script stuck.
MsgBoxResult Harness::TakeMsgBoxAnswer(std::string_view prompt, std::string_view title, int style) {
    msgBoxes_.push_back({std::string(prompt), std::string(title), style, MsgBoxResult::OK});
    const std::size_t record = msgBoxes_.size() - 1;
    std::optional<MsgBoxResult> answer;
    while (!answer) {
        if (steps_.empty()) {
            problem_ = "the script ran out inside a message box: " + std::string(prompt);
            throw ScriptStuck{};
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (step->at) AdvanceTo(clock_, *step->at, *this);
        if (step->kind == Step::Answer)
            answer = step->answer;
        else if (step->kind == Step::Choose || step->kind == Step::Dismiss) {
            problem_ = "a menu answer while a message box was open: " + std::string(prompt);
            throw ScriptStuck{};
        } else
            ExecuteStep(*step);  // time passes, timers tick; input to forms is refused
    }
    msgBoxes_[record].answer = *answer;
    return *answer;
}

std::string Harness::TakeFileDialogAnswer(const OpenFileOptions& options) {
    fileDialogs_.push_back({options, {}, {}});
    const std::size_t record = fileDialogs_.size() - 1;
    while (true) {
        if (steps_.empty()) {
            problem_ = "the script ran out inside a file dialog";
            throw ScriptStuck{};
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (step->at) AdvanceTo(clock_, *step->at, *this);
        if (step->kind == Step::FileAnswer) {
            const std::string& path = step->text;
            if (!path.empty()) {
                std::error_code ec;
                std::filesystem::path p(path);
                // pathMustExist only requires the parent directory to exist. fileMustExist
                // requires a regular file at the path itself. Both checks share ec, so filesystem
                // errors count as failure.
                const bool dirOk = !options.pathMustExist || std::filesystem::is_directory(p.parent_path(), ec);
                const bool fileOk = !options.fileMustExist || std::filesystem::is_regular_file(p, ec);
                const bool accepted = !options.accept || options.accept(path);
                if (!dirOk || !fileOk || !accepted) {
                    fileDialogs_[record].refused.push_back(path);
                    continue;
                }
            }
            fileDialogs_[record].answer = path;
            return path;
        }
        if (step->kind == Step::Answer || step->kind == Step::Choose || step->kind == Step::Dismiss) {
            problem_ = "a message box or menu answer while a file dialog was open";
            throw ScriptStuck{};
        }
        ExecuteStep(*step);  // time passes, timers tick; input to forms is refused
    }
}

// Each visible item is recorded as shown text: a checked, enabled "Save" becomes "[x]Save", and a
// disabled one gets "(disabled)" appended. Hidden items are left out. Steps other than the menu's
// answers run normally until a Choose or Dismiss arrives.
Menu* Harness::TakePopupChoice(Menu& menu, const PopupRecord* placement) {
    PopupRecord rec;
    if (placement) rec = *placement;
    rec.menu = menu.Name();
    for (Menu* item : menu.Items()) {
        if (!item->Visible()) continue;
        std::string text = (item->Checked() ? "[x]" : "") + item->Caption();
        if (!item->Enabled()) text += "(disabled)";
        rec.items.push_back(text);
    }
    popups_.push_back(rec);
    const std::size_t record = popups_.size() - 1;
    while (true) {
        if (steps_.empty()) {
            problem_ = "the script ran out inside the popup menu " + menu.Name();
            throw ScriptStuck{};
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (step->at) AdvanceTo(clock_, *step->at, *this);
        if (step->kind == Step::Dismiss) return nullptr;
        if (step->kind == Step::Choose) {
            Menu* m = step->menu;
            // Only a visible, enabled item of this menu (or of its submenus) can be chosen.
            std::function<bool(Menu&)> contains = [&](Menu& parent) {
                for (Menu* item : parent.Items()) {
                    if (!item->Visible() || !item->Enabled()) continue;
                    if (item == m || contains(*item)) return true;
                }
                return false;
            };
            // A choice the menu does not offer is recorded as dropped and closes the menu with no
            // selection, the same result as a dismissal.
            if (!contains(menu)) {
                dropped_.push_back("choice of an item the menu does not offer: " + m->Name());
                return nullptr;
            }
            popups_[record].chosen = m->Caption();
            return m;
        }
        if (step->kind == Step::Answer) {
            problem_ = "a message box answer while a popup menu was open";
            throw ScriptStuck{};
        }
        ExecuteStep(*step);
    }
}

// DragBy moves the form by its deltas and keeps its size. An Up clears its own button and a
// ReleaseDrag clears the left button, and either ends the drag. Only Advance and Do may run in
// between; any other step makes the script stuck.
void Harness::RunDrag(Form& f) {
    while (true) {
        if (steps_.empty()) {
            problem_ = "the script ran out inside a window drag";
            throw ScriptStuck{};
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (step->at) AdvanceTo(clock_, *step->at, *this);
        if (step->kind == Step::DragBy) {
            f.Move(f.Left() + step->x, f.Top() + step->y, f.Width(), f.Height());
        } else if (step->kind == Step::ReleaseDrag || step->kind == Step::Up) {
            buttonsDown_ &= ~(step->kind == Step::Up ? step->button : int(kLeftButton));
            return;
        } else if (step->kind == Step::Advance || step->kind == Step::Do) {
            ExecuteStep(*step);
        } else {
            problem_ = "a step other than a pointer move or release during a window drag";
            throw ScriptStuck{};
        }
        DeliverDue();
    }
}

// The top-level loop. Due work is delivered and the graveyard is emptied before each step, when no
// step is executing. An EndRequest gives Ended, while ScriptStuck gives Stuck with the reason left
// in problem_.
Harness::Result Harness::Run() {
    try {
        while (!steps_.empty()) {
            DeliverDue();
            RT().graveyard.clear();
            auto step = std::move(steps_.front());
            steps_.pop_front();
            if (step->at) AdvanceTo(clock_, *step->at, *this);
            ExecuteStep(*step);
        }
        DeliverDue();
    } catch (const EndRequest&) {
        ended_ = true;
        return Result::Ended;
    } catch (const ScriptStuck&) {
        return Result::Stuck;
    }
    return Result::Finished;
}

// ---------------------------------------------------------------- read-back

Harness::FormState Harness::State(const Form& f) {
    FormState s;
    s.loaded = f.IsLoaded();
    s.visible = f.Visible();
    s.topMost = f.TopMost();
    s.modal = f.IsModal();
    s.inTaskbar = f.ShowInTaskbar();
    s.left = f.Left();
    s.top = f.Top();
    s.width = f.Width();
    s.height = f.Height();
    s.region = f.GetRegion();
    s.caption = f.Caption();
    return s;
}

// A form without a widget yields a plain picture of its size in its back colour. Otherwise pending
// drawing is flushed first, so the grab includes it.
Picture Harness::Snapshot(const Form& f) {
    if (!f.Widget()) return Picture(f.Width(), f.Height(), f.BackColor());
    detail::FlushDrawing();
    return detail::FromImage(f.Widget()->grab().toImage());
}

// Returns a copy, so later loads and unloads do not change a list already read back.
std::vector<const Form*> Harness::LoadedForms() const {
    return {RT().loadedForms.begin(), RT().loadedForms.end()};
}

}  // namespace platform
