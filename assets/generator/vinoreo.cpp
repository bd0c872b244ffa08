// The CD player's pictures: the face with its displays, mode and transport buttons, their
// pressed and lit looks, the amber digit strips and colon looks, the stage and the five dancers.

#include <QPainter>
#include <QPolygon>
#include <string_view>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

namespace drawers {

namespace {

// The face's colour set. Each key and mode-button image starts on kBody, so the pixels left
// unpainted at its edges match the face behind it.
const QColor kBody{0x34, 0x40, 0x6e};
const QColor kPanel{0x10, 0x10, 0x18};
const QColor kCream{0xf0, 0xe8, 0xd0};
const QColor kKeyFace{0xc8, 0xc8, 0xd4};
const QColor kKeyPressed{0x9c, 0x9c, 0xac};
const QColor kPlayLit{0xa8, 0xe8, 0x90};
const QColor kPlayIcon{0x1a, 0x6a, 0x20};
const QColor kModeFace{0x5a, 0x6a, 0xa8};
const QColor kExitFace{0xd0, 0x40, 0x50};
// Dim amber for the small labels TR, MIN, SEC and TIME.
const QColor kDimAmber{0x6a, 0x4a, 0x18};

// The face itself shows keys at Rest. DrawVinoreo gives the play key (index 2) the Lit look and
// every other key the Pressed look.
enum class Look { Rest, Pressed, Lit };

// Places of the face's buttons, as the window definition lays them out.
struct Key {
    // The same numbers select the icon in Icon and the entry in KeyRect. Indices 0 to 6 are the
    // transport keys.
    int index;  // imgButton index, 7 eject, 8 exit
    QRect rect;
};
constexpr int kEject = 7, kExit = 8;
// Each index appears once, so KeyRect's first match is the only one. The rects are in face
// coordinates: Face draws each key at its rect's top-left, and the image's size comes from the
// same rect, e.g. play is 120 × 16 at (16, 256).
const Key kKeys[] = {
    {2, {16, 256, 120, 16}}, {6, {136, 256, 40, 16}}, {5, {176, 256, 40, 16}}, {0, {16, 272, 40, 16}},
    {1, {56, 272, 40, 16}},  {3, {96, 272, 40, 16}},  {4, {136, 272, 40, 16}}, {kEject, {184, 272, 32, 16}},
    {kExit, {201, 8, 23, 17}},
};
// Mode buttons and indicator lines by mode 1..3.
const QRect kModeButton[4] = {{}, {88, 88, 64, 20}, {24, 88, 64, 20}, {152, 88, 64, 20}};
// Slot 0 is left empty so the mode numbers 1 to 3 index all four tables directly; DrawVinoreo
// checks 1..3 before using them.
const QRect kModeLine[4] = {{}, {76, 53, 42, 8}, {76, 44, 42, 8}, {76, 62, 42, 8}};
const char* const kModeName[4] = {"", "全曲リピート", "ランダム", "１曲リピート"};
const char* const kModeLineText[4] = {"", "REPEAT", "RANDOM", "REPEAT 1"};

// Three corners as a polygon, used with no pen so it fills exactly to its points.
QPolygon Tri(int x0, int y0, int x1, int y1, int x2, int y2) {
    return QPolygon(QVector<QPoint>{{x0, y0}, {x1, y1}, {x2, y2}});
}

// The icon of a transport key, centred at (cx, cy).
void Icon(QPainter& p, int index, int cx, int cy, const QColor& c) {
    // No pen for the polygons; fillRect takes its own colour and ignores both pen and brush.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // An index outside 0..8 matches no case, and the key is drawn without an icon.
    switch (index) {
        case 2:  // play
            // A right-pointing triangle 7 pixels wide and 11 tall, its tip at cx + 4.
            p.drawPolygon(Tri(cx - 3, cy - 5, cx - 3, cy + 5, cx + 4, cy));
            break;
        case 6:  // pause
            p.fillRect(cx - 4, cy - 4, 3, 9, c);
            p.fillRect(cx + 1, cy - 4, 3, 9, c);
            break;
        case 5:  // stop
            p.fillRect(cx - 4, cy - 4, 9, 9, c);
            break;
        // A 2-pixel bar on the left, then a triangle pointing left towards it.
        case 0:  // previous track
            p.fillRect(cx - 6, cy - 4, 2, 9, c);
            p.drawPolygon(Tri(cx + 4, cy - 4, cx + 4, cy + 4, cx - 3, cy));
            break;
        case 1:  // rewind
            // Two left-pointing triangles side by side, each 6 wide, meeting at cx.
            p.drawPolygon(Tri(cx, cy - 4, cx, cy + 4, cx - 6, cy));
            p.drawPolygon(Tri(cx + 6, cy - 4, cx + 6, cy + 4, cx, cy));
            break;
        case 3:  // fast forward
            p.drawPolygon(Tri(cx - 6, cy - 4, cx - 6, cy + 4, cx, cy));
            p.drawPolygon(Tri(cx, cy - 4, cx, cy + 4, cx + 6, cy));
            break;
        case 4:  // next track
            p.drawPolygon(Tri(cx - 4, cy - 4, cx - 4, cy + 4, cx + 3, cy));
            p.fillRect(cx + 4, cy - 4, 2, 9, c);
            break;
        case kEject:
            // An up-pointing triangle over an 11-pixel bar two rows below its base.
            p.drawPolygon(Tri(cx - 5, cy + 1, cx + 5, cy + 1, cx, cy - 5));
            p.fillRect(cx - 5, cy + 3, 11, 2, c);
            break;
        case kExit:
            // Two diagonals of 2 × 2 squares from −3 to +3 cross at the centre, making an X that
            // spans cx − 3 to cx + 4.
            for (int i = -3; i <= 3; ++i) {
                p.fillRect(cx + i, cy + i, 2, 2, c);
                p.fillRect(cx + i, cy - i, 2, 2, c);
            }
            break;
    }
}

// A key of w x h in its look: raised at rest, shifted one pixel and darker when pressed.
QImage KeyLook(int index, int w, int h, Look look) {
    // Both Pressed and Lit count as down, so the lit play key is drawn pushed in as well.
    QImage img = art::Opaque(w, h, kBody);
    QPainter p(&img);
    art::Crisp(p);
    const bool down = look != Look::Rest;
    QColor face = index == kExit ? kExitFace : kKeyFace;
    // The exit key darkens its own red, while the other keys use the fixed grey kKeyPressed.
    if (look == Look::Pressed) face = index == kExit ? art::Sh(kExitFace) : kKeyPressed;
    if (look == Look::Lit) face = kPlayLit;
    // Moving the face one pixel down and right onto its shade is what makes the key look sunk.
    const int o = down ? 1 : 0;
    // Shade below and right, then the face.
    art::Fill(p, QRectF(1, 1, w - 1, h - 1), art::Sh(kBody));
    art::Box(p, QRectF(o, o, w - 2, h - 2), face);
    // Only a raised key gets the highlight along its top and left edges.
    if (!down) {
        art::Fill(p, QRectF(1, 1, w - 4, 1), art::Hi(face));
        art::Fill(p, QRectF(1, 1, 1, h - 4), art::Hi(face));
    } else {
        // Pressed, one highlight line near the bottom instead. For h = 16 and o = 1 it is at row
        // 13, starting at x = 2.
        art::Fill(p, QRectF(o + 1, h - 3 + o - 1, w - 4, 1), art::Hi(face));
    }
    // A green icon on the lit key, cream on the red exit key, and the outline colour on the
    // others.
    const QColor ink = look == Look::Lit ? kPlayIcon : index == kExit ? kCream : art::kOutline;
    // The icon follows the face. For a 40 × 16 key the centre is (19, 7) at rest and (20, 8) when
    // down.
    Icon(p, index, (w - 2) / 2 + o, (h - 2) / 2 + o, ink);
    return img;
}

// A linear search over kKeys. An index with no entry gives an empty rect, so the key is asked for
// at zero size.
QRect KeyRect(int index) {
    for (const Key& k : kKeys)
        if (k.index == index) return k.rect;
    return {};
}

// mode must be 1..3, since slot 0 is an empty rect. Lit, the face takes art::kLit, shifts one
// pixel and loses its highlight, like a pressed key.
QImage ModeButton(int mode, bool lit) {
    const QRect r = kModeButton[mode];
    QImage img = art::Opaque(r.width(), r.height(), kBody);
    QPainter p(&img);
    art::Crisp(p);
    const QColor face = lit ? art::kLit : kModeFace;
    const int o = lit ? 1 : 0;
    art::Fill(p, QRectF(2, 2, r.width() - 3, r.height() - 3), art::Sh(kBody));
    art::Box(p, QRectF(1 + o, 1 + o, r.width() - 4, r.height() - 4), face);
    if (!lit) art::Fill(p, QRectF(2, 2, r.width() - 6, 1), art::Hi(face));
    // Bold 10-pixel letters set one pixel closer than the font spaces them, so that the six of
    // "全曲リピート" leave the face showing between the label and the key's edge on both sides.
    art::Text(p, QRect(1 + o, 1 + o, r.width() - 3, r.height() - 3), 10, true, QString::fromUtf8(kModeName[mode]),
              lit ? art::kOutline : kCream, Qt::AlignCenter, -1);
    return img;
}

// A 42 × 8 strip on the panel colour. A 4 × 4 lamp square at (1, 2) turns green when lit, and the
// text starts at x = 7 in the narrow pixel face.
QImage ModeLine(int mode, bool lit) {
    const QRect r = kModeLine[mode];
    QImage img = art::Opaque(r.width(), r.height(), kPanel);
    QPainter p(&img);
    art::Crisp(p);
    const QColor c = lit ? art::kLit : art::kUnlit;
    art::Fill(p, QRectF(1, 2, 4, 4), lit ? QColor(0x60, 0xf0, 0x60) : art::kUnlit);
    art::PixelText(p, 7, 1, kModeLineText[mode], c, 1, art::PixelFace::Narrow);
    return img;
}

// Digit strips: ten amber seven-segment digits in cells of w x h.
QImage Digits(int w, int h, int thickness) {
    // Digit d is drawn in the cell at x = d × w on black. For the big strip (24 × 33) the image is
    // 240 wide, and 5 starts at x = 120.
    QImage img = art::Opaque(10 * w, h, Qt::black);
    QPainter p(&img);
    art::Crisp(p);
    for (int d = 0; d < 10; ++d) art::SevenSegment(p, QRect(d * w, 0, w, h), d, thickness);
    return img;
}

// The colon place: two dots, lit or faint.
QImage Colon(bool lit) {
    // 32 rows, like the minute digits. The dots sit on rows 7 and 16, the same rows as the faint
    // colon drawn by TimeDisplay.
    QImage img = art::Opaque(10, 32, Qt::black);
    QPainter p(&img);
    art::Crisp(p);
    const QColor c = lit ? art::kLit : art::kUnlit;
    p.fillRect(3, 7, 3, 3, c);
    p.fillRect(3, 16, 3, 3, c);
    return img;
}

QImage TrackDisplay() {
    QImage img = art::Opaque(56, 50, Qt::black);
    QPainter p(&img);
    art::Crisp(p);
    art::PixelText(p, 28 - art::PixelTextWidth("TR") / 2, 1, "TR", kDimAmber);
    // Unlit 8s show every segment faintly. The cells are 24 × 33 with thickness 3, the same as the
    // big digit strip.
    art::SevenSegment(p, QRect(4, 10, 24, 33), 8, 3, art::kUnlit, art::kUnlit);
    art::SevenSegment(p, QRect(28, 10, 24, 33), 8, 3, art::kUnlit, art::kUnlit);
    return img;
}

QImage TimeDisplay() {
    QImage img = art::Opaque(80, 40, Qt::black);
    QPainter p(&img);
    art::Crisp(p);
    // Four 16 × 32 cells with thickness 2, matching the small digit strip. The gap from 34 to 44
    // holds the colon at x = 37.
    for (int x : {0, 18, 44, 62}) art::SevenSegment(p, QRect(x, 0, 16, 32), 8, 2, art::kUnlit, art::kUnlit);
    p.fillRect(37, 7, 3, 3, art::kUnlit);
    p.fillRect(37, 16, 3, 3, art::kUnlit);
    // MIN is centred on x = 17, the middle of the first pair (0..34); SEC is centred on 61, the
    // middle of the second pair (44..78).
    art::PixelText(p, 17 - art::PixelTextWidth("MIN") / 2, 33, "MIN", kDimAmber);
    art::PixelText(p, 61 - art::PixelTextWidth("SEC") / 2, 33, "SEC", kDimAmber);
    return img;
}

// The empty stage: a night backdrop with stars and spotlights, curtains, a wooden floor.
QImage Stage() {
    // 210 × 120. Face draws it at (10, 110), inside a 214 × 124 frame at (8, 108), which leaves a
    // 2-pixel border.
    QImage img = art::Opaque(210, 120, QColor(0x1c, 0x24, 0x50));
    QPainter p(&img);
    art::Crisp(p);
    // Three sky bands, darkest at the top.
    art::Fill(p, QRectF(0, 0, 210, 30), QColor(0x16, 0x1c, 0x40));
    art::Fill(p, QRectF(0, 30, 210, 30), QColor(0x1c, 0x24, 0x50));
    art::Fill(p, QRectF(0, 60, 210, 32), QColor(0x24, 0x2e, 0x60));
    const QPoint stars[] = {{20, 14}, {48, 30}, {77, 9},  {99, 40}, {131, 18}, {160, 8},
                            {186, 34}, {63, 52}, {144, 49}, {30, 44}, {118, 6},  {176, 60}};
    for (const QPoint& s : stars) {
        img.setPixel(s, QColor(0xf0, 0xe0, 0xa0).rgb());
        // Stars whose x is divisible by 3 get two dimmer neighbours. (48, 30), for example, also
        // lights (49, 30) and (48, 31); six of the twelve stars do.
        if (s.x() % 3 == 0) {
            img.setPixel(s + QPoint(1, 0), QColor(0x90, 0x88, 0x70).rgb());
            img.setPixel(s + QPoint(0, 1), QColor(0x90, 0x88, 0x70).rgb());
        }
    }
    // Floor boards.
    const QColor wood(0xa0, 0x6a, 0x3a);
    art::Fill(p, QRectF(0, 92, 210, 28), wood);
    art::Fill(p, QRectF(0, 92, 210, 1), art::Hi(wood));
    // Board lines at rows 99, 106 and 113.
    for (int y = 99; y < 120; y += 7) art::Fill(p, QRectF(0, y, 210, 1), art::Sh(wood));
    for (int i = 0; i < 12; ++i) {
        // Joints are staggered over the four board rows 93, 100, 107 and 114. For i = 6 the row is
        // 107 and x = (222 + 38) mod 210 = 50.
        const int y = 93 + (i % 4) * 7;
        art::Fill(p, QRectF((i * 37 + (i % 4) * 19) % 210, y, 1, 6), art::Sh(wood));
    }
    // Spotlight pools on the floor.
    const QColor pool(0xc8, 0x98, 0x58);
    p.setPen(Qt::NoPen);
    p.setBrush(pool);
    // One pool under each half of the stage.
    p.drawEllipse(QRect(22, 104, 82, 13));
    p.drawEllipse(QRect(111, 104, 82, 13));
    // Curtains and the valance.
    const QColor red(0xa8, 0x28, 0x38);
    for (int side : {0, 1}) {
        // 10-pixel curtains at x = 0 and x = 200, each with fold lines at 2 and 6. The outline
        // goes on the inner edge: x = 9 on the left, x = 200 on the right.
        const int x = side ? 200 : 0;
        art::Fill(p, QRectF(x, 0, 10, 120), red);
        for (int k = 2; k < 10; k += 4) art::Fill(p, QRectF(x + k, 0, 1, 120), art::Sh(red));
        art::Fill(p, QRectF(side ? 200 : 9, 0, 1, 120), art::kOutline);
    }
    art::Fill(p, QRectF(0, 0, 210, 6), red);
    // Scallops 6 wide, every 10 pixels, hang from the 6-row valance; a gold line runs along row 3.
    for (int x = 4; x < 210; x += 10) art::Fill(p, QRectF(x, 6, 6, 2), red);
    art::Fill(p, QRectF(0, 3, 210, 1), QColor(0xe0, 0xb0, 0x40));
    return img;
}

// One dancer: the heroine in the dance's seven phases, frame 3 the resting pose.
QImage Dancer(int heroine) {
    // Seven 100 × 120 frames of a 118-pixel figure, joined by figures::Strip. The mouth is open on
    // phases 0 and 6 and smiling on 3; heroine 0..4 is checked by DrawVinoreo.
    std::vector<QImage> frames;
    for (int phase = 0; phase < 7; ++phase) {
        figures::Figure f;
        f.who = figures::Heroine(heroine);
        f.pose = figures::Pose::Dance;
        f.phase = phase;
        if (phase == 0 || phase == 6) f.face.mouth = figures::Mouth::Open;
        if (phase == 3) f.face.mouth = figures::Mouth::Smile;
        figures::Place at;
        at.height = 118;
        frames.push_back(figures::Frame(f, QSize(100, 120), at));
    }
    return figures::Strip(frames);
}

QImage Face() {
    // 232 × 304. The pen of width 0 draws a one-pixel outline whose polygon cuts each corner by 2
    // pixels.
    QImage img = art::Opaque(232, 304, kBody);
    QPainter p(&img);
    art::Crisp(p);
    // The body: a bevel and the outline of the cut corners.
    art::Fill(p, QRectF(1, 1, 230, 1), art::Hi(kBody));
    art::Fill(p, QRectF(1, 1, 1, 301), art::Hi(kBody));
    art::Fill(p, QRectF(1, 301, 230, 1), art::Sh(kBody));
    art::Fill(p, QRectF(230, 1, 1, 301), art::Sh(kBody));
    p.setPen(QPen(art::kOutline, 0));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygon(QVector<QPoint>{{0, 2}, {0, 301}, {2, 303}, {229, 303}, {231, 301}, {231, 2}, {229, 0}, {2, 0}}));
    art::Text(p, QRect(10, 5, 120, 18), 14, true, "ヴィノレオ", kCream, Qt::AlignLeft | Qt::AlignVCenter);
    // CD PLAYER is right-aligned to end at x = 196.
    art::PixelText(p, 196 - art::PixelTextWidth("CD PLAYER"), 10, "CD PLAYER", art::Hi(kModeFace));
    // The display window: track, mode lines, time.
    art::Box(p, QRectF(14, 25, 204, 59), kPanel);
    art::Fill(p, QRectF(15, 26, 202, 1), QColor(0x30, 0x30, 0x40));
    p.drawImage(20, 30, TrackDisplay());
    p.drawImage(130, 40, TimeDisplay());
    // Mode lines and mode buttons are drawn at their rects' top-lefts, from the same tables that
    // size the lit images, so each lit image has the size of what it covers.
    for (int m = 1; m <= 3; ++m) p.drawImage(kModeLine[m].topLeft(), ModeLine(m, false));
    // The label sits above the time display, which starts at (130, 40).
    art::PixelText(p, 130, 31, "TIME", kDimAmber);
    // Mode buttons.
    for (int m = 1; m <= 3; ++m) p.drawImage(kModeButton[m].topLeft(), ModeButton(m, false));
    // The stage's frame (the stage itself is a picture box over it).
    art::Box(p, QRectF(8, 108, 214, 124), art::Sh(kBody));
    p.drawImage(10, 110, Stage());
    // The key pad.
    art::Box(p, QRectF(12, 250, 208, 42), art::Sh(kBody));
    art::PixelText(p, 16, 238, "PLAY", art::Hi(kModeFace));
    // EJECT is right-aligned to end at x = 220.
    art::PixelText(p, 220 - art::PixelTextWidth("EJECT"), 238, "EJECT", art::Hi(kModeFace));
    // All nine keys in the rest look, each drawn at its kKeys rect.
    for (const Key& k : kKeys) p.drawImage(k.rect.topLeft(), KeyLook(k.index, k.rect.width(), k.rect.height(), Look::Rest));
    return img;
}

}  // namespace

