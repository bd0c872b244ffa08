// The forms run time on a real X display (Xvfb, with openbox unless SUITE_DESKTOP_NO_WM=1):
// windows, shapes, pointer input through xdotool, screenshots through ImageMagick's import.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTimer>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/forms/forms.h"
#include "platform/forms/msgbox.h"
#include "platform/time/clock.h"
#include "live_support.h"
#include "sample_form.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

std::unique_ptr<Application> g_app;

class LiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "platform_forms_desktop_tests";
        static char* argv[] = {name, nullptr};
        g_app = std::make_unique<Application>(argc, argv, "デスクトップ");
        sample::InstallSamplePictures();
    }
    void TearDown() override { g_app.reset(); }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new LiveEnvironment);

bool WithWindowManager() {
    const char* v = std::getenv("SUITE_DESKTOP_NO_WM");
    return !(v && std::string(v) == "1");
}

using namespace live_support;

QImage ScreenShot() { return Screenshot(); }

Color At(const QImage& image, int x, int y) {
    QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A window id as xprop writes it ("0x400033").
std::string Hex(WindowHandle w) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(w));
    return buf;
}

std::string Xprop(WindowHandle w, const char* property) {
    std::string out;
    std::string cmd = "xprop -id " + std::to_string(w) + " " + property;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

class DesktopTest : public ::testing::Test {
protected:
    ~DesktopTest() override {
        form.Unload();
        PumpFor(100ms);
    }
    void ShowSample() {
        form.Show();
        // Until the window manager has placed it and it is drawn (slow on a loaded machine).
        WaitUntilDrawn(100 + 100, 100 + 20, sample::kBack);
    }
    // Pumps events until the screen shows `c` at (x, y), for at most 5 s.
    static void WaitUntilDrawn(int x, int y, Color c) {
        PumpUntil([&] {
            QImage shot = ScreenShot();
            return !shot.isNull() && At(shot, x, y) == c;
        }, 5000ms);
        PumpFor(100ms);
    }
    sample::frmSample form;
};

TEST_F(DesktopTest, ShapedFormAppearsAtItsPlaceWithItsOutline) {
    ShowSample();
    QImage shot = ScreenShot();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(At(shot, 100 + 100, 100 + 20), sample::kBack);    // inside
    EXPECT_EQ(At(shot, 100 + 199, 100 + 199), sample::kBack);   // a square corner
    EXPECT_NE(At(shot, 100 + 3, 100 + 3), sample::kBack);       // the cut corner
    EXPECT_NE(At(shot, 100 + 205, 100 + 100), sample::kBack);   // beside the window
    EXPECT_EQ(At(shot, 100 + 100, 100 + 110), sample::kStage);  // the stage, its own region
    EXPECT_EQ(At(shot, 100 + 41, 100 + 61), sample::kBack);     // the stage's cut corner
}

TEST_F(DesktopTest, KeysReachTheFormAndMovesArriveWithoutAButton) {
    if (!WithWindowManager()) GTEST_SKIP() << "no window manager to give the focus";
    ShowSample();
    form.SetFocus();
    PumpFor(200ms);
    Shell("xdotool key shift");
    PumpUntil([&] { return form.events.back().rfind("KeyDown", 0) == 0; }, 5000ms);
    EXPECT_EQ(form.events.back(), "KeyDown 16 1");
    Shell("xdotool mousemove 250 250 sleep 0.1 mousemove 251 250");
    PumpUntil([&] { return form.moves > 0; }, 5000ms);
    EXPECT_GT(form.moves, 0);
    EXPECT_EQ(form.lastMoveButtons, 0);
}

TEST_F(DesktopTest, APressInACutCornerReachesTheWindowBelow) {
    sample::frmPlain below;
    below.Move(0, 0, 150, 150);  // under the sample's cut corner only
    below.Show();
    WaitUntilDrawn(100 + 3, 100 + 3, RGB(240, 240, 0));
    form.dragOnPress = false;
    ShowSample();
    Shell("xdotool mousemove 103 103 click 1");
    PumpUntil([&] { return below.clicks > 0; }, 5000ms);
    EXPECT_EQ(below.downs, 1);
    EXPECT_EQ(below.clicks, 1);
    // Inside the outline the sample takes the press.
    Shell("xdotool mousemove 250 250 click 1");
    auto clicks = [&] { return std::count(form.events.begin(), form.events.end(), "Click"); };
    PumpUntil([&] { return clicks() == 1; }, 5000ms);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(below.downs, 1);
    // A press in the stage's cut corner goes to the form under the stage.
    Shell("xdotool mousemove 141 161 click 1");
    PumpUntil([&] { return clicks() == 2; }, 5000ms);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(std::count(form.events.begin(), form.events.end(), "picStage MouseDown 1"), 0);
    below.Unload();
}

TEST_F(DesktopTest, ADragMovesTheWindowWhileTimersTick) {
    ShowSample();
    ASSERT_EQ(form.Left(), 100);
    Background("sleep 0.3; xdotool mousemove 200 150 mousedown 1 sleep 0.3 mousemove 230 170 sleep 0.3 "
               "mousemove 260 190 sleep 0.3 mousemove 300 200 sleep 0.4 mouseup 1");
    bool done = PumpUntil(
        [&] { return !form.events.empty() && form.events.back().rfind("dragged", 0) == 0; }, 5000ms);
    ASSERT_TRUE(done) << (WithWindowManager() ? "with" : "without") << " a window manager";
    PumpUntil([&] { return std::abs(form.Left() - 200) <= 3 && std::abs(form.Top() - 150) <= 3; }, 5000ms);
    EXPECT_NEAR(form.Left(), 200, 3);
    EXPECT_NEAR(form.Top(), 150, 3);
    // Timers ticked during the drag; the press got no MouseUp and no Click.
    const std::string& dragged = form.events.back();
    EXPECT_GT(std::stoi(dragged.substr(dragged.find_last_of(' ') + 1)), 5);
    for (auto& e : form.events) {
        EXPECT_NE(e, "MouseUp 1");
        EXPECT_NE(e, "Click");
    }
    QImage shot = ScreenShot();
    EXPECT_EQ(At(shot, 200 + 100, 150 + 20), sample::kBack);
    EXPECT_NE(At(shot, 200 + 3, 150 + 3), sample::kBack);
}

TEST_F(DesktopTest, AModalMessageBoxKeepsATimerTicking) {
    ShowSample();
    int before = form.ticks;
    bool boxSeen = false;
    // The box is closed once the form's timer has ticked nine times under it (or after 15 s).
    QTimer poll;
    const auto start = std::chrono::steady_clock::now();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (form.ticks - before < 9 && std::chrono::steady_clock::now() - start < 15s) return;
        QWidget* box = QApplication::activeModalWidget();
        boxSeen = box && box->isVisible();
        if (box) box->close();
        poll.stop();
    });
    poll.start(100);
    MsgBoxResult r = MsgBox("テスト", kOkOnly | kExclamation);
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(r, MsgBoxResult::OK);
    EXPECT_GE(form.ticks - before, 9);
}

