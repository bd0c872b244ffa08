// The suite's places as scenes of 16 colours at any size (see scenes.h). Each scene is laid out
// on a plan of 640x480 and drawn through a scaling painter without anti-aliasing; pixel patterns
// (seams of the sky, stars) stay one screen pixel wide.
#include "generator/scenes.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "generator/art.h"

namespace scenes {

using art::Crisp;

namespace {
constexpr int kW = 640, kH = 480;
}  // namespace


// ---- Palettes: each wallpaper uses only the colours of its palette (16 at most).

const std::vector<QColor> kNight = {
    {0x0a, 0x12, 0x30}, {0x10, 0x1c, 0x48}, {0x18, 0x28, 0x60}, {0x24, 0x38, 0x78},  // sky, top to horizon
    {0xf0, 0xe8, 0xb8}, {0xd0, 0xc8, 0x98},                                          // moon and its shade
    {0xc8, 0xd4, 0xf0},                                                              // stars
    {0x06, 0x0a, 0x1e}, {0x0e, 0x16, 0x34}, {0x1a, 0x24, 0x4c}, {0x2c, 0x3a, 0x68},  // silhouettes, far to near lit
    {0xf0, 0xb0, 0x40}, {0xb0, 0x60, 0x30},                                          // lamp light, warm shade
    {0x40, 0x58, 0x90}, {0x60, 0x78, 0xb0},                                          // moonlit edges
    {0x8a, 0x30, 0x30},                                                              // a red accent (gate, lantern)
};

const std::vector<QColor> kWarm = {
    {0x3a, 0x24, 0x18},                                                              // outline
    {0x5a, 0x38, 0x20}, {0x7a, 0x50, 0x2e}, {0x9a, 0x6a, 0x40}, {0xb8, 0x88, 0x58},  // wood, dark to light
    {0xf0, 0xe4, 0xc4}, {0xdc, 0xca, 0xa0},                                          // paper, lit and shaded
    {0xc8, 0xb8, 0x78}, {0xb0, 0xa0, 0x60}, {0x3e, 0x4c, 0x34},                      // tatami, its lines, border
    {0xff, 0xd8, 0x90}, {0xf0, 0xa0, 0x48},                                          // lamp glow, lamp
    {0xb0, 0x50, 0x48}, {0xd8, 0xa0, 0x60},                                          // quilt and its pattern
    {0x30, 0x40, 0x70}, {0x80, 0x98, 0xc0},                                          // night through a window, tiles
};

// Every pixel to the nearest colour of the palette (the drawing uses the palette's colours only;
// this keeps any stray shade of a scaled figure or an edge out).
QImage Quantize(const QImage& img, const std::vector<QColor>& palette) {
    QImage out = img.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> pal;
    for (const QColor& c : palette) pal.push_back(c.rgb());
    QRgb lastIn = 0, lastOut = 0;
    bool last = false;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = row[x] | 0xff000000u;
            if (last && c == lastIn) {  // runs of one colour are the rule
                row[x] = lastOut;
                continue;
            }
            int best = 0, bestD = 1 << 30;
            for (int i = 0; i < int(pal.size()); ++i) {
                const int dr = qRed(c) - qRed(pal[i]), dg = qGreen(c) - qGreen(pal[i]), db = qBlue(c) - qBlue(pal[i]);
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestD) bestD = d, best = i;
            }
            lastIn = c, lastOut = pal[best], last = true;
            row[x] = lastOut;
        }
    }
    return out;
}



namespace {

void Fill(QPainter& p, const QRect& r, const QColor& c) { p.fillRect(r, c); }
void Poly(QPainter& p, const QPolygonF& poly, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}
void Disc(QPainter& p, QPointF centre, double r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, r, r);
}

// ---- Night: a sky of bands with dithered seams, the moon, stars.

void NightSky(QPainter& p, int horizon, const std::vector<QColor>& pal) {
    const int bands = 4, h = horizon / bands;
    for (int b = 0; b < bands; ++b) Fill(p, QRect(0, b * h, kW, b == bands - 1 ? horizon - b * h : h), pal[kSky0 + b]);
    // a checkered seam between two bands, in screen pixels whatever the picture's size
    const QTransform t = p.transform();
    p.save();
    p.resetTransform();
    const int width = int(std::lround(kW * t.m11())), reach = int(std::lround(4 * t.m22()));
    for (int b = 1; b < bands; ++b) {
        const int edge = int(std::lround(b * h * t.m22()));
        for (int y = edge - reach; y < edge + reach; ++y)
            for (int x = (y & 1); x < width; x += 2) p.fillRect(QRect(x, y, 1, 1), pal[kSky0 + (y < edge ? b : b - 1)]);
    }
    p.restore();
    Fill(p, QRect(0, horizon, kW, kH - horizon), pal[kSky3]);
}

void Stars(QPainter& p, std::uint32_t seed, int count, int bottom, const std::vector<QColor>& pal) {
    Dice d{seed};
    for (int i = 0; i < count; ++i) {
        const int x = d.Below(kW), y = d.Below(bottom);
        const int size = d.Below(6) == 0 ? 2 : 1;
        p.fillRect(QRect(x, y, size, size), pal[kStar]);
    }
}

