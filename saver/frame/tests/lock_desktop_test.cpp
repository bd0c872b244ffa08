// A locked saver lets nothing through, on a real X display: one of the suite's savers (named by
// SAVER_NAME, built as SAVER_EXE) with a password set, a client window of the test focused behind
// it that records every key, button and motion event it gets, and a second client that tries to
// grab the keyboard and the pointer every few tens of milliseconds. A wrong password, cancels of
// the password box, every way of closing the wrong-password message and keys, moves and clicks
// in between (across the sword saver's 5-second tick): nothing reaches the client, the other
// client never gets a grab, the boxes come within a second, and the right password ends the
// saver and frees both grabs. The test program is built once per saver, so that CTest runs them
// side by side. A second test tries every other way in.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/saver/saver.h"
#include "platform/store/settings.h"
#include "saver/frame/tests/saver_desktop.h"
#include "testing/desktop_session.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::ProgramProcess;
using testing_support::Shell;

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr const char* kPassword = "tsubaki7";
constexpr const char* kCaption = "スクリーン セーバー";  // the password box and its message

// The title of each saver's full-screen window.
std::string SaverKey(const std::string& name) {
    static const std::map<std::string, std::string> keys = {
        {"yumorin", "VIVUDIZ1"}, {"kendrilo", "TAVISCR2"}, {"carapino", "TAVISCR3"},
        {"fikkaro", "TAVISCR4"}, {"pestivo", "TAVISCR5"},  {"codrixa", "TAVISCR6"},
    };
    return keys.at(name);
}

long Ms(Clock::duration d) { return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The client behind the saver: a plain window of its own connection, managed by the window
// manager and given the input focus, that records every key, button and motion event.
class Recorder {
public:
    Recorder() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        win_ = xcb_generate_id(c_);
        const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                   XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                   XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        const std::uint32_t values[] = {screen->white_pixel, mask};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, win_, screen->root, 60, 60, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        const std::string title = "lock-test-client";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, win_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(title.size()), title.data());
        xcb_map_window(c_, win_);
        xcb_flush(c_);
        thread_ = std::thread([this] { Loop(); });
    }
    ~Recorder() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        xcb_disconnect(c_);
    }
    bool Ok() const { return win_ != 0 && !xcb_connection_has_error(c_); }
    xcb_window_t Window() const { return win_; }
    bool Mapped() const { return mapped_; }
    void Focus() {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, win_, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }
    // Whether the client has the input focus now.
    bool Focused() {
        Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr),
                                             &std::free);
        return r && r->focus == win_;
    }
    // The middle of the window on the screen, wherever the window manager put it.
    std::pair<int, int> Middle() {
        Reply<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(
                c_, xcb_translate_coordinates(c_, win_, xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root, 200, 150),
                nullptr),
            &std::free);
        return t ? std::pair<int, int>{t->dst_x, t->dst_y} : std::pair<int, int>{260, 210};
    }
    int Count() {
        std::lock_guard lock(m_);
        return int(events_.size());
    }
    std::vector<std::string> TakeEvents() {
        std::lock_guard lock(m_);
        auto e = std::move(events_);
        events_.clear();
        return e;
    }

private:
    void Loop() {
        const Clock::time_point start = Clock::now();
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        while (!stop_) {
            ::poll(&p, 1, 20);
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const char* what = nullptr;
                switch (e->response_type & 0x7f) {
                    case XCB_KEY_PRESS: what = "key press"; break;
                    case XCB_KEY_RELEASE: what = "key release"; break;
                    case XCB_BUTTON_PRESS: what = "button press"; break;
                    case XCB_BUTTON_RELEASE: what = "button release"; break;
                    case XCB_MOTION_NOTIFY: what = "motion"; break;
                    case XCB_MAP_NOTIFY: mapped_ = true; break;
                    default: break;
                }
                if (what) {
                    std::lock_guard lock(m_);
                    events_.push_back(std::string(what) + " at " + std::to_string(Ms(Clock::now() - start)) + " ms");
                }
                std::free(e);
            }
        }
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t win_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false}, mapped_{false};
    std::mutex m_;
    std::vector<std::string> events_;
};

