#include "platform/gfx/region.h"

#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gfx/qt_bridge.h"

namespace platform {

namespace {

using Rect = Region::Rect;

// Coordinates beyond this are refused by the byte reader and clamped elsewhere, so that widths
// and Qt's arithmetic never overflow.
constexpr int kCoordLimit = 1 << 28;

int ClampCoord(std::int64_t v) { return int(std::clamp<std::int64_t>(v, -kCoordLimit, kCoordLimit)); }

// Makes banded rectangles canonical: touching rectangles of a band merge, and neighbouring bands
// with the same spans merge. Input: bands sorted by top, not overlapping in y, each band's
// rectangles sorted by left and not overlapping (they may touch).
std::vector<Rect> Normalise(const std::vector<Rect>& in) {
    std::vector<Rect> out;
    out.reserve(in.size());
    std::size_t prevBand = 0, prevBandEnd = 0;  // [begin, end) in out of the last finished band
    bool havePrev = false;
    std::size_t i = 0;
    while (i < in.size()) {
        const int top = in[i].top, bottom = in[i].bottom;
        const std::size_t bandStart = out.size();
        for (; i < in.size() && in[i].top == top; ++i) {
            const Rect& r = in[i];
            if (out.size() > bandStart && r.left <= out.back().right)
                out.back().right = std::max(out.back().right, r.right);
            else
                out.push_back({r.left, top, r.right, bottom});
        }
        const std::size_t bandEnd = out.size();
        if (bandEnd == bandStart) continue;
        // Coalesce with the previous band when it touches and has the same spans.
        if (havePrev && out[prevBand].bottom == top && prevBandEnd - prevBand == bandEnd - bandStart) {
            bool same = true;
            for (std::size_t k = 0; k < bandEnd - bandStart && same; ++k)
                same = out[prevBand + k].left == out[bandStart + k].left &&
                       out[prevBand + k].right == out[bandStart + k].right;
            if (same) {
                for (std::size_t k = prevBand; k < prevBandEnd; ++k) out[k].bottom = bottom;
                out.resize(bandStart);
                continue;
            }
        }
        prevBand = bandStart;
        prevBandEnd = bandEnd;
        havePrev = true;
    }
    return out;
}

// True when the non-empty rectangles are already y-x banded (see Normalise's input).
bool IsBanded(const std::vector<Rect>& rects) {
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const Rect& p = rects[i - 1];
        const Rect& r = rects[i];
        if (r.top == p.top) {
            if (r.bottom != p.bottom || r.left < p.right) return false;
        } else if (r.top < p.bottom) {
            return false;
        }
    }
    return true;
}

// Any set of rectangles: sweep the distinct y edges, and within each slab merge the x spans.
std::vector<Rect> Sweep(const std::vector<Rect>& rects) {
    std::vector<int> ys;
    ys.reserve(rects.size() * 2);
    for (const Rect& r : rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Rect> sorted = rects;
    std::sort(sorted.begin(), sorted.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
    std::vector<Rect> out;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const int top = ys[k], bottom = ys[k + 1];
        bool open = false;
        Rect cur{};
        for (const Rect& r : sorted) {
            if (r.top > top || r.bottom < bottom) continue;
            if (open && r.left <= cur.right) {
                cur.right = std::max(cur.right, r.right);
            } else {
                if (open) out.push_back(cur);
                cur = {r.left, top, r.right, bottom};
                open = true;
            }
        }
        if (open) out.push_back(cur);
    }
    return out;
}

void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(u >> (8 * i)));
}

std::int32_t GetInt(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(bytes[at + i]) << (8 * i);
    return std::int32_t(u);
}

QRegion PolygonToQRegion(std::span<const Region::Point> points, Region::FillMode mode) {
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const Region::Point& p : points) polygon << QPoint(ClampCoord(p.x), ClampCoord(p.y));
    return QRegion(polygon, mode == Region::FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

}  // namespace

