#pragma once
// The dress-up clock's pictures, named in its window definitions as "<form>.<control>#<index>"
// (or without "#<index>" for a single control). A name missing from the program's picture list
// does not compile.

#include <string_view>

#include "assets/tessavel_pictures.h"

namespace tessavel {

consteval const char* ClockPicture(const char* nameAndIndex) {
    std::string_view text(nameAndIndex);
    std::string_view name = text;
    int index = -1;
    if (auto hash = text.find('#'); hash != std::string_view::npos) {
        name = text.substr(0, hash);
        index = 0;
        for (char c : text.substr(hash + 1)) index = index * 10 + (c - '0');
    }
    for (const assets::PictureEntry& e : assets::lists::kTessavel) {
        if (e.name == name && e.index == index) return nameAndIndex;
    }
    assets::detail::PictureNotInList();
    return nullptr;
}

// Makes the forms run time take the pictures of window definitions from the clock's
// compiled-in pictures (or their hand-made replacements).
void UseClockPictures();

}  // namespace tessavel
