// The desktop wallpaper: the fake desktop (headless) and the root window's pixmap (live).

#include "platform/desktop/wallpaper.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QScreen>
#include <QString>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/desktop/internal.h"
#include "platform/desktop/wallpaper_setting.h"
#include "platform/forms/application.h"
#include "platform/gfx/qt_bridge.h"
#include "platform/store/settings.h"

namespace platform::desktop {

namespace {

constexpr std::string_view kDesktopKey = "Control Panel\\desktop";

bool TileSetting() { return RegQueryString(kDesktopKey, "TileWallPaper").value_or("") == "1"; }

// A wallpaper file from outside, through the one checked reader of picture files (a FIFO or a
// link to a device reads as unreadable, without waiting).
std::optional<QImage> ReadPicture(std::string_view path) {
    std::optional<QImage> image = ReadImageFile(std::filesystem::path(std::string(path)), PictureLimits{});
    if (!image || image->width() <= 0 || image->height() <= 0) return std::nullopt;
    return image;
}

// ---- Headless.
struct FakeWallpaper {
    std::vector<fake::WallpaperCall> calls;
    std::string shown;  // the picture on the fake root; empty: bare
    bool tiled = false;
};
FakeWallpaper& FakeState() {
    static FakeWallpaper f;
    return f;
}

bool FakeSet(std::string_view path, bool tiled) {
    FakeWallpaper& f = FakeState();
    f.calls.push_back({std::string(path), tiled});
    if (path.empty()) {
        f.shown.clear();
        f.tiled = false;
    } else {
        if (!ReadPicture(path)) return false;
        f.shown = std::string(path);
        f.tiled = tiled;
    }
    RegSetString(kDesktopKey, "WallPaper", path);
    return true;
}

// ---- Live.

// The root property that names the pixmap we set last; it goes with the X session, so a new
// session starts without it.
constexpr const char* kOurPixmap = "_POMURIKA_WALLPAPER_PIXMAP";

struct Rgb {
    int r, g, b;
};

// The desktop's background colour, around a centred picture and without a wallpaper: the
// registry-style "Control Panel\Colors" "Background" ("R G B"), by default the classic teal.
Rgb BackgroundColour() {
    Rgb c{0, 128, 128};
    if (auto v = RegQueryString("Control Panel\\Colors", "Background")) {
        std::istringstream in(*v);
        int r = -1, g = -1, b = -1;
        std::string rest;
        if (in >> r >> g >> b && !(in >> rest) && r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255)
            c = {r, g, b};
    }
    return c;
}

// The root's size, depth and pixel layout, as a connection of our own sees them.
struct RootLayout {
    xcb_window_t root = 0;
    int width = 0, height = 0;
    std::uint8_t depth = 0;
    int bitsPerPixel = 0, scanlinePad = 32;
    bool msbFirst = false;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    bool trueColour = false;
};

std::optional<RootLayout> Layout(xcb_connection_t* c, int screenNumber) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    auto it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return std::nullopt;
    const xcb_screen_t* screen = it.data;
    RootLayout l;
    l.root = screen->root;
    l.width = screen->width_in_pixels;
    l.height = screen->height_in_pixels;
    l.depth = screen->root_depth;
    l.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == l.depth) {
            l.bitsPerPixel = f.data->bits_per_pixel;
            l.scanlinePad = f.data->scanline_pad;
        }
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual) {
                l.trueColour = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
                l.redMask = v.data->red_mask;
                l.greenMask = v.data->green_mask;
                l.blueMask = v.data->blue_mask;
            }
    return l;
}

std::uint32_t Channel(int value, std::uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const std::uint32_t range = mask >> shift;
    return (std::uint32_t(value) * range + 127) / 255 << shift;
}
std::uint32_t PixelOf(const RootLayout& l, int r, int g, int b) {
    return Channel(r, l.redMask) | Channel(g, l.greenMask) | Channel(b, l.blueMask);
}

bool Writable(const RootLayout& l) {
    return l.trueColour && (l.bitsPerPixel == 16 || l.bitsPerPixel == 24 || l.bitsPerPixel == 32);
}
// The server keeps pixels as QImage's RGB32 does (the usual 24-bit visual on a little-endian server).
bool SameAsRgb32(const RootLayout& l) {
    return l.bitsPerPixel == 32 && !l.msbFirst && l.redMask == 0xff0000 && l.greenMask == 0xff00 && l.blueMask == 0xff;
}

