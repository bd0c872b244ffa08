#pragma once
// Pictures of murivex: link assets_murivex.
#include <span>

#include "assets/lists/murivex.h"
#include "assets/pictures.h"
#include "platform/forms/resources.h"

namespace assets::murivex {

// The compiled-in pictures (defined in the generated part of assets_murivex).
std::span<const EmbeddedPicture> Embedded();

// Key of a listed picture; the index is given to LoadPicture.
consteval PictureKey Pic(std::string_view name) {
    return CheckedKey("murivex", lists::kMurivex, &Embedded, name, kIndexAtRunTime);
}
// Key of one listed picture of a control array (or -1 for a single control).
consteval PictureKey Pic(std::string_view name, int index) {
    return CheckedKey("murivex", lists::kMurivex, &Embedded, name, index);
}

// The bonus wallpapers 28..33 as the program's bitmap resources (PNG bytes), in four sizes each:
// ids BonusResourceId(number, size code), 1280..1283, 1290..1293, ..., 1330..1333. For
// platform::SetBitmapResources.
std::span<const platform::BitmapResource> BonusBitmaps();

}  // namespace assets::murivex
