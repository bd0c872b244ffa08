#pragma once
// The calendar's pictures, named in its window definition as "<form>.<control>#<index>" (or
// without "#<index>" for a single control). A name missing from the picture list does not
// compile.

#include "assets/diarvo_pictures.h"

namespace diarvo {

consteval const char* CalendarPicture(const char* nameAndIndex) {
    return assets::CheckedPictureName(assets::lists::kDiarvo, nameAndIndex);
}

// Makes the forms run time take the pictures of the window definition from the calendar's
// compiled-in pictures (or their hand-made replacements).
void UseCalendarPictures();

}  // namespace diarvo
