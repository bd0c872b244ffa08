// The calendar's pictures: the window's four season backgrounds (ユリス in a seasonal scene at
// the top, the month and close buttons at rest, calm plates under the labels, the card of the
// month and the note paper), the pressed looks of the three buttons, and today's mark of each
// season.
//
// The window's layout, in window pixels (the background is drawn 1:1 under it):
//   character area (25, 28) 209 x 65; holiday label (45, 104) 144 x 16; year and month labels
//   from (58, 130) to (155, 147); previous and next month (168, 127) and (196, 127), 28 x 24;
//   month picture (48, 168) 172 x 135 (white, drawn by the program); today's heading (40, 340)
//   118 x 13; close (199, 340) 20 x 16; note (39, 366) 179 x 86.

#include <QDate>
#include <QPainter>
#include <QPolygon>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

namespace drawers {

namespace {

using art::Hi;
using art::kOutline;
using art::Sh;

constexpr int kW = 256, kH = 480;

// Places on the window (x, y, width, height).
const QRect kVoice(25, 28, 209, 65);
const QRect kHolidayLabel(45, 104, 144, 16);
const QRect kYearMonthLabels(58, 130, 97, 17);
const QRect kBefore(168, 127, 28, 24);
const QRect kNext(196, 127, 28, 24);
const QRect kMonth(48, 168, 172, 135);
const QRect kTodayHeading(40, 340, 118, 13);
const QRect kExit(199, 340, 20, 16);
const QRect kMemo(39, 366, 179, 86);

// Colours shared by every season: the paper, the plates under the labels, the keys.
const QColor kPaper(0xf6, 0xee, 0xda);
const QColor kPaperShade(0xe2, 0xd6, 0xba);
const QColor kPlate(0xfd, 0xfa, 0xf0);
const QColor kHeading(0xfd, 0xf9, 0xc9);  // the heading's own back colour
const QColor kNote(0xff, 0xfd, 0xf4);
const QColor kNoteLine(0xee, 0xe6, 0xd4);
const QColor kKeyFace(0x9a, 0xd8, 0xbc);  // ユリス's mint
const QColor kKeyInk(0x2a, 0x6a, 0x58);
const QColor kExitFace(0xe0, 0x78, 0x88);
const QColor kExitInk(0xfd, 0xf6, 0xe8);
const QColor kWhite(0xff, 0xff, 0xff);

struct Season {
    QColor frame;               // the window's border
    std::array<QColor, 4> sky;  // top to bottom bands
    QColor ground, groundShade;
    QColor card;                // the card under the month picture
    QColor accent, accentShade; // blossoms, leaves, flakes
    figures::Outfit outfit;
};

const Season kSeasons[4] = {
    // spring: a pale sky, green hills, cherry blossom
    {{0xe4, 0xa6, 0xb6}, {{{0xd8, 0xea, 0xf6}, {0xe2, 0xef, 0xf6}, {0xec, 0xf3, 0xf2}, {0xf4, 0xf4, 0xea}}},
     {0xb4, 0xd8, 0x98}, {0x94, 0xc0, 0x7c}, {0xfa, 0xe2, 0xe8}, {0xf6, 0xbc, 0xcc}, {0xe0, 0x90, 0xa8},
     figures::Outfit::Everyday},
    // summer: a deep sky, the sea and white clouds
    {{0x7c, 0xb4, 0xd8}, {{{0x9c, 0xcc, 0xec}, {0xac, 0xd6, 0xf0}, {0xbe, 0xe0, 0xf4}, {0xd0, 0xea, 0xf6}}},
     {0x6c, 0xa8, 0xd4}, {0x58, 0x94, 0xc4}, {0xe0, 0xf0, 0xf8}, {0xf8, 0xd8, 0x68}, {0xd8, 0xa8, 0x40},
     figures::Outfit::Yukata},
    // autumn: an evening sky, brown hills, maple leaves
    {{0xc8, 0x8a, 0x5a}, {{{0xf0, 0xd0, 0xb0}, {0xf4, 0xda, 0xbc}, {0xf6, 0xe2, 0xc8}, {0xf6, 0xea, 0xd4}}},
     {0xc8, 0xa8, 0x70}, {0xac, 0x8c, 0x5c}, {0xf8, 0xe6, 0xd0}, {0xe0, 0x78, 0x48}, {0xb8, 0x54, 0x34},
     figures::Outfit::Everyday},
    // winter: a grey-blue sky, snow and snowy trees
    {{0x8e, 0xa2, 0xc4}, {{{0xc4, 0xd0, 0xe2}, {0xcc, 0xd8, 0xe8}, {0xd6, 0xe0, 0xee}, {0xe0, 0xe8, 0xf2}}},
     {0xf2, 0xf6, 0xfa}, {0xd4, 0xde, 0xec}, {0xea, 0xf0, 0xf8}, {0xa8, 0xc4, 0xe8}, {0x78, 0x98, 0xc8},
     figures::Outfit::Winter},
};

void Px(QPainter& p, int x, int y, const QColor& c) { p.fillRect(x, y, 1, 1, c); }
void HLine(QPainter& p, int x0, int x1, int y, const QColor& c) { p.fillRect(x0, y, x1 - x0 + 1, 1, c); }
void VLine(QPainter& p, int x, int y0, int y1, const QColor& c) { p.fillRect(x, y0, 1, y1 - y0 + 1, c); }

// An outlined box with one-pixel cut corners; `inner` is the fill (edges inclusive).
void Plate(QPainter& p, int x0, int y0, int x1, int y1, const QColor& fill, const QColor& line = kOutline) {
    p.fillRect(x0 + 1, y0 + 1, x1 - x0 - 1, y1 - y0 - 1, fill);
    HLine(p, x0 + 2, x1 - 2, y0, line);
    HLine(p, x0 + 2, x1 - 2, y1, line);
    VLine(p, x0, y0 + 2, y1 - 2, line);
    VLine(p, x1, y0 + 2, y1 - 2, line);
    Px(p, x0 + 1, y0 + 1, line);
    Px(p, x1 - 1, y0 + 1, line);
    Px(p, x0 + 1, y1 - 1, line);
    Px(p, x1 - 1, y1 - 1, line);
}

// ---- small motifs (centre x, y) ----

void Blossom(QPainter& p, int cx, int cy, const Season& s) {
    const QColor petal = s.accent, edge = s.accentShade;
    p.fillRect(cx - 1, cy - 3, 3, 2, petal);
    p.fillRect(cx - 3, cy - 1, 2, 3, petal);
    p.fillRect(cx + 2, cy - 1, 2, 3, petal);
    p.fillRect(cx - 2, cy + 2, 2, 2, petal);
    p.fillRect(cx + 1, cy + 2, 2, 2, petal);
    p.fillRect(cx - 1, cy - 1, 3, 3, Hi(petal));
    Px(p, cx, cy, edge);
    Px(p, cx, cy - 3, edge);
    Px(p, cx - 3, cy, edge);
    Px(p, cx + 3, cy, edge);
}

void Petal(QPainter& p, int x, int y, const Season& s) {
    p.fillRect(x, y, 2, 1, s.accent);
    Px(p, x + 1, y + 1, s.accentShade);
}

void Leaf(QPainter& p, int cx, int cy, const QColor& c) {
    // a small maple leaf, 9 x 9, its vein and stalk in the shade
    static const char* const kRows[9] = {
        "....x....", "...xxx...", ".x.xxx.x.", ".xxxvxxx.", "xxxxvxxxx",
        ".xxxvxxx.", "..xxvxx..", "....s....", "....s....",
    };
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const char k = kRows[y][x];
            if (k == '.') continue;
            Px(p, cx - 4 + x, cy - 4 + y, k == 'x' ? c : k == 'v' ? Hi(c) : Sh(c));
        }
}

void Flake(QPainter& p, int cx, int cy, const QColor& c) {
    HLine(p, cx - 2, cx + 2, cy, c);
    VLine(p, cx, cy - 2, cy + 2, c);
    Px(p, cx - 1, cy - 1, c);
    Px(p, cx + 1, cy + 1, c);
    Px(p, cx + 1, cy - 1, c);
    Px(p, cx - 1, cy + 1, c);
}

void Cloud(QPainter& p, int x, int y, int w) {
    const QColor c(0xfa, 0xfc, 0xfe), shade(0xdc, 0xea, 0xf4);
    p.fillRect(x, y + 3, w, 4, c);
    p.fillRect(x + 3, y + 1, w / 2, 3, c);
    p.fillRect(x + w / 2, y, w / 3, 4, c);
    HLine(p, x + 1, x + w - 2, y + 7, shade);
}

void SnowTree(QPainter& p, int cx, int baseY, int h) {
    const QColor green(0x5a, 0x84, 0x70), snow(0xf6, 0xf8, 0xfc);
    for (int i = 0; i < h; ++i) {
        const int half = i * 5 / 8 + 1;
        HLine(p, cx - half, cx + half, baseY - h + i, i % 4 == 0 ? snow : green);
        Px(p, cx - half, baseY - h + i, kOutline);
        Px(p, cx + half, baseY - h + i, kOutline);
    }
    p.fillRect(cx - 1, baseY, 3, 3, QColor(0x7a, 0x5a, 0x40));
}

void Sunflower(QPainter& p, int cx, int cy) {
    const QColor petal(0xf4, 0xc8, 0x40), centre(0x8a, 0x5a, 0x30), stem(0x5a, 0x9a, 0x50);
    VLine(p, cx, cy + 4, 92, stem);
    p.fillRect(cx + 1, cy + 9, 3, 2, stem);
    p.fillRect(cx - 4, cy - 2, 9, 5, petal);
    p.fillRect(cx - 2, cy - 4, 5, 9, petal);
    p.fillRect(cx - 3, cy - 3, 7, 7, petal);
    p.fillRect(cx - 1, cy - 1, 3, 3, centre);
}

// ---- the scene above the month: sky, ground and the season's details, ユリス in front ----

void Scene(QPainter& p, int season) {
    const Season& s = kSeasons[season];
    const QRect in(7, 7, 242, 86);  // inside the scene's outline
    p.save();
    p.setClipRect(in);
    for (int y = in.top(); y <= in.bottom(); ++y) {
        const int band = std::min(3, (y - in.top()) * 4 / 62);
        HLine(p, in.left(), in.right(), y, s.sky[band]);
    }
    // ground: gentle hills (sea in summer)
    for (int x = in.left(); x <= in.right(); ++x) {
        int top;
        if (season == 1) {
            top = 70;
        } else {
            top = 74 + int(std::lround(5 * std::sin(x * 0.045) + 3 * std::sin(x * 0.11 + 1.0)));
        }
        VLine(p, x, top, in.bottom(), s.ground);
        Px(p, x, top, season == 1 ? QColor(0xe8, 0xf4, 0xfa) : s.groundShade);
        if (season != 1 && top + 1 <= in.bottom()) Px(p, x, top + 1, Hi(s.ground));
    }
    switch (season) {
        case 0: {  // spring: blossom branches from the upper corners, petals in the air
            const QColor branch(0x8a, 0x5e, 0x44);
            for (int i = 0; i < 46; ++i) {
                const int y = 8 + i / 3 + int(std::lround(2 * std::sin(i * 0.3)));
                Px(p, 7 + i, y, branch);
                Px(p, 7 + i, y + 1, branch);
                Px(p, 248 - i, 9 + i / 4, branch);
                Px(p, 248 - i, 10 + i / 4, branch);
            }
            for (auto [x, y] : {std::pair{12, 12}, {22, 9}, {30, 16}, {40, 13}, {50, 21}, {18, 22}, {34, 25},
                                {244, 14}, {234, 10}, {226, 17}, {216, 12}, {206, 18}, {238, 24}})
                Blossom(p, x, y, s);
            for (auto [x, y] : {std::pair{60, 34}, {74, 48}, {44, 58}, {190, 40}, {206, 56}, {176, 30}, {226, 46},
                                {20, 44}})
                Petal(p, x, y, s);
            break;
        }
        case 1: {  // summer: clouds, the sun, the sea with sparkles, sunflowers at the sides
            Cloud(p, 14, 18, 30);
            Cloud(p, 64, 38, 22);
            Cloud(p, 190, 14, 34);
            p.fillRect(222, 44, 10, 10, QColor(0xfc, 0xe8, 0x9c));
            p.fillRect(224, 42, 6, 14, QColor(0xfc, 0xe8, 0x9c));
            p.fillRect(220, 46, 14, 6, QColor(0xfc, 0xe8, 0x9c));
            for (auto [x, y] : {std::pair{30, 76}, {62, 82}, {120, 74}, {170, 80}, {214, 76}, {96, 86}, {238, 86}})
                HLine(p, x, x + 4, y, QColor(0xc4, 0xe2, 0xf4));
            Sunflower(p, 16, 72);
            Sunflower(p, 28, 80);
            Sunflower(p, 240, 76);
            break;
        }
        case 2: {  // autumn: a maple branch, falling leaves, a low sun
            p.fillRect(24, 30, 12, 12, QColor(0xf8, 0xc8, 0x88));
            p.fillRect(22, 32, 16, 8, QColor(0xf8, 0xc8, 0x88));
            const QColor branch(0x7a, 0x50, 0x34);
            for (int i = 0; i < 52; ++i) {
                Px(p, 248 - i, 9 + i / 3, branch);
                Px(p, 248 - i, 10 + i / 3, branch);
            }
            const QColor red(0xd8, 0x5c, 0x40), orange(0xe8, 0x96, 0x48), yellow(0xe8, 0xc0, 0x58);
            int k = 0;
            for (auto [x, y] : {std::pair{242, 16}, {232, 12}, {224, 20}, {214, 15}, {204, 22}, {236, 26},
                                {218, 28}})
                Leaf(p, x, y, k++ % 2 ? orange : red);
            for (auto [x, y] : {std::pair{190, 44}, {16, 60}, {56, 50}, {206, 62}, {40, 24}})
                Leaf(p, x, y, k++ % 3 == 0 ? yellow : orange);
            break;
        }
        case 3: {  // winter: snowy trees, falling snow
            SnowTree(p, 18, 82, 22);
            SnowTree(p, 38, 86, 16);
            SnowTree(p, 222, 84, 20);
            SnowTree(p, 240, 80, 24);
            for (int i = 0; i < 40; ++i) {
                const int x = 9 + (i * 53) % 238, y = 9 + (i * 29) % 62;
                Px(p, x, y, kWhite.darker(102));
                if (i % 5 == 0) Flake(p, x, y, QColor(0xf4, 0xf8, 0xfe));
            }
            break;
        }
    }
    p.restore();
    // ユリス, as the cast gives her for the calendar: a bust, waving, in the season's outfit.
    figures::Figure yulis;
    yulis.who = figures::Who::Yulis;
    yulis.pose = figures::Pose::Wave;
    yulis.outfit = s.outfit;
    yulis.face = {figures::Eyes::Happy, figures::Mouth::Smile};
    p.drawImage(kVoice.topLeft(), figures::Frame(yulis, kVoice.size(), figures::Bust(kVoice.size())));
}

// ---- buttons: a key raised at rest, shifted one pixel and darker when pressed ----

void Arrow(QPainter& p, int cx, int cy, bool left, const QColor& c) {
    for (int i = 0; i < 6; ++i) VLine(p, left ? cx - 4 + i : cx + 4 - i, cy - i, cy + i, c);
    // the tail of the arrow
    p.fillRect(left ? cx + 2 : cx - 6, cy - 2, 5, 5, c);
}

void Cross(QPainter& p, int cx, int cy, const QColor& c) {
    for (int i = -3; i <= 3; ++i) {
        p.fillRect(cx + i, cy + i, 2, 1, c);
        p.fillRect(cx + i, cy - i, 2, 1, c);
    }
}

enum class Button { Before, Next, Exit };

// A key of w x h on the paper: its outermost ring of pixels stays paper in both looks, so the
// pressed picture fits seamlessly into the background.
QImage Key(Button b, bool pressed) {
    const bool exit = b == Button::Exit;
    const int w = exit ? 20 : 28, h = exit ? 16 : 24;
    QImage img = art::Opaque(w, h, kPaper);
    QPainter p(&img);
    art::Crisp(p);
    const QColor base = exit ? kExitFace : kKeyFace;
    const QColor face = pressed ? Sh(base) : base;
    const int o = pressed ? 1 : 0;
    if (!pressed) {  // the key's shadow on the paper
        p.fillRect(3, 3, w - 4, h - 4, kPaperShade);
    }
    Plate(p, 1 + o, 1 + o, w - 3 + o, h - 3 + o, face);
    if (!pressed) {
        HLine(p, 3, w - 5, 2, Hi(face));
        VLine(p, 2, 3, h - 6, Hi(face));
    } else {
        HLine(p, 4, w - 4, h - 4, Hi(face));
    }
    const int cx = (w - 2) / 2 + o, cy = (h - 2) / 2 + o;
    if (exit)
        Cross(p, cx - 1, cy, kExitInk);
    else
        Arrow(p, cx, cy, b == Button::Before, pressed ? kKeyInk.darker(120) : kKeyInk);
    return img;
}

// ---- the background ----

QImage Background(int season) {
    const Season& s = kSeasons[season];
    QImage img = art::Opaque(kW, kH, s.frame);
    QPainter p(&img);
    art::Crisp(p);

    // The border, following the window's eight corners (the window is 255 x 479).
    for (int y = 1; y < 478; ++y) {
        Px(p, 1, std::max(y, 5), Hi(s.frame));
    }
    HLine(p, 5, 249, 1, Hi(s.frame));
    VLine(p, 253, 5, 473, Sh(s.frame));
    HLine(p, 5, 249, 477, Sh(s.frame));
    const QPolygon edge(QVector<QPoint>{{0, 5}, {0, 474}, {4, 478}, {250, 478}, {254, 474}, {254, 4}, {250, 0}, {5, 0}});
    p.setPen(kOutline);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(edge);
    // outside the window's region: never seen; the border's colour keeps the picture calm
    for (int i = 0; i < 5; ++i) {
        HLine(p, 0, 4 - i, i, s.frame);
        HLine(p, 251 + i, 255, i, s.frame);
        HLine(p, 0, i - 1, 475 + i, s.frame);
        HLine(p, 255 - i, 255, 475 + i, s.frame);
    }
    HLine(p, 0, 255, 479, s.frame);
    VLine(p, 255, 0, 479, s.frame);
    // redraw the cut corners' outline over what the clean-up painted
    p.setPen(kOutline);
    p.drawLine(0, 5, 5, 0);
    p.drawLine(250, 0, 254, 4);
    p.drawLine(0, 474, 4, 478);
    p.drawLine(254, 474, 250, 478);

    // The scene with ユリス.
    p.fillRect(6, 6, 244, 88, kOutline);
    Scene(p, season);

    // The paper below.
    Plate(p, 6, 96, 249, 472, kPaper);
    HLine(p, 8, 247, 97, Hi(kPaper));

    // Holiday plate, year and month plate.
    Plate(p, kHolidayLabel.left() - 3, kHolidayLabel.top() - 3, kHolidayLabel.right() + 3,
          kHolidayLabel.bottom() + 2, kPlate);
    Plate(p, 53, 126, 160, 150, kPlate);
    // A leaf of the season at each end of the holiday plate.
    if (season == 0) {
        Blossom(p, 34, 112, s);
        Blossom(p, 200, 112, s);
    } else if (season == 1) {
        for (int x : {34, 200}) {  // a small sun
            p.fillRect(x - 2, 109, 5, 7, s.accent);
            p.fillRect(x - 3, 110, 7, 5, s.accent);
            Px(p, x, 107, s.accentShade), Px(p, x, 117, s.accentShade), Px(p, x - 5, 112, s.accentShade),
                Px(p, x + 5, 112, s.accentShade);
        }
    } else if (season == 2) {
        Leaf(p, 34, 112, s.accent);
        Leaf(p, 200, 112, s.accentShade);
    } else {
        Flake(p, 34, 112, s.accentShade);
        Flake(p, 200, 112, s.accentShade);
    }

    // The buttons at rest.
    p.drawImage(kBefore.topLeft(), Key(Button::Before, false));
    p.drawImage(kNext.topLeft(), Key(Button::Next, false));

    // The card under the month picture, with two binder rings, and the picture's frame.
    Plate(p, 38, 158, 229, 312, s.card);
    HLine(p, 40, 227, 159, Hi(s.card));
    p.fillRect(40, 310, 188, 1, Sh(s.card));
    for (int rx : {66, 188}) {
        p.fillRect(rx, 153, 14, 9, kOutline);
        p.fillRect(rx + 1, 154, 12, 7, QColor(0xb8, 0xbc, 0xc4));
        p.fillRect(rx + 3, 156, 8, 3, kOutline);
        HLine(p, rx + 2, rx + 11, 154, QColor(0xe4, 0xe6, 0xea));
    }
    p.fillRect(kMonth.adjusted(-1, -1, 1, 1), kOutline);
    p.fillRect(kMonth, kWhite);

    // A row of the season's motif between the card and the note.
    for (int i = 0; i < 8; ++i) {
        const int x = 46 + i * 24, y = 324 + (i % 2) * 3;
        switch (season) {
            case 0: Blossom(p, x, y, s); break;
            case 1: Flake(p, x, y, s.accentShade); Px(p, x, y, s.accent); break;
            case 2: Leaf(p, x, y, i % 2 ? s.accent : s.accentShade); break;
            case 3: Flake(p, x, y, s.accentShade); break;
        }
    }

    // Today's heading and the close button.
    p.fillRect(kTodayHeading.adjusted(-1, -1, 1, 1), kOutline);
    p.fillRect(kTodayHeading, kHeading);
    p.drawImage(kExit.topLeft(), Key(Button::Exit, false));

    // The note paper, pinned at the top.
    Plate(p, kMemo.left() - 5, kMemo.top() - 6, kMemo.right() + 5, kMemo.bottom() + 5, kNote);
    HLine(p, kMemo.left() - 3, kMemo.right() + 3, kMemo.bottom() + 4, kNoteLine);
    p.fillRect(126, 356, 5, 5, kOutline);
    p.fillRect(127, 357, 3, 3, s.accentShade);
    Px(p, 127, 357, Hi(s.accent));

    // The season in the paper's lower corners.
    for (auto [x, y] : {std::pair{18, 463}, {238, 463}, {18, 107}, {238, 107}}) {
        switch (season) {
            case 0: Blossom(p, x, y, s); break;
            case 1: Cloud(p, x - 7, y - 4, 14); break;
            case 2: Leaf(p, x, y, s.accent); break;
            case 3: Flake(p, x, y, s.accentShade); break;
        }
    }
    return img;
}

// ---- today's marks: pale inside, so the day's number drawn over them stays readable, and
// pure white outside the shape, as the white month picture around them ----

QImage TodayMark(int season) {
    // The shape as a test per pixel centre; its edge (a pixel of the shape beside one outside
    // it) takes the rim colour.
    const auto inDisc = [](double x, double y, double cx, double cy, double r) {
        return std::hypot(x - cx, y - cy) <= r;
    };
    std::function<bool(double, double)> inside;
    const char* const* pattern = nullptr;  // a shape drawn by hand: R rim, F fill, S stamen
    QColor fill, rim;
    switch (season) {
        case 0: {  // a cherry blossom: five petals with the notch at each tip, drawn by hand
            static const char* const kRows[16] = {
                ".....RR..RR.....", "....RFFRRFFR....", "....RFFFFFFR....", ".RR..RFFFFR..RR.",
                "RFFR.RFFFFR.RFFR", "RFFFRRFFFFRRFFFR", ".RFFFFFFFFFFFFR.", "..RFFFFSFFFFFR..",
                "..RFFFFFSFFFFR..", ".RRFFFFFFFFFFRR.", "RFFFFFFFFFFFFFFR", "RFFFFFFRRFFFFFFR",
                ".RFFFFR..RFFFFR.", "..RFFR....RFFR..", "...RR......RR...", "................",
            };
            fill = QColor(0xfd, 0xe0, 0xe8), rim = QColor(0xe0, 0x88, 0xa4);
            pattern = kRows;
            inside = [](double x, double y) { return kRows[int(y)][int(x)] != '.'; };
            break;
        }
        case 1:  // the sun: a pale disc and eight short rays
            fill = QColor(0xfe, 0xf0, 0xb0), rim = QColor(0xf0, 0xa8, 0x30);
            inside = [=](double x, double y) {
                if (inDisc(x, y, 8, 8, 6.0)) return true;
                const double dx = x - 8, dy = y - 8, d = std::hypot(dx, dy);
                if (d > 7.9) return false;
                const double a = std::atan2(dy, dx) * 4 / M_PI;  // rays every 45 degrees
                return std::abs(a - std::round(a)) < 0.14;
            };
            break;
        case 2: {  // a maple leaf
            fill = QColor(0xfe, 0xe4, 0xc8), rim = QColor(0xd0, 0x60, 0x38);
            const QPolygonF leaf(QVector<QPointF>{{8, 0},   {10, 4}, {14.5, 2}, {13, 7},  {16, 8}, {12.5, 11},
                                                  {12.5, 14}, {9, 12.5}, {8, 16}, {7, 12.5}, {3.5, 14}, {3.5, 11},
                                                  {0, 8},   {3, 7},  {1.5, 2}, {6, 4}});
            inside = [=](double x, double y) { return leaf.containsPoint(QPointF(x, y), Qt::OddEvenFill); };
            break;
        }
        default:  // a pale blue disc with a white snow crystal
            fill = QColor(0xd4, 0xe4, 0xfa), rim = QColor(0x60, 0x88, 0xc8);
            inside = [=](double x, double y) { return inDisc(x, y, 8, 8, 7.0); };
            break;
    }
    QImage img = art::Opaque(16, 16, kWhite);
    const auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < 16 && y < 16 && inside(x + 0.5, y + 0.5);
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (!in(x, y)) continue;
            const bool edge = pattern ? pattern[y][x] == 'R'
                                      : !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            img.setPixel(x, y, (edge ? rim : fill).rgb());
        }
    QPainter p(&img);
    art::Crisp(p);
    if (pattern) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (pattern[y][x] == 'S') Px(p, x, y, QColor(0xe8, 0xa0, 0xb4));
    } else if (season == 2) {  // the leaf's veins
        const QColor vein(0xfa, 0xd6, 0xb8);
        VLine(p, 8, 4, 13, vein);
    } else if (season == 3) {
        const QColor line(0xff, 0xff, 0xfe);
        HLine(p, 3, 12, 8, line);
        VLine(p, 8, 3, 12, line);
        for (int i = -3; i <= 3; ++i) {
            Px(p, 8 + i, 8 + i, line);
            Px(p, 8 + i, 8 - i, line);
        }
    }
    return img;
}

}  // namespace

