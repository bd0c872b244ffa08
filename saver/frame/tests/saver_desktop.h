#pragma once
// Desktop-test helpers shared by the savers' desktop tests: a private home for the saver (no
// password of the user applies), pixel counts on the logical 640x480 screen, and a plain X window
// to take the preview.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <memory>
#include <cstring>
#include <thread>

#include "testing/desktop_session.h"
#include "testing/wait_until.h"

namespace saver_desktop {

// The viewable windows with this title (_NET_WM_NAME), anywhere in the window tree: framed
// windows, windows outside the window manager and child windows alike (the saver's password box
// and message are windows inside the saver window).
inline std::vector<xcb_window_t> ViewableWindowsNamed(xcb_connection_t* c, const std::string& title) {
    auto atom = [c](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return r ? r->atom : xcb_atom_t(XCB_NONE);
    };
    const xcb_atom_t netWmName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> level{xcb_setup_roots_iterator(xcb_get_setup(c)).data->root};
    while (!level.empty()) {
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t w : level) trees.push_back(xcb_query_tree(c, w));
        std::vector<xcb_window_t> next;
        for (auto ck : trees) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> r(xcb_query_tree_reply(c, ck, nullptr),
                                                                            &std::free);
            if (!r) continue;
            auto* kids = xcb_query_tree_children(r.get());
            next.insert(next.end(), kids, kids + xcb_query_tree_children_length(r.get()));
        }
        std::vector<xcb_get_window_attributes_cookie_t> attrs;
        std::vector<xcb_get_property_cookie_t> names;
        for (xcb_window_t w : next) {
            attrs.push_back(xcb_get_window_attributes(c, w));
            names.push_back(xcb_get_property(c, 0, w, netWmName, utf8, 0, 64));
        }
        level.clear();
        for (std::size_t i = 0; i < next.size(); ++i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
                xcb_get_window_attributes_reply(c, attrs[i], nullptr), &std::free);
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> n(
                xcb_get_property_reply(c, names[i], nullptr), &std::free);
            if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            level.push_back(next[i]);
            if (n && n->format == 8 &&
                std::string(static_cast<const char*>(xcb_get_property_value(n.get())),
                            std::size_t(xcb_get_property_value_length(n.get()))) == title)
                found.push_back(next[i]);
        }
    }
    return found;
}

inline bool Near(QRgb a, const QColor& b, int tolerance) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Pixels near a colour inside a rectangle of the logical 640x480 screen, on a screenshot of the
// real screen that the saver's 640x480 fills (scaled).
inline int CountNear(const QImage& shot, int x, int y, int w, int h, const QColor& c, int tolerance) {
    const double sx = shot.width() / 640.0, sy = shot.height() / 480.0;
    int n = 0;
    for (int py = int(y * sy); py < int((y + h) * sy) && py < shot.height(); ++py)
        for (int px = int(x * sx); px < int((x + w) * sx) && px < shot.width(); ++px)
            if (Near(shot.pixel(px, py), c, tolerance)) ++n;
    return n;
}
inline int CountPixels(const QImage& shot, int x, int y, int w, int h) {
    const double sx = shot.width() / 640.0, sy = shot.height() / 480.0;
    return (std::min(int((y + h) * sy), shot.height()) - int(y * sy)) *
           (std::min(int((x + w) * sx), shot.width()) - int(x * sx));
}

// Pixels of the logical rectangle (x, y, w, h) of the screen that match the picture at (px, py),
// sampled every second logical pixel.
inline int Matching(const QImage& shot, const QImage& picture, int x, int y, int w, int h, int px, int py, int* sampled) {
    const double sx = shot.width() / 640.0, sy = shot.height() / 480.0;
    int n = 0;
    *sampled = 0;
    for (int j = 0; j < h; j += 2)
        for (int i = 0; i < w; i += 2) {
            ++*sampled;
            n += Near(shot.pixel(int((x + i + 0.5) * sx), int((y + j + 0.5) * sy)), picture.pixel(px + i, py + j), 8);
        }
    return n;
}

// A home of the test's own, removed with the object.
struct PrivateHome {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("saver-home-" + std::to_string(::getpid()));
    PrivateHome() { std::filesystem::create_directories(dir / ".config"); }
    ~PrivateHome() { std::filesystem::remove_all(dir); }
    std::map<std::string, std::string> Env() const {
        return {{"HOME", dir.string()}, {"XDG_CONFIG_HOME", (dir / ".config").string()}};
    }
};

// A plain white window of the test (the system's preview window).
class TestWindow {
public:
    TestWindow(int x, int y, int w, int h) {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        id_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, screen->root, std::int16_t(x), std::int16_t(y),
                          std::uint16_t(w), std::uint16_t(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, id_);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // the server has it
    }
    ~TestWindow() {
        Destroy();
        xcb_disconnect(c_);
    }
    std::uint32_t Id() const { return id_; }
    void Destroy() {
        if (!id_) return;
        xcb_destroy_window(c_, id_);
        xcb_flush(c_);
        id_ = 0;
    }

private:
    xcb_connection_t* c_ = nullptr;
    std::uint32_t id_ = 0;
};

// A key press ends the running saver, which exits with status 0.
inline void ExpectAKeyEndsIt(testing_support::ProgramProcess& saver) {
    using namespace std::chrono_literals;
    testing_support::Shell("xdotool key x");
    const auto status = saver.WaitExit(10s);
    ASSERT_TRUE(status.has_value()) << "a key did not end the saver";
    EXPECT_EQ(*status, 0);
}

// "/p <window>": the saver shows its preview still inside the given window, opens no window
// titled with its key, and ends when the window is destroyed. The screenshot is kept as `shotName`
// in the temporary folder.
inline void ExpectPreviewInsideTheWindowEndingWithIt(const std::string& exe, const QString& stillPng,
                                                     const std::string& key, const std::string& shotName) {
    using namespace std::chrono_literals;
    TestWindow parent(300, 200, 152, 112);
    ASSERT_NE(parent.Id(), 0u);
    testing_support::ProgramProcess preview(exe, {"/p", std::to_string(parent.Id())});
    const QImage still(stillPng);
    ASSERT_FALSE(still.isNull());
    const int enough = 28 * 38 * 9 / 10;  // of the 28 x 38 sampled pixels
    int same = 0;
    testing_support::WaitUntil(
        [&] {
            const QImage shot = testing_support::Screenshot();
            same = 0;
            for (int y = 0; y < 112; y += 4)
                for (int x = 0; x < 152; x += 4) same += Near(shot.pixel(300 + x, 200 + y), still.pixel(x, y), 8);
            if (same > enough)
                shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / shotName).string()));
            return same > enough;
        },
        20s, 200ms);
    EXPECT_GT(same, enough) << "the preview still is not in the window";
    EXPECT_EQ(testing_support::Shell("xdotool search --name '^" + key + "$' 2>/dev/null"), "")
        << "a saver window opened";
    parent.Destroy();
    EXPECT_TRUE(preview.WaitExit(10s).has_value()) << "the preview did not end with its window";
}

}  // namespace saver_desktop
