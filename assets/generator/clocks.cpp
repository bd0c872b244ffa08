// Pictures of the two clocks and of their character window.
#include <QPainter>
#include <QTransform>
#include <cmath>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

using namespace art;

namespace {

// Shared palette for both clocks: the wood tones serve the doors, buttons and frames, while the
// tile, grout and strip colours are used only by the bath clock.
const QColor kWood(0xb8, 0x80, 0x48);
const QColor kWoodDark(0x8a, 0x58, 0x30);
const QColor kPanel(0x6a, 0x42, 0x26);
const QColor kPaper(0xf6, 0xf2, 0xe4);
const QColor kGrid(0xa8, 0x78, 0x48);
const QColor kTatami(0xcc, 0xc2, 0x84);
const QColor kTile(0x8c, 0xc4, 0xe4);
const QColor kGrout(0xd8, 0xec, 0xf6);
const QColor kBathStrip(0x3a, 0x6a, 0x98);

// Fills r with base, then draws one-pixel lines in Sh(base) every step pixels, starting half a
// step in. With step 4 on a 22-row rect, lines fall at top+2, 6, 10, 14 and 18, because the loop
// stops before r.bottom().
void WoodGrain(QPainter& p, const QRect& r, const QColor& base, int step, bool vertical) {
    p.fillRect(r, base);
    const QColor g = Sh(base);
    if (vertical) {
        for (int x = r.left() + step / 2; x < r.right(); x += step) p.fillRect(x, r.top(), 1, r.height(), g);
    } else {
        for (int y = r.top() + step / 2; y < r.bottom(); y += step) p.fillRect(r.left(), y, r.width(), 1, g);
    }
}

// A raised frame: highlight on top and left, shade on bottom and right.
void Bevel(QPainter& p, const QRect& r, const QColor& c, bool sunken = false) {
    // The edges are painted top, left, bottom, right, so colour b wins the bottom-left and
    // top-right corner pixels; sunken only swaps the two colours.
    const QColor a = sunken ? Sh(Sh(c)) : Hi(c), b = sunken ? Hi(c) : Sh(Sh(c));
    p.fillRect(r.left(), r.top(), r.width(), 1, a);
    p.fillRect(r.left(), r.top(), 1, r.height(), a);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, b);
    p.fillRect(r.right(), r.top(), 1, r.height(), b);
}

// ---- sliding doors and the room of the dress-up clock -----------------------------------

void Shoji(QPainter& p, const QRect& r) {
    // Dark wood fills the whole door first, so the gaps around the paper and the panel read as
    // frame.
    p.fillRect(r, kWoodDark);
    // On the 82x126 door the paper spans x 3..78 and y 3..99 (76x97), which leaves 26 rows below
    // for the panel and its gap.
    const QRect paper = r.adjusted(3, 3, -3, -26);
    p.fillRect(paper, kPaper);
    // Mullions are spaced a third of the paper width apart; for 76 px that gives x 28 and 53, and
    // the -2 bound keeps a line off the right frame.
    for (int x = paper.left() + paper.width() / 3; x < paper.right() - 2; x += paper.width() / 3)
        p.fillRect(x, paper.top(), 1, paper.height(), kGrid);
    // Horizontal bars are 16 rows apart: y 19, 35, 51, 67 and 83 on the 97-row paper.
    for (int y = paper.top() + 16; y < paper.bottom() - 2; y += 16) p.fillRect(paper.left(), y, paper.width(), 1, kGrid);
    // lower wooden panel
    const QRect panel(r.left() + 3, paper.bottom() + 2, r.width() - 6, 22);
    // The panel starts two rows under the paper; its grain goes down first, then a sunken bevel
    // over it.
    WoodGrain(p, panel, kWood, 4, false);
    Bevel(p, panel, kWood, true);
    Bevel(p, r, kWoodDark);
    // The outline columns come last, overwriting the bevel's left and right edges, so two doors
    // side by side meet at a hard edge.
    p.fillRect(r.left(), r.top(), 1, r.height(), kOutline);
    p.fillRect(r.right(), r.top(), 1, r.height(), kOutline);
}

QImage MovingDoor() {
    QImage img = Opaque(82, 126, kWoodDark);
    QPainter p(&img);
    Crisp(p);
    Shoji(p, QRect(0, 0, 82, 126));
    Ellipse(p, QRectF(72, 86, 4, 9), kPanel);  // handle recess near the leading edge, below a face
    return img;
}

// This door is one row taller than MovingDoor. Only its left 50 columns are a shoji (mullions at x
// 17 and 31), the right 32 are plain vertical grain, and the handle sits at the left edge.
QImage FixedDoor() {
    QImage img = Opaque(82, 127, kWood);
    QPainter p(&img);
    Crisp(p);
    WoodGrain(p, QRect(50, 0, 32, 127), kWood, 6, true);
    Shoji(p, QRect(0, 0, 50, 127));
    Ellipse(p, QRectF(4, 86, 4, 9), kPanel);
    return img;
}

