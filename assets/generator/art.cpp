#include "generator/art.h"

#include <QFont>
#include <QPen>
#include <QtMath>
#include <array>
#include <cmath>

namespace art {

QColor Hi(const QColor& c) { return c.lighter(125); }
QColor Sh(const QColor& c) { return c.darker(125); }

QImage Opaque(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

QImage Transparent(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

void Crisp(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

static void OutlinePen(QPainter& p) {
    QPen pen(kOutline);
    pen.setWidth(0);
    pen.setCosmetic(true);
    p.setPen(pen);
}

void Shape(QPainter& p, const QPainterPath& path, const QColor& fill) {
    OutlinePen(p);
    p.setBrush(fill);
    p.drawPath(path);
}

void Shape(QPainter& p, const QPolygonF& poly, const QColor& fill) {
    OutlinePen(p);
    p.setBrush(fill);
    p.drawPolygon(poly);
}

void Ellipse(QPainter& p, const QRectF& r, const QColor& fill) {
    OutlinePen(p);
    p.setBrush(fill);
    p.drawEllipse(r);
}

void Box(QPainter& p, const QRectF& r, const QColor& fill) {
    OutlinePen(p);
    p.setBrush(fill);
    p.drawRect(r);
}

void Fill(QPainter& p, const QRectF& r, const QColor& fill) { p.fillRect(r, fill); }

void Line(QPainter& p, QPointF a, QPointF b, const QColor& c) {
    QPen pen(c);
    pen.setWidth(0);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawLine(a, b);
}

QImage StripOf(const QImage& figure) {
    QImage out(figure.size(), QImage::Format_RGB32);
    const QImage src = figure.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) d[x] = qAlpha(s[x]) ? (s[x] | 0xff000000u) : 0xffffffffu;
    }
    return out;
}

QImage MaskOf(const QImage& figure) {
    QImage out(figure.size(), QImage::Format_RGB32);
    const QImage src = figure.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) d[x] = qAlpha(s[x]) ? 0xff000000u : 0xffffffffu;
    }
    return out;
}

void SevenSegment(QPainter& p, const QRect& cell, int digit, int t, const QColor& lit, const QColor& unlit) {
    static constexpr std::array<unsigned, 10> kSegs = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const int gw = cell.width() * 7 / 10 + (cell.width() * 7 / 10 + cell.width()) % 2;
    const int gh = cell.height() - 2 * std::max(2, cell.height() / 14);
    const int gx = cell.x() + (cell.width() - gw) / 2;
    const int gy = cell.y() + (cell.height() - gh) / 2;
    const int mid = gy + (gh - t) / 2;
    const QRect seg[7] = {
        {gx + t, gy, gw - 2 * t, t},                       // a
        {gx + gw - t, gy + t, t, mid - gy - t},            // b
        {gx + gw - t, mid + t, t, gy + gh - t - mid - t},  // c
        {gx + t, gy + gh - t, gw - 2 * t, t},              // d
        {gx, mid + t, t, gy + gh - t - mid - t},           // e
        {gx, gy + t, t, mid - gy - t},                     // f
        {gx + t, mid, gw - 2 * t, t},                      // g
    };
    const unsigned on = (digit >= 0 && digit <= 9) ? kSegs[digit] : 0;
    for (int i = 0; i < 7; ++i) p.fillRect(seg[i], (on >> i) & 1 ? lit : unlit);
}

namespace {
struct Glyph { char c; const char* rows[7]; };
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
};
}  // namespace

int PixelTextWidth(const QString& text, int s) { return text.isEmpty() ? 0 : (int(text.size()) * 6 - 1) * s; }

void PixelText(QPainter& p, int x, int y, const QString& text, const QColor& c, int s) {
    for (QChar ch : text) {
        for (const Glyph& g : kGlyphs) {
            if (g.c != ch.toLatin1()) continue;
            for (int r = 0; r < 7; ++r)
                for (int k = 0; k < 5; ++k)
                    if (g.rows[r][k] == '#') p.fillRect(x + k * s, y + r * s, s, s, c);
        }
        x += 6 * s;
    }
}

void Text(QPainter& p, const QRect& r, int pixelSize, bool bold, const QString& text, const QColor& c, int flags) {
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, text);
}