void Moon(QPainter& p, QPointF c, double r, const std::vector<QColor>& pal) {
    Disc(p, c, r + 6, pal[kSky3]);  // a halo
    Disc(p, c, r, pal[kMoon]);
    Disc(p, c + QPointF(r * 0.3, r * 0.2), r * 0.25, pal[kMoonShade]);
    Disc(p, c + QPointF(-r * 0.35, -r * 0.3), r * 0.15, pal[kMoonShade]);
}

// a town's roofs under the moon, a few windows still lit.
void Town(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 300, kNight);
    Stars(p, 11, 140, 280, kNight);
    Moon(p, {470, 110}, 44, kNight);
    // far hills, then three rows of houses with gabled roofs, nearer rows darker and larger
    Poly(p, QPolygonF({QPointF(0, 300), QPointF(120, 250), QPointF(260, 280), QPointF(420, 240), QPointF(640, 290),
                       QPointF(640, 480), QPointF(0, 480)}),
         kNight[kSil2]);
    Dice d{5};
    const struct { int base, w, h, tone; } rows[] = {{340, 70, 44, kSil2}, {400, 96, 60, kSil1}, {480, 130, 80, kSil0}};
    for (const auto& r : rows) {
        for (int x = -d.Below(40); x < kW; x += r.w + d.Below(20)) {
            const int top = r.base - r.h - d.Below(16);
            Fill(p, QRect(x, top + r.h / 3, r.w, r.base - top), kNight[r.tone]);
            Poly(p, QPolygonF({QPointF(x - 8, top + r.h / 3 + 2), QPointF(x + r.w / 2, top),
                               QPointF(x + r.w + 8, top + r.h / 3 + 2)}),
                 kNight[r.tone]);
            // the moonlit ridge of the roof
            Poly(p, QPolygonF({QPointF(x + r.w / 2, top), QPointF(x + r.w + 8, top + r.h / 3 + 2),
                               QPointF(x + r.w + 4, top + r.h / 3 + 2), QPointF(x + r.w / 2, top + 3)}),
                 kNight[kRim]);
            if (d.Below(3) != 0) {
                const int wx = x + r.w / 4 + d.Below(r.w / 2), wy = top + r.h / 2 + d.Below(r.h / 4);
                Fill(p, QRect(wx, wy, r.w / 7, r.h / 6), kNight[d.Below(4) == 0 ? kLampShade : kLamp]);
            }
        }
    }
}

// a shrine gate at night, a stone lantern lit beside the path.
void ShrineGate(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 340, kNight);
    Stars(p, 23, 120, 320, kNight);
    Moon(p, {130, 90}, 30, kNight);
    // trees on both sides
    for (int i = 0; i < 7; ++i) {
        const int x = i < 4 ? -30 + i * 50 : 470 + (i - 4) * 60;
        Poly(p, QPolygonF({QPointF(x, 360), QPointF(x + 40, 170 + (i * 37) % 60), QPointF(x + 80, 360)}), kNight[kSil1]);
    }
    Fill(p, QRect(0, 360, kW, 120), kNight[kSil1]);
    // the path of stones to the gate
    Poly(p, QPolygonF({QPointF(290, 360), QPointF(350, 360), QPointF(430, 480), QPointF(210, 480)}), kNight[kSil3]);
    for (int y = 370; y < 480; y += 18) Fill(p, QRect(250 - (y - 360) / 3, y, 140 + (y - 360) * 2 / 3, 2), kNight[kSil2]);
    // the gate: two pillars, two beams, the upper one curving up at its ends
    const QColor gate = kNight[kRed];
    Fill(p, QRect(250, 200, 16, 170), gate);
    Fill(p, QRect(374, 200, 16, 170), gate);
    Fill(p, QRect(232, 224, 176, 12), gate);
    Poly(p, QPolygonF({QPointF(212, 186), QPointF(320, 192), QPointF(428, 186), QPointF(420, 204), QPointF(220, 204)}),
         kNight[kSil0]);
    Fill(p, QRect(252, 200, 4, 170), kNight[kRim]);
    Fill(p, QRect(376, 200, 4, 170), kNight[kRim]);
    // a stone lantern with its light
    Fill(p, QRect(470, 350, 16, 40), kNight[kSil3]);
    Fill(p, QRect(458, 330, 40, 22), kNight[kSil3]);
    Fill(p, QRect(466, 336, 24, 12), kNight[kLamp]);
    Poly(p, QPolygonF({QPointF(450, 332), QPointF(478, 312), QPointF(506, 332)}), kNight[kSil2]);
}

// a bamboo grove by moonlight.
void Bamboo(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 480, kNight);
    Moon(p, {320, 120}, 56, kNight);
    Dice d{37};
    for (int layer = 0; layer < 3; ++layer) {
        const QColor stem = kNight[layer == 0 ? kSil2 : layer == 1 ? kSil1 : kSil0];
        for (int x = -20 + d.Below(30); x < kW; x += 36 + layer * 18 + d.Below(30)) {
            const int w = 8 + layer * 5;
            Fill(p, QRect(x, 0, w, kH), stem);
            if (layer == 2) Fill(p, QRect(x + 1, 0, 2, kH), kNight[kRim]);
            for (int y = d.Below(60); y < kH; y += 70 + d.Below(30)) {
                Fill(p, QRect(x - 1, y, w + 2, 3), kNight[layer == 2 ? kRimHi : kSil3]);
                if (d.Below(2)) Poly(p, QPolygonF({QPointF(x + w, y), QPointF(x + w + 34, y - 10), QPointF(x + w + 6, y + 6)}), stem);
            }
        }
    }
    Fill(p, QRect(0, 440, kW, 40), kNight[kSil0]);
}

