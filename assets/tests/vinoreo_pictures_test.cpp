// The CD player's mode keys as the generator draws them: every label stands clear of its key's
// outline, with the key's face showing between the letters and the edge on every side, at rest
// (drawn in the face) and lit.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <map>
#include <string>

#include "assets/vinoreo_pictures.h"

namespace {

struct App {
    App() {
        static int argc = 1;
        static char name[] = "vinoreo_pictures_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) app = new QGuiApplication(argc, argv);
    }
    QGuiApplication* app = nullptr;
};
const App kApp;

constexpr QRgb kOutline = 0x3a2418;  // the outline of every drawn object

QImage Picture(std::string_view name, int index = -1) {
    for (const auto& p : assets::vinoreo::Embedded())
        if (p.name == name && p.index == index)
            return QImage::fromData(p.data, int(p.size), "PNG").convertToFormat(QImage::Format_RGB32);
    return {};
}

QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xffffff; }

// Where a key's label lies within its outline: the outline's columns and rows, and the extent
// of the label's pixels inside it.
struct LabelPlace {
    int left = -1, right = -1, top = -1, bottom = -1;                // the outline
    int inkLeft = 1 << 20, inkRight = -1, inkTop = 1 << 20, inkBottom = -1;  // the letters
};

// A key drawn as an outlined box on a ground, with a one-colour label on a one-colour face (the
// rest look adds a highlight along the face's top row). The label's colour is the commonest one
// inside the outline after the face's, below the top row.
LabelPlace FindLabel(const QImage& key) {
    LabelPlace l;
    const int midY = key.height() / 2;
    for (int x = 0; x < key.width() && l.left < 0; ++x)
        if (At(key, x, midY) == kOutline) l.left = x;
    for (int x = key.width() - 1; x >= 0 && l.right < 0; --x)
        if (At(key, x, midY) == kOutline) l.right = x;
    for (int y = 0; y < key.height() && l.top < 0; ++y)
        if (At(key, l.left + 1, y) == kOutline) l.top = y;
    for (int y = key.height() - 1; y >= 0 && l.bottom < 0; --y)
        if (At(key, l.left + 1, y) == kOutline) l.bottom = y;
    if (l.left < 0 || l.right <= l.left + 2 || l.top < 0 || l.bottom <= l.top + 2) return l;
    std::map<QRgb, int> count;
    for (int y = l.top + 2; y < l.bottom; ++y)
        for (int x = l.left + 1; x < l.right; ++x) ++count[At(key, x, y)];
    QRgb face = 0, ink = 0;
    int faceCount = -1, inkCount = -1;
    for (const auto& [c, n] : count)
        if (n > faceCount) face = c, faceCount = n;
    for (const auto& [c, n] : count)
        if (c != face && n > inkCount) ink = c, inkCount = n;
    if (inkCount <= 0) return l;
    for (int y = l.top + 1; y < l.bottom; ++y)
        for (int x = l.left + 1; x < l.right; ++x)
            if (At(key, x, y) == ink) {
                l.inkLeft = std::min(l.inkLeft, x);
                l.inkRight = std::max(l.inkRight, x);
                l.inkTop = std::min(l.inkTop, y);
                l.inkBottom = std::max(l.inkBottom, y);
            }
    return l;
}

void ExpectClearOfTheOutline(const QImage& key, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(key.isNull());
    const LabelPlace l = FindLabel(key);
    ASSERT_GE(l.left, 0) << "no outline";
    ASSERT_GE(l.inkRight, 0) << "no label";
    // One column (or row) at least of the face between the letters and the outline.
    EXPECT_GE(l.inkLeft - l.left, 2) << "the label touches the left edge";
    EXPECT_GE(l.right - l.inkRight, 2) << "the label touches the right edge";
    EXPECT_GE(l.inkTop - l.top, 2) << "the label touches the top edge";
    EXPECT_GE(l.bottom - l.inkBottom, 2) << "the label touches the bottom edge";
}

TEST(VinoreoPictures, ModeLabelsLeaveTheFaceShowingOnEverySide) {
    const QImage face = Picture("frmCD");
    ASSERT_FALSE(face.isNull());
    // The mode keys' places in the face: imgSetting(1), (2) and (3), each 64 x 20.
    const std::pair<int, QPoint> keys[] = {{1, {88, 88}}, {2, {24, 88}}, {3, {152, 88}}};
    for (const auto& [mode, at] : keys) {
        ExpectClearOfTheOutline(face.copy(at.x(), at.y(), 64, 20), "mode " + std::to_string(mode) + " at rest");
        ExpectClearOfTheOutline(Picture("frmCD.imgSettingBuffer", mode), "mode " + std::to_string(mode) + " lit");
    }
}

}  // namespace
