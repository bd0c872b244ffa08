/*
 * Helpers that start the suite's programs as child processes, find and measure their X windows
 * through xdotool and xcb, take screenshots and run drops through an external drag tool. Shell is
 * the common path for the xdotool, import and drop commands. ProgramProcess keeps pid_ and exited_
 * so that a child is reaped once: WaitExit sets exited_ after reaping, and Signal and the
 * destructor then leave the pid alone. Each xcb helper opens its own connection to the display
 * named by the environment and closes it before it returns.
 */
#include "testing/desktop_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QSysInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>
#include <type_traits>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace testing_support {

// Only standard output is captured; standard error passes through unless the command redirects it,
// and the command's exit status is dropped. When popen fails the result is an empty string.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

namespace {
// The root window in one GetImage request: no present of a program falls between two parts of
// it, and a look costs a few milliseconds rather than a process start, so that looks stay close
// together on a loaded machine. Null unless the screen keeps 24-bit colour in 32-bit pixels of
// this machine's byte order.
QImage RootInOneRequest() {
    // xcb_connect hands back a connection object even when it fails, so the disconnect further
    // down runs on every path.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QImage out;
    if (!xcb_connection_has_error(c)) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        const int w = screen->width_in_pixels, h = screen->height_in_pixels;
        bool fourBytes = false;
        // Each pixmap format whose depth matches the root's sets fourBytes again, so the last
        // match decides.
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == screen->root_depth) fourBytes = f.data->bits_per_pixel == 32;
        // The server's byte order must equal the host's, because the reply bytes are read as RGB32
        // with no swapping.
        const bool hostOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                               (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
        if (screen->root_depth == 24 && fourBytes && hostOrder) {
            xcb_get_image_reply_t* r = xcb_get_image_reply(
                c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, std::uint16_t(w), std::uint16_t(h),
                              ~0u),
                nullptr);
            // The data must cover w*h*4 bytes; a 1920x1080 screen needs 8,294,400. copy() is
            // needed because a QImage built on outside data does not own it, and the reply is
            // freed on the next line.
            if (r && xcb_get_image_data_length(r) >= w * h * 4)
                out = QImage(xcb_get_image_data(r), w, h, w * 4, QImage::Format_RGB32).copy();
            std::free(r);
        }
    }
    xcb_disconnect(c);
    return out;
}
}  // namespace

QImage Screenshot() {
    QImage image = RootInOneRequest();
    if (!image.isNull()) return image;
    // Fallback through ImageMagick's import. The pid in the file name keeps parallel test
    // processes apart. If import fails, the loaded image and its conversion are both null.
    const std::string file = fs::temp_directory_path() / ("suite-shot-" + std::to_string(getpid()) + ".png");
    Shell("import -window root " + file);
    image = QImage(QString::fromStdString(file));
    fs::remove(file);
    return image.convertToFormat(QImage::Format_RGB32);
}

