// The pictures of the nuisance saver: a room of paper sliding doors and straw mats, a young woman
// and a young man studying at a low table, and フィッカ hopping through.
#include <QPainter>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

using art::Box;
using art::Crisp;
using art::Ellipse;
using art::Hi;
using art::kOutline;
using art::Line;
using art::Opaque;
using art::Sh;
using art::Shape;
using art::Transparent;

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

// ---- フィッカ, six frames of 100 x 120.

figures::Figure Fig(figures::Who who, figures::Pose pose, figures::View view, int phase, figures::Face face,
                    unsigned extras = figures::kNone) {
    figures::Figure f;
    f.who = who;
    f.pose = pose;
    f.view = view;
    f.phase = phase;
    f.face = face;
    f.extras = extras;
    return f;
}

QImage FikkaFrame(int k) {
    using namespace figures;
    const Face open, talk{Eyes::Open, Mouth::Open}, laugh{Eyes::Happy, Mouth::Laugh};
    const QSize frame(100, 120);
    Place at;
    at.height = 120;
    switch (k) {
        case 0: return Frame(Fig(Who::Fikka, Pose::Leap, View::Left, 1, talk), frame, at);    // leaping, arms spread
        case 1: return Frame(Fig(Who::Fikka, Pose::Run, View::Left, 0, talk), frame, at);     // running
        case 2: return Frame(Fig(Who::Fikka, Pose::Leap, View::Right, 0, laugh), frame, at);  // leaping, laughing
        case 3: return Frame(Fig(Who::Fikka, Pose::ArmsSpread, View::Front, 0, laugh), frame, at);
        case 4: return Frame(Fig(Who::Fikka, Pose::ArmsSpread, View::Front, 0, open), frame, at);
        default: return Frame(Fig(Who::Fikka, Pose::Crouch, View::Front, 0, talk), frame, at);
    }
}

QImage FikkaStrip() {
    std::vector<QImage> frames;
    for (int k = 0; k < 6; ++k) frames.push_back(FikkaFrame(k));
    return figures::Strip(frames);
}

// ---- The pair at their low table, six frames of 180 x 120. The table with its quilt reaches
// from its top (row 70) to the frame's bottom, so a figure behind it shows only above it.

const QColor kTableTop(0x8a, 0x60, 0x3c);
const QColor kQuilt(0xb0, 0x50, 0x48);
const QColor kQuiltPattern(0xd8, 0xa0, 0x60);
const QColor kBook(0xf0, 0xec, 0xe0);

constexpr int kTableTopRow = 70;
// Where the two kneel: drawn so that their writing hands rest at the table's top and their laps
// lie under its quilt.
constexpr int kPairDrop = -30;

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

// One of the two at the table, kneeling behind it: frames 0, 1 writing, 2, 3 writing annoyed,
// 4 turned away angry, 5 turned away sighing.
QImage Studier(figures::Who who, int k) {
    using namespace figures;
    const bool away = k >= 4;
    Figure f = Fig(who, Pose::SeatedWrite, away ? View::Back : View::Front, away ? 0 : k % 2,
                   away ? Face{} : Face{Eyes::Closed, k >= 2 ? Mouth::Frown : Mouth::Small},
                   k == 2 || k == 3 ? kStreak : k == 4 ? kAngerMark : k == 5 ? kSigh : kNone);
    Place at;
    at.height = 120;
    return Frame(f, QSize(60, 120), at);
}

QImage PairFrame(int k) {
    QImage img = Transparent(180, 120);
    QPainter p(&img);
    Crisp(p);
    p.drawImage(4, kPairDrop, Studier(figures::Who::YoungWoman, k));
    p.drawImage(116, kPairDrop, Studier(figures::Who::YoungMan, k));
    LowTable(p, k);
    return img;
}

QImage PairStrip() {
    std::vector<QImage> frames;
    for (int k = 0; k < 6; ++k) frames.push_back(PairFrame(k));
    return figures::Strip(frames);
}

// ---- The preview: フィッカ hopping over the table, the pair annoyed; the scene box kept in its
// proportions on black.

QImage PreviewStill() {
    QImage scene = Room();
    {
        QPainter p(&scene);
        p.drawImage(250, 8, FikkaFrame(2));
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