// Draws the 178x137 stage scene in local coordinates; save/translate/restore lets callers place it
// anywhere and keep their painter state afterwards.
void Room(QPainter& p, int ox, int oy) {
    p.save();
    p.translate(ox, oy);
    // left wall with a hanging scroll
    WoodGrain(p, QRect(0, 0, 50, 126), QColor(0xd0, 0xa8, 0x78), 7, true);
    Box(p, QRectF(12, 12, 24, 62), QColor(0xf0, 0xe8, 0xd0));
    p.fillRect(QRect(11, 10, 27, 3), kPanel);
    p.fillRect(QRect(11, 74, 27, 3), kPanel);
    // a pale evening sun low between the hills, where a heroine standing before the scroll
    // hides it rather than wearing it over her head
    Ellipse(p, QRectF(21, 44, 9, 9), QColor(0xf0, 0xa0, 0x88));
    Shape(p, QPolygonF(QList<QPointF>{{14, 66}, {20, 50}, {25, 58}, {30, 52}, {35, 66}}), QColor(0x70, 0x90, 0x70));
    // The birds step down and to the right as dashes at (16,22), (22,26) and (28,30).
    for (int i = 0; i < 3; ++i) p.fillRect(QRect(16 + i * 6, 22 + i * 4, 4, 1), QColor(0x8a, 0x7a, 0x6a));  // birds
    // the inner room seen through the doorway
    p.fillRect(QRect(50, 0, 78, 126), QColor(0x7a, 0x5c, 0x40));
    // The inner room runs from x 50 to 127; callers cover x 128 onward with the fixed door.
    WoodGrain(p, QRect(50, 0, 78, 100), QColor(0x84, 0x64, 0x46), 12, true);
    p.fillRect(QRect(50, 100, 78, 26), QColor(0xa8, 0x9c, 0x60));
    p.fillRect(QRect(50, 100, 78, 2), QColor(0x4a, 0x5a, 0x3a));
    // a paper lantern in the inner room
    Box(p, QRectF(104, 74, 14, 22), QColor(0xff, 0xe8, 0xa0));
    p.fillRect(QRect(106, 78, 10, 14), QColor(0xff, 0xf4, 0xc8));
    p.fillRect(QRect(103, 96, 16, 3), kPanel);
    // pillars around the doorway
    p.fillRect(QRect(46, 0, 4, 126), kWoodDark);
    p.fillRect(QRect(46, 0, 1, 126), kOutline);
    // floor: tatami in front of the doors
    p.fillRect(QRect(0, 126, 178, 11), kTatami);
    p.fillRect(QRect(0, 126, 178, 2), QColor(0x3a, 0x5a, 0x3a));
    // Tatami stitches step by 3 in x, and (x/3)%2 alternates the row: x 0 lands at y 130, x 3 at y
    // 133, and x 6 at y 130 again.
    for (int x = 0; x < 178; x += 3) p.fillRect(x, 130 + (x / 3) % 2 * 3, 2, 1, Sh(kTatami));
    p.restore();
}

QImage RoomPicture() {
    QImage img = Opaque(178, 137, kWood);
    QPainter p(&img);
    Crisp(p);
    Room(p, 0, 0);
    // the fixed door stands at the right, where the stage draws it
    QImage door = FixedDoor();
    // Only the 50x126 shoji part of FixedDoor is copied, so its grain strip and its 127th row
    // never appear here.
    p.drawImage(QPoint(128, 0), door, QRect(0, 0, 50, 126));
    return img;
}

// ---- buttons and indicators ---------------------------------------------------------------

void WoodButton(QPainter& p, const QRect& r, bool pressed, const std::function<void(QPainter&, QRect)>& icon) {
    // The outline fills the whole rect; the face, inset by one, leaves it as a one-pixel border.
    p.fillRect(r, kOutline);
    QRect face = r.adjusted(1, 1, -1, -1);
    const QColor c = pressed ? Sh(QColor(0xe0, 0xb0, 0x70)) : QColor(0xe0, 0xb0, 0x70);
    p.fillRect(face, c);
    // A pressed button gets a darker face, a darker edge on the top and left only, and a face rect
    // shifted one pixel right and down, so the icon moves with it. An unpressed button gets the
    // raised Bevel.
    if (pressed) {
        p.fillRect(face.left(), face.top(), face.width(), 1, Sh(Sh(c)));
        p.fillRect(face.left(), face.top(), 1, face.height(), Sh(Sh(c)));
        face.translate(1, 1);
    } else {
        Bevel(p, face, c);
    }
    // The icon receives the possibly shifted face, so it centres on that face's center().
    icon(p, face);
}

void ExitIcon(QPainter& p, QRect f) {
    const QPoint c = f.center();
    // Two diagonals of 2x1 dashes cross at the centre; i from -3 to 3 gives 7 rows per diagonal,
    // spanning 8 columns.
    for (int i = -3; i <= 3; ++i) {
        p.fillRect(c.x() + i, c.y() + i, 2, 1, QColor(0xb0, 0x20, 0x20));
        p.fillRect(c.x() + i, c.y() - i, 2, 1, QColor(0xb0, 0x20, 0x20));
    }
}

