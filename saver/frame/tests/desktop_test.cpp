// The test saver on a real X display (Xvfb 1024x768 with openbox): full-screen and scaled, ended
// by a key with the screen as before, holding the keyboard while a password is set, and the
// preview inside a window made by the test.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <algorithm>
#include <vector>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/desktop/desktop.h"
#include "platform/gfx/picture.h"
#include "platform/saver/saver.h"
#include "platform/store/settings.h"
#include "saver/frame/tests/saver_desktop.h"
#include "saver/frame/tests/test_scene.h"
#include "testing/wait_until.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::WaitUntil;
using platform::Color;
using platform::Picture;

namespace {

class SaverDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("saver-desktop-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        platform::SetSettingsFolder({});  // the store under XDG_CONFIG_HOME, as the saver sees it
        c = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c));
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    void TearDown() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        platform::saver::SetPassword("");
        xcb_disconnect(c);
        fs::remove_all(dir);
    }

    void StartSaver(std::vector<std::string> args) {
        child = ::fork();
        if (child == 0) {
            std::vector<char*> argv{const_cast<char*>(TEST_SAVER_EXE)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(TEST_SAVER_EXE, argv.data());
            ::_exit(127);
        }
    }
    // True when the saver ended within the time (its wait status in *status when given).
    bool Ended(std::chrono::milliseconds within, int* status = nullptr) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            int st = 0;
            if (::waitpid(child, &st, WNOHANG) == child) {
                child = -1;
                if (status) *status = st;
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    platform::WindowHandle WaitForWindow(const std::string& title) {
        platform::WindowHandle found = 0;
        WaitUntil([&] { return (found = platform::desktop::FindWindow(std::nullopt, title)) != 0; }, 20s, 10ms);
        return found;
    }
    // The saver's password box and its message on the screen: their window ids, one a line.
    std::string Boxes() {
        std::string out;
        for (xcb_window_t w : saver_desktop::ViewableWindowsNamed(c, "スクリーン セーバー")) out += std::to_string(w) + "\n";
        return out;
    }
    // Waits until the window manager has framed the settings box and it stands centred on the
    // screen by its outer size; whether it came to that.
    bool SettingsBoxCentred(platform::WindowHandle box) {
        return WaitUntil(
            [&] {
                const auto frame = Property(xcb_window_t(box), "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
                const auto client = platform::desktop::GetWindowRect(box);
                return frame.size() == 4 && client &&
                       client->left - int(frame[0]) == (1024 - 159 - int(frame[0] + frame[1])) / 2 &&
                       client->top - int(frame[2]) == (768 - 73 - int(frame[2] + frame[3])) / 2;
            },
            15s);
    }
    Picture Screenshot() {
        const fs::path file = dir / "shot.png";
        const std::string cmd = "import -window root " + file.string() + " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return Picture::Load(file).value_or(Picture());
    }
    // A window of another program; managed: one the window manager frames, as a dialog that
    // asks for a password change would be.
    xcb_window_t MakeWindow(int x, int y, int w, int h, bool managed = false) {
        xcb_window_t win = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel, managed ? 0u : 1u};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, std::int16_t(x), std::int16_t(y),
                          std::uint16_t(w), std::uint16_t(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, win);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // the server has it
        return win;
    }

    // A 32-bit property of a window, empty when it has none.
    std::vector<std::uint32_t> Property(xcb_window_t win, const char* name, xcb_atom_t type) {
        auto ac = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> a(xcb_intern_atom_reply(c, ac, nullptr),
                                                                           &std::free);
        if (!a) return {};
        auto pc = xcb_get_property(c, 0, win, a->atom, type, 0, 64);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> p(xcb_get_property_reply(c, pc, nullptr),
                                                                           &std::free);
        if (!p || p->format != 32) return {};
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p.get()));
        return {v, v + xcb_get_property_value_length(p.get()) / 4};
    }

    fs::path dir;
    pid_t child = -1;
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
};

