#pragma once
// The CD player's pictures, named in its window definition as "<form>.<control>#<index>" (or
// without "#<index>" for a single control). A name missing from the program's picture list
// does not compile.

#include "assets/vinoreo_pictures.h"

namespace vinoreo {

consteval const char* PlayerPicture(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kVinoreo, nameAndIndex);
}

// Makes the forms run time take the pictures of the window definition from the player's
// compiled-in pictures (or their hand-made replacements).
void UsePlayerPictures();

}  // namespace vinoreo
