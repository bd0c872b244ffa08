// Waits for a window of a program to be on the screen, for timing by hand (scripts that drive a
// program with xdotool and time what it shows):
//
//   window_wait [--timeout MS] <instance> [window id...]
//
// Looks, every 5 ms, through the whole window tree for a viewable window whose WM_CLASS instance
// is <instance> (a program's name) and which is none of the given windows, and prints its id in
// decimal. Exit status: 0 when one was found, 1 when the timeout (default 30 s) passed first, 2
// on a usage error or without an X display.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> Take(T* reply) {
    return Reply<T>(reply, &std::free);
}

std::optional<xcb_window_t> Find(xcb_connection_t* c, xcb_window_t root, const std::string& instance,
                                 const std::set<xcb_window_t>& except) {
    std::vector<xcb_window_t> level{root};
    while (!level.empty()) {
        std::vector<xcb_window_t> children;
        for (xcb_window_t w : level) {
            auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
            if (!tree) continue;
            const xcb_window_t* k = xcb_query_tree_children(tree.get());
            children.insert(children.end(), k, k + xcb_query_tree_children_length(tree.get()));
        }
        level.clear();
        for (xcb_window_t w : children) {
            auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            level.push_back(w);  // a frame's client lies below it
            if (except.count(w)) continue;
            auto cls = Take(xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
            if (!cls || cls->format != 8) continue;
            // WM_CLASS: the instance, a NUL, the class.
            const auto* text = static_cast<const char*>(xcb_get_property_value(cls.get()));
            const int length = xcb_get_property_value_length(cls.get());
            if (std::string(text, strnlen(text, std::size_t(length))) == instance) return w;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    long timeoutMs = 30000;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--timeout") == 0) {
        timeoutMs = std::strtol(argv[arg + 1], nullptr, 10);
        arg += 2;
    }
    if (arg >= argc || timeoutMs <= 0) {
        std::fprintf(stderr, "usage: window_wait [--timeout MS] <instance> [window id...]\n");
        return 2;
    }
    const std::string instance = argv[arg++];
    std::set<xcb_window_t> except;
    for (; arg < argc; ++arg) except.insert(xcb_window_t(std::strtoul(argv[arg], nullptr, 0)));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_wait: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 1;
    while (std::chrono::steady_clock::now() < until) {
        if (auto w = Find(c, root, instance, except)) {
            std::printf("%u\n", unsigned(*w));
            status = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    xcb_disconnect(c);
    return status;
}