TEST_F(SaverDesktop, FullScreenShowsTheSceneScaledAndAKeyEndsItWithTheScreenAsBefore) {
    const Picture before = Screenshot();
    StartSaver({"/s"});
    const auto win = WaitForWindow("TESTSCR1");
    ASSERT_NE(win, 0u);
    // 640x480 scaled by 1.6: logical (150, 120), box point (10, 10), lands near (240, 192).
    const Picture bg = test_scene::Background();
    Picture shot;
    EXPECT_TRUE(WaitUntil(
        [&] {
            shot = Screenshot();
            return shot.Width() == 1024 && shot.GetPixel(241, 193) == bg.GetPixel(10, 10);
        },
        15s))
        << "the scene is not shown";
    const auto rect = platform::desktop::GetWindowRect(win);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->Width(), 1024);
    EXPECT_EQ(rect->Height(), 768);
    ASSERT_EQ(shot.Width(), 1024);
    EXPECT_EQ(shot.GetPixel(224 + 575, 176 + 5), bg.GetPixel(359, 3));  // near the box's right edge
    EXPECT_EQ(shot.GetPixel(80, 80), (Color{0, 0, 0}));                  // outside the scene box
    EXPECT_EQ(shot.GetPixel(1020, 760), (Color{0, 0, 0}));

    ASSERT_EQ(std::system("xdotool key shift"), 0);
    EXPECT_TRUE(Ended(10s));
    EXPECT_TRUE(WaitUntil([&] { return Screenshot() == before; }, 10s));
}

TEST_F(SaverDesktop, WithAPasswordNoOtherWindowGetsTheKeyboard) {
    ASSERT_TRUE(platform::saver::SetPassword("tsubaki"));
    const xcb_window_t other = MakeWindow(10, 10, 100, 100);
    StartSaver({"/s"});
    ASSERT_NE(WaitForWindow("TESTSCR1"), 0u);
    // Once the saver has taken the keyboard (a grab of ours that comes first is let go at once).
    std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> r(nullptr, &std::free);
    xcb_grab_keyboard_cookie_t ck;
    WaitUntil(
        [&] {
            ck = xcb_grab_keyboard(c, 0, other, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            r.reset(xcb_grab_keyboard_reply(c, ck, nullptr));
            if (r && r->status == XCB_GRAB_STATUS_SUCCESS) {
                xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
                xcb_flush(c);
            }
            return r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        },
        15s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, XCB_GRAB_STATUS_ALREADY_GRABBED);
    auto pk = xcb_grab_pointer(c, 0, other, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                               XCB_CURRENT_TIME);
    std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> pr(xcb_grab_pointer_reply(c, pk, nullptr),
                                                                        &std::free);
    ASSERT_TRUE(pr);
    EXPECT_EQ(pr->status, XCB_GRAB_STATUS_ALREADY_GRABBED);
    // A key opens the password dialog, which takes the keyboard: a wrong password is refused
    // (its message is answered), the right one ends the saver.
    ASSERT_EQ(std::system("xdotool key a"), 0);
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = Boxes()).empty(); }, 15s)) << "no password box";
    ASSERT_EQ(std::system("xdotool type --delay 20 tsubaka && xdotool key Return"), 0);
    std::string message;
    ASSERT_TRUE(WaitUntil([&] { return !(message = Boxes()).empty() && message != box; }, 15s)) << "no message";
    ASSERT_EQ(std::system("xdotool key Return"), 0);
    ASSERT_TRUE(WaitUntil([&] { return Boxes().empty(); }, 15s)) << "the message did not close";
    EXPECT_FALSE(Ended(600ms));
    ASSERT_EQ(std::system("xdotool key b"), 0);
    ASSERT_TRUE(WaitUntil([&] { return !Boxes().empty(); }, 15s)) << "no password box";
    ASSERT_EQ(std::system("xdotool type --delay 20 tsubaki && xdotool key Return"), 0);
    EXPECT_TRUE(Ended(15s));
    ck = xcb_grab_keyboard(c, 0, other, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    r.reset(xcb_grab_keyboard_reply(c, ck, nullptr));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, XCB_GRAB_STATUS_SUCCESS);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
}

TEST_F(SaverDesktop, PreviewDrawsItsStillInsideTheGivenWindowAndEndsWithIt) {
    const xcb_window_t parent = MakeWindow(300, 200, 152, 112);
    StartSaver({"/p", std::to_string(parent)});
    const Picture still = test_scene::PreviewStill();
    Picture shot;
    EXPECT_TRUE(WaitUntil(
        [&] {
            shot = Screenshot();
            return shot.GetPixel(300 + 5, 200 + 5) == still.GetPixel(5, 5) &&
                   shot.GetPixel(300 + 150, 200 + 100) == still.GetPixel(150, 100);
        },
        15s))
        << "the still is not drawn in the window";
    EXPECT_FALSE(platform::desktop::FindWindow(std::nullopt, "TESTSCR1"));  // no saver window
    xcb_destroy_window(c, parent);
    xcb_flush(c);
    EXPECT_TRUE(Ended(5s)) << "the preview outlived its window";
}

