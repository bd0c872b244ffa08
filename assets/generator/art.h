#pragma once
// Pixel-art drawing helpers and the style sheet of the characters, shared by every program's
// pictures. Everything is drawn without anti-aliasing so that outlines are crisp and masks exact.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QString>

namespace art {

inline const QColor kOutline{0x3a, 0x24, 0x18};
inline const QColor kLit{0xff, 0xb0, 0x20};
inline const QColor kUnlit{0x3a, 0x2a, 0x10};

// Lighter / darker variant of a colour (the one highlight and one shade of a fill).
QColor Hi(const QColor& c);
QColor Sh(const QColor& c);

// An opaque picture filled with a colour, and a transparent one for figures.
QImage Opaque(int w, int h, const QColor& fill);
QImage Transparent(int w, int h);

// A painter with anti-aliasing switched off.
void Crisp(QPainter& p);

// Filled shape with the 1-pixel dark outline (pen width 0 keeps one pixel under scaling).
void Shape(QPainter& p, const QPainterPath& path, const QColor& fill);
void Shape(QPainter& p, const QPolygonF& poly, const QColor& fill);
void Ellipse(QPainter& p, const QRectF& r, const QColor& fill);
void Box(QPainter& p, const QRectF& r, const QColor& fill);  // outlined rectangle
void Fill(QPainter& p, const QRectF& r, const QColor& fill);  // no outline
void Line(QPainter& p, QPointF a, QPointF b, const QColor& c);

// Flatten a figure drawn on a transparent picture: the strip (figure on pure white) and its
// mask (white outside, black inside).
QImage StripOf(const QImage& figure);
QImage MaskOf(const QImage& figure);

// Seven-segment digit (0..9) in a cell; the unlit segments stay faintly visible.
void SevenSegment(QPainter& p, const QRect& cell, int digit, int thickness, const QColor& lit = kLit,
                  const QColor& unlit = kUnlit);

// The pixel font of the small labels, seven rows high, one column between letters. Regular: 5
// columns a letter (labels such as "AM", "PM", "TIME", "MIN"); Narrow: 4 (M 5, T and 1 3, the
// space 1) for the CD player's mode lines ("REPEAT 1" in 34 columns). A character the face lacks
// is drawn as nothing in a letter's width.
enum class PixelFace { Regular, Narrow };
void PixelText(QPainter& p, int x, int y, const QString& text, const QColor& c, int s = 1,
               PixelFace face = PixelFace::Regular);
int PixelTextWidth(const QString& text, int s = 1, PixelFace face = PixelFace::Regular);
// The characters the face draws, in the font's order (for the contact sheet and the tests).
QString PixelGlyphs(PixelFace face);

// Japanese text without anti-aliasing (IPAGothic); letterSpacing pixels added between letters
// (negative: set closer).
void Text(QPainter& p, const QRect& r, int pixelSize, bool bold, const QString& text,
          const QColor& c, int flags, int letterSpacing = 0);

// ---- The characters ----

enum class Outfit { Everyday, Yukata, Winter, Towel };
enum class View { Front, Step, Back };
enum class Eyes { Open, Closed, Happy };
enum class Mouth { Smile, Open, Small };
enum class Arms { Down, Wave, Up, Hands, Forward };

struct Figure {
    int heroine = 0;  // HeroineIndex 0..4
    Outfit outfit = Outfit::Everyday;
    View view = View::Front;
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    Arms arms = Arms::Down;
};

// Draws a heroine in a 60 x 120 box, soles on row 109; the caller's transform places and scales
// her. (The figure library, figures.h, draws every character in every pose; this is its old call.)
void DrawHeroine(QPainter& p, const Figure& f);

// The turtle みぽ, side view, in an 86 x 46 box (facing right).
void DrawTurtle(QPainter& p);

// Heroine's hair colour (for accents of other pictures).
QColor HairColor(int heroine);

}  // namespace art
