// The pictures of the wallpaper changer: its window background, the trash can, the tray icon and
// the placeholder thumbnails of the locked bonus wallpapers (listed pictures); the 27 stock
// wallpapers in their four sizes as BMP files of the installation, and the six bonus wallpapers
// as PNG bytes compiled into the program (`asset_generator wallpapers`, below).
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "assets/lists/murivex.h"
#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"
#include "generator/output.h"
#include "generator/scenes.h"

namespace {

using figures::Eyes;
using figures::Face;
using figures::Mouth;
using figures::Outfit;
using figures::Pose;
using figures::View;
using figures::Who;
using scenes::Scene;

// Raise when the drawings change in a way the key files do not show (the key also covers the
// drawing sources themselves, see MakeWallpapers).
constexpr int kDrawingVersion = 1;

figures::Figure Fig(Who w, Pose p, View v = View::Front, int phase = 0, Face face = {},
                    Outfit o = Outfit::Everyday, unsigned extras = figures::kNone) {
    figures::Figure f;
    f.who = w;
    f.pose = p;
    f.view = v;
    f.phase = phase;
    f.face = face;
    f.outfit = o;
    f.extras = extras;
    return f;
}

const Face kOpen{}, kHappy{Eyes::Happy, Mouth::Smile}, kLaugh{Eyes::Happy, Mouth::Laugh},
    kTalk{Eyes::Open, Mouth::Open}, kContent{Eyes::Closed, Mouth::Smile};

// ---- The stock wallpapers: a place and who stands in it, on the 640x480 plan of the scenes.

struct Placed {
    figures::Figure figure;
    double x;       // centre line
    double feet;    // row of the soles
    double height;  // standing height
};

struct Stock {
    Scene scene;
    bool mirrored;
    std::vector<Placed> cast;
};

std::vector<Placed> Row(std::initializer_list<figures::Figure> figs, double x0, double step, double feet,
                        double height) {
    std::vector<Placed> out;
    double x = x0;
    for (const auto& f : figs) out.push_back({f, x, feet, height}), x += step;
    return out;
}

const std::vector<Stock>& StockTable() {
    static const std::vector<Stock> kTable = [] {
        const Outfit Y = Outfit::Yukata, W = Outfit::Winter, T = Outfit::Towel;
        std::vector<Stock> t;
        // 1..10: the sword saver's places
        t.push_back({Scene::Town, false, {}});
        t.push_back({Scene::TatamiRoom, false,
                     {{Fig(Who::Peruno, Pose::HandsTogether), 250, 410, 200},
                      {Fig(Who::Timi, Pose::Wave, View::Front, 0, kHappy), 380, 420, 196}}});
        t.push_back({Scene::ShrineGate, false, {{Fig(Who::Zabina, Pose::Stand, View::Front, 0, kOpen, Y), 320, 440, 150}}});
        t.push_back({Scene::Bath, false, {{Fig(Who::Mipo, Pose::Walk, View::Right, 1), 480, 440, 40}}});
        t.push_back({Scene::Bamboo, false,
                     {{Fig(Who::Zabina, Pose::Sword, View::Left, 5, {Eyes::Open, Mouth::Small}), 330, 452, 200}}});
        t.push_back({Scene::Study, false, {{Fig(Who::Yulis, Pose::FingerUp, View::Front, 0, kTalk), 140, 440, 190}}});
        t.push_back({Scene::Bridge, false, {{Fig(Who::Fikka, Pose::Wave, View::Front, 0, kLaugh, Y), 320, 246, 110}}});
        t.push_back({Scene::Veranda, false,
                     Row({Fig(Who::Peruno, Pose::Wave, View::Front, 0, kHappy, Y), Fig(Who::Timi, Pose::Stand, View::Front, 0, kOpen, Y),
                          Fig(Who::Zabina, Pose::HandsTogether, View::Front, 0, kContent, Y),
                          Fig(Who::Fikka, Pose::HandsUp, View::Front, 0, kLaugh, Y), Fig(Who::Yulis, Pose::Stand, View::Front, 0, kOpen, Y)},
                         130, 95, 430, 150)});
        t.push_back({Scene::Mountains, false, {}});
        t.push_back({Scene::StageRoom, false,
                     Row({Fig(Who::Peruno, Pose::Stand), Fig(Who::Timi, Pose::Stand), Fig(Who::Zabina, Pose::Stand),
                          Fig(Who::Fikka, Pose::Stand), Fig(Who::Yulis, Pose::Stand)},
                         150, 85, 440, 170)});
        // 11..16: more places
        t.push_back({Scene::SeaShore, false,
                     {{Fig(Who::Mipo, Pose::Walk, View::Left, 0), 200, 440, 34},
                      {Fig(Who::Rukka, Pose::Walk, View::Left, 1), 310, 436, 160},
                      {Fig(Who::Linea, Pose::Walk, View::Left, 2), 400, 440, 160}}});
        t.push_back({Scene::SnowyStreet, false,
                     {{Fig(Who::Timi, Pose::Wave, View::Front, 0, kHappy, W), 250, 440, 170},
                      {Fig(Who::Yulis, Pose::Stand, View::Front, 0, kOpen, W), 335, 444, 170}}});
        t.push_back({Scene::HackerRoom, false,
                     {{Fig(Who::Rukka, Pose::HandsTogether, View::Right, 0, kTalk), 150, 456, 190},
                      {Fig(Who::Fikka, Pose::Typing, View::Front, 0, kOpen, Outfit::Everyday, figures::kVisorDown), 300, 460, 200}}});
        t.push_back({Scene::Fireflies, false,
                     {{Fig(Who::Peruno, Pose::HandsUp, View::Front, 0, kLaugh, Y), 400, 430, 160},
                      {Fig(Who::Yulis, Pose::Stand, View::Front, 0, kContent, Y), 490, 440, 160}}});
        t.push_back({Scene::Festival, false,
                     {{Fig(Who::Timi, Pose::Dance, View::Front, 2, kHappy, Y), 250, 452, 170},
                      {Fig(Who::Fikka, Pose::Dance, View::Front, 5, kLaugh, Y), 380, 452, 170}}});
        t.push_back({Scene::TiledBath, false,
                     {{Fig(Who::Timi, Pose::Wave, View::Front, 0, kHappy, T), 130, 456, 170},
                      {Fig(Who::Fikka, Pose::HandAtHead, View::Front, 0, kLaugh, T), 220, 460, 170}}});
        // 17..27: the places again, the other way round, with others of the cast
        t.push_back({Scene::Town, true,
                     {{Fig(Who::Gusta, Pose::Wave, View::Front, 0, kHappy), 440, 470, 140}}});
        t.push_back({Scene::TatamiRoom, true,
                     {{Fig(Who::Linea, Pose::HandsTogether), 250, 410, 190},
                      {Fig(Who::Gusta, Pose::Stand), 350, 416, 180},
                      {Fig(Who::Mipo, Pose::Stand), 440, 420, 50}}});
        t.push_back({Scene::Bridge, true,
                     {{Fig(Who::Morne, Pose::Bow, View::Front, 0, kHappy), 310, 246, 110},
                      {Fig(Who::Mipo, Pose::Walk, View::Left, 1), 372, 246, 22}}});
        t.push_back({Scene::Mountains, true, {{Fig(Who::Zabina, Pose::Stand, View::Back), 200, 472, 180}}});
        t.push_back({Scene::SeaShore, true, {{Fig(Who::Mipo, Pose::Walk, View::Right, 2), 330, 440, 40}}});
        t.push_back({Scene::Study, true,
                     {{Fig(Who::YoungWoman, Pose::SeatedWrite, View::Back, 0), 190, 470, 170},
                      {Fig(Who::YoungMan, Pose::SeatedWrite, View::Back, 1), 330, 470, 176}}});
        t.push_back({Scene::Veranda, true,
                     {{Fig(Who::Zabina, Pose::Stand, View::Front, 0, kContent, Y), 280, 430, 160},
                      {Fig(Who::Peruno, Pose::Wave, View::Front, 1, kTalk, Y), 370, 430, 160}}});
        t.push_back({Scene::SnowyStreet, true,
                     Row({Fig(Who::Peruno, Pose::Walk, View::Right, 0, kOpen, W), Fig(Who::Timi, Pose::Walk, View::Right, 1, kOpen, W),
                          Fig(Who::Zabina, Pose::Walk, View::Right, 2, kOpen, W), Fig(Who::Fikka, Pose::Walk, View::Right, 1, kOpen, W),
                          Fig(Who::Yulis, Pose::Walk, View::Right, 0, kOpen, W)},
                         90, 70, 452, 120)});
        t.push_back({Scene::Fireflies, true, {{Fig(Who::Timi, Pose::Wave, View::Front, 1, kHappy, Y), 250, 440, 170}}});
        t.push_back({Scene::StageRoom, true,
                     Row({Fig(Who::Peruno, Pose::Stand, View::Front, 0, kOpen, W), Fig(Who::Timi, Pose::Stand, View::Front, 0, kOpen, W),
                          Fig(Who::Zabina, Pose::Stand, View::Front, 0, kOpen, W), Fig(Who::Fikka, Pose::Stand, View::Front, 0, kOpen, W),
                          Fig(Who::Yulis, Pose::Stand, View::Front, 0, kOpen, W)},
                         150, 85, 440, 170)});
        t.push_back({Scene::Festival, true,
                     Row({Fig(Who::Rukka, Pose::Dance, View::Front, 1, kHappy, Y), Fig(Who::Gusta, Pose::Dance, View::Front, 4, kLaugh, Y),
                          Fig(Who::Linea, Pose::Dance, View::Front, 6, kHappy, Y)},
                         220, 100, 452, 160)});
        return t;
    }();
    return kTable;
}

void DrawCast(QImage& img, const std::vector<Placed>& cast) {
    const double sx = img.width() / 640.0, sy = img.height() / 480.0;
    QPainter p(&img);
    art::Crisp(p);
    for (const Placed& c : cast)
        figures::Draw(p, c.figure, c.x * sx, int(std::lround(c.feet * sy)), c.height * sy);
}

// Stock wallpaper `number` (1..27) at one of its three screen sizes.
QImage StockWallpaper(int number, QSize size) {
    const Stock& s = StockTable()[number - 1];
    QImage img = scenes::Draw(s.scene, size, s.mirrored);
    DrawCast(img, s.cast);
    return img;
}

// ---- The bonus wallpapers: the heroine's portrait at the right third of a place of her own.

QImage BonusWallpaper(int k, QSize size) {
    static constexpr Scene kPlace[] = {Scene::TatamiRoom, Scene::Bridge,   Scene::Bamboo,
                                       Scene::Town,       Scene::Study,    Scene::SeaShore};
    QImage img = scenes::Draw(kPlace[k], size, k == 1 || k == 3);
    figures::Place at = figures::Portrait(size);
    figures::Figure f = k == 5 ? Fig(Who::Mipo, Pose::Stand) : Fig(Who(k), Pose::Wave, View::Front, 0, k % 2 ? kHappy : kOpen);
    if (k == 5) at.height = size.height() * 0.45;
    QPainter p(&img);
    figures::Draw(p, f, at.centreX, at.feetRow, at.height);
    return img;
}

// The thumbnail: the 640x480 picture made five times smaller.
QImage Thumbnail(const QImage& small) {
    return small.scaled(128, 96, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

// ---- The placeholders of the locked bonus wallpapers: the dark shape of who waits there, a
// padlock and a question mark.

QImage Placeholder(int k) {
    const QColor kCard(0x10, 0x1c, 0x48), kShape(0x2c, 0x3a, 0x68), kRim(0x60, 0x78, 0xb0), kGold(0xf0, 0xb0, 0x40);
    QImage img = art::Opaque(128, 96, kCard);
    QPainter p(&img);
    art::Crisp(p);
    // a frame of two lines
    p.setPen(kRim);
    p.setBrush(Qt::NoBrush);
    p.drawRect(2, 2, 123, 91);
    p.setPen(QColor(0x18, 0x28, 0x60));
    p.drawRect(4, 4, 119, 87);
    // the figure as a silhouette in her frame
    const figures::Figure f = k == 5 ? Fig(Who::Mipo, Pose::Stand) : Fig(Who(k), Pose::Wave);
    figures::Place at;
    at.height = k == 5 ? 40 : 84;
    at.centreX = 84;
    at.feetRow = 90;
    const QImage fig = figures::Frame(f, QSize(128, 96), at);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            if (qAlpha(fig.pixel(x, y)) > 0) img.setPixel(x, y, kShape.rgb());
    // the padlock: shackle, body, keyhole
    p.setPen(Qt::NoPen);
    p.setBrush(art::kOutline);
    p.drawRect(25, 34, 26, 22);
    p.drawRect(28, 24, 20, 12);
    p.setBrush(kCard);
    p.drawRect(32, 28, 12, 8);
    p.setBrush(kGold);
    p.drawRect(26, 35, 24, 20);
    p.drawRect(29, 25, 3, 10);
    p.drawRect(44, 25, 3, 10);
    p.drawRect(29, 25, 18, 3);
    p.setBrush(QColor(0xb0, 0x60, 0x30));
    p.drawRect(26, 51, 24, 4);
    p.setBrush(art::kOutline);
    p.drawRect(37, 40, 3, 3);
    p.drawRect(38, 43, 1, 5);
    // the question mark in the heroine's colour
    const QColor mark = k == 5 ? QColor(0x9a, 0xd0, 0x78) : art::HairColor(k);
    p.setBrush(mark);
    const QRect q[] = {{30, 62, 14, 3}, {42, 64, 4, 7}, {36, 70, 8, 3}, {36, 72, 4, 5}, {36, 80, 4, 4}, {28, 64, 4, 3}};
    for (const QRect& r : q) p.drawRect(r);
    return img;
}

// ---- The window pictures.

const QColor kPaperLit(0xf0, 0xe4, 0xc4), kPaperShade(0xdc, 0xca, 0xa0), kWood0(0x5a, 0x38, 0x20),
    kWood1(0x7a, 0x50, 0x2e), kWood2(0x9a, 0x6a, 0x40), kWood3(0xb8, 0x88, 0x58);

// The main window: a paper wall in a wooden frame, a shelf along the bottom where the cast stands
// between the trash (left) and the buttons (right). The panes cover (10, 25) to about (626, 357).
QImage Background() {
    QImage img = art::Opaque(640, 450, kPaperShade);
    QPainter p(&img);
    art::Crisp(p);
    // paper with a faint grid of the shoji's thin wood
    p.fillRect(QRect(0, 0, 640, 450), kPaperLit);
    for (int x = 0; x < 640; x += 80) p.fillRect(QRect(x, 0, 2, 450), kPaperShade);
    for (int y = 0; y < 450; y += 64) p.fillRect(QRect(0, y, 640, 2), kPaperShade);
    // a wooden rail behind the panes' titles and a frame around everything
    p.fillRect(QRect(0, 0, 640, 22), kWood2);
    p.fillRect(QRect(0, 20, 640, 2), kWood0);
    p.fillRect(QRect(0, 0, 640, 2), kWood3);
    p.fillRect(QRect(0, 0, 3, 450), kWood1);
    p.fillRect(QRect(637, 0, 3, 450), kWood1);
    // the shelf: a board along the bottom
    p.fillRect(QRect(0, 418, 640, 32), kWood2);
    p.fillRect(QRect(0, 416, 640, 3), kWood3);
    p.fillRect(QRect(0, 419, 640, 2), kWood0);
    for (int x = 40; x < 640; x += 120) p.fillRect(QRect(x, 424, 1, 26), kWood1);
    // the cast on the shelf, between the trash (0..64) and the buttons (from about 500)
    const std::vector<Placed> cast = {
        {Fig(Who::Peruno, Pose::Wave, View::Front, 0, kHappy), 108, 417, 60},
        {Fig(Who::Timi, Pose::Stand), 160, 417, 60},
        {Fig(Who::Zabina, Pose::HandsTogether, View::Front, 0, kContent), 212, 417, 60},
        {Fig(Who::Fikka, Pose::HandsUp, View::Front, 0, kLaugh), 264, 417, 60},
        {Fig(Who::Yulis, Pose::Stand), 316, 417, 60},
        {Fig(Who::Mipo, Pose::Walk, View::Left, 1), 372, 417, 18},
    };
    for (const Placed& c : cast) figures::Draw(p, c.figure, c.x, int(c.feet), c.height);
    // a small framed night picture hanging at the right of the shelf, the changer's sign
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(420, 372, 60, 44), art::kOutline);
    p.fillRect(QRect(422, 374, 56, 40), kWood2);
    p.drawImage(QRect(426, 378, 48, 32), scenes::Draw(Scene::Town, QSize(48, 36)), QRect(0, 2, 48, 32));
    return img;
}

// The trash can: a wooden bucket with a lid; with a slot over it the lid lifts and the inside shows.
QImage Background();
QImage Trash(bool open) {
    QImage img = Background().copy(0, 368, 64, 48);  // it stands on the window's shelf
    QPainter p(&img);
    art::Crisp(p);
    // the bucket: staves and two hoops, wider at the top
    const QPolygonF body({QPointF(16, 18), QPointF(48, 18), QPointF(45, 46), QPointF(19, 46)});
    art::Shape(p, body, kWood3);
    for (int x = 24; x < 44; x += 6) art::Line(p, QPointF(x, 19), QPointF(x + (x < 32 ? 1 : -1), 45), kWood2);
    art::Fill(p, QRectF(17, 24, 30, 3), kWood0);
    art::Fill(p, QRectF(19, 39, 26, 3), kWood0);
    if (!open) {
        art::Shape(p, QPolygonF({QPointF(12, 14), QPointF(52, 14), QPointF(50, 19), QPointF(14, 19)}), kWood2);
        art::Box(p, QRectF(28, 9, 8, 5), kWood1);
    } else {
        // the dark inside, and the lid lifted and tipped, floating above
        art::Shape(p, QPolygonF({QPointF(16, 18), QPointF(48, 18), QPointF(46, 23), QPointF(18, 23)}), kWood0);
        art::Shape(p, QPolygonF({QPointF(12, 11), QPointF(50, 1), QPointF(51, 6), QPointF(13, 16)}), kWood2);
        art::Shape(p, QPolygonF({QPointF(27, 6), QPointF(34, 4), QPointF(35, 7), QPointF(28, 9)}), kWood1);
        // two motion marks
        art::Line(p, QPointF(5, 6), QPointF(9, 9), QColor(0xb0, 0x50, 0x48));
        art::Line(p, QPointF(55, 9), QPointF(59, 6), QColor(0xb0, 0x50, 0x48));
    }
    return img;
}

// The tray icon: a small framed night picture, moon and hill, 16 colours at most.
QImage TrayIcon() {
    QImage img = art::Opaque(16, 16, art::kOutline);
    QPainter p(&img);
    art::Crisp(p);
    p.fillRect(QRect(1, 1, 14, 14), kWood3);
    p.fillRect(QRect(2, 2, 12, 12), QColor(0x18, 0x28, 0x60));
    p.fillRect(QRect(2, 2, 12, 4), QColor(0x10, 0x1c, 0x48));
    p.fillRect(QRect(9, 3, 3, 3), QColor(0xf0, 0xe8, 0xb8));
    p.fillRect(QRect(10, 4, 1, 1), QColor(0xd0, 0xc8, 0x98));
    p.fillRect(QRect(4, 4, 1, 1), QColor(0xc8, 0xd4, 0xf0));
    p.fillRect(QRect(2, 11, 12, 3), QColor(0x0e, 0x16, 0x34));
    p.fillRect(QRect(4, 9, 5, 2), QColor(0x0e, 0x16, 0x34));
    p.fillRect(QRect(5, 8, 3, 1), QColor(0x0e, 0x16, 0x34));
    p.fillRect(QRect(11, 10, 1, 1), QColor(0xf0, 0xb0, 0x40));
    p.fillRect(QRect(1, 14, 14, 1), kWood1);
    p.fillRect(QRect(14, 1, 1, 14), kWood1);
    return img;
}

// ---- Files: 24-bit BMP bytes, the same for the same pixels.

void Put32(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
}
void Put16(QByteArray& b, std::uint16_t v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

QByteArray BmpBytes(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height(), row = (w * 3 + 3) & ~3;
    QByteArray b;
    b.reserve(54 + row * h);
    b.append("BM");
    Put32(b, std::uint32_t(54 + row * h));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, std::uint32_t(w));
    Put32(b, std::uint32_t(h));  // bottom-up
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);  // no compression
    Put32(b, std::uint32_t(row * h));
    Put32(b, 3780);  // 96 dpi
    Put32(b, 3780);
    Put32(b, 0);
    Put32(b, 0);
    const int header = int(b.size());
    b.resize(header + row * h);
    char* out = b.data() + header;
    for (int y = h - 1; y >= 0; --y, out += row) {
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int i = 0;
        for (int x = 0; x < w; ++x) {
            out[i++] = char(qBlue(src[x]));
            out[i++] = char(qGreen(src[x]));
            out[i++] = char(qRed(src[x]));
        }
        while (i < row) out[i++] = 0;
    }
    return b;
}

qint64 BmpSize(int w, int h) { return 54 + qint64((w * 3 + 3) & ~3) * h; }

// PNG bytes as a C++ string literal (octal escapes; compiles much faster than a list of numbers).
QByteArray CppString(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() * 3);
    out += "\"";
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"' && c != '?') {
            out += char(c);
        } else {
            out += '\\';
            out += char('0' + (c >> 6));
            out += char('0' + ((c >> 3) & 7));
            out += char('0' + (c & 7));
        }
        if (i % 96 == 95 && i + 1 < bytes.size()) out += "\"\n\"";
    }
    out += "\"";
    return out;
}