Region Region::FromRect(Rect r) {
    Region region;
    r = {ClampCoord(r.left), ClampCoord(r.top), ClampCoord(r.right), ClampCoord(r.bottom)};
    if (!r.IsEmpty()) region.rects_.push_back(r);
    return region;
}

Region Region::FromRects(std::span<const Rect> rects) {
    std::vector<Rect> kept;
    kept.reserve(rects.size());
    for (Rect r : rects) {
        r = {ClampCoord(r.left), ClampCoord(r.top), ClampCoord(r.right), ClampCoord(r.bottom)};
        if (!r.IsEmpty()) kept.push_back(r);
    }
    Region region;
    region.rects_ = Normalise(IsBanded(kept) ? kept : Sweep(kept));
    return region;
}

Region Region::FromPolygon(std::span<const Point> points, FillMode mode) {
    if (points.size() < 2) return Region();
    return FromQRegion(PolygonToQRegion(points, mode));
}

Region Region::FromPolyPolygon(std::span<const Point> points, std::span<const int> counts, FillMode mode) {
    std::size_t total = 0;
    for (int n : counts) {
        if (n < 2) return Region();
        total += std::size_t(n);
        if (total > points.size()) return Region();
    }
    if (counts.empty()) return Region();
    if (mode == FillMode::Alternate) {
        // Even-odd over all edges together: a pixel is inside when it is inside an odd number
        // of the polygons.
        QRegion acc;
        std::size_t at = 0;
        for (int n : counts) {
            acc ^= PolygonToQRegion(points.subspan(at, std::size_t(n)), mode);
            at += std::size_t(n);
        }
        return FromQRegion(acc);
    }
    // Winding over all edges together: chain the polygons into one outline. Each polygon is
    // closed back to its first point, and the first points are joined by a path walked once
    // forward and once back, whose edges cancel in the winding count.
    std::vector<Point> chain;
    chain.reserve(total + 2 * counts.size());
    std::vector<Point> firsts;
    std::size_t at = 0;
    for (int n : counts) {
        auto poly = points.subspan(at, std::size_t(n));
        chain.insert(chain.end(), poly.begin(), poly.end());
        chain.push_back(poly.front());
        firsts.push_back(poly.front());
        at += std::size_t(n);
    }
    for (std::size_t k = firsts.size() - 1; k-- > 0;) chain.push_back(firsts[k]);
    return FromQRegion(PolygonToQRegion(chain, mode));
}

Region Region::Combine(const Region& a, const Region& b, CombineMode mode) {
    switch (mode) {
    case CombineMode::Copy:
        return a;
    case CombineMode::And:
        if (a.IsEmpty() || b.IsEmpty()) return Region();
        return FromQRegion(ToQRegion(a).intersected(ToQRegion(b)));
    case CombineMode::Or:
        if (a.IsEmpty()) return b;
        if (b.IsEmpty()) return a;
        return FromQRegion(ToQRegion(a).united(ToQRegion(b)));
    case CombineMode::Xor:
        return FromQRegion(ToQRegion(a).xored(ToQRegion(b)));
    case CombineMode::Diff:
        if (a.IsEmpty() || b.IsEmpty()) return a;
        return FromQRegion(ToQRegion(a).subtracted(ToQRegion(b)));
    }
    return Region();
}

bool Region::Contains(int x, int y) const {
    // Bands are sorted by top: find the first rectangle whose band ends below y.
    auto it = std::partition_point(rects_.begin(), rects_.end(), [y](const Rect& r) { return r.bottom <= y; });
    for (; it != rects_.end() && it->top <= y; ++it)
        if (x >= it->left && x < it->right) return true;
    return false;
}

