#include "clocks/tessavel/pictures.h"

#include <string>

#include "platform/forms/form.h"

namespace tessavel {

void UseClockPictures() {
    platform::SetPictureSource([](const std::string& text) -> std::optional<platform::Picture> {
        std::string name = text;
        int index = -1;
        if (auto hash = text.find('#'); hash != std::string::npos) {
            name = text.substr(0, hash);
            index = std::atoi(text.c_str() + hash + 1);
        }
        assets::PictureKey key{"tessavel", {}, index, &assets::tessavel::Embedded};
        key.name = name;  // LoadPicture compares the name during the call only
        return assets::LoadPicture(key, index);
    });
}

}  // namespace tessavel
