// xdnd_drop: drops files, URIs or text onto a window as another program's drag would, through
// the X drag-and-drop protocol (XDND, version 5), for the desktop tests (Debian has no
// command-line drag source).
//
//   xdnd_drop [--window ID] --at X,Y [--timeout MS] FILE...      local files (text/uri-list)
//   xdnd_drop [--window ID] --at X,Y --uri URI...                  URIs as given
//   xdnd_drop [--window ID] --at X,Y --text TEXT                   plain text
//
// X,Y is a point of the window ID (its inside, without the frame), or of the screen without
// --window. Like a real drag source it moves the pointer there, looks for the window that
// takes drops under that point (XdndAware, from the top-level window down, through
// XdndProxy), offers the data, waits for the target's status, drops and answers the target's
// requests for the data until it reports the drop finished. A target that does not accept yet
// is asked again a few times, for about two seconds (a window just mapped may not have its
// drop site ready).
//
// Exit status: 0 the target took the drop; 1 bad arguments or no display; 3 nothing that
// takes drops under the point; 4 the target refused; 5 no answer in time.

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

xcb_connection_t* c = nullptr;
xcb_window_t root = 0;

xcb_atom_t Atom(const char* name) {
    auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::optional<std::vector<std::uint32_t>> Property32(xcb_window_t w, xcb_atom_t property) {
    auto cookie = xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
    if (!r) return std::nullopt;
    std::optional<std::vector<std::uint32_t>> out;
    if (r->type != XCB_ATOM_NONE && r->format == 32) {
        auto* v = static_cast<std::uint32_t*>(xcb_get_property_value(r));
        out.emplace(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

std::string FileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::error_code ec;
    std::string abs = std::filesystem::absolute(path, ec).string();
    std::string uri = "file://";
    for (unsigned char ch : abs) {
        if (std::isalnum(ch) || std::strchr("-._~/", ch)) {
            uri += char(ch);
        } else {
            uri += '%';
            uri += hex[ch >> 4];
            uri += hex[ch & 15];
        }
    }
    return uri;
}

void SendClientMessage(xcb_window_t to, xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                       std::uint32_t d2, std::uint32_t d3, std::uint32_t d4) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = type;
    e.data.data32[0] = d0;
    e.data.data32[1] = d1;
    e.data.data32[2] = d2;
    e.data.data32[3] = d3;
    e.data.data32[4] = d4;
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: xdnd_drop [--window ID] --at X,Y [--timeout MS] (FILE... | --uri URI... | --text TEXT)\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<xcb_window_t> window;
    std::optional<std::pair<int, int>> at;
    int timeoutMs = 5000;
    enum { Files, Uris, Text } mode = Files;
    std::vector<std::string> items;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--window") {
            const char* v = next();
            if (!v) return Usage();
            window = xcb_window_t(std::strtoul(v, nullptr, 0));
        } else if (a == "--at") {
            const char* v = next();
            int x, y;
            if (!v || std::sscanf(v, "%d,%d", &x, &y) != 2) return Usage();
            at = {x, y};
        } else if (a == "--timeout") {
            const char* v = next();
            if (!v) return Usage();
            timeoutMs = std::atoi(v);
        } else if (a == "--uri") {
            mode = Uris;
        } else if (a == "--text") {
            mode = Text;
        } else {
            items.push_back(a);
        }
    }
    if (!at || items.empty() || (mode == Text && items.size() != 1)) return Usage();

    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xdnd_drop: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    root = it.data->root;

    const xcb_atom_t xdndAware = Atom("XdndAware"), xdndProxy = Atom("XdndProxy"), xdndEnter = Atom("XdndEnter"),
                     xdndPosition = Atom("XdndPosition"), xdndStatus = Atom("XdndStatus"),
                     xdndLeave = Atom("XdndLeave"), xdndDrop = Atom("XdndDrop"), xdndFinished = Atom("XdndFinished"),
                     xdndSelection = Atom("XdndSelection"), xdndTypeList = Atom("XdndTypeList"),
                     actionCopy = Atom("XdndActionCopy"), targets = Atom("TARGETS"), utf8 = Atom("UTF8_STRING");

    // The data, by type.
    std::map<xcb_atom_t, std::string> offers;
    std::vector<xcb_atom_t> types;
    auto offer = [&](const char* type, std::string data) {
        xcb_atom_t a = Atom(type);
        types.push_back(a);
        offers[a] = std::move(data);
    };
    if (mode == Text) {
        offer("text/plain;charset=utf-8", items[0]);
        offer("UTF8_STRING", items[0]);
        offer("text/plain", items[0]);
    } else {
        std::string list;
        for (const std::string& item : items) list += (mode == Files ? FileUri(item) : item) + "\r\n";
        offer("text/uri-list", list);
        offer("text/plain", list);
    }

    // The source's own window: owner of the drag's data, receiver of the target's answers.
    const xcb_window_t source = xcb_generate_id(c);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, xdndTypeList, XCB_ATOM_ATOM, 32, std::uint32_t(types.size()),
                        types.data());
    // A server time for the selection: the time of a property change of our own.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 9, "xdnd_drop");
    xcb_flush(c);
    xcb_timestamp_t now = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool stamp = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (stamp) now = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
        std::free(e);
        if (stamp) break;
    }
    xcb_set_selection_owner(c, source, xdndSelection, now);

    // The point on the screen, and the pointer moved there as a user's drag would.
    int rx = at->first, ry = at->second;
    if (window) {
        auto r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, *window, root, std::int16_t(rx),
                                                                              std::int16_t(ry)), nullptr);
        if (!r) {
            std::fprintf(stderr, "xdnd_drop: no window 0x%x\n", unsigned(*window));
            return 1;
        }
        rx = r->dst_x, ry = r->dst_y;
        std::free(r);
    }
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, std::int16_t(rx), std::int16_t(ry));

    // The window that takes drops there: the first XdndAware one from the top-level window down.
    // A window just mapped may not stand there yet: look again for up to a second.
    xcb_window_t target = XCB_NONE;
    std::uint32_t version = 0;
    for (int attempt = 0; attempt < 20 && target == XCB_NONE; ++attempt) {
        if (attempt > 0) poll(nullptr, 0, 50);
        for (xcb_window_t w = root; target == XCB_NONE;) {
            auto r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, root, w, std::int16_t(rx),
                                                                                  std::int16_t(ry)), nullptr);
            if (!r) break;
            const xcb_window_t child = r->child;
            std::free(r);
            if (child == XCB_NONE) break;
            if (auto v = Property32(child, xdndAware); v && !v->empty()) {
                target = child;
                version = std::min<std::uint32_t>((*v)[0], 5);
            }
            w = child;
        }
    }
    if (target == XCB_NONE || version < 3) {
        std::fprintf(stderr, "xdnd_drop: nothing that takes drops at %d,%d\n", rx, ry);
        return 3;
    }
    xcb_window_t sendTo = target;
    if (auto p = Property32(target, xdndProxy); p && !p->empty()) sendTo = (*p)[0];

    SendClientMessage(sendTo, target, xdndEnter, source, (version << 24) | (types.size() > 3 ? 1 : 0),
                      types.size() > 0 ? types[0] : 0, types.size() > 1 ? types[1] : 0,
                      types.size() > 2 ? types[2] : 0);
    auto position = [&] {
        SendClientMessage(sendTo, target, xdndPosition, source, 0, (std::uint32_t(rx) << 16) | std::uint32_t(ry), now,
                          actionCopy);
    };
    position();

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto nextAsk = Clock::now() + std::chrono::milliseconds(200);
    int refusals = 0;
    bool dropped = false;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (Clock::now() < deadline) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            if (xcb_connection_has_error(c)) break;
            if (!dropped && refusals > 0 && Clock::now() >= nextAsk) {
                position();
                nextAsk = Clock::now() + std::chrono::milliseconds(200);
            }
            poll(&pfd, 1, 50);
            continue;
        }
        const int type = e->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            if (m->type == xdndStatus && !dropped) {
                if (m->data.data32[1] & 1) {
                    SendClientMessage(sendTo, target, xdndDrop, source, 0, now, 0, 0);
                    dropped = true;
                } else if (++refusals >= 10) {
                    SendClientMessage(sendTo, target, xdndLeave, source, 0, 0, 0, 0);
                    std::fprintf(stderr, "xdnd_drop: window 0x%x refused the drop\n", unsigned(target));
                    std::free(e);
                    return 4;
                }
            } else if (m->type == xdndFinished && dropped) {
                const bool accepted = version < 5 || (m->data.data32[1] & 1);
                std::printf("dropped on 0x%x at %d,%d%s\n", unsigned(target), rx, ry, accepted ? "" : " (refused)");
                std::free(e);
                xcb_disconnect(c);
                return accepted ? 0 : 4;
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            // The target asks for the data (or for the list of types).
            auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
            xcb_atom_t property = r->property == XCB_ATOM_NONE ? r->target : r->property;
            if (r->target == targets) {
                std::vector<xcb_atom_t> list = types;
                list.push_back(targets);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property, XCB_ATOM_ATOM, 32,
                                    std::uint32_t(list.size()), list.data());
            } else if (auto o = offers.find(r->target); o != offers.end() && r->selection == xdndSelection) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, property,
                                    r->target == utf8 ? utf8 : r->target, 8, std::uint32_t(o->second.size()),
                                    o->second.data());
            } else {
                property = XCB_ATOM_NONE;
            }
            xcb_selection_notify_event_t n{};
            n.response_type = XCB_SELECTION_NOTIFY;
            n.time = r->time;
            n.requestor = r->requestor;
            n.selection = r->selection;
            n.target = r->target;
            n.property = property;
            xcb_send_event(c, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
            xcb_flush(c);
        }
        std::free(e);
    }
    if (!dropped) SendClientMessage(sendTo, target, xdndLeave, source, 0, 0, 0, 0);
    std::fprintf(stderr, "xdnd_drop: no answer from window 0x%x in time\n", unsigned(target));
    xcb_disconnect(c);
    return 5;
}