// a wooden bridge over a night river, the moon in the water.
void Bridge(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 260, kNight);
    Stars(p, 41, 110, 240, kNight);
    Moon(p, {520, 80}, 34, kNight);
    Poly(p, QPolygonF({QPointF(0, 260), QPointF(160, 210), QPointF(300, 250), QPointF(480, 200), QPointF(640, 250),
                       QPointF(640, 300), QPointF(0, 300)}),
         kNight[kSil1]);
    // the river with the moon's reflection in broken lines
    Fill(p, QRect(0, 300, kW, 180), kNight[kSky1]);
    Dice d{43};
    for (int y = 310; y < kH; y += 8) {
        Fill(p, QRect(d.Below(kW), y, 20 + d.Below(40), 1), kNight[kSky3]);
        const int half = 6 + (y - 300) / 8;
        Fill(p, QRect(520 - half + d.Below(6), y, 2 * half, 2), kNight[(y / 8) % 3 ? kMoonShade : kMoon]);
    }
    // the arched bridge and its posts
    QPolygonF arch;
    for (int x = 40; x <= 600; x += 8) arch << QPointF(x, 330 - 90 * (1 - ((x - 320) / 280.0) * ((x - 320) / 280.0)));
    QPolygonF deck = arch;
    for (int i = int(arch.size()) - 1; i >= 0; --i) deck << arch[i] + QPointF(0, 16);
    Poly(p, deck, kNight[kSil0]);
    for (int x = 60; x <= 580; x += 52) {
        const double top = 330 - 90 * (1 - ((x - 320) / 280.0) * ((x - 320) / 280.0));
        Fill(p, QRect(x, int(top) - 24, 6, 24), kNight[kSil0]);
        Fill(p, QRect(x, int(top) + 16, 6, 330 + 60 - int(top)), kNight[kSil0]);
    }
    QPolygonF rail;
    for (const QPointF& a : arch) rail << a + QPointF(0, -22);
    for (int i = 0; i + 1 < rail.size(); ++i) Fill(p, QRectF(rail[i], QSizeF(8, 3)).toRect(), kNight[kRim]);
    // a lantern hanging from the middle post
    Fill(p, QRect(318, 214, 12, 18), kNight[kRed]);
    Fill(p, QRect(320, 218, 8, 10), kNight[kLamp]);
}

// mountains under a sky full of stars.
void Mountains(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 360, kNight);
    Stars(p, 59, 320, 340, kNight);
    Moon(p, {90, 70}, 22, kNight);
    Poly(p, QPolygonF({QPointF(0, 330), QPointF(150, 200), QPointF(230, 260), QPointF(380, 150), QPointF(520, 270),
                       QPointF(640, 220), QPointF(640, 480), QPointF(0, 480)}),
         kNight[kSil2]);
    // snow on the high peak, lit by the moon
    Poly(p, QPolygonF({QPointF(380, 150), QPointF(420, 180), QPointF(400, 176), QPointF(384, 190), QPointF(364, 174),
                       QPointF(344, 180)}),
         kNight[kRimHi]);
    Poly(p, QPolygonF({QPointF(0, 400), QPointF(120, 330), QPointF(260, 380), QPointF(400, 320), QPointF(640, 390),
                       QPointF(640, 480), QPointF(0, 480)}),
         kNight[kSil1]);
    Poly(p, QPolygonF({QPointF(0, 450), QPointF(200, 420), QPointF(420, 440), QPointF(640, 410), QPointF(640, 480),
                       QPointF(0, 480)}),
         kNight[kSil0]);
    // a lit hut in the valley
    Fill(p, QRect(470, 412, 26, 16), kNight[kSil0]);
    Poly(p, QPolygonF({QPointF(464, 414), QPointF(483, 400), QPointF(502, 414)}), kNight[kSil0]);
    Fill(p, QRect(478, 416, 6, 6), kNight[kLamp]);
}

// ---- Warm rooms.

void Tatami(QPainter& p, const QRect& r, bool lengthwise) {
    Fill(p, r, kWarm[kMat]);
    for (int y = r.top() + 2; y < r.bottom(); y += 4) Fill(p, QRect(r.left(), y, r.width(), 1), kWarm[kMatLine]);
    if (lengthwise) {
        Fill(p, QRect(r.left(), r.top(), r.width(), 4), kWarm[kHeri]);
        Fill(p, QRect(r.left(), r.bottom() - 3, r.width(), 4), kWarm[kHeri]);
    } else {
        Fill(p, QRect(r.left(), r.top(), 4, r.height()), kWarm[kHeri]);
        Fill(p, QRect(r.right() - 3, r.top(), 4, r.height()), kWarm[kHeri]);
    }
}

