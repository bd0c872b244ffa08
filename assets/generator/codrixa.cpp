// The pictures of the hacking saver: a wooden house front in the evening, フィッカ with a visor
// and a keyboard held before her, and ルッカ in her beret watching beside her.
#include <QPainter>
#include <QTransform>
#include <array>

#include "generator/art.h"
#include "generator/drawers.h"

using namespace art;

namespace {

const QColor kSkin(0xff, 0xe2, 0xc8);
const QColor kWhite(0xff, 0xff, 0xfe);  // figure white, never the pure key white
const QColor kBlush(0xff, 0xa0, 0xa8);
const QColor kRed(0xe8, 0x48, 0x58);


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

// ---- フィッカ (heroine 3) with her visor and keyboard.

const QColor kVisor(0x20, 0x34, 0x30);
const QColor kVisorGlow(0x60, 0xe0, 0xb0);

void Keyboard(QPainter& p, const QRectF& r) {
    Box(p, r, QColor(0xd8, 0xd0, 0xc0));
    p.fillRect(QRectF(r.left() + 1, r.bottom() - 1, r.width() - 2, 1), QColor(0xa8, 0xa0, 0x90));
    for (int row = 0; row < 2; ++row)
        for (double x = r.left() + 2 + row; x < r.right() - 2; x += 3)
            p.fillRect(QRectF(x, r.top() + 2 + row * 3, 2, 2), QColor(0x90, 0x88, 0x78));
}

QImage HackerFrame(int k) {
    QImage img = Transparent(60, 120);
    QPainter p(&img);
    const bool visorDown = k <= 1;
    const bool finger = k >= 6;
    Figure f;
    f.heroine = 3;
    f.arms = finger ? Arms::Wave : Arms::Hands;
    switch (finger ? k - 4 : k) {
        case 2: f.mouth = Mouth::Open; break;                        // talking
        case 3: f.mouth = Mouth::Smile; break;                       // mouth closed
        case 4: f.eyes = Eyes::Happy; f.mouth = Mouth::Open; break;  // laughing
        case 5: f.eyes = Eyes::Closed; f.mouth = Mouth::Smile; break;
        default: f.mouth = Mouth::Small; break;                      // concentrating
    }
    DrawHeroine(p, f);
    if (visorDown) {
        // the visor over her eyes, text glowing on its inside
        Box(p, QRectF(11, 21, 38, 12), kVisor);
        for (int i = 0; i < 3; ++i) p.fillRect(QRectF(14 + (i % 2) * 3, 24 + i * 3, 14 + (k + i) % 3 * 5, 1), kVisorGlow);
        p.fillRect(QRectF(36, 24, 10, 1), Hi(kVisor));
    } else {
        // pushed up onto her hair
        Box(p, QRectF(12, 8, 36, 7), kVisor);
        p.fillRect(QRectF(15, 10, 10, 1), kVisorGlow);
        p.fillRect(QRectF(36, 10, 8, 1), Hi(kVisor));
    }
    if (finger) {
        // keyboard tucked under her left arm, index finger of the right hand raised
        Keyboard(p, QRectF(2, 62, 22, 9));
        Ellipse(p, QRectF(9, 63, 6, 6), kSkin);
        Box(p, QRectF(54, 22, 3, 8), kSkin);
        Ellipse(p, QRectF(52, 29, 7, 7), kSkin);
    } else {
        // keyboard held before her, fingers on the keys in one of two poses
        Keyboard(p, QRectF(12, 58, 36, 11));
        const std::array<QPointF, 2> hands =
            k == 1 ? std::array<QPointF, 2>{QPointF(24, 60), QPointF(34, 58)}
                   : std::array<QPointF, 2>{QPointF(19, 58), QPointF(39, 60)};
        for (QPointF h : hands) Ellipse(p, QRectF(h.x() - 3, h.y() - 3, 6, 5), kSkin);
    }
    return img;
}

QImage HackerStrip() {
    QImage strip = Transparent(600, 120);
    QPainter p(&strip);
    for (int k = 0; k < 10; ++k) p.drawImage(k * 60, 0, HackerFrame(k));
    return strip;
}

// ---- ルッカ: chestnut bob under a beret, brown eyes; drawn on the bob figure with her colours.

const QColor kChestnut(0x8a, 0x4e, 0x2c);
const QColor kBrownEye(0x7a, 0x4a, 0x20);
const QColor kBeret(0xa8, 0x30, 0x48);
const QColor kCollar(0x3a, 0x6a, 0x4a);

// Swaps the colours of the bob figure's hair, eyes and navy clothes for ルッカ's.
void Recolour(QImage& img) {
    const QColor hair(0x5a, 0xb0, 0xf0), eye(0x30, 0x60, 0xe0), navy(0x28, 0x3c, 0x78);
    const std::pair<QColor, QColor> swaps[] = {
        {hair, kChestnut},         {Hi(hair), Hi(kChestnut)},     {Sh(hair), Sh(kChestnut)},
        {eye, kBrownEye},          {Sh(Sh(eye)), Sh(Sh(kBrownEye))}, {Hi(eye), Hi(kBrownEye)},
        {navy, kCollar},           {Sh(navy), Sh(kCollar)},
    };
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            for (const auto& [from, to] : swaps)
                if ((line[x] & 0xffffff) == (from.rgb() & 0xffffff)) {
                    line[x] = to.rgb();
                    break;
                }
        }
    }
}

