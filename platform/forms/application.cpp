// The program as a whole: start, top-level loop, DoEvents, End, end guards, previous instance,
// screen, session end, timers.

#include "platform/forms/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QIcon>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/forms/harness.h"
#include "platform/forms/internal.h"
#include "platform/store/file_io.h"
#include "platform/store/settings.h"
#include "platform/time/clock.h"

namespace platform {
namespace detail {

Runtime& RT() {
    static Runtime rt;
    return rt;
}

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

std::string ProgramId() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "program";
    return exe.filename().string();
}

// A per-user lock per program, held by the process: released by the system when it dies. It
// lies in a folder of the user's own, never in one shared with other users (where another user
// could take the name first, or put a link there): the session's runtime folder, else the
// suite's settings folder as the store finds it (in the home the environment names, else in the
// account's home folder; made 0700 when absent). A user without a home gets no lock. A lock
// file that cannot be used (a link, a FIFO, a folder in its place) is reported in one line and
// the program starts as the only instance. False when another instance holds the lock.
bool TakeInstanceLock(int& fd) {
    fd = -1;
    std::filesystem::path folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        folder = runtime;
    } else if (std::optional<std::filesystem::path> settings = UserSettingsFolder()) {
        folder = *settings;
        MakeFolders(folder, std::filesystem::perms::owner_all);
    } else {
        return true;
    }
    const std::filesystem::path path =
        folder / ("pomurika-" + std::to_string(::getuid()) + "-" + ProgramId() + ".lock");
    // Never through a link, never waiting on a FIFO, and only a regular file is locked.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    std::string problem;
    struct stat st {};
    if (fd < 0) {
        problem = errno == ELOOP ? "a link is in its place" : std::strerror(errno);
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "it is no regular file";
    } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    } else if (errno == EWOULDBLOCK) {
        return false;  // another instance holds it
    } else {
        problem = std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
    fd = -1;
    std::fprintf(stderr, "%s: instance lock %s not used (%s); starting as the only instance\n",
                 ProgramId().c_str(), path.c_str(), problem.c_str());
    return true;
}

// A program started with its standard streams closed (xautolock closes them for the program it
// starts) gets /dev/null in their place: otherwise the next file or connection it opens takes
// such a number, and what is written to the stream (Qt's warnings) goes into the lock file or
// the display connection.
void OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int got = ::open("/dev/null", O_RDWR);  // the lowest free number: this one
        if (got >= 0 && got != fd) ::close(got);
    }
}

// Without an X server Qt's window system aborts the process (a core dump where those are kept):
// the program says in one line what it needs and ends with status 1 instead. The display is
// the one Qt would open: its "-display" argument, else $DISPLAY.
void RequireXDisplay(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0) display = argv[i + 1];
    if (x11::DisplayAnswers(display)) return;
    const std::string what = display && display[0] ? "cannot open the X display \"" + std::string(display) + "\""
                                                   : std::string("no X display is named (DISPLAY is unset or empty)");
    std::fprintf(stderr, "%s: %s: this program needs an X11 display (XWayland in a Wayland session)\n",
                 ProgramId().c_str(), what.c_str());
    std::exit(1);
}

}  // namespace

// Qt's own texts (the standard dialogs and buttons) in the user's language, from the
// translations installed with Qt; where none fits, they stay Qt's English.
void LoadQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed) return;
    auto* t = new QTranslator(qApp);
    if (t->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        installed = t;
    } else {
        delete t;
    }
}

namespace {

// An icon made when first painted or measured.
class LateIconEngine : public QIconEngine {
public:
    explicit LateIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new LateIconEngine(*this); }

private:
    QIcon& Icon() {
        if (!made_) icon_ = make_(), made_ = true;
        return icon_;
    }
    std::function<QIcon()> make_;
    QIcon icon_;
    bool made_ = false;
};

// The style the programs start with, unchanged but for one thing: a menu bar takes the icon
// of its extension button (shown only when the menus do not fit) from the style as it is made,
// and the style reads the icon's picture through Qt's image reader, which loads every
// image-format plugin of the system first; here the icon is made when first shown.
class StartStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        QStyle* base = baseStyle();
        return QIcon(new LateIconEngine([base, which] { return base->standardIcon(which, nullptr, nullptr); }));
    }
};

void RunEndGuards() {
    auto& rt = RT();
    while (!rt.endGuards.empty()) {
        auto guard = std::move(rt.endGuards.back().second);
        rt.endGuards.pop_back();
        try {
            if (guard) guard();
        } catch (...) {
        }
    }
}

}  // namespace

void AddTimer(TimerControl* t) {
    auto& v = RT().timers;
    if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
    ScheduleTimers();
}

void RemoveTimer(TimerControl* t) {
    auto& v = RT().timers;
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
    ScheduleTimers();
}

