#include "mascot/regions.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "mascot/mascot_table.h"
#include "platform/forms/msgbox.h"
#include "platform/gfx/raster.h"

namespace mirevane {

using platform::Region;

namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kRectBytes = 16;

std::int32_t ReadInt(const std::uint8_t* p) {
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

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
    const std::uint32_t transparent = picture.Row(0)[0];
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = picture.Row(y);
        int start = -1;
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
    if (bytes.empty() || bytes.size() >= kHeaderBytes + kRectBytes * (kMaxSavedRects + 1)) return false;
    std::filesystem::path temp = path;
    temp += ".new";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<Region> LoadRegionFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<std::uint8_t, kHeaderBytes> header{};
    in.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()));
    const std::size_t got = std::size_t(in.gcount());
    if (got >= 12) {
        const std::int32_t count = ReadInt(&header[8]);
        if (count < 0 || count > kMaxLoadedRects) return std::nullopt;
    }
    if (got < kHeaderBytes) return Refused();
    const std::int32_t dwSize = ReadInt(&header[0]), iType = ReadInt(&header[4]);
    const std::int32_t count = ReadInt(&header[8]), rgnSize = ReadInt(&header[12]);
    if (dwSize != std::int32_t(kHeaderBytes) || iType != 1 || std::int64_t(rgnSize) < std::int64_t(kRectBytes) * count)
        return Refused();
    // Exactly the rectangles announced: no fewer, and nothing after them.
    std::vector<std::uint8_t> bytes(kHeaderBytes + kRectBytes * std::size_t(count) + 1);
    std::memcpy(bytes.data(), header.data(), kHeaderBytes);
    in.read(reinterpret_cast<char*>(bytes.data() + kHeaderBytes), std::streamsize(bytes.size() - kHeaderBytes));
    if (std::size_t(in.gcount()) != bytes.size() - kHeaderBytes - 1) return Refused();
    bytes.pop_back();
    std::optional<Region> region = Region::FromBytes(bytes);
    if (!region) return Refused();
    return region;
}

void LoadMascotRegions(int set, const platform::Picture& strip, const std::filesystem::path& folder,
                       platform::Color background) {
    MascotRecord& m = Mascots[std::size_t(set)];
    const int w = m.frameWidth, h = m.frameHeight;
    m.frameRegions.assign(std::size_t(m.lastFrame) + 1, std::nullopt);
    platform::Picture work(w, h, background);
    for (int f = 0; f <= m.lastFrame; ++f) {
        const std::filesystem::path path = RegionFilePath(folder, m.regionFileBase, f);
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            m.frameRegions[std::size_t(f)] = LoadRegionFile(path);
            continue;
        }
        work.Fill(background);
        platform::BitBlt(work, 0, 0, w, h, strip, f * w, 0, platform::RasterOp::SrcCopy);
        std::optional<Region> r = RegionFromBitmap(work);
        if (!r) continue;
        SaveRegionFile(*r, path);
        m.frameRegions[std::size_t(f)] = std::move(r);
    }
}

void DeleteMascotRegions() {
    for (auto& m : Mascots)
        for (auto& r : m.frameRegions) r.reset();
}

}  // namespace mirevane
