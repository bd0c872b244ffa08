// The desktop wallpaper on a real X server (run under scripts/with-desktop.sh): the root's
// pixels, the root pixmap properties, the pixmaps left in the server, and the desktops' own
// settings (GSettings with the memory backend, xfconf through a stand-in xfconf-query).

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "gsettings_probe.h"
#include "platform/desktop/wallpaper.h"
#include "platform/store/settings.h"

namespace fs = std::filesystem;
namespace desktop = platform::desktop;
namespace probe = wallpaper_testing;

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A client of its own, as another program on the desktop would be.
class OtherClient {
public:
    OtherClient() {
        c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        root = s->root;
        width = s->width_in_pixels;
        height = s->height_in_pixels;
        depth = s->root_depth;
    }
    ~OtherClient() { xcb_disconnect(c); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    xcb_atom_t Atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return r ? r->atom : 0;
    }
    // The pixmap named by a root property; nullopt when the property is absent.
    std::optional<std::uint32_t> RootPixmap(const char* property) {
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, Atom(property), XCB_ATOM_PIXMAP, 0, 1), nullptr),
            &std::free);
        if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return std::nullopt;
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    }
    bool PixmapExists(std::uint32_t pixmap) {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr), &std::free);
        return g != nullptr;
    }
    // The root's pixel as 0xRRGGBB (a 24-bit TrueColor screen, as Xvfb's).
    std::uint32_t Pixel(int x, int y) {
        Reply<xcb_get_image_reply_t> r(
            xcb_get_image_reply(
                c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(x), std::int16_t(y), 1, 1, ~0u),
                nullptr),
            &std::free);
        if (!r || xcb_get_image_data_length(r.get()) < 4) return 0xdeadbeef;
        std::uint32_t v = 0;
        std::memcpy(&v, xcb_get_image_data(r.get()), 4);
        return v & 0xffffff;
    }
    void Sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t* c;
    xcb_window_t root;
    int width, height;
    std::uint8_t depth;
};

std::uint32_t Rgb(QRgb p) { return p & 0xffffff; }

class WallpaperLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "run under scripts/with-desktop.sh";
        dir = fs::temp_directory_path() / ("wallpaper-live-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::SetSettingsFolder(dir / "config");
        unsetenv("XDG_CURRENT_DESKTOP");
        // Small pictures whose every pixel differs from its neighbours, and one larger than the screen.
        small = QImage(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) small.setPixel(x, y, qRgb(x * 4, y * 5, 200));
        other = small.mirrored(true, true);
        large = QImage(1200, 900, QImage::Format_RGB32);
        for (int y = 0; y < large.height(); ++y)
            for (int x = 0; x < large.width(); ++x) large.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) << 4 | y >> 8));
        ASSERT_TRUE(small.save(QString::fromStdString(Path("small.bmp")), "BMP"));
        ASSERT_TRUE(other.save(QString::fromStdString(Path("other.png")), "PNG"));
        ASSERT_TRUE(large.save(QString::fromStdString(Path("large.bmp")), "BMP"));
        std::ofstream(Path("broken.bmp")) << "BM not a picture";
    }
    void TearDown() override {
        if (dir.empty()) return;
        desktop::SetDeskWallpaper("");
        unsetenv("XDG_CURRENT_DESKTOP");
        platform::SetSettingsFolder({});
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static void Tile(const char* value) { platform::RegSetString("Control Panel\\desktop", "TileWallPaper", value); }
    static std::string Stored(const char* value) {
        return platform::RegQueryString("Control Panel\\desktop", value).value_or("<absent>");
    }

    fs::path dir;
    QImage small, other, large;
    OtherClient x;
};

