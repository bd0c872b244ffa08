#pragma once
// Pictures of yumorin: link assets_yumorin.
#include "assets/lists/yumorin.h"
#include "assets/pictures.h"

namespace assets::yumorin {

// The compiled-in pictures (defined in the generated part of assets_yumorin).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("yumorin", lists::kYumorin, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("yumorin", lists::kYumorin, &Embedded, name, index);
}

}  // namespace assets::yumorin