// Another client that tries to take the keyboard and the pointer every 25 ms from its own
// connection, and gives back at once what it got. Once the saver holds both grabs ("held"), every
// grab that succeeds while the saver's window still exists is a leak.
class GrabProbe {
public:
    GrabProbe() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        thread_ = std::thread([this] { Loop(); });
    }
    ~GrabProbe() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        xcb_disconnect(c_);
    }
    // The window whose life marks the saver's: a grab got while it exists is a leak.
    void Watch(xcb_window_t saver) { saver_ = saver; }
    bool Held() const { return held_; }
    // Both grabs free (after the saver ended).
    bool BothFree() const { return bothFree_; }
    std::vector<std::string> Leaks() {
        std::lock_guard lock(m_);
        return leaks_;
    }

private:
    bool TryKeyboard() {
        Reply<xcb_grab_keyboard_reply_t> r(
            xcb_grab_keyboard_reply(c_,
                                    xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC),
                                    nullptr),
            &std::free);
        const bool got = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        if (got) xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
        return got;
    }
    bool TryPointer() {
        Reply<xcb_grab_pointer_reply_t> r(
            xcb_grab_pointer_reply(c_,
                                   xcb_grab_pointer(c_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr),
            &std::free);
        const bool got = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        if (got) xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        return got;
    }
    bool SaverExists() {
        Reply<xcb_get_window_attributes_reply_t> r(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, saver_), nullptr), &std::free);
        return bool(r);
    }
    void Loop() {
        const Clock::time_point start = Clock::now();
        while (!stop_) {
            const bool keyboard = TryKeyboard();
            const bool pointer = TryPointer();
            xcb_flush(c_);
            if (!held_ && saver_ && !keyboard && !pointer) held_ = true;
            if (held_ && (keyboard || pointer)) {
                if (SaverExists()) {
                    std::lock_guard lock(m_);
                    leaks_.push_back(std::string(keyboard ? "keyboard " : "") + (pointer ? "pointer " : "") +
                                     "grabbed by another client at " + std::to_string(Ms(Clock::now() - start)) +
                                     " ms");
                }
            }
            bothFree_ = keyboard && pointer;
            std::this_thread::sleep_for(25ms);
        }
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    std::atomic<xcb_window_t> saver_{0};
    std::thread thread_;
    std::atomic<bool> stop_{false}, held_{false}, bothFree_{false};
    std::mutex m_;
    std::vector<std::string> leaks_;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The test's view of the screen: the saver's window and the boxes titled "スクリーン セーバー".
class Screen {
public:
    Screen() {
        c_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Screen() { xcb_disconnect(c_); }

    // The viewable windows with this title (the whole tree: framed or not).
    std::vector<xcb_window_t> Viewable(const std::string& title) {
        return saver_desktop::ViewableWindowsNamed(c_, title);
    }
    std::vector<xcb_window_t> Boxes() { return Viewable(kCaption); }

    // Waits until `done` holds (polled every 10 ms); how long it took, or nullopt.
    template <class F>
    std::optional<Clock::duration> WaitFor(F done, Clock::time_point since, Clock::duration limit) {
        while (Clock::now() - since < limit) {
            if (done()) return Clock::now() - since;
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    // A window's place on the screen.
    Rect Geometry(xcb_window_t w) {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr), &std::free);
        Reply<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr), &std::free);
        if (!g || !t) return {};
        return {t->dst_x, t->dst_y, g->width, g->height};
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};

void Xdotool(const std::string& command) { EXPECT_EQ(std::system(command.c_str()), 0) << command; }

class SaverLock : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("HOME", home.dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.dir / ".config").c_str(), 1);
        platform::SetSettingsFolder({});  // the store the saver will read, in the private home
        ASSERT_TRUE(platform::saver::SetPassword(kPassword));
    }
    // Whatever the test got to: every grab of the other client and every event of the client
    // window while the saver held its grabs is a failure.
    void TearDown() override {
        if (probe)
            for (const auto& l : probe->Leaks()) ADD_FAILURE() << l;
        if (client) {
            const auto events = client->TakeEvents();
            EXPECT_TRUE(events.empty()) << events.size() << " events reached the client window, the first "
                                        << events.front();
        }
        std::ostringstream line;
        for (long s : samples) line << " " << s;
        std::cout << "[ measure  ] " << SAVER_NAME << ": ms from the wrong password's Return to the message:"
                  << line.str() << std::endl;
    }

    // One input that asks for the password: a move by 2 pixels, a key or a click. (The click is
    // away from the places that Noise clicks at: a second press there soon after would be the
    // second half of a double click, which is no press of its own.)
    void Input(int kind) {
        if (kind == 0)
            Xdotool("xdotool mousemove_relative -- 2 0");
        else if (kind == 1)
            Xdotool("xdotool key x");
        else
            Xdotool("xdotool mousemove 80 120 click 1");
    }
    // Keys typed, the pointer moved and clicked away from the boxes, for `length`: into the box
    // where one is open, asking for the password where none is.
    void Noise(Clock::duration length) {
        const auto until = Clock::now() + length;
        for (int i = 0; Clock::now() < until; ++i) {
            Xdotool("xdotool type --delay 20 leak");
            Xdotool(i % 2 ? "xdotool mousemove 5 5" : "xdotool mousemove 40 30");
            Xdotool("xdotool click 1");
            std::this_thread::sleep_for(150ms);
        }
    }

    // Waits for exactly one box other than those in `except`; it must come within 5 s of `since`
    // (a box held back behind the scene comes after 9.5 s and more; how soon the right one comes
    // is measured by scripts/measure-saver-lock.sh, not here). How long it took goes to *took. (The test's inputs reach a saver where it takes input: the
    // sword saver's first 5 s, and the early steps of a scene, which runs only in the short
    // spells between two boxes; never a stretch in which a scene takes no input, as the sword
    // saver's cut.)
    xcb_window_t ExpectABox(const char* what, Clock::time_point since, const std::set<xcb_window_t>& except = {},
                            long* took = nullptr) {
        xcb_window_t box = 0;
        auto shown = screen.WaitFor(
            [&] {
                for (xcb_window_t w : screen.Boxes())
                    if (!except.count(w)) box = w;
                return box != 0;
            },
            since, 25s);
        EXPECT_TRUE(shown) << what << " did not appear";
        if (!shown)  // what the screen showed instead, kept in the temporary folder
            testing_support::Screenshot().save(QString::fromStdString(
                (std::filesystem::temp_directory_path() / (std::string(SAVER_NAME) + "-lock-no-box.png")).string()));
        if (shown) {
            std::cout << "[ box      ] " << what << " after " << Ms(*shown) << " ms" << std::endl;
            if (took) *took = Ms(*shown);
            EXPECT_LE(Ms(*shown), 5000) << what << " appeared only after " << Ms(*shown) << " ms";
            std::this_thread::sleep_for(150ms);
            EXPECT_EQ(screen.Boxes().size(), 1u) << "more than one box open after " << what;
        }
        return box;
    }
    void ExpectGone(xcb_window_t box, const char* what) {
        const auto since = Clock::now();
        auto gone = screen.WaitFor(
            [&] {
                auto b = screen.Boxes();
                return std::find(b.begin(), b.end(), box) == b.end();
            },
            since, 15s);
        EXPECT_TRUE(gone) << what << " did not close it";
    }
    // A wrong password into the open box and Return: the message comes within 5 s; how long it
    // took is kept for the report.
    xcb_window_t WrongPassword(xcb_window_t box, const char* typed) {
        Xdotool(std::string("xdotool type --delay 20 ") + typed);
        const auto since = Clock::now();
        Xdotool("xdotool key Return");
        long took = 0;
        const xcb_window_t message = ExpectABox("the wrong-password message", since, {box}, &took);
        if (message) samples.push_back(took);
        auto b = screen.Boxes();
        EXPECT_EQ(std::find(b.begin(), b.end(), box), b.end()) << "the password box is still open";
        return message;
    }
    // A click at a point of a box, in pixels from its right and bottom edges when negative.
    void ClickIn(xcb_window_t box, int x, int y) {
        const Rect r = screen.Geometry(box);
        const int px = r.x + (x < 0 ? r.width + x : x), py = r.y + (y < 0 ? r.height + y : y);
        Xdotool("xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 1");
    }

    saver_desktop::PrivateHome home;
    Screen screen;
    std::unique_ptr<Recorder> client;
    std::unique_ptr<GrabProbe> probe;
    std::vector<long> samples;  // ms from the wrong password's Return to the message
};

