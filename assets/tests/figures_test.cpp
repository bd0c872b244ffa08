// The figure library: every figure of the cast table within its frame, standing on the row and
// facing the way asked; keyed strips, masks and black-ground strips as the programs use them;
// the same pixels at every drawing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

#include "generator/art.h"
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

// Each character's signature piece by its colour: ペルノ's ribbons, ティミ's hair pin, ザビナ's bow,
// フィッカ's hair tie, ユリス's glasses, ルッカ's beret, リネア's hairband, モルネ's hair clip. Every
// view of the character shows it on her head, and no pixel of it (nor of its highlight or shade)
// lies apart from the figure. ルッカ takes her beret off for the bath and the yukata.
TEST(Figures, EveryViewKeepsTheCharactersSignaturePiece) {
    struct Piece {
        Who who;
        QRgb colour;
        QRgb hair;
    };
    const Piece pieces[] = {
        {Who::Peruno, 0xe02030, 0xf06a9a}, {Who::Timi, 0xf0e060, 0x5ab0f0},  {Who::Zabina, 0x4a2a6a, 0x9a6ad0},
        {Who::Fikka, 0xff8020, 0xff9a30},  {Who::Yulis, 0x2a6a8a, 0x5ad0a0}, {Who::Rukka, 0xa83048, 0x8a4e2c},
        {Who::Linea, 0x34508a, 0xc8ccd8},  {Who::Morne, 0xe0b040, 0xb8a0e0},
    };
    auto rgb = [](QRgb px) { return px & 0xffffffu; };
    std::map<std::string, int> views;
    for (const CastEntry& e : Cast()) {
        const Piece* piece = nullptr;
        for (const Piece& p : pieces)
            if (p.who == e.figure.who) piece = &p;
        if (!piece) continue;
        if (e.figure.who == Who::Rukka && (e.figure.outfit == figures::Outfit::Towel || e.figure.outfit == figures::Outfit::Yukata))
            continue;
        if (e.place.height < 60) continue;  // the smallest figures keep only hair and clothes
        SCOPED_TRACE(e.label);
        const QImage img = figures::Frame(e.figure, e.frame, e.place);
        const QRgb hi = rgb(art::Hi(QColor(piece->colour)).rgb()), sh = rgb(art::Sh(QColor(piece->colour)).rgb());
        auto isPiece = [&](QRgb px) { return qAlpha(px) && (rgb(px) == piece->colour || rgb(px) == hi || rgb(px) == sh); };
        // The head: from a little above the hair's top down by a third of the standing height.
        int hairTop = -1;
        for (int y = 0; y < img.height() && hairTop < 0; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) && rgb(img.pixel(x, y)) == piece->hair) { hairTop = y; break; }
        ASSERT_GE(hairTop, 0) << "no hair";
        const int headBottom = hairTop + int(e.place.height / 3);
        int onHead = 0;
        for (int y = std::max(0, hairTop - 6); y <= std::min(headBottom, img.height() - 1); ++y)
            for (int x = 0; x < img.width(); ++x) onHead += isPiece(img.pixel(x, y)) && rgb(img.pixel(x, y)) == piece->colour;
        EXPECT_GT(onHead, 0) << "the signature piece is missing";
        // The figure: the largest set of opaque pixels joined side by side or corner to corner.
        std::vector<int> part(img.width() * img.height(), -1);
        std::vector<int> sizes;
        for (int start = 0; start < int(part.size()); ++start) {
            if (part[start] >= 0 || !qAlpha(img.pixel(start % img.width(), start / img.width()))) continue;
            const int id = int(sizes.size());
            sizes.push_back(0);
            std::vector<int> todo{start};
            part[start] = id;
            while (!todo.empty()) {
                const int i = todo.back();
                todo.pop_back();
                ++sizes[id];
                const int x = i % img.width(), y = i / img.width();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (!img.valid(nx, ny) || !qAlpha(img.pixel(nx, ny))) continue;
                        const int n = ny * img.width() + nx;
                        if (part[n] < 0) part[n] = id, todo.push_back(n);
                    }
            }
        }
        const int figure = int(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
        int apart = 0;
        for (int i = 0; i < int(part.size()); ++i)
            apart += isPiece(img.pixel(i % img.width(), i / img.width())) && part[i] != figure;
        EXPECT_EQ(apart, 0) << "pixels of the signature piece apart from the figure";
        // On the head its highlight and shade lie on the piece: within an outline's width and a few
        // pixels (growing with the figure) of the piece's own colour.
        const double scale = e.place.height / 126.0;
        const int reach = 2 + int(3 * scale) + (scale < 2.2 ? 1 : int(std::lround(scale * 0.6)));
        int loose = 0;
        for (int y = std::max(0, hairTop - 6); y <= std::min(headBottom, img.height() - 1); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (!isPiece(img.pixel(x, y)) || rgb(img.pixel(x, y)) == piece->colour) continue;
                bool near = false;
                for (int dy = -reach; dy <= reach && !near; ++dy)
                    for (int dx = -reach; dx <= reach && !near; ++dx)
                        near = img.valid(x + dx, y + dy) && qAlpha(img.pixel(x + dx, y + dy)) && rgb(img.pixel(x + dx, y + dy)) == piece->colour;
                loose += !near;
            }
        EXPECT_EQ(loose, 0) << "highlight or shade of the signature piece without the piece";
        ++views[std::string(figures::Name(e.figure.who)) + (e.figure.view == View::Front ? " F" : e.figure.view == View::Back ? " B" : " side")];
    }
    // Every character is checked from the front, and the cast's side and back views are among them.
    for (const char* must : {"ルッカ side", "ルッカ F", "ペルノ B", "ペルノ side", "ザビナ side", "ザビナ B", "ユリス B", "ユリス side", "リネア side", "モルネ side", "ティミ B"})
        EXPECT_GT(views[must], 0) << must;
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
