#pragma once
// Pictures of lumasol: link assets_lumasol.
#include "assets/lists/lumasol.h"
#include "assets/pictures.h"

namespace assets::lumasol {

// The compiled-in pictures (defined in the generated part of assets_lumasol).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("lumasol", lists::kLumasol, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("lumasol", lists::kLumasol, &Embedded, name, index);
}

}  // namespace assets::lumasol
