#pragma once
// Shared state of the forms run time (one UI thread, so plain globals behind one accessor).

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/form.h"

class QMouseEvent;
class QTimer;
class QEventLoop;

namespace platform {
class Harness;
namespace detail {

struct Runtime {
    Backend backend = Backend::Live;
    bool started = false;
    std::string title;
    std::vector<Form*> loadedForms;     // load order
    std::vector<Form*> modalStack;
    std::vector<TimerControl*> timers;  // running timers (enabled, interval > 0, form loaded)
    std::vector<std::pair<int, std::function<void()>>> endGuards;
    int nextGuard = 1;
    bool ending = false;
    MousePointer pointer = MousePointer::Default;
    bool prevInstance = false;
    int lockFd = -1;
    QTimer* timerPump = nullptr;
    int holdTimers = 0;   // >0 while a TimerHold lives
    int msgBoxDepth = 0;  // >0 while a message box or popup menu is open
    int loopDepth = 0;    // nested loops running
    PictureSource pictureSource;
    Harness* harness = nullptr;
    QEventLoop* topLoop = nullptr;
    Form* activeForm = nullptr;
    std::vector<std::unique_ptr<Control>> graveyard;  // run-time members removed inside handlers
    std::uint64_t nextHandle = 0x10000;
    // Headless stand-ins, set by the harness.
    int screenWidth = 1024, screenHeight = 768;
    int logicalWidth = 0, logicalHeight = 0;
    std::filesystem::path appPath;
    bool placesUnknown = false;  // the window system does not say where windows are
    bool endPending = false;  // End was called below a Qt frame; raised again once Qt returns
};
Runtime& RT();

// Timers.
void ScheduleTimers();      // live: arm the pump for the earliest due timer
void DeliverDueTimers();    // runs every due timer once (not when held or already running)
void AddTimer(TimerControl* t);
void RemoveTimer(TimerControl* t);
// Holds every timer of the program while it lives: no tick in any loop (DoEvents, a modal loop,
// a dialog of Qt's own); a tick that fell due meanwhile comes at the next pump after it.
class TimerHold {
public:
    TimerHold();
    ~TimerHold();
    TimerHold(const TimerHold&) = delete;
    TimerHold& operator=(const TimerHold&) = delete;
};

// After handlers ran: repaint what the program drew into canvases.
void FlushDrawing();
void MarkDirty(QWidget* w);

// Every nested loop goes through here: live runs Qt until done(); headless runs the script.
void RunLoopUntil(const std::function<bool()>& done, const char* kind);
void WakeLoop();

// Installs Qt's translations for the user's locale (once per process).
void LoadQtTranslations();

void OnFormLoaded(Form* f);
void OnFormUnloaded(Form* f);
void SessionEnd();
void ForgetPresses();

// Views over pictures for Qt.
QImage View(const Picture& p);
Picture FromImage(const QImage& image);
QRegion ToQRegion(const Region& r);
// Copies the overlap of two pictures.
void CopyInto(Picture& dst, const Picture& src);
// A canvas of that size: the background colour with the picture at its top left.
Picture FreshCanvas(int width, int height, Color back, const Picture& picture);
// A mouse event of the run time from Qt's (position relative to the receiving widget).
MouseEvent MakeEvent(QMouseEvent* e, int button);

// X11 specifics (all no-ops without an X connection).
namespace x11 {
bool Available();
void Flush();
void PrepareState(QWidget* w, bool skipTaskbar);  // before mapping
// Motif hints of a fixed frame: title, border and window menu; moving and closing only (no
// resizing, minimising or maximising). Qt writes its own at every change of the window's flags.
void SetFixedFrameHints(QWidget* w);
// The frame the window manager draws around the window (_NET_FRAME_EXTENTS). ask: before the
// window is mapped, ask the window manager for it first and wait a little for the answer.
struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};
std::optional<Extents> FrameExtents(QWidget* w, bool ask);
// Calls `changed` with the window's id whenever the window manager sets or changes the frame
// (_NET_FRAME_EXTENTS) of one of our windows. Installed once; later calls change nothing.
void WatchFrameExtents(std::function<void(std::uintptr_t window)> changed);
bool QueryPointer(int& x, int& y, bool& leftDown);
// The window manager's move of `w` with the left button (EWMH _NET_WM_MOVERESIZE), from the
// pointer's place on the screen; our own hold of the pointer (the press's implicit grab) is let
// go first, so that the window manager can take it. False where the window manager does not
// offer the request.
bool RequestWindowManagerMove(QWidget* w, int rootX, int rootY);
// Ends a move of the window `window` asked for with RequestWindowManagerMove that may still run
// (_NET_WM_MOVERESIZE_CANCEL); a window manager that is not moving it does nothing.
void CancelWindowManagerMove(std::uintptr_t window);
// The keyboard or the pointer grabbed for our client on the window `w`, with owner events: input
// over any window of ours reaches it as usual, all other input comes to `w`. Grabbing again what
// we hold already moves the grab without letting go of it. False when the server refuses (another
// client holds a grab, `w` is not viewable). The grabs end with the connection.
bool GrabKeyboard(QWidget* w);
bool GrabPointer(QWidget* w);
// The input focus to `w` at once (it must be viewable), without asking the window manager.
void SetInputFocus(QWidget* w);
// Where a mapped top-level window's client area really is on the screen, asked of the X server
// (nullopt without an X connection). Qt keeps its own record from the ConfigureNotify events
// that the window manager sends, and places menu-bar drop-downs, combo box lists and popups
// from it; some window managers send a wrong place there (icewm, after mapping a framed window
// that carries _NET_WM_STATE, tells the client area a title bar's height lower than it is).
// Where Qt's record differs, the window gets a ConfigureNotify with the real place, which Qt
// takes as the window manager's.
std::optional<QPoint> ClientPosition(QWidget* w);
// Whether an X server answers at `display` (nullptr: $DISPLAY), tried with a connection of our
// own that is closed again. Without one Qt's window system aborts the process.
bool DisplayAnswers(const char* display);
}  // namespace x11

// Runs program code called from a Qt frame (a signal, an event handler): an end request stops
// there and is raised again once Qt has returned (see RaisePendingEnd).
template <class F>
void FromQt(F&& f) {
    try {
        f();
    } catch (const EndRequest&) {
        RT().endPending = true;
        WakeLoop();
    }
}
void RaisePendingEnd();

// Lets the box's widget take drops from other programs while its OLEDropMode is Manual
// (platform/forms/file_drop.cpp).
void AttachDropTarget(PictureBox& box);

// A run-time member of a control array of standard controls copies the first member.
void CopyStandardControl(const Control& from, Control& to);

int KeyCodeFromQt(int qtKey);
int ShiftFromQt(Qt::KeyboardModifiers m);
int ButtonFromQt(Qt::MouseButton b);
int ButtonsFromQt(Qt::MouseButtons b);

}  // namespace detail
}  // namespace platform