void GearIcon(QPainter& p, QRect f) {
    const QPoint c = f.center();
    const QColor k(0x4a, 0x30, 0x20);
    // A 7x7 body with 3x11 and 11x3 bars for teeth; the hub is then punched out in the unpressed
    // face colour.
    p.fillRect(c.x() - 3, c.y() - 3, 7, 7, k);
    p.fillRect(c.x() - 1, c.y() - 5, 3, 11, k);
    p.fillRect(c.x() - 5, c.y() - 1, 11, 3, k);
    p.fillRect(c.x() - 1, c.y() - 1, 3, 3, QColor(0xe0, 0xb0, 0x70));
}

// Row widths from the top are 3, 5 (two rows), 7 (four rows), 9 and 11, then a 3x2 clapper: 11
// rows in all.
void Bell(QPainter& p, int x, int y, const QColor& c) {  // 11 x 11
    p.fillRect(x + 4, y, 3, 1, c);
    p.fillRect(x + 3, y + 1, 5, 2, c);
    p.fillRect(x + 2, y + 3, 7, 4, c);
    p.fillRect(x + 1, y + 7, 9, 1, c);
    p.fillRect(x, y + 8, 11, 1, c);
    p.fillRect(x + 4, y + 9, 3, 2, c);
}

void Hourglass(QPainter& p, int x, int y, const QColor& c) {  // 9 x 11
    p.fillRect(x, y, 9, 1, c);
    p.fillRect(x, y + 10, 9, 1, c);
    // Both triangles shrink by 7, 5, 3, 1 toward the middle. At i 3 each is a single pixel at x+4
    // (rows y+4 and y+6), joined by the neck pixel at y+5.
    for (int i = 0; i < 4; ++i) {
        p.fillRect(x + 1 + i, y + 1 + i, 7 - 2 * i, 1, c);
        p.fillRect(x + 1 + i, y + 9 - i, 7 - 2 * i, 1, c);
    }
    p.fillRect(x + 4, y + 5, 1, 1, c);
}

// Any kind other than 1 or 2 leaves both symbols unlit. On a 28-wide panel the bell covers
// x+2..x+12 and the hourglass x+16..x+24.
void IndicatorPanel(QPainter& p, const QRect& r, int kind) {  // 0 none (unlit), 1 countdown, 2 alarm
    p.fillRect(r, Qt::black);
    const QColor bell = kind == 2 ? kLit : kUnlit, glass = kind == 1 ? kLit : kUnlit;
    Bell(p, r.x() + 2, r.y() + 2, bell);
    Hourglass(p, r.x() + 16, r.y() + 2, glass);
}

void AmPmPanel(QPainter& p, const QRect& r, int lit) {  // 0 none, 1 AM, 2 PM
    p.fillRect(r, Qt::black);
    // Both words start at the x that centres "AM", so PM lines up under it instead of being
    // centred on its own width.
    const int x = r.x() + (r.width() - PixelTextWidth("AM")) / 2;
    PixelText(p, x, r.y() + 1, "AM", lit == 1 ? kLit : kUnlit);
    PixelText(p, x, r.y() + 11, "PM", lit == 2 ? kLit : kUnlit);
}

// ---- the dress-up clock -------------------------------------------------------------------

QImage TimeBigField() {
    // Only the colon is drawn, at x 44..47; the digits come from the DigitStrip sprites.
    QImage img = Opaque(91, 32, Qt::black);
    QPainter p(&img);
    p.fillRect(44, 9, 4, 4, kLit);
    p.fillRect(44, 20, 4, 4, kLit);
    return img;
}

QImage TimeMinField() {
    QImage img = Opaque(35, 18, Qt::black);
    QPainter p(&img);
    p.fillRect(3, 5, 3, 3, kLit);
    p.fillRect(3, 11, 3, 3, kLit);
    return img;
}

// Lays count seven-segment cells side by side, with cell i showing first+i; t is passed through to
// SevenSegment. For example, 10 cells of 21x32 make a 210x32 strip of the digits 0 to 9.
QImage DigitStrip(int first, int count, int cw, int ch, int t) {
    QImage img = Opaque(count * cw, ch, Qt::black);
    QPainter p(&img);
    for (int i = 0; i < count; ++i) SevenSegment(p, QRect(i * cw, 0, cw, ch), first + i, t);
    return img;
}

