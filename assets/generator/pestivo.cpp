// The pictures of the nuisance saver: a room of paper sliding doors and straw mats, a young woman
// and a young man studying at a low table, and フィッカ hopping through.
#include <QPainter>

#include "generator/art.h"
#include "generator/drawers.h"

using namespace art;

namespace {

// ---- The room: shoji along the back wall, tatami on the floor.

const QColor kBeam(0x7a, 0x5a, 0x3c);
const QColor kFrameWood(0xb8, 0x94, 0x68);
const QColor kLattice(0xa4, 0x82, 0x5a);
const QColor kPaper(0xee, 0xe8, 0xd6);
const QColor kPaperLit(0xf4, 0xf0, 0xe2);
const QColor kKickPanel(0x9a, 0x76, 0x50);
const QColor kStraw(0xc4, 0xba, 0x84);
const QColor kStrawAlt(0xbc, 0xb2, 0x7c);
const QColor kHeri(0x3e, 0x4c, 0x34);

constexpr int kWallTop = 10, kSillTop = 140, kFloorTop = 146;

void Shoji(QPainter& p, const QRect& r) {
    // outer frame, paper, lattice of thin bars, a kick panel at the bottom
    p.fillRect(r, kFrameWood);
    const QRect paper = r.adjusted(4, 4, -4, -24);
    p.fillRect(paper, kPaper);
    p.fillRect(QRect(paper.left(), paper.top(), paper.width(), paper.height() / 3), kPaperLit);
    for (int x = paper.left() + paper.width() / 4; x < paper.right() - 4; x += paper.width() / 4)
        p.fillRect(QRect(x, paper.top(), 2, paper.height()), kLattice);
    for (int y = paper.top() + 20; y < paper.bottom() - 6; y += 20)
        p.fillRect(QRect(paper.left(), y, paper.width(), 2), kLattice);
    const QRect kick(r.left() + 4, r.bottom() - 19, r.width() - 8, 16);
    p.fillRect(kick, kKickPanel);
    p.fillRect(QRect(kick.left(), kick.top(), kick.width(), 1), Sh(kKickPanel));
    p.fillRect(QRect(kick.left() + kick.width() / 2, kick.top(), 1, kick.height()), Sh(kKickPanel));
    // the frame's own outline and its lit left edge
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), Hi(kFrameWood));
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), Sh(kFrameWood));
    // a small recessed pull
    p.fillRect(QRect(r.right() - 9, r.top() + 60, 3, 10), Sh(kFrameWood));
}

// A tatami mat: straw in fine rows, the dark cloth border along its long sides.
void Tatami(QPainter& p, const QRect& r, bool lengthwise) {
    p.fillRect(r, kStraw);
    for (int y = r.top() + 1; y < r.bottom(); y += 3) p.fillRect(QRect(r.left(), y, r.width(), 1), kStrawAlt);
    if (lengthwise) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 3), kHeri);
        p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), kHeri);
    } else {
        p.fillRect(QRect(r.left(), r.top(), 3, r.height()), kHeri);
        p.fillRect(QRect(r.right() - 2, r.top(), 3, r.height()), kHeri);
    }
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), Sh(kStraw));
}

QImage Room() {
    QImage img = Opaque(380, 230, kPaper);
    QPainter p(&img);
    Crisp(p);
    // ceiling edge and the beam over the doors
    p.fillRect(QRect(0, 0, 380, kWallTop), kBeam);
    p.fillRect(QRect(0, 2, 380, 1), Hi(kBeam));
    p.fillRect(QRect(0, kWallTop - 2, 380, 2), Sh(kBeam));
    // four sliding doors, the middle two overlapping a little as they stand in their tracks
    const int doorW = 98;
    for (int i = 0; i < 4; ++i) Shoji(p, QRect(i * 95 - 2, kWallTop, doorW, kSillTop - kWallTop));
    // the sill and the shadow along the wall's foot
    p.fillRect(QRect(0, kSillTop, 380, kFloorTop - kSillTop), kFrameWood);
    p.fillRect(QRect(0, kSillTop, 380, 1), Hi(kFrameWood));
    p.fillRect(QRect(0, kFloorTop - 1, 380, 1), Sh(kBeam));
    // the mats: two rows, laid in the staggered way
    Tatami(p, QRect(-40, kFloorTop, 190, 40), true);
    Tatami(p, QRect(150, kFloorTop, 190, 40), true);
    Tatami(p, QRect(340, kFloorTop, 80, 84), false);
    Tatami(p, QRect(0, kFloorTop + 40, 95, 44), false);
    Tatami(p, QRect(95, kFloorTop + 40, 245, 44), true);
    return img;
}

// ---- フィッカ (heroine 3), six frames of 100 x 120.

QImage FikkaFrame(int k) {
    QImage img = Transparent(100, 120);
    QPainter p(&img);
    Crisp(p);
    Figure f;
    f.heroine = 3;
    switch (k) {
        case 0: f.arms = Arms::Up; f.mouth = Mouth::Open; break;                          // leaping, arms spread
        case 1: f.view = View::Step; f.arms = Arms::Forward; break;                        // running
        case 2: f.arms = Arms::Up; f.eyes = Eyes::Happy; f.mouth = Mouth::Open; break;    // leaping, laughing
        case 3: f.arms = Arms::Wave; f.eyes = Eyes::Happy; f.mouth = Mouth::Open; break;  // laughing, eyes closed
        case 4: f.arms = Arms::Wave; break;                                               // smiling
        default: f.arms = Arms::Hands; break;                                             // crouching
    }
    if (k == 5) {
        p.translate(20, 30);
        p.scale(1.0, 0.75);
    } else {
        p.translate(20, 0);
    }
    DrawHeroine(p, f);
    return img;
}

