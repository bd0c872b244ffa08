// The figure library: the style sheet of the cast and the one body drawer (see figures.h).
#include "generator/figures.h"

#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

#include "generator/art.h"

namespace figures {
namespace {

using art::Hi;
using art::kOutline;
using art::Sh;

// Skin colours shared by every member of the cast. DrawLeg compares a leg colour with kSkin to
// decide whether a far bare leg takes kSkinShade or Sh of its own colour, so changing kSkin
// changes that test as well.
const QColor kSkin(0xff, 0xe2, 0xc8);
const QColor kSkinShade(0xe8, 0xb8, 0x98);
// Safe returns exactly this value for pure white input, so a figure's white parts and a white
// ground flattened by OnWhite stay one step apart.
const QColor kWhite(0xff, 0xff, 0xfe);  // figure white, never the ground's pure white
const QColor kBlush(0xff, 0xa0, 0xa8);
const QColor kRedCheek(0xf0, 0x60, 0x70);
const QColor kMouth(0xa8, 0x30, 0x40);
const QColor kTongue(0xf0, 0x80, 0x90);
const QColor kFreckle(0xb0, 0x60, 0x3c);
// Used by the Towel outfit's body wrap, its hair-coloured stripe and DrawTowelWrap; kTowelShade
// draws the fold lines, and only at detail size.
const QColor kTowel(0xf4, 0xf6, 0xfa);
const QColor kTowelShade(0xd8, 0xde, 0xec);
const QColor kGlasses(0x2a, 0x6a, 0x8a);  // ユリス's round frames
const QColor kHairPin(0xf0, 0xe0, 0x60);  // ティミ's hair pin

// ---- the style sheet ----------------------------------------------------------------------

enum class Hair { TwinTails, Bob, LongBow, Ponytail, Braid, Beret, LongSilver, Spiky, Shoulder, LowTail, Short };
// Sets the eye's width and height and its lids in DrawEye, and DrawMouth also picks each smile
// from it. Several characters share Round, so a change to a style reaches every character that has
// it.
enum class EyeStyle { Round, Bright, Elegant, Wide, Gentle, Calm, Sharp, Soft, Adult };
// Picks the torso drawing and the sleeves only under Outfit::Everyday. DrawPerson and
// DrawCapeBehind also test Dress, Woman and Cape directly, whatever the outfit.
enum class Body { Blouse, Sailor, Dress, Sporty, Cardigan, Smock, Frock, Hoodie, Cape, Woman, Man };

// One row of kLooks per cast member. The colours after `body` fill the everyday outfit in the
// order given here, then the yukata, obi, coat and scarf. The two flags default to false, so most
// rows leave them out.
struct Look {
    Hair hair;
    QColor hairColor, eye;
    EyeStyle eyes;
    Body body;
    QColor top, bottom, accent, legs, shoes;  // everyday
    QColor yukata, obi, coat, scarf;          // yukata, winter
    // Set only by trailing positional values: フィッカ's row ends in `true` (freckles) and ユリス's in
    // `false, true` (glasses).
    bool freckles = false, glasses = false;
};

// Unpacks 0xRRGGBB into a colour; bits above the lowest 24 are ignored. For example C(0xf06a9a)
// gives red 0xf0, green 0x6a and blue 0x9a.
QColor C(unsigned rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

// Draw reads the row at int(f.who), clamped into 0..kCastSize-1, so each row belongs to the Who
// value at its position. kNames keeps the same order.
const Look kLooks[kCastSize] = {
    // ペルノ: rose pink twin tails, amber eyes, red ribbon; white blouse, red skirt
    {Hair::TwinTails, C(0xf06a9a), C(0xe09818), EyeStyle::Round, Body::Blouse, C(0xfffffe), C(0xd83040),
     C(0xe02030), C(0xfffffe), C(0x8a4a2a), C(0xf8b0cc), C(0xd02840), C(0xc83048), C(0xfffffe)},
    // ティミ: sky blue bob, blue eyes; sailor collar, navy skirt
    {Hair::Bob, C(0x5ab0f0), C(0x3060e0), EyeStyle::Bright, Body::Sailor, C(0xfffffe), C(0x283c78), C(0xe03040),
     C(0x283c78), C(0x302020), C(0xa8d8fa), C(0x283c78), C(0x345098), C(0xf0e060)},
    // ザビナ: violet, long straight with a bow; violet eyes; dark dress with lace
    {Hair::LongBow, C(0x9a6ad0), C(0x8040c8), EyeStyle::Elegant, Body::Dress, C(0x3a2a50), C(0x3a2a50),
     C(0x4a2a6a), C(0x302838), C(0x201828), C(0xc8a8f0), C(0x4a2a6a), C(0x2a2038), C(0x9a6ad0)},
    // フィッカ: orange high ponytail, green eyes, freckles; sporty: shorts, sneakers
    {Hair::Ponytail, C(0xff9a30), C(0x38a038), EyeStyle::Wide, Body::Sporty, C(0xfff4d8), C(0x3070c8),
     C(0xff8020), C(0xffe0c8), C(0xe84030), C(0xffc880), C(0x389048), C(0x3a8048), C(0xff9a30), true},
    // ユリス: mint single braid, teal eyes, round glasses, cardigan
    {Hair::Braid, C(0x5ad0a0), C(0x189898), EyeStyle::Gentle, Body::Cardigan, C(0xe8d4a8), C(0x4a7078),
     C(0x5ad0a0), C(0xa07860), C(0x6a442a), C(0xb0ecd0), C(0x187878), C(0xc8b088), C(0x5ad0a0), false, true},
    // みぽ: drawn by the turtle drawer; the colours are its shell, skin and belly
    {Hair::Short, C(0x4a9a40), C(0x181818), EyeStyle::Round, Body::Man, C(0x9ad078), C(0xf4e8c0), C(0xe8d040),
     C(0x9ad078), C(0x9ad078), C(0x4a9a40), C(0x4a9a40), C(0x4a9a40), C(0x4a9a40)},
    // ルッカ: chestnut bob under a beret, brown eyes; white smock with a green collar
    {Hair::Beret, C(0x8a4e2c), C(0x7a4a20), EyeStyle::Round, Body::Smock, C(0xfffffe), C(0x3a6a4a), C(0xa83048),
     C(0xfff0e0), C(0x6a3a28), C(0xf0c0a0), C(0x3a6a4a), C(0xb05040), C(0xf0e0c0)},
    // リネア: silver, long; grey-blue eyes; pale blue frock with a white collar
    {Hair::LongSilver, C(0xc8ccd8), C(0x5878a0), EyeStyle::Calm, Body::Frock, C(0x9cc0e8), C(0x9cc0e8), C(0x34508a),
     C(0xfffffe), C(0x34508a), C(0xdce6f8), C(0x34508a), C(0x6a80b0), C(0xfffffe)},
    // グスタ: black, short and spiky; dark eyes; boyish: green hoodie, denim shorts
    {Hair::Spiky, C(0x2a2630), C(0x403428), EyeStyle::Sharp, Body::Hoodie, C(0x4a9a58), C(0x3a5a98), C(0xf0c030),
     C(0xffe0c8), C(0xd04030), C(0xf0a040), C(0x2a2630), C(0x6a4a30), C(0xd04030)},
    // モルネ: lavender, shoulder length; lilac eyes; cream dress under a purple cape
    {Hair::Shoulder, C(0xb8a0e0), C(0xa070c0), EyeStyle::Soft, Body::Cape, C(0xf4ecd8), C(0x5a3a80), C(0xe0b040),
     C(0x7a6a98), C(0x5a3a58), C(0xd8c8f0), C(0x5a3a80), C(0x5a3a80), C(0xe0b040)},
    // the young woman: dark brown low ponytail, brown eyes; pink cardigan, long navy skirt
    {Hair::LowTail, C(0x5a3626), C(0x6a4028), EyeStyle::Adult, Body::Woman, C(0xf0a8b8), C(0x404a78), C(0xfffffe),
     C(0xf0d8c0), C(0x5a3a30), C(0xf0a8b8), C(0x404a78), C(0x8a6a58), C(0xf0a8b8)},
    // the young man: black short hair, dark eyes; white shirt, blue sweater vest, grey trousers
    {Hair::Short, C(0x282428), C(0x302420), EyeStyle::Adult, Body::Man, C(0xfffffe), C(0x585a66), C(0x4a68a8),
     C(0x585a66), C(0x3a2a22), C(0x6080b0), C(0x303848), C(0x505860), C(0x4a68a8)},
};

// Read by Name with the same clamped index as kLooks, so the two arrays must stay in step.
const char* const kNames[kCastSize] = {"ペルノ", "ティミ", "ザビナ", "フィッカ", "ユリス", "みぽ",
                                       "ルッカ", "リネア", "グスタ", "モルネ", "女性", "青年"};

// ---- drawing context -----------------------------------------------------------------------

struct Ctx {
    // The painter every piece draws on. Its transform maps body units to device pixels, and pieces
    // that need whole pixels (Dot, small eyes) read or reset it.
    QPainter& p;
    const Figure& f;
    const Look& L;
    double s;  // pixels per unit
    int pen;   // outline width in pixels
    // Left and Right both count as side views. Draw mirrors Left with scale(-1, 1), so the side
    // drawers always draw facing +x.
    bool side() const { return f.view == View::Left || f.view == View::Right; }
    bool back() const { return f.view == View::Back; }
    // At 0.75 pixels per unit or more, pieces add their fine lines and dots. Below that, many skip
    // them or fall back to Dot.
    bool detail() const { return s >= 0.75; }
    // Keeps a limb at least 3.2 device pixels thick. At s = 0.5 an arm of 5.2 units becomes
    // max(5.2, 6.4) = 6.4 units, which is 3.2 pixels.
    double Thick(double w) const { return std::max(w, 3.2 / s); }
};

QPolygonF Poly(std::initializer_list<QPointF> pts) { return QPolygonF(QList<QPointF>(pts)); }
// Unit vector for a screen angle in degrees: Dir(0) = (0, 1) points down, Dir(90) = (1, 0) points
// towards +x, and Dir(180) = (0, -1) points up. Every rig angle goes through it.
QPointF Dir(double deg) { return {std::sin(deg * M_PI / 180), std::cos(deg * M_PI / 180)}; }

// Figure colours never take the grounds' pure white and black nor the key colour.
QColor Safe(const QColor& col) {
    // Only the colour channels are compared; alpha is masked off. Each listed value moves by one
    // in a single channel, so the colour looks the same but never equals a ground or key colour.
    const QRgb v = col.rgb() & 0xffffff;
    if (v == 0xffffff) return C(0xfffffe);
    if (v == 0x000000) return C(0x010101);
    if (v == 0xff00ff) return C(0xfe00ff);
    return col;
}

// Every outlined shape sets this pen again before drawing. The pen is cosmetic, so its width stays
// c.pen device pixels at any scale, and its corners are mitred.
void Outline(Ctx& c) {
    QPen pen(kOutline);
    pen.setWidth(c.pen);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::MiterJoin);
    c.p.setPen(pen);
}
// The fill passes through Safe but the outline does not; the same holds for the polygon and
// ellipse versions below.
void Shape(Ctx& c, const QPainterPath& path, const QColor& fill) {
    Outline(c);
    c.p.setBrush(Safe(fill));
    c.p.drawPath(path);
}
void Shape(Ctx& c, const QPolygonF& poly, const QColor& fill) {
    Outline(c);
    c.p.setBrush(Safe(fill));
    c.p.drawPolygon(poly);
}
void Ell(Ctx& c, const QRectF& r, const QColor& fill) {
    Outline(c);
    c.p.setBrush(Safe(fill));
    c.p.drawEllipse(r);
}
// Fills in unit coordinates with no outline, so a one-unit bar may cover a fraction of a pixel and
// be blended or lost at small scales. Dot is the way to keep whole pixels.
void Fill(Ctx& c, const QRectF& r, const QColor& col) { c.p.fillRect(r, Safe(col)); }
// A bare line with a cosmetic pen c.pen pixels wide, drawn in the Safe colour.
void Line(Ctx& c, QPointF a, QPointF b, const QColor& col) {
    QPen pen(Safe(col));
    pen.setWidth(c.pen);
    pen.setCosmetic(true);
    c.p.setPen(pen);
    c.p.drawLine(a, b);
}
// A rectangle given in units, filled in whole device pixels (at least one), for the small
// features of faces that must not vanish or smear at small sizes.
void Dot(Ctx& c, const QRectF& units, const QColor& col, int minW = 1, int minH = 1) {
    // The rectangle in device space, rounded to whole pixels with a minimum size. At a scale of
    // 0.3, a 3 x 1 unit rectangle maps to 0.9 x 0.3 pixels, which rounds to 1 x 0 and is then
    // raised to minH = 1.
    const QRectF d = c.p.transform().mapRect(units);
    const QRect r(int(std::lround(d.left())), int(std::lround(d.top())), std::max(minW, int(std::lround(d.width()))),
                  std::max(minH, int(std::lround(d.height()))));
    // The transform is cleared so the rectangle is filled in device pixels; save and restore hand
    // the caller its transform and pen back unchanged.
    c.p.save();
    c.p.resetTransform();
    c.p.fillRect(r, Safe(col));
    c.p.restore();
}

QPainterPath PolyPath(const QPolygonF& poly) {
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}
// A band w units wide from a to b, offset on both sides along the normal n. With a = (0, 0), b =
// (0, 10) and w = 4, n = (-2, 0) and the corners are (-2, 0), (-2, 10), (2, 10) and (2, 0).
QPainterPath Segment(QPointF a, QPointF b, double w) {
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // A segment this short has no usable direction, so a disc of diameter w is returned instead.
    if (len <= 0.01) {
        QPainterPath e;
        e.addEllipse(a, w / 2, w / 2);
        return e;
    }
    const QPointF n(-d.y() / len * w / 2, d.x() / len * w / 2);
    return PolyPath(Poly({a + n, b + n, b - n, a - n}));
}
QPainterPath Circle(QPointF c, double r) {
    QPainterPath e;
    e.addEllipse(c, r, r);
    return e;
}

// ---- the rig: joints of one pose -------------------------------------------------------------

// Angles are screen angles in degrees: 0 points down, 90 towards +x (the front in side views),
// 180 up. Arm 0 is the viewer's left arm (front view) or the far arm (side view).
struct Rig {
    // These values hold when RigFor leaves a pose's arms or legs unset: arm 0 hangs 12 degrees
    // towards -x, arm 1 the mirror of it.
    double arm[2][2] = {{-12, -6}, {12, 6}};  // upper arm, forearm
    double leg[2][2] = {{-3, -3}, {3, 3}};    // thigh, shin
    double lean = 0;                          // upper body, degrees (side: forward; front: sideways)
    double drop = 0;                          // hips lowered by this many units
    double tilt = 0;                          // head tilt, degrees
    // Only FingerUp sets it, for arm 1. DrawPerson then adds DrawFinger at that hand.
    bool fingerUp[2] = {false, false};
    // Solve puts both knees and ankles on row 117, DrawLeg draws only a knee, and DrawPerson skips
    // the sole-line shift and clips at the seat.
    bool kneelFront = false;                  // front view: legs folded under (kneeling)
    bool sitFront = false;                    // front view: seated, knees towards the viewer
    bool hangLegs = false;                    // front view: seated on a ledge, shins hanging
    double swing = 0;                         // hanging legs swing (units)
};

// Body units. Shoulders sit at y 51 and hips at 80, each arm is 12 + 12 long and each leg 18 + 16.
// A straight leg from the hips therefore reaches 80 + 34 = 114, the sole line DrawPerson aligns
// every pose to.
constexpr double kShoulderY = 51, kHipY = 80, kUpper = 12, kFore = 12, kThigh = 18, kShin = 16;

// Turns the pose, phase, view and cast member into joint angles and offsets. Later assignments
// overwrite earlier ones, so the side-view defaults set first survive only in the parts a pose
// leaves alone. Wave, for example, keeps the side view's straight legs.
Rig RigFor(const Figure& f) {
    Rig r;
    const bool side = f.view == View::Left || f.view == View::Right;
    const int ph = f.phase;
    auto arms = [&](double a0, double f0, double a1, double f1) {
        r.arm[0][0] = a0, r.arm[0][1] = f0, r.arm[1][0] = a1, r.arm[1][1] = f1;
    };
    auto legs = [&](double t0, double s0, double t1, double s1) {
        r.leg[0][0] = t0, r.leg[0][1] = s0, r.leg[1][0] = t1, r.leg[1][1] = s1;
    };
    // Side views start with straight legs and the near arm swung 14 degrees forward at the
    // forearm.
    if (side) {
        arms(-4, 4, 4, 14);
        legs(0, 0, 0, 0);
    }
    switch (f.pose) {
        case Pose::Stand:
            // each character stands her own way
            switch (f.who) {
                case Who::Peruno: arms(-25, 55, 25, -55); break;              // hands together
                case Who::Timi: arms(-40, 40, 12, 4); break;                  // a hand on the hip
                case Who::Zabina: arms(-15, 45, 15, -45); break;              // hands folded low
                case Who::Fikka: case Who::Gusta: arms(-42, 42, 42, -42); break;  // hands on the hips
                case Who::Yulis: arms(-10, 80, 10, -80); break;               // hands at the chest
                case Who::Linea: case Who::Morne: arms(-20, 50, 20, -50); break;
                case Who::Rukka: arms(-14, 12, 14, -12); break;
                default: arms(-10, -4, 10, 4); break;
            }
            if (f.outfit == Outfit::Yukata && (f.who == Who::Fikka || f.who == Who::Gusta || f.who == Who::Timi))
                arms(-25, 55, 25, -55);  // no hands on the hips in a yukata
            // In side views every character gets this one arm pair; the per-character stances
            // above apply only to front and back views.
            if (side) arms(-6, 8, 6, 16);
            break;
        case Pose::Step:
            arms(-38, -52, 10, 8);
            legs(-5, -3, 20, -20);  // the viewer's-right foot lifted
            r.drop = 0;
            break;
        case Pose::Walk:
            // 0 and 2: contact poses (near leg forward, then behind), 1: passing
            if (ph == 1) {
                arms(-4, 6, 4, 14);
                legs(-10, -42, 0, 0);
                r.drop = -1;
            } else {
                // k is 1 for phase 0 and -1 for phase 2, which mirrors the swing. Arm 0 gets 22
                // and 40 degrees in phase 0 and -22 and -20 in phase 2; drop 1 lowers the hips a
                // unit at contact, while the passing phase raises them by one.
                const double k = ph == 0 ? 1 : -1;
                arms(22 * k, 30 * k + 10, -22 * k, -8 * k + 14);
                if (k > 0) legs(-22, -34, 22, 8);
                else legs(22, 8, -22, -34);
                r.drop = 1;
            }
            break;
        // The upper body leans 14 degrees and the hips drop 2 units. Only the parity of the phase
        // matters, so phases 0, 2, 4 and so on all give the stride.
        case Pose::Run:
            r.lean = 14;
            // 0: the stride, near leg forward; 1: gathered, the near foot swinging through behind
            if (ph % 2 == 0) { arms(50, 130, -50, 40); legs(-40, -95, 55, 5); }
            else { arms(-30, 50, 35, 120); legs(45, 10, 10, -75); }
            r.drop = 2;
            break;
        // The arms point higher in phase 0 (158 degrees, near straight up) than in later phases.
        // drop -2 raises the hips, but DrawPerson still moves the lowest ankle onto the sole line.
        case Pose::Leap:
            if (ph == 0) arms(-140, -158, 140, 158);
            else arms(-100, -110, 100, 110);
            if (side) {
                if (ph == 0) arms(-150, -165, -140, -160);  // arms up and back: the face in sight
                else arms(-100, -115, 100, 110);
                legs(-40, -70, 80, 10);
                r.lean = 8;
            } else {
                legs(-20, -25, 20, 25);
            }
            r.drop = -2;
            break;
        // drop 22 lowers the hips. In front view the thighs spread at ±70 degrees. With this drop,
        // an ankle ends near 102 + 6.2 + 15.9 = 124.1, so DrawPerson lifts the figure about 10
        // units.
        case Pose::Crouch:
            arms(-30, 40, 30, -40);
            legs(-70, -5, 70, 5);
            if (side) { arms(40, 80, 50, 80); legs(80, -15, 85, -10); r.lean = 20; }
            r.drop = 22;
            break;
        // Front and back views use sitFront, which Solve turns into fixed knee and ankle points.
        // Side views turn it off and bend the legs forward instead.
        case Pose::Sit:
            arms(-20, 25, 20, -25);
            r.sitFront = true;
            r.drop = 30;
            if (side) { legs(90, 10, 85, 5); r.sitFront = false; arms(20, 60, 30, 70); }
            break;
        // swing is 3 in phase 1, -3 in phase 2 and 0 otherwise. Solve adds it to one ankle and
        // subtracts it from the other, so the shins swing in opposite directions.
        case Pose::SitLedge:
            arms(-28, -10, 28, 10);
            r.hangLegs = true;
            r.swing = ph == 1 ? 3 : ph == 2 ? -3 : 0;
            r.drop = 10;
            if (side) { legs(90, -ph * 8, 88, 10 + ph * 6); r.hangLegs = false; arms(30, 60, 20, 50); }
            break;
        // Arm 1 is raised at 125 degrees, and its forearm alternates between 150 and 178 with the
        // phase's parity while the head tilts 4 or -3 degrees.
        case Pose::Wave:
            arms(-12, -6, 125, ph % 2 ? 150 : 178);
            r.tilt = ph % 2 ? 4 : -3;
            if (side) arms(-4, 4, 150, ph % 2 ? 160 : 190);
            break;
        // Phases 0 to 6 map to t = -3..3 (others are clamped), with k giving the side and a the
        // strength. Phase 5, for example, gives t = 2 and a = 2: arms up in a V, hips raised 1,
        // lean -8 and tilt -6.
        case Pose::Dance: {
            const int t = std::clamp(ph, 0, 6) - 3;  // -3 .. 3
            const double k = t < 0 ? -1 : 1;
            const int a = std::abs(t);
            r.lean = -4.0 * t;
            r.tilt = -3.0 * t;
            if (a == 0) {
                arms(-30, 40, 30, -40);  // hands together before the body
            } else if (a == 1) {
                arms(-70, -150, 70, 150);  // hands at the shoulders
                legs(-4 + 2 * k, -4, 4 + 2 * k, 4);
                if (k > 0) legs(-3, -3, 28, -8); else legs(-28, 8, 3, 3);
            } else if (a == 2) {
                arms(-140, -165, 140, 165);  // arms up in a V
                r.drop = -1;
            } else {
                if (k > 0) arms(-95, -95, 150, 172); else arms(-150, -172, 95, 95);
                if (k > 0) legs(-6, -6, 40, -30); else legs(-40, 30, 6, 6);
                r.drop = -3;
            }
            break;
        }
        case Pose::ArmsSpread:
            arms(-100, -110, 100, 110);
            legs(-6, -4, 6, 4);
            if (side) arms(110, 100, 70, 90);
            break;
        case Pose::HandsUp:
            arms(-150, -168, 150, 168);
            if (side) arms(160, 175, 150, 170);
            break;
        case Pose::HandsTogether:
            arms(-25, 55, 25, -55);
            if (side) arms(8, 60, 12, 65);
            break;
        case Pose::HandAtHead:
            arms(-20, 35, ph % 2 ? 150 : 158, ph % 2 ? 178 : 190);
            r.tilt = ph % 2 ? -8 : -4;
            if (side) arms(-4, 60, 160, 200);
            break;
        case Pose::FingerUp:
            arms(-12, -6, 40, 176);
            r.fingerUp[1] = true;
            if (side) arms(-4, 6, 50, 170);
            break;
        // Phases 0 to 6 are the frames of a stroke and any later phase falls back to the default
        // case. DrawPerson pairs each phase with its own sword angle.
        case Pose::Sword:
            // side view; the drawer adds the sword to the near hand
            switch (ph) {
                case 0: arms(-14, 6, 10, 40); legs(24, 10, -22, -36); r.drop = 1; break;
                case 1: arms(120, 150, 130, 160); legs(-22, -8, 22, 10); r.drop = 1; break;
                case 2: arms(100, 95, 95, 92); legs(-30, -10, 40, 0); r.lean = 10; r.drop = 3; break;
                case 3: arms(60, 40, 55, 35); legs(-40, -15, 55, 10); r.lean = 18; r.drop = 6; break;
                case 4: arms(-20, -40, -10, -30); legs(-50, -20, 65, 15); r.lean = 20; r.drop = 10; break;
                case 5: arms(-10, 30, 40, 178); legs(-3, -3, 3, 3); break;
                case 6: arms(-10, 10, 20, 160); legs(-6, -6, 6, 6); r.tilt = 4; break;
                default: arms(-10, 8, 10, 30); legs(-3, -3, 3, 3); r.tilt = -4; break;
            }
            break;
        // The writing forearm turns 12 degrees further per phase: phase 0 gives -60, phase 2 gives
        // -84. The back view resets to a symmetric pose without the head tilt.
        case Pose::SeatedWrite:
            arms(-20, 40, 15, -60 - ph * 12);
            r.kneelFront = true;
            r.drop = 30;
            r.lean = 0;
            r.tilt = 6;
            if (f.view == View::Back) { arms(-15, 40, 15, -40); r.tilt = 0; }
            if (side) { arms(30, 80, 40, 85 + ph * 10); legs(92, -60, 90, -60); r.kneelFront = false; r.lean = 12; }
            break;
        case Pose::Typing:
            arms(-18, ph ? 40 : 32, 18, ph ? -28 : -40);
            if (side) arms(25, 80, 30, 85);
            break;
        // Phase 0 raises one arm. Phase 1 raises both and lifts the hips 4 units, with the legs
        // slightly apart.
        case Pose::Launch:
            if (ph == 0) arms(-40, 40, 115, 135);
            else { arms(-150, -168, 150, 168); legs(-10, 10, 10, -10); r.drop = -4; }
            if (side) arms(-20, 20, 110, 120);
            break;
        case Pose::Peek:
            arms(-135, -175, 135, 175);  // hands beside the face, gripping an edge at eye level
            if (side) arms(140, 175, 150, 180);
            break;
        // Side views bend the upper body forward through lean. Front views cannot show that lean,
        // so they drop it and use head tilt and a small hip drop instead.
        case Pose::Bow:
            r.lean = ph ? 12 : 6;
            r.tilt = ph ? 16 : 8;
            arms(-6, 4, ph ? 30 : 20, ph ? 70 : 55);
            if (!side) { arms(-8, 40, 20, -50); r.lean = 0; r.tilt = ph ? 12 : 6; r.drop = ph ? 3 : 1; }
            break;
    }
    return r;
}

// ---- pieces --------------------------------------------------------------------------------

struct Joints {
    QPointF shoulder[2], elbow[2], hand[2];
    QPointF hip[2], knee[2], ankle[2];
    QPointF neck;     // base of the neck, where the head turns
    QPointF pelvis;   // centre of the hips (upper body turns around it)
};

// Forward kinematics in body units: elbow = shoulder + Dir(upper) * 12 and hand = elbow +
// Dir(forearm) * 12. For the default arm 0 (-12, -6) from (-10.5, 51), the elbow lands near
// (-13.0, 62.7) and the hand near (-14.2, 74.7).
Joints Solve(const Ctx& c, const Rig& r) {
    Joints j;
    const bool side = c.side();
    j.pelvis = {0, kHipY - 2 + r.drop};
    j.neck = QPointF(0, 47 + r.drop);
    for (int i = 0; i < 2; ++i) {
        // Front shoulders sit at ±10.5. In side views the two are nearly stacked, with arm 0 at
        // 1.5 and arm 1 at -1.0.
        const double sx = side ? (i == 0 ? 1.5 : -1.0) : (i == 0 ? -10.5 : 10.5);
        j.shoulder[i] = QPointF(sx, kShoulderY + r.drop);
        j.elbow[i] = j.shoulder[i] + Dir(r.arm[i][0]) * kUpper;
        j.hand[i] = j.elbow[i] + Dir(r.arm[i][1]) * kFore;
        const double hx = side ? (i == 0 ? 1.0 : -1.0) : (i == 0 ? -5 : 5);
        j.hip[i] = QPointF(hx, kHipY + r.drop);
        j.knee[i] = j.hip[i] + Dir(r.leg[i][0]) * kThigh;
        j.ankle[i] = j.knee[i] + Dir(r.leg[i][1]) * kShin;
    }
    // The rig's leg angles are replaced with fixed points. The ankles land on row 114, so
    // DrawPerson's sole-line shift becomes 114 - 114 = 0.
    if (r.sitFront) {  // knees towards the viewer, shins down to the seat row
        for (int i = 0; i < 2; ++i) {
            const double x = i == 0 ? -7 : 7;
            j.hip[i] = {x * 0.8, kHipY + r.drop - 2};
            j.knee[i] = {x, kHipY + r.drop - 1};
            j.ankle[i] = {x * 1.05, 114};
        }
    }
    // The knees sit 5 units under the hips and the ankles at 114, shifted by ±swing so the two
    // shins lean opposite ways.
    if (r.hangLegs) {
        for (int i = 0; i < 2; ++i) {
            const double x = i == 0 ? -6 : 6;
            const double sw = i == 0 ? r.swing : -r.swing;
            j.hip[i] = {x * 0.8, kHipY + r.drop};
            j.knee[i] = {x, kHipY + r.drop + 5};
            j.ankle[i] = {x + sw, 114};
        }
    }
    // Knee and ankle share row 117. DrawLeg in kneel mode draws only the knee's ellipse there.
    if (r.kneelFront) {
        for (int i = 0; i < 2; ++i) {
            const double x = i == 0 ? -9 : 9;
            j.hip[i] = {x * 0.6, kHipY + r.drop};
            j.knee[i] = {x, 117};
            j.ankle[i] = {x, 117};
        }
    }
    return j;
}

// Colours of the outfit's sleeves, legs and shoes.
struct Wear {
    QColor sleeve;
    double sleeveFrac = 0;  // 0: bare arm; 0.5: to the elbow; 1: to the wrist
    double sleeveWidth = 7;
    QColor hand = kSkin;
    QColor leg = kSkin;
    // Left as a default, invalid QColor when an outfit has no socks; DrawLeg tests isValid()
    // before drawing them.
    QColor sock;            // short socks over bare legs when valid
    QColor shoe;
    bool boots = false;
    bool trousers = false;
};

// Starts from the look's leg and shoe colours and lets the outfit override them. Under Everyday
// the sleeves follow Body: Sporty sets no sleeve, so sleeveFrac stays 0 and the arms are bare, and
// Man switches to trousers. The Towel outfit likewise leaves sleeveFrac at 0.
Wear WearOf(const Ctx& c) {
    const Look& L = c.L;
    Wear w;
    w.shoe = L.shoes;
    w.leg = L.legs;
    switch (c.f.outfit) {
        case Outfit::Everyday:
            switch (L.body) {
                case Body::Blouse: w.sleeve = L.top; w.sleeveFrac = 0.45; break;
                case Body::Sailor: w.sleeve = L.top; w.sleeveFrac = 0.45; break;
                case Body::Dress: w.sleeve = Hi(Hi(L.top)); w.sleeveFrac = 0.9; break;
                case Body::Sporty: w.leg = kSkin; w.sock = L.legs; break;
                case Body::Cardigan: w.sleeve = L.bottom; w.sleeveFrac = 0.95; break;
                case Body::Smock: w.sleeve = L.top; w.sleeveFrac = 0.45; break;
                case Body::Frock: w.sleeve = L.top; w.sleeveFrac = 0.4; break;
                case Body::Hoodie: w.sleeve = L.top; w.sleeveFrac = 0.9; w.leg = kSkin; w.sock = kWhite; break;
                case Body::Cape: w.sleeve = L.top; w.sleeveFrac = 0.9; break;
                case Body::Woman: w.sleeve = L.top; w.sleeveFrac = 0.95; break;
                case Body::Man: w.sleeve = kWhite; w.sleeveFrac = 0.95; w.leg = L.bottom; w.trousers = true; break;
            }
            break;
        case Outfit::Yukata:
            w.sleeve = L.yukata;
            w.sleeveFrac = 0.75;
            w.sleeveWidth = 9;
            w.leg = kSkin;
            w.shoe = C(0xc09060);  // geta
            break;
        case Outfit::Winter:
            w.sleeve = L.coat;
            w.sleeveFrac = 0.85;
            // The hands take the scarf's colour in the Winter outfit.
            w.hand = L.scarf;
            w.boots = true;
            w.shoe = C(0x6a4430);
            break;
        case Outfit::Towel:
            w.leg = kSkin;
            w.shoe = kSkin;
            break;
    }
    return w;
}

// Skin is drawn for the whole arm first, then the sleeve over it, then the hand's disc last so it
// covers the sleeve's end. The far arm takes kSkinShade and Sh of the sleeve and hand colours.
void DrawArm(Ctx& c, const Joints& j, int i, const Wear& w, bool farSide) {
    const double aw = c.Thick(5.2);
    QPainterPath skin = Segment(j.shoulder[i], j.elbow[i], aw).united(Circle(j.elbow[i], aw / 2)).united(
        Segment(j.elbow[i], j.hand[i], aw * 0.92));
    const QColor skinC = farSide ? kSkinShade : kSkin;
    (void)0;
    Shape(c, skin, skinC);
    if (w.sleeveFrac > 0) {
        const double sw = c.Thick(w.sleeveWidth);
        QPainterPath sleeve;
        // Up to 0.5, the sleeve ends on the upper arm at twice the fraction: 0.45 reaches 90% of
        // the way to the elbow. Past 0.5 it runs on down the forearm: 0.75 stops halfway to the
        // wrist.
        if (w.sleeveFrac <= 0.5) {
            const QPointF e = j.shoulder[i] + (j.elbow[i] - j.shoulder[i]) * (w.sleeveFrac * 2);
            sleeve = Segment(j.shoulder[i], e, sw).united(Circle(j.shoulder[i], sw / 2));
        } else {
            const QPointF e = j.elbow[i] + (j.hand[i] - j.elbow[i]) * ((w.sleeveFrac - 0.5) * 2);
            sleeve = Segment(j.shoulder[i], j.elbow[i], sw).united(Circle(j.elbow[i], sw / 2)).united(
                Segment(j.elbow[i], e, sw * 0.95)).united(Circle(j.shoulder[i], sw / 2));
        }
        Shape(c, sleeve, farSide ? Sh(w.sleeve) : w.sleeve);
    }
    // The hand's radius is half of Thick(6.2): 3.1 units at normal sizes, more when the minimum
    // width applies.
    const double hr = c.Thick(6.2) / 2;
    Ell(c, QRectF(j.hand[i].x() - hr, j.hand[i].y() - hr, 2 * hr, 2 * hr), farSide ? Sh(w.hand) : w.hand);
}

// A raised finger about 6 units long, from 2 units above the hand's centre upwards, leaning half a
// unit towards +x.
void DrawFinger(Ctx& c, QPointF hand) {
    const double w = c.Thick(2.4);
    Shape(c, Segment(hand + QPointF(0, -2), hand + QPointF(0.5, -8), w), kSkin);
}

void DrawLeg(Ctx& c, const Joints& j, int i, const Wear& w, bool farSide, bool kneel) {
    const double lw = c.Thick(6);
    // A far leg of bare skin takes kSkinShade; any other leg colour takes Sh of itself.
    const QColor legC = farSide ? (w.leg == kSkin ? kSkinShade : Sh(w.leg)) : w.leg;
    // Returns after the knee, so a kneeling leg has no shin, sock or shoe.
    if (kneel) {  // folded under: a rounded knee and the sole showing
        Ell(c, QRectF(j.knee[i].x() - 6, j.knee[i].y() - 8, 12, 10), legC);
        return;
    }
    QPainterPath leg = Segment(j.hip[i], j.knee[i], lw).united(Circle(j.knee[i], lw / 2)).united(
        Segment(j.knee[i], j.ankle[i], lw * 0.92));
    Shape(c, leg, legC);
    // The sock covers the last 4.5 units of the shin above the ankle. The length test keeps a
    // near-zero shin from being divided by.
    if (w.sock.isValid()) {
        const QPointF d = j.ankle[i] - j.knee[i];
        const double len = std::hypot(d.x(), d.y());
        if (len > 1) Shape(c, Segment(j.ankle[i] - d / len * 4.5, j.ankle[i], lw * 0.95), farSide ? Sh(w.sock) : w.sock);
    }
    // the shoe: pointing forward in side views, towards the viewer in front views
    const QColor shoe = farSide ? Sh(w.shoe) : w.shoe;
    const QPointF a = j.ankle[i];
    // In side views the shoe reaches forward towards +x, and a boot's toe extends to x + 8. In
    // front views the shoe is centred on the ankle.
    if (c.side()) {
        const double y = a.y();
        if (w.boots) Shape(c, PolyPath(Poly({{a.x() - 3.5, y - 6}, {a.x() + 3.5, y - 6}, {a.x() + 3.5, y + 1}, {a.x() + 8, y + 2}, {a.x() + 8, y + 5}, {a.x() - 3.5, y + 5}})), shoe);
        else Ell(c, QRectF(a.x() - 4, y - 1, 12, 6), shoe);
    } else {
        const double y = a.y();
        if (w.boots) Shape(c, PolyPath(Poly({{a.x() - 4, y - 6}, {a.x() + 4, y - 6}, {a.x() + 4.5, y + 5}, {a.x() - 4.5, y + 5}})), shoe);
        else Ell(c, QRectF(a.x() - 5, y - 0.5, 10, 5.5), shoe);
    }
}

// The sword in the near hand, pointing at screen angle `deg`.
void DrawSword(Ctx& c, QPointF hand, double deg) {
    // d runs along the blade and n across it. The hilt runs from 5 units behind the hand to the
    // guard 4 units ahead of it, and the blade runs 46 units on, narrowing over its last 4. The
    // guard's cross-bar is drawn last so it covers the blade's base.
    const QPointF d = Dir(deg);
    const QPointF n(-d.y(), d.x());
    const QPointF guard = hand + d * 4;
    Shape(c, Segment(hand - d * 5, guard, c.Thick(3)), C(0x4a2a6a));  // wrapped hilt
    const QPointF tip = guard + d * 46;
    Shape(c, PolyPath(Poly({guard + n * 1.6, tip - d * 4 + n * 1.4, tip, tip - d * 4 - n * 1.0, guard - n * 1.2})), C(0xdfe4ee));
    if (c.detail()) Line(c, guard + n * 0.3 + d * 2, tip - d * 6 + n * 0.3, C(0xf8f8fe));
    Shape(c, Segment(guard - n * 4, guard + n * 4, c.Thick(2.2)), C(0xc8a040));  // guard
}

// A 36 x 11 body centred on `at` horizontally, its top 4 units above it. At detail size it gets
// two rows of keys every 3 units, the second row offset by one.
void DrawKeyboard(Ctx& c, QPointF at) {
    const QRectF r(at.x() - 18, at.y() - 4, 36, 11);
    Shape(c, PolyPath(Poly({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})), C(0xd8d0c0));
    Fill(c, QRectF(r.left() + 1, r.bottom() - 1.5, r.width() - 2, 1), C(0xa8a090));
    if (c.detail())
        for (int row = 0; row < 2; ++row)
            for (double x = r.left() + 2 + row; x < r.right() - 2; x += 3)
                Fill(c, QRectF(x, r.top() + 2 + row * 3, 2, 2), C(0x908878));
}

// ---- torso and clothes ---------------------------------------------------------------------

// Front and back views: the body from the shoulders to the hem; `y` shifts it down (sitting).
void DrawTorsoFront(Ctx& c, double y) {
    // Each Body case draws the lower garment first, then the top over its waist, then the details
    // for front or back only. P and R add y to every y value, so the whole body moves with the hip
    // drop DrawPerson passes in.
    const Look& L = c.L;
    const bool back = c.back();
    auto P = [&](std::initializer_list<QPointF> pts) {
        QPolygonF q;
        for (QPointF pt : pts) q << QPointF(pt.x(), pt.y() + y);
        return q;
    };
    auto R = [&](double x, double yy, double w, double h) { return QRectF(x, yy + y, w, h); };
    const bool d = c.detail();
    switch (c.f.outfit) {
        case Outfit::Everyday:
            switch (L.body) {
                case Body::Blouse:
                    // The skirt is a trapezoid from row 67 to the hem at 90, widening from ±13 to
                    // ±19. The top's lower edge at 69 overlaps its waist.
                    Shape(c, P({{-13, 67}, {13, 67}, {19, 90}, {-19, 90}}), L.bottom);
                    if (d) Fill(c, R(8, 69, 7, 20), Sh(L.bottom));
                    if (d) for (double x : {-8.0, 0.0}) Fill(c, R(x, 72, 1, 17), Sh(L.bottom));
                    Shape(c, P({{-11, 47}, {11, 47}, {13, 69}, {-13, 69}}), L.top);
                    if (!back) {
                        // The white collar first, then two accent triangles meeting at (0, 51) as
                        // the bow, so the bow covers the collar.
                        Shape(c, P({{-5, 47}, {0, 53}, {5, 47}}), kWhite);
                        Shape(c, P({{0, 51}, {-6, 47}, {-6, 55}}), L.accent);
                        Shape(c, P({{0, 51}, {6, 47}, {6, 55}}), L.accent);
                    }
                    break;
                case Body::Sailor:
                    Shape(c, P({{-13, 67}, {13, 67}, {19, 90}, {-19, 90}}), L.bottom);
                    if (d) for (double x : {-9.0, -3.0, 3.0, 9.0}) Line(c, {x, 69 + y}, {x * 1.35, 89 + y}, Sh(L.bottom));
                    Shape(c, P({{-11, 47}, {11, 47}, {13, 69}, {-13, 69}}), L.top);
                    if (back) {
                        // From behind, the sailor collar is a square flap on the back with a white
                        // stripe near its lower edge at detail size.
                        Shape(c, P({{-11, 47}, {11, 47}, {11, 59}, {-11, 59}}), L.bottom);
                        if (d) Fill(c, R(-9, 56, 18, 1), kWhite);
                    } else {
                        Shape(c, P({{-11, 47}, {0, 61}, {11, 47}, {14, 53}, {0, 64}, {-14, 53}}), L.bottom);
                        Shape(c, P({{0, 59}, {-4, 66}, {0, 63}, {4, 66}}), L.accent);
                    }
                    break;
                case Body::Dress:
                    Shape(c, P({{-13, 65}, {13, 65}, {21, 100}, {-21, 100}}), L.bottom);
                    if (d) Fill(c, R(9, 67, 8, 32), Sh(L.bottom));
                    // At detail size the hem gets scallops 4.2 units wide from x -21 to 21; below
                    // detail size, one flat white strip.
                    if (d) for (double x = -21; x < 21; x += 4.2) Ell(c, R(x, 98, 4.2, 4), kWhite);
                    else Fill(c, R(-20, 99, 40, 2), kWhite);
                    Shape(c, P({{-11, 47}, {11, 47}, {13, 67}, {-13, 67}}), L.top);
                    if (!back) {
                        if (d) for (double x = -8; x < 8; x += 4) Ell(c, R(x, 46, 4, 4), kWhite);
                        else Fill(c, R(-7, 47, 14, 2), kWhite);
                        Ell(c, R(-2, 53, 4, 4), C(0x9a6ad0));
                    } else {
                        Shape(c, P({{0, 66}, {-7, 61}, {-7, 71}, {0, 67}, {7, 71}, {7, 61}}), L.accent);
                    }
                    break;
                case Body::Sporty:
                    // Shorts with a notch at x 0 that rises to row 75 between the legs, so the
                    // legs show below row 81.
                    Shape(c, P({{-12, 65}, {12, 65}, {14, 81}, {1, 81}, {0, 75}, {-1, 81}, {-14, 81}}), L.bottom);
                    Shape(c, P({{-9, 47}, {9, 47}, {11, 67}, {-11, 67}}), L.top);
                    Fill(c, R(-10, 56, 21, 3), L.accent);
                    if (d && !back) Fill(c, R(-3, 47, 6, 2), kSkin);
                    break;
                case Body::Cardigan:
                    Shape(c, P({{-13, 68}, {13, 68}, {17, 93}, {-17, 93}}), L.accent);
                    if (d) Fill(c, R(7, 70, 8, 22), Sh(L.accent));
                    // A white blouse is drawn first. From the front, two cardigan panels cover it
                    // and leave an opening between x -3 and 3; from behind, one panel covers all
                    // of it. The buttons sit on the left panel, one every 5 units from 55 to 70.
                    Shape(c, P({{-11, 47}, {11, 47}, {13, 70}, {-13, 70}}), kWhite);
                    if (back) {
                        Shape(c, P({{-11, 47}, {11, 47}, {14, 73}, {-14, 73}}), L.bottom);
                    } else {
                        Shape(c, P({{-11, 47}, {-3, 48}, {-3, 73}, {-14, 73}}), L.bottom);
                        Shape(c, P({{11, 47}, {3, 48}, {3, 73}, {14, 73}}), L.bottom);
                        if (d) for (double yy = 55; yy < 72; yy += 5) Fill(c, R(-5, yy, 1.5, 2), Sh(Sh(L.bottom)));
                    }
                    break;
                case Body::Smock:
                    Shape(c, P({{-13, 67}, {13, 67}, {18, 89}, {-18, 89}}), L.bottom);
                    if (d) Fill(c, R(7, 69, 7, 19), Sh(L.bottom));
                    Shape(c, P({{-11, 47}, {11, 47}, {13, 69}, {-13, 69}}), L.top);
                    if (!back) {
                        // The collar is a band in the bottom colour, pointed at (0, 55), with the
                        // accent button just below its tip.
                        Shape(c, P({{-11, 47}, {0, 55}, {11, 47}, {12, 51}, {0, 58}, {-12, 51}}), L.bottom);
                        Ell(c, R(-2, 56, 4, 4), L.accent);
                    } else {
                        Shape(c, P({{-11, 47}, {11, 47}, {11, 54}, {-11, 54}}), L.bottom);
                    }
                    break;
                case Body::Frock:
                    // Skirt and top share the `top` colour; an accent band at rows 63 to 66 marks
                    // the waist.
                    Shape(c, P({{-12, 64}, {12, 64}, {19, 95}, {-19, 95}}), L.top);
                    if (d) Fill(c, R(8, 66, 8, 28), Sh(L.top));
                    Shape(c, P({{-11, 47}, {11, 47}, {12, 66}, {-12, 66}}), L.top);
                    Fill(c, R(-12, 63, 24, 3), L.accent);
                    if (!back) {
                        Shape(c, P({{-9, 47}, {0, 52}, {9, 47}, {9, 51}, {0, 55}, {-9, 51}}), kWhite);
                    } else {
                        Shape(c, P({{0, 65}, {-6, 61}, {-6, 69}, {0, 66}, {6, 69}, {6, 61}}), L.accent);
                    }
                    break;
                case Body::Hoodie:
                    Shape(c, P({{-12, 70}, {12, 70}, {14, 84}, {1, 84}, {0, 79}, {-1, 84}, {-14, 84}}), L.bottom);
                    Shape(c, P({{-12, 46}, {12, 46}, {14, 73}, {-14, 73}}), L.top);
                    if (back) {
                        Shape(c, P({{-9, 45}, {9, 45}, {7, 55}, {-7, 55}}), Sh(L.top));
                    } else {
                        if (d) Shape(c, P({{-7, 62}, {7, 62}, {9, 71}, {-9, 71}}), Sh(L.top));
                        if (d) { Line(c, {-2, 48 + y}, {-2, 56 + y}, L.accent); Line(c, {2, 48 + y}, {2, 56 + y}, L.accent); }
                    }
                    break;
                case Body::Cape:
                    // The dress comes first. The cape goes over it as one sheet from behind, or as
                    // two side panels from the front that leave the middle open, joined by an
                    // accent clasp at the neck.
                    Shape(c, P({{-12, 62}, {12, 62}, {18, 97}, {-18, 97}}), L.top);
                    if (d) Fill(c, R(7, 64, 8, 32), Sh(L.top));
                    Shape(c, P({{-11, 47}, {11, 47}, {12, 64}, {-12, 64}}), L.top);
                    if (back) {
                        Shape(c, P({{-13, 46}, {13, 46}, {20, 86}, {-20, 86}}), L.bottom);
                        if (d) Fill(c, R(6, 50, 1, 34), Sh(L.bottom));
                    } else {
                        Shape(c, P({{-13, 46}, {-4, 47}, {-9, 80}, {-19, 84}}), L.bottom);
                        Shape(c, P({{13, 46}, {4, 47}, {9, 80}, {19, 84}}), L.bottom);
                        Ell(c, R(-2.5, 47, 5, 5), L.accent);
                    }
                    break;
                case Body::Woman:
                    Shape(c, P({{-13, 67}, {13, 67}, {16, 106}, {-16, 106}}), L.bottom);
                    if (d) Fill(c, R(7, 69, 7, 36), Sh(L.bottom));
                    Shape(c, P({{-11, 47}, {11, 47}, {13, 70}, {-13, 70}}), kWhite);
                    if (back) Shape(c, P({{-11, 47}, {11, 47}, {14, 72}, {-14, 72}}), L.top);
                    else {
                        Shape(c, P({{-11, 47}, {-3, 48}, {-3, 72}, {-14, 72}}), L.top);
                        Shape(c, P({{11, 47}, {3, 48}, {3, 72}, {14, 72}}), L.top);
                    }
                    break;
                case Body::Man:
                    // The shirt first, then the vest over it with a V that reaches row 58 in
                    // front. The band at row 76 covers both hems.
                    Shape(c, P({{-11, 47}, {11, 47}, {13, 80}, {-13, 80}}), kWhite);
                    if (!back) {
                        Shape(c, P({{-11, 50}, {-3, 50}, {0, 58}, {3, 50}, {11, 50}, {13, 79}, {-13, 79}}), L.accent);
                        Shape(c, P({{-4, 46}, {0, 51}, {4, 46}, {5, 49}, {0, 53}, {-5, 49}}), kWhite);
                    } else {
                        Shape(c, P({{-11, 50}, {11, 50}, {13, 79}, {-13, 79}}), L.accent);
                    }
                    Fill(c, R(-12, 76, 24, 3), Sh(L.accent));
                    break;
            }
            break;
        case Outfit::Yukata: {
            // The yukata is one piece from the neck to row 110. Small crosses are sprinkled over
            // it at detail size, and the obi is drawn over it at rows 62 to 69.
            Shape(c, P({{-12, 47}, {12, 47}, {15, 110}, {-15, 110}}), L.yukata);
            if (d) Fill(c, R(6, 70, 8, 39), Sh(L.yukata));
            const QColor dots = Hi(Hi(L.yukata));
            if (d)
                for (QPointF pt : {QPointF(-8, 76), QPointF(3, 82), QPointF(-6, 96), QPointF(8, 100), QPointF(-3, 53),
                                   QPointF(6, 57)}) {
                    Fill(c, R(pt.x() - 1, pt.y(), 3, 1), dots);
                    Fill(c, R(pt.x(), pt.y() - 1, 1, 3), dots);
                }
            if (!back) {
                Shape(c, P({{-5, 47}, {0, 59}, {5, 47}, {3, 47}, {0, 54}, {-3, 47}}), kWhite);
                if (d) Line(c, {0, 64 + y}, {-2, 109 + y}, Sh(L.yukata));
            }
            Shape(c, P({{-13, 62}, {13, 62}, {13, 69}, {-13, 69}}), L.obi);
            if (back) Shape(c, P({{0, 65}, {-10, 59}, {-10, 73}, {0, 67}, {10, 73}, {10, 59}}), L.obi);
            break;
        }
        case Outfit::Winter:
            // The coat reaches row 100. At detail size the front gets a centre line and two
            // columns of buttons at rows 60, 70, 80 and 90. The scarf band at rows 43 to 49 comes
            // last; DrawPerson calls this function a second time for winter so the scarf also
            // lands over the neck.
            Shape(c, P({{-13, 46}, {13, 46}, {17, 100}, {-17, 100}}), L.coat);
            if (d) Fill(c, R(7, 51, 8, 48), Sh(L.coat));
            if (!back && d) {
                Line(c, {0, 53 + y}, {0, 99 + y}, Sh(Sh(L.coat)));
                for (double yy = 60; yy < 96; yy += 10) {
                    Ell(c, R(-5, yy, 3, 3), Hi(L.coat));
                    Ell(c, R(2, yy, 3, 3), Hi(L.coat));
                }
            }
            // scarf
            Shape(c, P({{-11, 43}, {11, 43}, {11, 49}, {-11, 49}}), L.scarf);
            if (!back) {
                Shape(c, P({{3, 47}, {9, 47}, {9, 64}, {3, 64}}), L.scarf);
                if (d) for (double x = 3.5; x < 9; x += 2) Fill(c, R(x, 64, 1, 2), L.scarf);
            }
            break;
        case Outfit::Towel:
            // A skin band for the shoulders, then the towel from row 53 over it, with a stripe in
            // the hair colour across its top.
            Shape(c, P({{-11, 47}, {11, 47}, {12, 56}, {-12, 56}}), kSkin);
            Shape(c, P({{-13, 53}, {13, 53}, {15, 94}, {-15, 94}}), kTowel);
            Fill(c, R(-12, 56, 25, 3), L.hairColor);
            if (d) Fill(c, R(8, 59, 6, 34), kTowelShade);
            break;
    }
}

// Side view (facing +x): the body in profile.
void DrawTorsoSide(Ctx& c, double y) {
    const Look& L = c.L;
    auto P = [&](std::initializer_list<QPointF> pts) {
        QPolygonF q;
        for (QPointF pt : pts) q << QPointF(pt.x(), pt.y() + y);
        return q;
    };
    auto R = [&](double x, double yy, double w, double h) { return QRectF(x, yy + y, w, h); };
    const bool d = c.detail();
    // A skirt from a waist at x ±8, row 66, down to `hem`, reaching `front` towards +x and `backX`
    // behind. skirt(90, 14, -16) spans 30 units at the hem.
    auto skirt = [&](double hem, double front, double backX, const QColor& col) {
        Shape(c, P({{-8, 66}, {8, 66}, {front, hem}, {backX, hem}}), col);
    };
    switch (c.f.outfit) {
        case Outfit::Everyday:
            switch (L.body) {
                case Body::Blouse:
                    skirt(90, 14, -16, L.bottom);
                    Shape(c, P({{-7, 47}, {6, 47}, {8, 56}, {7, 69}, {-8, 69}}), L.top);
                    Shape(c, P({{7, 51}, {3, 47}, {3, 55}}), L.accent);
                    break;
                case Body::Sailor:
                    skirt(90, 14, -16, L.bottom);
                    Shape(c, P({{-7, 47}, {6, 47}, {8, 56}, {7, 69}, {-8, 69}}), L.top);
                    Shape(c, P({{-8, 47}, {2, 47}, {-1, 53}, {-9, 58}}), L.bottom);
                    Shape(c, P({{6, 55}, {9, 60}, {5, 60}}), L.accent);
                    break;
                case Body::Dress:
                    skirt(100, 15, -18, L.bottom);
                    if (d) for (double x = -18; x < 15; x += 4.1) Ell(c, R(x, 98, 4.1, 4), kWhite);
                    Shape(c, P({{-7, 47}, {6, 47}, {8, 56}, {7, 67}, {-8, 67}}), L.top);
                    Ell(c, R(4, 46, 4, 4), kWhite);
                    break;
                case Body::Sporty:
                    Shape(c, P({{-8, 65}, {8, 65}, {10, 81}, {-10, 81}}), L.bottom);
                    Shape(c, P({{-6, 47}, {5, 47}, {7, 56}, {6, 67}, {-7, 67}}), L.top);
                    Fill(c, R(-6, 56, 13, 3), L.accent);
                    break;
                case Body::Cardigan:
                    skirt(93, 11, -13, L.accent);
                    Shape(c, P({{-7, 47}, {6, 47}, {8, 56}, {8, 73}, {-9, 73}}), L.bottom);
                    if (d) Line(c, {5, 50 + y}, {6, 72 + y}, Sh(Sh(L.bottom)));
                    break;
                case Body::Smock:
                    skirt(89, 13, -15, L.bottom);
                    Shape(c, P({{-7, 47}, {6, 47}, {8, 56}, {7, 69}, {-8, 69}}), L.top);
                    Shape(c, P({{-8, 47}, {4, 47}, {4, 51}, {-8, 53}}), L.bottom);
                    break;
                case Body::Frock:
                    skirt(95, 14, -16, L.top);
                    Shape(c, P({{-7, 47}, {6, 47}, {8, 56}, {7, 66}, {-8, 66}}), L.top);
                    Fill(c, R(-8, 63, 16, 3), L.accent);
                    Shape(c, P({{-5, 47}, {6, 47}, {6, 51}, {-5, 51}}), kWhite);
                    break;
                case Body::Hoodie:
                    Shape(c, P({{-8, 70}, {8, 70}, {10, 84}, {-10, 84}}), L.bottom);
                    Shape(c, P({{-8, 46}, {6, 46}, {9, 56}, {9, 73}, {-9, 73}}), L.top);
                    Shape(c, P({{-13, 45}, {-5, 44}, {-4, 53}, {-11, 53}}), Sh(L.top));  // hood
                    break;
                case Body::Cape:
                    skirt(97, 13, -15, L.top);
                    Shape(c, P({{-7, 47}, {6, 47}, {8, 56}, {7, 64}, {-8, 64}}), L.top);
                    break;
                case Body::Woman:
                    skirt(106, 11, -13, L.bottom);
                    Shape(c, P({{-7, 47}, {6, 47}, {8, 56}, {8, 72}, {-9, 72}}), L.top);
                    break;
                case Body::Man:
                    Shape(c, P({{-8, 47}, {6, 47}, {8, 56}, {8, 80}, {-9, 80}}), L.accent);
                    Shape(c, P({{-3, 45}, {5, 45}, {6, 49}, {-3, 49}}), kWhite);
                    break;
            }
            break;
        case Outfit::Yukata:
            Shape(c, P({{-8, 47}, {7, 47}, {9, 60}, {11, 110}, {-12, 110}}), L.yukata);
            Shape(c, P({{-9, 62}, {9, 62}, {9, 69}, {-9, 69}}), L.obi);
            Shape(c, P({{-9, 63}, {-17, 58}, {-17, 72}, {-9, 68}}), L.obi);
            if (d) Shape(c, P({{3, 47}, {8, 47}, {6, 55}}), kWhite);
            break;
        case Outfit::Winter:
            Shape(c, P({{-8, 46}, {7, 46}, {10, 60}, {12, 100}, {-13, 100}}), L.coat);
            if (d) for (double yy = 60; yy < 96; yy += 10) Ell(c, R(6, yy, 3, 3), Hi(L.coat));
            Shape(c, P({{-9, 43}, {8, 43}, {8, 49}, {-9, 49}}), L.scarf);
            Shape(c, P({{-9, 46}, {-14, 60}, {-10, 61}, {-6, 48}}), L.scarf);
            break;
        case Outfit::Towel:
            Shape(c, P({{-7, 47}, {6, 47}, {7, 55}, {-8, 55}}), kSkin);
            Shape(c, P({{-9, 53}, {9, 53}, {11, 94}, {-11, 94}}), kTowel);
            Fill(c, R(-8, 56, 17, 3), L.hairColor);
            break;
    }
}

// Cape of モルネ hangs behind her in the side view; drawn before the far arm.
void DrawCapeBehind(Ctx& c, double y) {
    // Returns early for every outfit except the everyday one and for every body but Cape. The
    // panel trails behind towards -x, down to row 88.
    if (c.f.outfit != Outfit::Everyday || c.L.body != Body::Cape) return;
    Shape(c, Poly({{-6, 45 + y}, {4, 45 + y}, {-6, 86 + y}, {-20, 88 + y}}), c.L.bottom);
}

// ---- head and hair -------------------------------------------------------------------------

// Head coordinates: the head's centre is (0, 26) for front, back and side views.

void DrawRibbon(Ctx& c, QPointF at, const QColor& col, double k = 1.0) {
    // Two triangles meeting at `at`, then a knot over their point. k scales it: at 1.4 each loop
    // is 7 units wide and 11.2 tall.
    Shape(c, Poly({at, at + QPointF(-5 * k, -4 * k), at + QPointF(-5 * k, 4 * k)}), col);
    Shape(c, Poly({at, at + QPointF(5 * k, -4 * k), at + QPointF(5 * k, 4 * k)}), col);
    Ell(c, QRectF(at.x() - 1.6 * k, at.y() - 1.6 * k, 3.2 * k, 3.2 * k), Sh(col));
}

// n overlapping discs 8 units across and 6 apart, alternating colours, then an accent band and a
// tapering tuft. With y0 = 41 and n = 5, the last disc covers rows 65 to 73, the band 72 to 75 and
// the tuft ends at 81.
void DrawBraid(Ctx& c, double x, double y0, int n) {
    const Look& L = c.L;
    for (int i = 0; i < n; ++i) Ell(c, QRectF(x - 4, y0 + i * 6, 8, 8), i % 2 ? Sh(L.hairColor) : L.hairColor);
    Shape(c, Poly({{x - 3, y0 + n * 6 + 1}, {x + 3, y0 + n * 6 + 1}, {x + 3, y0 + n * 6 + 4}, {x - 3, y0 + n * 6 + 4}}), L.accent);
    Shape(c, Poly({{x - 3, y0 + n * 6 + 4}, {x + 3, y0 + n * 6 + 4}, {x + 2, y0 + n * 6 + 10}, {x - 2, y0 + n * 6 + 10}}),
          L.hairColor);
}

// Flips a shape about x = 0, so a left-side shape gives its right-side twin.
QPolygonF Mirror(const QPolygonF& poly) {
    QPolygonF m;
    for (const QPointF& pt : poly) m << QPointF(-pt.x(), pt.y());
    return m;
}

// ルッカ's beret stays off in the bath and with the yukata.
bool WearsBeret(const Ctx& c) {
    return c.L.hair == Hair::Beret && (c.f.outfit == Outfit::Everyday || c.f.outfit == Outfit::Winter);
}

// A small towel wrapped round the hair on top of the head.
void DrawTowelWrap(Ctx& c, double x) {
    // a band over the crown of the head and a little knot on top
    QPainterPath wrap;
    // A band from x - 17 to x + 17 at row 13, arching up to row 1, with its lower edge curving
    // back up to row 7. The knot ellipse is drawn first, so the band covers its lower part.
    wrap.moveTo(x - 17, 13);
    wrap.quadTo(x - 15, 1, x, 1);
    wrap.quadTo(x + 15, 1, x + 17, 13);
    wrap.quadTo(x, 7, x - 17, 13);
    Ell(c, QRectF(x + 2, -3, 10, 7), kTowel);
    Shape(c, wrap, kTowel);
    if (c.detail()) Line(c, {x - 9, 6}, {x + 9, 6}, kTowelShade);
}

// Declared ahead because DrawHeadBack calls it before its definition.
void DrawMarks(Ctx& c, bool side);

// ティミ's hair pin at x .. x + 6 (units 11 to 14); whole pixels where it is too small to outline.
void DrawHairPin(Ctx& c, double x) {
    // At detail size, an outlined polygon. Below it, a Dot of at least 2 x 1 pixels, so the pin
    // stays visible.
    if (c.detail()) Shape(c, Poly({{x, 11}, {x + 6, 11}, {x + 6, 14}, {x, 14}}), kHairPin);
    else Dot(c, QRectF(x, 11, 6, 3), kHairPin, 2, 1);
}

// Hair that hangs behind the head and body (front view; back view draws it over the body).
void DrawHairBehind(Ctx& c) {
    // Seen from the front, the hair behind takes Sh of the hair colour; seen from the back, its
    // own colour. The ponytail is skipped from the back, and the spiky and short styles have
    // nothing behind the head.
    const Look& L = c.L;
    const QColor h = c.back() ? L.hairColor : Sh(L.hairColor);
    switch (L.hair) {
        case Hair::TwinTails: {
            const QPolygonF tail = Poly({{-16, 15}, {-23, 23}, {-27, 45}, {-28, 72}, {-23, 88}, {-18, 76}, {-17, 52}, {-14, 31}});
            Shape(c, tail, h);
            Shape(c, Mirror(tail), h);
            break;
        }
        case Hair::Bob: Shape(c, Poly({{-20, 15}, {-22, 31}, {-22, 47}, {-14, 49}, {14, 49}, {22, 47}, {22, 31}, {20, 15}}), h); break;
        case Hair::Beret: Shape(c, Poly({{-20, 15}, {-22, 31}, {-21, 45}, {-14, 47}, {14, 47}, {21, 45}, {22, 31}, {20, 15}}), h); break;
        case Hair::LongBow: Shape(c, Poly({{-19, 13}, {-22, 41}, {-23, 90}, {-12, 92}, {12, 92}, {23, 90}, {22, 41}, {19, 13}}), h); break;
        case Hair::LongSilver:
            Shape(c, Poly({{-19, 13}, {-23, 41}, {-25, 84}, {-20, 94}, {-10, 90}, {0, 95}, {10, 90}, {20, 94}, {25, 84}, {23, 41}, {19, 13}}), h);
            break;
        case Hair::Shoulder: Shape(c, Poly({{-20, 15}, {-23, 35}, {-24, 56}, {-16, 58}, {16, 58}, {24, 56}, {23, 35}, {20, 15}}), h); break;
        case Hair::Ponytail:
            if (!c.back()) Shape(c, Poly({{14, 9}, {24, 11}, {28, 25}, {27, 45}, {22, 59}, {20, 45}, {20, 25}, {16, 15}}), h);
            break;
        case Hair::Braid: Shape(c, Poly({{-19, 17}, {-21, 35}, {-18, 43}, {18, 43}, {21, 35}, {19, 17}}), h); break;
        case Hair::LowTail: Shape(c, Poly({{-19, 17}, {-21, 35}, {-18, 45}, {18, 45}, {21, 35}, {19, 17}}), h); break;
        case Hair::Spiky:
        case Hair::Short: break;
    }
}

// `side` is the row where the locks beside the face end: 37 by default, 45 for the long and bob
// styles, 30 for the spiky and short ones. The outline runs down the left lock, over the top, down
// the right lock, then back across the brow through the fringe's zigzag.
void DrawHairFront(Ctx& c) {
    const Look& L = c.L;
    const QColor h = L.hairColor;
    double side = 37;
    switch (L.hair) {
        case Hair::Bob: case Hair::Beret: case Hair::LongBow: case Hair::LongSilver: case Hair::Shoulder: side = 45; break;
        case Hair::Spiky: case Hair::Short: side = 30; break;
        default: break;
    }
    QPainterPath path;
    path.moveTo(-21, side);
    path.lineTo(-21, 23);
    // The arc starts at 180 degrees, the left point at row 23, and sweeps -180 degrees over the
    // top of the 42 x 40 ellipse to its right point.
    path.arcTo(QRectF(-21, 3, 42, 40), 180, -180);
    path.lineTo(21, side);
    path.lineTo(16, side - 2);
    path.lineTo(16, 23);
    switch (L.hair) {
        case Hair::LongBow: case Hair::LongSilver:
            path.lineTo(14, 20); path.lineTo(-14, 20); break;
        case Hair::Ponytail:
            path.lineTo(13, 22); path.lineTo(10, 15); path.lineTo(6, 23); path.lineTo(1, 14);
            path.lineTo(-4, 23); path.lineTo(-8, 15); path.lineTo(-13, 22); break;
        case Hair::Braid: case Hair::LowTail:
            path.lineTo(14, 21); path.lineTo(6, 13); path.lineTo(0, 20); path.lineTo(-6, 16); path.lineTo(-14, 22); break;
        case Hair::Spiky:
            path.lineTo(13, 21); path.lineTo(9, 14); path.lineTo(5, 22); path.lineTo(0, 13); path.lineTo(-5, 22);
            path.lineTo(-9, 14); path.lineTo(-13, 21); break;
        case Hair::Short:
            path.lineTo(14, 17); path.lineTo(2, 13); path.lineTo(-8, 17); path.lineTo(-14, 19); break;
        case Hair::Shoulder:
            path.lineTo(12, 22); path.lineTo(4, 14); path.lineTo(-2, 21); path.lineTo(-10, 15); path.lineTo(-14, 21); break;
        default:
            path.lineTo(13, 21); path.lineTo(9, 16); path.lineTo(6, 22); path.lineTo(1, 16);
            path.lineTo(-3, 22); path.lineTo(-7, 16); path.lineTo(-11, 21); break;
    }
    path.lineTo(-16, 23);
    path.lineTo(-16, side - 2);
    path.closeSubpath();
    // The spikes are joined to the cap as one path, so a single outline runs round both.
    if (L.hair == Hair::Spiky) {  // spikes over the top
        QPainterPath spikes;
        spikes.addPolygon(Poly({{-22, 14}, {-26, 6}, {-16, 6}, {-14, -1}, {-6, 4}, {0, -3}, {6, 4}, {14, -1}, {16, 6}, {26, 6}, {22, 14}}));
        path = path.united(spikes);
    }
    Shape(c, path, h);
    if (c.detail()) {
        Fill(c, QRectF(-13, 8, 8, 2), Hi(h));
        Fill(c, QRectF(-15, 10, 3, 2), Hi(h));
    }
    // Strand lines only from 1.5 pixels per unit. Below that they would crowd the hair.
    if (c.s >= 1.5) {  // strands on large figures
        for (double x : {-9.0, 3.0, 11.0}) Line(c, {x, 6}, {x * 0.8, 15}, Sh(h));
        Line(c, {-18, 24}, {-17, side - 6}, Sh(h));
        Line(c, {18, 24}, {17, side - 6}, Sh(h));
    }
    // accessories
    switch (L.hair) {
        case Hair::TwinTails:
            DrawRibbon(c, {-18, 17}, L.accent);
            DrawRibbon(c, {18, 17}, L.accent);
            break;
        case Hair::LongBow: DrawRibbon(c, {10, 6}, L.accent, 1.4); break;
        case Hair::Ponytail: Shape(c, Poly({{13, 6}, {18, 6}, {18, 11}, {13, 11}}), L.accent); break;
        case Hair::Braid: DrawBraid(c, -17, 41, 5); break;
        case Hair::Bob: DrawHairPin(c, 10); break;
        case Hair::LongSilver: Shape(c, Poly({{-16, 9}, {-6, 4}, {6, 4}, {16, 9}, {15, 11}, {6, 7}, {-6, 7}, {-15, 11}}), L.accent); break;
        case Hair::Shoulder: Ell(c, QRectF(-17, 10, 6, 6), L.accent); break;
        case Hair::Beret: {
            if (!WearsBeret(c)) break;
            Ell(c, QRectF(-22, 0, 42, 13), L.accent);
            if (c.detail()) Fill(c, QRectF(-16, 3, 10, 1), Hi(L.accent));
            Shape(c, Poly({{-2, -1}, {1, -1}, {1, 1}, {-2, 1}}), Sh(L.accent));
            break;
        }
        default: break;
    }
    // The yukata's white flower and the towel wrap are drawn only when no beret is worn.
    if (c.f.outfit == Outfit::Yukata && !WearsBeret(c)) {
        Ell(c, QRectF(-18, 3, 7, 7), kWhite);
        Fill(c, QRectF(-15, 6, 1, 1), C(0xf0c030));
    }
    if (c.f.outfit == Outfit::Towel && !WearsBeret(c)) DrawTowelWrap(c, 0);
}

// Back of the head: the hair covers it; tails, braid and bows hang over the back.
void DrawHeadBack(Ctx& c) {
    // The back of the head is a circle joined with a block whose length depends on the style;
    // styles without a case keep only the circle.
    const Look& L = c.L;
    QPainterPath hair;
    hair.addEllipse(QRectF(-21, 4, 42, 42));
    auto add = [&](const QPolygonF& poly) { hair = hair.united(PolyPath(poly)); };
    switch (L.hair) {
        case Hair::Bob: case Hair::Beret: add(Poly({{-22, 21}, {-22, 48}, {22, 48}, {22, 21}})); break;
        case Hair::LongBow: add(Poly({{-21, 23}, {-22, 90}, {22, 90}, {21, 23}})); break;
        case Hair::LongSilver: add(Poly({{-21, 23}, {-24, 92}, {0, 95}, {24, 92}, {21, 23}})); break;
        case Hair::Shoulder: add(Poly({{-21, 23}, {-23, 57}, {23, 57}, {21, 23}})); break;
        case Hair::Spiky: add(Poly({{-22, 14}, {-26, 6}, {-16, 6}, {-14, -1}, {-6, 4}, {0, -3}, {6, 4}, {14, -1}, {16, 6}, {26, 6}, {22, 14}})); break;
        default: break;
    }
    Shape(c, hair, L.hairColor);
    if (c.detail()) {
        Fill(c, QRectF(-15, 9, 8, 2), Hi(L.hairColor));
        // Shading lines run down to a row set by the hair's length: 88 for the long styles, 46 for
        // bob and beret, 55 for shoulder length, 38 for the rest.
        const double end = L.hair == Hair::LongBow || L.hair == Hair::LongSilver ? 88 : L.hair == Hair::Bob || L.hair == Hair::Beret ? 46 : L.hair == Hair::Shoulder ? 55 : 38;
        Line(c, {-8, 11}, {-10, end}, Sh(L.hairColor));
        Line(c, {8, 11}, {10, end}, Sh(L.hairColor));
        Line(c, {0, 7}, {0, end - 4}, Sh(L.hairColor));
    }
    switch (L.hair) {
        case Hair::TwinTails: {
            const QPolygonF tail = Poly({{-16, 15}, {-23, 23}, {-27, 45}, {-28, 72}, {-23, 88}, {-18, 76}, {-17, 52}, {-14, 31}});
            Shape(c, tail, L.hairColor);
            Shape(c, Mirror(tail), L.hairColor);
            DrawRibbon(c, {-17, 17}, L.accent);
            DrawRibbon(c, {17, 17}, L.accent);
            break;
        }
        case Hair::LongBow: DrawRibbon(c, {0, 9}, L.accent, 1.4); break;
        case Hair::Ponytail:
            Shape(c, Poly({{-4, 9}, {4, 9}, {7, 31}, {4, 57}, {0, 63}, {-4, 57}, {-7, 31}}), L.hairColor);
            Shape(c, Poly({{-4, 8}, {4, 8}, {4, 12}, {-4, 12}}), L.accent);
            break;
        case Hair::Braid: DrawBraid(c, 0, 41, 6); break;
        case Hair::LowTail:
            Shape(c, Poly({{-4, 38}, {4, 38}, {5, 60}, {0, 66}, {-5, 60}}), L.hairColor);
            Shape(c, Poly({{-4, 37}, {4, 37}, {4, 41}, {-4, 41}}), L.accent);
            break;
        case Hair::Beret: if (WearsBeret(c)) Ell(c, QRectF(-21, 0, 42, 13), L.accent); break;
        case Hair::Bob: DrawHairPin(c, -16); break;
        case Hair::Shoulder: Ell(c, QRectF(11, 10, 6, 6), L.accent); break;
        case Hair::LongSilver: Shape(c, Poly({{-16, 9}, {-6, 4}, {6, 4}, {16, 9}, {15, 11}, {6, 7}, {-6, 7}, {-15, 11}}), L.accent); break;
        default: break;
    }
    if (c.f.outfit == Outfit::Towel && !WearsBeret(c)) DrawTowelWrap(c, 0);
    // Only the glasses' arms show from behind, as Dots of at least 2 x 1 pixels beside the head.
    if (L.glasses && c.s >= 0.45) {  // the glasses' arms over the ears
        Dot(c, QRectF(-23, 27, 3, 1), kGlasses, 2, 1);
        Dot(c, QRectF(20, 27, 3, 1), kGlasses, 2, 1);
    }
    DrawMarks(c, false);
}

// Eyes, brows, mouth, cheeks for the front view. Eye centres at x -9.5 and 9.5, y 29.
void DrawEye(Ctx& c, double cx, bool right) {
    // Eye size by style: Adult 5 x 6, Bright 8 x 10, Elegant and Sharp 7 x 7.5, the rest 7 x 9.
    // The eye is centred on row 29, so a 9-unit eye has its top at 24.5.
    const Look& L = c.L;
    const Face& f = c.f.face;
    const double ew = L.eyes == EyeStyle::Adult ? 5 : L.eyes == EyeStyle::Bright ? 8 : 7;
    double eh = L.eyes == EyeStyle::Adult ? 6 : L.eyes == EyeStyle::Elegant || L.eyes == EyeStyle::Sharp ? 7.5 : L.eyes == EyeStyle::Bright ? 10 : 9;
    const double top = 29 - eh / 2;
    const double x = cx - ew / 2;
    const double out = right ? 1 : -1;  // towards the face's edge
    const QRectF dev = c.p.transform().mapRect(QRectF(x, top, ew, eh));
    // The eye's height in device pixels decides the drawing. At s = 0.5 a 9-unit eye is 4.5
    // pixels, under 6.5, so the whole-pixel branch is taken.
    const bool small = dev.height() < 6.5;
    Eyes eyes = f.eyes;
    // A lowered visor hides the eyes, so nothing is drawn; DrawHeadFront adds the visor after the
    // hair.
    if (c.f.extras & kVisorDown) return;
    if (eyes == Eyes::Closed) {
        if (small) { Dot(c, QRectF(x, 30, ew, 1), kOutline); return; }
        Fill(c, QRectF(x, 30, ew, 1), kOutline);
        Fill(c, QRectF(right ? x + ew : x - 1, 29, 1, 1), kOutline);
        if (L.eyes != EyeStyle::Adult) Fill(c, QRectF(right ? x + ew + 1 : x - 2, 28, 1, 1), kOutline);
        return;
    }
    if (eyes == Eyes::Happy) {
        if (small) { Dot(c, QRectF(x, 28.5, ew, 1), kOutline); return; }
        Line(c, {x, 31}, {x + ew / 2, 27}, kOutline);
        Line(c, {x + ew / 2, 27}, {x + ew - 0.5, 31}, kOutline);
        return;
    }
    // The rectangle is rounded to whole pixels, at least 1 wide and 2 tall. At s = 0.5 a 7 x 9 eye
    // becomes 4 x 5 pixels: the iris's bottom row (from 2 x 3), the lid row and the glint (from 3
    // x 4) all fit.
    if (small) {
        // a few whole pixels: the upper lid, the iris with a dark pupil, a glint when there is room
        const QRectF d = dev;
        const int w = std::max(1, int(std::lround(d.width()))), h = std::max(2, int(std::lround(d.height())));
        const int x0 = int(std::lround(d.left())), y0 = int(std::lround(d.top()));
        c.p.save();
        c.p.resetTransform();
        c.p.fillRect(QRect(x0, y0, w, h), Sh(Sh(L.eye)));
        if (w >= 2 && h >= 3) c.p.fillRect(QRect(x0, y0 + h - 1, w, 1), L.eye);
        c.p.fillRect(QRect(x0, y0, w, 1), kOutline);
        if (w >= 3 && h >= 4) c.p.fillRect(QRect(x0 + (right ? 1 : w - 2), y0 + 1, 1, 1), kWhite);
        if (eyes == Eyes::LookAside) c.p.fillRect(QRect(x0, y0 + 1, w, 1), kWhite);
        c.p.restore();
        return;
    }
    // Looking aside moves the pupil 1.5 units towards -x and the glint half as far.
    const double look = eyes == Eyes::LookAside ? -1.5 : 0;
    Ell(c, QRectF(x, top, ew, eh), L.eye);
    Fill(c, QRectF(x + ew / 2 - 1.5 + look, top + eh * 0.33, 3, eh * 0.45), Sh(Sh(L.eye)));
    Fill(c, QRectF(x + 1, top + eh * 0.7, ew - 2, eh * 0.2), Hi(L.eye));
    Fill(c, QRectF(x + 1 + look * 0.5, top + 2, 2, 2), kWhite);
    if (L.eyes == EyeStyle::Bright) Fill(c, QRectF(x + ew - 3, top + eh - 4, 1, 1), kWhite);
    // lids by style
    switch (L.eyes) {
        case EyeStyle::Round:
            Fill(c, QRectF(x, top - 1, ew, 1), kOutline);
            Fill(c, QRectF(right ? x + ew : x - 2, top, 2, 1), kOutline);
            break;
        case EyeStyle::Bright:
            Fill(c, QRectF(x, top - 1, ew, 1), kOutline);
            break;
        case EyeStyle::Elegant:
            Fill(c, QRectF(x - 0.5, top - 1, ew + 1, 2), kOutline);
            Fill(c, QRectF(right ? x + ew : x - 3, top - 1, 3, 1), kOutline);
            Fill(c, QRectF(x + 1, top + 1, ew - 2, 1), Sh(L.eye));
            break;
        case EyeStyle::Wide:
            Fill(c, QRectF(x - 0.5, top - 1, ew + 1, 1.5), kOutline);
            break;
        case EyeStyle::Gentle:
            Fill(c, QRectF(x, top - 1, ew, 1), kOutline);
            Fill(c, QRectF(right ? x + ew : x - 1, top, 1, 2), kOutline);
            break;
        case EyeStyle::Calm:
            Fill(c, QRectF(x, top - 1, ew, 3), kOutline);
            Fill(c, QRectF(x + 1, top + 2, ew - 2, 1), Sh(L.eye));
            break;
        case EyeStyle::Sharp:
            // A slanted lid line that is lower at the face's outer edge for each eye.
            Line(c, {x - out * 0.5 + (right ? 0 : 0), top + (right ? 0 : 1.5)}, {x + ew, top + (right ? 1.5 : 0)}, kOutline);
            Fill(c, QRectF(x, top - 1, ew, 1), kOutline);
            break;
        case EyeStyle::Soft:
            Fill(c, QRectF(x, top - 1, ew, 1), kOutline);
            Fill(c, QRectF(right ? x + ew : x - 1, top, 1, 1), kOutline);
            Fill(c, QRectF(x + 1, top + eh, ew - 2, 1), Sh(L.eye));
            break;
        case EyeStyle::Adult:
            Fill(c, QRectF(x, top - 1, ew, 1), kOutline);
            break;
    }
    // An angry brow runs from the outer end, 4 units above the eye, down to the inner end, 2 units
    // above it.
    if (eyes == Eyes::Angry) Line(c, {right ? x + ew : x, top - 4}, {right ? x : x + ew, top - 2}, kOutline);
}

// The mouth's 6 x 5 box in device pixels decides the drawing. At s = 0.6 it is 3 pixels tall,
// under 3.5, so the mouth becomes a 3 x 3 Dot when open or laughing and a 3 x 1 Dot otherwise.
void DrawMouth(Ctx& c, double cx, double y) {
    const Face& f = c.f.face;
    const QRectF dev = c.p.transform().mapRect(QRectF(cx - 3, y, 6, 5));
    if (dev.height() < 3.5) {  // small: one or two pixels
        switch (f.mouth) {
            case Mouth::Open: case Mouth::Laugh: Dot(c, QRectF(cx - 1.5, y, 3, 3), kMouth, 1, 1); break;
            default: Dot(c, QRectF(cx - 1.5, y + 0.5, 3, 1), kOutline); break;
        }
        return;
    }
    switch (f.mouth) {
        case Mouth::Smile:
            // each character smiles her own way
            switch (c.L.eyes) {
                case EyeStyle::Wide:  // フィッカ: a cat's grin
                    Fill(c, QRectF(cx - 4, y, 1, 1), kOutline);
                    Fill(c, QRectF(cx - 3, y + 1, 2, 1), kOutline);
                    Fill(c, QRectF(cx - 1, y, 2, 1), kOutline);
                    Fill(c, QRectF(cx + 1, y + 1, 2, 1), kOutline);
                    Fill(c, QRectF(cx + 3, y, 1, 1), kOutline);
                    break;
                case EyeStyle::Elegant:  // ザビナ: a small knowing smile
                    Fill(c, QRectF(cx - 2, y + 1, 3, 1), kOutline);
                    Fill(c, QRectF(cx + 1, y, 1, 1), kOutline);
                    break;
                case EyeStyle::Gentle: case EyeStyle::Calm: case EyeStyle::Adult:  // a shy little smile
                    Fill(c, QRectF(cx - 1.5, y + 1, 3, 1), kOutline);
                    break;
                case EyeStyle::Sharp:  // グスタ: a grin with a fang
                    Fill(c, QRectF(cx - 3, y, 1, 1), kOutline);
                    Fill(c, QRectF(cx - 2, y + 1, 5, 1), kOutline);
                    Fill(c, QRectF(cx + 3, y, 1, 1), kOutline);
                    Fill(c, QRectF(cx + 1, y + 2, 1, 1), kWhite);
                    break;
                default:
                    Fill(c, QRectF(cx - 3, y, 1, 1), kOutline);
                    Fill(c, QRectF(cx - 2, y + 1, 4, 1), kOutline);
                    Fill(c, QRectF(cx + 2, y, 1, 1), kOutline);
                    break;
            }
            break;
        case Mouth::Open:
            Ell(c, QRectF(cx - 3, y - 1, 6, 5), kMouth);
            Fill(c, QRectF(cx - 1, y + 2, 2, 1), kTongue);
            break;
        case Mouth::Laugh: {
            QPainterPath m;
            m.moveTo(cx - 4, y - 1);
            m.lineTo(cx + 4, y - 1);
            m.quadTo(cx + 4, y + 5, cx, y + 5);
            m.quadTo(cx - 4, y + 5, cx - 4, y - 1);
            Shape(c, m, kMouth);
            Fill(c, QRectF(cx - 1.5, y + 2.5, 3, 1.5), kTongue);
            break;
        }
        case Mouth::Small: Fill(c, QRectF(cx - 1, y + 1, 3, 1), kOutline); break;
        case Mouth::Pout:
            Fill(c, QRectF(cx - 2, y + 1, 4, 1), kOutline);
            Fill(c, QRectF(cx - 3, y + 2, 1, 1), kOutline);
            Fill(c, QRectF(cx + 2, y + 2, 1, 1), kOutline);
            break;
        case Mouth::Frown:
            Fill(c, QRectF(cx - 2, y + 1, 4, 1), kOutline);
            Fill(c, QRectF(cx - 3, y + 2, 1, 1), kOutline);
            Fill(c, QRectF(cx + 2, y + 2, 1, 1), kOutline);
            Fill(c, QRectF(cx - 1, y, 2, 1), kOutline);
            break;
    }
}

// Red cheeks are 7 x 3 units, a plain blush 4 x 2. If the cheek maps to less than 2 pixels wide,
// the function returns early: red cheeks become one-pixel-high Dots, while the blush and the
// freckles are left out.
void DrawCheeks(Ctx& c, double l, double r) {
    const bool red = c.f.face.red;
    const QColor col = red ? kRedCheek : kBlush;
    const double w = red ? 7 : 4, h = red ? 3 : 2;
    if (c.p.transform().mapRect(QRectF(0, 0, w, h)).width() < 2) {
        if (red) { Dot(c, QRectF(l - 2, 35, 3, 1), col); Dot(c, QRectF(r - 1, 35, 3, 1), col); }
        return;
    }
    Fill(c, QRectF(l - w / 2, 35, w, h), col);
    Fill(c, QRectF(r - w / 2, 35, w, h), col);
    if (red && c.detail())
        for (double x : {l - 2, l + 1, r - 2, r + 1}) Fill(c, QRectF(x, 35, 1, 1), Sh(kRedCheek));
    // Freckles show only without red cheeks and when extras lack kNoFreckles. At detail size there
    // are three per cheek; below it, one Dot per cheek.
    if (c.L.freckles && !(c.f.extras & kNoFreckles) && !red) {
        // three freckles over each cheek, whole pixels at every size
        if (c.detail()) {
            for (double x : {l, r})
                for (QPointF d : {QPointF(x - 3, 33.5), QPointF(x, 32.5), QPointF(x + 3, 33.5)}) Dot(c, QRectF(d, QSizeF(1, 1)), kFreckle);
        } else {
            Dot(c, QRectF(l, 34, 1, 1), kFreckle);
            Dot(c, QRectF(r, 34, 1, 1), kFreckle);
        }
    }
}

// Drawn with the pen only, so the eyes show through. A side view has one lens round the near eye
// with an arm back to x -6. A front view has two 12-unit rings joined by a bridge at row 28.
void DrawGlasses(Ctx& c, double lx, double rx, bool side) {
    QPen pen(kGlasses);
    pen.setWidth(c.pen);
    pen.setCosmetic(true);
    c.p.setPen(pen);
    c.p.setBrush(Qt::NoBrush);
    if (side) {
        c.p.drawEllipse(QRectF(rx - 5, 23, 10, 11));
        c.p.drawLine(QPointF(rx - 5, 28), QPointF(-6, 27));
        return;
    }
    c.p.drawEllipse(QRectF(lx - 6, 23, 12, 12));
    c.p.drawEllipse(QRectF(rx - 6, 23, 12, 12));
    c.p.drawLine(QPointF(lx + 6, 28), QPointF(rx - 6, 28));
}

// Lowered, the visor covers rows 22 to 34 across the eyes; raised, it sits on the forehead at rows
// 6 or 7 to 13 or 14. At detail size it gets up to three lines in the glow colour; below that, one
// Dot line when lowered.
void DrawVisor(Ctx& c, bool down, bool side) {
    const QColor v(0x20, 0x34, 0x30), glow(0x60, 0xe0, 0xb0);
    if (down) {
        const QRectF r = side ? QRectF(-4, 23, 25, 11) : QRectF(-19, 22, 38, 12);
        Shape(c, PolyPath(Poly({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})), v);
        if (c.detail())
            for (int i = 0; i < 3; ++i) Fill(c, QRectF(r.left() + 3 + (i % 2) * 3, r.top() + 3 + i * 3, 10 + i % 3 * 4, 1), glow);
        else Dot(c, QRectF(r.left() + 3, r.top() + 5, 10, 1), glow);
    } else {
        const QRectF r = side ? QRectF(-10, 6, 26, 7) : QRectF(-18, 7, 36, 7);
        Shape(c, PolyPath(Poly({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})), v);
        if (c.detail()) Fill(c, QRectF(r.left() + 3, r.top() + 2, 10, 1), glow);
    }
}

// Each mark is a bit in extras, and any combination can be drawn. The anger mark is four short
// spokes at 45, 135, 225 and 315 degrees round (14, 10) in front or (-2, 10) in side views.
void DrawMarks(Ctx& c, bool side) {
    const unsigned e = c.f.extras;
    if (e & kAngerMark) {
        const QColor red(0xe0, 0x30, 0x30);
        const double x = side ? -2 : 14, y = 10;
        for (int i = 0; i < 4; ++i) {
            const QPointF d = Dir(45 + 90 * i);
            Line(c, {x + d.x() * 1.5, y + d.y() * 1.5}, {x + d.x() * 4.5, y + d.y() * 4.5}, red);
        }
    }
    if (e & kStreak) {
        const QColor g(0x50, 0x50, 0x90);
        for (double x : {-8.0, -4.0, 0.0, 4.0}) Line(c, {x, 12}, {x, 19}, g);
        { const double sx = side ? -8.0 : -20.0; Shape(c, Poly({{sx, 20}, {sx - 2, 25}, {sx, 27}, {sx + 2, 25}}), C(0x9ad0f8)); }
    }
    if (e & kSigh) {
        const double x = side ? 25 : 7;
        Ell(c, QRectF(x, 38, 7, 5), kWhite);
        Ell(c, QRectF(x + 5, 35, 5, 4), kWhite);
    }
}

// Face, eyes, cheeks, mouth and glasses first, then the hair, so the fringe covers the tops of the
// eyes. The visor and the marks come after the hair so they stay on top.
void DrawHeadFront(Ctx& c) {
    const Look& L = c.L;
    Ell(c, QRectF(-19, 6, 38, 40), kSkin);
    DrawEye(c, -9.5, false);
    DrawEye(c, 9.5, true);
    DrawCheeks(c, -14.5, 14.5);
    DrawMouth(c, 0, 38.5);
    if (L.glasses && c.s >= 0.45) DrawGlasses(c, -9.5, 9.5, false);
    if (c.s >= 1.5) Fill(c, QRectF(-16, 21.5, 32, 2), kSkinShade);  // the fringe's shadow on the brow
    DrawHairFront(c);
    if (c.f.extras & kVisorDown) DrawVisor(c, true, false);
    if (c.f.extras & kVisorUp) {
        DrawVisor(c, false, false);
        if (L.hair == Hair::Ponytail) Shape(c, Poly({{13, 4}, {18, 4}, {18, 9}, {13, 9}}), L.accent);  // the tail through the band
    }
    DrawMarks(c, false);
}

// Side view head facing +x.
void DrawHeadSide(Ctx& c) {
    // The face is drawn before the hair cap, which then covers its top and back; only one eye
    // shows, at x 11. The blush is drawn only while its 4 x 2 box is at least 2 pixels wide.
    const Look& L = c.L;
    const QColor h = L.hairColor;
    // hair behind (tails, long hair) is drawn with the body; here the head itself
    QPainterPath face;
    face.addEllipse(QRectF(-17, 6, 37, 40));
    Shape(c, face, kSkin);
    Shape(c, Poly({{19, 29}, {22, 32}, {19, 33}}), kSkin);  // the nose
    DrawEye(c, 11, true);
    DrawMouth(c, 12.5, 38.5);
    if (!(c.f.face.red) && c.p.transform().mapRect(QRectF(0, 0, 4, 2)).width() >= 2) Fill(c, QRectF(7, 35, 4, 2), kBlush);
    else if (c.f.face.red) Fill(c, QRectF(5, 34, 8, 3), kRedCheek);
    if (L.freckles && c.detail() && !c.f.face.red) for (QPointF d : {QPointF(6, 34), QPointF(8, 36), QPointF(10, 34)}) Fill(c, QRectF(d, QSizeF(1, 1)), kFreckle);
    if (L.glasses) DrawGlasses(c, 0, 11, true);
    // hair: the cap from the fringe over the top to the nape
    QPainterPath hair;
    hair.moveTo(18, 20);
    hair.lineTo(14, 14);
    hair.lineTo(11, 21);
    hair.lineTo(6, 14);
    hair.lineTo(3, 24);
    double nape = 40;
    switch (L.hair) {
        case Hair::Bob: case Hair::Beret: case Hair::LongBow: case Hair::LongSilver: case Hair::Shoulder: nape = 47; break;
        case Hair::Spiky: case Hair::Short: nape = 36; break;
        default: break;
    }
    hair.lineTo(-2, 30);
    hair.lineTo(-3, nape - 4);
    hair.lineTo(-8, nape);
    hair.lineTo(-18, nape - 2);
    hair.lineTo(-21, 28);
    // The arc starts at the back point (180 degrees) and sweeps -150 degrees over the crown,
    // ending at 30 degrees, above the fringe's start.
    hair.arcTo(QRectF(-21, 3, 42, 40), 180, -150);
    hair.closeSubpath();
    if (L.hair == Hair::Spiky) {
        QPainterPath spikes;
        spikes.addPolygon(Poly({{-24, 30}, {-29, 22}, {-22, 18}, {-26, 8}, {-14, 6}, {-10, -2}, {-2, 4}, {6, -2}, {10, 5}, {19, 4}, {18, 14}}));
        hair = hair.united(spikes);
    }
    Shape(c, hair, h);
    if (c.detail()) Fill(c, QRectF(-10, 8, 10, 2), Hi(h));
    // the towel round the hair first: the pieces in the hair stay in sight over it
    if (c.f.outfit == Outfit::Towel && !WearsBeret(c)) DrawTowelWrap(c, -3);
    switch (L.hair) {
        case Hair::TwinTails: DrawRibbon(c, {-12, 14}, L.accent); break;
        case Hair::LongBow: DrawRibbon(c, {-6, 6}, L.accent, 1.4); break;
        case Hair::Ponytail: Shape(c, Poly({{-17, 8}, {-12, 6}, {-11, 11}, {-16, 13}}), L.accent); break;
        case Hair::Bob: DrawHairPin(c, 6); break;
        case Hair::LongSilver: Shape(c, Poly({{-6, 4}, {10, 5}, {14, 10}, {12, 11}, {9, 8}, {-6, 7}}), L.accent); break;
        case Hair::Shoulder: Ell(c, QRectF(-6, 10, 6, 6), L.accent); break;
        case Hair::Beret:
            if (!WearsBeret(c)) break;
            // worn a little back on the head, the stalk on top
            Ell(c, QRectF(-23, 0, 41, 12), L.accent);
            if (c.detail()) Fill(c, QRectF(-14, 2, 10, 1), Hi(L.accent));
            Shape(c, Poly({{-4, -1}, {-1, -1}, {-1, 1}, {-4, 1}}), Sh(L.accent));
            break;
        case Hair::LowTail: Shape(c, Poly({{-20, 33}, {-15, 33}, {-15, 38}, {-20, 38}}), L.accent); break;
        default: break;
    }
    if (c.f.outfit == Outfit::Yukata && !WearsBeret(c)) Ell(c, QRectF(-12, 4, 7, 7), kWhite);
    if (c.f.extras & kVisorDown) DrawVisor(c, true, true);
    if (c.f.extras & kVisorUp) DrawVisor(c, false, true);
    DrawMarks(c, true);
}

// Hair hanging behind the head in side views, drawn before the body.
void DrawHairBehindSide(Ctx& c) {
    // Everything here hangs towards -x, behind a head that faces +x, in Sh of the hair colour.
    // Styles without a case have no hair behind.
    const Look& L = c.L;
    const QColor h = Sh(L.hairColor);
    switch (L.hair) {
        case Hair::TwinTails: Shape(c, Poly({{-14, 12}, {-22, 20}, {-27, 44}, {-28, 72}, {-23, 88}, {-18, 74}, {-16, 48}, {-12, 28}}), h); break;
        case Hair::LongBow: case Hair::LongSilver: Shape(c, Poly({{-18, 14}, {-23, 40}, {-24, 88}, {-10, 90}, {-8, 60}, {-4, 40}}), h); break;
        case Hair::Ponytail: Shape(c, Poly({{-16, 6}, {-24, 10}, {-28, 26}, {-27, 46}, {-23, 58}, {-21, 44}, {-20, 26}, {-15, 14}}), h); break;
        case Hair::Braid: DrawBraid(c, -12, 40, 5); break;
        case Hair::LowTail: Shape(c, Poly({{-18, 34}, {-24, 42}, {-24, 60}, {-20, 66}, {-16, 58}, {-15, 40}}), h); break;
        case Hair::Shoulder: Shape(c, Poly({{-18, 20}, {-24, 40}, {-22, 56}, {-10, 56}, {-6, 40}}), h); break;
        default: break;
    }
}

// ---- the turtle みぽ -------------------------------------------------------------------------

// Side view facing +x in a 86 x 46 box (the clocks' turtle); poses: walk phases, rise, descend.
void DrawTurtleSide(Ctx& c) {
    // `step` moves the legs in pairs: walking shifts them by +4 in phase 0 and -4 in phase 2, and
    // climbing shifts them by -4 in phase 1. Even legs move by +step and odd legs by -step. In
    // walk phase 0 the odd legs are raised 3 units, in phase 2 the even ones, and in phase 1 none.
    const QColor shell(0x4a, 0x9a, 0x40), skin(0x9a, 0xd0, 0x78), belly(0xf4, 0xe8, 0xc0), hex(0xe8, 0xd0, 0x40);
    const int ph = c.f.phase;
    // walking: phases 0, 1, 2 of the cycle; rising and coming down: phase 1 has the legs reaching
    // the other way (climbing)
    const bool climbing = c.f.pose == Pose::HandsUp || c.f.pose == Pose::Crouch;
    const double step = c.f.pose == Pose::Walk ? (ph == 0 ? 4 : ph == 2 ? -4 : 0) : climbing && ph == 1 ? -4 : 0;
    for (int i = 0; i < 4; ++i) {
        const double x = std::array<double, 4>{16, 28, 46, 58}[i];
        const double dx = (i % 2 ? -step : step);
        const double lift = (c.f.pose == Pose::Walk && ((i % 2) ^ (ph == 2)) && ph != 1) ? 3 : 0;
        Ell(c, QRectF(x + dx, 31 - lift, 10, 13), i % 2 ? Sh(skin) : skin);
    }
    Shape(c, Poly({{10, 28}, {2, 32}, {10, 34}}), skin);
    // head and neck
    Shape(c, Poly({{62, 23}, {72, 16}, {75, 30}, {62, 33}}), skin);
    Ell(c, QRectF(66, 7, 19, 19), skin);
    const bool closed = c.f.face.eyes == Eyes::Closed || c.f.face.eyes == Eyes::Happy;
    if (closed) Dot(c, QRectF(76, 15, 4, 1), kOutline);
    else {
        Dot(c, QRectF(77, 12, 3, 4), C(0x101010), 1, 2);
        if (c.detail()) Fill(c, QRectF(77, 12, 1, 1), kWhite);
    }
    if (c.f.face.mouth == Mouth::Open || c.f.face.mouth == Mouth::Laugh) Ell(c, QRectF(77, 19, 5, 4), kMouth);
    else Dot(c, QRectF(76, 20, 5, 1), kOutline);
    if (c.detail()) Fill(c, QRectF(71, 17, 3, 2), kBlush);
    // The belly goes over the legs' tops and the dome over the belly's upper edge, so only a strip
    // of belly shows.
    Shape(c, Poly({{9, 30}, {68, 30}, {66, 37}, {12, 37}}), belly);
    QPainterPath dome;
    dome.moveTo(8, 31);
    // The upper half of a 60 x 58 ellipse, from its left point over the top at row 2 to its right
    // point, closed along row 31.
    dome.arcTo(QRectF(8, 2, 60, 58), 180, -180);
    dome.closeSubpath();
    Shape(c, dome, shell);
    if (c.detail()) Fill(c, QRectF(20, 8, 10, 2), Hi(shell));
    // Each plate is squashed to 0.8 of its width in height and outlined in `hex` with its own pen
    // instead of the outline pen.
    auto hexagon = [&](double cx, double cy, double r) {
        QPolygonF h;
        for (int i = 0; i < 6; ++i) h << QPointF(cx + r * std::cos(M_PI / 3 * i), cy + r * 0.8 * std::sin(M_PI / 3 * i));
        QPen pen(hex);
        pen.setWidth(c.pen);
        pen.setCosmetic(true);
        c.p.setPen(pen);
        c.p.setBrush(Sh(shell));
        c.p.drawPolygon(h);
    };
    hexagon(38, 16, 7);
    hexagon(25, 22, 6);
    hexagon(51, 22, 6);
    // The fourth plate is drawn only when s * 4 >= 2, that is from 0.5 pixels per unit.
    if (c.s * 4 >= 2) hexagon(38, 27, 4);
}

// Front view of the turtle in a 60 x 60 box: head up, front legs out.
void DrawTurtleFront(Ctx& c) {
    const QColor shell(0x4a, 0x9a, 0x40), skin(0x9a, 0xd0, 0x78), belly(0xf4, 0xe8, 0xc0), hex(0xe8, 0xd0, 0x40);
    // Legs go up for HandsUp and Launch phase 1. The right front leg alone waves for Wave and
    // Launch phase 0.
    const bool up = c.f.pose == Pose::HandsUp || (c.f.pose == Pose::Launch && c.f.phase == 1);
    const bool wave = c.f.pose == Pose::Wave || (c.f.pose == Pose::Launch && c.f.phase == 0);
    // shell rim behind
    Ell(c, QRectF(4, 26, 52, 30), shell);
    for (double x : {14.0, 46.0}) Ell(c, QRectF(x - 5, 48, 10, 11), skin);  // hind feet
    // front legs
    Ell(c, QRectF(up ? 2 : 4, up ? 18 : 36, 10, 12), skin);
    Ell(c, QRectF(wave || up ? 48 : 46, wave || up ? 16 : 36, 10, 12), skin);
    // belly
    Ell(c, QRectF(13, 28, 34, 28), belly);
    if (c.detail()) {
        Line(c, {14, 42}, {46, 42}, Sh(belly));
        Line(c, {30, 29}, {30, 55}, Sh(belly));
    }
    // head
    Ell(c, QRectF(16, 2, 28, 28), skin);
    const bool closed = c.f.face.eyes == Eyes::Closed;
    const bool happy = c.f.face.eyes == Eyes::Happy;
    for (double x : {23.0, 35.0}) {
        if (closed || happy) Dot(c, QRectF(x - 1, 14, 4, 1), kOutline);
        else {
            Dot(c, QRectF(x, 11, 3, 5), C(0x101010), 1, 2);
            if (c.detail()) Fill(c, QRectF(x, 11, 1, 1), kWhite);
        }
    }
    if (c.detail()) { Fill(c, QRectF(19, 18, 4, 2), kBlush); Fill(c, QRectF(37, 18, 4, 2), kBlush); }
    if (c.f.face.mouth == Mouth::Open || c.f.face.mouth == Mouth::Laugh) Ell(c, QRectF(27, 20, 6, 5), kMouth);
    else Dot(c, QRectF(27, 21, 6, 1), kOutline);
    (void)hex;
}

// ---- the whole figure ------------------------------------------------------------------------

void DrawPerson(Ctx& c) {
    const Figure& f = c.f;
    Rig r = RigFor(f);
    // Below 0.4 pixels per unit a standing figure in front or back view drops its character's
    // stance for arms at the sides.
    if (c.s < 0.4 && f.pose == Pose::Stand && !c.side()) {  // too small for a stance: arms at the sides
        r.arm[0][0] = -14, r.arm[0][1] = -8, r.arm[1][0] = 14, r.arm[1][1] = 8;
    }
    const Joints j = Solve(c, r);
    const Wear w = WearOf(c);
    const bool side = c.side(), back = c.back();
    const double y = r.drop;
    const bool kneel = r.kneelFront || (f.pose == Pose::SeatedWrite && back);
    // Every pose stands on the sole line: the lowest ankle goes to units 114, the soles to 120.
    if (!kneel) c.p.translate(0, 114 - std::max(j.ankle[0].y(), j.ankle[1].y()));
    // Seated figures end at the seat: long skirts and coats are cut there.
    if (kneel || r.sitFront) c.p.setClipRect(QRectF(-200, -200, 400, 319.6), Qt::IntersectClip);

    // Rotates everything drawn inside it by `lean` about the pelvis, so the upper body bends at
    // the hips.
    auto upper = [&](auto&& draw) {
        // the upper body leans around the hips
        c.p.save();
        c.p.translate(j.pelvis);
        c.p.rotate(side ? r.lean : r.lean);
        c.p.translate(-j.pelvis);
        draw();
        c.p.restore();
    };
    // Within the lean, turns by `tilt` about the neck's base at (0, 47 + drop), then moves down by
    // the drop, since the head drawers use fixed coordinates round (0, 26).
    auto head = [&](auto&& draw) {
        upper([&] {
            c.p.save();
            const QPointF n(0, 47 + y);
            c.p.translate(n);
            c.p.rotate(r.tilt);
            c.p.translate(-n);
            c.p.translate(0, y);
            draw();
            c.p.restore();
        });
    };
    const bool sword = f.pose == Pose::Sword;
    double swordDeg = 0;
    // One blade angle per Sword phase, matching RigFor's phases; phase 7 and any later phase take
    // -60 degrees.
    if (sword) {
        switch (f.phase) {
            case 0: swordDeg = 65; break;
            case 1: swordDeg = 235; break;
            case 2: swordDeg = 95; break;
            case 3: swordDeg = 50; break;
            case 4: swordDeg = -45; break;
            case 5: swordDeg = 180; break;
            case 6: swordDeg = 230; break;
            default: swordDeg = -60; break;
        }
    }

    if (side) {
        // back to front: far arm, hair behind, far leg, cape, body, near leg, head, near arm
        upper([&] {
            c.p.save();
            c.p.translate(0, y);
            DrawHairBehindSide(c);
            c.p.restore();
        });
        upper([&] { c.p.save(); c.p.translate(0, y); DrawCapeBehind(c, 0); c.p.restore(); });
        upper([&] { DrawArm(c, j, 0, w, true); });
        DrawLeg(c, j, 0, w, true, false);
        // For long garments and trousers the near leg goes under the torso so the garment covers
        // the leg's top; otherwise the leg is drawn over the short skirt.
        if (w.trousers || f.outfit == Outfit::Winter || f.outfit == Outfit::Yukata || f.outfit == Outfit::Towel || c.L.body == Body::Dress || c.L.body == Body::Woman) {
            // long garments: legs first, the garment over them
            DrawLeg(c, j, 1, w, false, false);
            upper([&] { DrawTorsoSide(c, y); });
        } else {
            upper([&] { DrawTorsoSide(c, y); });
            DrawLeg(c, j, 1, w, false, false);
        }
        // The neck is a shaded square from row 43 to 49, drawn after the torso and before the
        // head.
        upper([&] { Shape(c, Poly({{-3, 43 + y}, {3, 43 + y}, {3, 49 + y}, {-3, 49 + y}}), kSkinShade); });
        head([&] { DrawHeadSide(c); });
        upper([&] {
            if (sword) DrawSword(c, j.hand[1], swordDeg + r.lean);
            DrawArm(c, j, 1, w, false);
            if (r.fingerUp[1]) DrawFinger(c, j.hand[1]);
            if (f.pose == Pose::Typing) DrawKeyboard(c, (j.hand[0] + j.hand[1]) / 2 + QPointF(2, 2));
        });
        return;
    }

    // front and back views
    if (!back) upper([&] { c.p.save(); c.p.translate(0, y); DrawHairBehind(c); c.p.restore(); });
    const bool longGarment = f.outfit != Outfit::Everyday || c.L.body == Body::Dress || c.L.body == Body::Woman || c.L.body == Body::Cape;
    // Legs are drawn before the torso so skirts and shorts cover the thighs. Seated figures skip
    // this and draw their knees after the torso instead.
    if (!r.sitFront) for (int i = 0; i < 2; ++i) DrawLeg(c, j, i, w, false, kneel);
    (void)longGarment;
    upper([&] {
        if (back) { DrawArm(c, j, 0, w, false); DrawArm(c, j, 1, w, false); }
        DrawTorsoFront(c, y);
        Shape(c, Poly({{-3, 43 + y}, {3, 43 + y}, {3, 49 + y}, {-3, 49 + y}}), kSkinShade);
        if (f.outfit == Outfit::Winter) DrawTorsoFront(c, y);  // the scarf over the neck
    });
    // Drawn after the torso so the knees come out in front of the skirt.
    if (r.sitFront) for (int i = 0; i < 2; ++i) DrawLeg(c, j, i, w, false, false);  // knees towards the viewer
    if (back) {
        head([&] { DrawHeadBack(c); });
    } else {
        head([&] { DrawHeadFront(c); });
        upper([&] {
            if (f.pose == Pose::Typing) DrawKeyboard(c, (j.hand[0] + j.hand[1]) / 2 + QPointF(0, -1));
            for (int i = 0; i < 2; ++i) {
                DrawArm(c, j, i, w, false);
                if (r.fingerUp[i]) DrawFinger(c, j.hand[i]);
            }
            if (f.pose == Pose::Typing)
                for (int i = 0; i < 2; ++i) Ell(c, QRectF(j.hand[i].x() - 3, j.hand[i].y() - 3, 6, 5), kSkin);
            if (f.extras & kKeyboardTucked) {
                c.p.save();  // held upright against the hip, under the arm
                c.p.translate(j.hand[0] + QPointF(1, -3));
                c.p.rotate(-78);
                DrawKeyboard(c, {0, 0});
                c.p.restore();
                Ell(c, QRectF(j.hand[0].x() - 3, j.hand[0].y() - 3, 6, 6), kSkin);
            }
            if (f.pose == Pose::SeatedWrite) Shape(c, Segment(j.hand[1] + QPointF(-1, -6), j.hand[1] + QPointF(1, 2), c.Thick(2)), C(0x3050a0));
        });
    }
}

}  // namespace

// Any value outside the cast is clamped to the first or last name rather than read past the array.
const char* Name(Who who) { return kNames[std::clamp(int(who), 0, kCastSize - 1)]; }

void Draw(QPainter& p, const Figure& f, double centreX, int feetRow, double height) {
    art::Crisp(p);
    p.save();
    const Look& L = kLooks[std::clamp(int(f.who), 0, kCastSize - 1)];
    // The hair's top may reach units -4 (spikes, the beret): the figure is 126 units tall.
    const double s = height / 126.0;
    const int pen = s < 2.2 ? 1 : int(std::lround(s * 0.6));
    // The turtle has its own box, 86 x 46 in side views and 60 x 60 in front. The box's centre
    // goes on centreX, and unit row 44 (side) or 59 (front) goes on the feet row.
    if (f.who == Who::Mipo) {
        // the turtle: side views fill a box `height` tall and 86/46 as wide; the front view a square
        const bool side = f.view == View::Left || f.view == View::Right;
        const double ts = side ? height / 46.0 : height / 60.0;
        const double w = side ? 86 : 60, h = side ? 46 : 60;
        p.translate(centreX, feetRow + 0.5);
        if (f.view == View::Left) p.scale(-1, 1);
        p.scale(ts, ts);
        p.translate(-w / 2, side ? -44 : -h + 1);
        const double lift = f.pose == Pose::Launch && f.phase == 1 ? 3 : 0;
        p.translate(0, -lift);
        // Rising turns the turtle -18 degrees about the hind feet at (20, 43); coming down turns
        // it 14 degrees about the front feet at (66, 43).
        if (side && f.pose == Pose::HandsUp) {  // rising: reared up on the hind legs
            p.translate(20, 43);
            p.rotate(-18);
            p.translate(-20, -43);
        } else if (side && f.pose == Pose::Crouch) {  // coming down, head first
            p.translate(66, 43);
            p.rotate(14);
            p.translate(-66, -43);
        }
        Ctx c{p, f, L, ts, ts < 2.2 ? 1 : int(std::lround(ts * 0.6))};
        if (side) DrawTurtleSide(c);
        else DrawTurtleFront(c);
        p.restore();
        return;
    }
    // units 119 (the soles' edge) on the middle of the feet row
    p.translate(centreX, feetRow + 0.5);
    if (f.view == View::Left) p.scale(-1, 1);
    p.scale(s, s);
    // Unit 119 lands at feetRow + 0.5, the middle of that pixel row. The mirror for Left views is
    // applied before the scale, so the figure flips about centreX.
    p.translate(0, -119);
    Ctx c{p, f, L, s, pen};
    DrawPerson(c);
    p.restore();
}

// The height is chosen so that 62 rows of the frame hold 120 units of body. For a frame 65 tall:
// height ≈ 125.8 and feetRow = lround(124.8 + 2) = 127, far below the frame, so Frame's clip keeps
// only the head and shoulders.
Place Bust(QSize frame) {
    Place at;
    at.height = frame.height() * 120.0 / 62.0;
    at.feetRow = int(std::lround(at.height - 1 + 2));
    return at;
}

Place CloseUp(QSize frame) {
    Place at;
    // The smaller of the width-based and height-based fits, times 0.85, so the whole figure stays
    // inside the frame with some room. The feet row is 2 rows past that height.
    at.height = std::min(frame.width() * 120.0 / 46.0, frame.height() * 120.0 / 60.0) * 0.85;
    at.feetRow = int(std::lround(at.height * 1.0 + 2));
    return at;
}

// The figure is 86% of the wallpaper's height, centred at 68% of its width, with its feet on the
// row at 95% of its height.
Place Portrait(QSize wallpaper) {
    Place at;
    at.height = wallpaper.height() * 0.86;
    at.centreX = wallpaper.width() * 0.68;
    at.feetRow = int(std::lround(wallpaper.height() * 0.95));
    return at;
}

// A negative centreX or feetRow means the frame's middle column or its bottom row. The picture
// starts transparent, and the clip keeps a figure larger than the frame inside it.
QImage Frame(const Figure& f, QSize frame, const Place& at) {
    QImage img(frame, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setClipRect(QRect(QPoint(0, 0), frame));
    const double cx = at.centreX < 0 ? frame.width() / 2.0 : at.centreX;
    const int feet = at.feetRow < 0 ? frame.height() - 1 : at.feetRow;
    Draw(p, f, cx, feet, at.height);
    return img;
}

// Frames are placed side by side at steps of the first frame's width. An empty list gives a null
// image.
QImage Strip(const std::vector<QImage>& frames) {
    if (frames.empty()) return {};
    const QSize fs = frames.front().size();
    QImage strip(fs.width() * int(frames.size()), fs.height(), QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (std::size_t i = 0; i < frames.size(); ++i) p.drawImage(int(i) * fs.width(), 0, frames[i]);
    return strip;
}

namespace {
// Each pixel with any alpha becomes fully opaque with its stored colour; pixels with zero alpha
// take the ground colour. Partly transparent edge pixels are therefore kept as solid colour.
QImage Flatten(const QImage& figures, QRgb ground) {
    QImage out(figures.size(), QImage::Format_RGB32);
    const QImage src = figures.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) d[x] = qAlpha(s[x]) ? (s[x] | 0xff000000u) : ground;
    }
    return out;
}
}  // namespace

QImage OnWhite(const QImage& figures) { return Flatten(figures, 0xffffffffu); }
QImage OnBlack(const QImage& figures) { return Flatten(figures, 0xff000000u); }
QImage MaskOf(const QImage& figures) { return art::MaskOf(figures); }
// The key is forced opaque, so a key given with alpha still matches the opaque pixels RunCount and
// CheckKeyed compare against.
QImage OnKey(const QImage& figures, const QColor& key) { return Flatten(figures, key.rgb() | 0xff000000u); }

// Counts horizontal runs of non-key pixels in frame `index`, row by row. A row reading key,
// figure, figure, key, figure gives 2, and a run never continues into the next row.
int RunCount(const QImage& keyed, QSize frame, int index, const QColor& key) {
    const QRgb k = key.rgb() | 0xff000000u;
    int runs = 0;
    for (int y = 0; y < frame.height(); ++y) {
        bool open = false;
        for (int x = index * frame.width(); x < (index + 1) * frame.width(); ++x) {
            const bool in = (keyed.pixel(x, y) | 0xff000000u) != k;
            if (in && !open) ++runs;
            open = in;
        }
    }
    return runs;
}

// Returns the first problem found as a sentence, or an empty string when every frame passes. The
// frame count is the keyed width divided by the frame's width, rounded down.
std::string CheckKeyed(const QImage& figures, const QImage& keyed, QSize frame, int maxRuns, const QColor& key) {
    const QRgb k = key.rgb() | 0xff000000u;
    const int n = frame.width() > 0 ? keyed.width() / frame.width() : 0;
    if (n <= 0 || keyed.height() != frame.height() || figures.size() != keyed.size()) return "the strip has no frames of this size";
    const QImage src = figures.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < n; ++i) {
        const std::string where = "frame " + std::to_string(i) + ": ";
        // Each frame's top-left pixel must be the key colour. No pixel of the figure may equal the
        // key, and the frame must have between 1 and maxRuns runs.
        if ((keyed.pixel(i * frame.width(), 0) | 0xff000000u) != k) return where + "its top-left pixel is not the key colour";
        for (int y = 0; y < frame.height(); ++y)
            for (int x = i * frame.width(); x < (i + 1) * frame.width(); ++x)
                if (qAlpha(src.pixel(x, y)) && (src.pixel(x, y) | 0xff000000u) == k)
                    return where + "a figure pixel has the key colour at " + std::to_string(x) + "," + std::to_string(y);
        const int runs = RunCount(keyed, frame, i, key);
        if (runs == 0) return where + "no figure";
        if (runs > maxRuns) return where + std::to_string(runs) + " runs, more than " + std::to_string(maxRuns);
    }
    return {};
}

}  // namespace figures
