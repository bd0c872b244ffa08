// The programs' icons for the desktop's menus: a tile with a motif of the program (the clock's
// digits, the bath's tiles, a disc, a calendar page, the launcher's slots, a framed wallpaper,
// a window to sit on) and, in front of it, the program's own character from the figure
// library. Each size is drawn on its own pixel grid, never scaled from another, so that the
// small ones stay crisp: at 16 pixels the tile's colour and the character's hair carry it.
//
//   asset_generator icons <hicolor folder> <sheet.png>
// writes <hicolor folder>/<n>x<n>/apps/pomurika-<program>.png for n = 16, 32, 48, 128, and a
// sheet of all of them (at their size and enlarged) to look at.
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"
#include "generator/output.h"
#include "generator/scenes.h"

namespace drawers {

namespace {

using figures::Eyes;
using figures::Face;
using figures::Figure;
using figures::Mouth;
using figures::Outfit;
using figures::Pose;
using figures::View;
using figures::Who;

const QColor kOutline = art::kOutline;

Figure Fig(Who who, Pose pose = Pose::Stand, Face face = {}, Outfit outfit = Outfit::Everyday, int phase = 0) {
    Figure f;
    f.who = who;
    f.pose = pose;
    f.face = face;
    f.outfit = outfit;
    f.phase = phase;
    return f;
}

// The tile: a rounded square with the dark outline, transparent outside.
QPainterPath TilePath(int n) {
    QPainterPath path;
    const double r = n <= 16 ? 2.5 : n / 8.0;
    path.addRoundedRect(QRectF(0.5, 0.5, n - 1, n - 1), r, r);
    return path;
}

// A figure's head and shoulders, `h` pixels for the face's frame, centred at `cx` with the
// frame's top at `top`.
void Head(QPainter& p, const Figure& f, double cx, int top, int w, int h) {
    figures::Place at = figures::CloseUp(QSize(w, h));
    // In the smallest tile the head alone fills it: the figure drawn larger, so that the hair,
    // the face and the eyes keep some pixels each between the outlines.
    if (w <= 16) at = figures::Place{34, -1, 33};
    const QImage img = figures::Frame(f, QSize(w, h), at);
    p.drawImage(int(std::lround(cx - w / 2.0)), top, img);
}

// The character's frame size: the whole tile at 16 pixels, a little less above it.
int HeadSize(int n) { return n <= 16 ? n : n <= 32 ? n - 4 : int(n * 0.8); }

void DressUpClock(QPainter& p, int n) {
    // a wooden frame, the amber digits across its top
    const QColor wood(0xb8, 0x80, 0x4c), woodDark(0x8a, 0x58, 0x30);
    p.fillRect(QRect(0, 0, n, n), wood);
    for (int y = 3; y < n; y += std::max(3, n / 10)) p.fillRect(QRect(0, y, n, 1), woodDark);
    if (n >= 32) {
        const int h = n / 4, w = n - n / 4;
        const QRect strip((n - w) / 2, n / 16 + 1, w, h);
        p.fillRect(strip, Qt::black);
        const int cell = w / 4;
        const int t = std::max(1, h / 8);
        const int digits[] = {1, 0, 0, 8};
        for (int i = 0; i < 4; ++i)
            art::SevenSegment(p, QRect(strip.x() + i * cell + 1, strip.y() + 1, cell - 2, h - 2), digits[i], t);
    } else {
        p.fillRect(QRect(3, 2, n - 6, 3), Qt::black);
        p.fillRect(QRect(4, 3, 3, 1), art::kLit);
        p.fillRect(QRect(n - 7, 3, 3, 1), art::kLit);
    }
    const int s = HeadSize(n);
    Head(p, Fig(Who::Peruno), n / 2.0, n - s + (n <= 16 ? 1 : n / 10), s, s);
}

void BathClock(QPainter& p, int n) {
    // blue tiles with white joints, a wisp of steam
    const QColor tile(0x6a, 0xa8, 0xe0), joint(0xe8, 0xf4, 0xff);
    p.fillRect(QRect(0, 0, n, n), tile);
    const int step = std::max(4, n / 5);
    for (int y = 0; y < n; y += step) p.fillRect(QRect(0, y, n, 1), joint);
    for (int x = 0; x < n; x += step) p.fillRect(QRect(x, 0, 1, n), joint);
    if (n >= 32) {
        QPen pen(QColor(0xff, 0xff, 0xff));
        pen.setWidth(std::max(1, n / 32));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (int k = 0; k < 2; ++k) {
            const double x = n * (0.12 + 0.72 * k), y0 = n * 0.1;
            QPainterPath wisp;
            wisp.moveTo(x, y0 + n * 0.3);
            wisp.cubicTo(x + n * 0.08, y0 + n * 0.2, x - n * 0.08, y0 + n * 0.1, x, y0);
            p.drawPath(wisp);
        }
    }
    const int s = HeadSize(n);
    Head(p, Fig(Who::Fikka, Pose::Stand, {Eyes::Happy, Mouth::Smile}, Outfit::Towel), n / 2.0,
         n - s + (n <= 16 ? 1 : n / 10), s, s);
}

void CdPlayer(QPainter& p, int n) {
    // a disc behind the dancer
    p.fillRect(QRect(0, 0, n, n), QColor(0x3a, 0x40, 0x70));
    const double d = n * 0.9;
    const QRectF disc((n - d) / 2, (n - d) / 2 - n * 0.05, d, d);
    art::Ellipse(p, disc, QColor(0xd8, 0xdc, 0xe4));
    if (n >= 32) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xa8, 0xd8, 0xf0));
        p.drawPie(disc.adjusted(1, 1, -1, -1), 30 * 16, 40 * 16);
        p.setBrush(QColor(0xf0, 0xc0, 0xe0));
        p.drawPie(disc.adjusted(1, 1, -1, -1), 210 * 16, 40 * 16);
    }
    const double hole = std::max(2.0, d / 6);
    art::Ellipse(p, QRectF(n / 2.0 - hole / 2, disc.center().y() - hole / 2, hole, hole), QColor(0x3a, 0x40, 0x70));
    if (n >= 48) {
        // the whole dancer
        const int h = int(n * 0.92);
        const QImage img = figures::Frame(Fig(Who::Timi, Pose::Dance, {Eyes::Happy, Mouth::Open}, Outfit::Everyday, 1),
                                          QSize(n, h), figures::Place{double(h - 2), n * 0.62, h - 1});
        p.drawImage(0, n - h, img);
    } else {
        const int s = HeadSize(n);
        Head(p, Fig(Who::Timi, Pose::Stand, {Eyes::Happy, Mouth::Open}), n / 2.0, n - s + (n <= 16 ? 1 : n / 10), s, s);
    }
}

