#include "platform/gfx/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

struct Span {
    int dx, dy, sx, sy, w, h;
};

// Clips the transfer against both pictures; false when nothing is left. Works in 64 bits so
// that extreme coordinates cannot overflow.
bool Clip(int dstW, int dstH, int srcW, int srcH, int x, int y, int w, int h, int sx, int sy, Span& out) {
    if (w <= 0 || h <= 0) return false;
    std::int64_t dx = x, dy = y, sx64 = sx, sy64 = sy, ww = w, hh = h;
    // Left and top edges: move both origins by the larger shortfall.
    const std::int64_t cutL = std::max<std::int64_t>({0, -dx, -sx64});
    const std::int64_t cutT = std::max<std::int64_t>({0, -dy, -sy64});
    dx += cutL; sx64 += cutL; ww -= cutL;
    dy += cutT; sy64 += cutT; hh -= cutT;
    // Right and bottom edges.
    ww = std::min({ww, std::int64_t(dstW) - dx, std::int64_t(srcW) - sx64});
    hh = std::min({hh, std::int64_t(dstH) - dy, std::int64_t(srcH) - sy64});
    if (ww <= 0 || hh <= 0) return false;
    out = {int(dx), int(dy), int(sx64), int(sy64), int(ww), int(hh)};
    return true;
}

void CombineRow(std::uint32_t* d, const std::uint32_t* s, int n, RasterOp op) {
    switch (op) {
    case RasterOp::SrcCopy:
        std::memmove(d, s, std::size_t(n) * 4);
        break;
    case RasterOp::SrcErase:
        for (int i = 0; i < n; ++i) d[i] = (s[i] & ~d[i]) | 0xff000000u;
        break;
    case RasterOp::SrcInvert:
        for (int i = 0; i < n; ++i) d[i] = (s[i] ^ d[i]) | 0xff000000u;
        break;
    case RasterOp::SrcAnd:
        for (int i = 0; i < n; ++i) d[i] = (s[i] & d[i]) | 0xff000000u;
        break;
    }
}

void Transfer(Picture& dst, const Picture& src, const Span& c, RasterOp op) {
    for (int row = 0; row < c.h; ++row)
        CombineRow(dst.Row(c.dy + row) + c.dx, src.Row(c.sy + row) + c.sx, c.w, op);
}

}  // namespace

bool BitBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, RasterOp op) {
    if (&dst == &src) return BitBlt(dst, x, y, w, h, sx, sy, op);
    Span c;
    if (!Clip(dst.Width(), dst.Height(), src.Width(), src.Height(), x, y, w, h, sx, sy, c)) return false;
    Transfer(dst, src, c, op);
    return true;
}

bool BitBlt(Picture& picture, int x, int y, int w, int h, int sx, int sy, RasterOp op) {
    Span c;
    if (!Clip(picture.Width(), picture.Height(), picture.Width(), picture.Height(), x, y, w, h, sx, sy, c))
        return false;
    const bool overlapRows = c.sy < c.dy + c.h && c.dy < c.sy + c.h;
    const bool overlapCols = c.sx < c.dx + c.w && c.dx < c.sx + c.w;
    if (!(overlapRows && overlapCols)) {
        Transfer(picture, picture, c, op);
        return true;
    }
    // Overlap: walk rows away from the side being written first. Within a row the pixel
    // operations read only the source pixel and the destination pixel itself, so a row-local
    // copy of the source keeps them correct whichever way the rectangles overlap sideways.
    const bool bottomUp = c.dy > c.sy;
    if (op == RasterOp::SrcCopy) {
        for (int i = 0; i < c.h; ++i) {
            const int row = bottomUp ? c.h - 1 - i : i;
            std::memmove(picture.Row(c.dy + row) + c.dx, picture.Row(c.sy + row) + c.sx, std::size_t(c.w) * 4);
        }
        return true;
    }
    std::vector<std::uint32_t> line(std::size_t(c.w));
    for (int i = 0; i < c.h; ++i) {
        const int row = bottomUp ? c.h - 1 - i : i;
        std::memcpy(line.data(), picture.Row(c.sy + row) + c.sx, std::size_t(c.w) * 4);
        CombineRow(picture.Row(c.dy + row) + c.dx, line.data(), c.w, op);
    }
    return true;
}

}  // namespace platform
