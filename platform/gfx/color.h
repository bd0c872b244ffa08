#pragma once
#include <cstdint>

namespace platform {

// A colour as the programs wrote it: red, green and blue bytes. In memory a pixel is
// 0xffRRGGBB (the alpha byte always opaque).
struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
    constexpr std::uint32_t Pixel() const { return 0xff000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b; }
    static constexpr Color FromPixel(std::uint32_t p) { return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)}; }
};

constexpr Color RGB(int r, int g, int b) { return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)}; }
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};

}  // namespace platform
