// The pictures of the falling-heroine saver: フィッカ's strip of twelve frames on pure black, drawn
// without a mask, and the preview still.
#include <QPainter>

#include "generator/art.h"
#include "generator/drawers.h"

using namespace art;

namespace {

const QColor kSkin(0xff, 0xe2, 0xc8);

// A frame: the figure on a transparent 100 x 120 picture, placed and scaled in figure units.
QImage FigureFrame(const Figure& f, double dx, double dy, double scale, bool mirror = false) {
    QImage img = Transparent(100, 120);
    QPainter p(&img);
    Crisp(p);
    p.translate(dx, dy);
    if (mirror) {
        p.translate(60 * scale, 0);
        p.scale(-scale, scale);
    } else {
        p.scale(scale, scale);
    }
    DrawHeroine(p, f);
    return img;
}

// Two hands gripping the lower edge.
void EdgeHands(QImage& img) {
    QPainter p(&img);
    Crisp(p);
    Ellipse(p, QRectF(18, 108, 16, 11), kSkin);
    Ellipse(p, QRectF(66, 108, 16, 11), kSkin);
}

QImage StripFrame(int k) {
    Figure f;
    f.heroine = 3;
    switch (k) {
        case 0: {  // leaping, arms up, laughing
            f.arms = Arms::Up;
            f.eyes = Eyes::Happy;
            f.mouth = Mouth::Open;
            return FigureFrame(f, 20, 0, 1);
        }
        case 1: {  // the top of the head over the edge
            f.arms = Arms::Hands;
            QImage img = FigureFrame(f, 5, 88, 1.5);
            EdgeHands(img);
            return img;
        }
        case 2: {  // the face over the edge, eyes open
            f.arms = Arms::Hands;
            QImage img = FigureFrame(f, 5, 52, 1.5);
            EdgeHands(img);
            return img;
        }
        case 3: case 4: case 5: {  // running to the left
            f.view = View::Step;
            f.arms = Arms::Forward;
            if (k == 4) f.mouth = Mouth::Open;
            return FigureFrame(f, 20 + (k == 5 ? 3 : 0), k == 5 ? 2 : 0, 1, true);
        }
        case 6: case 7: {  // running to the right
            f.view = View::Step;
            f.arms = Arms::Forward;
            return FigureFrame(f, 20 + (k == 7 ? 3 : 0), k == 7 ? 2 : 0, 1);
        }
        case 8: case 9: {  // a large face, waving
            f.arms = Arms::Wave;
            f.mouth = Mouth::Open;
            return FigureFrame(f, -40 + (k == 9 ? 4 : 0), 0, 3.0, k == 9);
        }
        default: {  // a large face, laughing, a hand at the head
            f.arms = Arms::Up;
            f.eyes = Eyes::Happy;
            f.mouth = Mouth::Open;
            return FigureFrame(f, -40, k == 11 ? 4 : 0, 3.0);
        }
    }
}

// The frames side by side on black (the saver copies them without a mask).
QImage Strip() {
    QImage strip = Opaque(1200, 120, Qt::black);
    QPainter p(&strip);
    for (int k = 0; k < 12; ++k) p.drawImage(k * 100, 0, StripFrame(k));
    return strip;
}

QImage PreviewStill() {
    QImage screen = Opaque(640, 480, Qt::black);
    {
        QPainter p(&screen);
        p.drawImage(QRect(220, 150, 200, 240), StripFrame(2));
    }
    QImage still = Opaque(153, 113, Qt::black);
    QPainter p(&still);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, 153, 113), screen);
    return still;
}

}  // namespace

namespace drawers {

QImage DrawFikkaro(std::string_view name, int index) {
    if (name == "frmImageBuffer.picChar" && index == 0) return Strip();
    if (name == "frmPreview.picPreview") return PreviewStill();
    return {};
}

}  // namespace drawers