// An unknown name, or an index outside the checked ranges, gives a null QImage. Key indices for
// imgBufferButton are not range-checked here; KeyRect handles unknown ones.
QImage DrawVinoreo(std::string_view name, int index) {
    if (name == "frmCD") return Face();
    if (name == "frmCD.picTrack") return TrackDisplay();
    if (name == "frmCD.picTime") return TimeDisplay();
    if (name == "frmCD.picAnimeStage" || name == "frmCD.picBG") return Stage();
    if (name == "frmCD.imgBufferButton") {
        const QRect r = KeyRect(index);
        return KeyLook(index, r.width(), r.height(), index == 2 ? Look::Lit : Look::Pressed);
    }
    // 32 × 16 and 23 × 17 are the sizes of the eject and exit rects in kKeys.
    if (name == "frmCD.imgBufferEject") return KeyLook(kEject, 32, 16, Look::Pressed);
    if (name == "frmCD.imgBufferExit") return KeyLook(kExit, 23, 17, Look::Pressed);
    if (name == "frmCD.imgSettingBuffer" && index >= 1 && index <= 3) return ModeButton(index, true);
    if (name == "frmCD.imgSettingDispBuffer" && index >= 1 && index <= 3) return ModeLine(index, true);
    if (name == "frmCD.picChar" && index >= 0 && index <= 4) return Dancer(index);
    // Cell sizes and thicknesses are the same as the unlit digits in TrackDisplay and TimeDisplay.
    if (name == "frmCD.picNumber_Big") return Digits(24, 33, 3);
    if (name == "frmCD.picNumber_Min") return Digits(16, 32, 2);
    // The lit colon; picKoronMask gets the faint one.
    if (name == "frmCD.picKoron") return Colon(true);
    if (name == "frmCD.picKoronMask") return Colon(false);
    return {};
}

}  // namespace drawers