Region::Rect Region::Bounds() const {
    if (rects_.empty()) return {};
    Rect b{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
    for (const Rect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
    }
    return b;
}

void Region::Offset(int dx, int dy) {
    for (Rect& r : rects_) {
        r.left = ClampCoord(std::int64_t(r.left) + dx);
        r.right = ClampCoord(std::int64_t(r.right) + dx);
        r.top = ClampCoord(std::int64_t(r.top) + dy);
        r.bottom = ClampCoord(std::int64_t(r.bottom) + dy);
    }
    // Clamping at the limits can squash rectangles; rebuild only then.
    const bool squashed = std::any_of(rects_.begin(), rects_.end(), [](const Rect& r) { return r.IsEmpty(); });
    if (squashed) *this = FromRects(std::vector<Rect>(rects_));
}

std::vector<std::uint8_t> Region::ToBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(32 + 16 * rects_.size());
    const Rect b = Bounds();
    PutInt(out, 32);
    PutInt(out, 1);
    PutInt(out, std::int32_t(rects_.size()));
    PutInt(out, std::int32_t(16 * rects_.size()));
    for (int v : {b.left, b.top, b.right, b.bottom}) PutInt(out, v);
    for (const Rect& r : rects_)
        for (int v : {r.left, r.top, r.right, r.bottom}) PutInt(out, v);
    return out;
}

std::optional<Region> Region::FromBytes(std::span<const std::uint8_t> bytes, std::optional<Rect> clip) {
    if (bytes.size() < 32) return std::nullopt;
    const std::int32_t dwSize = GetInt(bytes, 0);
    const std::int32_t iType = GetInt(bytes, 4);
    const std::int32_t nCount = GetInt(bytes, 8);
    const std::int32_t nRgnSize = GetInt(bytes, 12);
    if (dwSize != 32 || iType != 1 || nCount < 0) return std::nullopt;
    const std::uint64_t need = 32 + 16 * std::uint64_t(nCount);
    // The rectangle data must fit in the size the header declares and in the bytes given; a
    // declared size with room to spare is accepted (only nCount rectangles are read).
    if (nRgnSize < 0 || std::uint64_t(nRgnSize) < 16 * std::uint64_t(nCount) || need > bytes.size())
        return std::nullopt;
    std::vector<Rect> rects;
    rects.reserve(std::size_t(nCount));
    for (std::int32_t i = 0; i < nCount; ++i) {
        const std::size_t at = 32 + 16 * std::size_t(i);
        const Rect r{GetInt(bytes, at), GetInt(bytes, at + 4), GetInt(bytes, at + 8), GetInt(bytes, at + 12)};
        for (int v : {r.left, r.top, r.right, r.bottom})
            if (v < -kCoordLimit || v > kCoordLimit) return std::nullopt;
        if (!r.IsEmpty()) rects.push_back(r);
    }
    // Data out of band order is no region's: refused rather than swept (a sweep of crafted data
    // can give the square of the rectangles).
    if (!IsBanded(rects)) return std::nullopt;
    if (clip) {
        // Cutting banded rectangles to a rectangle keeps them banded.
        std::size_t kept = 0;
        for (const Rect& r : rects) {
            const Rect c{std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
                         std::min(r.bottom, clip->bottom)};
            if (!c.IsEmpty()) rects[kept++] = c;
        }
        rects.resize(kept);
    }
    Region region;
    region.rects_ = Normalise(rects);
    return region;
}

// --- Qt bridge ---

QRegion ToQRegion(const Region& region) {
    const auto& rects = region.Rects();
    if (rects.empty()) return QRegion();
    if (rects.size() == 1) {
        const Region::Rect& r = rects.front();
        return QRegion(r.left, r.top, r.Width(), r.Height());
    }
    std::vector<QRect> q;
    q.reserve(rects.size());
    for (const Region::Rect& r : rects) q.emplace_back(r.left, r.top, r.Width(), r.Height());
    QRegion out;
    out.setRects(q.data(), int(q.size()));
    return out;
}

Region FromQRegion(const QRegion& qregion) {
    std::vector<Region::Rect> rects;
    rects.reserve(std::size_t(qregion.rectCount()));
    for (const QRect& r : qregion)
        rects.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return Region::FromRects(rects);
}

}  // namespace platform