void Floor(QPainter& p, int top) {
    Fill(p, QRect(0, top - 8, kW, 8), kWarm[kWood1]);
    Tatami(p, QRect(-60, top, 320, 70), true);
    Tatami(p, QRect(260, top, 320, 70), true);
    Tatami(p, QRect(580, top, 120, kH - top), false);
    Tatami(p, QRect(0, top + 70, 160, kH - top - 70), false);
    Tatami(p, QRect(160, top + 70, 420, kH - top - 70), true);
}

void Shoji(QPainter& p, const QRect& r, bool lit) {
    Fill(p, r, kWarm[kWood2]);
    const QRect paper = r.adjusted(6, 6, -6, -30);
    Fill(p, paper, kWarm[lit ? kPaper : kPaperShade]);
    for (int x = paper.left() + paper.width() / 3; x < paper.right() - 4; x += paper.width() / 3)
        Fill(p, QRect(x, paper.top(), 3, paper.height()), kWarm[kWood1]);
    for (int y = paper.top() + 28; y < paper.bottom() - 8; y += 28) Fill(p, QRect(paper.left(), y, paper.width(), 3), kWarm[kWood1]);
    Fill(p, QRect(r.left() + 6, r.bottom() - 24, r.width() - 12, 18), kWarm[kWood1]);
    Fill(p, QRect(r.left(), r.top(), 2, r.height()), kWarm[kWood3]);
}

void WoodWall(QPainter& p, const QRect& r) {
    Fill(p, r, kWarm[kWood2]);
    for (int x = r.left(); x < r.right(); x += 40) Fill(p, QRect(x, r.top(), 2, r.height()), kWarm[kWood1]);
    for (int x = r.left() + 20; x < r.right(); x += 40) Fill(p, QRect(x, r.top(), 1, r.height()), kWarm[kWood3]);
}

// A paper floor lamp, glowing.
void Andon(QPainter& p, int x, int floor) {
    // its light on the floor before it
    Poly(p, QPolygonF({QPointF(x - 14, floor + 2), QPointF(x + 54, floor + 2), QPointF(x + 74, floor + 22),
                       QPointF(x - 34, floor + 22)}),
         kWarm[kGlow]);
    Fill(p, QRect(x, floor - 90, 40, 70), kWarm[kOutline]);
    Fill(p, QRect(x + 3, floor - 87, 34, 64), kWarm[kGlow]);
    Fill(p, QRect(x + 3, floor - 60, 34, 2), kWarm[kLampBody]);
    Fill(p, QRect(x + 4, floor - 20, 4, 20), kWarm[kOutline]);
    Fill(p, QRect(x + 32, floor - 20, 4, 20), kWarm[kOutline]);
}

// a tatami room lit by a lamp, shoji along the back.
void TatamiRoom(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kWarm[kWood2]);
    Fill(p, QRect(0, 0, kW, 40), kWarm[kWood0]);
    Fill(p, QRect(0, 36, kW, 4), kWarm[kWood3]);
    for (int i = 0; i < 5; ++i) Shoji(p, QRect(i * 128, 40, 128, 250), i != 2);
    Floor(p, 300);
    Andon(p, 70, 330);
    // a flower vase in the alcove
    Fill(p, QRect(540, 262, 18, 28), kWarm[kQuilt]);
    Fill(p, QRect(547, 236, 3, 28), kWarm[kHeri]);
    Disc(p, QPointF(548, 232), 6, kWarm[kQuiltPattern]);
}

// the bath, its wooden tub and steam, a small lamp on the wall.
void Bath(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kWarm[kWood2]);
    WoodWall(p, QRect(0, 0, kW, 300));
    // a window with the night outside
    Fill(p, QRect(400, 60, 180, 120), kWarm[kWood0]);
    Fill(p, QRect(408, 68, 164, 104), kWarm[kNightOut]);
    Fill(p, QRect(488, 68, 4, 104), kWarm[kWood0]);
    Disc(p, QPointF(540, 100), 12, kWarm[kPaper]);
    // tiled floor
    Fill(p, QRect(0, 300, kW, 180), kWarm[kTile]);
    for (int y = 300; y < kH; y += 30) Fill(p, QRect(0, y, kW, 2), kWarm[kNightOut]);
    for (int x = 0; x < kW; x += 30) Fill(p, QRect(x, 300, 2, 180), kWarm[kNightOut]);
    // the tub: staves and two hoops
    const QRect tub(90, 220, 300, 170);
    Fill(p, tub, kWarm[kWood3]);
    for (int x = tub.left(); x < tub.right(); x += 20) Fill(p, QRect(x, tub.top(), 2, tub.height()), kWarm[kWood2]);
    Fill(p, QRect(tub.left(), tub.top() + 30, tub.width(), 8), kWarm[kWood0]);
    Fill(p, QRect(tub.left(), tub.bottom() - 36, tub.width(), 8), kWarm[kWood0]);
    Fill(p, QRect(tub.left() - 6, tub.top() - 10, tub.width() + 12, 12), kWarm[kWood1]);
    // wisps of steam rising from the water, swaying
    for (int i = 0; i < 5; ++i) {
        const int x = 120 + i * 55;
        for (int y = 90 + (i % 2) * 20; y < 205; ++y) {
            const int sway = int(std::lround(6 * std::sin((y + i * 17) / 14.0)));
            Fill(p, QRect(x + sway, y, 3, 1), kWarm[kPaperShade]);
        }
    }
    // a lamp on the wall
    Fill(p, QRect(60, 70, 30, 40), kWarm[kOutline]);
    Fill(p, QRect(63, 73, 24, 34), kWarm[kGlow]);
}