// Puts `part` of a picture of 32-bit pixels at (x, y) of a drawable of the root's depth, in the
// server's pixel layout. The picture's own rows go out as they are where the layouts agree.
// Requests of at most 256 KiB: the server reads a request whole into a buffer it grows as it
// goes, and one request of a whole screen (with BIG-REQUESTS) costs it five times the work.
void PutPicture(xcb_connection_t* c, xcb_drawable_t d, xcb_gcontext_t gc, const RootLayout& l, const QImage& pic,
                QRect part, int x, int y) {
    if (part.isEmpty()) return;
    const int bpp = l.bitsPerPixel, bytes = bpp / 8;
    const int stride = (part.width() * bpp + l.scanlinePad - 1) / l.scanlinePad * l.scanlinePad / 8;
    const bool same = SameAsRgb32(l);
    const bool direct = same && part.x() == 0 && part.width() == pic.width() && pic.bytesPerLine() == stride;
    const std::size_t maxBytes = std::min<std::size_t>(std::size_t(xcb_get_maximum_request_length(c)) * 4, 256 * 1024);
    const int perRequest = std::max(1, int((maxBytes - 64) / std::size_t(stride)));
    std::vector<std::uint8_t> buffer;
    for (int r = 0; r < part.height(); r += perRequest) {
        const int n = std::min(perRequest, part.height() - r);
        const std::uint8_t* data = nullptr;
        if (direct) {
            data = pic.constScanLine(part.y() + r);
        } else {
            buffer.assign(std::size_t(n) * std::size_t(stride), 0);
            for (int i = 0; i < n; ++i) {
                const auto* src = reinterpret_cast<const std::uint32_t*>(pic.constScanLine(part.y() + r + i)) + part.x();
                std::uint8_t* dst = buffer.data() + std::size_t(i) * std::size_t(stride);
                if (same) {
                    std::memcpy(dst, src, std::size_t(part.width()) * 4);
                    continue;
                }
                for (int k = 0; k < part.width(); ++k) {
                    const std::uint32_t v = PixelOf(l, qRed(src[k]), qGreen(src[k]), qBlue(src[k]));
                    for (int b = 0; b < bytes; ++b)
                        dst[k * bytes + b] = std::uint8_t(v >> (l.msbFirst ? 8 * (bytes - 1 - b) : 8 * b));
                }
            }
            data = buffer.data();
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d, gc, std::uint16_t(part.width()), std::uint16_t(n),
                      std::int16_t(x), std::int16_t(y + r), 0, l.depth, std::uint32_t(n * stride), data);
    }
}

// Draws the picture into a new pixmap of the root's size: centred on the background colour (a
// larger picture cut evenly on all sides), or tiled from the top left by the server.
xcb_pixmap_t DrawWallpaper(xcb_connection_t* c, const RootLayout& l, const QImage& picture, bool tiled) {
    const QImage pic = picture.convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, l.depth, pixmap, l.root, std::uint16_t(l.width), std::uint16_t(l.height));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const xcb_rectangle_t all{0, 0, std::uint16_t(l.width), std::uint16_t(l.height)};
    if (tiled) {
        // A tile wider or taller than the screen shows only its part at the top left.
        const QRect part = pic.rect().intersected(QRect(0, 0, l.width, l.height));
        const xcb_pixmap_t tile = xcb_generate_id(c);
        xcb_create_pixmap(c, l.depth, tile, l.root, std::uint16_t(part.width()), std::uint16_t(part.height()));
        PutPicture(c, tile, gc, l, pic, part, 0, 0);
        const std::uint32_t values[] = {XCB_FILL_STYLE_TILED, tile, 0, 0};
        xcb_change_gc(c, gc, XCB_GC_FILL_STYLE | XCB_GC_TILE | XCB_GC_TILE_STIPPLE_ORIGIN_X | XCB_GC_TILE_STIPPLE_ORIGIN_Y,
                      values);
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
        xcb_free_pixmap(c, tile);
    } else {
        const Rgb bg = BackgroundColour();
        const std::uint32_t pixel = PixelOf(l, bg.r, bg.g, bg.b);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &pixel);
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
        const int ox = (l.width - pic.width()) / 2, oy = (l.height - pic.height()) / 2;
        const QRect part = pic.rect().intersected(QRect(-ox, -oy, l.width, l.height));
        PutPicture(c, pixmap, gc, l, pic, part, part.x() + ox, part.y() + oy);
    }
    xcb_free_gc(c, gc);
    return pixmap;
}

// A connection of our own for one change; its pixmap outlives it (RetainPermanent).
struct Session {
    xcb_connection_t* c = nullptr;
    int screen = 0;
    Session() {
        c = xcb_connect(nullptr, &screen);
        if (c && xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
        }
    }
    ~Session() {
        if (c) xcb_disconnect(c);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Waits until the server has carried out every request; false when the connection broke.
    bool Sync() {
        detail::Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr),
                                                     &std::free);
        return r && !xcb_connection_has_error(c);
    }
};

std::optional<std::uint32_t> Pixmap32(xcb_connection_t* c, xcb_window_t root, xcb_atom_t prop) {
    detail::Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, prop, XCB_ATOM_PIXMAP, 0, 1), nullptr), &std::free);
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
}

bool PixmapExists(xcb_connection_t* c, std::uint32_t pixmap) {
    detail::Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr),
                                              &std::free);
    return g != nullptr;
}

