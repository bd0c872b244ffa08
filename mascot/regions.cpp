/*
 * Gives each mascot frame a window region, either by reading a region file beside the program or
 * by scanning the frame's pixels and writing that file. Files are read whole under a size cap
 * derived from the frame's dimensions, and the header is checked before the rectangles are passed
 * to Region::FromBytes. Writing goes through the atomic file replacer. LoadMascotRegions drives
 * this for each frame and stores the results in the set's MascotRecord.
 */
#include "mascot/regions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "mascot/mascot_table.h"
#include "platform/forms/msgbox.h"
#include "platform/gfx/raster.h"
#include "platform/store/file_io.h"

namespace mirevane {

using platform::Region;

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kRectBytes = 16;

// Little-endian: the bytes 20 00 00 00 give 32.
std::int32_t ReadInt(const std::uint8_t* p) {
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

// Shows the failure message and gives nullopt, for damage worth telling the user about.
std::optional<Region> Refused() {
    platform::MsgBox(kRegionLoadFailed, platform::kOkOnly, kTitle);
    return std::nullopt;
}

}  // namespace

std::filesystem::path RegionFilePath(const std::filesystem::path& folder, const std::string& base, int frame) {
    return folder / (base + std::to_string(frame));
}

std::optional<Region> RegionFromBitmap(const platform::Picture& picture) {
    const int w = picture.Width(), h = picture.Height();
    if (w <= 0 || h <= 0) return std::nullopt;
    // The point list of the scan: four points a run.
    const std::size_t capacity = std::size_t(w) * std::size_t(h) / 2 + 1;
    std::vector<Region::Rect> runs;
    std::size_t points = 0;
    // The colour of pixel (0, 0) is taken as the background for the whole frame.
    const std::uint32_t transparent = picture.Row(0)[0];
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = picture.Row(y);
        int start = -1;
        // The loop runs one step past the last column, so a run that reaches the right edge is
        // closed there with right = w.
        for (int x = 0; x <= w; ++x) {
            const bool inside = x < w && row[x] != transparent;
            if (inside && start < 0) {
                start = x;
            } else if (!inside && start >= 0) {
                if (points + 4 > capacity) return std::nullopt;
                points += 4;
                runs.push_back({start, y, x, y + 1});
                start = -1;
            }
        }
    }
    if (runs.empty()) return std::nullopt;
    return Region::FromRects(runs);
}

