#pragma once
// Picture: an image of 32-bit pixels (0xffRRGGBB, rows top-down, no padding), the stand-in for
// the original's bitmaps and device contexts. A value type; copies are deep.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/color.h"

namespace platform {

// What a picture file from outside may be. A file larger than `maxFileBytes`, or a picture of
// more than `maxPixels` pixels, is refused as damaged before it is decoded. A picture that is
// only ever shown at one size gives that size (`shownWidth` x `shownHeight`, both above 0), so
// that no more than it shows is kept.
struct PictureLimits {
    std::size_t maxFileBytes = std::size_t(256) << 20;
    std::int64_t maxPixels = std::int64_t(64) << 20;
    int shownWidth = 0;
    int shownHeight = 0;
};

enum class PictureFormat { Bmp24, Png };

class Picture {
public:
    Picture() = default;                                  // null: 0x0
    Picture(int width, int height, Color fill = kWhite);  // negative sizes count as 0

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsNull() const { return width_ == 0 || height_ == 0; }

    // New size; the old content stays at the top left, new area is filled.
    void Resize(int width, int height, Color fill = kWhite);
    void Fill(Color c);

    // Out-of-range reads give nothing; out-of-range writes are ignored.
    std::optional<Color> GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    std::uint32_t* Row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    const std::uint32_t* Row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    std::span<std::uint32_t> Pixels() { return pixels_; }
    std::span<const std::uint32_t> Pixels() const { return pixels_; }

    // BMP (any depth Qt reads; saved as 24-bit) and PNG, chosen by content when loading and by
    // the extension when saving. A missing or damaged file gives nothing; so does anything
    // but a regular file (a FIFO or device is never waited on) and anything above the limits.
    static std::optional<Picture> Load(const std::filesystem::path& path, const PictureLimits& limits = {});
    static std::optional<Picture> LoadFromData(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {});
    bool Save(const std::filesystem::path& path) const;  // ".bmp" 24-bit, otherwise PNG
    // The file's bytes in memory: 24-bit BMP or PNG; nothing for a null picture.
    std::optional<std::string> Encode(PictureFormat format) const;

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace platform
