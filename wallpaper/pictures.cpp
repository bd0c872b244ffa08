/*
 * Points the forms run time at the compiled-in window pictures and their listed sizes by name, and
 * hands it the program's bonus bitmaps.
 */
#include "wallpaper/pictures.h"

#include <string>

#include "platform/forms/form.h"
#include "wallpaper/catalogue.h"

namespace murivex {

void UseChangerPictures() {
    platform::SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("murivex", &assets::murivex::Embedded, name);
    });
    platform::SetPictureSizeSource(
        [](const std::string& name) { return assets::ListedPictureSize(&assets::murivex::Embedded, name); });
    UseBonusBitmaps(assets::murivex::BonusBitmaps());
}

}  // namespace murivex