void Calendar(QPainter& p, int n) {
    // a calendar page: red band with its rings, the grid of days
    p.fillRect(QRect(0, 0, n, n), QColor(0xfd, 0xf9, 0xc9));
    const int band = std::max(3, n / 5);
    p.fillRect(QRect(0, 0, n, band), QColor(0xd8, 0x40, 0x40));
    if (n >= 32) {
        for (int x : {n / 4, 3 * n / 4}) art::Box(p, QRectF(x - 1.5, 1.5, 3, band - 2), QColor(0xe0, 0xe0, 0xe8));
        const int cell = std::max(4, n / 8);
        for (int y = band + cell; y < n; y += cell) p.fillRect(QRect(2, y, n - 4, 1), QColor(0xc8, 0xc0, 0x90));
        for (int x = 2 + cell; x < n - 2; x += cell) p.fillRect(QRect(x, band + 1, 1, n - band - 2), QColor(0xc8, 0xc0, 0x90));
        p.fillRect(QRect(2 + cell * 2 + 1, band + cell + 1, cell - 1, cell - 1), QColor(0x40, 0xa0, 0x50));
    }
    const int s = HeadSize(n);
    Head(p, Fig(Who::Yulis, Pose::Stand, {Eyes::Happy, Mouth::Smile}), n / 2.0, n - s + (n <= 16 ? 1 : n / 10), s, s);
}

void Launcher(QPainter& p, int n) {
    // the launcher's face with its row of program slots
    p.fillRect(QRect(0, 0, n, n), QColor(0xc8, 0xc6, 0xae));
    if (n >= 32) {
        const int count = 3, gap = std::max(2, n / 16), w = (n - gap * (count + 1)) / count, h = std::max(5, n / 5);
        const QColor fills[] = {QColor(0x5a, 0xb0, 0xf0), QColor(0xf0, 0x6a, 0x9a), QColor(0xff, 0x9a, 0x30)};
        for (int i = 0; i < count; ++i) art::Box(p, QRectF(gap + i * (w + gap) + 0.5, gap + 0.5, w - 1, h - 1), fills[i]);
    } else {
        p.fillRect(QRect(2, 2, 4, 3), QColor(0x5a, 0xb0, 0xf0));
        p.fillRect(QRect(n - 6, 2, 4, 3), QColor(0xf0, 0x6a, 0x9a));
    }
    const int s = HeadSize(n);
    Head(p, Fig(Who::Zabina, Pose::Launch, {Eyes::Open, Mouth::Open}), n / 2.0, n - s + (n <= 16 ? 1 : n / 10), s, s);
}