// ---------------------------------------------------------------------------------------------
// The characters

namespace {

enum class Hair { TwinTails, Bob, LongStraight, Ponytail, Braid };

struct Look {
    Hair hair;
    QColor hairColor;
    QColor eye;
    // everyday
    QColor top, bottom, accent, legs, shoes;
    // yukata, winter
    QColor yukata, obi, coat, scarf;
};

const Look kLooks[5] = {
    // ペルノ: rose pink twin tails, amber eyes, red ribbon; white blouse, red skirt
    {Hair::TwinTails, QColor(0xf0, 0x6a, 0x9a), QColor(0xe0, 0x98, 0x18), QColor(0xff, 0xff, 0xff),
     QColor(0xd8, 0x30, 0x40), QColor(0xe0, 0x20, 0x30), QColor(0xff, 0xff, 0xff), QColor(0x8a, 0x4a, 0x2a),
     QColor(0xf8, 0xb0, 0xcc), QColor(0xd0, 0x28, 0x40), QColor(0xc8, 0x30, 0x48), QColor(0xff, 0xff, 0xff)},
    // ティミ: sky blue bob, blue eyes, sailor collar, navy skirt
    {Hair::Bob, QColor(0x5a, 0xb0, 0xf0), QColor(0x30, 0x60, 0xe0), QColor(0xff, 0xff, 0xff),
     QColor(0x28, 0x3c, 0x78), QColor(0xe0, 0x30, 0x40), QColor(0x28, 0x3c, 0x78), QColor(0x30, 0x20, 0x20),
     QColor(0xa8, 0xd8, 0xfa), QColor(0x28, 0x3c, 0x78), QColor(0x34, 0x50, 0x98), QColor(0xf0, 0xe0, 0x60)},
    // ザビナ: violet long straight hair with a bow, violet eyes, dark dress with lace
    {Hair::LongStraight, QColor(0x9a, 0x6a, 0xd0), QColor(0x80, 0x40, 0xc8), QColor(0x3a, 0x2a, 0x50),
     QColor(0x3a, 0x2a, 0x50), QColor(0x20, 0x18, 0x30), QColor(0x30, 0x28, 0x38), QColor(0x20, 0x18, 0x28),
     QColor(0xc8, 0xa8, 0xf0), QColor(0x4a, 0x2a, 0x6a), QColor(0x2a, 0x20, 0x38), QColor(0x9a, 0x6a, 0xd0)},
    // フィッカ: orange high ponytail, green eyes, freckles; sporty
    {Hair::Ponytail, QColor(0xff, 0x9a, 0x30), QColor(0x38, 0xa0, 0x38), QColor(0xff, 0xf4, 0xd8),
     QColor(0x30, 0x70, 0xc8), QColor(0xff, 0x80, 0x20), QColor(0xff, 0xe0, 0xc8), QColor(0xe8, 0x40, 0x30),
     QColor(0xff, 0xc8, 0x80), QColor(0x38, 0x90, 0x48), QColor(0x3a, 0x80, 0x48), QColor(0xff, 0x9a, 0x30)},
    // ユリス: mint single braid, teal eyes, round glasses, cardigan
    {Hair::Braid, QColor(0x5a, 0xd0, 0xa0), QColor(0x18, 0x98, 0x98), QColor(0xe8, 0xd4, 0xa8),
     QColor(0x4a, 0x70, 0x78), QColor(0x5a, 0xd0, 0xa0), QColor(0xa0, 0x78, 0x60), QColor(0x6a, 0x44, 0x2a),
     QColor(0xb0, 0xec, 0xd0), QColor(0x18, 0x78, 0x78), QColor(0xc8, 0xb0, 0x88), QColor(0x5a, 0xd0, 0xa0)},
};

const QColor kSkin(0xff, 0xe2, 0xc8);
const QColor kSkinShade(0xf4, 0xc0, 0xa0);
const QColor kWhite(0xff, 0xff, 0xfe);  // figure white, never the pure key white
const QColor kBlush(0xff, 0xa0, 0xa8);

QPolygonF Poly(std::initializer_list<QPointF> pts) { return QPolygonF(QList<QPointF>(pts)); }

QPolygonF Mirror(const QPolygonF& poly) {
    QPolygonF m;
    for (const QPointF& pt : poly) m << QPointF(60 - pt.x(), pt.y());
    return m;
}

// A limb from a to b of the given width, as an outlined quad.
void Limb(QPainter& p, QPointF a, QPointF b, double w, const QColor& fill) {
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0) return;
    const QPointF n(-d.y() / len * w / 2, d.x() / len * w / 2);
    Shape(p, Poly({a + n, b + n, b - n, a - n}), fill);
}

