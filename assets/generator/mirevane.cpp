// The mascot's pictures: five keyed strips, one frame beside the other. Each frame shows its
// figures on a wooden ledge along the frame's bottom, on the key colour (the program cuts
// every frame to its outline).
//
// Frames by set, as the scripts play them:
//   ペルノ (7):   0 sitting, 1 looking aside, 2 happy (the idle cycle 0 1 2 1); 3 sitting,
//                 4 talking (speech); 5 waving, 6 waving and talking.
//   ルッカ (6):   0 sitting (also while she speaks); 1 looking aside; 2 hands together, eyes
//                 closed, thinking; 3 waving, 4 waving and laughing; 5 sitting, happy.
//   ザビナ (6):   sword drill on the ledge: 0 sword on the shoulder; 1, 2 stepping in with the
//                 sword low and raised; 3 level swing; 4 swing down; 5 end of the swing.
//   ティミ＆フィッカ (7): 0 both sitting; 1 フィッカ talking; 2 ティミ talking; 3-6 dancing side
//                 by side (the cycle 3 4 5 6 5 4).
//   リネア・グスタ・みぽ (4): 0 all three sitting; 1 グスタ talking; 2 リネア and みぽ talking;
//                 3 リネア waving and グスタ standing up to go, みぽ looking up.
#include <QPainter>
#include <vector>

#include "generator/drawers.h"
#include "generator/figures.h"

