/*
 * Points the forms run time's picture lookup and picture-size lookup at the clock's embedded
 * pictures, with "tessavel" given as the picture set, so controls are filled by name.
 */
#include "clocks/tessavel/pictures.h"

#include <string>

#include "platform/forms/form.h"

namespace tessavel {

void UseClockPictures() {
    platform::SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("tessavel", &assets::tessavel::Embedded, name);
    });
    platform::SetPictureSizeSource(
        [](const std::string& name) { return assets::ListedPictureSize(&assets::tessavel::Embedded, name); });
}

}  // namespace tessavel