// a study, a low table under a quilt, books and the lamp.
void Study(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kWarm[kWood2]);
    WoodWall(p, QRect(0, 0, kW, 280));
    // a bookshelf
    Fill(p, QRect(40, 50, 200, 220), kWarm[kWood0]);
    Dice d{71};
    for (int shelf = 0; shelf < 4; ++shelf) {
        const int y = 60 + shelf * 52;
        Fill(p, QRect(44, y + 44, 192, 4), kWarm[kWood3]);
        for (int x = 48; x < 228; x += 10 + d.Below(6)) {
            const int tone[] = {kQuilt, kQuiltPattern, kPaper, kHeri, kTile};
            Fill(p, QRect(x, y + 8 + d.Below(10), 8, 44 - 8 - d.Below(4)), kWarm[tone[d.Below(5)]]);
        }
    }
    // a window onto the night
    Fill(p, QRect(400, 50, 160, 130), kWarm[kWood0]);
    Fill(p, QRect(408, 58, 144, 114), kWarm[kNightOut]);
    Fill(p, QRect(478, 58, 4, 114), kWarm[kWood0]);
    Floor(p, 288);
    // the low table under its quilt
    Poly(p, QPolygonF({QPointF(250, 330), QPointF(520, 330), QPointF(560, 440), QPointF(210, 440)}), kWarm[kQuilt]);
    for (int y = 350; y < 436; y += 20)
        for (int x = 250 + (y / 20 % 2) * 15; x < 520; x += 30) Disc(p, QPointF(x, y), 4, kWarm[kQuiltPattern]);
    Fill(p, QRect(240, 318, 290, 14), kWarm[kWood1]);
    Fill(p, QRect(300, 308, 50, 10), kWarm[kPaper]);
    Fill(p, QRect(420, 306, 40, 12), kWarm[kTile]);
    Andon(p, 560, 320);
}

// a veranda with paper lanterns, the garden dark beyond it.
void Veranda(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kWarm[kWood2]);
    Fill(p, QRect(0, 0, kW, 300), kWarm[kNightOut]);
    Fill(p, QRect(0, 0, kW, 50), kWarm[kWood0]);
    Fill(p, QRect(0, 46, kW, 4), kWarm[kWood3]);
    // posts of the veranda
    for (int x = 20; x < kW; x += 200) Fill(p, QRect(x, 50, 20, 250), kWarm[kWood1]);
    // garden shrubs
    for (int x = -30; x < kW; x += 90) Disc(p, QPointF(x + 45, 290), 50, kWarm[kHeri]);
    // hanging lanterns, glowing
    for (int x = 110; x < kW; x += 200) {
        Fill(p, QRect(x + 18, 50, 2, 40), kWarm[kOutline]);
        Disc(p, QPointF(x + 19, 120), 34, kWarm[kOutline]);
        Disc(p, QPointF(x + 19, 120), 31, kWarm[kLampBody]);
        Disc(p, QPointF(x + 19, 116), 20, kWarm[kGlow]);
        Fill(p, QRect(x + 4, 84, 30, 5), kWarm[kOutline]);
        Fill(p, QRect(x + 4, 152, 30, 5), kWarm[kOutline]);
    }
    // the boards of the veranda floor, running to the viewer
    Fill(p, QRect(0, 300, kW, 180), kWarm[kWood3]);
    for (int y = 300; y < kH; y += 14) Fill(p, QRect(0, y, kW, 2), kWarm[kWood2]);
    Fill(p, QRect(0, 300, kW, 6), kWarm[kWood0]);
    // lantern light on the floor
    for (int x = 110; x < kW; x += 200)
        Poly(p, QPolygonF({QPointF(x - 20, 330), QPointF(x + 58, 330), QPointF(x + 90, 400), QPointF(x - 52, 400)}),
             kWarm[kQuiltPattern]);
}

// the stage room of the dress-up clock, shoji half open onto the night.
void StageRoom(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kWarm[kWood2]);
    WoodWall(p, QRect(0, 0, kW, 310));
    Fill(p, QRect(0, 0, kW, 30), kWarm[kWood0]);
    // the doorway: night beyond, two shoji pushed aside
    Fill(p, QRect(180, 40, 280, 262), kWarm[kNightOut]);
    Disc(p, QPointF(380, 110), 18, kWarm[kPaper]);
    Shoji(p, QRect(60, 40, 140, 262), true);
    Shoji(p, QRect(440, 40, 140, 262), true);
    Floor(p, 310);
    Andon(p, 580, 350);
    // a folded kimono on a stand
    Fill(p, QRect(30, 230, 90, 8), kWarm[kWood0]);
    Fill(p, QRect(36, 238, 78, 40), kWarm[kQuilt]);
    Fill(p, QRect(36, 250, 78, 6), kWarm[kQuiltPattern]);
}
// ---- More places of the suite.

