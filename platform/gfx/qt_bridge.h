#pragma once
// Conversions between the platform's gfx types and Qt's, for the other platform areas only.
// Programs never include this header.

#include <QImage>
#include <QRegion>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/gfx/picture.h"
#include "platform/gfx/region.h"

namespace platform {

// A Format_RGB32 image over the picture's own pixels (no copy); valid while the picture keeps
// its size. Drawing through it changes the picture.
QImage WrapImage(Picture& picture);
// A read-only Format_RGB32 view over the picture's pixels (no copy); valid while the picture
// keeps its size and content. Detach (copy) it before keeping it longer.
QImage ToQImage(const Picture& picture);
// A copy of any image as opaque 0xffRRGGBB pixels: the alpha byte is dropped and the colour
// kept as stored (a fully transparent pixel keeps its colour).
Picture FromQImage(const QImage& image);

// Reads a picture or icon file from outside for Qt: only a regular file, opened without
// blocking, within the limits (Picture::Load's rules), decoded from memory with its alpha.
// `formatHint` names Qt's format where the content alone does not tell it (an icon's suffix).
std::optional<QImage> ReadImageFile(const std::filesystem::path& path, const PictureLimits& limits,
                                    const char* formatHint = nullptr);
std::optional<QImage> ReadImageData(std::span<const std::uint8_t> bytes, const PictureLimits& limits,
                                    const char* formatHint = nullptr);

QRegion ToQRegion(const Region& region);
Region FromQRegion(const QRegion& region);

}  // namespace platform
