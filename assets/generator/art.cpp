/*
 * Implements the shared pixel-art helpers. They cover colour variants, blank pictures, and
 * outlined shapes that share one cosmetic outline pen. They also flatten a transparent figure into
 * a white-backed strip and a black-on-white mask, and draw seven-segment digits, a two-face bitmap
 * label font and unantialiased text. The older heroine and turtle calls translate their options
 * into a figures::Figure and pass it to figures::Draw. Shape, Ellipse, Box, Line and Text leave
 * their pen, brush or font set on the painter for later raw QPainter calls.
 */
#include "generator/art.h"
#include "generator/figures.h"

#include <QFont>
#include <QPen>
#include <QtMath>
#include <array>
#include <cmath>
#include <cstring>

namespace art {

// lighter(125) and darker(125) raise or lower brightness by a quarter, so a value of 200 becomes
// 250 or 160.
QColor Hi(const QColor& c) { return c.lighter(125); }
QColor Sh(const QColor& c) { return c.darker(125); }

QImage Opaque(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// Every pixel starts at alpha 0, which StripOf and MaskOf read as outside the figure.
QImage Transparent(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// With all three hints off, edges, text and scaled images get no blended pixels.
void Crisp(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// Width 0 with cosmetic set draws one pixel whatever the painter's transform, so outlines stay one
// pixel when a figure is scaled.
static void OutlinePen(QPainter& p) {
    QPen pen(kOutline);
    pen.setWidth(0);
    pen.setCosmetic(true);
    p.setPen(pen);
}

void Shape(QPainter& p, const QPainterPath& path, const QColor& fill) {
    OutlinePen(p);
    p.setBrush(fill);
    p.drawPath(path);
}

void Shape(QPainter& p, const QPolygonF& poly, const QColor& fill) {
    OutlinePen(p);
    p.setBrush(fill);
    p.drawPolygon(poly);
}

void Ellipse(QPainter& p, const QRectF& r, const QColor& fill) {
    OutlinePen(p);
    p.setBrush(fill);
    p.drawEllipse(r);
}

void Box(QPainter& p, const QRectF& r, const QColor& fill) {
    OutlinePen(p);
    p.setBrush(fill);
    p.drawRect(r);
}

// fillRect paints the colour directly and leaves the painter's pen and brush untouched, so no
// outline is drawn.
void Fill(QPainter& p, const QRectF& r, const QColor& fill) { p.fillRect(r, fill); }

void Line(QPainter& p, QPointF a, QPointF b, const QColor& c) {
    QPen pen(c);
    pen.setWidth(0);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawLine(a, b);
}

// Any pixel with nonzero alpha keeps its colour, forced opaque, and fully transparent pixels
// become white. Converting to ARGB32 first lets the loop read 32-bit pixels whatever the source
// format.
QImage StripOf(const QImage& figure) {
    QImage out(figure.size(), QImage::Format_RGB32);
    const QImage src = figure.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) d[x] = qAlpha(s[x]) ? (s[x] | 0xff000000u) : 0xffffffffu;
    }
    return out;
}

// Uses the same nonzero-alpha test as StripOf, so each black mask pixel lines up with a coloured
// strip pixel.
QImage MaskOf(const QImage& figure) {
    QImage out(figure.size(), QImage::Format_RGB32);
    const QImage src = figure.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) d[x] = qAlpha(s[x]) ? 0xff000000u : 0xffffffffu;
    }
    return out;
}

// The glyph is about seven tenths of the cell wide, with the cell's parity, so the centring offset
// divides evenly. A 21-wide cell gives 14 + (14 + 21) % 2 = 15 and an offset of 3. The top and
// bottom margins are each at least 2 pixels, or a fourteenth of the height.
void SevenSegment(QPainter& p, const QRect& cell, int digit, int t, const QColor& lit, const QColor& unlit) {
    static constexpr std::array<unsigned, 10> kSegs = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const int gw = cell.width() * 7 / 10 + (cell.width() * 7 / 10 + cell.width()) % 2;
    const int gh = cell.height() - 2 * std::max(2, cell.height() / 14);
    const int gx = cell.x() + (cell.width() - gw) / 2;
    const int gy = cell.y() + (cell.height() - gh) / 2;
    // mid is the top row of the middle bar. For a 28-high cell at y 0 with t = 3, gy is 2, gh is
    // 24 and mid is 12. Segment b then covers rows 5..11 and c covers rows 15..22, just above the
    // bottom bar at 23.
    const int mid = gy + (gh - t) / 2;
    const QRect seg[7] = {
        {gx + t, gy, gw - 2 * t, t},                       // a
        {gx + gw - t, gy + t, t, mid - gy - t},            // b
        {gx + gw - t, mid + t, t, gy + gh - t - mid - t},  // c
        {gx + t, gy + gh - t, gw - 2 * t, t},              // d
        {gx, mid + t, t, gy + gh - t - mid - t},           // e
        {gx, gy + t, t, mid - gy - t},                     // f
        {gx + t, mid, gw - 2 * t, t},                      // g
    };
    // Bit i of the entry lights seg[i]. A digit outside 0..9 gives 0, so all seven segments take
    // the unlit colour.
    const unsigned on = (digit >= 0 && digit <= 9) ? kSegs[digit] : 0;
    for (int i = 0; i < 7; ++i) p.fillRect(seg[i], (on >> i) & 1 ? lit : unlit);
}

