/*
 * Registers two callbacks with the forms run time: one loads a named picture from the embedded
 * assets, and the other reports that picture's listed size.
 */
#include "calendar/pictures.h"

#include <string>

#include "platform/forms/form.h"

namespace diarvo {

void UseCalendarPictures() {
    platform::SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("diarvo", &assets::diarvo::Embedded, name);
    });
    platform::SetPictureSizeSource(
        [](const std::string& name) { return assets::ListedPictureSize(&assets::diarvo::Embedded, name); });
}

}  // namespace diarvo
