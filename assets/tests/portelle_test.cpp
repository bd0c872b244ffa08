// The launcher's pictures: the window's face laid out for its controls, each character's strip
// made of the library's launcher figures on one backdrop, the blink touching only the eyes, the
// chosen and pressed looks clearly different from the face's, the same pixels at every drawing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <set>
#include <string>
#include <vector>

#include "assets/portelle_pictures.h"
#include "generator/drawers.h"
#include "generator/figures.h"

namespace {

struct App {
    App() {
        static int argc = 1;
        static char name[] = "portelle_pictures_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app = new QGuiApplication(argc, argv);
    }
    QGuiApplication* app = nullptr;
};
const App kApp;

QImage Embedded(std::string_view name, int index) {
    for (const auto& p : assets::portelle::Embedded())
        if (p.name == name && p.index == index)
            return QImage::fromData(p.data, int(p.size), "PNG").convertToFormat(QImage::Format_RGB32);
    return {};
}

QImage Frame(const QImage& strip, int k) { return strip.copy(k * 120, 0, 120, 120); }

// The library's launcher figures of character c, in the order of the strip's frames.
std::vector<figures::CastEntry> LauncherFigures(int c) {
    std::vector<figures::CastEntry> out;
    for (const figures::CastEntry& e : figures::Cast())
        if (e.program == "launcher" && int(e.figure.who) == c) out.push_back(e);
    return out;
}

QImage Figure(const figures::CastEntry& e) { return figures::Frame(e.figure, e.frame, e.place); }

// The smallest rectangle holding every pixel where a and b differ (empty when equal).
QRect Difference(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

QRect Opaque(const QImage& figure) {
    QRect box;
    for (int y = 0; y < figure.height(); ++y)
        for (int x = 0; x < figure.width(); ++x)
            if (qAlpha(figure.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

const char* const kNames[6] = {"ペルノ", "ティミ", "ザビナ", "フィッカ", "ユリス", "みぽ"};

// Every frame is the library's launcher figure of that character, in the six-character order,
// drawn whole over the character's backdrop: the same backdrop in all four frames, the figure
// clear of the frame's sides and top (close-ups are cut only at the bottom).
TEST(PortellePictures, StripsShowTheLibrarysLauncherFiguresOnOneBackdrop) {
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(kNames[c]);
        const QImage strip = Embedded("Form1.picDown", c);
        ASSERT_EQ(strip.size(), QSize(480, 120));
        const auto cast = LauncherFigures(c);
        ASSERT_EQ(cast.size(), 4u);
        EXPECT_EQ(figures::Name(cast[0].figure.who), std::string(kNames[c]));
        std::vector<QImage> figs;
        for (const auto& e : cast) figs.push_back(Figure(e));
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            EXPECT_EQ(cast[k].frame, QSize(120, 120));
            const QImage frame = Frame(strip, k);
            int inside = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 120; ++x) {
                    const QRgb f = figs[k].pixel(x, y);
                    if (qAlpha(f)) {
                        ++inside;
                        ASSERT_EQ(frame.pixel(x, y), f | 0xff000000u) << x << "," << y;
                    } else if (!qAlpha(figs[0].pixel(x, y))) {
                        ASSERT_EQ(frame.pixel(x, y), Frame(strip, 0).pixel(x, y)) << "backdrop at " << x << "," << y;
                    }
                }
            EXPECT_GT(inside, 3000);
            const QRect box = Opaque(figs[k]);
            EXPECT_GE(box.left(), 1);
            EXPECT_LE(box.right(), 118);
            EXPECT_GE(box.top(), 1);
            if (c == 5) {
                EXPECT_LE(box.bottom(), 118) << "みぽ stands whole in the frame";
            }
        }
    }
}

// The blink changes the eyes and nothing else; the launch poses change the figure clearly, and
// differ from each other.
TEST(PortellePictures, EyesClosedDiffersFromNormalOnlyAroundTheEyes) {
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(kNames[c]);
        const QImage strip = Embedded("Form1.picDown", c);
        const QImage normal = Frame(strip, 0);
        const QRect eyes = Difference(normal, Frame(strip, 1));
        ASSERT_FALSE(eyes.isEmpty());
        EXPECT_LE(eyes.height(), 20) << eyes.top() << ".." << eyes.bottom();
        EXPECT_LE(eyes.width(), 64) << eyes.left() << ".." << eyes.right();
        EXPECT_GE(eyes.top(), 20);
        EXPECT_LE(eyes.bottom(), 80);
        EXPECT_LE(std::abs(eyes.center().x() - 60), 6) << "the eyes are on the face's centre line";
        for (int k : {2, 3}) EXPECT_GT(Differing(normal, Frame(strip, k)), 400) << "launch " << k - 2;
        EXPECT_GT(Differing(Frame(strip, 2), Frame(strip, 3)), 400);
    }
}

// Crisp pixel art: a frame keeps a small palette, the buttons' names are drawn without blending.
TEST(PortellePictures, PicturesKeepASmallPalette) {
    const auto colours = [](const QImage& img) {
        std::set<QRgb> set;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) set.insert(img.pixel(x, y));
        return set.size();
    };
    for (int c = 0; c < 6; ++c) {
        for (int k = 0; k < 4; ++k) EXPECT_LE(colours(Frame(Embedded("Form1.picDown", c), k)), 48u) << c << " " << k;
        EXPECT_LE(colours(Embedded("Form1.imgChengeButtonUp", c)), 12u) << c;
    }
    EXPECT_LE(colours(Embedded("Form1", -1)), 64u);
    EXPECT_LE(colours(Embedded("Form1.imgEndBuffer", -1)), 12u);
}

