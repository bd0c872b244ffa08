#pragma once
// Pictures of vinoreo: link assets_vinoreo.
#include "assets/lists/vinoreo.h"
#include "assets/pictures.h"

namespace assets::vinoreo {

// The compiled-in pictures (defined in the generated part of assets_vinoreo).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("vinoreo", lists::kVinoreo, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("vinoreo", lists::kVinoreo, &Embedded, name, index);
}

}  // namespace assets::vinoreo