// A beach under the moon: the calm sea with the moon's path on it, moonlit sand, a few rocks.
void SeaShore(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 250, kNight);
    Stars(p, 71, 130, 230, kNight);
    Moon(p, {200, 90}, 30, kNight);
    Fill(p, QRect(0, 250, kW, 110), kNight[kSky1]);
    Dice d{73};
    for (int y = 256; y < 360; y += 7) {
        Fill(p, QRect(d.Below(kW), y, 16 + d.Below(40), 1), kNight[kSky3]);
        const int half = 5 + (y - 250) / 7;
        Fill(p, QRect(200 - half + d.Below(6), y, 2 * half, 2), kNight[(y / 7) % 3 ? kMoonShade : kMoon]);
    }
    // the sand, a wave's edge and its foam
    Poly(p, QPolygonF({QPointF(0, 350), QPointF(200, 340), QPointF(420, 356), QPointF(640, 344), QPointF(640, 480),
                       QPointF(0, 480)}),
         kNight[kRim]);
    for (int x = 0; x < kW; x += 6) Fill(p, QRect(x, 346 + int(4 * std::sin(x / 23.0)), 4, 2), kNight[kRimHi]);
    for (int i = 0; i < 60; ++i) Fill(p, QRect(d.Below(kW), 370 + d.Below(110), 2, 1), kNight[kSil3]);
    // rocks on the right
    Poly(p, QPolygonF({QPointF(500, 360), QPointF(530, 318), QPointF(566, 312), QPointF(600, 340), QPointF(612, 364)}),
         kNight[kSil1]);
    Poly(p, QPolygonF({QPointF(530, 318), QPointF(566, 312), QPointF(560, 320), QPointF(534, 326)}), kNight[kSil3]);
    Poly(p, QPolygonF({QPointF(590, 366), QPointF(612, 340), QPointF(640, 338), QPointF(640, 370)}), kNight[kSil0]);
}

// A snowy lane at night: houses with lit windows, a street lamp, snow falling and lying.
void SnowyStreet(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 300, kNight);
    // houses along the lane, snow on their roofs
    Dice d{83};
    for (int x = -20; x < kW; x += 150) {
        const int top = 170 + d.Below(40), w = 130;
        Fill(p, QRect(x, top + 40, w, 360 - top - 40), kNight[kSil1]);
        Poly(p, QPolygonF({QPointF(x - 10, top + 42), QPointF(x + w / 2, top), QPointF(x + w + 10, top + 42)}),
             kNight[kSil0]);
        Poly(p, QPolygonF({QPointF(x - 10, top + 42), QPointF(x + w / 2, top), QPointF(x + w + 10, top + 42),
                           QPointF(x + w + 4, top + 46), QPointF(x + w / 2, top + 8), QPointF(x - 4, top + 46)}),
             kNight[kRimHi]);
        Fill(p, QRect(x + 22, top + 70, 26, 30), kNight[kLamp]);
        Fill(p, QRect(x + 34, top + 70, 2, 30), kNight[kSil0]);
        Fill(p, QRect(x + 80, top + 70, 26, 30), kNight[d.Below(2) ? kLamp : kLampShade]);
        Fill(p, QRect(x + 80, top + 84, 26, 2), kNight[kSil0]);
    }
    // the snow on the lane
    Fill(p, QRect(0, 360, kW, 120), kNight[kRim]);
    Poly(p, QPolygonF({QPointF(240, 360), QPointF(400, 360), QPointF(520, 480), QPointF(120, 480)}), kNight[kRimHi]);
    for (int i = 0; i < 40; ++i) Fill(p, QRect(130 + d.Below(380), 380 + d.Below(100), 8, 2), kNight[kRim]);
    // the street lamp and its light on the snow
    Poly(p, QPolygonF({QPointF(470, 470), QPointF(600, 470), QPointF(570, 440), QPointF(500, 440)}), kNight[kMoonShade]);
    Fill(p, QRect(532, 170, 6, 290), kNight[kSil0]);
    Fill(p, QRect(518, 150, 34, 26), kNight[kSil0]);
    Fill(p, QRect(522, 154, 26, 18), kNight[kLamp]);
    Poly(p, QPolygonF({QPointF(512, 152), QPointF(535, 136), QPointF(558, 152)}), kNight[kSil0]);
    // falling snow
    for (int i = 0; i < 260; ++i) {
        const int size = d.Below(4) == 0 ? 2 : 1;
        p.fillRect(QRect(d.Below(kW), d.Below(kH), size, size), kNight[kStar]);
    }
}