QImage TessavelBackground() {
    // Order matters: grain, then the top strip and its parts, then the stage, and finally the
    // outer edge over everything.
    QImage img = Opaque(196, 210, kWood);
    QPainter p(&img);
    Crisp(p);
    WoodGrain(p, QRect(0, 0, 196, 210), kWood, 9, false);
    // top strip: a darker inset panel
    const QRect strip(5, 3, 186, 52);
    p.fillRect(strip, kPanel);
    Bevel(p, strip, kPanel, true);
    // Faint lines run every 11 px from 6 px in, stopping two rows short of each end so the bevel
    // rows stay intact.
    for (int x = strip.left() + 6; x < strip.right(); x += 11) p.fillRect(x, strip.top() + 2, 1, strip.height() - 4, Sh(kPanel));
    // The indicator and AM/PM are painted with nothing lit; Draw returns the lit states as
    // separate sprites of the same sizes.
    IndicatorPanel(p, QRect(19, 12, 28, 15), 0);
    AmPmPanel(p, QRect(19, 29, 28, 19), 0);
    p.drawImage(50, 14, TimeBigField());
    p.drawImage(141, 28, TimeMinField());
    p.fillRect(49, 13, 93, 1, kOutline);
    p.fillRect(49, 46, 128, 1, Hi(kPanel));
    // The buttons are drawn unpressed here; Draw returns their pressed look under imgExit and
    // imgTimerAlarmButton.
    WoodButton(p, QRect(144, 11, 19, 15), false, GearIcon);
    WoodButton(p, QRect(170, 5, 21, 15), false, ExitIcon);
    // stage frame
    p.fillRect(QRect(6, 59, 184, 143), kWoodDark);
    Bevel(p, QRect(6, 59, 184, 143), kWoodDark, true);
    // This outline rect lies one pixel inside the sunken bevel and one pixel outside the room at
    // (9,62), whose 178x137 area ends at x 186 and y 198.
    p.fillRect(QRect(8, 61, 180, 139), kOutline);
    Room(p, 9, 62);
    // The same crop as in RoomPicture: the fixed door goes at room x 128, here offset to 9+128.
    p.drawImage(QPoint(9 + 128, 62), FixedDoor(), QRect(0, 0, 50, 126));
    // outer edge, with the cut top-left corner
    p.fillRect(0, 209, 196, 1, kOutline);
    p.fillRect(195, 0, 1, 210, kOutline);
    // The left and top edges start 6 px in, and the diagonal pixels (0,6), (1,5) ... (6,0) close
    // the cut corner.
    p.fillRect(0, 6, 1, 204, kOutline);
    p.fillRect(6, 0, 190, 1, kOutline);
    for (int i = 0; i <= 6; ++i) p.fillRect(i, 6 - i, 1, 1, kOutline);
    // a small name plate under the stage
    p.fillRect(QRect(78, 203, 40, 5), kPanel);
    // Five 4-px dashes at x 80, 88, ..., 112, one for each HairColor index 0 to 4.
    for (int h = 0; h < 5; ++h) p.fillRect(80 + h * 8, 205, 4, 1, HairColor(h));
    return img;
}

// ---- heroine strips -------------------------------------------------------------------------

QImage DressUpStrip(int heroine) {
    // Frames are ordered outfit first, so index = outfit*3 + pose: frame 4 is Yukata stepping and
    // frame 8 is Winter seen from behind.
    std::vector<QImage> frames;
    const figures::Outfit outfits[3] = {figures::Outfit::Everyday, figures::Outfit::Yukata, figures::Outfit::Winter};
    for (figures::Outfit o : outfits) {
        for (int pose = 0; pose < 3; ++pose) {
            figures::Figure f;
            f.who = figures::Heroine(heroine);
            f.outfit = o;
            // Pose 0 stands facing front, pose 1 steps facing front, and pose 2 stands seen from
            // the back.
            f.pose = pose == 1 ? figures::Pose::Step : figures::Pose::Stand;
            f.view = pose == 2 ? figures::View::Back : figures::View::Front;
            figures::Place at;
            at.height = 112;
            at.feetRow = 113;  // on the stage's floor line
            frames.push_back(figures::Frame(f, QSize(60, 120), at));
        }
    }
    return figures::Strip(frames);
}

QImage BathStrip(int heroine) {
    using figures::Eyes;
    using figures::Mouth;
    using figures::Pose;
    // Each entry sets the eyes, mouth, pose and phase of one cell, and the array order is the
    // strip order; only the farewell cell uses phase 1.
    struct F { Eyes e; Mouth m; Pose pose; int phase; };
    const F frames[6] = {
        {Eyes::Open, Mouth::Open, Pose::Wave, 0},        // arrival
        {Eyes::Open, Mouth::Smile, Pose::HandsTogether, 0},  // scenes 1, 2
        {Eyes::Happy, Mouth::Smile, Pose::Stand, 0},
        {Eyes::Closed, Mouth::Small, Pose::Stand, 0},    // scene 3: relaxing
        {Eyes::Happy, Mouth::Laugh, Pose::HandsUp, 0},
        {Eyes::Happy, Mouth::Open, Pose::Wave, 1},       // farewell
    };
    std::vector<QImage> cells;
    for (const F& k : frames) {
        figures::Figure f;
        f.who = figures::Heroine(heroine);
        f.outfit = figures::Outfit::Towel;
        f.face = {k.e, k.m};
        f.pose = k.pose;
        f.phase = k.phase;
        figures::Place at;
        at.height = 113;
        // feetRow 122 lies below the 100-row cell, so her lower body is placed outside it before
        // the masking below.
        at.feetRow = 122;
        QImage cell = figures::Frame(f, QSize(60, 100), at);
        // Below the water line the tub's front wall of the stage hides her; a ripple line
        // crosses her at the surface.
        for (int y = 0; y < 100; ++y) {
            // Pixels are read and written as QRgb through scanLine, with qAlpha deciding which
            // belong to her.
            QRgb* row = reinterpret_cast<QRgb*>(cell.scanLine(y));
            for (int x = 0; x < 60; ++x) {
                // Rows 66 and below become 0 (fully transparent). In rows 62..65 only her visible
                // pixels are recoloured: row 62 takes the ripple colour and 63..65 the water
                // colour, the same colours Bath uses, whose front wall starts at row 66.
                if (y >= 66) row[x] = 0;
                else if (y >= 62 && qAlpha(row[x])) row[x] = (y == 62 ? QColor(0xe8, 0xf8, 0xff) : QColor(0x78, 0xc0, 0xe8)).rgb();
            }
        }
        cells.push_back(cell);
    }
    return figures::Strip(cells);
}