void Hand(QPainter& p, QPointF c, const QColor& fill = kSkin) { Ellipse(p, QRectF(c.x() - 3, c.y() - 3, 6, 6), fill); }

struct ArmPath { QPointF shoulder, hand; };

std::array<ArmPath, 2> ArmsFor(Arms a) {
    switch (a) {
        case Arms::Wave: return {{{{20, 49}, {12, 67}}, {{40, 49}, {55, 32}}}};
        case Arms::Up: return {{{{20, 49}, {5, 30}}, {{40, 49}, {55, 30}}}};
        case Arms::Hands: return {{{{20, 49}, {27, 62}}, {{40, 49}, {33, 62}}}};
        case Arms::Forward: return {{{{20, 49}, {8, 62}}, {{40, 49}, {41, 68}}}};
        case Arms::Down: break;
    }
    return {{{{20, 49}, {13, 67}}, {{40, 49}, {47, 67}}}};
}

void DrawArms(QPainter& p, const Figure& f, const Look& L, bool back) {
    auto arms = ArmsFor(f.arms);
    if (back) std::swap(arms[0], arms[1]);
    for (const ArmPath& a : arms) {
        QColor sleeve = kSkin;
        double frac = 0.0;
        QColor hand = kSkin;
        switch (f.outfit) {
            case Outfit::Everyday:
                if (f.heroine == 3) break;                           // tank top: bare arms
                sleeve = f.heroine == 4 ? L.top : (f.heroine == 2 ? L.top : kWhite);
                frac = (f.heroine == 2 || f.heroine == 4) ? 0.85 : 0.4;
                break;
            case Outfit::Yukata: sleeve = L.yukata; frac = 0.8; break;
            case Outfit::Winter: sleeve = L.coat; frac = 0.8; hand = L.scarf; break;
            case Outfit::Towel: break;
        }
        Limb(p, a.shoulder, a.hand, 5, kSkin);
        if (frac > 0) {
            const QPointF m = a.shoulder + (a.hand - a.shoulder) * frac;
            Limb(p, a.shoulder, m, f.outfit == Outfit::Yukata ? 8 : 6, sleeve);
        }
        Hand(p, a.hand, hand);
    }
}

void DrawLegs(QPainter& p, const Figure& f, const Look& L) {
    const bool step = f.view == View::Step;
    QColor legs = kSkin, shoes = L.shoes;
    int top = 84;
    switch (f.outfit) {
        case Outfit::Everyday: legs = L.legs; if (f.heroine == 3) top = 76; break;
        case Outfit::Yukata: legs = kSkin; shoes = QColor(0xb0, 0x80, 0x50); top = 100; break;
        case Outfit::Winter: legs = QColor(0x4a, 0x38, 0x48); shoes = QColor(0x7a, 0x4a, 0x2a); top = 92; break;
        case Outfit::Towel: top = 86; break;
    }
    const double lx = step ? 23 : 25, rx = step ? 37 : 35;
    const double ly = step ? 101 : 104, ry = 104;
    if (f.heroine == 3 && f.outfit == Outfit::Everyday) {
        // bare legs with short socks
        Limb(p, {lx, double(top)}, {lx, ly}, 6, kSkin);
        Limb(p, {rx, double(top)}, {rx, ry}, 6, kSkin);
        Limb(p, {lx, ly - 4}, {lx, ly}, 6, L.legs);
        Limb(p, {rx, ry - 4}, {rx, ry}, 6, L.legs);
    } else {
        Limb(p, {lx, double(top)}, {lx, ly}, 6, legs);
        Limb(p, {rx, double(top)}, {rx, ry}, 6, legs);
    }
    if (f.outfit == Outfit::Winter) {
        Box(p, QRectF(lx - 4, ly - 8, 8, 10), shoes);
        Box(p, QRectF(rx - 4, ry - 8, 8, 10), shoes);
        return;
    }
    Ellipse(p, QRectF(lx - 5, ly - 1, 10, 6), shoes);
    Ellipse(p, QRectF(rx - 5, ry - 1, 10, 6), shoes);
    if (f.heroine == 3 && f.outfit == Outfit::Everyday) {  // sneaker soles
        p.fillRect(QRectF(lx - 4, ly + 3, 8, 1), kWhite);
        p.fillRect(QRectF(rx - 4, ry + 3, 8, 1), kWhite);
    }
}

