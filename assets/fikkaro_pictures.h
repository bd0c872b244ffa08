#pragma once
// Pictures of fikkaro: link assets_fikkaro.
#include "assets/lists/fikkaro.h"
#include "assets/pictures.h"

namespace assets::fikkaro {

// The compiled-in pictures (defined in the generated part of assets_fikkaro).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("fikkaro", lists::kFikkaro, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("fikkaro", lists::kFikkaro, &Embedded, name, index);
}

}  // namespace assets::fikkaro