namespace {
// A glyph's rows are as wide as the glyph; '#' is a lit pixel.
struct Glyph { char c; const char* rows[7]; };
constexpr Glyph kRegular[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'J', {"....#", "....#", "....#", "....#", "....#", "#...#", ".###."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};
constexpr Glyph kNarrow[] = {
    {'A', {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
    {'D', {"###.", "#..#", "#..#", "#..#", "#..#", "#..#", "###."}},
    {'E', {"####", "#...", "#...", "###.", "#...", "#...", "####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "##.#", "#.##", "#.##", "#..#", "#..#"}},
    {'O', {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {'P', {"###.", "#..#", "#..#", "###.", "#...", "#...", "#..."}},
    {'R', {"###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#"}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {' ', {".", ".", ".", ".", ".", ".", "."}},
};

// toLatin1 yields 0 for characters outside Latin-1, which no entry matches, so they return
// nullptr.
template <std::size_t N>
const Glyph* Find(const Glyph (&font)[N], QChar ch) {
    for (const Glyph& g : font)
        if (g.c == ch.toLatin1()) return &g;
    return nullptr;
}
const Glyph* Find(PixelFace face, QChar ch) { return face == PixelFace::Narrow ? Find(kNarrow, ch) : Find(kRegular, ch); }
// A missing character still takes a letter's width, 4 in Narrow and 5 in Regular, so the rest of
// the label keeps its spacing.
int Columns(PixelFace face, QChar ch) {
    const Glyph* g = Find(face, ch);
    return g ? int(std::strlen(g->rows[0])) : face == PixelFace::Narrow ? 4 : 5;
}
}  // namespace

// w starts at -1 to drop the gap after the last character. In Regular, "AM" at s = 1 gives -1 + 6
// + 6 = 11. Empty text returns 0 rather than -s.
int PixelTextWidth(const QString& text, int s, PixelFace face) {
    if (text.isEmpty()) return 0;
    int w = -1;
    for (QChar ch : text) w += Columns(face, ch) + 1;
    return w * s;
}

// Each '#' becomes an s x s square. x advances by the width PixelTextWidth counts, so the drawn
// and measured widths agree.
void PixelText(QPainter& p, int x, int y, const QString& text, const QColor& c, int s, PixelFace face) {
    for (QChar ch : text) {
        if (const Glyph* g = Find(face, ch))
            for (int r = 0; r < 7; ++r)
                for (int k = 0; g->rows[r][k]; ++k)
                    if (g->rows[r][k] == '#') p.fillRect(x + k * s, y + r * s, s, s, c);
        x += (Columns(face, ch) + 1) * s;
    }
}

QString PixelGlyphs(PixelFace face) {
    QString out;
    if (face == PixelFace::Narrow) for (const Glyph& g : kNarrow) out += QChar(g.c);
    else for (const Glyph& g : kRegular) out += QChar(g.c);
    return out;
}

// Spacing is applied only when nonzero, so the font's default spacing is otherwise kept.
void Text(QPainter& p, const QRect& r, int pixelSize, bool bold, const QString& text, const QColor& c, int flags,
          int letterSpacing) {
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, text);
}

// ---------------------------------------------------------------------------------------------
// The characters: drawn by the figure library (figures.h); these keep the older calls working.

QColor HairColor(int heroine) {
    // Out-of-range indices clamp to the first or last colour.
    static const QColor kHair[5] = {{0xf0, 0x6a, 0x9a}, {0x5a, 0xb0, 0xf0}, {0x9a, 0x6a, 0xd0}, {0xff, 0x9a, 0x30}, {0x5a, 0xd0, 0xa0}};
    return kHair[std::clamp(heroine, 0, 4)];
}

// Any view other than Back maps to figures::View::Front, including Step. With Arms::Down, Step
// instead selects Pose::Step.
void DrawHeroine(QPainter& p, const Figure& f) {
    figures::Figure g;
    g.who = figures::Heroine(f.heroine);
    g.outfit = figures::Outfit(int(f.outfit));
    g.view = f.view == View::Back ? figures::View::Back : figures::View::Front;
    switch (f.arms) {
        case Arms::Wave: g.pose = figures::Pose::Wave; break;
        case Arms::Up: g.pose = figures::Pose::HandsUp; break;
        case Arms::Hands: g.pose = figures::Pose::HandsTogether; break;
        case Arms::Forward: g.pose = figures::Pose::Step; break;
        case Arms::Down: g.pose = f.view == View::Step ? figures::Pose::Step : figures::Pose::Stand; break;
    }
    g.face.eyes = f.eyes == Eyes::Closed ? figures::Eyes::Closed : f.eyes == Eyes::Happy ? figures::Eyes::Happy : figures::Eyes::Open;
    g.face.mouth = f.mouth == Mouth::Open ? figures::Mouth::Open : f.mouth == Mouth::Small ? figures::Mouth::Small : figures::Mouth::Smile;
    figures::Draw(p, g, 30, 109, 112);
}

void DrawTurtle(QPainter& p) {
    figures::Figure g;
    g.who = figures::Who::Mipo;
    g.view = figures::View::Right;
    figures::Draw(p, g, 43, 45, 46);
}

}  // namespace art