TEST_F(SaverDesktop, TerminateEndsTheSaver) {
    StartSaver({"/s"});
    ASSERT_NE(WaitForWindow("TESTSCR1"), 0u);
    ::kill(child, SIGTERM);
    EXPECT_TRUE(Ended(10s));
    EXPECT_FALSE(platform::desktop::FindWindow(std::nullopt, "TESTSCR1"));
}

// "/a <handle>": the change dialog stays above the window that asked for it, which keeps its
// own frame (no reparenting); a handle that is no window leaves the dialog free-standing.
TEST_F(SaverDesktop, ThePasswordChangeBelongsToTheWindowThatAskedForIt) {
    const xcb_window_t asker = MakeWindow(200, 150, 300, 200, true);
    for (const bool real : {true, false}) {
        SCOPED_TRACE(real ? "a window" : "no window");
        const std::uint32_t handle = real ? asker : 12345;
        StartSaver({"/a", std::to_string(handle)});
        const auto dialog = WaitForWindow("パスワードの変更");
        ASSERT_NE(dialog, 0u);
        std::vector<std::uint32_t> transient;
        if (real) {
            WaitUntil(
                [&] {
                    transient = Property(xcb_window_t(dialog), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
                    return transient == std::vector<std::uint32_t>{asker};
                },
                10s);
            EXPECT_EQ(transient, std::vector<std::uint32_t>{asker});
        } else {
            transient = Property(xcb_window_t(dialog), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
            EXPECT_TRUE(transient.empty() || transient[0] != handle);
        }
        // The asker is not taken into the dialog: it stays where the window manager put it.
        auto tree = xcb_query_tree_reply(c, xcb_query_tree(c, asker), nullptr);
        ASSERT_TRUE(tree);
        EXPECT_NE(tree->parent, xcb_window_t(dialog));
        std::free(tree);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        child = -1;
    }
}

// "/c": the settings box has a 159x73 inside (its OK button whole), and is centred on the
// screen by its outer size, frame included; its frame offers moving and closing only.
TEST_F(SaverDesktop, TheSettingsBoxIsFixedAndCentredByItsOuterSize) {
    StartSaver({"/c"});
    const auto box = WaitForWindow("設定");
    ASSERT_NE(box, 0u);
    SettingsBoxCentred(box);
    const auto frame = Property(xcb_window_t(box), "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    ASSERT_EQ(frame.size(), 4u);
    const auto client = platform::desktop::GetWindowRect(box);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->Width(), 159);
    EXPECT_EQ(client->Height(), 73);
    EXPECT_EQ(client->left - int(frame[0]), (1024 - 159 - int(frame[0] + frame[1])) / 2);
    EXPECT_EQ(client->top - int(frame[2]), (768 - 73 - int(frame[2] + frame[3])) / 2);
    const auto actions = Property(xcb_window_t(box), "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM);
    auto atom = [&](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> a(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    EXPECT_FALSE(actions.empty());
    for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_EQ(std::count(actions.begin(), actions.end(), atom(refused)), 0) << refused;
    EXPECT_EQ(std::count(actions.begin(), actions.end(), atom("_NET_WM_ACTION_CLOSE")), 1);
}

TEST_F(SaverDesktop, PreviewWithAHandleThatIsNoWindowEndsQuietly) {
    StartSaver({"/p", "12345"});
    EXPECT_TRUE(Ended(10s));
    EXPECT_FALSE(platform::desktop::FindWindow(std::nullopt, "TESTSCR1"));
}

// "/c": the settings box closes by Escape, Return and Space (its own KeyDown) and by a click of
// its OK button, and the program then ends cleanly, with nothing more delivered to the box.
TEST_F(SaverDesktop, TheSettingsBoxClosesByEveryKeyAndByAClickAndTheProgramEndsCleanly) {
    for (const std::string input : {"Escape", "Return", "space", "click"}) {
        SCOPED_TRACE(input);
        StartSaver({"/c"});
        const auto box = WaitForWindow("設定");
        ASSERT_NE(box, 0u);
        ASSERT_TRUE(SettingsBoxCentred(box)) << "the settings box is not in its place";
        const std::string id = std::to_string(box);
        if (input == "click") {
            const auto client = platform::desktop::GetWindowRect(box);
            ASSERT_TRUE(client);
            const std::string at = std::to_string(client->left + 22 + 55) + " " + std::to_string(client->top + 40 + 11);
            ASSERT_EQ(std::system(("xdotool mousemove " + at + " click 1").c_str()), 0);
        } else {
            ASSERT_EQ(std::system(("xdotool windowactivate --sync " + id + " key " + input).c_str()), 0);
        }
        int status = -1;
        ASSERT_TRUE(Ended(10s, &status)) << "the settings box is still open";
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }
}

}  // namespace