// ---- the bath clock -------------------------------------------------------------------------

void Tiles(QPainter& p, const QRect& r, const QColor& tile, int size) {
    // Grout lines start at the left and top edges and repeat every size pixels, stopping before
    // r.right() and r.bottom().
    p.fillRect(r, tile);
    for (int x = r.left(); x < r.right(); x += size) p.fillRect(x, r.top(), 1, r.height(), kGrout);
    for (int y = r.top(); y < r.bottom(); y += size) p.fillRect(r.left(), y, r.width(), 1, kGrout);
}

void Steam(QPainter& p, int x, int y) {
    const QColor s(0xff, 0xff, 0xfe);
    // Draws 22 rows from bottom to top, y+22 up to y+1. i%8==7 skips rows 7 and 15, which leaves
    // 20 pixels.
    for (int i = 0; i < 22; ++i) {
        if (i % 8 == 7) continue;  // the wisp breaks up as it rises
        // Sways sideways by up to 3 px: i 4 gives sin(1.4)≈0.99, so 3, and i 9 gives sin(3.15)≈0,
        // so 0.
        const int dx = int(std::lround(3 * std::sin(i * 0.35)));
        p.fillRect(x + dx, y + 22 - i, 2, 1, s);
    }
}

// Layers the 212x100 scene in local coordinates: tiles on rows 0..51, rim 52..55, water 56..65 and
// front wall 66..99.
void Bath(QPainter& p, int ox, int oy) {
    p.save();
    p.translate(ox, oy);
    Tiles(p, QRect(0, 0, 212, 52), kTile, 10);
    Steam(p, 30, 8);
    Steam(p, 100, 4);
    Steam(p, 160, 10);
    // a small window with a plant would be too busy: a shelf with a bucket instead
    p.fillRect(QRect(186, 30, 22, 3), kWoodDark);
    Box(p, QRectF(190, 20, 12, 10), QColor(0xe8, 0xc0, 0x60));
    // the tub: back rim, water, front wall
    WoodGrain(p, QRect(0, 52, 212, 4), kWood, 2, false);
    p.fillRect(QRect(0, 52, 212, 1), kOutline);
    p.fillRect(QRect(0, 56, 212, 10), QColor(0x78, 0xc0, 0xe8));
    // Ripple dashes are 16 px apart on alternating rows: x 4 at y 59, x 20 at y 62, x 36 at y 59.
    for (int x = 4; x < 212; x += 16) p.fillRect(x, 59 + (x / 16) % 2 * 3, 7, 1, QColor(0xe8, 0xf8, 0xff));
    p.fillRect(QRect(0, 66, 212, 34), kWood);
    p.fillRect(QRect(0, 66, 212, 1), kOutline);
    p.fillRect(QRect(0, 67, 212, 3), Hi(kWood));
    // Plank seams fall at y 74, 81, 88 and 95; the dark base at 96..99 then paints over the last
    // one.
    for (int y = 74; y < 100; y += 7) p.fillRect(0, y, 212, 1, Sh(kWood));
    p.fillRect(QRect(0, 96, 212, 4), kWoodDark);
    p.restore();
}

QImage BathPicture() {
    QImage img = Opaque(212, 100, kTile);
    QPainter p(&img);
    Crisp(p);
    Bath(p, 0, 0);
    return img;
}

void Duck(QPainter& p, int x, int y) {
    Ellipse(p, QRectF(x + 1, y + 7, 14, 8), QColor(0xf8, 0xd8, 0x30));
    Ellipse(p, QRectF(x + 8, y + 1, 8, 8), QColor(0xf8, 0xd8, 0x30));
    Shape(p, QPolygonF(QList<QPointF>{{x + 16.0, y + 4.0}, {x + 19.0, y + 6.0}, {x + 16.0, y + 7.0}}), QColor(0xf0, 0x80, 0x20));
    p.fillRect(x + 12, y + 4, 1, 1, kOutline);
}

