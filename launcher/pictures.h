#pragma once
// The launcher's pictures, named in its window definition as "<form>.<control>#<index>" (or
// without "#<index>" for a single control). A name missing from the picture list does not
// compile.

#include "assets/portelle_pictures.h"

namespace portelle {

consteval const char* LauncherPicture(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kPortelle, nameAndIndex);
}

// Makes the forms run time take the pictures of the window definition from the launcher's
// compiled-in pictures (or their hand-made replacements).
void UseLauncherPictures();

}  // namespace portelle
