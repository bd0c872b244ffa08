#pragma once
// Pictures of pestivo: link assets_pestivo.
#include "assets/lists/pestivo.h"
#include "assets/pictures.h"

namespace assets::pestivo {

// The compiled-in pictures (defined in the generated part of assets_pestivo).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("pestivo", lists::kPestivo, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("pestivo", lists::kPestivo, &Embedded, name, index);
}

}  // namespace assets::pestivo
