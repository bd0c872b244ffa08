// The desktop wallpaper: the fake desktop (headless) and the root window's pixmap (live).

#include "platform/desktop/wallpaper.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <optional>

#include "platform/forms/application.h"
#include "platform/store/settings.h"

namespace platform::desktop {

namespace {

constexpr std::string_view kDesktopKey = "Control Panel\\desktop";

bool TileSetting() { return RegQueryString(kDesktopKey, "TileWallPaper").value_or("") == "1"; }

std::optional<QImage> ReadPicture(std::string_view path) {
    QImageReader reader(QString::fromUtf8(path.data(), qsizetype(path.size())));
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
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

}  // namespace

bool SetDeskWallpaper(std::string_view path) {
    const bool tiled = TileSetting();
    if (IsHeadless()) return FakeSet(path, tiled);
    return false;  // the live desktop follows
}

std::string GetDeskWallpaper() {
    if (IsHeadless()) {
        if (FakeState().shown.empty()) return {};
        return RegQueryString(kDesktopKey, "WallPaper").value_or("");
    }
    return {};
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
