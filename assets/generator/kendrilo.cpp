// The pictures of the sword saver: ten full-screen wallpapers of 16 colours, night scenes in deep
// blue and warm-lit rooms taking turns so that two neighbours always differ clearly along the cut,
// and ザビナ with her sword in eight frames, facing left.
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"
#include "generator/scenes.h"

using art::Crisp;

namespace {

constexpr int kW = 640;

// The ten wallpapers: the suite's places (generator/scenes.h), night and room taking turns.
QImage Wallpaper(int k) {
    using scenes::Scene;
    static constexpr Scene kOrder[] = {Scene::Town, Scene::TatamiRoom, Scene::ShrineGate, Scene::Bath,
                                       Scene::Bamboo, Scene::Study, Scene::Bridge, Scene::Veranda,
                                       Scene::Mountains, Scene::StageRoom};
    if (k < 0 || k >= 10) return {};
    return scenes::Draw(kOrder[k], QSize(640, 480));
}

// ---- ザビナ: eight frames of 180x120, facing left, feet on the bottom row, drawn at the height
// of the strip; frame f is her sword pose f.

QImage SwordFrame(int f) {
    using namespace figures;
    Figure fig;
    fig.who = Who::Zabina;
    fig.view = View::Left;
    fig.pose = Pose::Sword;
    fig.phase = f;
    fig.face = f >= 5 ? Face{Eyes::Open, Mouth::Small} : Face{Eyes::Angry, Mouth::Small};
    Place at;
    at.height = 120;
    return Frame(fig, QSize(180, 120), at);
}

QImage SwordStrip() {
    std::vector<QImage> frames;
    for (int f = 0; f < 8; ++f) frames.push_back(SwordFrame(f));
    return figures::Strip(frames);
}

// ---- The preview: wallpaper 0 cut, wallpaper 1 showing through, ザビナ at the end of her swing.

QImage PreviewStill() {
    QImage scene = Wallpaper(0);
    const QImage next = Wallpaper(1);
    {
        QPainter p(&scene);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x + y < kW && x < kW; ++x)
                if (x + y < 640 - 100 + y / 3 && y < 200) scene.setPixel(x, y, next.pixel(x, y));
        p.drawImage(140, 320, SwordFrame(4));
    }
    QImage still = art::Opaque(153, 113, Qt::black);
    QPainter p(&still);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(1, 0, 151, 113), scene);
    return still;
}

}  // namespace

namespace drawers {

QImage DrawKendrilo(std::string_view name, int index) {
    if (name == "frmImageBuffer.picScreenBuffer") return Wallpaper(index);
    if (name == "frmImageBuffer.picChar") return index == 0 ? SwordStrip() : QImage();
    if (name == "frmPreview.picPreview") return PreviewStill();
    return {};
}

}  // namespace drawers