TEST_F(WallpaperLiveTest, CentredOnTheBackgroundColourOrTiledFromTheTopLeft) {
    ASSERT_EQ(x.width, 1024);
    ASSERT_EQ(x.height, 768);
    platform::RegSetString("Control Panel\\Colors", "Background", "10 20 30");
    const std::string s = Path("small.bmp");
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));  // no "TileWallPaper": centred
    x.Sync();
    const int ox = (1024 - 64) / 2, oy = (768 - 48) / 2;
    struct Probe {
        int x, y;
        std::uint32_t want;
    };
    for (const Probe& p : {Probe{5, 5, 0x0a141e}, Probe{ox - 1, oy, 0x0a141e}, Probe{1023, 767, 0x0a141e},
                           Probe{ox, oy, Rgb(small.pixel(0, 0))}, Probe{ox + 63, oy + 47, Rgb(small.pixel(63, 47))},
                           Probe{ox + 17, oy + 9, Rgb(small.pixel(17, 9))}})
        EXPECT_EQ(x.Pixel(p.x, p.y), p.want) << "centred at " << p.x << "," << p.y;
    EXPECT_EQ(desktop::GetDeskWallpaper(), s);
    EXPECT_EQ(Stored("WallPaper"), s);

    Tile("1");
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));
    x.Sync();
    for (const auto& [px, py] : {std::pair{0, 0}, {5, 5}, {64 + 5, 48 + 5}, {ox, oy}, {1000, 700}, {1023, 767}})
        EXPECT_EQ(x.Pixel(px, py), Rgb(small.pixel(px % 64, py % 48))) << "tiled at " << px << "," << py;

    // A picture larger than the screen: its top left part when tiled, cut evenly on all sides
    // when centred. Any format Qt reads.
    ASSERT_TRUE(desktop::SetDeskWallpaper(Path("large.bmp")));
    x.Sync();
    for (const auto& [px, py] : {std::pair{0, 0}, {1023, 767}, {500, 300}})
        EXPECT_EQ(x.Pixel(px, py), Rgb(large.pixel(px, py))) << "tiled " << px << "," << py;
    Tile("0");
    ASSERT_TRUE(desktop::SetDeskWallpaper(Path("large.bmp")));
    x.Sync();
    for (const auto& [px, py] : {std::pair{0, 0}, {1023, 767}, {500, 300}})
        EXPECT_EQ(x.Pixel(px, py), Rgb(large.pixel(px + 88, py + 66))) << px << "," << py;
    ASSERT_TRUE(desktop::SetDeskWallpaper(Path("other.png")));
    x.Sync();
    EXPECT_EQ(x.Pixel(ox + 17, oy + 9), Rgb(other.pixel(17, 9)));
    EXPECT_EQ(desktop::GetDeskWallpaper(), Path("other.png"));
}

TEST_F(WallpaperLiveTest, EachChangeFreesThePreviousPixmapAndRemovalClearsAll) {
    ASSERT_TRUE(desktop::SetDeskWallpaper(Path("small.bmp")));
    auto first = x.RootPixmap("_XROOTPMAP_ID");
    ASSERT_TRUE(first);
    EXPECT_EQ(x.RootPixmap("ESETROOT_PMAP_ID"), first);
    EXPECT_TRUE(x.PixmapExists(*first));  // kept after the setting connection closed

    ASSERT_TRUE(desktop::SetDeskWallpaper(Path("other.png")));
    auto second = x.RootPixmap("_XROOTPMAP_ID");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(x.RootPixmap("ESETROOT_PMAP_ID"), second);
    EXPECT_FALSE(x.PixmapExists(*first));
    EXPECT_TRUE(x.PixmapExists(*second));

    // An unreadable file changes nothing.
    for (const std::string& bad : {Path("broken.bmp"), Path("missing.bmp"), dir.string()}) {
        EXPECT_FALSE(desktop::SetDeskWallpaper(bad)) << bad;
        EXPECT_EQ(x.RootPixmap("_XROOTPMAP_ID"), second);
        EXPECT_EQ(Stored("WallPaper"), Path("other.png"));
    }

    platform::RegSetString("Control Panel\\Colors", "Background", "1 2 3");
    ASSERT_TRUE(desktop::SetDeskWallpaper(""));
    x.Sync();
    EXPECT_FALSE(x.RootPixmap("_XROOTPMAP_ID"));
    EXPECT_FALSE(x.RootPixmap("ESETROOT_PMAP_ID"));
    EXPECT_FALSE(x.PixmapExists(*second));
    EXPECT_EQ(x.Pixel(512, 384), 0x010203u);
    EXPECT_EQ(Stored("WallPaper"), "");
    EXPECT_EQ(desktop::GetDeskWallpaper(), "");
    EXPECT_TRUE(desktop::SetDeskWallpaper(""));  // again: nothing left to free
}

