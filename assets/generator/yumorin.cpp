// The pictures of the bath saver: a bath of blue tiles with a large wooden tub full of hot water
// and steam, six figures in bath towels standing in the water, the two effects of the tickling
// ending, and the preview still.
#include <QPainter>
#include <cmath>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

using art::Box;
using art::Crisp;
using art::Ellipse;
using art::Hi;
using art::kOutline;
using art::Opaque;
using art::Sh;
using art::Shape;
using art::Transparent;

namespace {

// ---- The bath, 420 x 240.

const QColor kTile(0x7e, 0xb8, 0xdc);
const QColor kTileAlt(0x8c, 0xc4, 0xe4);
const QColor kGrout(0xd4, 0xea, 0xf4);
const QColor kWood(0xc4, 0x94, 0x5c);
const QColor kWoodDark(0x8a, 0x5e, 0x34);
const QColor kHoop(0x5a, 0x5e, 0x66);
const QColor kWater(0x78, 0xc0, 0xe8);
const QColor kWaterDeep(0x62, 0xaa, 0xd8);
const QColor kRipple(0xe4, 0xf6, 0xff);
const QColor kSteam(0xff, 0xff, 0xfe);

// The rows of the tub: the back rim, the water's surface, the front rim and wall, the floor.
constexpr int kBackRim = 112, kWaterTop = 120, kFrontRim = 192, kFrontWall = 200, kFloor = 228;
// Figures standing in the water are cut here (box row).
constexpr int kWaterLine = 150;
// The top of the hair of a figure standing in the water (box row).
constexpr int kHeadTop = 90;

void Tiles(QPainter& p, const QRect& r, int size) {
    for (int y = r.top(), j = 0; y <= r.bottom(); y += size, ++j)
        for (int x = r.left(), i = 0; x <= r.right(); x += size, ++i)
            p.fillRect(QRect(x, y, size, size).intersected(r), (i + j) % 5 == 0 ? kTileAlt : kTile);
    for (int x = r.left(); x <= r.right(); x += size) p.fillRect(x, r.top(), 1, r.height(), kGrout);
    for (int y = r.top(); y <= r.bottom(); y += size) p.fillRect(r.left(), y, r.width(), 1, kGrout);
}

void Steam(QPainter& p, int x, int y, int length) {
    for (int i = 0; i < length; ++i) {
        if (i % 9 == 8) continue;  // the wisp breaks up as it rises
        const int dx = int(std::lround(4 * std::sin(i * 0.3)));
        p.fillRect(x + dx, y + length - i, i < length / 2 ? 3 : 2, 1, kSteam);
    }
}

QImage Bath() {
    QImage img = Opaque(420, 240, kTile);
    QPainter p(&img);
    Crisp(p);
    Tiles(p, QRect(0, 0, 420, kBackRim), 14);
    // a window high in the wall with night outside, and a shelf with a wooden pail
    Box(p, QRectF(150, 10, 90, 44), QColor(0x2a, 0x3a, 0x6a));
    p.fillRect(QRect(195, 11, 1, 43), kWoodDark);
    p.fillRect(QRect(151, 32, 89, 1), kWoodDark);
    p.fillRect(QRect(166, 18, 2, 2), QColor(0xf8, 0xf0, 0xb0));
    p.fillRect(QRect(214, 24, 1, 1), QColor(0xf8, 0xf0, 0xb0));
    p.fillRect(QRect(20, 70, 70, 4), kWoodDark);
    Shape(p, QPolygonF({QPointF(30, 56), QPointF(50, 56), QPointF(48, 70), QPointF(32, 70)}), kWood);
    p.fillRect(QRect(31, 62, 18, 1), kHoop);
    Ellipse(p, QRectF(60, 62, 12, 8), QColor(0xf8, 0xd8, 0x30));  // a bath duck
    // the tub's back rim
    Box(p, QRectF(-1, kBackRim, 422, kWaterTop - kBackRim), kWood);
    p.fillRect(QRect(0, kBackRim + 1, 420, 1), Hi(kWood));
    // the water, darker towards the front, with ripples
    p.fillRect(QRect(0, kWaterTop, 420, kFrontRim - kWaterTop), kWater);
    p.fillRect(QRect(0, kWaterTop + 44, 420, kFrontRim - kWaterTop - 44), kWaterDeep);
    for (int y = kWaterTop + 4, row = 0; y < kFrontRim - 4; y += 9, ++row)
        for (int x = (row % 2) * 13 + 3; x < 420; x += 26) p.fillRect(x, y, 9 + row % 3, 1, kRipple);
    // the front rim and the tub's front wall of staves with two hoops
    Box(p, QRectF(-1, kFrontRim, 422, kFrontWall - kFrontRim), kWood);
    p.fillRect(QRect(0, kFrontRim + 1, 420, 2), Hi(kWood));
    p.fillRect(QRect(0, kFrontWall, 420, kFloor - kFrontWall), kWood);
    for (int x = 14; x < 420; x += 28) p.fillRect(x, kFrontWall, 1, kFloor - kFrontWall, Sh(kWood));
    p.fillRect(QRect(0, kFrontWall + 5, 420, 3), kHoop);
    p.fillRect(QRect(0, kFloor - 8, 420, 3), kHoop);
    p.fillRect(QRect(0, kFloor - 1, 420, 1), kOutline);
    // the floor tiles
    Tiles(p, QRect(0, kFloor, 420, 240 - kFloor), 10);
    // steam over the water
    for (const auto& [x, y, len] : {std::tuple{30, 72, 34}, {108, 60, 44}, {262, 66, 40}, {330, 58, 48}, {396, 74, 30}})
        Steam(p, x, y, len);
    return img;
}

// ---- The figures.

using figures::Eyes;
using figures::Face;
using figures::Mouth;
using figures::Pose;
using figures::View;
using figures::Who;

struct FrameDef {
    Pose pose;
    View view;
    int phase;
    Face face;
    int y;              // the box row the frame is drawn at when she stands in the water
    bool inWater = true;
};

figures::Figure Fig(Who who, const FrameDef& d) {
    figures::Figure f;
    f.who = who;
    f.pose = d.pose;
    f.view = d.view;
    f.phase = d.phase;
    f.face = d.face;
    f.outfit = figures::Outfit::Towel;
    return f;
}

// One frame. In the water the figure stands with the top of her hair at kHeadTop and ends at
// the water line, a ripple crossing her at the surface; out of it (the jump) she is whole.
QImage FigureFrame(Who who, const FrameDef& d) {
    figures::Place at;
    at.height = 120;
    if (!d.inWater) return figures::Frame(Fig(who, d), QSize(60, 120), at);
    const int top = kHeadTop - d.y;  // frame row of the top of her hair
    at.feetRow = top + 119;
    QImage cell = figures::Frame(Fig(who, d), QSize(60, 120), at);
    const int cut = kWaterLine - d.y;
    for (int y = 0; y < 120; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < 60; ++x) {
            if (y >= cut) row[x] = 0;
            else if (y >= cut - 2 && qAlpha(row[x])) row[x] = (y == cut - 2 ? kRipple : kWater).rgb();
        }
    }
    return cell;
}

