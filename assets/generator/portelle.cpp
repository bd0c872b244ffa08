// The launcher's pictures: the window's wooden face with the five slots, the six character
// buttons and the canvas; the six characters' strips (normal, eyes closed, two launch poses, each
// frame on the character's own backdrop, copied to the canvas without a mask); the chosen look of
// each character button and the pressed close button.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <string_view>
#include <vector>

#include "generator/art.h"
#include "generator/drawers.h"
#include "generator/figures.h"

namespace {

// The window's places, as the window definition lays them out.
constexpr int kWidth = 228, kHeight = 204;
const int kSlotX[5] = {16, 57, 98, 139, 180};
constexpr int kSlotY = 34, kSlot = 32;
constexpr int kButtonX = 18, kButtonY = 84, kButtonW = 50, kButtonH = 18;
const QRect kCanvas(91, 82, 120, 120);
const QRect kClose(200, 0, 24, 24);

const char* const kNames[6] = {"ペルノ", "ティミ", "ザビナ", "フィッカ", "ユリス", "みぽ"};

const QColor kWood{0xc0, 0x8c, 0x58};
const QColor kDarkWood{0x8a, 0x5a, 0x34};
const QColor kCream{0xf4, 0xea, 0xd4};
const QColor kSlotFace{0xc8, 0xc6, 0xae};  // the slots' back colour
const QColor kKeyFace{0xec, 0xe0, 0xc4};
const QColor kCloseFace{0xd0, 0x48, 0x50};

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor(int(a.red() + (b.red() - a.red()) * t + 0.5), int(a.green() + (b.green() - a.green()) * t + 0.5),
                  int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

// Each character's colour: the hair of the heroines, the shell of みぽ.
QColor CharacterColour(int c) { return c < 5 ? art::HairColor(c) : QColor(0x4a, 0x9a, 0x40); }

// ---- the strips ----

// The backdrop of character c's frames: a calm wall in a pale tint of her colour with faint
// stripes and a lighter round glow behind the head. It never uses the outline colour, so the
// figure's outline marks the figure.
QImage Backdrop(int c) {
    const QColor wall = Mix(kCream, CharacterColour(c), 0.22);
    const QColor stripe = Mix(wall, CharacterColour(c), 0.12);
    const QColor glow = Mix(wall, QColor(0xfc, 0xf8, 0xee), 0.6);
    QImage img = art::Opaque(120, 120, wall);
    QPainter p(&img);
    art::Crisp(p);
    for (int x = 4; x < 120; x += 12) art::Fill(p, QRectF(x, 0, 4, 120), stripe);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRect(14, 6, 92, 92));
    // A skirting board along the bottom.
    const QColor board = Mix(wall, kWood, 0.55);
    art::Fill(p, QRectF(0, 108, 120, 12), board);
    art::Fill(p, QRectF(0, 108, 120, 1), art::Hi(board));
    art::Fill(p, QRectF(0, 119, 120, 1), art::Sh(board));
    return img;
}

// The launcher's frames of the cast (figures::Cast(), "launcher"): for each character in the
// six-character order its normal pose, eyes closed, launch 0 and launch 1.
std::vector<figures::CastEntry> LauncherCast(int c) {
    std::vector<figures::CastEntry> out;
    for (const figures::CastEntry& e : figures::Cast())
        if (e.program == "launcher" && int(e.figure.who) == c) out.push_back(e);
    return out;
}

QImage CharacterStrip(int c) {
    const std::vector<figures::CastEntry> frames = LauncherCast(c);
    const QImage back = Backdrop(c);
    QImage img = art::Opaque(480, 120, Qt::white);
    QPainter p(&img);
    for (int k = 0; k < 4 && k < int(frames.size()); ++k) {
        p.drawImage(k * 120, 0, back);
        p.drawImage(k * 120, 0, figures::Frame(frames[k].figure, frames[k].frame, frames[k].place));
    }
    return img;
}

// ---- buttons ----

// A character's name on her button: the proportional gothic, so that the small kana of
// フィッカ stay narrow, without anti-aliasing, squeezed where the name is longer than the place.
// At this size the font's handakuten is a blot like a dakuten, so ぽ and ペ are written as ほ and
// ヘ with a drawn ring of three by three pixels at their upper right.
void Name(QPainter& p, const QRect& r, int c, const QColor& ink) {
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPixelSize(12);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    QString name = QString::fromUtf8(kNames[c]);
    std::vector<int> rings;
    for (int i = 0; i < name.size(); ++i) {
        if (name[i] == QChar(0x307D)) name[i] = QChar(0x307B), rings.push_back(i);  // ぽ -> ほ
        if (name[i] == QChar(0x30DA)) name[i] = QChar(0x30D8), rings.push_back(i);  // ペ -> ヘ
    }
    QFontMetrics m(f);
    if (m.horizontalAdvance(name) > r.width()) {
        f.setStretch(std::max(50, 100 * r.width() / m.horizontalAdvance(name)));
        m = QFontMetrics(f);
    }
    const int left = r.x() + (r.width() - m.horizontalAdvance(name)) / 2;
    const int baseline = r.y() + (r.height() - m.height()) / 2 + m.ascent();
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QPoint(left, baseline), name);
    for (int i : rings) {
        const QRect glyph = m.boundingRect(name[i]);
        const int x = left + m.horizontalAdvance(name.left(i)) + glyph.right() - 1, y = baseline + glyph.top() - 2;
        for (int k = 0; k < 9; ++k)
            if (k != 4) p.fillRect(QRect(x + k % 3, y + k / 3, 1, 1), ink);
    }
}

