// The pictures of the falling-heroine saver: フィッカ's strip of twelve frames on pure black, drawn
// without a mask, and the preview still.
#include <QPainter>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

using namespace figures;

namespace {

const QSize kFrame(100, 120);

Figure Fikka(Pose pose, View view, int phase, Face face) {
    Figure f;
    f.who = Who::Fikka;
    f.pose = pose;
    f.view = view;
    f.phase = phase;
    f.face = face;
    return f;
}

Place Standing(int feetRow = -1) {
    Place at;
    at.height = 120;
    at.feetRow = feetRow;
    return at;
}

// Frame k of the strip, as the figure on a transparent 100 x 120 picture.
QImage StripFrame(int k) {
    const Face open, talk{Eyes::Open, Mouth::Open}, laugh{Eyes::Happy, Mouth::Laugh};
    switch (k) {
        case 0: return Frame(Fikka(Pose::Leap, View::Front, 0, laugh), kFrame, Standing());
        // peeking up: the figure stands below the frame, its head at the lower edge
        case 1: return Frame(Fikka(Pose::Peek, View::Front, 0, open), kFrame, Standing(119 + 84));
        case 2: return Frame(Fikka(Pose::Peek, View::Front, 0, open), kFrame, Standing(119 + 66));
        case 3: return Frame(Fikka(Pose::Run, View::Left, 0, talk), kFrame, Standing());
        case 4: return Frame(Fikka(Pose::Stand, View::Left, 0, talk), kFrame, Standing());
        case 5: return Frame(Fikka(Pose::Run, View::Left, 1, talk), kFrame, Standing());
        case 6: case 7: return Frame(Fikka(Pose::Run, View::Right, k - 6, laugh), kFrame, Standing());
        case 8: case 9: return Frame(Fikka(Pose::Wave, View::Front, k - 8, talk), kFrame, CloseUp(kFrame));
        default: return Frame(Fikka(Pose::HandAtHead, View::Front, k - 10, laugh), kFrame, CloseUp(kFrame));
    }
}

// The frames side by side on black (the saver copies them without a mask).
QImage BlackStrip() {
    std::vector<QImage> frames;
    for (int k = 0; k < 12; ++k) frames.push_back(StripFrame(k));
    return OnBlack(Strip(frames));
}

// The preview: she drops in on a black screen, seen close.
QImage PreviewStill() {
    QImage screen = art::Opaque(640, 480, Qt::black);
    {
        QPainter p(&screen);
        p.drawImage(QRect(190, 30, 260, 312), StripFrame(0));
    }
    QImage still = art::Opaque(153, 113, Qt::black);
    QPainter p(&still);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, 153, 113), screen);
    return still;
}

}  // namespace

namespace drawers {

QImage DrawFikkaro(std::string_view name, int index) {
    if (name == "frmImageBuffer.picChar" && index == 0) return BlackStrip();
    if (name == "frmPreview.picPreview") return PreviewStill();
    return {};
}

}  // namespace drawers
