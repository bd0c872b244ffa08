// The pictures of the hacking saver: a wooden house front in the evening, フィッカ with a visor
// and a keyboard held before her, and ルッカ in her beret watching beside her (figures from the
// figure library).
#include <QPainter>
#include <QTransform>
#include <array>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

using namespace art;

namespace {



// ---- The background: house front, lit window, door, earth.

const QColor kPlank(0xa0, 0x7c, 0x58);
const QColor kPlankAlt(0x94, 0x72, 0x50);
const QColor kPlankLine(0x6a, 0x4c, 0x34);

void Planks(QPainter& p, const QRect& r) {
    for (int y = r.top(), row = 0; y <= r.bottom(); y += 12, ++row) {
        const QColor c = row % 2 ? kPlankAlt : kPlank;
        p.fillRect(QRect(r.left(), y, r.width(), 12).intersected(r), c);
        p.fillRect(QRect(r.left(), y, r.width(), 1).intersected(r), kPlankLine);
        p.fillRect(QRect(r.left(), y + 1, r.width(), 1).intersected(r), Hi(c));
        // grain streaks and the joints between boards, staggered per row
        for (int x = r.left() + (row * 37) % 90; x < r.right(); x += 90) {
            p.fillRect(QRect(x, y + 1, 1, 11).intersected(r), kPlankLine);
            p.fillRect(QRect(x + 2, y + 4, 1, 2).intersected(r), Sh(kPlankLine));
            p.fillRect(QRect(x + 14, y + 6, 18, 1).intersected(r), Sh(c));
            p.fillRect(QRect(x + 48, y + 8, 12, 1).intersected(r), Sh(c));
        }
    }
}

void Window(QPainter& p, const QRect& r) {
    Box(p, r.adjusted(-4, -4, 4, 4), QColor(0x6a, 0x4a, 0x30));
    Fill(p, r, QColor(0xf0, 0xd8, 0x90));
    p.fillRect(QRect(r.left(), r.top(), r.width(), r.height() / 3), QColor(0xf8, 0xe4, 0xa8));
    const QColor grid(0x5a, 0x3e, 0x28);
    for (int x = r.left() + r.width() / 3; x < r.right(); x += r.width() / 3) p.fillRect(QRect(x, r.top(), 2, r.height()), grid);
    for (int y = r.top() + r.height() / 4; y < r.bottom(); y += r.height() / 4) p.fillRect(QRect(r.left(), y, r.width(), 2), grid);
    Box(p, QRect(r.left() - 6, r.bottom() + 4, r.width() + 12, 4), QColor(0x7a, 0x56, 0x38));  // sill
}

QImage Background() {
    QImage img = Opaque(360, 260, QColor(0x5a, 0x6e, 0x98));
    QPainter p(&img);
    Crisp(p);
    // evening sky in calm bands, a few stars
    const QColor sky[] = {{0x3a, 0x4a, 0x78}, {0x46, 0x58, 0x86}, {0x54, 0x66, 0x92}, {0x66, 0x74, 0x9a}};
    for (int i = 0; i < 4; ++i) p.fillRect(QRect(0, i * 5, 360, 5), sky[i]);
    for (QPoint s : {QPoint(30, 4), QPoint(120, 8), QPoint(205, 3), QPoint(290, 9), QPoint(340, 5)})
        p.fillRect(QRect(s, QSize(1, 1)), QColor(0xf0, 0xf0, 0xd0));
    // roof edge and rafter ends
    Box(p, QRect(-2, 18, 364, 12), QColor(0x4e, 0x44, 0x48));
    p.fillRect(QRect(0, 19, 360, 2), QColor(0x6a, 0x60, 0x64));
    p.fillRect(QRect(0, 30, 360, 6), QColor(0x3a, 0x30, 0x2c));  // shadow under the eaves
    for (int x = 6; x < 360; x += 24) Box(p, QRect(x, 30, 8, 6), QColor(0x7a, 0x56, 0x38));
    // the wall
    Planks(p, QRect(0, 36, 360, 194));
    // corner posts
    Box(p, QRect(0, 36, 8, 196), QColor(0x7a, 0x56, 0x38));
    Box(p, QRect(352, 36, 8, 196), QColor(0x7a, 0x56, 0x38));
    // windows: one between the two figures, one at the left edge
    Window(p, QRect(154, 66, 52, 56));
    Window(p, QRect(18, 70, 34, 40));
    // the door at the right
    Box(p, QRect(304, 64, 44, 168), QColor(0x7a, 0x56, 0x38));
    Box(p, QRect(308, 68, 36, 164), QColor(0x8a, 0x64, 0x42));
    for (int y = 80; y < 220; y += 28) Box(p, QRect(313, y, 26, 20), QColor(0x80, 0x5c, 0x3c));
    Ellipse(p, QRectF(334, 148, 6, 6), QColor(0xd8, 0xb0, 0x40));
    // a lantern beside the door
    Box(p, QRect(292, 92, 8, 12), QColor(0xf8, 0xd8, 0x80));
    p.fillRect(QRect(293, 90, 6, 2), QColor(0x3a, 0x24, 0x18));
    // foundation stones and the earth in front
    Box(p, QRect(-2, 230, 364, 8), QColor(0x8a, 0x86, 0x7a));
    for (int x = 10; x < 360; x += 34) p.fillRect(QRect(x, 231, 1, 6), QColor(0x6a, 0x66, 0x5a));
    p.fillRect(QRect(0, 238, 360, 22), QColor(0x86, 0x74, 0x54));
    p.fillRect(QRect(0, 238, 360, 2), QColor(0x6e, 0x5e, 0x44));
    for (QPoint g : {QPoint(14, 244), QPoint(58, 252), QPoint(150, 246), QPoint(196, 254), QPoint(262, 248),
                     QPoint(330, 252)}) {
        p.fillRect(QRect(g.x(), g.y(), 1, 3), QColor(0x5a, 0x7a, 0x40));
        p.fillRect(QRect(g.x() + 2, g.y() - 1, 1, 4), QColor(0x6a, 0x8a, 0x48));
        p.fillRect(QRect(g.x() + 4, g.y() + 1, 1, 2), QColor(0x5a, 0x7a, 0x40));
    }
    for (QPoint s : {QPoint(40, 250), QPoint(110, 256), QPoint(220, 243), QPoint(300, 256)})
        p.fillRect(QRect(s, QSize(3, 2)), QColor(0xa0, 0x92, 0x78));
    return img;
}

// ---- フィッカ, the hacker, with her visor and keyboard, and ルッカ in her beret: both from the
// figure library.

QImage HackerFrame(int k) {
    using figures::Eyes;
    using figures::Mouth;
    figures::Figure f;
    f.who = figures::Who::Fikka;
    const bool finger = k >= 6;
    f.pose = finger ? figures::Pose::FingerUp : figures::Pose::Typing;
    f.phase = k == 1 ? 1 : 0;
    f.extras = k <= 1 ? figures::kVisorDown : figures::kVisorUp;
    if (finger) f.extras |= figures::kKeyboardTucked;
    switch (finger ? k - 4 : k) {
        case 2: f.face = {Eyes::Open, Mouth::Open}; break;     // talking
        case 3: f.face = {Eyes::Open, Mouth::Smile}; break;    // mouth closed
        case 4: f.face = {Eyes::Happy, Mouth::Laugh}; break;   // laughing
        case 5: f.face = {Eyes::Closed, Mouth::Smile}; break;  // content
        default: f.face = {Eyes::Open, Mouth::Small}; break;   // concentrating
    }
    return figures::Frame(f, QSize(60, 120));
}

QImage HackerStrip() {
    std::vector<QImage> frames;
    for (int k = 0; k < 10; ++k) frames.push_back(HackerFrame(k));
    return figures::Strip(frames);
}

// ルッカ: facing front (0-5), turned towards the hacker at her left (6-9), face red (10-13).
QImage GirlFrame(int k) {
    using figures::Eyes;
    using figures::Mouth;
    figures::Figure f;
    f.who = figures::Who::Rukka;
    const int group = k < 6 ? 0 : k < 10 ? 1 : 2;
    const int face = group == 0 ? k : (k - 6) % 4;
    if (group == 0) {
        const figures::Face faces[6] = {{Eyes::Open, Mouth::Smile}, {Eyes::Closed, Mouth::Smile}, {Eyes::Open, Mouth::Small},
                                        {Eyes::Open, Mouth::Open},  {Eyes::Closed, Mouth::Small}, {Eyes::Closed, Mouth::Open}};
        f.face = faces[face];
    } else {
        f.view = figures::View::Left;
        const figures::Face faces[4] = {{Eyes::Open, group == 2 ? Mouth::Pout : Mouth::Smile}, {Eyes::Open, Mouth::Open},
                                        {Eyes::Closed, group == 2 ? Mouth::Pout : Mouth::Smile}, {Eyes::Closed, Mouth::Open}};
        f.face = faces[face];
        f.face.red = group == 2;
        if (group == 2) f.pose = figures::Pose::HandsTogether;
    }
    return figures::Frame(f, QSize(60, 120));
}

QImage GirlStrip() {
    std::vector<QImage> frames;
    for (int k = 0; k < 14; ++k) frames.push_back(GirlFrame(k));
    return figures::Strip(frames);
}

// ---- The preview: a moment of the dialogue, scaled down.

QImage PreviewStill() {
    QImage scene = Background();
    {
        QPainter p(&scene);
        p.drawImage(70, 130, HackerFrame(2));
        p.drawImage(230, 130, GirlFrame(6));
    }
    QImage still = Opaque(153, 113, Qt::black);
    QPainter p(&still);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, 153, 113), scene);
    return still;
}

}  // namespace

namespace drawers {

QImage DrawCodrixa(std::string_view name, int index) {
    if (name == "frmImageBuffer.picBG") return Background();
    if (name == "frmImageBuffer.picChar") return index == 0 ? HackerStrip() : index == 1 ? GirlStrip() : QImage();
    if (name == "frmPreview.picPreview") return PreviewStill();
    return {};
}

}  // namespace drawers
