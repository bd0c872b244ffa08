#pragma once
// Pictures of kendrilo: link assets_kendrilo.
#include "assets/lists/kendrilo.h"
#include "assets/pictures.h"

namespace assets::kendrilo {

// The compiled-in pictures (defined in the generated part of assets_kendrilo).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("kendrilo", lists::kKendrilo, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("kendrilo", lists::kKendrilo, &Embedded, name, index);
}

}  // namespace assets::kendrilo