// Frees the pixmap we set before: its client was closed in RetainPermanent mode, and killing
// that client destroys what it kept. Only while a root property still names it: once another
// setter has taken the root it may have freed ours, and the id may now belong to another
// program's resource, which a kill would take down with its whole client. Then it is forgotten.
void FreeOurPrevious(xcb_connection_t* c, xcb_window_t root, xcb_atom_t ours, std::uint32_t keep,
                     std::initializer_list<xcb_atom_t> shownBy) {
    auto old = Pixmap32(c, root, ours);
    if (!old || *old == keep || *old == XCB_NONE) return;
    bool stillShown = false;
    for (xcb_atom_t a : shownBy) stillShown = stillShown || Pixmap32(c, root, a) == old;
    if (stillShown && PixmapExists(c, *old)) xcb_kill_client(c, *old);
}

std::vector<std::string> MonitorNames() {
    std::vector<std::string> names;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (QScreen* s : QGuiApplication::screens()) names.push_back(s->name().toStdString());
    return names;
}

std::string AbsolutePath(std::string_view path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(std::string(path)), ec);
    return ec ? std::string(path) : p.lexically_normal().string();
}

bool LiveSet(std::string_view path, bool tiled) {
    std::optional<QImage> picture;
    if (!path.empty()) {
        picture = ReadPicture(path);
        if (!picture) return false;
    }
    Session s;
    if (!s.c) return false;
    std::optional<RootLayout> l = Layout(s.c, s.screen);
    if (!l || l->width <= 0 || l->height <= 0) return false;
    const xcb_atom_t xrootpmap = detail::Atom(s.c, "_XROOTPMAP_ID");
    const xcb_atom_t esetroot = detail::Atom(s.c, "ESETROOT_PMAP_ID");
    const xcb_atom_t ours = detail::Atom(s.c, kOurPixmap);
    if (!xrootpmap || !esetroot || !ours) return false;

    if (!picture) {
        // No wallpaper: the background colour, no root pixmap properties, ours freed.
        FreeOurPrevious(s.c, l->root, ours, XCB_NONE, {xrootpmap, esetroot});
        const Rgb bg = BackgroundColour();
        const std::uint32_t pixel = PixelOf(*l, bg.r, bg.g, bg.b);
        xcb_change_window_attributes(s.c, l->root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(s.c, 0, l->root, 0, 0, 0, 0);
        for (xcb_atom_t a : {xrootpmap, esetroot, ours}) xcb_delete_property(s.c, l->root, a);
        if (!s.Sync()) return false;
    } else {
        if (!Writable(*l)) return false;
        xcb_set_close_down_mode(s.c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
        const xcb_pixmap_t pixmap = DrawWallpaper(s.c, *l, *picture, tiled);
        xcb_change_window_attributes(s.c, l->root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(s.c, 0, l->root, 0, 0, 0, 0);
        FreeOurPrevious(s.c, l->root, ours, pixmap, {xrootpmap, esetroot});
        for (xcb_atom_t a : {xrootpmap, esetroot, ours})
            xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, l->root, a, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        if (!s.Sync()) return false;
    }
    xcb_disconnect(s.c);  // the pixmap stays with the server
    s.c = nullptr;

    RegSetString(kDesktopKey, "WallPaper", path);
    detail::WriteDesktopSetting(detail::CurrentDesktop(), path.empty() ? std::string() : AbsolutePath(path), tiled,
                                MonitorNames());
    return true;
}

std::string LiveGet() {
    detail::Xcb* x = detail::X();
    if (!x) return {};
    const xcb_atom_t ours = detail::Atom(x->c, kOurPixmap);
    const xcb_atom_t xrootpmap = detail::Atom(x->c, "_XROOTPMAP_ID");
    auto mine = Pixmap32(x->c, x->root, ours);
    auto shown = Pixmap32(x->c, x->root, xrootpmap);
    if (!mine || !shown || *mine != *shown || *mine == XCB_NONE || !PixmapExists(x->c, *mine)) return {};
    return RegQueryString(kDesktopKey, "WallPaper").value_or("");
}

}  // namespace

bool SetDeskWallpaper(std::string_view path) {
    const bool tiled = TileSetting();
    if (IsHeadless()) return FakeSet(path, tiled);
    return LiveSet(path, tiled);
}

std::string GetDeskWallpaper() {
    if (IsHeadless()) {
        if (FakeState().shown.empty()) return {};
        return RegQueryString(kDesktopKey, "WallPaper").value_or("");
    }
    return LiveGet();
}

namespace fake {
std::vector<WallpaperCall> WallpaperCalls() { return FakeState().calls; }
void ResetWallpaper() { FakeState() = FakeWallpaper{}; }
void MakeRootBare() {
    FakeState().shown.clear();
    FakeState().tiled = false;
}
void ClearWallpaperCalls() { FakeState().calls.clear(); }
std::string RootPicture() { return FakeState().shown; }
bool RootTiled() { return FakeState().tiled; }
}  // namespace fake

}  // namespace platform::desktop
