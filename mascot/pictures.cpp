#include "mascot/pictures.h"

#include <array>
#include <string>

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace mirevane {

const char* StripPictureName(int index) {
    static constexpr std::array<const char*, 5> kNames = {"Form1.picChar#0", "Form1.picChar#1", "Form1.picChar#2",
                                                          "Form1.picChar#3", "Form1.picChar#4"};
    return index >= 0 && index < 5 ? kNames[std::size_t(index)] : "";
}

platform::Picture StripPicture(int set) {
    UseMascotPictures();
    return platform::LoadNamedPicture(StripPictureName(set)).value_or(platform::Picture{});
}

void UseMascotPictures() {
    platform::SetPictureSource([](const std::string& name) -> std::optional<platform::Picture> {
        const auto hash = name.find('#');
        if (hash == std::string::npos) return std::nullopt;
        return platform::Picture::Load(platform::App::Path() / "pictures" /
                                       (name.substr(0, hash) + "_" + name.substr(hash + 1) + ".png"));
    });
}

}  // namespace mirevane