// A character button: raised with a cream face and a stripe of the character's colour when not
// chosen; pressed in (shifted one pixel) with a face of her colour when chosen.
void CharacterButton(QPainter& p, int x, int y, int c, bool chosen) {
    const QColor colour = CharacterColour(c);
    const QColor face = chosen ? Mix(colour, kCream, 0.35) : kKeyFace;
    const int o = chosen ? 1 : 0;
    art::Fill(p, QRectF(x, y, kButtonW, kButtonH), kDarkWood);
    if (!chosen) art::Fill(p, QRectF(x + 1, y + 1, kButtonW - 1, kButtonH - 1), art::Sh(kDarkWood));
    art::Box(p, QRectF(x + o, y + o, kButtonW - 2, kButtonH - 2), face);
    if (!chosen) {
        art::Fill(p, QRectF(x + 1, y + 1, kButtonW - 3, 1), art::Hi(face));
        art::Fill(p, QRectF(x + 2, y + kButtonH - 3, kButtonW - 4, 1), art::Sh(face));
    } else {
        art::Fill(p, QRectF(x + 2, y + 2, kButtonW - 4, 1), art::Sh(face));
    }
    // The character's colour along the left edge (lighter when chosen), then her name.
    art::Fill(p, QRectF(x + 1 + o, y + 1 + o, 3, kButtonH - 4), chosen ? kCream : colour);
    art::Fill(p, QRectF(x + 4 + o, y + 1 + o, 1, kButtonH - 4), art::kOutline);
    Name(p, QRect(x + 5 + o, y + o, kButtonW - 7, kButtonH - 2), c, chosen ? art::kOutline : QColor(0x6a, 0x48, 0x30));
}

QImage ChosenButton(int c) {
    QImage img = art::Opaque(kButtonW, kButtonH, kDarkWood);
    QPainter p(&img);
    art::Crisp(p);
    CharacterButton(p, 0, 0, c, true);
    return img;
}

// The round close button with its cross: raised at rest, pressed in and darker when pressed.
void CloseButton(QPainter& p, int x, int y, bool pressed) {
    const int o = pressed ? 1 : 0;
    const QColor face = pressed ? art::Sh(kCloseFace) : kCloseFace;
    if (!pressed) {  // its shadow on the band
        p.setPen(Qt::NoPen);
        p.setBrush(art::Sh(kDarkWood));
        p.drawEllipse(QRectF(x + 3, y + 3, 19, 19));
    }
    art::Ellipse(p, QRectF(x + 2 + o, y + 2 + o, 18, 18), face);
    if (!pressed) {
        art::Fill(p, QRectF(x + 7, y + 4, 6, 1), art::Hi(face));
        art::Fill(p, QRectF(x + 5, y + 6, 2, 1), art::Hi(face));
    }
    const int cx = x + 11 + o, cy = y + 11 + o;
    for (int i = -4; i <= 3; ++i) {
        p.fillRect(QRect(cx + i, cy + i, 2, 2), kCream);
        p.fillRect(QRect(cx + i, cy - i - 1, 2, 2), kCream);
    }
}

// ---- the window ----