void ScheduleTimers() {
    auto& rt = RT();
    if (rt.backend != Backend::Live || !rt.timerPump) return;
    std::int64_t next = -1;
    for (auto* t : rt.timers)
        if (!t->running && (next < 0 || t->due < next)) next = t->due;
    static std::int64_t armedFor = -1;
    if (next < 0) {
        rt.timerPump->stop();
        armedFor = -1;
        return;
    }
    if (rt.timerPump->isActive() && armedFor == next) return;  // already set for that time
    armedFor = next;
    std::int64_t wait = std::max<std::int64_t>(0, next - CurrentClock().MonotonicMs());
    rt.timerPump->start(int(std::min<std::int64_t>(wait, 1 << 30)));
}

void DeliverDueTimers() {
    auto& rt = RT();
    if (rt.holdTimers > 0) return;
    const std::int64_t now = CurrentClock().MonotonicMs();
    std::vector<TimerControl*> due;
    for (auto* t : rt.timers)
        if (!t->running && t->due <= now) due.push_back(t);
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->due < b->due; });
    for (auto* t : due) {
        // A handler before this one may have stopped or destroyed it.
        if (std::find(rt.timers.begin(), rt.timers.end(), t) == rt.timers.end()) continue;
        if (t->running || t->due > CurrentClock().MonotonicMs()) continue;
        t->FireTimer();
    }
    ScheduleTimers();
}

TimerHold::TimerHold() { ++RT().holdTimers; }
TimerHold::~TimerHold() {
    --RT().holdTimers;
    ScheduleTimers();  // a tick held back comes at the next pump
}

void RaisePendingEnd() {
    if (!RT().endPending) return;
    RT().endPending = false;
    End();
}

void WakeLoop() {
    if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void RunLoopUntil(const std::function<bool()>& done, const char* kind) {
    auto& rt = RT();
    if (rt.backend == Backend::Headless) {
        if (rt.harness) rt.harness->RunNested(done, kind);
        return;
    }
    ++rt.loopDepth;
    struct Depth {
        ~Depth() { --RT().loopDepth; }
    } depth;
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        RaisePendingEnd();
        DeliverDueTimers();
        FlushDrawing();
    }
}

void OnFormLoaded(Form* f) {
    auto& v = RT().loadedForms;
    if (std::find(v.begin(), v.end(), f) == v.end()) v.push_back(f);
}

void OnFormUnloaded(Form* f) {
    auto& rt = RT();
    rt.loadedForms.erase(std::remove(rt.loadedForms.begin(), rt.loadedForms.end(), f), rt.loadedForms.end());
    if (rt.activeForm == f) rt.activeForm = nullptr;
    if (rt.loadedForms.empty() && rt.topLoop) {
        QEventLoop* top = rt.topLoop;
        QTimer::singleShot(0, top, [top] {
            if (RT().loadedForms.empty()) top->quit();
        });
    }
    WakeLoop();
}

void ForgetPresses() {
    for (Form* f : RT().loadedForms) f->ForgetPress();
}

void SessionEnd() {
    if (RT().loadedForms.empty()) End();  // nothing to ask: the program just ends
    auto forms = RT().loadedForms;
    for (auto* f : forms) {
        auto& now = RT().loadedForms;
        if (std::find(now.begin(), now.end(), f) == now.end()) continue;
        if (!f->Unload(UnloadMode::SessionEnd)) return;  // cancelled
    }
}

}  // namespace detail

using detail::RT;

