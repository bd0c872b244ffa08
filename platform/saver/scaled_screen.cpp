// The saver window's screen picture, updated by the changed rectangles only.

#include "platform/saver/scaled_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/saver/saver.h"

namespace platform::saver {

namespace {
// A probe picture names each of its pixels: column in the low 11 bits, row + 1 above them, so
// a pixel the scaler left black (0) names none.
constexpr int kColumnBits = 11;
constexpr std::uint32_t kColumnMask = (1u << kColumnBits) - 1;
constexpr std::uint32_t kNameMask = 0xffffffu;

// Which logical pixel each screen pixel of the box shows, read from the full-frame scaler.
void ReadMaps(int logicalW, int logicalH, int screenW, int screenH, int& boxX, int& boxY, std::vector<int>& cols,
              std::vector<int>& rows) {
    cols.clear();
    rows.clear();
    const Box b = FitBox(logicalW, logicalH, screenW, screenH);
    boxX = b.x;
    boxY = b.y;
    if (b.width <= 0 || b.height <= 0 || logicalW > int(kColumnMask) || logicalH >= (1 << (24 - kColumnBits)) - 1)
        return;
    Picture probe(logicalW, logicalH);
    for (int y = 0; y < logicalH; ++y) {
        std::uint32_t* row = probe.Row(y);
        for (int x = 0; x < logicalW; ++x) row[x] = 0xff000000u | (std::uint32_t(y + 1) << kColumnBits) | std::uint32_t(x);
    }
    // Only the band of the box's rows and columns is needed, but the scaler works on a whole
    // screen; this runs once per size.
    Picture screen(screenW, screenH);
    PresentScaled(probe, screen);
    const std::uint32_t* mid = screen.Row(b.y + b.height / 2);
    for (int x = b.x; x < b.x + b.width; ++x) {
        const std::uint32_t name = mid[x] & kNameMask;
        cols.push_back(name ? int(name & kColumnMask) : -1);
    }
    const int cx = b.x + b.width / 2;
    for (int y = b.y; y < b.y + b.height; ++y) {
        const std::uint32_t name = screen.Row(y)[cx] & kNameMask;
        rows.push_back(name ? int(name >> kColumnBits) - 1 : -1);
    }
    // Columns or rows the scaler left black at the edges of the box stay black.
    auto trim = [](std::vector<int>& map, int& origin) {
        while (!map.empty() && map.back() < 0) map.pop_back();
        std::size_t lead = 0;
        while (lead < map.size() && map[lead] < 0) ++lead;
        map.erase(map.begin(), map.begin() + std::ptrdiff_t(lead));
        origin += int(lead);
    };
    trim(cols, boxX);
    trim(rows, boxY);
}

// first[v]: the first index of a non-decreasing map whose value is v or more (size n + 1).
std::vector<int> Firsts(const std::vector<int>& map, int n) {
    std::vector<int> first(std::size_t(n) + 1, int(map.size()));
    int v = 0;
    for (int i = 0; i < int(map.size()); ++i)
        while (v <= n && v <= map[std::size_t(i)]) first[std::size_t(v++)] = i;
    return first;
}
}  // namespace

void ScaledScreen::Reset(int logicalW, int logicalH, int screenW, int screenH) {
    logicalW_ = std::max(0, logicalW);
    logicalH_ = std::max(0, logicalH);
    screen_ = Picture(screenW, screenH, kBlack);
    shown_ = Picture(logicalW_, logicalH_, kBlack);
    ReadMaps(logicalW_, logicalH_, screen_.Width(), screen_.Height(), boxX_, boxY_, colMap_, rowMap_);
    // A map that goes back (it never does for a scaler that keeps the order) is not usable.
    if (!std::is_sorted(colMap_.begin(), colMap_.end()) || !std::is_sorted(rowMap_.begin(), rowMap_.end()) ||
        (!colMap_.empty() && colMap_.front() < 0) || (!rowMap_.empty() && rowMap_.front() < 0)) {
        colMap_.clear();
        rowMap_.clear();
    }
    firstCol_ = Firsts(colMap_, logicalW_);
    firstRow_ = Firsts(rowMap_, logicalH_);
    whole_ = true;
}

std::vector<PixelRect> ScaledScreen::Update(const Picture& logical) {
    return Update(logical, {PixelRect{0, 0, logicalW_, logicalH_}});
}

std::vector<PixelRect> ScaledScreen::Update(const Picture& logical, const std::vector<PixelRect>& within) {
    std::vector<PixelRect> out;
    changes_.clear();
    if (logical.Width() != logicalW_ || logical.Height() != logicalH_ || shown_.IsNull()) return out;
    if (whole_) {
        whole_ = false;
        changes_.push_back({0, 0, logicalW_, logicalH_});
    } else {
        // For each row the columns to compare: the span of the rectangles that cover it.
        spanLeft_.assign(std::size_t(logicalH_), logicalW_);
        spanRight_.assign(std::size_t(logicalH_), 0);
        for (const PixelRect& r : within) {
            const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.width, logicalW_);
            const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.height, logicalH_);
            if (x0 >= x1) continue;
            for (int y = y0; y < y1; ++y) {
                spanLeft_[std::size_t(y)] = std::min(spanLeft_[std::size_t(y)], x0);
                spanRight_[std::size_t(y)] = std::max(spanRight_[std::size_t(y)], x1);
            }
        }
        // Bands of consecutive changed rows, each as wide as its changes.
        PixelRect band;
        bool open = false;
        for (int y = 0; y < logicalH_; ++y) {
            const int sl = spanLeft_[std::size_t(y)], sr = spanRight_[std::size_t(y)];
            const std::uint32_t* a = logical.Row(y);
            const std::uint32_t* b = shown_.Row(y);
            if (sl >= sr || std::memcmp(a + sl, b + sl, std::size_t(sr - sl) * sizeof(std::uint32_t)) == 0) {
                if (open) changes_.push_back(band);
                open = false;
                continue;
            }
            int l = sl, r = sr - 1;
            while (a[l] == b[l]) ++l;
            while (a[r] == b[r]) --r;
            if (!open) {
                band = {l, y, r - l + 1, 1};
                open = true;
            } else {
                const int x0 = std::min(band.x, l), x1 = std::max(band.x + band.width, r + 1);
                band = {x0, band.y, x1 - x0, band.height + 1};
            }
        }
        if (open) changes_.push_back(band);
    }
    for (const PixelRect& r : changes_) {
        for (int y = r.y; y < r.y + r.height; ++y)
            std::memcpy(shown_.Row(y) + r.x, logical.Row(y) + r.x, std::size_t(r.width) * sizeof(std::uint32_t));
        ScaleRect(logical, r, out);
    }
    return out;
}

