/*
 * Reports whether a mouse button is held right now. The virtual key maps to a button bit.
 * Headless, that bit is tested against the buttons the current harness holds down. Live, it is
 * tested against the pointer's button mask, read by an X pointer query on an xcb connection opened
 * here. Keys that are not mouse buttons, a missing display, a broken connection and a failed reply
 * all read as up (0).
 */
#include "platform/desktop/buttons.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/forms/application.h"
#include "platform/forms/harness.h"

namespace platform::desktop {

namespace {

// A connection of our own, opened at the first live query.
xcb_connection_t* Connection(xcb_window_t& root) {
    // These are process-wide and set up once under call_once: with no DISPLAY or a failed connect,
    // c stays null and no later call tries again.
    static std::once_flag once;
    static xcb_connection_t* c = nullptr;
    static xcb_window_t rootWindow = 0;
    std::call_once(once, [] {
        if (!std::getenv("DISPLAY")) return;
        xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
        if (!conn || xcb_connection_has_error(conn)) {
            if (conn) xcb_disconnect(conn);
            return;
        }
        c = conn;
        rootWindow = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    });
    root = rootWindow;
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

int ButtonOf(int virtualKey) {
    switch (virtualKey) {
        case kVkLButton: return kLeftButton;
        case kVkRButton: return kRightButton;
        case kVkMButton: return kMiddleButton;
        default: return 0;
    }
}

}  // namespace

std::int16_t GetAsyncKeyState(int virtualKey) {
    const int button = ButtonOf(virtualKey);
    if (button == 0) return 0;
    // 0x8000 as int16_t is the sign bit, so a held button reads as a negative value.
    constexpr std::int16_t kDown = std::int16_t(0x8000);
    if (IsHeadless()) {
        const Harness* h = Harness::Current();
        return h && (h->ButtonsDown() & button) ? kDown : 0;
    }
    xcb_window_t root = 0;
    xcb_connection_t* c = Connection(root);
    if (!c) return 0;
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> r(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr), &std::free);
    if (!r) return 0;
    const std::uint16_t mask = button == kLeftButton    ? XCB_BUTTON_MASK_1
                               : button == kMiddleButton ? XCB_BUTTON_MASK_2
                                                         : XCB_BUTTON_MASK_3;
    return (r->mask & mask) ? kDown : 0;
}

}  // namespace platform::desktop
