// The pictures of the wallpaper changer: its window background, the trash can, the tray icon and
// the placeholder thumbnails of the locked bonus wallpapers.
#include <QPainter>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

namespace {

QImage Background() {
    QImage img = art::Opaque(640, 450, QColor(0xdc, 0xca, 0xa0));
    return img;
}

QImage Trash(bool open) {
    QImage img = art::Opaque(64, 48, QColor(0xdc, 0xca, 0xa0));
    QPainter p(&img);
    art::Crisp(p);
    art::Box(p, QRectF(20, open ? 14 : 12, 24, 32), QColor(0x9a, 0x6a, 0x40));
    return img;
}

QImage TrayIcon() { return art::Opaque(16, 16, QColor(0x18, 0x28, 0x60)); }

QImage Placeholder(int) { return art::Opaque(128, 96, QColor(0x10, 0x1c, 0x48)); }

}  // namespace

namespace drawers {

QImage DrawMurivex(std::string_view name, int index) {
    if (name == "frmMain") return Background();
    if (name == "frmMain.imgTrashOff") return Trash(false);
    if (name == "frmMain.imgTrashOn") return Trash(true);
    if (name == "frmTaskMenu.Icon") return TrayIcon();
    if (name == "frmMain.imgWallPapers" && index >= 27 && index <= 32) return Placeholder(index - 27);
    return {};
}

}  // namespace drawers