void Eye(QPainter& p, double x, bool open, bool lookLeft) {
    if (!open) {
        p.fillRect(QRectF(x, 29, 7, 1), kOutline);
        p.fillRect(QRectF(x - 1, 28, 1, 1), kOutline);
        p.fillRect(QRectF(x + 7, 28, 1, 1), kOutline);
        return;
    }
    Ellipse(p, QRectF(x, 24, 7, 9), kBrownEye);
    p.fillRect(QRectF(x + (lookLeft ? 1 : 2), 27, 3, 4), Sh(Sh(kBrownEye)));
    p.fillRect(QRectF(x + 1, 30, 5, 2), Hi(kBrownEye));
    p.fillRect(QRectF(x + (lookLeft ? 1 : 2), 26, 1, 1), kWhite);
    p.fillRect(QRectF(x, 23, 7, 1), kOutline);
}

// Her face turned towards the left (where フィッカ stands): eyes, cheeks and mouth drawn again
// three pixels to the left; red cheeks when she is embarrassed.
void TurnedFace(QPainter& p, bool eyesOpen, bool mouthOpen, bool red) {
    p.save();
    QPainterPath face;
    face.addEllipse(QRectF(12, 6, 36, 38));
    QPainterPath band;
    band.addRect(QRectF(14, 22, 32, 24));
    p.setClipPath(face.intersected(band));
    p.fillRect(QRectF(0, 0, 60, 60), kSkin);
    p.restore();
    Eye(p, 14, eyesOpen, true);
    Eye(p, 33, eyesOpen, true);
    const QColor cheek = red ? kRed : kBlush;
    p.fillRect(QRectF(11, 33, red ? 8 : 4, red ? 4 : 2), cheek);
    p.fillRect(QRectF(39, 33, red ? 8 : 4, red ? 4 : 2), cheek);
    if (red)
        for (double x : {12.0, 15.0, 41.0, 44.0}) p.fillRect(QRectF(x, 33, 1, 1), Sh(kRed));
    if (mouthOpen) {
        Ellipse(p, QRectF(24, 37, 6, 5), QColor(0xa8, 0x30, 0x40));
        p.fillRect(QRectF(26, 40, 2, 1), QColor(0xf0, 0x80, 0x90));
    } else if (red) {
        p.fillRect(QRectF(25, 39, 4, 1), kOutline);  // pouting
        p.fillRect(QRectF(24, 40, 1, 1), kOutline);
        p.fillRect(QRectF(29, 40, 1, 1), kOutline);
    } else {
        p.fillRect(QRectF(24, 38, 1, 1), kOutline);
        p.fillRect(QRectF(25, 39, 4, 1), kOutline);
        p.fillRect(QRectF(29, 38, 1, 1), kOutline);
    }
}

void Beret(QPainter& p, bool tiltLeft) {
    const double dx = tiltLeft ? -2 : 0;
    Ellipse(p, QRectF(8 + dx, 1, 42, 12), kBeret);
    p.fillRect(QRectF(14 + dx, 4, 10, 1), Hi(kBeret));
    p.fillRect(QRectF(12 + dx, 10, 34, 1), Sh(kBeret));
    Box(p, QRectF(28 + dx, 0, 3, 2), Sh(kBeret));
}

QImage GirlFrame(int k) {
    QImage img = Transparent(60, 120);
    {
        QPainter p(&img);
        Figure f;
        f.heroine = 1;
        const int group = k < 6 ? 0 : k < 10 ? 1 : 2;  // front, turned, face red
        const int face = group == 0 ? k : (k - 6) % 4;  // turned and red frames repeat one pattern
        f.arms = group == 2 ? Arms::Hands : Arms::Down;
        if (group == 0) {
            switch (face) {
                case 1: f.eyes = Eyes::Closed; break;
                case 2: f.mouth = Mouth::Small; break;
                case 3: f.mouth = Mouth::Open; break;
                case 4: f.eyes = Eyes::Happy; break;
                case 5: f.eyes = Eyes::Happy; f.mouth = Mouth::Open; break;
                default: break;
            }
        }
        DrawHeroine(p, f);
    }
    Recolour(img);
    QPainter p(&img);
    Crisp(p);
    if (k >= 6) {
        const int face = (k - 6) % 4;
        TurnedFace(p, face < 2, face % 2 == 1, k >= 10);
    }
    Beret(p, k >= 6);
    return img;
}

QImage GirlStrip() {
    QImage strip = Transparent(840, 120);
    QPainter p(&strip);
    for (int k = 0; k < 14; ++k) p.drawImage(k * 60, 0, GirlFrame(k));
    return strip;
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