QImage DrawDiarvo(std::string_view name, int index) {
    if (name == "frmCalender.imgBGBuffer" && index >= 0 && index < 4) return Background(index);
    if (name == "frmCalender.picTodayMark" && index >= 0 && index < 4) return TodayMark(index);
    if (index != -1) return {};
    if (name == "frmCalender.imgBeforeMonthBuffer") return Key(Button::Before, true);
    if (name == "frmCalender.imgNextMonthBuffer") return Key(Button::Next, true);
    if (name == "frmCalender.imgExitBuffer") return Key(Button::Exit, true);
    return {};
}

// The window as the calendar shows it, one per season: the month drawn with today's mark and
// rings, the labels and a note over their calm plates, and a pressed button (contact sheet).
std::vector<QImage> DiarvoPreviews() {
    struct Sample {
        int year, month, today;
        const char* holiday;
        const char* note;
        Button pressed;
        bool anyPressed;
    };
    const Sample samples[4] = {
        {2027, 4, 29, "みどりの日", "おはなみ　ＡＭ１０：００\n公園の東口で待ち合わせ", Button::Before, false},
        {2027, 7, 20, "海の日", "花火大会　ゆかたを着ていく", Button::Next, true},
        {2027, 11, 3, "文化の日", "図書館に本を返す（３さつ）", Button::Before, true},
        {2027, 12, 24, "", "ケーキを受け取る　１８時", Button::Exit, true},
    };
    const QColor weekday(0, 0, 1), saturday(0, 0, 255), holiday(255, 0, 0), green(0, 0x80, 0);
    const QColor rings[4] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 0}};
    std::vector<QImage> out;
    for (int season = 0; season < 4; ++season) {
        const Sample& sm = samples[season];
        QImage img = Background(season);
        QPainter p(&img);
        art::Crisp(p);
        // The month picture: header, numbers, two rings and today's mark behind today's number.
        QImage month = art::Opaque(kMonth.width(), kMonth.height(), kWhite);
        {
            QPainter m(&month);
            art::Crisp(m);
            const int cell = 16, line = 13;
            const char* names[7] = {"日", "月", "火", "水", "木", "金", "土"};
            for (int c = 0; c < 7; ++c)
                art::Text(m, QRect(4 + c * (cell + 5), 0, 20, 14), 12, true, QString::fromUtf8(names[c]),
                          c == 0 ? holiday : c == 6 ? saturday : weekday, Qt::AlignLeft | Qt::AlignTop);
            QDate d(sm.year, sm.month, 1);
            int e = line;
            for (; d.month() == sm.month; d = d.addDays(1)) {
                const int col = d.dayOfWeek() % 7;
                const int s = 4 + col * (cell + 5);
                const int x = d.day() < 10 ? s + 2 : s;
                if (d.day() == sm.today) m.drawImage(x - 2, e + 4, TodayMark(season));
                if (d.day() == 8 || d.day() == 17) {
                    m.setPen(rings[d.day() % 4]);
                    m.setBrush(Qt::NoBrush);
                    m.drawEllipse(QPoint(s + 4, e + 14), 8, 8);
                }
                const bool red = col == 0 || (d.day() == sm.today && *sm.holiday);
                art::Text(m, QRect(x, e + 7, 20, 14), 12, false, QString::number(d.day()),
                          red ? holiday : col == 6 ? saturday : weekday, Qt::AlignLeft | Qt::AlignTop);
                if (col == 6) e += line + 7;
            }
        }
        p.drawImage(kMonth.topLeft(), month);
        art::Text(p, kHolidayLabel, 13, true, QString::fromUtf8(sm.holiday), Qt::black, Qt::AlignLeft | Qt::AlignTop);
        art::Text(p, QRect(58, 130, 36, 17), 15, true, QString::number(sm.year), green, Qt::AlignRight | Qt::AlignTop);
        art::Text(p, QRect(100, 131, 17, 15), 15, true, QString::fromUtf8("年"), Qt::black, Qt::AlignLeft | Qt::AlignTop);
        art::Text(p, QRect(120, 130, 18, 17), 15, true, QString::number(sm.month), green, Qt::AlignRight | Qt::AlignTop);
        art::Text(p, QRect(140, 131, 15, 15), 15, true, QString::fromUtf8("月"), Qt::black, Qt::AlignLeft | Qt::AlignTop);
        art::Text(p, kTodayHeading, 12, false, QString::fromUtf8("今日の予定"), Qt::black, Qt::AlignLeft | Qt::AlignTop);
        art::Text(p, kMemo, 12, true, QString::fromUtf8(sm.note).replace("\\n", "\n"), Qt::black,
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        if (sm.anyPressed) {
            const QRect at = sm.pressed == Button::Exit ? kExit : sm.pressed == Button::Next ? kNext : kBefore;
            p.drawImage(at.topLeft(), Key(sm.pressed, true));
        }
        p.end();
        out.push_back(img.copy(0, 0, 255, 479));
    }
    return out;
}

}  // namespace drawers
