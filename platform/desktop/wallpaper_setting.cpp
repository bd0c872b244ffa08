// GSettings (in process, through GIO) for GNOME, Cinnamon and MATE; xfconf-query (by argument
// vector) for Xfce.

#include "platform/desktop/wallpaper_setting.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

// The process environment, handed unchanged to every program that Run starts.
extern char** environ;

namespace platform::desktop::detail {

namespace {

// Compares ASCII names without regard to case, sizes first: "x-cinnamon" matches "X-Cinnamon", but
// "GNOME-Flashback" never matches "GNOME". Only A to Z are folded.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// ---- GSettings.

// GIO (and the libraries it brings along) is opened when a wallpaper is first set through
// GSettings, not when the program starts. The calls below go through pointers of the same names,
// filled from the library once; without it nothing is written there.
#define SUITE_GIO_FUNCTIONS(X) \
    X(g_filename_to_uri) \
    X(g_free) \
    X(g_object_unref) \
    X(g_settings_apply) \
    X(g_settings_delay) \
    X(g_settings_new_full) \
    X(g_settings_schema_get_key) \
    X(g_settings_schema_has_key) \
    X(g_settings_schema_key_get_value_type) \
    X(g_settings_schema_key_range_check) \
    X(g_settings_schema_key_unref) \
    X(g_settings_schema_source_get_default) \
    X(g_settings_schema_source_lookup) \
    X(g_settings_schema_unref) \
    X(g_settings_set_value) \
    X(g_settings_sync) \
    X(g_variant_is_of_type) \
    X(g_variant_new_string) \
    X(g_variant_ref_sink) \
    X(g_variant_unref)

// Each expansion declares a null pointer with the same name and type as a GIO function. Inside
// this namespace an unqualified call such as g_free(...) finds this pointer, not the library
// symbol, so no GIO call may run before LoadGio has returned true.
#define SUITE_GIO_POINTER(name) decltype(&::name) name = nullptr;
SUITE_GIO_FUNCTIONS(SUITE_GIO_POINTER)
#undef SUITE_GIO_POINTER

bool LoadGio() {
    // The static lambda runs once, and its result is kept. A missing library or symbol is not
    // tried again, and a single missing symbol makes the whole result false, even though the other
    // pointers are filled.
    static const bool loaded = [] {
        void* lib = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        bool all = true;
#define SUITE_GIO_SYMBOL(name) \
    name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name)); \
    all = all && name != nullptr;
        SUITE_GIO_FUNCTIONS(SUITE_GIO_SYMBOL)
#undef SUITE_GIO_SYMBOL
        return all;  // the library stays open for the rest of the process
    }();
    return loaded;
}
#undef SUITE_GIO_FUNCTIONS

// Where one desktop keeps its wallpaper: the schema, the picture key, and the strings written to
// "picture-options" for each layout.
struct GSettingsPlan {
    const char* schema;
    const char* pictureKey;      // the picture as a file URI ...
    bool uri;                    // ... or as a plain file name
    const char* tiledStyle;
    const char* centredStyle;
    const char* noneStyle;       // nullptr: no such style; an empty picture says it
};

// Keys are checked first because the schemas differ: MATE's schema is not assumed to have
// "picture-uri-dark", and SetString leaves out any key the schema lacks.
bool HasKey(GSettingsSchema* schema, const char* key) { return g_settings_schema_has_key(schema, key); }

// Writes the value only when the key exists, is of string type and accepts this value in its range
// check; otherwise the key keeps its old value. ref_sink takes ownership of the floating variant,
// so the unref below frees it whether or not it was written.
void SetString(GSettings* s, GSettingsSchema* schema, const char* key, const char* value) {
    if (!HasKey(schema, key)) return;
    GSettingsSchemaKey* k = g_settings_schema_get_key(schema, key);
    GVariant* v = g_variant_ref_sink(g_variant_new_string(value));
    if (g_variant_is_of_type(v, g_settings_schema_key_get_value_type(k)) && g_settings_schema_key_range_check(k, v))
        g_settings_set_value(s, key, v);
    g_variant_unref(v);
    g_settings_schema_key_unref(k);
}

// Returns without writing when GIO, the default schema source or the schema (searched recursively)
// is missing. The settings object uses the default backend and the schema's own path.
void WriteGSettings(const GSettingsPlan& plan, const std::string& path, bool tiled) {
    if (!LoadGio()) return;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, plan.schema, TRUE);
    if (!schema) return;
    GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
    std::string picture = path;
    // If the URI conversion fails, picture becomes empty and the picture key is written as "".
    if (plan.uri && !path.empty()) {
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        picture = uri ? uri : "";
        g_free(uri);
    }
    g_settings_delay(s);  // one change for the desktop to follow, not three
    if (!path.empty()) {
        SetString(s, schema, plan.pictureKey, picture.c_str());
        if (plan.uri) SetString(s, schema, "picture-uri-dark", picture.c_str());
        SetString(s, schema, "picture-options", tiled ? plan.tiledStyle : plan.centredStyle);
    } else {
        SetString(s, schema, plan.pictureKey, "");
        if (plan.uri) SetString(s, schema, "picture-uri-dark", "");
        // MATE's plan has no "none" style, so on removal only its picture-filename is emptied and
        // picture-options keeps its value.
        if (plan.noneStyle) SetString(s, schema, "picture-options", plan.noneStyle);
    }
    g_settings_apply(s);
    // Waits until the applied changes are written out before the objects are released.
    g_settings_sync();
    g_object_unref(s);
    g_settings_schema_unref(schema);
}

