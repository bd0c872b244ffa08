// The pixel font of the small labels: letters that read as themselves, every character a label
// uses drawn by its face, and the CD player's labels in its pictures exactly as the font sets them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "assets/vinoreo_pictures.h"
#include "generator/art.h"

namespace {

using art::PixelFace;

struct App {
    App() {
        static int argc = 1;
        static char name[] = "pixel_font_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app = new QGuiApplication(argc, argv);
    }
    QGuiApplication* app = nullptr;
};
const App kApp;

// The lit pixels of a text set at (0, 0), as rows of '#' and '.'.
std::vector<std::string> Set(const QString& text, PixelFace face) {
    const int w = std::max(1, art::PixelTextWidth(text, 1, face));
    QImage img(w, 7, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        art::PixelText(p, 0, 0, text, Qt::white, 1, face);
    }
    std::vector<std::string> rows(7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < w; ++x) rows[y] += (img.pixel(x, y) & 0xffffff) ? '#' : '.';
    return rows;
}

TEST(PixelFont, LettersReadAsThemselves) {
    for (PixelFace face : {PixelFace::Regular, PixelFace::Narrow}) {
        SCOPED_TRACE(face == PixelFace::Regular ? "regular" : "narrow");
        // M: the two strokes stand from the top row and the notch hangs from the top, not a W.
        const auto m = Set("M", face);
        const std::size_t mid = m[0].size() / 2;
        EXPECT_EQ(m[0].front(), '#');
        EXPECT_EQ(m[0].back(), '#');
        EXPECT_EQ(m[0][mid], '.') << "M";
        EXPECT_EQ(m[2][mid], '#') << "M";
        EXPECT_EQ(m[6][mid], '.') << "M drawn as a W";
        for (const std::string& row : m) EXPECT_EQ(row.front(), '#') << "M's left stroke";
        // Every glyph: the space blank, every other glyph lit, A, I, M, O, T symmetric (no hook).
        for (QChar ch : art::PixelGlyphs(face)) {
            SCOPED_TRACE(ch.toLatin1());
            const auto rows = Set(QString(ch), face);
            int lit = 0;
            for (const std::string& row : rows) lit += int(std::count(row.begin(), row.end(), '#'));
            EXPECT_EQ(lit == 0, ch == ' ');
            if (QString("AIMOT").contains(ch)) {
                for (const std::string& row : rows) EXPECT_EQ(row, std::string(row.rbegin(), row.rend()));
            }
        }
    }
    // I: bars on top and bottom and one stroke between them in the middle.
    const auto i = Set("I", PixelFace::Regular);
    EXPECT_EQ(i[0], "#####");
    EXPECT_EQ(i[6], "#####");
    for (int y = 1; y < 6; ++y) EXPECT_EQ(i[y], "..#..");
}

TEST(PixelFont, EveryCharacterOfTheLabelsIsInItsFace) {
    const std::pair<const char*, PixelFace> labels[] = {
        {"AM", PixelFace::Regular},        {"PM", PixelFace::Regular},         {"TR", PixelFace::Regular},
        {"TIME", PixelFace::Regular},      {"MIN", PixelFace::Regular},        {"SEC", PixelFace::Regular},
        {"CD PLAYER", PixelFace::Regular}, {"PLAY", PixelFace::Regular},       {"EJECT", PixelFace::Regular},
        {"REPEAT", PixelFace::Narrow},     {"RANDOM", PixelFace::Narrow},      {"REPEAT 1", PixelFace::Narrow},
    };
    for (const auto& [text, face] : labels)
        for (QChar ch : QString(text)) EXPECT_TRUE(art::PixelGlyphs(face).contains(ch)) << text << " '" << ch.toLatin1() << "'";
    // The longest mode line fits its 42 x 8 picture after the 4-pixel lamp and a gap.
    EXPECT_LE(7 + art::PixelTextWidth("REPEAT 1", 1, PixelFace::Narrow), 42);
}

QImage Picture(std::string_view name, int index = -1) {
    for (const auto& p : assets::vinoreo::Embedded())
        if (p.name == name && p.index == index)
            return QImage::fromData(p.data, int(p.size), "PNG").convertToFormat(QImage::Format_RGB32);
    return {};
}

// The label's rectangle of a picture: lit where the font sets the text, the ground elsewhere.
void ExpectLabel(const QImage& img, int x, int y, const QString& text, PixelFace face) {
    SCOPED_TRACE(text.toStdString());
    ASSERT_FALSE(img.isNull());
    const auto rows = Set(text, face);
    const QRgb ground = img.pixel(x - 1, y) & 0xffffff;
    const QRgb ink = [&] {
        for (int r = 0; r < 7; ++r)
            for (std::size_t k = 0; k < rows[r].size(); ++k)
                if (rows[r][k] == '#') return img.pixel(x + int(k), y + r) & 0xffffff;
        return ground;
    }();
    EXPECT_NE(ink, ground);
    int wrong = 0;
    for (int r = -1; r <= 7; ++r)
        for (int k = -1; k <= int(rows[0].size()); ++k) {
            if (!img.valid(x + k, y + r)) continue;
            const bool lit = r >= 0 && r < 7 && k >= 0 && k < int(rows[0].size()) && rows[r][k] == '#';
            wrong += (img.pixel(x + k, y + r) & 0xffffff) != (lit ? ink : ground);
        }
    EXPECT_EQ(wrong, 0);
}

TEST(PixelFont, TheCdPlayersLabelsAreSetInTheFont) {
    const char* const modes[] = {"REPEAT", "RANDOM", "REPEAT 1"};
    for (int m = 1; m <= 3; ++m) {
        ExpectLabel(Picture("frmCD.imgSettingDispBuffer", m), 7, 1, modes[m - 1], PixelFace::Narrow);
    }
    const QImage time = Picture("frmCD.picTime");
    ExpectLabel(time, 17 - art::PixelTextWidth("MIN") / 2, 33, "MIN", PixelFace::Regular);
    ExpectLabel(time, 61 - art::PixelTextWidth("SEC") / 2, 33, "SEC", PixelFace::Regular);
    const QImage face = Picture("frmCD");
    ExpectLabel(face, 196 - art::PixelTextWidth("CD PLAYER"), 10, "CD PLAYER", PixelFace::Regular);
    ExpectLabel(face, 16, 238, "PLAY", PixelFace::Regular);
    ExpectLabel(face, 220 - art::PixelTextWidth("EJECT"), 238, "EJECT", PixelFace::Regular);
}

}  // namespace
