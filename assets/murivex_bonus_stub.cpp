/*
 * Gives murivex no bonus wallpaper resources: BonusBitmaps returns an empty span.
 */
#include "assets/murivex_pictures.h"

namespace assets::murivex {

std::span<const platform::BitmapResource> BonusBitmaps() { return {}; }

}  // namespace assets::murivex
