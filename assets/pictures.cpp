/*
 * Resolves picture keys and window-definition names against a program's compiled-in table and
 * loads the pictures, preferring a same-sized PNG from the picture folder. Every lookup goes
 * through Find, a linear scan of the table by name and index; the key's program string takes no
 * part in it. The one-argument overloads turn the run-time marker index into -1, the
 * single-control index. SetPictureFolder and PictureFolder share one process-wide override, and
 * without it the executable's folder is read once and cached.
 */
#include "assets/pictures.h"

#include <system_error>
#include <utility>

namespace assets {
namespace {

// An empty optional means no override is set, so PictureFolder falls back to the executable's
// folder.
std::optional<std::filesystem::path>& FolderOverride() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// Matches on the key's name and the index argument, not key.index; a key without a table finds
// nothing, and among duplicate entries the first wins.
const EmbeddedPicture* Find(const PictureKey& key, int index) {
    if (!key.table) return nullptr;
    for (const EmbeddedPicture& p : key.table()) {
        if (p.name == key.name && p.index == index) return &p;
    }
    return nullptr;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> PictureBytes(const PictureKey& key, int index) {
    const EmbeddedPicture* p = Find(key, index);
    if (!p) return std::nullopt;
    return std::span<const std::uint8_t>(p->data, p->size);
}

std::optional<std::span<const std::uint8_t>> PictureBytes(const PictureKey& key) {
    // A key made without an index (kIndexAtRunTime, -2) is looked up as a single control, index
    // -1, so a control-array picture needs the two-argument overload.
    return PictureBytes(key, key.index == kIndexAtRunTime ? -1 : key.index);
}

void SetPictureFolder(std::filesystem::path folder) {
    // An empty path clears the override rather than storing it.
    if (folder.empty()) FolderOverride().reset();
    else FolderOverride() = std::move(folder);
}

std::filesystem::path PictureFolder() {
    if (FolderOverride()) return *FolderOverride();
    // The executable does not move while it runs: its folder is read once.
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        // /proc/self/exe links to the running executable; on any error the folder stays empty,
        // which makes LoadPicture skip the override file.
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::filesystem::path() : exe.parent_path();
    }();
    return folder;
}

std::optional<platform::Picture> LoadPicture(const PictureKey& key, int index) {
    const EmbeddedPicture* p = Find(key, index);
    if (!p) return std::nullopt;
    const auto folder = PictureFolder();
    if (!folder.empty()) {
        // The file name comes from the found entry: name "frmClock.imgExit" with index 1 gives
        // <folder>/pictures/frmClock.imgExit_1.png.
        const auto path = folder / "pictures" / PictureFileName(p->name, p->index);
        std::error_code ec;
        // The error_code overload does not throw, so a missing or unreadable path just falls
        // through to the compiled-in bytes.
        if (std::filesystem::is_regular_file(path, ec)) {
            auto hand = platform::Picture::Load(path);
            // A file that fails to load, or whose size differs from the listed width and height,
            // is ignored.
            if (hand && hand->Width() == p->width && hand->Height() == p->height) return hand;
        }
    }
    return platform::Picture::LoadFromData(std::span<const std::uint8_t>(p->data, p->size));
}

// "<name>#<index>" or "<name>" (index -1); nothing for a malformed index.
std::optional<std::pair<std::string_view, int>> SplitName(std::string_view nameAndIndex) {
    std::string_view name = nameAndIndex;
    int index = -1;
    if (auto hash = nameAndIndex.find('#'); hash != std::string_view::npos) {
        name = nameAndIndex.substr(0, hash);
        index = 0;
        for (char c : nameAndIndex.substr(hash + 1)) {
            // The value is checked before each new digit, so it stops at about a million and int
            // cannot overflow. "frmClock.picChar#2" gives ("frmClock.picChar", 2), and "name#"
            // with no digits gives index 0.
            if (c < '0' || c > '9' || index > 100000) return std::nullopt;
            index = index * 10 + (c - '0');
        }
    }
    return std::pair{name, index};
}

std::optional<platform::Picture> LoadPictureByName(std::string_view program, EmbeddedTable table,
                                                   std::string_view nameAndIndex) {
    const auto split = SplitName(nameAndIndex);
    if (!split) return std::nullopt;
    // The parsed index is both key.index and the lookup index.
    return LoadPicture(PictureKey{program, split->first, split->second, table}, split->second);
}

std::optional<std::pair<int, int>> ListedPictureSize(EmbeddedTable table, std::string_view nameAndIndex) {
    const auto split = SplitName(nameAndIndex);
    if (!split) return std::nullopt;
    const EmbeddedPicture* p = Find(PictureKey{{}, split->first, split->second, table}, split->second);
    if (!p) return std::nullopt;
    return std::pair{p->width, p->height};
}

std::optional<platform::Picture> LoadPicture(const PictureKey& key) {
    return LoadPicture(key, key.index == kIndexAtRunTime ? -1 : key.index);
}

std::vector<platform::BitmapResource> BitmapResources(EmbeddedTable table, std::string_view name) {
    std::vector<platform::BitmapResource> out;
    // Every entry of that name, whatever its index, is taken in table order; the resource id is
    // the entry's index, and the data pointer refers to the table's bytes.
    for (const EmbeddedPicture& p : table())
        if (p.name == name) out.push_back({p.index, p.data, p.size});
    return out;
}

}  // namespace assets
