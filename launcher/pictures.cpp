/*
 * Sends the forms run time's picture and picture-size lookups by name to the launcher's embedded
 * picture set.
 */
#include "launcher/pictures.h"

#include <string>

#include "platform/forms/form.h"

namespace portelle {

void UseLauncherPictures() {
    platform::SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("portelle", &assets::portelle::Embedded, name);
    });
    platform::SetPictureSizeSource(
        [](const std::string& name) { return assets::ListedPictureSize(&assets::portelle::Embedded, name); });
}

}  // namespace portelle
