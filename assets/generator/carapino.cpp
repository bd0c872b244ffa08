// The pictures of the turtle saver: モルネ, who meets the turtle みぽ and makes way for it, リネア
// and ルッカ, who come to talk with her, and the turtle itself. The scene is played on black in a
// strip 120 pixels high; people stand on its bottom row, and so does the turtle.
#include <QPainter>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

using art::Crisp;
using art::Opaque;

namespace {

using namespace figures;

Figure Fig(Who who, Pose pose, View view, int phase, Face face = {}) {
    Figure f;
    f.who = who;
    f.pose = pose;
    f.view = view;
    f.phase = phase;
    f.face = face;
    return f;
}

const Face kOpen, kTalk{Eyes::Open, Mouth::Open}, kHappy{Eyes::Happy, Mouth::Smile};

Place At(double height, int feetRow = -1) {
    Place p;
    p.height = height;
    p.feetRow = feetRow;
    return p;
}

// ---- People, 60 x 120: figures 0 (リネア) and 1 (ルッカ) come in from the right and face left;
// モルネ comes in from the left and faces right.

QImage VisitorFrame(Who who, int k) {
    const QSize frame(60, 120);
    if (k <= 2) return Frame(Fig(who, Pose::Walk, View::Left, k), frame, At(120));
    return Frame(Fig(who, Pose::Stand, View::Left, 0, k == 3 ? kOpen : kTalk), frame, At(120));
}

// 0..2 walking, 3 the stop (greeting the turtle), 4..7 turning to the front and bowing, ending in
// the slight bow with a hand held out that makes way for the turtle, 8 and 9 listening and talking.
QImage MorneFrame(int k) {
    const QSize frame(60, 120);
    switch (k) {
        case 0:
        case 1:
        case 2: return Frame(Fig(Who::Morne, Pose::Walk, View::Right, k), frame, At(120));
        case 3: return Frame(Fig(Who::Morne, Pose::Stand, View::Right, 0, kTalk), frame, At(120));
        case 4: return Frame(Fig(Who::Morne, Pose::Stand, View::Front, 0, kOpen), frame, At(120));
        case 5: return Frame(Fig(Who::Morne, Pose::Bow, View::Front, 0, kOpen), frame, At(120));
        case 6: return Frame(Fig(Who::Morne, Pose::Bow, View::Front, 1, kHappy), frame, At(120));
        case 7: return Frame(Fig(Who::Morne, Pose::Bow, View::Front, 0, kHappy), frame, At(120));
        case 8: return Frame(Fig(Who::Morne, Pose::Stand, View::Right, 0, kOpen), frame, At(120));
        default: return Frame(Fig(Who::Morne, Pose::Stand, View::Right, 0, kTalk), frame, At(120));
    }
}

// ---- みぽ, 40 x 40, facing left: 0..2 walking, 3 and 4 rising (climbing), 5 and 6 coming down.

QImage TurtleFrame(int k) {
    const QSize frame(40, 40);
    if (k <= 2) return Frame(Fig(Who::Mipo, Pose::Walk, View::Left, k), frame, At(19));
    if (k <= 4) return Frame(Fig(Who::Mipo, Pose::HandsUp, View::Left, k - 3), frame, At(19, 36));
    return Frame(Fig(Who::Mipo, Pose::Crouch, View::Left, k - 5), frame, At(19, 37));
}

QImage Sheet(int sheet) {
    std::vector<QImage> frames;
    switch (sheet) {
        case 0: for (int k = 0; k < 5; ++k) frames.push_back(VisitorFrame(Who::Linea, k)); break;
        case 1: for (int k = 0; k < 5; ++k) frames.push_back(VisitorFrame(Who::Rukka, k)); break;
        case 2: for (int k = 0; k < 10; ++k) frames.push_back(MorneFrame(k)); break;
        case 3: for (int k = 0; k < 7; ++k) frames.push_back(TurtleFrame(k)); break;
        default: return {};
    }
    return Strip(frames);
}

// ---- The preview: the middle of the strip while the turtle climbs past モルネ, on black.

QImage PreviewStill() {
    // strip x 240..430: モルネ making way at 300, the turtle rising past her at 334
    QImage strip = Opaque(190, 120, Qt::black);
    {
        QPainter p(&strip);
        Crisp(p);
        p.drawImage(300 - 240, 0, MorneFrame(7));
        p.drawImage(334 - 240, 70, TurtleFrame(3));
    }
    QImage still = Opaque(153, 113, Qt::black);
    QPainter p(&still);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(1, 8, 152, 96), strip);
    return still;
}

}  // namespace

namespace drawers {

QImage DrawCarapino(std::string_view name, int index) {
    if (name == "frmImageBuffer.picChar") return Sheet(index);
    if (name == "frmPreview.picPreview") return PreviewStill();
    return {};
}

}  // namespace drawers
