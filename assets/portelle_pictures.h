#pragma once
// Pictures of portelle: link assets_portelle.
#include "assets/lists/portelle.h"
#include "assets/pictures.h"

namespace assets::portelle {

// The compiled-in pictures (defined in the generated part of assets_portelle).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("portelle", lists::kPortelle, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("portelle", lists::kPortelle, &Embedded, name, index);
}

}  // namespace assets::portelle
