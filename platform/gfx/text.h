#pragma once
// Text and simple shapes drawn into a Picture.
//
// Text needs a running QGuiApplication (the forms run time makes one; a test makes one on the
// offscreen platform). Without one, DrawText draws nothing and MeasureText gives {0, 0}. The
// shapes need no application.

#include <string>
#include <string_view>

#include "platform/gfx/color.h"
#include "platform/gfx/picture.h"

namespace platform {

struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A font as the programs name it. The families "ＭＳ ゴシック" / "MS Gothic" are drawn with
// IPAGothic and "ＭＳ Ｐゴシック" / "MS PGothic" with IPAPGothic, which share their metrics.
struct Font {
    std::string family = "IPAPGothic";
    int pixelSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Font sizes in points at 96 dots per inch, rounded half up: 9 pt = 12 px.
int PointsToPixels(double points);

// The family actually used for a family name (see Font).
std::string ResolveFontFamily(std::string_view family);

// One line of text with its cell's top-left corner at (x, y), on a transparent background.
// Without antialiasing every glyph pixel is exactly the colour or left untouched, so two layers
// drawn the same way combine exactly with AND / XOR.
void DrawText(Picture& picture, int x, int y, std::string_view utf8, const Font& font, Color color,
              bool antialias);
// Width (advance) and height (ascent + descent) of the line in pixels.
Size MeasureText(std::string_view utf8, const Font& font);

// A circle outline of one pixel width around (cx, cy).
void DrawCircle(Picture& picture, int cx, int cy, int radius, Color color, bool antialias = false);
// A one-pixel line from (x1, y1) to (x2, y2), both end points drawn.
void DrawLine(Picture& picture, int x1, int y1, int x2, int y2, Color color, bool antialias = false);
// Fills the w x h rectangle at (x, y), clipped to the picture.
void FillRect(Picture& picture, int x, int y, int w, int h, Color color);

}  // namespace platform
