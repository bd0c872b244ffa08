#pragma once
// The dress-up clock's pictures, named in its window definitions as "<form>.<control>#<index>"
// (or without "#<index>" for a single control). A name missing from the program's picture list
// does not compile.

#include "assets/tessavel_pictures.h"

namespace tessavel {

consteval const char* ClockPicture(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kTessavel, nameAndIndex);
}

// Makes the forms run time take the pictures of window definitions from the clock's
// compiled-in pictures (or their hand-made replacements).
void UseClockPictures();

}  // namespace tessavel