void DrawBackHair(QPainter& p, const Figure& f, const Look& L) {
    const QColor h = L.hairColor, hs = Sh(L.hairColor);
    const bool back = f.view == View::Back;
    switch (L.hair) {
        case Hair::TwinTails: {
            const QPolygonF tail = Poly({{14, 14}, {7, 22}, {3, 44}, {2, 70}, {7, 86}, {12, 74}, {13, 50}, {16, 30}});
            Shape(p, tail, back ? h : hs);
            Shape(p, Mirror(tail), back ? h : hs);
            break;
        }
        case Hair::Bob:
            Shape(p, Poly({{10, 14}, {8, 30}, {8, 46}, {16, 48}, {44, 48}, {52, 46}, {52, 30}, {50, 14}}), hs);
            break;
        case Hair::LongStraight:
            Shape(p, Poly({{11, 12}, {8, 40}, {7, 88}, {18, 90}, {42, 90}, {53, 88}, {52, 40}, {49, 12}}), hs);
            break;
        case Hair::Ponytail:
            if (!back) {
                Shape(p, Poly({{44, 8}, {54, 10}, {58, 24}, {57, 44}, {52, 58}, {50, 44}, {50, 24}, {46, 14}}), hs);
            }
            break;
        case Hair::Braid:
            Shape(p, Poly({{11, 16}, {9, 34}, {12, 42}, {48, 42}, {51, 34}, {49, 16}}), hs);
            break;
    }
}

void DrawBraid(QPainter& p, const Look& L, double x, double y0, int n) {
    for (int i = 0; i < n; ++i) Ellipse(p, QRectF(x - 4, y0 + i * 6, 8, 8), i % 2 ? Sh(L.hairColor) : L.hairColor);
    Box(p, QRectF(x - 3, y0 + n * 6 + 1, 6, 3), L.accent);
    Shape(p, Poly({{x - 3, y0 + n * 6 + 4}, {x + 3, y0 + n * 6 + 4}, {x + 2, y0 + n * 6 + 10}, {x - 2, y0 + n * 6 + 10}}),
          L.hairColor);
}

void DrawRibbon(QPainter& p, QPointF c, const QColor& col, double s = 1.0) {
    Shape(p, Poly({c, c + QPointF(-5 * s, -4 * s), c + QPointF(-5 * s, 4 * s)}), col);
    Shape(p, Poly({c, c + QPointF(5 * s, -4 * s), c + QPointF(5 * s, 4 * s)}), col);
    Ellipse(p, QRectF(c.x() - 1.5 * s, c.y() - 1.5 * s, 3 * s, 3 * s), Sh(col));
}

