/*
 * Draws text, circle outlines and lines onto a Picture by painting with QPainter on the QImage
 * that WrapImage makes from it, and fills rectangles by writing pixel rows directly. A Font
 * becomes a QFont through ResolveFontFamily and a clamped pixel size. MeasureText uses the same
 * conversion, so its sizes match what DrawText paints. The text functions need a QGuiApplication:
 * without one they draw nothing, or return a default Size.
 */
#include "platform/gfx/text.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gfx/qt_bridge.h"

namespace platform {

namespace {

QFont ToQFont(const Font& font) {
    QFont f(QString::fromStdString(ResolveFontFamily(font.family)));
    // The pixel size is clamped to 1..2000, so zero, negative or huge sizes still give a usable
    // font. Kerning is off, so a string's advance is the sum of its glyphs' advances.
    f.setPixelSize(std::clamp(font.pixelSize, 1, 2000));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setKerning(false);
    return f;
}

// qobject_cast gives null both when there is no application and when there is only a plain
// QCoreApplication.
bool HaveApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Passes the length explicitly, so the view need not be null-terminated.
QString ToQString(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

void Prepare(QPainter& painter, bool antialias) {
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, antialias);
}

}  // namespace

// 96/72 pixels per point, rounded half up: 11 pt gives 14.67 + 0.5 = 15.17, floored to 15.
int PointsToPixels(double points) { return int(std::floor(points * 96.0 / 72.0 + 0.5)); }

std::string ResolveFontFamily(std::string_view family) {
    if (family == "ＭＳ ゴシック" || family == "MS Gothic") return "IPAGothic";
    if (family == "ＭＳ Ｐゴシック" || family == "MS PGothic") return "IPAPGothic";
    return std::string(family);
}

void DrawText(Picture& picture, int x, int y, std::string_view utf8, const Font& font, Color color,
              bool antialias) {
    // A null picture, empty text or no GUI application returns without painting.
    if (picture.IsNull() || utf8.empty() || !HaveApplication()) return;
    QImage image = WrapImage(picture);
    QPainter painter(&image);
    Prepare(painter, antialias);
    QFont f = ToQFont(font);
    f.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    painter.setFont(f);
    painter.setPen(QColor(color.r, color.g, color.b));
    const QFontMetrics metrics(f);
    // drawText places the baseline, so adding the ascent makes y the top of the text cell: with an
    // ascent of 10, text at y=20 has its baseline on row 30.
    painter.drawText(QPoint(x, y + metrics.ascent()), ToQString(utf8));
}

Size MeasureText(std::string_view utf8, const Font& font) {
    if (!HaveApplication()) return {};
    QFont f = ToQFont(font);
    // Uses the same font settings as non-antialiased DrawText; width is the advance and height is
    // the font's line height.
    f.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(f);
    return {metrics.horizontalAdvance(ToQString(utf8)), metrics.height()};
}

void DrawCircle(Picture& picture, int cx, int cy, int radius, Color color, bool antialias) {
    if (picture.IsNull() || radius < 0) return;
    QImage image = WrapImage(picture);
    QPainter painter(&image);
    Prepare(painter, antialias);
    // A pen width of 0 draws a one-pixel cosmetic line, and no brush keeps the circle an outline.
    // A radius of 0 is drawn; a negative radius returns early.
    painter.setPen(QPen(QColor(color.r, color.g, color.b), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPoint(cx, cy), radius, radius);
}

void DrawLine(Picture& picture, int x1, int y1, int x2, int y2, Color color, bool antialias) {
    if (picture.IsNull()) return;
    QImage image = WrapImage(picture);
    QPainter painter(&image);
    Prepare(painter, antialias);
    painter.setPen(QPen(QColor(color.r, color.g, color.b), 0));
    painter.drawLine(x1, y1, x2, y2);
}

void FillRect(Picture& picture, int x, int y, int w, int h, Color color) {
    if (w <= 0 || h <= 0) return;
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    // The edges are computed in 64 bits so x+w cannot overflow int, then clipped to the picture:
    // x=-5 and w=100 on a 40-wide picture give columns 0..39.
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + w, picture.Width());
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + h, picture.Height());
    if (left >= right || top >= bottom) return;  // wholly outside the picture
    const std::uint32_t pixel = color.Pixel();
    for (std::int64_t row = top; row < bottom; ++row)
        std::fill(picture.Row(int(row)) + left, picture.Row(int(row)) + right, pixel);
}

}  // namespace platform
