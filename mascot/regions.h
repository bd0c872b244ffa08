#pragma once
// The window regions of the mascot's frames: built once at start by scanning each frame, or
// read from the region cache file beside the program that an earlier start wrote.
//
// A region cache file holds one region in the system's region-data layout: a 32-byte header
// (dwSize 32, iType 1, nCount, nRgnSize, bounding rectangle) and nCount rectangles (left, top,
// right, bottom), every value a 32-bit little-endian integer.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/picture.h"
#include "platform/gfx/region.h"

namespace mirevane {

// Rectangles a file may hold: the writer refuses more than kMaxSavedRects (their data would
// reach 64000 bytes), the reader accepts up to kMaxLoadedRects.
inline constexpr int kMaxSavedRects = 3997;
inline constexpr int kMaxLoadedRects = 4001;
inline constexpr const char* kRegionLoadFailed = "データの読み込みに失敗しました。";

// The path of frame `frame`'s file of a set: folder, the set's base name, the frame number.
std::filesystem::path RegionFilePath(const std::filesystem::path& folder, const std::string& base, int frame);

// Scans a frame: every pixel of the colour of pixel (0, 0) lies outside, every other inside;
// each run of inside pixels in a row gives a rectangle one pixel high. nullopt when no pixel is
// inside, or when the frame has more runs than the scan's point list holds (W x H / 2 + 1
// points, four per run).
std::optional<platform::Region> RegionFromBitmap(const platform::Picture& picture);

// Writes the region's file; false (and no file) when the region is too large or the file
// cannot be written (also where a link, a FIFO or anything but a regular file has the name).
// The file goes through the store's atomic writer (platform/store/file_io.h), so it is either
// whole or absent, and no link is written through.
bool SaveRegionFile(const platform::Region& region, const std::filesystem::path& path);

// The largest file a frame of width x height can have: a band a row, and in a band runs with a
// gap between them, at most kMaxLoadedRects rectangles.
std::size_t MaxRegionFileBytes(int width, int height);

// Reads a region file of a frame of width x height. A file that cannot be opened (also one that
// is no regular file: a FIFO, a device), or whose count is negative or above kMaxLoadedRects,
// gives nullopt silently; any other damage (header values, length, a file larger than the
// frame's region can be, rectangles out of band order) gives nullopt after the message box
// kRegionLoadFailed. Rectangles are cut to the frame. The file is left as it is.
std::optional<platform::Region> LoadRegionFile(const std::filesystem::path& path, int width, int height);

// Fills the frame regions of set `set` from its strip: from each frame's file when it exists
// (used as it is, even when it gives no region), else by scanning the frame and saving the file.
// `background`: the colour of the work picture before a frame is copied into it. The strip is
// asked for only when a frame has no file (a start with every file present never decodes it).
void LoadMascotRegions(int set, const std::function<const platform::Picture&()>& strip,
                       const std::filesystem::path& folder, platform::Color background);
void LoadMascotRegions(int set, const platform::Picture& strip, const std::filesystem::path& folder,
                       platform::Color background);

// Drops every frame region of every set.
void DeleteMascotRegions();

}  // namespace mirevane
