// The figure library: every figure of the cast table within its frame, standing on the row and
// facing the way asked; keyed strips, masks and black-ground strips as the programs use them;
// the same pixels at every drawing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "generator/figures.h"
#include "generator/output.h"

namespace {

using figures::CastEntry;
using figures::Figure;
using figures::Place;
using figures::View;
using figures::Who;

struct App {
    App() {
        static int argc = 1;
        static char name[] = "figures_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app = new QGuiApplication(argc, argv);
    }
    QGuiApplication* app = nullptr;
};
const App kApp;

const std::vector<CastEntry>& Cast() {
    static const std::vector<CastEntry> cast = figures::Cast();
    return cast;
}

// Whole figures are placed with the default feet row: they stand on the frame's bottom row.
bool Whole(const CastEntry& e) { return e.place.feetRow < 0; }

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};
Box Opaque(const QImage& img, QRect area) {
    Box b;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(img.pixel(x, y))) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST(Figures, EveryCastFigureStandsWithinItsFrameOnItsRow) {
    ASSERT_GT(Cast().size(), 300u);
    for (const CastEntry& e : Cast()) {
        SCOPED_TRACE(e.label);
        const QImage img = figures::Frame(e.figure, e.frame, e.place);
        ASSERT_EQ(img.size(), e.frame);
        const Box b = Opaque(img, img.rect());
        ASSERT_FALSE(b.Empty()) << "no figure";
        if (!Whole(e)) continue;
        EXPECT_EQ(b.bottom, e.frame.height() - 1) << "the soles are not on the bottom row";
        EXPECT_GT(b.top, 0) << "cut at the top";
        EXPECT_GT(b.left, 0) << "cut at the left";
        EXPECT_LT(b.right, e.frame.width() - 1) << "cut at the right";
    }
}

// Clean outlines: no lone figure pixel without a figure pixel beside it (a stray of the drawing).
TEST(Figures, NoStrayPixels) {
    for (const CastEntry& e : Cast()) {
        SCOPED_TRACE(e.label);
        const QImage img = figures::Frame(e.figure, e.frame, e.place);
        int strays = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (!qAlpha(img.pixel(x, y))) continue;
                bool alone = true;
                for (int dy = -1; dy <= 1 && alone; ++dy)
                    for (int dx = -1; dx <= 1 && alone; ++dx)
                        if ((dx || dy) && img.valid(x + dx, y + dy) && qAlpha(img.pixel(x + dx, y + dy))) alone = false;
                strays += alone;
            }
        EXPECT_EQ(strays, 0);
    }
}