// The face holds the controls' rest looks at their places: the slots in their back colour, each
// character button clearly unlike its chosen look, the close button unlike its pressed look.
TEST(PortellePictures, TheFaceHoldsTheControlsAtTheirPlaces) {
    const QImage face = Embedded("Form1", -1);
    ASSERT_EQ(face.size(), QSize(228, 204));
    const QRgb slotBack = qRgb(0xc8, 0xc6, 0xae);  // &H00AEC6C8
    for (int x : {16, 57, 98, 139, 180}) {
        const QImage slot = face.copy(x, 34, 32, 32);
        for (int y = 0; y < 32; ++y)
            for (int i = 0; i < 32; ++i) ASSERT_EQ(slot.pixel(i, y), slotBack) << "slot at " << x;
        EXPECT_NE(face.pixel(x - 1, 33), slotBack) << "the slot at " << x << " has a frame";
    }
    for (int c = 0; c < 6; ++c) {
        const QImage rest = face.copy(18, 84 + 18 * c, 50, 18);
        const QImage chosen = Embedded("Form1.imgChengeButtonUp", c);
        ASSERT_EQ(chosen.size(), QSize(50, 18));
        EXPECT_GT(Differing(rest, chosen), 50 * 18 / 3) << kNames[c];
        for (int d = 0; d < c; ++d)
            EXPECT_GT(Differing(chosen, Embedded("Form1.imgChengeButtonUp", d)), 40) << kNames[c] << " " << kNames[d];
    }
    const QImage pressed = Embedded("Form1.imgEndBuffer", -1);
    ASSERT_EQ(pressed.size(), QSize(24, 24));
    EXPECT_GT(Differing(face.copy(200, 0, 24, 24), pressed), 100);
    // The canvas has its frame one pixel outside it.
    for (int x = 91; x < 211; ++x) EXPECT_EQ(face.pixel(x, 81), qRgb(0x3a, 0x24, 0x18)) << x;
    for (int y = 82; y < 202; ++y) EXPECT_EQ(face.pixel(90, y), qRgb(0x3a, 0x24, 0x18)) << y;
}

// The drawings come out the same at every run, and the compiled-in pictures are those drawings.
TEST(PortellePictures, DrawingIsDeterministicAndEmbeddedAsDrawn) {
    for (const assets::PictureEntry& e : assets::lists::kPortelle) {
        SCOPED_TRACE(std::string(e.name) + " " + std::to_string(e.index));
        const QImage a = drawers::DrawPortelle(e.name, e.index).convertToFormat(QImage::Format_RGB32);
        const QImage b = drawers::DrawPortelle(e.name, e.index).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a, b);
        EXPECT_EQ(a, Embedded(e.name, e.index));
    }
}

}  // namespace