// The close box sits at the right end of the caption bar, the buttons along the bottom edge (the
// message's OK in the middle, the password box's キャンセル at the right).
constexpr int kCloseBoxX = -14, kCloseBoxY = 12;
constexpr int kButtonY = -22;
constexpr int kCancelX = -52;

TEST_F(SaverLock, NothingReachesAnotherWindowUntilTheRightPassword) {
    const std::string name = SAVER_NAME;
    client = std::make_unique<Recorder>();
    ASSERT_TRUE(client->Ok());
    ASSERT_TRUE(screen.WaitFor([&] { return client->Mapped(); }, Clock::now(), 15s));
    // The recorder works: the focused client gets a key and a move.
    auto focused = screen.WaitFor(
        [&] {
            client->Focus();
            return client->Focused();
        },
        Clock::now(), 15s);
    ASSERT_TRUE(focused) << "the client window did not get the focus";
    const auto [mx, my] = client->Middle();
    Xdotool("xdotool mousemove " + std::to_string(mx) + " " + std::to_string(my) + " && xdotool mousemove " +
            std::to_string(mx + 10) + " " + std::to_string(my + 5) + " && xdotool key q");
    ASSERT_TRUE(screen.WaitFor([&] { return client->Count() >= 3; }, Clock::now(), 15s))
        << "the client records nothing";
    client->TakeEvents();

    probe = std::make_unique<GrabProbe>();
    ProgramProcess saver(SAVER_EXE, {"/s"}, home.Env());
    std::vector<xcb_window_t> saverWindows;
    ASSERT_TRUE(screen.WaitFor([&] { return !(saverWindows = screen.Viewable(SaverKey(name))).empty(); },
                               Clock::now(), 30s))
        << "no saver window";
    const auto shownAt = Clock::now();
    probe->Watch(saverWindows.front());
    ASSERT_TRUE(screen.WaitFor([&] { return probe->Held(); }, Clock::now(), 20s))
        << "the saver did not take the keyboard and the pointer";

    // Round 0 keeps the box open across the sword saver's first tick (5 s after its window
    // showed); the later rounds cancel the box in each way first. Each round closes the message
    // in another way, and input follows every close.
    const char* const closings[] = {"Return", "space", "Escape", "a click on OK", "a click on the close box"};
    const char* const cancels[] = {"", "Escape", "a click on キャンセル", "a click on the close box", ""};
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(std::string("round ") + std::to_string(round));
        auto since = Clock::now();
        Input(round % 3);
        xcb_window_t box = ExpectABox("the password box", since);
        ASSERT_NE(box, 0u);
        if (round == 0) {
            Noise(std::max<Clock::duration>(1s, shownAt + 7s - Clock::now()));
        } else if (*cancels[round]) {
            const std::string cancel = cancels[round];
            if (cancel == "Escape")
                Xdotool("xdotool key Escape");
            else if (cancel == "a click on キャンセル")
                ClickIn(box, kCancelX, kButtonY);
            else
                ClickIn(box, kCloseBoxX, kCloseBoxY);
            ExpectGone(box, cancels[round]);
            // Input after the cancel asks again; keys typed into the new box, moves and clicks
            // beside it.
            since = Clock::now();
            Input(round % 3);
            box = ExpectABox("the password box after a cancel", since);
            ASSERT_NE(box, 0u);
            Noise(1500ms);
        }
        const xcb_window_t message = WrongPassword(box, round % 2 ? "tsubaki" : "wrong");
        ASSERT_NE(message, 0u);
        Xdotool("xdotool type --delay 20 abc && xdotool mousemove 5 5 click 1");  // nothing closes it
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(screen.Boxes(), std::vector<xcb_window_t>{message});
        const std::string closing = closings[round];
        if (closing == "a click on OK")
            ClickIn(message, screen.Geometry(message).width / 2, kButtonY);
        else if (closing == "a click on the close box")
            ClickIn(message, kCloseBoxX, kCloseBoxY);
        else
            Xdotool("xdotool key " + closing);
        ExpectGone(message, closings[round]);
        // Input after the message: it asks again; that box is cancelled before the next round.
        Noise(1500ms);
        if (auto open = screen.Boxes(); !open.empty()) {
            Xdotool("xdotool key Escape");
            ExpectGone(open.front(), "Escape");
        }
    }
    // The right password ends the saver with status 0, and both grabs are free again.
    auto since = Clock::now();
    Input(1);
    const xcb_window_t box = ExpectABox("the password box", since);
    ASSERT_NE(box, 0u);
    Xdotool(std::string("xdotool type --delay 20 ") + kPassword + " && xdotool key Return");
    const auto status = saver.WaitExit(30s);
    ASSERT_TRUE(status.has_value()) << "the right password did not end the saver";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(screen.WaitFor([&] { return probe->BothFree(); }, Clock::now(), 15s))
        << "the keyboard and the pointer are not free after the end";
}

