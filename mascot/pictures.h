#pragma once
// The mascot's pictures: the five keyed strips of its sets, one frame beside the other; the
// colour of a frame's top-left pixel is its background.

#include "platform/gfx/color.h"
#include "platform/gfx/picture.h"

namespace mirevane {

// The window definition's name of strip `index` ("Form1.picChar#<index>").
const char* StripPictureName(int index);

// The system colour of the desktop: the work picture's background.
inline constexpr platform::Color kDesktopColor{0, 128, 128};

// Makes the forms run time take the pictures of the window definitions from the mascot's
// pictures.
void UseMascotPictures();

// Strip `set` of the mascot (a null picture when it cannot be loaded).
platform::Picture StripPicture(int set);

}  // namespace mirevane