void DrawHairFront(QPainter& p, const Figure& f, const Look& L) {
    const QColor h = L.hairColor;
    // Side locks reach lower for the bob and the long hair.
    const double side = (L.hair == Hair::Bob || L.hair == Hair::LongStraight) ? 44 : 36;
    QPainterPath path;
    path.moveTo(9, side);
    path.lineTo(9, 22);
    path.arcTo(QRectF(9, 2, 42, 40), 180, -180);
    path.lineTo(51, side);
    path.lineTo(46, side - 2);
    path.lineTo(46, 22);
    if (L.hair == Hair::LongStraight) {  // straight-cut fringe
        path.lineTo(44, 19);
        path.lineTo(16, 19);
    } else if (L.hair == Hair::Ponytail) {  // spiky fringe
        path.lineTo(43, 21); path.lineTo(40, 14); path.lineTo(36, 22); path.lineTo(31, 13);
        path.lineTo(26, 22); path.lineTo(22, 14); path.lineTo(17, 21);
    } else if (L.hair == Hair::Braid) {  // parted to one side
        path.lineTo(44, 20); path.lineTo(36, 12); path.lineTo(30, 19); path.lineTo(24, 15);
        path.lineTo(16, 21);
    } else {
        path.lineTo(43, 20); path.lineTo(39, 15); path.lineTo(36, 21); path.lineTo(31, 15);
        path.lineTo(27, 21); path.lineTo(23, 15); path.lineTo(19, 20);
    }
    path.lineTo(14, 22);
    path.lineTo(14, side - 2);
    path.closeSubpath();
    Shape(p, path, h);
    // highlight streak
    p.fillRect(QRectF(17, 7, 8, 2), Hi(h));
    p.fillRect(QRectF(15, 9, 3, 2), Hi(h));
    (void)f;
}

void DrawFace(QPainter& p, const Figure& f, const Look& L) {
    const double ex[2] = {17, 36};
    for (double x : ex) {
        switch (f.eyes) {
            case Eyes::Open:
                Ellipse(p, QRectF(x, 24, 7, 9), L.eye);
                p.fillRect(QRectF(x + 2, 27, 3, 4), Sh(Sh(L.eye)));
                p.fillRect(QRectF(x + 1, 30, 5, 2), Hi(L.eye));
                p.fillRect(QRectF(x + 2, 26, 1, 1), kWhite);
                p.fillRect(QRectF(x + 1, 26, 1, 1), kWhite);
                p.fillRect(QRectF(x, 23, 7, 1), kOutline);  // upper lashes, flicked outwards
                if (x < 30) p.fillRect(QRectF(x - 2, 24, 2, 1), kOutline);
                else p.fillRect(QRectF(x + 7, 24, 2, 1), kOutline);
                break;
            case Eyes::Closed:
                p.fillRect(QRectF(x, 29, 7, 1), kOutline);
                p.fillRect(QRectF(x - 1, 28, 1, 1), kOutline);
                p.fillRect(QRectF(x + 7, 28, 1, 1), kOutline);
                break;
            case Eyes::Happy:
                Line(p, {x, 30}, {x + 3, 26}, kOutline);
                Line(p, {x + 3, 26}, {x + 6, 30}, kOutline);
                break;
        }
    }
    p.fillRect(QRectF(13, 34, 4, 2), kBlush);
    p.fillRect(QRectF(43, 34, 4, 2), kBlush);
    if (L.hair == Hair::Ponytail) {  // freckles
        const QColor fr(0xc8, 0x78, 0x50);
        for (QPointF d : {QPointF(14, 33), QPointF(16, 35), QPointF(44, 33), QPointF(46, 35)}) p.fillRect(QRectF(d, QSizeF(1, 1)), fr);
    }
    switch (f.mouth) {
        case Mouth::Smile:
            p.fillRect(QRectF(27, 38, 1, 1), kOutline);
            p.fillRect(QRectF(28, 39, 4, 1), kOutline);
            p.fillRect(QRectF(32, 38, 1, 1), kOutline);
            break;
        case Mouth::Open:
            Ellipse(p, QRectF(27, 37, 6, 5), QColor(0xa8, 0x30, 0x40));
            p.fillRect(QRectF(29, 40, 2, 1), QColor(0xf0, 0x80, 0x90));
            break;
        case Mouth::Small: p.fillRect(QRectF(29, 39, 3, 1), kOutline); break;
    }
    if (L.hair == Hair::Braid) {  // round glasses
        OutlinePen(p);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(14, 22, 12, 12));
        p.drawEllipse(QRectF(34, 22, 12, 12));
        p.drawLine(QPointF(26, 27), QPointF(34, 27));
    }
}

