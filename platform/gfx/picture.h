#pragma once
// Picture: an image of 32-bit pixels (0xffRRGGBB, rows top-down, no padding), the stand-in for
// the original's bitmaps and device contexts. A value type; copies are deep.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/color.h"

namespace platform {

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
    // the extension when saving. A missing or damaged file gives nothing.
    static std::optional<Picture> Load(const std::filesystem::path& path);
    static std::optional<Picture> LoadFromData(std::span<const std::uint8_t> bytes);
    bool Save(const std::filesystem::path& path) const;  // ".bmp" 24-bit, otherwise PNG

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace platform