// A room at night: planks, the desk with its glowing screen and keyboard, a window onto the town.
void HackerRoom(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kWarm[kWood2]);
    WoodWall(p, QRect(0, 0, kW, 320));
    Fill(p, QRect(0, 0, kW, 26), kWarm[kWood0]);
    // the window: the night town
    Fill(p, QRect(60, 60, 200, 150), kWarm[kWood0]);
    Fill(p, QRect(68, 68, 184, 134), kWarm[kNightOut]);
    Dice d{89};
    for (int x = 68; x < 252; x += 22) {
        const int top = 150 + d.Below(30);
        Fill(p, QRect(x, top, 20, 202 - top), kWarm[kOutline]);
        if (d.Below(2)) Fill(p, QRect(x + 6, top + 10, 5, 5), kWarm[kGlow]);
    }
    Fill(p, QRect(158, 68, 4, 134), kWarm[kWood0]);
    Disc(p, QPointF(210, 96), 10, kWarm[kPaper]);
    // the floor of planks
    Fill(p, QRect(0, 320, kW, 160), kWarm[kWood3]);
    for (int y = 320; y < kH; y += 16) Fill(p, QRect(0, y, kW, 2), kWarm[kWood2]);
    Fill(p, QRect(0, 320, kW, 6), kWarm[kWood0]);
    // the desk, the screen glowing blue, the keyboard
    Fill(p, QRect(330, 250, 280, 16), kWarm[kWood0]);
    Fill(p, QRect(344, 266, 12, 110), kWarm[kWood0]);
    Fill(p, QRect(584, 266, 12, 110), kWarm[kWood0]);
    Poly(p, QPolygonF({QPointF(360, 252), QPointF(580, 252), QPointF(620, 300), QPointF(320, 300)}), kWarm[kTile]);
    Fill(p, QRect(390, 140, 150, 104), kWarm[kOutline]);
    Fill(p, QRect(398, 148, 134, 88), kWarm[kNightOut]);
    for (int y = 158; y < 228; y += 10) Fill(p, QRect(406, y, 20 + d.Below(90), 3), kWarm[kTile]);
    Fill(p, QRect(452, 244, 26, 8), kWarm[kOutline]);
    Fill(p, QRect(410, 236, 110, 10), kWarm[kPaperShade]);
    // a mug and a lamp
    Fill(p, QRect(556, 226, 16, 24), kWarm[kQuilt]);
    Fill(p, QRect(344, 200, 30, 50), kWarm[kOutline]);
    Fill(p, QRect(347, 203, 24, 30), kWarm[kGlow]);
}

// A meadow by a pond at night, fireflies glowing over the grass.
void Fireflies(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 280, kNight);
    Stars(p, 97, 150, 260, kNight);
    Moon(p, {560, 70}, 20, kNight);
    Poly(p, QPolygonF({QPointF(0, 290), QPointF(140, 250), QPointF(300, 276), QPointF(470, 240), QPointF(640, 270),
                       QPointF(640, 480), QPointF(0, 480)}),
         kNight[kSil1]);
    // the pond with the moon's glint
    p.setPen(Qt::NoPen);
    p.setBrush(kNight[kSky1]);
    p.drawEllipse(QRectF(40, 340, 260, 70));
    Fill(p, QRect(130, 360, 40, 2), kNight[kSky3]);
    Fill(p, QRect(150, 376, 30, 2), kNight[kSky3]);
    // tufts of grass, near ones darker
    Dice d{101};
    for (int i = 0; i < 90; ++i) {
        const int x = d.Below(kW), y = 300 + d.Below(180);
        const QColor c = kNight[y > 420 ? kSil0 : kSil2];
        Poly(p, QPolygonF({QPointF(x, y), QPointF(x + 3, y - 14 - d.Below(10)), QPointF(x + 6, y)}), c);
        Poly(p, QPolygonF({QPointF(x + 4, y), QPointF(x + 12, y - 10 - d.Below(8)), QPointF(x + 8, y)}), c);
    }
    // fireflies
    for (int i = 0; i < 70; ++i) {
        const int x = d.Below(kW), y = 220 + d.Below(220);
        Fill(p, QRect(x - 1, y, 4, 2), kNight[kLampShade]);
        Fill(p, QRect(x, y - 1, 2, 4), kNight[kLampShade]);
        Fill(p, QRect(x, y, 2, 2), kNight[kLamp]);
    }
}

// A summer festival at night: lanterns on strings, the roofs of the stalls, the path.
void Festival(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kNight[kSky0]);
    NightSky(p, 330, kNight);
    Stars(p, 107, 90, 200, kNight);
    // trees behind the stalls
    for (int i = 0; i < 9; ++i)
        Disc(p, QPointF(i * 80 + 20, 250 + (i * 29) % 30), 70, kNight[kSil1]);
    // the stalls: counters with lit fronts and striped awnings
    for (int x = 10; x < kW; x += 160) {
        Fill(p, QRect(x, 250, 140, 120), kNight[kSil0]);
        Fill(p, QRect(x + 8, 290, 124, 50), kNight[kLampShade]);
        Fill(p, QRect(x + 8, 300, 124, 30), kNight[kLamp]);
        for (int s = 0; s < 7; ++s) Fill(p, QRect(x + s * 20, 236, 20, 18), kNight[s % 2 ? kRed : kMoon]);
        Fill(p, QRect(x, 254, 140, 3), kNight[kSil0]);
    }
    // the path in the stalls' light
    Fill(p, QRect(0, 370, kW, 110), kNight[kSil2]);
    Poly(p, QPolygonF({QPointF(0, 370), QPointF(640, 370), QPointF(640, 390), QPointF(0, 400)}), kNight[kSil3]);
    // strings of lanterns, sagging between poles
    for (int x : {0, 210, 320, 430, 640}) Fill(p, QRect(x - 3, 110, 6, 262), kNight[kSil0]);
    for (int row = 0; row < 2; ++row) {
        const int y0 = 120 + row * 60;
        QPolygonF string;
        for (int x = 0; x <= kW; x += 8) string << QPointF(x, y0 + 30 * std::sin((x + row * 110) % 320 * 3.14159 / 320.0));
        for (int i = 0; i + 1 < string.size(); ++i) Fill(p, QRectF(string[i], QSizeF(8, 2)).toRect(), kNight[kSil0]);
        for (int i = 3 + row * 2; i < string.size(); i += 5) {
            const QPointF c = string[i] + QPointF(0, 14);
            Disc(p, c, 11, kNight[kRed]);
            Disc(p, c + QPointF(-2, -2), 6, kNight[kLamp]);
            Fill(p, QRect(int(c.x()) - 6, int(c.y()) - 13, 12, 3), kNight[kSil0]);
        }
    }
}

