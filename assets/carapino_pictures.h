#pragma once
// Pictures of carapino: link assets_carapino.
#include "assets/lists/carapino.h"
#include "assets/pictures.h"

namespace assets::carapino {

// The compiled-in pictures (defined in the generated part of assets_carapino).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("carapino", lists::kCarapino, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("carapino", lists::kCarapino, &Embedded, name, index);
}

}  // namespace assets::carapino