void ScaledScreen::ScaleRect(const Picture& logical, const PixelRect& r, std::vector<PixelRect>& out) {
    if (colMap_.empty() || rowMap_.empty()) return;
    const int c0 = firstCol_[std::size_t(r.x)], c1 = firstCol_[std::size_t(r.x + r.width)];
    const int r0 = firstRow_[std::size_t(r.y)], r1 = firstRow_[std::size_t(r.y + r.height)];
    if (c0 >= c1 || r0 >= r1) return;
    const int* cols = colMap_.data();
    int last = -1;
    const std::uint32_t* lastRow = nullptr;
    for (int j = r0; j < r1; ++j) {
        const int sy = rowMap_[std::size_t(j)];
        std::uint32_t* dst = screen_.Row(boxY_ + j) + boxX_;
        if (sy == last) {  // the same logical row again: a copy of the screen row above
            std::memcpy(dst + c0, lastRow + c0, std::size_t(c1 - c0) * sizeof(std::uint32_t));
        } else {
            const std::uint32_t* src = logical.Row(sy);
            for (int i = c0; i < c1; ++i) dst[i] = src[cols[i]];
            last = sy;
        }
        lastRow = dst;
    }
    out.push_back({boxX_ + c0, boxY_ + r0, c1 - c0, r1 - r0});
}

}  // namespace platform::saver
