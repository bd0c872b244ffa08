#pragma once
// Pictures of mirevane: link assets_mirevane.
#include "assets/lists/mirevane.h"
#include "assets/pictures.h"

namespace assets::mirevane {

// The compiled-in pictures (defined in the generated part of assets_mirevane).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("mirevane", lists::kMirevane, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("mirevane", lists::kMirevane, &Embedded, name, index);
}

}  // namespace assets::mirevane