const Face kOpen{}, kTalk{Eyes::Open, Mouth::Open}, kHappy{Eyes::Happy, Mouth::Smile},
    kLaugh{Eyes::Happy, Mouth::Laugh}, kSly{Eyes::LookAside, Mouth::Smile};

std::vector<FrameDef> FramesOf(int figure) {
    switch (figure) {
        case 0:  // ペルノ, always at (340, 80)
            return {{Pose::Stand, View::Left, 0, kHappy, 80},                                   // sliding in
                    {Pose::Stand, View::Front, 0, kOpen, 80},                                   // standing
                    {Pose::Stand, View::Front, 0, kTalk, 80},                                   // talking
                    {Pose::Stand, View::Front, 0, kHappy, 80},                                  // smiling
                    {Pose::Wave, View::Front, 0, kHappy, 80},                                   // waving
                    {Pose::HandsTogether, View::Front, 0, kHappy, 80},                          // squeezed in
                    {Pose::Stand, View::Front, 0, {Eyes::Closed, Mouth::Frown, true}, 80},      // trembling
                    {Pose::HandsUp, View::Front, 0, {Eyes::Happy, Mouth::Laugh, true}, 80}};    // tickled
        case 1:  // ルッカ
            return {{Pose::Walk, View::Right, 0, kOpen, 65}, {Pose::Stand, View::Front, 0, kOpen, 65},
                    {Pose::Stand, View::Front, 0, kTalk, 65}, {Pose::Walk, View::Left, 0, kHappy, 65},
                    {Pose::HandAtHead, View::Front, 0, kLaugh, 65}};
        case 2:  // フィッカ
            return {{Pose::Leap, View::Front, 0, kLaugh, 65, false}, {Pose::Stand, View::Front, 0, kOpen, 65},
                    {Pose::Walk, View::Right, 1, kSly, 65}, {Pose::Walk, View::Left, 0, kHappy, 75},
                    {Pose::HandsUp, View::Front, 0, kLaugh, 65}};
        case 3:  // ティミ
            return {{Pose::Walk, View::Right, 0, kOpen, 60}, {Pose::Stand, View::Front, 0, kOpen, 55},
                    {Pose::Walk, View::Left, 0, kHappy, 60}, {Pose::HandAtHead, View::Front, 0, kLaugh, 55}};
        case 4:  // ザビナ
            return {{Pose::Walk, View::Right, 0, kOpen, 65}, {Pose::Stand, View::Front, 0, kOpen, 60},
                    {Pose::Walk, View::Left, 0, kHappy, 65}, {Pose::HandAtHead, View::Front, 0, kLaugh, 60}};
        default:  // ユリス
            return {{Pose::Walk, View::Right, 0, kOpen, 70}, {Pose::Stand, View::Front, 0, kOpen, 70},
                    {Pose::Walk, View::Left, 0, kHappy, 70}, {Pose::HandAtHead, View::Front, 0, kLaugh, 70}};
    }
}

