#pragma once
// Region: a set of pixels made of rectangles, the shape of windows and controls.
// A value type. Rectangles are kept y-x banded: sorted by top, then left; rectangles of one
// band share top and bottom and do not touch; the same region always gives the same rectangles.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class Region {
public:
    struct Point {
        int x = 0, y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    // right and bottom are exclusive.
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
        int Width() const { return right - left; }
        int Height() const { return bottom - top; }
        bool IsEmpty() const { return right <= left || bottom <= top; }
        friend bool operator==(const Rect&, const Rect&) = default;
    };
    enum class FillMode { Alternate, Winding };        // even-odd / non-zero winding
    enum class CombineMode { And, Or, Xor, Diff, Copy };  // Copy gives the first region

    Region() = default;  // empty

    static Region FromRect(Rect r);  // an empty or inverted rectangle gives an empty region
    // A closed polygon (the last point joins the first), filled the classic way: a pixel is
    // inside when its centre is inside, left and top edges included, right and bottom not.
    static Region FromPolygon(std::span<const Point> points, FillMode mode);
    // Several polygons, counts[i] points each, taken one after another from points; each
    // polygon closes on itself. Counts that do not fit the points (or are below 2) give an empty region.
    static Region FromPolyPolygon(std::span<const Point> points, std::span<const int> counts, FillMode mode);
    static Region Combine(const Region& a, const Region& b, CombineMode mode);
    // Rectangles in y-x banded order as a picture scan makes them (row by row, left to right);
    // any order and overlap is accepted, at the cost of a slower build.
    static Region FromRects(std::span<const Rect> rects);

    bool IsEmpty() const { return rects_.empty(); }
    bool Contains(int x, int y) const;
    Rect Bounds() const;  // {0,0,0,0} when empty
    const std::vector<Rect>& Rects() const { return rects_; }
    void Offset(int dx, int dy);

    // The region-data byte format: a 32-byte header (dwSize = 32, iType = 1, nCount,
    // nRgnSize = 16 * nCount, bounding rectangle), then nCount rectangles of four int32
    // (left, top, right, bottom); every field int32 little-endian.
    std::vector<std::uint8_t> ToBytes() const;
    // Checks every field against the data before building anything; damaged data gives nothing.
    // Accepted: dwSize 32, iType 1, 0 <= 16 * nCount <= nRgnSize, at least 32 + 16 * nCount bytes
    // (more are ignored), coordinates within +-2^28, and the rectangles y-x banded as a region's
    // data always is: sorted by top, then left; rectangles of one band share top and bottom and
    // do not overlap (they may touch); bands do not overlap. The bounding rectangle is not
    // trusted; empty rectangles are skipped. With `clip`, the rectangles are cut to it: the
    // region never reaches outside it nor holds more rectangles than the data.
    static std::optional<Region> FromBytes(std::span<const std::uint8_t> bytes,
                                           std::optional<Rect> clip = std::nullopt);

    friend bool operator==(const Region&, const Region&) = default;

private:
    std::vector<Rect> rects_;  // y-x banded, normalised
};

}  // namespace platform
