// A file's icon: the desktop entry's own (or an application's when the theme lacks it), else the
// icon theme's icon of the file's MIME type (its own, then its generic one), else the style's
// generic file icon.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QStyle>

#include "platform/gfx/qt_bridge.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/shell.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr int kIconSize = 32;

// Qt outside a full desktop session knows no theme of its own: look in the one installed.
void ChooseIconTheme() {
    static bool done = false;
    if (done) return;
    done = true;
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
        for (const QString& dir : QIcon::themeSearchPaths())
            if (QFileInfo::exists(dir + QStringLiteral("/Adwaita/index.theme"))) {
                QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
                break;
            }
    }
}

QIcon ThemeIcon(const QString& name) {
    if (name.isEmpty()) return {};
    QIcon icon = QIcon::fromTheme(name);
    return icon.availableSizes().isEmpty() && icon.pixmap(kIconSize).isNull() ? QIcon() : icon;
}

// An icon file named by a desktop entry: read through the checked reader (only a regular file,
// never waited on, at most 1 MiB and 1024 x 1024 pixels), so that Qt never opens it itself.
QIcon IconFile(const fs::path& file) {
    constexpr PictureLimits kIconLimits{std::size_t(1) << 20, 1024 * 1024, 0, 0};
    std::string suffix = file.extension().string();
    if (!suffix.empty()) suffix.erase(0, 1);
    const std::optional<QImage> image = ReadImageFile(file, kIconLimits, suffix.empty() ? nullptr : suffix.c_str());
    if (!image) return {};
    return QIcon(QPixmap::fromImage(*image));
}

QIcon IconOf(const fs::path& file) {
    ChooseIconTheme();
    const QString path = QString::fromStdString(file.string());
    if (file.extension() == ".desktop") {
        const DesktopEntry entry = ReadDesktopEntry(file);
        if (!entry.icon.empty()) {
            const QString icon = QString::fromStdString(entry.icon);
            if (QDir::isAbsolutePath(icon)) {
                if (QIcon i = IconFile(fs::path(entry.icon)); !i.isNull()) return i;
            } else if (QIcon i = ThemeIcon(icon); !i.isNull()) {
                return i;
            }
        }
        // An application whose own icon the theme lacks still looks like one.
        if (QIcon i = ThemeIcon(QStringLiteral("application-x-executable")); !i.isNull()) return i;
    }
    static QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForFile(QFileInfo(path));
    if (QIcon i = ThemeIcon(mime.iconName()); !i.isNull()) return i;
    if (QIcon i = ThemeIcon(mime.genericIconName()); !i.isNull()) return i;
    if (QIcon i = ThemeIcon(QStringLiteral("text-x-generic")); !i.isNull()) return i;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app->style()->standardIcon(QFileInfo(path).isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    return {};
}

// The generic icon when nothing else is there: a sheet of paper with a folded corner.
void DrawGenericIcon(QPainter& p, int x, int y) {
    const QPolygon sheet({QPoint(x + 6, y + 2), QPoint(x + 20, y + 2), QPoint(x + 26, y + 8),
                          QPoint(x + 26, y + 29), QPoint(x + 6, y + 29)});
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygon({QPoint(x + 20, y + 2), QPoint(x + 20, y + 8), QPoint(x + 26, y + 8)}));
}

}  // namespace

bool DrawFileIcon(Picture& target, int x, int y, const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return false;
    QImage canvas = WrapImage(target);
    QPainter p(&canvas);
    const QIcon icon = IconOf(file);
    const QPixmap pixmap = icon.isNull() ? QPixmap() : icon.pixmap(kIconSize, kIconSize);
    if (pixmap.isNull()) {
        DrawGenericIcon(p, x, y);
        return true;
    }
    // Whatever size the theme gives, fitted into the 32x32 square.
    QImage image = pixmap.toImage();
    if (image.width() != kIconSize && image.width() >= image.height())
        image = image.scaledToWidth(kIconSize, Qt::SmoothTransformation);
    else if (image.height() != kIconSize && image.height() > image.width())
        image = image.scaledToHeight(kIconSize, Qt::SmoothTransformation);
    p.drawImage(x + (kIconSize - image.width()) / 2, y + (kIconSize - image.height()) / 2, image);
    return true;
}

}  // namespace platform
