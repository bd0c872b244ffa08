/*
 * Installs two callbacks in the forms run time, so pictures and their sizes, asked for by name,
 * come from the program's embedded picture set.
 */
#include "cd_player/pictures.h"

#include <string>

#include "platform/forms/form.h"

namespace vinoreo {

void UsePlayerPictures() {
    platform::SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("vinoreo", &assets::vinoreo::Embedded, name);
    });
    platform::SetPictureSizeSource(
        [](const std::string& name) { return assets::ListedPictureSize(&assets::vinoreo::Embedded, name); });
}

}  // namespace vinoreo