TEST_F(DesktopTest, AlwaysOnTopTogglesWithoutUnmapping) {
    ShowSample();
    const WindowHandle id = form.Hwnd();
    int hides = 0;
    struct Counter : QObject {
        int* hides;
        explicit Counter(int* h) : hides(h) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) ++*hides;
            return false;
        }
    } counter(&hides);
    form.Widget()->installEventFilter(&counter);
    form.SetTopMost(true);
    PumpFor(300ms);
    if (WithWindowManager()) {
        PumpUntil([&] { return Xprop(id, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos; }, 5000ms);
        EXPECT_NE(Xprop(id, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    }
    form.SetTopMost(false);
    PumpFor(300ms);
    if (WithWindowManager()) {
        PumpUntil([&] { return Xprop(id, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE") == std::string::npos; }, 5000ms);
        EXPECT_EQ(Xprop(id, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    }
    EXPECT_EQ(form.Hwnd(), id);
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(form.Widget()->isVisible());
    form.Widget()->removeEventFilter(&counter);
    // Not in the taskbar.
    if (WithWindowManager()) {
        EXPECT_NE(Xprop(id, "_NET_WM_STATE").find("SKIP_TASKBAR"), std::string::npos);
    }
}

// The numbers of a property as xprop prints them ("NAME(TYPE) = 1, 2, 20, 1", a window as
// "NAME(WINDOW): window id # 0x400033").
std::vector<long> Numbers(const std::string& xprop) {
    std::vector<long> out;
    const auto eq = xprop.find_first_of("=#");
    if (eq == std::string::npos) return out;
    for (const char* p = xprop.c_str() + eq + 1; *p;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 0);
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(v);
        p = end;
    }
    return out;
}

// A fixed dialog border: a dialog window of fixed size, transient for the form that showed it,
// offering moving and closing only; a message box belongs to the form in front.
TEST_F(DesktopTest, AFixedDialogOffersOnlyMovingAndClosing) {
    ShowSample();
    sample::frmPlain dialog;
    dialog.Show(ShowMode::Modeless, &form);
    PumpFor(300ms);
    const WindowHandle id = dialog.Hwnd();
    const std::string type = Xprop(id, "_NET_WM_WINDOW_TYPE");
    EXPECT_NE(type.find("= _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << type;
    EXPECT_EQ(Numbers(Xprop(id, "WM_TRANSIENT_FOR")), std::vector<long>{long(form.Hwnd())});
    const std::string hints = Xprop(id, "WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 300 by 300"), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: 300 by 300"), std::string::npos) << hints;
    // Motif: functions move and close, decorations border, title and window menu.
    const auto motif = Numbers(Xprop(id, "_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[1], 4 | 32);
    EXPECT_EQ(motif[2], 2 | 8 | 16);
    if (WithWindowManager()) {
        const std::string actions = Xprop(id, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
        EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
        EXPECT_EQ(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
    }
    // The hints stay through a change of band, which makes Qt write its own again.
    dialog.SetTopMost(true);
    PumpFor(200ms);
    EXPECT_EQ(Numbers(Xprop(id, "_MOTIF_WM_HINTS")), motif);

    if (WithWindowManager()) {
        dialog.Unload();
        form.SetFocus();
        // Until the window manager has made the form the active window (slow on a loaded machine).
        PumpUntil([&] { return Shell("xprop -root _NET_ACTIVE_WINDOW").find(Hex(form.Hwnd())) != std::string::npos; },
                  5000ms);
        PumpFor(200ms);
        std::string boxTransient;
        QTimer::singleShot(800, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                boxTransient = Xprop(WindowHandle(box->winId()), "WM_TRANSIENT_FOR");
                box->close();
            }
        });
        MsgBox("テスト", kOkOnly);
        EXPECT_EQ(Numbers(boxTransient), std::vector<long>{long(form.Hwnd())}) << boxTransient;
    }
}

// The window as the window manager shows it, once its frame and place have settled (the same
// for 200 ms, framed where a window manager frames it).
std::optional<testing_support::FramedWindow> Settled(const Form& f) {
    std::optional<testing_support::FramedWindow> last;
    int same = 0;
    PumpUntil([&] {
        const auto now = testing_support::GetFramedWindow(f.Hwnd());
        if (!now) return false;
        const bool framed = !WithWindowManager() || f.Border() == BorderStyle::None || now->extents[2] > 0;
        same = last && framed && now->frame.x == last->frame.x && now->frame.y == last->frame.y &&
                       now->client.x == last->client.x && now->client.y == last->client.y
                   ? same + 1
                   : 0;
        last = now;
        return same >= 8;
    }, 5000ms);
    return last;
}

// A form whose size is its outer size: the window manager's frame comes out of it, and the
// window stands where its frame is placed.
TEST_F(DesktopTest, AnOuterSizeIncludesTheFrame) {
    if (!WithWindowManager()) GTEST_SKIP() << "no frame without a window manager";
    static const FormDef def{.caption = "外", .border = BorderStyle::FixedDialog, .showInTaskbar = false,
                             .left = 500, .top = 400, .width = 159, .height = 73, .outerSize = true};
    struct frmOuter : Form {
        frmOuter() : Form(def) {}
    } outer;
    outer.Show();
    const auto w = Settled(outer);
    ASSERT_TRUE(w);
    const int* frame = w->extents;
    EXPECT_GT(frame[2], 0);  // a title bar
    EXPECT_EQ(w->client.width, 159);
    EXPECT_EQ(w->client.height, 73);
    EXPECT_EQ(w->frame.x, 500) << Xprop(outer.Hwnd(), "WM_NORMAL_HINTS");
    EXPECT_EQ(w->frame.y, 400);
    EXPECT_EQ(w->client.x - frame[0], 500);
    EXPECT_EQ(w->client.y - frame[2], 400);
    EXPECT_EQ(outer.Left(), 500);
    EXPECT_EQ(outer.Top(), 400);
    EXPECT_EQ(outer.Width(), 159 + frame[0] + frame[1]);
    EXPECT_EQ(outer.Height(), 73 + frame[2] + frame[3]);
    outer.Unload();
}

TEST_F(DesktopTest, AWindowShownInsideABlockingHandlerIsSeenDuringTheBlock) {
    ShowSample();
    sample::frmPlain other;
    other.Move(400, 300, 200, 150);
    const std::string file = "/tmp/forms-desktop-block-" + std::to_string(::getpid()) + ".png";
    // As a handler would: show a window, draw and refresh, then block without pumping.
    other.Show();
    form.picStage.Canvas().Fill(kWhite);
    form.picStage.Refresh();
    Background("sleep 0.6; import -window root " + file);
    platform::Sleep(1500);
    QImage shot(QString::fromStdString(file));
    std::remove(file.c_str());
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(At(shot, 500, 400), (Color{240, 240, 0}));
    EXPECT_EQ(At(shot, 100 + 100, 100 + 110), kWhite);
    other.Unload();
}

TEST_F(DesktopTest, OddEventOrdersDoNotCrash) {
    ShowSample();
    // A timer that stops and restarts itself inside its own handler keeps ticking.
    form.onTick = [&] {
        form.tmrTick.SetEnabled(false);
        form.tmrTick.SetEnabled(true);
    };
    int before = form.ticks;
    PumpUntil([&] { return form.ticks - before >= 4; }, 5000ms);
    EXPECT_GE(form.ticks - before, 4);

    // A close from the window system while the form runs a modal loop.
    sample::frmPlain dialog;
    QTimer::singleShot(400, [&] { dialog.Widget()->close(); });
    dialog.Show(ShowMode::Modal, &form);
    EXPECT_FALSE(dialog.IsLoaded());
    EXPECT_EQ(dialog.events.back(), "QueryUnload 0");

    // An unload inside a DoEvents nested in a timer's handler.
    form.onTick = [&] {
        for (int i = 0; i < 40 && form.IsLoaded(); ++i) {
            platform::Sleep(10);
            DoEvents();
        }
    };
    QTimer::singleShot(300, [&] { form.Unload(); });
    EXPECT_TRUE(PumpUntil([&] { return !form.IsLoaded(); }, 2000ms));
    PumpFor(200ms);
    form.onTick = nullptr;
    form.Show();  // and it loads anew
    EXPECT_EQ(form.loads, 2);
}

TEST_F(DesktopTest, AMenuBarSitsAboveTheClientArea) {
    sample::frmMenuBar bar;
    bar.Show();
    PumpFor(300ms);
    ASSERT_GT(bar.ClientTop(), 0);
    const QPoint client = bar.Widget()->mapToGlobal(QPoint(0, bar.ClientTop()));
    QImage shot = ScreenShot();
    EXPECT_EQ(At(shot, client.x() + 200, client.y() + 100), (Color{0, 160, 160}));
    EXPECT_EQ(At(shot, client.x() + 50, client.y() + 15), kWhite);  // the label, in client pixels
    Shell("xdotool mousemove " + std::to_string(client.x() + 20) + " " + std::to_string(client.y() + 15) + " click 1");
    Shell("xdotool mousemove " + std::to_string(client.x() + 150) + " " + std::to_string(client.y() + 50) + " click 1");
    PumpUntil([&] { return bar.events.size() >= 2; }, 5000ms);
    EXPECT_EQ(bar.events, (std::vector<std::string>{"Label1 MouseDown 10,5", "MouseDown 150,50"}));
    // Choosing from the bar: the title's Click, then the item's. The drop-down opens attached
    // under the menu bar, where the window really is on the screen (not where a window
    // manager's message may have told Qt it is).
    const auto window = Settled(bar);
    ASSERT_TRUE(window);
    const int barLeft = window->client.x, barBottom = window->client.y + bar.ClientTop();
    Shell("xdotool mousemove " + std::to_string(barLeft + 15) + " " + std::to_string(barBottom - bar.ClientTop() / 2) +
          " click 1");
    PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000ms);
    PumpFor(200ms);
    QWidget* dropDown = QApplication::activePopupWidget();
    ASSERT_TRUE(dropDown) << "no drop-down";
    const auto list = testing_support::GetFramedWindow(dropDown->winId());
    ASSERT_TRUE(list);
    EXPECT_NEAR(list->client.y, barBottom, 2) << "menu bar bottom " << barBottom;
    EXPECT_GE(list->client.x, barLeft);
    EXPECT_LE(list->client.x, barLeft + 10);
    Shell("xdotool key Down Return");
    PumpUntil([&] { return bar.events.size() >= 4; }, 5000ms);
    ASSERT_EQ(bar.events.size(), 4u);
    EXPECT_EQ(bar.events[2], "mnuFile Click");
    EXPECT_EQ(bar.events[3], "mnuOpen Click");
    bar.Unload();
}

// The sample as a program of its own, for the ways a program ends.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

// The instance lock lives in XDG_RUNTIME_DIR: a private one keeps other runs out.
void PrivateRuntimeDir(QProcess& p) {
    static QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", dir.path());
    p.setProcessEnvironment(env);
}

ProgramRun RunSample(const QString& mode, std::chrono::milliseconds killAfter = 0ms) {
    QProcess p;
    PrivateRuntimeDir(p);
    p.start(FORMS_SAMPLE_EXE, {mode});
    p.waitForStarted();
    if (killAfter > 0ms) {
        p.waitForFinished(int(killAfter.count()));
        p.terminate();  // SIGTERM: the session ends
    }
    p.waitForFinished(10000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString()};
}

TEST(DesktopProgramTest, EndInsideAMessageBoxOrAPopupMenu) {
    for (const char* mode : {"end-in-msgbox", "end-in-menu"}) {
        ProgramRun r = RunSample(mode);
        EXPECT_EQ(r.exitCode, 0) << mode;
        EXPECT_NE(r.out.find("tick 5\nguard\n"), std::string::npos) << mode << ": " << r.out;
        EXPECT_EQ(r.out.find("returned"), std::string::npos) << mode;
    }
}

TEST(DesktopProgramTest, SessionEndRaisesQueryUnloadAndASecondInstanceSeesTheFirst) {
    QProcess first;
    PrivateRuntimeDir(first);
    first.start(FORMS_SAMPLE_EXE, {"session"});
    ASSERT_TRUE(first.waitForReadyRead(5000));
    ProgramRun second = RunSample("hold", 5000ms);
    first.terminate();
    first.waitForFinished(5000);
    std::string out = first.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("prev 0"), std::string::npos) << out;
    EXPECT_NE(out.find("QueryUnload 2"), std::string::npos) << out;
    EXPECT_NE(second.out.find("prev 1"), std::string::npos) << second.out;
    EXPECT_EQ(first.exitCode(), 0);
}

// Once a message box (QMessageBox) of the program is on the screen: a key to it, or a click on
// its button, sent by xdotool.
void AnswerMessageBoxBy(const std::string& input, QTimer& poll) {
    QObject::connect(&poll, &QTimer::timeout, [&poll, input] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed()) continue;
            poll.stop();
            if (input == "click") {
                QAbstractButton* b = box->buttons().value(0);
                const QPoint at = b->mapToGlobal(b->rect().center());
                Background("sleep 0.3; xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                           " click 1");
            } else {
                Background("sleep 0.3; xdotool key " + input);
            }
            return;
        }
    });
    poll.start(50);
}

// A box, a modal dialog and a message box closed by Escape, Return, Space or a click inside a
// handler: the box is unloaded and gets nothing more (its own key handler unloaded it while
// the key was still being delivered), and the program runs on.
TEST(DesktopClosingTest, ABoxADialogOrAMessageBoxClosesByEveryKeyAndByAClick) {
    if (!WithWindowManager()) GTEST_SKIP() << "no window manager to give the focus";
    enum Kind { SettingsBox, Dialog, MessageBox };
    for (Kind kind : {SettingsBox, Dialog, MessageBox}) {
        for (const std::string input : {"Escape", "Return", "space", "click"}) {
            SCOPED_TRACE(std::to_string(int(kind)) + " " + input);
            sample::frmBox box;
            box.closeItself = kind != Dialog;
            box.askFirst = kind == MessageBox;
            // A settings box without a control that takes the focus: its keys reach the form
            // itself, and a click on it closes it.
            if (kind != Dialog) box.cmdOK.SetVisible(false);
            QTimer poll, safety;
            if (kind == MessageBox) AnswerMessageBoxBy(input, poll);
            // What closes the box: for the message box, a Return to the box opens it first.
            const std::string first = kind == MessageBox ? "Return" : input;
            auto send = [&] {
                if (first == "click") {
                    QWidget* target = kind == Dialog ? box.cmdOK.Widget() : box.Widget();
                    const QPoint at = target->mapToGlobal(kind == Dialog ? target->rect().center() : QPoint(10, 10));
                    return "xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1";
                }
                return "xdotool windowactivate --sync " + std::to_string(box.Hwnd()) + " key " + first;
            };
            if (kind == Dialog) {
                // The modal Show returns when the box closes; a safety unload if no key comes.
                safety.setSingleShot(true);
                QObject::connect(&safety, &QTimer::timeout, [&] { box.Unload(); });
                safety.start(10000);
                QTimer::singleShot(0, [&] { Background("sleep 0.8; " + send()); });
                box.Show(ShowMode::Modal);
            } else {
                box.Show();
                PumpFor(400ms);
                Background(send());
                PumpUntil([&] { return !box.IsLoaded(); }, 8000ms);
            }
            PumpFor(300ms);  // whatever else the key or click gives
            EXPECT_FALSE(box.IsLoaded());
            ASSERT_FALSE(box.events.empty());
            EXPECT_EQ(box.events.back(), "Unload");
            EXPECT_EQ(std::count(box.events.begin(), box.events.end(), "Unload"), 1);
            if (kind == MessageBox) {
                EXPECT_NE(std::find(box.events.begin(), box.events.end(), "MsgBox 1"), box.events.end());
            }
        }
    }
}

// Left and Top are the whole window's top-left corner: a titled window's frame as the window
// manager draws it, a borderless window's own. The program's placement puts that corner there
// (also at the first showing, the frame asked for before the window is mapped); a move by
// another program through the window manager (xdotool here) is followed, and QueryUnload sees
// the place where the window is. Width and Height stay the client area's.
TEST(DesktopPlaceTest, LeftAndTopAreTheWindowsCornerHoweverItIsMoved) {
    if (!WithWindowManager()) GTEST_SKIP() << "moves go through the window manager";
    sample::frmSample borderless;
    sample::frmBox titled;
    for (Form* f : {static_cast<Form*>(&borderless), static_cast<Form*>(&titled)}) {
        SCOPED_TRACE(f->Caption());
        const bool framed = f->Border() != BorderStyle::None;
        const int defLeft = f->Definition().left, defTop = f->Definition().top;
        f->Show();
        auto w = Settled(*f);
        ASSERT_TRUE(w);
        if (framed) {
            EXPECT_GT(w->extents[2], 0) << "no title bar";
        }
        EXPECT_EQ(w->frame.x, defLeft);
        EXPECT_EQ(w->frame.y, defTop);
        EXPECT_EQ(w->client.x - w->extents[0], defLeft);
        EXPECT_EQ(w->client.y - w->extents[2], defTop);
        EXPECT_EQ(f->Left(), defLeft);
        EXPECT_EQ(f->Top(), defTop);
        EXPECT_EQ(w->client.width, f->Width());
        EXPECT_EQ(w->client.height, f->Height());

        Shell("xdotool windowmove " + std::to_string(f->Hwnd()) + " 420 330");
        PumpUntil([&] { return f->Left() != defLeft || f->Top() != defTop; }, 3000ms);
        w = Settled(*f);
        ASSERT_TRUE(w);
        EXPECT_NE(w->frame.x, defLeft) << "the window did not move";
        EXPECT_EQ(f->Left(), w->frame.x);
        EXPECT_EQ(f->Top(), w->frame.y);

        // The program's own move puts the window's corner there.
        f->Move(250, 150, f->Width(), f->Height());
        PumpFor(300ms);
        w = Settled(*f);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->frame.x, 250);
        EXPECT_EQ(w->frame.y, 150);
        EXPECT_EQ(w->client.x - w->extents[0], 250);
        EXPECT_EQ(w->client.y - w->extents[2], 150);
        EXPECT_EQ(f->Left(), 250);
        EXPECT_EQ(f->Top(), 150);
        EXPECT_EQ(w->client.width, f->Width());
        f->Unload();
        PumpFor(100ms);
    }
}

// A frame announced or changed after the window is mapped (a window manager that answers late,
// here the property written as one would): a window still where the program placed it moves so
// that the new frame's corner is at Left and Top; a window moved since by someone else stays,
// and Left and Top follow the new frame.
TEST(DesktopPlaceTest, AFrameAnnouncedLaterIsFollowed) {
    if (!WithWindowManager()) GTEST_SKIP() << "moves go through the window manager";
    sample::frmBox titled;
    titled.Show();
    auto w = Settled(titled);
    ASSERT_TRUE(w);
    const std::string id = std::to_string(titled.Hwnd());
    auto announce = [&](int left, int right, int top, int bottom) {
        Shell("xprop -id " + id + " -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS " + std::to_string(left) + "," +
              std::to_string(right) + "," + std::to_string(top) + "," + std::to_string(bottom));
    };
    announce(w->extents[0] + 7, w->extents[1], w->extents[2] + 9, w->extents[3]);
    EXPECT_TRUE(PumpUntil([&] {
        const auto now = testing_support::GetFramedWindow(titled.Hwnd());
        return now && now->client.x == w->client.x + 7 && now->client.y == w->client.y + 9;
    }, 3000ms)) << "the client area did not move into the new frame";
    EXPECT_EQ(titled.Left(), 300);
    EXPECT_EQ(titled.Top(), 200);

    Shell("xdotool windowmove " + id + " 420 330");
    PumpUntil([&] { return titled.Left() != 300; }, 3000ms);
    w = Settled(titled);
    ASSERT_TRUE(w);
    announce(w->extents[0] + 3, w->extents[1], w->extents[2] + 4, w->extents[3]);
    EXPECT_TRUE(PumpUntil([&] { return titled.Left() == w->client.x - w->extents[0] - 3; }, 3000ms));
    EXPECT_EQ(titled.Top(), w->client.y - w->extents[2] - 4);
    const auto after = testing_support::GetFramedWindow(titled.Hwnd());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->client.x, w->client.x) << "the moved window moved again";
    EXPECT_EQ(after->client.y, w->client.y);
    titled.Unload();
}

// Qt's own texts (a standard button, the file dialog) in the user's language: Japanese under a
// Japanese locale, Qt's English under C.
TEST(DesktopProgramTest, QtsOwnTextsFollowTheLocale) {
    auto texts = [](const char* lang) {
        return Shell(std::string("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=") + lang + " " + FORMS_SAMPLE_EXE +
                     " qt-texts 2>/dev/null");
    };
    const std::string ja = texts("ja_JP.UTF-8"), c = texts("C");
    EXPECT_NE(ja.find("cancel キャンセル"), std::string::npos) << ja;
    EXPECT_NE(ja.find("open 開く"), std::string::npos) << ja;
    EXPECT_NE(c.find("cancel Cancel"), std::string::npos) << c;
    EXPECT_NE(c.find("open &Open"), std::string::npos) << c;
}

}  // namespace