QString Path(const QString& dir, int number, int sizeCode) {
    return dir + "/" + QString::fromStdString(assets::murivex::WallpaperFile(number, sizeCode)).mid(6);  // after "image/"
}

}  // namespace

namespace drawers {

QImage DrawMurivex(std::string_view name, int index) {
    if (name == "frmMain") return Background();
    if (name == "frmMain.imgTrashOff") return Trash(false);
    if (name == "frmMain.imgTrashOn") return Trash(true);
    if (name == "frmTaskMenu.Icon") return TrayIcon();
    if (name == "frmMain.imgWallPapers" && index >= 27 && index <= 32) return Placeholder(index - 27);
    return {};
}

// The contact sheet's view of the catalogue: every thumbnail as the stock pane shows it, the bonus
// wallpapers unlocked; at half size, as the sheet shows everything twice as large.
std::vector<QImage> MurivexPreviews() {
    QImage sheet = art::Opaque(6 * 69 + 5, 6 * 53 + 5, QColor(0x50, 0x58, 0x60));
    QPainter p(&sheet);
    for (int i = 0; i < 33; ++i) {
        const QImage small = i < 27 ? StockWallpaper(i + 1, {640, 480}) : BonusWallpaper(i - 27, {640, 480});
        p.drawImage((i % 6) * 69 + 5, (i / 6) * 53 + 5, small.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    p.end();
    return {sheet};
}

// asset_generator wallpapers <image dir> <bonus dir> <bonus.cpp> <stamp> <key file>...
//
// Writes the 27 stock wallpapers in four sizes and the six placeholder thumbnails of the bonus
// wallpapers as 24-bit BMP files into <image dir>, the bonus wallpapers as PNG files into
// <bonus dir> and as the program's bitmap resources into <bonus.cpp>. The stamp holds a key of
// the drawing (this version, Qt's, and the bytes of the key files: the drawing sources); when it
// matches and every file is there in its size, nothing is drawn and nothing rewritten.
int MakeWallpapers(const QStringList& args) {
    if (args.size() < 4) {
        std::fprintf(stderr, "asset_generator: wallpapers <image dir> <bonus dir> <bonus.cpp> <stamp> <key file>...\n");
        return 1;
    }
    const QString imageDir = args[0], bonusDir = args[1], cppPath = args[2], stampPath = args[3];
    QElapsedTimer clock;
    clock.start();

    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray("murivex wallpapers ") + QByteArray::number(kDrawingVersion) + " Qt " + qVersion());
    for (int i = 4; i < args.size(); ++i) {
        QFile f(args[i]);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "asset_generator: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        hash.addData(QFileInfo(args[i]).fileName().toUtf8());
        hash.addData(f.readAll());
    }
    const QByteArray key = hash.result().toHex() + "\n";

    using assets::murivex::kWallpaperSizes;
    struct File { QString path; qint64 size; };
    std::vector<File> expected;
    for (int n = 1; n <= 33; ++n)
        for (int s = 0; s < (n <= 27 ? 4 : 1); ++s)
            expected.push_back({Path(imageDir, n, s), BmpSize(kWallpaperSizes[s].width, kWallpaperSizes[s].height)});

    QFile stamp(stampPath);
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == key && QFileInfo::exists(cppPath) &&
        std::all_of(expected.begin(), expected.end(), [](const File& f) { return QFileInfo(f.path).size() == f.size; })) {
        stamp.close();
        // up to date: only the stamp's time moves on, so the build sees the step done
        if (!stamp.open(QIODevice::ReadWrite) || !stamp.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime))
            return 1;
        std::printf("murivex wallpapers: up to date\n");
        return 0;
    }
    stamp.close();
    QFile::remove(stampPath);  // a run that fails half-way leaves no stamp