// A sunken frame one pixel outside `r`: the outline, with a shade above and left and a light
// edge below and right on the wood around it.
void Sunken(QPainter& p, const QRect& r, const QColor& around) {
    art::Fill(p, QRectF(r.x() - 2, r.y() - 2, r.width() + 4, 1), art::Sh(around));
    art::Fill(p, QRectF(r.x() - 2, r.y() - 2, 1, r.height() + 4), art::Sh(around));
    art::Fill(p, QRectF(r.x() - 2, r.bottom() + 2, r.width() + 4, 1), art::Hi(around));
    art::Fill(p, QRectF(r.right() + 2, r.y() - 2, 1, r.height() + 4), art::Hi(around));
    p.setPen(QPen(art::kOutline, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(r.x() - 1, r.y() - 1, r.width() + 1, r.height() + 1));
}

void Grain(QPainter& p, const QRect& area, const QColor& wood, int seed) {
    const QColor line = Mix(wood, art::Sh(wood), 0.6);
    for (int y = area.top() + 3 + seed % 3; y < area.bottom(); y += 5) {
        const int start = area.left() + (y * 37 + seed * 11) % 23;
        for (int x = start; x < area.right() - 8; x += 31 + (y % 7)) art::Fill(p, QRectF(x, y, 12 + (x + y) % 9, 1), line);
    }
}

QImage Face(bool closeButton = true) {
    QImage img = art::Opaque(kWidth, kHeight, kWood);
    QPainter p(&img);
    art::Crisp(p);
    Grain(p, QRect(1, 24, kWidth - 2, kHeight - 25), kWood, 1);

    // The title band.
    art::Fill(p, QRectF(0, 0, kWidth, 24), kDarkWood);
    Grain(p, QRect(1, 1, kWidth - 2, 22), kDarkWood, 2);
    art::Fill(p, QRectF(1, 1, kWidth - 2, 1), art::Hi(kDarkWood));
    art::Fill(p, QRectF(0, 23, kWidth, 1), art::Sh(kDarkWood));
    // A small door: the launcher's mark.
    art::Box(p, QRectF(6, 4, 11, 16), QColor(0xe8, 0xc0, 0x70));
    art::Box(p, QRectF(8, 6, 7, 14), QColor(0xa0, 0x50, 0x38));
    p.fillRect(QRect(13, 12, 1, 2), QColor(0xf0, 0xd0, 0x60));
    art::Text(p, QRect(22, 2, 110, 20), 13, true, "ランチャー", kCream, Qt::AlignLeft | Qt::AlignVCenter);
    // A line of small dots of the six characters' colours.
    for (int c = 0; c < 6; ++c) art::Box(p, QRectF(120 + c * 12, 9, 5, 5), CharacterColour(c));
    if (closeButton) CloseButton(p, kClose.x(), kClose.y(), false);

    // The slot shelf: a darker tray with the five sunken slots in the slots' colour.
    const QRect tray(8, 28, 212, 44);
    art::Fill(p, tray, Mix(kWood, kDarkWood, 0.45));
    art::Fill(p, QRectF(tray.x(), tray.y(), tray.width(), 1), art::Sh(kDarkWood));
    art::Fill(p, QRectF(tray.x(), tray.bottom(), tray.width(), 1), art::Hi(kWood));
    for (int s = 0; s < 5; ++s) {
        const QRect slot(kSlotX[s], kSlotY, kSlot, kSlot);
        Sunken(p, slot, Mix(kWood, kDarkWood, 0.45));
        art::Fill(p, slot, kSlotFace);
    }

    // The column of character buttons in its recess.
    const QRect column(kButtonX, kButtonY, kButtonW, kButtonH * 6);
    Sunken(p, column, kWood);
    for (int c = 0; c < 6; ++c) CharacterButton(p, kButtonX, kButtonY + kButtonH * c, c, false);
    // Under the column, a little plate.
    art::Box(p, QRectF(14, 196, 58, 5), Mix(kWood, kDarkWood, 0.45));

    // The canvas's frame (the canvas itself is a picture box over it).
    Sunken(p, kCanvas, kWood);
    art::Fill(p, kCanvas, Mix(kCream, kWood, 0.2));

    // The window's outline.
    p.setPen(QPen(art::kOutline, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, kWidth - 1, kHeight - 1));
    return img;
}

// The pressed close button over the face's title band at its place.
QImage PressedClose() {
    QImage img = Face(false).copy(kClose);
    QPainter p(&img);
    art::Crisp(p);
    CloseButton(p, 0, 0, true);
    return img;
}

}  // namespace

namespace drawers {

QImage DrawPortelle(std::string_view name, int index) {
    if (name == "Form1") return Face();
    if (name == "Form1.picDown" && index >= 0 && index <= 5) return CharacterStrip(index);
    if (name == "Form1.imgChengeButtonUp" && index >= 0 && index <= 5) return ChosenButton(index);
    if (name == "Form1.imgEndBuffer") return PressedClose();
    return {};
}

}  // namespace drawers
