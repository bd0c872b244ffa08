/*
 * Points the forms run time's picture loader and size lookup at the bath clock's embedded
 * pictures.
 */
#include "clocks/lumasol/pictures.h"

#include <string>

#include "platform/forms/form.h"

namespace lumasol {

void UseClockPictures() {
    platform::SetPictureSource([](const std::string& name) {
        // Each name is loaded from the embedded list under the "lumasol" key.
        return assets::LoadPictureByName("lumasol", &assets::lumasol::Embedded, name);
    });
    platform::SetPictureSizeSource(
        [](const std::string& name) { return assets::ListedPictureSize(&assets::lumasol::Embedded, name); });
}

}  // namespace lumasol