Application::Application(int& argc, char** argv, std::string title, Backend backend) {
    auto& rt = RT();
    rt.backend = backend;
    rt.title = std::move(title);
    rt.started = true;
    detail::OpenClosedStandardStreams();
    if (backend == Backend::Live) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Qt's own event dispatcher wakes less often and more cheaply than GLib's.
        if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
        // Absolute placement, window shapes and grabs need X11 (XWayland in a Wayland session),
        // whatever window system the session names for Qt programs.
        qputenv("QT_QPA_PLATFORM", "xcb");
        detail::RequireXDisplay(argc, argv);
        rt.prevInstance = !detail::TakeInstanceLock(rt.lockFd);
    } else {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    if (!QCoreApplication::instance()) {
        // Under the harness several tests create an Application in turn: keep one QApplication.
        static int s_argc = argc;
        new QApplication(s_argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    if (backend == Backend::Live) {
        // The style the user's settings chose, by name, under the start style.
        QApplication::setStyle(new detail::StartStyle(QApplication::style()->name()));
        detail::LoadQtTranslations();
        rt.timerPump = new QTimer();
        rt.timerPump->setSingleShot(true);
        rt.timerPump->setTimerType(Qt::PreciseTimer);
        QObject::connect(rt.timerPump, &QTimer::timeout, [] {
            detail::DeliverDueTimers();
            detail::FlushDrawing();
        });
        if (detail::g_signalPipe[0] < 0 && ::pipe2(detail::g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
            struct sigaction sa {};
            sa.sa_handler = detail::OnSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            sigaction(SIGTERM, &sa, nullptr);
            sigaction(SIGHUP, &sa, nullptr);
            auto* notifier = new QSocketNotifier(detail::g_signalPipe[0], QSocketNotifier::Read, qApp);
            QObject::connect(notifier, &QSocketNotifier::activated, [] {
                char buf[16];
                while (::read(detail::g_signalPipe[0], buf, sizeof buf) > 0) {
                }
                detail::SessionEnd();
            });
        }
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
            detail::SessionEnd();
            if (!RT().loadedForms.empty()) manager.cancel();
        });
    }
}

Application::~Application() {
    auto& rt = RT();
    detail::RunEndGuards();
    delete rt.timerPump;
    rt.timerPump = nullptr;
    rt.timers.clear();
    rt.loadedForms.clear();
    rt.activeForm = nullptr;
    rt.graveyard.clear();
    rt.started = false;
    rt.appPath.clear();
    rt.placesUnknown = false;
    rt.prevInstance = false;
    rt.pointer = MousePointer::Default;
    rt.screenWidth = 1024;
    rt.logicalWidth = rt.logicalHeight = 0;
    rt.screenHeight = 768;
}

int Application::Run() {
    auto& rt = RT();
    if (rt.backend == Backend::Headless) return 0;  // the harness runs the script instead
    if (rt.loadedForms.empty()) return 0;
    QEventLoop loop;
    rt.topLoop = &loop;
    detail::ScheduleTimers();
    loop.exec();
    rt.topLoop = nullptr;
    return 0;
}

namespace App {
void SetPath(std::filesystem::path folder) { RT().appPath = std::move(folder); }
void SetPrevInstance(bool running) { RT().prevInstance = running; }

std::filesystem::path Path() {
    if (!RT().appPath.empty()) return RT().appPath;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}
const std::string& Title() { return RT().title; }
void SetTitle(std::string title) { RT().title = std::move(title); }
bool PrevInstance() { return RT().prevInstance; }
}  // namespace App

namespace Screen {
void SetLogicalSize(int width, int height) {
    RT().logicalWidth = std::max(0, width);
    RT().logicalHeight = std::max(0, height);
}
int PhysicalWidth() {
    if (RT().backend == Backend::Live && qGuiApp && qGuiApp->primaryScreen())
        return qGuiApp->primaryScreen()->geometry().width();
    return RT().screenWidth;
}
int PhysicalHeight() {
    if (RT().backend == Backend::Live && qGuiApp && qGuiApp->primaryScreen())
        return qGuiApp->primaryScreen()->geometry().height();
    return RT().screenHeight;
}
int Width() { return RT().logicalWidth > 0 ? RT().logicalWidth : PhysicalWidth(); }
int Height() {
    return RT().logicalHeight > 0 ? RT().logicalHeight : PhysicalHeight();
}
void SetMousePointer(MousePointer pointer) {
    auto& rt = RT();
    if (rt.pointer == pointer) return;
    rt.pointer = pointer;
    if (rt.backend != Backend::Live || !qApp) return;
    if (pointer == MousePointer::Hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    detail::x11::Flush();  // seen at once, also when the handler now blocks
}
MousePointer GetMousePointer() { return RT().pointer; }
}  // namespace Screen

void DoEvents() {
    auto& rt = RT();
    if (rt.backend == Backend::Headless) {
        if (rt.harness) rt.harness->PumpPending();
        return;
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    detail::RaisePendingEnd();
    detail::DeliverDueTimers();
    detail::FlushDrawing();
}

void WaitForEvents(std::int64_t ms) {
    auto& rt = RT();
    if (ms <= 0) {
        DoEvents();
        return;
    }
    if (rt.backend == Backend::Headless) {
        // The virtual clock moves to the end of the wait, or to the next scripted input or
        // timer when that comes first.
        DoEvents();
        const std::int64_t now = CurrentClock().MonotonicMs();
        std::int64_t until = now + ms;
        if (rt.harness)
            if (auto at = rt.harness->NextInputAt(); at && *at > now) until = std::min(until, *at);
        for (auto* t : rt.timers)
            if (!t->running && t->due > now) until = std::min(until, t->due);
        Sleep(until - now);
        DoEvents();
        return;
    }
    DoEvents();
    // A timer of our own bounds the wait; input, a window event or a due program timer (its own
    // pump) wakes the event loop earlier.
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(int(std::min<std::int64_t>(ms, 1 << 30)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    DoEvents();
}

void End() {
    auto& rt = RT();
    if (!rt.ending) {
        rt.ending = true;
        detail::RunEndGuards();
    }
    if (rt.backend == Backend::Headless) {
        rt.ending = false;
        throw EndRequest{};
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

int AddEndGuard(std::function<void()> guard) {
    auto& rt = RT();
    int id = rt.nextGuard++;
    rt.endGuards.emplace_back(id, std::move(guard));
    return id;
}

void RemoveEndGuard(int id) {
    auto& g = RT().endGuards;
    g.erase(std::remove_if(g.begin(), g.end(), [id](auto& p) { return p.first == id; }), g.end());
}

bool IsHeadless() { return RT().backend == Backend::Headless; }

}  // namespace platform