TEST_F(WallpaperLiveTest, ReadsEmptyWhenTheRootNoLongerShowsOurs) {
    const std::string s = Path("small.bmp");
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));
    ASSERT_EQ(desktop::GetDeskWallpaper(), s);

    // Another program (or a new session) takes the root's properties away.
    xcb_delete_property(x.c, x.root, x.Atom("_XROOTPMAP_ID"));
    xcb_delete_property(x.c, x.root, x.Atom("ESETROOT_PMAP_ID"));
    x.Sync();
    EXPECT_EQ(desktop::GetDeskWallpaper(), "");
    EXPECT_EQ(Stored("WallPaper"), s);
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));  // the same path shows the picture again
    EXPECT_EQ(desktop::GetDeskWallpaper(), s);

    // Another program sets a pixmap of its own.
    const xcb_pixmap_t theirs = xcb_generate_id(x.c);
    xcb_create_pixmap(x.c, x.depth, theirs, x.root, 8, 8);
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, x.root, x.Atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32, 1, &theirs);
    x.Sync();
    EXPECT_EQ(desktop::GetDeskWallpaper(), "");

    // Ours named but gone (its client killed by another setter).
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));
    auto ours = x.RootPixmap("_XROOTPMAP_ID");
    ASSERT_TRUE(ours);
    xcb_kill_client(x.c, *ours);
    x.Sync();
    EXPECT_EQ(desktop::GetDeskWallpaper(), "");
    ASSERT_TRUE(desktop::SetDeskWallpaper(s));  // nothing of ours left to free: no harm
    EXPECT_EQ(desktop::GetDeskWallpaper(), s);
    EXPECT_TRUE(x.PixmapExists(theirs));  // never freed by us
}