QImage FikkaStrip() {
    QImage strip = Transparent(600, 120);
    QPainter p(&strip);
    for (int k = 0; k < 6; ++k) p.drawImage(k * 100, 0, FikkaFrame(k));
    return strip;
}

// ---- The pair at their low table, six frames of 180 x 120. The table with its quilt reaches
// from its top (row 70) to the frame's bottom, so a figure behind it shows only above it.

const QColor kTableTop(0x8a, 0x60, 0x3c);
const QColor kQuilt(0xb0, 0x50, 0x48);
const QColor kQuiltPattern(0xd8, 0xa0, 0x60);
const QColor kBook(0xf0, 0xec, 0xe0);

constexpr int kTableTopRow = 70;

void LowTable(QPainter& p, int k) {
    // the quilt hanging to the floor, flaring a little, with a pattern of small diamonds
    QPolygonF quilt;
    quilt << QPointF(18, kTableTopRow + 6) << QPointF(162, kTableTopRow + 6) << QPointF(170, 119)
          << QPointF(10, 119);
    Shape(p, quilt, kQuilt);
    for (int y = kTableTopRow + 14; y < 116; y += 12)
        for (int x = 24 + (y / 12 % 2) * 10; x < 158; x += 20)
            Shape(p, QPolygonF({QPointF(x, y - 3), QPointF(x + 3, y), QPointF(x, y + 3), QPointF(x - 3, y)}),
                  kQuiltPattern);
    // the board on top, the open notebooks and the pens
    Box(p, QRectF(8, kTableTopRow, 164, 7), kTableTop);
    p.fillRect(QRectF(10, kTableTopRow + 1, 160, 1), Hi(kTableTop));
    Box(p, QRectF(38, kTableTopRow - 3, 22, 4), kBook);
    Box(p, QRectF(120, kTableTopRow - 3, 22, 4), kBook);
    const double pen = k % 2 ? 2 : 0;
    Line(p, {52 + pen, kTableTopRow - 2.0}, {56 + pen, kTableTopRow - 9.0}, kOutline);
    Line(p, {126 - pen, kTableTopRow - 2.0}, {122 - pen, kTableTopRow - 9.0}, kOutline);
}

// One of the two at the table: the upper body above the table's top.
void Studier(QPainter& p, int heroine, double centreX, int k) {
    Figure f;
    f.heroine = heroine;
    const bool away = k >= 4;
    f.view = away ? View::Back : View::Front;
    f.arms = away ? Arms::Down : Arms::Hands;
    f.eyes = k >= 2 && !away ? Eyes::Closed : Eyes::Open;
    f.mouth = Mouth::Small;
    p.save();
    p.translate(centreX - 27, 10 + (k % 2));
    p.scale(0.9, 0.9);
    DrawHeroine(p, f);
    p.restore();
    if (k == 2 || k == 3) {  // streaks of annoyance on the forehead
        for (int i = 0; i < 3; ++i) p.fillRect(QRectF(centreX - 8 + i * 4, 16, 1, 6), QColor(0x50, 0x60, 0xb0));
    }
    if (away) {  // anger mark, and for the last frame a sigh
        const QColor red(0xe0, 0x30, 0x30);
        p.fillRect(QRectF(centreX + 10, 8, 6, 2), red);
        p.fillRect(QRectF(centreX + 12, 6, 2, 6), red);
        if (k == 5) Ellipse(p, QRectF(centreX - 24, 30, 8, 6), QColor(0xe8, 0xf0, 0xf4));
    }
}

QImage PairFrame(int k) {
    QImage img = Transparent(180, 120);
    QPainter p(&img);
    Crisp(p);
    Studier(p, 4, 32, k);
    Studier(p, 2, 148, k);
    LowTable(p, k);
    return img;
}

QImage PairStrip() {
    QImage strip = Transparent(1080, 120);
    QPainter p(&strip);
    for (int k = 0; k < 6; ++k) p.drawImage(k * 180, 0, PairFrame(k));
    return strip;
}

// ---- The preview: フィッカ hopping over the table, the pair annoyed; the scene box kept in its
// proportions on black.

QImage PreviewStill() {
    QImage scene = Room();
    {
        QPainter p(&scene);
        p.drawImage(220, 40, FikkaFrame(2));
        p.drawImage(100, 110, PairFrame(2));
    }
    QImage still = Opaque(153, 113, Qt::black);
    QPainter p(&still);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 10, 153, 93), scene);
    return still;
}

}  // namespace

namespace drawers {

QImage DrawPestivo(std::string_view name, int index) {
    if (name == "frmImageBuffer.picBG") return Room();
    if (name == "frmImageBuffer.picChar") return index == 0 ? FikkaStrip() : index == 1 ? PairStrip() : QImage();
    if (name == "frmPreview.picPreview") return PreviewStill();
    return {};
}

}  // namespace drawers