void DrawTorso(QPainter& p, const Figure& f, const Look& L) {
    const bool back = f.view == View::Back;
    switch (f.outfit) {
        case Outfit::Everyday:
            switch (f.heroine) {
                case 0:
                    Shape(p, Poly({{19, 82}, {41, 82}, {47, 88}, {13, 88}}), L.bottom);  // skirt hem shade
                    Shape(p, Poly({{17, 66}, {43, 66}, {48, 86}, {12, 86}}), L.bottom);
                    p.fillRect(QRectF(36, 68, 6, 17), Sh(L.bottom));
                    Shape(p, Poly({{19, 46}, {41, 46}, {43, 68}, {17, 68}}), L.top);
                    break;
                case 1:
                    Shape(p, Poly({{17, 66}, {43, 66}, {48, 86}, {12, 86}}), L.bottom);
                    Line(p, {24, 68}, {21, 85}, Sh(L.bottom));
                    Line(p, {30, 68}, {30, 85}, Sh(L.bottom));
                    Line(p, {36, 68}, {39, 85}, Sh(L.bottom));
                    Shape(p, Poly({{19, 46}, {41, 46}, {43, 68}, {17, 68}}), L.top);
                    if (back) {
                        Box(p, QRectF(19, 46, 22, 11), L.bottom);
                        p.fillRect(QRectF(21, 54, 18, 1), kWhite);
                    } else {
                        Shape(p, Poly({{19, 46}, {30, 60}, {41, 46}, {44, 52}, {30, 63}, {16, 52}}), L.bottom);
                        Shape(p, Poly({{30, 58}, {26, 64}, {30, 62}, {34, 64}}), L.accent);
                    }
                    break;
                case 2:
                    Shape(p, Poly({{17, 64}, {43, 64}, {50, 94}, {10, 94}}), L.bottom);
                    p.fillRect(QRectF(38, 66, 6, 27), Sh(L.bottom));
                    for (int x = 10; x < 50; x += 4) Ellipse(p, QRectF(x, 92, 4, 4), kWhite);  // lace hem
                    Shape(p, Poly({{19, 46}, {41, 46}, {43, 66}, {17, 66}}), L.top);
                    if (!back) {
                        for (int x = 22; x < 38; x += 4) Ellipse(p, QRectF(x, 45, 4, 4), kWhite);  // lace collar
                        Ellipse(p, QRectF(28, 52, 4, 4), QColor(0x9a, 0x6a, 0xd0));  // brooch
                    }
                    break;
                case 3:
                    // shorts
                    Shape(p, Poly({{18, 64}, {42, 64}, {44, 78}, {31, 78}, {30, 72}, {29, 78}, {16, 78}}), L.bottom);
                    Shape(p, Poly({{21, 46}, {39, 46}, {41, 66}, {19, 66}}), L.top);
                    p.fillRect(QRectF(20, 55, 21, 3), L.accent);
                    break;
                default:
                    Shape(p, Poly({{17, 66}, {43, 66}, {47, 90}, {13, 90}}), L.bottom);
                    p.fillRect(QRectF(36, 68, 6, 21), Sh(L.bottom));
                    Shape(p, Poly({{19, 46}, {41, 46}, {43, 68}, {17, 68}}), kWhite);
                    if (back) {
                        Shape(p, Poly({{19, 46}, {41, 46}, {43, 70}, {17, 70}}), L.top);
                    } else {
                        Shape(p, Poly({{19, 46}, {27, 47}, {27, 70}, {17, 70}}), L.top);
                        Shape(p, Poly({{41, 46}, {33, 47}, {33, 70}, {43, 70}}), L.top);
                        for (int y = 54; y < 70; y += 5) p.fillRect(QRectF(25, y, 1, 2), Sh(Sh(L.top)));
                    }
                    break;
            }
            if (!back && f.heroine == 0) DrawRibbon(p, {30, 49}, L.accent);
            break;
        case Outfit::Yukata: {
            Shape(p, Poly({{18, 46}, {42, 46}, {45, 103}, {15, 103}}), L.yukata);
            p.fillRect(QRectF(36, 70, 7, 32), Sh(L.yukata));
            const QColor dots = Hi(Hi(L.yukata));
            for (QPointF d : {QPointF(22, 74), QPointF(33, 80), QPointF(24, 92), QPointF(38, 95), QPointF(27, 52),
                              QPointF(36, 56)}) {
                p.fillRect(QRectF(d.x() - 1, d.y(), 3, 1), dots);
                p.fillRect(QRectF(d.x(), d.y() - 1, 1, 3), dots);
            }
            if (!back) {
                Shape(p, Poly({{25, 46}, {30, 58}, {35, 46}, {33, 46}, {30, 53}, {27, 46}}), kWhite);
                Line(p, {30, 62}, {28, 102}, Sh(L.yukata));
            }
            Box(p, QRectF(17, 61, 26, 7), L.obi);
            if (back) Shape(p, Poly({{30, 64}, {20, 58}, {20, 72}, {30, 66}, {40, 72}, {40, 58}}), L.obi);
            break;
        }
        case Outfit::Winter:
            Shape(p, Poly({{17, 45}, {43, 45}, {47, 94}, {13, 94}}), L.coat);
            p.fillRect(QRectF(37, 50, 7, 43), Sh(L.coat));
            if (!back) {
                Line(p, {30, 52}, {30, 93}, Sh(Sh(L.coat)));
                for (int y = 58; y < 92; y += 10) {
                    Ellipse(p, QRectF(25, y, 3, 3), Hi(L.coat));
                    Ellipse(p, QRectF(32, y, 3, 3), Hi(L.coat));
                }
            }
            break;
        case Outfit::Towel:
            Shape(p, Poly({{19, 46}, {41, 46}, {42, 56}, {18, 56}}), kSkin);
            Shape(p, Poly({{17, 52}, {43, 52}, {45, 92}, {15, 92}}), kWhite);
            p.fillRect(QRectF(18, 55, 25, 3), L.hairColor);
            p.fillRect(QRectF(37, 58, 6, 33), QColor(0xe0, 0xe4, 0xf0));
            break;
    }
}

