#pragma once
// The changer's window pictures, named in its window definitions as "<form>.<control>" (or the
// form alone for its background). A name missing from the program's picture list does not
// compile.

#include "assets/murivex_pictures.h"

namespace murivex {

consteval const char* ChangerPicture(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kMurivex, nameAndIndex);
}

// Makes the forms run time take the window pictures from the compiled-in ones, and the bonus
// wallpapers' bitmaps from the program's resources.
void UseChangerPictures();

}  // namespace murivex
