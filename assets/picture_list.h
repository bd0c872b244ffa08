#pragma once
// The pictures a program needs, as data: one entry per picture of its window definitions.
// The generator draws exactly these, the programs look them up by name, and the tests check
// each drawn picture against its entry.

#include <cstddef>
#include <string>
#include <string_view>

namespace assets {

enum class PictureKind {
    Plain,  // an opaque picture (background, digit strip, button look)
    Strip,  // figure frames side by side, pure white (255,255,255) outside the figures
    Mask,   // the mask of the strip named in `source`: white outside the figures, black inside
};

struct PictureEntry {
    std::string_view name;  // "form.control", or the form alone for its background
    int index;              // control-array index, -1 for a single control
    int width;
    int height;
    int frames;             // 1 for a single picture
    int frameWidth;         // frames lie side by side from x = 0
    int frameHeight;
    PictureKind kind;
    std::string_view source;  // for a mask: the name of its strip (same index)
    std::string_view role;
};

// Helpers that keep the lists short.
constexpr PictureEntry Plain(std::string_view name, int index, int w, int h, std::string_view role) {
    return {name, index, w, h, 1, w, h, PictureKind::Plain, {}, role};
}
constexpr PictureEntry Cells(std::string_view name, int index, int frames, int fw, int fh,
                             std::string_view role) {
    return {name, index, frames * fw, fh, frames, fw, fh, PictureKind::Plain, {}, role};
}
constexpr PictureEntry Strip(std::string_view name, int index, int frames, int fw, int fh,
                             std::string_view role) {
    return {name, index, frames * fw, fh, frames, fw, fh, PictureKind::Strip, {}, role};
}
constexpr PictureEntry MaskOf(std::string_view name, std::string_view strip, int index, int frames,
                              int fw, int fh) {
    return {name, index, frames * fw, fh, frames, fw, fh, PictureKind::Mask, strip, "mask"};
}

// The file name of a picture, in the build tree and in the override folder:
// "frmClock.picChar_2.png", or "frmClock.png" for a single control (index -1).
inline std::string PictureFileName(std::string_view name, int index) {
    std::string file(name);
    if (index >= 0) file += "_" + std::to_string(index);
    return file + ".png";
}

}  // namespace assets