// Drawn without clipping on a larger canvas, a whole figure leaves no pixel outside its frame.
TEST(Figures, WholeFiguresDrawNoPixelOutsideTheFrame) {
    for (const CastEntry& e : Cast()) {
        if (!Whole(e) || e.frame.width() > 300) continue;
        SCOPED_TRACE(e.label);
        const QSize big = e.frame * 3;
        QImage canvas(big, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        {
            QPainter p(&canvas);
            const double cx = e.place.centreX < 0 ? e.frame.width() / 2.0 : e.place.centreX;
            figures::Draw(p, e.figure, e.frame.width() + cx, 2 * e.frame.height() - 1, e.place.height);
        }
        const QRect frame(QPoint(e.frame.width(), e.frame.height()), e.frame);
        const Box all = Opaque(canvas, canvas.rect());
        ASSERT_FALSE(all.Empty());
        EXPECT_TRUE(frame.contains(QPoint(all.left, all.top)) && frame.contains(QPoint(all.right, all.bottom)))
            << "figure spans " << all.left - frame.left() << "," << all.top - frame.top() << " to "
            << all.right - frame.left() << "," << all.bottom - frame.top();
    }
}

// A side view faces where its face is: the skin of the head lies on the facing side of the head.
TEST(Figures, SideViewsFaceTheWayAsked) {
    const QRgb skin = qRgb(0xff, 0xe2, 0xc8) & 0xffffff, turtleSkin = qRgb(0x9a, 0xd0, 0x78) & 0xffffff;
    int checked = 0;
    for (const CastEntry& e : Cast()) {
        const View v = e.figure.view;
        if ((v != View::Left && v != View::Right) || !Whole(e)) continue;
        SCOPED_TRACE(e.label);
        const QImage img = figures::Frame(e.figure, e.frame, e.place);
        const Box b = Opaque(img, img.rect());
        // the head: the top 35 % of the figure
        const int headBottom = b.top + (b.bottom - b.top) * 35 / 100;
        double all = 0, face = 0;
        int nAll = 0, nFace = 0;
        for (int y = b.top; y <= headBottom; ++y)
            for (int x = b.left; x <= b.right; ++x) {
                const QRgb px = img.pixel(x, y);
                if (!qAlpha(px)) continue;
                all += x, ++nAll;
                const QRgb c = px & 0xffffff;
                if (c == skin || c == turtleSkin) face += x, ++nFace;
            }
        ASSERT_GT(nFace, 0);
        const double d = face / nFace - all / nAll;
        if (v == View::Right) {
            EXPECT_GT(d, 0.5);
        } else {
            EXPECT_LT(d, -0.5);
        }
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

std::vector<QImage> Frames(QSize size, int maxFrames) {
    std::vector<QImage> frames;
    for (const CastEntry& e : Cast())
        if (e.frame == size && int(frames.size()) < maxFrames) frames.push_back(figures::Frame(e.figure, e.frame, e.place));
    return frames;
}

// The mascot's frames: two sitting figures side by side in a 120x60 frame.
std::vector<QImage> WideFrames() {
    std::vector<QImage> frames;
    const Who pairs[][2] = {{Who::Timi, Who::Fikka}, {Who::Linea, Who::Gusta}, {Who::Zabina, Who::Peruno}};
    for (const auto& pair : pairs) {
        QImage frame(120, 60, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        for (int i = 0; i < 2; ++i) {
            Figure f;
            f.who = pair[i];
            f.pose = figures::Pose::Sit;
            figures::Draw(p, f, 30 + 60 * i, 59, 75);
        }
        frames.push_back(frame);
    }
    return frames;
}

TEST(Figures, KeyedStripsKeepTheKeyOutOfFiguresAndStayWithinTheRunLimits) {
    for (const auto& [size, frames] : {std::pair{QSize(60, 60), Frames(QSize(60, 60), 40)}, std::pair{QSize(120, 60), WideFrames()}}) {
        ASSERT_FALSE(frames.empty());
        const QImage figs = figures::Strip(frames);
        const QImage keyed = figures::OnKey(figs);
        EXPECT_EQ(figures::CheckKeyed(figs, keyed, size, figures::RunLimit(size)), "");
        EXPECT_EQ(figures::RunLimit(size), size.width() == 60 ? 450 : 900);
        // White clothes and eye glints are never the ground: every figure pixel survives keying.
        for (int y = 0; y < figs.height(); ++y)
            for (int x = 0; x < figs.width(); ++x)
                if (qAlpha(figs.pixel(x, y))) {
                    ASSERT_NE(keyed.pixel(x, y), figures::kKey.rgb()) << x << "," << y;
                }
    }
    // The check refuses a figure pixel of the key colour, an empty frame and too many runs.
    QImage bad(60, 60, QImage::Format_ARGB32);
    bad.fill(Qt::transparent);
    EXPECT_NE(figures::CheckKeyed(bad, figures::OnKey(bad), QSize(60, 60), 450), "");
    bad.setPixel(30, 30, figures::kKey.rgb());
    EXPECT_NE(figures::CheckKeyed(bad, figures::OnKey(bad), QSize(60, 60), 450), "");
    QImage comb(60, 60, QImage::Format_ARGB32);
    comb.fill(Qt::transparent);
    for (int y = 0; y < 60; ++y)
        for (int x = 1; x < 60; x += 2) comb.setPixel(x, y, qRgb(10, 10, 10));
    EXPECT_NE(figures::CheckKeyed(comb, figures::OnKey(comb), QSize(60, 60), 450), "");
}

// Masks agree with the white-ground strips, and figures never use the grounds' pure colours.
TEST(Figures, MasksAndGroundsAgree) {
    const QImage figs = figures::Strip(Frames(QSize(60, 120), 60));
    const QImage white = figures::OnWhite(figs), mask = figures::MaskOf(figs), black = figures::OnBlack(figs);
    for (int y = 0; y < figs.height(); ++y)
        for (int x = 0; x < figs.width(); ++x) {
            const bool in = qAlpha(figs.pixel(x, y));
            ASSERT_EQ(mask.pixel(x, y) | 0xff000000u, in ? 0xff000000u : 0xffffffffu);
            ASSERT_EQ(white.pixel(x, y) == 0xffffffffu, !in) << x << "," << y;
            ASSERT_EQ(black.pixel(x, y) == 0xff000000u, !in) << x << "," << y;
        }
}

TEST(Figures, TheSamePixelsAtEveryDrawing) {
    for (std::size_t i = 0; i < Cast().size(); i += 7) {
        const CastEntry& e = Cast()[i];
        EXPECT_EQ(output::PngBytes(figures::Frame(e.figure, e.frame, e.place)),
                  output::PngBytes(figures::Frame(e.figure, e.frame, e.place)))
            << e.label;
    }
}

}  // namespace