// Kinds other than 1, 2 and 3 leave only the pale disc and its highlight; each kind adds at most
// one symbol.
QImage BathIndicator(int kind) {  // 1 countdown, 2 alarm, 3 idle
    QImage img = Opaque(22, 22, kBathStrip);
    QPainter p(&img);
    Crisp(p);
    Ellipse(p, QRectF(0, 0, 21, 21), QColor(0xf4, 0xfa, 0xff));
    p.fillRect(4, 3, 5, 1, QColor(0xff, 0xff, 0xfe));
    if (kind == 3) Duck(p, 1, 3);
    if (kind == 2) Bell(p, 5, 5, QColor(0xe0, 0x90, 0x10));
    if (kind == 1) Hourglass(p, 6, 5, QColor(0x30, 0x70, 0xc0));
    return img;
}

QImage BathAmPm(int which) {  // 1 AM, 2 PM, 0 unlit
    QImage img = Opaque(31, 26, Qt::black);
    QPainter p(&img);
    // Any value other than 2 spells AM, and 0 draws it unlit, which is how the background shows an
    // empty AM/PM.
    const QString t = which == 2 ? "PM" : "AM";
    // Centred on the width of the 2x-scaled text, then moved one pixel right.
    PixelText(p, (31 - PixelTextWidth(t, 2)) / 2 + 1, 6, t, which == 0 ? kUnlit : kLit, 2);
    return img;
}

// Draw passes index 0 as lit and any other index as unlit.
QImage Colon(bool lit) {
    QImage img = Opaque(12, 26, Qt::black);
    QPainter p(&img);
    const QColor c = lit ? kLit : kUnlit;
    p.fillRect(4, 7, 4, 4, c);
    p.fillRect(4, 16, 4, 4, c);
    return img;
}

QImage TimeField() {
    QImage img = Opaque(92, 26, Qt::black);
    QPainter p(&img);
    // Four digit cells at x 0, 20, 52 and 72 get the value -1 for SevenSegment; the 12-px unlit
    // colon fills the gap at 40..51, and 72+20 gives the 92 width.
    for (int x : {0, 20, 52, 72}) SevenSegment(p, QRect(x, 0, 20, 26), -1, 3);
    p.drawImage(40, 0, Colon(false));
    return img;
}

QImage ExitTriangle(bool pressed) {
    // Tiles are painted first, so the corner outside the triangle shows the tile pattern.
    QImage img = Opaque(52, 52, kTile);
    QPainter p(&img);
    Crisp(p);
    Tiles(p, QRect(0, 0, 52, 52), kTile, 10);
    const QColor face = pressed ? QColor(0xc0, 0x40, 0x40) : QColor(0xf0, 0x60, 0x58);
    // The pressed offset o moves the triangle's top-left corner and top edge and the white cross
    // one pixel in, and the highlight lines are left out.
    const int o = pressed ? 1 : 0;
    Shape(p, QPolygonF(QList<QPointF>{{0.0 + o, 0.0 + o}, {51.0, 51.0}, {51.0, 0.0 + o}}), face);
    if (!pressed) {
        Line(p, {3, 1}, {50, 1}, Hi(face));
        Line(p, {50, 1}, {50, 47}, Hi(face));
    }
    const QColor x(0xff, 0xff, 0xfe);
    // The cross is made of 2x2 blocks, with i from -5 to 5 around (37+o, 14+o).
    for (int i = -5; i <= 5; ++i) {
        p.fillRect(37 + i + o, 14 + i + o, 2, 2, x);
        p.fillRect(37 + i + o, 14 - i + o, 2, 2, x);
    }
    return img;
}

QImage LumasolBackground() {
    QImage img = Opaque(230, 170, kTile);
    QPainter p(&img);
    Crisp(p);
    // The whole background is tiled on a 12-px grid in a darker blue before the strip and the
    // stage are added.
    Tiles(p, QRect(0, 0, 230, 170), QColor(0x6a, 0xa8, 0xd4), 12);
    // top strip
    const QRect strip(6, 6, 168, 44);
    p.fillRect(strip, kBathStrip);
    Bevel(p, strip, kBathStrip, true);
    // The background shows the idle duck, an unlit AM, a dark time field and an unpressed exit;
    // Draw provides the other states as sprites.
    p.drawImage(14, 12, BathIndicator(3));
    p.drawImage(36, 12, BathAmPm(0));
    p.drawImage(67, 12, TimeField());
    p.drawImage(179, 0, ExitTriangle(false));
    // stage frame
    p.fillRect(QRect(5, 55, 220, 108), kWood);
    Bevel(p, QRect(5, 55, 220, 108), kWood);
    // The 214x102 outline sits one pixel around the 212x100 Bath placed at (9,59).
    p.fillRect(QRect(8, 58, 214, 102), kOutline);
    Bath(p, 9, 59);
    // outer edge, corners cut
    p.fillRect(0, 0, 230, 1, kOutline);
    p.fillRect(0, 169, 230, 1, kOutline);
    p.fillRect(0, 0, 1, 170, kOutline);
    p.fillRect(229, 0, 1, 170, kOutline);
    // a row of five coloured tiles, one per heroine
    for (int h = 0; h < 5; ++h) p.fillRect(90 + h * 10, 164, 8, 3, HairColor(h));
    return img;
}