void DrawScarf(QPainter& p, const Figure& f, const Look& L) {
    if (f.outfit != Outfit::Winter) return;
    Box(p, QRectF(19, 42, 22, 6), L.scarf);
    if (f.view != View::Back) {
        Box(p, QRectF(33, 46, 6, 16), L.scarf);
        for (int x = 33; x < 39; x += 2) p.fillRect(QRectF(x, 62, 1, 2), L.scarf);
    }
    p.fillRect(QRectF(20, 44, 20, 1), Sh(L.scarf));
}

}  // namespace

QColor HairColor(int heroine) { return kLooks[std::clamp(heroine, 0, 4)].hairColor; }

void DrawHeroine(QPainter& p, const Figure& f) {
    Crisp(p);
    const Look& L = kLooks[std::clamp(f.heroine, 0, 4)];
    const bool back = f.view == View::Back;

    if (!back) DrawBackHair(p, f, L);
    DrawLegs(p, f, L);
    DrawTorso(p, f, L);
    DrawArms(p, f, L, back);
    // neck and head
    Box(p, QRectF(27, 42, 6, 6), kSkinShade);
    DrawScarf(p, f, L);
    if (back) {
        // The hair covers the whole head (one outline with the hair that hangs from it);
        // tails, braid and bows hang over the back.
        QPainterPath backHair;
        backHair.addEllipse(QRectF(9, 3, 42, 42));
        if (L.hair == Hair::Bob) {
            QPainterPath hang;
            hang.addRoundedRect(QRectF(8, 20, 44, 27), 3, 3);
            backHair = backHair.united(hang);
        } else if (L.hair == Hair::LongStraight) {
            QPainterPath hang;
            hang.addPolygon(Poly({{9, 22}, {8, 88}, {52, 88}, {51, 22}, {9, 22}}));
            backHair = backHair.united(hang);
        }
        Shape(p, backHair, L.hairColor);
        p.fillRect(QRectF(15, 8, 8, 2), Hi(L.hairColor));
        const double strandEnd = L.hair == Hair::LongStraight ? 86 : L.hair == Hair::Bob ? 44 : 36;
        Line(p, {22, 10}, {20, strandEnd}, Sh(L.hairColor));
        Line(p, {38, 10}, {40, strandEnd}, Sh(L.hairColor));
        Line(p, {30, 6}, {30, strandEnd - 4}, Sh(L.hairColor));
        switch (L.hair) {
            case Hair::TwinTails: {
                const QPolygonF tail = Poly({{14, 14}, {7, 22}, {3, 44}, {2, 70}, {7, 86}, {12, 74}, {13, 50}, {16, 30}});
                Shape(p, tail, L.hairColor);
                Shape(p, Mirror(tail), L.hairColor);
                DrawRibbon(p, {13, 16}, L.accent);
                DrawRibbon(p, {47, 16}, L.accent);
                break;
            }
            case Hair::Bob: break;
            case Hair::LongStraight:
                DrawRibbon(p, {30, 8}, QColor(0x4a, 0x2a, 0x6a), 1.4);
                break;
            case Hair::Ponytail:
                Shape(p, Poly({{26, 8}, {34, 8}, {37, 30}, {34, 56}, {30, 62}, {26, 56}, {23, 30}}), L.hairColor);
                Box(p, QRectF(26, 8, 8, 3), L.accent);
                break;
            case Hair::Braid: DrawBraid(p, L, 30, 40, 6); break;
        }
        return;
    }

    Ellipse(p, QRectF(11, 5, 38, 40), kSkin);
    DrawFace(p, f, L);
    DrawHairFront(p, f, L);
    switch (L.hair) {
        case Hair::TwinTails:
            DrawRibbon(p, {12, 16}, L.accent);
            DrawRibbon(p, {48, 16}, L.accent);
            break;
        case Hair::LongStraight: DrawRibbon(p, {40, 5}, QColor(0x4a, 0x2a, 0x6a), 1.4); break;
        case Hair::Ponytail: Box(p, QRectF(43, 6, 5, 5), L.accent); break;
        case Hair::Braid: DrawBraid(p, L, 13, 40, 5); break;
        case Hair::Bob:
            Box(p, QRectF(40, 10, 6, 3), QColor(0xf0, 0xe0, 0x60));  // hair pin
            break;
    }
    if (f.outfit == Outfit::Yukata) {  // a flower in the hair
        Ellipse(p, QRectF(12, 3, 7, 7), kWhite);
        p.fillRect(QRectF(15, 6, 1, 1), QColor(0xf0, 0xc0, 0x30));
    }
}

