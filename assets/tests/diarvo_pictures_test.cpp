// The calendar's pictures: ユリス from the figure library in the character area, the buttons
// drawn in at rest and their pressed looks fitting the same place, calm plates where the labels
// and the note are written, today's marks that keep the day's number readable and blend into
// the white month, and the same pixels at every drawing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "assets/diarvo_pictures.h"
#include "generator/drawers.h"
#include "generator/figures.h"

namespace {

struct App {
    App() {
        static int argc = 1;
        static char name[] = "diarvo_pictures_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app = new QGuiApplication(argc, argv);
    }
    QGuiApplication* app = nullptr;
};
const App kApp;

constexpr const char* kBackground = "frmCalender.imgBGBuffer";
constexpr const char* kMark = "frmCalender.picTodayMark";

QImage Embedded(std::string_view name, int index) {
    for (const auto& p : assets::diarvo::Embedded())
        if (p.name == name && p.index == index)
            return QImage::fromData(p.data, int(p.size), "PNG").convertToFormat(QImage::Format_RGB32);
    return {};
}

// Relative luminance (sRGB), for contrast ratios as readability is usually judged.
double Luminance(QRgb c) {
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The window's places, in window pixels.
const QRect kVoice(25, 28, 209, 65);
const QRect kBefore(168, 127, 28, 24), kNext(196, 127, 28, 24), kExit(199, 340, 20, 16);

TEST(DiarvoPictures, EverythingListedIsDrawnTheSameEveryTimeInFewColours) {
    for (const auto& e : assets::lists::kDiarvo) {
        SCOPED_TRACE(std::string(e.name) + " " + std::to_string(e.index));
        const QImage once = drawers::DrawDiarvo(e.name, e.index).convertToFormat(QImage::Format_RGB32);
        const QImage twice = drawers::DrawDiarvo(e.name, e.index).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(once.size(), QSize(e.width, e.height));
        EXPECT_TRUE(once == twice);
        EXPECT_TRUE(once == Embedded(e.name, e.index)) << "the build's picture differs from a fresh drawing";
        // Pixel art with a small palette: no smoothing crept into the drawing.
        std::set<QRgb> colours;
        for (int y = 0; y < once.height(); ++y)
            for (int x = 0; x < once.width(); ++x) colours.insert(once.pixel(x, y));
        EXPECT_LE(colours.size(), 64u);
    }
    EXPECT_TRUE(drawers::DrawDiarvo(kBackground, 4).isNull());
    EXPECT_TRUE(drawers::DrawDiarvo("frmCalender.imgVoice", -1).isNull());
}

// ユリス in the season's outfit, exactly as the figure library draws the calendar's bust, in the
// character area; the four seasons' scenes differ.
TEST(DiarvoPictures, YulisStandsInTheCharacterAreaInTheSeasonsOutfit) {
    const figures::Outfit outfits[4] = {figures::Outfit::Everyday, figures::Outfit::Yukata,
                                        figures::Outfit::Everyday, figures::Outfit::Winter};
    std::set<std::vector<QRgb>> scenes;
    for (int season = 0; season < 4; ++season) {
        SCOPED_TRACE(season);
        const QImage bg = Embedded(kBackground, season);
        ASSERT_EQ(bg.size(), QSize(256, 480));
        figures::Figure yulis;
        yulis.who = figures::Who::Yulis;
        yulis.pose = figures::Pose::Wave;
        yulis.outfit = outfits[season];
        yulis.face = {figures::Eyes::Happy, figures::Mouth::Smile};
        const QImage bust = figures::Frame(yulis, kVoice.size(), figures::Bust(kVoice.size()));
        int figurePixels = 0, mismatches = 0;
        for (int y = 0; y < bust.height(); ++y)
            for (int x = 0; x < bust.width(); ++x) {
                const QRgb f = bust.pixel(x, y);
                if (qAlpha(f) < 255) continue;
                ++figurePixels;
                mismatches += (bg.pixel(kVoice.x() + x, kVoice.y() + y) | 0xff000000u) != (f | 0xff000000u);
            }
        EXPECT_GT(figurePixels, 1500);
        EXPECT_EQ(mismatches, 0);
        std::vector<QRgb> scene;
        for (int y = 8; y < 92; y += 3)
            for (int x = 8; x < 248; x += 3) scene.push_back(bg.pixel(x, y));
        scenes.insert(scene);
    }
    EXPECT_EQ(scenes.size(), 4u);
}

// Where the labels, the heading and the note are written the background is one light colour,
// so black (and the year's green) text reads clearly in every season.
TEST(DiarvoPictures, LabelsAndTheNoteStandOnCalmLightPlates) {
    const struct { const char* what; QRect r; QRgb ink; double contrast; } fields[] = {
        {"holiday", {45, 104, 144, 16}, 0xff000000u, 12},
        {"year", {58, 130, 36, 17}, 0xff008000u, 4.5},
        {"年", {100, 131, 17, 15}, 0xff000000u, 12},
        {"month", {120, 130, 18, 17}, 0xff008000u, 4.5},
        {"月", {140, 131, 15, 15}, 0xff000000u, 12},
        {"heading", {40, 340, 118, 13}, 0xff000000u, 12},
        {"note", {39, 366, 179, 86}, 0xff000000u, 12},
    };
    for (int season = 0; season < 4; ++season) {
        const QImage bg = Embedded(kBackground, season);
        for (const auto& f : fields) {
            SCOPED_TRACE(std::to_string(season) + " " + f.what);
            std::set<QRgb> colours;
            double lo = 1, hi = 0;
            for (int y = f.r.top(); y <= f.r.bottom(); ++y)
                for (int x = f.r.left(); x <= f.r.right(); ++x) {
                    colours.insert(bg.pixel(x, y));
                    lo = std::min(lo, Luminance(bg.pixel(x, y)));
                    hi = std::max(hi, Luminance(bg.pixel(x, y)));
                }
            EXPECT_LE(colours.size(), 2u);
            EXPECT_LT(hi - lo, 0.05);
            for (QRgb c : colours) EXPECT_GE(Contrast(c, f.ink), f.contrast) << std::hex << c;
        }
        // The heading's field has the heading's own back colour, so no seam shows round it.
        EXPECT_EQ(bg.pixel(40, 340), 0xfffdf9c9u);
        // The month picture's place is white with an outline round it.
        EXPECT_EQ(bg.pixel(48, 168), 0xffffffffu);
        EXPECT_LT(Luminance(bg.pixel(47, 167)), 0.05);
    }
}

// The buttons are drawn into every background the same way, and each pressed look fits its
// place: the same ring of pixels at its edge, a darker face shifted by one pixel.
TEST(DiarvoPictures, PressedLooksFitTheButtonsDrawnInEveryBackground) {
    const struct { const char* name; QRect at; } buttons[] = {
        {"frmCalender.imgBeforeMonthBuffer", kBefore},
        {"frmCalender.imgNextMonthBuffer", kNext},
        {"frmCalender.imgExitBuffer", kExit},
    };
    std::set<std::vector<QRgb>> looks;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        const QImage pressed = Embedded(b.name, -1);
        ASSERT_EQ(pressed.size(), b.at.size());
        const QImage rest = Embedded(kBackground, 0).copy(b.at);
        for (int season = 1; season < 4; ++season) EXPECT_TRUE(Embedded(kBackground, season).copy(b.at) == rest) << season;
        int differ = 0;
        std::vector<QRgb> look;
        for (int y = 0; y < rest.height(); ++y)
            for (int x = 0; x < rest.width(); ++x) {
                const bool edge = x == 0 || y == 0 || x == rest.width() - 1 || y == rest.height() - 1;
                if (edge) {
                    EXPECT_EQ(pressed.pixel(x, y), rest.pixel(x, y)) << x << "," << y;
                }
                differ += pressed.pixel(x, y) != rest.pixel(x, y);
                look.push_back(rest.pixel(x, y));
            }
        EXPECT_GT(differ, rest.width() * rest.height() / 3);
        // The face (the commonest colour) is darker when pressed.
        const auto face = [](const QImage& img) {
            std::map<QRgb, int> count;
            for (int y = 1; y < img.height() - 1; ++y)
                for (int x = 1; x < img.width() - 1; ++x) ++count[img.pixel(x, y)];
            return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        };
        EXPECT_LT(Luminance(face(pressed)), Luminance(face(rest)) * 0.85);
        // Pressed, the key moved down and right: its outline's top row is one lower.
        const auto topOutline = [](const QImage& img) {
            for (int y = 0; y < img.height(); ++y)
                if (Luminance(img.pixel(img.width() / 2, y)) < 0.03) return y;
            return -1;
        };
        EXPECT_EQ(topOutline(pressed), topOutline(rest) + 1);
        looks.insert(look);
    }
    EXPECT_EQ(looks.size(), 3u);
}

// Today's mark is copied over the white month and today's number is drawn over it: pure white
// round the shape, pale where the digits go (dark, blue and red digits keep a clear contrast).
TEST(DiarvoPictures, TodaysMarksKeepTheNumberReadableAndBlendIntoTheMonth) {
    std::set<std::vector<QRgb>> shapes;
    for (int season = 0; season < 4; ++season) {
        SCOPED_TRACE(season);
        const QImage mark = Embedded(kMark, season);
        ASSERT_EQ(mark.size(), QSize(16, 16));
        for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}, {1, 1}, {14, 14}})
            EXPECT_EQ(mark.pixel(x, y), 0xffffffffu) << x << "," << y;
        int shape = 0;
        std::vector<QRgb> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                shape += mark.pixel(x, y) != 0xffffffffu;
                pixels.push_back(mark.pixel(x, y));
            }
        EXPECT_GT(shape, 100);
        shapes.insert(pixels);
        // The digits' box (one or two digits of the calendar's 12-pixel font): three quarters
        // of it pale enough for blue and red numbers, and none of it dark enough to hide a black one.
        int box = 0, pale = 0;
        for (int y = 5; y <= 13; ++y)
            for (int x = 3; x <= 13; ++x) {
                const QRgb c = mark.pixel(x, y);
                ++box;
                pale += Contrast(c, 0xff0000ffu) >= 5.5 && Contrast(c, 0xffff0000u) >= 2.8;
                EXPECT_GE(Contrast(c, 0xff000001u), 4.5) << x << "," << y;
            }
        EXPECT_GE(pale * 100, box * 75) << pale << " of " << box;
    }
    EXPECT_EQ(shapes.size(), 4u);
}

}  // namespace
