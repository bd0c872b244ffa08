#include "saver/scenes/kendrilo/cut.h"

#include <algorithm>

#include "platform/gfx/raster.h"

namespace kendrilo::cut {

using platform::Picture;

namespace {
void Copy(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy) {
    platform::BitBlt(dst, x, y, w, h, src, sx, sy, platform::RasterOp::SrcCopy);
}
// A copy onto the screen kept within the scene's width x height from its top-left corner: on a
// screen larger than the scene the rest stays as it is.
void CopyWithin(Picture& dst, int width, int height, int x, int y, int w, int h, const Picture& src, int sx, int sy) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + w, width), bottom = std::min(y + h, height);
    if (right <= left || bottom <= top) return;
    Copy(dst, left, top, right - left, bottom - top, src, sx + left - x, sy + top - y);
}
}  // namespace

void NextLeftOfCut(Picture& dst, const Picture& nxt, int width, int b) {
    const int top = 16 * (b - 1), edge = width - 16 * b;
    Copy(dst, 0, top, edge, 16, nxt, 0, top);
    for (int i = 0; i <= 15; ++i) Copy(dst, edge, top + i, 16 - i, 1, nxt, edge, top + i);
}

void SlideBand(Picture& dst, const Picture& cur, int width, int b, int j) {
    for (int i = 0; i <= 15; ++i)
        Copy(dst, width - 16 * (b + j + 1), 16 * (b + j) + i, 16 - i, 1, cur, width - 16 * (j + 1), 16 * j + i);
    Copy(dst, 0, 16 * (b + j), width - 16 * (b + j + 1), 16, cur, 16 * b, 16 * j);
}

void Slide(Picture& off, const Picture& cur, const Picture& nxt, int width, int height,
           const std::function<void(int top, int bottom)>& present) {
    const int n = Bands(height);
    for (int b = 0; b <= n; ++b) {
        NextLeftOfCut(off, nxt, width, b);
        for (int j = 0; j <= n - b; ++j) {
            SlideBand(off, cur, width, b, j);
            // Band j of step b, and at the first band of a step also band b - 1 above it.
            if (present) present(j == 0 ? 16 * (b - 1) : 16 * (b + j), 16 * (b + j + 1));
        }
    }
}

void BuildCutWallpaper(Picture& wall, const Picture& cur, const Picture& nxt, int width, int height) {
    Copy(wall, 0, 0, width, height, cur, 0, 0);
    for (int i = 0; i <= Bands(height); ++i) NextLeftOfCut(wall, nxt, width, i);
}

void FallStep(Picture& screen, const Picture& cur, const Picture& nxt, int width, int height, int i) {
    const int n = Bands(height);
    const auto copy = [&](int x, int y, int w, int h, const Picture& src, int sx, int sy) {
        CopyWithin(screen, width, height, x, y, w, h, src, sx, sy);
    };
    for (int j = 0; j <= n - i; ++j) {
        const int left = width - 16 * j;
        for (int k = 0; k <= 15; ++k) {
            copy(left + 16 - k, 16 * (i + j - 1) + k, k + 1, 1, nxt, left + 16 - k, 16 * (i + j - 1) + k);
            copy(left, 16 * (i + j) + k, 16 - k, 1, nxt, left, 16 * (i + j) + k);
        }
        copy(left, 16 * (i + j + 2), 16 * (j + 1), 16, cur, left, 16 * (j + 1));
        for (int k = 0; k <= 15; ++k) copy(left + 16 - k, 16 * (i + j + 1) + k, k + 1, 1, cur, left + 16 - k, 16 * j + k);
    }
}

int FallPause(int i) {
    // a = 2, then 3 more after every step, held at 100 once it gets there.
    const int a = std::min(2 + 3 * i, 100);
    return 100 - a;
}

}  // namespace kendrilo::cut
