#pragma once
// Pictures of diarvo: link assets_diarvo.
#include "assets/lists/diarvo.h"
#include "assets/pictures.h"

namespace assets::diarvo {

// The compiled-in pictures (defined in the generated part of assets_diarvo).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("diarvo", lists::kDiarvo, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("diarvo", lists::kDiarvo, &Embedded, name, index);
}

}  // namespace assets::diarvo