// ---- the character window -----------------------------------------------------------------

QPolygonF CharacterWindowOutline() {
    // The closed 208x224 outline has notched corners where the knobs sit and two tabs below the
    // bottom edge, at x 6..18 and 190..202, reaching row 223.
    return QPolygonF(QList<QPointF>{
        {0, 7}, {0, 17}, {2, 18}, {6, 18}, {6, 206}, {1, 206}, {0, 207}, {0, 217}, {1, 218}, {6, 218},
        {6, 223}, {18, 223}, {18, 218}, {190, 218}, {190, 223}, {202, 223}, {202, 218}, {207, 218},
        {208, 217}, {208, 207}, {207, 206}, {202, 206}, {202, 18}, {207, 17}, {208, 16}, {208, 7},
        {207, 6}, {202, 6}, {202, 1}, {201, 0}, {191, 0}, {190, 1}, {190, 6}, {18, 6}, {18, 1},
        {17, 0}, {7, 0}, {6, 1}, {6, 6}, {1, 6}});
}

QImage CharacterBackground(int mode) {
    // Pixels outside the outline keep this grey.
    QImage img = Opaque(208, 224, QColor(0xc0, 0xc0, 0xc0));
    QPainter p(&img);
    Crisp(p);
    Shape(p, CharacterWindowOutline(), kWood);
    // corner knobs
    for (QPoint c : {QPoint(12, 12), QPoint(196, 12), QPoint(12, 212), QPoint(196, 212)}) {
        Ellipse(p, QRectF(c.x() - 6, c.y() - 6, 12, 12), kWoodDark);
        p.fillRect(c.x() - 2, c.y() - 3, 2, 1, Hi(kWoodDark));
    }
    // inner panel: a calm wall with a floor
    const QRect inner(12, 18, 184, 188);
    p.fillRect(inner, QColor(0xfb, 0xf0, 0xdc));
    // Dot rows are 12 apart from y 24 to 174, with x starting at 16 or 24 as (y/12)%2 alternates,
    // then repeating every 16.
    for (int y = inner.top() + 6; y < 178; y += 12)
        for (int x = inner.left() + ((y / 12) % 2) * 8 + 4; x < inner.right(); x += 16) p.fillRect(x, y, 2, 2, QColor(0xf0, 0xdc, 0xc0));
    p.fillRect(QRect(12, 186, 184, 20), kTatami);
    p.fillRect(QRect(12, 186, 184, 2), QColor(0x3a, 0x5a, 0x3a));
    Bevel(p, inner, QColor(0xfb, 0xf0, 0xdc), true);
    // The outline runs one pixel outside the inner panel on all four sides.
    p.fillRect(QRect(11, 17, 186, 1), kOutline);
    p.fillRect(QRect(11, 206, 186, 1), kOutline);
    p.fillRect(QRect(11, 17, 1, 190), kOutline);
    p.fillRect(QRect(196, 17, 1, 190), kOutline);
    // speech bubble
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(20, 24, 168, 54), 14, 14);
    QPainterPath tail;
    tail.addPolygon(QPolygonF(QList<QPointF>{{96, 76}, {104, 90}, {114, 76}}));
    // The rounded rect and the tail are united so a single fill covers both with no seam between
    // them.
    Shape(p, bubble.united(tail), QColor(0xff, 0xff, 0xfe));
    // Mode 0 gives the alarm wording and any other mode the timer wording; the same test picks the
    // bell or the hourglass below.
    const QString l1 = mode == 0 ? QStringLiteral("アラームの") : QStringLiteral("タイマーの");
    Text(p, QRect(20, 30, 168, 20), 18, true, l1, kOutline, Qt::AlignHCenter | Qt::AlignVCenter);
    Text(p, QRect(20, 52, 168, 20), 18, true, QStringLiteral("じかんだよ！"), kOutline, Qt::AlignHCenter | Qt::AlignVCenter);
    // a small icon in the bubble's corner
    if (mode == 0) Bell(p, 30, 32, QColor(0xe0, 0x90, 0x10));
    else Hourglass(p, 30, 32, QColor(0x30, 0x70, 0xc0));
    return img;
}

// Two close-up waving frames: phase 0 with a smile and phase 1 with the mouth open.
QImage TimerCharStrip(int heroine) {
    std::vector<QImage> frames;
    for (int k = 0; k < 2; ++k) {
        figures::Figure f;
        f.who = figures::Heroine(heroine);
        f.pose = figures::Pose::Wave;
        f.phase = k;
        f.face.mouth = k == 0 ? figures::Mouth::Smile : figures::Mouth::Open;
        frames.push_back(figures::Frame(f, QSize(120, 120), figures::CloseUp(QSize(120, 120))));
    }
    return figures::Strip(frames);
}

