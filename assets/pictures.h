#pragma once
// Looking up a program's generated pictures by name.
//
// Each program's pictures are compiled into its executable (library assets_<program>). A name
// is checked against the program's list at compile time:
//
//     auto pic = assets::LoadPicture(assets::tessavel::Pic("frmClock.picChar"), heroine);
//
// fails to compile when "frmClock.picChar" is not in assets/lists/tessavel.h.
//
// A hand-made PNG in "<program folder>/pictures/<file name>" (see PictureFileName) replaces the
// compiled-in picture of the same name when its size is the listed size.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/picture_list.h"
#include "platform/forms/resources.h"
#include "platform/gfx/picture.h"

namespace assets {

struct EmbeddedPicture {
    std::string_view name;
    int index;
    int width;
    int height;
    const std::uint8_t* data;  // PNG bytes
    std::size_t size;
};

using EmbeddedTable = std::span<const EmbeddedPicture> (*)();

inline constexpr int kIndexAtRunTime = -2;

struct PictureKey {
    std::string_view program;
    std::string_view name;
    int index;  // kIndexAtRunTime: given to LoadPicture
    EmbeddedTable table;
};

namespace detail {
void PictureNotInList();  // never defined: reached only in a failing constant evaluation
}

// The key of a listed picture; a name (and index, when given) missing from the list is a
// compile-time error.
consteval PictureKey CheckedKey(std::string_view program, std::span<const PictureEntry> list,
                                EmbeddedTable table, std::string_view name, int index) {
    for (const PictureEntry& e : list) {
        if (e.name == name && (index == kIndexAtRunTime || e.index == index)) {
            return {program, name, index, table};
        }
    }
    detail::PictureNotInList();
    return {};
}

// The compiled-in PNG bytes, or nothing when the picture is not embedded.
std::optional<std::span<const std::uint8_t>> PictureBytes(const PictureKey& key, int index);
std::optional<std::span<const std::uint8_t>> PictureBytes(const PictureKey& key);

// The override picture if one fits, else the compiled-in one; nothing when neither loads.
std::optional<platform::Picture> LoadPicture(const PictureKey& key, int index);
std::optional<platform::Picture> LoadPicture(const PictureKey& key);

// Window definitions name a picture "<form>.<control>#<index>", or "<form>.<control>" for a
// single control. CheckedPictureName gives the name back when the program's list has it and
// does not compile otherwise.
consteval const char* CheckedPictureName(std::span<const PictureEntry> list, const char* nameAndIndex) {
    std::string_view text(nameAndIndex);
    std::string_view name = text;
    int index = -1;
    if (auto hash = text.find('#'); hash != std::string_view::npos) {
        name = text.substr(0, hash);
        index = 0;
        for (char c : text.substr(hash + 1)) index = index * 10 + (c - '0');
    }
    for (const PictureEntry& e : list) {
        if (e.name == name && e.index == index) return nameAndIndex;
    }
    detail::PictureNotInList();
    return nullptr;
}

// The picture of a window definition's name (as above) from a program's pictures.
std::optional<platform::Picture> LoadPictureByName(std::string_view program, EmbeddedTable table,
                                                   std::string_view nameAndIndex);

// The listed size (width, height) of the picture of a window definition's name, known without
// decoding it (a hand-made replacement is used only at that size); nothing when not listed.
std::optional<std::pair<int, int>> ListedPictureSize(EmbeddedTable table, std::string_view nameAndIndex);

// The pictures of a program listed under `name`, as its bitmap resources numbered by their
// index (for platform::SetBitmapResources; the bytes stay in the program's table).
std::vector<platform::BitmapResource> BitmapResources(EmbeddedTable table, std::string_view name);

// The folder searched for "pictures/<file name>"; by default (and after an empty path) the
// executable's own folder.
void SetPictureFolder(std::filesystem::path folder);
std::filesystem::path PictureFolder();

}  // namespace assets
