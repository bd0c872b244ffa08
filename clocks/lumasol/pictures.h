#pragma once
// The bath clock's pictures, named in its window definitions as "<form>.<control>#<index>" (or
// without "#<index>" for a single control). A name missing from the picture list does not compile.

#include "assets/lumasol_pictures.h"

namespace lumasol {

consteval const char* ClockPicture(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kLumasol, nameAndIndex);
}

// Makes the forms run time take the pictures of window definitions from the bath clock's
// compiled-in pictures (or their hand-made replacements).
void UseClockPictures();

}  // namespace lumasol