// ---- xfconf.

// Runs a program with these arguments (no shell), its output collected; false when it could
// not run, failed or took longer than a few seconds (then it is killed).
bool Run(const std::vector<std::string>& args, std::string* out) {
    // The pipe is close-on-exec. The child gets the write end only as its stdout through dup2,
    // whose copy has that flag cleared.
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed; otherwise read never sees end of file
    // while the parent still holds it.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return false;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    auto elapsedMs = [&] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    };
    bool timedOut = false;
    for (;;) {
        // The 3000 ms limit covers the whole run from spawn, not each read. For example, after
        // 2500 ms, poll waits at most 500 ms.
        const long left = 3000 - elapsedMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipefd[0], POLLIN, 0};
        const int n = poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // poll returning 0 means time ran out. Any other error ends the loop without a kill,
            // and the code then waits for the child.
            timedOut = n == 0;
            break;
        }
        char buf[4096];
        const ssize_t got = read(pipefd[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Output is added only while below 1 MiB, so it can exceed that by up to 4095 bytes. Later
        // output is still read and dropped, which keeps the pipe drained.
        if (out && out->size() < (1u << 20)) out->append(buf, std::size_t(got));
    }
    close(pipefd[0]);
    // The child is killed before waitpid, so the wait cannot hang on a child that is stuck.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// When the listing fails, it counts as empty, and the monitor fallback below is used.
void WriteXfconf(const std::string& path, bool tiled, const std::vector<std::string>& monitors) {
    const std::string channel = "xfce4-desktop";
    std::string listing;
    if (!Run({"xfconf-query", "-c", channel, "-l"}, &listing)) listing.clear();
    // Every backdrop (monitor and workspace) that has a picture setting.
    std::vector<std::string> backdrops;
    const std::string_view suffix = "/last-image";
    std::size_t pos = 0;
    // Keeps lines that start with "/backdrop/" and end with "/last-image", after trimming trailing
    // CR and spaces. For example, "/backdrop/screen0/monitorHDMI-1/workspace0/last-image" yields
    // "/backdrop/screen0/monitorHDMI-1/workspace0".
    while (pos < listing.size()) {
        std::size_t end = listing.find('\n', pos);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.rfind("/backdrop/", 0) == 0 && line.size() > suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            backdrops.push_back(line.substr(0, line.size() - suffix.size()));
    }
    // The fallback writes only workspace0 of each named monitor on screen0.
    if (backdrops.empty())
        for (const std::string& m : monitors) backdrops.push_back("/backdrop/screen0/monitor" + m + "/workspace0");
    // image-style: 0 none, 1 centred, 2 tiled.
    const std::string style = path.empty() ? "0" : tiled ? "2" : "1";
    for (const std::string& b : backdrops) {
        // -n creates the property when it is missing, and -t gives its type. The result of each
        // write is ignored.
        Run({"xfconf-query", "-c", channel, "-p", b + "/last-image", "-n", "-t", "string", "-s", path}, nullptr);
        Run({"xfconf-query", "-c", channel, "-p", b + "/image-style", "-n", "-t", "int", "-s", style}, nullptr);
    }
}

}  // namespace

// Checks each ':'-separated entry in order and returns the first one it knows. For "ubuntu:GNOME",
// "ubuntu" is skipped and Gnome is returned. Empty entries match nothing, and an unset or empty
// variable gives Other.
DesktopKind CurrentDesktop() {
    const char* env = std::getenv("XDG_CURRENT_DESKTOP");
    if (!env) return DesktopKind::Other;
    std::string_view list(env);
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view name = list.substr(0, colon);
        if (SameName(name, "GNOME")) return DesktopKind::Gnome;
        if (SameName(name, "X-Cinnamon") || SameName(name, "Cinnamon")) return DesktopKind::Cinnamon;
        if (SameName(name, "MATE")) return DesktopKind::Mate;
        if (SameName(name, "XFCE")) return DesktopKind::Xfce;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return DesktopKind::Other;
}

void WriteDesktopSetting(DesktopKind desktop, const std::string& path, bool tiled,
                         const std::vector<std::string>& monitors) {
    // GNOME and Cinnamon share the same keys and styles and differ only in schema. MATE stores a
    // plain file name, not a URI.
    static const GSettingsPlan gnome{"org.gnome.desktop.background", "picture-uri", true, "wallpaper", "centered", "none"};
    static const GSettingsPlan cinnamon{"org.cinnamon.desktop.background", "picture-uri", true, "wallpaper", "centered",
                                        "none"};
    static const GSettingsPlan mate{"org.mate.background", "picture-filename", false, "wallpaper", "centered", nullptr};
    switch (desktop) {
        case DesktopKind::Gnome: WriteGSettings(gnome, path, tiled); break;
        case DesktopKind::Cinnamon: WriteGSettings(cinnamon, path, tiled); break;
        case DesktopKind::Mate: WriteGSettings(mate, path, tiled); break;
        case DesktopKind::Xfce: WriteXfconf(path, tiled, monitors); break;
        case DesktopKind::Other: break;
    }
}

}  // namespace platform::desktop::detail