bool SaveRegionFile(const Region& region, const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes = region.ToBytes();
    // The size cap is the header plus 3998 rectangles, which is 64000 bytes, so at most 3997
    // rectangles are written.
    if (bytes.empty() || bytes.size() >= kHeaderBytes + kRectBytes * (kMaxSavedRects + 1)) return false;
    // Like every file the suite writes: whole or not at all, through its one locked temporary
    // file, into a regular file only; nothing is written through a link, neither at the file's
    // name nor at the temporary one.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::ReplaceFileAtomically(path, text, {.link = platform::LinkAtName::Refuse})) return false;
    // A leftover of the earlier writer, which wrote "<file>.new" and renamed it: removed when it is
    // a plain file, never followed.
    std::filesystem::path old = path;
    old += ".new";
    struct stat st {};
    // lstat does not follow a link, so only a plain file with that name is removed; a failed
    // unlink still counts as success.
    if (::lstat(old.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(old.c_str());
    return true;
}

std::size_t MaxRegionFileBytes(int width, int height) {
    // The worst row alternates inside and outside pixels: a 60 by 60 frame gives 60 × 30 = 1800
    // rectangles and 28832 bytes, and a 120 by 60 frame gives 3600 rectangles and 57664 bytes.
    const std::size_t rects = std::size_t(std::max(0, height)) * std::size_t((std::max(0, width) + 1) / 2);
    return kHeaderBytes + kRectBytes * std::min(rects, std::size_t(kMaxLoadedRects));
}

std::optional<Region> LoadRegionFile(const std::filesystem::path& path, int width, int height) {
    // Read whole, without blocking, regular files only, and no larger than the frame's region.
    const std::size_t limit = MaxRegionFileBytes(width, height);
    platform::FileContents file = platform::ReadWholeFile(path, limit);
    if (file.status != platform::ReadStatus::Ok) {
        std::error_code ec;
        // Only an over-large regular file earns the message; a missing, unreadable or non-regular
        // file fails silently.
        const bool tooLarge = std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > limit;
        if (tooLarge && !ec) return Refused();
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    const std::size_t got = file.bytes.size();
    // The count is checked as soon as its four bytes are there, so a bad count stays silent even
    // in a short file.
    if (got >= 12) {
        const std::int32_t count = ReadInt(data + 8);
        if (count < 0 || count > kMaxLoadedRects) return std::nullopt;
    }
    if (got < kHeaderBytes) return Refused();
    const std::int32_t dwSize = ReadInt(data), iType = ReadInt(data + 4);
    const std::int32_t count = ReadInt(data + 8), rgnSize = ReadInt(data + 12);
    // The header must say 32 bytes and type 1, and nRgnSize must cover all the rectangles; the
    // int64 product cannot overflow.
    if (dwSize != std::int32_t(kHeaderBytes) || iType != 1 || std::int64_t(rgnSize) < std::int64_t(kRectBytes) * count)
        return Refused();
    // Exactly the rectangles announced: no fewer, and nothing after them.
    if (got != kHeaderBytes + kRectBytes * std::size_t(count)) return Refused();
    std::optional<Region> region =
        Region::FromBytes(std::span(data, got), Region::Rect{0, 0, width, height});
    if (!region) return Refused();
    return region;
}

void LoadMascotRegions(int set, const std::function<const platform::Picture&()>& strip,
                       const std::filesystem::path& folder, platform::Color background) {
    MascotRecord& m = Mascots[std::size_t(set)];
    const int w = m.frameWidth, h = m.frameHeight;
    // Every slot is reset first, so a frame that yields no region keeps nullopt.
    m.frameRegions.assign(std::size_t(m.lastFrame) + 1, std::nullopt);
    // The strip and the work picture are needed only for a frame without a region file.
    const platform::Picture* frames = nullptr;
    platform::Picture work;
    for (int f = 0; f <= m.lastFrame; ++f) {
        const std::filesystem::path path = RegionFilePath(folder, m.regionFileBase, f);
        std::error_code ec;
        // An existing file is final even when it fails to load; the frame is not scanned again and
        // keeps nullopt.
        if (std::filesystem::exists(path, ec)) {
            m.frameRegions[std::size_t(f)] = LoadRegionFile(path, w, h);
            continue;
        }
        // The strip is requested and the work picture allocated only at the first frame without a
        // file, and then reused.
        if (!frames) frames = &strip(), work = platform::Picture(w, h, background);
        // Refilling before each copy makes each scan start from the background colour, whatever
        // the previous frame left in the work picture.
        work.Fill(background);
        // Frame f starts at x = f × w in the strip: set 2's frame 3 starts at 360.
        platform::BitBlt(work, 0, 0, w, h, *frames, f * w, 0, platform::RasterOp::SrcCopy);
        std::optional<Region> r = RegionFromBitmap(work);
        // A frame with no inside pixels, or too many runs, keeps nullopt and writes no file.
        if (!r) continue;
        // A failed save is ignored, so the region is still used for this run.
        SaveRegionFile(*r, path);
        m.frameRegions[std::size_t(f)] = std::move(r);
    }
}

void LoadMascotRegions(int set, const platform::Picture& strip, const std::filesystem::path& folder,
                       platform::Color background) {
    // The picture is held by reference and must outlive the call.
    LoadMascotRegions(set, [&strip]() -> const platform::Picture& { return strip; }, folder, background);
}

void DeleteMascotRegions() {
    // The optionals are reset but each vector keeps its length, so frame indexes stay valid.
    for (auto& m : Mascots)
        for (auto& r : m.frameRegions) r.reset();
}

}  // namespace mirevane