void DrawTurtle(QPainter& p) {
    Crisp(p);
    const QColor shell(0x4a, 0x9a, 0x40), skin(0x9a, 0xd0, 0x78), belly(0xf4, 0xe8, 0xc0), hex(0xe8, 0xd0, 0x40);
    // legs and tail
    for (double x : {16.0, 28.0, 46.0, 58.0}) Box(p, QRectF(x, 32, 8, 10), skin);
    Shape(p, Poly({{10, 28}, {3, 32}, {10, 33}}), skin);
    // head and neck
    Shape(p, Poly({{62, 22}, {72, 16}, {74, 30}, {62, 32}}), skin);
    Ellipse(p, QRectF(66, 8, 18, 18), skin);
    p.fillRect(QRectF(77, 13, 3, 3), QColor(0x10, 0x10, 0x10));
    p.fillRect(QRectF(77, 13, 1, 1), QColor(0xff, 0xff, 0xfe));
    p.fillRect(QRectF(76, 20, 5, 1), kOutline);
    p.fillRect(QRectF(81, 19, 1, 1), kOutline);
    p.fillRect(QRectF(72, 17, 3, 2), kBlush);
    // belly rim and shell
    Shape(p, Poly({{9, 30}, {68, 30}, {66, 36}, {12, 36}}), belly);
    QPainterPath dome;
    dome.moveTo(8, 31);
    dome.arcTo(QRectF(8, 2, 60, 58), 180, -180);
    dome.closeSubpath();
    Shape(p, dome, shell);
    p.fillRect(QRectF(20, 8, 10, 2), Hi(shell));
    auto hexagon = [&](double cx, double cy, double r) {
        QPolygonF h;
        for (int i = 0; i < 6; ++i) h << QPointF(cx + r * std::cos(M_PI / 3 * i), cy + r * 0.8 * std::sin(M_PI / 3 * i));
        QPen pen(hex);
        pen.setWidth(0);
        p.setPen(pen);
        p.setBrush(Sh(shell));
        p.drawPolygon(h);
    };
    hexagon(38, 16, 7);
    hexagon(25, 22, 6);
    hexagon(51, 22, 6);
    hexagon(38, 27, 4);
}

}  // namespace art
