// The launcher's pictures: the window's background, the six characters' strips, the chosen
// character buttons and the pressed close button.
#include <QPainter>
#include <string_view>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

namespace {

const QSize kFrame(120, 120);
const QColor kBack{0xe8, 0xd8, 0xb8};

// Frame k of character c: 0 normal, 1 eyes closed, 2 and 3 the launch poses.
QImage CharacterFrame(int c, int k) {
    using namespace figures;
    Figure f;
    f.who = Who(c);
    f.pose = k < 2 ? Pose::Stand : Pose::Launch;
    f.phase = k == 3 ? 1 : 0;
    if (k == 1) f.face.eyes = Eyes::Closed;
    Place at = CloseUp(kFrame);
    if (f.who == Who::Mipo) {
        at.height = 100;
        at.feetRow = 112;
    }
    QImage img = art::Opaque(120, 120, kBack);
    QPainter p(&img);
    p.drawImage(0, 0, Frame(f, kFrame, at));
    return img;
}

QImage CharacterStrip(int c) {
    QImage img = art::Opaque(480, 120, kBack);
    QPainter p(&img);
    for (int k = 0; k < 4; ++k) p.drawImage(k * 120, 0, CharacterFrame(c, k));
    return img;
}

}  // namespace

namespace drawers {

QImage DrawPortelle(std::string_view name, int index) {
    if (name == "Form1") return art::Opaque(228, 204, kBack);
    if (name == "Form1.picDown" && index >= 0 && index <= 5) return CharacterStrip(index);
    if (name == "Form1.imgChengeButtonUp" && index >= 0 && index <= 5) return art::Opaque(50, 18, art::HairColor(index % 5));
    if (name == "Form1.imgEndBuffer") return art::Opaque(24, 24, art::kOutline);
    return {};
}

}  // namespace drawers
