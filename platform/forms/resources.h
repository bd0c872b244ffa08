#pragma once
// String and bitmap resources by number: each program carries a compiled table of its own and
// hands it to the run time at start (before its first form loads). A number the table does not
// hold is no error: the lookup says so and the program goes on.
//
//   constexpr platform::StringResource kStrings[] = {{10101, "元旦"}, {10199, "成人の日"}};
//   static_assert(platform::ResourceIdsUnique(kStrings));
//   platform::SetStringResources(kStrings);
//   if (auto text = platform::LoadResString(10000 + 100 * month + day); text && !text->empty()) ...
//
// Bitmaps are encoded pictures (PNG or BMP bytes, e.g. from a program's generated pictures),
// decoded at each load; the caller owns the picture it gets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/picture.h"

namespace platform {

struct StringResource {
    int id;
    std::string_view text;  // UTF-8, static data of the program
};

struct BitmapResource {
    int id;
    const std::uint8_t* data;  // PNG or BMP bytes, static data of the program
    std::size_t size;
};

// True when no number occurs twice (for a static_assert beside the table).
template <class Entry, std::size_t N>
constexpr bool ResourceIdsUnique(const Entry (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (table[i].id == table[j].id) return false;
    return true;
}

// The program's tables. Each call replaces the previous table of its kind (an empty span
// removes it); the entries are copied, the texts and bytes they point to are not.
void SetStringResources(std::span<const StringResource> table);
void SetBitmapResources(std::span<const BitmapResource> table);

// The string of that number; nothing when the table has none (an empty string is a string).
std::optional<std::string> LoadResString(int id);
// The bitmap of that number; nothing when the table has none or its bytes do not decode.
std::optional<Picture> LoadResPicture(int id);
bool HasBitmapResource(int id);

}  // namespace platform
