#pragma once
// Pictures of tessavel: link assets_tessavel.
#include "assets/lists/tessavel.h"
#include "assets/pictures.h"

namespace assets::tessavel {

// The compiled-in pictures (defined in the generated part of assets_tessavel).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("tessavel", lists::kTessavel, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("tessavel", lists::kTessavel, &Embedded, name, index);
}

}  // namespace assets::tessavel
