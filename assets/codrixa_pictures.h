#pragma once
// Pictures of codrixa: link assets_codrixa.
#include "assets/lists/codrixa.h"
#include "assets/pictures.h"

namespace assets::codrixa {

// The compiled-in pictures (defined in the generated part of assets_codrixa).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("codrixa", lists::kCodrixa, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("codrixa", lists::kCodrixa, &Embedded, name, index);
}

}  // namespace assets::codrixa