// The bath clock's bath: walls and floor of blue tiles, the wooden tub, steam rising.
void TiledBath(QPainter& p) {
    Fill(p, QRect(0, 0, kW, kH), kWarm[kTile]);
    for (int y = 0; y < kH; y += 24) Fill(p, QRect(0, y, kW, 2), kWarm[kNightOut]);
    for (int x = 0; x < kW; x += 24) Fill(p, QRect(x, 0, 2, kH), kWarm[kNightOut]);
    Fill(p, QRect(0, 330, kW, 6), kWarm[kNightOut]);
    // a window of frosted glass, warm light behind
    Fill(p, QRect(60, 50, 150, 110), kWarm[kWood0]);
    Fill(p, QRect(68, 58, 134, 94), kWarm[kPaper]);
    Fill(p, QRect(133, 58, 4, 94), kWarm[kWood0]);
    // the tub, full to the brim
    const QRect tub(260, 210, 330, 180);
    Fill(p, tub, kWarm[kWood3]);
    for (int x = tub.left(); x < tub.right(); x += 22) Fill(p, QRect(x, tub.top(), 2, tub.height()), kWarm[kWood2]);
    Fill(p, QRect(tub.left(), tub.top() + 34, tub.width(), 8), kWarm[kWood0]);
    Fill(p, QRect(tub.left(), tub.bottom() - 40, tub.width(), 8), kWarm[kWood0]);
    Fill(p, QRect(tub.left() - 6, tub.top() - 12, tub.width() + 12, 12), kWarm[kWood1]);
    // a wooden pail and a stool
    Fill(p, QRect(80, 360, 60, 50), kWarm[kWood3]);
    Fill(p, QRect(80, 372, 60, 5), kWarm[kWood0]);
    Fill(p, QRect(150, 380, 70, 12), kWarm[kWood1]);
    Fill(p, QRect(158, 392, 8, 30), kWarm[kWood0]);
    Fill(p, QRect(204, 392, 8, 30), kWarm[kWood0]);
    for (int i = 0; i < 6; ++i) {
        const int x = 290 + i * 52;
        for (int y = 70 + (i % 2) * 24; y < 196; ++y) {
            const int sway = int(std::lround(7 * std::sin((y + i * 23) / 15.0)));
            Fill(p, QRect(x + sway, y, 3, 1), kWarm[kPaperShade]);
        }
    }
}

}  // namespace

bool IsNight(Scene s) {
    switch (s) {
        case Scene::Town: case Scene::ShrineGate: case Scene::Bamboo: case Scene::Bridge: case Scene::Mountains:
        case Scene::SeaShore: case Scene::SnowyStreet: case Scene::Fireflies: case Scene::Festival:
            return true;
        default:
            return false;
    }
}

const std::vector<QColor>& Palette(Scene s) { return IsNight(s) ? kNight : kWarm; }

QImage Draw(Scene s, QSize size, bool mirrored) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Palette(s)[0]);
    {
        QPainter p(&img);
        Crisp(p);
        p.scale(size.width() / double(kW), size.height() / double(kH));
        switch (s) {
            case Scene::Town: Town(p); break;
            case Scene::TatamiRoom: TatamiRoom(p); break;
            case Scene::ShrineGate: ShrineGate(p); break;
            case Scene::Bath: Bath(p); break;
            case Scene::Bamboo: Bamboo(p); break;
            case Scene::Study: Study(p); break;
            case Scene::Bridge: Bridge(p); break;
            case Scene::Veranda: Veranda(p); break;
            case Scene::Mountains: Mountains(p); break;
            case Scene::StageRoom: StageRoom(p); break;
            case Scene::SeaShore: SeaShore(p); break;
            case Scene::SnowyStreet: SnowyStreet(p); break;
            case Scene::HackerRoom: HackerRoom(p); break;
            case Scene::Fireflies: Fireflies(p); break;
            case Scene::Festival: Festival(p); break;
            case Scene::TiledBath: TiledBath(p); break;
        }
    }
    if (mirrored) img = img.mirrored(true, false);
    return Quantize(img, Palette(s));
}

}  // namespace scenes