// A single frame of Who::Mipo facing right, its height set to the 46-row image.
QImage Turtle() {
    figures::Figure f;
    f.who = figures::Who::Mipo;
    f.view = figures::View::Right;
    figures::Place at;
    at.height = 46;
    return figures::Frame(f, QSize(86, 46), at);
}

// index is the mode for the background and the heroine for the strip; unmatched names return a
// null QImage.
QImage CharacterWindow(std::string_view name, int index) {
    if (name == "frmChar.picBG") return CharacterBackground(index);
    if (name == "frmChar.picTimerChar") return TimerCharStrip(index);
    if (name == "frmChar.picCharMipo") return Turtle();
    return {};
}

}  // namespace

namespace drawers {

// Dispatches on program, then on name. An unknown program returns a null QImage; tessavel and
// lumasol hand unmatched names to CharacterWindow.
QImage Draw(std::string_view program, std::string_view name, int index) {
    if (program == "tessavel") {
        if (name == "frmClock") return TessavelBackground();
        if (name == "frmClock.imgExit") {
            // These are the pressed button sprites, drawn at the same sizes as the unpressed
            // buttons in the background.
            QImage img = Opaque(21, 15, kWood);
            QPainter p(&img);
            WoodButton(p, QRect(0, 0, 21, 15), true, ExitIcon);
            return img;
        }
        if (name == "frmClock.imgTimerAlarmButton") {
            QImage img = Opaque(19, 15, kWood);
            QPainter p(&img);
            WoodButton(p, QRect(0, 0, 19, 15), true, GearIcon);
            return img;
        }
        if (name == "frmClock.imgAlarmTimer") {
            QImage img = Opaque(28, 15, Qt::black);
            QPainter p(&img);
            // index is passed straight through as the kind.
            IndicatorPanel(p, QRect(0, 0, 28, 15), index);
            return img;
        }
        if (name == "frmClock.imgAMPM") {
            QImage img = Opaque(28, 19, Qt::black);
            QPainter p(&img);
            AmPmPanel(p, QRect(0, 0, 28, 19), index);
            return img;
        }
        if (name == "frmClock.picTimeBig") return TimeBigField();
        if (name == "frmClock.picTimeMin") return TimeMinField();
        if (name == "frmClock.picNumberBig") return DigitStrip(0, 10, 21, 32, 3);
        if (name == "frmClock.picNumberMin") return DigitStrip(0, 10, 12, 18, 2);
        if (name == "frmClock.picAnimeStage" || name == "frmClock.picBG") return RoomPicture();
        // index 0 gives the moving door and any other index the fixed door.
        if (name == "frmClock.picShouji") return index == 0 ? MovingDoor() : FixedDoor();
        if (name == "frmClock.picChar") return DressUpStrip(index);
        return CharacterWindow(name, index);
    }
    if (program == "lumasol") {
        if (name == "frmClock") return LumasolBackground();
        // index 0 maps to the idle duck (kind 3); other values pass through unchanged.
        if (name == "frmClock.imgAlarmTimer") return BathIndicator(index == 0 ? 3 : index);
        if (name == "frmClock.imgAMPM") return BathAmPm(index);
        if (name == "frmClock.picTimr") return TimeField();
        // The tens digit of the hour gets only 0 and 1; picMin00 below gets 0 to 5.
        if (name == "frmClock.picHour00") return DigitStrip(0, 2, 20, 26, 3);
        if (name == "frmClock.picHour0" || name == "frmClock.picMin0") return DigitStrip(0, 10, 20, 26, 3);
        if (name == "frmClock.picMin00") return DigitStrip(0, 6, 20, 26, 3);
        // Lit when index is 0.
        if (name == "frmClock.picKoron") return Colon(index == 0);
        if (name == "frmClock.picExitButton") return ExitTriangle(false);
        if (name == "frmClock.picExitButtonBuffer") return ExitTriangle(true);
        if (name == "frmClock.picAnimeStage" || name == "frmImageBuffer.picScreenBuffer") return BathPicture();
        if (name == "frmImageBuffer.picChar") return BathStrip(index);
        return CharacterWindow(name, index);
    }
    if (program == "codrixa") return DrawCodrixa(name, index);
    if (program == "fikkaro") return DrawFikkaro(name, index);
    if (program == "pestivo") return DrawPestivo(name, index);
    if (program == "kendrilo") return DrawKendrilo(name, index);
    if (program == "vinoreo") return DrawVinoreo(name, index);
    if (program == "mirevane") return DrawMirevane(name, index);
    if (program == "carapino") return DrawCarapino(name, index);
    if (program == "yumorin") return DrawYumorin(name, index);
    if (program == "diarvo") return DrawDiarvo(name, index);
    if (program == "portelle") return DrawPortelle(name, index);
    if (program == "murivex") return DrawMurivex(name, index);
    return {};
}

}  // namespace drawers
