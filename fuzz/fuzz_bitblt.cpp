// Block transfers with arbitrary rectangles, origins and sizes: never out of bounds (ASan), and
// pixels outside the clipped destination rectangle never change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/picture.h"
#include "platform/gfx/raster.h"

namespace {

// Reads the fuzz input front to back; once it is used up, every read gives zeros, so each run has
// all its parameters.
struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::int32_t Int() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // Big-endian: with only bytes 0x01 0x02 left, the result is 0x01020000.
            v = (v << 8) | (n ? (--n, *p++) : 0u);
        }
        return std::int32_t(v);
    }
    std::uint8_t Byte() { return n ? (--n, *p++) : 0; }
};

// Small coordinates most of the time, extreme ones sometimes.
int Coord(Reader& r) {
    const std::int32_t v = r.Int();
    // When bit 30 is set, v stays as it is, which gives extreme values. Otherwise % keeps v's
    // sign, so the result is in -199..199.
    return (v & 0x40000000) ? v : (v % 200);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    Reader r{data, size};
    // Sizes run from 0 to 96 wide and 0 to 66 high, so empty pictures occur too.
    const int dw = r.Byte() % 97, dh = r.Byte() % 67, sw = r.Byte() % 97, sh = r.Byte() % 67;
    Picture dst(dw, dh, RGB(1, 2, 3)), src(sw, sh, RGB(200, 100, 50));
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) src.SetPixel(x, y, RGB(x, y, x ^ y));
    const bool self = r.Byte() & 1;
    const auto op = RasterOp(r.Byte() % 4);
    const int x = Coord(r), y = Coord(r), w = Coord(r), h = Coord(r), sx = Coord(r), sy = Coord(r);
    const Picture before = dst;
    if (self)
        BitBlt(dst, x, y, w, h, sx, sy, op);
    else
        BitBlt(dst, x, y, w, h, src, sx, sy, op);
    for (int py = 0; py < dst.Height(); ++py)
        for (int px = 0; px < dst.Width(); ++px) {
            // 64-bit arithmetic, because px - x could overflow int when x is near INT_MIN.
            const std::int64_t ox = std::int64_t(px) - x, oy = std::int64_t(py) - y;
            // The unclipped rectangle; a negative w or h leaves it empty, so then no pixel may
            // change.
            const bool inRect = ox >= 0 && oy >= 0 && ox < w && oy < h;
            if (!inRect && dst.GetPixel(px, py) != before.GetPixel(px, py)) std::abort();
            // Every pixel, inside the rectangle or not, must stay opaque whatever the raster
            // operation.
            if ((dst.Row(py)[px] >> 24) != 0xffu) std::abort();
        }
    return 0;
}