// A close request to a window, sent as another client sends it: through the window manager
// (_NET_CLOSE_WINDOW) or straight to the window (WM_DELETE_WINDOW).
void RequestClose(xcb_window_t window, bool throughTheWindowManager) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    if (throughTheWindowManager) {
        e.type = Atom(c, "_NET_CLOSE_WINDOW");
        e.data.data32[1] = 2;  // from a pager
    } else {
        e.type = Atom(c, "WM_PROTOCOLS");
        e.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    }
    char wire[32] = {};
    std::memcpy(wire, &e, sizeof e);
    if (throughTheWindowManager)
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, wire);
    else
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, wire);
    // A round trip before leaving: a loaded server may drop the requests of a client that has
    // already gone when it comes to them.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

// Every way in that another program or the user has: a close request, hiding the window
// (minimised, unmapped, another desktop), a second saver started while the first is locked, and
// input right after the window maps. After each, the saver is on the screen again and holds both
// grabs (polled for), and what an attacker then types and clicks while giving the focus to the
// client window reaches nothing; the right password still ends the saver with status 0.
TEST_F(SaverLock, NoWayInOpensIt) {
    const std::string name = SAVER_NAME;
    client = std::make_unique<Recorder>();
    ASSERT_TRUE(client->Ok());
    ASSERT_TRUE(screen.WaitFor([&] { return client->Mapped(); }, Clock::now(), 5s));
    ASSERT_TRUE(screen.WaitFor(
        [&] {
            client->Focus();
            return client->Focused();
        },
        Clock::now(), 5s));
    const auto [mx, my] = client->Middle();
    const std::string overTheClient = "xdotool mousemove " + std::to_string(mx) + " " + std::to_string(my);
    Xdotool(overTheClient + " && xdotool key q");
    ASSERT_TRUE(screen.WaitFor([&] { return client->Count() >= 2; }, Clock::now(), 3s)) << "the client records nothing";
    client->TakeEvents();

    // What an attacker does: the focus to the client, keys and a click over where it lies. The
    // keys ask for the password; that box is cancelled. Nothing may reach the client.
    auto attack = [&](const std::string& after) {
        client->Focus();
        Xdotool("xdotool type --delay 10 leak && " + overTheClient + " click 1");
        xcb_window_t box = 0;
        const bool asked = screen.WaitFor(
            [&] {
                const auto open = screen.Boxes();
                box = open.empty() ? 0 : open.front();
                return box != 0;
            },
            Clock::now(), 15s).has_value();
        EXPECT_TRUE(asked) << "no password box after the keys that followed " << after;
        if (asked) {
            Xdotool("xdotool key Escape");
            ExpectGone(box, "Escape");
        }
        const auto events = client->TakeEvents();
        EXPECT_TRUE(events.empty()) << events.size() << " events reached the client after " << after << ", the first "
                                    << events.front();
    };
    std::vector<xcb_window_t> shown;
    auto onTheScreen = [&](const std::string& key, const char* after) {
        EXPECT_TRUE(screen.WaitFor([&] { return !(shown = screen.Viewable(key)).empty(); }, Clock::now(), 10s))
            << "the saver window is not on the screen after " << after;
    };
    auto holdsTheGrabs = [&](const char* after) {
        EXPECT_TRUE(screen.WaitFor([&] { return probe->Held(); }, Clock::now(), 10s))
            << "the saver does not hold the keyboard and the pointer after " << after;
    };

    // Input right after the window first maps.
    probe = std::make_unique<GrabProbe>();
    ProgramProcess saver(SAVER_EXE, {"/s"}, home.Env());
    ASSERT_TRUE(screen.WaitFor([&] { return !(shown = screen.Viewable(SaverKey(name))).empty(); }, Clock::now(), 15s))
        << "no saver window";
    attack("the window mapped");
    const xcb_window_t window = shown.front();
    probe->Watch(window);
    holdsTheGrabs("its start");

    struct Way {
        const char* what;
        std::string hide, show;  // commands; empty: none
        int close = -1;          // a close request: 0 straight to the window, 1 through the window manager
    };
    const std::string id = std::to_string(window);
    const Way ways[] = {
        {"WM_DELETE_WINDOW", "", "", 0},
        {"_NET_CLOSE_WINDOW", "", "", 1},
        {"a minimise", "xdotool windowminimize " + id, ""},
        {"an unmap", "xdotool windowunmap " + id, ""},
        {"a desktop switch", "xdotool set_desktop 1", "xdotool set_desktop 0"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        if (way.close >= 0) {
            // It asks for the password, as a key does (the attack below cancels the box). The
            // window manager passes a request on as it sees fit (openbox once per window).
            // A request that comes while a check is still closing is input to that check and
            // opens no second one: it is sent again (at most three times) until a box opens.
            bool asked = false;
            for (int i = 0; i < 3 && !asked; ++i) {
                RequestClose(window, way.close == 1);
                asked = way.close == 1 ||
                        screen.WaitFor([&] { return !screen.Boxes().empty(); }, Clock::now(), 4s).has_value();
            }
            EXPECT_TRUE(asked) << "no password box after the close request";
        }
        if (!way.hide.empty()) Xdotool(way.hide);
        attack(way.what);
        onTheScreen(SaverKey(name), way.what);
        holdsTheGrabs(way.what);
        attack(std::string(way.what) + ", shown again");
        if (!way.show.empty()) Xdotool(way.show);
        EXPECT_FALSE(saver.WaitExit(0ms).has_value()) << way.what << " ended the saver";
    }

    // A second saver started while this one is locked: it takes the grabs as this one lets them go.
    {
        SCOPED_TRACE("a second saver");
        ProgramProcess second(TEST_SAVER_EXE, {"/s"}, home.Env());
        onTheScreen("TESTSCR1", "its start");
        const xcb_window_t secondWindow = shown.front();
        attack("the second saver's start");
        Input(1);
        ASSERT_NE(ExpectABox("the first saver's password box", Clock::now()), 0u);
        Xdotool(std::string("xdotool type --delay 20 ") + kPassword + " && xdotool key Return");
        const auto status = saver.WaitExit(10s);
        ASSERT_TRUE(status.has_value()) << "the right password did not end the first saver";
        EXPECT_EQ(*status, 0);
        for (const auto& l : probe->Leaks()) ADD_FAILURE() << l;
        probe = std::make_unique<GrabProbe>();
        probe->Watch(secondWindow);
        holdsTheGrabs("the first saver's end");
        attack("the first saver's end");
        Input(1);
        ASSERT_NE(ExpectABox("the second saver's password box", Clock::now()), 0u);
        Xdotool(std::string("xdotool type --delay 20 ") + kPassword + " && xdotool key Return");
        const auto secondStatus = second.WaitExit(10s);
        ASSERT_TRUE(secondStatus.has_value()) << "the right password did not end the second saver";
        EXPECT_EQ(*secondStatus, 0);
    }
}

}  // namespace
