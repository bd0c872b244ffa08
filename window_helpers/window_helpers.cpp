#include "window_helpers/window_helpers.h"

#include <cmath>
#include <optional>
#include <string>

#include "window_helpers/ini_settings.h"
#include "platform/store/ini.h"
#include "platform/store/store_batch.h"
#include "platform/time/convert.h"

namespace clocks {

using platform::Region;

Region OutlineRegion(std::span<const Point> points, int width, int height) {
    Region outline = Region::FromPolygon(points, Region::FillMode::Alternate);
    return Region::Combine(outline, Region::FromRect({0, 0, width, height}), Region::CombineMode::And);
}

void DragWindow(platform::Form& form) { form.DragMove(); }

void ShapeWindow(platform::Form& form, const WindowShape& shape) {
    form.Move(0, 0, shape.width, shape.height);
    form.SetRegion(OutlineRegion(shape.points, shape.width, shape.height));
}

namespace {

void ShapeControl(platform::PictureBox& target, std::span<const Point> points) {
    target.SetRegion(OutlineRegion(points, target.Width(), target.Height()));
}

// The stored text as a signed 32-bit number, as the run time converted it; nothing for text
// that is no number or lies outside the range.
std::optional<std::int32_t> ToLong(const std::string& text) {
    std::optional<double> n = platform::ToNumber(text);
    if (!n) return std::nullopt;
    double rounded = std::nearbyint(*n);
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
    return platform::CLng(*n);
}

}  // namespace

void ShapeTimerDial(platform::PictureBox& target) { ShapeControl(target, kTimerDialOutline); }

void ShapeExitButton(platform::PictureBox& target) { ShapeControl(target, kExitButtonOutline); }

void ShapeCharacterWindow(platform::Form& form) {
    form.SetRegion(OutlineRegion(kCharacterWindowOutline, form.Width(), form.Height()));
}

bool SetAlwaysOnTop(platform::Form& form, bool onTop, bool save, const std::filesystem::path& iniFile,
                    ZOrderSaveRule rule) {
    form.SetTopMost(onTop);
    bool write = rule == ZOrderSaveRule::WhenSave ? save : !save;
    if (!write) return true;
    return platform::WritePrivateProfileString("Setting", "ZOrder", platform::BoolText(onTop), iniFile);
}

void SaveRestoreWindowPosition(platform::Form& form, int mode, const std::filesystem::path& iniFile,
                               int width, int height) {
    if (mode == kSavePosition) {
        // A place the window system does not tell is never saved over the stored one.
        if (!form.LearnPlace()) return;
        // Both keys or neither: one rewrite of the file (a caller may batch more around it).
        platform::StoreBatch batch(iniFile);
        platform::WritePrivateProfileString("Setting", "Left", std::to_string(form.Left()), iniFile);
        platform::WritePrivateProfileString("Setting", "Top", std::to_string(form.Top()), iniFile);
        batch.Commit();
    } else if (mode == kRestorePosition) {
        std::int32_t place[2] = {0, 0};
        const char* keys[2] = {"Left", "Top"};
        for (int i = 0; i < 2; ++i) {
            std::string text = platform::GetPrivateProfileString("Setting", keys[i], "0", kIniBufferSize, iniFile);
            if (text.empty()) continue;  // an empty value counts as 0
            std::optional<std::int32_t> value = ToLong(text);
            if (!value) return;  // not a number: the window stays where it is
            place[i] = *value;
        }
        form.Move(place[0], place[1], width, height);
    }
}

}  // namespace clocks
