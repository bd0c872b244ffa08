/*
 * Connects the forms run time to the mascot's embedded pictures. Each strip's name is checked
 * against the asset list, and a picture source and a size source are installed. Window definitions
 * then load their pictures by those names.
 */
#include "mascot/pictures.h"

#include <string>

#include "assets/mirevane_pictures.h"
#include "platform/forms/form.h"

namespace mirevane {

const char* StripPictureName(int index) {
    switch (index) {
        case 0: return assets::CheckedPictureName(assets::lists::kMirevane, "Form1.picChar#0");
        case 1: return assets::CheckedPictureName(assets::lists::kMirevane, "Form1.picChar#1");
        case 2: return assets::CheckedPictureName(assets::lists::kMirevane, "Form1.picChar#2");
        case 3: return assets::CheckedPictureName(assets::lists::kMirevane, "Form1.picChar#3");
        case 4: return assets::CheckedPictureName(assets::lists::kMirevane, "Form1.picChar#4");
        // Any index outside 0 to 4 gives an empty name.
        default: return "";
    }
}

void UseMascotPictures() {
    platform::SetPictureSource([](const std::string& name) {
        return assets::LoadPictureByName("mirevane", &assets::mirevane::Embedded, name);
    });
    platform::SetPictureSizeSource(
        [](const std::string& name) { return assets::ListedPictureSize(&assets::mirevane::Embedded, name); });
}

// A failed load becomes a default-constructed picture instead of nullopt.
platform::Picture StripPicture(int set) {
    return assets::LoadPictureByName("mirevane", &assets::mirevane::Embedded, StripPictureName(set))
        .value_or(platform::Picture{});
}

}  // namespace mirevane