// Another setter frees our pixmap and takes the root; the id then comes free, and a new program
// may get it for a window of its own. Our next change must leave that program alone.
TEST_F(WallpaperLiveTest, NeverKillsAClientThatReusedOurFreedPixmapId) {
    ASSERT_TRUE(desktop::SetDeskWallpaper(Path("small.bmp")));
    const auto ours = x.RootPixmap("_XROOTPMAP_ID");
    ASSERT_TRUE(ours);
    // The other setter, as the usual root setters do: kill the old pixmap's client, name its own.
    const xcb_pixmap_t theirs = xcb_generate_id(x.c);
    xcb_create_pixmap(x.c, x.depth, theirs, x.root, 8, 8);
    xcb_kill_client(x.c, *ours);
    for (const char* p : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, x.root, x.Atom(p), XCB_ATOM_PIXMAP, 32, 1, &theirs);
    x.Sync();
    ASSERT_FALSE(x.PixmapExists(*ours));

    // New programs connect until one of them gets the freed id for its window (the server hands
    // out the lowest free client slot, so the first one usually does).
    std::vector<std::unique_ptr<OtherClient>> programs;
    OtherClient* victim = nullptr;
    xcb_window_t window = 0;
    for (int i = 0; i < 16 && !victim; ++i) {
        auto& p = programs.emplace_back(std::make_unique<OtherClient>());
        const xcb_window_t w = xcb_generate_id(p->c);
        xcb_create_window(p->c, XCB_COPY_FROM_PARENT, w, p->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        p->Sync();
        if (w == *ours) victim = p.get(), window = w;
    }
    ASSERT_TRUE(victim) << "no new client got the id " << std::hex << *ours;

    ASSERT_TRUE(desktop::SetDeskWallpaper(Path("other.png")));
    x.Sync();
    victim->Sync();
    EXPECT_EQ(xcb_connection_has_error(victim->c), 0) << "the program on the reused id was killed";
    EXPECT_TRUE(x.PixmapExists(window)) << "its window is gone";
    EXPECT_TRUE(x.PixmapExists(theirs));  // the other setter's pixmap is theirs to free
    EXPECT_EQ(desktop::GetDeskWallpaper(), Path("other.png"));
}

// The desktops that keep their own wallpaper setting: each schema checked where installed.
TEST_F(WallpaperLiveTest, GSettingsDesktopsGetTheirOwnSetting) {
    const char* backend = std::getenv("GSETTINGS_BACKEND");
    if (!backend || std::string(backend) != "memory") GTEST_SKIP() << "needs GSETTINGS_BACKEND=memory";
    struct Desktop {
        const char* name;
        const char* schema;
        const char* pictureKey;
        bool uri;
        const char* noneStyle;  // nullptr: the style is left as it was
    };
    const std::string s = Path("small.bmp");
    const std::string uri = "file://" + s;
    int checked = 0;
    for (const Desktop& d : {Desktop{"GNOME", "org.gnome.desktop.background", "picture-uri", true, "none"},
                             Desktop{"ubuntu:GNOME", "org.gnome.desktop.background", "picture-uri", true, "none"},
                             Desktop{"X-Cinnamon", "org.cinnamon.desktop.background", "picture-uri", true, "none"},
                             Desktop{"MATE", "org.mate.background", "picture-filename", false, nullptr}}) {
        if (!probe::HasSchema(d.schema)) {
            std::cout << "[ skipped ] " << d.schema << " is not installed\n";
            continue;
        }
        ++checked;
        SCOPED_TRACE(d.name);
        probe::WriteKey(d.schema, d.pictureKey, "");
        setenv("XDG_CURRENT_DESKTOP", d.name, 1);
        Tile("0");
        ASSERT_TRUE(desktop::SetDeskWallpaper(s));
        EXPECT_EQ(probe::ReadKey(d.schema, d.pictureKey), d.uri ? uri : s);
        EXPECT_EQ(probe::ReadKey(d.schema, "picture-options"), "centered");
        if (d.uri && probe::ReadKey(d.schema, "picture-uri-dark")) {
            EXPECT_EQ(probe::ReadKey(d.schema, "picture-uri-dark"), uri);
        }
        Tile("1");
        ASSERT_TRUE(desktop::SetDeskWallpaper(s));
        EXPECT_EQ(probe::ReadKey(d.schema, "picture-options"), "wallpaper");
        ASSERT_TRUE(desktop::SetDeskWallpaper(""));
        EXPECT_EQ(probe::ReadKey(d.schema, d.pictureKey), "");
        EXPECT_EQ(probe::ReadKey(d.schema, "picture-options"), d.noneStyle ? d.noneStyle : "wallpaper");
    }
    EXPECT_GT(checked, 0) << "gsettings-desktop-schemas is missing (scripts/install-deps.sh)";

    // A relative path is written as an absolute one; another desktop writes nothing.
    if (probe::HasSchema("org.gnome.desktop.background")) {
        setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
        const fs::path here = fs::current_path();
        fs::current_path(dir);
        EXPECT_TRUE(desktop::SetDeskWallpaper("small.bmp"));
        fs::current_path(here);
        EXPECT_EQ(probe::ReadKey("org.gnome.desktop.background", "picture-uri"), uri);
        setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
        EXPECT_TRUE(desktop::SetDeskWallpaper(Path("other.png")));
        EXPECT_EQ(probe::ReadKey("org.gnome.desktop.background", "picture-uri"), uri);
    }
}

// Xfce's setting through xfconf-query, each argument its own: a stand-in records them.
TEST_F(WallpaperLiveTest, XfceGetsItsSettingByArgumentVector) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path log = dir / "xfconf.log";
    {
        std::ofstream script(bin / "xfconf-query");
        script << "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '[%s]' \"$a\" >> '" << log.string() << "'; done\n"
                  "echo >> '" << log.string() << "'\n"
                  "if [ \"$3\" = -l ]; then\n"
                  "  echo /backdrop/screen0/monitorVirtual1/workspace0/color-style\n"
                  "  echo /backdrop/screen0/monitorVirtual1/workspace0/last-image\n"
                  "  echo /backdrop/screen0/monitorVirtual1/workspace1/last-image\n"
                  "fi\n";
    }
    fs::permissions(bin / "xfconf-query", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);

    const std::string odd = Path("a b;$(touch pwned)'.bmp");
    ASSERT_TRUE(small.save(QString::fromStdString(odd), "BMP"));
    Tile("1");
    ASSERT_TRUE(desktop::SetDeskWallpaper(odd));
    ASSERT_TRUE(desktop::SetDeskWallpaper(""));
    setenv("PATH", oldPath.c_str(), 1);

    std::ifstream in(log);
    std::stringstream got;
    got << in.rdbuf();
    const std::string w0 = "/backdrop/screen0/monitorVirtual1/workspace0", w1 = "/backdrop/screen0/monitorVirtual1/workspace1";
    auto set = [](const std::string& prop, const char* type, const std::string& v) {
        return "[-c][xfce4-desktop][-p][" + prop + "][-n][-t][" + type + "][-s][" + v + "]\n";
    };
    const std::string list = "[-c][xfce4-desktop][-l]\n";
    EXPECT_EQ(got.str(), list + set(w0 + "/last-image", "string", odd) + set(w0 + "/image-style", "int", "2") +
                             set(w1 + "/last-image", "string", odd) + set(w1 + "/image-style", "int", "2") + list +
                             set(w0 + "/last-image", "string", "") + set(w0 + "/image-style", "int", "0") +
                             set(w1 + "/last-image", "string", "") + set(w1 + "/image-style", "int", "0"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

}  // namespace