    QDir().mkpath(imageDir);
    QDir().mkpath(bonusDir);
    std::vector<QByteArray> bonusPng(6 * 4);
    std::mutex failMutex;
    QString failure;
    const auto write = [&](const QString& path, const QByteArray& bytes) {
        if (!output::WriteFile(path, bytes, false)) {
            std::lock_guard lock(failMutex);
            failure = "cannot write " + path;
        }
    };
    std::vector<std::function<void()>> jobs;
    for (int k = 0; k < 6; ++k)  // the largest work first
        jobs.push_back([&, k] {
            QImage small;
            for (int s = 3; s >= 1; --s) {
                const QImage img = BonusWallpaper(k, QSize(kWallpaperSizes[s].width, kWallpaperSizes[s].height));
                bonusPng[k * 4 + s] = output::PngBytes(img, 50);
                if (s == 1) small = img;
            }
            bonusPng[k * 4] = output::PngBytes(Thumbnail(small), 50);
            for (int s = 0; s < 4; ++s)
                write(bonusDir + QString::asprintf("/QV_%02d%s.png", 28 + k, s ? QByteArray(1, kWallpaperSizes[s].letter).constData() : ""),
                      bonusPng[k * 4 + s]);
        });
    for (int n = 1; n <= 27; ++n)
        jobs.push_back([&, n] {
            for (int s = 3; s >= 1; --s) {
                const QImage img = StockWallpaper(n, QSize(kWallpaperSizes[s].width, kWallpaperSizes[s].height));
                write(Path(imageDir, n, s), BmpBytes(img));
                if (s == 1) write(Path(imageDir, n, 0), BmpBytes(Thumbnail(img)));
            }
        });
    for (int k = 0; k < 6; ++k) jobs.push_back([&, k] { write(Path(imageDir, 28 + k, 0), BmpBytes(Placeholder(k))); });

    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(jobs.size())));
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t j; (j = next++) < jobs.size();) jobs[j]();
        });
    for (std::thread& w : workers) w.join();
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "asset_generator: %s\n", qPrintable(failure));
        return 1;
    }

    QByteArray cpp = "// Generated by asset_generator: the bonus wallpapers of murivex. Do not edit.\n"
                     "#include <cstdint>\n\n#include \"assets/murivex_pictures.h\"\n\n"
                     "namespace assets::murivex {\nnamespace {\n\n[[maybe_unused]] const char kDrawingKey[] = \"" +
                     key.trimmed() + "\";\n\n";
    QByteArray table;
    for (int k = 0; k < 6; ++k)
        for (int s = 0; s < 4; ++s) {
            const QByteArray id = QByteArray::number(assets::murivex::BonusResourceId(28 + k, s));
            cpp += "const unsigned char kPng" + id + "[] =\n" + CppString(bonusPng[k * 4 + s]) + ";\n";
            table += "        {" + id + ", kPng" + id + ", sizeof kPng" + id + " - 1},\n";
        }
    cpp += "\n}  // namespace\n\nstd::span<const platform::BitmapResource> BonusBitmaps() {\n"
           "    static const platform::BitmapResource kTable[] = {\n" + table +
           "    };\n    return kTable;\n}\n\n}  // namespace assets::murivex\n";
    if (!output::WriteFile(cppPath, cpp, true) || !output::WriteFile(stampPath, key, false)) {
        std::fprintf(stderr, "asset_generator: cannot write %s\n", qPrintable(cppPath));
        return 1;
    }
    std::printf("murivex wallpapers: %zu files drawn in %lld ms on %u threads\n", expected.size() + 24,
                static_cast<long long>(clock.elapsed()), threads);
    return 0;
}

}  // namespace drawers