constexpr Who kCast[6] = {Who::Peruno, Who::Rukka, Who::Fikka, Who::Timi, Who::Zabina, Who::Yulis};

QImage FigureStrip(int figure) {
    std::vector<QImage> frames;
    for (const FrameDef& d : FramesOf(figure)) frames.push_back(FigureFrame(kCast[figure], d));
    return figures::Strip(frames);
}

// ---- The effects, two frames of 120 x 120: a splash of hot water, a burst of laughter.

QImage Splash() {
    QImage img = Transparent(120, 120);
    QPainter p(&img);
    Crisp(p);
    // a crown of water rising from the middle, drops flying out
    QPolygonF crown;
    for (int i = 0; i <= 14; ++i) {
        const double a = M_PI * (1.0 + i / 14.0);
        const double r = i % 2 ? 30 : 52;
        crown << QPointF(60 + std::cos(a) * r * 0.9, 84 + std::sin(a) * r);
    }
    Shape(p, crown, kWater);
    Shape(p, QPolygonF({QPointF(40, 84), QPointF(80, 84), QPointF(72, 60), QPointF(48, 60)}), kRipple);
    for (const auto& [x, y, r] : {std::tuple{18.0, 30.0, 5.0}, {100.0, 26.0, 6.0}, {34.0, 12.0, 4.0},
                                  {84.0, 8.0, 4.0}, {60.0, 6.0, 5.0}, {8.0, 60.0, 4.0}, {110.0, 56.0, 4.0}})
        Ellipse(p, QRectF(x - r, y - r, 2 * r, 2 * r), kRipple);
    Ellipse(p, QRectF(20, 84, 80, 16), kWaterDeep);
    return img;
}

QImage Burst() {
    QImage img = Transparent(120, 120);
    QPainter p(&img);
    Crisp(p);
    QPolygonF star;
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        const double r = i % 2 ? 28 : 56;
        star << QPointF(60 + std::cos(a) * r, 60 + std::sin(a) * r);
    }
    Shape(p, star, QColor(0xff, 0xe0, 0x50));
    Ellipse(p, QRectF(36, 36, 48, 48), QColor(0xff, 0xa0, 0xc0));
    // little hearts of laughter
    for (const auto& [x, y] : {std::pair{48, 52}, {66, 58}, {54, 68}}) {
        QPainterPath heart;
        heart.moveTo(x, y + 3);
        heart.cubicTo(x - 7, y - 4, x - 2, y - 8, x, y - 3);
        heart.cubicTo(x + 2, y - 8, x + 7, y - 4, x, y + 3);
        Shape(p, heart, QColor(0xe8, 0x40, 0x70));
    }
    return img;
}

QImage Effects() { return figures::Strip({Splash(), Burst()}); }

// ---- The preview: everyone in the bath; the scene box kept in its proportions on black.

QImage PreviewStill() {
    QImage scene = Bath();
    {
        QPainter p(&scene);
        struct At { int figure, frame, x, y; };
        for (const At& a : {At{0, 5, 340, 80}, At{2, 1, 170, 65}, At{1, 1, 130, 65}, At{3, 1, 90, 55},
                            At{4, 1, 50, 60}, At{5, 1, 20, 70}})
            p.drawImage(a.x, a.y, FigureFrame(kCast[a.figure], FramesOf(a.figure)[a.frame]));
    }
    QImage still = Opaque(153, 113, Qt::black);
    QPainter p(&still);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 13, 153, 87), scene);
    return still;
}

}  // namespace

namespace drawers {

QImage DrawYumorin(std::string_view name, int index) {
    if (name == "frmImageBuffer.picBG") return Bath();
    if (name == "frmImageBuffer.picChar") return index >= 0 && index < 6 ? FigureStrip(index) : QImage();
    if (name == "frmImageBuffer.picEffect") return Effects();
    if (name == "frmPreview.picPreview") return PreviewStill();
    return {};
}

}  // namespace drawers