ProgramProcess::ProgramProcess(const fs::path& exe, std::vector<std::string> args,
                               std::map<std::string, std::string> env) {
    // A failed fork leaves pid_ at -1, and then WaitExit, Signal and the destructor do nothing. In
    // the child, status 126 means chdir failed and 127 means execv failed.
    pid_ = fork();
    if (pid_ == 0) {
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        if (chdir(exe.parent_path().c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        // args is taken by value, so a.data() gives writable strings that live until execv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
}

// The kill is followed by a blocking waitpid so that no zombie stays behind after the test.
ProgramProcess::~ProgramProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Polls every 20 ms. With a limit of 0 it makes one non-blocking check. The status is returned
// once; later calls return nothing because exited_ is set. A process killed with SIGKILL reports
// 137.
std::optional<int> ProgramProcess::WaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && !exited_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

void ProgramProcess::Signal(int signal) {
    if (pid_ > 0 && !exited_) kill(pid_, signal);
}

// The do-while makes at least one search even with a zero limit. head keeps the first id, and
// substr drops its trailing newline.
std::string FindWindowByClass(const std::string& classRegex, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::string id = Shell("xdotool search --onlyvisible --class '" + classRegex + "' 2>/dev/null | head -n 1");
        if (!id.empty()) return id.substr(0, id.find('\n'));
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return {};
}

// Reads the KEY=value lines of xdotool's shell output. Keys that are missing stay 0, and atoi
// turns a value that is not a number into 0.
WindowGeometry GetWindowGeometry(const std::string& windowId) {
    WindowGeometry g;
    std::istringstream in(Shell("xdotool getwindowgeometry --shell " + windowId));
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int v = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = v;
        if (key == "Y") g.y = v;
        if (key == "WIDTH") g.width = v;
        if (key == "HEIGHT") g.height = v;
    }
    return g;
}

std::optional<FramedWindow> GetFramedWindow(unsigned long windowId) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    // Closer disconnects on every return below, including the early nullopt ones; reply frees each
    // xcb reply the same way.
    struct Closer {
        xcb_connection_t* c;
        ~Closer() { xcb_disconnect(c); }
    } closer{c};
    auto reply = [](auto* r) { return std::unique_ptr<std::remove_pointer_t<decltype(r)>, decltype(&std::free)>(r, &std::free); };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto window = xcb_window_t(windowId);
    auto geometry = [&](xcb_window_t w) -> std::optional<WindowGeometry> {
        auto g = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
        if (!g) return std::nullopt;
        // The border counts on both sides: width 100 with border 2 gives 104.
        return WindowGeometry{g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
    };
    FramedWindow out;
    // The client area: its corner translated to the root, its size.
    auto size = geometry(window);
    // Translating the window's (0,0) to the root gives the client's corner on the screen, whatever
    // frames it.
    auto at = reply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!size || !at) return std::nullopt;
    out.client = {at->dst_x, at->dst_y, size->width, size->height};
    // The frame: up the tree to the child of the root.
    xcb_window_t top = window;
    // The climb is bounded at 16 levels and stops at the child of the root. A window whose parent
    // is the root stays top, so its frame equals its own geometry.
    for (int depth = 0; depth < 16; ++depth) {
        auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
        top = tree->parent;
    }
    auto frame = geometry(top);
    if (!frame) return std::nullopt;
    out.frame = *frame;
    // 18 is the length of the atom name. The property is read as four 32-bit values, which is 16
    // bytes of data; any other shape leaves the extents at zero.
    auto atom = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 18, "_NET_FRAME_EXTENTS"), nullptr));
    if (atom) {
        auto prop = reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (prop && prop->format == 32 && xcb_get_property_value_length(prop.get()) == 16) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(prop.get()));
            for (int i = 0; i < 4; ++i) out.extents[i] = int(v[i]);
        }
    }
    return out;
}

bool MoveFrameUntold(unsigned long windowId, int x, int y) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_window_t top = xcb_window_t(windowId);
    // The same climb as in GetFramedWindow, except that each reply is freed by hand before the
    // check.
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) break;
        top = parent;
    }
    const bool framed = top != xcb_window_t(windowId);
    if (framed) {
        const std::uint32_t place[2] = {std::uint32_t(x), std::uint32_t(y)};
        // Only the frame is configured, so the client window gets no move request of its own.
        xcb_configure_window(c, top, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // carried out
    }
    xcb_disconnect(c);
    return framed;
}

std::string XdndDropCommand(const std::string& windowId, int x, int y, const std::vector<std::string>& args) {
    // Single-quotes each argument and turns every ' into '\'', so it's becomes 'it'\''s' and
    // reaches the tool unchanged.
    auto quote = [](const std::string& a) {
        std::string q = "'";
        for (char ch : a) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        return q + "'";
    };
    std::string command = quote(XDND_DROP_EXE) + " --window " + quote(windowId) + " --at " + std::to_string(x) +
                          "," + std::to_string(y);
    for (const auto& a : args) command += " " + quote(a);
    return command;
}

int XdndDrop(const std::string& windowId, int x, int y, const std::vector<std::string>& args) {
    // The tool's output is discarded; a tool ended by a signal gives -1 rather than a status.
    const int status = std::system((XdndDropCommand(windowId, x, y, args) + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