void WallpaperChanger(QPainter& p, int n) {
    // a framed wallpaper: one of the suite's places, the turtle in front
    p.fillRect(QRect(0, 0, n, n), QColor(0x9a, 0x62, 0x34));
    const int m = std::max(2, n / 12);
    const QRect inner(m, m, n - 2 * m, n - 2 * m);
    const QImage scene = scenes::Draw(scenes::Scene::Mountains, QSize(inner.height() * 4 / 3 + 1, inner.height()));
    p.drawImage(inner, scene, QRect((scene.width() - inner.width()) / 2, 0, inner.width(), inner.height()));
    p.setPen(kOutline);
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner.adjusted(-1, -1, 0, 0));
    const double h = n <= 16 ? n * 0.75 : n * 0.6;
    const QImage img = figures::Frame(Fig(Who::Mipo, Pose::Stand), QSize(n, n),
                                      figures::Place{h, n / 2.0, n - m - (n <= 16 ? 0 : 1)});
    p.drawImage(0, 0, img);
}

void Mascot(QPainter& p, int n) {
    // the mascot leaning on the top edge of a window
    p.fillRect(QRect(0, 0, n, n), QColor(0x50, 0x90, 0x90));
    const int top = n <= 16 ? 12 : int(n * 0.64);
    const int s = n <= 16 ? n : int(n * 0.75);
    Head(p, Fig(Who::Rukka, Pose::Stand, {Eyes::Happy, Mouth::Smile}), n / 2.0, n <= 16 ? -1 : top + 2 - s, s, s);
    const QRectF window(n * 0.08 + 0.5, top + 0.5, n * 0.84 - 1, n - top);
    art::Box(p, window, QColor(0xf4, 0xf4, 0xf0));
    const int bar = std::max(2, n / 10);
    p.fillRect(QRectF(window.x() + 0.5, window.y() + 0.5, window.width() - 0.5, bar), QColor(0x30, 0x58, 0xa8));
}

struct Program {
    const char* id;
    void (*draw)(QPainter&, int);
};
const Program kIconPrograms[] = {
    {"tessavel", DressUpClock}, {"lumasol", BathClock}, {"vinoreo", CdPlayer}, {"diarvo", Calendar},
    {"portelle", Launcher},     {"murivex", WallpaperChanger},                 {"mirevane", Mascot},
};
const int kIconSizes[] = {16, 32, 48, 128};

QImage DrawIcon(const Program& prog, int n) {
    QImage tile(n, n, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    {
        QPainter p(&tile);
        art::Crisp(p);
        const QPainterPath path = TilePath(n);
        p.setClipPath(path);
        prog.draw(p, n);
        p.setClipping(false);
        QPen pen(kOutline);
        pen.setWidth(0);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    return tile;
}

}  // namespace

int MakeIcons(const QStringList& args) {
    if (args.size() != 2) return 1;
    const QString dir = args[0];
    // The sheet: each program in a row, every size at its own size and at 4 times (16 px at 8).
    const int gap = 16, rowH = 128 * 4 + 2 * gap;
    const auto scale = [](int n) { return n == 16 ? 8 : 4; };
    int width = gap;
    for (int n : kIconSizes) width += n + gap + n * scale(n) + gap;
    QImage sheet(width, gap + int(std::size(kIconPrograms)) * rowH, QImage::Format_RGB32);
    sheet.fill(QColor(0xd0, 0xd4, 0xd8));
    QPainter sp(&sheet);
    int y = gap;
    for (const Program& prog : kIconPrograms) {
        int x = gap;
        for (int n : kIconSizes) {
            const QImage icon = DrawIcon(prog, n);
            const QString file = QStringLiteral("%1/%2x%2/apps/pomurika-%3.png").arg(dir).arg(n).arg(QString::fromLatin1(prog.id));
            if (!output::WriteFile(file, output::PngBytesWithAlpha(icon), false)) {
                std::fprintf(stderr, "asset_generator: cannot write %s\n", file.toLocal8Bit().constData());
                return 1;
            }
            sp.drawImage(x, y, icon);
            x += n + gap;
        }
        for (int n : kIconSizes) {
            const int k = scale(n);
            sp.drawImage(QRect(x, y, n * k, n * k), DrawIcon(prog, n));
            x += n * k + gap;
        }
        y += rowH;
    }
    sp.end();
    return output::WriteFile(args[1], output::PngBytes(sheet, 50), false) ? 0 : 1;
}

}  // namespace drawers