namespace drawers {

namespace {

using figures::Eyes;
using figures::Face;
using figures::Figure;
using figures::Mouth;
using figures::Pose;
using figures::View;
using figures::Who;

constexpr int kLedgeTop = 56;    // rows 56 to 59: the ledge
constexpr double kSitHeight = 70;
constexpr double kStandHeight = 56;
const QColor kWood{0x9a, 0x62, 0x34};
const QColor kWoodDark{0x5e, 0x3a, 0x1e};
const QColor kWoodLight{0xc0, 0x86, 0x4e};

const Face kOpen{Eyes::Open, Mouth::Smile};
const Face kBlink{Eyes::Closed, Mouth::Smile};
const Face kTalk{Eyes::Open, Mouth::Open};
const Face kHappy{Eyes::Happy, Mouth::Smile};
const Face kLaugh{Eyes::Happy, Mouth::Laugh};
const Face kAside{Eyes::LookAside, Mouth::Small};

void Ledge(QPainter& p, int x, int width) {
    p.fillRect(QRect(x, kLedgeTop, width, 4), kWood);
    p.fillRect(QRect(x + 1, kLedgeTop + 1, width - 2, 1), kWoodLight);
    p.fillRect(QRect(x, kLedgeTop + 3, width, 1), kWoodDark);
    p.fillRect(QRect(x, kLedgeTop, 1, 4), kWoodDark);
    p.fillRect(QRect(x + width - 1, kLedgeTop, 1, 4), kWoodDark);
}

Figure Fig(Who who, Pose pose, const Face& face, int phase = 0, View view = View::Front) {
    Figure f;
    f.who = who;
    f.pose = pose;
    f.phase = phase;
    f.view = view;
    f.face = face;
    return f;
}

// A figure sitting on the ledge (the seat on its top row), or standing on it.
void Sit(QPainter& p, Who who, const Face& face, double centreX) {
    figures::Draw(p, Fig(who, Pose::Sit, face), centreX, kLedgeTop - 1, kSitHeight);
}
void Stand(QPainter& p, const Figure& f, double centreX, double height = kStandHeight) {
    figures::Draw(p, f, centreX, kLedgeTop - 1, height);
}
// みぽ on the ledge: sitting (side view) or turned to the front, talking.
void Mipo(QPainter& p, double centreX, bool talking) {
    if (talking)
        figures::Draw(p, Fig(Who::Mipo, Pose::Stand, kTalk), centreX, kLedgeTop - 1, 34);
    else
        figures::Draw(p, Fig(Who::Mipo, Pose::Walk, kOpen, 1, View::Right), centreX, kLedgeTop - 1, 26);
}

// `frames` frames of `width` x 60, each the ledge and what `draw` puts on it, on the key.
template <class F>
QImage KeyedStrip(int frames, int width, F draw) {
    std::vector<QImage> list;
    for (int k = 0; k < frames; ++k) {
        QImage img(width, 60, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        Ledge(p, 2, width - 4);
        draw(p, k);
        p.end();
        list.push_back(img);
    }
    return figures::OnKey(figures::Strip(list));
}

QImage Peruno() {
    return KeyedStrip(7, 60, [](QPainter& p, int k) {
        switch (k) {
            case 0: case 3: Sit(p, Who::Peruno, kOpen, 30); break;
            case 1: Sit(p, Who::Peruno, kAside, 30); break;
            case 2: Sit(p, Who::Peruno, kHappy, 30); break;
            case 4: Sit(p, Who::Peruno, kTalk, 30); break;
            case 5: Stand(p, Fig(Who::Peruno, Pose::Wave, kHappy), 30); break;
            default: Stand(p, Fig(Who::Peruno, Pose::Wave, kTalk, 1), 30); break;
        }
    });
}

QImage Rukka() {
    return KeyedStrip(6, 60, [](QPainter& p, int k) {
        switch (k) {
            case 0: Sit(p, Who::Rukka, kOpen, 30); break;
            case 1: Sit(p, Who::Rukka, kAside, 30); break;
            case 2: Stand(p, Fig(Who::Rukka, Pose::HandsTogether, kBlink), 30); break;
            case 3: Stand(p, Fig(Who::Rukka, Pose::Wave, kHappy), 30); break;
            case 4: Stand(p, Fig(Who::Rukka, Pose::Wave, kLaugh, 1), 30); break;
            default: Sit(p, Who::Rukka, kHappy, 30); break;
        }
    });
}

QImage Zabina() {
    return KeyedStrip(6, 120, [](QPainter& p, int k) {
        static constexpr int kPhase[6] = {6, 0, 1, 2, 3, 4};
        const Face face = k == 0 ? kOpen : Face{Eyes::Angry, k >= 3 ? Mouth::Open : Mouth::Small};
        Stand(p, Fig(Who::Zabina, Pose::Sword, face, kPhase[k], View::Left), 60);
    });
}

QImage TimiFikka() {
    return KeyedStrip(7, 120, [](QPainter& p, int k) {
        if (k <= 2) {
            Sit(p, Who::Timi, k == 2 ? kTalk : kOpen, 34);
            Sit(p, Who::Fikka, k == 1 ? kTalk : kOpen, 86);
            return;
        }
        Stand(p, Fig(Who::Timi, Pose::Dance, k == 3 ? kOpen : kHappy, k), 34);
        Stand(p, Fig(Who::Fikka, Pose::Dance, k == 3 ? kOpen : kLaugh, k), 86);
    });
}

QImage LineaGustaMipo() {
    return KeyedStrip(4, 120, [](QPainter& p, int k) {
        Mipo(p, 60, k == 2);
        if (k == 3) {
            Stand(p, Fig(Who::Linea, Pose::Wave, kHappy), 22);
            Stand(p, Fig(Who::Gusta, Pose::Stand, kOpen), 98);
            return;
        }
        Sit(p, Who::Linea, k == 2 ? kTalk : kOpen, 22);
        Sit(p, Who::Gusta, k == 1 ? kTalk : kAside, 98);
    });
}

}  // namespace

QImage DrawMirevane(std::string_view name, int index) {
    if (name != "Form1.picChar") return {};
    switch (index) {
        case 0: return Peruno();
        case 1: return Rukka();
        case 2: return Zabina();
        case 3: return TimiFikka();
        case 4: return LineaGustaMipo();
        default: return {};
    }
}

}  // namespace drawers
